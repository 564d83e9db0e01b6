// A C part that holds a tree view or an icon view by something the view
// itself keeps alive (its store's data, a handler's data on its store, an
// action's in a group inserted into the view) waits on the view's
// destruction, and GLib cannot tell that holder from one that still uses
// the view: as in C, the view and its store stay after the program lets
// its last wrapper go, and go once the program destroys the view.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "../support/GtkMessages.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::expectStoreFinalised;
using WatchedViews::expectViewFinalised;
using WatchedViews::turnMainContext;
using WatchedViews::WatchedView;

namespace {

struct UntoldHolder {
  const char* name;
  void (*hold)(GtkWidget* view, GObject* store);
};

void noAction(GSimpleAction*, GVariant*, gpointer) {}

const UntoldHolder holders[] = {
    {"the store's data",
     [](GtkWidget* view, GObject* store) {
       g_object_set_data_full(store, "document-view", g_object_ref(view), g_object_unref);
     }},
    {"the data of a handler on the store",
     [](GtkWidget* view, GObject* store) {
       g_signal_connect_data(store, "row-changed", G_CALLBACK(+[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) {}),
                             g_object_ref(view), [](gpointer data, GClosure*) { g_object_unref(data); },
                             GConnectFlags(0));
     }},
    {"the data of an action's handler in a group inserted into the view",
     [](GtkWidget* view, GObject*) {
       GSimpleActionGroup* group = g_simple_action_group_new();
       GSimpleAction* action = g_simple_action_new("close", nullptr);
       g_signal_connect_data(action, "activate", G_CALLBACK(noAction), g_object_ref(view),
                             [](gpointer data, GClosure*) { g_object_unref(data); }, GConnectFlags(0));
       g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
       g_object_unref(action);
       gtk_widget_insert_action_group(view, "document", G_ACTION_GROUP(group));
       g_object_unref(group);
     }},
};

}  // namespace

TEST(UntoldHolders, AViewHeldByWhatItKeepsAliveStaysUntilTheProgramDestroysIt) {
  for (const bool tree : {true, false}) {
    for (const UntoldHolder& holder : holders) {
      SCOPED_TRACE(std::string(tree ? "tree view, " : "icon view, ") + holder.name);
      const GtkMessages messages;
      WatchedView watched(tree);
      auto& [store, storeEnd, view, raw, viewEnd] = watched;
      holder.hold(raw, G_OBJECT(cOf(*store)));
      view.reset();
      turnMainContext();
      (void)Gtk::labelNew("status");
      EXPECT_FALSE(viewEnd.finalised());
      Gtk::widgetDestroy(Lumo::Base::refObject<Gtk::Widget>(raw));
      expectStoreFinalised(store, storeEnd, {.removals = 2});
      expectViewFinalised(viewEnd, raw);
      expectNoGtkMessage(messages);
    }
  }
}

// A tree view's "test-expand-row", "row-expanded", "test-collapse-row" and
// "row-collapsed", which GLib skips in C where nothing is connected: the
// library connects nothing to them, so that a view holds the program's
// handlers alone, as in C, and GLib collects no emission's arguments (a
// reference on the view among them) that C's would not. A view of a C
// class that expands and collapses all its rows in its own dispose and
// finalize, before chaining up, gives GLib no emission to take in full
// there. Each view is let go of by its last reference, and one destroyed
// first, with GLib's criticals kept.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "../support/GtkMessages.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

struct ExpandingView {
  GtkTreeView parent;
};
struct ExpandingViewClass {
  GtkTreeViewClass parent;
};

G_DEFINE_TYPE(ExpandingView, expanding_view, GTK_TYPE_TREE_VIEW)

void expandAndCollapse(GObject* object) {
  gtk_tree_view_expand_all(GTK_TREE_VIEW(object));
  gtk_tree_view_collapse_all(GTK_TREE_VIEW(object));
}

void expanding_view_dispose(GObject* object) {
  expandAndCollapse(object);
  G_OBJECT_CLASS(expanding_view_parent_class)->dispose(object);
}

void expanding_view_finalize(GObject* object) {
  expandAndCollapse(object);
  G_OBJECT_CLASS(expanding_view_parent_class)->finalize(object);
}

void expanding_view_class_init(ExpandingViewClass* type) {
  G_OBJECT_CLASS(type)->dispose = expanding_view_dispose;
  G_OBJECT_CLASS(type)->finalize = expanding_view_finalize;
}

void expanding_view_init(ExpandingView*) {}

// A tree store of two parents, each with a child.
GtkTreeModel* folders() {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < 2; ++i) {
    GtkTreeIter parent;
    GtkTreeIter child;
    gtk_tree_store_insert_with_values(store, &parent, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, &child, &parent, -1, 0, "message", -1);
  }
  return GTK_TREE_MODEL(store);
}

}  // namespace

TEST(FinalizingViews, AViewExpandingInItsDisposeAndFinalizeMeetsNothingOfTheLibrary) {
  // The program's first use, and a view the library expands.
  const Gtk::TreeView made = Gtk::treeViewNew();
  GtkTreeModel* model = folders();
  for (const bool listened : {false, true}) {
    for (const bool destroyedFirst : {false, true}) {
      SCOPED_TRACE(std::string(destroyedFirst ? "destroyed first" : "let go of by its last reference") +
                   (listened ? ", expanded through the library before" : ""));
      GtkMessages messages;
      auto* view = GTK_WIDGET(g_object_ref_sink(g_object_new(expanding_view_get_type(), "model", model, nullptr)));
      if (listened) Gtk::treeViewExpandAll(Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view)));
      expandAndCollapse(G_OBJECT(view));
      gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
      if (destroyedFirst) gtk_widget_destroy(view);
      g_object_unref(view);
      EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    }
  }
  Gtk::treeViewSetModel(made, Gtk::TreeModel(Lumo::Base::wrapObject<Gtk::TreeStore>(GTK_TREE_STORE(model))));
  Gtk::treeViewExpandAll(made);
}

namespace {

constexpr const char* expansionSignals[] = {"test-expand-row", "row-expanded", "test-collapse-row", "row-collapsed"};

// The handlers connected to each of the view's expansion signals, counted
// as a C program counts them: GLib skips an emission that has none. Each
// found is blocked, so that the next search finds another; GLib's answer
// whether any is pending agrees.
std::vector<guint> handlersOf(GtkWidget* view) {
  std::vector<guint> counts;
  for (const char* signal : expansionSignals) {
    const guint id = g_signal_lookup(signal, GTK_TYPE_TREE_VIEW);
    std::vector<gulong> found;
    const auto unblocked = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
    const bool pending = g_signal_has_handler_pending(view, id, 0, FALSE) != FALSE;
    while (const gulong handler = g_signal_handler_find(view, unblocked, id, 0, nullptr, nullptr, nullptr)) {
      g_signal_handler_block(view, handler);
      found.push_back(handler);
    }
    for (const gulong handler : found) g_signal_handler_unblock(view, handler);
    EXPECT_EQ(pending, !found.empty()) << signal;
    counts.push_back(static_cast<guint>(found.size()));
  }
  return counts;
}

struct Meeting {
  const char* what;
  // Makes the view (in C, unless the meeting makes it through the library)
  // and meets it, twice where the meeting may be repeated.
  std::function<GtkWidget*(GtkTreeModel*)> meet;
  std::vector<guint> handlers;  // on each signal, as expansionSignals
};

GtkWidget* madeInC(GtkTreeModel* model) { return GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(model))); }

Gtk::TreeView wrapped(GtkWidget* view) { return Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view)); }

Gtk::TreePath firstPath() { return Gtk::treePathNewFirst(); }

}  // namespace

// Whatever the library does with a view (makes it, gives it a model,
// expands or collapses it, hears its signals for the program), the view
// holds the program's handlers of its expansion signals alone, as in C:
// GLib counts, finds and answers as it would in C.
TEST(FinalizingViews, AViewHoldsTheProgramsExpansionHandlersAloneWhateverTheLibraryDoesWithIt) {
  const std::vector<guint> none = {0, 0, 0, 0};
  const std::vector<Meeting> meetings = {
      {"made, expanded and collapsed by a C part",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
         gtk_tree_view_collapse_all(GTK_TREE_VIEW(view));
         return view;
       },
       none},
      {"made through the library with no model",
       [](GtkTreeModel*) { return GTK_WIDGET(g_object_ref(cOf(Gtk::treeViewNew()))); }, none},
      {"made through the library with a model",
       [](GtkTreeModel* model) {
         const Gtk::TreeModel shown(Lumo::Base::refObject<Gtk::TreeStore>(GTK_TREE_STORE(model)));
         return GTK_WIDGET(g_object_ref(cOf(Gtk::treeViewNewWithModel(shown))));
       },
       none},
      {"given a model by the library, twice",
       [](GtkTreeModel* model) {
         GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new()));
         const Gtk::TreeModel shown(Lumo::Base::refObject<Gtk::TreeStore>(GTK_TREE_STORE(model)));
         Gtk::treeViewSetModel(wrapped(view), shown);
         Gtk::treeViewSetModel(wrapped(view), std::nullopt);
         Gtk::treeViewSetModel(wrapped(view), shown);
         return view;
       },
       none},
      {"given no model by the library",
       [](GtkTreeModel*) {
         GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new()));
         Gtk::treeViewSetModel(wrapped(view), std::nullopt);
         return view;
       },
       none},
      {"expanded by the library, each way",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         Gtk::treeViewExpandAll(wrapped(view));
         Gtk::treeViewExpandRow(wrapped(view), firstPath(), false);
         Gtk::treeViewExpandToPath(wrapped(view), firstPath());
         return view;
       },
       none},
      {"collapsed by the library, each way",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         Gtk::treeViewCollapseRow(wrapped(view), firstPath());
         Gtk::treeViewCollapseAll(wrapped(view));
         return view;
       },
       none},
      {"its rows' collapses heard through the library, twice",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         for (int i = 0; i < 2; ++i) {
           Gtk::onTreeViewRowCollapsed(wrapped(view), [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
         }
         return view;
       },
       {0, 0, 0, 2}},
      {"leave to expand asked through the library",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         Gtk::afterTreeViewTestExpandRow(wrapped(view),
                                         [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
         return view;
       },
       {1, 0, 0, 0}},
      {"its cursor heard through the library",
       [](GtkTreeModel* model) {
         GtkWidget* view = madeInC(model);
         Gtk::onTreeViewCursorChanged(wrapped(view), [] {});
         return view;
       },
       none},
  };
  GtkTreeModel* model = folders();
  for (const Meeting& meeting : meetings) {
    SCOPED_TRACE(meeting.what);
    GtkMessages messages;
    GtkWidget* view = meeting.meet(model);
    EXPECT_EQ(handlersOf(view), meeting.handlers);
    gtk_widget_destroy(view);
    EXPECT_EQ(handlersOf(view), none);
    g_object_unref(view);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
  g_object_unref(model);
}

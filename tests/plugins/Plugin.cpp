// A plugin built on the binding, loaded by a C program that does not link it
// (PluginHost.c): it makes widgets, connects a handler and emits, reads and
// writes properties and a store's row on the host's thread and on one of its
// own, meets the refusal of a widget GTK has destroyed, and pushes on a status
// bar of the host's, made before or after the library came. It also lets a
// thread of its own drop the last wrapper of an object that holds one of its
// handlers, whose release then waits for GTK's main context, and gives a
// handler GTK keeps only for the call.
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/Adjustment.hpp"
#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Expander.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Statusbar.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

int failures = 0;

void check(bool passed, std::string_view what) {
  if (passed) return;
  std::fprintf(stderr, "lumo-test-plugin: failed: %.*s\n", static_cast<int>(what.size()), what.data());
  ++failures;
}

void widgetsAndAHandler() {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Label label = Gtk::labelNew("first");
  const Gtk::Button button = Gtk::buttonNewWithLabel("press");
  Gtk::containerAdd(box, label);
  Gtk::containerAdd(box, button);
  auto clicks = std::make_shared<int>(0);
  Gtk::onButtonClicked(button, [clicks, label](const Gtk::Button& self) {
    ++*clicks;
    Gtk::setLabelLabel(label, Gtk::buttonGetLabel(self));
  });
  Gtk::buttonClicked(button);
  check(*clicks == 1, "the handler ran once for one emission");
  check(Gtk::getLabelLabel(label) == "press", "the handler wrote the label");
  check(Gtk::widgetGetParent(button).has_value(), "the button has its parent");
  Gtk::widgetDestroy(box);
}

// The per-thread look-ups of properties and store columns, on the calling
// thread: true if both read back what was written.
bool valuesOnThisThread() {
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(1, 0, 10, 1, 1, 0);
  Gtk::setAdjustmentValue(adjustment, 4);
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT});
  const Gtk::TreeIter row = Gtk::listStoreAppend(store);
  Gtk::listStoreSet(store, row, {0}, {lb::toGValue(std::int32_t{7})});
  GValue value = G_VALUE_INIT;
  gtk_tree_model_get_value(GTK_TREE_MODEL(lb::unsafeManagedPtrCastPtr(store)),
                           static_cast<GtkTreeIter*>(lb::unsafeManagedPtrGetPtr(row)), 0, &value);
  const bool passed = Gtk::getAdjustmentValue(adjustment) == 4 && g_value_get_int(&value) == 7;
  g_value_unset(&value);
  return passed;
}

// The same on a thread of the plugin's own that ends.
void valuesOnAThread() {
  bool passed = false;
  std::thread worker([&passed] { passed = valuesOnThisThread(); });
  worker.join();
  check(passed, "a property and a store row written on the plugin's thread");
}

// What GTK destroys of the widgets the binding met is marked, whether
// GtkWidget's class was made before the library came or after: an
// expander, whose class the plugin makes, is refused once destroyed, and a
// label, whose class the host made in the second case, is marked.
void aDestroyedWidgetIsRefused() {
  const Gtk::Expander expander = Gtk::expanderNew("expander");
  const Gtk::Label label = Gtk::labelNew("label");
  Gtk::widgetDestroy(expander);
  Gtk::widgetDestroy(label);
  std::string refusal;
  try {
    Gtk::expanderSetExpanded(expander, true);
  } catch (const lb::Exception& e) {
    refusal = e.what();
  }
  check(refusal.find("the widget was destroyed") != std::string::npos, "a destroyed expander is refused");
  check(Gtk::Guards::isDestroyed(G_OBJECT(lb::unsafeManagedPtrCastPtr(label))), "a destroyed label is marked");
}

// A tree view GTK made, whose class the library did not see made: a row
// GTK collapses unloaded from the program's "test-collapse-row" is refused
// (GTK would read the level it frees), whether the view's class came before
// the library or after.
void aTreeViewGtkMadeIsJudged() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter row = Gtk::treeStoreAppend(store, std::nullopt);
  for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(store, row);
  GtkWidget* made = gtk_tree_view_new_with_model(GTK_TREE_MODEL(lb::unsafeManagedPtrCastPtr(store)));
  g_object_ref_sink(made);
  const Gtk::TreeView view = lb::newObject<Gtk::TreeView>(GTK_TREE_VIEW(made));
  GtkTreePath* first = gtk_tree_path_new_first();
  gtk_tree_view_expand_row(GTK_TREE_VIEW(made), first, FALSE);
  std::string refused;
  Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter& collapsed, const Gtk::TreePath&) {
    const Gtk::TreeIter held = collapsed;
    try {
      while (Gtk::treeModelIterHasChild(store, held)) {
        Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelIterChildren(store, held)));
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
    return false;
  });
  gtk_tree_view_collapse_row(GTK_TREE_VIEW(made), first);
  gtk_tree_path_free(first);
  check(refused == "treeStoreRemove", "the last child removed inside GTK's collapse is refused");
  gtk_widget_destroy(made);
  g_object_unref(made);
}

// What a handler of the push's "text-pushed" is refused as, once.
struct PushHandler {
  std::function<void()> inside;
  std::string refused = {};
  bool ran = false;
};

std::string refusalInsidePush(const Gtk::Statusbar& bar, std::uint32_t context, const std::function<void()>& inside) {
  PushHandler handler{inside};
  const lb::SignalHandlerId id = Gtk::onStatusbarTextPushed(bar, [&handler](auto&&...) {
    if (handler.ran) return;
    handler.ran = true;
    try {
      handler.inside();
    } catch (const lb::Error& e) {
      handler.refused = e.operation();
    }
  });
  Gtk::statusbarPush(bar, context, "pushed");
  g_signal_handler_disconnect(lb::unsafeManagedPtrCastPtr(bar), id);
  return handler.refused;
}

// The library counts a bar's pushes, through C too, from the program's first
// use of the binding, or from the status bar's class if GTK makes it later:
// on a bar made after that, a push's handler may remove any message but the
// push's own by its number, from the library's first push on the bar. On
// one made before, the library learns the bar's numbers from the first push
// of its own that returns on it; until then, a number is taken.
void pushesOnTheHostsBar(GtkStatusbar* hosts, std::uint32_t older, bool madeAfterFirstUse) {
  const Gtk::Statusbar bar = lb::newObject<Gtk::Statusbar>(hosts);
  const std::uint32_t context = gtk_statusbar_get_context_id(hosts, "host");
  std::uint32_t next = older + 1;  // the number the next push takes
  if (madeAfterFirstUse) {
    check(refusalInsidePush(bar, context, [&] { Gtk::statusbarRemove(bar, context, next); }) == "statusbarRemove",
          "the first push's own message removed inside it");
    ++next;
  }
  check(refusalInsidePush(bar, context, [&] { Gtk::statusbarRemove(bar, context, older); }).empty(),
        "an older message pushed through C removed inside a push");
  check(refusalInsidePush(bar, context, [&] { Gtk::statusbarRemove(bar, context, 999); }).empty(),
        "a number no push returned removed inside a push");
  check(refusalInsidePush(bar, context, [&] { Gtk::statusbarRemoveAll(bar, context); }) == "statusbarRemoveAll",
        "the push's context emptied inside it");
  // Each push of these returned; the next one's number is known.
  next += 3;
  check(refusalInsidePush(bar, context, [&] { Gtk::statusbarRemove(bar, context, next); }) == "statusbarRemove",
        "the push's own message removed inside it once a push returned");
  gtk_statusbar_remove_all(hosts, context);
}

// Counts, in the host's counter, the destruction of the handler that holds it.
struct CountedOnDestruction {
  int* destroyed;
  ~CountedOnDestruction() { ++*destroyed; }
};

}  // namespace

// The program's first use of the binding, before GTK starts and so before
// GtkWidget's class exists: what the library installs for its judgements
// then waits for GTK to make the class.
extern "C" int lumo_test_plugin_use_before_start() {
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(1, 0, 10, 1, 1, 0);
  return Gtk::adjustmentGetValue(adjustment) == 1 ? 0 : 1;
}

extern "C" int lumo_test_plugin_run() {
  try {
    widgetsAndAHandler();
    valuesOnAThread();
    aDestroyedWidgetIsRefused();
    aTreeViewGtkMadeIsJudged();
  } catch (const std::exception& e) {
    check(false, e.what());
  }
  return failures;
}

// `bar`: the host's, its last message `older`, pushed through C.
extern "C" int lumo_test_plugin_push_on(GtkStatusbar* bar, std::uint32_t older, int madeAfterFirstUse) {
  try {
    pushesOnTheHostsBar(bar, older, madeAfterFirstUse != 0);
  } catch (const std::exception& e) {
    check(false, e.what());
  }
  return failures;
}

// The adjustment's only wrapper goes on a thread of the plugin's own: its
// release, and the destruction of its capturing handler, wait for the next
// turn of GTK's main context, which may come after the host has closed the
// plugin.
extern "C" void lumo_test_plugin_drop_on_a_thread(int* destroyed) {
  auto counted = std::make_shared<CountedOnDestruction>(destroyed);
  auto adjustment = std::make_unique<Gtk::Adjustment>(Gtk::adjustmentNew(1, 0, 10, 1, 1, 0));
  Gtk::onAdjustmentValueChanged(*adjustment, [counted](const Gtk::Adjustment&) {});
  counted.reset();
  std::thread([dropped = std::move(adjustment)]() mutable { dropped.reset(); }).join();
}

// Run on a thread of the host's, which goes on after the host has closed
// the plugin: 0 if the values read back.
extern "C" int lumo_test_plugin_values_on_this_thread() {
  try {
    return valuesOnThisThread() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumo-test-plugin: %s\n", e.what());
    return 1;
  }
}

// The children of a box, counted by a handler GTK runs only during the call.
extern "C" int lumo_test_plugin_count_children() {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(box, Gtk::labelNew("one"));
  Gtk::containerAdd(box, Gtk::labelNew("two"));
  int children = 0;
  Gtk::containerForeach(box, [&children](const Gtk::Widget&) { ++children; });
  return children;
}

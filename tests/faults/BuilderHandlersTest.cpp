// A builder's handlers of a tree view's expansion signals are the
// program's code, connected through the library's builderConnectSignals:
// what they call inside the view's runs is judged as inside the handlers
// connected through the library, and each is one handler in the view's
// lists, with the data the program gave. C's behaviour of each case is that
// of a C handler connected to the same signal, under valgrind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "TreeRows.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

int topRows(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// A window with a tree view of a tree store, whose `signal` the builder
// connects to the handler "onSignal" (`attributes` added to its element).
std::string builtWindow(const std::string& signal, const std::string& attributes) {
  return R"(<interface>
  <object class="GtkTreeStore" id="store"><columns><column type="gchararray"/></columns></object>
  <object class="GtkWindow" id="window">
    <child>
      <object class="GtkTreeView" id="view">
        <property name="model">store</property>
        <signal name=")" +
         signal + R"(" handler="onSignal" )" + attributes + R"(/>
        <child>
          <object class="GtkTreeViewColumn" id="column">
            <child><object class="GtkCellRendererText" id="text"/></child>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>)";
}

// The builder's window, its store filled with three top-level rows of three
// children each (the first child of the first two has a child), shown with
// the focus in the view and the cursor on "1".
struct Built {
  Gtk::Builder builder;
  Gtk::TreeStore store = lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "store"));
  Gtk::TreeView view = lb::unsafeCastTo<Gtk::TreeView>(*Gtk::builderGetObject(builder, "view"));
  GtkWidget* window = GTK_WIDGET(cOf(*Gtk::builderGetObject(builder, "window")));
  GtkTreeView* tree = GTK_TREE_VIEW(cOf(view));

  Built(const std::string& signal, const std::string& attributes)
      : builder(Gtk::builderNewFromString(builtWindow(signal, attributes), -1)) {
    for (int i = 0; i < 3; ++i) {
      const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
      for (int j = 0; j < 3; ++j) {
        const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
        if (j == 0 && i < 2) Gtk::treeStoreAppend(store, child);
      }
    }
    gtk_widget_show_all(window);
    gtk_tree_view_set_cursor(tree, cOf(pathOf("1")), nullptr, FALSE);
    gtk_widget_grab_focus(GTK_WIDGET(tree));
    focusIn(window);
  }
  ~Built() { gtk_widget_destroy(window); }
};

struct Case {
  const char* what;
  const char* signal;
  std::function<void(const Built&)> before;  // what the program does before the run
  std::function<void(const Built&)> run;     // the run the handler is called in
  std::function<void(const Built&)> call;    // the handler's first call
  Names refused;
  int topRowsLeft;
};

const auto unloadOne = [](const Built& built) {
  const Gtk::TreeIter row = rowAt(built.store, "1");
  while (Gtk::treeModelIterHasChild(built.store, row)) {
    Gtk::treeStoreRemove(built.store, std::get<1>(Gtk::treeModelIterChildren(built.store, row)));
  }
  Gtk::treeStoreAppend(built.store, row);
};
const auto removeAt = [](const char* row) {
  return [row](const Built& built) { Gtk::treeStoreRemove(built.store, rowAt(built.store, row)); };
};
const auto expandOne = [](const Built& built) { gtk_tree_view_expand_row(built.tree, cOf(pathOf("1")), FALSE); };
const auto nothing = [](const Built&) {};

}  // namespace

// Each break C shows with a handler of the same signal: refused. Taken
// before, each reading freed rows or crashing: the builder's handlers were
// heard by nothing of the library's.
TEST(BuilderHandlers, WhatGtkReadsNextInsideTheViewsRunsIsRefused) {
  const std::vector<Case> cases = {
      {"the row unloaded from \"test-collapse-row\" on a click on its expander (C: SIGSEGV)", "test-collapse-row",
       expandOne, [](const Built& built) { clickExpanderOf(built.tree, "1"); }, unloadOne, {"treeStoreRemove"}, 3},
      {"the row asked about removed from \"test-expand-row\" on \"+\" (C: an invalid read)", "test-expand-row",
       nothing, [](const Built& built) { userKey(built.window, GDK_KEY_KP_Add, GdkModifierType(0)); }, removeAt("1"),
       {"treeStoreRemove"}, 3},
      {"the store cleared from \"row-expanded\" on \"*\" (C: an invalid read)", "row-expanded", nothing,
       [](const Built& built) { userKey(built.window, GDK_KEY_KP_Multiply, GdkModifierType(0)); },
       [](const Built& built) { Gtk::treeStoreClear(built.store); }, {"treeStoreClear"}, 3},
      {"row \"0\" removed from \"row-expanded\" expanding all (C: 5 invalid reads)", "row-expanded", nothing,
       [](const Built& built) { Gtk::treeViewExpandAll(built.view); }, removeAt("0"), {"treeStoreRemove"}, 3},
      {"row \"0\" removed from \"row-collapsed\" collapsing all (C: 2 invalid reads)", "row-collapsed",
       [](const Built& built) { Gtk::treeViewExpandAll(built.view); },
       [](const Built& built) { Gtk::treeViewCollapseAll(built.view); }, removeAt("0"), {"treeStoreRemove"}, 3},
  };
  for (const Case& c : cases) {
    for (const char* attributes :
         {"", "after=\"yes\"", "object=\"store\"", "swapped=\"yes\"", "object=\"store\" swapped=\"yes\""}) {
      SCOPED_TRACE(std::string(c.what) + " " + attributes);
      const Built built(c.signal, attributes);
      OnceRefusing handler;
      Gtk::builderAddCallbackSymbol(built.builder, "onSignal", [&] { handler([&] { c.call(built); }); });
      int data = 0;
      Gtk::builderConnectSignals(built.builder, &data);
      c.before(built);
      c.run(built);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, c.refused);
      EXPECT_EQ(topRows(built.store), c.topRowsLeft);
    }
  }
}

// What C takes from the same handlers is taken, and the handler is the
// program's one handler of the signal, found by the data it gave (or the
// object it named) and by nothing else.
TEST(BuilderHandlers, WhatGtkNoLongerReadsIsTakenAndTheHandlerIsTheProgramsAlone) {
  const std::vector<Case> cases = {
      {"the expanded row removed from \"row-expanded\" on \"+\" (C: clean)", "row-expanded", nothing,
       [](const Built& built) { userKey(built.window, GDK_KEY_KP_Add, GdkModifierType(0)); }, removeAt("1"), {}, 2},
      {"the collapsed row removed from \"row-collapsed\" (C: clean)", "row-collapsed", expandOne,
       [](const Built& built) { gtk_tree_view_collapse_row(built.tree, cOf(pathOf("1"))); }, removeAt("1"), {}, 2},
  };
  for (const Case& c : cases) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (named ? ", the store named as the handler's object" : ""));
      const Built built(c.signal, named ? "object=\"store\"" : "");
      OnceRefusing handler;
      Gtk::builderAddCallbackSymbol(built.builder, "onSignal", [&] { handler([&] { c.call(built); }); });
      int data = 0;
      Gtk::builderConnectSignals(built.builder, &data);
      const guint signal = g_signal_lookup(c.signal, GTK_TYPE_TREE_VIEW);
      EXPECT_TRUE(g_signal_has_handler_pending(built.tree, signal, 0, FALSE));
      gpointer given = named ? static_cast<gpointer>(cOf(built.store)) : static_cast<gpointer>(&data);
      const gulong found =
          g_signal_handler_find(built.tree, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, given);
      EXPECT_NE(found, 0u);
      EXPECT_EQ(found, g_signal_handler_find(built.tree, G_SIGNAL_MATCH_ID, signal, 0, nullptr, nullptr, nullptr));
      c.before(built);
      c.run(built);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, c.refused);
      EXPECT_EQ(topRows(built.store), c.topRowsLeft);
      EXPECT_EQ(g_signal_handlers_disconnect_matched(built.tree, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, given),
                1u);
      EXPECT_FALSE(g_signal_has_handler_pending(built.tree, signal, 0, FALSE));
    }
  }
}

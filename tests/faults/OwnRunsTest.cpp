// A tree view expands and collapses rows itself: for a key ("+", "-", "*",
// "/", an arrow with shift), for the action signal those keys are bound to
// ("expand-collapse-cursor-row"), for a click on an expander. It goes
// through the same steps as the program's treeViewExpandRow and
// treeViewCollapseRow, and reads the same rows after each of its signals:
// what the program's handlers call there is judged alike, refused where GTK
// would read what the call frees and taken where it reads nothing of it.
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

int rowsOf(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// Three top-level rows, each with three children; the first child of the
// first two has a child of its own.
Gtk::TreeStore treeOfThree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < 3; ++j) {
      const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
      if (j == 0 && i < 2) Gtk::treeStoreAppend(store, child);
    }
  }
  return store;
}

// A lazily loaded row unloaded: its children removed, a placeholder put
// in their place.
void unload(const Gtk::TreeStore& store, const Gtk::TreeIter& row) {
  while (Gtk::treeModelIterHasChild(store, row)) {
    Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelIterChildren(store, row)));
  }
  Gtk::treeStoreAppend(store, row);
}

// How the user has the view expand or collapse the row at its cursor: "+"
// or "-" (of the keypad for "+"), shift and an arrow (opening all for the
// right one), "*" (opening all), the action those keys are bound to, a
// click on the row's expander.
enum class By { Key, ShiftKey, StarKey, Action, LogicalAction, ActionOpeningAll, Click };

// The tree shown in a window that has the focus, the cursor on `row`.
struct ShownTree {
  Gtk::TreeStore store = treeOfThree();
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);

  const char* cursor;

  ShownTree(const char* row, bool expanded) : cursor(row) {
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view)), -1, "text", gtk_cell_renderer_text_new(),
                                                nullptr);
    Gtk::containerAdd(window, view);
    gtk_widget_show_all(GTK_WIDGET(cOf(window)));
    if (expanded) Gtk::treeViewExpandRow(view, pathOf(row), false);
    Gtk::treeViewSetCursor(view, pathOf(row), std::nullopt, false);
    gtk_widget_grab_focus(GTK_WIDGET(cOf(view)));
    focusIn(GTK_WIDGET(cOf(window)));
  }
  ~ShownTree() { gtk_widget_destroy(GTK_WIDGET(cOf(window))); }

  void userKey(guint keyval, GdkModifierType state) const { ::userKey(GTK_WIDGET(cOf(window)), keyval, state); }

  void clickExpander() const { clickExpanderOf(GTK_TREE_VIEW(cOf(view)), cursor); }

  // The view expands (or collapses) the row at its cursor, as the user has it.
  void toggle(By by, bool expand) const {
    gboolean handled = FALSE;
    switch (by) {
      case By::Key: return userKey(expand ? GDK_KEY_KP_Add : GDK_KEY_minus, GdkModifierType(0));
      case By::ShiftKey: return userKey(expand ? GDK_KEY_Right : GDK_KEY_Left, GDK_SHIFT_MASK);
      case By::StarKey: return userKey(GDK_KEY_KP_Multiply, GdkModifierType(0));
      case By::Click: return clickExpander();
      case By::Action:
      case By::LogicalAction:
      case By::ActionOpeningAll:
        g_signal_emit_by_name(cOf(view), "expand-collapse-cursor-row", by == By::LogicalAction, expand,
                              by == By::ActionOpeningAll, &handled);
        EXPECT_TRUE(handled);
    }
  }
};

struct OwnRun {
  const char* what;
  By by;
  const char* signal;  // the view's signal the program's handler runs from
  std::function<void(const ShownTree&, const Gtk::TreeIter&)> call;
  Names refused;
  const char* row = "1";  // the row at the cursor: "2" has no children below its own
};

// The program's handler of `signal` (of the row at the cursor only) makes
// the call once, while the view expands or collapses that row itself.
Names refusedInside(const OwnRun& run) {
  const bool collapse = std::string(run.signal).find("collapse") != std::string::npos;
  const ShownTree tree(run.row, collapse);
  OnceRefusing handler;
  const auto atCursorRow = [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
    if (Gtk::treePathToString(path) != run.row) return;
    const Gtk::TreeIter held = row;
    handler([&] { run.call(tree, held); });
  };
  const std::string signal = run.signal;
  if (signal == "test-expand-row") {
    Gtk::onTreeViewTestExpandRow(tree.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      atCursorRow(row, path);
      return false;
    });
  } else if (signal == "test-collapse-row") {
    Gtk::onTreeViewTestCollapseRow(tree.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      atCursorRow(row, path);
      return false;
    });
  } else if (signal == "row-expanded") {
    Gtk::afterTreeViewRowExpanded(tree.view, atCursorRow);
  } else {
    Gtk::afterTreeViewRowCollapsed(tree.view, atCursorRow);
  }
  tree.toggle(run.by, !collapse);
  EXPECT_TRUE(handler.ran);
  return handler.refused;
}

void expectEach(const std::vector<OwnRun>& runs) {
  for (const OwnRun& run : runs) {
    SCOPED_TRACE(run.what);
    EXPECT_EQ(refusedInside(run), run.refused);
  }
}

const auto unloadRow = [](const ShownTree& tree, const Gtk::TreeIter& row) { unload(tree.store, row); };
const auto removeRow = [](const ShownTree& tree, const Gtk::TreeIter& row) { Gtk::treeStoreRemove(tree.store, row); };
const auto clearStore = [](const ShownTree& tree, const Gtk::TreeIter&) {
  Gtk::treeStoreClear(tree.store);
  Gtk::treeStoreAppend(tree.store, std::nullopt);
};

}  // namespace

// What C breaks in (under valgrind: a crash or reads of freed rows), as
// inside the program's treeViewCollapseRow and treeViewExpandRow. Each was
// taken, and crashed, before.
TEST(OwnRuns, WhatGtkReadsNextInsideTheViewsOwnRunIsRefused) {
  expectEach({
      {"the row unloaded from \"test-collapse-row\" for the \"-\" key", By::Key, "test-collapse-row", unloadRow,
       {"treeStoreRemove"}},
      {"... for shift and the left arrow", By::ShiftKey, "test-collapse-row", unloadRow, {"treeStoreRemove"}},
      {"... for the action", By::Action, "test-collapse-row", unloadRow, {"treeStoreRemove"}},
      {"... for the logical action", By::LogicalAction, "test-collapse-row", unloadRow, {"treeStoreRemove"}},
      {"... for the action opening all", By::ActionOpeningAll, "test-collapse-row", unloadRow, {"treeStoreRemove"}},
      {"... for a click on its expander", By::Click, "test-collapse-row", unloadRow, {"treeStoreRemove"}},
      {"the row removed from \"test-expand-row\" for the \"+\" key", By::Key, "test-expand-row", removeRow,
       {"treeStoreRemove"}},
      {"... for a click on its expander", By::Click, "test-expand-row", removeRow, {"treeStoreRemove"}},
      {"the row removed from \"row-expanded\" for the action opening all", By::ActionOpeningAll, "row-expanded",
       removeRow, {"treeStoreRemove"}},
      {"... for shift and the right arrow", By::ShiftKey, "row-expanded", removeRow, {"treeStoreRemove"}},
      {"... for \"*\", the row's children having none", By::StarKey, "row-expanded", removeRow, {"treeStoreRemove"},
       "2"},
      {"the store cleared from \"row-expanded\" for the action opening all, the row's children having none",
       By::ActionOpeningAll, "row-expanded", clearStore, {"treeStoreClear"}, "2"},
  });
}

// What C runs cleanly (under valgrind): GTK reads nothing of what the call
// frees once the program's code returns.
TEST(OwnRuns, WhatGtkNoLongerReadsInsideTheViewsOwnRunIsTaken) {
  expectEach({
      {"one child of three removed from \"test-collapse-row\"", By::Key, "test-collapse-row",
       [](const ShownTree& tree, const Gtk::TreeIter& row) {
         Gtk::treeStoreRemove(tree.store, std::get<1>(Gtk::treeModelIterChildren(tree.store, row)));
       },
       {}},
      {"the collapsed row removed from \"row-collapsed\"", By::Key, "row-collapsed", removeRow, {}},
      {"the store cleared from \"row-collapsed\"", By::Action, "row-collapsed", clearStore, {}},
      {"the store cleared from \"test-collapse-row\", then all collapsed: GTK's criticals, and nothing freed", By::Key,
       "test-collapse-row",
       [](const ShownTree& tree, const Gtk::TreeIter&) {
         Gtk::treeStoreClear(tree.store);
         Gtk::treeViewCollapseAll(tree.view);
       },
       {}},
      {"... for a click on its expander", By::Click, "test-collapse-row",
       [](const ShownTree& tree, const Gtk::TreeIter& row) {
         Gtk::treeStoreRemove(tree.store, std::get<1>(Gtk::treeModelIterChildren(tree.store, row)));
       },
       {}},
      {"the expanded row removed from \"row-expanded\", not opening all", By::Key, "row-expanded", removeRow, {}},
      {"... for a click on its expander", By::Click, "row-expanded", removeRow, {}},
      // GTK asks the store of the row it asked leave for by the iterator
      // the clear made stale, and abandons the step with its critical
      // (C clean under valgrind), as in treeViewExpandRow and
      // treeViewCollapseRow.
      {"the store cleared from \"test-expand-row\" for the \"+\" key", By::Key, "test-expand-row", clearStore, {}},
      {"... for \"*\"", By::StarKey, "test-expand-row", clearStore, {}},
      {"... for a click on its expander", By::Click, "test-expand-row", clearStore, {}},
      {"the store cleared from \"test-collapse-row\" for a click on its expander", By::Click, "test-collapse-row",
       clearStore, {}},
  });
}

// Once the view's own run has ended, nothing of it stays: the same calls
// are taken outside it, and a refusal inside it names it and its signal.
TEST(OwnRuns, TheViewsOwnRunEndsWithItsSignalAndIsNamed) {
  const ShownTree tree("1", true);
  std::string message;
  Gtk::onTreeViewTestCollapseRow(tree.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
    try {
      unload(tree.store, row);
    } catch (const lb::Error& e) {
      message = e.what();
    }
    return false;
  });
  tree.toggle(By::Key, false);
  EXPECT_NE(message.find("called while the tree view's own collapse of a row runs on what it touches (from its "
                         "\"test-collapse-row\")"),
            std::string::npos)
      << message;
  unload(tree.store, rowAt(tree.store, "1"));
  Gtk::treeStoreRemove(tree.store, rowAt(tree.store, "0"));
  EXPECT_EQ(rowsOf(tree.store), 2);
}

// A model replaced while the view asks leave to expand the row the user
// expands: GTK asks the new model of the row and abandons the expansion,
// reading nothing it has freed (C clean under valgrind). Opening all below a
// row already expanded asks leave for each row below it and goes on to the
// next from there: C reads freed memory.
TEST(OwnRuns, AModelReplacedWhileTheViewAsksLeaveToExpandIsJudgedByWhereItGoesOn) {
  struct Case {
    const char* what;
    By by;
    bool expanded;  // the row at the cursor, before the user expands it
    bool refused;
  };
  const std::vector<Case> cases = {
      {"the \"+\" key", By::Key, false, false},
      {"a click on its expander", By::Click, false, false},
      {"\"*\", the row not yet expanded", By::StarKey, false, false},
      {"the action opening all, the row not yet expanded", By::ActionOpeningAll, false, false},
      {"\"*\", the row already expanded", By::StarKey, true, true},
      {"the action opening all, the row already expanded", By::ActionOpeningAll, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShownTree tree("1", c.expanded);
    OnceRefusing handler;
    Gtk::onTreeViewTestExpandRow(tree.view, [&](auto&&...) {
      handler([&] { Gtk::treeViewSetModel(tree.view, Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}))); });
      return false;
    });
    tree.toggle(c.by, true);
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, c.refused ? Names{"treeViewSetModel"} : Names{});
  }
}

// The same from a handler of "test-expand-row" connected in C while the
// view opens all below the cursor row for "*": another model given from a
// row below it, as the view builds that row's level, frees every row GTK
// goes on to (C under valgrind: 2 invalid reads), whatever the handler
// changed through C first (a row put at the top, which leaves the paths GTK
// tells off by one); given from the row at the cursor, GTK abandons the
// expansion (C clean). A call that frees every row is judged by the run
// alone, the row asked about needing to be known of none.
TEST(OwnRuns, AModelReplacedByAHandlerConnectedInCWhileTheUserOpensAllIsJudgedByWhereItGoesOn) {
  struct Case {
    const char* what;
    bool topRowFirst;  // a row put at the top through C as the view asks leave for the cursor row
    int replacedAt;    // the handler's run that gives another model: 1 the cursor row's, 2 the next
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a row put at the top, then another model from the row below", true, 2, true},
      {"another model from the row below", false, 2, true},
      {"another model from the cursor row", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShownTree tree("1", false);
    struct Handler {
      const Case* c;
      const ShownTree* tree;
      int runs = 0;
      OnceRefusing replacement;
    } handler{&c, &tree, 0, {}};
    g_signal_connect(cOf(tree.view), "test-expand-row",
                     G_CALLBACK(+[](GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer data) {
                       auto* h = static_cast<Handler*>(data);
                       ++h->runs;
                       if (h->runs == 1 && h->c->topRowFirst) {
                         GtkTreeIter top;
                         gtk_tree_store_prepend(GTK_TREE_STORE(cOf(h->tree->store)), &top, nullptr);
                       }
                       if (h->runs != h->c->replacedAt) return FALSE;
                       h->replacement([h] {
                         Gtk::treeViewSetModel(h->tree->view, Gtk::TreeModel(Gtk::treeStoreNew({G_TYPE_STRING})));
                       });
                       return FALSE;
                     }),
                     &handler);
    tree.toggle(By::StarKey, true);
    EXPECT_TRUE(handler.replacement.ran);
    EXPECT_EQ(handler.replacement.refused, c.refused ? Names{"treeViewSetModel"} : Names{});
  }
}

// The model the view showed given back from "test-expand-row" of the row
// the user expands, once the handler has replaced it: GTK asks it of the
// row it told, finds its children again and goes on with its own tree of
// rows, which the replacement freed (C under valgrind: 34 invalid reads, 4
// invalid writes, for "+" and a click alike, more for "*" on a row not yet
// expanded). Another model, or none, GTK asks of a row it does not have and
// abandons the expansion.
TEST(OwnRuns, TheModelGivenBackWhileTheViewAsksLeaveToExpandIsRefused) {
  // Each letter a model the handler gives the view in turn: S the store it
  // showed, L a list store, N none, T another tree store; '+' where the
  // call is refused.
  struct Case {
    const char* models;
    const char* refused;
  };
  const std::vector<Case> cases = {{"LS", "-+"}, {"NS", "-+"}, {"LSL", "-+-"}, {"L", "-"}, {"LT", "--"}, {"SL", "--"}};
  for (const By by : {By::Key, By::Click, By::StarKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.models) + (by == By::Key       ? ", the \"+\" key"
                                            : by == By::StarKey ? ", the \"*\" key"
                                                                : ", a click on the expander"));
      const ShownTree tree("1", false);
      const auto modelOf = [&](char letter) -> std::optional<Gtk::TreeModel> {
        switch (letter) {
          case 'S': return Gtk::TreeModel(tree.store);
          case 'L': return Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}));
          case 'T': return Gtk::TreeModel(treeOfThree());
          default: return std::nullopt;
        }
      };
      std::string refused;
      Gtk::onTreeViewTestExpandRow(tree.view, [&](auto&&...) {
        if (!refused.empty()) return false;
        for (const char* letter = c.models; *letter != '\0'; ++letter) {
          refused += refusedOf({[&] { Gtk::treeViewSetModel(tree.view, modelOf(*letter)); }}).empty() ? '-' : '+';
        }
        return false;
      });
      tree.toggle(by, true);
      EXPECT_EQ(refused, c.refused);
    }
  }
}

// The same once the handler has given the view another model through C
// first: its first call of the library is judged where the view's run
// stood as the handler began, on the model GTK goes on with, whatever the
// handler did before through C.
TEST(OwnRuns, TheModelGivenBackAfterAnotherGivenThroughCIsRefused) {
  for (const By by : {By::Key, By::Click}) {
    SCOPED_TRACE(by == By::Key ? "the \"+\" key" : "a click on the expander");
    const ShownTree tree("1", false);
    const Gtk::ListStore other = Gtk::listStoreNew({G_TYPE_STRING});
    OnceRefusing handler;
    Gtk::onTreeViewTestExpandRow(tree.view, [&](auto&&...) {
      handler([&] {
        gtk_tree_view_set_model(GTK_TREE_VIEW(cOf(tree.view)), GTK_TREE_MODEL(cOf(other)));
        Gtk::treeViewSetModel(tree.view, Gtk::TreeModel(tree.store));
      });
      return false;
    });
    tree.toggle(by, true);
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, Names{"treeViewSetModel"});
  }
}

namespace {

// Three top-level rows, each with three children, each of those with a
// child that has a child: opening all asks leave for each row below a row
// that has children.
Gtk::TreeStore treeFourDeep() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < 3; ++j) {
      Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, top)));
    }
  }
  return store;
}

}  // namespace

// The program's own C call of gtk_tree_view_expand_row, which the binding
// does not see: opening all asks leave for each row below the row as it
// builds the row's levels, before it tells that row expanded, and goes on
// from there with its own tree of rows. A new model from a handler of
// "test-expand-row" for such a row is refused, as inside the binding's
// treeViewExpandRow opening all (C under valgrind: 2 invalid reads, 8
// below a row already expanded, for a list store or none). The row the
// call was made for, or the one row expanded, GTK asks the new model of
// and abandons the expansion: taken (C clean, GTK's critical for none).
TEST(OwnRuns, OpeningAllByTheProgramsOwnCallIsToldByTheRowsItAsksForWhileARowAboveIsExpanding) {
  struct Case {
    const char* expanded;  // the row the view shows expanded first ("": none)
    const char* row;       // the row gtk_tree_view_expand_row is called for
    bool openAll;
    const char* handled;  // the row whose "test-expand-row" handler replaces the model
    bool refused;
  };
  const std::vector<Case> cases = {
      {"", "1", true, "1", false},          {"", "1", true, "1:0", true},        {"", "1", true, "1:1", true},
      {"", "1", true, "1:0:0", true},       {"1", "1", true, "1:0:0", true},     {"1", "1", true, "1:1:0", true},
      {"1", "1:0", false, "1:0", false},    {"1", "1:0", true, "1:0", false},    {"1", "1:0", true, "1:0:0", true},
      {"1:0", "1:0:0", false, "1:0:0", false},
  };
  for (const Case& c : cases) {
    for (const bool none : {false, true}) {
      SCOPED_TRACE(std::string("expanding ") + c.row + (c.openAll ? " opening all" : "") + ", " + c.handled +
                   "'s handler giving " + (none ? "no model" : "a list store") +
                   (*c.expanded != '\0' ? std::string(", ") + c.expanded + " expanded first" : std::string()));
      const Gtk::TreeStore store = treeFourDeep();
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
      GtkTreeView* shown = GTK_TREE_VIEW(cOf(view));
      if (*c.expanded != '\0') gtk_tree_view_expand_to_path(shown, cOf(pathOf(c.expanded)));
      OnceRefusing handler;
      Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
        if (Gtk::treePathToString(path) != c.handled) return false;
        handler([&] {
          Gtk::treeViewSetModel(view, none ? std::nullopt
                                           : std::optional(Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}))));
        });
        return false;
      });
      gtk_tree_view_expand_row(shown, cOf(pathOf(c.row)), c.openAll);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, c.refused ? Names{"treeViewSetModel"} : Names{});
    }
  }
}

// The program's own C calls that open all, which the binding does not see,
// heard by a handler of "row-expanded" connected through the binding: a
// row told expanded that the view shows a row open below has been opened
// with all below it, and GTK goes on to tell those rows, reading the row's
// own tree of rows. Removing that row, or clearing the store, is refused
// (C under valgrind: 5 invalid reads removing "0" expanding all, 7
// clearing; 3 and 1 for "1" opened all below). What C runs cleanly is
// taken: the expansion of each row on the way to a path (nothing is shown
// open below the row then), and the removal of the opened row at the last
// row told, which GTK reads nothing of or above.
TEST(OwnRuns, AnOpeningOfAllByTheProgramsOwnCallIsToldByARowShownOpenBelowTheRowTold) {
  struct Case {
    const char* what;
    std::function<void(GtkTreeView*)> call;
    const char* told;  // the row whose "row-expanded" handler makes the change
    const char* removed;  // the row removed, or nullptr: the store cleared
    bool refused;
  };
  const auto expandAll = [](GtkTreeView* view) { gtk_tree_view_expand_all(view); };
  const auto openAllBelowOne = [](GtkTreeView* view) { gtk_tree_view_expand_row(view, cOf(pathOf("1")), TRUE); };
  const auto expandToPath = [](GtkTreeView* view) { gtk_tree_view_expand_to_path(view, cOf(pathOf("1:0:0"))); };
  const std::vector<Case> cases = {
      {"expanding all, \"0\" removed", expandAll, "0", "0", true},
      {"expanding all, the store cleared", expandAll, "0", nullptr, true},
      {"opening all below \"1\", \"1\" removed", openAllBelowOne, "1", "1", true},
      {"opening all below \"1\", the store cleared", openAllBelowOne, "1", nullptr, true},
      {"expanding to \"1:0:0\", \"1\" removed", expandToPath, "1", "1", false},
      {"expanding to \"1:0:0\", the store cleared", expandToPath, "1", nullptr, false},
      {"opening all below \"1\", \"1\" removed at the last row told", openAllBelowOne, "1:0", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TreeStore store = treeOfThree();
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    OnceRefusing handler;
    Gtk::onTreeViewRowExpanded(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      if (Gtk::treePathToString(path) != c.told) return;
      handler([&] {
        if (c.removed != nullptr) Gtk::treeStoreRemove(store, rowAt(store, c.removed));
        else Gtk::treeStoreClear(store);
      });
    });
    c.call(GTK_TREE_VIEW(cOf(view)));
    EXPECT_TRUE(handler.ran);
    const char* operation = c.removed != nullptr ? "treeStoreRemove" : "treeStoreClear";
    EXPECT_EQ(handler.refused, c.refused ? Names{operation} : Names{});
    EXPECT_EQ(rowsOf(store), c.refused ? 3 : c.removed != nullptr ? 2 : 0);
  }
}

namespace {

constexpr const char builtWindow[] = R"(<interface>
  <object class="GtkTreeStore" id="store">
    <columns><column type="gchararray"/></columns>
  </object>
  <object class="GtkWindow" id="window">
    <child>
      <object class="GtkTreeView" id="view">
        <property name="model">store</property>
        <child>
          <object class="GtkTreeViewColumn" id="column">
            <child>
              <object class="GtkCellRendererText" id="text"/>
              <attributes><attribute name="text">0</attribute></attributes>
            </child>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>)";

// A window GtkBuilder made, with a tree view of a tree store, filled and
// shown as treeOfThree's; the row "1" expanded by GTK alone, the cursor on
// it and the focus in the view. The program calls no tree view function of
// the binding: only the store's, and its handlers' connections.
struct BuiltTree {
  Gtk::Builder builder = Gtk::builderNewFromString(builtWindow, -1);
  Gtk::TreeStore store = lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "store"));
  Gtk::TreeView view = lb::unsafeCastTo<Gtk::TreeView>(*Gtk::builderGetObject(builder, "view"));
  GtkWidget* window = GTK_WIDGET(cOf(*Gtk::builderGetObject(builder, "window")));

  BuiltTree() {
    for (int i = 0; i < 3; ++i) {
      const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
      for (int j = 0; j < 3; ++j) {
        const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
        if (j == 0 && i < 2) Gtk::treeStoreAppend(store, child);
      }
    }
    GtkTreeView* shown = GTK_TREE_VIEW(cOf(view));
    gtk_widget_show_all(window);
    gtk_tree_view_expand_row(shown, cOf(pathOf("1")), FALSE);
    gtk_tree_view_set_cursor(shown, cOf(pathOf("1")), nullptr, FALSE);
    gtk_widget_grab_focus(GTK_WIDGET(shown));
    focusIn(window);
  }
  ~BuiltTree() { gtk_widget_destroy(window); }
};

}  // namespace

// What judges the view's own runs is in place before any view exists: in a
// view GtkBuilder made, which the program reaches through no tree view
// function of the binding, the row the user collapses unloaded from
// "test-collapse-row" is refused (C: an invalid read, then SIGSEGV). This
// test's process has made no view through the binding before it (each test
// runs in a process of its own): it crashed before.
TEST(OwnRuns, AViewGtkBuilderMadeIsJudgedFromTheStart) {
  for (const By by : {By::Click, By::LogicalAction}) {
    SCOPED_TRACE(by == By::Click ? "a click on the expander" : "the action, emitted by name");
    const BuiltTree tree;
    OnceRefusing handler;
    Gtk::onTreeViewTestCollapseRow(tree.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
      const Gtk::TreeIter held = row;
      handler([&] { unload(tree.store, held); });
      return false;
    });
    if (by == By::Click) {
      clickExpanderOf(GTK_TREE_VIEW(cOf(tree.view)), "1");
    } else {
      gboolean handled = FALSE;
      g_signal_emit_by_name(cOf(tree.view), "expand-collapse-cursor-row", TRUE, FALSE, FALSE, &handled);
      EXPECT_TRUE(handled);
    }
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, Names{"treeStoreRemove"});
  }
}

namespace {

// The expansions that ask leave to expand a row: the program's, and the
// view's own at its cursor on row 1 ("*" and "+", by the action the keys
// are bound to).
enum class Opening { ExpandAll, ExpandRowOpeningAll, ExpandRow, AllAtCursor, OneAtCursor };

// Where the program's handler puts a new row, from the row it is asked
// about: beside it, under its parent, at the top level, under it, or under
// the row `under`.
enum class Put { Before, After, Append, Prepend, AppendTop, Child, Under };

struct Insertion {
  Opening opening;
  const char* at;  // the row asked about
  Put put;
  Names refused;
  const char* under = "";
  bool twice = false;            // the same insertion made again
  const char* expanded = nullptr;  // a row the view shows expanded first
};

Names insertedIn(const Insertion& c) {
  const Gtk::TreeStore store = threeLevels();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view)), -1, "text", gtk_cell_renderer_text_new(),
                                              nullptr);
  Gtk::containerAdd(window, view);
  if (c.expanded != nullptr) Gtk::treeViewExpandRow(view, pathOf(c.expanded), false);
  OnceRefusing handler;
  Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
    if (Gtk::treePathToString(path) != c.at) return false;
    const Gtk::TreeIter asked = row;
    handler([&] {
      const auto parent = [&]() -> std::optional<Gtk::TreeIter> {
        const auto [has, above] = Gtk::treeModelIterParent(store, asked);
        return has ? std::optional(above) : std::nullopt;
      };
      for (int i = 0; i < (c.twice ? 2 : 1); ++i) {
        switch (c.put) {
          case Put::Before: Gtk::treeStoreInsertBefore(store, std::nullopt, asked); break;
          case Put::After: Gtk::treeStoreInsertAfter(store, std::nullopt, asked); break;
          case Put::Append: Gtk::treeStoreAppend(store, parent()); break;
          case Put::Prepend: Gtk::treeStorePrepend(store, parent()); break;
          case Put::AppendTop: Gtk::treeStoreAppend(store, std::nullopt); break;
          case Put::Child: Gtk::treeStoreAppend(store, asked); break;
          case Put::Under: Gtk::treeStoreAppend(store, rowAt(store, c.under)); break;
        }
      }
    });
    return false;
  });
  const auto one = pathOf("1");
  switch (c.opening) {
    case Opening::ExpandAll: Gtk::treeViewExpandAll(view); break;
    case Opening::ExpandRowOpeningAll: Gtk::treeViewExpandRow(view, one, true); break;
    case Opening::ExpandRow: Gtk::treeViewExpandRow(view, one, false); break;
    case Opening::AllAtCursor:
    case Opening::OneAtCursor: {
      gtk_widget_show_all(GTK_WIDGET(cOf(window)));
      Gtk::treeViewSetCursor(view, one, std::nullopt, false);
      gtk_widget_grab_focus(GTK_WIDGET(cOf(view)));
      focusIn(GTK_WIDGET(cOf(window)));
      gboolean handled = FALSE;
      g_signal_emit_by_name(cOf(view), "expand-collapse-cursor-row", FALSE, TRUE, c.opening == Opening::AllAtCursor,
                            &handled);
      EXPECT_TRUE(handled);
    }
  }
  EXPECT_TRUE(handler.ran);
  Gtk::widgetDestroy(window);
  return handler.refused;
}

}  // namespace

// Opening all, the view builds each level below the row it opens as it
// goes, asking leave to expand each row with children there: a row put into
// the level past the rows built so far aborts GTK on its assertion (C:
// "_gtk_rbtree_insert_after: assertion failed"), but only where the level's
// parent shows itself a parent (the row opened, a top-level row expanding
// all, a row below one expanded already, or a row once a row was inserted
// under it). Every other insertion C takes, valgrind-clean (a row under one
// the view has not built yet with GTK's warning). The expansion of one row
// asks leave before it builds anything.
TEST(OwnRuns, ARowInsertedPastTheRowsTheViewHasBuiltOfALevelIsRefused) {
  const Names append{"treeStoreAppend"};
  std::vector<Insertion> cases;
  for (const Opening opening : {Opening::ExpandAll, Opening::ExpandRowOpeningAll, Opening::AllAtCursor}) {
    const std::vector<Insertion> each = {
        // Refused: past the rows built of a level whose parent shows itself one.
        {opening, "1:0", Put::Append, append},
        {opening, "1:1", Put::Append, append},
        {opening, "1:0:0", Put::Under, append, "1"},
        {opening, "1:0:0", Put::Append, append, "", true},
        {opening, "1:0:0", Put::Append, append, "", false, "1"},
        {opening, "1:0:0", Put::Under, append, "1:0", false, "1"},
        // Taken: among the rows built, in a level built already or not yet.
        {opening, "1:0", Put::Before, {}},
        {opening, "1:0", Put::After, {}},
        {opening, "1:1", Put::After, {}},
        {opening, "1:2", Put::Append, {}},
        {opening, "1:0", Put::Prepend, {}},
        {opening, "1:0", Put::AppendTop, {}},
        {opening, "1:0", Put::Child, {}},
        {opening, "1:0", Put::Under, {}, "2"},
        {opening, "1:0", Put::Under, {}, "1:2"},
        {opening, "1:0:0", Put::Append, {}},
        {opening, "1:0:0", Put::After, {}},
        {opening, "1:0:0", Put::Under, {}, "1:0"},
        {opening, "1:0:0", Put::Child, {}, "", true},
        {opening, "1:0", Put::Append, {}, "", false, "1"},
        {opening, "1:0:0", Put::Under, {}, "1", false, "1"},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  for (const Opening opening : {Opening::ExpandRow, Opening::OneAtCursor}) {
    for (const Put put : {Put::Before, Put::After, Put::Append, Put::Prepend, Put::Child}) {
      cases.push_back({opening, "1", put, {}});
    }
  }
  for (const Insertion& c : cases) {
    SCOPED_TRACE("opening " + std::to_string(static_cast<int>(c.opening)) + " at " + c.at + ", put " +
                 std::to_string(static_cast<int>(c.put)) + " " + c.under + (c.twice ? " twice" : "") +
                 (c.expanded != nullptr ? ", row 1 expanded first" : ""));
    EXPECT_EQ(insertedIn(c), c.refused);
  }
}

namespace {

// Mail folders: Drafts; an empty folder, which holds a placeholder until
// it is opened; a folder the view shows expanded, whose first child holds a
// placeholder too. Rows the view opens one at a time outside any event,
// as a drag hovering over a folder does from its timeout.
struct MailFolders {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  GtkTreeView* shown = GTK_TREE_VIEW(cOf(view));

  // `expandedFirst`: the expanded folder comes first, else last.
  explicit MailFolders(bool expandedFirst) {
    const auto folder = [&](const char*) { return Gtk::treeStoreAppend(store, std::nullopt); };
    const auto expanded = [&] {
      const Gtk::TreeIter archive = folder("Archive");
      Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, archive));
      Gtk::treeStoreAppend(store, archive);
    };
    if (expandedFirst) expanded();
    if (!expandedFirst) folder("Drafts");
    Gtk::treeStoreAppend(store, folder("Empty"));
    if (!expandedFirst) expanded();
    if (expandedFirst) folder("Trash");
    gtk_tree_view_expand_row(shown, cOf(pathOf(expandedFirst ? "0" : "2")), FALSE);
  }

  void hover(const char* row) const { gtk_tree_view_expand_row(shown, cOf(pathOf(row)), FALSE); }
};

}  // namespace

// GTK's own expansion of one row outside an event, after an ask it gave
// up: the empty folder's "test-expand-row" removes its placeholder, and GTK
// gives the expansion up (nothing to open). A row dropped above it, or one
// removed above it, moves the expanded folder onto the empty one's path;
// opening the moved folder's first child, its handler shows a "loading"
// list store while it loads. C, valgrind-clean: GTK asks the new model of
// the row and abandons the expansion, as for any one row's. The store
// given back at once is the break C shows there (12-14 invalid reads, 2
// invalid writes), refused as ever. Refused as inside an opening of all
// before: the ask given up was taken for one still under way, by its path.
TEST(OwnRuns, AnAskGtkGaveUpLeavesNoOpeningOfAllForTheRowThatTakesItsPlace) {
  for (const bool dropped : {false, true}) {
    for (const bool givenBack : {false, true}) {
      SCOPED_TRACE(std::string(dropped ? "a row dropped above" : "the row above removed") +
                   (givenBack ? ", the store given back at once" : ""));
      const MailFolders folders(dropped);
      const Gtk::TreeIter empty = rowAt(folders.store, "1");
      Names refused;
      bool loaded = false;
      Gtk::onTreeViewTestExpandRow(folders.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
        if (cOf(row)->user_data == cOf(empty)->user_data) {
          Gtk::treeStoreRemove(folders.store, std::get<1>(Gtk::treeModelIterChildren(folders.store, row)));
        } else if (Gtk::treePathToString(path) == "1:0" && !loaded) {
          loaded = true;
          refused = refusedOf({[&] { Gtk::treeViewSetModel(folders.view, Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}))); },
                               [&] {
                                 if (givenBack) Gtk::treeViewSetModel(folders.view, Gtk::TreeModel(folders.store));
                               }});
        }
        return false;
      });
      folders.hover("1");
      EXPECT_FALSE(Gtk::treeViewRowExpanded(folders.view, pathOf("1")));
      if (dropped) {
        Gtk::treeStorePrepend(folders.store, std::nullopt);
      } else {
        Gtk::treeStoreRemove(folders.store, rowAt(folders.store, "0"));
      }
      folders.hover("1:0");
      EXPECT_TRUE(loaded);
      EXPECT_EQ(refused, givenBack ? Names{"treeViewSetModel"} : Names{});
      Gtk::treeViewSetModel(folders.view, Gtk::TreeModel(folders.store));
    }
  }
}

namespace {

// Three top-level rows, X, A and Y, each with three children, each of
// those with a child that has a child; two views of it side by side.
struct SplitPanes {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::TreeView left = pane();
  Gtk::TreeView right = pane();

  SplitPanes() {
    for (const std::string top : {"X", "A", "Y"}) {
      const Gtk::TreeIter row = Gtk::treeStoreAppend(store, std::nullopt);
      Gtk::treeStoreSetValue(store, row, 0, lb::toGValue(std::string(top)));
      for (int i = 0; i < 3; ++i) {
        const Gtk::TreeIter child = Gtk::treeStoreAppend(store, row);
        Gtk::treeStoreSetValue(store, child, 0, lb::toGValue(top + std::to_string(i)));
        const Gtk::TreeIter grandchild = Gtk::treeStoreAppend(store, child);
        Gtk::treeStoreSetValue(store, grandchild, 0, lb::toGValue(top + std::to_string(i) + "0"));
        Gtk::treeStoreAppend(store, grandchild);
      }
    }
    const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
    Gtk::containerAdd(box, left);
    Gtk::containerAdd(box, right);
    Gtk::containerAdd(window, box);
    gtk_widget_show_all(GTK_WIDGET(cOf(window)));
  }
  ~SplitPanes() { gtk_widget_destroy(GTK_WIDGET(cOf(window))); }

  Gtk::TreeView pane() const {
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view)), -1, "text", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    return view;
  }

  std::string nameOf(const Gtk::TreeModel& model, const Gtk::TreeIter& row) const {
    return lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 0));
  }
};

}  // namespace

// Opening all below a row by the program's C call, or by the user's order
// ("*": the action it is bound to), while the opened row's
// "test-expand-row" handler opens the same row in the other pane of a split
// view on one store, or puts a row at the top of the store (the paths GTK
// tells after that are off by one: it counts them from the row it built
// its level from). A "loading" list store shown from the handler of a row
// below the opened one reads freed rows in C (2 invalid reads, GTK's
// criticals): refused, as inside the binding's treeViewExpandRow opening
// all; from the opened row's own handler, GTK abandons the expansion (C
// clean): taken. Taken before: the other pane's expansion replaced the
// record of the opening under way, and the row put at the top moved the
// paths away from the one recorded.
TEST(OwnRuns, AnOpeningOfAllIsToldByItsRowsWhateverTheirHandlersMoveOrOpenBesideThem) {
  for (const bool split : {true, false}) {
    for (const bool ordered : {false, true}) {
      for (const char* loadingAt : {"A", "A0", "A1", "A00"}) {
        SCOPED_TRACE(std::string(split ? "the other pane opened" : "a row put at the top") +
                     (ordered ? ", the user's order" : ", the program's call") + ", loading from " + loadingAt);
        const SplitPanes panes;
        GtkTreeView* left = GTK_TREE_VIEW(cOf(panes.left));
        bool moved = false;
        OnceRefusing handler;
        Gtk::onTreeViewTestExpandRow(panes.left, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
          const std::string name = panes.nameOf(Gtk::TreeModel(panes.store), row);
          if (name == "A" && !moved) {
            moved = true;
            // The program's own C code.
            if (split) {
              gtk_tree_view_expand_row(GTK_TREE_VIEW(cOf(panes.right)), cOf(path), FALSE);
            } else {
              gtk_tree_store_insert_with_values(GTK_TREE_STORE(cOf(panes.store)), nullptr, nullptr, 0, 0, "top", -1);
            }
          }
          if (name == loadingAt) {
            handler([&] { Gtk::treeViewSetModel(panes.left, Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}))); });
          }
          return false;
        });
        const auto a = pathOf("1");
        if (ordered) {
          gtk_tree_view_set_cursor(left, cOf(a), nullptr, FALSE);
          gtk_widget_grab_focus(GTK_WIDGET(left));
          focusIn(GTK_WIDGET(cOf(panes.window)));
          gboolean handled = FALSE;
          g_signal_emit_by_name(left, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
          EXPECT_TRUE(handled);
        } else {
          gtk_tree_view_expand_row(left, cOf(a), TRUE);
        }
        EXPECT_TRUE(handler.ran);
        EXPECT_EQ(handler.refused, std::string(loadingAt) == "A" ? Names{} : Names{"treeViewSetModel"});
      }
    }
  }
}

// The program's two handlers of the view's own "test-expand-row" hear one
// emission: the second is judged as the first, on the row the view asks
// leave for, whatever a handler connected in C between them calls through
// the library (a row put under another row, clean in C). The asked row
// removed by the second breaks in C (reads of freed rows), as by the first.
TEST(OwnRuns, TheSecondOfTheProgramsHandlersOfOneEmissionIsJudgedAsTheFirst) {
  struct Between {
    const ShownTree* tree;
    Names refused;
  };
  for (const bool cBetween : {false, true}) {
    SCOPED_TRACE(cBetween ? "a handler connected in C between them" : "none between them");
    const ShownTree tree("1", false);
    int heard = 0;
    Gtk::onTreeViewTestExpandRow(tree.view, [&](const Gtk::TreeIter&, const Gtk::TreePath&) {
      ++heard;
      return false;
    });
    Between between{&tree, {}};
    if (cBetween) {
      g_signal_connect(cOf(tree.view), "test-expand-row",
                       G_CALLBACK(+[](GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer data) -> gboolean {
                         auto* b = static_cast<Between*>(data);
                         for (const std::string& name :
                              refusedOf({[b] { Gtk::treeStoreAppend(b->tree->store, rowAt(b->tree->store, "2")); }})) {
                           b->refused.push_back(name);
                         }
                         return FALSE;
                       }),
                       &between);
    }
    OnceRefusing second;
    Gtk::onTreeViewTestExpandRow(tree.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
      ++heard;
      const Gtk::TreeIter held = row;
      second([&] { Gtk::treeStoreRemove(tree.store, held); });
      return false;
    });
    tree.toggle(By::Key, true);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(between.refused, Names{});
    EXPECT_EQ(second.refused, Names{"treeStoreRemove"});
  }
}

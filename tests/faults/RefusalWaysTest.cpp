// A refusal says what to do instead: where GTK offers a way round the
// change it refuses, its message names it. Inside a handler the message is
// all the program's user sees, as the runtime's top-level handler ends the
// program with it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "TreeRows.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Three top-level rows, each with a child that has a child.
Gtk::TreeStore treeOfThree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  return store;
}

// Where a case hands each call it makes: the first refusal is kept.
using Attempt = std::function<void(const std::function<void()>&)>;

// The message of the first refusal `act` meets, empty for none.
std::string refusalOf(const std::function<void(const Attempt&)>& act) {
  std::string message;
  act([&](const std::function<void()>& call) {
    try {
      call();
    } catch (const lb::Error& e) {
      if (message.empty()) message = e.what();
    }
  });
  return message;
}

struct Case {
  const char* what;
  std::function<void(const Attempt&)> act;
  const char* wayRound;
};

}  // namespace

TEST(RefusalWays, TheMessageNamesTheWayRound) {
  const std::vector<Case> cases = {
      {"a row removed from \"test-expand-row\"",
       [](const Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           attempt([&] { Gtk::treeStoreRemove(store, row); });
           return false;
         });
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
       },
       "make the change once treeViewExpandRow has returned, from an idle (g_idle_add)"},
      {"a row's children unloaded from \"test-collapse-row\"",
       [](const Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           attempt([&] { Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelIterChildren(store, row))); });
           return false;
         });
         Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1"));
       },
       "unload a row's children from \"row-collapsed\", which every view takes, or make the change once "
       "treeViewCollapseRow has returned"},
      {"a row removed inside a walk of the expanded rows",
       [](const Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandAll(view);
         Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
           attempt([&] { Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelGetIter(store, path))); });
         });
       },
       "note the rows inside the walk by row references (treeRowReferenceNew), which follow them as rows come and "
       "go, and change them once treeViewMapExpandedRows has returned"},
      {"an append from a \"row-inserted\" handler connected before the view",
       [](const Attempt& attempt) {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
         for (int i = 0; i < 3; ++i) Gtk::listStoreAppend(store);
         bool again = true;
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
           if (!again) return;
           again = false;
           attempt([&] { Gtk::listStoreAppend(store); });
         });
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::listStoreAppend(store);
       },
       "connect the handler once the listener has the store, or with afterTreeModelRowInserted, or make the "
       "change from an idle (g_idle_add)"},
      {"a walk's function going on after removing its row by a copy",
       [](const Attempt& attempt) {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
         for (int i = 0; i < 3; ++i) Gtk::listStoreAppend(store);
         attempt([&] {
           Gtk::treeModelForeach(store, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
             if (Gtk::treePathToString(path) == "1") Gtk::listStoreRemove(store, rowAt(store, "1"));
             return false;
           });
         });
       },
       "return true after such a removal, or remove the row by the iterator the function is given"},
      {"a widget added to a second container",
       [](const Attempt& attempt) {
         const Gtk::Box first = Gtk::boxNew(Gtk::OrientationVertical, 0);
         const Gtk::Box second = Gtk::boxNew(Gtk::OrientationVertical, 0);
         const Gtk::Label label = Gtk::labelNew("moved");
         Gtk::containerAdd(first, label);
         attempt([&] { Gtk::containerAdd(second, label); });
       },
       "take it out first (containerRemove)"},
      {"a menu attached to a second item",
       [](const Attempt& attempt) {
         const Gtk::Menu menu = Gtk::menuNew();
         const Gtk::MenuItem first = Gtk::menuItemNewWithLabel("first");
         const Gtk::MenuItem second = Gtk::menuItemNewWithLabel("second");
         Gtk::menuItemSetSubmenu(first, menu);
         attempt([&] { Gtk::menuItemSetSubmenu(second, menu); });
       },
       "detach it first (menuDetach)"},
  };
  for (const Case& c : cases) {
    const std::string message = refusalOf(c.act);
    EXPECT_NE(message, "") << c.what << ": not refused";
    EXPECT_NE(message.find(c.wayRound), std::string::npos) << c.what << ": " << message;
  }
}

namespace {

// Where the program's code makes the change: inside the handler itself,
// from a 0 ms timeout the handler's turn of the main loop dispatches, or
// inside the handler once such a turn has ended.
enum class From { Handler, NestedTurn, AfterTurn };

// The handler's change, made as `from` says; the turn goes on until the
// timeout has run.
void changeFrom(From from, const std::function<void()>& change) {
  if (from == From::Handler) return change();
  struct Timer {
    std::function<void()> change;
    bool fired = false;
  } timer{from == From::NestedTurn ? change : std::function<void()>([] {})};
  g_timeout_add(
      0,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Timer*>(data);
        t->fired = true;
        t->change();
        return G_SOURCE_REMOVE;
      },
      &timer);
  while (!timer.fired) Gtk::mainIteration();
  if (from == From::AfterTurn) change();
}

const char* const fromIdle = "from an idle (g_idle_add)";
const char* const afterRun = "after the run returns (an idle added once the run has ended)";

}  // namespace

// Inside a turn of the main loop nested in the run (a handler's
// gtk_main_iteration), an idle added runs before the run returns: the way
// round there is to make the change once the run has ended. Outside the
// turn, in the same handler before or after it, an idle is.
TEST(RefusalWays, InsideANestedTurnTheWayRoundWaitsForTheRunsEnd) {
  struct Shape {
    const char* what;
    std::function<void(From, const Attempt&)> act;
  };
  const std::vector<Shape> shapes = {
      {"a notebook's new page removed from its \"page-added\"",
       [](From from, const Attempt& attempt) {
         const Gtk::Notebook notebook = Gtk::notebookNew();
         Gtk::onNotebookPageAdded(notebook, [&](const Gtk::Widget&, std::uint32_t) {
           changeFrom(from, [&] { attempt([&] { Gtk::notebookRemovePage(notebook, 0); }); });
         });
         Gtk::notebookAppendPage(notebook, Gtk::labelNew("page"), std::nullopt);
       }},
      {"a row removed from \"test-expand-row\"",
       [](From from, const Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           changeFrom(from, [&] { attempt([&] { Gtk::treeStoreRemove(store, row); }); });
           return false;
         });
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
       }},
      {"an append from a \"row-inserted\" handler connected before the view",
       [](From from, const Attempt& attempt) {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
         for (int i = 0; i < 3; ++i) Gtk::listStoreAppend(store);
         bool again = true;
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
           if (!std::exchange(again, false)) return;
           changeFrom(from, [&] { attempt([&] { Gtk::listStoreAppend(store); }); });
         });
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::listStoreAppend(store);
       }},
  };
  for (const Shape& shape : shapes) {
    for (const From from : {From::Handler, From::NestedTurn, From::AfterTurn}) {
      SCOPED_TRACE(std::string(shape.what) + (from == From::NestedTurn  ? ", from a nested turn's timeout"
                                              : from == From::AfterTurn ? ", after a nested turn"
                                                                        : ""));
      const std::string message = refusalOf([&](const Attempt& attempt) { shape.act(from, attempt); });
      const bool nested = from == From::NestedTurn;
      EXPECT_NE(message.find(nested ? afterRun : fromIdle), std::string::npos) << message;
      EXPECT_EQ(message.find(nested ? fromIdle : afterRun), std::string::npos) << message;
    }
  }
}

// What a run stands on over a sort model or a filter: the row of the store
// under them, which a view's expansion or collapse holds and a walk's
// function may remove; and what GTK's walk of a store reads once its
// function has removed the row it lent, or a row above it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "RunStanding.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::RunStanding;

// A view over a sort model or a filter stands on the row of the store
// under it, held as the store holds it: a change of the store that makes
// the sort model's and the filter's iterators stale leaves the row the run
// stands on known, so that its removal is still refused; and the judgement
// hands GTK no stale iterator, so GTK says nothing C does not.
TEST(RunStanding, AViewOverASortModelOrAFilterStandsOnTheStoresRow) {
  for (const bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "a sort model" : "a filter");
    const Gtk::TreeStore store = treeOfThree();
    const Gtk::TreeModel shown = sorted ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store))
                                        : Gtk::TreeModel(Gtk::treeModelFilterNew(store, std::nullopt));
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
    Names refused;
    const GtkMessages messages;
    Gtk::afterTreeViewRowExpanded(view, [&](auto&&, auto&&, const Gtk::TreePath& path) {
      if (Gtk::treePathGetDepth(path) != 2) return;
      // The row is loaded (the store changes), another row goes, then the
      // row itself: only the last frees what the run stands on.
      const Gtk::TreeIter row = rowAt(store, "0:0");
      Gtk::treeStoreSet(store, Gtk::treeStoreAppend(store, row), {0}, {lb::toGValue(std::string("loaded"))});
      Gtk::treeStoreRemove(store, rowAt(store, "2"));
      refused = refusedOf({[&] { Gtk::treeStoreRemove(store, row); }});
    });
    Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("0"), true);
    EXPECT_EQ(refused, Names{"treeStoreRemove"});
    EXPECT_EQ(messages.count, 0);
    EXPECT_EQ(rowsOf(store), 2);
    Gtk::treeViewCollapseAll(view);
  }
}

// A row's children changed from "test-collapse-row" over a sort model or a
// filter: their iterators do not last, the change makes stale the one the
// view told, and GTK abandons the collapse with its criticals ("a disparity
// between the internal view of the GtkTreeView, and the GtkTreeModel"),
// freeing nothing, in C alike (valgrind-clean): taken alike under both, the
// last child's removal too, where a view of the store itself goes on into
// the freed level of the children and is refused.
TEST(RunStanding, AChangeOfTheChildrenAboutToBeCollapsedOverASortModelOrAFilterIsTakenAsGtkAbandonsTheCollapse) {
  enum class Change { OneOfThree, TheOnlyOne, Unload };
  for (const bool sorted : {true, false}) {
    for (const bool all : {false, true}) {
      for (const Change change : {Change::OneOfThree, Change::TheOnlyOne, Change::Unload}) {
        SCOPED_TRACE(std::string(sorted ? "a sort model" : "a filter") + (all ? ", collapseAll" : ", collapseRow") +
                     ", change " + std::to_string(static_cast<int>(change)));
        const Gtk::TreeStore store = treeOfThree();
        const Gtk::TreeIter row = rowAt(store, "1");
        if (change == Change::OneOfThree) {
          for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(store, row);
        }
        const Gtk::TreeModel shown = sorted ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store))
                                            : Gtk::TreeModel(Gtk::treeModelFilterNew(store, std::nullopt));
        const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
        // Its children not expanded: GTK loses the level of children of a
        // row removed while expanded.
        Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
        OnceRefusing handler;
        Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
          if (Gtk::treePathToString(path) != "1") return false;
          handler([&] {
            Gtk::treeStoreRemove(store, rowAt(store, "1:0"));
            if (change != Change::Unload) return;
            while (Gtk::treeModelIterHasChild(store, row)) Gtk::treeStoreRemove(store, rowAt(store, "1:0"));
            Gtk::treeStoreAppend(store, row);
          });
          return false;
        });
        const GtkMessages messages;
        if (all) Gtk::treeViewCollapseAll(view);
        else Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1"));
        EXPECT_TRUE(handler.ran);
        EXPECT_EQ(handler.refused, Names{});
        EXPECT_GT(messages.count, 0);
        // Abandoned: the row whose children are left stays expanded.
        if (change == Change::OneOfThree) {
          EXPECT_TRUE(Gtk::treeViewRowExpanded(view, Gtk::treePathNewFromString("1")));
        }
      }
    }
  }
}

// A walk over a filter or a sort model, whose function removes a row of the
// store under it: the judgement reads the store alone, so the filter builds
// no level for a row of another branch and GTK's walk goes on over every row
// left, as in C. GTK finds the walk's row again by its path after each call
// (their iterators do not last), so the row it is at may go too: the walk
// ends there, or goes on from the row after, as in C.
TEST(RunStanding, AWalkOverAFilterOrASortModelHoldsNoRowOfTheStore) {
  struct Case {
    bool sorted;  // a sort model of a list store, or a filter of a tree store
    const char* at;
    const char* removed;
    Names walked;
  };
  const std::vector<Case> cases = {
      {false, "0:0", "2:0", {"0", "0:0", "0:0:0", "1", "1:0", "1:0:0", "2"}},
      {false, "1:0", "1:0:0", {"0", "0:0", "0:0:0", "1", "1:0", "2", "2:0", "2:0:0"}},
      {false, "1:0", "1:0", {"0", "0:0", "0:0:0", "1", "1:0"}},
      {true, "1", "1", {"0", "1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.removed) + " removed at " + c.at);
    const Gtk::TreeStore tree = treeOfThree();
    const Gtk::ListStore list = listOf({"a", "b", "c", "d"});
    const Gtk::TreeModel walked = c.sorted ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(list))
                                           : Gtk::TreeModel(Gtk::treeModelFilterNew(tree, std::nullopt));
    Names refused;
    const GtkMessages messages;
    EXPECT_EQ(walkedWith(walked, c.at,
                         [&] {
                           if (c.sorted) {
                             Gtk::listStoreRemove(list, rowAt(list, c.removed));
                           } else {
                             Gtk::treeStoreRemove(tree, rowAt(tree, c.removed));
                           }
                         },
                         refused),
              c.walked);
    EXPECT_EQ(refused, Names{});
    EXPECT_EQ(messages.count, 0);
  }
}

namespace {

// A{A0{A00},A1}, B{B0}, C: rows with children and without, and the last
// row of each level.
Gtk::TreeStore branchingTree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter a = Gtk::treeStoreAppend(store, std::nullopt);
  Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, a));
  Gtk::treeStoreAppend(store, a);
  Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt));
  Gtk::treeStoreAppend(store, std::nullopt);
  return store;
}

void removeRow(const Gtk::ListStore& store, const Gtk::TreeIter& row) { Gtk::listStoreRemove(store, row); }
void removeRow(const Gtk::TreeStore& store, const Gtk::TreeIter& row) { Gtk::treeStoreRemove(store, row); }

// How a walk whose function removed rows ended.
struct WalkEnd {
  Names walked;   // the paths the function was called at
  Names refused;  // the calls refused inside the function, then the walk itself
  int messages;   // GTK's
  int rows;       // the store's top-level rows left
  bool operator==(const WalkEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WalkEnd& end) {
  out << "walked";
  for (const std::string& path : end.walked) out << ' ' << path;
  out << "; refused";
  for (const std::string& name : end.refused) out << ' ' << name;
  return out << "; " << end.messages << " messages; " << end.rows << " rows";
}

// A walk of `walked` (`store` or a model over it) whose function, at the
// row of path `at`, removes each of `removed` from the store: "lent" by the
// very iterator the walk lent it, "dragged" by a drag source's deletion of
// its path, a path by an iterator of that row found by it; and then stops
// the walk or goes on.
template <class Store>
WalkEnd walkRemoving(const Store& store, const Gtk::TreeModel& walked, const std::string& at,
                     const std::vector<std::string>& removed, bool stop) {
  WalkEnd end;
  const GtkMessages messages;
  try {
    Gtk::treeModelForeach(walked, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter& row) {
      end.walked.push_back(Gtk::treePathToString(path));
      if (end.walked.back() != at) return false;
      for (const std::string& which : removed) {
        for (const std::string& name : refusedOf({[&] {
               if (which == "lent") {
                 removeRow(store, row);
               } else if (which == "dragged") {
                 Gtk::treeDragSourceDragDataDelete(store, path);
               } else {
                 removeRow(store, rowAt(store, which.c_str()));
               }
             }})) {
          end.refused.push_back(name);
        }
      }
      return stop;
    });
  } catch (const lb::Error& e) {
    end.refused.push_back(e.operation());
  }
  end.messages = messages.count;
  end.rows = rowsOf(store);
  return end;
}

}  // namespace

// GTK's walk of a store lends the function its own iterator and, once the
// function returns false, reads that iterator's row and the rows above the
// one it handed over; it reads nothing once the function returns true. A
// removal by the lent iterator moves it to the next row (past the last,
// GTK says so, as in C): taken, the walk skips a row, as in C. A removal of
// the row the walk is at or one above it by another iterator (found by its
// path, a drag source's deletion) is taken too, and when the function then
// goes on the walk stops there, reading nothing freed, and is refused once
// GTK has returned. The table is what C does under valgrind, each shape
// probed: where C reads freed memory, the walk is refused. Over a filter or
// a sort model GTK finds its row again by its path: every removal is GTK's.
TEST(RunStanding, AWalksFunctionRemovingItsRowIsJudgedWhenItReturns) {
  struct Case {
    const char* model;  // "list" (a, b, c), "tree" (branchingTree), or a "filter" or "sort" model of the tree
    const char* at;
    std::vector<std::string> removed;
    bool stop;
    WalkEnd end;
  };
  const Names refused{"treeModelForeach"};
  const Names all{"0", "0:0", "0:0:0", "0:1", "1", "1:0", "2"};
  const std::vector<Case> cases = {
      // A list store.
      {"list", "1", {"lent"}, true, {{"0", "1"}, {}, 0, 2}},
      {"list", "1", {"lent"}, false, {{"0", "1"}, {}, 0, 2}},
      {"list", "1", {"1"}, true, {{"0", "1"}, {}, 0, 2}},
      {"list", "1", {"1"}, false, {{"0", "1"}, refused, 0, 2}},
      {"list", "1", {"dragged"}, true, {{"0", "1"}, {}, 0, 2}},
      {"list", "1", {"dragged"}, false, {{"0", "1"}, refused, 0, 2}},
      {"list", "2", {"lent"}, false, {{"0", "1", "2"}, {}, 1, 2}},
      {"list", "2", {"2"}, true, {{"0", "1", "2"}, {}, 0, 2}},
      {"list", "2", {"2"}, false, {{"0", "1", "2"}, refused, 0, 2}},
      {"list", "1", {"lent", "1"}, true, {{"0", "1"}, {}, 0, 1}},
      {"list", "1", {"lent", "1"}, false, {{"0", "1"}, refused, 0, 1}},
      {"list", "0", {"lent", "0"}, false, {{"0"}, refused, 0, 1}},
      {"list", "1", {"0"}, false, {{"0", "1", "2"}, {}, 0, 2}},
      {"list", "1", {"2"}, false, {{"0", "1"}, {}, 0, 2}},
      // A tree store: the visited row, with children and without.
      {"tree", "0", {"lent"}, true, {{"0"}, {}, 0, 2}},
      {"tree", "0", {"lent"}, false, {{"0", "0:0", "1"}, {}, 0, 2}},
      {"tree", "0", {"0"}, true, {{"0"}, {}, 0, 2}},
      {"tree", "0", {"0"}, false, {{"0"}, refused, 0, 2}},
      {"tree", "0:0", {"lent"}, false, {{"0", "0:0", "1", "1:0", "2"}, {}, 0, 3}},
      {"tree", "0:0", {"0:0"}, true, {{"0", "0:0"}, {}, 0, 3}},
      {"tree", "0:0", {"0:0"}, false, {{"0", "0:0"}, refused, 0, 3}},
      {"tree", "0:0", {"dragged"}, false, {{"0", "0:0"}, refused, 0, 3}},
      {"tree", "0:0:0", {"lent"}, false, {all, {}, 2, 3}},
      {"tree", "0:1", {"lent"}, false, {all, {}, 2, 3}},
      {"tree", "0:1", {"0:1"}, false, {{"0", "0:0", "0:0:0", "0:1"}, refused, 0, 3}},
      {"tree", "2", {"lent"}, false, {all, {}, 2, 2}},
      {"tree", "2", {"2"}, true, {all, {}, 0, 2}},
      {"tree", "2", {"2"}, false, {all, refused, 0, 2}},
      // Rows above the visited one, and below it.
      {"tree", "0:0:0", {"0"}, true, {{"0", "0:0", "0:0:0"}, {}, 0, 2}},
      {"tree", "0:0:0", {"0"}, false, {{"0", "0:0", "0:0:0"}, refused, 0, 2}},
      {"tree", "0:0:0", {"0:0"}, false, {{"0", "0:0", "0:0:0"}, refused, 0, 3}},
      {"tree", "0:0", {"0"}, true, {{"0", "0:0"}, {}, 0, 2}},
      {"tree", "0:0", {"0"}, false, {{"0", "0:0"}, refused, 0, 2}},
      {"tree", "0:0", {"0:0:0"}, false, {{"0", "0:0", "0:1", "1", "1:0", "2"}, {}, 0, 3}},
      {"tree", "0", {"0:0"}, false, {{"0", "0:0", "1", "1:0", "2"}, {}, 0, 3}},
      {"tree", "0", {"0:1"}, false, {{"0", "0:0", "0:0:0", "1", "1:0", "2"}, {}, 0, 3}},
      {"tree", "0:0", {"1"}, false, {{"0", "0:0", "0:0:0", "0:1", "1"}, {}, 0, 2}},
      {"tree", "1:0", {"0"}, false, {all, {}, 0, 2}},
      // After a removal by the lent iterator: the row it moved to, and the
      // rows above, which GTK's outer steps still hold past the last row.
      {"tree", "0:0", {"lent", "0:0"}, false, {{"0", "0:0"}, refused, 0, 3}},
      {"tree", "0:1", {"lent", "0"}, true, {{"0", "0:0", "0:0:0", "0:1"}, {}, 0, 2}},
      {"tree", "0:1", {"lent", "0"}, false, {{"0", "0:0", "0:0:0", "0:1"}, refused, 0, 2}},
      {"tree", "0:0:0", {"lent", "0"}, false, {{"0", "0:0", "0:0:0"}, refused, 0, 2}},
      {"tree", "1", {"lent", "0"}, false, {{"0", "0:0", "0:0:0", "0:1", "1"}, {}, 0, 1}},
      // A filter or a sort model of the tree (GTK's own stamps turn the
      // walk's stale rows away, with a critical).
      {"filter", "0:0", {"0"}, false, {{"0", "0:0"}, {}, 1, 2}},
      {"sort", "0:0", {"0"}, false, {{"0", "0:0"}, {}, 1, 2}},
      {"filter", "0:0", {"0:0"}, false, {{"0", "0:0"}, {}, 1, 3}},
      {"filter", "0:0:0", {"0"}, false, {{"0", "0:0", "0:0:0"}, {}, 0, 2}},
      {"sort", "0:1", {"0:1"}, false, {{"0", "0:0", "0:0:0", "0:1"}, {}, 0, 3}},
  };
  for (const Case& c : cases) {
    std::string removed;
    for (const std::string& which : c.removed) removed += " " + which;
    SCOPED_TRACE(std::string(c.model) + " at " + c.at + ", removing" + removed + (c.stop ? ", stop" : ", go on"));
    const std::string model = c.model;
    if (model == "list") {
      const Gtk::ListStore list = listOf({"a", "b", "c"});
      EXPECT_EQ(walkRemoving(list, list, c.at, c.removed, c.stop), c.end);
      continue;
    }
    const Gtk::TreeStore tree = branchingTree();
    const Gtk::TreeModel walked = model == "filter" ? Gtk::TreeModel(Gtk::treeModelFilterNew(tree, std::nullopt))
                                  : model == "sort" ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(tree))
                                                    : Gtk::TreeModel(tree);
    EXPECT_EQ(walkRemoving(tree, walked, c.at, c.removed, c.stop), c.end);
  }
}

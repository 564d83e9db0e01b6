// A tree view's expansion or collapse needs of its row what it reads next,
// which differs by the signal that runs the program's code: before
// expanding ("test-expand-row"), the row and those above it; before
// collapsing ("test-collapse-row"), those and the level of its children,
// which the collapse frees; once it has told the row expanded or collapsed
// ("row-expanded", "row-collapsed"), nothing, unless it goes on from the
// row (to all below it, or to the next row). A walk of the expanded rows
// needs the row it is at and those above it. A collapse frees the rows
// below the collapsed row: all those below the top level for a collapse of
// all.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "TreeRows.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Three top-level rows, each with `children` children that have a child.
Gtk::TreeStore treeOfThree(int children = 1) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < children; ++j) Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, top));
  }
  return store;
}

int rowsOf(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// A lazily loaded row unloaded: its children removed, a placeholder put
// in their place.
void unload(const Gtk::TreeStore& store, const Gtk::TreeIter& row) {
  while (Gtk::treeModelIterHasChild(store, row)) {
    Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelIterChildren(store, row)));
  }
  Gtk::treeStoreAppend(store, row);
}

struct Moment {
  const char* what;
  std::function<Names()> run;
  Names refused;
};

void expectEach(const std::vector<Moment>& moments) {
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(m.run(), m.refused);
  }
}

}  // namespace

// What C runs cleanly (under valgrind): GTK is done with the row, or reads
// nothing the call frees. Each was refused when a run stood on its row
// alike at every signal.
TEST(RunMoments, WhatGtkNoLongerReadsAtTheMomentIsTaken) {
  expectEach({
      {"the collapsed row removed from \"row-collapsed\" inside collapseRow",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandAll(view);
         OnceRefusing handler;
         Gtk::afterTreeViewRowCollapsed(view, [&](const Gtk::TreeIter& row, auto&&) {
           const Gtk::TreeIter collapsed = row;
           handler([&] { Gtk::treeStoreRemove(store, collapsed); });
         });
         Gtk::treeViewCollapseRow(view, pathOf("1"));
         EXPECT_EQ(rowsOf(store), 2);
         return handler.refused;
       },
       {}},
      {"the expanded row removed from \"row-expanded\" inside expandRow, not opening all",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::afterTreeViewRowExpanded(view, [&](const Gtk::TreeIter& row, auto&&) {
           const Gtk::TreeIter expanded = row;
           handler([&] { Gtk::treeStoreRemove(store, expanded); });
         });
         Gtk::treeViewExpandRow(view, pathOf("1"), false);
         EXPECT_EQ(rowsOf(store), 2);
         return handler.refused;
       },
       {}},
      {"each expanded row removed from \"row-expanded\" inside expandToPath",
       [] {
         Names refused;
         for (const char* row : {"1", "1:0"}) {
           const Gtk::TreeStore store = treeOfThree();
           const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
           OnceRefusing handler;
           Gtk::afterTreeViewRowExpanded(view, [&](const Gtk::TreeIter& expanded, const Gtk::TreePath& path) {
             if (Gtk::treePathToString(path) != row) return;
             const Gtk::TreeIter removed = expanded;
             handler([&] { Gtk::treeStoreRemove(store, removed); });
           });
           Gtk::treeViewExpandToPath(view, pathOf("1:0:0"));
           EXPECT_TRUE(handler.ran);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
         }
         return refused;
       },
       {}},
      {"one child of two removed from \"test-collapse-row\", and the row unloaded from \"row-collapsed\"",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree(2);
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandRow(view, pathOf("0"), false);
         OnceRefusing child, unloaded;
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath&) {
           child([&] { Gtk::treeStoreRemove(store, rowAt(store, "0:1")); });
           return false;
         });
         Gtk::afterTreeViewRowCollapsed(view, [&](const Gtk::TreeIter& row, auto&&) {
           const Gtk::TreeIter collapsed = row;
           unloaded([&] { unload(store, collapsed); });
         });
         Gtk::treeViewCollapseRow(view, pathOf("0"));
         EXPECT_EQ(Gtk::treeModelIterNChildren(store, rowAt(store, "0")), 1);
         refused.insert(refused.end(), child.refused.begin(), child.refused.end());
         refused.insert(refused.end(), unloaded.refused.begin(), unloaded.refused.end());
         return refused;
       },
       {}},
      {"all collapsed inside mapExpandedRows at a top-level row, and from \"row-collapsed\" inside collapseRow",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandAll(view);
         OnceRefusing mapped, collapsed;
         Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
           if (Gtk::treePathGetDepth(path) == 1) mapped([&] { Gtk::treeViewCollapseAll(view); });
         });
         Gtk::treeViewExpandAll(view);
         Gtk::afterTreeViewRowCollapsed(view, [&](auto&&...) { collapsed([&] { Gtk::treeViewCollapseAll(view); }); });
         Gtk::treeViewCollapseRow(view, pathOf("0:0"));
         EXPECT_FALSE(Gtk::treeViewRowExpanded(view, pathOf("1")));
         refused.insert(refused.end(), mapped.refused.begin(), mapped.refused.end());
         refused.insert(refused.end(), collapsed.refused.begin(), collapsed.refused.end());
         return refused;
       },
       {}},
      // Answering false, GTK would go on to collapse the row collapsed
      // already: refused at the answer (ExpansionAsksTest.cpp).
      {"the row collapsed again from \"test-collapse-row\" inside collapseAll, answering that it has",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandAll(view);
         OnceRefusing handler;
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
           const Gtk::TreePath collapsing = path;
           handler([&] { Gtk::treeViewCollapseRow(view, collapsing); });
           return true;
         });
         Gtk::treeViewCollapseAll(view);
         Gtk::treeViewExpandAll(view);
         Gtk::treeViewCollapseRow(view, pathOf("0"));
         return handler.refused;
       },
       {}},
  });
}

// What C breaks on (a crash or freed memory read, under valgrind): what GTK
// reads next at the moment the program's code runs. Refused there, naming
// the call; the same call after the run is taken.
TEST(RunMoments, WhatGtkReadsNextAtTheMomentIsRefusedInsideTheRunAndTakenAfter) {
  expectEach({
      {"the row removed from \"test-expand-row\" inside expandRow",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           const Gtk::TreeIter expanding = row;
           handler([&] { Gtk::treeStoreRemove(store, expanding); });
           return false;
         });
         Gtk::treeViewExpandRow(view, pathOf("1"), false);
         Gtk::treeViewCollapseAll(view);
         Gtk::treeStoreRemove(store, rowAt(store, "1"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the row unloaded from \"test-collapse-row\" inside collapseRow and inside collapseAll",
       [] {
         Names refused;
         for (const bool all : {false, true}) {
           const Gtk::TreeStore store = treeOfThree();
           const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
           Gtk::treeViewExpandRow(view, pathOf("1"), false);
           OnceRefusing handler;
           const lb::SignalHandlerId id =
               Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
                 const Gtk::TreeIter collapsing = row;
                 handler([&] { unload(store, collapsing); });
                 return false;
               });
           if (all) {
             Gtk::treeViewCollapseAll(view);
           } else {
             Gtk::treeViewCollapseRow(view, pathOf("1"));
           }
           g_signal_handler_disconnect(cOf(view), id);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
           unload(store, rowAt(store, "1"));
           EXPECT_EQ(Gtk::treeModelIterNChildren(store, rowAt(store, "1")), 1);
         }
         return refused;
       },
       {"treeStoreRemove", "treeStoreRemove"}},
      {"all collapsed inside mapExpandedRows at a row below the top level, of the store and under a filter",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree();
         for (const Gtk::TreeModel& shown : {Gtk::TreeModel(store), Gtk::treeModelFilterNew(store, std::nullopt)}) {
           const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
           Gtk::treeViewExpandAll(view);
           OnceRefusing handler;
           Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
             if (Gtk::treePathGetDepth(path) == 2) handler([&] { Gtk::treeViewCollapseAll(view); });
           });
           Gtk::treeViewCollapseAll(view);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
         }
         return refused;
       },
       {"treeViewCollapseAll", "treeViewCollapseAll"}},
      {"all collapsed from \"test-expand-row\" of a row below the top level inside expandToPath",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
           if (Gtk::treePathGetDepth(path) == 2) handler([&] { Gtk::treeViewCollapseAll(view); });
           return false;
         });
         Gtk::treeViewExpandToPath(view, pathOf("1:0:0"));
         Gtk::treeViewCollapseAll(view);
         return handler.refused;
       },
       {"treeViewCollapseAll"}},
  });
}

// What replaces all the rows, the model or the view is judged by the
// moment as a row is: from "row-expanded" of one row, GTK reads nothing
// more and C runs each cleanly (under valgrind); opening all below the row
// it goes on from it, and C reads freed memory after each.
TEST(RunMoments, WhatReplacesEverythingIsJudgedByTheMomentToo) {
  using Call = std::function<void(const Gtk::TreeStore&, const Gtk::Window&, const Gtk::TreeView&)>;
  struct Replacement {
    const char* what;
    Call call;
    const char* name;
  };
  const std::vector<Replacement> replacements = {
      {"the store cleared, then a row added",
       [](const Gtk::TreeStore& store, auto&, auto&) {
         Gtk::treeStoreClear(store);
         Gtk::treeStoreAppend(store, std::nullopt);
       },
       "treeStoreClear"},
      {"another model", [](auto&, auto&, const Gtk::TreeView& view) { Gtk::treeViewSetModel(view, Gtk::TreeModel(treeOfThree())); },
       "treeViewSetModel"},
      {"no model", [](auto&, auto&, const Gtk::TreeView& view) { Gtk::treeViewSetModel(view, std::nullopt); },
       "treeViewSetModel"},
      {"the view destroyed", [](auto&, auto&, const Gtk::TreeView& view) { Gtk::widgetDestroy(view); }, "widgetDestroy"},
      {"its window destroyed", [](auto&, const Gtk::Window& window, auto&) { Gtk::widgetDestroy(window); },
       "widgetDestroy"},
  };
  for (const bool openAll : {false, true}) {
    for (const Replacement& r : replacements) {
      SCOPED_TRACE(std::string(r.what) + (openAll ? ", opening all" : ""));
      const Gtk::TreeStore store = treeOfThree();
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
      Gtk::containerAdd(window, view);
      OnceRefusing handler;
      Gtk::afterTreeViewRowExpanded(view, [&](auto&&...) { handler([&] { r.call(store, window, view); }); });
      Gtk::treeViewExpandRow(view, pathOf("1"), openAll);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, openAll ? Names{r.name} : Names{});
      if (!openAll) continue;
      // The run has ended: the call is taken.
      r.call(store, window, view);
    }
  }
}

// The store cleared from "test-collapse-row" inside collapseRow (taken: the
// clear frees the view's rows, and GTK, finding the row's iterator stale,
// prints its criticals and abandons the collapse), then all collapsed, or a
// row: the view holds no row left to collapse, and GTK frees nothing (C
// under valgrind: clean, through a filter and a sort model alike; a row
// collapsed prints GTK's critical of a view with no rows).
TEST(RunMoments, NothingIsLeftToCollapseOnceTheHandlerHasClearedTheStore) {
  using Shown = std::function<Gtk::TreeModel(const Gtk::TreeStore&)>;
  const std::vector<std::pair<const char*, Shown>> models = {
      {"the store", [](const Gtk::TreeStore& store) { return Gtk::TreeModel(store); }},
      {"a filter", [](const Gtk::TreeStore& store) { return Gtk::TreeModel(Gtk::treeModelFilterNew(store, std::nullopt)); }},
      {"a sort model", [](const Gtk::TreeStore& store) { return Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store)); }},
      {"a filter over a sort model",
       [](const Gtk::TreeStore& store) {
         return Gtk::TreeModel(Gtk::treeModelFilterNew(Gtk::treeModelSortNewWithModel(store), std::nullopt));
       }},
  };
  const std::vector<std::pair<const char*, std::function<void(const Gtk::TreeView&)>>> collapses = {
      {"all collapsed", [](const Gtk::TreeView& view) { Gtk::treeViewCollapseAll(view); }},
      {"the row collapsed", [](const Gtk::TreeView& view) { Gtk::treeViewCollapseRow(view, pathOf("1")); }},
      {"an earlier row collapsed", [](const Gtk::TreeView& view) { Gtk::treeViewCollapseRow(view, pathOf("0")); }},
  };
  for (const auto& [shown, model] : models) {
    for (const auto& [what, collapse] : collapses) {
      SCOPED_TRACE(std::string(what) + " over " + shown);
      const Gtk::TreeStore store = treeOfThree();
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(model(store));
      Gtk::treeViewExpandAll(view);
      OnceRefusing handler;
      Gtk::onTreeViewTestCollapseRow(view, [&](auto&&...) {
        handler([&] {
          Gtk::treeStoreClear(store);
          collapse(view);
        });
        return false;
      });
      Gtk::treeViewCollapseRow(view, pathOf("1"));
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, Names{});
      EXPECT_EQ(rowsOf(store), 0);
    }
  }
}

// A model replaced while the view asks leave to expand ("test-expand-row")
// the row treeViewExpandRow was called for: GTK asks the new model of the
// row and abandons the expansion, reading nothing of the rows it has freed
// (C under valgrind: clean for a list store, GTK's critical for no model).
// Opening all below a row already expanded asks leave for each row below it
// and goes on to the next from there: C reads freed memory (6 invalid reads).
TEST(RunMoments, AModelReplacedWhileTheViewAsksLeaveToExpandIsJudgedByWhereItGoesOn) {
  struct Case {
    const char* what;
    const char* row;       // the row treeViewExpandRow is called for
    const char* expanded;  // a row the view shows expanded first, if any
    bool openAll;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a row not yet expanded", "1", nullptr, false, false},
      {"a row not yet expanded, opening all", "1", nullptr, true, false},
      {"a row below the top level not yet expanded, opening all", "1:0", "1", true, false},
      {"opening all below a row already expanded", "1", "1", true, true},
      {"opening all below a row below the top level already expanded", "1:0", "1:0", true, true},
  };
  const std::vector<std::pair<const char*, std::function<std::optional<Gtk::TreeModel>()>>> models = {
      {"a list store", [] { return std::optional(Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}))); }},
      {"no model", [] { return std::optional<Gtk::TreeModel>(); }},
  };
  for (const Case& c : cases) {
    for (const auto& [name, model] : models) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      const Gtk::TreeStore store = treeOfThree(2);
      Gtk::treeStoreAppend(store, rowAt(store, "1:0:0"));
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
      if (c.expanded != nullptr) Gtk::treeViewExpandToPath(view, pathOf(c.expanded));
      OnceRefusing handler;
      Gtk::onTreeViewTestExpandRow(view, [&](auto&&...) {
        handler([&] { Gtk::treeViewSetModel(view, model()); });
        return false;
      });
      Gtk::treeViewExpandRow(view, pathOf(c.row), c.openAll);
      EXPECT_TRUE(handler.ran);
      EXPECT_EQ(handler.refused, c.refused ? Names{"treeViewSetModel"} : Names{});
      EXPECT_EQ(Gtk::treeViewGetModel(view).has_value(), c.refused || std::string(name) != "no model");
    }
  }
}

// The model the view showed given back from "test-expand-row" of the row
// treeViewExpandRow was called for, once the handler has replaced it: GTK
// asks the model it shows once the handler returns of the row it told,
// finds its children there again and goes on with its own tree of rows,
// which the replacement freed (C under valgrind: 34 invalid reads and 4
// invalid writes, over a store or a filter, whatever replaced it, once or
// twice). Any other model is asked of a row it does not have, and GTK
// abandons the expansion (C: clean for a list store, GTK's critical for
// none, another tree store, or the store under the filter shown).
TEST(RunMoments, TheModelGivenBackWhileTheViewAsksLeaveToExpandTheCalledRowIsRefused) {
  // Each letter a model the handler gives the view in turn: S the one it
  // showed, L a list store, N none, T another tree store, B the store
  // under the filter shown; '+' where the call is refused.
  struct Case {
    const char* models;
    const char* refused;
    bool overFilter = false;
  };
  const std::vector<Case> cases = {
      {"S", "-"},         {"L", "-"},          {"N", "-"},          {"T", "-"},          {"LS", "-+"},
      {"NS", "-+"},       {"TS", "-+"},        {"LT", "--"},        {"LN", "--"},        {"NL", "--"},
      {"SL", "--"},       {"LSL", "-+-"},      {"LSS", "-++"},      {"LS", "-+", true},  {"NS", "-+", true},
      {"BS", "-+", true}, {"LB", "--", true},  {"L", "-", true},    {"LSL", "-+-", true},
  };
  for (const Case& c : cases) {
    for (const auto& [row, expanded] : {std::pair{"1", ""}, std::pair{"1:0", "1"}}) {
      SCOPED_TRACE(std::string(c.models) + " at " + row + (c.overFilter ? ", over a filter" : ""));
      const Gtk::TreeStore store = treeOfThree(2);
      const Gtk::TreeModel shown = c.overFilter ? Gtk::treeModelFilterNew(store, std::nullopt) : Gtk::TreeModel(store);
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
      if (*expanded != '\0') Gtk::treeViewExpandRow(view, pathOf(expanded), false);
      const auto modelOf = [&](char letter) -> std::optional<Gtk::TreeModel> {
        switch (letter) {
          case 'S': return shown;
          case 'B': return Gtk::TreeModel(store);
          case 'L': return Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}));
          case 'T': return Gtk::TreeModel(treeOfThree());
          default: return std::nullopt;
        }
      };
      std::string refused;
      Gtk::onTreeViewTestExpandRow(view, [&](auto&&...) {
        if (!refused.empty()) return false;
        for (const char* letter = c.models; *letter != '\0'; ++letter) {
          refused += refusedOf({[&] { Gtk::treeViewSetModel(view, modelOf(*letter)); }}).empty() ? '-' : '+';
        }
        return false;
      });
      Gtk::treeViewExpandRow(view, pathOf(row), false);
      EXPECT_EQ(refused, c.refused);
    }
  }
}

// The same inside treeViewExpandToPath, which expands each row down to its
// path as the expansion of that one row: the model the view showed given
// back from "test-expand-row" of a row on the way reads freed rows in C
// (44-46 valgrind errors, 2-3 invalid writes, SIGSEGV), and was taken; a
// "loading" list store shown there while the handler loads, or any other
// model, GTK asks of a row it does not have, and goes on down the path in
// the model shown then (C clean, GTK's critical for another tree store).
TEST(RunMoments, TheModelGivenBackWhileAnExpansionToAPathAsksLeaveForARowOnTheWayIsRefused) {
  struct Case {
    const char* models;
    const char* refused;
  };
  const std::vector<Case> cases = {{"LS", "-+"}, {"NS", "-+"}, {"L", "-"},     {"N", "-"},
                                   {"T", "-"},   {"LT", "--"}, {"LSL", "-+-"}, {"SL", "--"}};
  for (const Case& c : cases) {
    for (const auto& [to, handled] : {std::pair{"1:0", "1"}, std::pair{"1:0", "1:0"}, std::pair{"1", "1"}}) {
      SCOPED_TRACE(std::string(c.models) + " from " + handled + "'s handler, expanding to " + to);
      const Gtk::TreeStore store = treeOfThree(2);
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
      const auto modelOf = [&](char letter) -> std::optional<Gtk::TreeModel> {
        switch (letter) {
          case 'S': return Gtk::TreeModel(store);
          case 'L': return Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}));
          case 'T': return Gtk::TreeModel(treeOfThree());
          default: return std::nullopt;
        }
      };
      std::string refused;
      Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
        if (!refused.empty() || Gtk::treePathToString(path) != handled) return false;
        for (const char* letter = c.models; *letter != '\0'; ++letter) {
          refused += refusedOf({[&] { Gtk::treeViewSetModel(view, modelOf(*letter)); }}).empty() ? '-' : '+';
        }
        return false;
      });
      Gtk::treeViewExpandToPath(view, pathOf(to));
      EXPECT_EQ(refused, c.refused);
    }
  }
}

// A refusal inside a tree view's expansion or collapse names the signal
// the program's code ran from.
TEST(RunMoments, ARefusalNamesTheSignalItCameFrom) {
  const Gtk::TreeStore store = treeOfThree();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  std::string message;
  Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
    try {
      Gtk::treeStoreRemove(store, row);
    } catch (const lb::Error& e) {
      message = e.what();
    }
    return false;
  });
  Gtk::treeViewExpandRow(view, pathOf("1"), false);
  EXPECT_NE(message.find("treeViewExpandRow runs on what it touches (from its \"test-expand-row\")"), std::string::npos)
      << message;
}

namespace {

// Four top-level rows, each with a child that has a child.
Gtk::TreeStore treeOfFour() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 4; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  return store;
}

}  // namespace

// A tree view's expansion and collapse of all step along the top-level
// rows counting a path beside them: once the program has removed a
// top-level row before the one they are at, or put one before it, the path
// they tell next is one off the row they are at (C: they skip a row, or
// tell one again). The row they are at is refused from their next
// top-level signal, as C frees what they go on from; the row told, which
// they are not at, is taken, as C takes it (under valgrind alike).
TEST(RunMoments, AWalkOfAllStandsOnTheTopLevelRowItIsAtOnceAnEarlierOneMoves) {
  for (const bool collapse : {true, false}) {
    for (const bool removes : {true, false}) {
      for (const bool atHeld : {true, false}) {
        SCOPED_TRACE(std::string(collapse ? "collapseAll" : "expandAll") +
                     (removes ? ", row 0 removed" : ", a row put first") +
                     (atHeld ? ", the row it is at removed" : ", the row told removed"));
        const Gtk::TreeStore store = treeOfFour();
        const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
        if (collapse) Gtk::treeViewExpandAll(view);
        int stage = 0;
        Names refused;
        const auto told = [&](const Gtk::TreePath& path) {
          if (Gtk::treePathGetDepth(path) != 1) return;
          const int index = Gtk::treePathGetIndices(path).value()[0];
          std::function<void()> call;
          if (stage == 0 && index == 1) {
            call = [&] {
              if (removes) Gtk::treeStoreRemove(store, rowAt(store, "0"));
              else Gtk::treeStoreInsert(store, std::nullopt, 0);
            };
          } else if (stage == 1) {
            const int removed = atHeld ? (removes ? index - 1 : index + 1) : index;
            call = [&, removed] { Gtk::treeStoreRemove(store, rowAt(store, std::to_string(removed).c_str())); };
          } else {
            return;
          }
          ++stage;
          for (const std::string& name : refusedOf({call})) refused.push_back(name);
          // A row put first again, so that GTK's count meets its rows again
          // and it reads no path past the last row (with criticals, in C too).
          if (stage == 2 && removes && atHeld) {
            for (const std::string& name : refusedOf({[&] { Gtk::treeStoreInsert(store, std::nullopt, 0); }})) {
              refused.push_back(name);
            }
          }
        };
        const auto tell = [&](auto&&, auto&&, const Gtk::TreePath& path) { told(path); };
        if (collapse) Gtk::afterTreeViewRowCollapsed(view, tell);
        else Gtk::afterTreeViewRowExpanded(view, tell);
        if (collapse) Gtk::treeViewCollapseAll(view);
        else Gtk::treeViewExpandAll(view);
        EXPECT_EQ(stage, 2);
        EXPECT_EQ(refused, atHeld ? Names{"treeStoreRemove"} : Names{});
      }
    }
  }
}

// Each walk of all starts from its own first row, whatever an earlier one
// on the same view held: the row it is told first is the row it is at,
// and removing it from there is refused.
TEST(RunMoments, AWalkOfAllAfterAnotherStandsOnItsOwnFirstRow) {
  for (const bool collapse : {true, false}) {
    SCOPED_TRACE(collapse ? "collapseAll after collapseAll" : "expandAll after expandAll");
    const Gtk::TreeStore store = treeOfFour();
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    // The earlier walk ends at the last top-level row; the rows are then
    // shown again as the next walk needs them, by calls of single rows.
    Gtk::treeViewExpandAll(view);
    if (collapse) {
      Gtk::treeViewCollapseAll(view);
      Gtk::treeViewExpandRow(view, pathOf("0"), true);
    } else {
      for (const char* row : {"0", "1", "2", "3"}) Gtk::treeViewCollapseRow(view, pathOf(row));
    }
    OnceRefusing handler;
    const auto removeTold = [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
      const Gtk::TreeIter told = row;
      handler([&] { Gtk::treeStoreRemove(store, told); });
      return false;
    };
    if (collapse) Gtk::onTreeViewTestCollapseRow(view, removeTold);
    else Gtk::onTreeViewTestExpandRow(view, removeTold);
    if (collapse) Gtk::treeViewCollapseAll(view);
    else Gtk::treeViewExpandAll(view);
    EXPECT_EQ(handler.refused, Names{"treeStoreRemove"});
  }
}

// What the walks of a view's selection stand on, a tree selection's and an
// icon view's: the row the walk is at and the nodes it goes on from, what
// stops the walk, and what GTK returns from at once; and a view given the
// model it shows again inside its walk.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "RunStanding.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::RunStanding;

// A view given the model it shows again returns at once, freeing nothing
// of what its walk stands on: taken inside the walk, typed, as a property
// and by name. Only another model frees the rows.
TEST(RunStanding, AViewsOwnModelSetAgainInsideItsWalkIsTaken) {
  const Gtk::TreeStore tree = treeOfThree();
  const Gtk::TreeView view = expandedView(tree);
  const Gtk::Builder builder = Gtk::builderNew();
  const std::vector<std::function<void()>> again = {
      [&] { Gtk::treeViewSetModel(view, Gtk::TreeModel(tree)); },
      [&] { lb::setObjectPropertyObject(view, "model", Gtk::TreeModel(tree)); },
      [&] { Gtk::setTreeViewModel(view, tree); },
      [&] { Gtk::buildableSetBuildableProperty(view, builder, "model", lb::toGValue(std::optional<Gtk::TreeModel>(tree))); },
  };
  Names refused;
  for (const auto& call : again) {
    Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath&) {
      for (const std::string& name : refusedOf({call})) refused.push_back(name);
    });
  }
  EXPECT_EQ(refused, Names{});
  const Gtk::TreeStore other = treeOfThree();
  Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath&) {
    for (const std::string& name : refusedOf({[&] { Gtk::treeViewSetModel(view, Gtk::TreeModel(other)); },
                                              [&] { lb::setObjectPropertyObject(view, "model", Gtk::TreeModel(other)); }})) {
      refused.push_back(name);
    }
  });
  EXPECT_EQ(refused.size(), 6u * 2);  // each expanded row: both refused

  const Gtk::ListStore list = listOf({"a", "b"});
  const Gtk::IconView icons = selectingAll(list);
  refused.clear();
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { Gtk::iconViewSetModel(icons, Gtk::TreeModel(list)); },
           [&] { lb::setObjectPropertyObject(icons, "model", Gtk::TreeModel(list)); },
           [&] { Gtk::setIconViewModel(icons, list); },
           [&] {
             Gtk::buildableSetBuildableProperty(icons, builder, "model",
                                                lb::toGValue(std::optional<Gtk::TreeModel>(list)));
           },
       }) {
    const Names names = refusedInSelection(icons, [&](const Gtk::TreePath&) { call(); });
    refused.insert(refused.end(), names.begin(), names.end());
  }
  EXPECT_EQ(refused, Names{});
  EXPECT_EQ(refusedInSelection(icons, [&](const Gtk::TreePath&) {
              lb::setObjectPropertyObject(icons, "model", Gtk::TreeModel(listOf({"c"})));
            }),
            Names{"setObjectPropertyObject"});
}

namespace {

// A call made inside a tree selection's walk of a view showing
// treeOfThree() expanded, at the row `at` it visits, and what is refused
// there. The walk visits 0, 0:0, 0:0:0, 1, ...
struct SelectionCall {
  const char* what;
  const char* at;
  std::function<void(const Gtk::TreeStore&, const Gtk::TreeView&)> call;
  Names refused;
};

// With `mode` single, only the row `at` is selected; with multiple, all.
// A refused call is made again after the walk, where it is taken.
Names refusedInTreeSelection(const SelectionCall& c, Gtk::SelectionMode mode) {
  const Gtk::TreeStore store = treeOfThree();
  const Gtk::TreeView view = expandedView(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  Gtk::treeSelectionSetMode(selection, mode);
  if (mode == Gtk::SelectionModeMultiple) Gtk::treeSelectionSelectAll(selection);
  else Gtk::treeSelectionSelectPath(selection, Gtk::treePathNewFromString(c.at));
  OnceRefusing handler;
  Gtk::treeSelectionSelectedForeach(selection, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
    if (Gtk::treePathToString(path) == c.at) handler([&] { c.call(store, view); });
  });
  if (!handler.refused.empty()) c.call(store, view);
  return handler.refused;
}

void collapseRow(const Gtk::TreeView& view, const char* path) {
  Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString(path));
}

}  // namespace

// A tree selection's walk of the selected rows steps along the view's own
// nodes of them: a collapse of a row above the row it is at (or of all,
// below the top level) frees the node it goes on from. GTK stops the walk
// on a change of the model's rows and on a new model, and a collapse of
// the row itself, of rows below it or of other branches, an expansion and
// a single selection's one call leave it nothing to read.
TEST(RunStanding, ATreeSelectionsWalkStandsOnTheRowItIsAt) {
  const auto collapsing = [](const char* path) {
    return [path](const Gtk::TreeStore&, const Gtk::TreeView& view) { collapseRow(view, path); };
  };
  const auto collapsingAll = [](const Gtk::TreeStore&, const Gtk::TreeView& view) { Gtk::treeViewCollapseAll(view); };
  const auto removing = [](const char* path) {
    return [path](const Gtk::TreeStore& store, const Gtk::TreeView&) { Gtk::treeStoreRemove(store, rowAt(store, path)); };
  };
  const std::vector<SelectionCall> calls = {
      {"the parent of the row collapsed", "0:0:0", collapsing("0:0"), {"treeViewCollapseRow"}},
      {"a row two above collapsed", "0:0:0", collapsing("0"), {"treeViewCollapseRow"}},
      {"all collapsed at a row below the top level", "0:0", collapsingAll, {"treeViewCollapseAll"}},
      {"all collapsed at a top-level row", "1", collapsingAll, {}},
      {"the row itself collapsed", "0:0", collapsing("0:0"), {}},
      {"a row below it collapsed", "1", collapsing("1:0"), {}},
      {"another branch collapsed", "1:0", collapsing("0"), {}},
      {"a row shown unexpanded collapsed", "0:0", collapsing("0:0:0"), {}},
      {"all expanded", "0:0", [](auto&&, const Gtk::TreeView& view) { Gtk::treeViewExpandAll(view); }, {}},
      {"the row itself removed", "0:0:0", removing("0:0:0"), {}},
      {"a row of another branch removed", "0:0:0", removing("1:0:0"), {}},
      {"the view's model unset", "0:0", [](auto&&, const Gtk::TreeView& view) { Gtk::treeViewSetModel(view, std::nullopt); },
       {}},
  };
  for (const SelectionCall& c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusedInTreeSelection(c, Gtk::SelectionModeMultiple), c.refused);
  }
  for (const SelectionCall& c : {calls[1], calls[2]}) {
    SCOPED_TRACE(std::string(c.what) + ", in a single selection");
    EXPECT_EQ(refusedInTreeSelection(c, Gtk::SelectionModeSingle), Names{});
  }
}

namespace {

// Runs `call` (a std::function<void()>) from a signal of any signature.
void runCall(gpointer call) { (*static_cast<std::function<void()>*>(call))(); }

// A change of the store's rows made by a tree selection's walk at the row
// 0:0, and a call made after it: from the program's handler of `signal` on
// the store (connected before the walk, or inside it just before the
// change), or by the function itself once the change is made.
struct ChangeInsideSelection {
  const char* what;
  enum class Shown { Store, Filter, Sort } shown;
  const char* signal;  // nullptr: the function makes the call
  bool connectedInside;
  std::function<void(const Gtk::TreeStore&)> change;
  std::function<void(const Gtk::TreeStore&, const Gtk::TreeView&)> call;
  Names refused;
  bool walkInsideInsertion = false;  // the walk runs from the store's "row-inserted" of an append
};

Names refusedAfterChangeInSelection(const ChangeInsideSelection& c) {
  // Three top-level rows, each with a child that has a child, all shown
  // by a filter of the second column.
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  for (int i = 0; i < 3; ++i) {
    Gtk::TreeIter row = Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {1}, {lb::toGValue(true)});
    for (int depth = 0; depth < 2; ++depth) row = Gtk::treeStoreInsertWithValues(store, row, -1, {1}, {lb::toGValue(true)});
  }
  std::optional<Gtk::TreeModel> shown;
  if (c.shown == ChangeInsideSelection::Shown::Filter) {
    const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
    Gtk::treeModelFilterSetVisibleColumn(filter, 1);
    shown = filter;
  } else if (c.shown == ChangeInsideSelection::Shown::Sort) {
    shown = Gtk::treeModelSortNewWithModel(store);
  } else {
    shown = store;
  }
  const Gtk::TreeView view = expandedView(*shown);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
  Gtk::treeSelectionSelectAll(selection);
  OnceRefusing handler;
  std::function<void()> fromHandler = [&] { handler([&] { c.call(store, view); }); };
  auto* cStore = G_OBJECT(cOf(store));
  const auto connect = [&] { g_signal_connect_swapped(cStore, c.signal, G_CALLBACK(runCall), &fromHandler); };
  if (c.signal != nullptr && !c.connectedInside) connect();
  bool walked = false;
  std::function<void()> walk = [&] {
    if (std::exchange(walked, true)) return;
    Gtk::treeSelectionSelectedForeach(selection, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
      if (Gtk::treePathToString(path) != "0:0" || handler.ran) return;
      if (c.signal != nullptr && c.connectedInside) connect();
      c.change(store);
      if (c.signal == nullptr) handler([&] { c.call(store, view); });
    });
  };
  if (c.walkInsideInsertion) {
    g_signal_connect_swapped(cStore, "row-inserted", G_CALLBACK(runCall), &walk);
    Gtk::treeStoreAppend(store, std::nullopt);
  } else {
    walk();
  }
  g_signal_handlers_disconnect_by_func(cStore, reinterpret_cast<gpointer>(runCall), &fromHandler);
  g_signal_handlers_disconnect_by_func(cStore, reinterpret_cast<gpointer>(runCall), &walk);
  return handler.refused;
}

}  // namespace

// GTK's walk of a multiple selection listens to the view's model while the
// function runs: a row inserted, deleted or reordered stops it as the
// function returns, before it reads its tree of rows again (with its
// warning that the model was modified). A collapse made once the model has
// told the walk, or from a handler of the emission that will tell it
// (connected before the walk or inside it), or once the view has been
// given another model (even its own again), frees nothing GTK reads: C
// runs each under valgrind with no invalid read. A row's cells written
// ("row-changed") do not stop it, nor a row the filter the view shows
// hides, nor an emission under way before the walk began: 5 invalid reads
// each in C, refused. A collapse before the change is refused too: C is
// clean only because of the change that follows, which the judgement
// cannot know at the collapse.
TEST(RunStanding, ATreeSelectionsWalkStoppedByTheModelStandsOnNothing) {
  using Shown = ChangeInsideSelection::Shown;
  const auto appendShown = [](const Gtk::TreeStore& store) {
    Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {1}, {lb::toGValue(true)});
  };
  const auto appendHidden = [](const Gtk::TreeStore& store) { Gtk::treeStoreAppend(store, std::nullopt); };
  const auto appendAndWrite = [](const Gtk::TreeStore& store) {
    Gtk::treeStoreSet(store, Gtk::treeStoreAppend(store, std::nullopt), {1}, {lb::toGValue(true)});
  };
  const auto removeOther = [](const Gtk::TreeStore& store) { Gtk::treeStoreRemove(store, rowAt(store, "2:0:0")); };
  const auto swap = [](const Gtk::TreeStore& store) { Gtk::treeStoreSwap(store, rowAt(store, "1"), rowAt(store, "2")); };
  const auto write = [](const Gtk::TreeStore& store) {
    Gtk::treeStoreSet(store, rowAt(store, "2"), {0}, {lb::toGValue(std::string("x"))});
  };
  const auto nothing = [](const Gtk::TreeStore&) {};
  const auto collapseAll = [](const Gtk::TreeStore&, const Gtk::TreeView& view) { Gtk::treeViewCollapseAll(view); };
  const auto collapseParent = [](const Gtk::TreeStore&, const Gtk::TreeView& view) { collapseRow(view, "0"); };
  const auto collapseThenAppend = [](const Gtk::TreeStore& store, const Gtk::TreeView& view) {
    Gtk::treeViewCollapseAll(view);
    Gtk::treeStoreAppend(store, std::nullopt);
  };
  const auto anotherModelAndBack = [](const Gtk::TreeStore& store, const Gtk::TreeView& view) {
    Gtk::treeViewSetModel(view, Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_INT})));
    Gtk::treeViewSetModel(view, Gtk::TreeModel(store));
    Gtk::treeViewExpandAll(view);
    Gtk::treeViewCollapseAll(view);
  };
  const auto anotherModelAndBackByName = [](const Gtk::TreeStore& store, const Gtk::TreeView& view) {
    lb::setObjectPropertyObject(view, "model", Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_INT})));
    Gtk::setTreeViewModel(view, store);
    Gtk::treeViewExpandAll(view);
    Gtk::treeViewCollapseAll(view);
  };
  const Names collapseAllRefused{"treeViewCollapseAll"};
  const std::vector<ChangeInsideSelection> cases = {
      {"all collapsed once a row is appended", Shown::Store, nullptr, false, appendShown, collapseAll, {}},
      {"all collapsed from \"row-inserted\" connected before the walk", Shown::Store, "row-inserted", false,
       appendShown, collapseAll, {}},
      {"all collapsed from \"row-inserted\" connected inside the walk", Shown::Store, "row-inserted", true,
       appendShown, collapseAll, {}},
      {"the walk's row's parent collapsed from \"row-inserted\"", Shown::Store, "row-inserted", false, appendShown,
       collapseParent, {}},
      {"all collapsed from \"row-deleted\"", Shown::Store, "row-deleted", false, removeOther, collapseAll, {}},
      {"all collapsed from \"rows-reordered\"", Shown::Store, "rows-reordered", false, swap, collapseAll, {}},
      {"all collapsed from \"row-changed\" of a row appended and written", Shown::Store, "row-changed", false,
       appendAndWrite, collapseAll, {}},
      {"a filter shows the row: all collapsed from the store's \"row-inserted\"", Shown::Filter, "row-inserted",
       false, appendShown, collapseAll, {}},
      {"a sort model: all collapsed from the store's \"row-inserted\"", Shown::Sort, "row-inserted", false,
       appendHidden, collapseAll, {}},
      {"all collapsed from \"row-changed\" of a row written", Shown::Store, "row-changed", false, write, collapseAll,
       collapseAllRefused},
      {"a filter hides the row: all collapsed from the store's \"row-inserted\"", Shown::Filter, "row-inserted",
       false, appendHidden, collapseAll, collapseAllRefused},
      {"the view given another model and its own again, expanded and collapsed", Shown::Store, nullptr, false,
       nothing, anotherModelAndBack, {}},
      {"the same, the models given by name and by the typed property", Shown::Store, nullptr, false, nothing,
       anotherModelAndBackByName, {}},
      {"all collapsed, then a row appended", Shown::Store, nullptr, false, nothing, collapseThenAppend,
       collapseAllRefused},
      {"the walk run from \"row-inserted\": all collapsed", Shown::Store, nullptr, false, nothing, collapseAll,
       collapseAllRefused, true},
  };
  for (const ChangeInsideSelection& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusedAfterChangeInSelection(c), c.refused);
  }
}

namespace {

void nothingHeard(GObject*) {}

}  // namespace

// What the walk tells the library of the model is learnt without a handler
// of its own: the handlers connected inside it are as many after one
// connected just before it (GLib numbers them in the order they are
// connected) as in C, where GTK's walk connects its own.
TEST(RunStanding, ATreeSelectionsWalkAddsNoHandlerToTheModelOrTheView) {
  const Gtk::TreeStore tree = treeOfThree();
  const Gtk::TreeView view = expandedView(tree);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
  Gtk::treeSelectionSelectAll(selection);
  auto* model = G_OBJECT(cOf(tree));
  // The handlers connected between one connected before the walk and one
  // inside it.
  const auto connectedBetween = [&](const std::function<void(const std::function<void()>&)>& walk) {
    const gulong before = g_signal_connect(model, "row-changed", G_CALLBACK(nothingHeard), nullptr);
    gulong inside = 0;
    walk([&] {
      if (inside == 0) inside = g_signal_connect(model, "row-changed", G_CALLBACK(nothingHeard), nullptr);
    });
    g_signal_handler_disconnect(model, before);
    g_signal_handler_disconnect(model, inside);
    return inside - before - 1;
  };
  const gulong inC = connectedBetween([&](const std::function<void()>& step) {
    gtk_tree_selection_selected_foreach(
        cOf(selection),
        [](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer call) { (*static_cast<const std::function<void()>*>(call))(); },
        const_cast<std::function<void()>*>(&step));
  });
  const gulong inLibrary = connectedBetween([&](const std::function<void()>& step) {
    Gtk::treeSelectionSelectedForeach(selection,
                                      [&](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) { step(); });
  });
  EXPECT_EQ(inC, 4u);  // GTK's walk's own: three on the model, one on the view
  EXPECT_EQ(inLibrary, inC);
}

// The view's model unset inside the walk, where the view held the only
// reference to it: GTK's walk lets go of it last, as it ends, and the model
// goes then, as in C; nothing of the library asks it anything after (GLib's
// critical of an object gone is made fatal).
TEST(RunStanding, TheModelATreeSelectionsWalkLetsGoOfLastGoesAsItEnds) {
  const std::string answer = refusalInChild([] {
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    const Gtk::TreeView view = [] { return expandedView(treeOfThree()); }();
    const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
    Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
    Gtk::treeSelectionSelectAll(selection);
    int calls = 0;
    Gtk::treeSelectionSelectedForeach(selection, [&](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (++calls == 2) Gtk::treeViewSetModel(view, std::nullopt);
    });
    if (calls != 2) throw lb::Error("treeSelectionSelectedForeach", "the walk went on past the new model");
  });
  EXPECT_EQ(answer, "(taken)");
}

// A swap of a row with itself, and the sort column and order a sortable
// has given again, GTK returns from at once, at every row of an icon
// view's selection walk: taken, and the walk goes on over each row (C runs
// them cleanly under valgrind). Two rows swapped, or another order, stay
// refused: GTK reorders its items.
TEST(RunStanding, WhatGtkReturnsFromInsideASelectionWalkIsTaken) {
  const Gtk::ListStore list = listOf({"a", "b", "c"});
  const Gtk::IconView view = selectingAll(list);
  Names refused;
  int visited = 0;
  Gtk::iconViewSelectedForeach(view, [&](const Gtk::IconView&, const Gtk::TreePath& path) {
    ++visited;
    const Gtk::TreeIter row = rowAt(list, Gtk::treePathToString(path).c_str());
    const Gtk::TreeIter again = rowAt(list, Gtk::treePathToString(path).c_str());
    for (const std::string& name : refusedOf({[&] { Gtk::listStoreSwap(list, row, row); },
                                              [&] { Gtk::listStoreSwap(list, row, again); }})) {
      refused.push_back(name);
    }
  });
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(refused, Names{});
  EXPECT_EQ(refusedInSelection(view, [&](const Gtk::TreePath&) {
              Gtk::listStoreSwap(list, rowAt(list, "0"), rowAt(list, "2"));
            }),
            Names{"listStoreSwap"});

  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "a sort model" : "a list store");
    const Gtk::ListStore store = listOf({"c", "a", "b"});
    const Gtk::TreeSortable sortable = sorted ? Gtk::TreeSortable(Gtk::treeModelSortNewWithModel(store))
                                              : Gtk::TreeSortable(store);
    Gtk::treeSortableSetSortColumnId(sortable, 0, Gtk::SortTypeAscending);
    const Gtk::IconView icons = selectingAll(sortable);
    refused.clear();
    visited = 0;
    Gtk::iconViewSelectedForeach(icons, [&](const Gtk::IconView&, const Gtk::TreePath&) {
      ++visited;
      for (const std::string& name :
           refusedOf({[&] { Gtk::treeSortableSetSortColumnId(sortable, 0, Gtk::SortTypeAscending); }})) {
        refused.push_back(name);
      }
    });
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(refused, Names{});
    EXPECT_EQ(refusedInSelection(icons, [&](const Gtk::TreePath&) {
                Gtk::treeSortableSetSortColumnId(sortable, 0, Gtk::SortTypeDescending);
              }),
              Names{"treeSortableSetSortColumnId"});
  }
}

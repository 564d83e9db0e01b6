// What a run stands on when it hands the program control: the row a walk
// is at and the rows above it, the row a removal reads next, the page being
// added, the message being pushed, and the views' models down their chain.
// Inside the run, a call that frees, moves or replaces one of those is
// refused, naming it, through every entry point that reaches GTK's same
// code; everything else is taken, as C takes it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "RunStanding.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::RunStanding;

// What C runs cleanly: calls that free or move none of what the run stands
// on. Each was refused when a run refused every such call on its receiver.
TEST(RunStanding, CallsThatLeaveWhatTheRunStandsOnAreTaken) {
  {
    SCOPED_TRACE("a to-do list's finished rows removed while a walk counts the open ones");
    const Gtk::ListStore todo = listOf({"open", "done", "open", "done"});
    int open = 0;
    Gtk::treeModelForeach(todo, [&](const Gtk::TreeModel& model, const Gtk::TreePath&, const Gtk::TreeIter& row) {
      if (textOf(model, row) != "open") return false;
      ++open;
      // "Remove done": every finished row, wherever the walk is.
      for (const char* path : {"3", "1"}) {
        const auto [found, done] = Gtk::treeModelGetIter(todo, Gtk::treePathNewFromString(path));
        if (found && textOf(todo, done) == "done") Gtk::listStoreRemove(todo, done);
      }
      return false;
    });
    EXPECT_EQ(open, 2);
    EXPECT_EQ(rowsOf(todo), 2);
  }
  {
    SCOPED_TRACE("an earlier row removed inside a walk of a list store");
    const Gtk::ListStore store = listOf({"a", "b", "c"});
    Names walked;
    Gtk::treeModelForeach(store, [&](const Gtk::TreeModel& model, const Gtk::TreePath&, const Gtk::TreeIter& row) {
      walked.push_back(textOf(model, row));
      if (walked.back() == "b") Gtk::listStoreRemove(store, rowAt(store, "0"));
      return false;
    });
    EXPECT_EQ(walked, (Names{"a", "b", "c"}));
    EXPECT_EQ(rowsOf(store), 2);
  }
  {
    SCOPED_TRACE("an earlier list row removed inside a removal");
    const Gtk::ListStore store = listOf({"a", "b", "c"});
    OnceRefusing handler;
    Gtk::afterTreeModelRowDeleted(store, [&](auto&&...) { handler([&] { Gtk::listStoreRemove(store, rowAt(store, "0")); }); });
    EXPECT_TRUE(Gtk::listStoreRemove(store, rowAt(store, "1")));
    EXPECT_EQ(handler.refused, Names{});
    EXPECT_EQ(rowsOf(store), 1);
  }
  {
    SCOPED_TRACE("another top-level tree row removed inside a removal");
    const Gtk::TreeStore store = treeOfThree();
    OnceRefusing childRemoved, topRemoved;
    const lb::SignalHandlerId id = Gtk::afterTreeModelRowDeleted(
        store, [&](auto&&...) { childRemoved([&] { Gtk::treeStoreRemove(store, rowAt(store, "2")); }); });
    Gtk::treeStoreRemove(store, rowAt(store, "0:0"));
    g_signal_handler_disconnect(cOf(store), id);
    Gtk::afterTreeModelRowDeleted(store, [&](auto&&...) { topRemoved([&] { Gtk::treeStoreRemove(store, rowAt(store, "0")); }); });
    Gtk::treeStoreRemove(store, rowAt(store, "1"));
    EXPECT_EQ(childRemoved.refused, Names{});
    EXPECT_EQ(topRemoved.refused, Names{});
    EXPECT_EQ(rowsOf(store), 0);
  }
  {
    SCOPED_TRACE("another page removed while a page is added");
    const Gtk::Notebook notebook = Gtk::notebookNew();
    Gtk::notebookAppendPage(notebook, Gtk::labelNew("other"), std::nullopt);
    const Gtk::Label added = Gtk::labelNew("added");
    OnceRefusing handler;
    Gtk::afterNotebookPageAdded(notebook, [&](auto&&...) { handler([&] { Gtk::notebookRemovePage(notebook, -1); }); });
    Gtk::notebookPrependPage(notebook, added, std::nullopt);
    EXPECT_EQ(handler.refused, Names{});
    EXPECT_EQ(gtk_notebook_get_n_pages(cOf(notebook)), 1);
    EXPECT_EQ(gtk_notebook_get_nth_page(cOf(notebook), 0), GTK_WIDGET(cOf(added)));
  }
  {
    SCOPED_TRACE("another context popped while a message is pushed");
    const Gtk::Statusbar statusbar = Gtk::statusbarNew();
    const std::uint32_t pushing = Gtk::statusbarGetContextId(statusbar, "pushing");
    const std::uint32_t other = Gtk::statusbarGetContextId(statusbar, "other");
    Gtk::statusbarPush(statusbar, other, "older");
    OnceRefusing handler;
    Gtk::afterStatusbarTextPushed(statusbar, [&](auto&&...) { handler([&] { Gtk::statusbarPop(statusbar, other); }); });
    Gtk::statusbarPush(statusbar, pushing, "new");
    EXPECT_EQ(handler.refused, Names{});
    Gtk::statusbarPop(statusbar, pushing);
  }
  {
    SCOPED_TRACE("an older message of the pushed context removed by its number while a message is pushed");
    const Gtk::Statusbar statusbar = Gtk::statusbarNew();
    const std::uint32_t context = Gtk::statusbarGetContextId(statusbar, "context");
    const std::uint32_t older = Gtk::statusbarPush(statusbar, context, "older");
    Gtk::statusbarPush(statusbar, context, "old");
    OnceRefusing handler;
    Gtk::afterStatusbarTextPushed(statusbar,
                                  [&](auto&&...) { handler([&] { Gtk::statusbarRemove(statusbar, context, older); }); });
    Gtk::statusbarPush(statusbar, context, "new");
    EXPECT_EQ(handler.refused, Names{});
    // "new" on top, then "old": "older" went.
    GtkWidget* area = gtk_statusbar_get_message_area(cOf(statusbar));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(children->data)), "new");
    g_list_free(children);
    Gtk::statusbarPop(statusbar, context);
    Gtk::statusbarPop(statusbar, context);
    children = gtk_container_get_children(GTK_CONTAINER(area));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(children->data)), "");
    g_list_free(children);
  }
}

// A tree store's clear removes its rows from the front, depth first, and
// on each level goes on to the row after the one it is at, which it took
// when it reached that row. From its "row-deleted", a removal of a row it
// is at or goes on to (or a clear while it holds one) is refused; a row of
// another branch, or one put in between since, is taken, as in C.
TEST(RunStanding, ATreeStoreClearStandsOnTheRowsItGoesOnTo) {
  const auto removing = [](const char* path) {
    return [path](const Gtk::TreeStore& store) { Gtk::treeStoreRemove(store, rowAt(store, path)); };
  };
  const auto putAfterFirst = [](const Gtk::TreeStore& store) { Gtk::treeStoreInsert(store, std::nullopt, 1); };
  // Another store's clear, begun and ended inside this one's.
  const auto clearAnother = [](const Gtk::TreeStore&) { Gtk::treeStoreClear(treeOfThree()); };
  const auto nothing = [](const Gtk::TreeStore&) {};
  struct Case {
    const char* what;
    // What the handler does at each of the clear's removals, from the first
    // (0:0:0 removed: the clear is at 0 and 0:0, and goes on to 1).
    std::vector<std::function<void(const Gtk::TreeStore&)>> inside;
    Names refused;
    int left;
  };
  const std::vector<Case> cases = {
      {"a row of another branch", {removing("2")}, {}, 0},
      {"a child of the row it goes on to", {removing("1:0")}, {}, 0},
      {"the row it goes on to", {removing("1")}, {"treeStoreRemove"}, 0},
      {"the row it is at", {removing("0:0")}, {"treeStoreRemove"}, 0},
      {"the store cleared", {[](const Gtk::TreeStore& store) { Gtk::treeStoreClear(store); }}, {"treeStoreClear"}, 0},
      // The clear passes over the row put in between, and leaves it.
      {"a row put after the one it is at, then removed", {putAfterFirst, removing("1")}, {}, 0},
      {"the row it goes on to, once a row was put before it", {putAfterFirst, removing("2")}, {"treeStoreRemove"}, 1},
      // At its fourth removal (1:0:0) it is at 1 and goes on to 2: what it
      // holds is still told once the inner clear has returned.
      {"the row it goes on to, after another store's clear inside it",
       {clearAnother, nothing, nothing, removing("1")},
       {"treeStoreRemove"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TreeStore store = treeOfThree();
    Names refused;
    std::size_t removal = 0;
    bool inside = false;
    Gtk::afterTreeModelRowDeleted(store, [&](auto&&...) {
      // The handler's own removals tell it too: only the clear's count.
      if (inside || removal >= c.inside.size()) return;
      inside = true;
      for (const std::string& name : refusedOf({[&] { c.inside[removal](store); }})) refused.push_back(name);
      inside = false;
      ++removal;
    });
    Gtk::treeStoreClear(store);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(rowsOf(store), c.left);
  }
}

namespace {

// Runs `outer` with `inside` made at the program's first run in it (by
// `connect`, which connects the program's code and gives the call made
// there), and gives what was refused; then `after`, outside any run.
struct Break {
  const char* what;
  std::function<Names()> run;
  Names refused;
};

}  // namespace

// What C breaks on (a crash or freed memory read, in C and without the
// refusal alike): calls that free, move or replace what the run stands on.
// Refused inside the run, naming the call; the same call after the run is
// taken.
TEST(RunStanding, CallsThatFreeWhatTheRunStandsOnAreRefusedInsideItAndTakenAfter) {
  const std::vector<Break> breaks = {
      {"the row being expanded removed inside expandAll",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::afterTreeViewRowExpanded(view, [&](auto&&, const Gtk::TreeIter& row, auto&&) {
           const Gtk::TreeIter current = row;
           handler([&] { Gtk::treeStoreRemove(store, current); });
         });
         Gtk::treeViewExpandAll(view);
         // (GTK loses the expanded rows below a row removed while expanded.)
         Gtk::treeViewCollapseAll(view);
         Gtk::treeStoreRemove(store, rowAt(store, "0"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the row being collapsed removed inside collapseAll",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = expandedView(store);
         OnceRefusing handler;
         Gtk::afterTreeViewRowCollapsed(view, [&](auto&&, const Gtk::TreeIter& row, auto&&) {
           const Gtk::TreeIter current = row;
           handler([&] { Gtk::treeStoreRemove(store, current); });
         });
         Gtk::treeViewCollapseAll(view);
         Gtk::treeStoreRemove(store, rowAt(store, "0"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the row being mapped, and a row above it, removed inside mapExpandedRows",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = expandedView(store);
         Names refused;
         int mapped = 0;
         Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
           if (++mapped != 2) return;  // the second is 0:0, under 0
           for (const char* removed : {"0:0", "0"}) {
             OnceRefusing once;
             once([&] { Gtk::treeStoreRemove(store, rowAt(store, removed)); });
             refused.insert(refused.end(), once.refused.begin(), once.refused.end());
           }
           (void)path;
         });
         Gtk::treeViewCollapseAll(view);
         Gtk::treeStoreRemove(store, rowAt(store, "0"));
         return refused;
       },
       {"treeStoreRemove", "treeStoreRemove"}},
      {"a row being expanded removed inside expandRow, opening all below it",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::afterTreeViewRowExpanded(view, [&](auto&&, auto&&, const Gtk::TreePath& path) {
           if (Gtk::treePathGetDepth(path) != 2) return;
           handler([&] { Gtk::treeStoreRemove(store, rowAt(store, "0:0")); });
         });
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("0"), true);
         Gtk::treeStoreRemove(store, rowAt(store, "0:0"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the store under a filter and under a sort model a view shows cleared inside expandAll",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree();
         for (const Gtk::TreeModel& shown :
              {Gtk::treeModelFilterNew(store, std::nullopt), Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store))}) {
           const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
           OnceRefusing handler;
           Gtk::afterTreeViewRowExpanded(view, [&](auto&&...) { handler([&] { Gtk::treeStoreClear(store); }); });
           Gtk::treeViewExpandAll(view);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
           Gtk::treeViewSetModel(view, std::nullopt);
         }
         Gtk::treeStoreClear(store);
         return refused;
       },
       {"treeStoreClear", "treeStoreClear"}},
      {"the view destroyed, its model given by its buildable, its row deleted inside expandAll",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         const Gtk::Builder builder = Gtk::builderNew();
         const std::vector<std::function<void(const Gtk::TreePath&)>> calls = {
             [&](const Gtk::TreePath&) { Gtk::widgetDestroy(view); },
             [&](const Gtk::TreePath&) {
               Gtk::buildableSetBuildableProperty(view, builder, "model", lb::toGValue(std::optional<Gtk::TreeModel>()));
             },
             [&](const Gtk::TreePath& path) { Gtk::treeModelRowDeleted(store, path); },
         };
         for (const auto& inner : calls) {
           OnceRefusing handler;
           const lb::SignalHandlerId id = Gtk::afterTreeViewRowExpanded(
               view, [&](auto&&, auto&&, const Gtk::TreePath& path) { handler([&] { inner(path); }); });
           Gtk::treeViewCollapseAll(view);
           Gtk::treeViewExpandAll(view);
           g_signal_handler_disconnect(cOf(view), id);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
         }
         Gtk::buildableSetBuildableProperty(view, builder, "model", lb::toGValue(std::optional<Gtk::TreeModel>()));
         Gtk::widgetDestroy(view);
         return refused;
       },
       {"widgetDestroy", "buildableSetBuildableProperty", "treeModelRowDeleted"}},
      {"the row about to be collapsed removed inside collapseRow",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = expandedView(store);
         OnceRefusing handler;
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           const Gtk::TreeIter current = row;
           handler([&] { Gtk::treeStoreRemove(store, current); });
           return false;
         });
         Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("0"));
         Gtk::treeStoreRemove(store, rowAt(store, "0"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the row about to be expanded removed inside expandToPath",
       [] {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         OnceRefusing handler;
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           const Gtk::TreeIter current = row;
           handler([&] { Gtk::treeStoreRemove(store, current); });
           return false;
         });
         Gtk::treeViewExpandToPath(view, Gtk::treePathNewFromString("1:0"));
         Gtk::treeViewCollapseAll(view);
         Gtk::treeStoreRemove(store, rowAt(store, "1"));
         return handler.refused;
       },
       {"treeStoreRemove"}},
      {"the row appended and the row prepended under a parent with children removed as they are inserted",
       [] {
         Names refused;
         const Gtk::TreeStore store = treeOfThree();
         for (const bool append : {true, false}) {
           OnceRefusing handler;
           const lb::SignalHandlerId id =
               Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
                 const Gtk::TreeIter added = row;
                 handler([&] { Gtk::treeStoreRemove(store, added); });
               });
           const Gtk::TreeIter parent = rowAt(store, "0:0");
           const Gtk::TreeIter added = append ? Gtk::treeStoreAppend(store, parent) : Gtk::treeStorePrepend(store, parent);
           g_signal_handler_disconnect(cOf(store), id);
           refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
           Gtk::treeStoreRemove(store, added);
         }
         return refused;
       },
       {"treeStoreRemove", "treeStoreRemove"}},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(b.run(), b.refused);
  }
}

// A call is judged inside each run it may break however many runs of
// other kinds, on other stores, lie between them: those are passed at
// once, the run further out is not.
TEST(RunStanding, RunsOnOtherStoresInBetweenLeaveTheRunFurtherOutJudged) {
  // Runs `inside` from the function of the innermost of `count` walks of
  // one-row stores, each made from the function of the one before.
  std::function<void(int, const std::function<void()>&)> overWalks = [&](int count,
                                                                           const std::function<void()>& inside) {
    if (count == 0) return inside();
    const Gtk::ListStore other = listOf({"other"});
    Gtk::treeModelForeach(other, [&](auto&&, auto&&, auto&&) {
      overWalks(count - 1, inside);
      return true;
    });
  };
  {
    SCOPED_TRACE("the store under a filter a view shows cleared inside expandAll, from inside walks of ten others");
    const Gtk::TreeStore store = treeOfThree();
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(Gtk::treeModelFilterNew(store, std::nullopt));
    OnceRefusing once;
    Gtk::afterTreeViewRowExpanded(view, [&](auto&&...) { overWalks(10, [&] { once([&] { Gtk::treeStoreClear(store); }); }); });
    Gtk::treeViewExpandAll(view);
    EXPECT_EQ(once.refused, Names{"treeStoreClear"});
    Gtk::treeViewSetModel(view, std::nullopt);
  }
  {
    SCOPED_TRACE("the row being expanded removed inside expandAll, from inside walks of ten other stores");
    const Gtk::TreeStore store = treeOfThree();
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    OnceRefusing once;
    Gtk::afterTreeViewRowExpanded(view, [&](auto&&, const Gtk::TreeIter& row, auto&&) {
      const Gtk::TreeIter current = row;
      overWalks(10, [&] { once([&] { Gtk::treeStoreRemove(store, current); }); });
    });
    Gtk::treeViewExpandAll(view);
    Gtk::treeViewCollapseAll(view);
    EXPECT_EQ(once.refused, Names{"treeStoreRemove"});
  }
  {
    SCOPED_TRACE("a row of a store no run is on removed from inside walks of ten other stores, inside another's walk");
    const Gtk::ListStore walked = listOf({"a", "b"});
    const Gtk::ListStore store = listOf({"a", "b"});
    OnceRefusing once;
    Gtk::treeModelForeach(walked, [&](auto&&, auto&&, auto&&) {
      overWalks(10, [&] { once([&] { Gtk::listStoreRemove(store, rowAt(store, "0")); }); });
      return true;
    });
    EXPECT_EQ(once.refused, Names{});
    EXPECT_EQ(rowsOf(store), 1);
  }
}

// An icon view's walk of its selection rebuilds nothing while it runs: a
// removal of the row it is at, a clear, a reordering, a new sort of the
// column it sorts by and a new model free the list it walks. Another row's
// removal is taken.
TEST(RunStanding, AnIconViewsSelectionWalkKeepsItsRowAndOrder) {
  Names refused;
  const auto add = [&](const Names& names) { refused.insert(refused.end(), names.begin(), names.end()); };
  const Gtk::TreeStore tree = treeOfThree();
  const Gtk::IconView ofTree = selectingAll(tree);
  add(refusedInSelection(ofTree, [&](const Gtk::TreePath& path) {
    Gtk::treeStoreRemove(tree, std::get<1>(Gtk::treeModelGetIter(tree, path)));
  }));
  add(refusedInSelection(ofTree, [&](const Gtk::TreePath&) { Gtk::treeStoreClear(tree); }));
  // Another row than the one the walk is at: taken.
  add(refusedInSelection(ofTree, [&](const Gtk::TreePath&) { Gtk::treeStoreRemove(tree, rowAt(tree, "2")); }));
  EXPECT_EQ(rowsOf(tree), 2);

  const Gtk::ListStore list = listOf({"a", "b", "c"});
  const Gtk::TreeModel filter = Gtk::treeModelFilterNew(list, std::nullopt);
  const Gtk::IconView ofFilter = selectingAll(filter);
  add(refusedInSelection(ofFilter, [&](const Gtk::TreePath& path) {
    Gtk::listStoreRemove(list, rowAt(list, Gtk::treePathToString(path).c_str()));
  }));
  const Gtk::IconView ofList = selectingAll(list);
  add(refusedInSelection(ofList, [&](const Gtk::TreePath&) {
    Gtk::listStoreSwap(list, rowAt(list, "1"), rowAt(list, "2"));
  }));
  Gtk::treeSortableSetSortColumnId(list, 0, Gtk::SortTypeAscending);
  const auto byText = [](const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
    return textOf(model, b).compare(textOf(model, a));
  };
  add(refusedInSelection(ofList, [&](const Gtk::TreePath&) { Gtk::treeSortableSetSortFunc(list, 0, byText); }));
  // A sort function for a column the store does not sort by moves nothing.
  add(refusedInSelection(ofList, [&](const Gtk::TreePath&) { Gtk::treeSortableSetSortFunc(list, 1, byText); }));
  add(refusedInSelection(ofList, [&](const Gtk::TreePath&) { Gtk::iconViewSetModel(ofList, std::nullopt); }));
  EXPECT_EQ(refused, (Names{"treeStoreRemove", "treeStoreClear", "listStoreRemove", "listStoreSwap",
                            "treeSortableSetSortFunc", "iconViewSetModel"}));
  // The walks have ended: each call is taken.
  Gtk::listStoreSwap(list, rowAt(list, "1"), rowAt(list, "2"));
  Gtk::treeSortableSetSortFunc(list, 0, byText);
  Gtk::iconViewSetModel(ofList, std::nullopt);
  Gtk::listStoreRemove(list, rowAt(list, "0"));
  Gtk::treeStoreClear(tree);
  EXPECT_EQ(rowsOf(list), 2);
}

// An icon view's unselection of a row reads its item once the program's
// code returns: a new model, typed or by name, frees it.
TEST(RunStanding, AnIconViewsUnselectionKeepsItsModel) {
  Names refused;
  const Gtk::ListStore list = listOf({"a", "b"});
  const Gtk::IconView view = selectingAll(list);
  const Gtk::Builder builder = Gtk::builderNew();
  const std::vector<std::function<void()>> calls = {
      [&] { Gtk::iconViewSetModel(view, std::nullopt); },
      [&] { Gtk::buildableSetBuildableProperty(view, builder, "model", lb::toGValue(std::optional<Gtk::TreeModel>())); },
  };
  for (const auto& inner : calls) {
    Gtk::iconViewSetModel(view, list);
    Gtk::iconViewSelectAll(view);
    OnceRefusing handler;
    const lb::SignalHandlerId id = Gtk::onIconViewSelectionChanged(view, [&] { handler(inner); });
    Gtk::iconViewUnselectPath(view, Gtk::treePathNewFromString("0"));
    g_signal_handler_disconnect(cOf(view), id);
    refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
    inner();  // taken once the unselection has returned
  }
  EXPECT_EQ(refused, (Names{"iconViewSetModel", "buildableSetBuildableProperty"}));
}

// A notebook's page being added, and a status bar's message being pushed,
// are read by GTK once the program's code returns: removed by number, taken
// out of the notebook or destroyed, or popped or removed with their
// context, they are refused inside the run.
TEST(RunStanding, APageBeingAddedAndAMessageBeingPushedStay) {
  Names refused;
  const auto adding = [&](const std::function<void(const Gtk::Notebook&, const Gtk::Widget&)>& add,
                          const std::function<void(const Gtk::Notebook&, const Gtk::Widget&)>& inside) {
    const Gtk::Notebook notebook = Gtk::notebookNew();
    Gtk::notebookAppendPage(notebook, Gtk::labelNew("first"), std::nullopt);
    Gtk::notebookAppendPage(notebook, Gtk::labelNew("second"), std::nullopt);
    const Gtk::Label page = Gtk::labelNew("added");
    OnceRefusing handler;
    Gtk::afterNotebookPageAdded(notebook, [&](auto&&...) { handler([&] { inside(notebook, page); }); });
    add(notebook, page);
    refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
    // The run has ended: the page goes.
    inside(notebook, page);
    EXPECT_EQ(gtk_notebook_get_n_pages(cOf(notebook)), 2);
  };
  const auto byNumber = [](const Gtk::Notebook& notebook, const Gtk::Widget& page) {
    Gtk::notebookRemovePage(notebook, gtk_notebook_page_num(cOf(notebook), GTK_WIDGET(cOf(page))));
  };
  adding([](auto& notebook, auto& page) { Gtk::notebookAppendPage(notebook, page, std::nullopt); }, byNumber);
  adding([](auto& notebook, auto& page) { Gtk::notebookInsertPage(notebook, page, std::nullopt, 1); }, byNumber);
  adding([](auto& notebook, auto& page) { Gtk::notebookPrependPage(notebook, page, std::nullopt); },
         [](const Gtk::Notebook& notebook, const Gtk::Widget& page) { Gtk::containerRemove(notebook, page); });
  adding([](auto& notebook, auto& page) { Gtk::notebookPrependPage(notebook, page, std::nullopt); },
         [](const Gtk::Notebook&, const Gtk::Widget& page) { Gtk::widgetDestroy(page); });
  EXPECT_EQ(refused, (Names{"notebookRemovePage", "notebookRemovePage", "containerRemove", "widgetDestroy"}));

  refused.clear();
  const Gtk::Statusbar statusbar = Gtk::statusbarNew();
  const std::uint32_t context = Gtk::statusbarGetContextId(statusbar, "context");
  // Message numbers count up from the first: the next push's is the one
  // after the last handed out.
  std::uint32_t pushed = Gtk::statusbarPush(statusbar, context, "first") + 1;
  const std::vector<std::function<void()>> removals = {
      [&] { Gtk::statusbarRemove(statusbar, context, pushed); },
      [&] { Gtk::statusbarRemoveAll(statusbar, context); },
      [&] { Gtk::statusbarPop(statusbar, context); },
  };
  for (const auto& removal : removals) {
    OnceRefusing handler;
    const lb::SignalHandlerId id = Gtk::afterStatusbarTextPushed(statusbar, [&](auto&&...) { handler(removal); });
    EXPECT_EQ(Gtk::statusbarPush(statusbar, context, "pushed"), pushed);
    g_signal_handler_disconnect(cOf(statusbar), id);
    refused.insert(refused.end(), handler.refused.begin(), handler.refused.end());
    // The run has ended: the message goes.
    removal();
    ++pushed;
  }
  EXPECT_EQ(refused, (Names{"statusbarRemove", "statusbarRemoveAll", "statusbarPop"}));
}

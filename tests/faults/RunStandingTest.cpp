// What a run stands on when it hands the program control: the row a walk
// is at and the rows above it, the row a removal reads next, the page being
// added, the message being pushed, and the views' models down their chain.
// Inside the run, a call that frees, moves or replaces one of those is
// refused, naming it, through every entry point that reaches GTK's same
// code; everything else is taken, as C takes it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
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
      {"the row appended and the row prepended under a parent removed as they are inserted",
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
           const Gtk::TreeIter parent = rowAt(store, "0:0:0");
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
// (connected before the walk or inside it), frees nothing GTK reads: C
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

// A row removed already (GTK turned its iterator invalid at the removal)
// given again: GTK prints its one critical and changes nothing; the
// judgement asks GTK nothing of a row it has not found to be the store's,
// outside a run as inside a walk of the store or of a filter over it, so
// the library prints no message more.
TEST(RunStanding, AJudgementAsksNothingOfARowThatIsNotTheStores) {
  enum class Where { Outside, StoreWalk, FilterWalk };
  for (const Where where : {Where::Outside, Where::StoreWalk, Where::FilterWalk}) {
    SCOPED_TRACE(where == Where::Outside     ? "outside any run"
                 : where == Where::StoreWalk ? "inside a walk of the store"
                                             : "inside a walk of a filter over it");
    const Gtk::ListStore list = listOf({"a", "b", "c"});
    const Gtk::TreeStore tree = treeOfThree();
    const Gtk::TreeIter lastOfList = rowAt(list, "2"), lastOfTree = rowAt(tree, "2");
    Gtk::listStoreRemove(list, lastOfList);
    Gtk::treeStoreRemove(tree, lastOfTree);
    const std::vector<std::pair<Gtk::TreeModel, std::function<void()>>> removals = {
        {list, [&] { Gtk::listStoreRemove(list, lastOfList); }},
        {tree, [&] { Gtk::treeStoreRemove(tree, lastOfTree); }},
    };
    for (const auto& [model, remove] : removals) {
      const GtkMessages messages;
      Names refused;
      if (where == Where::Outside) {
        remove();
      } else {
        walkedWith(where == Where::StoreWalk ? model : Gtk::treeModelFilterNew(model, std::nullopt), "0", remove, refused);
      }
      EXPECT_EQ(messages.count, 1);
      EXPECT_EQ(refused, Names{});
    }
    EXPECT_EQ(rowsOf(list), 2);
    EXPECT_EQ(rowsOf(tree), 2);
  }
}

// A tree store's insertion under a parent reads the new row once its
// "row-inserted" handlers return, wherever the row now is: a handler that
// trims the level (its first row, then the row after the new one) is taken;
// the new row itself is refused, even once a row before it has gone. A
// sorted store puts the row by its order, not by the position given.
TEST(RunStanding, ATreeStoreInsertionUnderAParentStandsOnTheNewRowWhereverItIs) {
  struct Insertion {
    const char* what;
    bool sorted;
    std::function<void(const Gtk::TreeStore&, const Gtk::TreeIter&)> insert;
  };
  const auto insertingAt = [](int position) {
    return [position](const Gtk::TreeStore& store, const Gtk::TreeIter& parent) {
      Gtk::treeStoreInsert(store, parent, position);
    };
  };
  const auto insertingValuesAt = [](int position) {
    return [position](const Gtk::TreeStore& store, const Gtk::TreeIter& parent) {
      Gtk::treeStoreInsertWithValues(store, parent, position, {0}, {lb::toGValue(std::string("r1a"))});
    };
  };
  const std::vector<Insertion> insertions = {
      {"insert at 1", false, insertingAt(1)},
      {"insert at 2", false, insertingAt(2)},
      {"insert with values at 1", false, insertingValuesAt(1)},
      {"insert with values at 2", false, insertingValuesAt(2)},
      {"insert with values at 3 into a sorted store, which puts it after r1", true, insertingValuesAt(3)},
  };
  struct Trim {
    const char* what;
    bool newRow;  // the second removal: the new row, or the row after it
    Names refused;
  };
  const std::vector<Trim> trims = {{"the row after the new one", false, {}},
                                   {"the new row", true, {"treeStoreRemove"}}};
  for (const Insertion& insertion : insertions) {
    for (const Trim& trim : trims) {
      SCOPED_TRACE(std::string(insertion.what) + ", the first row removed, then " + trim.what);
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
      const Gtk::TreeIter parent = Gtk::treeStoreAppend(store, std::nullopt);
      for (const char* text : {"r0", "r1", "r2", "r3"}) {
        Gtk::treeStoreInsertWithValues(store, parent, -1, {0}, {lb::toGValue(std::string(text))});
      }
      if (insertion.sorted) Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
      const Gtk::TreeView view = expandedView(store);
      Names refused;
      bool trimmed = false;
      const lb::SignalHandlerId id =
          Gtk::afterTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
            if (trimmed) return;
            trimmed = true;
            const Gtk::TreeIter added = inserted;
            const Gtk::TreePath after = Gtk::treeModelGetPath(store, inserted);
            Gtk::treePathNext(after);
            const Gtk::TreeIter next = std::get<1>(Gtk::treeModelGetIter(store, after));
            refused = refusedOf({[&] { Gtk::treeStoreRemove(store, rowAt(store, "0:0")); },
                                 [&] { Gtk::treeStoreRemove(store, trim.newRow ? added : next); }});
          });
      insertion.insert(store, parent);
      g_signal_handler_disconnect(cOf(store), id);
      EXPECT_EQ(refused, trim.refused);
      EXPECT_EQ(Gtk::treeModelIterNChildren(store, parent), trim.newRow ? 4 : 3);
    }
  }
}

// An insertion before or after a sibling reads the new row once it has told
// it inserted when the row has a parent, given or the sibling's: a removal
// of the new row, of its parent or a clear is refused there (2 invalid reads
// in C under valgrind, a sorted store alike); at the top level GTK reads
// nothing more, and every other change is taken, as in C.
TEST(RunStanding, ATreeStoreInsertionBesideASiblingStandsOnTheNewRowUnderItsParent) {
  struct Shape {
    const char* what;
    bool parent;          // the parent given
    const char* sibling;  // the sibling's path, if one is given
    bool underParent;     // where the new row goes
  };
  const std::vector<Shape> shapes = {
      {"under a parent, beside its child", true, "1:1", true},
      {"under a parent, no sibling", true, nullptr, true},
      {"beside a child, no parent given", false, "1:1", true},
      {"at the top level, no sibling", false, nullptr, false},
      {"beside a top-level row", false, "2", false},
  };
  enum class Change { NewRow, Clear, Parent, Sibling, Other, SetNewRow };
  struct Trim {
    const char* what;
    Change change;
    const char* refusedUnderParent;
  };
  const std::vector<Trim> trims = {
      {"the new row removed", Change::NewRow, "treeStoreRemove"},
      {"the store cleared", Change::Clear, "treeStoreClear"},
      {"the parent removed", Change::Parent, "treeStoreRemove"},
      {"the sibling removed", Change::Sibling, nullptr},
      {"another row removed", Change::Other, nullptr},
      {"the new row's value set", Change::SetNewRow, nullptr},
  };
  for (const Shape& shape : shapes) {
    for (const bool before : {true, false}) {
      for (const bool sorted : {false, true}) {
        for (const Trim& trim : trims) {
          SCOPED_TRACE(std::string(before ? "before, " : "after, ") + shape.what + (sorted ? ", sorted, " : ", ") +
                       trim.what);
          // t0; t1 with c0, c1, c2; t2.
          const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
          for (const char* top : {"t0", "t1", "t2"}) {
            const Gtk::TreeIter row =
                Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {lb::toGValue(std::string(top))});
            if (std::string(top) != "t1") continue;
            for (const char* child : {"c0", "c1", "c2"}) {
              Gtk::treeStoreInsertWithValues(store, row, -1, {0}, {lb::toGValue(std::string(child))});
            }
          }
          if (sorted) Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
          const Gtk::TreeView view = expandedView(store);
          const Gtk::TreeIter parent = rowAt(store, "1");
          const std::optional<Gtk::TreeIter> sibling =
              shape.sibling != nullptr ? std::optional(rowAt(store, shape.sibling)) : std::nullopt;
          const Gtk::TreeIter other = rowAt(store, shape.underParent ? "1:2" : "0");
          const Gtk::TreeIter siblingRow = sibling.value_or(rowAt(store, "1:1"));  // a child of t1 where none is given
          Names refused;
          bool changed = false;
          const lb::SignalHandlerId id =
              Gtk::afterTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
                if (changed) return;
                changed = true;
                const Gtk::TreeIter added = inserted;
                refused = refusedOf({[&] {
                  switch (trim.change) {
                    case Change::NewRow: Gtk::treeStoreRemove(store, added); break;
                    case Change::Clear: Gtk::treeStoreClear(store); break;
                    case Change::Parent: Gtk::treeStoreRemove(store, parent); break;
                    case Change::Sibling: Gtk::treeStoreRemove(store, siblingRow); break;
                    case Change::Other: Gtk::treeStoreRemove(store, other); break;
                    case Change::SetNewRow:
                      Gtk::treeStoreSetValue(store, added, 0, lb::toGValue(std::string("zz")));
                      break;
                  }
                }});
              });
          const std::optional<Gtk::TreeIter> given = shape.parent ? std::optional(parent) : std::nullopt;
          if (before) Gtk::treeStoreInsertBefore(store, given, sibling);
          else Gtk::treeStoreInsertAfter(store, given, sibling);
          g_signal_handler_disconnect(cOf(store), id);
          const bool refusable = shape.underParent && trim.refusedUnderParent != nullptr;
          EXPECT_EQ(refused, refusable ? Names{trim.refusedUnderParent} : Names{});
        }
      }
    }
  }
}

// A tree view's walk of its expanded rows goes on by its own steps from the
// rows it holds on each level, and tells each by the path it counts: once
// an earlier row has gone, that path names the row after the one the walk
// is at. The walk's row and those above it are refused, wherever they now
// are; a row it has passed, or one it goes on to, is taken.
TEST(RunStanding, AMapWalkOfExpandedRowsHoldsItsRowsOnceAnEarlierRowHasGone) {
  struct Case {
    const char* what;
    int depth;          // of each of four top-level rows
    const char* visit;  // the path the walk tells, once top-level row 0 went at its "1"
    int removed;        // the top-level row removed there, by its place in the store now
    Names refused;
  };
  const std::vector<Case> cases = {
      {"a row the walk has passed", 2, "2", 0, {}},
      {"the walk's row, told as 2", 2, "2", 1, {"treeStoreRemove"}},
      {"the row the walk goes on to, which 2 names now", 2, "2", 2, {}},
      {"the row above the walk's, told as 1:0", 3, "1:0", 0, {"treeStoreRemove"}},
      {"the row above the walk's, told as 2:0:0", 4, "2:0:0", 1, {"treeStoreRemove"}},
      {"a row past the walk's, told as 2:0:0", 4, "2:0:0", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 4; ++i) {
      std::optional<Gtk::TreeIter> row = std::nullopt;
      for (int level = 0; level < c.depth; ++level) row = Gtk::treeStoreAppend(store, row);
    }
    const Gtk::TreeView view = expandedView(store);
    Names refused;
    const auto removeTop = [&](int place) { Gtk::treeStoreRemove(store, rowAt(store, std::to_string(place).c_str())); };
    Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
      const std::string told = Gtk::treePathToString(path);
      if (told == "1") removeTop(0);
      if (told == c.visit) {
        for (const std::string& name : refusedOf({[&] { removeTop(c.removed); }})) refused.push_back(name);
      }
    });
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(rowsOf(store), c.refused.empty() ? 2 : 3);
  }
}

// A store's insertion hands back the iterator GTK filled with its new row.
// A handler of its "row-inserted" that removes that row is taken (GTK reads
// nothing of the row once it has told it), and the iterator would then name
// freed memory, which the program's next use of it reads (a crash or a hang
// in C): it comes back marked as GTK marks an iterator of no row, which
// GTK's checks turn away with their critical, reading nothing. The handlers
// are told GLib's copy of the iterator, made as the emission starts, so
// that a removal by the told one moves only that copy on. An iterator whose
// row is still there comes back as it is.
TEST(RunStanding, AnInsertionWhoseNewRowItsHandlerRemovedHandsBackAnIteratorOfNoRow) {
  struct Insertion {
    const char* what;
    bool tree;
    int position;  // where the new row goes, among three rows
    std::function<Gtk::TreeIter(const Gtk::TreeModel&)> insert;
  };
  const auto list = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::ListStore>(model); };
  const auto tree = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::TreeStore>(model); };
  const lb::GValue text = lb::toGValue(std::string("new"));
  const std::vector<Insertion> insertions = {
      {"listStoreAppend", false, 3, [&](const Gtk::TreeModel& m) { return Gtk::listStoreAppend(list(m)); }},
      {"listStorePrepend", false, 0, [&](const Gtk::TreeModel& m) { return Gtk::listStorePrepend(list(m)); }},
      {"listStoreInsert at 1", false, 1, [&](const Gtk::TreeModel& m) { return Gtk::listStoreInsert(list(m), 1); }},
      {"listStoreInsertWithValuesv at the end", false, 3,
       [&](const Gtk::TreeModel& m) { return Gtk::listStoreInsertWithValuesv(list(m), -1, {0}, {text}); }},
      {"treeStoreAppend at the top", true, 3,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStoreAppend(tree(m), std::nullopt); }},
      {"treeStorePrepend at the top", true, 0,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStorePrepend(tree(m), std::nullopt); }},
      {"treeStoreInsertWithValues at the top, at 1", true, 1,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStoreInsertWithValues(tree(m), std::nullopt, 1, {0}, {text}); }},
  };
  enum class Removal { NewRow, OtherRow, NewRowByTheToldIterator };
  for (const Insertion& insertion : insertions) {
    for (const Removal removal : {Removal::NewRow, Removal::OtherRow, Removal::NewRowByTheToldIterator}) {
      const char* removed = removal == Removal::NewRow     ? "the new row by its path"
                            : removal == Removal::OtherRow ? "another row"
                                                           : "the new row by the iterator it was told";
      SCOPED_TRACE(std::string(insertion.what) + ", its handler removing " + removed);
      const Gtk::TreeModel model = insertion.tree ? Gtk::TreeModel(Gtk::treeStoreNew({G_TYPE_STRING}))
                                                  : Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}));
      const auto remove = [&](const Gtk::TreeIter& row) {
        if (insertion.tree) Gtk::treeStoreRemove(tree(model), row);
        else Gtk::listStoreRemove(list(model), row);
      };
      const auto set = [&](const Gtk::TreeIter& row, const char* value) {
        if (insertion.tree) Gtk::treeStoreSetValue(tree(model), row, 0, lb::toGValue(std::string(value)));
        else Gtk::listStoreSetValue(list(model), row, 0, lb::toGValue(std::string(value)));
      };
      for (const char* row : {"r0", "r1", "r2"}) {
        set(insertion.tree ? Gtk::treeStoreAppend(tree(model), std::nullopt) : Gtk::listStoreAppend(list(model)), row);
      }
      const int other = insertion.position == 0 ? 3 : 0;
      bool removedOnce = false;
      const auto handler = [&](const Gtk::TreePath& path, const Gtk::TreeIter& inserted) {
        if (removedOnce) return;
        removedOnce = true;
        if (removal == Removal::NewRowByTheToldIterator) return remove(inserted);
        remove(rowAt(model, (removal == Removal::OtherRow ? std::to_string(other) : Gtk::treePathToString(path)).c_str()));
      };
      const lb::SignalHandlerId id = Gtk::onTreeModelRowInserted(model, handler);
      const Gtk::TreeIter added = insertion.insert(model);
      g_signal_handler_disconnect(cOf(model), id);
      // The rows as C leaves them, and the one the handed-back iterator
      // names (none: -1).
      Names expected = {"r0", "r1", "r2"};
      expected.insert(expected.begin() + insertion.position, "new");
      int held = insertion.position;
      expected.erase(expected.begin() + (removal == Removal::OtherRow ? other : insertion.position));
      if (removal == Removal::OtherRow) held -= other < held ? 1 : 0;
      if (removal != Removal::OtherRow) held = -1;
      if (held >= 0) expected[static_cast<std::size_t>(held)] = "later";
      if (held < 0) {
        EXPECT_EQ(Gtk::getTreeIterStamp(added), 0);
        // An iterator of freed memory is not handed to GTK here.
        if (Gtk::getTreeIterStamp(added) != 0) continue;
      }
      GtkMessages messages;
      set(added, "later");
      EXPECT_EQ(messages.count, held < 0 ? 1 : 0);
      Names texts;
      for (int i = 0; i < rowsOf(model); ++i) texts.push_back(textOf(model, rowAt(model, std::to_string(i).c_str())));
      EXPECT_EQ(texts, expected);
    }
  }
}

// A store's operation given a row the store turns away (one kept from
// before the store was cleared, one of another store) meets GTK's critical
// and nothing more: the judgement asks nothing of such a row (neither a step
// past it nor its path or its parent), outside any run as inside each run
// that judges the call, and refuses nothing GTK turns away itself.
TEST(RunStanding, ARowTheStoreTurnsAwayMeetsGtksMessageAlone) {
  const auto list = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::ListStore>(model); };
  const auto tree = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::TreeStore>(model); };
  const auto c = [](const auto& wrapper) { return static_cast<GtkTreeIter*>(cOf(wrapper)); };
  const lb::GValue one = lb::toGValue(1);
  GValue cOne = G_VALUE_INIT;
  g_value_set_int(g_value_init(&cOne, G_TYPE_INT), 1);
  // The library's form of a call, or C's, given the row turned away and a row of the store.
  using Call = std::function<void(const Gtk::TreeModel&, const Gtk::TreeIter& away, const Gtk::TreeIter& row, bool)>;
  struct Operation {
    const char* name;
    bool tree;
    Call call;
  };
  GtkTreeIter made;
  const std::vector<Operation> operations = {
      {"listStoreRemove", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreRemove(list(m), away);
         else gtk_list_store_remove(GTK_LIST_STORE(cOf(m)), c(away));
       }},
      {"listStoreSetValue", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreSetValue(list(m), away, 0, one);
         else gtk_list_store_set_value(GTK_LIST_STORE(cOf(m)), c(away), 0, &cOne);
       }},
      {"listStoreSet", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreSet(list(m), away, {0}, {one});
         else gtk_list_store_set(GTK_LIST_STORE(cOf(m)), c(away), 0, 1, -1);
       }},
      {"listStoreSwap", false, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::listStoreSwap(list(m), row, away);
         else gtk_list_store_swap(GTK_LIST_STORE(cOf(m)), c(row), c(away));
       }},
      {"listStoreMoveAfter", false, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::listStoreMoveAfter(list(m), row, away);
         else gtk_list_store_move_after(GTK_LIST_STORE(cOf(m)), c(row), c(away));
       }},
      {"listStoreInsertBefore", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreInsertBefore(list(m), away);
         else gtk_list_store_insert_before(GTK_LIST_STORE(cOf(m)), &made, c(away));
       }},
      {"listStoreInsertAfter", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreInsertAfter(list(m), away);
         else gtk_list_store_insert_after(GTK_LIST_STORE(cOf(m)), &made, c(away));
       }},
      {"treeModelRowChanged", false, [&](auto& m, auto& away, auto&, bool library) {
         const Gtk::TreePath path = Gtk::treePathNewFromString("0");
         if (library) Gtk::treeModelRowChanged(m, path, away);
         else gtk_tree_model_row_changed(GTK_TREE_MODEL(cOf(m)), static_cast<GtkTreePath*>(cOf(path)), c(away));
       }},
      {"treeStoreRemove", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreRemove(tree(m), away);
         else gtk_tree_store_remove(GTK_TREE_STORE(cOf(m)), c(away));
       }},
      {"treeStoreSet", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreSet(tree(m), away, {0}, {one});
         else gtk_tree_store_set(GTK_TREE_STORE(cOf(m)), c(away), 0, 1, -1);
       }},
      {"treeStoreSwap", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreSwap(tree(m), away, row);
         else gtk_tree_store_swap(GTK_TREE_STORE(cOf(m)), c(away), c(row));
       }},
      {"treeStoreMoveBefore", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreMoveBefore(tree(m), row, away);
         else gtk_tree_store_move_before(GTK_TREE_STORE(cOf(m)), c(row), c(away));
       }},
      {"treeStoreInsertAfter a sibling", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertAfter(tree(m), std::nullopt, away);
         else gtk_tree_store_insert_after(GTK_TREE_STORE(cOf(m)), &made, nullptr, c(away));
       }},
      {"treeStoreInsertBefore under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertBefore(tree(m), away, std::nullopt);
         else gtk_tree_store_insert_before(GTK_TREE_STORE(cOf(m)), &made, c(away), nullptr);
       }},
      {"treeStoreAppend under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreAppend(tree(m), away);
         else gtk_tree_store_append(GTK_TREE_STORE(cOf(m)), &made, c(away));
       }},
      {"treeStoreInsertWithValues under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertWithValues(tree(m), away, 0, {0}, {one});
         else gtk_tree_store_insert_with_values(GTK_TREE_STORE(cOf(m)), &made, c(away), 0, 0, 1, -1);
       }},
      {"treeStoreIsAncestor", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreIsAncestor(tree(m), away, row);
         else gtk_tree_store_is_ancestor(GTK_TREE_STORE(cOf(m)), c(away), c(row));
       }},
  };
  enum Run { None, Walk, Insertion, Removal, Expansion, SelectedWalk };
  static const char* const runNames[] = {"outside any run", "inside a walk of the store",
                                         "inside a row-inserted handler before a view",
                                         "inside a row-deleted handler of a removal",
                                         "inside test-expand-row of an opening of all",
                                         "inside a walk of the selected rows"};
  for (const Operation& operation : operations) {
    for (const Run run : {None, Walk, Insertion, Removal, Expansion, SelectedWalk}) {
      if (run == Expansion && !operation.tree) continue;
      for (const bool cleared : {true, false}) {
        SCOPED_TRACE(std::string(operation.name) + ", " + runNames[run] + ", " +
                     (cleared ? "a row kept from before the store was cleared" : "a row of another store"));
        // GTK's messages, the library's refusal if any, and the store's rows.
        const auto outcomeOf = [&](bool library) {
          const auto append = [&](const Gtk::TreeModel& model) {
            for (int i = 0; i < 4; ++i) {
              if (operation.tree) Gtk::treeStoreAppend(tree(model), Gtk::treeStoreAppend(tree(model), std::nullopt));
              else Gtk::listStoreAppend(list(model));
            }
          };
          const auto filled = [&] {
            const Gtk::TreeModel model = operation.tree ? Gtk::TreeModel(Gtk::treeStoreNew({G_TYPE_INT}))
                                                        : Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_INT}));
            append(model);
            return model;
          };
          const Gtk::TreeModel store = filled(), other = filled();
          const Gtk::TreeIter away = rowAt(cleared ? store : other, "1");
          if (cleared) {
            if (operation.tree) Gtk::treeStoreClear(tree(store));
            else Gtk::listStoreClear(list(store));
            append(store);
          }
          const Gtk::TreeIter row = rowAt(store, "2");
          std::string refusal;
          bool called = false;
          const auto call = [&] {
            if (std::exchange(called, true)) return;
            try {
              operation.call(store, away, row, library);
            } catch (const std::exception& e) {
              refusal = e.what();
            }
          };
          const GtkMessages messages;
          switch (run) {
            case None: call(); break;
            case Walk:
              Gtk::treeModelForeach(store, [&](auto&&, auto&&, auto&&) {
                call();
                return false;
              });
              break;
            case Insertion: {
              Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { call(); });
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              if (operation.tree) Gtk::treeStoreAppend(tree(store), std::nullopt);
              else Gtk::listStoreAppend(list(store));
              break;
            }
            case Removal:
              Gtk::onTreeModelRowDeleted(store, [&](const Gtk::TreePath&) { call(); });
              if (operation.tree) Gtk::treeStoreRemove(tree(store), rowAt(store, "0"));
              else Gtk::listStoreRemove(list(store), rowAt(store, "0"));
              break;
            case Expansion: {
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath&) {
                call();
                return false;
              });
              Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("0"), true);
              break;
            }
            case SelectedWalk: {
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
              Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
              Gtk::treeSelectionSelectAll(selection);
              Gtk::treeSelectionSelectedForeach(selection, [&](auto&&, auto&&, auto&&) { call(); });
              break;
            }
          }
          return std::tuple{messages.count, refusal, rowsOf(store)};
        };
        EXPECT_EQ(outcomeOf(true), outcomeOf(false));
      }
    }
  }
  g_value_unset(&cOne);
}

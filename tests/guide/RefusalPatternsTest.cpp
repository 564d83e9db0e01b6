// The guide's table of the patterns refused, at a glance, is written from
// the rows below, and each row is held three ways: the guide's table is the
// rows' (run this program with LUMO_GUIDE_REWRITE=1 to write it after a row
// changes), the guide's detailed table of the same run says the same of the
// same change, and a program of the pattern, run through the library in a
// child of its own (which starts GTK on a display connection of its own),
// is refused, or taken, as the row says.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../census/ForkedRuns.hpp"
#include "../support/ShownSized.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "GuideFile.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// What a pattern's program met: the first refusal's message, if any.
struct Attempt {
  // Empty until a refusal is met. A program whose attempts all go through leaves it empty, and the
  // last test's child then reports "taken".
  std::optional<std::string> refusal;
  // Runs one change and catches the library's Error on the spot, so the handler around it goes on
  // and returns to GTK in the ordinary way. An exception of another type is not caught here and is
  // not counted as a refusal.
  void operator()(const std::function<void()>& call) {
    try {
      call();
    } catch (const lb::Error& e) {
      // A handler may try its change many times, as a sort function does at its every comparison.
      // The first message stays and later ones are dropped, so the report does not depend on how
      // often GTK called.
      if (!refusal) refusal = e.what();
    }
  }
};

// The two outcomes a row can claim. `verdictWord` gives each its word, and that one word is
// written in the guide's table, looked for at the start of the detailed tables' verdicts and
// compared with the child's report.
enum class Verdict { Refused, Taken };

// Where the guide's reference says the same: the detailed table's section,
// a text of the row's first cell (a row whose first cell is "the same" is of
// the run above it), of its second (who listens, or the work that calls the
// function; empty for any) and of its change's cell.
struct Detail {
  // The heading's whole line, its `#` signs included: `detailedVerdicts` compares it with `==`, so
  // a heading reworded in the guide has to be reworded here too.
  const char* section;
  // Looked for as a part of the cell, so a few telling words are enough. It may itself be "the
  // same", which then fits any row of the section whose first cell holds those words, leaving
  // `who` and `change` to tell the rows apart.
  const char* run;
  // An empty text is found in every string, which is how it lets any second cell through.
  const char* who;
  // Like `run`, a part of the cell. Where it fits several rows of the section, the verdicts of all
  // of them must agree with the pattern's.
  const char* change;
};

// One row of the guide's table together with the program that proves it. The rows are filled in by
// position, so a field added or moved here shifts the meaning of the strings in each row of
// `patterns`.
struct Pattern {
  // Goes into the guide's table as it stands. A text starting with "the same" leans on the row
  // above it, so a row moved or put in between changes what the reader takes it to mean.
  const char* inside;  // the run the program's code is called from
  const char* change;  // what that code does there
  Verdict verdict;
  const char* then;     // for a refusal the way round, for a change taken what follows
  // Looked for as a part of the refusal's message, and read for refused rows alone; a taken row
  // leaves it empty. A word as short as "connect" will do, while a longer text pins the message
  // down further.
  const char* named;    // for a refusal: the way round as its message says it
  // Never null: its first character is read to tell whether GTK must be silent. A text here must
  // be found in what GTK printed, which may hold more besides.
  const char* gtkSays;  // for a change taken: a warning GTK prints, as it does in C; empty for none
  Detail detail;
  // Called in the child process with a fresh Attempt. It builds its own store and widgets, makes
  // the change through the Attempt and leaves the judging to the test in the parent.
  std::function<void(Attempt&)> program;
};

// The iterator is the second part of the library's answer, and the first is not looked at, so
// callers name a path the model has. The row is looked up afresh at each call: after row "0" is
// removed, path "0" gives the row that followed it.
Gtk::TreeIter rowAt(const Gtk::TreeModel& model, const char* path) {
  return std::get<1>(Gtk::treeModelGetIterFromString(model, path));
}

// A log's page of its unread lines: a filter by the second column, which
// the view returned holds.
Gtk::TreeView unreadPageOf(const Gtk::ListStore& store) {
  const Gtk::TreeModel unread = Gtk::treeModelFilterNew(store, std::nullopt);
  // The library returns the filter as a plain TreeModel, hence the cast. Column 1 is the stores'
  // boolean: a line whose flag is false is hidden, and writing true there makes it appear.
  Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(unread), 1);
  return Gtk::treeViewNewWithModel(unread);
}

// Three top-level rows, each with a child that has a child.
Gtk::TreeStore treeOfThree() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  for (int i = 0; i < 3; ++i) {
    // Read from the inside out: the innermost call appends a top-level row, and the iterator it
    // returns is the parent for the next. The first turn makes "0", "0:0" and "0:0:0", the second
    // "1", "1:0" and "1:0:0". The cells stay unset, since the programs look at paths alone.
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  return store;
}

// Three rows of a text and a flag.
Gtk::ListStore listOfThree() {
  // The names are out of order on purpose of the programs that rely on it: "a" stands last, at
  // path "2", so a sort by column 0 has rows to move and a visible function can tell the last row
  // by its text. The flags start false.
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  for (const char* name : {"b", "c", "a"}) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0, 1},
                      {lb::toGValue(std::string(name)), lb::toGValue(false)});
  }
  return store;
}

// A view of `model` whose one column's cell data function runs `data`, as
// the view measures and draws its rows.
void drawnWithCellData(const Gtk::TreeModel& model,
                       const std::function<void(const Gtk::TreeModel&, const Gtk::TreeIter&)>& data) {
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(model);
  const Gtk::CellRendererText cell = Gtk::cellRendererTextNew();
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewColumnPackStart(column, cell, true);
  // The lambda keeps its own copy of `data`, so the function object lives as long as the column
  // does. What `data` itself captured by reference must still outlast the drawing, which it does,
  // as the window is destroyed before this function returns.
  Gtk::treeViewColumnSetCellDataFunc(
      column, cell,
      [data](const Gtk::TreeViewColumn&, const Gtk::CellRenderer&, const Gtk::TreeModel& shown,
             const Gtk::TreeIter& row) { data(shown, row); });
  Gtk::treeViewAppendColumn(view, column);
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, view);
  // Armed once the view is built and before it is shown, so what GTK prints while measuring and
  // drawing is collected. Programs that draw through this helper need not arm it themselves.
  Census::armCriticals();
  // Shown and laid out, whatever the load (ShownSized.hpp). Then drawn at
  // once, as an expose would.
  GtkWidget* const shownView = GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(view));
  LumoTest::shownSized(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(window)), shownView);
  // Works off what is pending without waiting for more (FALSE), so redraws and idles queued by a
  // change made from `data` have run before the window goes.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  // Takes the view and its column along, so no cell data call comes once the caller's captures are
  // gone.
  Gtk::widgetDestroy(window);
}

// A "seen" flag no sort reads, written from the cell data function of a
// view over `shown`, a model over the store, the first time the row is
// drawn; `toStore` finds the store's row.
void seenWrittenFromCellData(const Gtk::TreeModel& shown, const Gtk::ListStore& store, Attempt& attempt,
                             const std::function<Gtk::TreeIter(const Gtk::TreeIter&)>& toStore) {
  drawnWithCellData(shown, [&](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
    // The flag is read through the model shown, and a row already marked is left alone. This ends
    // the recursion: the write has GTK measure the row again, which calls this function inside the
    // write, and there the flag already reads true. Where the write is refused the flag stays
    // false and the next call tries again, with the first refusal kept.
    if (lb::fromGValue<bool>(Gtk::treeModelGetValue(model, row, 1))) return;
    // `row` belongs to the model shown, and an iterator means nothing to another model, so it is
    // turned into the store's own before the write.
    attempt([&] { Gtk::listStoreSet(store, toStore(row), {1}, {lb::toGValue(true)}); });
  });
}

// Headings of the guide's sections, whole lines as `Detail::section` wants them. The rows about
// editable cells spell theirs out in place, with two `#` signs instead of three.
const char* const walks = "### Walks and the runs of stores, notebooks and status bars";
const char* const storeWalk = "### A walk of a store: treeModelForeach";
const char* const functions = "### The functions GTK calls from its own work";
const char* const expansions = "### A tree view's expansions and collapses";
const char* const abandoned = "### Changes GTK abandons with its criticals";
const char* const insertedFirst = "### A store's \"row-inserted\" handler that runs before the store's listeners";
const char* const filtersFirst = "### Filters before they have heard of the new row";

// The patterns, in the order the guide's table gives them. A refusal added
// to the library that programs meet adds its row here, beside the rows of
// its run, with the detailed table's row it summarises.
const std::vector<Pattern>& patterns() {
  // Built at the first call and kept, so the three tests share one list and references into it
  // stay valid. The programs capture nothing from here; each makes what it needs when run.
  static const std::vector<Pattern> rows = {
      {"a walk of a view's rows: `treeViewMapExpandedRows`'s function",
       "removing the row the walk is at, or a row above it",
       Verdict::Refused,
       "note the rows inside the walk by row references (`treeRowReferenceNew`), change them once it has returned",
       "row references (treeRowReferenceNew), which follow them as rows come and go, and change them once "
       "treeViewMapExpandedRows has returned",
       "",
       {walks, "a view's walk", "", "freeing, moving or replacing the row the walk is at"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         // The walk visits expanded rows alone, so without this the function would not be called
         // for row "1".
         Gtk::treeViewExpandAll(view);
         Census::armCriticals();
         Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
           // The walk meets "0", "0:0", "1" and so on; "0:0:0" has no child and is not expanded.
           // At "1" the program removes the very row the walk stands on.
           if (Gtk::treePathToString(path) == "1") attempt([&] { Gtk::treeStoreRemove(store, rowAt(store, "1")); });
         });
       }},
      {"a walk of a tree selection: `treeSelectionSelectedForeach`'s function",
       "removing a selected row, moving or putting in rows, another model",
       Verdict::Taken,
       "GTK stops its walk, warning that the model was modified inside it, as in C",
       "",
       "The model has been modified from within gtk_tree_selection_selected_foreach",
       {walks, "`treeSelectionSelectedForeach`", "", "removing a row, moving"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
         // Selecting all the rows needs the multiple mode; GTK declines `treeSelectionSelectAll`
         // in the others.
         Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
         Gtk::treeSelectionSelectAll(selection);
         Census::armCriticals();
         Gtk::treeSelectionSelectedForeach(selection,
                                           [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
                                             // One removal, at the first of the three selected
                                             // rows, so that two rows are still to come when the
                                             // model changes under the walk.
                                             if (Gtk::treePathToString(path) == "0")
                                               attempt([&] { Gtk::listStoreRemove(store, rowAt(store, "0")); });
                                           });
       }},
      {"the same",
       "collapsing a row above the row it is at",
       Verdict::Refused,
       "note the rows inside the walk by row references (`treeRowReferenceNew`), collapse once it has returned",
       "row references (treeRowReferenceNew), which follow them as rows come and go, and change them once "
       "treeSelectionSelectedForeach has returned",
       "",
       {expansions, "`treeSelectionSelectedForeach`", "", "a collapse of a row above the row it is at"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandAll(view);
         const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
         Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
         Gtk::treeSelectionSelectAll(selection);
         Census::armCriticals();
         Gtk::treeSelectionSelectedForeach(
             selection, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
               // The walk comes to "0", then "0:0", then "0:0:0". Here the row above, "0:0", is
               // collapsed, which takes the row the walk is at out of the view. The store itself
               // is not changed, so it is the view's rows and not the model's that the walk loses.
               if (Gtk::treePathToString(path) == "0:0:0") {
                 attempt([&] { Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("0:0")); });
               }
             });
       }},
      {"a walk of a store: `treeModelForeach`'s function",
       "removing the row by the iterator the function was given",
       Verdict::Taken,
       "GTK moves that iterator on to the next row, which the walk then skips, as in C",
       "",
       "",
       {storeWalk, "`treeModelForeach` over a store", "",
        "removing the row by the very iterator the function was given"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         Census::armCriticals();
         // The function answers false to have the walk go on; true would end it at that row.
         Gtk::treeModelForeach(store, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter& row) {
           // The iterator is passed as it was handed over, not looked up again, since that is what
           // the row is about. With the names "b", "c", "a": "b" is removed, the iterator now
           // stands on "c", and the walk steps from there to "a", so "c" is not visited.
           if (Gtk::treePathToString(path) == "0") attempt([&] { Gtk::listStoreRemove(store, row); });
           return false;
         });
       }},
      {"a store's removal: its \"row-deleted\" handler",
       "removing the row after the one removed",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {walks, "`listStoreRemove`", "", "removing the row after the one removed"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         // Not used by name again, but it lives to the end of the program and so listens to the
         // store while the removal is under way.
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         // When the handler runs the first row is already out, so path "0" now names "c", the row
         // after the one removed. A removal that was taken would emit the signal again from inside
         // itself.
         Gtk::onTreeModelRowDeleted(
             store, [&](const Gtk::TreePath&) { attempt([&] { Gtk::listStoreRemove(store, rowAt(store, "0")); }); });
         Census::armCriticals();
         Gtk::listStoreRemove(store, rowAt(store, "0"));
       }},
      {"a tree store's insertion under a parent (`treeStoreInsert`): its \"row-inserted\" handler",
       "removing the new row or its parent",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {walks, "a tree store's insertion under a parent", "", "removing the new row or its parent"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         // Connected once the tree is filled, so it hears the insertion below and not the nine
         // appends that built the store. `row` is the new row itself.
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
           attempt([&] { Gtk::treeStoreRemove(store, row); });
         });
         Census::armCriticals();
         // Position 0 under "1" puts the new row before "1:0", so the parent already had a child
         // when the signal runs.
         Gtk::treeStoreInsert(store, rowAt(store, "1"), 0);
       }},
      {"a store's insertion: its \"row-inserted\" handler connected before the view was given the store",
       "putting a row in past the rows the view holds (an append from inside an append)",
       Verdict::Refused,
       "connect the handler once the view has the store, or with `afterTreeModelRowInserted`; an idle",
       "connect",
       "",
       {insertedFirst, "a store's insertion", "a tree view", "a row put in past the rows it holds"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         bool appending = true;
         // Handlers of one signal run in the order they were connected, so this one, connected
         // before the view is made, runs while the view has yet to hear of the new row. Moving the
         // view's creation above it would turn this into the next pattern.
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
           // Acts at the first signal alone, the flag being lowered before the append, so an
           // append that went through would not set off another from its own signal. The store has
           // rows 0 to 2, the outer append makes row 3, and the inner one would make row 4 while
           // the view still holds three.
           if (std::exchange(appending, false)) attempt([&] { Gtk::listStoreAppend(store); });
         });
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Census::armCriticals();
         Gtk::listStoreAppend(store);
       }},
      {"the same, the handler connected once the view has the store, or with `afterTreeModelRowInserted`",
       "any change",
       Verdict::Taken,
       "every listener has taken the new row in",
       "",
       "",
       {insertedFirst, "a store's insertion", "a handler connected once the listeners have the store", "any"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         // The one difference from the pattern above: the view is given the store first, so it has
         // taken the new row in by the time the handler below runs.
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         bool appending = true;
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
           // Here the inner append goes through and emits the signal again. The flag, already
           // false by then, stops the second call from appending once more without end.
           if (std::exchange(appending, false)) attempt([&] { Gtk::listStoreAppend(store); });
         });
         Census::armCriticals();
         Gtk::listStoreAppend(store);
       }},
      {"a store's insertion: its \"row-inserted\" handler connected before a filter deciding by its visible column "
       "was given the store",
       "writing a cell of the new row the filter shows (a log's line marked as it goes in), appended or into an empty "
       "store",
       Verdict::Refused,
       "connect the handler once the filter has the store, or with `afterTreeModelRowInserted`: both hold for a "
       "filter deciding by a function too, whose same write is not judged (taken, it breaks GTK where the function "
       "shows the line, as in C); an idle",
       "connect",
       "",
       {filtersFirst, "the same", "a filter of GTK's own class over the store", "a log's first line marked unread"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
         bool marking = true;
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& line) {
           // One insertion is made after this, so one write is tried. The write changes a cell and
           // does not emit "row-inserted" itself.
           if (std::exchange(marking, false)) {
             attempt([&] { Gtk::listStoreSetValue(store, line, 1, lb::toGValue(true)); });
           }
         });
         // Made after the handler is connected, so both the filter and the view hear of the line
         // after the handler has written it. The store is still empty here, and the filter holds
         // no row.
         const Gtk::TreeView view = unreadPageOf(store);
         Census::armCriticals();
         // Column 0 alone is given a value, so the flag is still false when the signal runs, and
         // it is the handler's write that would make the line one the filter shows.
         Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string("line"))});
       }},
      {"the same",
       "marking a line prepended before a line the filter shows, or hiding a line appended",
       Verdict::Taken,
       "the filter finds the row it holds at the line's index, whose showing the write keeps, and takes the line in "
       "once told",
       "",
       "",
       {filtersFirst, "the same", "the same", "any other write"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
         // Put in before the handler is connected, so it is not counted in `marking`. Its flag is
         // true, which gives the filter a row to hold before the two insertions under test.
         Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {lb::toGValue(std::string("older")), lb::toGValue(true)});
         int marking = 0;
         Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& line) {
           // Counts the insertions: the first ("new", prepended) has its flag written true, as it
           // already was, and the second ("last", appended) has its true flag written false and so
           // is hidden. Both writes must be taken, as either refusal would be kept by the Attempt.
           const bool shown = marking++ == 0;
           attempt([&] { Gtk::listStoreSetValue(store, line, 1, lb::toGValue(shown)); });
         });
         const Gtk::TreeView view = unreadPageOf(store);
         Census::armCriticals();
         // Index 0 is where the filter holds "older" until it is told of the new line, so the
         // write finds a row there that is shown before and after.
         Gtk::listStoreInsertWithValuesv(store, 0, {0, 1}, {lb::toGValue(std::string("new")), lb::toGValue(true)});
         Gtk::listStoreInsertWithValuesv(store, -1, {0, 1}, {lb::toGValue(std::string("last")), lb::toGValue(true)});
       }},
      {"a notebook's new page: the handlers its addition runs (\"page-added\")",
       "removing the page it adds",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {walks, "a notebook's addition of a page", "", "removing or detaching the page it adds"},
       [](Attempt& attempt) {
         const Gtk::Notebook notebook = Gtk::notebookNew();
         Gtk::onNotebookPageAdded(notebook, [&](const Gtk::Widget&, std::uint32_t number) {
           // `number` is the index of the page just added, here 0. The signal gives it unsigned
           // while the removal takes it signed, where a negative number would mean the last page,
           // hence the cast.
           attempt([&] { Gtk::notebookRemovePage(notebook, static_cast<std::int32_t>(number)); });
         });
         Census::armCriticals();
         Gtk::notebookAppendPage(notebook, Gtk::labelNew("page"), std::nullopt);
         Gtk::widgetDestroy(notebook);
       }},
      {"a notebook's switch of pages: its \"switch-page\" handler, whoever switched",
       "removing or destroying the page switched to, destroying the notebook or its window",
       Verdict::Refused,
       "make the change from an idle; inside a dialog's run or a main loop the handler turns, from an idle added "
       "once that run has returned",
       "from an idle (g_idle_add)",
       "",
       {walks, "a notebook's switch of pages", "", "taking out or destroying the page switched to"},
       [](Attempt& attempt) {
         const Gtk::Notebook notebook = Gtk::notebookNew();
         for (int i = 0; i < 2; ++i) {
           const Gtk::Label page = Gtk::labelNew("page");
           // A notebook does not switch to a page whose widget is hidden, so without this the
           // switch below would not happen and the handler would not run.
           Gtk::widgetShow(page);
           Gtk::notebookAppendPage(notebook, page, std::nullopt);
         }
         // Connected after the pages are in, so the switch to page 0 that comes with the first of
         // them is not seen. The attempt is kept to page 1, the one asked for below.
         Gtk::onNotebookSwitchPage(notebook, [&](const Gtk::Widget&, std::uint32_t number) {
           if (number == 1) attempt([&] { Gtk::notebookRemovePage(notebook, 1); });
         });
         Census::armCriticals();
         Gtk::notebookSetCurrentPage(notebook, 1);
         Gtk::widgetDestroy(notebook);
       }},
      {"the same",
       "closing another tab (the one being left among them)",
       Verdict::Taken,
       "GTK switches to the page, as in C",
       "",
       "",
       {walks, "the same", "", "closing another tab"},
       [](Attempt& attempt) {
         const Gtk::Notebook notebook = Gtk::notebookNew();
         for (int i = 0; i < 3; ++i) {
           const Gtk::Label page = Gtk::labelNew("page");
           Gtk::widgetShow(page);
           Gtk::notebookAppendPage(notebook, page, std::nullopt);
         }
         Gtk::onNotebookSwitchPage(notebook, [&](const Gtk::Widget&, std::uint32_t number) {
           // Page 2 lies after the page switched to, so index 1 still names the same page once it
           // is closed. The page being left is 0, and it stays.
           if (number == 1) attempt([&] { Gtk::notebookRemovePage(notebook, 2); });
         });
         Census::armCriticals();
         Gtk::notebookSetCurrentPage(notebook, 1);
         Gtk::widgetDestroy(notebook);
       }},
      {"a walk of a container's children: `containerForeach`'s function",
       "destroying or removing the child the walk goes to next",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {walks, "a walk of a container's children", "", "the child the walk goes to next"},
       [](Attempt& attempt) {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         // The labels are kept so that the walk's function can name the child after the one it was
         // given. A container's children are walked in the order they were added.
         std::vector<Gtk::Label> labels;
         for (int i = 0; i < 3; ++i) {
           labels.push_back(Gtk::labelNew("row"));
           Gtk::containerAdd(box, labels.back());
         }
         Census::armCriticals();
         Gtk::containerForeach(box, [&](const Gtk::Widget& child) {
           // At the first child the second is destroyed, which is where the walk goes next. The
           // widget handles compare equal when they stand for the same widget.
           if (child == labels[0]) attempt([&] { Gtk::widgetDestroy(labels[1]); });
         });
         Gtk::widgetDestroy(box);
       }},
      {"the same",
       "destroying the child it is given (emptying the container)",
       Verdict::Taken,
       "GTK steps on to the next child, as in C",
       "",
       "",
       {walks, "the same", "", "the child given"},
       [](Attempt& attempt) {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         for (int i = 0; i < 3; ++i) Gtk::containerAdd(box, Gtk::labelNew("row"));
         Census::armCriticals();
         // Tried at each of the three children, and one refusal among them would be enough to fail
         // the row.
         Gtk::containerForeach(box, [&](const Gtk::Widget& child) { attempt([&] { Gtk::widgetDestroy(child); }); });
         Gtk::widgetDestroy(box);
       }},
      {"a status bar's push: its \"text-pushed\" handler",
       "removing the message pushed",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {walks, "`statusbarPush`", "", "removing the pushed message by its number"},
       [](Attempt& attempt) {
         const Gtk::Statusbar bar = Gtk::statusbarNew();
         const std::uint32_t context = Gtk::statusbarGetContextId(bar, "edits");
         // Captured by reference and still 0 inside the handler, since the push assigns its result
         // after it has returned.
         std::uint32_t pushed = 0;
         Gtk::onStatusbarTextPushed(bar, [&](std::uint32_t, const std::optional<std::string>&) {
           // A status bar numbers its messages from 1, so 0 + 1 is the number of the message being
           // pushed. The handler has to work it out this way because the push has not yet handed
           // it back.
           attempt([&] { Gtk::statusbarRemove(bar, context, pushed + 1); });
         });
         Census::armCriticals();
         pushed = Gtk::statusbarPush(bar, context, "saved");
         Gtk::widgetDestroy(bar);
       }},
      {"a tree view's expansion: its \"test-expand-row\" handler",
       "removing the row, or a row above it",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {expansions, "an expansion", "", "freeing the row or a row above it"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           attempt([&] { Gtk::treeStoreRemove(store, row); });
           // Answering false lets the expansion go on; true would forbid it. The refusal leaves
           // the row in place, so GTK carries on with a row that is still there.
           return false;
         });
         Census::armCriticals();
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
       }},
      {"the same",
       "clearing the store",
       Verdict::Taken,
       "GTK finds the row's iterator stale and gives the expansion up, with its critical, as in C; "
       "inside `treeViewExpandAll` the clear is refused",
       "",
       "VALID_ITER",
       {abandoned, "an expansion or a collapse of the one row", "test-expand-row", "a clear of the store"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath&) {
           // Nothing is left of the store when the handler answers false, so the expansion GTK
           // goes back to has no row. The critical this brings is the one `gtkSays` names.
           attempt([&] { Gtk::treeStoreClear(store); });
           return false;
         });
         Census::armCriticals();
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
       }},
      {"a tree view's collapse: its \"test-collapse-row\" handler",
       "unloading the row's children",
       Verdict::Refused,
       "unload them from \"row-collapsed\"",
       "from \"row-collapsed\"",
       "",
       {expansions, "a collapse", "", "removing the row, a row above it, or the level of the row's children"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         // A row must be open for its collapse to be asked about at all. The handler is connected
         // after this and hears the collapse below.
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           // The row's first child, which for "1" is the one child it has, "1:0". Removing it
           // empties the level that the collapse is about to close.
           attempt([&] { Gtk::treeStoreRemove(store, std::get<1>(Gtk::treeModelIterChildren(store, row))); });
           return false;
         });
         Census::armCriticals();
         Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1"));
       }},
      {"the same",
       "collapsing the row asked about, then answering false",
       Verdict::Taken,
       "GTK is answered true in the handler's place, collapsing nothing more; the row stays collapsed, as the "
       "handler left it",
       "",
       "",
       {expansions, "`treeViewCollapseRow`, `treeViewCollapseAll`", "test-collapse-row", "the row left collapsed"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
         bool collapsing = false;  // the handler's own collapse asks leave again
         Gtk::onTreeViewTestCollapseRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
           // The outer collapse finds the flag false, raises it and collapses the row itself. That
           // inner collapse asks again, finds the flag true and is answered false, so it goes
           // ahead. Back in the outer call the row is already collapsed when false is answered.
           // Without the flag the two would call each other without end.
           if (std::exchange(collapsing, true)) return false;
           attempt([&] { Gtk::treeViewCollapseRow(view, path); });
           return false;
         });
         Census::armCriticals();
         Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1"));
       }},
      {"the same: its \"row-collapsed\" handler",
       "unloading the row's children, removing the row",
       Verdict::Taken,
       "GTK reads nothing more of the row",
       "",
       "",
       {expansions, "an expansion or a collapse of one row", "", "anything: GTK reads nothing more"},
       [](Attempt& attempt) {
         const Gtk::TreeStore store = treeOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("1"), false);
         Gtk::onTreeViewRowCollapsed(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
           // The signal comes when the collapse is done, unlike "test-collapse-row" above, which
           // is why removing the row is taken here and refused there.
           attempt([&] { Gtk::treeStoreRemove(store, row); });
         });
         Census::armCriticals();
         Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1"));
       }},
      {"a column's cell data function (`treeViewColumnSetCellDataFunc`), as the view draws",
       "removing the row it is given, clearing the store, another model for the view",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {functions, "a column's cell data function", "", "removing the row it is given, clearing the store"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         drawnWithCellData(store, [&](const Gtk::TreeModel&, const Gtk::TreeIter& row) {
           // Tried for each row drawn, as a refusal leaves the store as it was. `row` is the
           // store's own iterator, the view being right over the store.
           attempt([&] { Gtk::listStoreRemove(store, row); });
         });
       }},
      {"the same, the view over the store or a filter",
       "writing a cell of its row once (a \"seen\" flag, a thumbnail)",
       Verdict::Taken,
       "GTK measures the row again; a write at its every call has it measure the row inside the write, with no end, "
       "till the stack overflows, in C alike",
       "",
       "",
       {functions, "a column's cell data function", "", "writing a cell over the store, over a filter"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         // The view shows the store itself, so the row needs no conversion.
         seenWrittenFromCellData(store, store, attempt, [](const Gtk::TreeIter& row) { return row; });
         const Gtk::TreeModelFilter filter =
             lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
         seenWrittenFromCellData(filter, store, attempt, [&](const Gtk::TreeIter& row) {
           return Gtk::treeModelFilterConvertIterToChildIter(filter, row);
         });
       }},
      {"the same, the view over a sort model that sorts",
       "writing a cell of the store",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {functions, "the same, the view showing a sort model that sorts", "",
        "writing a cell of any row the sort model holds"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeModelSort sorted = Gtk::treeModelSortNewWithModel(store);
         // It is this that makes the sort model sort; without a sort column it would keep the
         // store's order, and the row would be about another case. Sorted by name, its rows 0, 1
         // and 2 are the store's rows 2, 0 and 1.
         Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
         // The flag written is in column 1 while the sort reads column 0. The write is refused all
         // the same, so the verdict does not hang on which column is written.
         seenWrittenFromCellData(sorted, store, attempt, [&](const Gtk::TreeIter& row) {
           return Gtk::treeModelSortConvertIterToChildIter(sorted, row);
         });
       }},
      {"a filter's visible function, as the filter refilters",
       "removing the row it is given",
       Verdict::Refused,
       "make the change from an idle",
       "from an idle (g_idle_add)",
       "",
       {functions, "a filter's visible function", "", "removing the row it is given"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeModelFilter filter =
             lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
         // Once, at the refilter's first row: the filter it refilters builds
         // its level from there, whose removals are judged apart.
         bool removing = false;
         Gtk::treeModelFilterSetVisibleFunc(filter, [&](const Gtk::TreeModel&, const Gtk::TreeIter& row) {
           if (std::exchange(removing, false)) attempt([&] { Gtk::listStoreRemove(store, row); });
           return true;
         });
         // Raised after the function is set and just before the refilter, so a call made any
         // earlier finds the flag false and removes nothing.
         removing = true;
         Census::armCriticals();
         Gtk::treeModelFilterRefilter(filter);
       }},
      {"the same, as the filter builds its level of rows (given to a view) and holds none yet",
       "writing a cell of the store (a \"seen\" flag of the first row it is asked of)",
       Verdict::Refused,
       "make the change from an idle; once the filter holds a row, a write is taken as in C, where the row asked, "
       "written, may be held twice",
       "from an idle (g_idle_add)",
       "",
       {functions, "a filter's visible function", "holding none of them yet", "writing any cell of the store below"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeModelFilter filter =
             lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
         bool first = true;
         Gtk::treeModelFilterSetVisibleFunc(filter, [&](const Gtk::TreeModel&, const Gtk::TreeIter& row) {
           // One write, at the first row the filter asks about, when it holds no row yet. Later
           // calls write nothing, since a write to a filter already holding rows is another case
           // with another outcome.
           if (std::exchange(first, false)) attempt([&] { Gtk::listStoreSet(store, row, {1}, {lb::toGValue(true)}); });
           return true;
         });
         // The cell function does nothing here: what counts is that a view is given the filter,
         // which has it build its level of rows and call the visible function.
         drawnWithCellData(filter, [](const Gtk::TreeModel&, const Gtk::TreeIter&) {});
       }},
      {"the same, as the filter builds a level of rows (walked, given to a view, refiltered before anything built "
       "it)",
       "removing a row of that level before the row it is given, a row above the level, its row through a copy of "
       "the iterator, or building a level below the second a row of another level it has built",
       Verdict::Refused,
       "make the change from an idle; its row removed through the iterator GTK handed over, a later row, a row of a "
       "level it has not built, or another level's row as it builds a top-level row's children is taken, as in C",
       "from an idle (g_idle_add)",
       "",
       {functions, "a filter's visible function", "the filter building a level of rows, its top level",
        "removing a row of that level before the row asked"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeModelFilter filter =
             lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
         // Asked of the last row ("a") as the filter first walked builds its
         // level: the first row removed.
         Gtk::treeModelFilterSetVisibleFunc(filter, [&](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
           if (lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, row, 0)) == "a") {
             // "a" is at path "2", so the row removed, "b" at path "0", comes before the one asked
             // about and belongs to the same level.
             attempt([&] { Gtk::listStoreRemove(store, rowAt(store, "0")); });
           }
           return true;
         });
         // The iterator is thrown away; asking for the first row is what makes the filter build
         // its level and so call the function above.
         Gtk::treeModelGetIterFirst(filter);
       }},
      {"a store's sort function, as the store sorts all its rows",
       "removing a row, putting one into a list store",
       Verdict::Refused,
       "note the change, make it from an idle once the sort has returned",
       "from an idle (g_idle_add)",
       "",
       {functions, "a sort function", "", "removing any row of the sortable"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         // Looked up before the sort begins, so the sort function does not have to find a row by
         // its path in a store that is being sorted.
         const Gtk::TreeIter last = Gtk::treeIterCopy(rowAt(store, "2"));
         // Answers 0, all rows equal, since the order does not matter to the pattern. Comparisons
         // come several times in one sort, and the removal is tried at each.
         Gtk::treeSortableSetSortFunc(store, 0, [&](const Gtk::TreeModel&, const Gtk::TreeIter&, const Gtk::TreeIter&) {
           attempt([&] { Gtk::listStoreRemove(store, last); });
           return 0;
         });
         Census::armCriticals();
         // Naming the column starts the sort, and so the calls of the function set above for
         // column 0.
         Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
       }},
      {"a text cell's \"editing-canceled\" handler, its editor's own end (Escape, the focus lost)",
       "starting the next edit (`treeViewSetCursorOnCell`, `treeViewSetCursor` with editing), on any row and column",
       Verdict::Taken,
       "the renderer has let go of the editor, and the edit starts, as in C; as the library destroys the view or its "
       "window, refused",
       "",
       "",
       {"## Editable cells", "text (`cellRendererTextNew`)", "its editor's own end", "starting the next edit"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         const Gtk::CellRendererText cell = Gtk::cellRendererTextNew();
         g_object_set(cell.managedPtr().peek(), "editable", TRUE, nullptr);
         const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
         Gtk::treeViewColumnPackStart(column, cell, true);
         Gtk::treeViewColumnAddAttribute(column, cell, "text", 0);
         Gtk::treeViewAppendColumn(view, column);
         bool started = false;
         Gtk::onCellRendererEditingCanceled(cell, [&] {
           if (started) return;
           // Raised before the attempt, so the handler starts one edit and no more. The new edit
           // may be cancelled in its turn, for one as the window is destroyed at the end, where
           // starting an edit is refused; without the flag that refusal would be recorded and the
           // row would no longer read as taken.
           started = true;
           attempt([&] { Gtk::treeViewSetCursor(view, Gtk::treePathNewFromString("2"), column, true); });
         });
         const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
         Gtk::containerAdd(window, view);
         Census::armCriticals();
         GtkWidget* const shownView = GTK_WIDGET(lb::unsafeManagedPtrCastPtr(view));
         LumoTest::shownSized(GTK_WIDGET(lb::unsafeManagedPtrCastPtr(window)), shownView);
         // Puts the cursor on the first row and, by the last argument, starts editing there. The
         // editor is a widget the view takes in as its child, which is how the next lines find it.
         Gtk::treeViewSetCursor(view, Gtk::treePathNewFirst(), column, true);
         // The editor ends the edit as Escape does.
         GList* editors = gtk_container_get_children(GTK_CONTAINER(shownView));
         if (editors != nullptr) {
           // A reference of its own, because removing the editor from the view lets go of the
           // view's hold on it, and the editor is still in use until the end of this block.
           GtkCellEditable* editor = GTK_CELL_EDITABLE(g_object_ref(editors->data));
           // Set before the editing is declared done: the renderer reads this property then to
           // choose between "editing-canceled" and "edited". The removal of the widget comes last,
           // as with an editor that ends by itself.
           g_object_set(editor, "editing-canceled", TRUE, nullptr);
           gtk_cell_editable_editing_done(editor);
           gtk_cell_editable_remove_widget(editor);
           g_object_unref(editor);
         }
         // Frees the list alone; the widgets in it belong to the view.
         g_list_free(editors);
         // Lets the work queued by the next edit run while criticals are still collected, before
         // the window is destroyed.
         while (g_main_context_iteration(nullptr, FALSE)) {
         }
         Gtk::widgetDestroy(window);
       }},
      {"a combo cell's \"editing-canceled\" handler (Escape, the focus lost), or a text cell's as the view stops the "
       "edit (its store cleared, another model)",
       "starting the next edit (`treeViewSetCursorOnCell`, `treeViewSetCursor` with editing)",
       Verdict::Refused,
       "start the edit from an idle once the signal has returned",
       "from an idle (g_idle_add)",
       "",
       {"## Editable cells", "combo (`cellRendererComboNew`)", "`\"editing-canceled\"`", "starting the next edit"},
       [](Attempt& attempt) {
         const Gtk::ListStore store = listOfThree();
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         const Gtk::CellRenderer cell = Gtk::cellRendererComboNew();
         const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
         Gtk::treeViewColumnPackStart(column, cell, true);
         Gtk::treeViewAppendColumn(view, column);
         Gtk::onCellRendererEditingCanceled(cell, [&] {
           attempt([&] { Gtk::treeViewSetCursor(view, Gtk::treePathNewFirst(), column, true); });
         });
         Census::armCriticals();
         // The signal is emitted by hand on the renderer, with no editor and no window shown. The
         // refusal rests on being inside this signal of a combo cell, so that is all the program
         // needs to set up.
         g_signal_emit_by_name(cell.managedPtr().peek(), "editing-canceled");
         Gtk::widgetDestroy(view);
       }},
      {"a text cell's \"edited\" handler (Enter), in a store sorted by a sort function on another column",
       "writing the cell, then starting the next column's edit (`treeViewSetCursorOnCell` with editing)",
       Verdict::Taken,
       "the write cancels the edit GTK has ended, and the next one starts, as in C",
       "",
       "",
       {"## Editable cells", "text, in a list or a tree store", "`\"edited\"`", "writing the cell"},
       [](Attempt& attempt) {
         // A sheet: a name to sort by, and two columns of cells edited in turn.
         const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING});
         for (const char* name : {"b", "c", "a"}) {
           const lb::GValue one = lb::toGValue(std::string("1"));
           // Column 0 holds the name the rows are sorted by, columns 1 and 2 the text "1" to be
           // edited.
           Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0, 1, 2}, {lb::toGValue(std::string(name)), one, one});
         }
         // Orders by column 0 alone, so an edit of column 1 leaves the rows where they are, and
         // the path given to the "edited" handler still names the same row after the write.
         Gtk::treeSortableSetSortFunc(store, 0, [](const Gtk::TreeModel& model, const Gtk::TreeIter& a,
                                                   const Gtk::TreeIter& b) {
           return lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, a, 0))
               .compare(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, b, 0)));
         });
         Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
         const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
         std::vector<Gtk::TreeViewColumn> columns;
         for (int shown = 0; shown < 3; ++shown) {
           const Gtk::CellRendererText cell = Gtk::cellRendererTextNew();
           g_object_set(cell.managedPtr().peek(), "editable", TRUE, nullptr);
           // Kept in a vector because the handler connected for column 1 refers to column 2, which
           // is made a turn later. The handler holds the vector by reference and looks into it
           // when the edit ends, by which time all three are there.
           columns.push_back(Gtk::treeViewColumnNew());
           Gtk::treeViewColumnPackStart(columns.back(), cell, true);
           Gtk::treeViewColumnAddAttribute(columns.back(), cell, "text", shown);
           Gtk::treeViewAppendColumn(view, columns.back());
           // Column 1 alone gets the handler. The edit started in column 2 therefore ends without
           // starting a further one.
           if (shown != 1) continue;
           Gtk::onCellRendererTextEdited(cell, [&](const std::string& path, const std::string& text) {
             // The write comes first, as in the row's text: it cancels the edit that GTK has just
             // ended, and the edit started next has to survive that.
             Gtk::listStoreSet(store, rowAt(store, path.c_str()), {1}, {lb::toGValue(text)});
             attempt([&] {
               // With no cell named, the cursor goes to the column as a whole; the last argument
               // starts the edit.
               Gtk::treeViewSetCursorOnCell(view, Gtk::treePathNewFromString(path), columns[2], std::nullopt, true);
             });
           });
         }
         const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
         Gtk::containerAdd(window, view);
         Census::armCriticals();
         GtkWidget* const shownView = GTK_WIDGET(lb::unsafeManagedPtrCastPtr(view));
         LumoTest::shownSized(GTK_WIDGET(lb::unsafeManagedPtrCastPtr(window)), shownView);
         // Starts the edit in column 1 of the first row, "a" once sorted.
         Gtk::treeViewSetCursorOnCell(view, Gtk::treePathNewFirst(), columns[1], std::nullopt, true);
         GList* editors = gtk_container_get_children(GTK_CONTAINER(shownView));
         // Activating the editor does what Enter does in an entry: it ends the edit without
         // cancelling it, so the renderer emits "edited" with the text as it stands, "1".
         if (editors != nullptr) gtk_widget_activate(GTK_WIDGET(editors->data));
         g_list_free(editors);
         while (g_main_context_iteration(nullptr, FALSE)) {
         }
         Gtk::widgetDestroy(window);
       }},
  };
  return rows;
}

// A table row's cells, without their bars and outer spaces.
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 1;
  // For "| a | b |" the search starts after the first bar: it finds the end of " a" at 3, goes on
  // from 5, finds the end of " b" at 7, and from 9 finds nothing more.
  for (std::size_t bar; (bar = line.find(" |", start)) != std::string::npos; start = bar + 2) {
    std::string cell = line.substr(start, bar - start);
    // A cell of spaces alone has no such character; the position is then `npos`, and the whole
    // cell is erased, leaving it empty.
    cell.erase(0, cell.find_first_not_of(' '));
    cells.push_back(cell);
  }
  return cells;
}

const char* verdictWord(Verdict verdict) { return verdict == Verdict::Refused ? "refused" : "taken"; }

// The guide's table, as the rows write it.
std::string tableOf(const std::vector<Pattern>& rows) {
  // The test compares this text with the guide's byte for byte, so the spaces around the bars and
  // the newline after each row are part of it.
  std::string table =
      "| Inside | The change | Refused or taken | The way round, or what follows |\n|---|---|---|---|\n";
  for (const Pattern& row : rows) {
    table += std::string("| ") + row.inside + " | " + row.change + " | " + verdictWord(row.verdict) + " | " + row.then +
             " |\n";
  }
  return table;
}

// Both markers have to stand in the guide as lines of their own. A rewrite replaces what lies
// between them and leaves them in place, so a marker reworded here must be reworded in the guide
// by hand.
const std::string begin = "<!-- patterns refused: written from tests/guide/RefusalPatternsTest.cpp -->";
const std::string end = "<!-- end of the patterns refused -->";

// The verdicts of the detailed tables' rows of `detail` ("refused; ...",
// "taken: ...").
std::vector<std::string> detailedVerdicts(const std::string& guide, const Detail& detail) {
  std::vector<std::string> verdicts;
  bool inSection = false;
  std::size_t changeColumn = 0, verdictColumn = 0;
  bool inCode = false;  // a code block's lines (its #include) are no headings
  std::string run;
  for (const std::string& line : linesOf(guide)) {
    if (line.rfind("```", 0) == 0) inCode = !inCode;
    // A heading of any level closes the section unless it is the one looked for, so a subheading
    // ends it too.
    if (!inCode && line.rfind("#", 0) == 0) inSection = line == detail.section;
    // The dashes under a table's header start with "|-" and not "| ", so they are passed over here
    // along with the prose.
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    const std::vector<std::string> cells = cellsOf(line);
    // A header line, known by its third cell. The verdict's column is found by its title, so it
    // need not be at the same place in every table.
    if (cells.size() > 3 && cells[2] == "The change") {
      changeColumn = 2;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == "Taken or refused") verdictColumn = i;
      }
      continue;
    }
    // 0 stands for no header met yet: the first column holds the run, so the verdict is not looked
    // for there. Rows too short to have a verdict are passed over as well.
    if (cells.size() <= verdictColumn || verdictColumn == 0) continue;
    // Rows that say "the same" keep the run of the nearest row above that named one, so a detail
    // naming that run finds them too.
    if (cells[0].rfind("the same", 0) != 0) run = cells[0];
    // Either the cell itself or the run it stands for may fit. The first lets a detail ask for
    // "the same" in so many words, the second lets it name the run.
    const bool runMatches = cells[0].find(detail.run) != std::string::npos || run.find(detail.run) != std::string::npos;
    if (runMatches && cells[1].find(detail.who) != std::string::npos &&
        cells[changeColumn].find(detail.change) != std::string::npos) {
      verdicts.push_back(cells[verdictColumn]);
    }
  }
  return verdicts;
}

}  // namespace

TEST(RefusalPatterns, TheGuidesTableIsTheRows) {
  std::string guide = readFile(LUMO_GUIDE);
  const std::size_t opening = guide.find(begin + "\n");
  ASSERT_NE(opening, std::string::npos) << "the guide has no line " << begin;
  // Just past the marker's newline, so the text replaced or compared starts with the table's
  // header.
  const std::size_t start = opening + begin.size() + 1;
  // Searched from `start`, so a closing marker higher up in the guide is not taken for this one.
  const std::size_t closing = guide.find(end + "\n", start);
  ASSERT_NE(closing, std::string::npos) << "the guide has no line " << end;
  const std::string table = tableOf(patterns());
  // Set is enough, whatever the value, the empty one included. The test then writes the guide and
  // returns without comparing anything.
  if (std::getenv("LUMO_GUIDE_REWRITE") != nullptr) {
    guide.replace(start, closing - start, table);
    // The stream is a temporary, flushed and closed at the end of this statement. Binary mode
    // keeps the guide's line ends as they were read.
    std::ofstream(LUMO_GUIDE, std::ios::binary) << guide;
    return;
  }
  EXPECT_EQ(guide.substr(start, closing - start), table)
      << "the guide's table differs from the rows: run this test with LUMO_GUIDE_REWRITE=1 to write the rows'";
}

// A row at a glance and the detailed tables' rows of the same change agree:
// a reader who looks up either predicts the same program.
TEST(RefusalPatterns, TheDetailedTablesSayTheSame) {
  const std::string guide = readFile(LUMO_GUIDE);
  for (const Pattern& row : patterns()) {
    SCOPED_TRACE(std::string(row.inside) + ": " + row.change);
    const std::vector<std::string> verdicts = detailedVerdicts(guide, row.detail);
    // Without this a detail whose texts fit nothing would pass, since the loop below would have no
    // verdict to check.
    EXPECT_FALSE(verdicts.empty()) << "no row of " << row.detail.section << " that the texts '" << row.detail.run
                                   << "' and '" << row.detail.change << "' name";
    // Compares the start alone, as the detailed tables go on after the word: "refused; ..." passes
    // for a refused row.
    for (const std::string& verdict : verdicts) EXPECT_EQ(verdict.rfind(verdictWord(row.verdict), 0), 0u) << verdict;
  }
}

// Each pattern as a program writes it: a refused one meets an Error naming
// the way round before GTK is called, and GTK prints nothing; a taken one
// meets none, and GTK ends it printing only what it prints in C.
TEST(RefusalPatterns, EachPatternIsRefusedOrTakenAsItsRowSays) {
  const std::vector<Pattern>& rows = patterns();
  // Gives one outcome for each index, in the rows' order, as the loop below relies on. The string
  // returned in the child comes back as the outcome's report.
  const std::vector<Census::Outcome> outcomes = Census::runEach(rows.size(), [&rows](std::size_t i) {
    Attempt attempt;
    rows[i].program(attempt);
    return attempt.refusal ? "refused: " + *attempt.refusal : std::string("taken");
  });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Pattern& row = rows[i];
    const Census::Outcome& outcome = outcomes[i];
    SCOPED_TRACE(std::string(row.inside) + ": " + row.change);
    // A child that did not finish has no report to judge, so the test stops here with its
    // description, and the rows after it are not looked at.
    ASSERT_TRUE(outcome.finished()) << outcome.describe();
    // Takes the report up to its first colon: "refused: ..." gives "refused". "taken" has no
    // colon, so the whole of it is compared.
    EXPECT_EQ(outcome.report.substr(0, outcome.report.find(':')), verdictWord(row.verdict)) << outcome.report;
    if (row.verdict == Verdict::Refused) {
      EXPECT_NE(outcome.report.find(row.named), std::string::npos) << outcome.report;
    }
    std::string said;
    // Joined into one text so that a failure shows all that GTK printed, and a warning is found
    // whichever line it is on.
    for (const std::string& critical : outcome.criticals) said += critical + "\n";
    // Refused rows leave `gtkSays` empty, so this also holds them to a silent GTK: a refusal that
    // came after GTK had begun to complain would fail here.
    if (*row.gtkSays == '\0') {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(row.gtkSays), std::string::npos) << said;
    }
  }
}

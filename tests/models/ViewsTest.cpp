// Tree and icon views over real stores: columns, selection, cursor and
// expansion, and hit tests in a shown window, with the references a view
// keeps on its model and columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Models;

// Runs the main loop only while events are waiting, so it returns once the queue is empty instead
// of blocking for the next event.
void settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// A text column over the store's first column.
Gtk::TreeViewColumn textColumn(const char* title) {
  // The renderer is packed before its attribute is added, because the column can only map
  // attributes of a renderer it already contains. Each row then gets its text from model column 0.
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
  Gtk::treeViewColumnSetTitle(column, title);
  Gtk::treeViewColumnPackStart(column, renderer, true);
  Gtk::treeViewColumnAddAttribute(column, renderer, "text", 0);
  return column;
}

// Starts with a view that has nothing set, where the getters answer with empty values, and goes on
// to one whose references are counted before and after each handover.
TEST(TreeView, ModelAndColumnsAreKeptAndGivenBack) {
  const Gtk::TreeView bare = Gtk::treeViewNew();
  EXPECT_EQ(Gtk::treeViewGetModel(bare), std::nullopt);
  EXPECT_EQ(Gtk::treeViewGetColumns(bare).size(), 0u);
  EXPECT_EQ(Gtk::treeViewGetColumn(bare, 0), std::nullopt);
  EXPECT_EQ(Gtk::treeViewGetExpanderColumn(bare), std::nullopt);
  EXPECT_EQ(Gtk::getTreeViewExpanderColumn(bare), std::nullopt);
  EXPECT_EQ(std::get<0>(Gtk::treeViewGetCursor(bare)), std::nullopt);
  // GTK gives only a search entry the program set, not its built-in one.
  expectEachFails<Lumo::Base::NullResultError>(
      {{"treeViewGetSearchEntry", [&] { Gtk::treeViewGetSearchEntry(bare); }}});
  const Gtk::Entry search = Gtk::entryNew();
  Gtk::treeViewSetSearchEntry(bare, search);
  EXPECT_EQ(Gtk::treeViewGetSearchEntry(bare), search);
  Gtk::treeViewSetSearchEntry(bare, std::nullopt);

  const Gtk::ListStore store = textStore({"a", "b"});
  // Baseline for the store. The view adds one reference, and the last step expects exactly this
  // count again.
  const unsigned storeRefs = refCount(cOf(store));
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  EXPECT_EQ(refCount(cOf(store)), storeRefs + 1);
  const Gtk::TreeViewColumn first = textColumn("First");
  const Gtk::TreeViewColumn second = textColumn("Second");
  // Both calls return the new number of columns and not a position. The second column goes in at
  // 0, so it stands before the first from here on.
  EXPECT_EQ(Gtk::treeViewAppendColumn(view, first), 1);
  EXPECT_EQ(Gtk::treeViewInsertColumn(view, second, 0), 2);
  EXPECT_EQ(Gtk::treeViewGetNColumns(view), 2u);
  // Taken after the view has its own hold on the column, so the check in the block below sees only
  // what the returned list adds.
  const unsigned columnRefs = refCount(cOf(first));
  {
    // Each handle in the list holds its own reference, which is dropped at the end of the block.
    // The list follows the display order: second, then first.
    const std::vector<Gtk::TreeViewColumn> columns = Gtk::treeViewGetColumns(view);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(cOf(columns[0]), cOf(second));
    EXPECT_EQ(Gtk::treeViewColumnGetTitle(columns[1]), "First");
    EXPECT_EQ(refCount(cOf(first)), columnRefs + 1);
  }
  EXPECT_EQ(refCount(cOf(first)), columnRefs);
  const auto owner = Gtk::treeViewColumnGetTreeView(first);
  ASSERT_TRUE(owner);
  EXPECT_EQ(cOf(*owner), static_cast<void*>(cOf(view)));
  // Puts second behind first, so column 0 is first again. The removal that follows returns the
  // number of columns left, 1.
  Gtk::treeViewMoveColumnAfter(view, second, first);
  EXPECT_EQ(cOf(*Gtk::treeViewGetColumn(view, 0)), cOf(first));
  EXPECT_EQ(Gtk::treeViewRemoveColumn(view, second), 1);
  EXPECT_EQ(Gtk::treeViewColumnGetTreeView(second), std::nullopt);

  // Taking the model away must release it while the view is still alive, so the count is checked
  // without destroying the view.
  Gtk::treeViewSetModel(view, std::nullopt);
  EXPECT_EQ(refCount(cOf(store)), storeRefs);
  EXPECT_EQ(Gtk::treeViewGetModel(view), std::nullopt);
}

// The steps share one selection, so the counts depend on their order: row 1 stays selected when
// the mode changes and is still counted later.
TEST(TreeSelection, SelectsAndReportsRows) {
  const Gtk::ListStore store = textStore({"a", "b", "c", "d"});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  EXPECT_EQ(cOf(Gtk::treeSelectionGetTreeView(selection)), cOf(view));
  int changes = 0;
  Gtk::onTreeSelectionChanged(selection, [&] { ++changes; });

  // Single mode: one row, given back with its model.
  const Gtk::TreePath second = Gtk::treePathNewFromString("1");
  Gtk::treeSelectionSelectPath(selection, second);
  const auto [selected, model, iter] = Gtk::treeSelectionGetSelected(selection);
  ASSERT_TRUE(selected);
  ASSERT_TRUE(model);
  EXPECT_EQ(cOf(*model), static_cast<void*>(cOf(store)));
  EXPECT_EQ(textAt(GTK_TREE_MODEL(cOf(store)), cOf(iter)), "b");
  EXPECT_TRUE(Gtk::treeSelectionIterIsSelected(selection, iter));
  EXPECT_EQ(Gtk::treePathToString(second), "1");  // the caller's path is still the caller's

  Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
  EXPECT_EQ(Gtk::treeSelectionGetMode(selection), Gtk::SelectionModeMultiple);
  // Adds rows 2 and 3 to row 1, which makes three. Unselecting 2 then leaves 1 and 3, the paths
  // the walk reports in row order.
  Gtk::treeSelectionSelectRange(selection, Gtk::treePathNewFromString("2"), Gtk::treePathNewFromString("3"));
  EXPECT_EQ(Gtk::treeSelectionCountSelectedRows(selection), 3);
  Gtk::treeSelectionUnselectPath(selection, Gtk::treePathNewFromString("2"));
  std::vector<std::string> visited;
  Gtk::treeSelectionSelectedForeach(selection, [&](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
    visited.push_back(Gtk::treePathToString(path));
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"1", "3"}));
  EXPECT_FALSE(Gtk::treeSelectionPathIsSelected(selection, Gtk::treePathNewFromString("0")));

  // Selecting all rows needs the multiple mode set above.
  Gtk::treeSelectionSelectAll(selection);
  EXPECT_EQ(Gtk::treeSelectionCountSelectedRows(selection), 4);
  Gtk::treeSelectionUnselectAll(selection);
  EXPECT_EQ(Gtk::treeSelectionCountSelectedRows(selection), 0);
  const auto [none, noModel, noIter] = Gtk::treeSelectionGetSelected(selection);
  EXPECT_FALSE(none);
  // GTK treats "changed" as a hint and may emit it more often than the selection really changes,
  // so only a lower bound is asked for.
  EXPECT_GT(changes, 0);
}

// The function is asked before a row changes its state, and a false answer leaves the row as it
// is. Of the three rows only 0 and 2 get selected.
TEST(TreeSelection, ASelectFunctionVetoesRowsUntilRemoved) {
  const Gtk::ListStore store = textStore({"a", "locked", "c"});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
  Gtk::treeSelectionSetSelectFunction(
      selection, [](const Gtk::TreeSelection&, const Gtk::TreeModel& model, const Gtk::TreePath& path, bool) {
        // The function is handed a path and not an iterator, so the row has to be looked up in the
        // model before its text can be compared.
        const auto [found, iter] = Gtk::treeModelGetIter(model, path);
        return found && textAt(GTK_TREE_MODEL(cOf(model)), cOf(iter)) != "locked";
      });
  Gtk::treeSelectionSelectAll(selection);
  EXPECT_FALSE(Gtk::treeSelectionPathIsSelected(selection, Gtk::treePathNewFromString("1")));
  EXPECT_EQ(Gtk::treeSelectionCountSelectedRows(selection), 2);
  // Passing no function lifts the veto, and the same call then selects all three rows.
  Gtk::treeSelectionSetSelectFunction(selection, std::nullopt);
  Gtk::treeSelectionSelectAll(selection);
  EXPECT_EQ(Gtk::treeSelectionCountSelectedRows(selection), 3);
}

// The tree is 0 with child 0:0 and grandchild 0:0:0, and a second top row 1 without children. The
// rows carry no text, since only their paths matter.
TEST(TreeView, ExpansionAndCursorOfATree) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
  const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
  Gtk::treeStoreAppend(store, child);
  Gtk::treeStoreAppend(store, std::nullopt);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeViewColumn column = textColumn("T");
  Gtk::treeViewAppendColumn(view, column);

  const Gtk::TreePath topPath = Gtk::treePathNewFromString("0");
  EXPECT_FALSE(Gtk::treeViewRowExpanded(view, topPath));
  // The false limits the expansion to one level, so 0:0 becomes visible but stays closed.
  EXPECT_TRUE(Gtk::treeViewExpandRow(view, topPath, false));
  EXPECT_TRUE(Gtk::treeViewRowExpanded(view, topPath));
  EXPECT_FALSE(Gtk::treeViewRowExpanded(view, Gtk::treePathNewFromString("0:0")));
  // Opens the rows on the way down. The leaf 0:0:0 has nothing to expand, so only 0 and 0:0 are in
  // the list of expanded rows.
  Gtk::treeViewExpandToPath(view, Gtk::treePathNewFromString("0:0:0"));
  std::vector<std::string> expanded;
  Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
    expanded.push_back(Gtk::treePathToString(path));
  });
  EXPECT_EQ(expanded, (std::vector<std::string>{"0", "0:0"}));
  EXPECT_TRUE(Gtk::treeViewCollapseRow(view, topPath));
  EXPECT_FALSE(Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("1")));  // nothing to collapse

  // The false places the cursor without starting to edit the cell. The column passed here is the
  // one reported back as the focus column.
  Gtk::treeViewSetCursor(view, Gtk::treePathNewFromString("1"), column, false);
  const auto [cursor, focus] = Gtk::treeViewGetCursor(view);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(Gtk::treePathToString(*cursor), "1");
  ASSERT_TRUE(focus);
  EXPECT_EQ(cOf(*focus), cOf(column));
}

// Cell areas and positions mean something only after the view has been laid out, so the window is
// shown and its events are run before anything is measured.
TEST(TreeView, HitTestsInAShownWindow) {
  const Gtk::ListStore store = textStore({"a", "b", "c"});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeViewColumn column = textColumn("T");
  Gtk::treeViewAppendColumn(view, column);
  // A popup is not handled by the window manager, which could otherwise delay or resize it. The
  // height of 300 is meant to leave free space below the three rows for the miss at y 290.
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypePopup);
  Gtk::windowSetDefaultSize(window, 200, 300);
  Gtk::containerAdd(window, view);
  Gtk::widgetShowAll(window);
  settle();

  const Lumo::Gdk::Rectangle second = Gtk::treeViewGetCellArea(view, Gtk::treePathNewFromString("1"), column);
  const auto* area = cOf(second);
  // Stops here if the cell has no height, since the hit test below would then tell nothing about
  // the row.
  ASSERT_GT(area->height, 0);
  // One pixel inside the corner of the cell lies within row 1 and avoids its border.
  const auto [hit, path, hitColumn, cellX, cellY] = Gtk::treeViewGetPathAtPos(view, area->x + 1, area->y + 1);
  ASSERT_TRUE(hit);
  ASSERT_TRUE(path);
  EXPECT_EQ(Gtk::treePathToString(*path), "1");
  ASSERT_TRUE(hitColumn);
  EXPECT_EQ(cOf(*hitColumn), cOf(column));

  // Below the last row: no row, no column, and not a failure.
  const auto [missed, noPath, noColumn, x, y] = Gtk::treeViewGetPathAtPos(view, 1, 290);
  EXPECT_FALSE(missed);
  EXPECT_EQ(noPath, std::nullopt);
  const auto [found, start, end] = Gtk::treeViewGetVisibleRange(view);
  ASSERT_TRUE(found);
  ASSERT_TRUE(start && end);
  EXPECT_EQ(Gtk::treePathToString(*start), "0");
  EXPECT_EQ(Gtk::treePathToString(*end), "2");
  // GTK keeps its own reference to a toplevel window, so letting go of the handle would not close
  // it. The view goes with the window.
  Gtk::widgetDestroy(window);
}

// Follows one view through selection, activation, cursor and the loss of its model. The handler
// for selection changes stays connected from the start, so each selection step adds to its count.
TEST(IconView, SelectsItemsOfItsModel) {
  const Gtk::ListStore store = textStore({"a", "b", "c"});
  const unsigned storeRefs = refCount(cOf(store));
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  EXPECT_EQ(refCount(cOf(store)), storeRefs + 1);
  Gtk::iconViewSetTextColumn(view, 0);
  EXPECT_EQ(Gtk::iconViewGetTextColumn(view), 0);
  // -1 stands for no column, the state before a pixbuf column is chosen.
  EXPECT_EQ(Gtk::iconViewGetPixbufColumn(view), -1);
  int changes = 0;
  Gtk::onIconViewSelectionChanged(view, [&] { ++changes; });

  Gtk::iconViewSetSelectionMode(view, Gtk::SelectionModeMultiple);
  Gtk::iconViewSelectPath(view, Gtk::treePathNewFromString("0"));
  Gtk::iconViewSelectPath(view, Gtk::treePathNewFromString("2"));
  std::vector<std::string> selected;
  // The order of the returned items is not part of what is tested, so the paths are sorted before
  // they are compared. The walk below is checked by its size alone.
  for (const Gtk::TreePath& path : Gtk::iconViewGetSelectedItems(view)) selected.push_back(Gtk::treePathToString(path));
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<std::string>{"0", "2"}));
  std::vector<std::string> visited;
  Gtk::iconViewSelectedForeach(view, [&](const Gtk::IconView&, const Gtk::TreePath& path) {
    visited.push_back(Gtk::treePathToString(path));
  });
  EXPECT_EQ(visited.size(), 2u);
  EXPECT_TRUE(Gtk::iconViewPathIsSelected(view, Gtk::treePathNewFromString("2")));
  Gtk::iconViewUnselectAll(view);
  EXPECT_TRUE(Gtk::iconViewGetSelectedItems(view).empty());
  // Two selections and one clearing make three changes.
  EXPECT_EQ(changes, 3);

  std::vector<std::string> activated;
  Gtk::onIconViewItemActivated(view, [&](const Gtk::TreePath& path) { activated.push_back(Gtk::treePathToString(path)); });
  // Emits the activation signal directly, without a click or a key press, so the view does not
  // have to be shown.
  Gtk::iconViewItemActivated(view, Gtk::treePathNewFromString("1"));
  EXPECT_EQ(activated, (std::vector<std::string>{"1"}));

  // No cell gets the focus and editing does not start; only the item under the cursor is set.
  Gtk::iconViewSetCursor(view, Gtk::treePathNewFromString("1"), std::nullopt, false);
  const auto [hasCursor, cursor, cell] = Gtk::iconViewGetCursor(view);
  ASSERT_TRUE(hasCursor && cursor);
  EXPECT_EQ(Gtk::treePathToString(*cursor), "1");

  // Releases the store while the view lives on, so the count returns to the baseline taken before
  // the view was made.
  Gtk::iconViewSetModel(view, std::nullopt);
  EXPECT_EQ(refCount(cOf(store)), storeRefs);
  EXPECT_EQ(Gtk::iconViewGetModel(view), std::nullopt);
  // An unrealised view has no item anywhere, and says so without failing.
  EXPECT_EQ(Gtk::iconViewGetPathAtPos(view, 1, 1), std::nullopt);
  EXPECT_FALSE(std::get<0>(Gtk::iconViewGetItemAtPos(view, 1, 1)));
}

// Separates two kinds of path without an item: one with no index at all, which is an error, and
// one whose index is too high, which gets an ordinary answer.
TEST(IconView, AnEmptyPathNamesNoItem) {
  const Gtk::ListStore store = textStore({"a", "b"});
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  Gtk::iconViewSetTextColumn(view, 0);
  const Gtk::TreePath empty = Gtk::treePathNew();
  // GTK reads the first index of the path: refused before the call.
  expectEachFails<Lumo::Base::Error>({
      {"iconViewUnselectPath", [&] { Gtk::iconViewUnselectPath(view, empty); }},
      {"iconViewPathIsSelected", [&] { Gtk::iconViewPathIsSelected(view, empty); }},
      {"iconViewGetItemRow", [&] { Gtk::iconViewGetItemRow(view, empty); }},
      {"iconViewGetItemColumn", [&] { Gtk::iconViewGetItemColumn(view, empty); }},
      {"iconViewCreateDragIcon", [&] { Gtk::iconViewCreateDragIcon(view, empty); }},
      {"iconViewSetDragDestItem",
       [&] { Gtk::iconViewSetDragDestItem(view, empty, Gtk::IconViewDropPositionDropInto); }},
  });
  // A path beyond the items, and no drop item at all, still reach GTK.
  const Gtk::TreePath beyond = Gtk::treePathNewFromString("7");
  // The store has items 0 and 1, so 7 names none. It counts as not selected, its row is -1, and
  // unselecting it is accepted without an error.
  EXPECT_FALSE(Gtk::iconViewPathIsSelected(view, beyond));
  EXPECT_EQ(Gtk::iconViewGetItemRow(view, beyond), -1);
  Gtk::iconViewUnselectPath(view, beyond);
  // No path clears the drop target, in contrast to the empty path refused above, and the getter
  // then reports none.
  Gtk::iconViewSetDragDestItem(view, std::nullopt, Gtk::IconViewDropPositionNoDrop);
  EXPECT_EQ(std::get<0>(Gtk::iconViewGetDragDestItem(view)), std::nullopt);
}

}  // namespace

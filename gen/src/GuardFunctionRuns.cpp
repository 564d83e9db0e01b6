// The functions of rows a program gives GTK to call from inside its own
// work (a view's cell data, its row separators and search, a selection's
// leave to select, a sortable's sort, a filter's visible rows, a
// completion's match): each setter gives GTK a function of the library's
// that marks a run for each call, and the operations GTK breaks on inside
// those runs are refused there, as C under valgrind found them.
#include <string>
#include <utility>
#include <vector>

#include "GuardTable.hpp"

namespace LumoGen::Guards {

namespace {

// The runs, as the library names them: the setter and its function's
// parameter, and for a cell layout the kind of widget whose work GTK calls
// it from, where GTK breaks apart.
const std::string columnCells = "gtk_tree_view_column_set_cell_data_func:func";
const std::string layoutCells = "gtk_cell_layout_set_cell_data_func:func";
const std::string iconCells = "gtk_cell_layout_set_cell_data_func:func@GtkIconView";
const std::string comboCells = "gtk_cell_layout_set_cell_data_func:func@GtkComboBox";
const std::string viewSeparators = "gtk_tree_view_set_row_separator_func:func";
const std::string comboSeparators = "gtk_combo_box_set_row_separator_func:func";
const std::string wrappedComboSeparators = "gtk_combo_box_set_row_separator_func:func@GtkComboBox-wrapped";
const std::string searchEqual = "gtk_tree_view_set_search_equal_func:search_equal_func";
const std::string selectFunction = "gtk_tree_selection_set_select_function:func";
const std::string sortFunction = "gtk_tree_sortable_set_sort_func:sort_func";
const std::string defaultSortFunction = "gtk_tree_sortable_set_default_sort_func:sort_func";
// A sort model's: sorting all its rows, or placing a row the store below
// it put in.
const std::string sortModelSort = "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort";
const std::string sortModelDefaultSort = "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort";
const std::string sortModelPlacing = "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort-insertion";
const std::string sortModelDefaultPlacing =
    "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort-insertion";
const std::string visibleFunction = "gtk_tree_model_filter_set_visible_func:func";
const std::string matchFunction = "gtk_entry_completion_set_match_func:func";

// An operation refused inside those runs, under the rule of re-entries
// into a function GTK calls.
Guard refusedWithin(const std::string& identifier, std::vector<std::string> runs, std::vector<Operand> touch = {}) {
  return refusedInside(identifier, std::move(runs), "function re-entry", std::move(touch));
}

}  // namespace

void addFunctionRuns(std::vector<Guard>& table) {
  // Each setter hands GTK the library's function in place of the program's.
  for (const auto& [setter, function] : std::vector<std::pair<const char*, const char*>>{
           {"gtk_tree_view_column_set_cell_data_func", "treeViewColumnSetCellDataFunc"},
           {"gtk_tree_view_insert_column_with_data_func", "treeViewInsertColumnWithDataFunc"},
           {"gtk_cell_layout_set_cell_data_func", "cellLayoutSetCellDataFunc"},
           {"gtk_tree_view_set_row_separator_func", "treeViewSetRowSeparatorFunc"},
           {"gtk_combo_box_set_row_separator_func", "comboBoxSetRowSeparatorFunc"},
           {"gtk_tree_view_set_search_equal_func", "treeViewSetSearchEqualFunc"},
           {"gtk_tree_selection_set_select_function", "treeSelectionSetSelectFunction"},
           {"gtk_tree_sortable_set_sort_func", "treeSortableSetSortFunc"},
           {"gtk_tree_sortable_set_default_sort_func", "treeSortableSetDefaultSortFunc"},
           {"gtk_tree_model_filter_set_visible_func", "treeModelFilterSetVisibleFunc"},
           {"gtk_entry_completion_set_match_func", "entryCompletionSetMatchFunc"}}) {
    table.push_back({setter, "", "-", std::string("Guards::") + function, {}, Placement::Instead});
  }
  // The functions handed a row GTK reads on from once they return (its
  // node in a view, the row it draws, tests or matches next to it): its
  // removal, not another row's. A sort of all rows reads every row once
  // its function returns: any row's removal; the sort of one row put in,
  // the new row and those it compares it with next; the sort of one row
  // written, that row and the rows whose places it has noted or counts.
  const std::vector<std::string> onTheirRow = {columnCells,    layoutCells,    iconCells,      comboCells,
                                               viewSeparators, searchEqual,    selectFunction, visibleFunction,
                                               matchFunction};
  std::vector<std::string> removals = onTheirRow;
  // A combo box building its menu steps on from its iterator of the row it
  // asks the separators' function of: the row removed through a copy of it
  // (through GTK's own, the store moves it on to the next row).
  removals.push_back(comboSeparators);
  removals.push_back(sortFunction);
  removals.push_back(defaultSortFunction);
  const std::vector<std::string> sortModelRuns = {sortModelSort, sortModelDefaultSort, sortModelPlacing,
                                                  sortModelDefaultPlacing};
  removals.insert(removals.end(), sortModelRuns.begin(), sortModelRuns.end());
  for (const char* store : {"gtk_list_store", "gtk_tree_store"}) {
    table.push_back(refusedWithin(std::string(store) + "_remove", removals,
                                  touching("touchingRow", pointer("self", "GtkTreeModel"), pointer("iter", "GtkTreeIter"))));
  }
  // A clear frees every row: the views that go on from their nodes and
  // the sorts break; a combo box and a filter find their row gone.
  // A sort model's sort, a list-looking combo box's tree view and a wrapped
  // combo box's menu, built anew, too.
  std::vector<std::string> clears = {columnCells,    layoutCells,  iconCells,    viewSeparators,
                                     searchEqual,    selectFunction, sortFunction, defaultSortFunction};
  clears.insert(clears.end(), sortModelRuns.begin(), sortModelRuns.end());
  clears.push_back(wrappedComboSeparators);
  // A wrapped combo box's menu is built anew as a row it has made an item
  // of is removed: judged by where the row lies (GivenFunctions.hpp).
  for (const char* store : {"gtk_list_store", "gtk_tree_store"}) {
    Guard guard{std::string(store) + "_remove", "function re-entry", "-", "refuseRemovalOfMadeItem",
                {pointer("self", "GObject"), pointer("iter", "GtkTreeIter")}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  }
  // A filter building a level of rows asks its visible function of each in
  // turn, with the places of those it holds noted: judged by where the
  // removed row lies (GivenFunctions.hpp).
  for (const char* store : {"gtk_list_store", "gtk_tree_store"}) {
    Guard guard{std::string(store) + "_remove", "function re-entry", "-", "refuseRemovalUnderFilterBuild",
                {pointer("self", "GObject"), pointer("iter", "GtkTreeIter")}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  }
  table.push_back(refusedWithin("gtk_list_store_clear", clears));
  table.push_back(refusedWithin("gtk_tree_store_clear", clears));
  // An icon view holds its items in the store's order while it draws
  // them: a move of rows, a list store's sort, or a write a list store
  // sorts the row anew by, leaves it drawing items past or beside those it
  // holds. A tree view takes them all.
  // A wrapped combo box builds its menu anew for any reordering, and a sort
  // model placing a row hears the store's reordered as it goes: they break
  // on the same moves, and on a sort of any store.
  const std::vector<std::string> reorderings = {iconCells, wrappedComboSeparators, sortModelPlacing,
                                                sortModelDefaultPlacing};
  for (const char* reordering : {"gtk_list_store_move_after", "gtk_list_store_move_before", "gtk_list_store_reorder",
                                 "gtk_tree_store_move_after", "gtk_tree_store_move_before", "gtk_tree_store_reorder",
                                 "gtk_tree_store_swap"}) {
    table.push_back(refusedWithin(reordering, reorderings));
  }
  table.push_back(refusedWithin("gtk_list_store_swap", reorderings,
                                touching("touchingSwap", pointer("a", "GtkTreeIter"), pointer("b", "GtkTreeIter"))));
  const std::vector<std::string> sortsMoved = {wrappedComboSeparators, sortModelPlacing, sortModelDefaultPlacing};
  table.push_back(refusedWithin("gtk_tree_sortable_set_sort_column_id", sortsMoved,
                                touching("touchingSortColumn", pointer("self", "GObject"),
                                         call("Guards::addressOf", {enumeration("order")}), value("sort_column_id"))));
  table.push_back(refusedWithin("gtk_tree_sortable_set_sort_func", sortsMoved,
                                touching("touchingSortFunction", pointer("self", "GObject"), literal("nullptr"),
                                         value("sort_column_id"))));
  table.push_back(refusedWithin("gtk_tree_sortable_set_default_sort_func", sortsMoved,
                                touching("touchingDefaultSortFunction", pointer("self", "GObject"))));
  // A list store's sort moves the icon view's items under it; a tree
  // store's the view takes.
  table.push_back(refusedWithin("gtk_tree_sortable_set_sort_column_id", {iconCells},
                                touching("touchingListStoreSortColumn", pointer("self", "GObject"),
                                         call("Guards::addressOf", {enumeration("order")}), value("sort_column_id"))));
  table.push_back(refusedWithin("gtk_tree_sortable_set_sort_func", {iconCells},
                                touching("touchingListStoreSortFunction", pointer("self", "GObject"),
                                         literal("nullptr"), value("sort_column_id"))));
  table.push_back(refusedWithin("gtk_tree_sortable_set_default_sort_func", {iconCells},
                                touching("touchingListStoreDefaultSortFunction", pointer("self", "GObject"))));
  const Operand row = pointer("iter", "GtkTreeIter");
  table.push_back(refusedWithin("gtk_list_store_set_valuesv", {iconCells},
                                touching("touchingSortedCells", pointer("self", "GObject"), cellsWritten())));
  table.push_back(refusedWithin("gtk_list_store_set_value", {iconCells},
                                touching("touchingSortedCells", pointer("self", "GObject"), cellWritten())));
  // The writes of both stores, of several cells and of one, refused within
  // `runs` where the maker `touch` judges they break them.
  const auto storeWritesWithin = [&](const std::vector<std::string>& runs, const std::string& touch) {
    for (const std::string store : {"gtk_list_store", "gtk_tree_store"}) {
      table.push_back(
          refusedWithin(store + "_set_valuesv", runs, touching(touch, pointer("self", "GObject"), cellsWritten())));
      table.push_back(
          refusedWithin(store + "_set_value", runs, touching(touch, pointer("self", "GObject"), cellWritten())));
    }
  };
  // A write sorts its row again: a list store's row being placed by a sort
  // of all rows, which is in no sequence GTK's checks take, aborts the
  // sort; a tree store's row its sort of one row has taken out of its level
  // meets GTK's assertion that it is there, and the row put in or one
  // beside it, while the sort compares them, or the row written, hangs it.
  storeWritesWithin({sortFunction, defaultSortFunction}, "touchingCells");
  // A write that hides, through a filter's visible column, the row a view
  // draws from its cells' or separators' function takes the row out of the
  // view as it draws it: a removal of the row; one a sort model of an icon
  // view's chain sorts the row anew by rebuilds its items. A tree view's
  // column drawn through a sort model that sorts is stamped anew by any
  // write of a row it holds, and GTK draws on with the stale row; a filter
  // building its top level is told of the row before it holds one. Each
  // judged by the chain of the run's view or filter, in one pass along the
  // stack (GivenFunctions.hpp).
  for (const std::string store : {"gtk_list_store", "gtk_tree_store"}) {
    const auto written = [&](const char* write, Operand cells) {
      Guard guard{store + write, "function re-entry", "-", "refuseWriteInsideGivenFunction",
                  {pointer("self", "GObject"), std::move(cells)}};
      guard.insideRuns = true;
      table.push_back(std::move(guard));
    };
    written("_set_valuesv", cellsWritten());
    written("_set_value", cellWritten());
  }
  // A collapse of the rows a tree view's cursor is on asks the separators'
  // function of the collapsed row before it puts the cursor there, the
  // cursor still on a freed row: the view reads it as it hears a row
  // changed, or removes a row whose children it shows (CursorMoves.cpp).
  for (const auto& [identifier, removed] : std::vector<std::pair<const char*, Operand>>{
           {"gtk_tree_store_set_valuesv", literal("nullptr")},
           {"gtk_tree_store_set_value", literal("nullptr")},
           {"gtk_tree_model_row_changed", literal("nullptr")},
           {"gtk_tree_store_remove", pointer("iter", "GtkTreeIter")}}) {
    Guard guard{identifier, "function re-entry", "-", "refuseChangeAsCursorMoves", {pointer("self", "GObject"), removed}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  }
  // A write a sorted store, list or tree, sorts the row anew by moves a
  // wrapped combo box's items.
  storeWritesWithin({wrappedComboSeparators}, "touchingMovedCells");
  // A selection asking leave to select a row holds the view's node of it,
  // which it marks selected once the function returns: a collapse of a row
  // above it frees the node, as does a filter of the view's chain that
  // stops showing it (its visible column written false, a refilter, or a
  // row told changed).
  table.push_back(refusedWithin("gtk_tree_view_collapse_all", {selectFunction},
                                touching("touchingCollapse", pointer("self", "GObject"))));
  table.push_back(refusedWithin("gtk_tree_view_collapse_row", {selectFunction},
                                touching("touchingCollapse", pointer("self", "GObject"), pointer("path", "GtkTreePath"))));
  storeWritesWithin({selectFunction}, "touchingCells");
  table.push_back(refusedWithin("gtk_tree_model_filter_refilter", {selectFunction},
                                touching("touchingRefilter", pointer("self", "GObject"))));
  table.push_back(refusedWithin("gtk_tree_model_row_changed", {selectFunction},
                                touching("touchingRowChange", pointer("self", "GObject"), row)));
  // Another model given to the view whose work runs the function: the
  // rows it goes on from are freed. A combo box asks its new model again.
  const std::vector<Operand> newModel =
      touching("touchingModel", pointer("self", "GObject"), pointer("model", "GObject"));
  table.push_back(
      refusedWithin("gtk_tree_view_set_model", {columnCells, layoutCells, viewSeparators, searchEqual, selectFunction},
                    newModel));
  table.push_back(refusedWithin("gtk_icon_view_set_model", {iconCells}, newModel));
  table.push_back(refusedWithin("gtk_combo_box_set_model", {wrappedComboSeparators}, newModel));
  // A list-looking combo box's tree view goes on from the row its cells
  // are asked of: a clear, or another model, breaks it; drawn as a menu it
  // takes them. Its look is asked only as such a change is judged.
  for (const char* clear : {"gtk_list_store_clear", "gtk_tree_store_clear"}) {
    Guard guard{clear, "function re-entry", "-", "refuseChangeUnderListLook",
                {pointer("self", "GObject"), literal("nullptr")}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  }
  Guard newComboModel{"gtk_combo_box_set_model", "function re-entry", "-", "refuseChangeUnderListLook",
                      {pointer("self", "GObject"), pointer("model", "GObject")}};
  newComboModel.insideRuns = true;
  table.push_back(std::move(newComboModel));
  table.push_back(refusedWithin("gtk_entry_completion_set_model", {matchFunction}, newModel));
  // A list store's sort of all rows, or of a row written once it has noted
  // every row's place, reads on in the rows it compares: a row put in makes
  // it compare for ever. The sort of one row put in takes it, as does the
  // sort of a row written as it first checks it, and a tree store's sort
  // (with GTK's criticals). A sort model sorting all its rows breaks on a
  // row put into the store below, list or tree; placing one, it takes
  // another. A wrapped combo box builds its menu anew for a row put in.
  for (const char* insertion : {"_append", "_prepend", "_insert", "_insert_after", "_insert_before",
                                "_insert_with_valuesv"}) {
    table.push_back(refusedWithin(std::string("gtk_list_store") + insertion, {sortFunction, defaultSortFunction},
                                  touching("touchingListStoreInsertion", pointer("self", "GObject"))));
    table.push_back(refusedWithin(std::string("gtk_list_store") + insertion,
                                  {sortModelSort, sortModelDefaultSort, wrappedComboSeparators}));
    table.push_back(refusedWithin(std::string("gtk_tree_store") + insertion,
                                  {sortModelSort, sortModelDefaultSort, wrappedComboSeparators}));
  }
  // A filter refiltering or hearing a row changed, a sortable sorting and
  // a completion matching hold no reference of their own: a view given
  // another model, an entry another completion, or either destroyed, that
  // lets go of the last reference frees what GTK goes on in. Refused by
  // what GLib counts of the object's references, however many runs there
  // are: a program that keeps a wrapper of it is taken.
  const auto releasing = [&](const char* identifier, const std::string& function, Operand given) {
    Guard guard{identifier, "function release", "-", function, {pointer("self", "GObject"), std::move(given)}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  };
  for (const char* setter : {"gtk_tree_view_set_model", "gtk_icon_view_set_model", "gtk_combo_box_set_model"}) {
    releasing(setter, "refuseReleaseOfWorkingObject", pointer("model", "GObject"));
  }
  releasing("gtk_entry_set_completion", "refuseReleaseOfWorkingObject", pointer("completion", "GObject"));
  {
    Guard guard{"gtk_widget_destroy", "function release", "-", "refuseDestructionOfWorkingObject",
                {pointer("self", "GObject")}};
    guard.insideRuns = true;
    table.push_back(std::move(guard));
  }
  // The widget whose work runs the function destroyed, or what holds it.
  table.push_back(refusedWithin("gtk_widget_destroy",
                                {columnCells, layoutCells, iconCells, comboCells, viewSeparators, comboSeparators,
                                 searchEqual, selectFunction, wrappedComboSeparators},
                                touching("touchingWidget", pointer("self", "GObject"))));
}

}  // namespace LumoGen::Guards

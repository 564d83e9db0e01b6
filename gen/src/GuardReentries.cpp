// The runs of the guards' table: what each run stands on, and the operations
// refused inside runs, called and through the program's handlers.
#include <algorithm>
#include <string>
#include <vector>

#include "GuardTable.hpp"

namespace LumoGen::Guards {

namespace {

std::vector<Operand> rowOfSelf(const std::string& argument, const std::string& cType) {
  return touching(cType == "GtkTreePath" ? "touchingPath" : "touchingRow", pointer("self", "GtkTreeModel"),
                  pointer(argument, cType));
}

// A view's model: only another model than the one it shows replaces its
// rows (GTK returns at once for its own).
std::vector<Operand> newModel() {
  return touching("touchingModel", pointer("self", "GObject"), pointer("model", "GObject"));
}

}  // namespace

// What each run stands on, by its C identifier: an expression of
// Guards::Standing from its arguments. A run not named here stands on
// everything its receiver holds.
const std::vector<std::pair<std::string, Operand>>& standings() {
  static const std::vector<std::pair<std::string, Operand>> table = [] {
    const Operand model = pointer("self", "GtkTreeModel"), self = pointer("self", "GObject");
    std::vector<std::pair<std::string, Operand>> rows = {
        {"gtk_list_store_clear", call("Guards::standingOnFirstRow", {})},
        {"gtk_tree_store_clear", call("Guards::standingOnTreeClear", {})},
        {"gtk_list_store_remove", call("Guards::standingOnRowAfter", {model, pointer("iter", "GtkTreeIter")})},
        {"gtk_tree_store_remove", call("Guards::standingOnParentOf", {model, pointer("iter", "GtkTreeIter")})},
        {"gtk_tree_drag_source_drag_data_delete",
         call("Guards::standingAfterRemovalOf", {model, pointer("path", "GtkTreePath")})},
        {"gtk_icon_view_unselect_path", call("Guards::standingOnPath", {self, pointer("path", "GtkTreePath")})},
        {"gtk_statusbar_push", call("Guards::standingOnContext", {pointer("self", "GtkStatusbar"), value("context_id")})},
    };
    // A tree store's insertion: the new row as GTK fills it in the call's
    // own iterator, before anything runs, wherever it puts it; an append or
    // a prepend of a parent's first child, the parent alone.
    for (const char* insertion : {"gtk_tree_store_insert", "gtk_tree_store_insert_with_valuesv"}) {
      rows.push_back({insertion, call("Guards::standingOnNewRow",
                                      {pointer("parent", "GtkTreeIter"), pointer("iter", "GtkTreeIter")})});
    }
    for (const char* insertion : {"gtk_tree_store_append", "gtk_tree_store_prepend"}) {
      rows.push_back({insertion, call("Guards::standingOnNewRowAtEnd",
                                      {model, pointer("parent", "GtkTreeIter"), pointer("iter", "GtkTreeIter")})});
    }
    // Beside a sibling, with or without its parent given.
    for (const char* insertion : {"gtk_tree_store_insert_after", "gtk_tree_store_insert_before"}) {
      rows.push_back({insertion, call("Guards::standingOnNewRowBeside",
                                      {model, pointer("parent", "GtkTreeIter"), pointer("sibling", "GtkTreeIter"),
                                       pointer("iter", "GtkTreeIter")})});
    }
    // A list store's insertions read nothing of the new row once they have
    // told it; they are runs so that a change from a handler of their
    // "row-inserted" is judged by who has heard it, and which row is new.
    for (const char* insertion : {"gtk_list_store_append", "gtk_list_store_insert", "gtk_list_store_insert_after",
                                  "gtk_list_store_insert_before", "gtk_list_store_insert_with_valuesv",
                                  "gtk_list_store_prepend"}) {
      rows.push_back({insertion, call("Guards::standingOnNewRow", {literal("nullptr"), pointer("iter", "GtkTreeIter")})});
    }
    for (const char* walk : {"gtk_tree_model_foreach", "gtk_icon_view_selected_foreach", "gtk_tree_view_map_expanded_rows",
                             "gtk_tree_selection_selected_foreach"}) {
      rows.push_back({walk, call("Guards::standingOnWalk", {})});
    }
    // A tree view's expansions and collapses, told by its signals where
    // they are: those that go on from a row once they have told the program
    // it is expanded or collapsed (to the rows below it, or the next row)
    // still read it then.
    for (const auto& [expansion, goesOn] : std::vector<std::pair<const char*, Operand>>{
             {"gtk_tree_view_collapse_all", literal("true")},
             {"gtk_tree_view_collapse_row", literal("false")},
             {"gtk_tree_view_expand_all", literal("true")}}) {
      rows.push_back({expansion, call("Guards::standingOnExpansion", {goesOn})});
    }
    // An expansion down to a row expands each row on the way as the
    // expansion of that one row, by its path: it reads nothing of a row once
    // it has told it expanded.
    rows.push_back({"gtk_tree_view_expand_to_path", call("Guards::standingOnPathExpansion", {})});
    // Opening all, it reads nothing above its row once it has told the last
    // row below: it holds the row it expands. The expansion of one row asks
    // leave to expand it first, and of each row below it opening all goes on
    // to from a row expanded already.
    rows.push_back({"gtk_tree_view_expand_row",
                    call("Guards::standingOnRowExpansion", {value("open_all"), pointer("path", "GtkTreePath")})});
    for (const char* insertion : {"gtk_notebook_append_page", "gtk_notebook_insert_page", "gtk_notebook_prepend_page"}) {
      for (const std::string& identifier : {std::string(insertion), std::string(insertion) + "_menu"}) {
        rows.push_back({identifier, call("Guards::standingOnPage", {widget("child")})});
      }
    }
    return rows;
  }();
  return table;
}

// Runs that hand the program control while they walk what the program can
// free there, and the operations GTK cannot run inside them on the same
// receiver.
void addReentries(std::vector<Guard>& table) {
  // A builder's list of signals to connect.
  table.push_back(refusedInside("gtk_builder_connect_signals_full", {"gtk_builder_connect_signals_full"}));
  table.push_back(refusedInside("gtk_builder_connect_signals", {"gtk_builder_connect_signals_full"}));
  // A UI manager's nodes, which each of these updates first: a removal
  // queued inside the update is carried out by the next one.
  table.push_back(refusedInside("gtk_ui_manager_remove_ui", {"gtk_ui_manager_ensure_update", "gtk_ui_manager_get_action",
                                                             "gtk_ui_manager_get_ui", "gtk_ui_manager_get_widget"}));
  // A box's children bound to a model, walked by its selection, its filter,
  // its sort or the binding of a model.
  for (const std::string box : {"gtk_flow_box", "gtk_list_box"}) {
    table.push_back(refusedInside(box + "_bind_model", {box + "_bind_model", box + "_selected_foreach",
                                                        box + "_set_filter_func", box + "_set_sort_func"}));
  }
  // A store's rows and a tree view's expanded rows.
  table.push_back(refusedInside("gtk_tree_store_clear", {"gtk_tree_store_clear"}));
  table.push_back(refusedInside("gtk_tree_view_set_model", {"gtk_tree_view_map_expanded_rows"}, "re-entry", newModel()));
}

// The same through the program's handlers of the signals a run emits (a
// store's "row-deleted" while it clears itself, a tree view's
// "row-expanded" while it expands all): what the census of re-entry from
// handlers finds. A view's run stands on the rows of the model it shows
// and of the models under that one, so that a change of the store is
// refused inside the view's walk when it frees the row the walk is at.
void addHandlerReentries(std::vector<Guard>& table) {
  const auto refused = [&](const std::string& identifier, std::vector<std::string> runs,
                           std::vector<Operand> touch = {}) {
    table.push_back(refusedInside(identifier, std::move(runs), "handler re-entry", std::move(touch)));
  };
  const std::string selectedForeach = "gtk_icon_view_selected_foreach", unselectPath = "gtk_icon_view_unselect_path";
  const std::string dataDelete = "gtk_tree_drag_source_drag_data_delete", foreach = "gtk_tree_model_foreach";
  const std::string expandAll = "gtk_tree_view_expand_all", collapseAll = "gtk_tree_view_collapse_all",
                    expandRow = "gtk_tree_view_expand_row", mapExpanded = "gtk_tree_view_map_expanded_rows",
                    collapseRow = "gtk_tree_view_collapse_row", expandToPath = "gtk_tree_view_expand_to_path";
  const std::string selectionForeach = "gtk_tree_selection_selected_foreach";
  // A tree store's insertions under a parent, which read the new row and
  // its parent after telling the program.
  const std::vector<std::string> treeInsertions = {"gtk_tree_store_append",       "gtk_tree_store_insert",
                                                   "gtk_tree_store_insert_after", "gtk_tree_store_insert_before",
                                                   "gtk_tree_store_insert_with_valuesv", "gtk_tree_store_prepend"};
  // A list store's rows, walked by its own removals (which read the row
  // after the removed one), by a walk of the model and by an icon view's
  // selection (which rebuilds its list of items on any reordering).
  refused("gtk_list_store_clear",
          {selectedForeach, unselectPath, "gtk_list_store_clear", "gtk_list_store_remove", dataDelete});
  const std::vector<std::string> listRemovals = {selectedForeach,         unselectPath, "gtk_list_store_clear",
                                                 "gtk_list_store_remove", dataDelete,   foreach};
  refused("gtk_list_store_remove", listRemovals, rowOfSelf("iter", "GtkTreeIter"));
  // (A store's moves tell a reordering even of a row before or after
  // itself; GTK returns at once only from a swap of a row with itself and
  // from the sort column and order the sortable has. Whether the icon view
  // hears the reordering is the chain of models it shows: ShownOrder.cpp.)
  for (const std::string store : {"gtk_list_store", "gtk_tree_store"}) {
    for (const char* move : {"_move_after", "_move_before"}) {
      refused(store + move, {selectedForeach}, touching("touchingMove", pointer("iter", "GtkTreeIter")));
    }
    refused(store + "_swap", {selectedForeach},
            touching("touchingSwap", pointer("a", "GtkTreeIter"), pointer("b", "GtkTreeIter")));
  }
  refused("gtk_list_store_reorder", {selectedForeach}, touching("touchingReorder", literal("nullptr")));
  refused("gtk_tree_sortable_set_sort_column_id", {selectedForeach},
          touching("touchingSortColumn", pointer("self", "GObject"), call("Guards::addressOf", {enumeration("order")}),
                   value("sort_column_id")));
  refused("gtk_tree_sortable_set_sort_func", {selectedForeach},
          touching("touchingSortFunction", pointer("self", "GObject"), literal("nullptr"), value("sort_column_id")));
  refused("gtk_tree_sortable_set_default_sort_func", {selectedForeach},
          touching("touchingDefaultSortFunction", pointer("self", "GObject")));
  refused("gtk_tree_model_row_deleted",
          {selectedForeach, unselectPath, expandAll, collapseAll, collapseRow, expandRow, expandToPath, mapExpanded},
          rowOfSelf("path", "GtkTreePath"));
  // A tree store's rows, and a tree view's expanded rows of it.
  std::vector<std::string> treeClears = {selectedForeach, "gtk_tree_store_remove", collapseAll, expandAll, expandRow,
                                         mapExpanded};
  treeClears.insert(treeClears.end(), treeInsertions.begin(), treeInsertions.end());
  refused("gtk_tree_store_clear", treeClears);
  std::vector<std::string> treeRemovals = {selectedForeach, foreach,     "gtk_tree_store_clear", "gtk_tree_store_remove",
                                           collapseAll,     collapseRow, expandAll,              expandRow,
                                           expandToPath,    mapExpanded};
  treeRemovals.insert(treeRemovals.end(), treeInsertions.begin(), treeInsertions.end());
  refused("gtk_tree_store_remove", treeRemovals, rowOfSelf("iter", "GtkTreeIter"));
  // A row a filter stops showing is removed from the rows of a view over
  // it: a store's cells written (the filter's visible column false), a
  // refilter, or a row told changed that the filter no longer shows. Their
  // rule is their own: the census of handlers builds no filter that shows
  // rows by a column or function, and finds them by probes alone.
  const std::vector<std::string> filterViews = {selectedForeach, collapseAll,  collapseRow, expandAll,
                                                expandRow,       expandToPath, mapExpanded};
  const auto hiding = [&](const std::string& identifier, std::vector<Operand> touch) {
    table.push_back(refusedInside(identifier, filterViews, "filter re-entry", std::move(touch)));
  };
  const Operand row = pointer("iter", "GtkTreeIter");
  for (const std::string store : {"gtk_list_store", "gtk_tree_store"}) {
    hiding(store + "_set_valuesv", touching("touchingCells", pointer("self", "GObject"), cellsWritten()));
    hiding(store + "_set_value", touching("touchingCells", pointer("self", "GObject"), cellWritten()));
  }
  hiding("gtk_tree_model_filter_refilter", touching("touchingRefilter", pointer("self", "GObject")));
  hiding("gtk_tree_model_row_changed", touching("touchingRowChange", pointer("self", "GObject"), row));
  // A tree view opening all below a row builds each level below it as it
  // goes, asking leave to expand each row with children there: a row put
  // into a level past the rows it has built of it meets GTK's assertion
  // (the census of handlers inserts no row there, and finds it by probes
  // alone).
  const auto building = [&](const std::string& identifier, std::vector<Operand> touch) {
    table.push_back(refusedInside(identifier, {expandAll, expandRow}, "expansion re-entry", std::move(touch)));
  };
  // A tree store's insertions, each with what it touches.
  const Operand treeStore = pointer("self", "GObject"), parent = pointer("parent", "GtkTreeIter");
  std::vector<std::pair<std::string, std::vector<Operand>>> treeStoreInsertions = {
      {"gtk_tree_store_append", touching("touchingInsertion", treeStore, parent, literal("-1"))},
      {"gtk_tree_store_prepend", touching("touchingInsertion", treeStore, parent, literal("0"))},
      {"gtk_tree_store_insert", touching("touchingInsertion", treeStore, parent, value("position"))},
      {"gtk_tree_store_insert_with_valuesv", touching("touchingInsertion", treeStore, parent, value("position"))},
  };
  for (const auto& [insertion, after] :
       {std::pair{"gtk_tree_store_insert_after", "1"}, {"gtk_tree_store_insert_before", "0"}}) {
    treeStoreInsertions.emplace_back(
        insertion, touching("touchingInsertionBeside", treeStore,
                            call("Guards::addressOf",
                                 {call("Guards::besideOf", {parent, pointer("sibling", "GtkTreeIter")})}),
                            literal(after)));
  }
  for (const auto& [insertion, touch] : treeStoreInsertions) building(insertion, touch);
  // A first child's insertion whose handler has removed the parent tells
  // the freed parent by its path once its handlers have returned: a row put
  // in, moved, sorted or written into that path has a listener read the
  // freed parent. Taken until the parent is freed (FirstChildTellings.cpp).
  // Their rule is their own: the census of handlers makes one change inside
  // a run, never the parent's removal first, and finds them by tests alone.
  const std::vector<std::string> firstChildren = {"gtk_tree_store_append", "gtk_tree_store_prepend"};
  const auto intoFreedPath = [&](const std::string& identifier, std::vector<Operand> touch) {
    table.push_back(refusedInside(identifier, firstChildren, "freed-parent re-entry", std::move(touch)));
  };
  for (const auto& [insertion, touch] : treeStoreInsertions) intoFreedPath(insertion, touch);
  for (const char* move : {"gtk_tree_store_move_after", "gtk_tree_store_move_before"}) {
    intoFreedPath(move, touching("touchingMove", pointer("iter", "GtkTreeIter")));
  }
  intoFreedPath("gtk_tree_store_swap", touching("touchingSwap", pointer("a", "GtkTreeIter"), pointer("b", "GtkTreeIter")));
  intoFreedPath("gtk_tree_sortable_set_sort_column_id",
                touching("touchingSortColumn", pointer("self", "GObject"),
                         call("Guards::addressOf", {enumeration("order")}), value("sort_column_id")));
  intoFreedPath("gtk_tree_store_set_value", touching("touchingCells", pointer("self", "GObject"), cellWritten()));
  intoFreedPath("gtk_tree_store_set_valuesv", touching("touchingCells", pointer("self", "GObject"), cellsWritten()));
  // A drag source's deletion of a row removes it from its store: refused
  // wherever the store's removal is.
  std::vector<std::string> removals = listRemovals;
  for (const std::string& run : treeRemovals) {
    if (std::find(removals.begin(), removals.end(), run) == removals.end()) removals.push_back(run);
  }
  refused(dataDelete, removals, rowOfSelf("path", "GtkTreePath"));
  // A collapse frees the rows below the row it collapses (all of them: the
  // rows below the top level): refused where a run stands on one of them,
  // or is about to collapse the row.
  // A tree selection's walk steps along the view's own rows of the
  // selected ones.
  const std::vector<std::string> expansions = {collapseAll, collapseRow, expandAll, expandRow, expandToPath, mapExpanded};
  std::vector<std::string> collapsed = expansions;
  collapsed.push_back(selectionForeach);
  refused("gtk_tree_view_collapse_all", collapsed, touching("touchingCollapse", pointer("self", "GObject")));
  refused("gtk_tree_view_collapse_row", collapsed,
          touching("touchingCollapse", pointer("self", "GObject"), pointer("path", "GtkTreePath")));
  refused("gtk_tree_view_set_model", {collapseAll, expandAll, expandRow}, newModel());
  // An expansion down to a row breaks only on the model the view showed
  // given back from "test-expand-row" of a row on its way, as the expansion
  // of that one row does: its rule is its own, as the census of handlers
  // gives no view back a model it showed, and finds it by probes alone.
  table.push_back(refusedInside("gtk_tree_view_set_model", {expandToPath}, "given-back re-entry", newModel()));
  // An icon view's unselection reads its item after telling the program.
  refused("gtk_icon_view_set_model", {selectedForeach, unselectPath}, newModel());
  // The same views' models given by name through their buildable, and the
  // views destroyed or taken out of their containers.
  const std::vector<std::string> viewWalks = {selectedForeach, collapseAll, expandAll, expandRow, mapExpanded};
  std::vector<std::string> modelRuns = viewWalks;
  modelRuns.push_back(unselectPath);
  refused("gtk_buildable_set_buildable_property", modelRuns,
          touching("touchingProperty", pointer("self", "GObject"),
                   call("Guards::addressOf", {call("Guards::NamedValue", {value("name"), pointer("value", "GValue")})})));
  // A notebook's page while it adds it, and a status bar's message while
  // it pushes it: the page removed by number, taken out or destroyed; the
  // message popped or removed with those of its context.
  std::vector<std::string> pageRuns;
  for (const char* insertion : {"gtk_notebook_append_page", "gtk_notebook_insert_page", "gtk_notebook_prepend_page"}) {
    pageRuns.push_back(insertion);
    pageRuns.push_back(std::string(insertion) + "_menu");
  }
  // The same through the program's handlers of a notebook's "switch-page"
  // and "page-added", whoever emitted them: GTK goes on with the notebook,
  // and from "switch-page" (before its own switch) with the page it
  // switches to. Their rule is their own: the census of handlers gives a
  // call the page a signal tells only inside the program's runs that stand
  // on one, and the census of the notebook's signals finds them.
  const auto toldPage = [&](const std::string& identifier, std::vector<std::string> signals,
                            std::vector<Operand> touch) {
    table.push_back(refusedInside(identifier, std::move(signals), "page-signal re-entry", std::move(touch)));
  };
  toldPage("gtk_notebook_remove_page", {"switch-page"},
           touching("touchingPage", pointer("self", "GObject"), literal("nullptr"), value("page_num")));
  toldPage("gtk_notebook_detach_tab", {"switch-page"},
           touching("touchingChild", pointer("self", "GObject"), widget("child")));
  toldPage("gtk_container_remove", {"switch-page"},
           touching("touchingChild", pointer("self", "GObject"), widget("widget")));
  toldPage("gtk_widget_destroy", {"switch-page", "page-added"}, touching("touchingWidget", pointer("self", "GObject")));
  refused("gtk_notebook_remove_page", pageRuns,
          touching("touchingPage", pointer("self", "GObject"), literal("nullptr"), value("page_num")));
  refused("gtk_notebook_detach_tab", pageRuns, touching("touchingChild", pointer("self", "GObject"), widget("child")));
  refused("gtk_container_remove", pageRuns, touching("touchingChild", pointer("self", "GObject"), widget("widget")));
  // A run's receiver destroyed inside it (or what holds it, or the page it
  // adds): every run on a widget whose walk GTK goes on with.
  std::vector<std::string> widgetRuns = pageRuns;
  widgetRuns.insert(widgetRuns.end(), viewWalks.begin(), viewWalks.end());
  for (const std::string box : {"gtk_flow_box", "gtk_list_box"}) {
    for (const char* run : {"_bind_model", "_selected_foreach", "_set_filter_func", "_set_sort_func"}) {
      widgetRuns.push_back(box + run);
    }
  }
  // A scale's layout of its value, which asks the program to format it,
  // and a menu's popup, which asks the program where to place it.
  for (const char* run : {unselectPath.c_str(), "gtk_scale_get_layout", "gtk_statusbar_push", "gtk_menu_popup",
                          "gtk_menu_popup_for_device"}) {
    widgetRuns.push_back(run);
  }
  refused("gtk_widget_destroy", widgetRuns, touching("touchingWidget", pointer("self", "GObject")));
  // A pop frees the newest message of its context, an emptying all of them.
  refused("gtk_statusbar_pop", {"gtk_statusbar_push"},
          touching("touchingNewest", pointer("self", "GObject"), literal("nullptr"), value("context_id")));
  refused("gtk_statusbar_remove_all", {"gtk_statusbar_push"},
          touching("touchingContext", pointer("self", "GObject"), literal("nullptr"), value("context_id")));
  // One message by its number: an older one of the context is taken.
  refused("gtk_statusbar_remove", {"gtk_statusbar_push"},
          touching("touchingMessage", pointer("self", "GObject"), call("Guards::addressOf", {value("message_id")}),
                   value("context_id")));
  // The walks that call a function of the program tell their run where
  // they are at each call.
  table.push_back({foreach, "", "-", "Guards::treeModelForeach", {}, Placement::Instead});
  table.push_back({selectedForeach, "", "-", "Guards::iconViewSelectedForeach", {}, Placement::Instead});
  table.push_back({mapExpanded, "", "-", "Guards::treeViewMapExpandedRows", {}, Placement::Instead});
  // A tree view's expansions and collapses by the library know their view
  // and the row they were called for; the view's signals tell where they
  // are.
  table.push_back({expandAll, "", "-", "Guards::treeViewExpandAll", {}, Placement::Instead});
  table.push_back({expandRow, "", "-", "Guards::treeViewExpandRow", {}, Placement::Instead});
  table.push_back({expandToPath, "", "-", "Guards::treeViewExpandToPath", {}, Placement::Instead});
  table.push_back({collapseAll, "", "-", "Guards::treeViewCollapseAll", {}, Placement::Instead});
  table.push_back({collapseRow, "", "-", "Guards::treeViewCollapseRow", {}, Placement::Instead});
  // The program's turns of the main loop, told with the runs under way as
  // they begin: a refusal inside a turn nested in a run names a way round
  // that holds there (MainTurns.hpp).
  table.push_back({"gtk_main", "", "-", "Guards::mainTurnMain", {}, Placement::Instead});
  table.push_back({"gtk_main_iteration", "", "-", "Guards::mainTurnIteration", {}, Placement::Instead});
  table.push_back({"gtk_main_iteration_do", "", "-", "Guards::mainTurnIterationDo", {}, Placement::Instead});
  table.push_back({"gtk_dialog_run", "", "-", "Guards::mainTurnDialogRun", {}, Placement::Instead});
  // A tree view's cursor set, inside which the functions GTK calls take a
  // new model (EditStarts.hpp).
  table.push_back({"gtk_tree_view_set_cursor_on_cell", "", "-", "Guards::treeViewSetCursorOnCell", {}, Placement::Instead});
  table.push_back({"gtk_tree_view_set_cursor", "", "-", "Guards::treeViewSetCursor", {}, Placement::Instead});
  // A builder's handlers are the program's closures, heard as those
  // connected through the binding.
  table.push_back({"gtk_builder_connect_signals", "", "-", "Guards::builderConnectSignals", {}, Placement::Instead});
  // A tree store's clear tells its run where it is from each removal.
  table.push_back({"gtk_tree_store_clear", "", "-", "Guards::treeStoreClear", {}, Placement::Instead});
  // A view made or given a model through the binding, and a combo box
  // made with one, is searched as a listener of its model wherever it is (a
  // window's widgets are searched as well).
  for (const char* view : {"gtk_tree_view_new", "gtk_tree_view_new_with_model", "gtk_icon_view_new",
                           "gtk_icon_view_new_with_model", "gtk_icon_view_new_with_area",
                           "gtk_combo_box_new_with_model", "gtk_combo_box_new_with_model_and_entry"}) {
    table.push_back({view, "", "-", "noteListeningViewMade", {result()}, Placement::After});
  }
  for (const char* view : {"gtk_tree_view_set_model", "gtk_icon_view_set_model"}) {
    table.push_back({view, "", "-", "noteListeningView", {pointer("self", "GtkWidget")}, Placement::After});
  }
  // A view or a combo box given a model inside one of the model's
  // insertions joins its listeners as the insertion runs: its setter, which
  // connects to a model only in place of another, notes it.
  table.push_back({"gtk_tree_view_set_model", "", "-", "Guards::treeViewSetModel", {}, Placement::Instead});
  table.push_back({"gtk_icon_view_set_model", "", "-", "Guards::iconViewSetModel", {}, Placement::Instead});
  table.push_back({"gtk_combo_box_set_model", "", "-", "Guards::comboBoxSetModel", {}, Placement::Instead});
  // A view or a combo box given a model by name, or a combo box given one,
  // may show a model over a store that a search kept with the store has not
  // met: the store is searched again.
  for (const char* given : {"GtkTreeView:model", "GtkIconView:model", "GtkComboBox:model"}) {
    table.push_back({given, "", "-", "noteModelGiven", {}, Placement::Kept});
  }
  table.push_back({"gtk_combo_box_set_model", "", "-", "noteModelGiven", {pointer("self", "GObject")}, Placement::After});
  // A filter or a sort model the binding makes listens to its child model
  // whether a view shows it or not: searched as well, however it is made.
  for (const char* model : {"gtk_tree_model_filter_new", "gtk_tree_model_sort_new_with_model"}) {
    table.push_back({model, "", "-", "noteListeningModel", {result()}, Placement::After});
  }
  for (const char* child : {"GtkTreeModelFilter:child-model", "GtkTreeModelSort:model"}) {
    table.push_back({child, "", "-", "noteListeningModelMade", {}, Placement::Kept});
  }
  // An entry completion given a model or an entry through the binding is
  // found as its filter's owner, with an entry or without one.
  table.push_back({"gtk_entry_completion_set_model", "", "-", "noteCompletionGivenModel", {pointer("self", "GObject")},
                   Placement::After});
  table.push_back({"gtk_entry_set_completion", "", "-", "noteCompletion", {pointer("completion", "GObject")},
                   Placement::After});
  table.push_back({"GtkEntryCompletion:model", "", "-", "noteCompletionMade", {}, Placement::Kept});
  table.push_back({selectionForeach, "", "-", "Guards::treeSelectionSelectedForeach", {}, Placement::Instead});
}

}  // namespace LumoGen::Guards

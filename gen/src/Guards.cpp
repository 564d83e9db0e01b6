#include "Guards.hpp"

#include <algorithm>
#include <set>
#include <vector>
#include <sstream>

#include "Text.hpp"

namespace LumoGen::Guards {

namespace {

// How an argument reaches a guard.
enum class As {
  Pointer,  // the wrapper's C pointer seen as `cType`, nullptr when absent
  Value,    // a number or a text as it is
  Enum,     // an enumeration's number
  Count,    // a list's element count, none when absent
  Given,    // whether an optional argument is given
  Result,   // the C result of the call
  Call,     // what `function` answers for `operands` (the widget held now)
  Widget,   // the wrapper's C pointer if it is a widget, nullptr otherwise
  None,     // nothing: a receiver that is no widget
  Owner,    // the widget `function` answers for the receiver part `argument` of it
  Text,     // `argument` itself, as a C++ text literal
  Literal,  // `argument` itself, as C++
};

struct Operand {
  std::string argument;
  As as = As::Value;
  std::string cType;
  std::string function;
  std::vector<Operand> operands;
};

Operand widget(const std::string& argument) { return {argument, As::Pointer, "GtkWidget", "", {}}; }
Operand widgetIfOne(const std::string& argument) { return {argument, As::Widget, "", "", {}}; }
Operand pointer(const std::string& argument, const std::string& cType) { return {argument, As::Pointer, cType, "", {}}; }
Operand value(const std::string& argument) { return {argument, As::Value, "", "", {}}; }
Operand enumeration(const std::string& argument) { return {argument, As::Enum, "", "", {}}; }
Operand count(const std::string& argument) { return {argument, As::Count, "", "", {}}; }
Operand given(const std::string& argument) { return {argument, As::Given, "", "", {}}; }
Operand result() { return {"", As::Result, "", "", {}}; }
Operand none() { return {"", As::None, "", "", {}}; }
Operand text(const std::string& literal) { return {literal, As::Text, "", "", {}}; }
Operand literal(const std::string& expression) { return {expression, As::Literal, "", "", {}}; }
// The widget a part of it (`receiver`, seen as `cType`) belongs to, as
// `getter` answers; none while the part is made.
Operand ownerOf(const std::string& receiver, const std::string& cType, const std::string& getter) {
  return {receiver, As::Owner, cType, "::" + getter, {}};
}
Operand call(const std::string& function, std::vector<Operand> operands) {
  return {"", As::Call, "", function, std::move(operands)};
}

enum class Placement {
  Before,      // a refusal before anything reaches GTK
  After,       // a note after the call, for a later refusal
  Instead,     // `function` is called in place of GTK's own
  LentResult,  // the result is taken with a reference of the binding's own
  Kept,        // an argument GTK keeps without a reference: the receiver holds one
  Setting,     // a property's setter and construction value
  Clearing,    // a property's clear accessor
  Extent,      // an object `function` made before the call and kept for its extent
};

struct Guard {
  std::string identifier;  // the C identifier, or "CType:property-name"
  std::string rule;        // what the tests call its kind; empty for a note
  std::string argument;    // the guarded GIR parameter, or "-"
  std::string function;    // a function of Lumo::Gtk::Guards, or a C function for Instead
  std::vector<Operand> operands;
  Placement placement = Placement::Before;
  // The guard lets through the widget the receiver holds in that place
  // given again, or its own member moved within it, as GTK takes them.
  bool twin = false;
  std::vector<std::string> inside = {};  // rule "re-entry": the runs (C identifiers) the operation is refused in
  // ... and what the operation frees, moves or replaces there: a maker of
  // Guards::Touch and its two pointers and number; none for everything.
  std::vector<Operand> touch = {};
  // The guard lets through a member in no container that says nothing of
  // one, as GTK passes it by.
  bool loose = false;
  // Rules the same call refuses by as well, each with its argument: one pass
  // over arguments that share what it asks (a store's columns).
  std::vector<std::pair<std::string, std::string>> also = {};
  // The guard judges only while a run is under way: a call outside any run
  // pays the test alone, not its operands.
  bool insideRuns = false;
};

// A widget the receiver adopts; `current`, if given, is the one it holds in
// that place now, which GTK takes again unchanged.
Guard adopt(const std::string& identifier, const std::string& argument) {
  return {identifier, "adopt", argument, "refuseUnadoptableWidget", {widget("self"), widget(argument)}};
}
Guard adoptAgain(const std::string& identifier, const std::string& argument, Operand current) {
  Guard guard = adopt(identifier, argument);
  guard.operands.push_back(std::move(current));
  guard.twin = true;
  return guard;
}
// The same, with the current one read by a getter of the receiver.
Guard adoptAgainFrom(const std::string& identifier, const std::string& argument, const std::string& getter,
                     const std::string& receiverType) {
  return adoptAgain(identifier, argument, call("::" + getter, {pointer("self", receiverType)}));
}

// A guard that refuses no widget for having a parent: it lets the twins
// through as they are.
Guard twice(Guard guard) {
  guard.twin = true;
  return guard;
}

// A menu attached to the item it is given to: the one attached there now
// passes. `getter`, if given, reads the menu the receiver shows now, for a
// receiver that attaches it to a widget of its own.
Guard attachMenu(const std::string& identifier, const std::string& argument, const std::string& getter = "",
                 const std::string& receiverType = "") {
  Guard guard{identifier, "adopt", argument, "refuseUnattachableMenu", {widget("self"), widget(argument)}};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("self", receiverType)}));
  guard.twin = true;
  return guard;
}

// A property whose setter adopts its value: the receiver is `object`.
Guard adoptValue(const std::string& property, const std::string& getter = "", const std::string& receiverType = "") {
  Guard guard{property, "adopt", "-", "refuseUnadoptableWidget", {widget("object"), widget("value")}, Placement::Setting};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("object", receiverType)}));
  guard.twin = !getter.empty();
  return guard;
}
Guard attachMenuValue(const std::string& property, const std::string& getter = "", const std::string& receiverType = "") {
  Guard guard{property, "adopt", "-", "refuseUnattachableMenu", {widget("object"), widget("value")}, Placement::Setting};
  if (!getter.empty()) guard.operands.push_back(call("::" + getter, {pointer("object", receiverType)}));
  guard.twin = true;
  return guard;
}

Guard emptyPath(const std::string& identifier) {
  return {identifier, "empty-path", "path", "refuseEmptyPath", {pointer("path", "GtkTreePath")}};
}

// A member of the receiver's, refused only when it is another's or says it
// is selected: GTK passes by one in no container that says it is not.
Guard selectedMember(const std::string& identifier, const std::string& argument) {
  Guard guard{identifier, "member", argument, "refuseForeignSelected", {widget("self"), widget(argument)}};
  guard.loose = true;
  return guard;
}

Guard cellOfThisParent(const std::string& identifier) {
  return {identifier, "member", "cell", "refuseForeignCell", {pointer("self", "AtkObject"), pointer("cell", "AtkObject")}};
}

Guard refusal(const std::string& identifier, const std::string& rule, const std::string& argument,
              const std::string& function, std::vector<Operand> operands) {
  return {identifier, rule, argument, function, std::move(operands)};
}

// A store's cell setters: the columns they are given, and in the same pass
// the values for them.
Guard storeCells(const std::string& identifier) {
  Guard guard = refusal(identifier, "range", "columns", "refuseForeignColumns",
                        {pointer("self", "GtkTreeModel"), value("columns"), value("values")});
  guard.also = {{"cell", "values"}};
  return guard;
}
Guard storeCell(const std::string& identifier) {
  Guard guard = refusal(identifier, "range", "column", "refuseUnstorableValue",
                        {pointer("self", "GtkTreeModel"), value("column"), value("value")});
  guard.also = {{"cell", "value"}};
  return guard;
}

// A widget a file chooser shows beside its files: the chooser may be no
// widget (the native one), and holds the widget in an inner box.
Guard chooserWidget(const std::string& identifier, const std::string& argument, const std::string& getter) {
  Guard guard = refusal(identifier, "adopt", argument, "refuseUnadoptableWidget",
                        {widgetIfOne("self"), widget(argument), call("::" + getter, {pointer("self", "GtkFileChooser")})});
  guard.twin = true;
  return guard;
}

// An enumeration argument, refused for a number that is none of its values;
// `getType` is the C function of the enumeration's type. `rule` is
// "enumeration" where GTK keeps the number and fails on it later (the census
// of enumerations finds those), "range" where it indexes by it at once.
Guard undefinedValue(const std::string& identifier, const std::string& argument, const std::string& getType,
                     const std::string& rule = "enumeration") {
  return {identifier, rule, argument, "refuseUndefinedValue", {call("::" + getType, {}), enumeration(argument)}};
}
// The same for the property that setter writes, typed, by name and at
// construction: the value tells its enumeration.
Guard undefinedPropertyValue(const std::string& property) {
  return {property, "enumeration", "-", "refuseUndefinedMember", {value("value")}, Placement::Setting};
}

// An operation GTK crashes in on a receiver it has destroyed.
Guard destroyed(const std::string& identifier) {
  return {identifier, "destroyed", "-", "refuseDestroyed", {pointer("self", "GObject")}};
}
// The same for a property's setter.
Guard destroyedValue(const std::string& property) {
  Guard guard = destroyed(property);
  guard.operands = {pointer("object", "GObject")};
  guard.placement = Placement::Setting;
  return guard;
}

// An object argument GTK keeps without a reference of its own: the receiver
// (`receiver`, the result for a constructor) holds one under `place` until
// it is finalised.
Guard kept(const std::string& identifier, const std::string& argument, Operand receiver, const std::string& place) {
  return {identifier, "keep-alive", argument, "keepWithReceiver",
          {std::move(receiver), pointer(argument, "GObject"), text(place)}, Placement::Kept};
}
// The same for a property's object, however it is given: the runtime hands
// every write and construction of the property to the keeper.
Guard keptValue(const std::string& property) {
  return {property, "keep-alive", "-", "keepPropertyObject", {}, Placement::Kept};
}

// An operation GTK cannot run on a receiver from inside the run of one of
// `runs` on it when it frees, moves or replaces what the run stands on:
// `touch` (a maker of Guards::Touch and its operands) says what it does,
// none for everything the run walks.
Guard refusedInside(const std::string& identifier, std::vector<std::string> runs, const std::string& rule = "re-entry",
                    std::vector<Operand> touch = {}) {
  Guard guard{identifier, rule, "-", "RunningCall", {pointer("self", "GObject")}, Placement::Extent};
  guard.inside = std::move(runs);
  guard.touch = std::move(touch);
  return guard;
}

// What operations touch of what runs stand on.
std::vector<Operand> touching(const std::string& maker, Operand first, Operand second = literal("nullptr"),
                              Operand number = literal("0")) {
  return {literal("Guards::" + maker), std::move(first), std::move(second), std::move(number)};
}
std::vector<Operand> rowOfSelf(const std::string& argument, const std::string& cType) {
  return touching(cType == "GtkTreePath" ? "touchingPath" : "touchingRow", pointer("self", "GtkTreeModel"),
                  pointer(argument, cType));
}

// A view's model: only another model than the one it shows replaces its
// rows (GTK returns at once for its own).
std::vector<Operand> newModel() {
  return touching("touchingModel", pointer("self", "GObject"), pointer("model", "GObject"));
}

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
        {"gtk_statusbar_push", call("Guards::standingOnContext", {value("context_id")})},
    };
    // A tree store's insertion: the new row as GTK fills it in the call's
    // own iterator, before anything runs, wherever it puts it.
    for (const char* insertion : {"gtk_tree_store_append", "gtk_tree_store_insert", "gtk_tree_store_insert_with_valuesv",
                                  "gtk_tree_store_prepend"}) {
      rows.push_back({insertion, call("Guards::standingOnNewRow",
                                      {pointer("parent", "GtkTreeIter"), pointer("iter", "GtkTreeIter")})});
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

Guard clearing(const std::string& property) {
  return {property, "clear", "-", "refuseClearing", {}, Placement::Clearing};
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
  // (A list store's moves tell a reordering even of a row before or after
  // itself; GTK returns at once only from a swap of a row with itself and
  // from the sort column and order the sortable has.)
  for (const char* reordering : {"gtk_list_store_move_after", "gtk_list_store_move_before", "gtk_list_store_reorder"}) {
    refused(reordering, {selectedForeach});
  }
  refused("gtk_list_store_swap", {selectedForeach},
          touching("touchingSwap", pointer("a", "GtkTreeIter"), pointer("b", "GtkTreeIter")));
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
    hiding(store + "_set_valuesv",
           touching("touchingCells", pointer("self", "GObject"),
                    call("Guards::addressOf", {call("Guards::cellsOf", {row, value("columns"), value("values")})})));
    hiding(store + "_set_value",
           touching("touchingCells", pointer("self", "GObject"),
                    call("Guards::addressOf", {call("Guards::cellOf", {row, value("column"), value("value")})})));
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
  const Operand treeStore = pointer("self", "GObject"), parent = pointer("parent", "GtkTreeIter");
  building("gtk_tree_store_append", touching("touchingInsertion", treeStore, parent, literal("-1")));
  building("gtk_tree_store_prepend", touching("touchingInsertion", treeStore, parent, literal("0")));
  building("gtk_tree_store_insert", touching("touchingInsertion", treeStore, parent, value("position")));
  building("gtk_tree_store_insert_with_valuesv", touching("touchingInsertion", treeStore, parent, value("position")));
  for (const auto& [insertion, after] :
       {std::pair{"gtk_tree_store_insert_after", "1"}, {"gtk_tree_store_insert_before", "0"}}) {
    building(insertion, touching("touchingInsertionBeside", treeStore,
                                 call("Guards::addressOf",
                                      {call("Guards::besideOf", {parent, pointer("sibling", "GtkTreeIter")})}),
                                 literal(after)));
  }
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
  table.push_back({"gtk_statusbar_push", "", "-", "notePushedMessage", {pointer("self", "GtkStatusbar"), result()},
                   Placement::After});
  // A bar the binding makes has no push before the count's.
  table.push_back({"gtk_statusbar_new", "", "-", "noteNewStatusbar", {result()}, Placement::After});
  // The walks that call a function of the program tell their run where
  // they are at each call.
  table.push_back({foreach, "", "-", "Guards::treeModelForeach", {}, Placement::Instead});
  table.push_back({selectedForeach, "", "-", "Guards::iconViewSelectedForeach", {}, Placement::Instead});
  table.push_back({mapExpanded, "", "-", "Guards::treeViewMapExpandedRows", {}, Placement::Instead});
  // A tree view's collapses by the library are told where they are by its
  // "row-collapsed", whose hook is held for their extent.
  table.push_back({collapseAll, "", "-", "Guards::treeViewCollapseAll", {}, Placement::Instead});
  table.push_back({collapseRow, "", "-", "Guards::treeViewCollapseRow", {}, Placement::Instead});
  // A tree store's clear tells its run where it is from each removal.
  table.push_back({"gtk_tree_store_clear", "", "-", "Guards::treeStoreClear", {}, Placement::Instead});
  // A view made or given a model through the binding is searched as a
  // listener of its model wherever it is (a window's widgets are searched
  // as well).
  for (const char* view : {"gtk_tree_view_new", "gtk_tree_view_new_with_model", "gtk_icon_view_new",
                           "gtk_icon_view_new_with_model", "gtk_icon_view_new_with_area"}) {
    table.push_back({view, "", "-", "noteListeningView", {result()}, Placement::After});
  }
  for (const char* view : {"gtk_tree_view_set_model", "gtk_icon_view_set_model"}) {
    table.push_back({view, "", "-", "noteListeningView", {pointer("self", "GtkWidget")}, Placement::After});
  }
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
  table.push_back({"gtk_entry_completion_set_model", "", "-", "noteCompletion", {pointer("self", "GObject")},
                   Placement::After});
  table.push_back({"gtk_entry_set_completion", "", "-", "noteCompletion", {pointer("completion", "GObject")},
                   Placement::After});
  table.push_back({"GtkEntryCompletion:model", "", "-", "noteCompletionMade", {}, Placement::Kept});
  table.push_back({selectionForeach, "", "-", "Guards::treeSelectionSelectedForeach", {}, Placement::Instead});
}

// A store's change judged by who has heard the row signal the program's
// handler runs from: `change` names it (a Guards::StoreChange), `row`,
// `other` and `position` the arguments that tell where it falls (a number
// stands for itself; none, for nothing).
Guard unheardChange(const std::string& identifier, const std::string& change, const std::string& row,
                    const std::string& other, const std::string& position) {
  const auto iter = [](const std::string& name) {
    return name.empty() ? literal("nullptr") : pointer(name, "GtkTreeIter");
  };
  const bool number = position.empty() || position.find_first_not_of("-0123456789") == std::string::npos;
  // The cells a write writes, as the filters' judgement reads them too.
  const auto written = [&]() {
    return change == "CellWrite" ? call("Guards::cellOf", {iter(row), value("column"), value("value")})
                                 : call("Guards::cellsOf", {iter(row), value("columns"), value("values")});
  };
  const bool writes = change == "CellWrite" || change == "CellsWrite" || change == "FilledInsertion";
  // A removal tells whether its iterator is the one GTK lent the running
  // handler; a reordering into an order, the order.
  const Operand changed = change == "Removal" ? call("Guards::removalBy", {value(row)})
                                              : literal("Guards::StoreChange::" + change);
  Guard guard{identifier, "unheard", "-", "refuseChangeBeforeListeners",
              {pointer("self", "GObject"), changed, iter(row),
               change == "Sorting"        ? call("Guards::addressOf", {enumeration(other)})
               : writes                   ? call("Guards::addressOf", {written()})
               : change == "ReorderingTo" ? call("Guards::addressOf", {value("new_order")})
                                          : iter(other),
               number ? literal(position.empty() ? "-1" : position) : value(position)}};
  guard.insideRuns = true;
  return guard;
}

// A row of the table as plain data, which the compiler lays out as it stands
// rather than building every guard in one function: the form of one of the
// makers above with its texts, or, for a guard of operands of its own, a
// function that makes it.
enum class Form {
  Made, Destroyed, DestroyedValue, Adopt, AdoptAgainFrom, EmptyPath, Clearing, UndefinedValue, AdoptValue,
  AttachMenuValue, AttachMenu, UndefinedPropertyValue, KeptValue, SelectedMember, StoreCells, StoreCell, ChooserWidget,
  UnheardChange,
};

struct Row {
  Form form = Form::Made;
  const char* first = nullptr;
  const char* second = nullptr;
  const char* third = nullptr;
  const char* fourth = nullptr;
  const char* fifth = nullptr;
  Guard (*make)() = nullptr;
};

std::string textOf(const char* value) { return value == nullptr ? std::string() : std::string(value); }

Guard guardOf(const Row& row) {
  const std::string a = textOf(row.first), b = textOf(row.second), c = textOf(row.third), d = textOf(row.fourth),
                    e = textOf(row.fifth);
  switch (row.form) {
    case Form::Made: return row.make();
    case Form::Destroyed: return destroyed(a);
    case Form::DestroyedValue: return destroyedValue(a);
    case Form::Adopt: return adopt(a, b);
    case Form::AdoptAgainFrom: return adoptAgainFrom(a, b, c, d);
    case Form::EmptyPath: return emptyPath(a);
    case Form::Clearing: return clearing(a);
    case Form::UndefinedValue: return row.fourth == nullptr ? undefinedValue(a, b, c) : undefinedValue(a, b, c, d);
    case Form::AdoptValue: return adoptValue(a, b, c);
    case Form::AttachMenuValue: return attachMenuValue(a, b, c);
    case Form::AttachMenu: return attachMenu(a, b, c, d);
    case Form::UndefinedPropertyValue: return undefinedPropertyValue(a);
    case Form::KeptValue: return keptValue(a);
    case Form::SelectedMember: return selectedMember(a, b);
    case Form::StoreCells: return storeCells(a);
    case Form::StoreCell: return storeCell(a);
    case Form::ChooserWidget: return chooserWidget(a, b, c);
    case Form::UnheardChange: return unheardChange(a, b, c, d, e);
  }
  return row.make();
}

std::vector<Guard> makeTable() {
  static constexpr Row firstRows[] = {
      // Receivers GTK has destroyed, refused before any other guard reads
      // them.
      {Form::Destroyed, "gtk_action_bar_get_center_widget"},
      {Form::Destroyed, "gtk_action_bar_set_center_widget"},
      {Form::Destroyed, "gtk_app_chooser_get_app_info"},
      {Form::Destroyed, "gtk_app_chooser_refresh"},
      {Form::Destroyed, "gtk_app_chooser_dialog_get_widget"},
      {Form::Destroyed, "gtk_application_window_set_help_overlay"},
      {Form::Destroyed, "gtk_application_window_set_show_menubar"},
      {Form::Destroyed, "gtk_assistant_next_page"},
      {Form::Destroyed, "gtk_color_selection_dialog_get_color_selection"},
      {Form::Destroyed, "gtk_dialog_run"},
      {Form::Destroyed, "gtk_expander_set_expanded"},
      {Form::Destroyed, "gtk_expander_set_label"},
      {Form::Destroyed, "gtk_expander_set_label_widget"},
      {Form::Destroyed, "gtk_file_chooser_add_choice"},
      {Form::Destroyed, "gtk_file_chooser_get_choice"},
      {Form::Destroyed, "gtk_file_chooser_remove_choice"},
      {Form::Destroyed, "gtk_file_chooser_select_filename"},
      {Form::Destroyed, "gtk_file_chooser_select_uri"},
      {Form::Destroyed, "gtk_file_chooser_set_choice"},
      {Form::Destroyed, "gtk_file_chooser_set_filename"},
      {Form::Destroyed, "gtk_file_chooser_set_local_only"},
      {Form::Destroyed, "gtk_file_chooser_set_select_multiple"},
      {Form::Destroyed, "gtk_file_chooser_set_uri"},
      {Form::Destroyed, "gtk_font_chooser_set_font"},
      {Form::Destroyed, "gtk_font_chooser_set_font_desc"},
      {Form::Destroyed, "gtk_font_chooser_set_language"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_cancel_button"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_font_selection"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_ok_button"},
      {Form::Destroyed, "gtk_font_selection_get_face_list"},
      {Form::Destroyed, "gtk_font_selection_get_family_list"},
      {Form::Destroyed, "gtk_font_selection_get_preview_entry"},
      {Form::Destroyed, "gtk_font_selection_get_size_entry"},
      {Form::Destroyed, "gtk_font_selection_get_size_list"},
      {Form::Destroyed, "gtk_menu_popup"},
      {Form::Destroyed, "gtk_menu_popup_at_widget"},
      {Form::Destroyed, "gtk_menu_popup_for_device"},
      {Form::Destroyed, "gtk_menu_set_tearoff_state"},
      {Form::Destroyed, "gtk_text_view_move_mark_onscreen"},
      {Form::Destroyed, "gtk_text_view_place_cursor_onscreen"},
      {Form::DestroyedValue, "GtkApplicationWindow:show-menubar"},
      {Form::DestroyedValue, "GtkExpander:expanded"},
      {Form::DestroyedValue, "GtkExpander:label"},
      {Form::DestroyedValue, "GtkExpander:label-widget"},
      {Form::DestroyedValue, "GtkFileChooser:local-only"},
      {Form::DestroyedValue, "GtkFileChooser:select-multiple"},
      {Form::DestroyedValue, "GtkFontChooser:font"},
      {Form::DestroyedValue, "GtkFontChooser:language"},
      {Form::DestroyedValue, "GtkMenu:tearoff-state"},
      {Form::DestroyedValue, "GtkMessageDialog:secondary-text"},
      {Form::DestroyedValue, "GtkMessageDialog:use-markup"},
      {Form::DestroyedValue, "GtkModelButton:icon"},
      {Form::DestroyedValue, "GtkModelButton:iconic"},
      {Form::DestroyedValue, "GtkModelButton:text"},
      {Form::DestroyedValue, "GtkModelButton:use-markup"},
      // An accessible of a tree view GTK destroyed: GTK asks it for the view.
      {Form::Destroyed, "gtk_cell_accessible_parent_activate"},
      {Form::Destroyed, "gtk_cell_accessible_parent_get_child_index"},
      {Form::Destroyed, "gtk_cell_accessible_parent_get_renderer_state"},
      // Containers and the widgets they adopt.
      {Form::Adopt, "gtk_container_add", "widget"},
      {Form::Adopt, "gtk_box_pack_start", "child"},
      {Form::Adopt, "gtk_box_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_box_set_center_widget", "widget", "gtk_box_get_center_widget", "GtkBox"},
      {Form::Adopt, "gtk_fixed_put", "widget"},
      {Form::Adopt, "gtk_grid_attach", "child"},
      {Form::Adopt, "gtk_grid_attach_next_to", "child"},
      {Form::Adopt, "gtk_table_attach", "child"},
      {Form::Adopt, "gtk_table_attach_defaults", "widget"},
      {Form::Adopt, "gtk_layout_put", "child_widget"},
      {Form::AdoptAgainFrom, "gtk_paned_add1", "child", "gtk_paned_get_child1", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_add2", "child", "gtk_paned_get_child2", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_pack1", "child", "gtk_paned_get_child1", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_pack2", "child", "gtk_paned_get_child2", "GtkPaned"},
      {Form::Adopt, "gtk_overlay_add_overlay", "widget"},
      {Form::Adopt, "gtk_header_bar_pack_start", "child"},
      {Form::Adopt, "gtk_header_bar_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_header_bar_set_custom_title", "title_widget", "gtk_header_bar_get_custom_title",
       "GtkHeaderBar"},
      {Form::Adopt, "gtk_action_bar_pack_start", "child"},
      {Form::Adopt, "gtk_action_bar_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_action_bar_set_center_widget", "center_widget", "gtk_action_bar_get_center_widget",
       "GtkActionBar"},
      {Form::Adopt, "gtk_frame_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_expander_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_scrolled_window_add_with_viewport", "child"},
      {Form::Adopt, "gtk_stack_add_named", "child"},
      {Form::Adopt, "gtk_stack_add_titled", "child"},
      {Form::Adopt, "gtk_list_box_insert", "child"},
      {Form::Adopt, "gtk_list_box_prepend", "child"},
      {.make = []() -> Guard {
        return adoptAgain("gtk_list_box_set_placeholder", "placeholder",
                          call("Guards::currentPlaceholder", {pointer("self", "GtkListBox"), widget("placeholder")}));
      }},
      // The list box gives a row's header its parent when it next updates
      // its headers, not in this call.
      {.make = []() -> Guard {
        return twice({"gtk_list_box_row_set_header",
                      "adopt-later",
                      "header",
                      "refuseUnadoptableWidget",
                      {widget("self"), widget("header"),
                       call("Guards::headerOfSameList", {pointer("self", "GtkListBoxRow"), widget("header")})}});
      }},
      {Form::Adopt, "gtk_flow_box_insert", "widget"},
      {Form::Adopt, "gtk_dialog_add_action_widget", "child"},
      {Form::Adopt, "gtk_menu_shell_append", "child"},
      {Form::Adopt, "gtk_menu_shell_prepend", "child"},
      {Form::Adopt, "gtk_menu_shell_insert", "child"},
      {Form::Adopt, "gtk_toolbar_insert", "item"},
      {Form::Adopt, "gtk_assistant_append_page", "page"},
      {Form::Adopt, "gtk_assistant_prepend_page", "page"},
      {Form::Adopt, "gtk_assistant_insert_page", "page"},
      {Form::AdoptAgainFrom, "gtk_tool_button_set_label_widget", "label_widget", "gtk_tool_button_get_label_widget",
       "GtkToolButton"},
      {Form::AdoptAgainFrom, "gtk_tool_button_set_icon_widget", "icon_widget", "gtk_tool_button_get_icon_widget",
       "GtkToolButton"},
      {Form::Adopt, "gtk_tool_item_group_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_text_view_add_child_in_window", "child"},
      {Form::Adopt, "gtk_text_view_add_child_at_anchor", "child"},
      {Form::Adopt, "gtk_info_bar_add_action_widget", "child"},
      {Form::Adopt, "gtk_assistant_add_action_widget", "child"},
      {Form::Adopt, "gtk_tool_item_group_insert", "item"},
      {Form::AdoptAgainFrom, "gtk_button_set_image", "image", "gtk_button_get_image", "GtkButton"},
      {Form::AdoptAgainFrom, "gtk_image_menu_item_set_image", "image", "gtk_image_menu_item_get_image",
       "GtkImageMenuItem"},
      {Form::AdoptAgainFrom, "gtk_message_dialog_set_image", "image", "gtk_message_dialog_get_image",
       "GtkMessageDialog"},
      {Form::AdoptAgainFrom, "gtk_window_set_titlebar", "titlebar", "gtk_window_get_titlebar", "GtkWindow"},
      // A menu's own item moves to the cells it is given.
      {.make = []() -> Guard {
        return adoptAgain("gtk_menu_attach", "child", call("Guards::currentMember", {widget("self"), widget("child")}));
      }},
      // A chooser may be no widget (the native one): a cycle only through
      // one that is.
      {Form::ChooserWidget, "gtk_file_chooser_set_extra_widget", "extra_widget", "gtk_file_chooser_get_extra_widget"},
      {Form::ChooserWidget, "gtk_file_chooser_set_preview_widget", "preview_widget",
       "gtk_file_chooser_get_preview_widget"},
      // A column's widget is placed in its tree view's header: one that
      // holds the view makes a cycle.
      {.make = []() -> Guard {
        return twice(
            refusal("gtk_tree_view_column_set_widget", "adopt", "widget", "refuseUnadoptableWidget",
                    {ownerOf("self", "GtkTreeViewColumn", "gtk_tree_view_column_get_tree_view"), widget("widget"),
                     call("::gtk_tree_view_column_get_widget", {pointer("self", "GtkTreeViewColumn")})}));
      }},
      // The other order: a column whose widget holds the view goes into it
      // (a tree view's buildable appends the columns it is given).
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_append_column", "cycle", "column", "refuseColumnHoldingReceiver",
                       {widget("self"), pointer("column", "GObject")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_insert_column", "cycle", "column", "refuseColumnHoldingReceiver",
                       {widget("self"), pointer("column", "GObject")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_buildable_add_child", "cycle", "child", "refuseColumnHoldingReceiver",
                       {widgetIfOne("self"), pointer("child", "GObject")});
      }},
      // A drag over the toolbar moves the highlighted item at every motion.
      {.make = []() -> Guard {
        return adoptAgain("gtk_toolbar_set_drop_highlight_item", "tool_item",
                          call("Guards::currentDropHighlightItem", {widget("self"), widget("tool_item")}));
      }},
      // A tooltip is no widget; the custom widget it shows now it takes again.
      {.make = []() -> Guard {
        return twice(refusal(
            "gtk_tooltip_set_custom", "adopt", "custom_widget", "refuseUnadoptableWidget",
            {none(), widget("custom_widget"), call("Guards::currentTooltipWidget", {widget("custom_widget")})}));
      }},
      // The receiver is the widget adopted here, and the argument its new parent.
      {.make = []() -> Guard {
        return refusal("gtk_widget_set_parent", "adopt", "widget", "refuseUnadoptableWidget",
                       {widget("parent"), widget("self")});
      }},
      {.make = []() -> Guard {
        return twice(refusal("gtk_widget_reparent", "adopt", "widget", "refuseMoveIntoItself",
                             {widget("self"), widget("new_parent")}));
      }},
      // Menus are attached to the widget they pop up from; the menu tool
      // button attaches its menu to an arrow button of its own.
      {Form::AttachMenu, "gtk_menu_item_set_submenu", "submenu"},
      {Form::AttachMenu, "gtk_menu_button_set_popup", "menu"},
      {Form::AttachMenu, "gtk_menu_tool_button_set_menu", "menu", "gtk_menu_tool_button_get_menu", "GtkMenuToolButton"},
      {.make = []() -> Guard {
        return refusal("gtk_menu_attach_to_widget", "adopt", "menu", "refuseUnattachableMenu",
                       {widget("attach_widget"), widget("self")});
      }},
      // Widgets a menu pops up from, and a menu or a window is attached to.
      {.make = []() -> Guard {
        return refusal("gtk_menu_popup", "cycle", "parent_menu_shell", "refuseCycle",
                       {widget("self"), widget("parent_menu_shell")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_menu_popup_for_device", "cycle", "parent_menu_shell", "refuseCycle",
                       {widget("self"), widget("parent_menu_shell")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_window_set_attached_to", "cycle", "attach_widget", "refuseCycle",
                       {widget("self"), widget("attach_widget")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkWindow:attached-to", "cycle", "-", "refuseCycle", {widget("object"), widget("value")},
                     Placement::Setting};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkMenu:attach-widget", "cycle", "-", "refuseCycle", {widget("object"), widget("value")},
                     Placement::Setting};
      }},
      // A style context's parents, of its own kind.
      {.make = []() -> Guard {
        return refusal("gtk_style_context_set_parent", "cycle", "parent", "refuseStyleContextCycle",
                       {pointer("self", "GtkStyleContext"), pointer("parent", "GtkStyleContext")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkStyleContext:parent",
                     "cycle",
                     "-",
                     "refuseStyleContextCycle",
                     {pointer("object", "GtkStyleContext"), pointer("value", "GtkStyleContext")},
                     Placement::Setting};
      }},
      // Property setters and construction values that adopt.
      {Form::AdoptValue, "GtkContainer:child"},
      // A widget's "parent" is gtk_container_add on the value: the receiver
      // is the widget adopted.
      {.make = []() -> Guard {
        return Guard{"GtkWidget:parent", "cycle", "-", "refuseUnadoptableWidget", {widget("value"), widget("object")},
                     Placement::Setting};
      }},
      {Form::AdoptValue, "GtkButton:image", "gtk_button_get_image", "GtkButton"},
      {Form::AdoptValue, "GtkExpander:label-widget"},
      {Form::AdoptValue, "GtkFrame:label-widget"},
      {Form::AdoptValue, "GtkHeaderBar:custom-title", "gtk_header_bar_get_custom_title", "GtkHeaderBar"},
      {Form::AdoptValue, "GtkImageMenuItem:image", "gtk_image_menu_item_get_image", "GtkImageMenuItem"},
      {Form::AdoptValue, "GtkMessageDialog:image", "gtk_message_dialog_get_image", "GtkMessageDialog"},
      {Form::AdoptValue, "GtkToolButton:icon-widget", "gtk_tool_button_get_icon_widget", "GtkToolButton"},
      {Form::AdoptValue, "GtkToolButton:label-widget", "gtk_tool_button_get_label_widget", "GtkToolButton"},
      {Form::AdoptValue, "GtkToolItemGroup:label-widget"},
      {.make = []() -> Guard {
        return Guard{"GtkTreeViewColumn:widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {ownerOf("object", "GtkTreeViewColumn", "gtk_tree_view_column_get_tree_view"), widget("value"),
                      call("::gtk_tree_view_column_get_widget", {pointer("object", "GtkTreeViewColumn")})},
                     Placement::Setting,
                     true};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkFileChooser:extra-widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {widgetIfOne("object"), widget("value"),
                      call("::gtk_file_chooser_get_extra_widget", {pointer("object", "GtkFileChooser")})},
                     Placement::Setting,
                     true};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkFileChooser:preview-widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {widgetIfOne("object"), widget("value"),
                      call("::gtk_file_chooser_get_preview_widget", {pointer("object", "GtkFileChooser")})},
                     Placement::Setting,
                     true};
      }},
      {Form::AttachMenuValue, "GtkMenuItem:submenu"},
      {Form::AttachMenuValue, "GtkMenuButton:popup"},
      {Form::AttachMenuValue, "GtkMenuToolButton:menu", "gtk_menu_tool_button_get_menu", "GtkMenuToolButton"},
  };
  std::vector<Guard> table;
  for (const Row& row : firstRows) table.push_back(guardOf(row));
  // A notebook's pages and their labels.
  for (const char* insertion : {"gtk_notebook_append_page", "gtk_notebook_insert_page", "gtk_notebook_prepend_page"}) {
    const std::string withMenu = std::string(insertion) + "_menu";
    for (const std::string& identifier : {std::string(insertion), withMenu}) {
      table.push_back(adopt(identifier, "child"));
      table.push_back(adopt(identifier, "tab_label"));
    }
    table.push_back(adopt(withMenu, "menu_label"));
  }
  // With the page menu on, a menu label's parent is the menu item GTK made
  // for it.
  table.push_back(adoptAgain("gtk_notebook_set_menu_label", "menu_label",
                             call("Guards::currentMenuLabel", {pointer("self", "GtkNotebook"), widget("child")})));
  table.push_back(adoptAgain("gtk_notebook_set_tab_label", "tab_label",
                             call("Guards::currentTabLabel", {pointer("self", "GtkNotebook"), widget("child")})));
  // GTK indexes its two action widgets by the pack type without a check.
  for (const char* identifier : {"gtk_notebook_get_action_widget", "gtk_notebook_set_action_widget"}) {
    table.push_back(undefinedValue(identifier, "pack_type", "gtk_pack_type_get_type"));
  }
  // GTK turns its own action widget away when it is given again.
  table.push_back(adopt("gtk_notebook_set_action_widget", "widget"));

  static constexpr Row otherRows[] = {
      // Members acted on as the receiver's own.
      {.make = []() -> Guard {
        return refusal("gtk_list_box_select_row", "member", "row", "refuseForeignMember",
                       {widget("self"), widget("row")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_flow_box_select_child", "member", "child", "refuseForeignMember",
                       {widget("self"), widget("child")});
      }},
      // GTK passes a member by that says it is not selected.
      {Form::SelectedMember, "gtk_list_box_unselect_row", "row"},
      {Form::SelectedMember, "gtk_flow_box_unselect_child", "child"},
      // GTK finds no place of the widget to move, and keeps a focus child
      // it does not hold.
      {.make = []() -> Guard {
        return refusal("gtk_fixed_move", "member", "widget", "refuseForeignMember", {widget("self"), widget("widget")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_container_set_focus_child", "member", "child", "refuseForeignMember",
                       {widget("self"), widget("child")});
      }},
      // A flow box takes a child of another flow box out of that other box.
      {.make = []() -> Guard {
        return refusal("gtk_container_remove", "member", "widget", "refuseOutsider",
                       {widget("self"), widget("widget")});
      }},
      // Tree paths GTK reads the first index of unchecked: the icon view's,
      // a model's row notifications (which the views' handlers read the
      // same way), the row references' and a drag source's deletion of the
      // dragged row.
      {Form::EmptyPath, "gtk_icon_view_create_drag_icon"},
      {Form::EmptyPath, "gtk_icon_view_get_item_column"},
      {Form::EmptyPath, "gtk_icon_view_get_item_row"},
      {Form::EmptyPath, "gtk_icon_view_path_is_selected"},
      {Form::EmptyPath, "gtk_icon_view_set_drag_dest_item"},
      {Form::EmptyPath, "gtk_icon_view_unselect_path"},
      {Form::EmptyPath, "gtk_tree_model_row_changed"},
      {Form::EmptyPath, "gtk_tree_model_row_deleted"},
      {Form::EmptyPath, "gtk_tree_model_row_has_child_toggled"},
      {Form::EmptyPath, "gtk_tree_model_row_inserted"},
      {Form::EmptyPath, "gtk_tree_drag_source_drag_data_delete"},
      {Form::EmptyPath, "gtk_tree_row_reference_deleted"},
      {Form::EmptyPath, "gtk_tree_row_reference_inserted"},
      // States GTK cannot work in.
      {.make = []() -> Guard {
        return refusal("gtk_print_operation_draw_page_finish", "state", "-", "refuseIdlePrintOperation",
                       {pointer("self", "GtkPrintOperation")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_print_operation_preview_end_preview", "state", "-", "refuseIdlePreview",
                       {pointer("self", "GtkPrintOperationPreview")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_print_operation_preview_render_page", "state", "-", "refuseIdlePreview",
                       {pointer("self", "GtkPrintOperationPreview")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_print_operation_run", "", "-", "noteRunStarting", {pointer("self", "GtkPrintOperation")}};
      }},
      {.make = []() -> Guard {
        return Guard{
            "gtk_print_operation_run", "", "-", "noteRunReturned", {pointer("self", "GtkPrintOperation"), result()},
            Placement::After};
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_view_add_child_at_anchor", "state", "anchor", "refuseUnplacedAnchor",
                       {pointer("anchor", "GtkTextChildAnchor")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_filter_set_visible_func", "state", "-", "refuseSecondVisibleMethod",
                       {pointer("self", "GtkTreeModelFilter")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_filter_set_visible_column", "state", "-", "refuseSecondVisibleMethod",
                       {pointer("self", "GtkTreeModelFilter")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_tree_model_filter_set_visible_func",
                     "",
                     "-",
                     "noteVisibleMethod",
                     {pointer("self", "GtkTreeModelFilter")},
                     Placement::After};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_tree_model_filter_set_visible_column",
                     "",
                     "-",
                     "noteVisibleMethod",
                     {pointer("self", "GtkTreeModelFilter")},
                     Placement::After};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_tree_model_filter_set_visible_column",
                     "",
                     "-",
                     "noteVisibleColumn",
                     {pointer("self", "GtkTreeModelFilter"), value("column")},
                     Placement::After};
      }},
      // An application takes its menus only once registered, and turns them
      // away (a warning, nothing set) before.
      {.make = []() -> Guard {
        return refusal("gtk_application_set_app_menu", "state", "-", "refuseUnregisteredApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_set_menubar", "state", "-", "refuseUnregisteredApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkApplication:app-menu",
                     "state",
                     "-",
                     "refuseUnregisteredApplication",
                     {pointer("object", "GtkApplication")},
                     Placement::Setting};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkApplication:menubar",
                     "state",
                     "-",
                     "refuseUnregisteredApplication",
                     {pointer("object", "GtkApplication")},
                     Placement::Setting};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkApplication:app-menu",
                     "state",
                     "-",
                     "refuseUnregisteredApplication",
                     {pointer("object", "GtkApplication")},
                     Placement::Clearing};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkApplication:menubar",
                     "state",
                     "-",
                     "refuseUnregisteredApplication",
                     {pointer("object", "GtkApplication")},
                     Placement::Clearing};
      }},
      // A realized window reads the startup id it is given.
      {.make = []() -> Guard {
        return Guard{"GtkWindow:startup-id", "state", "-", "refuseClearOnRealizedWindow",
                     {pointer("object", "GtkWindow"), given("value")}, Placement::Setting};
      }},
      // Before its start-up an application turns windows away (a critical,
      // nothing added) and has no session to inhibit or ask about.
      {.make = []() -> Guard {
        return refusal("gtk_application_add_window", "state", "-", "refuseUnstartedApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_inhibit", "state", "-", "refuseUnstartedApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_uninhibit", "state", "-", "refuseUnstartedApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_is_inhibited", "state", "-", "refuseUnstartedApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_prefers_app_menu", "state", "-", "refuseUnstartedApplication",
                       {pointer("self", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_application_window_new", "state", "-", "refuseUnstartedApplication",
                       {pointer("application", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_window_set_application", "state", "-", "refuseUnstartedApplication",
                       {pointer("application", "GtkApplication")});
      }},
      {.make = []() -> Guard {
        return Guard{
            "GtkWindow:application", "state", "-", "refuseUnstartedApplication", {pointer("value", "GtkApplication")},
            Placement::Setting};
      }},
      {.make = []() -> Guard {
        return refusal("gtk_file_filter_to_gvariant", "state", "-", "refuseUnnamedFilter",
                       {pointer("self", "GtkFileFilter")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_gesture_get_bounding_box_center", "state", "-",
                     "Guards::boundingBoxCenter",           {},      Placement::Instead};
      }},
      // Numbers GTK indexes by at once.
      {Form::UndefinedValue, "gtk_grid_attach_next_to", "side", "gtk_position_type_get_type", "range"},
      {Form::UndefinedValue, "gtk_grid_insert_next_to", "side", "gtk_position_type_get_type", "range"},
      // Enumerations GTK indexes tables by, or stops the process on, for a
      // value it does not define, when it next measures or draws.
      {Form::UndefinedValue, "gtk_button_box_set_layout", "layout_style", "gtk_button_box_style_get_type"},
      {Form::UndefinedValue, "gtk_combo_box_set_button_sensitivity", "sensitivity", "gtk_sensitivity_type_get_type"},
      {Form::UndefinedValue, "gtk_draw_insertion_cursor", "direction", "gtk_text_direction_get_type", "range"},
      {Form::UndefinedValue, "gtk_entry_get_icon_area", "icon_pos", "gtk_entry_icon_position_get_type"},
      {Form::UndefinedValue, "gtk_info_bar_set_message_type", "message_type", "gtk_message_type_get_type"},
      {Form::UndefinedValue, "gtk_text_view_set_justification", "justification", "gtk_justification_get_type"},
      // The old style API's drawing, which reads its tables by the number.
      {Form::UndefinedValue, "gtk_paint_arrow", "arrow_type", "gtk_arrow_type_get_type"},
      {Form::UndefinedValue, "gtk_paint_spinner", "state_type", "gtk_state_type_get_type"},
      {Form::UndefinedValue, "gtk_paint_tab", "state_type", "gtk_state_type_get_type"},
      // Their properties, which GLib refuses with a warning and keeps the
      // old value: refused as their setters are.
      {Form::UndefinedPropertyValue, "GtkButtonBox:layout-style"},
      {Form::UndefinedPropertyValue, "GtkComboBox:button-sensitivity"},
      {Form::UndefinedPropertyValue, "GtkInfoBar:message-type"},
      {Form::UndefinedPropertyValue, "GtkTextView:justification"},
      // Marks and iterators GTK resolves in a buffer and goes on with
      // unfilled when they are in none, or in another.
      {.make = []() -> Guard {
        return refusal("gtk_text_view_move_mark_onscreen", "text-place", "mark", "refuseMarkInNoBuffer",
                       {pointer("mark", "GtkTextMark")});
      }},
      {.make = []() -> Guard {
        return refusal(
            "gtk_text_view_scroll_to_iter", "text-place", "iter", "refuseIteratorOfAnotherBuffer",
            {call("::gtk_text_view_get_buffer", {pointer("self", "GtkTextView")}), pointer("iter", "GtkTextIter")});
      }},
      // A negative page is the last one, which GTK reads from the wrong place.
      {.make = []() -> Guard {
        return Guard{"gtk_assistant_set_current_page",  "range", "page_num",
                     "Guards::assistantSetCurrentPage", {},      Placement::Instead};
      }},
      // GTK ends the process when a description cannot be read.
      {.make = []() -> Guard {
        return Guard{"gtk_builder_new_from_file", "abort", "-", "Guards::builderFromFile", {}, Placement::Instead};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_builder_new_from_resource", "abort", "-",
                     "Guards::builderFromResource",   {},      Placement::Instead};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_builder_new_from_string", "abort", "-", "Guards::builderFromString", {}, Placement::Instead};
      }},
      // GTK drops every rule of a sheet with an error when asked for the error.
      {.make = []() -> Guard {
        return Guard{"gtk_css_provider_load_from_data", "keep", "-",
                     "Guards::cssProviderLoadFromData", {},     Placement::Instead};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_css_provider_load_from_file", "keep", "-",
                     "Guards::cssProviderLoadFromFile", {},     Placement::Instead};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_css_provider_load_from_path", "keep", "-",
                     "Guards::cssProviderLoadFromPath", {},     Placement::Instead};
      }},
      // GTK drops every group of a recent item by the address of the first group's text.
      {.make = []() -> Guard {
        return Guard{"gtk_recent_manager_add_full",  "keep", "-",
                     "Guards::recentManagerAddFull", {},     Placement::Instead};
      }},
      {.make = []() -> Guard {
        return refusal("gtk_table_attach", "range", "right_attach", "refuseOversizedTable",
                       {value("right_attach"), value("bottom_attach")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_table_attach_defaults", "range", "right_attach", "refuseOversizedTable",
                       {value("right_attach"), value("bottom_attach")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_buffer_get_iter_at_line_offset", "range", "char_offset", "refuseNegativeLineOffset",
                       {value("char_offset")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_iter_set_line_offset", "range", "char_on_line", "refuseNegativeLineOffset",
                       {value("char_on_line")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_buffer_get_iter_at_line_index", "range", "byte_index", "refuseNegativeLineIndex",
                       {value("byte_index")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_iter_set_line_index", "range", "byte_on_line", "refuseNegativeLineIndex",
                       {value("byte_on_line")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_label_select_region", "range", "start_offset", "refuseOffsetBeyondLabel",
                       {pointer("self", "GtkLabel"), value("start_offset")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_label_select_region", "range", "end_offset", "refuseOffsetBeyondLabel",
                       {pointer("self", "GtkLabel"), value("end_offset")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_editable_get_chars", "range", "start_pos", "refuseReversedRange",
                       {pointer("self", "GtkEditable"), value("start_pos"), value("end_pos")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_editable_get_chars", "range", "start_pos", "Guards::editableChars", {}, Placement::Instead};
      }},
      // Columns a store does not have: GTK reads their types past its table,
      // or, for a single value, logs a critical and stores nothing. The same
      // pass refuses values their column cannot hold, which GTK drops.
      {Form::StoreCells, "gtk_list_store_set_valuesv"},
      {Form::StoreCells, "gtk_list_store_insert_with_valuesv"},
      {Form::StoreCells, "gtk_tree_store_set_valuesv"},
      {Form::StoreCells, "gtk_tree_store_insert_with_valuesv"},
      {Form::StoreCell, "gtk_list_store_set_value"},
      {Form::StoreCell, "gtk_tree_store_set_value"},
      // A model's column read from a column it lacks: GTK logs a critical and
      // answers an empty value.
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_get_value", "column", "column", "refuseForeignColumn",
                       {pointer("self", "GtkTreeModel"), value("column")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_get_column_type", "column", "index_", "refuseForeignColumn",
                       {pointer("self", "GtkTreeModel"), value("index_")});
      }},
      // Arguments GTK needs together.
      {.make = []() -> Guard {
        return refusal("gtk_icon_set_render_icon", "together", "style", "refuseRenderWithoutContext",
                       {given("style"), given("widget")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_widget_modify_cursor", "together", "primary", "refuseHalfCursorColours",
                       {given("primary"), given("secondary")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_file_chooser_add_choice", "together", "option_labels", "refuseUnlabelledOptions",
                       {count("options"), count("option_labels")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_list_box_bind_model", "together", "create_widget_func", "refuseModelWithoutFunction",
                       {given("model"), given("create_widget_func")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_color_chooser_add_palette", "together", "colors_per_line", "refuseEmptyPaletteLine",
                       {value("colors_per_line"), count("colors")});
      }},
      // Empty values GTK cannot take.
      {.make = []() -> Guard {
        return refusal("gtk_drag_source_set_icon_name", "empty", "icon_name", "refuseEmptyIconName",
                       {value("icon_name")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_text_buffer_deserialize", "empty", "data", "refuseEmptyData", {count("data")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_scale_button_new", "empty", "icons", "refuseNoIcons", {count("icons")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_scale_button_set_icons", "empty", "icons", "refuseNoIcons", {count("icons")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkScaleButton:icons", "accessor", "-", "refuseNoIcons", {count("value")}, Placement::Setting};
      }},
      // Values of the wrong kind.
      {.make = []() -> Guard {
        return refusal("gtk_style_get_style_property", "kind", "widget_type", "refuseNonWidgetType",
                       {value("widget_type")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_file_filter_new_from_gvariant", "kind", "variant", "refuseForeignFilterVariant",
                       {pointer("variant", "GVariant")});
      }},
      // Row signals a GTK store emits itself: the program's second telling
      // puts the views of its rows out of step (the census of row signals).
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_row_deleted", "own-signal", "-", "refuseStoreRowDeletion",
                       {pointer("self", "GtkTreeModel"), pointer("path", "GtkTreePath")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_row_inserted", "own-signal", "-", "refuseStoreRowSignal",
                       {pointer("self", "GtkTreeModel")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_model_rows_reordered_with_length", "own-signal", "-", "refuseStoreRowSignal",
                       {pointer("self", "GtkTreeModel")});
      }},
      // A store's changes from a handler of its "row-inserted" that runs
      // before one of GTK's listeners has heard (the census of row signals).
      {Form::UnheardChange, "gtk_list_store_remove", "Removal", "iter"},
      {Form::UnheardChange, "gtk_tree_store_remove", "Removal", "iter"},
      {Form::UnheardChange, "gtk_list_store_clear", "Clear"},
      {Form::UnheardChange, "gtk_tree_store_clear", "Clear"},
      {Form::UnheardChange, "gtk_list_store_append", "Insertion", nullptr, nullptr, "-1"},
      {Form::UnheardChange, "gtk_list_store_prepend", "Insertion", nullptr, nullptr, "0"},
      {Form::UnheardChange, "gtk_list_store_insert", "Insertion", nullptr, nullptr, "position"},
      {Form::UnheardChange, "gtk_list_store_insert_after", "InsertionAfter", "sibling"},
      {Form::UnheardChange, "gtk_list_store_insert_before", "InsertionBefore", "sibling"},
      {Form::UnheardChange, "gtk_list_store_insert_with_valuesv", "FilledInsertion", nullptr, nullptr, "position"},
      {Form::UnheardChange, "gtk_tree_store_append", "Insertion", nullptr, "parent", "-1"},
      {Form::UnheardChange, "gtk_tree_store_prepend", "Insertion", nullptr, "parent", "0"},
      {Form::UnheardChange, "gtk_tree_store_insert", "Insertion", nullptr, "parent", "position"},
      {Form::UnheardChange, "gtk_tree_store_insert_after", "InsertionAfter", "sibling", "parent"},
      {Form::UnheardChange, "gtk_tree_store_insert_before", "InsertionBefore", "sibling", "parent"},
      {Form::UnheardChange, "gtk_tree_store_insert_with_valuesv", "Insertion", nullptr, "parent", "position"},
      {Form::UnheardChange, "gtk_list_store_swap", "Swap", "a", "b"},
      {Form::UnheardChange, "gtk_list_store_move_after", "MoveAfter", "iter", "position"},
      {Form::UnheardChange, "gtk_list_store_move_before", "MoveBefore", "iter", "position"},
      {Form::UnheardChange, "gtk_list_store_reorder", "ReorderingTo"},
      {Form::UnheardChange, "gtk_tree_store_swap", "Swap", "a", "b"},
      {Form::UnheardChange, "gtk_tree_store_move_after", "MoveAfter", "iter", "position"},
      {Form::UnheardChange, "gtk_tree_store_move_before", "MoveBefore", "iter", "position"},
      {Form::UnheardChange, "gtk_tree_store_reorder", "ReorderingTo", "parent"},
      {Form::UnheardChange, "gtk_tree_sortable_set_sort_column_id", "Sorting", nullptr, "order", "sort_column_id"},
      {Form::UnheardChange, "gtk_list_store_set_value", "CellWrite", "iter"},
      {Form::UnheardChange, "gtk_list_store_set_valuesv", "CellsWrite", "iter"},
      // Clears GTK turns away, through the clear accessor and by name.
      {Form::Clearing, "GtkAction:action-group"},
      {Form::Clearing, "GtkCellView:background-gdk"},
      {Form::Clearing, "GtkColorButton:rgba"},
      {Form::Clearing, "GtkContainer:child"},
      {Form::Clearing, "GtkEntryBuffer:text"},
      {Form::Clearing, "GtkTextBuffer:text"},
      {Form::Clearing, "GtkTextTag:tabs"},
      {Form::Clearing, "GtkWidget:parent"},
      {Form::Clearing, "GtkFontButton:font-name"},
      {Form::Clearing, "GtkModelButton:text"},
      {Form::Clearing, "GtkStatusIcon:file"},
      {Form::Clearing, "GtkStatusIcon:gicon"},
      {Form::Clearing, "GtkStatusIcon:icon-name"},
      {Form::Clearing, "GtkStatusIcon:stock"},
      // The same for properties whose setter takes no NULL, which the typed
      // API gives no clear accessor: a NULL written by name (GTK crashes on
      // the two colours).
      {Form::Clearing, "GtkColorButton:color"},
      {Form::Clearing, "GtkColorChooser:rgba"},
      {Form::Clearing, "GtkColorSelection:current-color"},
      {Form::Clearing, "GtkColorSelection:current-rgba"},
      {Form::Clearing, "GtkEntry:text"},
      {Form::Clearing, "GtkFileChooser:filter"},
      {Form::Clearing, "GtkFontChooser:font"},
      {Form::Clearing, "GtkFontChooser:preview-text"},
      {Form::Clearing, "GtkFontSelection:preview-text"},
      {Form::Clearing, "GtkInvisible:screen"},
      {Form::Clearing, "GtkLinkButton:uri"},
      {Form::Clearing, "GtkNumerableIcon:style-context"},
      {Form::Clearing, "GtkPopover:pointing-to"},
      {Form::Clearing, "GtkPrintOperation:job-name"},
      {Form::Clearing, "GtkStack:visible-child"},
      {Form::Clearing, "GtkStatusIcon:screen"},
      {Form::Clearing, "GtkStyleContext:screen"},
      {Form::Clearing, "GtkWindow:screen"},
      // Object arguments GTK keeps without a reference of its own.
      {.make = []() -> Guard {
        return kept("gtk_recent_chooser_widget_new_for_manager", "manager", result(), "recent-manager");
      }},
      {.make = []() -> Guard {
        return kept("gtk_recent_chooser_menu_new_for_manager", "manager", result(), "recent-manager");
      }},
      {.make = []() -> Guard {
        return kept("gtk_recent_action_new_for_manager", "manager", result(), "recent-manager");
      }},
      // A popped-up menu keeps the shell it was popped up from (gtk_menu_popup
      // is gtk_menu_popup_for_device without a device).
      {.make = []() -> Guard {
        return kept("gtk_menu_popup", "parent_menu_shell", pointer("self", "GObject"), "parent-menu-shell");
      }},
      {.make = []() -> Guard {
        return kept("gtk_menu_popup_for_device", "parent_menu_shell", pointer("self", "GObject"), "parent-menu-shell");
      }},
      {Form::KeptValue, "GtkRecentChooser:recent-manager"},
      {Form::KeptValue, "GtkAction:action-group"},
      // A text cell renderer's language, which GTK releases as an object.
      {.make = []() -> Guard {
        return Guard{"GtkCellRendererText:language", "keep-alive", "-", "keepRendererWithLanguage", {}, Placement::Kept};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkCellRendererText:language", "state", "-", "refuseLanguageReplacement",
                     {pointer("object", "GtkCellRendererText")}, Placement::Setting};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkCellRendererText:language", "state", "-", "refuseLanguageReplacement",
                     {pointer("object", "GtkCellRendererText")}, Placement::Clearing};
      }},
      // The same language bound to a model column, which GTK writes for
      // every row, releasing the language it replaces.
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_column_add_attribute", "language-column", "attribute", "refuseLanguageFromModel",
                       {pointer("cell_renderer", "GObject"), value("attribute")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_cell_layout_add_attribute", "language-column", "attribute", "refuseLanguageFromModel",
                       {pointer("cell", "GObject"), value("attribute")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_cell_area_attribute_connect", "language-column", "attribute", "refuseLanguageFromModel",
                       {pointer("renderer", "GObject"), value("attribute")});
      }},
      // A result GTK 3.24 does not hand over although the GIR says it does.
      {.make = []() -> Guard {
        return Guard{"gtk_font_chooser_get_font_map", "own-reference", "-", "", {}, Placement::LentResult};
      }},
  };
  for (const Row& row : otherRows) table.push_back(guardOf(row));
  addReentries(table);
  addHandlerReentries(table);
  for (const char* identifier : {
           "gtk_cell_accessible_parent_activate", "gtk_cell_accessible_parent_edit",
           "gtk_cell_accessible_parent_expand_collapse", "gtk_cell_accessible_parent_get_cell_area",
           "gtk_cell_accessible_parent_get_cell_extents", "gtk_cell_accessible_parent_get_cell_position",
           "gtk_cell_accessible_parent_get_child_index", "gtk_cell_accessible_parent_get_column_header_cells",
           "gtk_cell_accessible_parent_get_renderer_state", "gtk_cell_accessible_parent_grab_focus"}) {
    table.push_back(cellOfThisParent(identifier));
  }
  return table;
}

const std::vector<Guard>& table() {
  static const std::vector<Guard> guards = makeTable();
  return guards;
}

std::set<std::string>& applied() {
  static std::set<std::string> lines;
  return lines;
}

// The argument through which an adoption guard refuses a cycle: of the two
// widgets it compares, the one that is not the receiver ("-" for a
// property's value). Empty for a guard that has no receiver to compare with,
// and for a widget placed later (a row's header, which the list box places
// from its header function), where no call of its own makes the cycle.
std::string cycleArgument(const Guard& guard) {
  static const std::set<std::string> climbing{"refuseUnadoptableWidget", "refuseUnattachableMenu",
                                              "refuseMoveIntoItself"};
  if (climbing.count(guard.function) == 0 || guard.rule != "adopt" || guard.operands.size() < 2 ||
      guard.operands[0].as == As::None) {
    return "";
  }
  const Operand& first = guard.operands[0];
  const Operand& other = first.argument == "self" || first.argument == "object" ? guard.operands[1] : first;
  return other.argument == "value" ? "-" : other.argument;
}

void noteApplied(const Guard& guard) {
  // A re-entry is refused per run.
  for (const std::string& run : guard.inside) applied().insert(guard.identifier + "\t" + guard.rule + "\t" + run);
  if (!guard.rule.empty() && guard.inside.empty()) {
    applied().insert(guard.identifier + "\t" + guard.rule + "\t" + guard.argument);
  }
  for (const auto& [rule, argument] : guard.also) applied().insert(guard.identifier + "\t" + rule + "\t" + argument);
  if (guard.twin) applied().insert(guard.identifier + "\ttwin\t" + guard.argument);
  if (guard.loose) applied().insert(guard.identifier + "\tloose\t" + guard.argument);
  if (const std::string argument = cycleArgument(guard); !argument.empty()) {
    applied().insert(guard.identifier + "\tcycle\t" + argument);
  }
}

std::string expression(const Operand& operand, const std::string& result, const ArgumentName& argument) {
  switch (operand.as) {
    case As::Pointer: return "Guards::pointerOf<::" + operand.cType + ">(" + argument(operand.argument) + ")";
    case As::Value: return argument(operand.argument);
    case As::Enum: return argument(operand.argument) + ".fromEnum()";
    case As::Count: return "Guards::countOf(" + argument(operand.argument) + ")";
    case As::Given: return "Guards::isGiven(" + argument(operand.argument) + ")";
    case As::Widget: return "Guards::widgetIfOne(" + argument(operand.argument) + ")";
    case As::Result: return result;
    case As::None: return "nullptr";
    case As::Text: return Text::quote(operand.argument);
    case As::Literal: return operand.argument;
    case As::Owner:
      return operand.function + "(Guards::pointerOf<::" + operand.cType + ">(" + argument(operand.argument) + "))";
    case As::Call: break;
  }
  std::string out = operand.function + "(";
  for (std::size_t i = 0; i < operand.operands.size(); ++i) {
    out += (i ? ", " : "") + expression(operand.operands[i], result, argument);
  }
  return out + ")";
}

// `Guards::function("operation", operands...);`, or without the operation
// for a note.
// The same with the operation as a C++ expression (empty for none).
std::string statementNaming(const Guard& guard, const std::string& operation, const std::string& result,
                            const ArgumentName& argument) {
  std::vector<std::string> parts;
  if (!operation.empty()) parts.push_back(operation);
  for (const Operand& operand : guard.operands) parts.push_back(expression(operand, result, argument));
  std::string out = std::string(guard.insideRuns ? "if (Guards::runsUnderWay()) [[unlikely]] " : "") + "Guards::" +
                    guard.function + "(";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out + ");";
}

std::string statement(const Guard& guard, const std::string& operation, const std::string& result,
                      const ArgumentName& argument) {
  return statementNaming(guard, operation.empty() ? "" : Text::quote(operation), result, argument);
}

std::vector<std::string> statements(const std::string& identifier, Placement placement, const std::string& operation,
                                    const std::string& result, const ArgumentName& argument) {
  std::vector<std::string> out;
  for (const Guard& guard : table()) {
    if (guard.identifier != identifier || guard.placement != placement) continue;
    noteApplied(guard);
    out.push_back(statement(guard, guard.rule.empty() ? "" : operation, result, argument));
  }
  return out;
}

const Guard* find(const std::string& identifier, Placement placement) {
  for (const Guard& guard : table()) {
    if (guard.identifier == identifier && guard.placement == placement) return &guard;
  }
  return nullptr;
}

std::string sameName(const std::string& name) { return name; }

// The setter's refusals of `property` as a construction value meets them:
// a value under construction has no receiver, and holds no widget yet, so
// nothing to have been destroyed. Noted as applied unless `note` is false.
std::vector<Guard> constructingGuards(const std::string& property, bool note = true) {
  std::vector<Guard> out;
  for (const Guard& guard : table()) {
    if (guard.identifier != property || guard.placement != Placement::Setting) continue;
    if (guard.rule == "destroyed") continue;
    Guard constructing = guard;
    std::erase_if(constructing.operands, [](const Operand& operand) { return operand.as == As::Call; });
    for (Operand& operand : constructing.operands) {
      if (operand.argument == "object") operand = none();
    }
    if (note) noteApplied(guard);
    out.push_back(std::move(constructing));
  }
  return out;
}

// The operands of a refusal's Guards::TouchOf: braced, or empty braces for
// everything.
std::string touchOf(const Guard& guard, const ArgumentName& argument) {
  std::string out;
  for (const Operand& operand : guard.touch) out += (out.empty() ? "" : ", ") + expression(operand, "", argument);
  return "{" + out + "}";
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + Text::quote(name);
  return list;
}

// A refusal inside runs, whose arguments (the runs' names, what the call
// touches) are worked out only while a run is under way: a call outside
// any run pays the test alone.
std::string refusalInsideRuns(const std::string& operation, const std::string& receiver, const Guard& guard,
                              const ArgumentName& argument) {
  return "if (Guards::runsUnderWay()) [[unlikely]] Guards::refuseInsideRunsUnderWay(" + operation + ", " + receiver +
         ", {" + quotedList(guard.inside) + "}, " + touchOf(guard, argument) + ");";
}

// The refusals of an operation inside the runs it breaks: `if
// (Guards::runsUnderWay()) ...;`, each where it applies.
std::vector<std::string> runningCalls(const std::string& identifier, const std::string& operation,
                                      const ArgumentName& argument) {
  std::vector<std::string> out;
  const std::string receiver = expression(pointer("self", "GObject"), "", argument);
  for (const Guard& guard : table()) {
    if (guard.placement != Placement::Extent || guard.identifier != identifier) continue;
    noteApplied(guard);
    out.push_back(refusalInsideRuns(Text::quote(operation), receiver, guard, argument));
  }
  return out;
}

}  // namespace

std::string runMark(const std::string& identifier, const std::string& operation, const ArgumentName& argument) {
  // A run is what some refusal is made inside of, or what the table says
  // stands on something.
  const bool refusedInside = std::any_of(table().begin(), table().end(), [&](const Guard& guard) {
    return guard.placement == Placement::Extent &&
           std::find(guard.inside.begin(), guard.inside.end(), identifier) != guard.inside.end();
  });
  const bool stands = std::any_of(standings().begin(), standings().end(),
                                  [&](const auto& row) { return row.first == identifier; });
  if (!refusedInside && !stands) return "";
  Operand standing = call("Guards::standingOnEverything", {});
  for (const auto& [run, stands] : standings()) {
    if (run == identifier) standing = stands;
  }
  return "const Guards::RunningCall lumoRunning(" + Text::quote(operation) + ", " + Text::quote(identifier) + ", " +
         expression(pointer("self", "GObject"), "", argument) + ", " + expression(standing, "", argument) + ");";
}

std::string runningRefusal(const std::string& setter, const std::string& operation, const std::string& value) {
  // The setter's receiver is the property's object, its other argument the
  // property's value.
  const ArgumentName argument = [&](const std::string& name) { return name == "self" ? "object" : value; };
  std::string out;
  for (const Guard& guard : table()) {
    if (guard.placement != Placement::Extent || guard.identifier != setter) continue;
    out += std::string(out.empty() ? "" : "\n  ") +
           refusalInsideRuns(operation, "Guards::pointerOf<::GObject>(object)", guard, argument);
  }
  return out;
}

std::vector<std::string> callsBefore(const std::string& cIdentifier, const std::string& operation,
                                     const ArgumentName& argument) {
  std::vector<std::string> out = statements(cIdentifier, Placement::Before, operation, "", argument);
  for (std::string& running : runningCalls(cIdentifier, operation, argument)) out.push_back(std::move(running));
  return out;
}

std::vector<std::string> callsAfter(const std::string& cIdentifier, const std::string& result,
                                    const ArgumentName& argument) {
  std::vector<std::string> out = statements(cIdentifier, Placement::After, "", result, argument);
  for (std::string& kept : statements(cIdentifier, Placement::Kept, "", result, argument)) {
    out.push_back(std::move(kept));
  }
  return out;
}

std::string replacement(const std::string& cIdentifier) {
  const Guard* guard = find(cIdentifier, Placement::Instead);
  if (guard == nullptr) return "";
  noteApplied(*guard);
  return guard->function;
}

bool lendsResult(const std::string& cIdentifier) {
  const Guard* guard = find(cIdentifier, Placement::LentResult);
  if (guard != nullptr) noteApplied(*guard);
  return guard != nullptr;
}

std::vector<std::string> propertyCalls(const std::string& property, const std::string& accessor, Access access) {
  if (access == Access::Clearing) return statements(property, Placement::Clearing, accessor, "", sameName);
  if (access == Access::Setting) return statements(property, Placement::Setting, accessor, "", sameName);
  std::vector<std::string> out;
  for (const Guard& guard : constructingGuards(property)) out.push_back(statement(guard, accessor, "", sameName));
  return out;
}

std::vector<std::string> propertyValueCalls(const std::string& property, const std::string& operation,
                                            Access access) {
  std::vector<std::string> out;
  if (access == Access::Constructing) {
    for (const Guard& guard : constructingGuards(property, false)) {
      out.push_back(statementNaming(guard, operation, "", sameName));
    }
  }
  for (const Guard& guard : table()) {
    if (guard.identifier != property || guard.rule.empty()) continue;
    if (access == Access::Setting && guard.placement == Placement::Setting) {
      out.push_back(statementNaming(guard, operation, "", sameName));
    }
    // A clear by name, or a construction given NULL, meets the refusal of the
    // clear accessor, which a property whose setter takes no NULL lacks.
    if (guard.placement == Placement::Clearing && guard.rule == "clear") {
      noteApplied(guard);
      out.push_back("Guards::refuseClearingValue(" + operation + ", value);");
    }
  }
  return out;
}

std::string keeperOf(const std::string& property) {
  const Guard* guard = find(property, Placement::Kept);
  if (guard == nullptr) return "";
  noteApplied(*guard);
  return "Lumo::Gtk::Guards::" + guard->function;
}

bool refusesEveryClear(const std::string& property) {
  for (const Guard& guard : table()) {
    if (guard.identifier == property && guard.placement == Placement::Clearing && guard.rule == "clear") return true;
  }
  return false;
}

void recordCheck(const std::string& cIdentifier, const std::string& rule, const std::string& argument) {
  applied().insert(cIdentifier + "\t" + rule + "\t" + argument);
}

std::string appliedTable() {
  std::ostringstream out;
  for (const std::string& line : applied()) out << line << "\n";
  return out.str();
}

}  // namespace LumoGen::Guards

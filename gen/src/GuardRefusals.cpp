// The other rows of the guards' table: the refusals and notes of operations
// and properties besides the adoptions and the runs (members, tree paths,
// states, numbers, stores and their columns, clears, the objects kept).
#include <string>
#include <utility>
#include <vector>

#include "GuardMakers.hpp"
#include "GuardTable.hpp"

namespace LumoGen::Guards {

void addRefusals(std::vector<Guard>& table) {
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
      // An edit started inside the end of another, which GTK goes on with
      // (EditStarts.hpp).
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor_on_cell", "edit re-entry", "start_editing", "refuseEditStartedInsideEnd",
                       {pointer("self", "GtkTreeView"), pointer("path", "GtkTreePath"),
                        pointer("focus_column", "GtkTreeViewColumn"), value("start_editing")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor", "edit re-entry", "start_editing", "refuseEditStartedInsideEnd",
                       {pointer("self", "GtkTreeView"), pointer("path", "GtkTreePath"),
                        pointer("focus_column", "GtkTreeViewColumn"), value("start_editing")});
      }},
      // A collapse that hides the row a cell of the view is being edited
      // in (EditStarts.hpp).
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_collapse_all", "state", "-", "refuseCollapseAboveEdit",
                       {pointer("self", "GtkTreeView"), literal("nullptr")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_collapse_row", "state", "-", "refuseCollapseAboveEdit",
                       {pointer("self", "GtkTreeView"), pointer("path", "GtkTreePath")});
      }},
      // A tree view GTK destroyed, given a model since (EditStarts.hpp).
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor_on_cell", "state", "-", "refuseCursorOfDestroyedView",
                       {pointer("self", "GtkTreeView")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor", "state", "-", "refuseCursorOfDestroyedView",
                       {pointer("self", "GtkTreeView")});
      }},
      // A focus given to a widget of a window GTK is destroying, which the
      // window keeps after GTK frees the widget (FocusRefusals.hpp).
      {.make = []() -> Guard {
        return refusal("gtk_widget_grab_focus", "state", "-", "refuseFocusInWindowGoing", {widget("self")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_entry_grab_focus_without_selecting", "state", "-", "refuseFocusInWindowGoing",
                       {widget("self")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_window_set_focus", "state", "focus", "refuseWindowFocusWhileGoing",
                       {pointer("self", "GtkWindow"), widget("focus")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor_on_cell", "state", "start_editing", "refuseEditFocusWhileGoing",
                       {pointer("self", "GtkTreeView"), pointer("path", "GtkTreePath"),
                        pointer("focus_column", "GtkTreeViewColumn"), value("start_editing")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_set_cursor", "state", "start_editing", "refuseEditFocusWhileGoing",
                       {pointer("self", "GtkTreeView"), pointer("path", "GtkTreePath"),
                        pointer("focus_column", "GtkTreeViewColumn"), value("start_editing")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_widget_destroy", "", "-", "Guards::widgetDestroy", {}, Placement::Instead};
      }},
      // A child taken out where a walk of its container's children goes
      // next, or the container walked destroyed (ContainerWalks.hpp): a
      // fresh widget is in no walk, and is handed to the destruction
      // unmet (Guards::destroyedReceiver).
      {.make = []() -> Guard {
        return refusal("gtk_widget_destroy", "state", "-", "refuseLeavingWalk", {peeked("self", "GtkWidget")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_container_remove", "state", "-", "refuseRemovalFromWalk",
                       {pointer("self", "GtkContainer"), widget("widget")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_notebook_detach_tab", "state", "-", "refuseRemovalFromWalk",
                       {pointer("self", "GtkContainer"), widget("child")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_notebook_remove_page", "state", "-", "refusePageRemovalFromWalk",
                       {pointer("self", "GtkNotebook"), value("page_num")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_box_reorder_child", "state", "-", "refuseReorderInWalk",
                       {pointer("self", "GtkContainer"), widget("child"), value("position")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_notebook_reorder_child", "state", "-", "refuseReorderInWalk",
                       {pointer("self", "GtkContainer"), widget("child"), value("position")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_menu_reorder_child", "state", "-", "refuseReorderInWalk",
                       {pointer("self", "GtkContainer"), widget("child"), value("position")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_overlay_reorder_overlay", "state", "-", "refuseReorderInWalk",
                       {pointer("self", "GtkContainer"), widget("child"), value("index_")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tool_item_group_set_item_position", "state", "-", "refuseReorderInWalk",
                       {pointer("self", "GtkContainer"), widget("item"), value("position")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_widget_reparent", "state", "-", "refuseReparentInWalk",
                       {widget("self"), widget("new_parent")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_grid_remove_row", "state", "-", "refuseGridLineRemovalInWalk",
                       {pointer("self", "GtkContainer"), value("position"), literal("true")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_grid_remove_column", "state", "-", "refuseGridLineRemovalInWalk",
                       {pointer("self", "GtkContainer"), value("position"), literal("false")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_container_child_set_property", "state", "-", "refuseChildPropertyInWalk",
                       {pointer("self", "GtkContainer"), widget("child"), value("property_name"),
                        pointer("value", "GValue")});
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_container_foreach", "", "-", "Guards::containerForeach", {}, Placement::Instead};
      }},
      {.make = []() -> Guard {
        return Guard{"gtk_container_forall", "", "-", "Guards::containerForall", {}, Placement::Instead};
      }},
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
      // A sort function for the column the store sorts by, or a default one
      // while it sorts by its default, has GTK sort the store at once.
      {Form::UnheardChange, "gtk_tree_sortable_set_sort_func", "SortFunction", nullptr, nullptr, "sort_column_id"},
      {Form::UnheardChange, "gtk_tree_sortable_set_default_sort_func", "DefaultSortFunction"},
      // A drag's source deleting a row, and its destination putting a copy
      // of one in: the store's own removal and insertion.
      {.make = []() -> Guard {
        return unheardDrag("gtk_tree_drag_source_drag_data_delete", "DragRemoval", "path", "");
      }},
      {.make = []() -> Guard {
        return unheardDrag("gtk_tree_drag_dest_drag_data_received", "DragInsertion", "dest", "selection_data");
      }},
      {Form::UnheardChange, "gtk_list_store_set_value", "CellWrite", "iter"},
      {Form::UnheardChange, "gtk_list_store_set_valuesv", "CellsWrite", "iter"},
      {Form::UnheardChange, "gtk_tree_store_set_value", "CellWrite", "iter"},
      {Form::UnheardChange, "gtk_tree_store_set_valuesv", "CellsWrite", "iter"},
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
      // Accel groups GTK's accel labels connect to without a reference: the
      // group of the closure a label shows, and a group given to a widget,
      // menu or image menu item through which a label may come to show one,
      // is kept while such a label is connected to it.
      {Form::ShownGroup, "gtk_accel_label_set_accel_closure"},
      {Form::ShownGroup, "gtk_accel_label_set_accel_widget"},
      {Form::ShownGroupValue, "GtkAccelLabel:accel-closure"},
      {Form::ShownGroupValue, "GtkAccelLabel:accel-widget"},
      {.make = []() -> Guard { return addedGroup("gtk_widget_add_accelerator", "accel_group", pointer("self", "GObject")); }},
      {.make = []() -> Guard { return followedGroups("gtk_widget_remove_accelerator", pointer("self", "GObject")); }},
      {.make = []() -> Guard { return givenGroup("gtk_widget_set_accel_path", "accel_group", pointer("self", "GObject")); }},
      {.make = []() -> Guard { return givenGroup("gtk_menu_set_accel_group", "accel_group", pointer("self", "GObject")); }},
      {Form::GivenGroupValue, "GtkMenu:accel-group"},
      {.make = []() -> Guard {
        return givenGroup("gtk_image_menu_item_new_from_stock", "accel_group", result());
      }},
      {.make = []() -> Guard {
        return givenGroup("gtk_image_menu_item_set_accel_group", "accel_group", pointer("self", "GObject"));
      }},
      {Form::GivenGroupValue, "GtkImageMenuItem:accel-group"},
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
  // A builder's readings meet the widgets the builder holds, which the
  // program may look up once GTK has destroyed them (BuiltWidgets.hpp).
  for (const auto& [reading, function] : std::vector<std::pair<const char*, const char*>>{
           {"gtk_builder_add_from_file", "builderAddFromFile"},
           {"gtk_builder_add_from_resource", "builderAddFromResource"},
           {"gtk_builder_add_from_string", "builderAddFromString"},
           {"gtk_builder_add_objects_from_file", "builderAddObjectsFromFile"},
           {"gtk_builder_add_objects_from_resource", "builderAddObjectsFromResource"},
           {"gtk_builder_add_objects_from_string", "builderAddObjectsFromString"},
           {"gtk_builder_extend_with_template", "builderExtendWithTemplate"}}) {
    table.push_back({reading, "", "-", std::string("Guards::") + function, {}, Placement::Instead});
  }
}

}  // namespace LumoGen::Guards

#include "Irregular.hpp"

#include <map>
#include <set>

#include "Text.hpp"

namespace LumoGen::Irregular {

namespace {

bool among(const std::set<std::string>& names, const std::string& cIdentifier) {
  return names.count(cIdentifier) != 0;
}

// `condition` refused with the runtime's error naming the operation.
std::string refusal(const std::string& condition, const std::string& operation, const std::string& message) {
  return "if (" + condition + ") throw Lumo::Base::Error(" + Text::quote(operation) + ", " + Text::quote(message) +
         ");";
}

// Operations given the path of a row whose first index GTK reads unchecked:
// the icon view's, and a model's row notifications, which always name a row
// and which the icon view's handlers read the same way.
bool readsFirstIndexOfPath(const std::string& cIdentifier) {
  static const std::set<std::string> reading = {
      "gtk_icon_view_create_drag_icon",
      "gtk_icon_view_get_item_column",
      "gtk_icon_view_get_item_row",
      "gtk_icon_view_path_is_selected",
      "gtk_icon_view_set_drag_dest_item",
      "gtk_icon_view_unselect_path",
      "gtk_tree_model_row_changed",
      "gtk_tree_model_row_deleted",
      "gtk_tree_model_row_has_child_toggled",
      "gtk_tree_model_row_inserted",
  };
  return among(reading, cIdentifier);
}

// A filter takes one visible function or column for its life. GTK turns a
// second one away with a warning and never releases a handler it refuses,
// so the binding marks the filter once it has set one through it.
bool setsVisibleMethod(const std::string& cIdentifier) {
  return cIdentifier == "gtk_tree_model_filter_set_visible_func" ||
         cIdentifier == "gtk_tree_model_filter_set_visible_column";
}

const std::string filterObject = "(::GObject*)(Lumo::Base::unsafeManagedPtrCastPtr(self))";
const std::string visibleMethodKey = "\"lumo-gtk-visible-method\"";

// GTK gives a page, row or child its new parent without looking whether it has
// one already: the widget then stays in its old container as well, and when
// either lets it go the other is left holding a freed widget.
std::string widgetOf(const std::string& wrapper) {
  return "(::GtkWidget*)(Lumo::Base::unsafeManagedPtrCastPtr(" + wrapper + "))";
}

std::string parentOf(const std::string& wrapper) { return "::gtk_widget_get_parent(" + widgetOf(wrapper) + ")"; }

// The widget is the container or holds it: GTK's widget tree would become a
// cycle, which GTK loops on forever.
std::string holdsContainer(const std::string& wrapper) {
  return widgetOf(wrapper) + " == " + widgetOf("self") + " || ::gtk_widget_is_ancestor(" + widgetOf("self") + ", " +
         widgetOf(wrapper) + ")";
}

std::vector<std::string> containerRefusals(const std::string& cIdentifier, const std::string& operation) {
  const std::string cycle = "the widget is the container or holds it";
  static const std::set<std::string> notebookInsertions = {
      "gtk_notebook_append_page",      "gtk_notebook_append_page_menu", "gtk_notebook_insert_page",
      "gtk_notebook_insert_page_menu", "gtk_notebook_prepend_page",     "gtk_notebook_prepend_page_menu",
  };
  if (among(notebookInsertions, cIdentifier)) {
    return {refusal(parentOf("child"), operation, "the child is already in a container"),
            refusal("tabLabel && " + parentOf("*tabLabel"), operation, "the tab label is already in a container"),
            refusal(holdsContainer("child"), operation, cycle),
            refusal("tabLabel && (" + holdsContainer("*tabLabel") + ")", operation, cycle)};
  }
  if (cIdentifier == "gtk_notebook_set_tab_label") {
    // A page's own tab label given again changes nothing; a widget that is not
    // a page is turned away by GTK itself.
    const std::string notebook = "(::GtkNotebook*)(Lumo::Base::unsafeManagedPtrCastPtr(self))";
    return {refusal("tabLabel && " + parentOf("*tabLabel") + " && ::gtk_notebook_page_num(" + notebook + ", " +
                        widgetOf("child") + ") >= 0 && ::gtk_notebook_get_tab_label(" + notebook + ", " +
                        widgetOf("child") + ") != " + widgetOf("*tabLabel"),
                    operation, "the tab label is already in a container"),
            refusal("tabLabel && (" + holdsContainer("*tabLabel") + ")", operation, cycle)};
  }
  if (cIdentifier == "gtk_notebook_get_action_widget" || cIdentifier == "gtk_notebook_set_action_widget") {
    // GTK indexes its two action widgets by the pack type without a check:
    // any other value reads or writes past them.
    std::vector<std::string> checks = {refusal("packType.fromEnum() < 0 || packType.fromEnum() > 1", operation,
                                               "the pack type is neither start nor end")};
    if (cIdentifier == "gtk_notebook_set_action_widget") {
      checks.push_back(refusal(holdsContainer("widget"), operation, cycle));
    }
    return checks;
  }
  if (cIdentifier == "gtk_stack_add_named" || cIdentifier == "gtk_stack_add_titled") {
    return {refusal(holdsContainer("child"), operation, cycle)};
  }
  if (cIdentifier == "gtk_list_box_insert" || cIdentifier == "gtk_list_box_prepend") {
    return {refusal(parentOf("child"), operation, "the widget is already in a container"),
            refusal(holdsContainer("child"), operation, cycle)};
  }
  if (cIdentifier == "gtk_flow_box_insert") {
    return {refusal(parentOf("widget"), operation, "the widget is already in a container"),
            refusal(holdsContainer("widget"), operation, cycle)};
  }
  if (cIdentifier == "gtk_list_box_set_placeholder") {
    // The current placeholder included: GTK lets go of it before taking it again.
    return {refusal("placeholder && " + parentOf("*placeholder"), operation,
                    "the placeholder is already in a container"),
            refusal("placeholder && (" + holdsContainer("*placeholder") + ")", operation, cycle)};
  }
  if (cIdentifier == "gtk_list_box_row_set_header") {
    // A header function may give a row a header its list box holds already.
    return {refusal("header && " + parentOf("*header") + " && " + parentOf("*header") + " != " + parentOf("self"),
                    operation, "the header is already in another container"),
            refusal("header && (" + holdsContainer("*header") + ")", operation, cycle)};
  }
  if (cIdentifier == "gtk_list_box_bind_model") {
    // GTK turns the model away without a function to make its rows.
    return {refusal("model && !createWidgetFunc", operation, "a model needs a function that makes its widgets")};
  }
  if (cIdentifier == "gtk_list_box_select_row") {
    // GTK keeps the row as the selected one without a reference: once another
    // container or the caller lets it go, the list box hands out a freed row.
    return {refusal("row && " + parentOf("*row") + " != " + widgetOf("self"), operation,
                    "the row is not in this list box")};
  }
  return {};
}

// Containers that take a child: the common add and their own packing
// functions. Several of these record the child before they try to adopt it:
// a widget that already has a parent stays listed after it is gone. And
// every one of them, given the container itself or a widget holding it,
// makes a cycle that GTK crashes or loops forever on.
struct PackedChild {
  std::string argument;
  bool optional;
  // The getter of the child the container may be given again, which GTK
  // keeps, and the C type of the receiver it takes; empty if none.
  std::string currentGetter;
  std::string receiverType;
};

const std::map<std::string, PackedChild>& packedChildren() {
  static const std::map<std::string, PackedChild> children = {
      {"gtk_container_add", {"widget", false, "", ""}},
      {"gtk_box_pack_start", {"child", false, "", ""}},
      {"gtk_box_pack_end", {"child", false, "", ""}},
      {"gtk_box_set_center_widget", {"widget", true, "gtk_box_get_center_widget", "GtkBox"}},
      {"gtk_fixed_put", {"widget", false, "", ""}},
      {"gtk_grid_attach", {"child", false, "", ""}},
      {"gtk_grid_attach_next_to", {"child", false, "", ""}},
      {"gtk_table_attach", {"child", false, "", ""}},
      {"gtk_table_attach_defaults", {"widget", false, "", ""}},
      {"gtk_layout_put", {"childWidget", false, "", ""}},
      {"gtk_paned_add1", {"child", false, "", ""}},
      {"gtk_paned_add2", {"child", false, "", ""}},
      {"gtk_paned_pack1", {"child", false, "", ""}},
      {"gtk_paned_pack2", {"child", false, "", ""}},
      {"gtk_overlay_add_overlay", {"widget", false, "", ""}},
      {"gtk_header_bar_pack_start", {"child", false, "", ""}},
      {"gtk_header_bar_pack_end", {"child", false, "", ""}},
      {"gtk_header_bar_set_custom_title", {"titleWidget", true, "gtk_header_bar_get_custom_title", "GtkHeaderBar"}},
      {"gtk_action_bar_pack_start", {"child", false, "", ""}},
      {"gtk_action_bar_pack_end", {"child", false, "", ""}},
      {"gtk_action_bar_set_center_widget", {"centerWidget", true, "gtk_action_bar_get_center_widget", "GtkActionBar"}},
      {"gtk_frame_set_label_widget", {"labelWidget", true, "", ""}},
      {"gtk_expander_set_label_widget", {"labelWidget", true, "", ""}},
      {"gtk_scrolled_window_add_with_viewport", {"child", false, "", ""}},
  };
  return children;
}

std::vector<std::string> packedChildRefusals(const PackedChild& packed, const std::string& operation) {
  const std::string child =
      packed.optional ? packed.argument + " ? " + widgetOf("*" + packed.argument) + " : nullptr" : widgetOf(packed.argument);
  const std::string present = packed.optional ? "lumoChild && " : "";
  std::string parented = present + "::gtk_widget_get_parent(lumoChild)";
  if (!packed.currentGetter.empty()) {
    parented += " && lumoChild != ::" + packed.currentGetter + "((::" + packed.receiverType + "*)(lumoContainer))";
  }
  const std::string cycle = "lumoChild == lumoContainer || ::gtk_widget_is_ancestor(lumoContainer, lumoChild)";
  return {"::GtkWidget* const lumoContainer = " + widgetOf("self") + ";", "::GtkWidget* const lumoChild = " + child + ";",
          refusal(parented, operation, "the widget is already in a container"),
          refusal(packed.optional ? present + "(" + cycle + ")" : cycle, operation,
                  "the widget is the container or holds it")};
}

// What the containers of rows, columns, panes and bars refuse before GTK is
// called; nothing for any other operation.
std::vector<std::string> packingRefusals(const std::string& cIdentifier, const std::string& operation) {
  std::vector<std::string> checks;
  const auto packed = packedChildren().find(cIdentifier);
  if (packed != packedChildren().end()) checks = packedChildRefusals(packed->second, operation);
  if (cIdentifier == "gtk_grid_attach_next_to" || cIdentifier == "gtk_grid_insert_next_to") {
    // GTK stops the process on a side it does not know.
    checks.push_back(refusal("side.fromEnum() < 0 || side.fromEnum() > 3", operation,
                             "the side is none of left, right, top and bottom"));
  }
  if (cIdentifier == "gtk_table_attach" || cIdentifier == "gtk_table_attach_defaults") {
    // GTK cannot grow a table past 65535 rows or columns, keeps the child
    // anyway and then reads its rows and columns beyond their arrays.
    checks.push_back(refusal("rightAttach > 65535 || bottomAttach > 65535", operation,
                             "a table has at most 65535 rows and columns"));
  }
  return checks;
}

// Operations that need the print context of a run. Outside a run GTK has
// none: drawing calls through NULL, and ending a preview hands NULL to the
// end-print handlers. A run that has not started or has finished shows in
// its status; after an export GTK leaves the status at "generating data",
// so that case cannot be told apart.
bool needsRunContext(const std::string& cIdentifier) {
  static const std::set<std::string> drawing = {
      "gtk_print_operation_draw_page_finish",
      "gtk_print_operation_preview_end_preview",
      "gtk_print_operation_preview_render_page",
  };
  return among(drawing, cIdentifier);
}

// The condition that the print operation behind `self` is not running. A
// preview of another class than GTK's print operation is left to itself.
std::string printOperationNotRunning(const std::string& cIdentifier) {
  const std::string instance = "Lumo::Base::unsafeManagedPtrCastPtr(self)";
  const std::string status = "::gtk_print_operation_get_status((::GtkPrintOperation*)(" + instance + "))";
  const std::string known = cIdentifier == "gtk_print_operation_draw_page_finish"
                                ? status
                                : "GTK_IS_PRINT_OPERATION(" + instance + ") ? " + status + " : GTK_PRINT_STATUS_PRINTING";
  return "const ::GtkPrintStatus lumoStatus = " + known +
         "; lumoStatus == GTK_PRINT_STATUS_INITIAL || lumoStatus == GTK_PRINT_STATUS_FINISHED || "
         "lumoStatus == GTK_PRINT_STATUS_FINISHED_ABORTED";
}

// Operations of a tree view's accessible that look a cell up by climbing
// from it to the view: GTK climbs without an end test, and for a cell of
// another parent it loops for ever.
bool climbsFromCell(const std::string& cIdentifier) {
  static const std::set<std::string> climbing = {
      "gtk_cell_accessible_parent_activate",
      "gtk_cell_accessible_parent_edit",
      "gtk_cell_accessible_parent_expand_collapse",
      "gtk_cell_accessible_parent_get_cell_area",
      "gtk_cell_accessible_parent_get_cell_extents",
      "gtk_cell_accessible_parent_get_cell_position",
      "gtk_cell_accessible_parent_get_child_index",
      "gtk_cell_accessible_parent_get_column_header_cells",
      "gtk_cell_accessible_parent_get_renderer_state",
      "gtk_cell_accessible_parent_grab_focus",
  };
  return among(climbing, cIdentifier);
}

// Statements that refuse a cell whose accessible parents do not lead to the
// tree view's accessible `self`.
std::vector<std::string> cellOfThisParent(const std::string& operation) {
  const std::string parent = "(::AtkObject*)(Lumo::Base::unsafeManagedPtrCastPtr(self))";
  return {"::AtkObject* lumoAncestor = ::atk_object_get_parent((::AtkObject*)(Lumo::Base::unsafeManagedPtrCastPtr(cell)));",
          "while (lumoAncestor && lumoAncestor != " + parent + ") lumoAncestor = ::atk_object_get_parent(lumoAncestor);",
          refusal("!lumoAncestor && GTK_IS_TREE_VIEW_ACCESSIBLE(" + parent + ")", operation,
                  "the cell does not belong to this parent")};
}

}  // namespace

bool keepsList(const std::string& cIdentifier) {
  // The overrides text hands over the groups of the radio buttons and menu
  // items; these three keep theirs the same way.
  static const std::set<std::string> keeping = {
      "gtk_radio_action_set_group",
      "gtk_radio_tool_button_set_group",
      "gtk_radio_tool_button_new_from_stock",
  };
  return among(keeping, cIdentifier);
}

bool copiesList(const std::string& cIdentifier) {
  // The labelled radio menu item constructors join the group of the list's
  // first member, through its own list, and leave the given cells alone.
  static const std::set<std::string> copying = {
      "gtk_window_set_default_icon_list",
      "gtk_radio_menu_item_new_with_label",
      "gtk_radio_menu_item_new_with_mnemonic",
  };
  return among(copying, cIdentifier);
}

bool refsObject(const std::string& cIdentifier) {
  static const std::set<std::string> reffing = {"gtk_file_chooser_add_filter"};
  return among(reffing, cIdentifier);
}

bool outMayBeUnset(const std::string& cIdentifier, const std::string& parameter) {
  static const std::set<std::pair<std::string, std::string>> unset = {
      {"gtk_gradient_resolve", "resolved_gradient"},
      // An application that did not register the file: GTK answers false.
      {"gtk_recent_info_get_application_info", "app_exec"},
  };
  return unset.count({cIdentifier, parameter}) != 0;
}

bool outAlwaysWritten(const std::string& cIdentifier, const std::string& parameter) {
  // Every other allow-none out-value stays optional: GTK leaves it NULL in
  // ordinary states (no item at a position, no cursor, no model).
  static const std::set<std::pair<std::string, std::string>> written = {
      {"gtk_image_get_gicon", "gicon"},      {"gtk_image_get_icon_name", "icon_name"},
      {"gtk_image_get_icon_set", "icon_set"}, {"gtk_image_get_stock", "stock_id"},
      {"gtk_widget_path", "path"},           {"gtk_widget_path", "path_reversed"},
      {"gtk_widget_class_path", "path"},     {"gtk_widget_class_path", "path_reversed"},
  };
  return written.count({cIdentifier, parameter}) != 0;
}

bool optionalCallerAllocated(const std::string& cIdentifier, const std::string& parameter) {
  return cIdentifier == "gtk_widget_intersect" && parameter == "intersection";
}

std::string handlerKeptOnlyWith(const std::string& cIdentifier) {
  const bool bindsModel = cIdentifier == "gtk_flow_box_bind_model" || cIdentifier == "gtk_list_box_bind_model";
  return bindsModel ? "model" : "";
}

bool viewsResult(const std::string& cIdentifier) {
  // GTK keeps every binding set it makes until the program ends, and stores
  // the address it is handed into its entries and path patterns.
  static const std::set<std::string> viewed = {"gtk_binding_set_find"};
  return among(viewed, cIdentifier);
}

bool listHoldsNull(const std::string& cIdentifier) {
  // GTK names the pointer's sequence by NULL, beside the touch sequences.
  static const std::set<std::string> holding = {"gtk_gesture_get_sequences"};
  return among(holding, cIdentifier);
}

std::vector<std::string> refusals(const std::string& cIdentifier, const std::string& operation) {
  if (auto own = containerRefusals(cIdentifier, operation); !own.empty()) return own;
  if (auto checks = packingRefusals(cIdentifier, operation); !checks.empty()) return checks;
  if (climbsFromCell(cIdentifier)) return cellOfThisParent(operation);
  if (needsRunContext(cIdentifier)) {
    return {refusal(printOperationNotRunning(cIdentifier), operation,
                    "the print operation is not running: it has not started or has finished")};
  }
  if (cIdentifier == "gtk_editable_get_chars") {
    // GTK asks GLib for a block of negative size, and GLib aborts.
    return {refusal("endPos >= 0 && startPos > endPos", operation, "the start position lies after the end position")};
  }
  if (cIdentifier == "gtk_icon_set_render_icon") {
    // Without either GTK has no style context to render with, and crashes.
    return {refusal("!style && !widget", operation, "a style or a widget is needed to render the icon")};
  }
  if (cIdentifier == "gtk_widget_modify_cursor") {
    // GTK reads both colours, absent or not.
    return {refusal("!primary || !secondary", operation, "both cursor colours are needed")};
  }
  if (cIdentifier == "gtk_text_buffer_get_iter_at_line_offset" || cIdentifier == "gtk_text_iter_set_line_offset") {
    // GTK stops the process on a negative offset within the line (a past-the-end one moves to the next line).
    const std::string offset = cIdentifier == "gtk_text_iter_set_line_offset" ? "charOnLine" : "charOffset";
    return {refusal(offset + " < 0", operation, "the character offset within the line is negative")};
  }
  if (cIdentifier == "gtk_text_buffer_get_iter_at_line_index" || cIdentifier == "gtk_text_iter_set_line_index") {
    // As for offsets: GTK stops the process on a negative byte index.
    const std::string index = cIdentifier == "gtk_text_iter_set_line_index" ? "byteOnLine" : "byteIndex";
    return {refusal(index + " < 0", operation, "the byte index within the line is negative")};
  }
  if (cIdentifier == "gtk_text_view_add_child_at_anchor") {
    // An anchor no buffer has held has no place in the text: GTK crashes on it.
    return {refusal("!((::GtkTextChildAnchor*)(Lumo::Base::unsafeManagedPtrCastPtr(anchor)))->segment", operation,
                    "the anchor has never been in a text buffer")};
  }
  if (cIdentifier == "gtk_text_buffer_deserialize") {
    // GTK turns empty data away without a GError: the call would seem to succeed having inserted nothing.
    return {refusal("data.empty()", operation, "there is no data to deserialize")};
  }
  if (cIdentifier == "gtk_style_get_style_property") {
    // GTK looks the property up in the type's class without checking that
    // there is one: a type without a class is read through NULL.
    return {refusal("!g_type_is_a(widgetType, GTK_TYPE_WIDGET)", operation, "the type is not a widget type")};
  }
  if (cIdentifier == "gtk_drag_source_set_icon_name") {
    // GTK keeps the empty name and crashes when the widget is finalized.
    return {refusal("iconName.empty()", operation, "the icon name is empty")};
  }
  if (cIdentifier == "gtk_file_chooser_add_choice") {
    // GTK reads a label for every option, through NULL when none are given
    // (an empty list of options reads none).
    return {refusal("options && !options->empty() && (!optionLabels || optionLabels->size() < options->size())",
                    operation, "every option needs a label")};
  }
  if (cIdentifier == "gtk_color_chooser_add_palette") {
    // GTK divides the colours' positions by the number per line.
    return {refusal("colorsPerLine == 0 && colors && !colors->empty()", operation,
                    "a palette needs at least one colour per line")};
  }
  if (cIdentifier == "gtk_file_filter_new_from_gvariant") {
    // GTK unpacks the variant without looking at its type, and crashes on
    // any other.
    return {refusal("!::g_variant_is_of_type((::GVariant*)(Lumo::Base::unsafeManagedPtrGetPtr(variant)), "
                    "G_VARIANT_TYPE(\"(sa(us))\"))",
                    operation, "the variant is not a file filter's")};
  }
  if (setsVisibleMethod(cIdentifier)) {
    return {refusal("::g_object_get_data(" + filterObject + ", " + visibleMethodKey + ") != nullptr", operation,
                    "the filter already has a visible function or column")};
  }
  if (cIdentifier == "gtk_file_filter_to_gvariant") {
    // GTK writes a filter without a name as a variant whose name is GLib's
    // "[Invalid UTF-8]" placeholder: read back, the filter has a name it never had.
    return {refusal("!::gtk_file_filter_get_name((::GtkFileFilter*)(Lumo::Base::unsafeManagedPtrCastPtr(self)))",
                    operation, "the filter has no name to serialize")};
  }
  if (readsFirstIndexOfPath(cIdentifier)) {
    // GTK reads the first index of the path without looking at its depth:
    // an empty path is read through NULL.
    const bool optional = cIdentifier == "gtk_icon_view_set_drag_dest_item";
    const std::string depth = "::gtk_tree_path_get_depth((::GtkTreePath*)(Lumo::Base::unsafeManagedPtrCastPtr(" +
                              std::string(optional ? "*path" : "path") + ")))";
    const std::string empty = optional ? "path && " + depth + " == 0" : depth + " == 0";
    return {refusal(empty, operation, "the path is empty and names no row")};
  }
  // GTK 3.24 reads the first icon of the list without looking for the end
  // marker, and crashes on a list of none.
  if (cIdentifier == "gtk_scale_button_new") {
    return {refusal("icons && icons->empty()", operation, "a scale button needs at least one icon")};
  }
  if (cIdentifier == "gtk_scale_button_set_icons") {
    return {refusal("icons.empty()", operation, "a scale button needs at least one icon")};
  }
  if (cIdentifier == "gtk_label_select_region") {
    // GTK walks that many characters into the label's text without looking
    // for its end, and reads past it (a negative offset means the end).
    return {"const ::glong lumoCharacters = ::g_utf8_strlen(::gtk_label_get_text((::GtkLabel*)("
            "Lumo::Base::unsafeManagedPtrCastPtr(self))), -1);",
            refusal("startOffset > lumoCharacters || endOffset > lumoCharacters", operation,
                    "an offset lies beyond the label's text")};
  }
  return {};
}

std::string unfilledRecordRefusal(const std::string& cIdentifier, const std::string& recordType) {
  // Every iterator GTK fills points to its buffer's tree; assigning reads
  // nothing through either iterator.
  if (recordType != "Gtk.TextIter" || cIdentifier == "gtk_text_iter_assign") return "";
  return "the text iterator belongs to no buffer";
}

std::vector<std::string> afterCall(const std::string& cIdentifier) {
  if (setsVisibleMethod(cIdentifier)) {
    return {"::g_object_set_data(" + filterObject + ", " + visibleMethodKey + ", GINT_TO_POINTER(1));"};
  }
  return {};
}

std::string radioGroupGetter(const std::string& elementType) {
  static const std::map<std::string, std::string> getters = {
      {"Gtk.RadioAction", "gtk_radio_action_get_group"},
      {"Gtk.RadioButton", "gtk_radio_button_get_group"},
      {"Gtk.RadioMenuItem", "gtk_radio_menu_item_get_group"},
  };
  const auto getter = getters.find(elementType);
  return getter == getters.end() ? "" : getter->second;
}

std::string filledValueMaker(const std::string& cIdentifier, const std::string& operation) {
  // GTK converts a style property into the value it is given, and into an
  // untyped one it converts nothing.
  const std::string named = "Lumo::Gtk::styleValueFor(" + Text::quote(operation) + ", ";
  if (cIdentifier == "gtk_style_provider_get_style_property") return "Lumo::Gtk::styleValueFor(pspec)";
  if (cIdentifier == "gtk_style_get_style_property") return named + "widgetType, propertyName)";
  if (cIdentifier == "gtk_theming_engine_get_style_property") {
    return named + "(::GtkThemingEngine*)(Lumo::Base::unsafeManagedPtrCastPtr(self)), propertyName)";
  }
  return "";
}

bool countedResultMayBeEmpty(const std::string& cIdentifier) {
  static const std::set<std::string> counted = {
      "gtk_print_settings_get_page_ranges",
      "gtk_text_buffer_get_deserialize_formats",
      "gtk_text_buffer_get_serialize_formats",
  };
  return among(counted, cIdentifier);
}

std::string unsetResultCondition(const std::string& cIdentifier) {
  if (cIdentifier != "gtk_print_settings_get_page_ranges") return "";
  return "!::gtk_print_settings_has_key((::GtkPrintSettings*)(Lumo::Base::unsafeManagedPtrCastPtr(self)), "
         "GTK_PRINT_SETTINGS_PAGE_RANGES)";
}

}  // namespace LumoGen::Irregular

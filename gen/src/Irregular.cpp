#include "Irregular.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>

namespace LumoGen::Irregular {

namespace {

// Each row names only the columns where GTK departs from its GIR; the
// others keep their defaults, which GCC 12 would warn of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using Row = std::pair<std::string, Departures>;

// The rows by identifier; a name given twice is the table's mistake.
std::map<std::string, Departures> indexed(std::initializer_list<Row> rows) {
  std::map<std::string, Departures> table;
  for (const Row& row : rows) {
    if (!table.insert(row).second) throw std::logic_error("the table of departures names " + row.first + " twice");
  }
  return table;
}

const std::map<std::string, Departures>& table() {
  static const std::map<std::string, Departures> rows = indexed({
      // --- Lists ---
      // The overrides text hands over the groups of the radio buttons and
      // menu items; these three keep theirs the same way.
      {"gtk_radio_action_set_group", {.keepsList = true}},
      {"gtk_radio_tool_button_set_group", {.keepsList = true}},
      {"gtk_radio_tool_button_new_from_stock", {.keepsList = true}},
      // The labelled radio menu item constructors join the group of the
      // list's first member, through its own list, and leave the given cells
      // alone.
      {"gtk_window_set_default_icon_list", {.copiesList = true}},
      {"gtk_radio_menu_item_new_with_label", {.copiesList = true}},
      {"gtk_radio_menu_item_new_with_mnemonic", {.copiesList = true}},
      // GTK names the pointer's sequence by NULL, beside the touch sequences.
      {"gtk_gesture_get_sequences", {.listHoldsNull = true}},
      // A tree view has no row headers: GTK answers NULL for none.
      {"gtk_cell_accessible_parent_get_row_header_cells", {.nullArrayIsEmpty = true}},
      {"gtk_text_buffer_get_deserialize_formats", {.countedResultMayBeEmpty = true}},
      {"gtk_text_buffer_get_serialize_formats", {.countedResultMayBeEmpty = true}},
      // Page ranges never set are the failure; an empty list of them set is
      // the empty list.
      {"gtk_print_settings_get_page_ranges",
       {.countedResultMayBeEmpty = true,
        .unsetResultCondition = "!::gtk_print_settings_has_key((::GtkPrintSettings*)(Lumo::Base::"
                                "unsafeManagedPtrCastPtr({self})), GTK_PRINT_SETTINGS_PAGE_RANGES)"}},

      // --- Objects and records ---
      {"gtk_file_chooser_add_filter", {.refsObject = true}},
      // GTK keeps every binding set it makes until the program ends, and
      // stores the address it is handed into its entries and path patterns.
      {"GtkBindingSet", {.keptByGtk = true}},
      {"GtkCellAccessibleParent", {.plainImplementors = true}},
      {"GtkStyleProvider", {.plainImplementors = true}},
      {"GtkTreeDragDest", {.plainImplementors = true}},
      {"GtkTreeDragSource", {.plainImplementors = true}},
      // Every iterator GTK fills points to its buffer's tree; assigning
      // reads nothing through either iterator.
      {"GtkTextIter", {.unfilledRefusal = "the text iterator belongs to no buffer"}},
      {"gtk_text_iter_assign", {.acceptsUnfilledRecords = true}},
      {"GtkRadioAction", {.radioGroupGetter = "gtk_radio_action_get_group"}},
      {"GtkRadioButton", {.radioGroupGetter = "gtk_radio_button_get_group"}},
      {"GtkRadioMenuItem", {.radioGroupGetter = "gtk_radio_menu_item_get_group"}},

      // --- Out-values ---
      // Every other allow-none out-value stays optional: GTK leaves it NULL
      // in ordinary states (no item at a position, no cursor, no model).
      {"gtk_gradient_resolve", {.outMayBeUnset = {"resolved_gradient"}}},
      // An application that did not register the file: GTK answers false.
      {"gtk_recent_info_get_application_info", {.outMayBeUnset = {"app_exec"}}},
      {"gtk_image_get_gicon", {.outAlwaysWritten = {"gicon"}}},
      {"gtk_image_get_icon_name", {.outAlwaysWritten = {"icon_name"}}},
      {"gtk_image_get_icon_set", {.outAlwaysWritten = {"icon_set"}}},
      {"gtk_image_get_stock", {.outAlwaysWritten = {"stock_id"}}},
      {"gtk_widget_path", {.outAlwaysWritten = {"path", "path_reversed"}}},
      {"gtk_widget_class_path", {.outAlwaysWritten = {"path", "path_reversed"}}},
      {"gtk_widget_intersect", {.optionalCallerAllocated = "intersection"}},
      // GTK converts a style property into the value it is given, and into
      // an untyped one it converts nothing.
      {"gtk_style_provider_get_style_property", {.filledValue = "Lumo::Gtk::styleValueFor({pspec})"}},
      {"gtk_style_get_style_property", {.filledValue = "Lumo::Gtk::styleValueFor($, {widget_type}, {property_name})"}},
      {"gtk_theming_engine_get_style_property",
       {.filledValue = "Lumo::Gtk::styleValueFor($, (::GtkThemingEngine*)(Lumo::Base::unsafeManagedPtrCastPtr({self})), "
                       "{property_name})"}},

      // --- Orders ---
      {"gtk_list_store_reorder", {.permutesChildrenOf = "nullptr"}},
      // The models and views that follow the signal index their rows by
      // every entry.
      {"gtk_tree_model_rows_reordered_with_length",
       {.permutesChildrenOf = "(::GtkTreeIter*)({iter} ? Lumo::Base::unsafeManagedPtrCastPtr(*{iter}) : nullptr)"}},

      // --- Handlers ---
      // The menu calls its position function again at every reposition;
      // settings keep a parser, and a widget class the callbacks of its
      // template, for good.
      {"gtk_menu_popup", {.handlerKeptOnInstance = true}},
      {"gtk_settings_install_property_parser", {.handlerKeptForever = true}},
      {"gtk_widget_class_bind_template_callback_full", {.handlerKeptForever = true}},
      // Binding no model, GTK keeps no handler and never releases it.
      {"gtk_flow_box_bind_model", {.handlerKeptOnlyWith = "model"}},
      {"gtk_list_box_bind_model", {.handlerKeptOnlyWith = "model"}},

      // --- Results ---
      // GTK gives NULL in ordinary use though the GIR promises a value.
      // Texts, icons, lists and objects a program has not given: an about
      // dialog's credits, an action's labels, a menu's title, print settings
      // never chosen, an entry without a completion.
      {"gtk_about_dialog_get_artists", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_authors", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_comments", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_copyright", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_documenters", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_license", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_logo", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_translator_credits", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_version", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_website", {.resultMayBeNull = true}},
      {"gtk_about_dialog_get_website_label", {.resultMayBeNull = true}},
      {"gtk_action_get_accel_path", {.resultMayBeNull = true}},
      {"gtk_action_get_gicon", {.resultMayBeNull = true}},
      {"gtk_action_get_icon_name", {.resultMayBeNull = true}},
      {"gtk_action_get_label", {.resultMayBeNull = true}},
      {"gtk_action_get_short_label", {.resultMayBeNull = true}},
      {"gtk_action_get_stock_id", {.resultMayBeNull = true}},
      {"gtk_action_get_tooltip", {.resultMayBeNull = true}},
      {"gtk_action_group_get_accel_group", {.resultMayBeNull = true}},
      {"gtk_actionable_get_action_target_value", {.resultMayBeNull = true}},
      {"gtk_activatable_get_related_action", {.resultMayBeNull = true}},
      {"gtk_app_chooser_widget_get_default_text", {.resultMayBeNull = true}},
      {"gtk_application_get_menubar", {.resultMayBeNull = true}},
      {"gtk_buildable_get_name", {.resultMayBeNull = true}},
      {"gtk_builder_get_translation_domain", {.resultMayBeNull = true}},
      {"gtk_combo_box_get_model", {.resultMayBeNull = true}},
      {"gtk_combo_box_get_title", {.resultMayBeNull = true}},
      {"gtk_entry_completion_get_completion_prefix", {.resultMayBeNull = true}},
      {"gtk_entry_get_completion", {.resultMayBeNull = true}},
      {"gtk_entry_get_icon_stock", {.resultMayBeNull = true}},
      {"gtk_entry_get_placeholder_text", {.resultMayBeNull = true}},
      {"gtk_event_controller_key_get_im_context", {.resultMayBeNull = true}},
      {"gtk_font_chooser_get_font_features", {.resultMayBeNull = true}},
      {"gtk_font_chooser_get_preview_text", {.resultMayBeNull = true}},
      {"gtk_header_bar_get_decoration_layout", {.resultMayBeNull = true}},
      {"gtk_icon_source_get_filename", {.resultMayBeNull = true}},
      {"gtk_icon_source_get_icon_name", {.resultMayBeNull = true}},
      {"gtk_icon_source_get_pixbuf", {.resultMayBeNull = true}},
      {"gtk_im_multicontext_get_context_id", {.resultMayBeNull = true}},
      {"gtk_image_menu_item_get_image", {.resultMayBeNull = true}},
      {"gtk_list_box_get_adjustment", {.resultMayBeNull = true}},
      {"gtk_lock_button_get_permission", {.resultMayBeNull = true}},
      {"gtk_menu_get_accel_group", {.resultMayBeNull = true}},
      {"gtk_menu_get_accel_path", {.resultMayBeNull = true}},
      {"gtk_menu_get_title", {.resultMayBeNull = true}},
      {"gtk_menu_tool_button_get_menu", {.resultMayBeNull = true}},
      {"gtk_print_operation_get_default_page_setup", {.resultMayBeNull = true}},
      {"gtk_print_operation_get_print_settings", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_default_source", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_dither", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_finishings", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_media_type", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_output_bin", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_paper_size", {.resultMayBeNull = true}},
      {"gtk_print_settings_get_printer", {.resultMayBeNull = true}},
      {"gtk_recent_chooser_get_filter", {.resultMayBeNull = true}},
      {"gtk_status_icon_get_title", {.resultMayBeNull = true}},
      {"gtk_style_context_get_path", {.resultMayBeNull = true}},
      {"gtk_tool_button_get_stock_id", {.resultMayBeNull = true}},
      {"gtk_tree_view_get_expander_column", {.resultMayBeNull = true}},
      {"gtk_tree_view_get_search_entry", {.resultMayBeNull = true}},
      {"gtk_widget_get_composite_name", {.resultMayBeNull = true}},
      {"gtk_widget_get_tooltip_window", {.resultMayBeNull = true}},
      // Nothing selected, active, focused, edited or grabbed, nothing under
      // a point and nothing at an index past the end.
      {"gtk_cell_area_get_current_path_string", {.resultMayBeNull = true}},
      {"gtk_cell_area_get_edit_widget", {.resultMayBeNull = true}},
      {"gtk_cell_area_get_edited_cell", {.resultMayBeNull = true}},
      {"gtk_cell_area_get_focus_cell", {.resultMayBeNull = true}},
      {"gtk_file_chooser_get_file", {.resultMayBeNull = true}},
      {"gtk_font_selection_get_face", {.resultMayBeNull = true}},
      {"gtk_font_selection_get_family", {.resultMayBeNull = true}},
      {"gtk_label_get_current_uri", {.resultMayBeNull = true}},
      {"gtk_list_box_get_selected_row", {.resultMayBeNull = true}},
      {"gtk_menu_get_active", {.resultMayBeNull = true}},
      {"gtk_menu_shell_get_selected_item", {.resultMayBeNull = true}},
      {"gtk_recent_chooser_get_current_item", {.resultMayBeNull = true}},
      {"gtk_recent_chooser_get_current_uri", {.resultMayBeNull = true}},
      {"gtk_tool_item_group_get_drop_item", {.resultMayBeNull = true}},
      {"gtk_tool_item_group_get_nth_item", {.resultMayBeNull = true}},
      {"gtk_window_group_get_current_grab", {.resultMayBeNull = true}},
      // Nothing it belongs to or is attached to: a completion not given to an
      // entry, a mark not in a buffer, a menu not attached, a popover not
      // pointing at a widget, a tool item outside a toolbar.
      {"gtk_entry_completion_get_entry", {.resultMayBeNull = true}},
      {"gtk_menu_get_attach_widget", {.resultMayBeNull = true}},
      {"gtk_menu_shell_get_parent_shell", {.resultMayBeNull = true}},
      {"gtk_popover_get_relative_to", {.resultMayBeNull = true}},
      {"gtk_text_mark_get_buffer", {.resultMayBeNull = true}},
      {"gtk_tool_item_get_text_size_group", {.resultMayBeNull = true}},
      {"gtk_tool_shell_get_text_size_group", {.resultMayBeNull = true}},
      // A lookup by a name GTK has nothing for.
      {"gtk_application_get_menu_by_id", {.resultMayBeNull = true}},
      {"gtk_buildable_get_internal_child", {.resultMayBeNull = true}},
      {"gtk_file_chooser_get_choice", {.resultMayBeNull = true}},
      {"gtk_icon_factory_lookup", {.resultMayBeNull = true}},
      {"gtk_icon_factory_lookup_default", {.resultMayBeNull = true}},
      {"gtk_rc_find_module_in_path", {.resultMayBeNull = true}},
      {"gtk_style_lookup_icon_set", {.resultMayBeNull = true}},
      // A place that holds none: no child anchor or pixbuf at a position,
      // no image or title on an assistant page, no header bar on a dialog
      // that does not use one.
      {"gtk_assistant_get_page_header_image", {.resultMayBeNull = true}},
      {"gtk_assistant_get_page_side_image", {.resultMayBeNull = true}},
      {"gtk_assistant_get_page_title", {.resultMayBeNull = true}},
      {"gtk_dialog_get_header_bar", {.resultMayBeNull = true}},
      {"gtk_text_iter_get_child_anchor", {.resultMayBeNull = true}},
      {"gtk_text_iter_get_pixbuf", {.resultMayBeNull = true}},
      // Where GTK's own documentation says NULL: an action without a menu,
      // a section parsed from data rather than a file, selection data without
      // URIs, a group whose label is a widget, an element added without
      // siblings, a font selection with no font selected.
      {"gtk_action_create_menu", {.resultMayBeNull = true}},
      {"gtk_css_section_get_file", {.resultMayBeNull = true}},
      {"gtk_selection_data_get_uris", {.resultMayBeNull = true}},
      {"gtk_tool_item_group_get_label", {.resultMayBeNull = true}},
      {"gtk_widget_path_iter_get_siblings", {.resultMayBeNull = true}},
      {"gtk_font_selection_get_font_name", {.resultMayBeNull = true}},
      {"gtk_font_selection_dialog_get_font_name", {.resultMayBeNull = true}},
  });
  return rows;
}

#pragma GCC diagnostic pop

}  // namespace

const Departures& of(const std::string& cIdentifier) {
  static const Departures none;
  const auto row = table().find(cIdentifier);
  return row == table().end() ? none : row->second;
}

bool resultOptional(const Callable& callable) {
  return callable.result.nullable || of(callable.cIdentifier).resultMayBeNull;
}

std::vector<std::string> identifiers() {
  std::vector<std::string> names;
  for (const auto& [identifier, departures] : table()) names.push_back(identifier);
  return names;
}

bool among(const std::vector<std::string>& names, const std::string& parameter) {
  return std::find(names.begin(), names.end(), parameter) != names.end();
}

}  // namespace LumoGen::Irregular

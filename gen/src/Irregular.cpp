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

// Why the program cannot ask first where GTK's NULL is optional; and where
// the NULL stays a failure, what it means and how the program asks first, in
// the form "what it means; how to ask", which the failure's message gives
// after "unexpected NULL result: ". Shared by several rows.
constexpr const char* atPoint =
    "a hit test at a point: nothing lies there (over a header, between cells, past the last item or cell), which "
    "only the hit test itself answers";
constexpr const char* atTextPosition = "what a text position holds: no other operation asks it";
constexpr const char* nothingSelected = "nothing selected: the user's choice, which no other operation answers first";
constexpr const char* noCellEdited =
    "no cell edited or focused: the area's passing state, which no other operation asks";
constexpr const char* shellsSizeGroup =
    "the size group is the enclosing tool shell's own, which a toolbar has not, and no other operation asks whether a "
    "shell has one";
constexpr const char* namedByProgram = "no such name; ask only for names the program gave, or ones GTK documents";
constexpr const char* settingNeverChosen = "a setting never chosen; ask printSettingsHasKey first";
constexpr const char* realizedOnly = "made only when the widget is realized; ask widgetGetRealized first";

// A value the program sets itself, which the property `name` reads as well.
std::string setByProgram(const std::string& name) {
  return "nothing set; the program keeps what it set, or asks first by reading the \"" + name +
         "\" property by name (a Lumo::Base::getObjectProperty reader), which answers an optional";
}

// A value the program sets itself with `setter`, which no property reads.
std::string setByProgramWith(const std::string& setter) {
  return "nothing set by " + setter + "; the program keeps what it set";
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
      // An input method with no client to ask answers false, and no text.
      {"gtk_im_context_get_surrounding", {.outEmptyWhenFalse = {"text"}}},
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
      // GTK gives NULL in ordinary use though the GIR promises a value, and
      // the program has no other way to ask first: optional.
      {"gtk_tool_item_group_get_drop_item", {.resultMayBeNull = atPoint}},
      {"gtk_cell_area_get_cell_at_position", {.resultMayBeNull = atPoint}},
      {"gtk_text_iter_get_child_anchor", {.resultMayBeNull = atTextPosition}},
      {"gtk_text_iter_get_pixbuf", {.resultMayBeNull = atTextPosition}},
      {"gtk_font_chooser_get_font_features", {.resultMayBeNull = nothingSelected}},
      {"gtk_font_selection_get_face", {.resultMayBeNull = nothingSelected}},
      {"gtk_font_selection_get_family", {.resultMayBeNull = nothingSelected}},
      {"gtk_font_selection_get_font_name", {.resultMayBeNull = nothingSelected}},
      {"gtk_font_selection_dialog_get_font_name", {.resultMayBeNull = nothingSelected}},
      {"gtk_list_box_get_selected_row", {.resultMayBeNull = nothingSelected}},
      {"gtk_menu_shell_get_selected_item", {.resultMayBeNull = nothingSelected}},
      {"gtk_recent_chooser_get_current_item", {.resultMayBeNull = nothingSelected}},
      {"gtk_recent_chooser_get_current_uri", {.resultMayBeNull = nothingSelected}},
      {"gtk_cell_area_get_current_path_string", {.resultMayBeNull = noCellEdited}},
      {"gtk_cell_area_get_edit_widget", {.resultMayBeNull = noCellEdited}},
      {"gtk_cell_area_get_edited_cell", {.resultMayBeNull = noCellEdited}},
      {"gtk_cell_area_get_focus_cell", {.resultMayBeNull = noCellEdited}},
      {"gtk_entry_completion_get_completion_prefix",
       {.resultMayBeNull = "no completion under way: GTK's passing state, which no other operation asks"}},
      {"gtk_im_multicontext_get_context_id",
       {.resultMayBeNull = "no input method active yet: GTK picks one when the context is first used, and no other "
                           "operation asks whether it has"}},
      {"gtk_label_get_current_uri",
       {.resultMayBeNull = "no link under the pointer or the cursor: GTK's passing state, which no other operation "
                           "asks"}},
      {"gtk_list_box_get_adjustment",
       {.resultMayBeNull = "no adjustment kept: GTK's follows the box's parent (it drops the program's when the box "
                           "goes into or out of a plain container, and takes the viewport's inside a scrolled "
                           "window), and no other operation asks which it keeps"}},
      {"gtk_menu_shell_get_parent_shell",
       {.resultMayBeNull = "no shell the submenu is open from: GTK sets it while the submenu is popped up, and no "
                           "other operation asks it"}},
      {"gtk_tree_view_get_expander_column",
       {.resultMayBeNull = "no column GTK draws the expander beside (the first visible one unless one is set): GTK's "
                           "choice, which no other operation answers"}},
      {"gtk_tool_item_get_text_size_group", {.resultMayBeNull = shellsSizeGroup}},
      {"gtk_tool_shell_get_text_size_group", {.resultMayBeNull = shellsSizeGroup}},
      {"gtk_window_group_get_current_grab",
       {.resultMayBeNull = "no grab under way: GTK's passing state, which no other operation asks of a group"}},

      // GTK may give NULL, and the failure naming the operation stays: the
      // program sets the value itself or asks another operation first.
      {"gtk_about_dialog_get_artists", {.resultNullFails = setByProgram("artists")}},
      {"gtk_about_dialog_get_authors", {.resultNullFails = setByProgram("authors")}},
      {"gtk_about_dialog_get_comments", {.resultNullFails = setByProgram("comments")}},
      {"gtk_about_dialog_get_copyright", {.resultNullFails = setByProgram("copyright")}},
      {"gtk_about_dialog_get_documenters", {.resultNullFails = setByProgram("documenters")}},
      {"gtk_about_dialog_get_license", {.resultNullFails = setByProgram("license")}},
      {"gtk_about_dialog_get_logo", {.resultNullFails = setByProgram("logo")}},
      {"gtk_about_dialog_get_logo_icon_name", {.resultNullFails = setByProgram("logo-icon-name")}},
      {"gtk_about_dialog_get_translator_credits", {.resultNullFails = setByProgram("translator-credits")}},
      {"gtk_about_dialog_get_version", {.resultNullFails = setByProgram("version")}},
      {"gtk_about_dialog_get_website", {.resultNullFails = setByProgram("website")}},
      {"gtk_about_dialog_get_website_label", {.resultNullFails = setByProgram("website-label")}},
      {"gtk_action_get_accel_path",
       {.resultNullFails = "no accelerator path given (actionSetAccelPath, or actionGroupAddActionWithAccel, which "
                           "gives one); the program keeps what it gave"}},
      {"gtk_action_get_gicon", {.resultNullFails = setByProgram("gicon")}},
      {"gtk_action_get_icon_name", {.resultNullFails = setByProgram("icon-name")}},
      {"gtk_action_get_label", {.resultNullFails = setByProgram("label")}},
      {"gtk_action_get_short_label", {.resultNullFails = setByProgram("short-label")}},
      {"gtk_action_get_stock_id", {.resultNullFails = setByProgram("stock-id")}},
      {"gtk_action_get_tooltip", {.resultNullFails = setByProgram("tooltip")}},
      {"gtk_action_group_get_accel_group", {.resultNullFails = setByProgram("accel-group")}},
      {"gtk_actionable_get_action_target_value", {.resultNullFails = setByProgram("action-target")}},
      {"gtk_activatable_get_related_action", {.resultNullFails = setByProgram("related-action")}},
      {"gtk_app_chooser_widget_get_default_text", {.resultNullFails = setByProgram("default-text")}},
      {"gtk_application_get_menubar", {.resultNullFails = setByProgram("menubar")}},
      {"gtk_assistant_get_page_header_image", {.resultNullFails = setByProgramWith("assistantSetPageHeaderImage")}},
      {"gtk_assistant_get_page_side_image", {.resultNullFails = setByProgramWith("assistantSetPageSideImage")}},
      {"gtk_assistant_get_page_title", {.resultNullFails = setByProgramWith("assistantSetPageTitle")}},
      {"gtk_buildable_get_name",
       {.resultNullFails = "an object no builder made, named by no buildableSetName; the program keeps the names it "
                           "gave"}},
      {"gtk_builder_get_translation_domain", {.resultNullFails = setByProgram("translation-domain")}},
      {"gtk_button_get_label", {.resultNullFails = setByProgram("label")}},
      {"gtk_combo_box_get_model", {.resultNullFails = setByProgram("model")}},
      {"gtk_combo_box_get_title", {.resultNullFails = setByProgram("tearoff-title")}},
      {"gtk_entry_completion_get_entry",
       {.resultNullFails = "a completion given to no entry (entrySetCompletion); the program keeps the entry it gave "
                           "it to"}},
      {"gtk_entry_get_completion", {.resultNullFails = setByProgram("completion")}},
      {"gtk_entry_get_placeholder_text", {.resultNullFails = setByProgram("placeholder-text")}},
      {"gtk_event_controller_key_get_im_context",
       {.resultNullFails = setByProgramWith("eventControllerKeySetImContext")}},
      {"gtk_font_chooser_get_preview_text", {.resultNullFails = setByProgram("preview-text")}},
      {"gtk_header_bar_get_decoration_layout", {.resultNullFails = setByProgram("decoration-layout")}},
      {"gtk_icon_source_get_filename", {.resultNullFails = setByProgramWith("iconSourceSetFilename")}},
      {"gtk_icon_source_get_icon_name", {.resultNullFails = setByProgramWith("iconSourceSetIconName")}},
      {"gtk_icon_source_get_pixbuf", {.resultNullFails = setByProgramWith("iconSourceSetPixbuf")}},
      {"gtk_image_menu_item_get_image", {.resultNullFails = setByProgram("image")}},
      {"gtk_lock_button_get_permission", {.resultNullFails = setByProgram("permission")}},
      {"gtk_menu_get_accel_group", {.resultNullFails = setByProgram("accel-group")}},
      {"gtk_menu_get_accel_path", {.resultNullFails = setByProgram("accel-path")}},
      {"gtk_menu_get_attach_widget", {.resultNullFails = setByProgram("attach-widget")}},
      {"gtk_menu_get_title", {.resultNullFails = setByProgram("tearoff-title")}},
      // The property of the same value gives an optional menu: it is typed
      // as a menu, the method as any widget.
      {"gtk_menu_tool_button_get_menu", {.resultNullFails = setByProgram("menu")}},
      {"gtk_message_dialog_get_image", {.resultNullFails = setByProgram("image")}},
      {"gtk_mount_operation_get_parent", {.resultNullFails = setByProgram("parent")}},
      {"gtk_popover_get_relative_to", {.resultNullFails = setByProgram("relative-to")}},
      {"gtk_print_operation_get_default_page_setup", {.resultNullFails = setByProgram("default-page-setup")}},
      {"gtk_print_operation_get_print_settings", {.resultNullFails = setByProgram("print-settings")}},
      {"gtk_recent_chooser_get_filter", {.resultNullFails = setByProgram("filter")}},
      {"gtk_status_icon_get_title", {.resultNullFails = setByProgram("title")}},
      {"gtk_style_context_get_path",
       {.resultNullFails = "a style context the program made (styleContextNew) and gave no path "
                           "(styleContextSetPath); a widget's own always has one"}},
      {"gtk_tool_button_get_stock_id", {.resultNullFails = setByProgram("stock-id")}},
      {"gtk_tool_item_group_get_label", {.resultNullFails = setByProgram("label")}},
      {"gtk_tree_view_get_search_entry",
       {.resultNullFails = "the built-in entry is in use; GTK gives only an entry the program set with "
                           "treeViewSetSearchEntry"}},
      {"gtk_widget_get_composite_name",
       {.resultNullFails = "a widget that is no composite child (made outside widgetPushCompositeChild), or one "
                           "without a parent; ask its \"composite-child\" property and widgetGetParent first"}},
      {"gtk_widget_get_tooltip_window", {.resultNullFails = setByProgramWith("widgetSetTooltipWindow")}},
      {"gtk_window_get_default_icon_name", {.resultNullFails = setByProgramWith("windowSetDefaultIconName")}},
      // What the program made, or the way it made it.
      {"gtk_action_create_menu",
       {.resultNullFails = "an action whose class makes no menu; only such classes (a recent action) make one"}},
      {"gtk_css_section_get_file",
       {.resultNullFails = "a section of a sheet the program loaded from data; only a sheet loaded from a file has "
                           "one"}},
      {"gtk_paper_size_get_ppd_name",
       {.resultNullFails = "a paper size the program made otherwise than from a PPD (every custom size); only one "
                           "made from a PPD has one"}},
      {"gtk_recent_info_get_description",
       {.resultNullFails = "a file registered without a description; only the registration gives one"}},
      {"gtk_widget_path_iter_get_siblings",
       {.resultNullFails = "an element the program appended without siblings (widgetPathAppendForWidget, "
                           "widgetPathAppendType); only widgetPathAppendWithSiblings gives them"}},
      {"gtk_icon_info_get_display_name",
       {.resultNullFails = "GTK 3 keeps no display name; it always answers NULL"}},
      // A lookup by a name the program registered, or GTK's own documented
      // names.
      {"gtk_accel_group_find",
       {.resultNullFails = "no entry the program's own predicate accepts; the program knows the entries it "
                           "connected and what its predicate takes"}},
      {"gtk_application_get_menu_by_id", {.resultNullFails = namedByProgram}},
      {"gtk_buildable_get_internal_child", {.resultNullFails = namedByProgram}},
      {"gtk_file_chooser_get_choice",
       {.resultNullFails = "a choice never added, or one with options of which none is chosen yet; ask only for the "
                           "choices added, and choose an option of such a choice first (fileChooserSetChoice)"}},
      {"gtk_icon_factory_lookup", {.resultNullFails = namedByProgram}},
      {"gtk_icon_factory_lookup_default", {.resultNullFails = namedByProgram}},
      {"gtk_rc_find_module_in_path", {.resultNullFails = namedByProgram}},
      {"gtk_style_lookup_icon_set", {.resultNullFails = namedByProgram}},
      {"gtk_widget_get_template_child", {.resultNullFails = namedByProgram}},
      // Asked of another operation first.
      {"gtk_dialog_get_header_bar",
       {.resultNullFails = "a dialog without one; ask its \"use-header-bar\" property first"}},
      {"gtk_file_chooser_get_file", {.resultNullFails = "nothing chosen; ask fileChooserGetFiles first, empty then"}},
      {"gtk_entry_get_icon_stock",
       {.resultNullFails = "an icon not set from a stock id; ask entryGetIconStorageType first"}},
      {"gtk_menu_get_active",
       {.resultNullFails = "no item that can be active (one with a child, as a labelled item has); ask the menu's "
                           "\"active\" property first, which answers -1 exactly then"}},
      {"gtk_print_settings_get", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_default_source", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_dither", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_finishings", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_media_type", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_output_bin", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_paper_size", {.resultNullFails = settingNeverChosen}},
      {"gtk_print_settings_get_printer", {.resultNullFails = settingNeverChosen}},
      {"gtk_selection_data_get_uris",
       {.resultNullFails = "data that is no URI list; ask selectionDataGetDataType (text/uri-list) first"}},
      {"gtk_text_mark_get_buffer", {.resultNullFails = "a deleted mark; ask textMarkGetDeleted first"}},
      {"gtk_tool_item_group_get_nth_item",
       {.resultNullFails = "an index past the last item; ask toolItemGroupGetNItems first"}},
      {"gtk_button_get_event_window", {.resultNullFails = realizedOnly}},
      {"gtk_gl_area_get_context",
       {.resultNullFails = "made only when the area is realized, and only if GTK could make it; ask widgetGetRealized "
                           "first, then gLAreaGetError, which holds why none was made"}},
      {"gtk_layout_get_bin_window", {.resultNullFails = realizedOnly}},
      {"gtk_paned_get_handle_window", {.resultNullFails = realizedOnly}},
      {"gtk_viewport_get_bin_window", {.resultNullFails = realizedOnly}},
      {"gtk_viewport_get_view_window", {.resultNullFails = realizedOnly}},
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
  return callable.result.nullable || !of(callable.cIdentifier).resultMayBeNull.empty();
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

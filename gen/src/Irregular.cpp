#include "Irregular.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace LumoGen::Irregular {

namespace {

// Each row names only the columns where GTK departs from its GIR; the
// others keep their defaults, which GCC 12 would warn of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// A row of the table as plain data, which the compiler lays out as it stands
// rather than building each row in code: the columns of Departures, in their
// order, texts as C texts (none for an empty one) and lists of two at most.
// A NULL result's failure that a setter of the program's answers is given by
// the property or setter's name.
struct Row {
  const char* identifier;
  bool keepsList = false;
  bool copiesList = false;
  bool refsObject = false;
  const char* outMayBeUnset[2] = {};
  const char* outEmptyWhenFalse[2] = {};
  const char* outAlwaysWritten[2] = {};
  const char* optionalCallerAllocated = nullptr;
  bool listHoldsNull = false;
  bool countedResultMayBeEmpty = false;
  bool nullArrayIsEmpty = false;
  const char* unsetResultCondition = nullptr;
  const char* filledValue = nullptr;
  const char* permutesChildrenOf = nullptr;
  bool handlerKeptOnInstance = false;
  bool handlerKeptForever = false;
  const char* handlerKeptOnlyWith = nullptr;
  bool acceptsUnfilledRecords = false;
  const char* resultMayBeNull = nullptr;
  const char* resultNullFails = nullptr;
  const char* resultNullFailsSetBy = nullptr;    // a property the program sets
  const char* resultNullFailsSetWith = nullptr;  // a setter no property reads
  const char* unfilledRefusal = nullptr;
  const char* radioGroupGetter = nullptr;
  bool keptByGtk = false;
  bool plainImplementors = false;
};

std::string text(const char* value) { return value == nullptr ? std::string() : std::string(value); }

std::vector<std::string> names(const char* const (&values)[2]) {
  std::vector<std::string> list;
  for (const char* value : values) {
    if (value != nullptr) list.emplace_back(value);
  }
  return list;
}

std::string setByProgram(const std::string& name);
std::string setByProgramWith(const std::string& setter);

Departures departuresOf(const Row& row) {
  Departures d;
  d.keepsList = row.keepsList;
  d.copiesList = row.copiesList;
  d.refsObject = row.refsObject;
  d.outMayBeUnset = names(row.outMayBeUnset);
  d.outEmptyWhenFalse = names(row.outEmptyWhenFalse);
  d.outAlwaysWritten = names(row.outAlwaysWritten);
  d.optionalCallerAllocated = text(row.optionalCallerAllocated);
  d.listHoldsNull = row.listHoldsNull;
  d.countedResultMayBeEmpty = row.countedResultMayBeEmpty;
  d.nullArrayIsEmpty = row.nullArrayIsEmpty;
  d.unsetResultCondition = text(row.unsetResultCondition);
  d.filledValue = text(row.filledValue);
  d.permutesChildrenOf = text(row.permutesChildrenOf);
  d.handlerKeptOnInstance = row.handlerKeptOnInstance;
  d.handlerKeptForever = row.handlerKeptForever;
  d.handlerKeptOnlyWith = text(row.handlerKeptOnlyWith);
  d.acceptsUnfilledRecords = row.acceptsUnfilledRecords;
  d.resultMayBeNull = text(row.resultMayBeNull);
  d.resultNullFails = row.resultNullFailsSetBy != nullptr     ? setByProgram(row.resultNullFailsSetBy)
                      : row.resultNullFailsSetWith != nullptr ? setByProgramWith(row.resultNullFailsSetWith)
                                                              : text(row.resultNullFails);
  d.unfilledRefusal = text(row.unfilledRefusal);
  d.radioGroupGetter = text(row.radioGroupGetter);
  d.keptByGtk = row.keptByGtk;
  d.plainImplementors = row.plainImplementors;
  return d;
}

// The rows by identifier; a name given twice is the table's mistake.
template <std::size_t count>
std::map<std::string, Departures> indexed(const Row (&rows)[count]) {
  std::map<std::string, Departures> table;
  for (const Row& row : rows) {
    if (!table.emplace(row.identifier, departuresOf(row)).second) {
      throw std::logic_error("the table of departures names " + std::string(row.identifier) + " twice");
    }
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
  static constexpr Row rows[] = {
      // --- Lists ---
      // The overrides text hands over the groups of the radio buttons and
      // menu items; these three keep theirs the same way.
      {.identifier = "gtk_radio_action_set_group", .keepsList = true},
      {.identifier = "gtk_radio_tool_button_set_group", .keepsList = true},
      {.identifier = "gtk_radio_tool_button_new_from_stock", .keepsList = true},
      // The labelled radio menu item constructors join the group of the
      // list's first member, through its own list, and leave the given cells
      // alone.
      {.identifier = "gtk_window_set_default_icon_list", .copiesList = true},
      {.identifier = "gtk_radio_menu_item_new_with_label", .copiesList = true},
      {.identifier = "gtk_radio_menu_item_new_with_mnemonic", .copiesList = true},
      // GTK names the pointer's sequence by NULL, beside the touch sequences.
      {.identifier = "gtk_gesture_get_sequences", .listHoldsNull = true},
      // A tree view has no row headers: GTK answers NULL for none.
      {.identifier = "gtk_cell_accessible_parent_get_row_header_cells", .nullArrayIsEmpty = true},
      {.identifier = "gtk_text_buffer_get_deserialize_formats", .countedResultMayBeEmpty = true},
      {.identifier = "gtk_text_buffer_get_serialize_formats", .countedResultMayBeEmpty = true},
      // Page ranges never set are the failure; an empty list of them set is
      // the empty list.
      {.identifier = "gtk_print_settings_get_page_ranges",
       .countedResultMayBeEmpty = true,
       .unsetResultCondition = "!::gtk_print_settings_has_key((::GtkPrintSettings*)(Lumo::Base::"
                               "unsafeManagedPtrCastPtr({self})), GTK_PRINT_SETTINGS_PAGE_RANGES)"},

      // --- Objects and records ---
      {.identifier = "gtk_file_chooser_add_filter", .refsObject = true},
      // GTK keeps every binding set it makes until the program ends, and
      // stores the address it is handed into its entries and path patterns.
      {.identifier = "GtkBindingSet", .keptByGtk = true},
      {.identifier = "GtkCellAccessibleParent", .plainImplementors = true},
      {.identifier = "GtkStyleProvider", .plainImplementors = true},
      {.identifier = "GtkTreeDragDest", .plainImplementors = true},
      {.identifier = "GtkTreeDragSource", .plainImplementors = true},
      // Every iterator GTK fills points to its buffer's tree; assigning
      // reads nothing through either iterator.
      {.identifier = "GtkTextIter", .unfilledRefusal = "the text iterator belongs to no buffer"},
      {.identifier = "gtk_text_iter_assign", .acceptsUnfilledRecords = true},
      {.identifier = "GtkRadioAction", .radioGroupGetter = "gtk_radio_action_get_group"},
      {.identifier = "GtkRadioButton", .radioGroupGetter = "gtk_radio_button_get_group"},
      {.identifier = "GtkRadioMenuItem", .radioGroupGetter = "gtk_radio_menu_item_get_group"},

      // --- Out-values ---
      // Every other allow-none out-value stays optional: GTK leaves it NULL
      // in ordinary states (no item at a position, no cursor, no model).
      {.identifier = "gtk_gradient_resolve", .outMayBeUnset = {"resolved_gradient"}},
      // An application that did not register the file: GTK answers false.
      {.identifier = "gtk_recent_info_get_application_info", .outMayBeUnset = {"app_exec"}},
      // An input method with no client to ask answers false, and no text.
      {.identifier = "gtk_im_context_get_surrounding", .outEmptyWhenFalse = {"text"}},
      {.identifier = "gtk_image_get_gicon", .outAlwaysWritten = {"gicon"}},
      {.identifier = "gtk_image_get_icon_name", .outAlwaysWritten = {"icon_name"}},
      {.identifier = "gtk_image_get_icon_set", .outAlwaysWritten = {"icon_set"}},
      {.identifier = "gtk_image_get_stock", .outAlwaysWritten = {"stock_id"}},
      {.identifier = "gtk_widget_path", .outAlwaysWritten = {"path", "path_reversed"}},
      {.identifier = "gtk_widget_class_path", .outAlwaysWritten = {"path", "path_reversed"}},
      {.identifier = "gtk_widget_intersect", .optionalCallerAllocated = "intersection"},
      // GTK converts a style property into the value it is given, and into
      // an untyped one it converts nothing.
      {.identifier = "gtk_style_provider_get_style_property", .filledValue = "Lumo::Gtk::styleValueFor({pspec})"},
      {.identifier = "gtk_style_get_style_property",
       .filledValue = "Lumo::Gtk::styleValueFor($, {widget_type}, {property_name})"},
      {.identifier = "gtk_theming_engine_get_style_property",
       .filledValue = "Lumo::Gtk::styleValueFor($, (::GtkThemingEngine*)(Lumo::Base::unsafeManagedPtrCastPtr({self})), "
                      "{property_name})"},

      // --- Orders ---
      {.identifier = "gtk_list_store_reorder", .permutesChildrenOf = "nullptr"},
      // The models and views that follow the signal index their rows by
      // every entry.
      {.identifier = "gtk_tree_model_rows_reordered_with_length",
       .permutesChildrenOf = "(::GtkTreeIter*)({iter} ? Lumo::Base::unsafeManagedPtrCastPtr(*{iter}) : nullptr)"},

      // --- Handlers ---
      // The menu calls its position function again at every reposition;
      // settings keep a parser, and a widget class the callbacks of its
      // template, for good.
      {.identifier = "gtk_menu_popup", .handlerKeptOnInstance = true},
      {.identifier = "gtk_settings_install_property_parser", .handlerKeptForever = true},
      {.identifier = "gtk_widget_class_bind_template_callback_full", .handlerKeptForever = true},
      // Binding no model, GTK keeps no handler and never releases it.
      {.identifier = "gtk_flow_box_bind_model", .handlerKeptOnlyWith = "model"},
      {.identifier = "gtk_list_box_bind_model", .handlerKeptOnlyWith = "model"},

      // --- Results ---
      // GTK gives NULL in ordinary use though the GIR promises a value, and
      // the program has no other way to ask first: optional.
      {.identifier = "gtk_tool_item_group_get_drop_item", .resultMayBeNull = atPoint},
      {.identifier = "gtk_cell_area_get_cell_at_position", .resultMayBeNull = atPoint},
      {.identifier = "gtk_text_iter_get_child_anchor", .resultMayBeNull = atTextPosition},
      {.identifier = "gtk_text_iter_get_pixbuf", .resultMayBeNull = atTextPosition},
      {.identifier = "gtk_font_chooser_get_font_features", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_font_selection_get_face", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_font_selection_get_family", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_font_selection_get_font_name", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_font_selection_dialog_get_font_name", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_list_box_get_selected_row", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_menu_shell_get_selected_item", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_recent_chooser_get_current_item", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_recent_chooser_get_current_uri", .resultMayBeNull = nothingSelected},
      {.identifier = "gtk_cell_area_get_current_path_string", .resultMayBeNull = noCellEdited},
      {.identifier = "gtk_cell_area_get_edit_widget", .resultMayBeNull = noCellEdited},
      {.identifier = "gtk_cell_area_get_edited_cell", .resultMayBeNull = noCellEdited},
      {.identifier = "gtk_cell_area_get_focus_cell", .resultMayBeNull = noCellEdited},
      {.identifier = "gtk_entry_completion_get_completion_prefix",
       .resultMayBeNull = "no completion under way: GTK's passing state, which no other operation asks"},
      {.identifier = "gtk_im_multicontext_get_context_id",
       .resultMayBeNull = "no input method active yet: GTK picks one when the context is first used, and no other "
                          "operation asks whether it has"},
      {.identifier = "gtk_label_get_current_uri",
       .resultMayBeNull = "no link under the pointer or the cursor: GTK's passing state, which no other operation "
                          "asks"},
      {.identifier = "gtk_list_box_get_adjustment",
       .resultMayBeNull = "no adjustment kept: GTK's follows the box's parent (it drops the program's when the box "
                          "goes into or out of a plain container, and takes the viewport's inside a scrolled "
                          "window), and no other operation asks which it keeps"},
      {.identifier = "gtk_menu_shell_get_parent_shell",
       .resultMayBeNull = "no shell the submenu is open from: GTK sets it while the submenu is popped up, and no "
                          "other operation asks it"},
      {.identifier = "gtk_tree_view_get_expander_column",
       .resultMayBeNull = "no column GTK draws the expander beside (the first visible one unless one is set): GTK's "
                          "choice, which no other operation answers"},
      {.identifier = "gtk_tool_item_get_text_size_group", .resultMayBeNull = shellsSizeGroup},
      {.identifier = "gtk_tool_shell_get_text_size_group", .resultMayBeNull = shellsSizeGroup},
      {.identifier = "gtk_window_group_get_current_grab",
       .resultMayBeNull = "no grab under way: GTK's passing state, which no other operation asks of a group"},

      // GTK may give NULL, and the failure naming the operation stays: the
      // program sets the value itself or asks another operation first.
      {.identifier = "gtk_about_dialog_get_artists", .resultNullFailsSetBy = "artists"},
      {.identifier = "gtk_about_dialog_get_authors", .resultNullFailsSetBy = "authors"},
      {.identifier = "gtk_about_dialog_get_comments", .resultNullFailsSetBy = "comments"},
      {.identifier = "gtk_about_dialog_get_copyright", .resultNullFailsSetBy = "copyright"},
      {.identifier = "gtk_about_dialog_get_documenters", .resultNullFailsSetBy = "documenters"},
      {.identifier = "gtk_about_dialog_get_license", .resultNullFailsSetBy = "license"},
      {.identifier = "gtk_about_dialog_get_logo", .resultNullFailsSetBy = "logo"},
      {.identifier = "gtk_about_dialog_get_logo_icon_name", .resultNullFailsSetBy = "logo-icon-name"},
      {.identifier = "gtk_about_dialog_get_translator_credits", .resultNullFailsSetBy = "translator-credits"},
      {.identifier = "gtk_about_dialog_get_version", .resultNullFailsSetBy = "version"},
      {.identifier = "gtk_about_dialog_get_website", .resultNullFailsSetBy = "website"},
      {.identifier = "gtk_about_dialog_get_website_label", .resultNullFailsSetBy = "website-label"},
      {.identifier = "gtk_action_get_accel_path",
       .resultNullFails = "no accelerator path given (actionSetAccelPath, or actionGroupAddActionWithAccel, which "
                          "gives one); the program keeps what it gave"},
      {.identifier = "gtk_action_get_gicon", .resultNullFailsSetBy = "gicon"},
      {.identifier = "gtk_action_get_icon_name", .resultNullFailsSetBy = "icon-name"},
      {.identifier = "gtk_action_get_label", .resultNullFailsSetBy = "label"},
      {.identifier = "gtk_action_get_short_label", .resultNullFailsSetBy = "short-label"},
      {.identifier = "gtk_action_get_stock_id", .resultNullFailsSetBy = "stock-id"},
      {.identifier = "gtk_action_get_tooltip", .resultNullFailsSetBy = "tooltip"},
      {.identifier = "gtk_action_group_get_accel_group", .resultNullFailsSetBy = "accel-group"},
      {.identifier = "gtk_actionable_get_action_target_value", .resultNullFailsSetBy = "action-target"},
      {.identifier = "gtk_activatable_get_related_action", .resultNullFailsSetBy = "related-action"},
      {.identifier = "gtk_app_chooser_widget_get_default_text", .resultNullFailsSetBy = "default-text"},
      {.identifier = "gtk_application_get_menubar", .resultNullFailsSetBy = "menubar"},
      {.identifier = "gtk_assistant_get_page_header_image", .resultNullFailsSetWith = "assistantSetPageHeaderImage"},
      {.identifier = "gtk_assistant_get_page_side_image", .resultNullFailsSetWith = "assistantSetPageSideImage"},
      {.identifier = "gtk_assistant_get_page_title", .resultNullFailsSetWith = "assistantSetPageTitle"},
      {.identifier = "gtk_buildable_get_name",
       .resultNullFails = "an object no builder made, named by no buildableSetName; the program keeps the names it "
                          "gave"},
      {.identifier = "gtk_builder_get_translation_domain", .resultNullFailsSetBy = "translation-domain"},
      {.identifier = "gtk_button_get_label", .resultNullFailsSetBy = "label"},
      {.identifier = "gtk_combo_box_get_model", .resultNullFailsSetBy = "model"},
      {.identifier = "gtk_combo_box_get_title", .resultNullFailsSetBy = "tearoff-title"},
      {.identifier = "gtk_entry_completion_get_entry",
       .resultNullFails = "a completion given to no entry (entrySetCompletion); the program keeps the entry it gave "
                          "it to"},
      {.identifier = "gtk_entry_get_completion", .resultNullFailsSetBy = "completion"},
      {.identifier = "gtk_entry_get_placeholder_text", .resultNullFailsSetBy = "placeholder-text"},
      {.identifier = "gtk_event_controller_key_get_im_context",
       .resultNullFailsSetWith = "eventControllerKeySetImContext"},
      {.identifier = "gtk_font_chooser_get_preview_text", .resultNullFailsSetBy = "preview-text"},
      {.identifier = "gtk_header_bar_get_decoration_layout", .resultNullFailsSetBy = "decoration-layout"},
      {.identifier = "gtk_icon_source_get_filename", .resultNullFailsSetWith = "iconSourceSetFilename"},
      {.identifier = "gtk_icon_source_get_icon_name", .resultNullFailsSetWith = "iconSourceSetIconName"},
      {.identifier = "gtk_icon_source_get_pixbuf", .resultNullFailsSetWith = "iconSourceSetPixbuf"},
      {.identifier = "gtk_image_menu_item_get_image", .resultNullFailsSetBy = "image"},
      {.identifier = "gtk_lock_button_get_permission", .resultNullFailsSetBy = "permission"},
      {.identifier = "gtk_menu_get_accel_group", .resultNullFailsSetBy = "accel-group"},
      {.identifier = "gtk_menu_get_accel_path", .resultNullFailsSetBy = "accel-path"},
      {.identifier = "gtk_menu_get_attach_widget", .resultNullFailsSetBy = "attach-widget"},
      {.identifier = "gtk_menu_get_title", .resultNullFailsSetBy = "tearoff-title"},
      // The property of the same value gives an optional menu: it is typed
      // as a menu, the method as any widget.
      {.identifier = "gtk_menu_tool_button_get_menu", .resultNullFailsSetBy = "menu"},
      {.identifier = "gtk_message_dialog_get_image", .resultNullFailsSetBy = "image"},
      {.identifier = "gtk_mount_operation_get_parent", .resultNullFailsSetBy = "parent"},
      {.identifier = "gtk_popover_get_relative_to", .resultNullFailsSetBy = "relative-to"},
      {.identifier = "gtk_print_operation_get_default_page_setup", .resultNullFailsSetBy = "default-page-setup"},
      {.identifier = "gtk_print_operation_get_print_settings", .resultNullFailsSetBy = "print-settings"},
      {.identifier = "gtk_recent_chooser_get_filter", .resultNullFailsSetBy = "filter"},
      {.identifier = "gtk_status_icon_get_title", .resultNullFailsSetBy = "title"},
      {.identifier = "gtk_style_context_get_path",
       .resultNullFails = "a style context the program made (styleContextNew) and gave no path "
                          "(styleContextSetPath); a widget's own always has one"},
      {.identifier = "gtk_tool_button_get_stock_id", .resultNullFailsSetBy = "stock-id"},
      {.identifier = "gtk_tool_item_group_get_label", .resultNullFailsSetBy = "label"},
      {.identifier = "gtk_tree_view_get_search_entry",
       .resultNullFails = "the built-in entry is in use; GTK gives only an entry the program set with "
                          "treeViewSetSearchEntry"},
      {.identifier = "gtk_widget_get_composite_name",
       .resultNullFails = "a widget that is no composite child (made outside widgetPushCompositeChild), or one "
                          "without a parent; ask its \"composite-child\" property and widgetGetParent first"},
      {.identifier = "gtk_widget_get_tooltip_window", .resultNullFailsSetWith = "widgetSetTooltipWindow"},
      {.identifier = "gtk_window_get_default_icon_name", .resultNullFailsSetWith = "windowSetDefaultIconName"},
      // What the program made, or the way it made it.
      {.identifier = "gtk_action_create_menu",
       .resultNullFails = "an action whose class makes no menu; only such classes (a recent action) make one"},
      {.identifier = "gtk_css_section_get_file",
       .resultNullFails = "a section of a sheet the program loaded from data; only a sheet loaded from a file has "
                          "one"},
      {.identifier = "gtk_paper_size_get_ppd_name",
       .resultNullFails = "a paper size the program made otherwise than from a PPD (every custom size); only one "
                          "made from a PPD has one"},
      {.identifier = "gtk_recent_info_get_description",
       .resultNullFails = "a file registered without a description; only the registration gives one"},
      {.identifier = "gtk_widget_path_iter_get_siblings",
       .resultNullFails = "an element the program appended without siblings (widgetPathAppendForWidget, "
                          "widgetPathAppendType); only widgetPathAppendWithSiblings gives them"},
      {.identifier = "gtk_icon_info_get_display_name",
       .resultNullFails = "GTK 3 keeps no display name; it always answers NULL"},
      // A lookup by a name the program registered, or GTK's own documented
      // names.
      {.identifier = "gtk_accel_group_find",
       .resultNullFails = "no entry the program's own predicate accepts; the program knows the entries it "
                          "connected and what its predicate takes"},
      {.identifier = "gtk_application_get_menu_by_id", .resultNullFails = namedByProgram},
      {.identifier = "gtk_buildable_get_internal_child", .resultNullFails = namedByProgram},
      {.identifier = "gtk_file_chooser_get_choice",
       .resultNullFails = "a choice never added, or one with options of which none is chosen yet; ask only for the "
                          "choices added, and choose an option of such a choice first (fileChooserSetChoice)"},
      {.identifier = "gtk_icon_factory_lookup", .resultNullFails = namedByProgram},
      {.identifier = "gtk_icon_factory_lookup_default", .resultNullFails = namedByProgram},
      {.identifier = "gtk_rc_find_module_in_path", .resultNullFails = namedByProgram},
      {.identifier = "gtk_style_lookup_icon_set", .resultNullFails = namedByProgram},
      {.identifier = "gtk_widget_get_template_child", .resultNullFails = namedByProgram},
      // Asked of another operation first.
      {.identifier = "gtk_dialog_get_header_bar",
       .resultNullFails = "a dialog without one; ask its \"use-header-bar\" property first"},
      {.identifier = "gtk_file_chooser_get_file",
       .resultNullFails = "nothing chosen; ask fileChooserGetFiles first, empty then"},
      {.identifier = "gtk_entry_get_icon_stock",
       .resultNullFails = "an icon not set from a stock id; ask entryGetIconStorageType first"},
      {.identifier = "gtk_menu_get_active",
       .resultNullFails = "no item that can be active (one with a child, as a labelled item has); ask the menu's "
                          "\"active\" property first, which answers -1 exactly then"},
      {.identifier = "gtk_print_settings_get", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_default_source", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_dither", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_finishings", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_media_type", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_output_bin", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_paper_size", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_print_settings_get_printer", .resultNullFails = settingNeverChosen},
      {.identifier = "gtk_selection_data_get_uris",
       .resultNullFails = "data that is no URI list; ask selectionDataGetDataType (text/uri-list) first"},
      {.identifier = "gtk_text_mark_get_buffer", .resultNullFails = "a deleted mark; ask textMarkGetDeleted first"},
      {.identifier = "gtk_tool_item_group_get_nth_item",
       .resultNullFails = "an index past the last item; ask toolItemGroupGetNItems first"},
      {.identifier = "gtk_button_get_event_window", .resultNullFails = realizedOnly},
      {.identifier = "gtk_gl_area_get_context",
       .resultNullFails = "made only when the area is realized, and only if GTK could make it; ask widgetGetRealized "
                          "first, then gLAreaGetError, which holds why none was made"},
      {.identifier = "gtk_layout_get_bin_window", .resultNullFails = realizedOnly},
      {.identifier = "gtk_paned_get_handle_window", .resultNullFails = realizedOnly},
      {.identifier = "gtk_viewport_get_bin_window", .resultNullFails = realizedOnly},
      {.identifier = "gtk_viewport_get_view_window", .resultNullFails = realizedOnly},
  };
  static const std::map<std::string, Departures> table = indexed(rows);
  return table;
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

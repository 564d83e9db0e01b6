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
                                "unsafeManagedPtrCastPtr(self)), GTK_PRINT_SETTINGS_PAGE_RANGES)"}},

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
      {"gtk_style_provider_get_style_property", {.filledValue = "Lumo::Gtk::styleValueFor(pspec)"}},
      {"gtk_style_get_style_property", {.filledValue = "Lumo::Gtk::styleValueFor($, widgetType, propertyName)"}},
      {"gtk_theming_engine_get_style_property",
       {.filledValue = "Lumo::Gtk::styleValueFor($, (::GtkThemingEngine*)(Lumo::Base::unsafeManagedPtrCastPtr(self)), "
                       "propertyName)"}},

      // --- Orders ---
      {"gtk_list_store_reorder", {.permutesChildrenOf = "nullptr"}},
      // The models and views that follow the signal index their rows by
      // every entry.
      {"gtk_tree_model_rows_reordered_with_length",
       {.permutesChildrenOf = "(::GtkTreeIter*)(iter ? Lumo::Base::unsafeManagedPtrCastPtr(*iter) : nullptr)"}},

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

std::vector<std::string> identifiers() {
  std::vector<std::string> names;
  for (const auto& [identifier, departures] : table()) names.push_back(identifier);
  return names;
}

bool among(const std::vector<std::string>& names, const std::string& parameter) {
  return std::find(names.begin(), names.end(), parameter) != names.end();
}

}  // namespace LumoGen::Irregular

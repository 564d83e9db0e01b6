#include "Irregular.hpp"

#include <map>
#include <set>

#include "Text.hpp"

namespace LumoGen::Irregular {

namespace {

bool among(const std::set<std::string>& names, const std::string& cIdentifier) {
  return names.count(cIdentifier) != 0;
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

std::string unfilledRecordRefusal(const std::string& cIdentifier, const std::string& recordType) {
  // Every iterator GTK fills points to its buffer's tree; assigning reads
  // nothing through either iterator.
  if (recordType != "Gtk.TextIter" || cIdentifier == "gtk_text_iter_assign") return "";
  return "the text iterator belongs to no buffer";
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

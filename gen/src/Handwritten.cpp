#include "Handwritten.hpp"

#include <map>

namespace LumoGen::Handwritten {

namespace {

// C identifier -> the header declaring its binding.
const std::map<std::string, std::string>& table() {
  static const std::map<std::string, std::string> headers = {
      // Argument vectors GTK compacts in place.
      {"gtk_init", "Lumo/Gtk/Startup.hpp"},
      {"gtk_init_check", "Lumo/Gtk/Startup.hpp"},
      {"gtk_parse_args", "Lumo/Gtk/Startup.hpp"},
      {"gtk_init_with_args", "Lumo/Gtk/Startup.hpp"},
      // Blocks of atoms and target entries with their lengths.
      {"gtk_targets_include_uri", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_targets_include_text", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_targets_include_rich_text", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_targets_include_image", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_selection_add_targets", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_target_table_new_from_list", "Lumo/Gtk/SelectionTargets.hpp"},
      {"gtk_target_table_free", "Lumo/Gtk/SelectionTargets.hpp"},
      // Items GTK copies, keeps or fills with pointers into its own table.
      {"gtk_stock_list_ids", "Lumo/Gtk/Stock.hpp"},
      {"gtk_stock_add", "Lumo/Gtk/Stock.hpp"},
      {"gtk_stock_add_static", "Lumo/Gtk/Stock.hpp"},
      {"gtk_stock_lookup", "Lumo/Gtk/Stock.hpp"},
      {"gtk_stock_set_translate_func", "Lumo/Gtk/Stock.hpp"},
      // File name arrays, and a cell GTK reads as well as writes.
      {"gtk_rc_get_default_files", "Lumo/Gtk/ResourceFiles.hpp"},
      {"gtk_rc_set_default_files", "Lumo/Gtk/ResourceFiles.hpp"},
      {"gtk_rc_parse_priority", "Lumo/Gtk/ResourceFiles.hpp"},
      // An array GTK hands over, a list it keeps.
      {"gtk_accelerator_parse_with_keycode", "Lumo/Gtk/Accelerators.hpp"},
      {"gtk_accel_groups_from_object", "Lumo/Gtk/Accelerators.hpp"},
      // A boolean that says no more than the GError.
      {"gtk_show_uri_on_window", "Lumo/Gtk/ShowUri.hpp"},
      {"gtk_show_uri", "Lumo/Gtk/ShowUri.hpp"},
      // An array whose end the GIR does not say, a size of another
      // enumeration, sizes rewritten in place, a handler that runs once.
      {"gtk_test_list_all_types", "Lumo/Gtk/TypeListing.hpp"},
      {"gtk_render_icon_pixbuf", "Lumo/Gtk/IconRendering.hpp"},
      {"gtk_distribute_natural_allocation", "Lumo/Gtk/SizeDistribution.hpp"},
      {"gtk_print_run_page_setup_dialog_async", "Lumo/Gtk/PageSetupDialog.hpp"},
      // Parameter specifications lent to GTK, which takes references of its own.
      {"gtk_widget_class_install_style_property", "Lumo/Gtk/ClassProperties.hpp"},
      {"gtk_widget_class_find_style_property", "Lumo/Gtk/ClassProperties.hpp"},
      {"gtk_container_class_install_child_property", "Lumo/Gtk/ClassProperties.hpp"},
      {"gtk_container_class_find_child_property", "Lumo/Gtk/ClassProperties.hpp"},
  };
  return headers;
}

}  // namespace

std::optional<std::string> headerOf(const std::string& cIdentifier) {
  auto found = table().find(cIdentifier);
  if (found == table().end()) return std::nullopt;
  return found->second;
}

std::set<std::string> headers() {
  std::set<std::string> all;
  for (const auto& [identifier, header] : table()) all.insert(header);
  return all;
}

std::set<std::string> identifiers() {
  std::set<std::string> all;
  for (const auto& [identifier, header] : table()) all.insert(identifier);
  return all;
}

}  // namespace LumoGen::Handwritten

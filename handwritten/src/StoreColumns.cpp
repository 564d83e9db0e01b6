// The store setters' guard over the columns they are given.
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

void refuseForeignColumns(std::string_view operation, GtkTreeModel* model, std::span<const std::int32_t> columns) {
  const int count = gtk_tree_model_get_n_columns(model);
  for (const std::int32_t column : columns) {
    if (column < 0 || column >= count) {
      throw Lumo::Base::Error(std::string(operation), "the model has no column " + std::to_string(column) + " (it has " +
                                                          std::to_string(count) + ")");
    }
  }
}

}  // namespace Lumo::Gtk::Guards

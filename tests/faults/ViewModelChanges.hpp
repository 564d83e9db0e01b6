// The change the tables of a tree view's functions make from inside GTK's
// work: the view given no model, or a list of rows of its own.
#pragma once

#include <optional>
#include <string>

#include "BatchedCases.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace ViewModelChanges {

// A list of `rows` rows of one text column, each "row".
inline Lumo::Gtk::ListStore listOf(int rows) {
  const Lumo::Gtk::ListStore store = Lumo::Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < rows; ++i) {
    Lumo::Gtk::listStoreInsertWithValuesv(store, -1, {0}, {Lumo::Base::toGValue(std::string("row"))});
  }
  return store;
}

// Gives `view` the model (none for std::nullopt), answering the operation
// the library refused, or "-" for none; a change taken where C breaks next
// ends the case's child (BatchedCases::endBeforeBreak).
inline std::string giveModel(const Lumo::Gtk::TreeView& view, const std::optional<Lumo::Gtk::TreeModel>& model,
                             bool breaksNext) {
  try {
    Lumo::Gtk::treeViewSetModel(view, model);
  } catch (const Lumo::Base::Error& e) {
    return e.operation();
  }
  BatchedCases::endBeforeBreak(breaksNext);
  return "-";
}

}  // namespace ViewModelChanges

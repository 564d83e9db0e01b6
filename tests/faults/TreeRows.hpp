// Rows of a test's models named by their paths ("1:0"), as the tests of
// runs and expansions write them.
#pragma once

#include <tuple>

#include "Lumo/Gtk.hpp"

inline Lumo::Gtk::TreePath pathOf(const char* path) { return Lumo::Gtk::treePathNewFromString(path); }

inline Lumo::Gtk::TreeIter rowAt(const Lumo::Gtk::TreeModel& model, const char* path) {
  return std::get<1>(Lumo::Gtk::treeModelGetIter(model, pathOf(path)));
}

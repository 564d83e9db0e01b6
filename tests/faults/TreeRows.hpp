// Rows of a test's models named by their paths ("1:0"), as the tests of
// runs and expansions write them.
#pragma once

#include <optional>
#include <tuple>

#include "Lumo/Gtk.hpp"

inline Lumo::Gtk::TreePath pathOf(const char* path) { return Lumo::Gtk::treePathNewFromString(path); }

inline Lumo::Gtk::TreeIter rowAt(const Lumo::Gtk::TreeModel& model, const char* path) {
  return std::get<1>(Lumo::Gtk::treeModelGetIter(model, pathOf(path)));
}

// Three top-level rows, each with three children, each of those with three
// children; the first grandchild below each first child has a child.
inline Lumo::Gtk::TreeStore threeLevels() {
  namespace Gtk = Lumo::Gtk;
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < 3; ++j) {
      const Gtk::TreeIter child = Gtk::treeStoreAppend(store, top);
      for (int k = 0; k < 3; ++k) {
        const Gtk::TreeIter grandchild = Gtk::treeStoreAppend(store, child);
        if (j == 0 && k == 0) Gtk::treeStoreAppend(store, grandchild);
      }
    }
  }
  return store;
}

// A list store or a tree store, one of them, changed through the library
// at its top level: the tables of changes a store's handler makes before
// GTK's listeners have heard run each case over both kinds of store.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"

namespace LumoTest {

struct EitherStore {
  std::optional<Lumo::Gtk::ListStore> list;
  std::optional<Lumo::Gtk::TreeStore> tree;

  EitherStore(bool isTree, std::initializer_list<GType> columns) {
    const std::vector<GType> types(columns);
    if (isTree) tree = Lumo::Gtk::treeStoreNew(types);
    else list = Lumo::Gtk::listStoreNew(types);
  }
  // A store made elsewhere (a builder's), of either kind.
  explicit EitherStore(Lumo::Gtk::ListStore made) : list(std::move(made)) {}
  explicit EitherStore(Lumo::Gtk::TreeStore made) : tree(std::move(made)) {}
  Lumo::Gtk::TreeModel model() const {
    return list ? Lumo::Gtk::TreeModel(*list) : Lumo::Gtk::TreeModel(*tree);
  }
  int count() const { return Lumo::Gtk::treeModelIterNChildren(model(), std::nullopt); }
  Lumo::Gtk::TreeIter nth(int n) const {
    return std::get<1>(Lumo::Gtk::treeModelIterNthChild(model(), std::nullopt, n));
  }
  // A row put in at `at` (-1: the end) with `text` in the first column.
  void insertWithValues(int at, const std::string& text) const {
    const Lumo::Base::GValue value = Lumo::Base::toGValue(text);
    if (list) Lumo::Gtk::listStoreInsertWithValuesv(*list, at, {0}, {value});
    else Lumo::Gtk::treeStoreInsertWithValues(*tree, std::nullopt, at, {0}, {value});
  }
  void remove(const Lumo::Gtk::TreeIter& row) const {
    if (list) Lumo::Gtk::listStoreRemove(*list, row);
    else Lumo::Gtk::treeStoreRemove(*tree, row);
  }
};

}  // namespace LumoTest

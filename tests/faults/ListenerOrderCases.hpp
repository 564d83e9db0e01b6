// A list or a tree store of three text rows, and the changes a store's
// "row-inserted" handler makes through the library, named as a refusal
// names them: the fixture of the tests of a handler connected before or
// after GTK's listener of the store.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <tuple>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace LumoTest::ListenerOrderCases {

// A list or a tree store of three text rows, changed through the library.
struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  explicit Store(bool isTree) {
    if (isTree) tree = Gtk::treeStoreNew({G_TYPE_STRING});
    else list = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 3; ++i) append();
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  Gtk::TreeIter append() const { return list ? Gtk::listStoreAppend(*list) : Gtk::treeStoreAppend(*tree, std::nullopt); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
};

namespace Orders = LumoTest::ListenerOrders;
using Orders::Kind;
using Orders::Listener;
using Orders::NewRow;

// A change through the library: one of the fixture's, or an insertion by
// another of the store's entries, placed by the new row.
enum class Entry { Change, BeforeNew, AfterNew, Prepend, Append, WithValues };

struct Case {
  Listener listener;
  bool tree;
  NewRow newRow;
  Entry entry;
  Orders::Change change;  // for Entry::Change
  bool refused;           // from a handler connected before the listener
};

inline std::string nameOf(const Case& c) {
  static const char* const entries[] = {"", "a row inserted before the new one", "a row inserted after the new one",
                                        "a row prepended", "a row appended", "a row inserted with values at 0"};
  return std::string(Orders::nameOf(c.listener)) + " of a " + (c.tree ? "tree" : "list") + " store, the new row " +
         Orders::nameOf(c.newRow) + ", " +
         (c.entry == Entry::Change ? Orders::nameOf(c.change) : std::string(entries[static_cast<int>(c.entry)]));
}

// The operation a change calls, as a refusal names it.
inline std::string operationOf(const Case& c) {
  const std::string store = c.tree ? "treeStore" : "listStore";
  switch (c.entry) {
    case Entry::BeforeNew: return store + "InsertBefore";
    case Entry::AfterNew: return store + "InsertAfter";
    case Entry::Prepend: return store + "Prepend";
    case Entry::Append: return store + "Append";
    case Entry::WithValues: return c.tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Entry::Change: break;
  }
  switch (c.change.kind) {
    case Kind::InsertAt: return store + "Insert";
    case Kind::RemoveAt:
    case Kind::RemoveTold: return store + "Remove";
    case Kind::Clear: return store + "Clear";
    case Kind::Swap: return store + "Swap";
    case Kind::Sort: return "treeSortableSetSortColumnId";
    case Kind::Set: return store + "SetValue";
  }
  return "";
}

// `told`: the iterator the handler was told; `added`: a copy of it.
inline void make(const Store& store, const Case& c, const Gtk::TreeIter& told, const Gtk::TreeIter& added) {
  const lb::GValue text = lb::toGValue(std::string("set"));
  const bool tree = store.tree.has_value();
  switch (c.entry) {
    case Entry::BeforeNew:
      if (tree) Gtk::treeStoreInsertBefore(*store.tree, std::nullopt, added);
      else Gtk::listStoreInsertBefore(*store.list, added);
      return;
    case Entry::AfterNew:
      if (tree) Gtk::treeStoreInsertAfter(*store.tree, std::nullopt, added);
      else Gtk::listStoreInsertAfter(*store.list, added);
      return;
    case Entry::Prepend:
      if (tree) Gtk::treeStorePrepend(*store.tree, std::nullopt);
      else Gtk::listStorePrepend(*store.list);
      return;
    case Entry::Append: store.append(); return;
    case Entry::WithValues:
      if (tree) Gtk::treeStoreInsertWithValues(*store.tree, std::nullopt, 0, {0}, {text});
      else Gtk::listStoreInsertWithValuesv(*store.list, 0, {0}, {text});
      return;
    case Entry::Change: break;
  }
  switch (c.change.kind) {
    case Kind::InsertAt:
      if (tree) Gtk::treeStoreInsert(*store.tree, std::nullopt, c.change.index);
      else Gtk::listStoreInsert(*store.list, c.change.index);
      break;
    case Kind::RemoveAt: store.remove(store.nth(c.change.index)); break;
    case Kind::RemoveTold: store.remove(told); break;
    case Kind::Clear:
      if (tree) Gtk::treeStoreClear(*store.tree);
      else Gtk::listStoreClear(*store.list);
      break;
    case Kind::Swap:
      if (tree) Gtk::treeStoreSwap(*store.tree, store.nth(0), store.nth(store.count() - 1));
      else Gtk::listStoreSwap(*store.list, store.nth(0), store.nth(store.count() - 1));
      break;
    case Kind::Sort:
      if (tree) Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending);
      else Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeDescending);
      break;
    case Kind::Set:
      if (tree) Gtk::treeStoreSetValue(*store.tree, added, 0, text);
      else Gtk::listStoreSetValue(*store.list, added, 0, text);
      break;
  }
}

inline Gtk::TreeIter putIn(const Store& store, NewRow row) {
  switch (row) {
    case NewRow::Appended: return store.append();
    case NewRow::Prepended:
      return store.list ? Gtk::listStorePrepend(*store.list) : Gtk::treeStorePrepend(*store.tree, std::nullopt);
    case NewRow::InsertedAt1:
      return store.list ? Gtk::listStoreInsert(*store.list, 1) : Gtk::treeStoreInsert(*store.tree, std::nullopt, 1);
  }
  return store.append();
}

constexpr Orders::Change insertAt(int index) { return {Kind::InsertAt, index}; }
constexpr Orders::Change removeAt(int index) { return {Kind::RemoveAt, index}; }
constexpr Orders::Change whole(Kind kind) { return {kind, 0}; }

}  // namespace LumoTest::ListenerOrderCases

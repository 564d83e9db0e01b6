// What the tables of changes from a store's handler share: the listeners
// made in C, the store of three rows "b", "d" and "f" changed through the
// library, the handler's one change, and the walk of the listener's rows.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/EitherStore.hpp"
#include "../support/ListenerOrders.hpp"

namespace HandlerChanges {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

enum class Listener { TreeView, IconView, ComboBox, Filter, SortModel, FilterOverSort, SortOverFilter };

inline const char* nameOf(Listener listener) {
  static const char* const names[] = {"a tree view",
                                      "an icon view",
                                      "a combo box",
                                      "a filter shown in a tree view",
                                      "a sort model shown in a tree view",
                                      "a filter over a sort model shown in a tree view",
                                      "a sort model over a filter shown in a tree view"};
  return names[static_cast<int>(listener)];
}

// What the handler does, once.
enum class Change {
  InsertAt0,
  InsertAt1,
  Append,
  Prepend,
  InsertBefore,  // the second row
  InsertAfter,   // the second row
  RemoveFirst,
  RemoveSecond,
  RemoveLast,
  Clear,
  SetFirst,  // the first row's text
  SetLast,   // the last row's text
  Swap,      // of the first and the last rows
  MoveToEnd,  // the first row moved before none
  MoveToTop,  // the last row moved after none
  Reorder,    // every row reversed (a list store's)
  Sort        // by the text, descending
};

inline const char* nameOf(Change change) {
  static const char* const names[] = {"a row inserted at 0",  "a row inserted at 1", "a row appended",
                                      "a row prepended",      "a row inserted before the second",
                                      "a row inserted after the second", "the first row removed",
                                      "the second row removed", "the last row removed", "the store cleared",
                                      "the first row's text set", "the last row's text set",
                                      "the first and last rows swapped", "the first row moved to the end",
                                      "the last row moved to the top", "the rows reversed", "the store sorted"};
  return names[static_cast<int>(change)];
}

// The operation the library names as it refuses the change.
inline std::string operationOf(Change change, bool tree) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::InsertAt0:
    case Change::InsertAt1: return store + "Insert";
    case Change::Append: return store + "Append";
    case Change::Prepend: return store + "Prepend";
    case Change::InsertBefore: return store + "InsertBefore";
    case Change::InsertAfter: return store + "InsertAfter";
    case Change::RemoveFirst:
    case Change::RemoveSecond:
    case Change::RemoveLast: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::SetFirst:
    case Change::SetLast: return store + "SetValue";
    case Change::Swap: return store + "Swap";
    case Change::MoveToEnd: return store + "MoveBefore";
    case Change::MoveToTop: return store + "MoveAfter";
    case Change::Reorder: return "listStoreReorder";
    case Change::Sort: return "treeSortableSetSortColumnId";
  }
  return "";
}

struct Store : LumoTest::EitherStore {
  // The rows put in a store made elsewhere (a builder's) or here.
  explicit Store(LumoTest::EitherStore made) : EitherStore(std::move(made)) {
    for (const char* text : {"b", "d", "f"}) insertWithValues(-1, text);
  }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  void setText(const Gtk::TreeIter& row, const std::string& text) const {
    const lb::GValue value = lb::toGValue(text);
    if (list) Gtk::listStoreSetValue(*list, row, 0, value);
    else Gtk::treeStoreSetValue(*tree, row, 0, value);
  }
  void sortDescending() const {
    if (list) Gtk::treeSortableSetSortColumnId(*list, 0, Gtk::SortTypeDescending);
    else Gtk::treeSortableSetSortColumnId(*tree, 0, Gtk::SortTypeDescending);
  }
  void swap(const Gtk::TreeIter& a, const Gtk::TreeIter& b) const {
    if (list) Gtk::listStoreSwap(*list, a, b);
    else Gtk::treeStoreSwap(*tree, a, b);
  }
  void moveBefore(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreMoveBefore(*list, row, std::nullopt);
    else Gtk::treeStoreMoveBefore(*tree, row, std::nullopt);
  }
  void moveAfter(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreMoveAfter(*list, row, std::nullopt);
    else Gtk::treeStoreMoveAfter(*tree, row, std::nullopt);
  }
  // Every row reversed: a tree store's in C, as the binding has no
  // reordering of a tree store's level (its order's length is not told).
  void reverse() const {
    std::vector<std::int32_t> order;
    for (int i = count() - 1; i >= 0; --i) order.push_back(i);
    if (list) Gtk::listStoreReorder(*list, order);
    else gtk_tree_store_reorder(GTK_TREE_STORE(c()), nullptr, order.data());
  }
};

inline void make(const Store& store, Change change) {
  const std::optional<Gtk::ListStore>& list = store.list;
  const std::optional<Gtk::TreeStore>& tree = store.tree;
  const int last = store.count() - 1;
  switch (change) {
    case Change::InsertAt0:
    case Change::InsertAt1: {
      const int at = change == Change::InsertAt0 ? 0 : 1;
      store.setText(list ? Gtk::listStoreInsert(*list, at) : Gtk::treeStoreInsert(*tree, std::nullopt, at), "n");
      return;
    }
    case Change::Append:
      store.setText(list ? Gtk::listStoreAppend(*list) : Gtk::treeStoreAppend(*tree, std::nullopt), "n");
      return;
    case Change::Prepend:
      store.setText(list ? Gtk::listStorePrepend(*list) : Gtk::treeStorePrepend(*tree, std::nullopt), "n");
      return;
    case Change::InsertBefore:
      store.setText(list ? Gtk::listStoreInsertBefore(*list, store.nth(1))
                         : Gtk::treeStoreInsertBefore(*tree, std::nullopt, store.nth(1)),
                    "n");
      return;
    case Change::InsertAfter:
      store.setText(list ? Gtk::listStoreInsertAfter(*list, store.nth(1))
                         : Gtk::treeStoreInsertAfter(*tree, std::nullopt, store.nth(1)),
                    "n");
      return;
    case Change::RemoveFirst: store.remove(store.nth(0)); return;
    case Change::RemoveSecond: store.remove(store.nth(1)); return;
    case Change::RemoveLast: store.remove(store.nth(last)); return;
    case Change::Clear:
      if (list) Gtk::listStoreClear(*list);
      else Gtk::treeStoreClear(*tree);
      return;
    case Change::SetFirst: store.setText(store.nth(0), "s"); return;
    case Change::SetLast: store.setText(store.nth(last), "s"); return;
    case Change::Swap: store.swap(store.nth(0), store.nth(last)); return;
    case Change::MoveToEnd: store.moveBefore(store.nth(0)); return;
    case Change::MoveToTop: store.moveAfter(store.nth(last)); return;
    case Change::Reorder: store.reverse(); return;
    case Change::Sort: store.sortDescending(); return;
  }
}

// Every row, each row's text read, as a view reads what it shows.
inline void walk(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok; ok = gtk_tree_model_iter_next(model, &child)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &child, 0, &text, -1);
    g_free(text);
    walk(model, &child);
  }
}

// What GTK's listeners read after a change: the main loop turned, the
// window drawn, and `walked` walked.
inline void readAgain(GtkWidget* window, GtkTreeModel* walked) {
  LumoTest::ListenerOrders::turn();
  LumoTest::ListenerOrders::drawNow(window);
  walk(walked, nullptr);
}

// The store emptied row by row from the top, the listeners reading after
// each removal.
inline void emptyRead(const LumoTest::EitherStore& store, GtkWidget* window, GtkTreeModel* walked) {
  while (store.count() > 0) {
    store.remove(store.nth(0));
    readAgain(window, walked);
  }
}

// The listener, made in C as a C part of the program makes it: the widget
// a window holds, and the model the program walks (the store itself for
// the views that show it).
inline GtkWidget* listening(Listener listener, GtkTreeModel* store, GtkTreeModel*& walked) {
  walked = store;
  switch (listener) {
    case Listener::IconView: {
      GtkWidget* view = gtk_icon_view_new_with_model(store);
      gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
      return view;
    }
    case Listener::ComboBox: {
      GtkWidget* box = gtk_combo_box_new_with_model(store);
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(box), text, TRUE);
      gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(box), text, "text", 0);
      gtk_combo_box_set_active(GTK_COMBO_BOX(box), 1);
      return box;
    }
    case Listener::TreeView: break;
    case Listener::Filter: walked = gtk_tree_model_filter_new(store, nullptr); break;
    case Listener::SortModel: walked = gtk_tree_model_sort_new_with_model(store); break;
    case Listener::FilterOverSort: {
      GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(store);
      walked = gtk_tree_model_filter_new(sort, nullptr);
      g_object_unref(sort);
      break;
    }
    case Listener::SortOverFilter: {
      GtkTreeModel* filter = gtk_tree_model_filter_new(store, nullptr);
      walked = gtk_tree_model_sort_new_with_model(filter);
      g_object_unref(filter);
      break;
    }
  }
  GtkWidget* view = gtk_tree_view_new_with_model(walked);
  if (walked != store) g_object_unref(walked);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  return view;
}

}  // namespace HandlerChanges

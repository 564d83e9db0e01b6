// The store and the chain of models over it that the tables of changes
// from a store's "row-deleted" run through the library, as their C twins
// make them: a store of a text, a "shown" and a position column, at its top
// level or below a row "p", and filters and sort models innermost first,
// not built, walked, or shown in a window.
#pragma once

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"

namespace LumoTest::RemovalChains {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
namespace Orders = LumoTest::ListenerOrders;

enum Column { Text, Shown, Position };

inline lb::GValue number(int n) { return lb::toGValue(std::int32_t{n}); }
inline lb::GValue truth(bool b) { return lb::toGValue(b); }
inline lb::GValue text(const char* t) { return lb::toGValue(std::string(t)); }

// The store, changed through the library, at its top level or below "p".
struct Store {
  bool below;
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;
  std::optional<Gtk::TreeIter> parent;

  explicit Store(char kind) : below(kind == 'U') {
    const std::vector<GType> columns = {G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT};
    if (kind == 'L') list = Gtk::listStoreNew(columns);
    else tree = Gtk::treeStoreNew(columns);
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  int count() const { return Gtk::treeModelIterNChildren(model(), parent); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), parent, n)); }
  Gtk::TreeIter put(const std::optional<Gtk::TreeIter>& above, const char* line, bool shown, int position) const {
    if (list) {
      return Gtk::listStoreInsertWithValuesv(*list, -1, {0, 1, 2}, {text(line), truth(shown), number(position)});
    }
    return Gtk::treeStoreInsertWithValues(*tree, above, -1, {0, 1, 2}, {text(line), truth(shown), number(position)});
  }
  void set(const Gtk::TreeIter& row, int column, const lb::GValue& value) const {
    if (list) Gtk::listStoreSetValue(*list, row, column, value);
    else Gtk::treeStoreSetValue(*tree, row, column, value);
  }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
  void clear() const {
    if (list) Gtk::listStoreClear(*list);
    else Gtk::treeStoreClear(*tree);
  }
};

inline void walk(GtkTreeModel* model, GtkTreeIter* above) {
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, above); ok; ok = gtk_tree_model_iter_next(model, &row)) {
    gchar* read = nullptr;
    gtk_tree_model_get(model, &row, Text, &read, -1);
    g_free(read);
    walk(model, &row);
  }
}

// The rows of `model` below `above` as the twin counts them: each row's
// text and its children's, the siblings sorted, the store's rows its
// filters hide left out where `filtered`.
inline std::string rowsOf(GtkTreeModel* model, GtkTreeIter* above, bool filtered) {
  std::vector<std::string> rows;
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, above); ok; ok = gtk_tree_model_iter_next(model, &row)) {
    gchar* read = nullptr;
    gboolean shows = FALSE;
    gtk_tree_model_get(model, &row, Text, &read, Shown, &shows, -1);
    if (!filtered || shows) {
      rows.push_back(std::string(read != nullptr ? read : "?") + "(" + rowsOf(model, &row, filtered) + ")");
    }
    g_free(read);
  }
  std::sort(rows.begin(), rows.end());
  std::string joined;
  for (const std::string& one : rows) joined += one + ",";
  return joined;
}

// The chain of models over the store, made through the library, and the
// window showing the outermost.
struct Chain {
  std::vector<Gtk::TreeModel> models;
  std::string kinds;
  GtkWidget* window = nullptr;

  Chain(const Store& store, const std::string& chain, char state) : kinds(chain) {
    Gtk::TreeModel below = store.model();
    for (const char kind : chain) {
      if (kind == 'f' || kind == 'e') {
        const Gtk::TreeModel filter = Gtk::treeModelFilterNew(below, std::nullopt);
        if (kind == 'f') Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter), Shown);
        models.push_back(filter);
      } else {
        const Gtk::TreeModelSort sort = Gtk::treeModelSortNewWithModel(below);
        if (kind == 's') Gtk::treeSortableSetSortColumnId(sort, Position, Gtk::SortTypeAscending);
        models.emplace_back(sort);
      }
      below = models.back();
    }
    if (state == 'u') return;
    // Walked, as the twins walk it: built with no view over it.
    if (state == 'w') {
      walk(outer(), nullptr);
      return;
    }
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(outer());
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", Text,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turn();
    if (state == 'x') gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turn();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() {
    if (window != nullptr) gtk_widget_destroy(window);
    Orders::turn();
  }
  GtkTreeModel* outer() const { return GTK_TREE_MODEL(cOf(models.back())); }
  void turn() const {
    Orders::turn();
    if (window != nullptr) Orders::drawNow(window);
  }
  // Whether each model holds the store's rows, those its filters hide left
  // out.
  bool holdsStoresRows(const Store& store) const {
    bool filtered = false;
    for (std::size_t i = 0; i < models.size(); ++i) {
      filtered = filtered || kinds[i] == 'f';
      if (rowsOf(GTK_TREE_MODEL(cOf(models[i])), nullptr, filtered) != rowsOf(store.c(), nullptr, filtered)) {
        return false;
      }
    }
    return true;
  }
};

// The chain's models and their state as a case's name gives them, after
// the store's: ", the models a filter by its column, ... not built".
inline std::string modelsName(const std::string& chain, char state) {
  std::string name = ", the models";
  for (const char model : chain) {
    name += model == 'f'   ? " a filter by its column,"
            : model == 'e' ? " a filter of every row,"
            : model == 's' ? " a sort model sorting,"
                           : " a sort model not sorting,";
  }
  return name + (state == 'u'   ? " not built"
                 : state == 'w' ? " walked"
                 : state == 'v' ? " shown"
                                : " shown expanded");
}

// Removes the store's rows from the top, each top-level row's first child
// before the row (or, `leavesFirst`, the first row holding none found
// down from it), as the twins empty the store, the main loop turned after
// each; `afterEach` is asked then, and ends the emptying where it answers
// false: whether the store was emptied.
template <class AfterEach>
bool emptyFromTheTop(const Store& store, const Chain& chain, bool leavesFirst, AfterEach afterEach) {
  const Gtk::TreeModel model = store.model();
  while (Gtk::treeModelIterNChildren(model, std::nullopt) > 0) {
    Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, 0));
    for (auto [has, child] = Gtk::treeModelIterChildren(model, row); has;
         std::tie(has, child) = Gtk::treeModelIterChildren(model, row)) {
      row = child;
      if (!leavesFirst) break;
    }
    store.remove(row);
    chain.turn();
    if (!afterEach()) return false;
  }
  return true;
}

}  // namespace LumoTest::RemovalChains

// What the model and view tests share: the C pointer behind a wrapper, a
// reference count, stores filled and read back in one line each, and the
// check that a call fails naming its operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../support/NamedCalls.hpp"
#include "Lumo/Gtk.hpp"

namespace Models {

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

// A store of one text column holding the given rows in order.
inline Lumo::Gtk::ListStore textStore(std::initializer_list<const char*> rows) {
  const Lumo::Gtk::ListStore store = Lumo::Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* row : rows) gtk_list_store_insert_with_values(cOf(store), nullptr, -1, 0, row, -1);
  return store;
}

inline std::string textAt(GtkTreeModel* model, GtkTreeIter* iter) {
  gchar* text = nullptr;
  gtk_tree_model_get(model, iter, 0, &text, -1);
  std::string out = text ? text : "-";
  g_free(text);
  return out;
}

// The first column of the rows below parent (top level if NULL), joined.
inline std::string rowsOf(GtkTreeModel* model, GtkTreeIter* parent = nullptr) {
  std::string out;
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_iter_children(model, &iter, parent); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    out += textAt(model, &iter);
  }
  return out;
}

template <class M>
std::string rowsOf(const M& model) {
  return rowsOf(GTK_TREE_MODEL(cOf(model)));
}

template <class M>
void setText(const M& store, const Lumo::Gtk::TreeIter& iter, const char* text) {
  if constexpr (std::is_same_v<M, Lumo::Gtk::TreeStore>) {
    gtk_tree_store_set(cOf(store), cOf(iter), 0, text, -1);
  } else {
    gtk_list_store_set(cOf(store), cOf(iter), 0, text, -1);
  }
}

// The shared table of calls that must fail naming their operation.
using ::expectEachFails;
using ::NamedCalls;

}  // namespace Models

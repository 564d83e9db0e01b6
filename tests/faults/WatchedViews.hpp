// The loose views over a small store that the tests of a view's holders
// let go of, each watched to its end.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "../support/Finalisation.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace WatchedViews {

namespace Gtk = Lumo::Gtk;

inline Gtk::ListStore fruit() {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* name : {"apple", "apricot", "banana", "cherry", "date", "fig"}) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {Lumo::Base::toGValue(std::string(name))});
  }
  return store;
}

inline Gtk::TreePath pathOf(const char* text) { return Gtk::treePathNewFromString(text); }

// A loose view of the store with its cursor on the second row.
inline Gtk::Widget viewOf(bool tree, const Gtk::ListStore& store) {
  if (tree) {
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
    return view;
  }
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  Gtk::iconViewSetTextColumn(view, 0);
  Gtk::iconViewSetCursor(view, pathOf("1"), std::nullopt, false);
  return view;
}

// A view of the fruit store, each watched to its finalisation: the tests
// let the wrappers go one by one and see what GTK keeps.
struct WatchedView {
  explicit WatchedView(bool tree)
      : store(fruit()), storeEnd(cOf(*store)), view(viewOf(tree, *store)), raw(cOf(*view)), viewEnd(raw) {}
  std::optional<Gtk::ListStore> store;
  Finalisation storeEnd;
  std::optional<Gtk::Widget> view;
  GtkWidget* raw;
  Finalisation viewEnd;
};

inline GtkTreeModel* modelOf(GtkWidget* view) {
  return GTK_IS_TREE_VIEW(view) ? gtk_tree_view_get_model(GTK_TREE_VIEW(view))
                                : gtk_icon_view_get_model(GTK_ICON_VIEW(view));
}

inline void removeFirst(const Gtk::ListStore& store) {
  Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelGetIterFirst(store)));
}

// The main context's turns, with whatever it has pending.
inline void turnMainContext() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace WatchedViews

// The loose views over a small store that the tests of a view's holders
// let go of, each watched to its end.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "../support/Finalisation.hpp"
#include "../support/GtkMessages.hpp"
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

// The view went as GTK lets go of it; destroyed where it did not, so that
// a failure ends cleanly.
inline void expectViewFinalised(const Finalisation& viewEnd, GtkWidget* raw) {
  EXPECT_TRUE(viewEnd.finalised());
  if (!viewEnd.finalised()) gtk_widget_destroy(raw);
}

// What the test does to the store once the view went: removals of its
// first row (a view left holding only itself would be freed by GTK inside
// its own "row-deleted", and GTK would say so), then a clearing.
struct StoreEnding {
  int removals = 0;
  bool cleared = false;
};

// The store, ended so and let go, is finalized.
inline void expectStoreFinalised(std::optional<Gtk::ListStore>& store, const Finalisation& storeEnd,
                                 StoreEnding ending) {
  for (int i = 0; i < ending.removals; ++i) removeFirst(*store);
  if (ending.cleared) Gtk::listStoreClear(*store);
  store.reset();
  EXPECT_TRUE(storeEnd.finalised());
}

inline void expectNoGtkMessage(const GtkMessages& messages) {
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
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

  // The program lets its last wrapper go while a C part holds the view,
  // and the main loop turns: the C part's reference, for it to drop.
  gpointer heldByACPartAlone() {
    gpointer cPart = g_object_ref(raw);
    view.reset();
    turnMainContext();
    return cPart;
  }

  // The test's end: the view finalized, then the store, and GTK said
  // nothing all along.
  void expectAllGone(const GtkMessages& messages, StoreEnding ending) {
    expectViewFinalised(viewEnd, raw);
    expectStoreFinalised(store, storeEnd, ending);
    expectNoGtkMessage(messages);
  }
};

}  // namespace WatchedViews

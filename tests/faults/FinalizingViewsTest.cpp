// The library's hooks of a tree view's "test-expand-row", "row-expanded",
// "test-collapse-row" and "row-collapsed", which GLib would skip in C where
// nothing is connected: with a hook, GLib collects each emission's
// arguments, a reference on the view among them. None of them can be a view
// being finalized: GTK's destruction of a view lets go of its model, so a
// view of a C class that expands and collapses all its rows in its own
// dispose and finalize, before chaining up, has no row left to tell of by
// its finalize. Each view is let go of by its last reference, and one
// destroyed first, with GLib's criticals kept.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk.hpp"
#include "../support/GtkMessages.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

struct ExpandingView {
  GtkTreeView parent;
};
struct ExpandingViewClass {
  GtkTreeViewClass parent;
};

G_DEFINE_TYPE(ExpandingView, expanding_view, GTK_TYPE_TREE_VIEW)

void expandAndCollapse(GObject* object) {
  gtk_tree_view_expand_all(GTK_TREE_VIEW(object));
  gtk_tree_view_collapse_all(GTK_TREE_VIEW(object));
}

void expanding_view_dispose(GObject* object) {
  expandAndCollapse(object);
  G_OBJECT_CLASS(expanding_view_parent_class)->dispose(object);
}

void expanding_view_finalize(GObject* object) {
  expandAndCollapse(object);
  G_OBJECT_CLASS(expanding_view_parent_class)->finalize(object);
}

void expanding_view_class_init(ExpandingViewClass* type) {
  G_OBJECT_CLASS(type)->dispose = expanding_view_dispose;
  G_OBJECT_CLASS(type)->finalize = expanding_view_finalize;
}

void expanding_view_init(ExpandingView*) {}

// A tree store of two parents, each with a child.
GtkTreeModel* folders() {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < 2; ++i) {
    GtkTreeIter parent;
    GtkTreeIter child;
    gtk_tree_store_insert_with_values(store, &parent, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, &child, &parent, -1, 0, "message", -1);
  }
  return GTK_TREE_MODEL(store);
}

}  // namespace

TEST(FinalizingViews, NoViewFinalizedIsAnArgumentTheRowHooksCollect) {
  // The program's first use, with the hooks in, and a view the library
  // expands.
  const Gtk::TreeView made = Gtk::treeViewNew();
  GtkTreeModel* model = folders();
  for (const bool destroyedFirst : {false, true}) {
    SCOPED_TRACE(destroyedFirst ? "destroyed first" : "let go of by its last reference");
    GtkMessages messages;
    auto* view = GTK_WIDGET(g_object_ref_sink(g_object_new(expanding_view_get_type(), "model", model, nullptr)));
    expandAndCollapse(G_OBJECT(view));
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    if (destroyedFirst) gtk_widget_destroy(view);
    g_object_unref(view);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
  Gtk::treeViewSetModel(made, Gtk::TreeModel(Lumo::Base::wrapObject<Gtk::TreeStore>(GTK_TREE_STORE(model))));
  Gtk::treeViewExpandAll(made);
}

// A tree model of the program's own: the rows of a list store it keeps out
// of sight, told to its views only by the row signals it emits itself. The
// tests of what a program may tell a view use it beside GTK's own stores,
// which tell their views themselves.
#pragma once

#include <gtk/gtk.h>

namespace LumoTest {

struct ForwardingModel {
  GObject parent;
  GtkListStore* rows;
};
struct ForwardingModelClass {
  GObjectClass parent;
};

inline GtkTreeModel* rowsOf(GtkTreeModel* model) {
  return GTK_TREE_MODEL(reinterpret_cast<ForwardingModel*>(model)->rows);
}

inline void initForwardingModel(gpointer table, gpointer) {
  auto* iface = static_cast<GtkTreeModelIface*>(table);
  iface->get_flags = [](GtkTreeModel*) { return GTK_TREE_MODEL_LIST_ONLY; };
  iface->get_n_columns = [](GtkTreeModel* m) { return gtk_tree_model_get_n_columns(rowsOf(m)); };
  iface->get_column_type = [](GtkTreeModel* m, gint c) { return gtk_tree_model_get_column_type(rowsOf(m), c); };
  iface->get_iter = [](GtkTreeModel* m, GtkTreeIter* i, GtkTreePath* p) {
    return gtk_tree_model_get_iter(rowsOf(m), i, p);
  };
  iface->get_path = [](GtkTreeModel* m, GtkTreeIter* i) { return gtk_tree_model_get_path(rowsOf(m), i); };
  iface->get_value = [](GtkTreeModel* m, GtkTreeIter* i, gint c, GValue* v) {
    gtk_tree_model_get_value(rowsOf(m), i, c, v);
  };
  iface->iter_next = [](GtkTreeModel* m, GtkTreeIter* i) { return gtk_tree_model_iter_next(rowsOf(m), i); };
  iface->iter_children = [](GtkTreeModel* m, GtkTreeIter* i, GtkTreeIter* p) {
    return gtk_tree_model_iter_children(rowsOf(m), i, p);
  };
  iface->iter_has_child = [](GtkTreeModel* m, GtkTreeIter* i) { return gtk_tree_model_iter_has_child(rowsOf(m), i); };
  iface->iter_n_children = [](GtkTreeModel* m, GtkTreeIter* i) {
    return gtk_tree_model_iter_n_children(rowsOf(m), i);
  };
  iface->iter_nth_child = [](GtkTreeModel* m, GtkTreeIter* i, GtkTreeIter* p, gint n) {
    return gtk_tree_model_iter_nth_child(rowsOf(m), i, p, n);
  };
  iface->iter_parent = [](GtkTreeModel* m, GtkTreeIter* i, GtkTreeIter* c) {
    return gtk_tree_model_iter_parent(rowsOf(m), i, c);
  };
}

inline GType forwardingModelType() {
  static const GType type = [] {
    const GTypeInfo info = {sizeof(ForwardingModelClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                            sizeof(ForwardingModel),      0,       nullptr, nullptr};
    const GType made = g_type_register_static(G_TYPE_OBJECT, "LumoTestForwardingModel", &info, GTypeFlags(0));
    const GInterfaceInfo iface = {initForwardingModel, nullptr, nullptr};
    g_type_add_interface_static(made, GTK_TYPE_TREE_MODEL, &iface);
    return made;
  }();
  return type;
}

}  // namespace LumoTest

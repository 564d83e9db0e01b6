// The rows of plain-calls that count a tree view's expansion signals as the
// program grows (ExpansionCalls.hpp). Each fixture is made in C; the calls
// are made in C's form or the binding's.
#include "ExpansionCalls.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

gboolean leaveGiven(GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer) { return FALSE; }
void told(GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer) {}

// A tree store of `folders` folders, each with one message, and a view of
// it made in C.
GtkWidget* folderView(long folders, GtkTreeStore** made) {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (long i = 0; i < folders; ++i) {
    GtkTreeIter folder, message;
    gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, &message, &folder, -1, 0, "message", -1);
  }
  *made = store;
  return GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
}

void connectExpanded(bool c, long others, long calls) {
  GtkTreeStore* store = nullptr;
  GtkWidget* view = folderView(1, &store);
  for (long i = 0; i < others; ++i) g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveGiven), nullptr);
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  for (long i = 0; i < calls; ++i) {
    const gulong id = c ? g_signal_connect(view, "row-expanded", G_CALLBACK(told), nullptr)
                        : Gtk::onTreeViewRowExpanded(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
    g_signal_handler_disconnect(view, id);
  }
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

void heardExpansion(bool c, long expanded, long calls) {
  GtkTreeStore* store = nullptr;
  GtkWidget* view = folderView(expanded + 1, &store);
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  if (c) {
    g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveGiven), nullptr);
    g_signal_connect(view, "row-expanded", G_CALLBACK(told), nullptr);
    g_signal_connect(view, "test-collapse-row", G_CALLBACK(leaveGiven), nullptr);
    g_signal_connect(view, "row-collapsed", G_CALLBACK(told), nullptr);
  } else {
    Gtk::onTreeViewTestExpandRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
    Gtk::onTreeViewRowExpanded(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
    Gtk::onTreeViewTestCollapseRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
    Gtk::onTreeViewRowCollapsed(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
  }
  for (long i = 1; i <= expanded; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(i), -1);
    gtk_tree_view_expand_row(GTK_TREE_VIEW(view), path, FALSE);
    gtk_tree_path_free(path);
  }
  GtkTreePath* first = gtk_tree_path_new_first();
  const Gtk::TreePath firstPath = Gtk::treePathNewFirst();
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_tree_view_expand_row(GTK_TREE_VIEW(view), first, FALSE);
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), first);
    } else {
      Gtk::treeViewExpandRow(wrapped, firstPath, false);
      Gtk::treeViewCollapseRow(wrapped, firstPath);
    }
  }
  gtk_tree_path_free(first);
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

}  // namespace

bool runExpansionRow(std::string_view row, bool c, long calls) {
  if (const long others = sizeAfter(row, "connect-expanded-"); others > 0) {
    connectExpanded(c, others, calls);
  } else if (const long expanded = sizeAfter(row, "heard-expansion-"); expanded > 0) {
    heardExpansion(c, expanded, calls);
  } else {
    return false;
  }
  return true;
}

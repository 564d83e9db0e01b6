/* The C twin of AnsweredCollapses.cpp's "expanded-again": the handler of
 * "test-collapse-row", inside gtk_tree_view_collapse_all, collapses all,
 * expands the row asked about again and answers false; GTK collapses the
 * row's new level and the program ends with status 0, nothing valgrind
 * counts. */
#include <gtk/gtk.h>
#include <string.h>

static gboolean handled = FALSE;

static gboolean on_test_collapse_row(GtkTreeView *view, GtkTreeIter *iter, GtkTreePath *path, gpointer data) {
  (void)iter;
  (void)data;
  char *text = gtk_tree_path_to_string(path);
  const gboolean asked = strcmp(text, "1") == 0;
  g_free(text);
  if (handled || !asked) return FALSE;
  handled = TRUE;
  gtk_tree_view_collapse_all(view);
  gtk_tree_view_expand_row(view, path, FALSE);
  return FALSE;
}

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv)) return 77;
  GtkTreeStore *store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < 3; i++) {
    GtkTreeIter top, child, grandchild;
    gtk_tree_store_append(store, &top, NULL);
    gtk_tree_store_append(store, &child, &top);
    gtk_tree_store_append(store, &grandchild, &child);
  }
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
  g_signal_connect(view, "test-collapse-row", G_CALLBACK(on_test_collapse_row), NULL);
  gtk_tree_view_collapse_all(GTK_TREE_VIEW(view));
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
  g_object_unref(store);
  return 0;
}

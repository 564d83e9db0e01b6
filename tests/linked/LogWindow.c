/* A log window: a list store of lines whose "row-inserted" handler trims
 * the oldest line once there are more than five, so that the window keeps
 * only the newest. The variant says how the lines are shown:
 *   "tree-view", "icon-view": appended, the view showing the store;
 *   "filter": appended, a filter over the store hiding debug lines;
 *   "sorted": appended, a sort model over the store showing the newest line
 *     first;
 *   "newest-first": prepended, the handler trims the last line.
 * The handler is connected once the view shows the store (a trim at the top
 * before the view or a model over the store has heard of the new line breaks
 * them in C), but for "newest-first", connected before the tree view is made
 * (the view, told of a removal below its rows, prints its criticals).
 * Lines are added by gtk_list_store_insert_with_values (the handler sees the
 * line) and by gtk_list_store_insert then gtk_list_store_set (it sees an
 * empty row). */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

enum { TEXT, NUMBER, COLUMNS };
enum { KEPT = 5 };

static gboolean newest_first;

static void trim_oldest(GtkTreeModel* store, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
  (void)iter, (void)data;
  const int count = gtk_tree_model_iter_n_children(store, NULL);
  printf("  row-inserted %d of %d\n", gtk_tree_path_get_indices(path)[0], count);
  GtkTreeIter oldest;
  if (count > KEPT && gtk_tree_model_iter_nth_child(store, &oldest, NULL, newest_first ? count - 1 : 0)) {
    gtk_list_store_remove(GTK_LIST_STORE(store), &oldest);
  }
}

static gboolean not_debug(GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  (void)data;
  gchar* text = NULL;
  gtk_tree_model_get(model, iter, TEXT, &text, -1);
  const gboolean shown = text == NULL || strncmp(text, "debug", 5) != 0;
  g_free(text);
  return shown;
}

static void log_window(const char* variant) {
  GtkListStore* store = gtk_list_store_new(COLUMNS, G_TYPE_STRING, G_TYPE_INT);
  newest_first = strcmp(variant, "newest-first") == 0;
  const gboolean after_view = !newest_first;
  if (!after_view) g_signal_connect(store, "row-inserted", G_CALLBACK(trim_oldest), NULL);
  GtkTreeModel* shown = GTK_TREE_MODEL(g_object_ref(store));
  if (strcmp(variant, "filter") == 0) {
    shown = gtk_tree_model_filter_new(GTK_TREE_MODEL(store), NULL);
    gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(shown), not_debug, NULL, NULL);
    g_object_unref(store);
  } else if (strcmp(variant, "sorted") == 0) {
    shown = gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(store));
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(shown), NUMBER, GTK_SORT_DESCENDING);
    g_object_unref(store);
  }
  GtkWidget* view;
  if (strcmp(variant, "icon-view") == 0) {
    view = gtk_icon_view_new_with_model(shown);
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), TEXT);
  } else {
    view = gtk_tree_view_new_with_model(shown);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Line", gtk_cell_renderer_text_new(), "text",
                                                TEXT, NULL);
  }
  if (after_view) g_signal_connect(store, "row-inserted", G_CALLBACK(trim_oldest), NULL);
  GtkWidget* window = shapes_window_with(view);

  for (int line = 1; line <= 12; ++line) {
    char text[32];
    snprintf(text, sizeof text, "%s %d", line % 3 == 0 ? "debug" : "line", line);
    shapes_step("log %s", text);
    GtkTreeIter row;
    const int at = newest_first ? 0 : -1;
    if (line % 2 == 0) {
      gtk_list_store_insert_with_values(store, &row, at, TEXT, text, NUMBER, line, -1);
    } else {
      gtk_list_store_insert(store, &row, at);
      gtk_list_store_set(store, &row, TEXT, text, NUMBER, line, -1);
    }
    shapes_flush();
    shapes_print_line("store", GTK_TREE_MODEL(store), TEXT);
    shapes_print_line("shown", shown, TEXT);
  }
  shapes_step("clear");
  gtk_list_store_clear(store);
  shapes_flush();
  shapes_print_line("shown", shown, TEXT);

  gtk_widget_destroy(window);
  g_object_unref(shown);
}

#ifndef LUMO_ALL_SHAPES
int main(int argc, char** argv) { return shapes_main(argc, argv, log_window); }
#else
void shape_log_window(const char* variant) { log_window(variant); }
#endif

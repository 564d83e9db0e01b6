/* A directory tree loaded as the user opens it: each folder holds a
 * placeholder row until its "test-expand-row" replaces it by the folder's
 * entries, and its "row-collapsed" unloads them and puts the placeholder
 * back. Hidden entries are filtered out by a visible function, the entries
 * sorted by name; the variant names the models between the store and the
 * view, from the view down: "store", "filter", "sort", "filter-sort" (a
 * filter over a sort model), "sort-filter". The tree is opened and closed
 * by the program's calls, the user's keys and clicks, and the view's
 * "expand-collapse-cursor-row". */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

enum { NAME, FOLDER, PLACEHOLDER, COLUMNS };

static const char* const placeholder = "(loading)";

/* The entries of a folder at `depth`: folders down to depth 2, hidden ones
 * among them, in no order. Whatever the models between, the rows at 0 and 4
 * of each level the view shows are folders. */
static const struct {
  const char* name;
  gboolean folder;
} entries[] = {{"src", TRUE},    {".git", TRUE},      {"docs", TRUE}, {"notes.txt", FALSE},
               {"build", TRUE},  {".profile", FALSE}, {"lib", TRUE},  {"tmp.out", FALSE}};

static void add_placeholder(GtkTreeStore* store, GtkTreeIter* folder) {
  GtkTreeIter row;
  gtk_tree_store_insert_with_values(store, &row, folder, -1, NAME, placeholder, FOLDER, FALSE, PLACEHOLDER, TRUE, -1);
}

static void load_folder(GtkTreeStore* store, GtkTreeIter* folder, int depth) {
  for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
    const gboolean subfolder = entries[i].folder && depth < 2;
    GtkTreeIter row;
    gtk_tree_store_insert_with_values(store, &row, folder, -1, NAME, entries[i].name, FOLDER, subfolder, PLACEHOLDER,
                                      FALSE, -1);
    if (subfolder) add_placeholder(store, &row);
  }
}

static gboolean shown(GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  (void)data;
  gchar* name = NULL;
  gtk_tree_model_get(model, iter, NAME, &name, -1);
  const gboolean visible = name == NULL || name[0] != '.';
  g_free(name);
  return visible;
}

/* The folder's placeholder replaced by its entries: they are added, then
 * the placeholder removed, as a loader that shows no empty folder does. */
static gboolean on_test_expand(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer data) {
  (void)data;
  GtkTreeIter folder, first;
  GtkTreeModel* store = shapes_store_row(gtk_tree_view_get_model(view), iter, &folder);
  gchar* where = gtk_tree_path_to_string(path);
  printf("  test-expand-row %s\n", where);
  g_free(where);
  if (!gtk_tree_model_iter_children(store, &first, &folder)) return FALSE;
  gboolean loading = FALSE;
  gtk_tree_model_get(store, &first, PLACEHOLDER, &loading, -1);
  if (!loading) return FALSE;
  load_folder(GTK_TREE_STORE(store), &folder, gtk_tree_store_iter_depth(GTK_TREE_STORE(store), &folder) + 1);
  gtk_tree_store_remove(GTK_TREE_STORE(store), &first);
  return FALSE;
}

static void on_row_expanded(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer data) {
  (void)view, (void)iter, (void)data;
  gchar* where = gtk_tree_path_to_string(path);
  printf("  row-expanded %s\n", where);
  g_free(where);
}

/* A closed folder's entries unloaded, the placeholder back in their place. */
static void on_row_collapsed(GtkTreeView* view, GtkTreeIter* iter, GtkTreePath* path, gpointer data) {
  (void)data;
  gchar* where = gtk_tree_path_to_string(path);
  printf("  row-collapsed %s\n", where);
  g_free(where);
  GtkTreeIter folder, child;
  GtkTreeModel* store = shapes_store_row(gtk_tree_view_get_model(view), iter, &folder);
  while (gtk_tree_model_iter_children(store, &child, &folder)) gtk_tree_store_remove(GTK_TREE_STORE(store), &child);
  add_placeholder(GTK_TREE_STORE(store), &folder);
}

static GtkTreeModel* filtered(GtkTreeModel* child) {
  GtkTreeModel* filter = gtk_tree_model_filter_new(child, NULL);
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter), shown, NULL, NULL);
  g_object_unref(child);
  return filter;
}

static GtkTreeModel* sorted(GtkTreeModel* child) {
  GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(child);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(sort), NAME, GTK_SORT_ASCENDING);
  g_object_unref(child);
  return sort;
}

/* The view's model over the store: the variant's models, the view's first. */
static GtkTreeModel* over(GtkTreeModel* store, const char* variant) {
  g_object_ref(store);
  if (strcmp(variant, "filter") == 0) return filtered(store);
  if (strcmp(variant, "sort") == 0) return sorted(store);
  if (strcmp(variant, "filter-sort") == 0) return filtered(sorted(store));
  if (strcmp(variant, "sort-filter") == 0) return sorted(filtered(store));
  return store;
}

static void rows(GtkTreeView* view) {
  shapes_flush();
  shapes_print_rows(gtk_tree_view_get_model(view), view, NAME);
}

static void expand(GtkTreeView* view, const char* where, gboolean all) {
  GtkTreePath* path = gtk_tree_path_new_from_string(where);
  printf("  expanded: %d\n", gtk_tree_view_expand_row(view, path, all));
  gtk_tree_path_free(path);
}

static void collapse(GtkTreeView* view, const char* where) {
  GtkTreePath* path = gtk_tree_path_new_from_string(where);
  printf("  collapsed: %d\n", gtk_tree_view_collapse_row(view, path));
  gtk_tree_path_free(path);
}

static void cursor_on(GtkTreeView* view, const char* where) {
  GtkTreePath* path = gtk_tree_path_new_from_string(where);
  gtk_tree_view_set_cursor(view, path, NULL, FALSE);
  gtk_tree_path_free(path);
}

static void emit_toggle(GtkTreeView* view, gboolean logical, gboolean expand_row, gboolean open_all) {
  gboolean handled = FALSE;
  g_signal_emit_by_name(view, "expand-collapse-cursor-row", logical, expand_row, open_all, &handled);
  printf("  handled: %d\n", handled);
}

static void lazy_tree(const char* variant) {
  GtkTreeStore* store = gtk_tree_store_new(COLUMNS, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_BOOLEAN);
  load_folder(store, NULL, 0);
  GtkTreeModel* model = over(GTK_TREE_MODEL(store), variant);
  GtkTreeView* view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(model));
  g_object_unref(model);
  gtk_tree_view_insert_column_with_attributes(view, -1, "Name", gtk_cell_renderer_text_new(), "text", NAME, NULL);
  g_signal_connect(view, "test-expand-row", G_CALLBACK(on_test_expand), NULL);
  g_signal_connect(view, "row-expanded", G_CALLBACK(on_row_expanded), NULL);
  g_signal_connect(view, "row-collapsed", G_CALLBACK(on_row_collapsed), NULL);
  GtkWidget* window = shapes_window_with(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  shapes_step("shown");
  rows(view);

  shapes_step("expand 0");
  expand(view, "0", FALSE);
  rows(view);
  shapes_step("expand 0:0");
  expand(view, "0:0", FALSE);
  rows(view);
  shapes_step("collapse 0:0");
  collapse(view, "0:0");
  rows(view);
  shapes_step("expand 0:4");
  expand(view, "0:4", FALSE);
  rows(view);
  shapes_step("collapse 0");
  collapse(view, "0");
  rows(view);
  shapes_step("expand 4 and all below");
  expand(view, "4", TRUE);
  rows(view);
  shapes_step("expand all");
  gtk_tree_view_expand_all(view);
  rows(view);
  shapes_step("collapse all");
  gtk_tree_view_collapse_all(view);
  rows(view);

  shapes_step("key + on 0");
  cursor_on(view, "0");
  shapes_key(window, GDK_KEY_KP_Add, 0);
  rows(view);
  shapes_step("key - on 0");
  shapes_key(window, GDK_KEY_minus, 0);
  rows(view);
  shapes_step("key shift+Right on 0");
  shapes_key(window, GDK_KEY_Right, GDK_SHIFT_MASK);
  rows(view);
  shapes_step("key shift+Left on 0");
  shapes_key(window, GDK_KEY_Left, GDK_SHIFT_MASK);
  rows(view);
  shapes_step("key * on 4");
  cursor_on(view, "4");
  shapes_key(window, GDK_KEY_KP_Multiply, 0);
  rows(view);
  shapes_step("key - on 4");
  shapes_key(window, GDK_KEY_KP_Subtract, 0);
  rows(view);

  shapes_step("expand-collapse-cursor-row expand on 4");
  cursor_on(view, "4");
  emit_toggle(view, FALSE, TRUE, FALSE);
  rows(view);
  shapes_step("expand-collapse-cursor-row collapse on 4");
  emit_toggle(view, FALSE, FALSE, FALSE);
  rows(view);
  shapes_step("expand-collapse-cursor-row open all on 4");
  emit_toggle(view, TRUE, TRUE, TRUE);
  rows(view);
  shapes_step("expand-collapse-cursor-row collapse on 4");
  emit_toggle(view, FALSE, FALSE, FALSE);
  rows(view);

  shapes_step("click on the expander of 0");
  shapes_click_expander(view, "0");
  rows(view);
  shapes_step("click on the expander of 0");
  shapes_click_expander(view, "0");
  rows(view);

  gtk_widget_destroy(window);
  g_object_unref(store);
}

#ifndef LUMO_ALL_SHAPES
int main(int argc, char** argv) { return shapes_main(argc, argv, lazy_tree); }
#else
void shape_lazy_tree(const char* variant) { lazy_tree(variant); }
#endif

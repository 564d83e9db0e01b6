/* The C twin of ExitsInsideRuns.cpp: the same runs left by exit(),
 * quick_exit() or pthread_exit() from the program's code inside GTK's work,
 * and the same last work done afterwards by an atexit or at_quick_exit
 * handler (C's only code at a program's end) or a thread's key destructor
 * (C's only code at a thread's end). It shows what GTK itself does: the
 * program ends with status 0 and nothing valgrind counts.
 *
 *   lumo-exits-inside-runs-c SHAPE */
#include <gtk/gtk.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static GtkListStore* store;
static GtkTreeStore* tree;
static GtkWidget* view;
static GtkWidget* notebook;
static GtkWidget* bar;
static guint context;

static void lastWork(void) {
  if (store) gtk_list_store_clear(store);
  if (tree) gtk_tree_store_clear(tree);
  if (notebook && gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook)) > 0)
    gtk_notebook_remove_page(GTK_NOTEBOOK(notebook), 0);
  if (bar) gtk_statusbar_pop(GTK_STATUSBAR(bar), context);
}

static void leave(void) { exit(0); }

static GtkListStore* storeOfRows(int rows) {
  GtkListStore* made = gtk_list_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < rows; ++i) {
    char text[2] = {(char)('c' - i), 0};
    GtkTreeIter row;
    gtk_list_store_append(made, &row);
    gtk_list_store_set(made, &row, 0, text, -1);
  }
  return made;
}

static GtkTreeStore* treeOfRows(void) {
  GtkTreeStore* made = gtk_tree_store_new(1, G_TYPE_STRING);
  GtkTreeIter parent, row;
  gtk_tree_store_append(made, &parent, NULL);
  gtk_tree_store_append(made, &row, &parent);
  gtk_tree_store_append(made, &row, NULL);
  return made;
}

static gint leaveComparing(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer data) {
  (void)model, (void)a, (void)b, (void)data;
  leave();
  return 0;
}

static void leaveDrawing(GtkTreeViewColumn* column, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* row,
                         gpointer data) {
  (void)column, (void)cell, (void)model, (void)row, (void)data;
  leave();
}

static void cellData(void) {
  store = storeOfRows(2);
  view = g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store)));
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  gtk_tree_view_column_set_cell_data_func(column, text, leaveDrawing, NULL, NULL);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
  GtkTreeIter row;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &row);
  gtk_tree_view_column_cell_set_cell_data(column, GTK_TREE_MODEL(store), &row, FALSE, FALSE);
}

static void sortFunction(void) {
  store = storeOfRows(3);
  gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(store), 0, leaveComparing, NULL, NULL);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), 0, GTK_SORT_ASCENDING);
}

static void storeSort(void) {
  store = storeOfRows(3);
  gtk_tree_sortable_set_default_sort_func(GTK_TREE_SORTABLE(store), leaveComparing, NULL, NULL);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID,
                                       GTK_SORT_ASCENDING);
}

static void sortModel(void) {
  store = storeOfRows(3);
  GtkTreeModel* sorted = gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(store));
  gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(sorted), 0, leaveComparing, NULL, NULL);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(sorted), 0, GTK_SORT_ASCENDING);
  /* Its rows are sorted as it builds its level of them. */
  GtkTreeIter first;
  gtk_tree_model_get_iter_first(sorted, &first);
}

static void leaveMapping(GtkTreeView* mapped, GtkTreePath* path, gpointer data) {
  (void)mapped, (void)path, (void)data;
  leave();
}

static void mapExpandedRows(void) {
  tree = treeOfRows();
  view = g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(tree)));
  gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
  gtk_tree_view_map_expanded_rows(GTK_TREE_VIEW(view), leaveMapping, NULL);
}

static void leaveRemoved(GtkTreeModel* model, GtkTreePath* path, gpointer data) {
  (void)model, (void)path, (void)data;
  leave();
}

static void rowDeleted(void) {
  store = storeOfRows(2);
  g_signal_connect(store, "row-deleted", G_CALLBACK(leaveRemoved), NULL);
  GtkTreeIter row;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &row);
  gtk_list_store_remove(store, &row);
}

static gboolean leaveAsked(GtkTreeView* asked, GtkTreeIter* row, GtkTreePath* path, gpointer data) {
  (void)asked, (void)row, (void)path, (void)data;
  leave();
  return FALSE;
}

static void testExpandRow(void) {
  tree = treeOfRows();
  view = g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(tree)));
  g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveAsked), NULL);
  GtkTreePath* path = gtk_tree_path_new_from_string("0");
  gtk_tree_view_expand_row(GTK_TREE_VIEW(view), path, FALSE);
}

static void leaveAdded(GtkNotebook* added, GtkWidget* child, guint page, gpointer data) {
  (void)added, (void)child, (void)page, (void)data;
  leave();
}

static void pageAdded(void) {
  notebook = g_object_ref_sink(gtk_notebook_new());
  g_signal_connect(notebook, "page-added", G_CALLBACK(leaveAdded), NULL);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_label_new("page"), NULL);
}

static void leavePushed(GtkStatusbar* pushed, guint id, gchar* text, gpointer data) {
  (void)pushed, (void)id, (void)text, (void)data;
  leave();
}

static void textPushed(void) {
  bar = g_object_ref_sink(gtk_statusbar_new());
  context = gtk_statusbar_get_context_id(GTK_STATUSBAR(bar), "program");
  g_signal_connect(bar, "text-pushed", G_CALLBACK(leavePushed), NULL);
  gtk_statusbar_push(GTK_STATUSBAR(bar), context, "message");
}

static gint quickComparing(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer data) {
  (void)model, (void)a, (void)b, (void)data;
  quick_exit(0);
}

static void quickExit(void) {
  at_quick_exit(lastWork);
  store = storeOfRows(3);
  gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(store), 0, quickComparing, NULL, NULL);
  at_quick_exit(lastWork);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), 0, GTK_SORT_ASCENDING);
}

static pthread_key_t workersEnd;

static void clearWorkersStore(void* workers) { gtk_list_store_clear(workers); }

static gint endComparing(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer data) {
  (void)model, (void)a, (void)b, (void)data;
  pthread_exit(NULL);
}

static void* worker(void* data) {
  (void)data;
  GtkListStore* own = storeOfRows(3);
  pthread_setspecific(workersEnd, own);
  gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(own), 0, endComparing, NULL, NULL);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(own), 0, GTK_SORT_ASCENDING);
  return NULL;
}

static void threadEnd(void) {
  pthread_key_create(&workersEnd, clearWorkersStore);
  pthread_t thread;
  pthread_create(&thread, NULL, worker, NULL);
  pthread_join(thread, NULL);
  exit(0);
}

static const struct {
  const char* name;
  void (*enter)(void);
} shapes[] = {
    {"cell-data", cellData},
    {"sort-function", sortFunction},
    {"store-sort", storeSort},
    {"sort-model", sortModel},
    {"map-expanded-rows", mapExpandedRows},
    {"row-deleted", rowDeleted},
    {"test-expand-row", testExpandRow},
    {"page-added", pageAdded},
    {"text-pushed", textPushed},
    {"quick-exit", quickExit},
    {"thread-end", threadEnd},
};

int main(int argc, char** argv) {
  const char* shape = argc > 1 ? argv[1] : "";
  if (!gtk_init_check(&argc, &argv)) return 77;
  for (size_t i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
    if (strcmp(shapes[i].name, shape) != 0) continue;
    atexit(lastWork);
    shapes[i].enter();
    fprintf(stderr, "lumo-exits-inside-runs-c: %s did not end the program\n", shape);
    return 1;
  }
  fprintf(stderr, "usage: lumo-exits-inside-runs-c SHAPE\n");
  return 2;
}

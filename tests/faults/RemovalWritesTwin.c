// The C twin of RemovalWritesTest.cpp: a store's "row-deleted" handler,
// connected before the models, writes a row before they have heard of the
// removal (a to-do list renumbering its tasks, a log moving its mark, a
// folder's count written as a message goes); each model's rows are
// compared with the store's right after, then as the store is emptied
// from the top, the window drawn and the models read at each removal. Run
// under valgrind with GLib's plain allocator:
//
//   G_SLICE=always-malloc valgrind BUILD/tests/faults/faults-removal-writes-twin CASE
//
// CASE, a letter each but the chain:
//   the store: L (a list store), T (a tree store's top level, its fourth
//   row holding a child), U (the children of a tree store's first row "p",
//   a second top-level row "q" holding one);
//   the removal: f, m, l (the first, the third, the last of five rows), c
//   (the store cleared; the handler writes at the first row's removal);
//   the chain of models, innermost first, ended by '.': f (a filter by its
//   visible column), e (a filter showing every row), s (a sort model sorted
//   by the position column), u (a sort model not sorted);
//   the models' state: u (not built), w (the outermost walked), v (shown in
//   a tree view), x (shown, every row expanded);
//   the row written: a (the row now at the removed row's index), b (the
//   one before it), 0 (the first), z (the last), p (the removed row's
//   parent, U alone), o (a row of another level: the fourth row's child in
//   T, "q" in U);
//   the write: n (its position set to its index's, the order kept), t (its
//   text), h (hidden), s (shown), r (every row from the removed row's index
//   on given its index's position, as a to-do list renumbers; the row
//   written is then a).
// e.g. Lms.van, Ulf.vpn, Tcfs.xzt.
// TWICE in the environment has the removal and the write made again once a
// row is appended.
// PAD=N in the environment has N small blocks allocated first, which moves
// the rows' nodes, and with them the shape of GLib's sequences: where a
// sort model searches a row's place through them, which rows it compares
// depends on it.
// It prints MISMATCH where a model holds other rows than the store's, and
// valgrind reports what reads freed memory.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TEXT, SHOWN, POSITION };

static char kind, removal, state, written, writing;
static char chain[4];
static int chainLength;
static GtkTreeModel* store;
static GtkTreeModel* models[3];
static GtkTreeIter parent;
static gboolean armed;
static GtkWidget* window;

static gboolean isTree(void) { return kind != 'L'; }
static GtkTreeIter* level(void) { return kind == 'U' ? &parent : NULL; }
static int count(void) { return gtk_tree_model_iter_n_children(store, level()); }
static gboolean nth(GtkTreeIter* row, int n) { return gtk_tree_model_iter_nth_child(store, row, level(), n); }

static void setCell(GtkTreeIter* row, int column, GValue* value) {
  if (isTree()) gtk_tree_store_set_value(GTK_TREE_STORE(store), row, column, value);
  else gtk_list_store_set_value(GTK_LIST_STORE(store), row, column, value);
}
static void setInt(GtkTreeIter* row, int column, int number) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_INT);
  g_value_set_int(&value, number);
  setCell(row, column, &value);
}
static void setBool(GtkTreeIter* row, int column, gboolean truth) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_BOOLEAN);
  g_value_set_boolean(&value, truth);
  setCell(row, column, &value);
}
static void setText(GtkTreeIter* row, const char* text) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  g_value_set_string(&value, text);
  setCell(row, TEXT, &value);
  g_value_unset(&value);
}

static void writeRow(GtkTreeIter* row, int index) {
  switch (writing) {
    case 'n': setInt(row, POSITION, index * 10); break;
    case 't': setText(row, "w"); break;
    case 'h': setBool(row, SHOWN, FALSE); break;
    case 's': setBool(row, SHOWN, TRUE); break;
  }
}

static void onDeleted(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path, gpointer data G_GNUC_UNUSED) {
  if (!armed) return;
  armed = FALSE;
  const int removed = gtk_tree_path_get_indices(path)[gtk_tree_path_get_depth(path) - 1];
  const int n = count();
  GtkTreeIter row;
  if (writing == 'r') {
    for (int i = removed; i < n; i++) {
      nth(&row, i);
      setInt(&row, POSITION, i * 10);
    }
    return;
  }
  int index = -1;
  switch (written) {
    case 'a': index = removed; break;
    case 'b': index = removed - 1; break;
    case '0': index = 0; break;
    case 'z': index = n - 1; break;
    case 'p':
      if (kind == 'U') writeRow(&parent, 0);
      return;
    case 'o':
      if (kind == 'T') {
        GtkTreeIter line;
        for (int i = 0; i < n; i++) {
          nth(&line, i);
          if (gtk_tree_model_iter_children(store, &row, &line)) writeRow(&row, 0);
        }
      } else if (kind == 'U' && gtk_tree_model_iter_nth_child(store, &row, NULL, 1)) {
        writeRow(&row, 1);
      }
      return;
  }
  if (index < 0 || index >= n || !nth(&row, index)) {
    printf("NOWRITE\n");
    return;
  }
  writeRow(&row, index);
}

// g_ptr_array_sort hands its function pointers to the elements.
static gint byText(gconstpointer a, gconstpointer b) { return g_strcmp0(*(char* const*)a, *(char* const*)b); }

// A canonical text of the rows of `model` below `above`: each row's text
// and its children's, the siblings sorted, those hidden by `filtered` (the
// store's rows by the chain's filters below the compared model) left out.
static gchar* rowsOf(GtkTreeModel* model, GtkTreeIter* above, gboolean filtered) {
  GPtrArray* rows = g_ptr_array_new_with_free_func(g_free);
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_iter_children(model, &row, above); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = NULL;
    gboolean shows = FALSE;
    gtk_tree_model_get(model, &row, TEXT, &text, SHOWN, &shows, -1);
    if (!filtered || shows) {
      gchar* below = rowsOf(model, &row, filtered);
      g_ptr_array_add(rows, g_strdup_printf("%s(%s)", text != NULL ? text : "?", below));
      g_free(below);
    }
    g_free(text);
  }
  g_ptr_array_sort(rows, byText);
  GString* out = g_string_new(NULL);
  for (guint i = 0; i < rows->len; i++) {
    g_string_append(out, (const char*)g_ptr_array_index(rows, i));
    g_string_append_c(out, ',');
  }
  g_ptr_array_free(rows, TRUE);
  return g_string_free(out, FALSE);
}

static void compare(const char* when) {
  for (int i = 0; i < chainLength; i++) {
    gboolean filtered = FALSE;
    for (int j = 0; j <= i; j++) filtered = filtered || chain[j] == 'f';
    gchar* expected = rowsOf(store, NULL, filtered);
    gchar* holds = rowsOf(models[i], NULL, FALSE);
    if (strcmp(holds, expected) != 0) printf("MISMATCH %s, model %d: [%s] for [%s]\n", when, i, holds, expected);
    g_free(expected);
    g_free(holds);
  }
}
static void turn(void) {
  while (gtk_events_pending()) gtk_main_iteration();
  if (window != NULL) {
    gtk_widget_queue_draw(window);
    gdk_window_process_updates(gtk_widget_get_window(window), TRUE);
  }
}

static void putRow(GtkTreeIter* row, GtkTreeIter* above, const char* text, gboolean shows, int position) {
  if (isTree()) {
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), row, above, -1, TEXT, text, SHOWN, shows, POSITION,
                                      position, -1);
  } else {
    gtk_list_store_insert_with_values(GTK_LIST_STORE(store), row, -1, TEXT, text, SHOWN, shows, POSITION, position,
                                      -1);
  }
}

int main(int argc, char** argv) {
  // Unbuffered: a case may end in a crash.
  setvbuf(stdout, NULL, _IONBF, 0);
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  const char* pad = g_getenv("PAD");
  GSList* padding = NULL;
  for (int i = pad != NULL ? atoi(pad) : 0; i > 0; i--) padding = g_slist_prepend(padding, g_malloc(40));
  const char* c = argv[1];
  kind = *c++;
  removal = *c++;
  while (*c != '.' && *c != 0 && chainLength < 3) chain[chainLength++] = *c++;
  if (*c++ != '.' || chainLength == 0) return 2;
  state = *c++;
  written = *c++;
  writing = *c;
  if (writing == 'r') written = 'a';
  store = isTree() ? GTK_TREE_MODEL(gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT))
                   : GTK_TREE_MODEL(gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT));
  g_signal_connect(store, "row-deleted", G_CALLBACK(onDeleted), NULL);
  if (kind == 'U') putRow(&parent, NULL, "p", TRUE, 0);
  const char* texts[] = {"r0", "r1", "r2", "r3", "r4"};
  for (int i = 0; i < 5; i++) {
    GtkTreeIter row;
    // The fourth row is hidden by a filter by its visible column.
    putRow(&row, level(), texts[i], i != 3, i * 10);
    if (kind == 'T' && i == 3) putRow(NULL, &row, "c3", TRUE, 0);
  }
  if (kind == 'U') {
    GtkTreeIter other;
    putRow(&other, NULL, "q", TRUE, 10);
    putRow(NULL, &other, "c", TRUE, 0);
  }
  GtkTreeModel* below = store;
  for (int i = 0; i < chainLength; i++) {
    if (chain[i] == 'f' || chain[i] == 'e') {
      models[i] = gtk_tree_model_filter_new(below, NULL);
      if (chain[i] == 'f') gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(models[i]), SHOWN);
    } else {
      models[i] = gtk_tree_model_sort_new_with_model(below);
      if (chain[i] == 's') {
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(models[i]), POSITION, GTK_SORT_ASCENDING);
      }
    }
    below = models[i];
  }
  GtkTreeModel* outer = models[chainLength - 1];
  if (state == 'w') g_free(rowsOf(outer, NULL, FALSE));
  if (state == 'v' || state == 'x') {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(outer);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", TEXT,
                                                NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turn();
    if (state == 'x') gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turn();
  }
  armed = TRUE;
  if (removal == 'c') {
    if (isTree()) gtk_tree_store_clear(GTK_TREE_STORE(store));
    else gtk_list_store_clear(GTK_LIST_STORE(store));
  } else {
    GtkTreeIter row;
    nth(&row, removal == 'f' ? 0 : removal == 'm' ? 2 : 4);
    if (isTree()) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
    else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
  }
  armed = FALSE;
  turn();
  compare("after the removal");
  // TWICE in the environment: a row appended, and the same removal and
  // write again.
  if (g_getenv("TWICE") != NULL && removal != 'c') {
    GtkTreeIter again;
    putRow(&again, level(), "r5", TRUE, 50);
    turn();
    armed = TRUE;
    nth(&again, removal == 'f' ? 0 : removal == 'm' ? 2 : 4);
    if (isTree()) gtk_tree_store_remove(GTK_TREE_STORE(store), &again);
    else gtk_list_store_remove(GTK_LIST_STORE(store), &again);
    armed = FALSE;
    turn();
    compare("after the second removal");
  }
  for (GtkTreeIter row; gtk_tree_model_iter_children(store, &row, NULL);) {
    GtkTreeIter child;
    // The level's rows one by one first, then the rows holding them.
    if (gtk_tree_model_iter_children(store, &child, &row)) row = child;
    if (isTree()) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
    else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
    turn();
    compare("as the store is emptied");
  }
  if (window != NULL) gtk_widget_destroy(window);
  g_slist_free_full(padding, g_free);
  return 0;
}

// The C twin of RemovalChainChangesTest.cpp: a store's "row-deleted"
// handler, connected before the models, puts a row in, moves rows or
// removes one before they have heard of the removal (a log putting a
// placeholder where a line went, a list keeping its order by hand, a
// queue dropping the next entry); each model's rows are compared with the
// store's right after, then as the store is emptied from the top, the
// window drawn and the models read at each removal. Run under valgrind
// with GLib's plain allocator:
//
//   G_SLICE=always-malloc valgrind BUILD/tests/faults/faults-removal-chain-changes-twin CASE...
//
// CASE, a letter each but the chain:
//   the store: L (a list store), T (a tree store's top level, its fourth
//   row holding a child), U (the children of a tree store's first row "p",
//   a second top-level row "q" holding one);
//   the removal: f, m, l (the first, the third, the last of five rows), c
//   (the store cleared; the handler changes at the first row's removal);
//   the chain of models, innermost first, ended by '.': f (a filter by its
//   visible column), e (a filter showing every row), s (a sort model sorted
//   by the position column), u (a sort model not sorted);
//   the models' state: u (not built), w (the outermost walked), v (shown in
//   a tree view), x (shown, every row expanded);
//   where: a (at the removed row's index), b (the one before it), 0 (the
//   start), z (the end: past the last row);
//   the change there: i (a row put in, then its cells set), v (put in with
//   its values), e (put in before the row there, then set), f (put in
//   after the row before, then set), k (a child put in below the row
//   there, with its values), r (the row there removed), w (swapped with
//   the row after it, the last with the first), A (moved after the row
//   after it, the last to the start), B (moved before the row before it,
//   the first to the end), o (the level reversed), n (nothing: the shape's
//   own run, which the changes' are held against).
// e.g. Lms.vzv, Tfsf.xar, Ucu.v0o.
// PAD=N in the environment has N small blocks allocated first, which moves
// the rows' nodes, and with them the shape of GLib's sequences: where a
// sort model searches a row's place through them, which rows it compares
// depends on it.
// It prints MISMATCH where a model holds other rows than the store's, and
// valgrind reports what reads freed memory (with --log-fd=1, in order
// with the lines that bound each case: CASE, REMOVED once the removal is
// heard, EMPTIED, DONE). Valgrind prints an error once a process, however
// often it recurs: an ERRORS line before each of those gives its count of
// errors so far, repeats included, which a census of many cases a process
// reads instead. A case that hangs (a filter walking rows out of
// step loops) ends the process after ten seconds, two where FAST is in
// the environment (a census run without valgrind).
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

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

static void putValues(GtkTreeIter* row, int position) {
  if (isTree()) {
    gtk_tree_store_set(GTK_TREE_STORE(store), row, TEXT, "n", SHOWN, TRUE, POSITION, position, -1);
  } else {
    gtk_list_store_set(GTK_LIST_STORE(store), row, TEXT, "n", SHOWN, TRUE, POSITION, position, -1);
  }
}

// The change the case names at `index` (`n` rows left at the level; at the
// end, `index` is `n`).
static void change(int index, int n) {
  if (index < 0) {
    printf("NOCHANGE\n");
    return;
  }
  GtkTreeStore* tree = isTree() ? GTK_TREE_STORE(store) : NULL;
  GtkListStore* list = isTree() ? NULL : GTK_LIST_STORE(store);
  GtkTreeIter row, other, made;
  const gboolean has = index < n && nth(&row, index);
  // A new row sorts just before the row now at its index.
  const int position = index * 10 - 1;
  switch (writing) {
    case 'n': return;
    case 'i':
      if (tree) gtk_tree_store_insert(tree, &made, level(), index);
      else gtk_list_store_insert(list, &made, index);
      putValues(&made, position);
      return;
    case 'v':
      if (tree) {
        gtk_tree_store_insert_with_values(tree, NULL, level(), index, TEXT, "n", SHOWN, TRUE, POSITION, position, -1);
      } else {
        gtk_list_store_insert_with_values(list, NULL, index, TEXT, "n", SHOWN, TRUE, POSITION, position, -1);
      }
      return;
    case 'e':
      if (tree) gtk_tree_store_insert_before(tree, &made, level(), has ? &row : NULL);
      else gtk_list_store_insert_before(list, &made, has ? &row : NULL);
      putValues(&made, position);
      return;
    case 'f': {
      // After the row before the index (at the start: after none, first).
      const gboolean before = index > 0 && nth(&other, index - 1);
      if (tree) gtk_tree_store_insert_after(tree, &made, level(), before ? &other : NULL);
      else gtk_list_store_insert_after(list, &made, before ? &other : NULL);
      putValues(&made, position);
      return;
    }
    case 'k':
      // A child of the row at the index (a tree store's).
      if (!tree || !has) break;
      gtk_tree_store_insert_with_values(tree, NULL, &row, -1, TEXT, "k", SHOWN, TRUE, POSITION, 0, -1);
      return;
    case 'r':
      if (!has) break;
      if (tree) gtk_tree_store_remove(tree, &row);
      else gtk_list_store_remove(list, &row);
      return;
    case 'w':
      // With the row after it, or the first where it is the last.
      if (!has || n < 2 || !nth(&other, index + 1 < n ? index + 1 : 0)) break;
      if (tree) gtk_tree_store_swap(tree, &row, &other);
      else gtk_list_store_swap(list, &row, &other);
      return;
    case 'A':
      // After the row after it (the last: after none, to the start).
      if (!has) break;
      if (index + 1 < n) nth(&other, index + 1);
      if (tree) gtk_tree_store_move_after(tree, &row, index + 1 < n ? &other : NULL);
      else gtk_list_store_move_after(list, &row, index + 1 < n ? &other : NULL);
      return;
    case 'B':
      // Before the row before it (the first: before none, to the end).
      if (!has) break;
      if (index > 0) nth(&other, index - 1);
      if (tree) gtk_tree_store_move_before(tree, &row, index > 0 ? &other : NULL);
      else gtk_list_store_move_before(list, &row, index > 0 ? &other : NULL);
      return;
    case 'o': {
      // The level reversed.
      if (n < 1) break;
      int* order = g_new(int, n);
      for (int i = 0; i < n; i++) order[i] = n - 1 - i;
      if (tree) gtk_tree_store_reorder(tree, level(), order);
      else gtk_list_store_reorder(list, order);
      g_free(order);
      return;
    }
  }
  printf("NOCHANGE\n");
}

static void onDeleted(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path, gpointer data G_GNUC_UNUSED) {
  if (!armed) return;
  armed = FALSE;
  const int removed = gtk_tree_path_get_indices(path)[gtk_tree_path_get_depth(path) - 1];
  const int n = count();
  switch (written) {
    case 'a': change(removed, n); return;
    case 'b': change(removed - 1 >= 0 ? removed - 1 : -1, n); return;
    case '0': change(0, n); return;
    case 'z': change(n, n); return;
  }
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

// One case, as its CASE gives it.
static int runCase(const char* c) {
  chainLength = 0;
  window = NULL;
  kind = *c++;
  removal = *c++;
  while (*c != '.' && *c != 0 && chainLength < 3) chain[chainLength++] = *c++;
  if (*c++ != '.' || chainLength == 0) return 2;
  state = *c++;
  written = *c++;
  writing = *c;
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
  printf("ERRORS %u\nREMOVED\n", (unsigned)VALGRIND_COUNT_ERRORS);
  for (GtkTreeIter row; gtk_tree_model_iter_children(store, &row, NULL);) {
    GtkTreeIter child;
    // The level's rows one by one first, then the rows holding them.
    if (gtk_tree_model_iter_children(store, &child, &row)) row = child;
    if (isTree()) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
    else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
    turn();
    compare("as the store is emptied");
  }
  printf("ERRORS %u\nEMPTIED\n", (unsigned)VALGRIND_COUNT_ERRORS);
  if (window != NULL) gtk_widget_destroy(window);
  // The case's store and models are left as a program's last would be:
  // letting a model out of step go may read the freed row again.
  return 0;
}

// Each CASE in turn, in one process (a census runs some hundreds a
// process): CASE and DONE lines bound each one's output.
int main(int argc, char** argv) {
  // Unbuffered: a case may end in a crash.
  setvbuf(stdout, NULL, _IONBF, 0);
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  const char* pad = g_getenv("PAD");
  GSList* padding = NULL;
  for (int i = pad != NULL ? atoi(pad) : 0; i > 0; i--) padding = g_slist_prepend(padding, g_malloc(40));
  for (int i = 1; i < argc; i++) {
    printf("ERRORS %u\nCASE %s\n", (unsigned)VALGRIND_COUNT_ERRORS, argv[i]);
    // A filter walking rows out of step may loop: a case taking ten
    // seconds ends the process.
    alarm(getenv("FAST") != NULL ? 2 : 10);
    if (runCase(argv[i]) != 0) return 2;
    printf("DONE\n");
  }
  printf("ERRORS %u\n", (unsigned)VALGRIND_COUNT_ERRORS);
  g_slist_free_full(padding, g_free);
  return 0;
}

// The C twin of InsertionChainWritesTest.cpp: a store's "row-inserted"
// handler, connected before the models, writes a row before a chain of
// filters and sort models over the store has heard of the new row (a log
// marking its new line, a mail reader writing a thread's unread count as
// a message goes in, a list stamping the rows beside the new one); each
// model's rows are compared with the store's right after, then as the
// store is emptied from the top, the window drawn and the models read at
// each removal. Run under valgrind with GLib's plain allocator:
//
//   G_SLICE=always-malloc valgrind --log-fd=1 BUILD/tests/faults/faults-insertion-chain-writes-twin CASE...
//
// CASE, a letter each but the chain:
//   the store: L (a list store), T (a tree store's top level), U (the
//   children of a tree store's first row "p", a second top-level row "q"
//   holding one), E (as U, the new row "p"'s first child); L, T and U hold
//   four rows at the level, the second hidden by a filter by its column,
//   and the new row goes in at 2;
//   the chain of models, innermost first, ended by '.': f (a filter by its
//   visible column), e (a filter showing every row), s (a sort model sorted
//   by the position column, which puts the new row last), u (a sort model
//   not sorted);
//   the models' state: u (not built), w (the outermost walked, every
//   level), x (shown in a tree view, every row expanded);
//   the write: n (the new row's text), s (the new row shown; it goes in
//   hidden), h (the new row hidden), 0, b, a, z (the text of the first
//   row, the one before the new row, the one after it, the last), p (the
//   parent's text, U and E), S (the parent shown; it is hidden before, U
//   and E), H (the parent hidden), - (none: the shape's own run, which the
//   writes' are held against).
// e.g. Lfs.xn, Usf.wp, Eeus.xS.
// PAD=N in the environment has N small blocks allocated first, which moves
// the rows' nodes, and with them the shape of GLib's sequences: where a
// sort model searches a row's place through them, which rows it compares
// depends on it.
// It prints MISMATCH where a model holds other rows than the store's, and
// valgrind reports what reads freed memory (with --log-fd=1, in order with
// the lines that bound each case: CASE, WRITTEN once the new row is heard,
// EMPTIED, DONE). Valgrind prints an error once a process, however often
// it recurs: an ERRORS line before each of those gives its count of errors
// so far, repeats included, which a census of many cases a process reads
// instead. A case that hangs ends the process after ten seconds.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

enum { TEXT, SHOWN, POSITION };

static char kind, state, writing;
static char chain[4];
static int chainLength;
static GtkTreeModel* store;
static GtkTreeModel* models[3];
static GtkTreeIter parent;
static gboolean armed;
static GtkWidget* window;

static gboolean isTree(void) { return kind != 'L'; }
static gboolean isBelow(void) { return kind == 'U' || kind == 'E'; }
static GtkTreeIter* level(void) { return isBelow() ? &parent : NULL; }
static int count(void) { return gtk_tree_model_iter_n_children(store, level()); }
static gboolean nth(GtkTreeIter* row, int n) { return gtk_tree_model_iter_nth_child(store, row, level(), n); }

static void setCell(GtkTreeIter* row, int column, GValue* value) {
  if (isTree()) gtk_tree_store_set_value(GTK_TREE_STORE(store), row, column, value);
  else gtk_list_store_set_value(GTK_LIST_STORE(store), row, column, value);
}
static void setBool(GtkTreeIter* row, gboolean truth) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_BOOLEAN);
  g_value_set_boolean(&value, truth);
  setCell(row, SHOWN, &value);
}
static void setText(GtkTreeIter* row, const char* text) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  g_value_set_string(&value, text);
  setCell(row, TEXT, &value);
  g_value_unset(&value);
}

static void onInserted(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path, GtkTreeIter* told,
                       gpointer data G_GNUC_UNUSED) {
  if (!armed) return;
  armed = FALSE;
  const int at = gtk_tree_path_get_indices(path)[gtk_tree_path_get_depth(path) - 1];
  GtkTreeIter row;
  int index = -1;
  switch (writing) {
    case 'n': setText(told, "w"); return;
    case 's': setBool(told, TRUE); return;
    case 'h': setBool(told, FALSE); return;
    case 'p': setText(&parent, "w"); return;
    case 'S': setBool(&parent, TRUE); return;
    case 'H': setBool(&parent, FALSE); return;
    case '0': index = 0; break;
    case 'b': index = at - 1; break;
    case 'a': index = at + 1; break;
    case 'z': index = count() - 1; break;
    default: return;
  }
  if (index < 0 || !nth(&row, index)) {
    printf("NOWRITE\n");
    return;
  }
  setText(&row, "w");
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

static void putRow(GtkTreeIter* row, GtkTreeIter* above, int at, const char* text, gboolean shows, int position) {
  if (isTree()) {
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), row, above, at, TEXT, text, SHOWN, shows, POSITION,
                                      position, -1);
  } else {
    gtk_list_store_insert_with_values(GTK_LIST_STORE(store), row, at, TEXT, text, SHOWN, shows, POSITION, position,
                                      -1);
  }
}

// One case, as its CASE gives it.
static int runCase(const char* c) {
  chainLength = 0;
  window = NULL;
  kind = *c++;
  while (*c != '.' && *c != 0 && chainLength < 3) chain[chainLength++] = *c++;
  if (*c++ != '.' || chainLength == 0) return 2;
  state = *c++;
  writing = *c;
  store = isTree() ? GTK_TREE_MODEL(gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT))
                   : GTK_TREE_MODEL(gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT));
  g_signal_connect(store, "row-inserted", G_CALLBACK(onInserted), NULL);
  if (isBelow()) putRow(&parent, NULL, -1, "p", writing != 'S', 0);
  if (kind != 'E') {
    const char* texts[] = {"r0", "r1", "r2", "r3"};
    for (int i = 0; i < 4; i++) putRow(NULL, level(), -1, texts[i], i != 1, i * 10);
  }
  if (isBelow()) {
    GtkTreeIter other;
    putRow(&other, NULL, -1, "q", TRUE, 10);
    putRow(NULL, &other, -1, "c", TRUE, 0);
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
  if (state == 'x') {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(outer);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", TEXT,
                                                NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turn();
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turn();
  }
  armed = TRUE;
  putRow(NULL, level(), kind == 'E' ? 0 : 2, "x", writing != 's', 35);
  armed = FALSE;
  turn();
  compare("after the write");
  printf("ERRORS %u\nWRITTEN\n", (unsigned)VALGRIND_COUNT_ERRORS);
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
    alarm(10);
    if (runCase(argv[i]) != 0) return 2;
    printf("DONE\n");
  }
  printf("ERRORS %u\n", (unsigned)VALGRIND_COUNT_ERRORS);
  g_slist_free_full(padding, g_free);
  return 0;
}

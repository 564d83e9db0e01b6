// The C twin of ChildToggledWritesTest.cpp: a tree store's
// "row-has-child-toggled" handler, connected before the models, writes a
// row or shows or hides one as a row gains its first child or loses its
// last, before the filters and sort models over the store have heard of
// the toggle (they have all heard of the child's insertion or removal:
// the store tells the toggle in an emission of its own once that one has
// returned, which the handler checks). Each model's rows are compared with
// the store's right after, then as the store is emptied (each level's rows
// before the row holding them), the window drawn and the models read at
// each removal. Run under valgrind with GLib's plain allocator:
//
//   G_SLICE=always-malloc valgrind BUILD/tests/faults/faults-child-toggled-writes-twin CASE...
//
// CASE, a letter each but the chain:
//   the toggled row's level: T (the top level "a" "b" "c" "d" "e", the
//   first holding a child "k"), U (the same rows below the top-level row
//   "p", a second top-level row "q" holding a child); the toggled row is
//   "b", "d" is hidden by a filter by its visible column, the positions
//   sort each level backwards;
//   the toggle: g ("b" gains its first child "x"), l ("b" loses its only
//   child "x");
//   the chain of models, innermost first, ended by '.': f (a filter by its
//   visible column), e (a filter showing every row), s (a sort model sorted
//   by the position column), u (a sort model not sorted);
//   the models' state: u (not built), w (the outermost walked), x (shown
//   in a tree view, every row expanded);
//   the write: t (the toggled row's text), s (the toggled row shown, put
//   hidden before), h (the toggled row hidden), c (the new child's text, as
//   it is gained), a (the sibling before's text), z (the sibling after's),
//   f (the first top-level row's text: in U the toggled row's parent), l
//   (the last top-level row's text), n (nothing: the shape's own run, which
//   the writes' are held against); the rows shown or hidden: X (the new
//   child hidden), Y (the new child, put in hidden, shown), A and Z (the
//   sibling before, after, hidden), D (the hidden sibling "d" shown), F
//   and L (the first, the last top-level row hidden).
// e.g. Tgfs.xt, Ulsf.uh, Tgeu.wn.
// PAD=N in the environment has N small blocks allocated first, which moves
// the rows' nodes and with them the shape of GLib's sequences a sort model
// searches a row's place through.
// It prints MISMATCH where a model holds other rows than the store's, and
// valgrind reports what reads freed memory (with --log-fd=1, in order
// with the lines that bound each case: CASE, WRITTEN once the handler has
// written, TOGGLED once the toggle is heard, EMPTIED, DONE). Valgrind
// prints an error once a process, however often it recurs: an ERRORS line
// before each of those gives its count of errors so far, repeats included,
// which a census of many cases a process reads instead. NOTHEARD would
// say the handler ran before the models had heard of the child. A case
// that hangs ends the process after ten seconds, two where FAST is in the
// environment. With AFTER in the environment the handler is connected to
// run after GTK's listeners, once every model has heard of the toggle: the
// same write made where the models agree with the store.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

enum { TEXT, SHOWN, POSITION };

static char kind, toggle, state, writing;
static char chain[4];
static int chainLength;
static GtkTreeStore* store;
static GtkTreeModel* models[3];
static GtkTreeIter parent;
static gboolean armed, childHeard;
static GtkWidget* window;

static GtkTreeIter* level(void) { return kind == 'U' ? &parent : NULL; }
static void nth(GtkTreeIter* row, int n) { gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store), row, level(), n); }
static void topRow(GtkTreeIter* row, gboolean last) {
  GtkTreeModel* model = GTK_TREE_MODEL(store);
  gtk_tree_model_iter_nth_child(model, row, NULL, last ? gtk_tree_model_iter_n_children(model, NULL) - 1 : 0);
}
static void setText(GtkTreeIter* row) { gtk_tree_store_set(store, row, TEXT, "w", -1); }

// Set once the store's "row-inserted" or "row-deleted" has run every
// handler, the models' among them (connected after them all).
static void onChildHeard(void) { childHeard = TRUE; }

static void onToggled(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path G_GNUC_UNUSED, GtkTreeIter* told,
                      gpointer data G_GNUC_UNUSED) {
  if (!armed) return;
  armed = FALSE;
  if (!childHeard) printf("NOTHEARD\n");
  GtkTreeIter row;
  switch (writing) {
    case 't': setText(told); break;
    case 's': gtk_tree_store_set(store, told, SHOWN, TRUE, -1); break;
    case 'h': gtk_tree_store_set(store, told, SHOWN, FALSE, -1); break;
    case 'c':
      gtk_tree_model_iter_children(GTK_TREE_MODEL(store), &row, told);
      setText(&row);
      break;
    case 'a': nth(&row, 0); setText(&row); break;
    case 'z': nth(&row, 2); setText(&row); break;
    case 'f': topRow(&row, FALSE); setText(&row); break;
    case 'l': topRow(&row, TRUE); setText(&row); break;
    case 'n': break;
    case 'X':
    case 'Y':
      gtk_tree_model_iter_children(GTK_TREE_MODEL(store), &row, told);
      gtk_tree_store_set(store, &row, SHOWN, writing == 'Y', -1);
      break;
    case 'A': nth(&row, 0); gtk_tree_store_set(store, &row, SHOWN, FALSE, -1); break;
    case 'Z': nth(&row, 2); gtk_tree_store_set(store, &row, SHOWN, FALSE, -1); break;
    case 'D': nth(&row, 3); gtk_tree_store_set(store, &row, SHOWN, TRUE, -1); break;
    case 'F': topRow(&row, FALSE); gtk_tree_store_set(store, &row, SHOWN, FALSE, -1); break;
    case 'L': topRow(&row, TRUE); gtk_tree_store_set(store, &row, SHOWN, FALSE, -1); break;
  }
  printf("ERRORS %u\nWRITTEN\n", (unsigned)VALGRIND_COUNT_ERRORS);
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
    gchar* expected = rowsOf(GTK_TREE_MODEL(store), NULL, filtered);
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
  gtk_tree_store_insert_with_values(store, row, above, -1, TEXT, text, SHOWN, shows, POSITION, position, -1);
}

// One case, as its CASE gives it.
static int runCase(const char* c) {
  chainLength = 0;
  window = NULL;
  kind = *c++;
  toggle = *c++;
  while (*c != '.' && *c != 0 && chainLength < 3) chain[chainLength++] = *c++;
  if (*c++ != '.' || chainLength == 0) return 2;
  state = *c++;
  writing = *c;
  if ((writing == 'c' || writing == 'X' || writing == 'Y') && toggle == 'l') {
    printf("NOCHANGE\n");
    return 0;
  }
  store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT);
  if (getenv("AFTER") != NULL) g_signal_connect_after(store, "row-has-child-toggled", G_CALLBACK(onToggled), NULL);
  else g_signal_connect(store, "row-has-child-toggled", G_CALLBACK(onToggled), NULL);
  g_signal_connect_after(store, toggle == 'g' ? "row-inserted" : "row-deleted", G_CALLBACK(onChildHeard), NULL);
  if (kind == 'U') putRow(&parent, NULL, "p", TRUE, 20);
  const char* texts[] = {"a", "b", "c", "d", "e"};
  GtkTreeIter toggled;
  for (int i = 0; i < 5; i++) {
    GtkTreeIter row;
    const gboolean shows = i == 1 ? writing != 's' : i != 3;
    putRow(&row, level(), texts[i], shows, 50 - i * 10);
    if (kind == 'T' && i == 0) putRow(NULL, &row, "k", TRUE, 0);
    if (i == 1) toggled = row;
  }
  if (toggle == 'l') putRow(NULL, &toggled, "x", TRUE, 0);
  if (kind == 'U') {
    GtkTreeIter other;
    putRow(&other, NULL, "q", TRUE, 10);
    putRow(NULL, &other, "qk", TRUE, 0);
  }
  GtkTreeModel* below = GTK_TREE_MODEL(store);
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
  childHeard = FALSE;
  armed = TRUE;
  if (toggle == 'g') {
    putRow(NULL, &toggled, "x", writing != 'Y', 0);
  } else {
    GtkTreeIter child;
    gtk_tree_model_iter_children(GTK_TREE_MODEL(store), &child, &toggled);
    gtk_tree_store_remove(store, &child);
  }
  if (armed) printf("NOTTOLD\n");
  armed = FALSE;
  printf("ERRORS %u\nTOGGLED\n", (unsigned)VALGRIND_COUNT_ERRORS);
  turn();
  compare("after the toggle");
  for (GtkTreeIter row; gtk_tree_model_iter_children(GTK_TREE_MODEL(store), &row, NULL);) {
    // The level's rows one by one first, then the rows holding them.
    for (GtkTreeIter child; gtk_tree_model_iter_children(GTK_TREE_MODEL(store), &child, &row);) row = child;
    gtk_tree_store_remove(store, &row);
    turn();
    compare("as the store is emptied");
  }
  printf("ERRORS %u\nEMPTIED\n", (unsigned)VALGRIND_COUNT_ERRORS);
  if (window != NULL) gtk_widget_destroy(window);
  // The case's store and models are left as a program's last would be:
  // letting a model out of step go may read the freed row again.
  return 0;
}

// Each CASE in turn, in one process: CASE and DONE lines bound each one's
// output.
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
    alarm(getenv("FAST") != NULL ? 2 : 10);
    if (runCase(argv[i]) != 0) return 2;
    printf("ERRORS %u\nDONE\n", (unsigned)VALGRIND_COUNT_ERRORS);
  }
  printf("ERRORS %u\n", (unsigned)VALGRIND_COUNT_ERRORS);
  g_slist_free_full(padding, g_free);
  return 0;
}

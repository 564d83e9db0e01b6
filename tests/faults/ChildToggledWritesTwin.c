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
#include <stdio.h>
#include <stdlib.h>

#include "ChainTwins.h"

static char kind, toggle, writing;
static TwinChain chain;
static GtkTreeStore* store;
static GtkTreeIter parent;
static gboolean armed, childHeard;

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
  twinErrors();
  printf("WRITTEN\n");
}

static void putRow(GtkTreeIter* row, GtkTreeIter* above, const char* text, gboolean shows, int position) {
  twinPutRow(GTK_TREE_MODEL(store), row, above, -1, text, shows, position);
}

static int runCase(const char* c) {
  kind = *c++;
  toggle = *c++;
  if (!twinReadChain(&chain, &c)) return 2;
  const char state = *c++;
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
  twinMakeChain(&chain, GTK_TREE_MODEL(store), state);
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
  twinErrors();
  printf("TOGGLED\n");
  twinTurn(&chain);
  twinCompare(&chain, GTK_TREE_MODEL(store), "after the toggle");
  twinEmpty(&chain, GTK_TREE_MODEL(store), TRUE);
  twinErrors();
  printf("EMPTIED\n");
  if (chain.window != NULL) gtk_widget_destroy(chain.window);
  // The case's store and models are left as a program's last would be:
  // letting a model out of step go may read the freed row again.
  return 0;
}

// Each CASE in turn, in one process: CASE and DONE lines bound each one's
// output.
int main(int argc, char** argv) { return twinMain(argc, argv, runCase); }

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
// instead. A case that hangs ends the process after ten seconds, two where
// FAST is in the environment.
#include <stdio.h>

#include "ChainTwins.h"

static char kind, writing;
static TwinChain chain;
static GtkTreeModel* store;
static GtkTreeIter parent;
static gboolean armed;

static gboolean isTree(void) { return kind != 'L'; }
static gboolean isBelow(void) { return kind == 'U' || kind == 'E'; }
static GtkTreeIter* level(void) { return isBelow() ? &parent : NULL; }
static int count(void) { return gtk_tree_model_iter_n_children(store, level()); }
static gboolean nth(GtkTreeIter* row, int n) { return gtk_tree_model_iter_nth_child(store, row, level(), n); }

static void onInserted(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path, GtkTreeIter* told,
                       gpointer data G_GNUC_UNUSED) {
  if (!armed) return;
  armed = FALSE;
  const int at = gtk_tree_path_get_indices(path)[gtk_tree_path_get_depth(path) - 1];
  GtkTreeIter row;
  int index = -1;
  switch (writing) {
    case 'n': twinSetText(store, told, "w"); return;
    case 's': twinSetShown(store, told, TRUE); return;
    case 'h': twinSetShown(store, told, FALSE); return;
    case 'p': twinSetText(store, &parent, "w"); return;
    case 'S': twinSetShown(store, &parent, TRUE); return;
    case 'H': twinSetShown(store, &parent, FALSE); return;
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
  twinSetText(store, &row, "w");
}

static void putRow(GtkTreeIter* row, GtkTreeIter* above, int at, const char* text, gboolean shows, int position) {
  twinPutRow(store, row, above, at, text, shows, position);
}

// One case, as its CASE gives it.
static int runCase(const char* c) {
  kind = *c++;
  if (!twinReadChain(&chain, &c)) return 2;
  const char state = *c++;
  writing = *c;
  store = twinNewStore(isTree());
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
  twinMakeChain(&chain, store, state);
  armed = TRUE;
  putRow(NULL, level(), kind == 'E' ? 0 : 2, "x", writing != 's', 35);
  armed = FALSE;
  twinTurn(&chain);
  twinCompare(&chain, store, "after the write");
  twinErrors();
  printf("WRITTEN\n");
  twinEmpty(&chain, store, FALSE);
  twinErrors();
  printf("EMPTIED\n");
  if (chain.window != NULL) gtk_widget_destroy(chain.window);
  // The case's store and models are left as a program's last would be:
  // letting a model out of step go may read the freed row again.
  return 0;
}

// Each CASE in turn, in one process (a census runs some hundreds a
// process): CASE and DONE lines bound each one's output.
int main(int argc, char** argv) { return twinMain(argc, argv, runCase); }

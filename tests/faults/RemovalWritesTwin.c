// The C twin of RemovalWritesTest.cpp: a store's "row-deleted" handler,
// connected before the models, writes a row before they have heard of the
// removal (a to-do list renumbering its tasks, a log moving its mark, a
// folder's count written as a message goes); each model's rows are
// compared with the store's right after, then as the store is emptied
// from the top, the window drawn and the models read at each removal. Run
// under valgrind with GLib's plain allocator:
//
//   G_SLICE=always-malloc valgrind BUILD/tests/faults/faults-removal-writes-twin CASE...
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
// valgrind reports what reads freed memory; the CASEs run in turn in one
// process, each bounded by CASE and DONE lines and valgrind's count of
// errors so far (ChainTwins.h), a case a process for a census that reads
// valgrind's own lines.
#include <stdio.h>

#include "ChainTwins.h"

static char kind, removal, written, writing;
static TwinChain chain;
static GtkTreeModel* store;
static GtkTreeIter parent;
static gboolean armed;

static gboolean isTree(void) { return kind != 'L'; }
static GtkTreeIter* level(void) { return kind == 'U' ? &parent : NULL; }
static int count(void) { return gtk_tree_model_iter_n_children(store, level()); }
static gboolean nth(GtkTreeIter* row, int n) { return gtk_tree_model_iter_nth_child(store, row, level(), n); }

static void writeRow(GtkTreeIter* row, int index) {
  switch (writing) {
    case 'n': twinSetInt(store, row, POSITION, index * 10); break;
    case 't': twinSetText(store, row, "w"); break;
    case 'h': twinSetShown(store, row, FALSE); break;
    case 's': twinSetShown(store, row, TRUE); break;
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
      twinSetInt(store, &row, POSITION, i * 10);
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

static void putRow(GtkTreeIter* row, GtkTreeIter* above, const char* text, gboolean shows, int position) {
  twinPutRow(store, row, above, -1, text, shows, position);
}

static void removeAt(void) {
  GtkTreeIter row;
  nth(&row, removal == 'f' ? 0 : removal == 'm' ? 2 : 4);
  twinRemove(store, &row);
}

static int runCase(const char* c) {
  kind = *c++;
  removal = *c++;
  if (!twinReadChain(&chain, &c)) return 2;
  const char state = *c++;
  written = *c++;
  writing = *c;
  if (writing == 'r') written = 'a';
  store = twinNewStore(isTree());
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
  twinMakeChain(&chain, store, state);
  armed = TRUE;
  if (removal == 'c') {
    if (isTree()) gtk_tree_store_clear(GTK_TREE_STORE(store));
    else gtk_list_store_clear(GTK_LIST_STORE(store));
  } else {
    removeAt();
  }
  armed = FALSE;
  twinTurn(&chain);
  twinCompare(&chain, store, "after the removal");
  // TWICE in the environment: a row appended, and the same removal and
  // write again.
  if (g_getenv("TWICE") != NULL && removal != 'c') {
    putRow(NULL, level(), "r5", TRUE, 50);
    twinTurn(&chain);
    armed = TRUE;
    removeAt();
    armed = FALSE;
    twinTurn(&chain);
    twinCompare(&chain, store, "after the second removal");
  }
  twinEmpty(&chain, store, FALSE);
  if (chain.window != NULL) gtk_widget_destroy(chain.window);
  return 0;
}

int main(int argc, char** argv) { return twinMain(argc, argv, runCase); }

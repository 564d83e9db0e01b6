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
      twinRemove(store, &row);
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

static void putRow(GtkTreeIter* row, GtkTreeIter* above, const char* text, gboolean shows, int position) {
  twinPutRow(store, row, above, -1, text, shows, position);
}

static int runCase(const char* c) {
  kind = *c++;
  removal = *c++;
  if (!twinReadChain(&chain, &c)) return 2;
  const char state = *c++;
  written = *c++;
  writing = *c;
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
    GtkTreeIter row;
    nth(&row, removal == 'f' ? 0 : removal == 'm' ? 2 : 4);
    twinRemove(store, &row);
  }
  armed = FALSE;
  twinTurn(&chain);
  twinCompare(&chain, store, "after the removal");
  twinErrors();
  printf("REMOVED\n");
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

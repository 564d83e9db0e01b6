// The judgement of a change made from a store's sort function, as C under
// valgrind shows it. A sort of all rows (the store given a sort column, or
// the function of the column it sorts by, or its default one while it sorts
// by that) reads every row once the function returns: a list store places
// each row in turn, a tree store links them all anew, and both tell the
// views the order of all they held. So does the sort of one row a write of
// a cell sets off, which tells the views the order it finds: a row taken
// out while it moves leaves that order naming a row the views no longer
// hold. The sort of one row put in reads only the rows it compares the new
// row with, and the new row, which it tells once sorted: the library tells
// it by its own insertion under way, where no handler of the insertion
// runs yet.

#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// The new row of the store's insertion `run` stands inside, as GTK fills
// the call's iterator with it before it sorts the row into place: where
// the run is that insertion's and GTK is sorting it, nullptr otherwise. The
// insertion sorts the row before it tells it; a sort set off from inside
// an emission of the store's "row-inserted" (or a tree store's
// "row-has-child-toggled", which follows it) is none of it. A sort set off
// from inside the function has that function's run next further out.
const GtkTreeIter* rowPutIn(const RunningCall& run) {
  const Standing& standing = run.standing();
  const RunningCall* insertion = run.outer();
  if (insertion == nullptr || insertion->receiver() != standing.model || !isStoreInsertion(*insertion)) return nullptr;
  const auto* row = static_cast<const GtkTreeIter*>(insertion->standing().place);
  if (row == nullptr || row->user_data == nullptr || row->stamp != standing.row.stamp) return nullptr;
  // The sort of the new row compares it with each row it meets.
  if (row->user_data != standing.row.userData && row->user_data != standing.place) return nullptr;
  static const guint inserted = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  static const guint toggled = g_signal_lookup("row-has-child-toggled", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(standing.model);
  return hint != nullptr && (hint->signal_id == inserted || hint->signal_id == toggled) ? nullptr : row;
}

// Whether a tree store's row is linked into the level of its parent: the
// sort of one row takes it out meanwhile.
bool inItsLevel(const GNode* node) {
  return node->prev != nullptr || node->next != nullptr || node->parent->children == node;
}

// A store's row by its node, stamped as `like`: all a store's iterator
// holds.
Row rowOfNode(const Row& like, void* node) { return Row{like.stamp, node}; }

// A list store sorts a row put in as GLib's sequence sorts a changed one,
// comparing each row it meets with the new one, the second row: first
// with the rows beside it, where it was put in, then down the sequence's
// tree from its root, from which the new row is taken out meanwhile. By
// the rows beside it it reads the one after it once it has compared the
// one before; down the tree, the row it compared, whose branches it
// follows.
bool listSortReads(GtkTreeModel* store, const Standing& standing, const GtkTreeIter& putIn, const Touch& touch) {
  if (putIn.user_data != standing.place) return true;
  const Row moving = rowOfNode(standing.row, const_cast<void*>(standing.place));
  if (freesStoreRow(store, touch.row, moving)) return true;
  auto* placed = static_cast<GSequenceIter*>(moving.userData);
  if (standing.row.userData == g_sequence_iter_prev(placed)) {
    GSequenceIter* next = g_sequence_iter_next(placed);
    return !g_sequence_iter_is_end(next) && freesStoreRow(store, touch.row, rowOfNode(standing.row, next));
  }
  if (standing.row.userData == g_sequence_iter_next(placed)) return false;
  return freesStoreRow(store, touch.row, rowOfNode(standing.row, standing.row.userData));
}

// A tree store sorts a row put in by comparing it first with the rows
// beside it, which it relinks once it moves it, and then, the row taken
// out of its level, with each row of the level in turn from the first:
// the row it compared, whose next it goes on to, and the one before it,
// which it links the new row after.
bool treeSortReads(GtkTreeModel* store, const Standing& standing, const GtkTreeIter& putIn, const Touch& touch) {
  auto* moving = static_cast<GNode*>(putIn.user_data);
  const Row movingRow = rowOfNode(standing.row, moving);
  const bool linked = inItsLevel(moving);
  GNode* other = static_cast<GNode*>(standing.row.userData == moving ? const_cast<void*>(standing.place)
                                                                      : standing.row.userData);
  GNode* before = linked ? moving->prev : other->prev;
  GNode* after = linked ? moving->next : other;
  for (GNode* read : {moving, before, after}) {
    if (read != nullptr && freesStoreRow(store, touch.row, rowOfNode(movingRow, read))) return true;
  }
  return false;
}

}  // namespace

bool Runs::sortReadsRemoved(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  auto* store = GTK_TREE_MODEL(standing.model);
  // A row the store no longer has GTK turns away, removing nothing.
  if (!isStoresRow(store, touch.row)) return false;
  const GtkTreeIter* putIn = rowPutIn(run);
  if (putIn == nullptr) return true;
  return GTK_IS_LIST_STORE(store) ? listSortReads(store, standing, *putIn, touch)
                                  : treeSortReads(store, standing, *putIn, touch);
}

bool Runs::sortReadsInsertion(const RunningCall& run) {
  const GtkTreeIter* putIn = rowPutIn(run);
  if (putIn == nullptr) return true;
  // Beside its neighbours the new row is in the sequence, untold: a row put
  // in after it is told at a place past those the views hold. Down the
  // sequence's tree it is out of it, which holds the rows the views do.
  const Standing& standing = run.standing();
  if (!GTK_IS_LIST_STORE(standing.model) || putIn->user_data != standing.place) return false;
  auto* placed = static_cast<GSequenceIter*>(putIn->user_data);
  return standing.row.userData == g_sequence_iter_prev(placed) || standing.row.userData == g_sequence_iter_next(placed);
}

bool Runs::sortMovesWritten(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  if (touch.row.stamp != standing.row.stamp || touch.row.userData == nullptr) return false;
  // Only the rows compared and those beside the new row are read: the
  // program's code may have removed any other.
  if (GTK_IS_LIST_STORE(standing.model)) return touch.row.userData == standing.place && rowPutIn(run) == nullptr;
  for (const void* compared : {static_cast<const void*>(standing.row.userData), standing.place}) {
    if (touch.row.userData == compared && !inItsLevel(static_cast<const GNode*>(compared))) return true;
  }
  const GtkTreeIter* putIn = rowPutIn(run);
  if (putIn == nullptr) return false;
  const auto* moving = static_cast<const GNode*>(putIn->user_data);
  return inItsLevel(moving) && (touch.row.userData == moving || touch.row.userData == moving->prev ||
                                touch.row.userData == moving->next);
}

Touch touchingListStoreInsertion(const void* store, const void*, long) {
  if (store == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Insertion, 0, G_OBJECT(store)};
}

}  // namespace Lumo::Gtk::Guards

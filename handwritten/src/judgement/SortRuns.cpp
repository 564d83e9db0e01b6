// The judgement of a change made from a store's sort function, as C under
// valgrind shows it. A sort of all rows (the store given a sort column, or
// the function of the column it sorts by, or its default one while it sorts
// by that) reads every row once the function returns: a list store places
// each row in turn, a tree store links them all anew, and both tell the
// views the order of all they held. The sort of one row put in reads only
// the rows it compares the new row with, and the new row, which it tells
// once sorted: the library tells it by its own insertion under way, where
// no handler of the insertion runs yet. The sort of one row written
// compares the row with its neighbours and then places it, counting the
// rows to its old place and its new one, and tells the views the move it
// counted: the library tells it by its own write under way (RowWrites.hpp),
// where no emission of the store is. Any other sort it judges as a sort of
// all rows.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>

#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/RowWrites.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

constinit thread_local const Lumo::Base::ManagedPtr* rowWritten __attribute__((tls_model("initial-exec"))) = nullptr;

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

// Where GTK's sort of one row written stands, as the two rows it compares
// show. A list store first checks the row against its neighbours (the row
// and the one after it: Checking), then, having noted every row's place,
// compares it with them again (Told: the row before it, or the one after
// it and the row), and then takes it out of its sequence and compares it
// down the sequence's tree (Placing). The row before it and the row, the
// first compared either way, is judged Told. A tree store checks the row
// against its neighbours (Checking) and then takes it out of its level and
// compares it with each row of the level from the first (Placing).
enum class WrittenPhase : std::uint8_t { None, Checking, Told, Placing };

struct WrittenSort {
  WrittenPhase phase = WrittenPhase::None;
  void* row = nullptr;  // the row written: a list store's GSequenceIter, a tree store's GNode
};

// The sort of the row the library's write under way writes, where the sort
// `run` stands in is that one: one of the rows it compares is that row, the
// run just outside the function is no sort function's (one whose function
// writes a row, or sorts again, sets off a sort of its own), and no
// emission of the store is under way (a list store tells the row changed
// before it sorts it, and a handler's change sets off a sort of its own;
// a write made from a handler of the store's is not told).
WrittenSort writtenSort(const RunningCall& run) {
  const auto* written = rowWritten != nullptr ? static_cast<const GtkTreeIter*>(rowWritten->peek()) : nullptr;
  const Standing& standing = run.standing();
  if (written == nullptr || written->stamp != standing.row.stamp || written->user_data == nullptr) return {};
  void* row = written->user_data;
  const void* first = standing.row.userData;
  const void* second = standing.place;
  if (row != first && row != second) return {};
  const RunningCall* outer = run.outer();
  if (outer != nullptr && outer->standing().kind == Stands::Compared) return {};
  if (g_signal_get_invocation_hint(standing.model) != nullptr) return {};
  if (GTK_IS_LIST_STORE(standing.model)) {
    auto* placed = static_cast<GSequenceIter*>(row);
    GSequenceIter* next = g_sequence_iter_next(placed);
    // Out of the store's sequence, alone in GLib's own.
    if (row == second && g_sequence_iter_is_end(next) &&
        next != g_sequence_get_end_iter(g_sequence_iter_get_sequence(placed))) {
      return {WrittenPhase::Placing, row};
    }
    if (row == first) return second == next ? WrittenSort{WrittenPhase::Checking, row} : WrittenSort{};
    const bool beside = first == next || (!g_sequence_iter_is_begin(placed) && first == g_sequence_iter_prev(placed));
    return beside ? WrittenSort{WrittenPhase::Told, row} : WrittenSort{};
  }
  auto* node = static_cast<GNode*>(row);
  if (!inItsLevel(node)) return {WrittenPhase::Placing, row};
  const bool beside = row == first ? second == node->next : first == node->prev;
  return beside ? WrittenSort{WrittenPhase::Checking, row} : WrittenSort{};
}

// Whether `row`, a row the store has, lies in the level of `node`, a tree
// store's row (linked there or taken out of it).
bool inLevelOf(GtkTreeModel* store, const Row& row, const GNode* node) {
  GtkTreeIter iter = iterOf(row), parent;
  return gtk_tree_model_iter_parent(store, &parent, &iter) ? parent.user_data == node->parent
                                                           : G_NODE_IS_ROOT(node->parent);
}

// A list store's sort of a row written reads the row throughout. Once it
// has noted every row's place it tells the views the order it finds from
// them: a row removed then leaves a place the views hold untold, but the
// last (the rows before it keep theirs); once it has taken the row out of
// its sequence, whether the last it has is the last it noted the library
// cannot tell (not where the row written was last), and every removal
// breaks there.
bool listWrittenSortReads(GtkTreeModel* store, const Standing& standing, const WrittenSort& sort, const Touch& touch) {
  if (freesStoreRow(store, touch.row, rowOfNode(standing.row, sort.row))) return true;
  switch (sort.phase) {
    case WrittenPhase::Checking: return false;
    case WrittenPhase::Told: {
      if (touch.row.userData == standing.row.userData || touch.row.userData == standing.place) return true;
      return !g_sequence_iter_is_end(g_sequence_iter_next(static_cast<GSequenceIter*>(touch.row.userData)));
    }
    default: return true;
  }
}

// A tree store's sort of a row written relinks the row's old neighbours
// once it moves it, and counts the rows of its level up to its old place
// and to its new one: a row of the level removed before the row, where the
// row was the last, leaves the move told past the rows the views hold.
// Placing the row, it reads the row it compares and links the row after
// the one before it, and counts what it passes; whether the row was the
// last of its level the library cannot tell: every removal of a row of the
// level breaks there.
bool treeWrittenSortReads(GtkTreeModel* store, const Standing& standing, const WrittenSort& sort, const Touch& touch) {
  auto* node = static_cast<GNode*>(sort.row);
  if (freesStoreRow(store, touch.row, rowOfNode(standing.row, node))) return true;
  if (sort.phase == WrittenPhase::Placing || node->next == nullptr) return inLevelOf(store, touch.row, node);
  return touch.row.userData == node->prev || touch.row.userData == node->next;
}

}  // namespace

bool Runs::sortReadsRemoved(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  auto* store = GTK_TREE_MODEL(standing.model);
  // A row the store no longer has GTK turns away, removing nothing.
  if (!isStoresRow(store, touch.row)) return false;
  if (const GtkTreeIter* putIn = rowPutIn(run)) {
    return GTK_IS_LIST_STORE(store) ? listSortReads(store, standing, *putIn, touch)
                                    : treeSortReads(store, standing, *putIn, touch);
  }
  const WrittenSort written = writtenSort(run);
  if (written.phase == WrittenPhase::None) return true;
  return GTK_IS_LIST_STORE(store) ? listWrittenSortReads(store, standing, written, touch)
                                  : treeWrittenSortReads(store, standing, written, touch);
}

bool Runs::sortReadsInsertion(const RunningCall& run) {
  const GtkTreeIter* putIn = rowPutIn(run);
  // A list store's sort of a row written takes a row put in as it checks
  // the row against its neighbours, before it notes the rows' places.
  if (putIn == nullptr) return writtenSort(run).phase != WrittenPhase::Checking;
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
  // The sort of a row written takes a write of any row but, in a tree
  // store, the row itself: written as GTK checks it against its
  // neighbours, it hangs the sort; once GTK has taken it out of its level,
  // GTK asserts it is there.
  if (rowPutIn(run) == nullptr) {
    if (const WrittenSort written = writtenSort(run); written.phase != WrittenPhase::None) {
      return GTK_IS_TREE_STORE(standing.model) && touch.row.userData == written.row;
    }
  }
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

// A sort model sorting anew a row of the store below it that the library's
// write changed, as C under valgrind shows it. Told the row changed, the
// sort model hands it to GLib's sort of one changed row in its sequence of
// the row's level: GLib notes the row after it, compares the row with the
// one before it and then with that one after it, and leaves it where
// either equals it; else it takes the row out of the level's sequence and
// searches its place there, forbidding any other change of the sequence
// meanwhile (GLib warns of a removal, and the sort model's own removal of
// the row reads on at it). The sort model then tells its listeners the
// row's move from the place it counted before the sort: a removal of a row
// before it meanwhile leaves that count one past the rows they hold once
// the row was the last of its level (a view reads past its rows, or
// crashes; with none listening, nothing reads it). Every other removal GTK
// takes as the function compares the row with its neighbours. Whether the
// function will answer that the row equals the one before it, which ends
// the sort there, is not known as it runs: the row after is refused then.
#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/RowWrites.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

bool Runs::placesWrittenRow(GtkTreeModel* below, const GtkTreeIter* compared) {
  const auto* written = rowWritten != nullptr ? static_cast<const GtkTreeIter*>(rowWritten->peek()) : nullptr;
  if (written == nullptr || compared == nullptr || written->user_data != compared->user_data ||
      written->stamp != compared->stamp) {
    return false;
  }
  const GType type = G_TYPE_FROM_INSTANCE(below);
  if (type != GTK_TYPE_LIST_STORE && type != GTK_TYPE_TREE_STORE) return false;
  static const guint changed = g_signal_lookup("row-changed", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(below);
  return hint != nullptr && hint->signal_id == changed;
}

Standing Runs::standingOnWrittenPlacing(GtkTreeModel* store, const GtkTreeIter& compared, const GtkTreeIter& written) {
  Standing standing = standingOn(Stands::Everything);
  standing.hasRow = true;
  standing.model = reinterpret_cast<::GObject*>(store);
  standing.row = rowOf(compared);
  standing.place = written.user_data;
  return standing;
}

namespace {

// The neighbours of the row written in the sort model's order of its
// level, as its store holds them, and whether the row is in that level's
// sequence at all (GLib takes it out as it searches its place).
struct Neighbours {
  bool inLevel = false;
  const void* before = nullptr;
  const void* after = nullptr;
};

// Read by the sort model's own steps along the level, each row given back
// as the store's: neither builds nor asks GLib anything the sort forbids.
// The level's parent is found by its path, in a level the sort does not
// touch.
Neighbours neighboursOf(GtkTreeModelSort* sort, GtkTreeModel* store, const GtkTreeIter& written) {
  Neighbours found;
  auto* model = GTK_TREE_MODEL(sort);
  GtkTreeIter parent, sortedParent, at;
  GtkTreeIter row = written;
  const bool nested = gtk_tree_model_iter_parent(store, &parent, &row);
  if (nested && !gtk_tree_model_sort_convert_child_iter_to_iter(sort, &sortedParent, &parent)) return found;
  const void* before = nullptr;
  for (gboolean more = gtk_tree_model_iter_children(model, &at, nested ? &sortedParent : nullptr); more;
       more = gtk_tree_model_iter_next(model, &at)) {
    GtkTreeIter child;
    gtk_tree_model_sort_convert_iter_to_child_iter(sort, &child, &at);
    if (found.inLevel) {
      found.after = child.user_data;
      break;
    }
    if (child.user_data == written.user_data) {
      found.inLevel = true;
      found.before = before;
    }
    before = child.user_data;
  }
  return found;
}

// Whether two of a store's rows lie in one level.
bool sameLevel(GtkTreeModel* store, const GtkTreeIter& a, const GtkTreeIter& b) {
  if (GTK_IS_LIST_STORE(store)) return true;
  GtkTreeIter childA = a, childB = b, parentA, parentB;
  const bool nestedA = gtk_tree_model_iter_parent(store, &parentA, &childA);
  const bool nestedB = gtk_tree_model_iter_parent(store, &parentB, &childB);
  return nestedA == nestedB && (!nestedA || parentA.user_data == parentB.user_data);
}

}  // namespace

bool Runs::sortModelReadsRemoved(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  auto* store = GTK_TREE_MODEL(standing.model);
  auto* sort = GTK_TREE_MODEL_SORT(run.receiver());
  if (touch.model != standing.model || gtk_tree_model_sort_get_model(sort) != store) return true;
  // A row the store no longer has GTK turns away, removing nothing.
  if (!isStoresRow(store, touch.row)) return false;
  const Row writtenRow{standing.row.stamp, const_cast<void*>(standing.place)};
  if (freesStoreRow(store, touch.row, writtenRow)) return true;
  const GtkTreeIter written = iterOf(writtenRow);
  // Another level's rows the sort of this one is not judged on.
  if (!sameLevel(store, iterOf(touch.row), written)) return true;
  const Neighbours neighbours = neighboursOf(sort, store, written);
  if (!neighbours.inLevel) return true;
  const void* compared = standing.row.userData;
  if (compared == neighbours.before && compared != nullptr) {
    // Compared with the row before it: GLib reads on at the one after.
    if (touch.row.userData == neighbours.after) return true;
  } else if (compared != neighbours.after || compared == nullptr) {
    return true;
  }
  // The last of its level: its place counted before, told as it moves, is
  // past the rows the sort model's listeners hold.
  static const guint reordered = g_signal_lookup("rows-reordered", GTK_TYPE_TREE_MODEL);
  return neighbours.after == nullptr && g_signal_has_handler_pending(sort, reordered, 0, FALSE);
}

}  // namespace Lumo::Gtk::Guards

// An edit started from "editing-canceled" where a removal of the view's
// store cancelled the edit, as C under valgrind shows it. Told a row it
// shows is deleted, a tree view cancels the edit under way and then takes
// the row's node out of its tree, which still holds it as the handlers run:
// a new edit of the same column stays on its row, and breaks only where that
// is the row removed or one below it (the editor is left on the node freed);
// an edit of another column leaves GTK putting away the cancelled editor
// from the column it no longer edits (GTK's critical), whatever the row;
// GTK edits the row the store holds at the path, which reads a row it does
// not have past the last one left (GTK's critical). A row the view does not
// show (below a row it shows collapsed) GTK starts no edit on. The row
// removed the library knows by its own removal under way (the row after
// it, or a tree store's parent of it); a removal a C part made, a clear
// (which goes on to free every row) or a model shown through another is
// none it can tell, and the edit on a row shown is refused there, as it is
// from a combo renderer's cancel, whose editor pops a menu up.
#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// Whether `model` is emitting "row-deleted" now, innermost.
bool deleting(GtkTreeModel* model) {
  static const guint deleted = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(model);
  return hint != nullptr && hint->signal_id == deleted;
}

// Whether `view` shows the row at `path` as its rows stand: every row above
// it expanded (a path past the rows a level holds is taken as shown).
bool shows(GtkTreeView* view, GtkTreePath* path) {
  int depth = 0;
  const int* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  if (depth == 0) return false;
  bool shown = true;
  GtkTreePath* above = gtk_tree_path_new();
  for (int i = 0; i + 1 < depth && shown; ++i) {
    gtk_tree_path_append_index(above, indices[i]);
    shown = gtk_tree_view_row_expanded(view, above) != FALSE;
  }
  gtk_tree_path_free(above);
  return shown;
}

// The library's removal from `store` under way, the innermost, or nullptr.
const RunningCall* removalOf(const ::GObject* store) {
  for (const RunningCall* run = topRun(); run != nullptr; run = run->outer()) {
    if (run->receiver() == store && listed(run->kind(), {"gtk_list_store_remove", "gtk_tree_store_remove"})) {
      return run;
    }
  }
  return nullptr;
}

// The place of `row` among its siblings in `store`.
int indexOf(GtkTreeModel* store, const Row& row) {
  GtkTreeIter iter = iterOf(row);
  GtkTreePath* path = gtk_tree_model_get_path(store, &iter);
  int depth = 0;
  const int* indices = path != nullptr ? gtk_tree_path_get_indices_with_depth(path, &depth) : nullptr;
  const int index = depth > 0 ? indices[depth - 1] : -1;
  gtk_tree_path_free(path);
  return index;
}

// Whether the row at `path`, as the view's tree still holds its rows, may
// be the row `removal` takes out of `store`, or one below it: the row
// after it now stands at its place, the last had none; a tree store's row
// below the top level is known by its parent alone.
bool mayBeRemoved(GtkTreeModel* store, const RunningCall& removal, GtkTreePath* path) {
  const Standing& standing = removal.standing();
  int depth = 0;
  const int* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
  if (GTK_IS_TREE_STORE(store) && standing.kind == Stands::Row) {
    GtkTreeIter parent = iterOf(standing.row);
    GtkTreePath* above = gtk_tree_model_get_path(store, &parent);
    const bool below = above != nullptr && gtk_tree_path_is_descendant(path, above);
    gtk_tree_path_free(above);
    return below;
  }
  // A top-level row: the row after it, or none.
  const bool after = GTK_IS_TREE_STORE(store) ? standing.number == 1 : standing.kind == Stands::Row;
  const int removed = after ? indexOf(store, standing.row) : gtk_tree_model_iter_n_children(store, nullptr);
  return removed < 0 || indices[0] == removed;
}

}  // namespace

bool Runs::packsCell(GtkTreeViewColumn* column, GtkCellRenderer* cell) {
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
  const bool found = g_list_find(cells, cell) != nullptr;
  g_list_free(cells);
  return found;
}

bool Runs::startsEdit(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter row;
  return column != nullptr && path != nullptr && model != nullptr && shows(view, path) &&
         gtk_tree_model_get_iter(model, &row, path);
}

bool Runs::takesEditInsideRemoval(GtkTreeView* view, GtkCellRenderer* canceling, GtkTreePath* path,
                                  GtkTreeViewColumn* column) {
  // A combo renderer's editor, its menu popped up, is not judged here.
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  if (GTK_IS_CELL_RENDERER_COMBO(canceling) || model == nullptr || !deleting(model)) return false;
  // No column, or a row not shown: GTK starts no edit.
  if (column == nullptr || path == nullptr || !shows(view, path)) return true;
  if (!packsCell(column, canceling) || !isStore(G_OBJECT(model))) return false;
  // GTK edits the row the store holds at the path now: where it holds none
  // (the row after the last one left), GTK reads a row it does not have.
  GtkTreeIter row;
  if (!gtk_tree_model_get_iter(model, &row, path)) return false;
  const RunningCall* removal = removalOf(G_OBJECT(model));
  return removal != nullptr && !mayBeRemoved(model, *removal, path);
}

}  // namespace Lumo::Gtk::Guards

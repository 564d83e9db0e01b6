// What a drag does to a GTK store's rows: its source deletes the row at a
// path, its destination puts a copy of a row of its own in before a path.
// Both are the store's own removal and insertion, the same C code as those
// called by the program, and meet the same judgement of who has heard.
#include <gtk/gtk.h>

#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards::Changes {

namespace {

// Whether the drag's data names a row of `store` itself: a store copies
// only its own rows in, and takes in nothing else.
bool namesOwnRow(GtkTreeModel* store, const GtkSelectionData* data) {
  GtkTreeModel* source = nullptr;
  GtkTreePath* path = nullptr;
  // The data is read, not the model: it holds the model and the row's path.
  if (data == nullptr || !gtk_tree_get_row_drag_data(const_cast<GtkSelectionData*>(data), &source, &path)) return false;
  GtkTreeIter row;
  const bool own = source == store && path != nullptr && gtk_tree_model_get_iter(store, &row, path);
  if (path != nullptr) gtk_tree_path_free(path);
  return own;
}

}  // namespace

bool dragChangeAsRows(GtkTreeModel* store, StoreChange& change, const void*& row, const void*& other, int& position,
                      GtkTreeIter (&found)[2]) {
  // Another model's drags reach its child model through its conversions,
  // which the judgement does not make.
  if (!Runs::isStore(G_OBJECT(store))) return false;
  auto* path = static_cast<GtkTreePath*>(const_cast<void*>(row));
  if (path == nullptr || gtk_tree_path_get_depth(path) == 0) return false;
  if (change == StoreChange::DragRemoval) {
    if (!gtk_tree_model_get_iter(store, &found[0], path)) return false;
    change = StoreChange::Removal;
    row = &found[0];
    other = nullptr;
    return true;
  }
  if (!namesOwnRow(store, static_cast<const GtkSelectionData*>(other))) return false;
  // After the row before the path, or first: under the path's parent in a
  // tree store, at the top of a list store, whatever the path's depth.
  const int depth = gtk_tree_path_get_depth(path);
  const int index = gtk_tree_path_get_indices(path)[depth - 1];
  GtkTreePath* beside = gtk_tree_path_copy(path);
  bool changes = false;
  if (index > 0) {
    gtk_tree_path_prev(beside);
    changes = gtk_tree_model_get_iter(store, &found[0], beside);
    change = StoreChange::InsertionAfter;
    row = &found[0];
    other = nullptr;
  } else {
    gtk_tree_path_up(beside);
    const bool top = depth == 1 || GTK_IS_LIST_STORE(store);
    changes = top || gtk_tree_model_get_iter(store, &found[1], beside);
    change = StoreChange::Insertion;
    row = nullptr;
    other = top ? nullptr : &found[1];
    position = 0;
  }
  gtk_tree_path_free(beside);
  return changes;
}

}  // namespace Lumo::Gtk::Guards::Changes

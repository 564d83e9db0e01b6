// A tree store's insertion of a parent's first child tells the parent's
// "row-has-child-toggled" once the child's "row-inserted" has returned, by
// the path and the iterator it took before the handlers ran. A handler
// that removed the parent, or a row above it, leaves both stale: each
// listener finds a row by the path and passes by where it names none; a
// tree view holding a node at the path then asks the freed iterator whether
// the row has children, and a filter that holds the row and decides by its
// visible column or function reads it (freed memory read, in C under
// valgrind). Sort models, icon views and combo boxes read nothing of it.
#include <glib-object.h>
#include <gtk/gtk.h>

#include "ChangePlaces.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

namespace {

// The path that names, in the store as it stands, the row the parent's
// path will name once `removed` is gone: the row after the removed one,
// down the parent's path from there (nullptr: the removed row is not the
// parent nor above it).
GtkTreePath* pathShiftedInto(GtkTreeModel* store, const GtkTreeIter& parent, const Row& removed) {
  GtkTreeIter gone = iterOf(removed), stood = parent;
  GtkTreePath* path = gtk_tree_model_get_path(store, &stood);
  GtkTreePath* at = gtk_tree_model_get_path(store, &gone);
  const int depth = gtk_tree_path_get_depth(path), level = gtk_tree_path_get_depth(at);
  GtkTreePath* after = nullptr;
  if (level >= 1 && level <= depth) {
    const int* indices = gtk_tree_path_get_indices(path);
    after = gtk_tree_path_new();
    for (int i = 0; i < depth; ++i) gtk_tree_path_append_index(after, i == level - 1 ? indices[i] + 1 : indices[i]);
  }
  gtk_tree_path_free(at);
  gtk_tree_path_free(path);
  return after;
}

// Whether `view`, which shows the store, will hold a node at the parent's
// path: every row of the top level, below it a row whose parent (the row
// that will be there, expanded now) is expanded.
bool holdsNodeAt(GtkTreeView* view, GtkTreePath* shifted) {
  if (gtk_tree_path_get_depth(shifted) == 1) return true;
  GtkTreePath* above = gtk_tree_path_copy(shifted);
  gtk_tree_path_up(above);
  const bool expanded = gtk_tree_view_row_expanded(view, above);
  gtk_tree_path_free(above);
  return expanded;
}

// Whether the filter reads the row it is told of once it holds it: by its
// visible column or function, where its record tells it has built its top
// level (one whose record is not read is taken to).
bool filterReadsTold(::GObject* filter) {
  const Filters::Record record = Filters::recordOf(filter);
  if (!record.read) return true;
  return record.built && (record.visibleColumn >= 0 || record.visibleFunction);
}

}  // namespace

bool parentToldAfterRemovalIsRead(GtkTreeModel* store, const GtkTreeIter& parent, const Row& removed) {
  GtkTreePath* shifted = pathShiftedInto(store, parent, removed);
  if (shifted == nullptr) return true;
  GtkTreeIter row;
  bool read = false;
  if (gtk_tree_model_get_iter(store, &row, shifted)) {
    for (const Listeners::Heard& heard : Listeners::of(G_OBJECT(store)).listeners) {
      switch (Changes::kindOf(heard.listener)) {
        case Changes::Listener::TreeView:
          read = holdsNodeAt(GTK_TREE_VIEW(heard.listener), shifted);
          break;
        case Changes::Listener::Filter: read = filterReadsTold(heard.listener); break;
        case Changes::Listener::Other: read = true; break;
        case Changes::Listener::IconView:
        case Changes::Listener::Sort:
        case Changes::Listener::ComboBox: break;
      }
      if (read) break;
    }
  }
  gtk_tree_path_free(shifted);
  return read;
}

}  // namespace Lumo::Gtk::Guards::Runs

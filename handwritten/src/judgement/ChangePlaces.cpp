// Where a change of a store falls, as GTK tells the store's listeners of it.
#include "ChangePlaces.hpp"

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "FilterRecords.hpp"

namespace Lumo::Gtk::Guards::Changes {

Listener kindOf(::GObject* listener) {
  if (GTK_IS_TREE_VIEW(listener)) return Listener::TreeView;
  if (GTK_IS_ICON_VIEW(listener)) return Listener::IconView;
  if (GTK_IS_TREE_MODEL_FILTER(listener)) return Listener::Filter;
  if (GTK_IS_TREE_MODEL_SORT(listener)) return Listener::Sort;
  if (GTK_IS_COMBO_BOX(listener)) return Listener::ComboBox;
  return Listener::Other;
}

const char* nameOf(Listener kind) {
  switch (kind) {
    case Listener::TreeView: return "a tree view";
    case Listener::IconView: return "an icon view";
    case Listener::Filter: return "a filter";
    case Listener::Sort: return "a sort model";
    case Listener::ComboBox: return "a combo box";
    case Listener::Other: break;
  }
  return "a listener";
}

// Whether two places fall on one level: as deep, under the same index at
// each depth. Told here, not by GTK's comparison of paths, which turns the
// top level's empty path away with a critical and then calls it equal to
// any.
bool onOneLevel(const Place& a, const Place& b) {
  const int depth = depthOf(a);
  if (depth != depthOf(b)) return false;
  const int* x = gtk_tree_path_get_indices(a.level);
  const int* y = gtk_tree_path_get_indices(b.level);
  return depth == 0 || std::equal(x, x + depth, y);
}

// The level of `row` (a row of the store) and its index there (the level
// left unknown, nullptr, where the store gives the row no path).
void placeOf(GtkTreeModel* store, const GtkTreeIter* row, Place& place) {
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(row));
  if (path == nullptr) return;
  const int depth = gtk_tree_path_get_depth(path);
  place.index = depth > 0 ? gtk_tree_path_get_indices(path)[depth - 1] : 0;
  if (depth > 0) gtk_tree_path_up(path);
  place.level = path;
}

// The level under `parent` (none: the top level), and the count of its rows
// (the level left unknown, nullptr, where the store gives the parent no path).
int levelUnder(GtkTreeModel* store, const GtkTreeIter* parent, Place& place) {
  place.level = parent != nullptr ? gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(parent)) : gtk_tree_path_new();
  return gtk_tree_model_iter_n_children(store, const_cast<GtkTreeIter*>(parent));
}

// Whether `row`, one of the program's, is a row of `store` as GTK's own
// checks find it before anything is asked of it: a node stamped with the
// store's stamp (read from its first row, as the first child of none,
// which names no path to look up). A row that is not, GTK turns away with a
// critical, changing nothing.
bool isRowOf(GtkTreeModel* store, const GtkTreeIter* row) {
  GtkTreeIter first;
  return row == nullptr || (row->user_data != nullptr && gtk_tree_model_iter_children(store, &first, nullptr) &&
                            first.stamp == row->stamp);
}

namespace {

// Whether moving `row` after (or before) `position` (none: to the first, or
// the last, place of its level) leaves it where it is: `position` is the
// row before it (or after it), or none is. GTK tells the listeners such a
// move all the same, as a reordering that leaves every row in its place.
bool movesNowhere(GtkTreeModel* store, GtkTreeIter row, const GtkTreeIter* position, bool after) {
  const void* moved = row.user_data;
  const bool neighbour = after ? gtk_tree_model_iter_previous(store, &row) : gtk_tree_model_iter_next(store, &row);
  if (position == nullptr) return !neighbour;
  return neighbour && row.user_data == position->user_data && position->user_data != moved;
}

}  // namespace

// What the listeners are told of a change: where it falls, or false where
// it changes no row (a row swapped with itself, the sort the store has, a
// row that is not the store's) or its place is not known.
bool placeOfChange(GtkTreeModel* store, StoreChange change, const void* row, const void* other, int position,
                   Place& place) {
  const auto* iter = static_cast<const GtkTreeIter*>(row);
  const auto* second = static_cast<const GtkTreeIter*>(other);
  const bool rows = change != StoreChange::Sorting && change != StoreChange::CellWrite &&
                    change != StoreChange::CellsWrite && change != StoreChange::FilledInsertion &&
                    change != StoreChange::ReorderingTo;
  if (!isRowOf(store, iter) || (rows && !isRowOf(store, second))) return false;
  switch (change) {
    case StoreChange::ReorderingTo: {
      // Every row of the level put back at its own index moves none.
      const int count = levelUnder(store, iter, place);
      const auto& order = *static_cast<const std::vector<std::int32_t>*>(other);
      int at = 0;
      place.unmoved = static_cast<int>(order.size()) == count &&
                      std::all_of(order.begin(), order.end(), [&](std::int32_t from) { return from == at++; });
      break;
    }
    case StoreChange::Removal:
    case StoreChange::ToldRemoval:
    case StoreChange::Reordering:
      if (iter != nullptr) placeOf(store, iter, place);
      else levelUnder(store, second, place);
      break;
    case StoreChange::MoveAfter:
    case StoreChange::MoveBefore:
      if (iter == nullptr) return false;
      placeOf(store, iter, place);
      place.unmoved = movesNowhere(store, *iter, second, change == StoreChange::MoveAfter);
      break;
    case StoreChange::Swap:
      if (iter == nullptr || second == nullptr || iter->user_data == second->user_data) return false;
      placeOf(store, iter, place);
      break;
    case StoreChange::Insertion: {
      const int count = levelUnder(store, second, place);
      place.index = position < 0 || position > count ? count : position;
      break;
    }
    case StoreChange::InsertionBefore:
    case StoreChange::InsertionAfter: {
      const bool before = change == StoreChange::InsertionBefore;
      if (iter != nullptr) {
        placeOf(store, iter, place);
        if (!before) ++place.index;
      } else {
        const int count = levelUnder(store, second, place);
        place.index = before ? count : 0;
      }
      break;
    }
    case StoreChange::Clear: levelUnder(store, nullptr, place); break;
    case StoreChange::CellWrite:
    case StoreChange::CellsWrite:
    case StoreChange::FilledInsertion:
    case StoreChange::SortFunction:  // judged as the Sorting it makes
    case StoreChange::DefaultSortFunction:
    case StoreChange::DragRemoval:  // judged as the removal or insertion it makes
    case StoreChange::DragInsertion: return false;
    case StoreChange::Sorting: {
      int column = 0;
      GtkSortType order = GTK_SORT_ASCENDING;
      const bool sorted = gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
      const bool same = (sorted || column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID) && column == position &&
                        other != nullptr && static_cast<int>(order) == *static_cast<const std::int32_t*>(other);
      // Unsorted, or by a default function it lacks, GTK moves no row; a
      // function given for the order the store has now (no order named)
      // sorts it.
      const bool none = other != nullptr && (position == GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID ||
                                             (position == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
                                              !gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(store))));
      if (same || none) return false;
      levelUnder(store, nullptr, place);
      break;
    }
  }
  return place.level != nullptr;
}

// Whether `model` is a filter whose top level is a row's children (its
// virtual root): the store's top level is not its own, and it is judged by
// no rule of the store's top level.
bool underVirtualRoot(::GObject* model) { return GTK_IS_TREE_MODEL_FILTER(model) && Filters::hasVirtualRoot(model); }

}  // namespace Lumo::Gtk::Guards::Changes

// Whether a change moves the rows an icon view shows: the view's items are
// its top-level rows in their order, and a reordering of them it hears
// ("rows-reordered" of its model's top level) has it rebuild its list of
// items, freeing the list its selection's walk is stepping along. Learnt by a
// census in C of each move, sort and write of a store inside
// gtk_icon_view_selected_foreach, below each chain of models a view shows (the
// store, the store sorted, a sort model sorted or not over it, a filter over
// each):
// - a list store tells a move, a swap, a reorder and a sort of its top level
//   with no parent iterator, which the view hears; a tree store tells a swap
//   and a move so, but a sort (by a sort column, a sort function, a write that
//   moves a row of a store sorted) with the parent iterator of its root, which
//   an icon view over the store itself passes by as a reordering of a branch;
// - a sorted store turns away a move by GTK's checks (a tree store's swap
//   excepted), changing nothing;
// - a filter tells its own models of its child's reordering of the top level
//   with no parent iterator, whichever way it was told; so does a sort model
//   that does not sort; one that sorts keeps its own order, telling nothing;
// - a sort model sorted by a column sorts a row its child tells changed anew,
//   and tells a reordering of its own where the row moves.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <vector>

#include "ChangePlaces.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

namespace {

// Whether `model` keeps its rows sorted: a store given any sort column, its
// default among them (GTK's checks of a move ask no more); a sort model,
// made with its default column, given a column or a default function.
bool sortsNow(GtkTreeModel* model) {
  int column = GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  GtkSortType order = GTK_SORT_ASCENDING;
  if (!GTK_IS_TREE_SORTABLE(model)) return false;
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model), &column, &order);
  if (!GTK_IS_TREE_MODEL_SORT(model)) return column != GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  return column >= 0 || (column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
                         gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(model)));
}

// Whether a reordering of the top level `chain[from]` tells (`told`: with no
// parent iterator) reaches the model the view shows (`chain[0]`) told so.
bool reachesView(const std::vector<GtkTreeModel*>& chain, std::size_t from, bool told) {
  for (std::size_t i = from; i-- > 0;) {
    if (GTK_IS_TREE_MODEL_SORT(chain[i])) {
      if (sortsNow(chain[i])) return false;
    } else if (!GTK_IS_TREE_MODEL_FILTER(chain[i])) {
      return true;  // a model of the program's: not known, taken to pass it on
    }
    told = true;
  }
  return told;
}

std::size_t placeOf(const std::vector<GtkTreeModel*>& chain, ::GObject* model) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (G_OBJECT(chain[i]) == model) return i;
  }
  return chain.size();
}

// Whether `row`, a row GTK's checks of `store` take, is one of its top level.
bool atTopLevel(GtkTreeModel* store, const void* row) {
  if (row == nullptr) return true;
  auto* iter = const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(row));
  if (!isStoresRow(store, rowOf(*iter))) return false;
  GtkTreeIter parent;
  return !gtk_tree_model_iter_parent(store, &parent, iter);
}

}  // namespace

bool reordersShownItems(const std::vector<GtkTreeModel*>& chain, const Touch& touch) {
  const std::size_t at = placeOf(chain, touch.model);
  if (at == chain.size()) return false;
  GtkTreeModel* origin = chain[at];
  if (!isStore(G_OBJECT(origin))) return reachesView(chain, at, true);
  if (touch.number == Touch::sortOf) return reachesView(chain, at, GTK_IS_LIST_STORE(origin));
  // A move of a sorted store's rows, but a tree store's swap, is turned away.
  if (sortsNow(origin) && !(touch.number == Touch::swapOf && GTK_IS_TREE_STORE(origin))) return false;
  if (!atTopLevel(origin, touch.iter)) return false;
  return reachesView(chain, at, true);
}

bool writeReordersShownItems(const std::vector<GtkTreeModel*>& chain, const Touch& touch) {
  if (chain.empty() || touch.cells == nullptr || G_OBJECT(chain.back()) != touch.model) return false;
  GtkTreeModel* store = chain.back();
  if (!isStore(touch.model) || !atTopLevel(store, touch.cells->row)) return false;
  const std::size_t last = chain.size() - 1;
  if (Changes::writeMovesStoreRow(store, *touch.cells) && reachesView(chain, last, GTK_IS_LIST_STORE(store))) {
    return true;
  }
  // A sort model over the store sorts the written row anew by its own column.
  if (last >= 1 && GTK_IS_TREE_MODEL_SORT(chain[last - 1]) &&
      Changes::writeMovesSortedRow(chain[last - 1], *touch.cells)) {
    return reachesView(chain, last - 1, true);
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards::Runs

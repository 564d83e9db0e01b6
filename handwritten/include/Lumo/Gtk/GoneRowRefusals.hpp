// The refusals of iterators that name no row of the model they are given
// to: moved past the last row, their row removed, or a row of another model.
// Part of the guards (Guards.hpp).
#pragma once

#include <string_view>

typedef struct _GtkTreeIter GtkTreeIter;
typedef struct _GtkTreeModel GtkTreeModel;
typedef struct _GtkTreeSelection GtkTreeSelection;

namespace Lumo::Gtk::Guards {

// An iterator of a list or tree store that names no row any more: the store
// clears its stamp as it moves the iterator past the last row, or past the
// removed row that was the last, and then answers it with a critical and
// nothing (or reads the row it last named). `stores` are those of the two
// that check the iterator at this operation (the others answer it as any
// row); another model, and an iterator a store stamped, pass with the one
// compare. The records being shared handles, a row kept from a walk is the
// moving iterator itself: the refusal names treeIterCopy. A filter and a
// sort model clear their stamp in their iterators as the stores do.
enum GoneRowStores : unsigned { ListStoreRows = 1, TreeStoreRows = 2, FilterRows = 4, SortRows = 8 };
void refuseGoneRowOf(std::string_view operation, GtkTreeModel* model, unsigned stores);
// A filter and a sort model stamp their rows anew as the model below them
// changes: a row of theirs kept over a change, or a row of another model,
// names none of theirs, which they answer as above.
void refuseStaleLayeredRow(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter);
[[gnu::always_inline]] inline void refuseGoneRow(std::string_view operation, GtkTreeModel* model,
                                                 const GtkTreeIter* iter, unsigned stores) {
  if (iter == nullptr) return;
  if (*reinterpret_cast<const int*>(iter) != 0) [[likely]] {  // GtkTreeIter's stamp, its first member
    if ((stores & (FilterRows | SortRows)) != 0) refuseStaleLayeredRow(operation, model, iter);
    return;
  }
  refuseGoneRowOf(operation, model, stores);
}
// An iterator given to an operation of a class that reads the rows of a
// model it holds or is given (a selection, a combo box, a cell area, a
// column) that names no row of that model: one cleared as above, or one of
// another model, a row of the store given where the model is a filter or a
// sort model over it (each stamps rows of its own), or one the model
// stamped before a change. GTK answers each with a critical and nothing.
// The model's stamp is read from its first row (a store) or its own record
// (a filter, a sort model); where it cannot be read, the call is taken.
void refuseRowNotInModel(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter);
// The model a selection's view shows, or nullptr.
GtkTreeModel* modelOfSelection(GtkTreeSelection* selection);

}  // namespace Lumo::Gtk::Guards

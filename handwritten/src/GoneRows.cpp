// The refusal of a store's iterator that names no row any more.
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

bool isCheckingStore(GtkTreeModel* model, unsigned stores) {
  return ((stores & ListStoreRows) != 0 && GTK_IS_LIST_STORE(model)) ||
         ((stores & TreeStoreRows) != 0 && GTK_IS_TREE_STORE(model));
}

// A store stamps its iterators with a number of its own that is never 0
// once it has changed its stamp, but starts as a random one: a store whose
// stamp is 0 stamps its rows 0 too. Its first row tells, as the store fills
// it without a walk; an empty store names no row by any iterator.
bool storeStampsRowsZero(GtkTreeModel* model) {
  GtkTreeIter first{};
  return gtk_tree_model_iter_children(model, &first, nullptr) && first.stamp == 0;
}

}  // namespace

void refuseGoneRowOf(std::string_view operation, GtkTreeModel* model, unsigned stores) {
  if (model == nullptr || !isCheckingStore(model, stores) || storeStampsRowsZero(model)) return;
  throw Lumo::Base::Error(std::string(operation),
                          "the iterator names no row: the store moved it past its last row, or removed its row, "
                          "the last, through it; every copy of a TreeIter is that same iterator and moves with it, "
                          "so keep a row as treeIterCopy(row) before the iterator moves on");
}

}  // namespace Lumo::Gtk::Guards

// The refusals of a model's iterator that names no row of the model it is
// read in: one the model moved past its last row or removed the row of, and
// one of another model given to a class that reads a model's rows.
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "judgement/FilterRecords.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The head of GTK 3's own record of a sort model, up to its child model.
struct SortHead {
  gpointer root;
  gint stamp;
  guint childFlags;
  GtkTreeModel* childModel;
};

unsigned checkedKind(GtkTreeModel* model) {
  if (GTK_IS_LIST_STORE(model)) return ListStoreRows;
  if (GTK_IS_TREE_STORE(model)) return TreeStoreRows;
  if (GTK_IS_TREE_MODEL_FILTER(model)) return FilterRows;
  if (GTK_IS_TREE_MODEL_SORT(model)) return SortRows;
  return 0;
}

// The stamp of the rows `model` hands out now, where it can be read
// without asking the model to build anything: a store stamps its rows with
// a number of its own, read from its first row (which a store has without
// a walk; an empty store names no row by any iterator, and tells none); a
// filter and a sort model keep theirs in their own record, read where it is
// laid out as GTK 3's (its child model the one GTK's getter answers).
std::optional<int> stampOf(GtkTreeModel* model, unsigned kind) {
  if (kind == ListStoreRows || kind == TreeStoreRows) {
    GtkTreeIter first{};
    if (!gtk_tree_model_iter_children(model, &first, nullptr)) return std::nullopt;
    return first.stamp;
  }
  if (kind == FilterRows) {
    const Filters::Record record = Filters::recordOf(G_OBJECT(model));
    if (!record.read) return std::nullopt;
    return record.stamp;
  }
  if (kind == SortRows) {
    GtkTreeModelSort* sort = GTK_TREE_MODEL_SORT(model);
    const auto* head = static_cast<const SortHead*>(static_cast<const void*>(sort->priv));
    GtkTreeModel* child = gtk_tree_model_sort_get_model(sort);
    if (head == nullptr || child == nullptr || head->childModel != child) return std::nullopt;
    return head->stamp;
  }
  return std::nullopt;
}

[[noreturn]] void refuseRowNamingNone(std::string_view operation) {
  throw Lumo::Base::Error(std::string(operation),
                          "the iterator names no row: the model moved it past its last row, or removed its row, "
                          "the last, through it; every copy of a TreeIter is that same iterator and moves with it, "
                          "so keep a row as treeIterCopy(row) before the iterator moves on");
}

}  // namespace

void refuseGoneRowOf(std::string_view operation, GtkTreeModel* model, unsigned stores) {
  if (model == nullptr) return;
  const unsigned kind = checkedKind(model);
  if ((kind & stores) == 0) return;
  // A model whose stamp is 0 stamps its rows 0 too: it starts as a random
  // number, and a change steps it past 0.
  const std::optional<int> stamp = stampOf(model, kind);
  if (!stamp || *stamp == 0) return;
  refuseRowNamingNone(operation);
}

void refuseRowNotInModel(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter) {
  if (iter == nullptr || model == nullptr) return;
  if (iter->stamp == 0) return refuseGoneRowOf(operation, model, ListStoreRows | TreeStoreRows | FilterRows | SortRows);
  const unsigned kind = checkedKind(model);
  if (kind == 0) return;
  const std::optional<int> stamp = stampOf(model, kind);
  if (!stamp || *stamp == iter->stamp) return;
  throw Lumo::Base::Error(
      std::string(operation),
      std::string("the iterator names no row of the model read here, a ") + G_OBJECT_TYPE_NAME(model) +
          ": it is a row of another model, or one this model handed out before it changed; a filter and a sort "
          "model have rows of their own, so give the row of the store below them as "
          "treeModelFilterConvertChildIterToIter or treeModelSortConvertChildIterToIter answers it");
}

GtkTreeModel* modelOfSelection(GtkTreeSelection* selection) {
  GtkTreeView* view = selection != nullptr ? gtk_tree_selection_get_tree_view(selection) : nullptr;
  return view != nullptr ? gtk_tree_view_get_model(view) : nullptr;
}

}  // namespace Lumo::Gtk::Guards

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

// The heads of GTK 3's own records of its models, up to their stamps.
struct ListStoreHead {
  gpointer sortFunction;
  gpointer sortDestroy;
  GList* sortList;
  GType* columnTypes;
  gint stamp;
};
struct TreeStoreHead {
  gint stamp;
};
struct FilterHead {
  GtkTreeModel* childModel;
  gpointer root;
  GtkTreePath* virtualRoot;
  gint stamp;
};
struct SortHead {
  gpointer root;
  gint stamp;
  guint childFlags;
  GtkTreeModel* childModel;
};

// The model's class among GTK's four, their subclasses included.
unsigned checkedKind(GtkTreeModel* model) {
  static const GType list = GTK_TYPE_LIST_STORE, tree = GTK_TYPE_TREE_STORE, filter = GTK_TYPE_TREE_MODEL_FILTER,
                     sort = GTK_TYPE_TREE_MODEL_SORT;
  const GType type = G_OBJECT_TYPE(model);
  if (type == list) return ListStoreRows;
  if (type == tree) return TreeStoreRows;
  if (type == filter) return FilterRows;
  if (type == sort) return SortRows;
  if (GTK_IS_LIST_STORE(model)) return ListStoreRows;
  if (GTK_IS_TREE_STORE(model)) return TreeStoreRows;
  if (GTK_IS_TREE_MODEL_FILTER(model)) return FilterRows;
  if (GTK_IS_TREE_MODEL_SORT(model)) return SortRows;
  return 0;
}

// The stamp GTK 3's record of the model holds, read as it is laid out: a
// row carrying it is the model's (a record laid out otherwise would not
// agree with a row by chance), and one that does not is asked again below
// before anything is refused.
int recordedStamp(GtkTreeModel* model, unsigned kind) {
  const void* record = nullptr;
  switch (kind) {
    case ListStoreRows: record = reinterpret_cast<GtkListStore*>(model)->priv; break;
    case TreeStoreRows: record = reinterpret_cast<GtkTreeStore*>(model)->priv; break;
    case FilterRows: record = reinterpret_cast<GtkTreeModelFilter*>(model)->priv; break;
    case SortRows: record = reinterpret_cast<GtkTreeModelSort*>(model)->priv; break;
    default: return 0;
  }
  if (record == nullptr) return 0;
  switch (kind) {
    case ListStoreRows: return static_cast<const ListStoreHead*>(record)->stamp;
    case TreeStoreRows: return static_cast<const TreeStoreHead*>(record)->stamp;
    case FilterRows: return static_cast<const FilterHead*>(record)->stamp;
    default: return static_cast<const SortHead*>(record)->stamp;
  }
}

// The stamp of the rows `model` hands out now, told by what GTK's functions
// agree with, without asking the model to build anything: a store's first
// row (which a store has without a walk; an empty store names no row by
// any iterator, and tells none); a filter's and a sort model's own record
// where it is laid out as GTK 3's (its child model the one GTK's getter
// answers, and, for a filter, the handlers it keeps on it).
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

namespace {

struct LayeredTypes {
  GType filter = GTK_TYPE_TREE_MODEL_FILTER;
  GType sort = GTK_TYPE_TREE_MODEL_SORT;
};

[[gnu::noinline]] void refuseStaleRowOf(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter,
                                        unsigned kind) {
  if (recordedStamp(model, kind) == iter->stamp) return;
  const std::optional<int> stamp = stampOf(model, kind);
  if (!stamp || *stamp == iter->stamp) return;
  throw Lumo::Base::Error(
      std::string(operation),
      std::string("the iterator names no row of this ") + G_OBJECT_TYPE_NAME(model) +
          ": it is a row the model handed out before the model below it changed (a filter and a sort model stamp "
          "their rows anew as it does), or a row of another model; keep a row over a change as a path "
          "(treeModelGetPath) or a treeRowReferenceNew, and give the model its own row, as "
          "treeModelFilterConvertChildIterToIter or treeModelSortConvertChildIterToIter answers it");
}

}  // namespace

void refuseStaleLayeredRow(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter) {
  // Every read of a store passes here: one compare of its class with each
  // of GTK's own two (a subclass of theirs is taken as C takes it).
  static const LayeredTypes layered;
  if (model == nullptr) return;
  const GType type = G_OBJECT_TYPE(model);
  if (type == layered.filter) [[unlikely]] return refuseStaleRowOf(operation, model, iter, FilterRows);
  if (type == layered.sort) [[unlikely]] return refuseStaleRowOf(operation, model, iter, SortRows);
}

void refuseRowNotInModel(std::string_view operation, GtkTreeModel* model, const GtkTreeIter* iter) {
  if (iter == nullptr || model == nullptr) return;
  if (iter->stamp == 0) return refuseGoneRowOf(operation, model, ListStoreRows | TreeStoreRows | FilterRows | SortRows);
  const unsigned kind = checkedKind(model);
  if (kind == 0 || recordedStamp(model, kind) == iter->stamp) [[likely]] return;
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

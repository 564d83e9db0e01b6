// The rows a store's removal and a view's unselection leave their runs on.
// A removal's standing is worked out last before GTK's call, once every
// judgement has taken it: it also tells the insertions under way which of
// them it takes the new row of.

#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// A row of a store, as the run holds it.
Standing standingOnStoreRow(GtkTreeModel* store, const GtkTreeIter& row) {
  Standing standing = standingOn(Stands::Row);
  standing.hasRow = true;
  // A store is an object: no cast check on the removal's path.
  standing.model = reinterpret_cast<::GObject*>(store);
  standing.row = rowOf(row);
  return standing;
}

// A row of `model` GTK has just handed over, as the run holds it: the row
// of the store under the chain.
Standing standingOnRow(GtkTreeModel* model, const GtkTreeIter& row) {
  GtkTreeIter stored = row;
  ::GObject* store = storeRowOf(model, stored);
  return standingOnStoreRow(GTK_TREE_MODEL(store), stored);
}

using IterNext = gboolean (*)(GtkTreeModel*, GtkTreeIter*);
using IterChildren = gboolean (*)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*);
using IterHasChild = gboolean (*)(GtkTreeModel*, GtkTreeIter*);

// A store's own steps to its first row, to the next row and to whether a
// row has children, looked up once: the removal of a row, where programs
// empty their stores, asks for the first two on every call, and a tree
// store's append or prepend under a parent for the first and the last.
struct StoreStep {
  GType type;
  IterNext next;
  IterChildren children;
  IterHasChild hasChild;
};

StoreStep stepsOf(GType type) {
  gpointer klass = g_type_class_ref(type);
  auto* iface = static_cast<GtkTreeModelIface*>(g_type_interface_peek(klass, GTK_TYPE_TREE_MODEL));
  const StoreStep found{type, iface->iter_next, iface->iter_children, iface->iter_has_child};
  g_type_class_unref(klass);
  return found;
}

const StoreStep& listStoreStep() {
  static const StoreStep step = stepsOf(GTK_TYPE_LIST_STORE);
  return step;
}

const StoreStep& treeStoreStep() {
  static const StoreStep step = stepsOf(GTK_TYPE_TREE_STORE);
  return step;
}

}  // namespace

namespace Runs {

bool firstRow(GtkTreeModel* store, GtkTreeIter* first) {
  const GType type = G_TYPE_FROM_INSTANCE(store);
  for (const StoreStep* step : {&listStoreStep(), &treeStoreStep()}) {
    if (type == step->type) return step->children(store, first, nullptr);
  }
  return gtk_tree_model_iter_children(store, first, nullptr);
}

}  // namespace Runs

Standing standingOnRowAfter(GtkTreeModel* model, const void* row) {
  // The store's step to the next row checks the row's stamp first, with a
  // critical of its own for a row of another stamp (one kept from before
  // the store was cleared, one of another store): the row is asked of the
  // store's stamp, read from its first row, before the step, and one GTK's
  // removal turns away stands on nothing. Both with the store's own steps.
  const auto* removed = static_cast<const GtkTreeIter*>(row);
  if (runsUnderWay()) [[unlikely]] noteRemovalInsideInsertions(model, removed);
  GtkTreeIter first, next = removed != nullptr ? *removed : GtkTreeIter{};
  if (next.user_data == nullptr || !firstRow(model, &first) || first.stamp != next.stamp) {
    return standingOn(Stands::Nothing);
  }
  const StoreStep& step = listStoreStep();
  const bool stepped =
      G_TYPE_FROM_INSTANCE(model) == step.type ? step.next(model, &next) : gtk_tree_model_iter_next(model, &next);
  if (!stepped) return standingOn(Stands::Nothing);
  return standingOnStoreRow(model, next);
}

Standing standingOnParentOf(GtkTreeModel* model, const void* row) {
  if (runsUnderWay()) [[unlikely]] noteRemovalInsideInsertions(model, static_cast<const GtkTreeIter*>(row));
  if (row == nullptr || !isStoresRow(model, rowOf(*static_cast<const GtkTreeIter*>(row)))) {
    return standingOn(Stands::Nothing);
  }
  GtkTreeIter parent;
  if (!gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(row)))) {
    // A top-level row: the row after it tells the index its removal tells
    // the listeners (a step along the row's siblings).
    Standing standing = standingOn(Stands::Nothing);
    GtkTreeIter next = *static_cast<const GtkTreeIter*>(row);
    standing.number = gtk_tree_model_iter_next(model, &next) ? 1 : 0;
    if (standing.number == 1) standing.row = rowOf(next);
    return standing;
  }
  return standingOnStoreRow(model, parent);
}

Standing standingOnNewRowAtEnd(GtkTreeModel* store, const void* parent, const void* row) {
  Standing standing = standingOnNewRow(parent, row);
  if (parent == nullptr) return standing;
  // A row of another stamp GTK turns away, inserting nothing: it is asked
  // nothing. Of its own row, the store tells whether it has children.
  GtkTreeIter above = *static_cast<const GtkTreeIter*>(parent);
  if (!isStoresRow(store, rowOf(above))) return standing;
  const StoreStep& step = treeStoreStep();
  const bool hasChildren = G_TYPE_FROM_INSTANCE(store) == step.type ? step.hasChild(store, &above)
                                                                     : gtk_tree_model_iter_has_child(store, &above);
  if (hasChildren) return standing;
  standing.model = reinterpret_cast<::GObject*>(store);
  standing.row = rowOf(above);
  standing.hasRow = true;
  standing.number = 0;  // the parent not freed yet (RunningCall::noteParentFreedBy)
  return standing;
}

Standing standingOnNewRowBeside(GtkTreeModel* store, const void* parent, const void* sibling, const void* row) {
  if (parent != nullptr || sibling == nullptr) return standingOnNewRow(parent, row);
  // Without a parent, the sibling's level is the new row's: a row GTK turns
  // away is asked nothing (it inserts nothing then).
  auto* beside = const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(sibling));
  GtkTreeIter above;
  const bool belowTop = isStoresRow(store, rowOf(*beside)) && gtk_tree_model_iter_parent(store, &above, beside);
  Standing standing = standingOn(belowTop ? Stands::NewRow : Stands::Nothing);
  standing.place = row;
  return standing;
}

Standing standingAfterRemovalOf(GtkTreeModel* model, GtkTreePath* path) {
  // Another model's rows by path are found through its conversions.
  if (model != nullptr && !isStore(G_OBJECT(model))) return standingOnEverything();
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  if (GTK_IS_LIST_STORE(model)) return standingOnRowAfter(model, &row);
  return standingOnParentOf(model, &row);
}

Standing standingOnPath(::GObject* view, GtkTreePath* path) {
  GtkTreeModel* model = shownModel(view);
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  return standingOnRow(model, row);
}

}  // namespace Lumo::Gtk::Guards

// What operations touch, worked out from their arguments inside a run only.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

Touch touchingRow(const void* model, const void* row, long) {
  if (model == nullptr || row == nullptr) return {Touch::Kind::Nothing};
  Touch touch{Touch::Kind::Row, 0, G_OBJECT(model), rowOf(*static_cast<const GtkTreeIter*>(row))};
  // A walk that lent its own iterator tells a removal by it from one by a copy.
  touch.iter = row;
  return touch;
}

Touch touchingPath(const void* model, const void* path, long) {
  // A filter's or a sort model's row by path is found through its
  // conversions, which build levels: judged as a row of the model alone.
  if (model != nullptr && path != nullptr && !isStore(G_OBJECT(model))) return {Touch::Kind::Row, 0, G_OBJECT(model)};
  GtkTreeIter row;
  if (model == nullptr || path == nullptr ||
      !gtk_tree_model_get_iter(GTK_TREE_MODEL(model), &row, static_cast<GtkTreePath*>(const_cast<void*>(path)))) {
    return {Touch::Kind::Nothing};
  }
  return {Touch::Kind::Row, 0, G_OBJECT(model), rowOf(row)};
}

namespace {

// Whether the view shows a row expanded: its own tree of rows, walked
// without the model.
bool showsExpanded(GtkTreeView* view) {
  bool some = false;
  gtk_tree_view_map_expanded_rows(
      view, [](GtkTreeView*, GtkTreePath*, gpointer data) { *static_cast<bool*>(data) = true; }, &some);
  return some;
}

}  // namespace

Touch touchingCollapse(const void* view, const void* path, long) {
  GtkTreeModel* model = GTK_IS_TREE_VIEW(view) ? gtk_tree_view_get_model(GTK_TREE_VIEW(view)) : nullptr;
  if (model == nullptr) return {Touch::Kind::Nothing};
  // A collapse of all collapses only the rows the view shows expanded:
  // with none (a store cleared under it, say), it frees nothing.
  if (path == nullptr) {
    return {showsExpanded(GTK_TREE_VIEW(view)) ? Touch::Kind::RowsBelow : Touch::Kind::Nothing, 1, G_OBJECT(model)};
  }
  // A row the view does not show expanded has nothing below it to free;
  // one it does has its levels built in every model of the chain, which
  // finding it reads and builds nothing.
  auto* collapsed = static_cast<GtkTreePath*>(const_cast<void*>(path));
  GtkTreeIter row;
  if (!gtk_tree_view_row_expanded(GTK_TREE_VIEW(view), collapsed) || !gtk_tree_model_get_iter(model, &row, collapsed)) {
    return {Touch::Kind::Nothing};
  }
  ::GObject* store = storeRowOf(model, row);
  return {Touch::Kind::RowsBelow, 0, store, rowOf(row)};
}

Touch touchingPage(const void* notebook, const void*, long pageNumber) {
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), static_cast<int>(pageNumber));
  if (page == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Page, 0, nullptr, {}, page};
}

Touch touchingChild(const void*, const void* widget, long) {
  if (widget == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Widget, 0, nullptr, {}, GTK_WIDGET(widget)};
}

Touch touchingWidget(const void* widget, const void*, long) { return touchingChild(nullptr, widget, 0); }

Touch touchingContext(const void*, const void*, long context) {
  return {Touch::Kind::Context, static_cast<unsigned>(context)};
}

Touch touchingNewest(const void*, const void*, long context) {
  Touch touch{Touch::Kind::Context, static_cast<unsigned>(context)};
  touch.message = Touch::newestMessage;
  return touch;
}

Touch touchingMessage(const void*, const void* message, long context) {
  const unsigned number = *static_cast<const unsigned*>(message);
  // GTK's own check turns away a number no message has, 0.
  if (number == 0) return {Touch::Kind::Nothing};
  Touch touch{Touch::Kind::Context, static_cast<unsigned>(context)};
  touch.message = number;
  return touch;
}

Touch touchingModel(const void* view, const void* model, long) {
  // GTK compares the model with the one it shows first (NULL with NULL too).
  const void* shown = shownModel(G_OBJECT(view));
  if (shown == model) return {Touch::Kind::Nothing};
  return {Touch::Kind::Model, 0, static_cast<::GObject*>(const_cast<void*>(model))};
}

Touch touchingProperty(const void* object, const void* named, long) {
  const auto* write = static_cast<const NamedValue*>(named);
  if (write == nullptr || write->name != "model" || !(GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object))) {
    return {Touch::Kind::Nothing};
  }
  const bool holdsObject = write->value != nullptr && G_VALUE_HOLDS_OBJECT(write->value);
  return touchingModel(object, holdsObject ? g_value_get_object(write->value) : nullptr, 0);
}

namespace {

Touch reordering(unsigned how, ::GObject* model, const void* beside) {
  Touch touch{Touch::Kind::Reordering, how, model};
  touch.iter = beside;
  return touch;
}

}  // namespace

Touch touchingSwap(const void* a, const void* b, long) {
  // Compared as GTK compares them, asking it nothing: rows it turns away
  // it changes nothing for either.
  if (a == nullptr || b == nullptr) return {Touch::Kind::Nothing};
  const bool same = static_cast<const GtkTreeIter*>(a)->user_data == static_cast<const GtkTreeIter*>(b)->user_data;
  return same ? Touch{Touch::Kind::Nothing} : reordering(Touch::swapOf, nullptr, a);
}

Touch touchingMove(const void* row, const void*, long) {
  return row == nullptr ? Touch{Touch::Kind::Nothing} : reordering(Touch::moveOf, nullptr, row);
}

Touch touchingReorder(const void*, const void*, long) { return reordering(Touch::moveOf, nullptr, nullptr); }

Touch touchingSortColumn(const void* sortable, const void* order, long column) {
  int sorted = 0;
  GtkSortType current;
  if (!GTK_IS_TREE_SORTABLE(sortable) || order == nullptr) return {Touch::Kind::Everything};
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sortable), &sorted, &current);
  const bool same = sorted == column && static_cast<std::int32_t>(current) == *static_cast<const std::int32_t*>(order);
  return same ? Touch{Touch::Kind::Nothing} : reordering(Touch::sortOf, G_OBJECT(sortable), nullptr);
}

Touch touchingSortFunction(const void* sortable, const void*, long column) {
  int sorted = 0;
  GtkSortType order;
  if (!GTK_IS_TREE_SORTABLE(sortable)) return {Touch::Kind::Nothing};
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sortable), &sorted, &order);
  return sorted == column ? reordering(Touch::sortOf, G_OBJECT(sortable), nullptr) : Touch{Touch::Kind::Nothing};
}

Touch touchingDefaultSortFunction(const void* sortable, const void*, long) {
  return touchingSortFunction(sortable, nullptr, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID);
}

Touch touchingCells(const void* store, const void* cells, long) {
  const auto* written = static_cast<const StoreCells*>(cells);
  if (store == nullptr || written == nullptr || written->row == nullptr) return {Touch::Kind::Nothing};
  Touch touch{Touch::Kind::Cells, 0, G_OBJECT(store), rowOf(*static_cast<const GtkTreeIter*>(written->row))};
  touch.cells = written;
  return touch;
}

Touch touchingRefilter(const void* filter, const void*, long) {
  if (!GTK_IS_TREE_MODEL_FILTER(filter)) return {Touch::Kind::Nothing};
  return {Touch::Kind::Shown, 0, G_OBJECT(filter)};
}

Touch touchingRowChange(const void* store, const void* row, long) {
  if (store == nullptr || row == nullptr || !isStore(G_OBJECT(store))) return {Touch::Kind::Nothing};
  return {Touch::Kind::Shown, 0, G_OBJECT(store), rowOf(*static_cast<const GtkTreeIter*>(row))};
}

namespace {

// The place of `row` among its siblings of `store`: the store's own steps.
int placeAmongSiblings(GtkTreeModel* store, const GtkTreeIter& row) {
  GtkTreeIter parent, sibling, child = row;
  const bool under = gtk_tree_model_iter_parent(store, &parent, &child);
  int place = 0;
  if (!gtk_tree_model_iter_children(store, &sibling, under ? &parent : nullptr)) return 0;
  for (; sibling.user_data != row.user_data && gtk_tree_model_iter_next(store, &sibling); ++place) {
  }
  return place;
}

}  // namespace

// Where the new row goes is worked out by the judgement, and only where it
// asks (counting a level's rows costs as many steps as it has rows, which a
// lazily loaded level appended row by row would pay for each).
// GTK's own checks turn away a parent or a sibling that is not the
// store's, changing nothing.
Touch touchingInsertion(const void* store, const void* parent, long position) {
  auto* rows = GTK_TREE_MODEL(const_cast<void*>(store));
  const auto* under = static_cast<const GtkTreeIter*>(parent);
  if (!GTK_IS_TREE_STORE(rows) || (under != nullptr && !isStoresRow(rows, rowOf(*under)))) {
    return {Touch::Kind::Nothing};
  }
  const unsigned place = position < 0 ? Touch::pastLast : static_cast<unsigned>(position);
  return {Touch::Kind::Insertion, place, G_OBJECT(rows), under != nullptr ? rowOf(*under) : Row{}};
}

Touch touchingInsertionBeside(const void* store, const void* beside, long after) {
  auto* rows = GTK_TREE_MODEL(const_cast<void*>(store));
  const auto* where = static_cast<const RowBeside*>(beside);
  if (!GTK_IS_TREE_STORE(rows) || where == nullptr) return {Touch::Kind::Nothing};
  const auto* sibling = static_cast<const GtkTreeIter*>(where->sibling);
  // With no sibling: the first place under the parent, or past the last.
  if (sibling == nullptr) return touchingInsertion(store, where->parent, after != 0 ? 0 : -1);
  if (!isStoresRow(rows, rowOf(*sibling))) return {Touch::Kind::Nothing};
  GtkTreeIter parent, child = *sibling;
  const bool under = gtk_tree_model_iter_parent(rows, &parent, &child);
  Touch touch{Touch::Kind::Insertion, after != 0 ? 1u : 0u, G_OBJECT(rows), under ? rowOf(parent) : Row{}};
  touch.iter = sibling;
  return touch;
}

namespace Runs {

int placeOfInsertion(const Touch& touch) {
  auto* store = GTK_TREE_MODEL(touch.model);
  if (touch.iter != nullptr) {
    return placeAmongSiblings(store, *static_cast<const GtkTreeIter*>(touch.iter)) + static_cast<int>(touch.number);
  }
  GtkTreeIter parent = iterOf(touch.row);
  const int rows = gtk_tree_model_iter_n_children(store, touch.row.userData != nullptr ? &parent : nullptr);
  return touch.number >= static_cast<unsigned>(rows) ? rows : static_cast<int>(touch.number);
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

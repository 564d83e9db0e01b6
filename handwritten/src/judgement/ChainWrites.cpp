// A write of a store's row before the filters and sort models of a chain
// over the store have heard of the change the write is made inside, judged
// by what GTK's models do with it, each told in turn by the one below.
//
// Inside its removal's "row-deleted", before a filter or a sort model
// listening to the store has heard of the removal (a census of the writes
// of list and tree stores in C under valgrind, the models' rows counted
// against the store's: RemovalWritesTwin.c).
//
// Every model yet to hear still holds the removed row. The one listening to
// the store finds the written row by its index among the rows it holds, so
// that from the removed row's index on it finds another row, or the removed
// one (Filters::writeBeforeRemovalHeard for a filter). A model over it is
// told of that row, in step with the one below, and reads it where it asks
// of the row: a filter deciding which rows it shows asks of its cells, a
// filter of a tree store's rows whether it has children, a sort model that
// sorts compares it with the rows beside it. Told of the removed row, each
// of those reads it, freed; and a sort model that sorts searches the place
// of any row of the removed row's level among the rows it holds, the
// removed one with them, unless the row equals the one before it or after
// it (GLib's sort of one changed row leaves it there), and which rows the
// search compares depends on the shape of GLib's sequence, that is on
// where the rows were allocated: refused there, as C breaks in some of
// those shapes and the judgement cannot tell which.
//
// Inside its removal's "row-deleted" too, a row put in at the store's top
// level (insertionBeforeRemovalBreaks): a model yet to hear that holds no
// level builds it from the store's rows, which no longer hold the removed
// one, and takes out another as it hears of the removal; and a sort model
// that sorts, told of the new row by the store or by the models between,
// searches its place among the rows it holds, the removed one with them
// (which it compares, GLib's sequence decides: refused, as for a write).
//
// Inside its insertion's "row-inserted", a sort model yet to hear of the
// new row, told its parent changed, has a filter over it, or over sort
// models over it, ask for the parent's children; and a parent hidden by a
// filter by its column over a sort model over the one yet to hear leaves
// that sort model a row short (parentWriteBuildsSortLevel; a census of
// chains of one to three models in C under valgrind:
// InsertionChainWritesTwin.c).
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "ChangePlaces.hpp"
#include "FilterHides.hpp"
#include "FilterRecords.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards::Changes {

namespace {

using Filters::Told;

// The head of GTK 3's own record of a sort model, up to the ids of its
// handlers on its child model, of one of its levels and of a row it holds.
struct SortHead {
  gpointer root;
  gint stamp;
  guint childFlags;
  GtkTreeModel* childModel;
  gint zeroRefCount;
  GList* sortList;
  gint sortColumnId;
  GtkSortType order;
  GtkTreeIterCompareFunc defaultSortFunc;
  gpointer defaultSortData;
  GDestroyNotify defaultSortDestroy;
  gulong changedId;
  gulong insertedId;
  gulong hasChildToggledId;
  gulong deletedId;
  gulong reorderedId;
};

struct SortLevelHead {
  GSequence* rows;
};

struct SortRowHead {
  GtkTreeIter childRow;
  const SortLevelHead* children;
  gint offset;
  gint refCount;
  gint extRefCount;
  gint oldIndex;
  GSequenceIter* at;
};

// The record of `sort`, one of GTK's sort models, where it agrees with
// what GLib and GTK's functions tell of it: its child model and the
// handlers it keeps on it, asked once a sort model (it keeps both for
// life), the answer kept with it.
const SortHead* sortRecordOf(::GObject* sort) {
  if (G_OBJECT_TYPE(sort) != GTK_TYPE_TREE_MODEL_SORT || GTK_TREE_MODEL_SORT(sort)->priv == nullptr) return nullptr;
  const auto* head = reinterpret_cast<const SortHead*>(GTK_TREE_MODEL_SORT(sort)->priv);
  GtkTreeModel* child = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(sort));
  if (child == nullptr || head->childModel != child) return nullptr;
  static const GQuark asked = g_quark_from_static_string("lumo-gtk-sort-head-agrees");
  gpointer known = g_object_get_qdata(sort, asked);
  if (known == nullptr) {
    const bool agrees = Filters::keepsHandlersOn(child, sort,
                                                 {head->changedId, head->insertedId, head->hasChildToggledId,
                                                  head->deletedId, head->reorderedId});
    known = GINT_TO_POINTER(agrees ? 1 : 2);
    g_object_set_qdata(sort, asked, known);
  }
  return known == GINT_TO_POINTER(1) ? head : nullptr;
}

// The row `level` holds with `offset`, found as the sort model finds it:
// at its place where the level is in the child's order (not sorted), else
// among the level's rows, one by one, as GTK itself looks it up.
const SortRowHead* sortRowWithOffset(const SortLevelHead* level, int offset) {
  if (offset < 0) return nullptr;
  if (offset < g_sequence_get_length(level->rows)) {
    GSequenceIter* place = g_sequence_get_iter_at_pos(level->rows, offset);
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(place));
    if (row->offset == offset) return row->at == place ? row : nullptr;
  }
  for (GSequenceIter* at = g_sequence_get_begin_iter(level->rows); !g_sequence_iter_is_end(at);
       at = g_sequence_iter_next(at)) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(at));
    if (row->offset == offset) return row->at == at ? row : nullptr;
  }
  return nullptr;
}

// The level of the sort model's rows under `parent`, a top-level row of
// `store` at `parentIndex` (none: the top level), where it has built it.
const SortLevelHead* sortLevelUnder(const SortHead* head, const GtkTreeIter* parent, int parentIndex) {
  const auto* top = static_cast<const SortLevelHead*>(head->root);
  if (top == nullptr || parent == nullptr) return top;
  const SortRowHead* above = sortRowWithOffset(top, parentIndex);
  return above != nullptr ? above->children : nullptr;
}

// Whether the sort model sorts its rows.
bool sorts(::GObject* sort) {
  int column = 0;
  GtkSortType order = GTK_SORT_ASCENDING;
  if (gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sort), &column, &order)) return true;
  return column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
         gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(sort));
}

// The value `row` of `store` sorts by in `column`, `cells` written first
// where they are its.
bool sortValueOf(GtkTreeModel* store, const GtkTreeIter& row, int column, const StoreCells& cells, ::GValue& value) {
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  if (written->user_data == row.user_data) {
    if (const Lumo::Base::GValue* cell = writtenTo(cells, column)) return storedAs(store, column, *cell, value);
  }
  gtk_tree_model_get_value(store, const_cast<GtkTreeIter*>(&row), column, &value);
  return true;
}

// Whether two rows of the store are equal in the sort model's order of
// `column`, known where GTK's order of the column's values decides it.
bool equalRows(GtkTreeModel* store, const GtkTreeIter& a, const GtkTreeIter& b, int column, const StoreCells& cells,
               bool& known) {
  ::GValue x = G_VALUE_INIT, y = G_VALUE_INIT;
  int order = 1;
  known = known && sortValueOf(store, a, column, cells, x) && sortValueOf(store, b, column, cells, y) &&
          compareAsGtk(&x, &y, order);
  if (G_IS_VALUE(&x)) g_value_unset(&x);
  if (G_IS_VALUE(&y)) g_value_unset(&y);
  return order == 0;
}

// What a sort model over `store` itself does with the write of a row at
// `index` of the removed row's level: it finds the row with that offset,
// which is the removed one at the removed index, and sorts it anew where
// it sorts its rows: GLib compares it with the row before it and then with
// the one after it, and leaves it there where either equals it; else it
// searches its place among the level's rows.
Filters::RemovalWrite sortToldOfWrite(::GObject* sort, GtkTreeModel* store, const StoreCells& cells,
                                      const GtkTreeIter* parent, int parentIndex, int removed, int index) {
  Filters::RemovalWrite seen;
  const SortHead* head = sortRecordOf(sort);
  if (head == nullptr) return seen;
  seen.known = true;
  const SortLevelHead* level = index >= 0 ? sortLevelUnder(head, parent, parentIndex) : nullptr;
  const SortRowHead* found = level != nullptr ? sortRowWithOffset(level, index) : nullptr;
  if (found == nullptr) return seen;
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  seen.told = Told::Changed;
  seen.toldRow = found->childRow;
  // A row it holds at its index (one put in since, which it has heard of)
  // it finds as it is.
  seen.removedRow = index == removed && found->childRow.user_data != written->user_data;
  if (g_sequence_get_length(level->rows) < 2 || !sorts(sort)) return seen;
  if (seen.removedRow) {
    seen.breaks = true;
    return seen;
  }
  int column = 0;
  GtkSortType order = GTK_SORT_ASCENDING;
  if (!gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sort), &column, &order) || column < 0 ||
      column >= gtk_tree_model_get_n_columns(store)) {
    seen.known = false;
    return seen;
  }
  bool known = true;
  GSequenceIter* before = g_sequence_iter_prev(found->at);
  if (before != found->at) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(before));
    if (row->offset == removed) seen.breaks = true;
    else if (equalRows(store, row->childRow, found->childRow, column, cells, known)) return seen;
  }
  GSequenceIter* after = g_sequence_iter_next(found->at);
  if (!seen.breaks && !g_sequence_iter_is_end(after)) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(after));
    if (row->offset != removed && equalRows(store, row->childRow, found->childRow, column, cells, known)) return seen;
  }
  seen.breaks = true;
  seen.known = known;
  return seen;
}

// The model a filter or a sort model listens to.
::GObject* childOf(::GObject* model) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return G_OBJECT(gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model)));
  if (GTK_IS_TREE_MODEL_SORT(model)) return G_OBJECT(gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model)));
  return nullptr;
}

// The store's row that `row`, a row `model` holds (a model of the chain
// over `store`), stands for: a filter's and a sort model's record of a row
// starts alike, with the iterator of the child's row, the level of its
// children and its place among the child's rows. The iterator names the
// child's own record where the child's iterators persist; a sort model's
// row, which the model over it does not keep, is found at that place in
// its level, a child of a top-level row (`above`, its parent's record in
// `model`) among the children of the child's row at its parent's place.
// `removed` where it is the removed row, which `listener`, the model over
// the store yet to hear, holds at `removedIndex` of the top level, or of
// the level below a parent where `below`.
bool storeRowOf(::GObject* model, const SortRowHead* row, const SortRowHead* above, GtkTreeModel* store,
                ::GObject* listener, int removedIndex, bool below, GtkTreeIter& stored, bool& removed) {
  removed = false;
  for (int depth = 0; depth <= 3; ++depth) {
    if (model == listener && row->offset == removedIndex && (above != nullptr) == below) removed = true;
    ::GObject* child = childOf(model);
    if (child == G_OBJECT(store)) {
      stored = row->childRow;
      return true;
    }
    if (child == nullptr) return false;
    if ((gtk_tree_model_get_flags(GTK_TREE_MODEL(child)) & GTK_TREE_MODEL_ITERS_PERSIST) != 0) {
      row = static_cast<const SortRowHead*>(row->childRow.user_data2);
      if (above != nullptr) above = static_cast<const SortRowHead*>(above->childRow.user_data2);
    } else {
      const SortHead* head = GTK_IS_TREE_MODEL_SORT(child) ? sortRecordOf(child) : nullptr;
      const auto* level = head != nullptr ? static_cast<const SortLevelHead*>(head->root) : nullptr;
      if (level != nullptr && above != nullptr) {
        if (above->offset < 0 || above->offset >= g_sequence_get_length(level->rows)) return false;
        above = static_cast<const SortRowHead*>(g_sequence_get(g_sequence_get_iter_at_pos(level->rows, above->offset)));
        level = above != nullptr ? above->children : nullptr;
      }
      if (level == nullptr || row->offset < 0 || row->offset >= g_sequence_get_length(level->rows)) return false;
      row = static_cast<const SortRowHead*>(g_sequence_get(g_sequence_get_iter_at_pos(level->rows, row->offset)));
    }
    if (row == nullptr) return false;
    model = child;
  }
  return false;
}

// Where a sort model over the chain holds the rows of the removed row's
// level: its top level, or the children of its row standing for `parent`
// (`above`); none where it has not built that level.
struct SortLevelAt {
  const SortLevelHead* level = nullptr;
  const SortRowHead* above = nullptr;
  bool read = false;  // false where its record, or its row of the parent, is not read
};

SortLevelAt removedLevelOf(::GObject* sort, const SortHead* head, GtkTreeModel* store, const GtkTreeIter* parent,
                           ::GObject* listener, int removed) {
  SortLevelAt at;
  const auto* top = static_cast<const SortLevelHead*>(head->root);
  if (top == nullptr || parent == nullptr) {
    at.level = top;
    at.read = true;
    return at;
  }
  for (GSequenceIter* place = g_sequence_get_begin_iter(top->rows); !g_sequence_iter_is_end(place);
       place = g_sequence_iter_next(place)) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(place));
    GtkTreeIter stored;
    bool isRemoved = false;
    if (!storeRowOf(sort, row, nullptr, store, listener, removed, true, stored, isRemoved)) return at;
    if (stored.user_data != parent->user_data) continue;
    at.above = row;
    at.level = row->children;
    at.read = true;
    return at;
  }
  at.read = true;
  return at;
}

// Whether a sort model over the chain, sorting, told the row `told` of the
// store changed, leaves it in place without searching its place: GLib
// compares it with the row before it, then with the one after it, and
// leaves it where either equals it; a comparison with the removed row, or
// a search, reads the removed one (which rows the search compares, GLib's
// sequence decides). Read from its record and the store's rows; `unbuilt`
// where it holds no level of the told row, which it then passes over.
bool sortLeavesInPlace(::GObject* sort, GtkTreeModel* store, const GtkTreeIter& told, const StoreCells& cells,
                       ::GObject* listener, int removed, const GtkTreeIter* parent, bool& unbuilt) {
  unbuilt = false;
  const SortHead* head = sortRecordOf(sort);
  int column = 0;
  GtkSortType order = GTK_SORT_ASCENDING;
  if (head == nullptr || head->root == nullptr ||
      !gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sort), &column, &order) || column < 0 ||
      column >= gtk_tree_model_get_n_columns(store)) {
    return false;
  }
  const SortLevelAt at = removedLevelOf(sort, head, store, parent, listener, removed);
  if (!at.read) return false;
  if (at.level == nullptr) {
    unbuilt = true;
    return false;
  }
  const bool below = parent != nullptr;
  for (GSequenceIter* place = g_sequence_get_begin_iter(at.level->rows); !g_sequence_iter_is_end(place);
       place = g_sequence_iter_next(place)) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(place));
    GtkTreeIter stored;
    bool isRemoved = false;
    if (!storeRowOf(sort, row, at.above, store, listener, removed, below, stored, isRemoved)) return false;
    if (isRemoved || stored.user_data != told.user_data) continue;
    bool known = true;
    for (GSequenceIter* beside : {g_sequence_iter_prev(place), g_sequence_iter_next(place)}) {
      if (beside == place || g_sequence_iter_is_end(beside)) continue;
      const auto* other = static_cast<const SortRowHead*>(g_sequence_get(beside));
      GtkTreeIter neighbour;
      if (!storeRowOf(sort, other, at.above, store, listener, removed, below, neighbour, isRemoved) || isRemoved) {
        return false;
      }
      if (equalRows(store, neighbour, stored, column, cells, known)) return known;
    }
    return false;
  }
  return false;
}

// Whether a filter deciding by its visible column shows `row` of `store`,
// before the write of `cells` or once written.
bool showsByColumn(const Filters::Record& record, GtkTreeModel* store, const GtkTreeIter& row, const StoreCells& cells,
                   bool written, bool& known) {
  if (record.visibleColumn >= gtk_tree_model_get_n_columns(store)) {
    known = false;
    return false;
  }
  ::GValue value = G_VALUE_INIT;
  const auto* writtenRow = static_cast<const GtkTreeIter*>(cells.row);
  const Lumo::Base::GValue* cell = writtenTo(cells, record.visibleColumn);
  if (written && cell != nullptr && writtenRow->user_data == row.user_data) {
    known = storedAs(store, record.visibleColumn, *cell, value) && known;
  } else {
    gtk_tree_model_get_value(store, const_cast<GtkTreeIter*>(&row), record.visibleColumn, &value);
  }
  bool truth = false;
  known = truthOf(&value, truth) && known;
  g_value_unset(&value);
  return truth;
}

// What a model over the one below hears of the write: `told` of a row of
// the removed row's level, the removed row's where `removedRow`, else the
// store's `toldRow`.
struct Telling {
  Told told;
  bool removedRow;
  GtkTreeIter toldRow;
  bool ofLevel;  // the written row is of the removed row's level
  ::GObject* listener;  // the model over the store
  int removed;
  const GtkTreeIter* parent;  // the removed row's parent, if any
};

// Whether a model over the one below, told `telling`, or one over it,
// breaks (`found`: the models found over the store's listeners). Each
// holds the rows the one below holds, in step with it. Told of the removed
// row, a filter deciding by its column reads it, and one of a tree store's
// rows asks whether it has children; told of another row than the written
// one of that level, a filter whose showing of the written row the write
// changes is left showing it as before; a sort model that sorts compares the told row with
// the rows beside it, the removed one among them.
bool overBreaks(::GObject* below, const Telling& telling, GtkTreeModel* store, const StoreCells& cells,
                const std::vector<::GObject*>& found, int depth) {
  if (depth > 3) return false;
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  const bool toldWritten = !telling.removedRow && telling.toldRow.user_data == written->user_data;
  for (::GObject* model : found) {
    if (childOf(model) != below) continue;
    Telling passed = telling;
    if (GTK_IS_TREE_MODEL_SORT(model)) {
      const SortHead* head = sortRecordOf(model);
      if (head == nullptr || head->root == nullptr) continue;
      if (telling.told == Told::Nothing || telling.told == Told::Hidden) continue;
      if (sorts(model)) {
        bool unbuilt = false;
        if (telling.told != Told::Changed || telling.removedRow || !telling.ofLevel ||
            !sortLeavesInPlace(model, store, telling.toldRow, cells, telling.listener, telling.removed,
                               telling.parent, unbuilt)) {
          if (!unbuilt) return true;
        }
      }
    } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
      const Filters::Record record = Filters::recordOf(model);
      if (!record.read || record.underRoot || record.visibleFunction) continue;
      if (record.visibleColumn >= 0) {
        bool known = true;
        const bool before = showsByColumn(record, store, *written, cells, false, known);
        const bool after = showsByColumn(record, store, *written, cells, true, known);
        if (!known) continue;
        if (telling.ofLevel && !toldWritten && before != after) return true;
        if (telling.told == Told::Nothing || telling.told == Told::Hidden) continue;
        if (telling.removedRow || !record.built) return true;
        const bool was = showsByColumn(record, store, telling.toldRow, cells, false, known);
        const bool now = showsByColumn(record, store, telling.toldRow, cells, true, known);
        if (!known) continue;
        passed.told = was ? (now ? Told::Changed : Told::Hidden) : (now ? Told::Shown : Told::Nothing);
      } else {
        if (telling.told == Told::Nothing || telling.told == Told::Hidden) continue;
        if (telling.removedRow && GTK_IS_TREE_STORE(store) && telling.told == Told::Changed) return true;
      }
    } else {
      continue;
    }
    if (overBreaks(model, passed, store, cells, found, depth + 1)) return true;
  }
  return false;
}

// Whether a filter deciding by its visible column shows a row put in with
// `cells` (none: put in empty, which it does not show), known where GTK's
// value of the cell tells it.
bool showsNewRow(const Filters::Record& record, GtkTreeModel* store, const StoreCells* cells, bool& known) {
  const Lumo::Base::GValue* cell = cells != nullptr ? writtenTo(*cells, record.visibleColumn) : nullptr;
  if (cell == nullptr) return false;
  ::GValue value = G_VALUE_INIT;
  bool truth = false;
  known = storedAs(store, record.visibleColumn, *cell, value) && truthOf(&value, truth) && known;
  if (G_IS_VALUE(&value)) g_value_unset(&value);
  return truth;
}

// Whether a sort model that sorts, over `below` among `found` and holding
// its rows, is told of a row put in (at `below`'s `depth` in the chain):
// told by the filters and unsorted sort models between that show it.
bool sortOverToldOfInsertion(::GObject* below, GtkTreeModel* store, const StoreCells* cells,
                             const std::vector<::GObject*>& found, int depth) {
  if (depth > 3) return false;
  for (::GObject* model : found) {
    if (childOf(model) != below) continue;
    if (GTK_IS_TREE_MODEL_SORT(model)) {
      const SortHead* head = sortRecordOf(model);
      if (head == nullptr || head->root == nullptr) continue;
      if (sorts(model)) return true;
    } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
      const Filters::Record record = Filters::recordOf(model);
      if (!record.read || !record.built || record.underRoot || record.visibleFunction) continue;
      bool known = true;
      if (record.visibleColumn >= 0 && !(showsNewRow(record, store, cells, known) && known)) continue;
    } else {
      continue;
    }
    if (sortOverToldOfInsertion(model, store, cells, found, depth + 1)) return true;
  }
  return false;
}

// Whether a filter deciding by its visible column shows a row of the
// store's top level from `from` on (or cannot read one's cell).
bool showsFrom(const Filters::Record& record, GtkTreeModel* store, int from) {
  bool known = true;
  GtkTreeIter row;
  const StoreCells none{};
  bool more = from >= 0 && gtk_tree_model_iter_nth_child(store, &row, nullptr, from);
  for (; more; more = gtk_tree_model_iter_next(store, &row)) {
    if (showsByColumn(record, store, row, none, false, known) || !known) return true;
  }
  return false;
}

// Whether a filter deciding by its visible column, holding no level, is
// left out of step by a row put in at `index` of the top level inside the
// removal of the top-level row at `removed`: it builds the level at the
// insertion from the store's rows, then takes out the row it finds at the
// removed index and moves up those after it. Clean only where the row is
// put in before the removed index and the store's rows from there on once
// it is in are all rows its column hides (C under valgrind: the last row
// removed, a row put in before it, the row then at its index hidden); a
// row put in at or after it breaks there, and so does a cell it cannot read.
bool builtLevelBreaks(const Filters::Record& record, GtkTreeModel* store, int removed, int index) {
  if (record.visibleFunction || record.visibleColumn < 0 || index < 0 || index >= removed) return true;
  // The rows from the removed index on once the new row is in: one place
  // before it now.
  return showsFrom(record, store, removed - 1);
}

// Whether a filter holding no level is left out of step by a row put in
// below a top-level row inside the removal of the top-level row at
// `removed`: it builds its top level at the insertion from the store's
// rows, then takes out the row it holds at the removed index. Clean where
// it holds none there, which a filter deciding by its column tells from the
// store's rows from that index on, and one showing every row from their
// count (C under valgrind: the last row removed, a child put in below
// another).
bool builtLevelBreaksBelow(const Filters::Record& record, GtkTreeModel* store, int removed) {
  if (record.visibleFunction) return true;
  if (record.visibleColumn < 0) return removed < gtk_tree_model_iter_n_children(store, nullptr);
  return showsFrom(record, store, removed);
}

// Whether a sort model among `found` lies directly over a filter of the
// chain from `listener` up (the listener itself or a model over it) that
// shows `parent`, the store's row a child goes in below: the filter, holding
// no level, builds it at the insertion and tells the sort model of the new
// child while its own rows are out of step, which the sort model then
// cannot convert (C under valgrind: GTK's critical). A filter showing rows
// by a function or every row is taken to show it.
bool sortOverFilterShowing(::GObject* listener, GtkTreeModel* store, const GtkTreeIter* parent,
                           const std::vector<::GObject*>& found) {
  for (::GObject* model : found) {
    ::GObject* filter = GTK_IS_TREE_MODEL_SORT(model) ? childOf(model) : nullptr;
    if (filter == nullptr || !GTK_IS_TREE_MODEL_FILTER(filter)) continue;
    bool over = false;
    for (::GObject* below = filter; below != nullptr && !over; below = childOf(below)) over = below == listener;
    if (!over) continue;
    const Filters::Record record = Filters::recordOf(filter);
    if (!record.read || record.visibleFunction || record.visibleColumn < 0 || parent == nullptr) return true;
    bool known = true;
    if (showsByColumn(record, store, *parent, StoreCells{}, false, known) || !known) return true;
  }
  return false;
}

}  // namespace

bool topLevelRowHeld(::GObject* model, GtkTreeModel* store, int index, GtkTreeIter& row) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return Filters::topLevelRowAt(model, store, index, row);
  const SortHead* head = GTK_IS_TREE_MODEL_SORT(model) ? sortRecordOf(model) : nullptr;
  if (head == nullptr || head->childModel != store || head->root == nullptr) return false;
  const SortRowHead* held = sortRowWithOffset(static_cast<const SortLevelHead*>(head->root), index);
  if (held == nullptr) return false;
  row = held->childRow;
  return true;
}

namespace {

// Whether a filter over `model` among `over`, or over sort models over it,
// shows the new row's parent once `cells` are written and has built its
// top level: told the parent changed, it asks for the parent's children,
// which each sort model between asks of the one below.
bool filterOverSortsAsks(::GObject* model, GtkTreeModel* store, const StoreCells& cells,
                         const std::vector<::GObject*>& over, int depth) {
  if (depth > 3) return false;
  for (::GObject* above : over) {
    if (childOf(above) != model) continue;
    if (GTK_IS_TREE_MODEL_SORT(above)) {
      if (filterOverSortsAsks(above, store, cells, over, depth + 1)) return true;
      continue;
    }
    if (!GTK_IS_TREE_MODEL_FILTER(above)) continue;
    const Filters::Record record = Filters::recordOf(above);
    if (!record.read || !record.built || record.underRoot || record.visibleFunction) continue;
    bool known = true;
    if (record.visibleColumn < 0 || (Filters::showsOnceWritten(above, record, store, cells, known) && known)) {
      return true;
    }
  }
  return false;
}

// Whether `sort`, over `listener`, a model over the store, holds the
// level of the children of `parent`, the store's top-level row at
// `parentIndex`: its row of the parent has it. Over a filter showing every
// row, whose rows stand at the store's indices and whose iterators do not
// persist, that row is the one at the parent's index; over a sort model,
// found through the rows it holds.
bool holdsChildrenOf(::GObject* sort, ::GObject* listener, GtkTreeModel* store, const GtkTreeIter& parent,
                     int parentIndex) {
  const SortHead* head = sortRecordOf(sort);
  const auto* top = head != nullptr ? static_cast<const SortLevelHead*>(head->root) : nullptr;
  if (top == nullptr) return false;
  if (GTK_IS_TREE_MODEL_FILTER(listener)) {
    const SortRowHead* row = sortRowWithOffset(top, parentIndex);
    return row != nullptr && row->children != nullptr;
  }
  for (GSequenceIter* place = g_sequence_get_begin_iter(top->rows); !g_sequence_iter_is_end(place);
       place = g_sequence_iter_next(place)) {
    const auto* row = static_cast<const SortRowHead*>(g_sequence_get(place));
    GtkTreeIter stored;
    bool removed = false;
    if (!storeRowOf(sort, row, nullptr, store, nullptr, -1, false, stored, removed)) return false;
    if (stored.user_data == parent.user_data) return row->children != nullptr;
  }
  return false;
}

// Whether a write hiding `parent` breaks `listener`, a sort model or a
// filter showing every row over the store, yet to hear of the new row and
// holding the parent's children, with a sort model over it holding them
// too and a filter by its visible column over that, which shows the
// parent before the write and hides it once written (C: the sort model
// holds a row of the parent's children too few once told of the new row).
// Where a filter by its column is the listener, or no sort model stands
// between, C is clean.
bool parentHiddenOverSortBreaks(::GObject* listener, GtkTreeModel* store, const StoreCells& cells,
                                const GtkTreeIter& parent, int parentIndex, const std::vector<::GObject*>& over) {
  GtkTreeIter held;
  if (!topLevelRowHeld(listener, store, parentIndex, held) || held.user_data != parent.user_data) return false;
  for (::GObject* sort : over) {
    if (!GTK_IS_TREE_MODEL_SORT(sort) || childOf(sort) != listener || !holdsChildrenOf(sort, listener, store, parent, parentIndex)) {
      continue;
    }
    for (::GObject* filter : over) {
      if (!GTK_IS_TREE_MODEL_FILTER(filter) || childOf(filter) != sort) continue;
      const Filters::Record record = Filters::recordOf(filter);
      if (!record.read || !record.built || record.underRoot || record.visibleFunction || record.visibleColumn < 0) {
        continue;
      }
      bool known = true;
      const bool before = showsByColumn(record, store, parent, cells, false, known);
      const bool after = showsByColumn(record, store, parent, cells, true, known);
      if (known && before && !after) return true;
    }
  }
  return false;
}

}  // namespace

bool parentWriteBuildsSortLevel(::GObject* listener, GtkTreeModel* store, const StoreCells& cells,
                                const GtkTreeIter& parent, int parentIndex, const std::vector<::GObject*>& over) {
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  if (written == nullptr || written->user_data != parent.user_data) return false;
  const SortHead* head = sortRecordOf(listener);
  if (head != nullptr ? head->childModel != store || head->root == nullptr : !GTK_IS_TREE_MODEL_FILTER(listener)) {
    return false;
  }
  if (head == nullptr) {
    // A filter showing every row, whose parent a write hides under a sort
    // model over it: that sort model is looked for before its record is
    // read (a thread's count written under a filter a view shows pays
    // that look alone).
    const auto sortOver = [listener](::GObject* model) {
      return G_OBJECT_TYPE(model) == GTK_TYPE_TREE_MODEL_SORT && childOf(model) == listener;
    };
    if (std::none_of(over.begin(), over.end(), sortOver)) return false;
    const Filters::Record record = Filters::recordOf(listener);
    if (!record.read || !record.built || record.underRoot || record.visibleFunction || record.visibleColumn >= 0) {
      return false;
    }
  }
  if (parentHiddenOverSortBreaks(listener, store, cells, parent, parentIndex, over)) return true;
  if (head == nullptr) return false;
  const SortRowHead* above = sortRowWithOffset(static_cast<const SortLevelHead*>(head->root), parentIndex);
  if (above == nullptr || above->childRow.user_data != parent.user_data || above->children != nullptr) return false;
  return filterOverSortsAsks(listener, store, cells, over, 2);
}

bool writeBeforeRemovalBreaks(::GObject* listener, GtkTreeModel* store, const StoreCells& cells,
                              const GtkTreeIter* parent, int parentIndex, int removed, int index, int aboveIndex,
                              bool clearing, const std::vector<::GObject*>& found) {
  Filters::RemovalWrite seen;
  if (GTK_IS_TREE_MODEL_FILTER(listener)) {
    seen = Filters::writeBeforeRemovalHeard(listener, store, cells, parent, parentIndex, removed, index, aboveIndex);
  } else if (GTK_IS_TREE_MODEL_SORT(listener)) {
    seen = sortToldOfWrite(listener, store, cells, parent, parentIndex, removed, index);
  }
  if (!seen.known) return false;
  // A list store's clear goes on to remove every row: a filter holding
  // other rows than the store's meanwhile is left holding none, as the
  // store; what reads the removed row breaks.
  const bool outOfStepBreaks = !clearing || !GTK_IS_TREE_MODEL_FILTER(listener);
  return (seen.breaks && (outOfStepBreaks || seen.readsRemoved)) ||
         overBreaks(listener, {seen.told, seen.removedRow, seen.toldRow, index >= 0, listener, removed, parent}, store,
                    cells, found, 2);
}

bool insertionBeforeRemovalBreaks(::GObject* listener, GtkTreeModel* store, const StoreCells* cells,
                                  const GtkTreeIter* parent, bool topLevel, int removed, int index, bool clearing,
                                  const std::vector<::GObject*>& found) {
  // A list store's clear goes on to remove every row: a level built out of
  // step meanwhile is left holding none, as the store, and holds no
  // removed row to read.
  const bool buildBreaks = !clearing;
  if (GTK_IS_TREE_MODEL_FILTER(listener)) {
    const Filters::Record record = Filters::recordOf(listener);
    if (!record.read || record.underRoot) return false;
    if (!record.built) {
      return buildBreaks && (topLevel ? builtLevelBreaks(record, store, removed, index)
                                      : builtLevelBreaksBelow(record, store, removed) ||
                                            sortOverFilterShowing(listener, store, parent, found));
    }
    if (!topLevel) return false;
    // Which rows a visible function shows, the judgement cannot tell.
    if (record.visibleFunction) return false;
    bool known = true;
    if (record.visibleColumn >= 0 && !(showsNewRow(record, store, cells, known) && known)) return false;
  } else if (GTK_IS_TREE_MODEL_SORT(listener)) {
    const SortHead* head = sortRecordOf(listener);
    if (head == nullptr) return false;
    // Built below a row, the level holds no row at the removed index where
    // the last was removed.
    if (head->root == nullptr) {
      return buildBreaks && (topLevel || removed < gtk_tree_model_iter_n_children(store, nullptr) ||
                             sortOverFilterShowing(listener, store, parent, found));
    }
    if (!topLevel) return false;
    // A level it holds has the removed row at least.
    if (sorts(listener)) return true;
  } else {
    return false;
  }
  return sortOverToldOfInsertion(listener, store, cells, found, 2);
}

bool sortMayHoldChildrenOf(::GObject* sort, GtkTreeModel* store, int offset, const GtkTreeIter& row) {
  const SortHead* head = sortRecordOf(sort);
  if (head == nullptr || head->childModel != store || head->root == nullptr) return true;
  const SortRowHead* held = sortRowWithOffset(static_cast<const SortLevelHead*>(head->root), offset);
  return held == nullptr || held->childRow.user_data != row.user_data || held->children != nullptr;
}

bool holdsTopLevel(::GObject* model, GtkTreeModel* store) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) {
    const Filters::Record record = Filters::recordOf(model);
    return record.read && record.built && !record.underRoot;
  }
  const SortHead* head = GTK_IS_TREE_MODEL_SORT(model) ? sortRecordOf(model) : nullptr;
  return head != nullptr && head->childModel == store && head->root != nullptr;
}

bool everyRowFilterFirstFrom(::GObject* listener, const std::vector<::GObject*>& found) {
  const auto showsEvery = [](::GObject* model) {
    const Filters::Record record = Filters::recordOf(model);
    return record.read && !record.visibleFunction && record.visibleColumn < 0 && !record.underRoot;
  };
  if (GTK_IS_TREE_MODEL_FILTER(listener)) return showsEvery(listener);
  for (::GObject* model : found) {
    if (!GTK_IS_TREE_MODEL_FILTER(model)) continue;
    // The filter nearest the listener: sort models alone between them.
    ::GObject* below = childOf(model);
    while (below != nullptr && below != listener && GTK_IS_TREE_MODEL_SORT(below)) below = childOf(below);
    if (below == listener && showsEvery(model)) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards::Changes

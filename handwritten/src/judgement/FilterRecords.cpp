// A filter's own record, read where GTK's functions agree with it, and
// what the filter shows, asked as the filter asks itself.
#include "FilterRecords.hpp"

#include <algorithm>
#include <cstddef>

#include "FilterHides.hpp"

namespace Lumo::Gtk::Guards::Filters {

namespace {

// The head of GTK 3's own record of a filter, up to the ids of its
// handlers on its child model.
struct FilterHead {
  GtkTreeModel* childModel;
  gpointer root;
  GtkTreePath* virtualRoot;
  gint stamp;
  guint childFlags;
  gint zeroRefCount;
  gint visibleColumn;
  GtkTreeModelFilterVisibleFunc visibleFunc;
  gpointer visibleData;
  GDestroyNotify visibleDestroy;
  GType* modifyTypes;
  GtkTreeModelFilterModifyFunc modifyFunc;
  gpointer modifyData;
  GDestroyNotify modifyDestroy;
  gint modifyNColumns;
  guint flags;
  gulong changedId;
  gulong insertedId;
  gulong hasChildToggledId;
  gulong deletedId;
  gulong reorderedId;
};

// The head of GTK 3's own record of one level of a filter: every row it
// holds, and those of them it shows, in the order of the child's rows.
struct FilterLevelHead {
  GSequence* rows;
  GSequence* shownRows;
};

// The head of a row a filter's level holds: the child's iterator of it,
// which a filter over a model whose iterators persist keeps, the level of
// its children once built, its place among its siblings, the counts of
// references on it, its clients' and its own, and whether it shows it.
struct FilterRowHead {
  GtkTreeIter childRow;
  const FilterLevelHead* children;
  gint offset;
  gint refCount;
  gint extRefCount;
  gint zeroRefCount;
  GSequenceIter* shownAt;  // its entry among the rows the level shows, if shown
};

// Whether the head agrees with what GLib and GTK's functions tell of the
// filter: its child model, the handlers it keeps on it, and its virtual
// root. A filter is given its child model and its root as it is made and
// keeps both for life, and its handlers with them: asked once a filter,
// the answer kept with it.
bool headAgrees(::GObject* filter, const FilterHead* head, GtkTreeModel* child) {
  static const GQuark asked = g_quark_from_static_string("lumo-gtk-filter-head-agrees");
  const gpointer known = g_object_get_qdata(filter, asked);
  if (known != nullptr) return known == GINT_TO_POINTER(1);
  const bool agrees = keepsHandlersOn(child, filter,
                                      {head->changedId, head->insertedId, head->hasChildToggledId, head->deletedId,
                                       head->reorderedId}) &&
                      hasVirtualRoot(filter) == (head->virtualRoot != nullptr);
  g_object_set_qdata(filter, asked, GINT_TO_POINTER(agrees ? 1 : 2));
  return agrees;
}

}  // namespace

bool keepsHandlersOn(GtkTreeModel* child, ::GObject* model, const RowSignalHandlers& ids) {
  static constexpr const char* signals[] = {"row-changed", "row-inserted", "row-has-child-toggled", "row-deleted",
                                            "rows-reordered"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const guint signal = g_signal_lookup(signals[i], GTK_TYPE_TREE_MODEL);
    const auto match = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
    if (g_signal_handler_find(child, match, signal, 0, nullptr, nullptr, model) != ids[i]) return false;
  }
  return true;
}

bool hasVirtualRoot(::GObject* filter) {
  // A filter is given its root as it is made, for life: asked once, the
  // answer kept with it.
  static const GQuark asked = g_quark_from_static_string("lumo-gtk-filter-under-root");
  if (const gpointer known = g_object_get_qdata(filter, asked)) return known == GINT_TO_POINTER(1);
  GtkTreePath* root = nullptr;
  g_object_get(filter, "virtual-root", &root, nullptr);
  const bool under = root != nullptr;
  if (root != nullptr) gtk_tree_path_free(root);
  g_object_set_qdata(filter, asked, GINT_TO_POINTER(under ? 1 : 2));
  return under;
}

Record recordOf(::GObject* filter) {
  Record record;
  if (!GTK_IS_TREE_MODEL_FILTER(filter) || GTK_TREE_MODEL_FILTER(filter)->priv == nullptr) return record;
  const auto* head = reinterpret_cast<const FilterHead*>(GTK_TREE_MODEL_FILTER(filter)->priv);
  GtkTreeModel* child = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(filter));
  // A filter let go of its child model (disposed) keeps none.
  if (child == nullptr || head->childModel != child || !headAgrees(filter, head, child)) return record;
  record.read = true;
  record.built = head->root != nullptr;
  record.underRoot = head->virtualRoot != nullptr;
  record.visibleColumn = head->visibleColumn;
  record.stamp = head->stamp;
  record.visibleFunction = head->visibleFunc != nullptr;
  return record;
}

bool buildsEmptyTopLevel(::GObject* filter) {
  const Record record = recordOf(filter);
  if (!record.built || record.underRoot) return false;
  const auto* head = reinterpret_cast<const FilterHead*>(GTK_TREE_MODEL_FILTER(filter)->priv);
  const auto* level = static_cast<const FilterLevelHead*>(head->root);
  return level->rows != nullptr && g_sequence_get_length(level->rows) == 0;
}

namespace {

// The top level `filter` has built, where its record is read and the count
// of rows it shows there agrees with GTK's (built, the filter counts them
// without building anything); nullptr otherwise.
const FilterLevelHead* builtTopLevel(::GObject* filter) {
  const Record record = recordOf(filter);
  if (!record.built || record.underRoot) return nullptr;
  const auto* head = reinterpret_cast<const FilterHead*>(GTK_TREE_MODEL_FILTER(filter)->priv);
  const auto* level = static_cast<const FilterLevelHead*>(head->root);
  if (level->rows == nullptr || level->shownRows == nullptr ||
      g_sequence_get_length(level->shownRows) != gtk_tree_model_iter_n_children(GTK_TREE_MODEL(filter), nullptr)) {
    return nullptr;
  }
  return level;
}

bool isChildRow(const FilterRowHead* held, const GtkTreeIter* row) {
  return held->childRow.stamp == row->stamp && held->childRow.user_data == row->user_data;
}

const FilterRowHead* firstHeld(const FilterLevelHead* level) {
  return static_cast<const FilterRowHead*>(g_sequence_get(g_sequence_get_begin_iter(level->rows)));
}

}  // namespace

bool holdsBeside(::GObject* filter, const GtkTreeIter* row) {
  const FilterLevelHead* level = builtTopLevel(filter);
  if (level == nullptr) return false;
  const int held = g_sequence_get_length(level->rows);
  return held > 1 || (held == 1 && !isChildRow(firstHeld(level), row));
}

bool holdsFirst(::GObject* filter, const GtkTreeIter* row) {
  const FilterLevelHead* level = builtTopLevel(filter);
  return level != nullptr && g_sequence_get_length(level->rows) > 0 && isChildRow(firstHeld(level), row);
}

namespace {

// The place of `row` among its siblings in `store`, counted by the store's
// own steps; `parent` set to its parent, `under` whether it has one.
int placeOf(GtkTreeModel* store, const GtkTreeIter& row, GtkTreeIter& parent, bool& under) {
  GtkTreeIter child = row;
  under = gtk_tree_model_iter_parent(store, &parent, &child);
  GtkTreePath* path = gtk_tree_model_get_path(store, &child);
  const int depth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  const int place = depth > 0 ? gtk_tree_path_get_indices(path)[depth - 1] : -1;
  gtk_tree_path_free(path);
  return place;
}

// Whether `held` is the row of `store` at `place` under `parent`: the
// record read as GTK 3 lays it out, its place not yet moved by a change.
bool holdsRowAt(const FilterRowHead* held, GtkTreeModel* store, const GtkTreeIter* parent, int place) {
  GtkTreeIter row;
  return held->offset == place && gtk_tree_model_iter_nth_child(store, &row, const_cast<GtkTreeIter*>(parent), place) &&
         isChildRow(held, &row);
}

// The row `level` holds at `place` of the rows under `parent`, or nullptr.
const FilterRowHead* heldAt(const FilterLevelHead* level, GtkTreeModel* store, const GtkTreeIter* parent, int place) {
  for (GSequenceIter* at = g_sequence_get_begin_iter(level->rows); !g_sequence_iter_is_end(at);
       at = g_sequence_iter_next(at)) {
    const auto* held = static_cast<const FilterRowHead*>(g_sequence_get(at));
    if (held->offset == place) return holdsRowAt(held, store, parent, place) ? held : nullptr;
  }
  return nullptr;
}

// The level of `filter` holding the rows under `parent` of `store` (the
// top level for none), where it has built it.
const FilterLevelHead* levelUnder(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* parent,
                                  const Record& record) {
  if (!record.built || record.underRoot) return nullptr;
  const auto* head = reinterpret_cast<const FilterHead*>(GTK_TREE_MODEL_FILTER(filter)->priv);
  const auto* level = static_cast<const FilterLevelHead*>(head->root);
  if (parent == nullptr) return level;
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(parent));
  int depth = 0;
  const int* indices = path != nullptr ? gtk_tree_path_get_indices_with_depth(path, &depth) : nullptr;
  GtkTreeIter above, row;
  for (int d = 0; d < depth && level != nullptr; ++d) {
    const FilterRowHead* held = heldAt(level, store, d == 0 ? nullptr : &above, indices[d]);
    level = held != nullptr ? held->children : nullptr;
    if (held != nullptr) row = held->childRow;
    above = row;
  }
  gtk_tree_path_free(path);
  return level;
}

const FilterLevelHead* levelUnder(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* parent) {
  return levelUnder(filter, store, parent, recordOf(filter));
}

// Whether the store tells now of a row put in or of a row's children
// gained or lost, which a filter asks its function of in a level built.
bool tellsRowOfBuiltLevel(GtkTreeModel* store) {
  static const guint inserted = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  static const guint toggled = g_signal_lookup("row-has-child-toggled", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  return hint != nullptr && (hint->signal_id == inserted || hint->signal_id == toggled);
}

}  // namespace

LevelBuild levelBuildAt(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& asked) {
  LevelBuild build;
  if (!GTK_IS_TREE_MODEL_FILTER(filter) || gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(filter)) != store) {
    return build;
  }
  GtkTreeIter parent;
  bool under = false;
  const int place = placeOf(store, asked, parent, under);
  const FilterLevelHead* level = place >= 0 ? levelUnder(filter, store, under ? &parent : nullptr) : nullptr;
  if (level == nullptr || level->rows == nullptr || level->shownRows == nullptr) return build;
  const int held = g_sequence_get_length(level->rows);
  if (held != g_sequence_get_length(level->shownRows)) return build;
  if (held > 0) {
    const auto* last =
        static_cast<const FilterRowHead*>(g_sequence_get(g_sequence_iter_prev(g_sequence_get_end_iter(level->rows))));
    if (last->offset >= place || !holdsRowAt(last, store, under ? &parent : nullptr, last->offset)) return build;
    if (tellsRowOfBuiltLevel(store)) return build;
  }
  build.building = true;
  build.holdsNone = held == 0;
  build.place = place;
  return build;
}

bool holdsLevelOf(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& row) {
  if (!GTK_IS_TREE_MODEL_FILTER(filter) || gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(filter)) != store) {
    return false;
  }
  GtkTreeIter parent, child = row;
  const bool under = gtk_tree_model_iter_parent(store, &parent, &child);
  return levelUnder(filter, store, under ? &parent : nullptr) != nullptr;
}

bool showsEveryRow(::GObject* filter, const Record& record) {
  return record.read && record.built && !record.underRoot && record.visibleColumn < 0 && !record.visibleFunction &&
         decidesAsGtk(GTK_TREE_MODEL(filter));
}

namespace {

// The tree views among `found` that show `filter` directly, or through a
// sort model over it (which holds every row of its child's).
template <class Use>
bool eachViewOf(::GObject* filter, const std::vector<::GObject*>& found, Use use) {
  for (::GObject* candidate : found) {
    if (!GTK_IS_TREE_VIEW(candidate)) continue;
    GtkTreeModel* shown = gtk_tree_view_get_model(GTK_TREE_VIEW(candidate));
    if (GTK_IS_TREE_MODEL_SORT(shown)) shown = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(shown));
    if (G_OBJECT(shown) == filter && use(GTK_TREE_VIEW(candidate))) return true;
  }
  return false;
}

bool holdsRowAt(GtkTreeView* view, int index) {
  GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
  GdkRectangle area{};
  gtk_tree_view_get_background_area(view, path, nullptr, &area);
  gtk_tree_path_free(path);
  return area.height > 0;
}

}  // namespace

bool shownHolding(::GObject* filter, const std::vector<::GObject*>& found, int held) {
  return held >= 1 && eachViewOf(filter, found, [&](GtkTreeView* view) { return holdsRowAt(view, held - 1); });
}

bool shownHoldingNone(::GObject* filter, const std::vector<::GObject*>& found) {
  bool none = false;
  eachViewOf(filter, found, [&](GtkTreeView* view) {
    none = !holdsRowAt(view, 0);
    return true;
  });
  return none;
}

namespace {

// The cursors of the tree views among `found` showing `filter`, which
// shows every row of `store`, on `row` or inside it: as the row goes, each
// moves to the row that follows, which the view then holds a reference on.
// A sort model that sorts has the row's place elsewhere: its views' cursors
// are not counted.
int cursorsOn(::GObject* filter, const std::vector<::GObject*>& found, GtkTreeModel* store, const GtkTreeIter& row) {
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(&row));
  int cursors = 0;
  eachViewOf(filter, found, [&](GtkTreeView* view) {
    GtkTreeModel* shown = gtk_tree_view_get_model(view);
    gint column = 0;
    GtkSortType order = GTK_SORT_ASCENDING;
    if (GTK_IS_TREE_MODEL_SORT(shown) && gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(shown), &column, &order)) {
      return false;
    }
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(view, &cursor, nullptr);
    if (cursor != nullptr && path != nullptr &&
        (gtk_tree_path_compare(cursor, path) == 0 || gtk_tree_path_is_descendant(cursor, path))) {
      ++cursors;
    }
    if (cursor != nullptr) gtk_tree_path_free(cursor);
    return false;
  });
  if (path != nullptr) gtk_tree_path_free(path);
  return cursors;
}

}  // namespace

bool readsRemovedToldRow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& told,
                         const std::vector<::GObject*>& found) {
  const Record record = recordOf(filter);
  if (!record.read) return false;
  if (record.underRoot || record.visibleColumn >= 0 || record.visibleFunction || !decidesAsGtk(GTK_TREE_MODEL(filter))) {
    return true;
  }
  GtkTreeIter parent;
  bool under = false;
  const int place = placeOf(store, told, parent, under);
  const FilterLevelHead* level = place >= 0 ? levelUnder(filter, store, under ? &parent : nullptr) : nullptr;
  if (level == nullptr || level->rows == nullptr || g_sequence_get_length(level->rows) == 0) return false;
  const FilterRowHead* toldHeld = heldAt(level, store, under ? &parent : nullptr, place);
  const FilterRowHead* after = heldAt(level, store, under ? &parent : nullptr, place + 1);
  if (after == nullptr || after->children != nullptr) return false;
  // The filter's own reference on its level's first row passes to the row
  // that follows as the first goes.
  const int firstPassed = toldHeld != nullptr && toldHeld == firstHeld(level) ? 1 : 0;
  return after->refCount + firstPassed + cursorsOn(filter, found, store, told) > 1;
}

bool showsNow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* row) {
  return !hiddenNow(GTK_TREE_MODEL(filter), store, *row);
}

bool showsOnceWritten(::GObject* filter, const Record& record, GtkTreeModel* store, const StoreCells& cells,
                      bool& known) {
  known = record.read && record.visibleColumn >= 0 && !record.visibleFunction &&
          decidesAsGtk(GTK_TREE_MODEL(filter)) && record.visibleColumn < gtk_tree_model_get_n_columns(store);
  if (!known) return false;
  // The store writes the cells in order: the last write of the column stays.
  const ::GValue* written = nullptr;
  for (std::size_t i = 0; i < cells.columns.size() && i < cells.values.size(); ++i) {
    if (cells.columns[i] == record.visibleColumn) written = cells.values[i].cValue();
  }
  // A row put in filled (none yet) starts with every cell empty.
  if (written == nullptr && cells.row == nullptr) return false;
  ::GValue stored = G_VALUE_INIT;
  if (written == nullptr) {
    gtk_tree_model_get_value(store, static_cast<GtkTreeIter*>(const_cast<void*>(cells.row)), record.visibleColumn,
                             &stored);
    written = &stored;
  }
  bool truth = false;
  known = truthOf(written, truth);
  if (G_IS_VALUE(&stored)) g_value_unset(&stored);
  return truth;
}

namespace {

// The order of a level's rows: by their offsets.
gint compareOffsets(gconstpointer a, gconstpointer b, gpointer) {
  const int x = static_cast<const FilterRowHead*>(a)->offset;
  const int y = static_cast<const FilterRowHead*>(b)->offset;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The row `level` holds at `offset`, found as the filter finds it: a
// level's rows are kept in the order of their offsets, each at least its
// place among them, and a level holding every row holds each at its place.
const FilterRowHead* heldWithOffset(const FilterLevelHead* level, int offset) {
  const int held = g_sequence_get_length(level->rows);
  if (held == 0) return nullptr;
  const auto* atPlace =
      static_cast<const FilterRowHead*>(g_sequence_get(g_sequence_get_iter_at_pos(level->rows, std::min(offset, held - 1))));
  if (atPlace->offset == offset) return atPlace;
  if (atPlace->offset < offset) return nullptr;
  FilterRowHead key{};
  key.offset = offset;
  GSequenceIter* found = g_sequence_lookup(level->rows, &key, compareOffsets, nullptr);
  return found != nullptr ? static_cast<const FilterRowHead*>(g_sequence_get(found)) : nullptr;
}

// Whether `level` is a level whose rows, and those it shows, are recorded.
bool recorded(const FilterLevelHead* level) {
  return level != nullptr && level->rows != nullptr && level->shownRows != nullptr;
}

// Whether `level` shows `held`, one of its rows; `read` false where the
// row's entry among those shown is not the level's record of it.
bool showsHeld(const FilterLevelHead* level, const FilterRowHead* held, bool& read) {
  if (held->shownAt == nullptr) return false;
  read = read && g_sequence_iter_get_sequence(held->shownAt) == level->shownRows &&
         g_sequence_get(held->shownAt) == held;
  return true;
}

// Whether a filter deciding by its visible column, or showing every row,
// shows `row` of `store`: `cells` written to it first where they are its.
bool showsAfterWrite(::GObject* filter, const Record& record, GtkTreeModel* store, const GtkTreeIter& row,
                     const StoreCells& cells, bool& known) {
  if (record.visibleColumn < 0) return true;
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  if (written->user_data == row.user_data) return showsOnceWritten(filter, record, store, cells, known);
  if (record.visibleColumn >= gtk_tree_model_get_n_columns(store)) {
    known = false;
    return false;
  }
  ::GValue value = G_VALUE_INIT;
  gtk_tree_model_get_value(store, const_cast<GtkTreeIter*>(&row), record.visibleColumn, &value);
  bool truth = false;
  known = known && truthOf(&value, truth);
  g_value_unset(&value);
  return truth;
}

// Whether the level of the new row's siblings, as GTK builds it at the
// write from the store's rows (the new row among them), holds a row at or
// past `told`, the index the new row is told at, which the filter moves on
// when it is told: a row it shows there. GTK builds the top level, and the
// level of each row it shows there that has children.
bool builtLevelHoldsPastNewRow(::GObject* filter, const Record& record, GtkTreeModel* store, const StoreCells& cells,
                               const GtkTreeIter* parent, int told, bool& known) {
  if (parent != nullptr) {
    GtkTreeIter above;
    if (gtk_tree_model_iter_parent(store, &above, const_cast<GtkTreeIter*>(parent))) return false;
    if (!showsAfterWrite(filter, record, store, *parent, cells, known)) return false;
  }
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_nth_child(store, &row, const_cast<GtkTreeIter*>(parent), told); more && known;
       more = gtk_tree_model_iter_next(store, &row)) {
    if (showsAfterWrite(filter, record, store, row, cells, known)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The record of `filter` where the judgement of a write knows how it
// decides: one of GTK's filters over `store` itself, no virtual root,
// showing every row or by its visible column; `read` false otherwise.
Record decidingRecord(::GObject* filter, GtkTreeModel* store, const StoreCells& cells) {
  if (!GTK_IS_TREE_MODEL_FILTER(filter) || gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(filter)) != store ||
      cells.row == nullptr) {
    return {};
  }
  Record record = recordOf(filter);
  if (record.underRoot || record.visibleFunction || !decidesAsGtk(GTK_TREE_MODEL(filter))) record.read = false;
  return record;
}

}  // namespace

bool writeBuildsLevel(::GObject* filter, GtkTreeModel* store, const StoreCells& cells) {
  const Record record = decidingRecord(filter, store, cells);
  if (!record.read || record.built) return false;
  bool known = true;
  const bool shown =
      showsAfterWrite(filter, record, store, *static_cast<const GtkTreeIter*>(cells.row), cells, known);
  return known && shown;
}

namespace {

// The place of `row` among its siblings in `store`: a list store's row
// tells it from its own entry in the store's sequence, one the judgement
// found the store's; a tree store counts it.
int indexOf(GtkTreeModel* store, const GtkTreeIter& row) {
  if (GTK_IS_LIST_STORE(store)) return g_sequence_iter_get_position(static_cast<GSequenceIter*>(row.user_data));
  GtkTreeIter parent;
  bool under = false;
  return placeOf(store, row, parent, under);
}

// A tree store's row is a node of GLib's tree: its neighbours and its
// parent are its node's links, read with no walk of its siblings.
const GNode* nodeOf(const GtkTreeIter& row) { return static_cast<const GNode*>(row.user_data); }

// Whether `store` is of GTK's tree store class itself, whose rows are such
// nodes: asked by its type alone, where asking whether it is one of the
// class's or a class derived from it cost a list store's write some 100
// instructions (the judgement of another store's counts its rows).
bool isPlainTreeStore(GtkTreeModel* store) { return G_TYPE_FROM_INSTANCE(store) == GTK_TYPE_TREE_STORE; }

// The level of `filter` holding the rows under `parent` of `store`, a tree
// store, the new row's parent, as the store told the new row at `toldPath`:
// the filter's row of each of the new row's ancestors is the one it holds
// at the told index there, where that is the ancestor's own, as a filter
// that has heard every change above the new row holds it. Found by
// counting each ancestor's place among its siblings (levelUnder) where the
// path is not told or the filter holds another row there.
const FilterLevelHead* levelOfNewRow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* parent,
                                     const Record& record, const GtkTreePath* toldPath) {
  constexpr int deepest = 16;
  int depth = 0;
  const int* told = toldPath != nullptr && parent != nullptr && isPlainTreeStore(store)
                        ? gtk_tree_path_get_indices_with_depth(const_cast<GtkTreePath*>(toldPath), &depth)
                        : nullptr;
  if (told == nullptr || depth < 2 || depth > deepest || !record.built || record.underRoot) {
    return levelUnder(filter, store, parent, record);
  }
  const GNode* ancestors[deepest];
  const GNode* node = nodeOf(*parent);
  for (int d = depth - 2; d >= 0; --d, node = node != nullptr ? node->parent : nullptr) ancestors[d] = node;
  // The topmost a top-level row: its parent is the store's root.
  if (node == nullptr || node->parent != nullptr) return levelUnder(filter, store, parent, record);
  const auto* head = reinterpret_cast<const FilterHead*>(GTK_TREE_MODEL_FILTER(filter)->priv);
  const auto* level = static_cast<const FilterLevelHead*>(head->root);
  for (int d = 0; d + 1 < depth && level != nullptr; ++d) {
    const FilterRowHead* held = recorded(level) ? heldWithOffset(level, told[d]) : nullptr;
    if (held == nullptr || held->childRow.user_data != ancestors[d] || held->childRow.stamp != parent->stamp) {
      return levelUnder(filter, store, parent, record);
    }
    level = held->children;
  }
  return level;
}

// Whether the new row `added` of `store`, a tree store, stands at `told`,
// the index the store told it at, among the rows under it in `level`, the
// filter's level of its siblings, which has heard of every row but the new
// one: the filter's row with the greatest offset before `told` is that many
// rows before it (none: the new row is the first).
bool newRowStandsAtTold(const FilterLevelHead* level, const GtkTreeIter& added, int told) {
  const GNode* row = nodeOf(added);
  if (told == 0) return row->prev == nullptr;
  FilterRowHead key{};
  key.offset = told - 1;
  // GLib's search finds the place past every row of an offset up to the
  // key's.
  GSequenceIter* past = g_sequence_search(level->rows, &key, compareOffsets, nullptr);
  if (g_sequence_iter_is_begin(past)) return false;
  const auto* before = static_cast<const FilterRowHead*>(g_sequence_get(g_sequence_iter_prev(past)));
  if (before->childRow.stamp != added.stamp || before->offset < 0 || before->offset >= told) return false;
  const GNode* at = nodeOf(before->childRow);
  for (int steps = told - before->offset; steps > 0 && at != nullptr; --steps) at = at->next;
  return at == row;
}

// The place of `written`, a row of `store` beside the new row `added` in
// its level, against the new row's `told` index: where the new row stands
// at it (newRowStandsAtTold), a tree store's row is read from the nodes'
// links, stepped from the written row both ways at once until one meets
// the new row or the level's start: -1 for a row before the new row, else
// `told` and the rows from the new row to it. Counted among its siblings
// otherwise.
int placeBesideNewRow(GtkTreeModel* store, const FilterLevelHead* level, const GtkTreeIter& written,
                      const GtkTreeIter& added, int told) {
  if (!isPlainTreeStore(store) || written.stamp != added.stamp || !newRowStandsAtTold(level, added, told)) {
    return indexOf(store, written);
  }
  const GNode* row = nodeOf(added);
  const GNode* ahead = nodeOf(written);
  const GNode* behind = ahead;
  if (ahead == row) return told;
  for (int steps = 1;; ++steps) {
    if (ahead != nullptr) {
      ahead = ahead->next;
      if (ahead == row) return -1;
    }
    behind = behind->prev;
    if (behind == row) return told + steps;
    if (behind == nullptr) return -1;
  }
}

// Whether a write of a child of `above`, a row of the new row's level at
// or past the new row's index, breaks the filter, which holds that level:
// it finds `above` by its index, which is the next row's until it is told.
// Holding none there, it takes `above` in there where it shows the child
// once written, which it then moves on with the others as it is told of the
// new row; holding the next row there, it finds the child by its index
// among that row's children, and changes what it shows of that one. The
// written child's own keeps what it showed.
bool childWriteBreaks(::GObject* filter, const Record& record, GtkTreeModel* store, const StoreCells& cells,
                      const GtkTreeIter& above, const GtkTreeIter& added, const GtkTreeIter* parent, int told,
                      const GtkTreePath* toldPath) {
  const FilterLevelHead* level = levelOfNewRow(filter, store, parent, record, toldPath);
  if (!recorded(level)) return false;
  const int index = placeBesideNewRow(store, level, above, added, told);
  if (index < told) return false;
  const GtkTreeIter& written = *static_cast<const GtkTreeIter*>(cells.row);
  // The written child's place among the row's children: the filter finds
  // it by that index, which nothing but a count of them tells.
  const int place = indexOf(store, written);
  bool known = true;
  bool read = true;
  const bool shown = showsAfterWrite(filter, record, store, written, cells, known);
  const FilterRowHead* there = heldWithOffset(level, index);
  if (there == nullptr) return shown && showsAfterWrite(filter, record, store, above, cells, known) && known;
  // The written child's own record, under the row it is a child of.
  const FilterRowHead* ownAbove = heldWithOffset(level, index - 1);
  const FilterLevelHead* ownLevel = ownAbove != nullptr && isChildRow(ownAbove, &above) ? ownAbove->children : nullptr;
  const FilterRowHead* own = recorded(ownLevel) ? heldWithOffset(ownLevel, place) : nullptr;
  const bool ownShown = own != nullptr && isChildRow(own, &written) && showsHeld(ownLevel, own, read);
  const FilterLevelHead* next = there->children;
  const FilterRowHead* found = recorded(next) ? heldWithOffset(next, place) : nullptr;
  const bool breaks = (found != nullptr && showsHeld(next, found, read) != shown) || ownShown != shown;
  return known && read && breaks;
}

// Whether a write of the new row's parent, `above`, a row of the top
// level, breaks the filter, which holds its levels: shown once written, it
// builds the level of the parent's children where it holds none, from the
// store's rows, the new row among them, and takes the new row in again as
// it is told of it (a row's first child put in, the row shown or written).
// The filter's row of the parent is looked for at the place the store told
// first (`parentPlace`), which a filter that has heard every change of the
// level holds it at: counted among its siblings only where it holds
// another row there.
bool parentWriteBreaks(::GObject* filter, const Record& record, GtkTreeModel* store, const StoreCells& cells,
                       const GtkTreeIter& above, int told, int parentPlace) {
  GtkTreeIter top;
  if (gtk_tree_model_iter_parent(store, &top, const_cast<GtkTreeIter*>(&above))) return false;
  const FilterLevelHead* level = levelUnder(filter, store, nullptr, record);
  if (!recorded(level)) return false;
  const FilterRowHead* held = parentPlace >= 0 ? heldWithOffset(level, parentPlace) : nullptr;
  if (held == nullptr || !isChildRow(held, &above)) held = heldWithOffset(level, indexOf(store, above));
  if (held != nullptr && isChildRow(held, &above) && held->children != nullptr) return false;
  bool known = true;
  return builtLevelHoldsPastNewRow(filter, record, store, cells, &above, told, known) && known;
}

}  // namespace

bool writeBeforeNewRowBreaks(::GObject* filter, GtkTreeModel* store, const StoreCells& cells,
                             const GtkTreeIter& added, const GtkTreeIter* parent, int told, int parentPlace,
                             const GtkTreePath* toldPath) {
  const Record record = decidingRecord(filter, store, cells);
  if (!record.read) return false;
  const GtkTreeIter& written = *static_cast<const GtkTreeIter*>(cells.row);
  bool known = true;
  // A row the filter then shows, where it holds no level yet, has it build
  // its levels from the store's rows, the new row among them; told of the
  // new row, it puts it in again.
  if (!record.built) {
    const bool shown = showsAfterWrite(filter, record, store, written, cells, known);
    return known && shown && builtLevelHoldsPastNewRow(filter, record, store, cells, parent, told, known) && known;
  }
  if (parent != nullptr && written.user_data == parent->user_data) {
    return parentWriteBreaks(filter, record, store, cells, written, told, parentPlace);
  }
  // The new row's level waits for the new row: a row of it, or a child of
  // one of its rows, is found by the filter through it; a row of another
  // level where it is (deeper rows are not judged).
  if (written.user_data != added.user_data && GTK_IS_TREE_STORE(store)) {
    GtkTreeIter writtenParent, above;
    const bool writtenUnder = gtk_tree_model_iter_parent(store, &writtenParent, const_cast<GtkTreeIter*>(&written));
    const bool sameLevel = parent != nullptr ? writtenUnder && writtenParent.user_data == parent->user_data
                                             : !writtenUnder;
    if (!sameLevel) {
      if (!writtenUnder) return false;
      const bool parentUnder = gtk_tree_model_iter_parent(store, &above, &writtenParent);
      const bool belowLevel =
          parent != nullptr ? parentUnder && above.user_data == parent->user_data : !parentUnder;
      return belowLevel &&
             childWriteBreaks(filter, record, store, cells, writtenParent, added, parent, told, toldPath);
    }
  }
  const FilterLevelHead* level = levelOfNewRow(filter, store, parent, record, toldPath);
  if (!recorded(level)) return false;
  const int index = placeBesideNewRow(store, level, written, added, told);
  if (index < told) return false;
  // The filter finds the written row by its index among the rows it holds,
  // which stand at their index before the new row: from the new row's on,
  // at that index stands the row after the written one. It changes what
  // it shows of that row, or, holding none there, takes the written row in
  // there, which it then moves on with the others as it is told of the new
  // row; the written row's own keeps what it showed.
  bool read = true;
  const FilterRowHead* there = heldWithOffset(level, index);
  const bool thereShown = there != nullptr && showsHeld(level, there, read);
  const bool shown = showsAfterWrite(filter, record, store, written, cells, known);
  bool breaks = false;
  if (index == told) {
    breaks = there != nullptr ? thereShown != shown : shown;
  } else {
    const FilterRowHead* own = heldWithOffset(level, index - 1);
    const bool ownShown = own != nullptr && isChildRow(own, &written) && showsHeld(level, own, read);
    breaks = there != nullptr ? (thereShown != shown || ownShown != shown) : (shown || ownShown);
  }
  return known && read && breaks;
}

bool topLevelRowAt(::GObject* filter, GtkTreeModel* store, int index, GtkTreeIter& row) {
  const Record record = recordOf(filter);
  if (!record.read || gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(filter)) != store) return false;
  const FilterLevelHead* level = levelUnder(filter, store, nullptr, record);
  const FilterRowHead* held = recorded(level) ? heldWithOffset(level, index) : nullptr;
  if (held == nullptr) return false;
  row = held->childRow;
  return true;
}

namespace {

// The level of `filter` holding the children of `parent`, the store's
// top-level row at `parentIndex`: found by the index in its top level,
// whose rows stand at their indices while the change is told below it.
const FilterLevelHead* levelBelow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* parent, int parentIndex,
                                  const Record& record) {
  const FilterLevelHead* top = levelUnder(filter, store, nullptr, record);
  const FilterRowHead* held = recorded(top) ? heldWithOffset(top, parentIndex) : nullptr;
  return held != nullptr && isChildRow(held, parent) ? held->children : nullptr;
}

}  // namespace

RemovalWrite writeBeforeRemovalHeard(::GObject* filter, GtkTreeModel* store, const StoreCells& cells,
                                     const GtkTreeIter* parent, int parentIndex, int removed, int index,
                                     int aboveIndex) {
  RemovalWrite seen;
  const Record record = decidingRecord(filter, store, cells);
  if (!record.read) return seen;
  const GtkTreeIter& written = *static_cast<const GtkTreeIter*>(cells.row);
  bool known = true;
  bool read = true;
  const bool shown = showsAfterWrite(filter, record, store, written, cells, known);
  if (!record.built) {
    // It builds the top level, and the level of each row it shows there
    // that has children; it holds a row it hides there where the row has
    // children of its own (C: a tree store's).
    GtkTreeIter atRemoved;
    if (!shown || !gtk_tree_model_iter_nth_child(store, &atRemoved, const_cast<GtkTreeIter*>(parent), removed)) {
      seen.known = known;
      return seen;
    }
    GtkTreeIter above;
    const bool builtThere =
        parent == nullptr || (!gtk_tree_model_iter_parent(store, &above, const_cast<GtkTreeIter*>(parent)) &&
                              showsAfterWrite(filter, record, store, *parent, cells, known));
    seen.breaks = builtThere && (showsAfterWrite(filter, record, store, atRemoved, cells, known) ||
                                 gtk_tree_model_iter_has_child(store, &atRemoved));
    seen.known = known;
    return seen;
  }
  const FilterLevelHead* level =
      parent != nullptr ? levelBelow(filter, store, parent, parentIndex, record) : levelUnder(filter, store, nullptr, record);
  if (index < 0 && aboveIndex > removed && recorded(level)) {
    // A child of a row past the removed row's index it finds below the row
    // before that one, which it shows: shown once written, it takes the
    // child in there, where it holds none of it below its own row, hidden.
    const FilterRowHead* above = heldWithOffset(level, aboveIndex);
    const FilterRowHead* own = heldWithOffset(level, aboveIndex + 1);
    seen.breaks = shown && above != nullptr && showsHeld(level, above, read) &&
                  !(own != nullptr && showsHeld(level, own, read));
    seen.known = known && read;
    return seen;
  }
  if (index < 0 || !recorded(level)) {
    seen.known = known;
    return seen;
  }
  const FilterRowHead* there = heldWithOffset(level, index);
  const bool thereShown = there != nullptr && showsHeld(level, there, read);
  // A row it holds at its index (one put in since, which it has heard of)
  // it finds as it is.
  seen.toldRow = written;
  if (index < removed || (there != nullptr && isChildRow(there, &written))) {
    seen.told = thereShown ? (shown ? Told::Changed : Told::Hidden) : (shown ? Told::Shown : Told::Nothing);
  } else {
    if (there != nullptr) seen.toldRow = there->childRow;
    const FilterRowHead* own = heldWithOffset(level, index + 1);
    const bool ownShown = own != nullptr && isChildRow(own, &written) && showsHeld(level, own, read);
    seen.breaks = ownShown != shown;
    if (index == removed) {
      // The removed row's, hidden, it would show; shown, it tells its
      // listeners of it, and looks up its children where the written row
      // has some.
      seen.removedRow = true;
      seen.readsRemoved =
          shown && thereShown && gtk_tree_model_iter_has_child(store, const_cast<GtkTreeIter*>(&written));
      seen.breaks = seen.breaks || (shown && !thereShown) || seen.readsRemoved;
      seen.told = thereShown ? (shown ? Told::Changed : Told::Hidden) : Told::Nothing;
    } else {
      // The row it holds there it shows or hides by the written row's cells
      // (GTK asks the store's row at the index), and tells its listeners so.
      seen.breaks = seen.breaks || thereShown != shown;
      seen.told = thereShown ? (shown ? Told::Changed : Told::Hidden) : (shown ? Told::Shown : Told::Nothing);
    }
  }
  seen.known = known && read;
  return seen;
}

}  // namespace Lumo::Gtk::Guards::Filters

// Who has heard a store's row signal when the program's handler runs.
//
// GLib calls a signal's handlers in the order they were connected (handler
// ids rise with each connection; those connected after run last), and GTK's
// views, filters, sort models and combo boxes connect to their model with
// themselves as the handler's data. A handler the program connected before
// one of them runs while that listener has yet to take the change in: a
// change of the store made there reaches the listener first, and the
// listener then takes the earlier change into rows that no longer agree
// with the store's. Whether that breaks it depends on the rows it holds
// meanwhile (the store's but the new one) and the index GTK tells it of
// each change; the same change from a handler every listener ran before is
// what C takes cleanly.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/RowTold.hpp"
#include "EntryCompletions.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The listeners whose breaks differ.
enum class Listener : std::uint8_t { TreeView, IconView, Filter, Sort, ComboBox, Other };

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

// Where a change falls: the level (its parent's path; an empty path for
// the top level) and its index there, as GTK tells the listeners.
struct Place {
  GtkTreePath* level = nullptr;
  int index = 0;
  bool unmoved = false;  // a reordering that leaves every row where it is
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (level != nullptr) gtk_tree_path_free(level);
  }
};

int depthOf(const Place& place) { return gtk_tree_path_get_depth(place.level); }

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
    case StoreChange::FilledInsertion: return false;
    case StoreChange::Sorting: {
      int column = 0;
      GtkSortType order = GTK_SORT_ASCENDING;
      const bool sorted = gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
      const bool same = (sorted || column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID) && column == position &&
                        other != nullptr && static_cast<int>(order) == *static_cast<const std::int32_t*>(other);
      // Unsorted, or by a default function it lacks, GTK moves no row.
      const bool none = position == GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID ||
                        (position == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
                         !gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(store)));
      if (same || none) return false;
      levelUnder(store, nullptr, place);
      break;
    }
  }
  return place.level != nullptr;
}

// GTK's order of two values of a column's type, as its stores sort a column
// without a function of the program's; false for a type it has none for.
bool compareAsGtk(const ::GValue* a, const ::GValue* b, int& order) {
  const auto by = [&](auto x, auto y) {
    order = x < y ? -1 : y < x ? 1 : 0;
    return true;
  };
  switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(a))) {
    case G_TYPE_BOOLEAN: return by(g_value_get_boolean(a) != FALSE, g_value_get_boolean(b) != FALSE);
    case G_TYPE_CHAR: return by(g_value_get_schar(a), g_value_get_schar(b));
    case G_TYPE_UCHAR: return by(g_value_get_uchar(a), g_value_get_uchar(b));
    case G_TYPE_INT: return by(g_value_get_int(a), g_value_get_int(b));
    case G_TYPE_UINT: return by(g_value_get_uint(a), g_value_get_uint(b));
    case G_TYPE_LONG: return by(g_value_get_long(a), g_value_get_long(b));
    case G_TYPE_ULONG: return by(g_value_get_ulong(a), g_value_get_ulong(b));
    case G_TYPE_INT64: return by(g_value_get_int64(a), g_value_get_int64(b));
    case G_TYPE_UINT64: return by(g_value_get_uint64(a), g_value_get_uint64(b));
    case G_TYPE_ENUM: return by(g_value_get_enum(a), g_value_get_enum(b));
    case G_TYPE_FLAGS: return by(g_value_get_flags(a), g_value_get_flags(b));
    case G_TYPE_FLOAT: return by(g_value_get_float(a), g_value_get_float(b));
    case G_TYPE_DOUBLE: return by(g_value_get_double(a), g_value_get_double(b));
    case G_TYPE_STRING: {
      const char* x = g_value_get_string(a);
      const char* y = g_value_get_string(b);
      order = g_utf8_collate(x != nullptr ? x : "", y != nullptr ? y : "");
      return true;
    }
    default: return false;
  }
}

// The column a list store sorts its rows by with GTK's own order of the
// column's values, if any (not by a default function of the program's,
// nor by a function it gave a sort column id past the store's columns,
// which has no cell to read: GTK's checks turn such a column away).
bool sortColumnOf(GtkTreeModel* store, int& column, GtkSortType& sorting) {
  return GTK_IS_LIST_STORE(store) && gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &sorting) &&
         column >= 0 && column < gtk_tree_model_get_n_columns(store);
}

// The value `written` stored in a cell of `column`, as the store converts
// it (initialized even where it cannot: then false, and GTK stores none).
bool storedAs(GtkTreeModel* store, int column, const Lumo::Base::GValue& written, ::GValue& stored) {
  g_value_init(&stored, gtk_tree_model_get_column_type(store, column));
  if (g_value_type_compatible(G_VALUE_TYPE(written.cValue()), G_VALUE_TYPE(&stored))) {
    g_value_copy(written.cValue(), &stored);
    return true;
  }
  return g_value_transform(written.cValue(), &stored);
}

// The last of `cells` written to `column`, if any.
const Lumo::Base::GValue* writtenTo(const StoreCells& cells, int column) {
  const Lumo::Base::GValue* written = nullptr;
  for (std::size_t i = 0; i < cells.columns.size() && i < cells.values.size(); ++i) {
    if (cells.columns[i] == column) written = &cells.values[i];
  }
  return written;
}

// A comparison of a store's rows with the value a filled row sorts by, as
// GTK's sorted search makes it: each row's cell of the sort column against
// the value, turned for a descending sort.
struct SortedSearch {
  GtkTreeModel* store;
  int column;
  GtkSortType sorting;
  int stamp;
  const ::GValue* filled;
  bool known = true;  // false once a value GTK's order does not cover is met
  bool equal = false;  // a row equal to the value was met

  int orderOf(GSequenceIter* at) {
    GtkTreeIter row{stamp, at, nullptr, nullptr};
    ::GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(store, &row, column, &value);
    int order = 0;
    known = compareAsGtk(&value, filled, order) && known;
    g_value_unset(&value);
    equal = equal || order == 0;
    return sorting == GTK_SORT_DESCENDING ? -order : order;
  }
};

extern "C" gint orderBySearch(GSequenceIter* row, GSequenceIter*, gpointer search) {
  return static_cast<SortedSearch*>(search)->orderOf(row);
}

// Where a sorted list store puts a row filled with `cells`: it sorts it in
// where they write its sort column, and puts it at `index` otherwise. GTK
// puts the row in at `index`, and leaves it there where a row beside it
// equals it; else it takes it out and searches the place its tree of rows
// leads the row to, halving the rows at each step. The same search is made
// here, over the store's own rows, with GTK's order of the column's values:
// it lands where GTK's does whatever order the rows stand in (a row put in
// empty stands out of it), in as many steps. False where that is not
// known: a value GTK's order does not cover, or a row equal to the new one
// beside it or where the search lands (rows equal to it across the place
// the listeners' judgement turns on are not told apart here).
bool sortedPlaceOf(GtkTreeModel* store, const StoreCells& cells, int& index) {
  int column = 0;
  GtkSortType sorting = GTK_SORT_ASCENDING;
  if (!sortColumnOf(store, column, sorting)) {
    int ignored = 0;
    // A default function of the program's decides: not known.
    return !GTK_IS_LIST_STORE(store) ||
           gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &ignored, &sorting) ||
           ignored != GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID;
  }
  const Lumo::Base::GValue* written = writtenTo(cells, column);
  if (written == nullptr) return true;
  ::GValue filled = G_VALUE_INIT;
  const bool storable = storedAs(store, column, *written, filled);
  GtkTreeIter first;
  if (!storable || !gtk_tree_model_get_iter_first(store, &first)) {
    g_value_unset(&filled);
    index = 0;
    return storable;
  }
  // A list store's row is its place in the store's sequence of rows.
  auto* rows = g_sequence_iter_get_sequence(static_cast<GSequenceIter*>(first.user_data));
  const int count = g_sequence_get_length(rows);
  const int at = index < 0 || index > count ? count : index;
  SortedSearch search{store, column, sorting, first.stamp, &filled};
  GSequenceIter* put = g_sequence_get_iter_at_pos(rows, at);
  if (at > 0) search.orderOf(g_sequence_iter_prev(put));
  if (at < count) search.orderOf(put);
  if (!search.equal) {
    GSequenceIter* landed = g_sequence_search_iter(rows, nullptr, orderBySearch, &search);
    index = g_sequence_iter_get_position(landed);
    if (index > 0) search.orderOf(g_sequence_iter_prev(landed));
  }
  g_value_unset(&filled);
  return search.known && !search.equal;
}

// Whether writing `cells` of a sorted list store moves their row, which GTK
// tells as a reordering of its rows: the store sorts the row anew after a
// write of one cell, or of several among them its sort column, and moves it
// unless it keeps its order with its neighbours or equals one of them. Read
// by the column's values as GTK orders them (a function the program gave
// the column is not known here); a store sorted by its default function, or
// a value GTK cannot order or will not store, is taken.
bool writeMovesRow(GtkTreeModel* store, const StoreCells& cells, bool alone) {
  int column = 0;
  GtkSortType sorting = GTK_SORT_ASCENDING;
  if (cells.row == nullptr || !sortColumnOf(store, column, sorting) ||
      !isRowOf(store, static_cast<const GtkTreeIter*>(cells.row))) {
    return false;
  }
  const Lumo::Base::GValue* written = writtenTo(cells, column);
  if (written == nullptr && !alone) return false;
  GtkTreeIter row = *static_cast<const GtkTreeIter*>(cells.row);
  ::GValue sortedBy = G_VALUE_INIT;
  bool storable = true;
  if (written == nullptr) gtk_tree_model_get_value(store, &row, column, &sortedBy);
  else storable = storedAs(store, column, *written, sortedBy);
  const auto orderBeside = [&](GtkTreeIter neighbour, bool before, int& order) {
    const bool there = before ? gtk_tree_model_iter_previous(store, &neighbour) : gtk_tree_model_iter_next(store, &neighbour);
    if (!there) return false;
    ::GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(store, &neighbour, column, &value);
    const bool ordered = before ? compareAsGtk(&value, &sortedBy, order) : compareAsGtk(&sortedBy, &value, order);
    g_value_unset(&value);
    if (sorting == GTK_SORT_DESCENDING) order = -order;
    return ordered;
  };
  int before = -1, after = -1;
  const bool hasBefore = storable && orderBeside(row, true, before);
  const bool hasAfter = storable && orderBeside(row, false, after);
  g_value_unset(&sortedBy);
  if (!storable) return false;
  if ((hasBefore && before == 0) || (hasAfter && after == 0)) return false;
  return (hasBefore && before > 0) || (hasAfter && after > 0);
}

// The new row as GTK tells the listeners of it once the handlers before
// them have run: its level, the index it was put in at, and the rows the
// listeners hold there meanwhile (all the store has but the new row).
struct NewRow {
  Place place;
  int held = 0;
  bool removed = false;  // the change removes the new row itself
};

// The store an icon view shows.
::GObject* listenedStore(::GObject* listener) {
  return GTK_IS_ICON_VIEW(listener) ? G_OBJECT(gtk_icon_view_get_model(GTK_ICON_VIEW(listener))) : nullptr;
}

// Whether a tree view shows the row at `path` of the store under `sort`, an
// unsorted sort model (which keeps the store's order, and so its paths),
// expanded. Sorted, the model's path of the row is not known here.
bool shownExpanded(::GObject* sort, GtkTreePath* path) {
  int column = 0;
  GtkSortType order = GTK_SORT_ASCENDING;
  // A sort model starts by its default function, which it lacks unless
  // given one: unsorted.
  if (gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sort), &column, &order) ||
      (column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID &&
       gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(sort)))) {
    return false;
  }
  // The views the judgement's search found over the sort model's store.
  ::GObject* store = G_OBJECT(gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(sort)));
  for (::GObject* candidate : Listeners::lastFound(store).objects) {
    if (GTK_IS_TREE_VIEW(candidate) && G_OBJECT(gtk_tree_view_get_model(GTK_TREE_VIEW(candidate))) == sort &&
        gtk_tree_view_row_expanded(GTK_TREE_VIEW(candidate), path)) {
      return true;
    }
  }
  return false;
}

// Whether the change breaks a listener of `kind` that has yet to hear of
// `added`, as C under valgrind shows it (an abort, a crash, a read of freed
// memory; where GTK only warns, taken). A tree view and an icon view keep
// a node or an item for each row they hold, found by its index: an
// insertion past those rows, a removal of one it does not hold, or the new
// row then told at an index past them, breaks it (the tree view's tree
// aborts; the icon view traps, or crashes on its missing item). A tree view
// holds a level below the top only where it shows the parent expanded; an
// icon view, only the top level, whose every reordering it takes by the
// store's count of rows, one more than it holds. A sort model, sorted by a
// column or not, keeps each row's iterator with its index in the store:
// whatever it hears first of a change that puts a row in, takes one out,
// sorts or moves the rows, it then puts the new row in at the index it is
// told, and the rows past it stand one index off the store's (a row put in
// after the last included): it holds a freed row, or rows out of step
// whose removal later reads freed memory (2 to 11 invalid reads in C under
// valgrind, or the view's tree aborts). A sort model builds a level below
// the top only when asked of it (a view expanding its parent): such a level
// is judged where a view shows the parent expanded at the store's own path,
// which an unsorted sort model keeps; a sorted one's path of the parent is
// not known without converting it, and is taken. A filter (whose rows its visible function decides)
// and a combo box ask the store of the new row they are told of: only its
// removal breaks them. A filter and a sort model holding none of the top
// level's rows but the new one, or one the new row was put in before, take
// its removal: the deletion they hear first leaves the level empty, which
// they drop and build again from the store's rows when told of the new
// row (rows past it, or none past it: they keep the freed row). So does a
// filter showing none of the rows it holds (a view of it holds none) where
// the new row went in first, whatever the store's count. An entry
// completion's filter asks its visible function of the new row, which
// reads it only once the completion has matched a key.
bool breaksUnheard(Listener kind, ::GObject* listener, StoreChange change, const Place& at, const NewRow& added,
                   const std::vector<::GObject*>& found) {
  const bool sameLevel = onOneLevel(at, added.place);
  const int held = added.held, told = added.place.index;
  const bool rebuilt = depthOf(added.place) == 0 && (held == 0 || (held == 1 && told == 0));
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  const bool reordering = change == StoreChange::Reordering || change == StoreChange::Swap ||
                          change == StoreChange::Sorting || change == StoreChange::MoveAfter ||
                          change == StoreChange::MoveBefore;
  switch (kind) {
    case Listener::TreeView:
      if (!sameLevel) return false;
      if (depthOf(at) > 0 && !gtk_tree_view_row_expanded(GTK_TREE_VIEW(listener), at.level)) return false;
      if (insertion) return at.index > held && held > 0;
      if (change == StoreChange::Removal) return at.index < held && told == held && held >= 2;
      return false;
    case Listener::IconView:
      if (depthOf(added.place) > 0 || depthOf(at) > 0) return false;
      if (insertion) return at.index > held;
      if (change == StoreChange::Removal) return at.index >= held || told == held;
      // A tree store tells its sort of a level under the level's parent,
      // the top level's too, which the icon view takes for a branch's; a
      // single row is not reordered.
      if (change == StoreChange::Sorting) return held >= 1 && GTK_IS_LIST_STORE(listenedStore(listener));
      return change == StoreChange::Clear || reordering;
    case Listener::Sort:
      if (!sameLevel || (depthOf(at) > 0 && !shownExpanded(listener, at.level))) return false;
      if (insertion) return true;
      if (change == StoreChange::Removal) return !(added.removed && rebuilt);
      // A single row is not sorted; a reordering that leaves every row in
      // its place moves none of its rows either, whatever their count.
      if (change == StoreChange::Sorting) return held >= 1;
      return reordering && !at.unmoved;
    case Listener::Filter:
      if (change != StoreChange::Removal || !added.removed || rebuilt) return false;
      if (told == 0 && depthOf(added.place) == 0 && Filters::shownHoldingNone(listener, found)) return false;
      return !Completions::unkeyed(listener, found);
    case Listener::ComboBox: return change == StoreChange::Removal && added.removed;
    case Listener::Other: break;
  }
  return false;
}

// Whether `model` is a filter whose top level is a row's children (its
// virtual root): the store's top level is not its own, and it is judged by
// no rule of the store's top level.
bool underVirtualRoot(::GObject* model) { return GTK_IS_TREE_MODEL_FILTER(model) && Filters::hasVirtualRoot(model); }

// Whether the change breaks a filter or a sort model no view shows that
// has yet to hear of `added`, as C under valgrind shows it. Such a model
// builds its top level when first asked or told of a change (a walk, or the
// change the handler makes), and takes each top-level row it is told of in
// at the index told, moving those at and past it: a top-level insertion
// before the new row is told leaves it holding a row twice (built in, then
// told in again) or two rows at each other's index, whether it was walked
// or not, and the store's next removal there leaves it a freed row. Whether
// a removal, a swap or a sort leaves it out of step depends on whether its
// level was built (walked: broken; not: clean), which only its own state
// tells: taken.
bool breaksUnshown(StoreChange change, const Place& at, const NewRow& added) {
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  return insertion && depthOf(at) == 0 && depthOf(added.place) == 0;
}

// Whether the change breaks a filter a tree view shows holding every row
// of the top level but the new one, as C under valgrind shows it whatever
// the filter then makes of the new row and of a row the change puts in
// (shown or hidden by its visible function, asked only once the handler
// has run). The filter keeps each row at the index it had before the new
// one: a change told at an index past the new row's is taken there as at
// the index before it (a row put in between the new row and the last, a
// removal after the new row, or before it where rows follow it, a swap of
// a row at or past it), and its rows then disagree with the store's, so
// that removing the store's rows reads freed memory. The rest breaks it or
// not by what it shows of the new row or the row put in: taken.
bool breaksFilterHoldingAll(GtkTreeModel* store, StoreChange change, const void* other, const Place& at,
                            const NewRow& added) {
  if (depthOf(at) > 0 || depthOf(added.place) > 0) return false;
  const int told = added.place.index, held = added.held, index = at.index;
  switch (change) {
    case StoreChange::Insertion:
    case StoreChange::InsertionBefore:
    case StoreChange::InsertionAfter: return told < index && index <= held;
    case StoreChange::Removal: return !added.removed && (index > told || told < held);
    case StoreChange::Swap: {
      GtkTreePath* path = gtk_tree_model_get_path(store, static_cast<GtkTreeIter*>(const_cast<void*>(other)));
      const int second = gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
      gtk_tree_path_free(path);
      return std::max(index, second) >= told;
    }
    default: return false;
  }
}

// Whether a removal of a row but the new one breaks `filter`, which has
// built its top level and reads it before it refilters (a filter, or an
// entry completion that completes inline as keys are typed; one that does
// not refilters before it reads its rows), as C under valgrind shows it.
// The filter keeps a node for each row it shows, at the index the row had
// before the new one: the removal of a row it shows past the new row's
// index, or of any row before it while it shows the row after the new one,
// leaves it a freed row or rows out of step with the store's (3 invalid
// reads, a crash). So does the removal of a row before the new one where
// the new one went in last and it shows that: it takes the new row in at
// the index told, one past the store's last, and later reads the row freed
// (SIGSEGV in gtk_entry_completion_compute_prefix), unless the removed row
// was the one row it held, whose removal drops its level, then built anew
// from the store's rows. Asked of the filter's class for that one row, as
// the filter asks itself when told of it.
bool removalBreaksFilter(GtkTreeModel* store, ::GObject* filter, const GtkTreeIter* removed, const Place& at,
                         const NewRow& added, const GtkTreeIter* newRow, const std::vector<::GObject*>& found) {
  if (Completions::refiltersBeforeReading(filter, found)) return false;
  const int told = added.place.index;
  if (at.index > told) return Filters::showsNow(filter, store, removed);
  if (at.index == told) return false;
  GtkTreeIter after = *newRow;
  if (gtk_tree_model_iter_next(store, &after)) return Filters::showsNow(filter, store, &after);
  // Its record is read before its visible function, which may cost as much
  // as the store's insertion (an entry completion's normalizes the text).
  return Filters::holdsBeside(filter, removed) && Filters::showsNow(filter, store, newRow);
}

// Whether the change breaks `filter`, which has yet to hear of the new row
// and is shown by a view among `found` (`shown`) or by none, at its top
// level. One that shows every row (its own record tells so, or a view
// holds them all) is judged by what it holds; one that has built its top
// level, by what it shows of the rows the removal concerns.
bool breaksFilter(GtkTreeModel* store, ::GObject* filter, bool shown, StoreChange change, const void* row,
                  const void* other, const Place& at, const NewRow& added, const GtkTreeIter* newRow,
                  const std::vector<::GObject*>& found) {
  if (depthOf(at) > 0 || depthOf(added.place) > 0 || underVirtualRoot(filter)) return false;
  const Filters::Record record = Filters::recordOf(filter);
  const bool every = Filters::showsEveryRow(filter, record) ||
                     (shown && Listeners::madeByLibrary(filter) && Filters::shownHolding(filter, found, added.held));
  if (every && breaksFilterHoldingAll(store, change, other, at, added)) return true;
  if (change != StoreChange::Removal || added.removed || !(shown || (record.read && record.built))) return false;
  return removalBreaksFilter(store, filter, static_cast<const GtkTreeIter*>(row), at, added, newRow, found);
}

// Whether a write of `cells` breaks `filter`, which has yet to hear of the
// new row and has built its top level: one that shows rows by its visible
// column takes the write of the store's last row, once written shown, as a
// row it never held, and its nodes past it then stand one index off the
// store's (3 invalid reads, a crash, whether the row is the new one or
// not); a write of any other row it takes cleanly. A filter that decides by
// a function is not asked of a value not yet written: taken.
bool writeBreaksFilter(GtkTreeModel* store, ::GObject* filter, bool shown, const StoreCells& cells) {
  GtkTreeIter row = *static_cast<const GtkTreeIter*>(cells.row), parent;
  if (gtk_tree_model_iter_parent(store, &parent, &row) || gtk_tree_model_iter_next(store, &row) ||
      underVirtualRoot(filter)) {
    return false;
  }
  const Filters::Record record = Filters::recordOf(filter);
  bool known = false;
  return (shown || record.built) && Filters::showsOnceWritten(filter, record, store, cells, known) && known;
}

// Whether an unshown filter that hides the new row takes a hidden row put
// in before it (a day separator before the newest message, a row pinned on
// top of a row put in first or appended), as C under valgrind shows it: it
// holds neither, and whatever it holds keeps its place, where it holds a
// row of the store's and its top level is built, or the new row went in
// last (its rows all before the two). A row put in further up than right
// before the new one moves the row before the new one to the index the
// filter then takes the new row in at, and the filter holds that row one
// index off (a row lost once the message is shown) where it holds it: where
// it shows it, or keeps it as the first row of a level it shows none of.
// Known for a filter showing rows by its visible column, of which an empty
// row shows none; the row a list store puts in filled is asked of its
// cells.
bool takesHiddenBefore(GtkTreeModel* store, ::GObject* filter, const Place& at, const NewRow& added,
                       const GtkTreeIter* newRow, const StoreCells* filled) {
  if (!GTK_IS_LIST_STORE(store) || !GTK_IS_TREE_MODEL_FILTER(filter)) return false;
  const Filters::Record record = Filters::recordOf(filter);
  const int told = added.place.index, held = added.held;
  if (at.index > told || held < 1 || !(record.built || told == held)) return false;
  const StoreCells empty{nullptr, {}, {}};
  bool known = false;
  const bool shown = Filters::showsOnceWritten(filter, record, store, filled != nullptr ? *filled : empty, known);
  if (!known || shown || Filters::showsNow(filter, store, newRow)) return false;
  if (at.index == told) return true;
  // The new row still at the index told: the last, where it went in last.
  GtkTreeIter before = *newRow;
  bool toldThere = false;
  if (told == held) {
    GtkTreeIter after = *newRow;
    toldThere = !gtk_tree_model_iter_next(store, &after);
  } else {
    Place now;
    placeOf(store, newRow, now);
    toldThere = now.level != nullptr && now.index == told;
  }
  return toldThere && gtk_tree_model_iter_previous(store, &before) && !Filters::showsNow(filter, store, &before) &&
         !Filters::holdsFirst(filter, &before);
}

guint rowInserted() {
  static const guint signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  return signal;
}

// The store's insertion under way whose "row-inserted" runs the program's
// code now, if any: the innermost run on the store, one of its insertions,
// past the store's walks made from inside it (a walk tells no change).
const RunningCall* insertionOn(::GObject* store) {
  for (const RunningCall* running = Runs::innermostReader(); running != nullptr; running = running->outerReader()) {
    if (running->receiver() != store) continue;
    if (Runs::isStoreInsertion(*running)) return running;
    // (Nor does a handler's run of a row told, a run of the store's own
    // emission inside the insertion's handler.)
    if (!Runs::listed(running->cIdentifier(), {"gtk_tree_model_foreach", "row-changed", "row-has-child-toggled"})) {
      return nullptr;
    }
  }
  return nullptr;
}

const GtkTreeIter* newRowOf(const RunningCall& insertion) {
  const auto* added = static_cast<const GtkTreeIter*>(insertion.standing().place);
  return added != nullptr && added->user_data != nullptr ? added : nullptr;
}

bool sameRow(const GtkTreeIter* a, const void* b) {
  return a != nullptr && b != nullptr && a->user_data == static_cast<const GtkTreeIter*>(b)->user_data;
}

// The store's insertion under way whose "row-inserted" runs a handler the
// program connected through the binding now, the handler's id, and the new
// row the call's iterator holds.
struct Hearing {
  const RunningCall* insertion = nullptr;
  gulong running = 0;
  const GtkTreeIter* added = nullptr;
  // The handler's own code runs now, not code it has GTK call (another
  // signal's handler, a walk's function): an iterator GTK lends for a call
  // is then this emission's, or one of an emission further out.
  bool direct = false;
  GtkTreeIter movedTo{};  // the row told in the new row's place, where `added` is that
};

bool hearingNow(::GObject* store, Hearing& hearing) {
  if (store == nullptr || !GTK_IS_TREE_MODEL(store)) return false;
  hearing.insertion = insertionOn(store);
  if (hearing.insertion == nullptr) return false;
  // The handler the insertion's emission runs is the outermost run of a
  // cell since the insertion began: nested in it run the handlers of what
  // its code has GTK emit (another store's, this store's "row-changed")
  // and the functions of its walks, whose changes reach the listeners
  // before the insertion does all the same.
  const Lumo::Base::HandlerRun* emitted = nullptr;
  for (const Lumo::Base::HandlerRun* run = Lumo::Base::runningHandlerRun();
       run != nullptr && run != hearing.insertion->callerRun(); run = run->outer) {
    emitted = run;
  }
  // Told by the connection the binding made for its cell, which a handler
  // of the store's "row-inserted" alone keeps: GLib names no handler that
  // has disconnected itself, and its run goes on all the same.
  const Lumo::Base::HandlerConnection connection =
      emitted != nullptr ? Lumo::Base::knownConnectionOf(emitted->cell) : Lumo::Base::HandlerConnection{};
  hearing.running = connection.instance == store ? connection.id : 0;
  if (hearing.running == 0) return false;
  // It is one of the store's "row-inserted" among those connected without
  // "after", as GTK's listeners are: one connected to run after them runs
  // once they have all heard. GLib notes only the innermost emission on the
  // store; a later one there (a write's "row-changed") hides the
  // insertion's, read then from what the change that made it found.
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint != nullptr && hint->signal_id == rowInserted()) {
    if ((hint->run_type & G_SIGNAL_RUN_LAST) != 0) return false;
    hearing.insertion->noteHeardBy(hearing.running);
  } else if (hint == nullptr || hearing.insertion->heardBy() != hearing.running) {
    return false;
  }
  hearing.direct = Lumo::Base::runningHandlerRun() == emitted;
  if (const Row* moved = hearing.insertion->newRowMovedTo()) {
    hearing.movedTo = GtkTreeIter{moved->stamp, moved->userData, moved->userData2, moved->userData3};
    hearing.added = &hearing.movedTo;
    return true;
  }
  hearing.added = newRowOf(*hearing.insertion);
  return hearing.added != nullptr;
}

// Whether removing `row` through the iterator the running handler was told
// leaves the listeners told of a row they hold: GLib hands that one
// iterator to every handler of the emission, GTK's listeners' too, and the
// store's removal moves it on to the row after (`next`). A listener that
// has yet to hear then takes the removal at the new row's index, which is
// that row's as it holds the rows, and is told of that row there as it is
// told of a new one: nothing is out of step, and that row is the one told
// from now on. Where no row follows, the iterator is marked as naming none
// and the listeners are told of the freed row all the same, as of a copy's.
bool movesToldOn(GtkTreeModel* store, const Hearing& hearing, const void* row, GtkTreeIter& next) {
  if (!hearing.direct || !sameRow(hearing.added, row)) return false;
  next = *static_cast<const GtkTreeIter*>(row);
  return gtk_tree_model_iter_next(store, &next);
}

// Whether the change frees the new row: a clear, its removal or an
// ancestor's.
bool removesNewRow(GtkTreeModel* store, StoreChange change, const GtkTreeIter* row, const GtkTreeIter* added) {
  if (change == StoreChange::Clear) return true;
  if (change != StoreChange::Removal || row == nullptr) return false;
  return sameRow(added, row) ||
         (GTK_IS_TREE_STORE(store) && gtk_tree_store_is_ancestor(GTK_TREE_STORE(store), const_cast<GtkTreeIter*>(row),
                                                                 const_cast<GtkTreeIter*>(added)));
}

[[noreturn]] void refuse(std::string_view operation, Listener kind) {
  throw Lumo::Base::Error(std::string(operation),
                          std::string("called from a \"row-inserted\" handler of the store that runs before ") +
                              nameOf(kind) +
                              " listening to it has heard of the new row: GTK would take the row into rows that no "
                              "longer agree with the store's; connect the handler once the listener has the store, or "
                              "with afterTreeModelRowInserted, or make the change from an idle (g_idle_add)");
}

guint rowDeleted() {
  static const guint signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  return signal;
}

// A store's removal whose "row-deleted" runs a handler of the program's
// now, and the store's handler that runs: the program's own, or the one of
// the listener whose own signal, emitted as it hears the removal (a combo
// box's "changed", a tree selection's "changed"), runs the program's.
struct RemovalHeard {
  const RunningCall* removal = nullptr;
  gulong running = 0;
  ::GObject* hearing = nullptr;  // the listener whose handler runs, if any
};

// The listener `object` stands for among a store's: a tree selection is its
// view's.
::GObject* listenerOf(::GObject* object) {
  if (GTK_IS_TREE_SELECTION(object)) return G_OBJECT(gtk_tree_selection_get_tree_view(GTK_TREE_SELECTION(object)));
  return object;
}

// Whether the program's code runs inside a "row-deleted" of `store` that
// one of its removals through the binding emits, among the handlers
// connected without "after" (GTK's listeners connect so; those connected
// after run once every listener has heard): told by GLib's note of the
// emission under way on the store and by the connection the binding made
// for the handler cell that runs, the outermost since the removal began.
// A handler connected otherwise (in C) is not told apart: taken, as C does.
bool removalHeardNow(::GObject* store, RemovalHeard& heard) {
  if (store == nullptr || !GTK_IS_TREE_MODEL(store)) return false;
  // The stack is asked first: GLib finds the store's emission by a search
  // of every emission under way on the thread.
  heard.removal = Runs::innermostOnModel(store);
  if (heard.removal == nullptr ||
      !Runs::listed(heard.removal->cIdentifier(), {"gtk_list_store_remove", "gtk_tree_store_remove"})) {
    return false;
  }
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != rowDeleted() || (hint->run_type & G_SIGNAL_RUN_LAST) != 0) return false;
  const Lumo::Base::HandlerRun* emitted = nullptr;
  for (const Lumo::Base::HandlerRun* run = Lumo::Base::runningHandlerRun();
       run != nullptr && run != heard.removal->callerRun(); run = run->outer) {
    emitted = run;
  }
  if (emitted == nullptr) return false;
  const Lumo::Base::HandlerConnection connection = Lumo::Base::knownConnectionOf(emitted->cell);
  if (connection.instance == nullptr) return false;
  if (connection.instance == store) {
    heard.running = connection.id;
    return heard.running != 0;
  }
  // A listener's own signal: its handler of the store runs now, and those
  // connected before it have heard.
  ::GObject* listener = listenerOf(static_cast<::GObject*>(const_cast<void*>(connection.instance)));
  for (const Listeners::Heard& found : Listeners::of(store).listeners) {
    if (found.listener == listener) {
      heard.running = found.handler;
      heard.hearing = listener;
      return true;
    }
  }
  return false;
}

// The index the removal's "row-deleted" told of the removed row, a row of
// the top level (-1 where it was another's, or is not known): read at the
// first change judged inside it from the row after it, whose index it is
// now, or from the store's count where it was the last, and kept for those
// after.
int removedIndexOf(GtkTreeModel* store, const RunningCall& removal) {
  if (removal.newRowToldAt() >= 0) return removal.newRowToldAt();
  const Standing& standing = removal.standing();
  const bool list = Runs::listed(removal.cIdentifier(), {"gtk_list_store_remove"});
  if (!list && standing.kind != Stands::Nothing) return -1;
  const bool after = list ? standing.kind == Stands::Row && standing.hasRow : standing.number == 1;
  int index = gtk_tree_model_iter_n_children(store, nullptr);
  if (after) {
    if (!Runs::isStoresRow(store, standing.row)) return -1;
    const GtkTreeIter next = Runs::iterOf(standing.row);
    Place place;
    placeOf(store, &next, place);
    if (place.level == nullptr || depthOf(place) > 0) return -1;
    index = place.index;
  }
  removal.tellNewRowAt(index);
  return index;
}

// Whether a change of the store's top level breaks a listener of `kind`
// that has yet to hear of the removal of the row at `removed` (`count` rows
// left), as C under valgrind shows it (the census of row signals' handlers:
// a crash, an abort, a hang or a read of freed memory; GTK's messages alone
// are taken). Every listener holds the store's rows and the removed one
// meanwhile. An icon view takes a reordering of rows it holds one more of
// into a list whose items no longer match their indices (it aborts, or
// reads past the new order), and a removal or a clear, where the removed
// row was the last, leaves it told of an item past those it holds (a
// clear, told as the first row's removal once a row, leaves it one item);
// a sort of a tree store's level it takes for a branch's. A sort model and
// a filter a view shows keep each row's iterator at its index in the store:
// a move or a sort leaves them walking rows out of step (a filter loops,
// its memory growing), and so does a row put in at or before the removed
// row's index, or the removal of a row but the one now at that index (freed
// memory read). An entry
// completion's filter that refilters before it reads its rows takes all
// but the moves. A tree view and a combo box take each of these.
bool removalBreaksUnheard(Listener kind, ::GObject* listener, GtkTreeModel* store, StoreChange change,
                          const Place& at, int removed, int count, const std::vector<::GObject*>& found) {
  if (depthOf(at) > 0) return false;
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  const bool move = change == StoreChange::Reordering || change == StoreChange::Swap ||
                    change == StoreChange::MoveAfter || change == StoreChange::MoveBefore;
  switch (kind) {
    case Listener::IconView:
      if (change == StoreChange::Sorting) return GTK_IS_LIST_STORE(store);
      // A clear tells the removal of the first row as often as the store
      // has rows: the icon view is left the one item it then holds.
      if (change == StoreChange::Clear) return removed > 0;
      if (change == StoreChange::Removal) return removed == count;
      return move;
    case Listener::Filter:
      if (underVirtualRoot(listener)) return false;
      if (Completions::refiltersBeforeReading(listener, found)) {
        return (move && !at.unmoved) || change == StoreChange::Sorting;
      }
      [[fallthrough]];
    case Listener::Sort:
      if (change == StoreChange::Removal) return at.index != removed;
      if (insertion) return at.index <= removed;
      return (move && !at.unmoved) || change == StoreChange::Sorting;
    case Listener::TreeView:
    case Listener::ComboBox:
    case Listener::Other: break;
  }
  return false;
}

[[noreturn]] void refuseBeforeRemovalHeard(std::string_view operation, Listener kind) {
  throw Lumo::Base::Error(std::string(operation),
                          std::string("called from inside the store's \"row-deleted\" before ") + nameOf(kind) +
                              " listening to it has heard of the removal: GTK would take the change into rows that no "
                              "longer agree with the store's; connect the handler once the views have the store, or "
                              "make the change from an idle (g_idle_add)");
}

// Whether a filter among the models found over a store's listeners listens
// to `model`.
bool filteredBy(::GObject* model, const std::vector<::GObject*>& found) {
  for (::GObject* object : found) {
    if (GTK_IS_TREE_MODEL_FILTER(object) &&
        G_OBJECT(gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(object))) == model) {
      return true;
    }
  }
  return false;
}

// A write of a tree store's top-level row that now has the removed row's
// index, inside the removal's "row-deleted": a filter or a sort model yet to
// hear still holds the removed row at that index, and tells a filter over it
// of the written row by the removed one, which that filter reads (freed
// memory read, or a crash, in C under valgrind). Of a list store, or with no
// filter over the model, it is taken, as C takes it.
void refuseWriteTellingRemoved(std::string_view operation, ::GObject* store, GtkTreeModel* model,
                               const RemovalHeard& heard, const void* row) {
  Place at;
  placeOf(model, static_cast<const GtkTreeIter*>(row), at);
  if (at.level == nullptr || depthOf(at) > 0 || at.index != removedIndexOf(model, *heard.removal)) return;
  const Listeners::Found& listening = Listeners::of(store);
  if (listening.latest <= heard.running) return;
  for (const Listeners::Heard& listener : listening.listeners) {
    if (listener.handler <= heard.running || listener.listener == heard.hearing) continue;
    const Listener kind = kindOf(listener.listener);
    if ((kind == Listener::Filter || kind == Listener::Sort) && !underVirtualRoot(listener.listener) &&
        filteredBy(listener.listener, listening.objects)) {
      refuseBeforeRemovalHeard(operation, kind);
    }
  }
}

// The judgement of a change made inside a removal's "row-deleted" (see
// removalHeardNow) while a listener connected after the running handler has
// yet to hear of it.
void refuseBeforeRemovalHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position) {
  RemovalHeard heard;
  if (!removalHeardNow(store, heard)) return;
  auto* model = GTK_TREE_MODEL(store);
  if (!isRowOf(model, static_cast<const GtkTreeIter*>(row))) return;
  if (change == StoreChange::ToldRemoval) change = StoreChange::Removal;
  if (change == StoreChange::FilledInsertion) {
    if (other == nullptr || !sortedPlaceOf(model, *static_cast<const StoreCells*>(other), position)) return;
    change = StoreChange::Insertion;
    other = nullptr;
  }
  // A write moves its row or changes no row's place. A tree store's is
  // judged by what a model yet to hear tells of it alone: the census shows
  // no other break of its writes (one that moves a row of a sorted tree
  // store it did not ask of, and that is taken).
  if (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) {
    if (GTK_IS_TREE_STORE(store)) {
      refuseWriteTellingRemoved(operation, store, model, heard, row);
      return;
    }
    if (other == nullptr || !writeMovesRow(model, *static_cast<const StoreCells*>(other), change == StoreChange::CellWrite)) {
      return;
    }
    change = StoreChange::Reordering;
    other = nullptr;
  }
  // Asked once the change is one that may break a listener.
  const Listeners::Found& listening = Listeners::of(store);
  if (listening.latest <= heard.running) return;
  Place at;
  if (!placeOfChange(model, change, row, other, position, at)) return;
  if (change == StoreChange::ReorderingTo) change = StoreChange::Reordering;
  const int removed = removedIndexOf(model, *heard.removal);
  if (removed < 0) return;
  const int count = gtk_tree_model_iter_n_children(model, nullptr);
  for (const Listeners::Heard& listener : listening.listeners) {
    if (listener.handler <= heard.running || listener.listener == heard.hearing) continue;
    const Listener kind = kindOf(listener.listener);
    if (removalBreaksUnheard(kind, listener.listener, model, change, at, removed, count, listening.objects)) {
      refuseBeforeRemovalHeard(operation, kind);
    }
  }
}

// The row a store's "row-changed" or "row-has-child-toggled" tells, as a
// handler of the binding that runs in that emission now holds it
// (RowTold), and the handler's id: nothing where the handler's code runs
// inside another emission of the store, or GLib's note of the emission
// under way names none of those signals, or its handlers connected to run
// after GTK's listeners run now (they have all heard).
struct RowHeard {
  const RunningCall* told = nullptr;
  gulong running = 0;
  bool toggled = false;
};

guint signalNamed(const char* name) { return g_signal_lookup(name, GTK_TYPE_TREE_MODEL); }

bool rowHeardNow(::GObject* store, RowHeard& heard) {
  heard.told = Runs::innermostOnModel(store);
  if (heard.told == nullptr || !heard.told->standing().hasRow) return false;
  heard.toggled = Runs::listed(heard.told->cIdentifier(), {"row-has-child-toggled"});
  if (!heard.toggled && !Runs::listed(heard.told->cIdentifier(), {"row-changed"})) return false;
  static const guint changed = signalNamed("row-changed"), toggled = signalNamed("row-has-child-toggled");
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != (heard.toggled ? toggled : changed) ||
      (hint->run_type & G_SIGNAL_RUN_LAST) != 0) {
    return false;
  }
  // The run is the handler's own: made in its marshaller, inside the run of
  // its cell.
  const Lumo::Base::HandlerRun* cell = heard.told->callerRun();
  const Lumo::Base::HandlerConnection connection =
      cell != nullptr ? Lumo::Base::knownConnectionOf(cell->cell) : Lumo::Base::HandlerConnection{};
  if (connection.instance != store) return false;
  heard.running = connection.id;
  return heard.running != 0;
}

// Whether a listener of `kind` that has yet to be told of a store's
// "row-changed" (or, `toggled`, "row-has-child-toggled") breaks on the
// removal of the told row, as C under valgrind shows it. A tree view (of
// a row gaining or losing children) and a filter look the row up by its
// path first, and read the told row only where that path still names a
// row of theirs (`followed`: a row came after it): its iterator is then
// freed (1 invalid read). A filter that decides by a function (an entry
// completion's) calls it with the told row whatever the path names, and
// a completion's reads it (a crash), which it does after a clear as well;
// a filter of a list store's changed row finds it by its path alone. An
// icon view, a combo box and a sort model find the row by its path.
bool breaksOnToldRow(Listener kind, ::GObject* listener, GtkTreeModel* store, bool toggled, bool followed,
                     bool clear) {
  switch (kind) {
    case Listener::TreeView: return toggled && followed && !clear;
    case Listener::Filter: {
      const Filters::Record record = Filters::recordOf(listener);
      if (!toggled && record.read && record.visibleFunction) return true;
      if (clear) return false;
      return followed && (toggled || GTK_IS_TREE_STORE(store));
    }
    case Listener::IconView:
    case Listener::Sort:
    case Listener::ComboBox:
    case Listener::Other: break;
  }
  return false;
}

[[noreturn]] void refuseBeforeRowHeard(std::string_view operation, Listener kind, bool toggled) {
  throw Lumo::Base::Error(
      std::string(operation),
      std::string("called from inside the store's \"") + (toggled ? "row-has-child-toggled" : "row-changed") +
          "\" before " + nameOf(kind) +
          " listening to it has been told of the row: GTK would then hand that listener the freed row, which it reads; "
          "connect the handler once the views have the store, or make the change from an idle (g_idle_add)");
}

// The judgement of a change made inside a store's "row-changed" or
// "row-has-child-toggled" (see rowHeardNow): one that frees the told row
// (its removal, a clear), while a listener connected after the running
// handler that reads the row once told has yet to be told.
void refuseBeforeRowHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row) {
  const bool clear = change == StoreChange::Clear;
  if (!clear && change != StoreChange::Removal && change != StoreChange::ToldRemoval) return;
  RowHeard heard;
  if (!rowHeardNow(store, heard)) return;
  auto* model = GTK_TREE_MODEL(store);
  const Row& told = heard.told->standing().row;
  if (!Runs::isStoresRow(model, told)) return;
  bool followed = false;
  if (!clear) {
    // The told row's own removal: an ancestor's leaves the told path
    // naming what the listeners cannot be asked of here (taken).
    const auto* removed = static_cast<const GtkTreeIter*>(row);
    if (removed == nullptr || !isRowOf(model, removed) || removed->user_data != told.userData) return;
    GtkTreeIter next = *removed;
    followed = gtk_tree_model_iter_next(model, &next);
  }
  const Listeners::Found& listening = Listeners::of(store);
  if (listening.latest <= heard.running) return;
  for (const Listeners::Heard& listener : listening.listeners) {
    if (listener.handler <= heard.running) continue;
    const Listener kind = kindOf(listener.listener);
    if (breaksOnToldRow(kind, listener.listener, model, heard.toggled, followed, clear)) {
      refuseBeforeRowHeard(operation, kind, heard.toggled);
    }
  }
}

// Whether a write of a list store's cells inside its insertion's
// "row-inserted" is taken before the listeners are asked one by one: it
// moves no row (the store is not sorted by what it writes), and no filter
// is yet to hear, the one listener such a write breaks (see
// writeBreaksFilter; a tree view, an icon view, a combo box and a sort model
// read the row anew once told). Told by the filters the search finds apart
// and by those no view shows, at the same cost whatever the count of views;
// what it finds for taking (Listeners::ofForTaking) holds every filter a
// search looking at each kept view would. The new row's told index is read
// by a later change as by this one: the write leaves it where it is.
template <class YetToHear>
bool takesWrite(GtkTreeModel* store, StoreChange change, const void* other, const YetToHear& yetToHear) {
  if ((change != StoreChange::CellWrite && change != StoreChange::CellsWrite) || other == nullptr ||
      writeMovesRow(store, *static_cast<const StoreCells*>(other), change == StoreChange::CellWrite)) {
    return false;
  }
  const Listeners::Found& listening = Listeners::ofForTaking(G_OBJECT(store));
  const auto filterYetToHear = [&yetToHear](const Listeners::Heard& heard) {
    return GTK_IS_TREE_MODEL_FILTER(heard.listener) && yetToHear(heard.handler);
  };
  return std::none_of(listening.filters.begin(), listening.filters.end(), filterYetToHear) &&
         std::none_of(listening.unshown.begin(), listening.unshown.end(), filterYetToHear);
}

}  // namespace

void noteListenerJoined(::GObject* store, ::GObject* listener) {
  if (runningTop == nullptr || store == nullptr || !GTK_IS_TREE_MODEL(store)) return;
  const RunningCall* insertion = insertionOn(store);
  if (insertion == nullptr) return;
  const gulong handler = Listeners::handlerOf(store, listener);
  if (handler == 0) return;
  // Each insertion of the store under way: an emission further out began
  // before this one.
  for (const RunningCall* running = insertion; running != nullptr; running = running->outerReader()) {
    if (running->receiver() == store && Runs::isStoreInsertion(*running)) running->noteListenerJoinedAt(handler);
  }
}

void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                 const void* other, int position) {
  Runs::findToldRows();
  Hearing hearing;
  if (!hearingNow(store, hearing)) {
    refuseBeforeRemovalHeard(operation, store, change, row, other, position);
    refuseBeforeRowHeard(operation, store, change, row);
    return;
  }
  // A tree store's write inside its insertion's "row-inserted" is taken:
  // the census of those handlers finds GTK's messages alone.
  if ((change == StoreChange::CellWrite || change == StoreChange::CellsWrite) && GTK_IS_TREE_STORE(store)) return;
  const RunningCall* insertion = hearing.insertion;
  const GtkTreeIter* added = hearing.added;
  const gulong running = hearing.running;
  // One connected since the emission began hears none of it, and holds the
  // new row already.
  const gulong joined = insertion->listenersJoinedFrom();
  const auto yetToHear = [running, joined](gulong handler) {
    return handler > running && (joined == 0 || handler < joined);
  };
  auto* model = GTK_TREE_MODEL(store);
  if (takesWrite(model, change, other, yetToHear)) return;
  // Every listener connected before the running handler has heard.
  const Listeners::Found& listening = Listeners::of(store);
  if (listening.latest <= running) return;
  // The search keeps tree and icon views, combo boxes, filters and sort
  // models alone, each of a kind judged.
  std::vector<::GObject*> unheard;
  for (const Listeners::Heard& listener : listening.listeners) {
    if (yetToHear(listener.handler)) unheard.push_back(listener.listener);
  }
  std::vector<::GObject*> unshown;
  for (const Listeners::Heard& model : listening.unshown) {
    if (yetToHear(model.handler)) unshown.push_back(model.listener);
  }
  const std::vector<::GObject*>& found = listening.objects;
  // GTK tells every handler the same path, fixed when the row went in: read
  // at the first change judged inside the insertion, kept for those after.
  // Once the new row is gone the listeners are told of a row the store no
  // longer has: nothing left to judge by (a clear the program made in C
  // has stamped the store's rows anew: GTK's checks turn the row away).
  if (insertion->newRowGone() || (unheard.empty() && unshown.empty()) || !isRowOf(model, added)) return;
  if (insertion->newRowToldAt() < 0) {
    Place first;
    placeOf(model, added, first);
    if (first.level == nullptr) return;
    insertion->tellNewRowAt(first.index);
  }
  NewRow heard;
  GtkTreeIter parent;
  const bool under = gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(added));
  heard.held = levelUnder(model, under ? &parent : nullptr, heard.place) - 1;
  heard.place.index = insertion->newRowToldAt();
  if (heard.place.level == nullptr || !isRowOf(model, static_cast<const GtkTreeIter*>(row))) return;
  if (change == StoreChange::ToldRemoval) {
    GtkTreeIter next;
    if (movesToldOn(model, hearing, row, next)) {
      insertion->tellNewRowMovedTo(Row{next.stamp, next.user_data, next.user_data2, next.user_data3});
      return;
    }
    change = StoreChange::Removal;
  }
  heard.removed = removesNewRow(model, change, static_cast<const GtkTreeIter*>(row), added);
  const StoreCells* filled = change == StoreChange::FilledInsertion ? static_cast<const StoreCells*>(other) : nullptr;
  // A filled row is put in where a sorted store sorts it.
  if (change == StoreChange::FilledInsertion) {
    if (other == nullptr || !sortedPlaceOf(model, *static_cast<const StoreCells*>(other), position)) return;
    change = StoreChange::Insertion;
    other = nullptr;
  }
  // A write moves its row or changes no row's place.
  if (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) {
    if (other == nullptr) return;
    const auto& cells = *static_cast<const StoreCells*>(other);
    for (::GObject* listener : unheard) {
      if (kindOf(listener) == Listener::Filter && writeBreaksFilter(model, listener, true, cells)) {
        refuse(operation, Listener::Filter);
      }
    }
    for (::GObject* unseen : unshown) {
      if (GTK_IS_TREE_MODEL_FILTER(unseen) && writeBreaksFilter(model, unseen, false, cells)) {
        refuse(operation, Listener::Filter);
      }
    }
    if (!writeMovesRow(model, cells, change == StoreChange::CellWrite)) return;
    change = StoreChange::Reordering;
    other = nullptr;
  }
  Place at;
  if (!placeOfChange(model, change, row, other, position, at)) return;
  if (change == StoreChange::ReorderingTo) change = StoreChange::Reordering;
  for (::GObject* listener : unheard) {
    const Listener kind = kindOf(listener);
    if (breaksUnheard(kind, listener, change, at, heard, found)) refuse(operation, kind);
    if (kind == Listener::Filter && breaksFilter(model, listener, true, change, row, other, at, heard, added, found)) {
      refuse(operation, kind);
    }
  }
  for (::GObject* unseen : unshown) {
    if (underVirtualRoot(unseen)) continue;
    if (breaksUnshown(change, at, heard) && !takesHiddenBefore(model, unseen, at, heard, added, filled)) {
      refuse(operation, kindOf(unseen));
    }
    if (GTK_IS_TREE_MODEL_FILTER(unseen) &&
        breaksFilter(model, unseen, false, change, row, other, at, heard, added, found)) {
      refuse(operation, Listener::Filter);
    }
  }
  if (heard.removed) insertion->noteNewRowGone();
}

RowTold::RowTold(::GtkTreeModel* model, const ::GtkTreeIter* row, const char* signal) noexcept
    : run_(signal, signal, G_OBJECT(model), standingOn(Stands::Nothing)) {
  // A store's row alone is held: a model of the program's, a filter's or a
  // sort model's rows are not the judgement's.
  if (row != nullptr && row->user_data != nullptr && Runs::isStore(G_OBJECT(model))) {
    run_.standOnStoreRow(G_OBJECT(model), Runs::rowOf(*row));
  }
}

}  // namespace Lumo::Gtk::Guards

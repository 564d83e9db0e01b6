// Where a sorted list store puts a row, as the judgement of a store's
// listeners reads it: GTK's order of a column's values, and its search of
// the place a row filled or written sorts to.
#include <glib-object.h>
#include <gtk/gtk.h>

#include "ChangePlaces.hpp"
#include "Lumo/Base/GValue.hpp"

namespace Lumo::Gtk::Guards::Changes {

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

namespace {

// The column a list store sorts its rows by with GTK's own order of the
// column's values, if any (not by a default function of the program's,
// nor by a function it gave a sort column id past the store's columns,
// which has no cell to read: GTK's checks turn such a column away).
bool sortColumnOf(GtkTreeModel* store, int& column, GtkSortType& sorting) {
  return GTK_IS_LIST_STORE(store) && gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &sorting) &&
         column >= 0 && column < gtk_tree_model_get_n_columns(store);
}

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

// Whether writing `cells` to `row` of `model`, sorted by `column` in
// `sorting` with GTK's order of the column's values, moves the row, as GTK
// sorts a changed row anew: it leaves it where it keeps its order with its
// neighbours or equals one of them, and moves it otherwise. `alone`: the
// row is sorted anew whichever of its cells is written.
bool movesBeside(GtkTreeModel* model, GtkTreeIter row, int column, GtkSortType sorting, const StoreCells& cells,
                 bool alone) {
  const Lumo::Base::GValue* written = writtenTo(cells, column);
  if (written == nullptr && !alone) return false;
  ::GValue sortedBy = G_VALUE_INIT;
  bool storable = true;
  if (written == nullptr) gtk_tree_model_get_value(model, &row, column, &sortedBy);
  else storable = storedAs(model, column, *written, sortedBy);
  const auto orderBeside = [&](GtkTreeIter neighbour, bool before, int& order) {
    const bool there = before ? gtk_tree_model_iter_previous(model, &neighbour) : gtk_tree_model_iter_next(model, &neighbour);
    if (!there) return false;
    ::GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(model, &neighbour, column, &value);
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

// The column a list or a tree store, or a sort model, sorts its rows by,
// as sortColumnOf tells it of a list store.
bool sortedColumnOf(GtkTreeModel* model, int& column, GtkSortType& sorting) {
  return GTK_IS_TREE_SORTABLE(model) &&
         gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model), &column, &sorting) && column >= 0 &&
         column < gtk_tree_model_get_n_columns(model);
}

}  // namespace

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
  return movesBeside(store, *static_cast<const GtkTreeIter*>(cells.row), column, sorting, cells, alone);
}

bool writeMovesStoreRow(GtkTreeModel* store, const StoreCells& cells) {
  int column = 0;
  GtkSortType sorting = GTK_SORT_ASCENDING;
  if (cells.row == nullptr || !sortedColumnOf(store, column, sorting) ||
      !isRowOf(store, static_cast<const GtkTreeIter*>(cells.row))) {
    return false;
  }
  return movesBeside(store, *static_cast<const GtkTreeIter*>(cells.row), column, sorting, cells, false);
}

bool writeMovesSortedRow(GtkTreeModel* sort, const StoreCells& cells) {
  int column = 0;
  GtkSortType sorting = GTK_SORT_ASCENDING;
  auto* store = GTK_IS_TREE_MODEL_SORT(sort) ? gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(sort)) : nullptr;
  if (store == nullptr || cells.row == nullptr || !sortedColumnOf(sort, column, sorting) ||
      !isRowOf(store, static_cast<const GtkTreeIter*>(cells.row))) {
    return false;
  }
  // The sort model's row of the store's, among the top level it has built
  // (a view shows it): each of its rows read back as the store's.
  const void* written = static_cast<const GtkTreeIter*>(cells.row)->user_data;
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_iter_children(sort, &row, nullptr); more;
       more = gtk_tree_model_iter_next(sort, &row)) {
    GtkTreeIter child{};
    gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(sort), &child, &row);
    if (child.user_data == written) return movesBeside(sort, row, column, sorting, cells, false);
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards::Changes

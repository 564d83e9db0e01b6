// Where a change of a store falls, as GTK tells the store's listeners of it,
// and which listener hears it: what the judgements of the store's row
// signals share (ChangePlaces.cpp, SortedPlaces.cpp).
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "Lumo/Gtk/Guards.hpp"

// None of it is the library's interface: its calls are bound within the
// library.
#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards::Changes {

// The listeners whose breaks differ.
enum class Listener : std::uint8_t { TreeView, IconView, Filter, Sort, ComboBox, Other };

Listener kindOf(::GObject* listener);
const char* nameOf(Listener kind);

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

inline int depthOf(const Place& place) { return gtk_tree_path_get_depth(place.level); }

// Whether two places fall on one level: as deep, under the same index at
// each depth. Told here, not by GTK's comparison of paths, which turns the
// top level's empty path away with a critical and then calls it equal to
// any.
bool onOneLevel(const Place& a, const Place& b);

// The level of `row` (a row of the store) and its index there (the level
// left unknown, nullptr, where the store gives the row no path).
void placeOf(GtkTreeModel* store, const GtkTreeIter* row, Place& place);

// The level under `parent` (none: the top level), and the count of its rows
// (the level left unknown, nullptr, where the store gives the parent no path).
int levelUnder(GtkTreeModel* store, const GtkTreeIter* parent, Place& place);

// Whether `row`, one of the program's, is a row of `store` as GTK's own
// checks find it before anything is asked of it: a node stamped with the
// store's stamp (read from its first row, as the first child of none,
// which names no path to look up). A row that is not, GTK turns away with a
// critical, changing nothing.
bool isRowOf(GtkTreeModel* store, const GtkTreeIter* row);

// What the listeners are told of a change: where it falls, or false where
// it changes no row (a row swapped with itself, the sort the store has, a
// row that is not the store's) or its place is not known.
// A Sorting with no order (`other`) is a sort function given for the order
// the store has now, which GTK sorts it by at once.
bool placeOfChange(GtkTreeModel* store, StoreChange change, const void* row, const void* other, int position,
                   Place& place);

// Whether `model` is a filter whose top level is a row's children (its
// virtual root): the store's top level is not its own, and it is judged by
// no rule of the store's top level.
bool underVirtualRoot(::GObject* model);

// GTK's order of two values of a column's type, as its stores and sort
// models sort a column without a function of the program's; false for a
// type it has none for (SortedPlaces.cpp).
bool compareAsGtk(const ::GValue* a, const ::GValue* b, int& order);

// The value `written` stored in a cell of `column`, as the store converts
// it (initialized even where it cannot: then false, and GTK stores none).
bool storedAs(GtkTreeModel* store, int column, const Lumo::Base::GValue& written, ::GValue& stored);

// The last of `cells` written to `column`, if any.
const Lumo::Base::GValue* writtenTo(const StoreCells& cells, int column);

// Where a sorted list store puts a row filled with `cells` (SortedPlaces.cpp):
// false where that is not known.
bool sortedPlaceOf(GtkTreeModel* store, const StoreCells& cells, int& index);

// Whether writing `cells` of a sorted list store moves their row
// (SortedPlaces.cpp).
bool writeMovesRow(GtkTreeModel* store, const StoreCells& cells, bool alone);

// Whether writing `cells` of a top-level row of a list or a tree store
// sorted by a column moves the row, written to the column it sorts by
// (SortedPlaces.cpp).
bool writeMovesStoreRow(GtkTreeModel* store, const StoreCells& cells);

// Whether writing `cells` of a top-level row of the store under `sort`, a
// sort model sorted by a column and over the store itself, moves the row
// among the sort model's rows, as it sorts a row its child tells changed
// anew (SortedPlaces.cpp). Its top level is read as it holds it: a view
// shows it, and it has built it.
bool writeMovesSortedRow(GtkTreeModel* sort, const StoreCells& cells);

}  // namespace Lumo::Gtk::Guards::Changes

#pragma GCC visibility pop

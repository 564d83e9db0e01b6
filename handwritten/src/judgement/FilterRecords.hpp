// What a filter of GTK holds and shows, as the listeners' judgement asks it
// of a filter that has yet to hear of a store's new row (FilterRecords.cpp).
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <vector>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards::Filters {

// What GTK's own record of a filter tells, which no function of GTK does:
// whether it has built its top level (it has been walked, shown, or told of
// a change), and how it decides which rows it shows. `read` is false where
// the record is not laid out as GTK 3's (what GTK's functions tell of the
// filter disagrees with it), and nothing else is then known.
struct Record {
  bool read = false;
  bool built = false;
  bool underRoot = false;     // its top level is a row's children (a virtual root)
  int visibleColumn = -1;     // the column it shows rows by, if any
  int stamp = 0;              // the stamp of the rows it hands out now
  bool visibleFunction = false;
};
Record recordOf(::GObject* filter);

// The ids a filter's or a sort model's own record keeps of its handlers on
// its child model, in the order GTK's records keep them: "row-changed",
// "row-inserted", "row-has-child-toggled", "row-deleted", "rows-reordered".
using RowSignalHandlers = std::array<gulong, 5>;
// Whether `model`'s handlers of `child`'s row signals are those `ids`
// says: what a model's record, read in GTK's layout, is checked against.
bool keepsHandlersOn(GtkTreeModel* child, ::GObject* model, const RowSignalHandlers& ids);

// Whether `filter`, one of GTK's filters, has a virtual root: its top level
// is a row's children. Asked of its property once a filter.
bool hasVirtualRoot(::GObject* filter);

// Whether `filter` is building its top level and holds none of its rows
// yet: GTK puts the level in its record before it asks its visible
// function of the first row, and a filter that shows none of a built
// level's rows keeps its first (a level emptied by removals is dropped).
bool buildsEmptyTopLevel(::GObject* filter);

// Where `filter`, one of GTK's filters over `store` itself, is building
// the level of the rows beside `asked` as it asks its visible function of
// that row: `building` where its record holds that level, every row it
// holds there lies before `asked` and is shown (a level built keeps the
// rows it hides only once built), and the store tells of no row put in nor
// of a row's children gained or lost, whose rows the filter asks of in a
// level it has built; `holdsNone` where it holds none of the level's rows
// yet; `place` the place of `asked` among its siblings. A refilter of a
// level built that holds none of the rows from `asked` on is not told
// apart. Read from the record alone: nothing of the filter is built.
struct LevelBuild {
  bool building = false;
  bool holdsNone = false;
  int place = 0;
};
LevelBuild levelBuildAt(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& asked);

// Whether `filter`, one of GTK's filters over `store` itself, has built
// the level of the rows beside `row` (the top level for a top-level row),
// as its record tells; false under a virtual root. Nothing is built.
bool holdsLevelOf(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& row);

// Whether `filter` shows every row of its child model: GTK's own class, no
// visible column nor function, no virtual root, its top level built.
bool showsEveryRow(::GObject* filter, const Record& record);

// Whether a tree view among `found` shows `filter`, or a sort model over
// it, holding `held` rows of its top level; and whether one shows it
// holding none. Read from the view's own tree: a view has a node for each
// row it holds, whose background area has a height; nothing of the models
// is asked.
bool shownHolding(::GObject* filter, const std::vector<::GObject*>& found, int held);
bool shownHoldingNone(::GObject* filter, const std::vector<::GObject*>& found);

// Whether `filter`, one of GTK's filters over `store` itself, told that
// `told` gained or lost its children once the handler before it removed
// `told` (a row following it), reads the freed row: it finds the row then
// at the told path, and asks the store whether the row it was told of has
// children where it has built no level of that row's children and holds
// more than one reference on it. Those are its own on its level's first
// row, which passes to that row from a first told row, and its clients':
// a view's for each row it holds (those it shows), its cursor's, which
// moves there from the told row or from inside it (not counted through a
// sort model that sorts), a reference the program keeps on a row. Read
// from the record and the views' cursors: nothing is built. A filter that
// shows rows by a visible column or a function, or has a virtual root, is
// taken to read it (true); one whose record is not read, not (false).
bool readsRemovedToldRow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter& told,
                         const std::vector<::GObject*>& found);

// Whether `filter` shows `row` of its child model `store` now: its class
// is asked, which reads the visible column or calls the visible function,
// as the filter itself does when it is told of the row.
bool showsNow(::GObject* filter, GtkTreeModel* store, const GtkTreeIter* row);

// Whether `filter` holds a row of its top level but `row` of its child
// model, shown or not (a filter showing none of a level's rows keeps its
// first), as its own record of the level tells where the count of rows it
// shows agrees with GTK's; false where it holds `row` alone, none, or its
// record is not read. A filter whose deletion of the one row it holds
// leaves its level empty drops the level, and builds it anew from the
// store's rows when it is next told of a change.
bool holdsBeside(::GObject* filter, const GtkTreeIter* row);

// Whether the first row `filter` holds of its top level is `row` of its
// child model, as its own record tells (read as above): the row a filter
// showing none of the level's rows keeps, hidden.
bool holdsFirst(::GObject* filter, const GtkTreeIter* row);

// Whether `filter`, deciding by its visible column as GTK's own class
// does, shows the row of `store` that `cells` are written to once they are
// (none: a row put in with them); `known` false where it decides otherwise.
bool showsOnceWritten(::GObject* filter, const Record& record, GtkTreeModel* store, const StoreCells& cells,
                      bool& known);

// Whether writing `cells` of a row of `store`, as the store tells of its
// new row `added` put in at `told` under `parent` (none: at the top level)
// and before `filter` has heard, leaves the
// filter holding other rows than the store's, as GTK's own filter does
// (C, the models' rows counted against the store's): a filter that shows
// the written row then, where it holds no level yet, builds its levels
// from the store's rows with the new row and puts it in again as it is
// told; one that holds the new row's level finds a row written at or past
// the new row's index by that index, that of the row after it. Known for
// a filter of GTK's own class over `store` itself, deciding by its visible
// column or showing every row, with no virtual root: false otherwise.
// Read from the record: nothing of the filter is built. `parentPlace` is
// the place of `parent` among its siblings as the store told the new row
// (negative where not known), where the filter's row of it is looked for
// first; `toldPath` the path the store told the new row at (none where not
// known), by which the filter's level of the new row's siblings is found,
// and, where the new row stands there still, a written row of that level
// placed beside the new row without counting the rows before it.
bool writeBeforeNewRowBreaks(::GObject* filter, GtkTreeModel* store, const StoreCells& cells,
                             const GtkTreeIter& added, const GtkTreeIter* parent, int told, int parentPlace = -1,
                             const GtkTreePath* toldPath = nullptr);

// Whether writing `cells` of a row of `store` has `filter` build its top
// level from the store's rows as they stand: it holds no level yet, and
// shows the row once written (known as above). Built inside a store's
// reordering before the filter has heard, the level is then reordered
// again by the order told.
bool writeBuildsLevel(::GObject* filter, GtkTreeModel* store, const StoreCells& cells);

// What a filter over `store` itself, yet to hear of the removal of the row
// at `removed` of the level under `parent` (none: the top level), does
// with a write of `cells` of a row at `index` of that level (-1: of
// another level: a child of the level's row at `aboveIndex`, or -1): it
// finds the row by its index among the rows it holds,
// which stand where they stood before the removal, so that from the
// removed row's index on it finds the row before the written one, or the
// removed row itself, and changes what it shows of that one; the written
// row's own keeps what it showed. Where it holds no level yet, a row it
// then shows has it build its levels from the store's rows, and it then
// takes the row at the removed index out as told. `breaks` where that
// leaves it holding other rows than the store's, or reading the removed
// row (`readsRemoved`: a written row with children has it look the removed
// row's up);
// `told` what it tells its own listeners, of the removed row's where
// `removedRow`, else of the store's row `toldRow`. `known` false where the filter decides otherwise than by
// its visible column or shows every row, or its record is not read.
// The store's row `filter`, one of GTK's filters over `store` itself whose
// top level it has built, holds at `index` of its top level, as its record
// keeps it: false where it holds none there.
bool topLevelRowAt(::GObject* filter, GtkTreeModel* store, int index, GtkTreeIter& row);

enum class Told { Nothing, Changed, Shown, Hidden };
struct RemovalWrite {
  bool known = false;
  bool breaks = false;
  bool readsRemoved = false;
  Told told = Told::Nothing;
  bool removedRow = false;
  GtkTreeIter toldRow{};
};
RemovalWrite writeBeforeRemovalHeard(::GObject* filter, GtkTreeModel* store, const StoreCells& cells,
                                     const GtkTreeIter* parent, int parentIndex, int removed, int index,
                                     int aboveIndex);

}  // namespace Lumo::Gtk::Guards::Filters

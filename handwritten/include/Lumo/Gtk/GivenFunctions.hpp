// The functions of rows a program gives GTK to call from inside its own
// work: as it draws a view's cells, asks which rows are separators, searches
// a view, asks leave to select, sorts a sortable, filters a filter and
// matches a completion. Each call is a run of the library, as a walk's
// function is (Guards.hpp): a change the program makes inside it is judged
// by what GTK reads once the function returns. The generator calls these in
// place of GTK's setters; each gives GTK a function of the library's, which
// marks the run and calls the program's.
// Part of the guards (Guards.hpp).
#pragma once

#include <glib-object.h>

#include <string_view>

typedef struct _GtkCellLayout GtkCellLayout;
typedef struct _GtkCellRenderer GtkCellRenderer;
typedef struct _GtkComboBox GtkComboBox;
typedef struct _GtkEntryCompletion GtkEntryCompletion;
typedef struct _GtkTreeIter GtkTreeIter;
typedef struct _GtkTreeModel GtkTreeModel;
typedef struct _GtkTreeModelFilter GtkTreeModelFilter;
typedef struct _GtkTreePath GtkTreePath;
typedef struct _GtkTreeSelection GtkTreeSelection;
typedef struct _GtkTreeSortable GtkTreeSortable;
typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreeViewColumn GtkTreeViewColumn;

namespace Lumo::Gtk::Guards {

void treeViewColumnSetCellDataFunc(GtkTreeViewColumn* column, GtkCellRenderer* cell,
                                   void (*func)(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*,
                                                gpointer),
                                   gpointer data, GDestroyNotify destroy);
gint treeViewInsertColumnWithDataFunc(GtkTreeView* view, gint position, const gchar* title, GtkCellRenderer* cell,
                                      void (*func)(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*,
                                                   gpointer),
                                      gpointer data, GDestroyNotify destroy);
void cellLayoutSetCellDataFunc(GtkCellLayout* layout, GtkCellRenderer* cell,
                               void (*func)(GtkCellLayout*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer),
                               gpointer data, GDestroyNotify destroy);
void treeViewSetRowSeparatorFunc(GtkTreeView* view, gboolean (*func)(GtkTreeModel*, GtkTreeIter*, gpointer),
                                 gpointer data, GDestroyNotify destroy);
void comboBoxSetRowSeparatorFunc(GtkComboBox* box, gboolean (*func)(GtkTreeModel*, GtkTreeIter*, gpointer),
                                 gpointer data, GDestroyNotify destroy);
void treeViewSetSearchEqualFunc(GtkTreeView* view,
                                gboolean (*func)(GtkTreeModel*, gint, const gchar*, GtkTreeIter*, gpointer),
                                gpointer data, GDestroyNotify destroy);
void treeSelectionSetSelectFunction(GtkTreeSelection* selection,
                                    gboolean (*func)(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean,
                                                     gpointer),
                                    gpointer data, GDestroyNotify destroy);
void treeSortableSetSortFunc(GtkTreeSortable* sortable, gint column,
                             gint (*func)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gpointer), gpointer data,
                             GDestroyNotify destroy);
void treeSortableSetDefaultSortFunc(GtkTreeSortable* sortable,
                                    gint (*func)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gpointer), gpointer data,
                                    GDestroyNotify destroy);
void treeModelFilterSetVisibleFunc(GtkTreeModelFilter* filter, gboolean (*func)(GtkTreeModel*, GtkTreeIter*, gpointer),
                                   gpointer data, GDestroyNotify destroy);
void entryCompletionSetMatchFunc(GtkEntryCompletion* completion,
                                 gboolean (*func)(GtkEntryCompletion*, const gchar*, GtkTreeIter*, gpointer),
                                 gpointer data, GDestroyNotify destroy);

struct Touch;

// Refuses, naming `operation`, a change of `holder` (a view, a combo box or
// an entry, given `given` in place of the model or completion it holds; a
// destruction of it or of what holds it, with none) inside the run of a
// function the program gave a filter, a sortable or a completion, where the
// change lets go of that object's last reference: GTK holds none of its own
// while its work calls the function, and would go on in the freed object.
// Where another holder keeps it, the change is taken, as in C.
void refuseReleaseOfWorkingObject(std::string_view operation, ::GObject* holder, ::GObject* given);
void refuseDestructionOfWorkingObject(std::string_view operation, ::GObject* widget);

// Refuses, naming `operation`, the removal of `row` of
// `store` inside a wrapped combo box's row separator function asked of a
// later top-level row: GTK has made the removed row's item, and builds its
// menu anew for its removal while it goes on with the items it frees. The
// row asked of, or one after it, is taken.
void refuseRemovalOfMadeItem(std::string_view operation, ::GObject* store, const GtkTreeIter* row);

// Refuses, naming `operation`, a clear of a store (`object`, `model`
// nullptr) or another model for a combo box (`object`, given `model`)
// inside the combo box's cell data function while it has a list's look: the
// tree view it shows its rows in goes on from the row its cells are asked
// of, as a column's view does. Drawn as a menu, the combo box asks its
// model again and takes them.
void refuseChangeUnderListLook(std::string_view operation, ::GObject* object, ::GObject* model);

// Refuses, naming `operation`, a write of `cells` (a StoreCells, given by
// address) of `store` inside a function GTK calls where the write's
// row-changed breaks GTK's work: a view's cells' or separators' function
// (a column's, an icon view's, a combo box's; a tree view's separators)
// where the view shows a filter that the write has stop showing the row
// drawn, or a row above it (the row leaves the view as GTK draws it); an
// icon view's, where a sort model of its chain sorts the row anew (the view
// rebuilds the items it steps along); a tree view column's cell data function where the view shows a sort model
// over the store that sorts (the sort model stamps its rows anew as a row
// of a level of two or more it holds is written, and GTK draws on with the
// row it handed the function, stale: its criticals, then reads of freed
// memory; a row of a tree store's level other than the top one, and not the
// row drawn, is taken: the sort model may not have built its level); a
// filter's visible function as the filter builds its top level and holds
// none of its rows yet (the filter, told of the row, reads a row of the
// level it does not have).
void refuseWriteInsideGivenFunction(std::string_view operation, ::GObject* store, const void* cells);

// Refuses, naming `operation`, a change of `model` (a row's cells written or
// told changed; with `removed`, a GtkTreeIter, that row's removal) inside a
// tree view's row separators' function as the library's collapse of the rows
// the view's cursor is on asks it of the collapsed row, before GTK has put
// the cursor there: the view, showing `model` itself, reads the freed row
// of its cursor as it hears any row changed, or removes a row whose
// children it shows. A removal of another row, an insertion, a move or a
// sort is taken, and so is any change as GTK asks of the row again, once
// the cursor is on it.
void refuseChangeAsCursorMoves(std::string_view operation, ::GObject* model, const GtkTreeIter* removed);

// Refuses, naming `operation`, the removal of `row` of
// `store` inside a filter's visible function as the filter over the store
// builds the level of the row asked: a row before it in its level (the
// filter goes on with the places it noted of the rows it holds, one out,
// or with the level freed), or, as the filter holds none of the level yet,
// the last child of the row asked or of one after it (the filter, told of
// the row, reads a row of the level it does not have). The row asked,
// removed through the iterator GTK handed over, moves it on, and is taken.
void refuseRemovalUnderFilterBuild(std::string_view operation, ::GObject* store, const GtkTreeIter* row);

// A list store sorted by a column in an order, given a sort function for a
// column or a default one, as touchingSortColumn, touchingSortFunction and
// touchingDefaultSortFunction tell (Guards.hpp); any other sortable's sort
// touches nothing.
Touch touchingListStoreSortColumn(const void* sortable, const void* order, long column);
Touch touchingListStoreSortFunction(const void* sortable, const void*, long column);
Touch touchingListStoreDefaultSortFunction(const void* sortable, const void*, long);

// A store's cells written (a StoreCells, given by address) in one of its
// rows, where the store then sorts the row again: it sorts by one of the
// columns written, or by a function of the program's, which may read any.
// Everything the store holds moves; a write no sort reads touches nothing.
Touch touchingSortedCells(const void* store, const void* cells, long);
// The same for a list store or a tree store, sorted by a column it sorts
// the row anew by: a wrapped combo box's menu is built anew.
Touch touchingMovedCells(const void* store, const void* cells, long);

// A row put into a list store, as a sort function's run judges it.
Touch touchingListStoreInsertion(const void* store, const void*, long);

}  // namespace Lumo::Gtk::Guards

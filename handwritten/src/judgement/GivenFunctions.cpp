// The functions of rows a program gives GTK to call from inside its own
// work, each call a run of the library: GTK is handed a function of the
// library's with a record of the program's function, its data and what the
// run names, and the record goes with GTK's destroy notify.

#include "Lumo/Gtk/GivenFunctions.hpp"

#include <glib-object.h>
#include <gtk/gtk.h>

#include <atomic>
#include <string>

#include "ChangePlaces.hpp"
#include "CursorMoves.hpp"
#include "FilterHides.hpp"
#include "FilterRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"
#include "SelectClicks.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// What a function's runs are named by: the operation that gave it, as a
// refusal names the run, and the run's identifier, as the table of guards
// lists the runs each operation is refused inside. A setter whose function
// GTK calls from the work of several kinds of widget, which GTK breaks in
// apart, names a run for each.
struct Setter {
  const char* operation;
  RunKind identifier;
};

// The program's function, its data and its destroy notify, and the object
// it was given to, which holds it: GTK calls the function only while that
// object is there.
template <class Function>
struct Given {
  Function function;
  gpointer data;
  GDestroyNotify destroy;
  ::GObject* receiver;
  // A cell layout's run, told by its kind of widget once, as it is given
  // the function; a column's is its tree view's.
  const Setter* setter = nullptr;
  bool column = false;
  // A sortable's: it is a store, told once, as it is given the function.
  bool store = false;
};

// GTK's release of a record. A widget destroyed drops the data of some of
// its functions but keeps their release, which a function given again then
// calls with NULL (a tree view's row separator and search functions): C's
// release takes NULL, and so does this one.
template <class Function>
void letGo(gpointer given) {
  auto* record = static_cast<Given<Function>*>(given);
  if (record == nullptr) return;
  if (record->destroy != nullptr) record->destroy(record->data);
  delete record;
}

template <class Function>
Given<Function>* recordOf(Function function, gpointer data, GDestroyNotify destroy, void* receiver) {
  return new Given<Function>{function, data, destroy, static_cast<::GObject*>(receiver)};
}

// The run of one call of a function: on the row GTK hands the function, as
// the store under the models' chain holds it, or with none on everything
// the receiver holds (a sort compares rows of all the sortable holds) or
// on nothing.
class FunctionRun {
 public:
  // `everything`: with no row, the run stands on everything the receiver
  // holds; otherwise on nothing.
  // `place`: where the row lies in the menu GTK builds, kept with the run
  // for a wrapped combo box's (its number).
  // Made in place in each function's call, as the run it holds is.
  // `handed`: GTK's own iterator of the row, kept for a run whose walk
  // steps on from it (a combo box's menu).
  [[gnu::always_inline]] FunctionRun(const Setter& setter, ::GObject* receiver, GtkTreeModel* model,
                                     const GtkTreeIter* row, bool everything = true, int place = 0,
                                     const GtkTreeIter* handed = nullptr) noexcept
      : run_(setter.operation, setter.identifier, receiver,
             standingAt(row != nullptr ? Stands::Row : everything ? Stands::Everything : Stands::Nothing, place,
                        handed)) {
    if (row == nullptr || model == nullptr) return;
    GtkTreeIter stored = *row;
    // A store's row needs no conversion, and a model is an object: no
    // cast check on every call. A filter's or a sort model's row is asked
    // of the model's checks before it is converted: GTK hands the function
    // its own iterator, which a change of the store made from the cells of
    // the row before may have left stale (a sort model stamps its rows
    // anew), and GTK's conversion would answer it with a critical. Such a
    // row the run cannot tell.
    const GType type = G_TYPE_FROM_INSTANCE(model);
    ::GObject* store = type == GTK_TYPE_LIST_STORE || type == GTK_TYPE_TREE_STORE ? reinterpret_cast<::GObject*>(model)
                                                                                  : toldStoreRowOf(model, stored);
    if (store != nullptr) run_.standOnStoreRow(store, rowOf(stored));
  }
  FunctionRun(const FunctionRun&) = delete;
  FunctionRun& operator=(const FunctionRun&) = delete;

 private:
  static Standing standingAt(Stands kind, int place, const GtkTreeIter* handed) noexcept {
    Standing standing = standingOn(kind);
    standing.number = place;
    standing.place = handed;
    return standing;
  }

  RunningCall run_;
};

// A column's cells are drawn for its tree view, which GTK reads on from
// the row: the run is the view's.
::GObject* viewOf(GtkTreeViewColumn* column) {
  GtkWidget* view = gtk_tree_view_column_get_tree_view(column);
  return view != nullptr ? reinterpret_cast<::GObject*>(view) : reinterpret_cast<::GObject*>(column);
}

constexpr Setter columnCells{"treeViewColumnSetCellDataFunc's function",
                             "gtk_tree_view_column_set_cell_data_func:func"};
constexpr Setter insertedColumnCells{"treeViewInsertColumnWithDataFunc's function",
                                     "gtk_tree_view_column_set_cell_data_func:func"};
constexpr Setter layoutCells{"cellLayoutSetCellDataFunc's function", "gtk_cell_layout_set_cell_data_func:func"};
constexpr Setter iconCells{"cellLayoutSetCellDataFunc's function", "gtk_cell_layout_set_cell_data_func:func@GtkIconView"};
constexpr Setter comboCells{"cellLayoutSetCellDataFunc's function",
                            "gtk_cell_layout_set_cell_data_func:func@GtkComboBox"};
constexpr Setter viewSeparators{"treeViewSetRowSeparatorFunc's function", "gtk_tree_view_set_row_separator_func:func"};
constexpr Setter comboSeparators{"comboBoxSetRowSeparatorFunc's function", "gtk_combo_box_set_row_separator_func:func"};
// A combo box of a wrap width builds its menu as a grid, asking of each row
// whether it is a separator as it makes its item, and builds it anew as
// rows are put in, moved, or removed where they have an item.
constexpr Setter wrappedComboSeparators{"comboBoxSetRowSeparatorFunc's function",
                                        "gtk_combo_box_set_row_separator_func:func@GtkComboBox-wrapped"};
constexpr Setter searchEqual{"treeViewSetSearchEqualFunc's function", "gtk_tree_view_set_search_equal_func:search_equal_func"};
constexpr Setter selectFunction{"treeSelectionSetSelectFunction's function",
                                "gtk_tree_selection_set_select_function:func"};
constexpr Setter sortFunction{"treeSortableSetSortFunc's function", "gtk_tree_sortable_set_sort_func:sort_func"};
constexpr Setter defaultSortFunction{"treeSortableSetDefaultSortFunc's function",
                                     "gtk_tree_sortable_set_default_sort_func:sort_func"};
// A sort model's sort compares rows of the store below it, which it holds
// in a sequence of its own; placing a row the store put in, it breaks on
// the store's rows moved as well.
constexpr Setter sortModelSort{"treeSortableSetSortFunc's function", "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort"};
constexpr Setter sortModelDefaultSort{"treeSortableSetDefaultSortFunc's function",
                                      "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort"};
constexpr Setter sortModelPlacing{"treeSortableSetSortFunc's function",
                                  "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort-insertion"};
constexpr Setter sortModelDefaultPlacing{"treeSortableSetDefaultSortFunc's function",
                                         "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort-insertion"};
constexpr Setter visibleFunction{"treeModelFilterSetVisibleFunc's function",
                                 "gtk_tree_model_filter_set_visible_func:func"};
constexpr Setter matchFunction{"entryCompletionSetMatchFunc's function", "gtk_entry_completion_set_match_func:func"};

using CellDataFunc = void (*)(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer);
using LayoutDataFunc = void (*)(GtkCellLayout*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer);
using SeparatorFunc = gboolean (*)(GtkTreeModel*, GtkTreeIter*, gpointer);
using SearchEqualFunc = gboolean (*)(GtkTreeModel*, gint, const gchar*, GtkTreeIter*, gpointer);
using SelectFunc = gboolean (*)(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean, gpointer);
using CompareFunc = gint (*)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gpointer);
using MatchFunc = gboolean (*)(GtkEntryCompletion*, const gchar*, GtkTreeIter*, gpointer);

template <const Setter& setter>
void cellDataRun(GtkTreeViewColumn* column, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* row,
                 gpointer given) {
  const auto& record = *static_cast<const Given<CellDataFunc>*>(given);
  const ColumnCellsInsideCursorSetting cells(viewOf(column), column);
  const FunctionRun run(setter, viewOf(column), model, row);
  record.function(column, cell, model, row, record.data);
}

// Whether a combo box has a list's look: its style, which a theme or the
// program's CSS sets, says so. Asked only as a change is judged: a style
// lookup costs a combo box's cells several hundred instructions a call.
bool looksAsList(void* box) {
  gboolean list = FALSE;
  gtk_widget_style_get(static_cast<GtkWidget*>(box), "appears-as-list", &list, nullptr);
  return list != FALSE;
}

// A cell layout's function runs for the widget it lays out cells of; a
// column's for its tree view.
void layoutDataRun(GtkCellLayout* layout, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* row,
                   gpointer given) {
  const auto& record = *static_cast<const Given<LayoutDataFunc>*>(given);
  auto* column = record.column ? reinterpret_cast<GtkTreeViewColumn*>(layout) : nullptr;
  ::GObject* receiver = column != nullptr ? viewOf(column) : reinterpret_cast<::GObject*>(layout);
  const ColumnCellsInsideCursorSetting cells(receiver, column);
  const FunctionRun run(*record.setter, receiver, model, row);
  record.function(layout, cell, model, row, record.data);
}

// A tree view's separators: one call of a collapse moving the cursor is
// marked for the changes it breaks on (CursorMoves.cpp).
template <const Setter& setter>
gboolean separatorRun(GtkTreeModel* model, GtkTreeIter* row, gpointer given) {
  const auto& record = *static_cast<const Given<SeparatorFunc>*>(given);
  noteAskInsideCursorSetting(record.receiver, CursorAsk::Separators);
  const CursorMoveAsk asked(record.receiver, model, row);
  const FunctionRun run(setter, record.receiver, model, row);
  return record.function(model, row, record.data);
}

// A combo box's separators: a wrapped menu's run keeps where the row lies
// among the top-level rows, before which the menu has made its items.
gboolean comboSeparatorRun(GtkTreeModel* model, GtkTreeIter* row, gpointer given) {
  const auto& record = *static_cast<const Given<SeparatorFunc>*>(given);
  auto* box = reinterpret_cast<GtkComboBox*>(record.receiver);
  if (gtk_combo_box_get_wrap_width(box) <= 0 || row == nullptr || looksAsList(box)) {
    // The menu steps on from GTK's own iterator of the row.
    const FunctionRun run(comboSeparators, record.receiver, model, row, true, 0, row);
    return record.function(model, row, record.data);
  }
  // Over a store: where GTK's model is another, the place is of no row
  // the removals name.
  int place = 0;
  const GType type = G_TYPE_FROM_INSTANCE(model);
  if (type == GTK_TYPE_LIST_STORE || type == GTK_TYPE_TREE_STORE) {
    GtkTreePath* path = gtk_tree_model_get_path(model, row);
    if (path != nullptr && gtk_tree_path_get_depth(path) > 0) place = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
  }
  const FunctionRun run(wrappedComboSeparators, record.receiver, model, row, true, place);
  return record.function(model, row, record.data);
}

gboolean searchEqualRun(GtkTreeModel* model, gint column, const gchar* key, GtkTreeIter* row, gpointer given) {
  const auto& record = *static_cast<const Given<SearchEqualFunc>*>(given);
  const FunctionRun run(searchEqual, record.receiver, model, row);
  return record.function(model, column, key, row, record.data);
}

// A selection asks leave for the row at a path of its view's model, which
// it reads on from, with the view: the run is the view's. Over a store, the
// run keeps the path, and its row is found the first time a call inside
// needs it (most select functions change nothing): a store's row at a path
// is read, never built, whenever it is found. Over a filter or a sort
// model, whose finding of a row at a path may build levels once the
// program has changed the models through C, the row is found now, in the
// levels GTK has just found it in.
gboolean selectRun(GtkTreeSelection* selection, GtkTreeModel* model, GtkTreePath* path, gboolean selected,
                   gpointer given) {
  const auto& record = *static_cast<const Given<SelectFunc>*>(given);
  GtkTreeView* view = gtk_tree_selection_get_tree_view(selection);
  ::GObject* receiver = view != nullptr ? reinterpret_cast<::GObject*>(view) : reinterpret_cast<::GObject*>(selection);
  noteAskInsideCursorSetting(receiver, CursorAsk::Select);
  const AskingLeave asking{receiver, path, selected != FALSE, topRun()};
  const GType type = model != nullptr ? G_TYPE_FROM_INSTANCE(model) : G_TYPE_INVALID;
  int depth = 0;
  const int* indices = path != nullptr ? gtk_tree_path_get_indices_with_depth(path, &depth) : nullptr;
  if ((type == GTK_TYPE_LIST_STORE || type == GTK_TYPE_TREE_STORE) && RunningCall::keepsPath(indices, depth)) {
    RunningCall run(selectFunction.operation, selectFunction.identifier, receiver, standingOn(Stands::Row));
    run.standOnPath(reinterpret_cast<::GObject*>(model), indices, depth);
    return record.function(selection, model, path, selected, record.data);
  }
  GtkTreeIter row;
  const bool found = model != nullptr && path != nullptr && gtk_tree_model_get_iter(model, &row, path);
  const FunctionRun run(selectFunction, receiver, model, found ? &row : nullptr, false);
  return record.function(selection, model, path, selected, record.data);
}

// A store's sort function stands on the two rows it compares (a store
// hands the function itself and two iterators of its own), which tell the
// judgement whether the sort reads more (SortRuns.cpp): their stamp and
// node alone, all a store's iterator holds. Any other sortable's (a sort
// model's, which hands the function its child model) compares rows of all
// it holds.
Standing comparing(const Given<CompareFunc>& record, const GtkTreeIter* a, const GtkTreeIter* b) {
  Standing standing = standingOn(Stands::Everything);
  if (record.store) {
    standing.kind = Stands::Compared;
    standing.model = record.receiver;
    standing.row.stamp = a->stamp;
    standing.row.userData = a->user_data;
    standing.place = b->user_data;
  }
  return standing;
}

template <const Setter& setter>
gint compareRun(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer given) {
  const auto& record = *static_cast<const Given<CompareFunc>*>(given);
  const RunningCall run(setter.operation, setter.identifier, record.receiver, comparing(record, a, b));
  return record.function(model, a, b, record.data);
}

// A sort model placing a row the store below it put in: it compares rows
// of that model (which it hands the function) as its "row-inserted" is
// under way.
bool placingInsertedRow(GtkTreeModel* below) {
  static const guint inserted = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(below);
  return hint != nullptr && hint->signal_id == inserted;
}

// Sorting anew a row the library's write changed, it keeps the rows it
// compares, which tell what it reads on (SortModelWrites.cpp).
template <const Setter& sorting, const Setter& placing>
gint sortModelCompareRun(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer given) {
  const auto& record = *static_cast<const Given<CompareFunc>*>(given);
  if (placesWrittenRow(model, b)) {
    const RunningCall run(sorting.operation, sorting.identifier, record.receiver,
                          standingOnWrittenPlacing(model, *a, *b));
    return record.function(model, a, b, record.data);
  }
  const FunctionRun run(placingInsertedRow(model) ? placing : sorting, record.receiver, model, nullptr);
  return record.function(model, a, b, record.data);
}

Given<CompareFunc>* compareRecordOf(CompareFunc func, gpointer data, GDestroyNotify destroy,
                                    GtkTreeSortable* sortable) {
  Given<CompareFunc>* record = recordOf(func, data, destroy, sortable);
  record->store = GTK_IS_LIST_STORE(sortable) || GTK_IS_TREE_STORE(sortable);
  return record;
}

// A filter told a row of its child changed asks of that one row, and reads
// nothing of it once the function returns but what it asks again: the run
// stands on no row.
bool toldChanged(GtkTreeModel* model) {
  static const guint changed = g_signal_lookup("row-changed", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(model);
  return hint != nullptr && hint->signal_id == changed;
}

// A filter building a level steps on from the iterator it hands the
// function: the run keeps it.
gboolean visibleRun(GtkTreeModel* model, GtkTreeIter* row, gpointer given) {
  const auto& record = *static_cast<const Given<SeparatorFunc>*>(given);
  const bool changed = toldChanged(model);
  const FunctionRun run(visibleFunction, record.receiver, model, changed ? nullptr : row, false, 0,
                        changed ? nullptr : row);
  return record.function(model, row, record.data);
}

// A completion's match is asked of a row of the completion's model.
gboolean matchRun(GtkEntryCompletion* completion, const gchar* key, GtkTreeIter* row, gpointer given) {
  const auto& record = *static_cast<const Given<MatchFunc>*>(given);
  const FunctionRun run(matchFunction, reinterpret_cast<::GObject*>(completion),
                        gtk_entry_completion_get_model(completion), row);
  return record.function(completion, key, row, record.data);
}

}  // namespace

// Each setter given no function passes GTK none, as C does.

void treeViewColumnSetCellDataFunc(GtkTreeViewColumn* column, GtkCellRenderer* cell, CellDataFunc func, gpointer data,
                                   GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_view_column_set_cell_data_func(column, cell, func, data, destroy);
  gtk_tree_view_column_set_cell_data_func(column, cell, cellDataRun<columnCells>,
                                          recordOf(func, data, destroy, column), letGo<CellDataFunc>);
}

gint treeViewInsertColumnWithDataFunc(GtkTreeView* view, gint position, const gchar* title, GtkCellRenderer* cell,
                                      CellDataFunc func, gpointer data, GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_view_insert_column_with_data_func(view, position, title, cell, func, data, destroy);
  return gtk_tree_view_insert_column_with_data_func(view, position, title, cell, cellDataRun<insertedColumnCells>,
                                                    recordOf(func, data, destroy, view), letGo<CellDataFunc>);
}

void cellLayoutSetCellDataFunc(GtkCellLayout* layout, GtkCellRenderer* cell, LayoutDataFunc func, gpointer data,
                               GDestroyNotify destroy) {
  if (func == nullptr) return gtk_cell_layout_set_cell_data_func(layout, cell, func, data, destroy);
  // GTK calls the function with the layout it was given (a column's or a
  // combo box's area calls it with the column or the combo box).
  Given<LayoutDataFunc>* record = recordOf(func, data, destroy, layout);
  record->column = GTK_IS_TREE_VIEW_COLUMN(layout);
  record->setter = GTK_IS_ICON_VIEW(layout) ? &iconCells : GTK_IS_COMBO_BOX(layout) ? &comboCells : &layoutCells;
  gtk_cell_layout_set_cell_data_func(layout, cell, layoutDataRun, record, letGo<LayoutDataFunc>);
}

namespace {

// A tree view's separators' function is counted while GTK holds it
// (CursorMoves.hpp); a destroyed view given another function calls the
// release of none with NULL.
void letGoViewSeparators(gpointer given) {
  if (given != nullptr) viewSeparatorsGiven.fetch_sub(1, std::memory_order_relaxed);
  letGo<SeparatorFunc>(given);
}

}  // namespace

void treeViewSetRowSeparatorFunc(GtkTreeView* view, SeparatorFunc func, gpointer data, GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_view_set_row_separator_func(view, func, data, destroy);
  viewSeparatorsGiven.fetch_add(1, std::memory_order_relaxed);
  gtk_tree_view_set_row_separator_func(view, separatorRun<viewSeparators>, recordOf(func, data, destroy, view),
                                       letGoViewSeparators);
}

void comboBoxSetRowSeparatorFunc(GtkComboBox* box, SeparatorFunc func, gpointer data, GDestroyNotify destroy) {
  if (func == nullptr) return gtk_combo_box_set_row_separator_func(box, func, data, destroy);
  gtk_combo_box_set_row_separator_func(box, comboSeparatorRun, recordOf(func, data, destroy, box),
                                       letGo<SeparatorFunc>);
}

void treeViewSetSearchEqualFunc(GtkTreeView* view, SearchEqualFunc func, gpointer data, GDestroyNotify destroy) {
  // GTK puts its own function back for none.
  if (func == nullptr) return gtk_tree_view_set_search_equal_func(view, func, data, destroy);
  gtk_tree_view_set_search_equal_func(view, searchEqualRun, recordOf(func, data, destroy, view),
                                      letGo<SearchEqualFunc>);
}

void treeSelectionSetSelectFunction(GtkTreeSelection* selection, SelectFunc func, gpointer data,
                                    GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_selection_set_select_function(selection, func, data, destroy);
  gtk_tree_selection_set_select_function(selection, selectRun, recordOf(func, data, destroy, selection),
                                         letGo<SelectFunc>);
}

void treeSortableSetSortFunc(GtkTreeSortable* sortable, gint column, CompareFunc func, gpointer data,
                             GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_sortable_set_sort_func(sortable, column, func, data, destroy);
  gtk_tree_sortable_set_sort_func(sortable, column,
                                  GTK_IS_TREE_MODEL_SORT(sortable) ? sortModelCompareRun<sortModelSort, sortModelPlacing>
                                                                   : compareRun<sortFunction>,
                                  compareRecordOf(func, data, destroy, sortable), letGo<CompareFunc>);
}

void treeSortableSetDefaultSortFunc(GtkTreeSortable* sortable, CompareFunc func, gpointer data, GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_sortable_set_default_sort_func(sortable, func, data, destroy);
  gtk_tree_sortable_set_default_sort_func(
      sortable,
      GTK_IS_TREE_MODEL_SORT(sortable) ? sortModelCompareRun<sortModelDefaultSort, sortModelDefaultPlacing>
                                       : compareRun<defaultSortFunction>,
      compareRecordOf(func, data, destroy, sortable), letGo<CompareFunc>);
}

void treeModelFilterSetVisibleFunc(GtkTreeModelFilter* filter, SeparatorFunc func, gpointer data,
                                   GDestroyNotify destroy) {
  if (func == nullptr) return gtk_tree_model_filter_set_visible_func(filter, func, data, destroy);
  gtk_tree_model_filter_set_visible_func(filter, visibleRun, recordOf(func, data, destroy, filter),
                                         letGo<SeparatorFunc>);
}

void entryCompletionSetMatchFunc(GtkEntryCompletion* completion, MatchFunc func, gpointer data,
                                 GDestroyNotify destroy) {
  if (func == nullptr) return gtk_entry_completion_set_match_func(completion, func, data, destroy);
  gtk_entry_completion_set_match_func(completion, matchRun, recordOf(func, data, destroy, completion),
                                      letGo<MatchFunc>);
}

namespace {

// What `holder` lets go of as it is given another model or completion, or
// destroyed: the model a view or a combo box shows, an entry's completion.
::GObject* heldBy(::GObject* holder) {
  if (GTK_IS_ENTRY(holder)) return G_OBJECT(gtk_entry_get_completion(GTK_ENTRY(holder)));
  GtkTreeModel* shown = shownModel(holder);
  return shown != nullptr ? G_OBJECT(shown) : nullptr;
}

// Whether letting go of `held` frees `object`: it is `held`, or a model
// under it, with no other holder on the way (a model holds its child).
bool lastHolds(::GObject* held, ::GObject* object) {
  for (; held != nullptr && held->ref_count == 1; held = G_OBJECT(childModel(GTK_TREE_MODEL(held)))) {
    if (held == object) return true;
    if (!GTK_IS_TREE_MODEL(held)) return false;
  }
  return false;
}

// The run of a given function whose object `holder`, or a widget inside
// it, lets go of for the last time; nullptr for none.
const RunningCall* runReleased(::GObject* holder, ::GObject* given, bool destroyed) {
  ::GObject* held = heldBy(holder);
  if (held != nullptr && held != given) {
    for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
      if (isGivenFunctionRun(*running) && lastHolds(held, running->receiver())) return running;
    }
  }
  if (!destroyed || !GTK_IS_CONTAINER(holder)) return nullptr;
  struct Search {
    ::GObject* given;
    const RunningCall* found;
  } search{given, nullptr};
  gtk_container_forall(
      GTK_CONTAINER(holder),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Search*>(data);
        if (s->found == nullptr) s->found = runReleased(G_OBJECT(child), s->given, true);
      },
      &search);
  return search.found;
}

}  // namespace

namespace {

// Whether a given function's run is under way: most runs are none, and
// nothing more is asked then.
bool givenFunctionsRun() {
  const RunningCall* top = topRun();
  return top != nullptr && top->kindsUnderWay().meets(RunKinds::givenFunctions());
}

[[noreturn]] void refuseRelease(std::string_view operation, const RunningCall& running) {
  throw Lumo::Base::Error(std::string(operation),
                          "called while " + std::string(running.operation()) +
                              " runs on what this lets go of: GTK holds no reference of its own there, and would go "
                              "on in what this frees; keep a reference of the program's (a wrapper) while GTK works, "
                              "or note the change and make it " +
                              Runs::laterWay(&running, "GTK's work"));
}

}  // namespace

namespace {

void judgeReleaseOfWorkingObject(std::string_view operation, ::GObject* holder, ::GObject* given) {
  if (holder == nullptr || !givenFunctionsRun()) return;
  if (const RunningCall* running = runReleased(holder, given, false)) refuseRelease(operation, *running);
}

}  // namespace

void refuseReleaseOfWorkingObject(std::string_view operation, ::GObject* holder, ::GObject* given) {
  judgeOutsideRunsLeft([&] { judgeReleaseOfWorkingObject(operation, holder, given); });
}

namespace {

void judgeDestructionOfWorkingObject(std::string_view operation, ::GObject* widget) {
  if (widget == nullptr || !givenFunctionsRun()) return;
  if (const RunningCall* running = runReleased(widget, nullptr, true)) refuseRelease(operation, *running);
}

}  // namespace

void refuseDestructionOfWorkingObject(std::string_view operation, ::GObject* widget) {
  judgeOutsideRunsLeft([&] { judgeDestructionOfWorkingObject(operation, widget); });
}

namespace {

void judgeRemovalOfMadeItem(std::string_view operation, ::GObject* store, const GtkTreeIter* row) {
  if (store == nullptr || row == nullptr || !givenFunctionsRun()) return;
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    const Standing& standing = running->standing();
    if (running->kind() != wrappedComboSeparators.identifier || standing.model != store) continue;
    // The removed row's top-level place, its iterator the program's own.
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), const_cast<GtkTreeIter*>(row));
    const int place = path != nullptr && gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    if (place >= 0 && place < standing.number) {
      throw Lumo::Base::Error(std::string(operation),
                              "called while " + std::string(running->operation()) +
                                  " runs on a row after it: a wrapped combo box builds its menu anew as a row it has "
                                  "made an item of is removed, and goes on with the items this frees; note the "
                                  "change and make it " +
                                  Runs::laterWay(running, "GTK's work"));
    }
  }
}

}  // namespace

void refuseRemovalOfMadeItem(std::string_view operation, ::GObject* store, const GtkTreeIter* row) {
  judgeOutsideRunsLeft([&] { judgeRemovalOfMadeItem(operation, store, row); });
}

namespace {

void judgeChangeUnderListLook(std::string_view operation, ::GObject* object, ::GObject* model) {
  if (object == nullptr || !givenFunctionsRun()) return;
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    if (running->kind() != comboCells.identifier) continue;
    const bool same = running->receiver() == object;
    if (!same && running->standing().model != object) continue;
    // The model it shows given again changes nothing.
    if (same && reinterpret_cast<GtkTreeModel*>(model) ==
                    gtk_combo_box_get_model(reinterpret_cast<GtkComboBox*>(running->receiver()))) {
      continue;
    }
    if (!looksAsList(running->receiver())) continue;
    throw Lumo::Base::Error(std::string(operation),
                            "called while " + std::string(running->operation()) +
                                (same ? " runs on the same receiver" : " runs on what it touches") +
                                ": a combo box in a list's look shows its rows in a tree view, which goes on from "
                                "the row its cells are asked of; note the change and make it " +
                                Runs::laterWay(running, "GTK's work"));
  }
}

}  // namespace

void refuseChangeUnderListLook(std::string_view operation, ::GObject* object, ::GObject* model) {
  judgeOutsideRunsLeft([&] { judgeChangeUnderListLook(operation, object, model); });
}

namespace {

// Whether `model` is a sort model that sorts its rows: by a column, or by
// a default function it has. One sorting by none keeps its stamp as a row
// is written.
bool sortsRows(GtkTreeModel* model) {
  if (!GTK_IS_TREE_MODEL_SORT(model)) return false;
  auto* sortable = GTK_TREE_SORTABLE(model);
  gint column = GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  GtkSortType order;
  gtk_tree_sortable_get_sort_column_id(sortable, &column, &order);
  return column >= 0 ||
         (column == GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID && gtk_tree_sortable_has_default_sort_func(sortable));
}

// Whether the sort model over `store` holds `row` in a level of two rows or
// more it has built: a list store's rows all lie in its one level, which a
// view drawing holds; a tree store's top level the same, and the level of
// the row the run draws, `drawn`.
bool heldInSortedLevel(GtkTreeModel* store, const GtkTreeIter* row, const Standing& drawn) {
  GtkTreeIter parent;
  const bool top = GTK_IS_LIST_STORE(store) ||
                   !gtk_tree_model_iter_parent(store, &parent, const_cast<GtkTreeIter*>(row));
  if (!top && !(drawn.hasRow && G_OBJECT(store) == drawn.model && drawn.row.userData == row->user_data)) return false;
  return gtk_tree_model_iter_n_children(store, top ? nullptr : &parent) >= 2;
}

// The setter a run of a given function was made for, by its kind: each run
// of this unit carries its setter's own, nullptr for any other run.
const Setter* setterOf(const RunningCall& run) {
  const RunKind kind = run.kind();
  for (const Setter* setter : {&columnCells, &insertedColumnCells, &layoutCells, &iconCells, &comboCells,
                               &viewSeparators, &visibleFunction}) {
    if (kind == setter->identifier) return setter;
  }
  return nullptr;
}

// Whether a column drawn through `shown`, the model its view shows, breaks
// on the write of `row` of `store`: a sort model over the store that sorts,
// holding the row in a level of two or more.
bool drawsThroughSortingModel(const RunningCall& run, GtkTreeModel* shown, GtkTreeModel* store,
                              const GtkTreeIter* row) {
  if (!sortsRows(shown)) return false;
  GtkTreeModel* below = shown;
  while (GtkTreeModel* child = childModel(below)) below = child;
  return below == store && heldInSortedLevel(store, row, run.standing());
}

// Whether `cells` written in `store` have a filter of the chain from
// `shown` stop showing the row `run` draws, or a row above it: the written
// row is that row, or one of its parents.
bool hidesDrawnRow(const RunningCall& run, GtkTreeModel* shown, GtkTreeModel* store, const StoreCells& cells) {
  const Standing& drawn = run.standing();
  if (!drawn.hasRow || drawn.model != G_OBJECT(store)) return false;
  const auto* row = static_cast<const GtkTreeIter*>(cells.row);
  GtkTreeIter stood = iterOf(drawn.row);
  if (row->user_data != stood.user_data &&
      !(GTK_IS_TREE_STORE(store) &&
        gtk_tree_store_is_ancestor(GTK_TREE_STORE(store), const_cast<GtkTreeIter*>(row), &stood))) {
    return false;
  }
  for (GtkTreeModel* model = shown; model != nullptr; model = childModel(model)) {
    if (GTK_IS_TREE_MODEL_FILTER(model) && cellsHide(model, cells)) return true;
  }
  return false;
}

// Whether a filter's visible function's run breaks on a write of `store`:
// the filter over it is building its top level, and holds none of its
// rows yet.
bool buildsFilterOver(const RunningCall& run, GtkTreeModel* store) {
  GtkTreeModel* below = GTK_TREE_MODEL(run.receiver());
  while (GtkTreeModel* child = childModel(below)) below = child;
  return below == store && Filters::buildsEmptyTopLevel(run.receiver());
}

// The model the view drawing in `run` shows: a column's run is its tree
// view's, or the column's own before it is in a view.
GtkTreeModel* drawnModel(const RunningCall& run) {
  if (GtkTreeModel* shown = shownModel(run.receiver())) return shown;
  if (!GTK_IS_TREE_VIEW_COLUMN(run.receiver())) return nullptr;
  GtkWidget* view = gtk_tree_view_column_get_tree_view(GTK_TREE_VIEW_COLUMN(run.receiver()));
  return view != nullptr ? gtk_tree_view_get_model(GTK_TREE_VIEW(view)) : nullptr;
}

[[noreturn]] void refuseWrite(std::string_view operation, const RunningCall& running, const char* why) {
  throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running.operation()) + why +
                                                      "; note the change and make it " +
                                                      Runs::laterWay(&running, "GTK's work"));
}

}  // namespace

namespace {

void judgeWriteInsideGivenFunction(std::string_view operation, ::GObject* store, const void* cells) {
  const auto* written = static_cast<const StoreCells*>(cells);
  if (store == nullptr || written == nullptr || written->row == nullptr) return;
  auto* model = reinterpret_cast<GtkTreeModel*>(store);
  const auto* row = static_cast<const GtkTreeIter*>(written->row);
  // Each run judged is on the store: its view's chain of models ends there,
  // or it is the filter over it.
  RunsOn runs(store, nullptr);
  for (const RunningCall* running = runs.next(); running != nullptr; running = runs.next()) {
    const Setter* setter = setterOf(*running);
    if (setter == nullptr) continue;
    if (setter == &visibleFunction) {
      if (buildsFilterOver(*running, model)) {
        refuseWrite(operation, *running,
                    " runs on what it touches: the filter is building its level of rows and holds none yet, and "
                    "told of the row written it reads a row it does not have");
      }
      continue;
    }
    // A view showing the store itself draws through no filter nor sort
    // model: most runs are passed here.
    GtkTreeModel* shown = drawnModel(*running);
    if (shown == nullptr || shown == model) continue;
    const bool column = setter == &columnCells || setter == &insertedColumnCells || setter == &layoutCells;
    if (column && GTK_IS_TREE_VIEW(running->receiver()) && drawsThroughSortingModel(*running, shown, model, row)) {
      refuseWrite(operation, *running,
                  " runs on what it touches: the view shows a sort model over the store, which stamps its rows "
                  "anew as one it holds is written, and GTK draws on with the row it handed the function, stale");
    }
    // An icon view steps along its items, which a reordering of its top
    // level it is told of rebuilds: a write a sort model of its chain sorts
    // the row anew by.
    if (setter == &iconCells) {
      Touch touch{Touch::Kind::Cells, 0, store, rowOf(*row)};
      touch.cells = written;
      if (writeReordersShownItems(modelsOf(running->receiver()), touch)) {
        refuseWrite(operation, *running,
                    " runs on what it touches: a sort model of the view's chain sorts the row anew, and the view "
                    "rebuilds the items it steps along as it draws them");
      }
    }
    if (hidesDrawnRow(*running, shown, model, *written)) {
      refuseWrite(operation, *running,
                  " runs on the row this hides: the view's filter stops showing it, and the row leaves the view "
                  "as GTK draws it");
    }
  }
}

}  // namespace

void refuseWriteInsideGivenFunction(std::string_view operation, ::GObject* store, const void* cells) {
  judgeOutsideRunsLeft([&] { judgeWriteInsideGivenFunction(operation, store, cells); });
}

namespace {

// The row `stood` names of `store` as GTK's build of a filter's level
// steps on: the row a run stands on, or, once a removal through the
// iterator GTK handed over has moved it on, the row after it; false where
// that was the last.
bool askedRowOf(const Standing& stood, GtkTreeIter& asked) {
  asked = iterOf(stood.row);
  const auto* handed = static_cast<const GtkTreeIter*>(stood.place);
  if (handed == nullptr || handed->user_data == asked.user_data) return true;
  asked = *handed;
  return handed->stamp != 0 && handed->user_data != nullptr;
}

// Whether `row` of `store` and `other` have one parent (none: the top level).
bool siblings(GtkTreeModel* store, const GtkTreeIter& row, const GtkTreeIter& other) {
  GtkTreeIter a, b;
  const bool underA = gtk_tree_model_iter_parent(store, &a, const_cast<GtkTreeIter*>(&row));
  const bool underB = gtk_tree_model_iter_parent(store, &b, const_cast<GtkTreeIter*>(&other));
  return underA == underB && (!underA || a.user_data == b.user_data);
}

int depthOf(GtkTreeModel* store, const GtkTreeIter& row) {
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(&row));
  const int depth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  gtk_tree_path_free(path);
  return depth;
}

int placeAmong(GtkTreeModel* store, const GtkTreeIter& row) {
  GtkTreePath* path = gtk_tree_model_get_path(store, const_cast<GtkTreeIter*>(&row));
  const int depth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  const int place = depth > 0 ? gtk_tree_path_get_indices(path)[depth - 1] : -1;
  gtk_tree_path_free(path);
  return place;
}

void judgeRemovalUnderFilterBuild(std::string_view operation, ::GObject* store, const GtkTreeIter* row) {
  if (store == nullptr || row == nullptr || !givenFunctionsRun() || !isStore(store)) return;
  auto* model = GTK_TREE_MODEL(store);
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    const Standing& stood = running->standing();
    if (running->kind() != visibleFunction.identifier || !stood.hasRow || stood.model != store) continue;
    GtkTreeIter asked;
    if (!askedRowOf(stood, asked)) continue;
    const Filters::LevelBuild build = Filters::levelBuildAt(running->receiver(), model, asked);
    if (!build.building || row->user_data == asked.user_data) continue;
    // A row before the one asked, held or hidden: the filter has noted the
    // places of the rows it holds, and goes on with them one out.
    if (siblings(model, *row, asked) && placeAmong(model, *row) < build.place) {
      refuseWrite(operation, *running,
                  " runs on what it touches: the filter is building its level of rows, and a row before the one "
                  "it is asked of removed leaves the places it has noted of the rows it holds one out, or frees "
                  "the level it fills");
    }
    // The last child of the row asked or of one after it, as the filter
    // holds none of the level yet: told the row has no more children, it
    // reads a row of the level it does not have.
    GtkTreeIter parent;
    if (build.holdsNone && gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(row)) &&
        gtk_tree_model_iter_n_children(model, &parent) == 1 && siblings(model, parent, asked) &&
        placeAmong(model, parent) >= build.place) {
      refuseWrite(operation, *running,
                  " runs on what it touches: the filter is building its level of rows and holds none yet, and "
                  "told of a row's children gone it reads a row it does not have");
    }
    // A level below a row of the second level or deeper: a row of another
    // level the filter has built removed (any level but the one it
    // builds: the top level, a level above it, beside it or elsewhere),
    // its "row-deleted" converts a row of the level it fills, freed under
    // it. Below a top-level row, and in a level it has not built, taken.
    if (depthOf(model, asked) >= 3 && !siblings(model, *row, asked) &&
        Filters::holdsLevelOf(running->receiver(), model, *row)) {
      refuseWrite(operation, *running,
                  " runs on what it touches: the filter is building a level of rows below the second level, and "
                  "a row of another level it holds removed has it read the level it fills, freed");
    }
  }
}

}  // namespace

void refuseRemovalUnderFilterBuild(std::string_view operation, ::GObject* store, const GtkTreeIter* row) {
  judgeOutsideRunsLeft([&] { judgeRemovalUnderFilterBuild(operation, store, row); });
}

constinit std::atomic<long> Runs::viewSeparatorsGiven{0};

bool Runs::isGivenFunctionRun(const RunningCall& run) {
  // Their identifiers name the setter's parameter, which no operation's does.
  return run.kind().isGivenFunction();
}

Touch touchingListStoreSortColumn(const void* sortable, const void* order, long column) {
  if (!GTK_IS_LIST_STORE(sortable)) return {Touch::Kind::Nothing};
  return touchingSortColumn(sortable, order, column);
}

Touch touchingListStoreSortFunction(const void* sortable, const void* none, long column) {
  if (!GTK_IS_LIST_STORE(sortable)) return {Touch::Kind::Nothing};
  return touchingSortFunction(sortable, none, column);
}

Touch touchingListStoreDefaultSortFunction(const void* sortable, const void* none, long number) {
  if (!GTK_IS_LIST_STORE(sortable)) return {Touch::Kind::Nothing};
  return touchingDefaultSortFunction(sortable, none, number);
}

Touch touchingSortedCells(const void* store, const void* cells, long) {
  const auto* written = static_cast<const StoreCells*>(cells);
  if (store == nullptr || written == nullptr) return {Touch::Kind::Nothing};
  auto* model = GTK_TREE_MODEL(const_cast<void*>(store));
  if (!Changes::writeMovesRow(model, *written, written->columns.size() == 1)) return {Touch::Kind::Nothing};
  return {Touch::Kind::Everything, 0, G_OBJECT(model)};
}

Touch touchingMovedCells(const void* store, const void* cells, long) {
  const auto* written = static_cast<const StoreCells*>(cells);
  if (store == nullptr || written == nullptr) return {Touch::Kind::Nothing};
  auto* model = GTK_TREE_MODEL(const_cast<void*>(store));
  if (!Changes::writeMovesStoreRow(model, *written)) return {Touch::Kind::Nothing};
  return {Touch::Kind::Everything, 0, G_OBJECT(model)};
}

}  // namespace Lumo::Gtk::Guards

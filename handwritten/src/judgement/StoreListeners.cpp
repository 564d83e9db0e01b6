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

#include <cstdint>
#include <vector>

#include "EntryCompletions.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards {

void noteListenerJoined(::GObject* store, ::GObject* listener, gulong countBefore, std::uint64_t runsBefore) {
  if (topRun() == nullptr || store == nullptr || !GTK_IS_TREE_MODEL(store)) return;
  const RunningCall* innermost = Runs::innermostOnModel(store);
  if (innermost == nullptr) return;
  const gulong handler = Listeners::handlerOf(store, listener);
  if (handler == 0) return;
  const bool olderThanCount = handler < countBefore;
  // Each run on the store under way, whatever it emits: one further out
  // began before this one.
  for (const RunningCall* running = innermost; running != nullptr; running = running->outerReader()) {
    if (running->receiver() != store || (olderThanCount && running->serial() > runsBefore)) continue;
    running->noteListenerJoinedAt(handler);
  }
}

bool Changes::readsToldRowFirst(::GObject* filter, const std::vector<::GObject*>& found) {
  const Filters::Record record = Filters::recordOf(filter);
  if (!record.read) return false;
  if (record.visibleFunction) return !Completions::unkeyed(filter, found);
  // Under a virtual root a row above the root is passed by before its
  // column is read.
  return record.visibleColumn >= 0 && !record.underRoot;
}

namespace {

void judgeChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                const void* other, int position) {
  // A change is judged inside a store's emissions alone, each held by its
  // run: an insertion's, a removal's, a handler's of a row told or of a
  // reordering (a builder's). Without one under way, nor a run whose rows
  // are found before a change, it has nothing to judge, whatever other runs
  // are.
  static constexpr RunKinds emitting =
      Runs::storeInsertions |
      RunKinds{"gtk_list_store_remove", "gtk_tree_store_remove", "gtk_list_store_clear", "row-changed",
               "row-has-child-toggled", "rows-reordered"};
  if (Runs::noneUnderWay(emitting | Runs::rowsFoundBeforeChanges)) return;
  GtkTreeIter dragged[2];
  if (change == StoreChange::DragRemoval || change == StoreChange::DragInsertion) {
    if (!GTK_IS_TREE_MODEL(store) || !Changes::dragChangeAsRows(GTK_TREE_MODEL(store), change, row, other, position,
                                                                dragged)) {
      return;
    }
  }
  // A sort function given for the column the store sorts by now, or a
  // default one while it sorts by its default, has GTK sort the store at
  // once, the same code as a sort column given; given for another, it moves
  // no row.
  if (change == StoreChange::SortFunction || change == StoreChange::DefaultSortFunction) {
    if (!GTK_IS_TREE_SORTABLE(store)) return;
    int column = 0;
    GtkSortType order = GTK_SORT_ASCENDING;
    gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
    const int sortedBy = change == StoreChange::SortFunction ? position : GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID;
    if (column != sortedBy) return;
    change = StoreChange::Sorting;
    other = nullptr;
    position = column;
  }
  Runs::findToldRows(store);
  // A run that kept the path of its row, or a tree view's walk, judges
  // nothing here: its row, found, is judged by the refusals inside runs.
  if (Runs::noneUnderWay(emitting)) return;
  const Listeners::Judging judging;
  // Each emission on the stack whose listeners have yet to hear: a removal's
  // is asked inside an insertion's or a row's it holds.
  if (Changes::refuseBeforeInsertionHeard(operation, store, change, row, other, position)) {
    Changes::refuseBeforeRemovalHeard(operation, store, change, row, other, position);
    return;
  }
  Changes::refuseBeforeRemovalHeard(operation, store, change, row, other, position);
  Changes::refuseBeforeRowHeard(operation, store, change, row);
  Changes::refuseBeforeReorderHeard(operation, store, change, row, other, position);
}

}  // namespace

void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                 const void* other, int position) {
  Runs::judgeOutsideRunsLeft([&] { judgeChangeBeforeListeners(operation, store, change, row, other, position); });
}

}  // namespace Lumo::Gtk::Guards

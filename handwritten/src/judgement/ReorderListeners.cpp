// The judgement of a change made from a handler of a store's
// "rows-reordered" (a sort, a write of the column a sorted store sorts by,
// a swap, a move, a reordering), before a listener of the store has heard
// of the new order. The binding connects no handler of that signal (its
// order's length is not told): a builder's handler, connected through the
// binding, is the program's code that runs there and is told apart.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ChangePlaces.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/RowWrites.hpp"
#include "ReorderTold.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards {

namespace {

constexpr RunKind reordered = "rows-reordered";

}  // namespace

ReorderTold::ReorderTold(::GObject* model, const GtkTreePath* level, const GtkTreeIter* parent,
                         const gint* order) noexcept
    : RunningCall(reordered.identifier(), reordered, model, standingOn(Stands::Nothing)),
      level_(level),
      order_(order),
      count_(0),
      toldParent_(parent != nullptr) {
  // A store's level alone is counted: a model of the program's, a filter's
  // or a sort model's rows are not the judgement's.
  if (order != nullptr && Runs::isStore(model)) {
    count_ = gtk_tree_model_iter_n_children(reinterpret_cast<GtkTreeModel*>(model), const_cast<GtkTreeIter*>(parent));
  }
}

const ReorderTold* ReorderTold::of(const RunningCall* run) noexcept {
  return run != nullptr && run->kind() == reordered ? static_cast<const ReorderTold*>(run) : nullptr;
}

namespace Changes {

namespace {

guint rowsReordered() {
  static const guint signal = g_signal_lookup("rows-reordered", GTK_TYPE_TREE_MODEL);
  return signal;
}

// The store's reordering whose "rows-reordered" runs a builder's handler
// connected through the binding now, and the handler's id: nothing where
// the handler's code runs inside another run on the store (a walk, another
// emission) or GLib's note of the emission under way names another signal.
struct ReorderHeard {
  const ReorderTold* told = nullptr;
  gulong running = 0;
  bool afterListeners = false;  // connected to run after GTK's listeners, which have all heard
};

bool reorderHeardNow(::GObject* store, ReorderHeard& heard) {
  heard.told = ReorderTold::of(Runs::innermostOnModel(store));
  if (heard.told == nullptr || heard.told->count() == 0) return false;
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != rowsReordered()) return false;
  heard.afterListeners = (hint->run_type & G_SIGNAL_RUN_LAST) != 0;
  const Lumo::Base::HandlerRun* cell = heard.told->callerRun();
  const Lumo::Base::HandlerConnection connection =
      cell != nullptr ? Lumo::Base::knownConnectionOf(cell->cell) : Lumo::Base::HandlerConnection{};
  if (connection.instance != store) return false;
  heard.running = connection.id;
  return heard.running != 0;
}

// Whether `at` falls on the level the reordering told, by its parent's path.
bool onReorderedLevel(const Place& at, const GtkTreePath* level) {
  const int depth = gtk_tree_path_get_depth(const_cast<GtkTreePath*>(level));
  if (depthOf(at) != depth) return false;
  const gint* mine = gtk_tree_path_get_indices(at.level);
  const gint* told = gtk_tree_path_get_indices(const_cast<GtkTreePath*>(level));
  for (int i = 0; i < depth; ++i) {
    if (mine[i] != told[i]) return false;
  }
  return true;
}

// The new order a move, a swap or a reordering of the level's `count` rows
// gives (each new index's old one), as the store tells it; empty where it
// is not known here (a sort, a write that moves its row, whose order GTK's
// comparison of the rows alone gives).
std::vector<std::int32_t> orderOf(GtkTreeModel* store, StoreChange change, const void* other, const Place& at,
                                  int count) {
  std::vector<std::int32_t> order;
  if (change == StoreChange::ReorderingTo) {
    order = *static_cast<const std::vector<std::int32_t>*>(other);
    if (static_cast<int>(order.size()) != count) order.clear();
    return order;
  }
  if (change != StoreChange::Swap && change != StoreChange::MoveAfter && change != StoreChange::MoveBefore) {
    return order;
  }
  for (int i = 0; i < count; ++i) order.push_back(i);
  const int from = at.index;
  int to = -1;
  if (change == StoreChange::Swap) {
    Place second;
    placeOf(store, static_cast<const GtkTreeIter*>(other), second);
    if (second.level == nullptr) return {};
    std::swap(order[from], order[second.index]);
    return order;
  }
  const bool after = change == StoreChange::MoveAfter;
  if (other == nullptr) {
    to = after ? 0 : count - 1;
  } else {
    Place beside;
    placeOf(store, static_cast<const GtkTreeIter*>(other), beside);
    if (beside.level == nullptr) return {};
    const int by = beside.index;
    to = after ? (from < by ? by : by + 1) : (from < by ? by - 1 : by);
  }
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, from);
  return order;
}

// Whether a listener that takes `inner` before `outer` (both each new
// index's old one) ends with the rows where the store has them, which
// took `outer` first: the two orders commute.
bool commute(const gint* outer, const std::vector<std::int32_t>& inner) {
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (outer[inner[i]] != inner[outer[i]]) return false;
  }
  return true;
}

// Whether GTK turns the change away on a sorted store, with a critical,
// moving nothing: a list store's swap, move or reordering, a tree store's
// move or reordering (its swap it makes).
bool turnedAwaySorted(GtkTreeModel* store, StoreChange change) {
  const bool list = GTK_IS_LIST_STORE(store);
  const bool checked = change == StoreChange::MoveAfter || change == StoreChange::MoveBefore ||
                       change == StoreChange::ReorderingTo || (list && change == StoreChange::Swap);
  if (!checked) return false;
  int column = GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  GtkSortType order = GTK_SORT_ASCENDING;
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
  return column != GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
}

// Whether the change breaks a listener of `kind` that has yet to hear of
// the reordering of the level's rows into `told` (each new index's old
// one), as C under valgrind shows it. Each listener holds the level's rows
// in their old order meanwhile, and takes the reordering by the order GTK
// told, whose length is the count of rows it holds. A row put in or taken
// out there before it has heard leaves it one row more or fewer than the
// order it then takes: a tree view, an icon view, a filter and a sort
// model read past the order or past their own rows (invalid reads as the
// reordering reaches them). An icon view takes the reordering of its top
// level alone, told with no parent's iterator: a tree store's sort, told
// under the store's root, it leaves. A filter and a sort model keep each
// row's iterator with its index in the store: a move, a swap or a
// reordering heard first whose order does not commute with the one told
// leaves them rows whose indices are no longer the store's, clean as the
// view draws and read freed as the store is emptied; the views find each
// row anew by its path. A list store's clear inside the reordering its
// write of a row makes (`clearsWritten`) leaves a filter and a sort model
// told of the written row changed, freed, as they look it up (an invalid
// read in C under valgrind; heard after them, and in a tree store, clean).
// A combo box reads neither the order nor the rows it held.
bool breaksUnheard(Listener kind, StoreChange change, const std::vector<std::int32_t>& order,
                   const ReorderTold& told, bool clearsWritten) {
  const bool countChanges = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                            change == StoreChange::InsertionAfter || change == StoreChange::Removal;
  switch (kind) {
    case Listener::TreeView: return countChanges;
    case Listener::IconView: return countChanges && !told.toldParent();
    case Listener::Filter:
    case Listener::Sort: return countChanges || clearsWritten || (!order.empty() && !commute(told.order(), order));
    case Listener::ComboBox:
    case Listener::Other: break;
  }
  return false;
}

// Whether the removal of `removed` (a clear: nullptr) frees the row the
// library's write under way on `store` writes: a write of the column a
// sorted store sorts by reorders the store first, and then tells the row
// changed, its path read from the row's iterator (a read of freed memory
// in C under valgrind, whoever listens and wherever the handler stands).
bool freesRowWritten(GtkTreeModel* store, const GtkTreeIter* removed) {
  const auto* written = rowWritten != nullptr ? static_cast<const GtkTreeIter*>(rowWritten->peek()) : nullptr;
  if (written == nullptr || written->user_data == nullptr || !isRowOf(store, written)) return false;
  if (removed == nullptr) return true;
  if (removed->user_data == written->user_data) return true;
  return GTK_IS_TREE_STORE(store) && gtk_tree_store_is_ancestor(GTK_TREE_STORE(store), const_cast<GtkTreeIter*>(removed),
                                                                const_cast<GtkTreeIter*>(written));
}

[[noreturn]] void refuseFreeingWritten(std::string_view operation, const RunningCall& run) {
  throw Lumo::Base::Error(std::string(operation),
                          "called from inside the store's \"rows-reordered\" that a write of the row sorts it by: GTK's "
                          "write goes on to tell the row changed, reading it freed; make the change " +
                              Runs::idleWay(&run));
}

[[noreturn]] void refuse(std::string_view operation, Listener kind, const RunningCall& run) {
  throw Lumo::Base::Error(std::string(operation),
                          std::string("called from inside the store's \"rows-reordered\" before ") + nameOf(kind) +
                              " listening to it has heard of the new order: GTK would take that order into rows that "
                              "no longer agree with the store's; connect the handler once the views have the store, "
                              "or with \"after\", or make the change " +
                              Runs::idleWay(&run));
}

// A write of a row, in the store's order as it stands, before a filter
// that has yet to hear of the reordering of the top level and holds no
// level yet: where the filter shows the row once written, it builds its top
// level from the store's rows in their new order, and then takes the order
// told as a reordering of those, which leaves its rows other than the
// store's (C: the filter's rows counted against the store's). A write that
// leaves the row hidden, or one before a filter that has built its rows
// (shown, or walked once), is clean; a write that moves its row is taken as
// above.
void refuseWriteBuildingFilter(std::string_view operation, GtkTreeModel* store, StoreChange change, const void* other,
                               const ReorderHeard& heard) {
  if (other == nullptr || gtk_tree_path_get_depth(const_cast<GtkTreePath*>(heard.told->level())) > 0) return;
  const auto& cells = *static_cast<const StoreCells*>(other);
  int column = GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  GtkSortType order = GTK_SORT_ASCENDING;
  const bool sorted = gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store), &column, &order);
  if (sorted && (!GTK_IS_LIST_STORE(store) || writeMovesRow(store, cells, change == StoreChange::CellWrite))) return;
  const Hearers hearers = hearersOf(*heard.told, heard.running);
  const Listeners::Found* unheardFound = yetToHearAmong(G_OBJECT(store), hearers);
  if (unheardFound == nullptr) return;
  for (const auto* heardBy : {&unheardFound->listeners, &unheardFound->unshown}) {
    for (const Listeners::Heard& listener : *heardBy) {
      if (yetToHear(hearers, listener) && Filters::writeBuildsLevel(listener.listener, store, cells)) {
        refuse(operation, Listener::Filter, *heard.told);
      }
    }
  }
}

}  // namespace

void refuseBeforeReorderHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position) {
  ReorderHeard heard;
  if (!reorderHeardNow(store, heard)) return;
  auto* model = GTK_TREE_MODEL(store);
  if (!isRowOf(model, static_cast<const GtkTreeIter*>(row))) return;
  if (change == StoreChange::ToldRemoval) change = StoreChange::Removal;
  if (change == StoreChange::Removal && freesRowWritten(model, static_cast<const GtkTreeIter*>(row))) {
    refuseFreeingWritten(operation, *heard.told);
  }
  if (heard.afterListeners) return;
  // A filled row goes in at the top level of a list store, wherever it
  // sorts it.
  if (change == StoreChange::FilledInsertion) {
    change = StoreChange::Insertion;
    other = nullptr;
  }
  // A write that moves its row reorders the level by GTK's comparison of
  // the rows, whose order is not known here: taken (see breaksUnheard).
  if (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) {
    refuseWriteBuildingFilter(operation, model, change, other, heard);
    return;
  }
  if (turnedAwaySorted(model, change)) return;
  Place at;
  if (!placeOfChange(model, change, row, other, position, at) || at.unmoved) return;
  if (!onReorderedLevel(at, heard.told->level())) return;
  const Hearers hearers = hearersOf(*heard.told, heard.running);
  const Listeners::Found* unheardFound = yetToHearAmong(store, hearers);
  if (unheardFound == nullptr) return;
  const bool top = depthOf(at) == 0;
  GtkTreeIter parent;
  if (!top && !gtk_tree_model_get_iter(model, &parent, at.level)) return;
  Place level;
  const int rows = levelUnder(model, top ? nullptr : &parent, level);
  // Rows put in or taken out since the handler began leave the order told
  // of another count than the level's: nothing more to judge by.
  if (rows != heard.told->count()) return;
  const std::vector<std::int32_t> order = orderOf(model, change, other, at, rows);
  const bool clearsWritten =
      change == StoreChange::Clear && GTK_IS_LIST_STORE(store) && freesRowWritten(model, nullptr);
  for (const Listeners::Heard& listener : unheardFound->listeners) {
    if (!yetToHear(hearers, listener)) continue;
    const Listener kind = kindOf(listener.listener);
    if (kind == Listener::Filter && underVirtualRoot(listener.listener)) continue;
    if (breaksUnheard(kind, change, order, *heard.told, clearsWritten)) refuse(operation, kind, *heard.told);
  }
}

}  // namespace Changes

}  // namespace Lumo::Gtk::Guards

// The judgement of a change made from a handler of a store's
// "row-inserted" inside one of its insertions, before a listener of the
// store has heard of the new row.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChangePlaces.hpp"
#include "EntryCompletions.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards::Changes {

namespace {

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
// not by what it shows of the new row or the row put in: taken (one that
// shows every row by its own record is judged by breaksFilterTakingEveryRow
// first).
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

// Whether the change breaks a filter that shows every row by its own
// record (no visible column nor function) and has built its top level, as
// C under valgrind shows it once the program goes on to remove the store's
// rows. Told of every row the store puts in, and keeping each row's
// iterator with its index, it takes any row put in at that level, taken
// out (but the new row, judged with the listeners' rule), sorted or moved
// before it has heard of the new row into rows out of step with the
// store's: two live rows at each other's index, or the new row one index
// past the store's. It draws and walks them cleanly; the removal of either
// row, as the store is emptied, leaves it the freed row, which it reads (3
// to 7 invalid reads, or a crash), as a sort model does.
bool breaksFilterTakingEveryRow(StoreChange change, const Place& at, const NewRow& added) {
  switch (change) {
    case StoreChange::Insertion:
    case StoreChange::InsertionBefore:
    case StoreChange::InsertionAfter: return true;
    case StoreChange::Removal: return !added.removed;
    // A single row is not sorted; a reordering that leaves every row in
    // its place moves none of its rows.
    case StoreChange::Sorting: return added.held >= 1;
    case StoreChange::Reordering:
    case StoreChange::Swap:
    case StoreChange::MoveAfter:
    case StoreChange::MoveBefore: return !at.unmoved;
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
  if (Filters::showsEveryRow(filter, record) && breaksFilterTakingEveryRow(change, at, added)) return true;
  const bool every = Filters::showsEveryRow(filter, record) ||
                     (shown && Listeners::madeByLibrary(filter) && Filters::shownHolding(filter, found, added.held));
  if (every && breaksFilterHoldingAll(store, change, other, at, added)) return true;
  if (change != StoreChange::Removal || added.removed || !(shown || (record.read && record.built))) return false;
  return removalBreaksFilter(store, filter, static_cast<const GtkTreeIter*>(row), at, added, newRow, found);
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

}  // namespace

// The store's insertion under way whose "row-inserted" runs the program's
// code now, if any: the innermost run on the store, one of its insertions,
// past the store's walks made from inside it (a walk tells no change).
const RunningCall* insertionOn(::GObject* store) {
  for (const RunningCall* running = Runs::innermostReader(); running != nullptr; running = running->outerReader()) {
    if (running->receiver() != store) continue;
    if (Runs::isStoreInsertion(*running)) return running;
    // (Nor does a handler's run of a row told, a run of the store's own
    // emission inside the insertion's handler.)
    if (!Runs::listed(running->kind(), {"gtk_tree_model_foreach", "row-changed", "row-has-child-toggled"})) {
      return nullptr;
    }
  }
  return nullptr;
}

namespace {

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
  // The new row's path the emission tells every handler, GTK's listeners'
  // too: the running handler's argument, where its run holds its arguments.
  const GtkTreePath* told = nullptr;
};

// The path a run of a "row-inserted" handler of the store was told: its
// second argument, after the store.
const GtkTreePath* toldPathOf(const Lumo::Base::HandlerRun& run) {
  if (run.second == nullptr) return nullptr;
  const auto* path = *static_cast<GtkTreePath* const*>(run.second);
  return path != nullptr && gtk_tree_path_get_depth(const_cast<GtkTreePath*>(path)) > 0 ? path : nullptr;
}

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
  hearing.told = toldPathOf(*emitted);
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
                              "with afterTreeModelRowInserted, or make the change " +
                              Runs::idleWay(nullptr));
}

// Whether a write of a list store's cells inside its insertion's
// "row-inserted" is taken before the listeners are asked one by one: it
// moves no row (the store is not sorted by what it writes), and no filter
// is yet to hear, the one listener such a write breaks (see
// Filters::writeBeforeNewRowBreaks; a tree view, an icon view, a combo box
// and a sort model read the row anew once told). Told by the filters the search finds apart
// and by those no view shows, at the same cost whatever the count of views;
// what it finds for taking (Listeners::ofForTaking) holds every filter a
// search looking at each kept view would. The new row's told index is read
// by a later change as by this one: the write leaves it where it is. A tree
// store's write of the new row's parent is asked of the sort models too.
template <class YetToHear>
bool takesWrite(GtkTreeModel* store, StoreChange change, const void* other, bool moves, const GtkTreeIter* added,
                const YetToHear& yetToHear) {
  if ((change != StoreChange::CellWrite && change != StoreChange::CellsWrite) || other == nullptr || moves) {
    return false;
  }
  // A tree store's write of the new row's parent may break a sort model
  // yet to hear with a filter over it (parentWriteBuildsSortLevel).
  GtkTreeIter parent;
  const auto* written = static_cast<const GtkTreeIter*>(static_cast<const StoreCells*>(other)->row);
  if (GTK_IS_TREE_STORE(store) && written != nullptr && isRowOf(store, added) &&
      gtk_tree_model_iter_parent(store, &parent, const_cast<GtkTreeIter*>(added)) &&
      parent.user_data == written->user_data) {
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

bool insertionHearers(::GObject* store, Hearers& hearers) {
  Hearing hearing;
  if (!hearingNow(store, hearing)) return false;
  hearers = hearersOf(*hearing.insertion, hearing.running);
  return true;
}

bool refuseBeforeInsertionHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                const void* other, int position) {
  Hearing hearing;
  if (!hearingNow(store, hearing)) return false;
  // A tree store's write inside its insertion's "row-inserted" is judged by
  // the filters yet to hear alone: where a sorted store puts the row it
  // writes is read of a list store's.
  const bool treeWrite =
      (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) && GTK_IS_TREE_STORE(store);
  const RunningCall* insertion = hearing.insertion;
  const GtkTreeIter* added = hearing.added;
  const gulong running = hearing.running;
  // One connected since the emission began hears none of it, and holds the
  // new row already.
  const Hearers hearers = hearersOf(*insertion, running);
  const auto yetToHear = [&hearers](gulong handler) { return Changes::yetToHear(hearers, handler); };
  auto* model = GTK_TREE_MODEL(store);
  // Whether a write moves its row, asked once.
  const bool write = (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) && other != nullptr;
  const bool moves =
      write && !treeWrite && writeMovesRow(model, *static_cast<const StoreCells*>(other), change == StoreChange::CellWrite);
  if (takesWrite(model, change, other, moves, hearing.added, yetToHear)) return true;
  // Every listener connected before the running handler has heard.
  const Listeners::Found* unheardFound = yetToHearAmong(store, hearers);
  if (unheardFound == nullptr) return true;
  const Listeners::Found& listening = *unheardFound;
  // The search keeps tree and icon views, combo boxes, filters and sort
  // models alone, each of a kind judged.
  Hearers removed;
  const bool removing = removalHearers(store, removed);
  const auto judged = [&](const Listeners::Heard& listener) {
    return yetToHear(listener.handler) &&
           !(removing && Changes::yetToHear(removed, listener) && kindOf(listener.listener) == Listener::IconView);
  };
  std::vector<::GObject*> unheard;
  for (const Listeners::Heard& listener : listening.listeners) {
    if (judged(listener)) unheard.push_back(listener.listener);
  }
  std::vector<::GObject*> unshown;
  for (const Listeners::Heard& model : listening.unshown) {
    if (judged(model)) unshown.push_back(model.listener);
  }
  const std::vector<::GObject*>& found = listening.objects;
  // GTK tells every handler the same path, fixed when the row went in: read
  // at the first change judged inside the insertion, kept for those after.
  // Once the new row is gone the listeners are told of a row the store no
  // longer has: nothing left to judge by (a clear the program made in C
  // has stamped the store's rows anew: GTK's checks turn the row away).
  if (insertion->newRowGone() || (unheard.empty() && unshown.empty()) || !isRowOf(model, added)) return true;
  // The emission's path names it, where the store counts it among its
  // siblings otherwise (a tree store walks them).
  GtkTreeIter parent;
  const bool under = gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(added));
  // A path as deep as the new row is, one level for a row at the top.
  const int toldDepth = hearing.told != nullptr ? gtk_tree_path_get_depth(const_cast<GtkTreePath*>(hearing.told)) : 0;
  const bool toldKnown = toldDepth > 0 && (toldDepth == 1) != under;
  const int* toldIndices = toldKnown ? gtk_tree_path_get_indices(const_cast<GtkTreePath*>(hearing.told)) : nullptr;
  if (insertion->newRowToldAt() < 0) {
    if (toldIndices != nullptr) {
      insertion->tellNewRowAt(toldIndices[toldDepth - 1]);
    } else {
      Place first;
      placeOf(model, added, first);
      if (first.level == nullptr) return true;
      insertion->tellNewRowAt(first.index);
    }
  }
  NewRow heard;
  // A tree store's write asks the new row's index and parent alone, not
  // its level's path and rows, each a walk of the siblings above it.
  if (!treeWrite) heard.held = levelUnder(model, under ? &parent : nullptr, heard.place) - 1;
  heard.place.index = insertion->newRowToldAt();
  // The new row, by its node and stamp, was found the store's above.
  const auto* changed = static_cast<const GtkTreeIter*>(row);
  const bool newRow = sameRow(added, row) && changed->stamp == added->stamp;
  if ((!treeWrite && heard.place.level == nullptr) || (!newRow && !isRowOf(model, changed))) return true;
  if (change == StoreChange::ToldRemoval) {
    GtkTreeIter next;
    if (movesToldOn(model, hearing, row, next)) {
      insertion->tellNewRowMovedTo(Row{next.stamp, next.user_data, next.user_data2, next.user_data3});
      return true;
    }
    change = StoreChange::Removal;
  }
  heard.removed = removesNewRow(model, change, static_cast<const GtkTreeIter*>(row), added);
  const StoreCells* filled = change == StoreChange::FilledInsertion ? static_cast<const StoreCells*>(other) : nullptr;
  // A filled row is put in where a sorted store sorts it.
  if (change == StoreChange::FilledInsertion) {
    if (other == nullptr || !sortedPlaceOf(model, *static_cast<const StoreCells*>(other), position)) return true;
    change = StoreChange::Insertion;
    other = nullptr;
  }
  // A write moves its row or changes no row's place.
  if (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) {
    if (other == nullptr) return true;
    const auto& cells = *static_cast<const StoreCells*>(other);
    const int parentPlace = under && toldIndices != nullptr ? toldIndices[toldDepth - 2] : -1;
    // The parent's index where it is a top-level row, from the told path (a
    // tree store's write reads no level's path of its own), or counted
    // among the top level where the path is not told (a builder's handler).
    const auto topLevelParent = [&]() -> int {
      if (!under) return -1;
      if (toldIndices != nullptr) return toldDepth == 2 ? toldIndices[0] : -1;
      Place above;
      placeOf(model, &parent, above);
      return above.level != nullptr && depthOf(above) == 0 ? above.index : -1;
    };
    const auto breaks = [&](::GObject* listener) {
      if (Filters::writeBeforeNewRowBreaks(listener, model, cells, *added, under ? &parent : nullptr,
                                           heard.place.index, parentPlace,
                                           toldIndices != nullptr ? hearing.told : nullptr)) {
        return true;
      }
      if (!under) return false;
      const int parentIndex = topLevelParent();
      return parentIndex >= 0 && parentWriteBuildsSortLevel(listener, model, cells, parent, parentIndex, listening.chains);
    };
    if (std::any_of(unheard.begin(), unheard.end(), breaks) || std::any_of(unshown.begin(), unshown.end(), breaks)) {
      refuse(operation, Listener::Filter);
    }
    if (!moves || treeWrite) return true;
    change = StoreChange::Reordering;
    other = nullptr;
  }
  Place at;
  if (!placeOfChange(model, change, row, other, position, at)) return true;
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
  return true;
}

}  // namespace Lumo::Gtk::Guards::Changes

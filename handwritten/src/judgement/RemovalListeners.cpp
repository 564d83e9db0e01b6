// The judgement of a change made inside a store's removal's "row-deleted",
// before a listener of the store has heard of the removal.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChangePlaces.hpp"
#include "EntryCompletions.hpp"
#include "ListenerSearch.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards::Changes {

namespace {

guint rowDeleted() {
  static const guint signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  return signal;
}

// Whether `listener` is an icon view yet to hear of a store's insertion made
// inside the removal, whose "row-inserted" runs the program's code now
// (see bothUnheardIconView).
bool yetToHearInsertion(bool inserting, const Hearers& inserted, const Listeners::Heard& listener) {
  return inserting && yetToHear(inserted, listener) && kindOf(listener.listener) == Listener::IconView;
}

// A store's removal whose "row-deleted" runs a handler of the program's
// now, and the store's handler that runs: the program's own, the one of
// the listener whose own signal, emitted as it hears the removal (a combo
// box's "changed", a tree selection's "changed"), runs the program's, or
// the one of the filter or sort model that tells the removal on to such a
// listener, or to a handler of the program's, over it.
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

// The model `listener` hears: its own where it is a filter or a sort model
// (a handler of the program's on it), a view's or a combo box's model.
::GObject* modelHeardBy(::GObject* listener) {
  if (GTK_IS_TREE_MODEL_FILTER(listener) || GTK_IS_TREE_MODEL_SORT(listener)) return listener;
  GtkTreeModel* model = nullptr;
  if (GTK_IS_TREE_VIEW(listener)) model = gtk_tree_view_get_model(GTK_TREE_VIEW(listener));
  if (GTK_IS_ICON_VIEW(listener)) model = gtk_icon_view_get_model(GTK_ICON_VIEW(listener));
  if (GTK_IS_COMBO_BOX(listener)) model = gtk_combo_box_get_model(GTK_COMBO_BOX(listener));
  return G_OBJECT(model);
}

// The store's listener, among `listeners`, that tells the removal on to
// `listener` through the filters and sort models between them, each of
// which tells its "row-deleted" now: a filter or a sort model re-tells a
// row's removal before it lets go of its own record of the row, so a
// listener of a chain over the store hears inside the handler of the
// chain's model nearest the store. Null where the chain is not telling it.
const Listeners::Heard* chainTelling(::GObject* store, ::GObject* listener,
                                     const std::vector<Listeners::Heard>& listeners) {
  for (::GObject* model = modelHeardBy(listener); model != nullptr && model != store;) {
    ::GObject* child = nullptr;
    if (GTK_IS_TREE_MODEL_FILTER(model)) child = G_OBJECT(gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model)));
    else if (GTK_IS_TREE_MODEL_SORT(model)) child = G_OBJECT(gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model)));
    else return nullptr;
    const GSignalInvocationHint* telling = g_signal_get_invocation_hint(model);
    if (telling == nullptr || telling->signal_id != rowDeleted()) return nullptr;
    if (child == store) {
      for (const Listeners::Heard& found : listeners) {
        if (found.listener == model) return &found;
      }
      return nullptr;
    }
    model = child;
  }
  return nullptr;
}

// Whether the program's code runs inside a "row-deleted" of `store` that
// one of its removals through the binding emits (or, where `clears`, a list
// store's clear, which removes its first row in turn), among the handlers
// connected without "after" (GTK's listeners connect so; those connected
// after run once every listener has heard): told by GLib's note of the
// emission under way on the store and by the connection the binding made
// for the handler cell that runs, the outermost since the removal began.
// GLib notes only the innermost emission on the store: one begun inside
// the handler (a write's "row-changed", whose handler keeps the list in
// order; an insertion's "row-inserted") hides the removal's, which is then
// read from what the handler's first change judged found, the handler it
// noted (RunningCall::noteHeardBy). A handler connected otherwise (in C),
// or one whose first change of the store was made in C, is not told apart:
// taken, as C does.
bool removalHeardNow(::GObject* store, RemovalHeard& heard, bool clears = false) {
  if (store == nullptr || !GTK_IS_TREE_MODEL(store)) return false;
  // The stack is asked first: GLib finds the store's emission by a search
  // of every emission under way on the thread.
  const RunningCall* innermost = Runs::innermostOnModel(store);
  heard.removal = innermost;
  for (; heard.removal != nullptr; heard.removal = heard.removal->outerReader()) {
    if (heard.removal->receiver() != store) continue;
    if (Runs::listed(heard.removal->kind(), {"gtk_list_store_remove", "gtk_tree_store_remove"})) break;
    if (clears && Runs::listed(heard.removal->kind(), {"gtk_list_store_clear", "gtk_tree_store_clear"})) break;
  }
  if (heard.removal == nullptr) return false;
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  const bool told = heard.removal == innermost && hint != nullptr && hint->signal_id == rowDeleted();
  if (told && (hint->run_type & G_SIGNAL_RUN_LAST) != 0) return false;
  if (!told && heard.removal->heardBy() == 0) return false;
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
    if (told) heard.removal->noteHeardBy(heard.running);
    return heard.running != 0 && heard.removal->heardBy() == heard.running;
  }
  if (!told) return false;
  // A listener's own signal: its handler of the store runs now, and those
  // connected before it have heard; or the handler of the model over the
  // store that tells the listener.
  ::GObject* listener = listenerOf(static_cast<::GObject*>(const_cast<void*>(connection.instance)));
  const std::vector<Listeners::Heard>& listeners = Listeners::of(store).listeners;
  for (const Listeners::Heard& found : listeners) {
    if (found.listener == listener) {
      heard.running = found.handler;
      heard.hearing = listener;
      return true;
    }
  }
  const Listeners::Heard* telling = chainTelling(store, listener, listeners);
  if (telling == nullptr) return false;
  heard.running = telling->handler;
  heard.hearing = telling->listener;
  return true;
}

// The index the removal's "row-deleted" told of the removed row, a row of
// the top level (-1 where it was another's, or is not known): read at the
// first change judged inside it from the row after it, whose index it is
// now, or from the store's count where it was the last, and kept for those
// after.
int removedIndexOf(GtkTreeModel* store, const RunningCall& removal) {
  if (removal.kind() == RunKind("gtk_list_store_clear")) return 0;
  if (removal.newRowToldAt() >= 0) return removal.newRowToldAt();
  const Standing& standing = removal.standing();
  const bool list = removal.kind() == RunKind("gtk_list_store_remove");
  if (!list && standing.kind != Stands::Nothing) return -1;
  const bool after = list ? standing.kind == Stands::Row && standing.hasRow : standing.number == 1;
  int index = gtk_tree_model_iter_n_children(store, nullptr);
  if (after) {
    if (!Runs::isStoresRow(store, standing.row)) return -1;
    const GtkTreeIter next = Runs::iterOf(standing.row);
    // A list store's row, found the store's, tells its place from its own
    // entry in the store's sequence.
    if (list) {
      index = g_sequence_iter_get_position(static_cast<GSequenceIter*>(next.user_data));
      removal.tellNewRowAt(index);
      return index;
    }
    Place place;
    placeOf(store, &next, place);
    if (place.level == nullptr || depthOf(place) > 0) return -1;
    index = place.index;
  }
  removal.tellNewRowAt(index);
  return index;
}

// Where the removal's "row-deleted" told the removed row to be: its index,
// and the index of its parent where that is a top-level row (-1 for a row
// of the top level). A tree store's is read from the path GTK told the
// running handler, the program's own of the store, which names both
// without a walk of the store; a row deeper down is not judged (its index
// -1). Otherwise as removedIndexOf reads it, of the top level.
struct RemovedPlace {
  int index = -1;
  int parentIndex = -1;
};

RemovedPlace removedPlaceOf(GtkTreeModel* store, const RemovalHeard& heard) {
  RemovedPlace place;
  if (GTK_IS_TREE_STORE(store) && heard.hearing == nullptr) {
    const Lumo::Base::HandlerRun* emitted = nullptr;
    for (const Lumo::Base::HandlerRun* run = Lumo::Base::runningHandlerRun();
         run != nullptr && run != heard.removal->callerRun(); run = run->outer) {
      emitted = run;
    }
    const auto* told = emitted != nullptr && emitted->second != nullptr
                           ? *static_cast<GtkTreePath* const*>(emitted->second)
                           : nullptr;
    int depth = 0;
    const int* indices =
        told != nullptr ? gtk_tree_path_get_indices_with_depth(const_cast<GtkTreePath*>(told), &depth) : nullptr;
    if (depth == 1 || depth == 2) {
      place.index = indices[depth - 1];
      place.parentIndex = depth == 2 ? indices[0] : -1;
      return place;
    }
    if (depth > 2 || heard.removal->kind() == RunKind("gtk_tree_store_clear")) return place;
  }
  place.index = removedIndexOf(store, *heard.removal);
  return place;
}

// Whether a change under a row of the store breaks a listener of `kind`
// that has yet to hear of the removal of the row at `removed`: a sort model
// and a filter a view shows find the row the change falls under by its
// index, which names the removed row, freed, where the change falls under
// the row now at that index (read as the view draws it, in C under
// valgrind); under any other row, and for every other listener, C is clean.
// A sort model told of a child put in below `parent`, that row, takes it
// for the removed row's and keeps nothing of it where it holds no level of
// the removed row's children: clean where the store tells nothing more (the
// row had children already) and the sort model holds no level of the row's
// own children, which would then lack the new one (C under valgrind, the
// row's children shown expanded); the first child has the store tell the
// row's children gained, which the sort model passes on for the removed
// row, read freed.
bool underRemovedIndex(Listener kind, ::GObject* listener, GtkTreeModel* store, StoreChange change,
                       const GtkTreeIter* parent, const Place& at, int removed, const std::vector<::GObject*>& found) {
  if (kind != Listener::Filter && kind != Listener::Sort) return false;
  if (underVirtualRoot(listener) || Completions::refiltersBeforeReading(listener, found)) return false;
  if (gtk_tree_path_get_indices(at.level)[0] != removed) return false;
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  if (kind != Listener::Sort || !insertion || depthOf(at) != 1 || parent == nullptr) return true;
  return !gtk_tree_model_iter_has_child(store, const_cast<GtkTreeIter*>(parent)) ||
         sortMayHoldChildrenOf(listener, store, removed + 1, *parent);
}

// Whether a child put in below `parent`, the row now at the removed index
// `removed`, breaks `listener`, a filter or a sort model no view shows that
// holds its top level (walked by the program), yet to hear of the removal,
// or a model over it among `found`. Where the row had children already, the
// store tells nothing more: C breaks where the filter nearest the store in
// the chain shows every row, and is clean in the census otherwise. A first
// child, whose gain the store tells too, and every other change below the
// row, are taken, as C breaks or not by what each filter over the listener
// shows (the README's limit).
bool walkedUnderRemovedIndex(::GObject* listener, GtkTreeModel* store, StoreChange change, const GtkTreeIter* parent,
                             const Place& at, int removed, const std::vector<::GObject*>& found) {
  if (change != StoreChange::Insertion || parent == nullptr || depthOf(at) != 1) return false;
  if (gtk_tree_path_get_indices(at.level)[0] != removed) return false;
  if (!gtk_tree_model_iter_has_child(store, const_cast<GtkTreeIter*>(parent))) return false;
  return everyRowFilterFirstFrom(listener, found);
}

// Whether a change of the store's top level breaks a listener of `kind`
// that has yet to hear of the removal of the row at `removed` (`count` rows
// left), as C under valgrind shows it (the census of row signals' handlers:
// a crash, an abort, a hang or a read of freed memory; GTK's messages alone
// are taken). Every listener holds the store's rows and the removed one
// meanwhile. A move is told as a reordering of the rows the store has, a
// list store's even where it leaves every row in its place; a tree store
// tells none of a row moved before the row after it (or after the row
// before it), and that move breaks none. An icon view takes a reordering of
// rows it holds one more of into a list whose items no longer match their
// indices (it aborts, or reads past the new order), and a removal or a
// clear, where the removed row was the last, leaves it told of an item past
// those it holds (a clear, told as the first row's removal once a row,
// leaves it one item); a sort of a tree store's level it takes for a
// branch's. A sort model and a filter a view shows keep each row's iterator
// at its index in the store: a move or a sort leaves them walking rows out
// of step (a filter loops, its memory growing), and so does a row put in at
// or before the removed row's index (they keep the removed row in place of
// a live one), the removal of a row but the one now at that index, and a
// clear but where the first row was removed (they keep the last row, freed,
// that the removal's index no longer names): each read of freed memory, or
// a crash, as the view draws or the program reads the model. A row put in
// after that index they hold, live, one place before the row it follows:
// clean as the view draws and the model is read, and taken, as C takes it;
// a later removal of either row leaves them holding the freed one, in C as
// through the library, which no judgement at the insertion can foresee. An
// entry completion's filter that refilters before it reads its rows takes
// all but the moves. A tree view and a combo box take each of these.
bool removalBreaksUnheard(Listener kind, ::GObject* listener, GtkTreeModel* store, StoreChange change,
                          const Place& at, const GtkTreeIter* parent, int removed, int count, bool quietMove,
                          const std::vector<::GObject*>& found) {
  if (depthOf(at) > 0) return underRemovedIndex(kind, listener, store, change, parent, at, removed, found);
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  const bool move = (change == StoreChange::Reordering || change == StoreChange::Swap ||
                     change == StoreChange::MoveAfter || change == StoreChange::MoveBefore) &&
                    !quietMove;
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
      if (change == StoreChange::Clear) return removed > 0;
      if (insertion) return at.index <= removed;
      return move || change == StoreChange::Sorting;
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
                              "with afterTreeModelRowDeleted, or make the change " +
                              Runs::idleWay(nullptr));
}

// The parent of the removed row, the top-level row of `store` at
// `parentIndex`, and the written row's index among its children where it
// is one (else -1). The parent is read from the record of a filter or a
// sort model over the store among `found` that holds the top level, as
// each holds the row at its index there while the removal below it is
// told, and is counted among the top level only where none does; the
// written row is a child of it where the store's parent of the written row
// is that row, its index counted among its siblings.
bool removedRowsParent(GtkTreeModel* store, const Listeners::Found& found, int parentIndex, const GtkTreeIter& written,
                       GtkTreeIter& parent, int& index) {
  bool held = false;
  for (const std::vector<Listeners::Heard>* among : {&found.listeners, &found.unshown}) {
    for (const Listeners::Heard& listener : *among) {
      if (!held) held = topLevelRowHeld(listener.listener, store, parentIndex, parent);
    }
  }
  if (!held && !gtk_tree_model_iter_nth_child(store, &parent, nullptr, parentIndex)) return false;
  GtkTreeIter above;
  index = -1;
  if (gtk_tree_model_iter_parent(store, &above, const_cast<GtkTreeIter*>(&written)) &&
      above.user_data == parent.user_data) {
    index = g_node_child_position(static_cast<GNode*>(parent.user_data), static_cast<GNode*>(written.user_data));
  }
  return true;
}

// A write of a row inside the removal's "row-deleted": judged by what each
// filter and sort model yet to hear does with it, and the models over it
// (writeBeforeRemovalBreaks), where the removed row was of the top level or
// a child of a top-level row.
void refuseWriteBeforeRemovalHeard(std::string_view operation, ::GObject* store, GtkTreeModel* model,
                                   const RemovalHeard& heard, const StoreCells& cells) {
  const Hearers hearers = hearersOf(*heard.removal, heard.running, heard.hearing);
  // Asked first of what the search keeps for taking, which holds every
  // listener and model the exact search finds: only a write that breaks
  // one of those is asked of the exact search.
  const Listeners::Found& forTaking = Listeners::ofForTaking(store);
  if (!anyYetToHear(hearers, forTaking)) return;
  const auto judged = [&](const Listeners::Heard& listener) {
    return yetToHear(hearers, listener) &&
           (GTK_IS_TREE_MODEL_FILTER(listener.listener) || GTK_IS_TREE_MODEL_SORT(listener.listener)) &&
           !underVirtualRoot(listener.listener);
  };
  const bool any = std::any_of(forTaking.listeners.begin(), forTaking.listeners.end(), judged) ||
                   std::any_of(forTaking.unshown.begin(), forTaking.unshown.end(), judged);
  if (!any) return;
  const RemovedPlace removal = removedPlaceOf(model, heard);
  const int removed = removal.index;
  if (removed < 0) return;
  // The written row, found the store's: a list store's tells its place
  // from its own entry in the store's sequence.
  const auto* written = static_cast<const GtkTreeIter*>(cells.row);
  int index = -1;
  int aboveIndex = -1;
  GtkTreeIter parent;
  const bool below = removal.parentIndex >= 0;
  if (GTK_IS_LIST_STORE(store)) {
    index = g_sequence_iter_get_position(static_cast<GSequenceIter*>(written->user_data));
  } else if (!below) {
    Place at;
    placeOf(model, written, at);
    if (at.level == nullptr) return;
    if (depthOf(at) == 0) index = at.index;
    if (depthOf(at) == 1) aboveIndex = gtk_tree_path_get_indices(at.level)[0];
  } else if (!removedRowsParent(model, forTaking, removal.parentIndex, *written, parent, index)) {
    return;
  }
  const bool clearing = Runs::listed(heard.removal->kind(), {"gtk_list_store_clear", "gtk_tree_store_clear"});
  Hearers inserted;
  const bool inserting = insertionHearers(store, inserted);
  // The first listener among `listening` the write breaks, if any.
  const auto breaking = [&](const Listeners::Found& listening) -> ::GObject* {
    for (const std::vector<Listeners::Heard>* among : {&listening.listeners, &listening.unshown}) {
      for (const Listeners::Heard& listener : *among) {
        if (judged(listener) && !yetToHearInsertion(inserting, inserted, listener) &&
            writeBeforeRemovalBreaks(listener.listener, model, cells, below ? &parent : nullptr,
                                     std::max(removal.parentIndex, 0), removed, index, aboveIndex, clearing,
                                     listening.objects)) {
          return listener.listener;
        }
      }
    }
    return nullptr;
  };
  if (breaking(forTaking) == nullptr) return;
  const Listeners::Found* exact = yetToHearAmong(store, hearers);
  if (exact == nullptr) return;
  if (::GObject* broken = breaking(*exact)) refuseBeforeRemovalHeard(operation, kindOf(broken));
}

}  // namespace

bool removalHearers(::GObject* store, Hearers& hearers) {
  RemovalHeard heard;
  if (!removalHeardNow(store, heard)) return false;
  hearers = hearersOf(*heard.removal, heard.running, heard.hearing);
  return true;
}

// The judgement of a change made inside a removal's "row-deleted" (see
// removalHeardNow) while a listener connected after the running handler has
// yet to hear of it.
void refuseBeforeRemovalHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position) {
  RemovalHeard heard;
  // Inside a list store's clear too: it tells the removal of its first row
  // in turn, and a model yet to hear holds the removed one meanwhile.
  if (!removalHeardNow(store, heard, true)) return;
  auto* model = GTK_TREE_MODEL(store);
  if (!isRowOf(model, static_cast<const GtkTreeIter*>(row))) return;
  if (change == StoreChange::ToldRemoval) change = StoreChange::Removal;
  // The values a row is put in with, where it is.
  const StoreCells* filled = nullptr;
  if (change == StoreChange::FilledInsertion) {
    if (other == nullptr || !sortedPlaceOf(model, *static_cast<const StoreCells*>(other), position)) return;
    filled = static_cast<const StoreCells*>(other);
    change = StoreChange::Insertion;
    other = nullptr;
  }
  // A write is judged by what the filters and sort models yet to hear do
  // with it; a list store's that moves its row, as the move it is. A tree
  // store's breaks no other listener (the census shows one that moves a row
  // of a sorted tree store it did not ask of, and that is taken).
  if (change == StoreChange::CellWrite || change == StoreChange::CellsWrite) {
    if (other == nullptr) return;
    const auto& cells = *static_cast<const StoreCells*>(other);
    refuseWriteBeforeRemovalHeard(operation, store, model, heard, cells);
    // A clear goes on to remove every row: a write's move is none there.
    const bool clearing = heard.removal->kind() == RunKind("gtk_list_store_clear");
    if (GTK_IS_TREE_STORE(store) || clearing || !writeMovesRow(model, cells, change == StoreChange::CellWrite)) {
      return;
    }
    change = StoreChange::Reordering;
    other = nullptr;
  }
  // Asked once the change is one that may break a listener.
  const Hearers hearers = hearersOf(*heard.removal, heard.running, heard.hearing);
  const Listeners::Found* unheardFound = yetToHearAmong(store, hearers);
  if (unheardFound == nullptr) return;
  const Listeners::Found& listening = *unheardFound;
  Place at;
  if (!placeOfChange(model, change, row, other, position, at)) return;
  if (change == StoreChange::ReorderingTo) change = StoreChange::Reordering;
  const int removed = removedIndexOf(model, *heard.removal);
  if (removed < 0) return;
  const int count = gtk_tree_model_iter_n_children(model, nullptr);
  // The row a tree store's row goes in below, where the call names it.
  const bool insertion = change == StoreChange::Insertion || change == StoreChange::InsertionBefore ||
                         change == StoreChange::InsertionAfter;
  const auto* parent = insertion && GTK_IS_TREE_STORE(store) ? static_cast<const GtkTreeIter*>(other) : nullptr;
  // Below a row, the models over a listener no view shows count too.
  const std::vector<::GObject*>& over = depthOf(at) > 0 ? listening.chains : listening.objects;
  // A tree store tells nothing of a row moved next to the row it is beside
  // (a list store tells it as a reordering).
  const bool quietMove = at.unmoved && other != nullptr && GTK_IS_TREE_STORE(store) &&
                         (change == StoreChange::MoveAfter || change == StoreChange::MoveBefore);
  Hearers inserted;
  const bool inserting = insertionHearers(store, inserted);
  // A list store's clear goes on to remove every row: a model out of step
  // meanwhile is left holding none, as the store; a row moved has a model
  // yet to hear walk rows out of step at once (C under valgrind).
  const bool clearing = heard.removal->kind() == RunKind("gtk_list_store_clear");
  const bool move = change == StoreChange::Reordering || change == StoreChange::Swap ||
                    change == StoreChange::MoveAfter || change == StoreChange::MoveBefore;
  // A model no view shows is judged where it holds its top level, as the
  // program walked it (it breaks as a shown one there); below a row, as
  // walkedUnderRemovedIndex says.
  const auto breaksUnshown = [&](const Listeners::Heard& listener, Listener kind) {
    if (!holdsTopLevel(listener.listener, model)) return false;
    if (depthOf(at) > 0) return walkedUnderRemovedIndex(listener.listener, model, change, parent, at, removed, over);
    return removalBreaksUnheard(kind, listener.listener, model, change, at, parent, removed, count, quietMove,
                                listening.objects);
  };
  for (const std::vector<Listeners::Heard>* among : {&listening.listeners, &listening.unshown}) {
    for (const Listeners::Heard& listener : *among) {
      if (clearing && !move) break;
      if (!yetToHear(hearers, listener) || yetToHearInsertion(inserting, inserted, listener)) continue;
      const Listener kind = kindOf(listener.listener);
      const bool breaks = among == &listening.unshown
                              ? breaksUnshown(listener, kind)
                              : removalBreaksUnheard(kind, listener.listener, model, change, at, parent, removed,
                                                     count, quietMove, listening.objects);
      if (breaks) refuseBeforeRemovalHeard(operation, kind);
    }
  }
  // A row put in, by what each filter and sort model yet to hear does with
  // it, shown or not, and the models over it.
  if (!insertion) return;
  for (const std::vector<Listeners::Heard>* among : {&listening.listeners, &listening.unshown}) {
    for (const Listeners::Heard& listener : *among) {
      if (!yetToHear(hearers, listener) || yetToHearInsertion(inserting, inserted, listener)) continue;
      if (insertionBeforeRemovalBreaks(listener.listener, model, filled, parent, depthOf(at) == 0, removed,
                                       at.index, clearing, over)) {
        refuseBeforeRemovalHeard(operation, kindOf(listener.listener));
      }
    }
  }
}

}  // namespace Lumo::Gtk::Guards::Changes

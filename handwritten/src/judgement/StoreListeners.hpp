// The judgements of a change made inside each of a store's row signals,
// beside the rule they share of who has heard (StoreListeners.cpp): a
// store's insertion (InsertionListeners.cpp), its removal
// (RemovalListeners.cpp), a row it tells changed or gaining or losing
// children (ToldRowListeners.cpp), and its reordering (ReorderListeners.cpp).
#pragma once

#include <glib-object.h>

#include <string_view>
#include <vector>

#include "ListenerSearch.hpp"
#include "Lumo/Gtk/Guards.hpp"

#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards::Changes {

// Who has heard an emission of a store's row signal while the program's
// code runs inside it. GLib calls a signal's handlers in the order of their
// ids, and calls none connected after the emission began: a listener has
// heard where its handler ran before the one under way (`running`), or
// where it joined the store after the emission began (made over it, given
// it, given it again: `joinedFrom`, the first such listener's handler, for
// every id from there on was issued later), having taken in the store's
// rows as they stood then. A listener whose own signal, emitted as it
// hears, runs the program's code (`hearing`) has heard too.
struct Hearers {
  gulong running = 0;
  gulong joinedFrom = 0;
  ::GObject* hearing = nullptr;
};

// The hearers of the emission `emission` (the run of the store's call
// that emits it, or of the handler it runs) where `running` runs now.
inline Hearers hearersOf(const RunningCall& emission, gulong running, ::GObject* hearing = nullptr) {
  return {running, emission.listenersJoinedFrom(), hearing};
}

inline bool yetToHear(const Hearers& hearers, gulong handler) {
  return handler > hearers.running && (hearers.joinedFrom == 0 || handler < hearers.joinedFrom);
}

inline bool yetToHear(const Hearers& hearers, const Listeners::Heard& listener) {
  return yetToHear(hearers, listener.handler) && listener.listener != hearers.hearing;
}

// Whether any listener found has yet to hear: the one question every
// signal's judgement asks before it looks at the listeners one by one.
inline bool anyYetToHear(const Hearers& hearers, const Listeners::Found& found) {
  return found.latest > hearers.running && (hearers.joinedFrom == 0 || hearers.running + 1 < hearers.joinedFrom);
}

// The listeners of `store` where one has yet to hear, as `hearers` tell,
// or nullptr: asked first of what the search keeps for taking, which holds
// every listener an exact search finds (and may hold one that left since),
// at a cost that does not grow with the views kept; only where one of those
// has yet to hear is every kept view looked at again.
inline const Listeners::Found* yetToHearAmong(::GObject* store, const Hearers& hearers) {
  if (!anyYetToHear(hearers, Listeners::ofForTaking(store))) return nullptr;
  const Listeners::Found& found = Listeners::of(store);
  return anyYetToHear(hearers, found) ? &found : nullptr;
}

// Whether `filter`, a filter among a store's listeners (`found`: the views
// and models over the store), reads a row it is told of before it looks the
// row up by its path: one that shows rows by its visible column reads the
// row's cell, one that decides by a function calls it with the row, but an
// entry completion's with no key typed yet, which answers no without
// reading it. The same for every row signal: what the filter reads next.
bool readsToldRowFirst(::GObject* filter, const std::vector<::GObject*>& found);

// A drag's change of `store` (a DragRemoval or a DragInsertion) as the
// change of rows GTK's store makes of it, `row`, `other` and `position`
// rewritten to name them (`found` holds the rows named): false where GTK
// changes no row (no such row, the drag's row not the store's own).
bool dragChangeAsRows(GtkTreeModel* store, StoreChange& change, const void*& row, const void*& other, int& position,
                      GtkTreeIter (&found)[2]);

// The store's insertion under way whose "row-inserted" runs the program's
// code now, if any.
const RunningCall* insertionOn(::GObject* store);

// The judgement of a change made inside the store's insertion's
// "row-inserted": false where no handler of the binding runs there now
// (nothing judged).
bool refuseBeforeInsertionHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                const void* other, int position);

// The hearers of the store's removal under way whose "row-deleted" runs a
// handler of the binding's, further out or now (RemovalListeners.cpp), and
// of its insertion under way whose "row-inserted" does
// (InsertionListeners.cpp): false where none does. An icon view yet to
// hear of both (a row put in from the removal's handler, and changed from
// the insertion's) holds the store's rows with the removed one and without
// the new one, as many items as the store has rows, which neither
// judgement alone tells of: a move, a sort or a row put in there is clean
// in C, and the two leave it out. A filter or a sort model breaks on each
// of those there, as each judgement alone tells.
bool removalHearers(::GObject* store, Hearers& hearers);
bool insertionHearers(::GObject* store, Hearers& hearers);

// Whether a write of `cells` of a row of `store` at `index` of the level
// under `parent` (a top-level row at `parentIndex`; none: the top level),
// -1 for a row of another level (a child of the level's row at
// `aboveIndex`, or -1), breaks `listener`, a filter or a sort
// model listening to the store that has yet to hear of the removal of the
// row at `removed` there (`clearing`: by a list store's clear), or a model
// over it among `found`
// (ChainWrites.cpp). Read from the models' records: nothing is built.
bool writeBeforeRemovalBreaks(::GObject* listener, GtkTreeModel* store, const StoreCells& cells,
                              const GtkTreeIter* parent, int parentIndex, int removed, int index, int aboveIndex,
                              bool clearing, const std::vector<::GObject*>& found);

// The store's row `model`, a filter or a sort model over `store` itself,
// holds at `index` of its top level, as its record keeps it (a sort model
// that sorts is searched over the level, as GTK searches it): false where
// it holds none there or has not built the level (ChainWrites.cpp).
bool topLevelRowHeld(::GObject* model, GtkTreeModel* store, int index, GtkTreeIter& row);

// Whether a row put in (`cells` its values, where it is put in with
// them), at the top level of `store` where `topLevel`, else below one of
// its rows, inside the removal of a top-level row's "row-deleted", breaks
// `listener`, a filter or a sort model over the store yet to hear of the
// removal, or a model over it among `found`: one holding no level yet
// builds its top level from the store's rows at any insertion and then
// takes out the row at the removed index as it hears of the removal (a
// filter by its column clean where the row goes in before that index and
// it hides every row from there on; below a row, `parent`, clean where the
// level holds no row at that index and no sort model lies over a filter of
// the chain that shows `parent`); a
// sort model that sorts, told of a new top-level row, searches its place
// among the rows it holds, the removed one with them (C under valgrind:
// RemovalChainChangesTwin.c); where `clearing`, a list store's clear, only
// the latter. Read from the models' records (ChainWrites.cpp).
bool insertionBeforeRemovalBreaks(::GObject* listener, GtkTreeModel* store, const StoreCells* cells,
                                  const GtkTreeIter* parent, bool topLevel, int removed, int index, bool clearing,
                                  const std::vector<::GObject*>& found);

// Whether `sort`, a sort model over `store` holding its top level, may hold
// a level of the children of `row`, the store's top-level row it holds
// with `offset`: true where its record holds that level, or cannot be read
// or holds another row there. Read from the record alone.
bool sortMayHoldChildrenOf(::GObject* sort, GtkTreeModel* store, int offset, const GtkTreeIter& row);

// Whether `model`, a filter or a sort model over `store`, holds its top
// level, as its record tells (false where the record cannot be read).
bool holdsTopLevel(::GObject* model, GtkTreeModel* store);

// Whether the filter nearest `listener` in the chain from it up (itself,
// or one over it among `found` with sort models alone between) shows every
// row: no visible column, no function.
bool everyRowFilterFirstFrom(::GObject* listener, const std::vector<::GObject*>& found);

// Whether a write of `cells` of `parent`, the top-level row at
// `parentIndex` of `store` under which a new row went in, breaks
// `listener`, a sort model or a filter over the store yet to hear of the
// new row. A sort model holding no level of the parent's children: a
// filter over it (or over sort models over it) among `over` (the models
// of the chains over the store, those no view shows too) that shows the
// parent once written, told of it, has the sort
// model build that level from the store's rows, the new row among them,
// which it then takes in again as it is told (C: a thread's first message
// twice as its unread count is written). A sort model or a filter showing
// every row, holding the parent's children, under a sort model holding
// them too and a filter by its column the write has hide the parent: the
// sort model over the listener is left a row short. Read from the models'
// records (ChainWrites.cpp).
bool parentWriteBuildsSortLevel(::GObject* listener, GtkTreeModel* store, const StoreCells& cells,
                                const GtkTreeIter& parent, int parentIndex, const std::vector<::GObject*>& over);

// The judgement of a change made inside a removal's "row-deleted".
void refuseBeforeRemovalHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position);

// The judgement of a change made inside a store's "row-changed" or
// "row-has-child-toggled".
void refuseBeforeRowHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row);

// The judgement of a change made inside a store's "rows-reordered", from a
// builder's handler (ReorderListeners.cpp).
void refuseBeforeReorderHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                              const void* other, int position);

}  // namespace Lumo::Gtk::Guards::Changes

#pragma GCC visibility pop

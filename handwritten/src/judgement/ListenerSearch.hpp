// The search for GTK's listeners of a store (ListenerSearch.cpp).
#pragma once

#include <glib-object.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Lumo::Gtk::Guards::Listeners {

// A listener of a store, with the id of its handler of the store's
// "row-inserted" (GLib calls a signal's handlers in the order of their ids).
struct Heard {
  ::GObject* listener;
  gulong handler;
};

// What the search finds of a store: whatever may listen to it is searched
// for among the views and combo boxes that have been in a window (a
// completion's and a combo box's popups are windows of their own), the
// views the binding made or gave a model wherever they are, and the filters
// and sort models those show, down to the store.
struct Found {
  // GTK's listeners of the store among them (tree and icon views, combo
  // boxes, filters and sort models), in the order the search met them.
  std::vector<Heard> listeners;
  // The filters among the listeners, apart: a judgement that only some
  // filter can break on reads them alone, whatever the views' count.
  std::vector<Heard> filters;
  // The filters and sort models the binding made that listen to the store
  // and that no view found shows: whose rows (built or not, as the program
  // walked them) the library cannot tell.
  std::vector<Heard> unshown;
  // The objects below, then every filter and sort model the binding made
  // over the store that no view found shows (those over the unshown
  // listeners too): every model a chain over the store runs through.
  std::vector<::GObject*> chains;
  // The listeners, and the views and models found over them: every view
  // found that shows the store, directly or through filters and sort
  // models, is here.
  std::vector<::GObject*> objects;
  // The highest id among the listeners' handlers (0: no listener).
  gulong latest = 0;
};

// The judgement of a store's change under way on this thread, numbered
// (0: none): the checks of `of` and `ofForTaking` it makes find what its
// first check of the store found, reading GLib's count of handlers once (a
// reading connects a handler and disconnects it). Nothing of the program
// runs inside one judgement.
extern constinit thread_local unsigned long judgementUnderWay
    __attribute__((tls_model("initial-exec"), visibility("hidden")));

// Numbered from one count of every thread's, which leaves the per-thread
// words their one word.
extern std::atomic<unsigned long> judgementsMade __attribute__((visibility("hidden")));

class Judging {
 public:
  Judging() noexcept : outer_(judgementUnderWay) {
    judgementUnderWay = judgementsMade.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  ~Judging() { judgementUnderWay = outer_; }
  Judging(const Judging&) = delete;
  Judging& operator=(const Judging&) = delete;

 private:
  unsigned long outer_;
};

// What a search of `store`'s listeners finds now: searched once, and kept
// while nothing it stands on has changed (see ListenerSearch.cpp); valid
// until the next call for the store.
const Found& of(::GObject* store);

// As `of`, for a judgement that only takes on what it finds (one that
// would refuse asks `of`): the kept views are not looked at again one by one
// where no handler id was issued to others since the store's last check.
// A view or a combo box given another model connects to it, which takes a
// new id; given none, it connects nothing and only leaves. What this finds
// holds every listener `of` finds, each where `of` has it, but for a filter
// or a sort model that only such a view showed, still among the shown here.
const Found& ofForTaking(::GObject* store);

// What the last call of `of` for `store` found, not looked at again: for a
// judgement that has just called it.
const Found& lastFound(::GObject* store);

// The id of `listener`'s own handler of `model`'s "row-inserted" (0 for
// none): told by what only the listener's handler has, not by its data
// alone, which any handler may have (see ListenerSearch.cpp).
gulong handlerOf(::GObject* model, ::GObject* listener);

// Whether `model` is a filter or a sort model the binding made (GTK's own,
// an entry completion's filter among them, are not).
bool madeByLibrary(::GObject* model);


}  // namespace Lumo::Gtk::Guards::Listeners

namespace Lumo::Gtk::Guards {

// Notes that `listener` has just connected to `store`: given it, or made
// over it. Inside an emission of the store's row signals it hears none of
// it, having taken in the store's rows as they stand (StoreListeners.cpp).
// Where its handler is known to be older than GLib's count `countBefore`,
// read before the runs numbered past `runsBefore` began, it joined before
// those runs, and hears them.
void noteListenerJoined(::GObject* store, ::GObject* listener, gulong countBefore = 0,
                        std::uint64_t runsBefore = 0);

}  // namespace Lumo::Gtk::Guards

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

#include "ListenerSearch.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards {

void noteListenerJoined(::GObject* store, ::GObject* listener) {
  if (runningTop == nullptr || store == nullptr || !GTK_IS_TREE_MODEL(store)) return;
  const RunningCall* insertion = Changes::insertionOn(store);
  if (insertion == nullptr) return;
  const gulong handler = Listeners::handlerOf(store, listener);
  if (handler == 0) return;
  // Each insertion of the store under way: an emission further out began
  // before this one.
  for (const RunningCall* running = insertion; running != nullptr; running = running->outerReader()) {
    if (running->receiver() == store && Runs::isStoreInsertion(*running)) running->noteListenerJoinedAt(handler);
  }
}

void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                 const void* other, int position) {
  Runs::findToldRows();
  if (Changes::refuseBeforeInsertionHeard(operation, store, change, row, other, position)) return;
  Changes::refuseBeforeRemovalHeard(operation, store, change, row, other, position);
  Changes::refuseBeforeRowHeard(operation, store, change, row);
}

}  // namespace Lumo::Gtk::Guards

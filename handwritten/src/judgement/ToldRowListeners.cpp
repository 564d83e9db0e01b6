// The judgement of a change made inside a store's "row-changed" or
// "row-has-child-toggled", before a listener of the store has been told of
// the row.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "ChangePlaces.hpp"
#include "EntryCompletions.hpp"
#include "FilterRecords.hpp"
#include "ListenerSearch.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/RowTold.hpp"
#include "RunJudgement.hpp"
#include "StoreListeners.hpp"

namespace Lumo::Gtk::Guards::Changes {

namespace {

// The row a store's "row-changed" or "row-has-child-toggled" tells, as a
// handler of the binding that runs in that emission now holds it
// (RowTold), and the handler's id: nothing where the handler's code runs
// inside another emission of the store, or GLib's note of the emission
// under way names none of those signals, or its handlers connected to run
// after GTK's listeners run now (they have all heard).
struct RowHeard {
  RunningCall* told = nullptr;
  gulong running = 0;
  bool toggled = false;
};

guint signalNamed(const char* name) { return g_signal_lookup(name, GTK_TYPE_TREE_MODEL); }

bool rowHeardNow(::GObject* store, RowHeard& heard) {
  heard.told = Runs::innermostOnModel(store);
  if (heard.told == nullptr || !heard.told->standing().hasRow) return false;
  heard.toggled = heard.told->kind() == RunKind("row-has-child-toggled");
  if (!heard.toggled && heard.told->kind() != RunKind("row-changed")) return false;
  static const guint changed = signalNamed("row-changed"), toggled = signalNamed("row-has-child-toggled");
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  if (hint == nullptr || hint->signal_id != (heard.toggled ? toggled : changed) ||
      (hint->run_type & G_SIGNAL_RUN_LAST) != 0) {
    return false;
  }
  // The run is the handler's own: made in its marshaller, inside the run of
  // its cell.
  const Lumo::Base::HandlerRun* cell = heard.told->callerRun();
  const Lumo::Base::HandlerConnection connection =
      cell != nullptr ? Lumo::Base::knownConnectionOf(cell->cell) : Lumo::Base::HandlerConnection{};
  if (connection.instance != store) return false;
  heard.running = connection.id;
  return heard.running != 0;
}

// Whether a listener of `kind` that has yet to be told of a store's
// "row-changed" (or, `toggled`, "row-has-child-toggled") breaks on the
// removal of the told row, as C under valgrind shows it. A tree view (of
// a row gaining or losing children) and a filter look the row up by its
// path first, and read the told row only where that path still names a
// row of theirs (`followed`: a row came after it): its iterator is then
// freed (1 invalid read). A tree view reads it there always; a filter
// showing every row, as it asks whether the told row has children, only
// where it holds that row with no level of its children and more than one
// reference on it (readsRemovedToldRow: the first row of a level a view
// shows, or one the view's cursor is on or moves to; in C under valgrind,
// 84 of 784 cases of levels of 1 to 8 rows, each told row, at the top
// level and one down, shown, walked and expanded or not, alone and under
// a sort model, every one of those; with the cursor on the told row, the
// 80 of 104 where a row followed). A filter told a row changed reads the
// row before it looks it up where it shows rows by its visible column or
// decides by a function (readsToldRowFirst: a to-do list whose handler
// removes the done row reads freed memory before such a filter, 2 invalid
// reads); a clear stamps the store's rows anew, which GTK's checks of the
// column's read turn away, while a function (an entry completion's) is
// called with the row all the same and reads it (a crash). An entry completion with no key
// typed shows none of the rows: it neither reads the row nor finds it by
// its path. A filter of a list store's changed row finds it by its path
// alone. An icon view, a combo box and a sort model find the row by its
// path.
bool breaksOnToldRow(Listener kind, ::GObject* listener, GtkTreeModel* store, bool toggled, bool followed,
                     bool clear, const GtkTreeIter* removed, const std::vector<::GObject*>& found) {
  switch (kind) {
    case Listener::TreeView: return toggled && followed && !clear;
    case Listener::Filter: {
      if (Completions::unkeyed(listener, found)) return false;
      if (!toggled && readsToldRowFirst(listener, found)) return !clear || Filters::recordOf(listener).visibleFunction;
      if (clear || !followed) return false;
      return toggled ? Filters::readsRemovedToldRow(listener, store, *removed, found) : GTK_IS_TREE_STORE(store) != 0;
    }
    case Listener::IconView:
    case Listener::Sort:
    case Listener::ComboBox:
    case Listener::Other: break;
  }
  return false;
}

[[noreturn]] void refuseBeforeRowHeard(std::string_view operation, Listener kind, bool toggled) {
  throw Lumo::Base::Error(
      std::string(operation),
      std::string("called from inside the store's \"") + (toggled ? "row-has-child-toggled" : "row-changed") +
          "\" before " + nameOf(kind) +
          " listening to it has been told of the row: GTK would then hand that listener the freed row, which it reads; "
          "connect the handler once the views have the store, or make the change " +
          Runs::idleWay(nullptr));
}

}  // namespace

// The judgement of a change made inside a store's "row-changed" or
// "row-has-child-toggled" (see rowHeardNow): one that frees the told row
// (its removal, a clear), while a listener connected after the running
// handler that reads the row once told has yet to be told.
void refuseBeforeRowHeard(std::string_view operation, ::GObject* store, StoreChange change, const void* row) {
  const bool clear = change == StoreChange::Clear;
  if (!clear && change != StoreChange::Removal && change != StoreChange::ToldRemoval) return;
  RowHeard heard;
  if (!rowHeardNow(store, heard)) return;
  auto* model = GTK_TREE_MODEL(store);
  const Row& told = heard.told->standing().row;
  if (!Runs::isStoresRow(model, told)) return;
  bool followed = false;
  if (!clear) {
    // The told row's own removal: an ancestor's leaves the told path
    // naming what the listeners cannot be asked of here (taken).
    const auto* removed = static_cast<const GtkTreeIter*>(row);
    if (removed == nullptr || !isRowOf(model, removed) || removed->user_data != told.userData) return;
    GtkTreeIter next = *removed;
    followed = gtk_tree_model_iter_next(model, &next);
    // Through the iterator GLib hands every handler of the emission, GTK's
    // listeners' too: the store's removal moves it on to the row after (a
    // tree store's, to the next sibling), which the told path names once
    // the row has gone. Every listener told after is told of that live row
    // at that path (C: clean, the right rows), and it is the told row for
    // the handler's later changes. Where no row follows, the iterator names
    // none, and the listeners are told of it as of a copy's freed row.
    if (followed && change == StoreChange::ToldRemoval && removed == heard.told->standing().place) {
      heard.told->standOnStoreRow(store, Runs::rowOf(next));
      return;
    }
  }
  const Hearers hearers = hearersOf(*heard.told, heard.running);
  const Listeners::Found* unheardFound = yetToHearAmong(store, hearers);
  if (unheardFound == nullptr) return;
  const Listeners::Found& listening = *unheardFound;
  for (const Listeners::Heard& listener : listening.listeners) {
    if (!yetToHear(hearers, listener)) continue;
    const Listener kind = kindOf(listener.listener);
    if (breaksOnToldRow(kind, listener.listener, model, heard.toggled, followed, clear,
                        static_cast<const GtkTreeIter*>(row), listening.objects)) {
      refuseBeforeRowHeard(operation, kind, heard.toggled);
    }
  }
}

}  // namespace Lumo::Gtk::Guards::Changes

namespace Lumo::Gtk::Guards {

// Made on every run of a handler of the binding's on a model's row signal:
// the model is the one GLib emits on, an instance of its interface, taken
// as the object it is with no cast checked (each checked cast cost about 70
// instructions a run).
namespace {

// A run standing on no row yet, holding GTK's iterator of the emission (its
// place: compared, never read) that a removal may move on.
Standing toldStanding(const ::GtkTreeIter* row) noexcept {
  Standing standing = standingOn(Stands::Nothing);
  standing.place = row;
  return standing;
}

}  // namespace

RowTold::RowTold(::GtkTreeModel* model, const ::GtkTreeIter* row, RunKind signal) noexcept
    : run_(signal.identifier(), signal, reinterpret_cast<::GObject*>(model), toldStanding(row)) {
  auto* object = reinterpret_cast<::GObject*>(model);
  // A store's row alone is held: a model of the program's, a filter's or a
  // sort model's rows are not the judgement's.
  if (row != nullptr && row->user_data != nullptr && Runs::isStore(object)) {
    run_.standOnStoreRow(object, Runs::rowOf(*row));
  }
}

}  // namespace Lumo::Gtk::Guards

// Where the judgement of a store's change finds GTK's listeners of the
// store. GTK keeps no list of who connected to a model, and GLib tells of a
// handler only one who names its data: the search gathers whatever may be a
// listener (the views and combo boxes that have been in a window, the views
// the binding made or gave a model, the models those show) and keeps those
// whose handler of the store's "row-inserted" it finds. Only views and
// combo boxes connect to a model among the widgets: a window's other
// widgets, its labels and menus, are never walked, and the windows are
// walked once, by the first search, for the views in them then; a hook of
// "hierarchy-changed" (a widget's anchoring changes as it enters or leaves
// a window's tree) sees each that comes later. The search still meets every
// such view of the program, each other store's among them, but reads of each
// only its model, compared with the one it showed when last met, and looks
// into the views that show the store and those given another model since
// (WalkedViews.hpp). What it finds of a store is kept with the store, and the store is searched again only
// where a search might now find otherwise for that store: nothing done
// elsewhere in the program, to other stores or to other widgets, makes it
// search. What a search finds stands on four things, and the check made
// before each use sees every change of them since the last:
//
// - The handlers connected to the store and to the models kept (those
//   between it and the views found, and those the binding made over it). A
//   listener connects as it is given the store or one of those models: a
//   view, a filter or a sort model made over it, an entry completion's
//   filter, a combo box's popup. GLib numbers the handlers of the process
//   from one count, each new one above all before and none used twice. A
//   check reads that count as the id of a handler it connects to an object
//   of its own and lets go at once, and the readings keep which ids were
//   issued to others between two of them: those issued since the store's
//   last check, and only those (not the readings' own, of any store), are
//   asked of the store and of each model kept (one let go meanwhile
//   listens to nothing). The store's reference count cannot stand for
//   this: a tree view's row references move it with no listener come or
//   gone.
// - The objects kept being what they were. A view or a combo box lets go of
//   its model's handlers only as it is given another model or destroyed; a
//   filter or a sort model keeps its child model for life. A kept view that
//   still shows the model it showed has the handlers it had (new ones are
//   seen above), and every object kept is held weakly: its dispose marks
//   the record stale.
// - What the search reaches of the store. A widget enters or leaves a
//   window's tree only as GTK emits its "hierarchy-changed": the hook marks
//   stale the records of the stores a view or a combo box so moved shows,
//   and passes every other widget by. The binding marks so the stores under
//   each view and model it notes, and under each model it gives a view or
//   a combo box by name, or a combo box by its setter.
// - The kept handlers' ids, their handlers' for life.
//
// One change made in C alone escapes this: a view or a combo box that
// showed nothing of the store, given a filter or a sort model over it that
// no search has met (made in C before the store's last search, shown by
// nothing then) connects to that model alone; the next search of the store
// finds it. Reading the count costs about 1,800 instructions, asking a kept
// model of an id 160, and a search about 90 a view met: the check grows
// with the handlers the program connected since the store's last check (a
// small part of what connecting them cost), never with the widgets, nor
// with the readings of other stores' checks; where its asking would cost
// more than a search, it searches. What still grows with the program is
// that bound, a search: a store's first, and one made for the handlers the
// program connected elsewhere meanwhile, read the model of every view and
// combo box the program has put in a window, each other store's among
// them. A view given a model in C leaves no mark on the model nor tells of
// it but by a notification GLib may skip, and GLib tells a handler's owner
// only to one who names it: no list kept by store could be trusted without
// that reading.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "ListenerSearch.hpp"
#include "NotedObjects.hpp"
#include "WalkedViews.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The model a filter or a sort model listens to (none for anything else).
GtkTreeModel* heardBy(GtkTreeModel* model) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
  if (GTK_IS_TREE_MODEL_SORT(model)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
  return nullptr;
}

// `model` and each model it listens to, down to the store: the filters and
// sort models a view shows, which may listen to the store as the view does.
void addModelChain(GtkTreeModel* model, std::vector<::GObject*>& found) {
  for (; model != nullptr; model = heardBy(model)) found.push_back(G_OBJECT(model));
}

// The model a view or a combo box shows (none for anything else).
GtkTreeModel* shownModel(::GObject* object) {
  if (GTK_IS_TREE_VIEW(object)) return gtk_tree_view_get_model(GTK_TREE_VIEW(object));
  if (GTK_IS_ICON_VIEW(object)) return gtk_icon_view_get_model(GTK_ICON_VIEW(object));
  if (GTK_IS_COMBO_BOX(object)) return gtk_combo_box_get_model(GTK_COMBO_BOX(object));
  return nullptr;
}

bool showsModels(::GObject* object) {
  return GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object) || GTK_IS_COMBO_BOX(object);
}

// The filters and sort models the binding made, each noted once (marked by
// the quark that tells them made by the binding).
NotedObjects& notedModels() {
  static auto& models = *new NotedObjects(64);
  return models;
}

GQuark notedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-listening-view");
  return quark;
}

// The views and combo boxes the search walks, each noted once: those that
// have been in a window since the first search (those in one then, and
// each that entered one since), every one in a window now among them, and
// those the binding made or gave a model wherever they are. The search
// walks them, not the windows' other widgets.
WalkedViews& walkedViews() {
  static auto& views = *new WalkedViews;
  return views;
}

void seeViewsUnder(GtkWidget* widget, gpointer) {
  if (showsModels(G_OBJECT(widget))) walkedViews().add(G_OBJECT(widget));
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), seeViewsUnder, nullptr);
}

// GLib's count of handlers: the id of a handler connected now, to an object
// of the library's own, and let go at once (every handler connected later
// has a higher id).
gulong handlerCount() {
  static ::GObject* const own = static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  static const guint notify = g_signal_lookup("notify", G_TYPE_OBJECT);
  static GClosure* const nothing = [] {
    GClosure* closure = g_cclosure_new(G_CALLBACK(+[] {}), nullptr, nullptr);
    g_closure_ref(closure);
    g_closure_sink(closure);
    return closure;
  }();
  const gulong id = g_signal_connect_closure_by_id(own, notify, 0, nothing, FALSE);
  g_signal_handler_disconnect(own, id);
  return id;
}

// The readings of GLib's count, and the ids issued between two of them to
// handlers of others than the readings (the program's, GTK's): a check
// asks those issued since its store's last reading, however many readings
// other stores' checks have taken meanwhile. The spans are kept in order;
// the oldest are let go of past a bound, and a check from before them
// searches again.
class Readings {
 public:
  gulong read() {
    const gulong id = handlerCount();
    if (last_ != 0 && id > last_ + 1) spans_.push_back({last_ + 1, id});
    last_ = id;
    if (spans_.size() > keptSpans) {
      const auto dropped = spans_.begin() + keptSpans / 2;
      forgotten_ = std::prev(dropped)->end;
      spans_.erase(spans_.begin(), dropped);
    }
    return id;
  }

  // How many ids were issued to others since the reading `from`; `most`
  // and over where they are more, or no longer kept.
  std::size_t countSince(gulong from, std::size_t most) const {
    if (from < forgotten_) return most + 1;
    std::size_t count = 0;
    for (auto span = spans_.rbegin(); span != spans_.rend() && span->first > from && count <= most; ++span) {
      count += span->end - span->first;
    }
    return count;
  }

  // Whether `ask` answers true of an id issued to others since `from`.
  template <class Ask>
  bool anySince(gulong from, Ask ask) const {
    for (auto span = spans_.rbegin(); span != spans_.rend() && span->first > from; ++span) {
      for (gulong id = span->first; id < span->end; ++id) {
        if (ask(id)) return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t keptSpans = 4096;
  struct Span {
    gulong first;
    gulong end;  // past the last
  };
  std::vector<Span> spans_;
  gulong last_ = 0;
  gulong forgotten_ = 0;
};

Readings& readings() {
  static auto& kept = *new Readings;
  return kept;
}

guint rowInserted() {
  static const guint signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  return signal;
}

gulong handlerOf(::GObject* model, guint signal, ::GObject* listener) {
  return g_signal_handler_find(model, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), signal,
                               0, nullptr, nullptr, listener);
}

bool isListenerKind(::GObject* object) {
  return GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object) || GTK_IS_COMBO_BOX(object) ||
         GTK_IS_TREE_MODEL_FILTER(object) || GTK_IS_TREE_MODEL_SORT(object);
}

// Whether `model` is `store`, or a filter or a sort model over it.
bool reaches(GtkTreeModel* model, ::GObject* store) {
  while (model != nullptr && G_OBJECT(model) != store) model = heardBy(model);
  return model != nullptr;
}

// Whatever may listen to `store`, each held by whoever holds it: the views
// walked that show it, directly or through filters and sort models, and
// the models between; `met` counts the views walked.
std::vector<::GObject*> candidates(::GObject* store, std::size_t& met) {
  std::vector<::GObject*> found;
  met = 0;
  walkedViews().eachShowing(store, met, [&](::GObject* view) {
    found.push_back(view);
    addModelChain(shownModel(view), found);
  });
  return found;
}

// What is kept of a store's last search, and what its check reads.
struct Record {
  Listeners::Found found;
  struct Kept {
    ::GObject* object;
    ::GObject* shown;  // the model a view or a combo box showed; none for a model
    bool alive;
  };
  std::vector<Kept> kept;           // each held weakly
  std::vector<::GObject*> watched;  // the store and the models kept, whose new handlers are asked for
  gulong count = 0;                 // GLib's count of handlers at the last check
  std::size_t searched = 0;         // the views the search met, which bound the check's asking
  bool stale = true;
};

void keptGone(gpointer data, ::GObject* gone) {
  auto* record = static_cast<Record*>(data);
  record->stale = true;
  for (Record::Kept& kept : record->kept) {
    if (kept.object == gone) kept.alive = false;
  }
}

void letGo(Record& record) {
  for (const Record::Kept& kept : record.kept) {
    if (kept.alive) g_object_weak_unref(kept.object, keptGone, &record);
  }
  record.kept.clear();
}

void keep(Record& record, ::GObject* object, ::GObject* shown) {
  for (const Record::Kept& kept : record.kept) {
    if (kept.object == object) return;
  }
  g_object_weak_ref(object, keptGone, &record);
  record.kept.push_back({object, shown, true});
  if (shown == nullptr) record.watched.push_back(object);
}

GQuark recordQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-store-listeners");
  return quark;
}

void dropRecord(gpointer data) {
  auto* record = static_cast<Record*>(data);
  letGo(*record);
  delete record;
}

// Searches the views that have been in a window, and what the binding
// noted, for `store`'s listeners and for the views and models over them.
void search(::GObject* store, Record& record) {
  letGo(record);
  record.found = {};
  record.watched.assign(1, store);
  const std::vector<::GObject*> found = candidates(store, record.searched);
  Listeners::Found& result = record.found;
  for (::GObject* object : found) {
    if (object == store || !isListenerKind(object)) continue;
    const bool shows = showsModels(object);
    GtkTreeModel* over = shows ? shownModel(object) : GTK_TREE_MODEL(object);
    if (!reaches(over, store)) continue;
    if (std::find(result.objects.begin(), result.objects.end(), object) != result.objects.end()) continue;
    result.objects.push_back(object);
    keep(record, object, shows ? G_OBJECT(over) : nullptr);
    const gulong handler = handlerOf(store, rowInserted(), object);
    if (handler != 0) {
      result.listeners.push_back({object, handler});
      result.latest = std::max(result.latest, handler);
    }
  }
  // The filters and sort models the binding made over the store that no
  // view found shows (each noted once).
  notedModels().each([&](::GObject* model) {
    if (model == store || !reaches(GTK_TREE_MODEL(model), store) ||
        std::find(found.begin(), found.end(), model) != found.end()) {
      return;
    }
    keep(record, model, nullptr);
    const gulong handler = handlerOf(store, rowInserted(), model);
    if (handler != 0) {
      result.unshown.push_back({model, handler});
      result.latest = std::max(result.latest, handler);
    }
  });
  record.stale = false;
}

// Whether a search of `store` now would find what `record` holds, read
// from what the search stands on (above), GLib's count just read.
bool current(const Record& record) {
  if (record.stale) return false;
  const std::size_t most = std::max<std::size_t>(32, 2 * record.searched) / record.watched.size();
  if (readings().countSince(record.count, most) > most) return false;
  const bool joined = readings().anySince(record.count, [&](gulong id) {
    return std::any_of(record.watched.begin(), record.watched.end(),
                       [id](::GObject* model) { return g_signal_handler_is_connected(model, id) != FALSE; });
  });
  if (joined) return false;
  for (const Record::Kept& kept : record.kept) {
    if (kept.shown != nullptr && G_OBJECT(shownModel(kept.object)) != kept.shown) return false;
  }
  return true;
}

Record& recordOf(::GObject* store) {
  auto* record = static_cast<Record*>(g_object_get_qdata(store, recordQuark()));
  if (record == nullptr) {
    record = new Record;
    g_object_set_qdata_full(store, recordQuark(), record, dropRecord);
  }
  return *record;
}

Record* keptRecordOf(::GObject* model) { return static_cast<Record*>(g_object_get_qdata(model, recordQuark())); }

// Marks stale the kept search of `model` and of each model under it, down
// to the store: a listener of `model` listens to what it shows.
void staleUnder(GtkTreeModel* model) {
  for (; model != nullptr; model = heardBy(model)) {
    if (Record* record = keptRecordOf(G_OBJECT(model))) record->stale = true;
  }
}

void staleUnder(const ::GValue* value) {
  if (value != nullptr && G_VALUE_HOLDS_OBJECT(value) && GTK_IS_TREE_MODEL(g_value_get_object(value))) {
    staleUnder(GTK_TREE_MODEL(g_value_get_object(value)));
  }
}

// A view or a combo box entering or leaving a window's tree is noted as
// one that has been in a window, and may listen to a store whose search has
// not met it: that store is searched again. Every other widget is passed
// by, at the cost of three type checks.
gboolean seeMoved(GSignalInvocationHint*, guint, const ::GValue* values, gpointer) {
  auto* widget = static_cast<::GObject*>(g_value_peek_pointer(&values[0]));
  if (showsModels(widget)) {
    walkedViews().add(widget);
    staleUnder(shownModel(widget));
  }
  return TRUE;
}

// Whether widgets entering or leaving windows are seen: from the first
// search on, once GTK has made the widget class (the library makes none),
// the views and combo boxes in a window then seen by one walk of the
// windows. Until then no widget is in any window, and none is seen: every
// check searches again.
bool movesSeen() {
  static bool hooked = false;
  if (!hooked && g_type_class_peek(GTK_TYPE_WIDGET) != nullptr) {
    g_signal_add_emission_hook(g_signal_lookup("hierarchy-changed", GTK_TYPE_WIDGET), 0, seeMoved, nullptr, nullptr);
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next) seeViewsUnder(GTK_WIDGET(window->data), nullptr);
    g_list_free(windows);
    hooked = true;
  }
  return hooked;
}

}  // namespace

const Listeners::Found& Listeners::of(::GObject* store) {
  Record& record = recordOf(store);
  const gulong count = readings().read();
  const bool counted = movesSeen();
  if (!counted || !current(record)) {
    search(store, record);
    // Searched before widgets are marked as they move: searched again
    // next time.
    record.stale = !counted;
  }
  record.count = count;
  return record.found;
}

const Listeners::Found& Listeners::lastFound(::GObject* store) {
  static const Found none;
  const auto* record = static_cast<const Record*>(g_object_get_qdata(store, recordQuark()));
  return record != nullptr ? record->found : none;
}

bool Listeners::madeByLibrary(::GObject* model) {
  return (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) &&
         g_object_get_qdata(model, notedQuark()) != nullptr;
}

namespace {

// The model `object` (a view, a combo box, a filter or a sort model)
// listens to, if any.
GtkTreeModel* heardModelOf(::GObject* object) {
  if (GTK_IS_TREE_VIEW(object)) return gtk_tree_view_get_model(GTK_TREE_VIEW(object));
  if (GTK_IS_ICON_VIEW(object)) return gtk_icon_view_get_model(GTK_ICON_VIEW(object));
  if (GTK_IS_COMBO_BOX(object)) return gtk_combo_box_get_model(GTK_COMBO_BOX(object));
  if (GTK_IS_TREE_MODEL_FILTER(object)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(object));
  if (GTK_IS_TREE_MODEL_SORT(object)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(object));
  return nullptr;
}

// A listener connected as the program runs inside a store's insertion.
void noteJoined(::GObject* listener) {
  if (runningTop != nullptr) noteListenerJoined(G_OBJECT(heardModelOf(listener)), listener);
}

}  // namespace

void noteListeningView(GtkWidget* view) {
  walkedViews().add(G_OBJECT(view));
  staleUnder(shownModel(G_OBJECT(view)));
}

void noteListeningViewMade(GtkWidget* view) {
  noteListeningView(view);
  noteJoined(G_OBJECT(view));
}

namespace {

// GTK's `set` of the model of `object`, which connects to the model only
// where it is another than the one shown.
template <class Receiver>
void setModelNotingJoined(Receiver* object, GtkTreeModel* model, void (*set)(Receiver*, GtkTreeModel*)) {
  const bool another = heardModelOf(G_OBJECT(object)) != model;
  set(object, model);
  if (another) noteJoined(G_OBJECT(object));
}

}  // namespace

void treeViewSetModel(GtkTreeView* view, GtkTreeModel* model) {
  setModelNotingJoined(view, model, gtk_tree_view_set_model);
}

void iconViewSetModel(GtkIconView* view, GtkTreeModel* model) {
  setModelNotingJoined(view, model, gtk_icon_view_set_model);
}

void comboBoxSetModel(GtkComboBox* box, GtkTreeModel* model) { setModelNotingJoined(box, model, gtk_combo_box_set_model); }

void noteListeningModel(gpointer model) {
  if (!GTK_IS_TREE_MODEL_FILTER(model) && !GTK_IS_TREE_MODEL_SORT(model)) return;
  notedModels().add(G_OBJECT(model), notedQuark());
  staleUnder(GTK_TREE_MODEL(model));
  noteJoined(G_OBJECT(model));
}

void noteListeningModelMade(::GObject* model, const char*, const ::GValue*) { noteListeningModel(model); }

void noteModelGiven(::GObject* object) {
  staleUnder(shownModel(object));
  // A view given one by name is searched wherever it is, as by its setter.
  if (GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object)) noteListeningView(GTK_WIDGET(object));
}

void noteModelGiven(::GObject* object, const char*, const ::GValue* value) {
  staleUnder(value);
  noteModelGiven(object);
}

bool iconViewHearsDeletions(GtkTreeModel* model) {
  static const guint deleted = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  for (const Listeners::Heard& heard : Listeners::of(G_OBJECT(model)).listeners) {
    if (GTK_IS_ICON_VIEW(heard.listener) && handlerOf(G_OBJECT(model), deleted, heard.listener) != 0) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards

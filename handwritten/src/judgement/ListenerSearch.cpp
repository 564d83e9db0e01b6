// Where the judgement of a store's change finds GTK's listeners of the
// store. GTK keeps no list of who connected to a model, and GLib tells of a
// handler only one who names its data: the search gathers whatever may be a
// listener (the views and combo boxes that have been in a window, the views
// the binding made or gave a model, the models those show) and keeps those
// whose handler of the store's "row-inserted" it finds. Only views and
// combo boxes connect to a model among the widgets: a window's other
// widgets, its labels and menus, are never walked, and the windows are
// walked once, by the first search, for the views in them then; the view
// classes' functions of "show" and "map", and their walk of their children
// as GTK tells them of a new hierarchy, see each that comes later
// (ViewClasses.hpp). The search reads of each view walked only its
// model, compared with the one it showed when last met (WalkedViews.hpp).
//
// What it finds of a store is kept with the store, and kept up to date by
// the changes it is told of: a kept listener that leaves (disposed, or a
// view given another model) and one that is seen coming (by the view
// classes' functions, or noted by the binding as it is made or given a
// model) make the record be searched again among what it keeps, the comer
// among it, not among every view. Nothing done elsewhere in the program, to
// other stores or to other widgets, makes it search. What the record stands on, and what the check
// made before each use reads:
//
// - The objects kept being what they were. A view or a combo box lets go of
//   its model's handlers only as it is given another model or destroyed; a
//   filter or a sort model keeps its child model for life. Each object kept
//   is held weakly, and its dispose marks the record changed and lets it
//   go (each costs the same whatever the count kept); each kept view's
//   model is compared with the one it showed.
// - The handlers of "row-inserted" of the store and of the models kept. A
//   listener connects one as it is given the store or one of those models:
//   a view, a filter or a sort model made over it, an entry completion's
//   filter, a combo box's popup, in C as well. GLib numbers the handlers of
//   the process from one count, each new one above all before: a check
//   reads that count as the id of a handler it connects to an object of
//   its own and lets go at once, and takes each id the binding's own
//   connections get as a reading too (the program's handler, never a
//   listener). Only where ids were issued to others since its store's last
//   check does it ask each model watched whether it has a handler that
//   none of the objects kept connected and that the last search did not
//   find there (the program's own, one no search reaches): a listener that
//   came unseen, and the store is searched among every view. The asking
//   costs about 900 instructions a handler of the model's, never more
//   with the widgets, the stores or the handlers connected elsewhere;
//   where few ids were issued, asking each model of each of them (about
//   300) costs less, and where none is a handler of theirs nothing came. The store's reference count cannot stand for
//   this: a tree view's row references move it with no listener come or
//   gone.
// - The kept handlers' ids, their handlers' for life, and never given
//   again. A kept view given no model and the same one again in C (a bulk
//   load's idiom) has new ones: a check that finds a kept id no longer
//   connected searches again among what it keeps before it blocks any.
//   A listener's handler is told by what only it has: GTK connects a
//   listener's handlers of its model one after another, its "row-deleted"
//   beside its "row-inserted", where a handler the program connected with
//   the listener as its data has none beside it.
//
// A change made in C alone escapes this only where it swaps handlers: a
// listener that came unseen while the program blocked it. A store's first
// search reads the views last seen showing it alone (WalkedViews.hpp), and
// the handlers of the models it finds: one that neither an object found
// nor the binding connected, and that stands among others as GTK connects a
// listener's, may be a listener come unseen (a view given the store in C
// once it was seen, a filter made over it in C), and the search reads
// every view and combo box the program has put in a window then, as does
// one made for a listener come unseen later. A view given a model in C
// leaves no mark on the model nor tells of it but by a notification GLib
// may skip (and no hook can see), and GLib tells a handler's owner only to
// one who names it: no list kept by store could be trusted without that
// check.
#include <glib-object.h>
#include <gtk/gtk.h>

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ListenerSearch.hpp"
#include "NotedObjects.hpp"
#include "RunJudgement.hpp"
#include "ViewClasses.hpp"
#include "WalkedViews.hpp"
#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/NeverDestroyed.hpp"
#include "Lumo/Base/Signals.hpp"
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
// the quark that tells them made by the binding) and indexed by the models
// under it, down to the store.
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

// The library's own object whose handler, connected and let go at once,
// reads GLib's count of handlers. GLib finds an instance's handlers in one
// table of the process keyed by the instance's address, whose lookup of an
// entry walks past those that held its place's probes when it was put in: an
// object given its first handler in a program of thousands of widgets, when
// the table may be nearly full, pays for dozens of them at each connection
// and each disconnection (+370 instructions each beside 1,000 tree views),
// where GLib places an entry put in before anew, among fewer, each time it
// grows the table. So the object is made, and given its entry, as the
// program first uses the binding, not at the first reading.
struct CountReader {
  ::GObject* own = static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  guint notify = g_signal_lookup("notify", G_TYPE_OBJECT);
  GClosure* nothing = [] {
    GClosure* closure = g_cclosure_new(G_CALLBACK(+[] {}), nullptr, nullptr);
    g_closure_ref(closure);
    g_closure_sink(closure);
    return closure;
  }();

  // GLib's count: the id of a handler connected now (every handler
  // connected later has a higher id).
  gulong read() const {
    const gulong id = g_signal_connect_closure_by_id(own, notify, 0, nothing, FALSE);
    g_signal_handler_disconnect(own, id);
    return id;
  }
};

const CountReader& countReader() {
  static const auto& reader = *new CountReader;
  return reader;
}

gulong handlerCount() { return countReader().read(); }

const bool countReaderEarly = (Lumo::Base::atFirstUse(+[] { handlerCount(); }), true);

class Readings;
Readings& readings();

// The readings of GLib's count, and the ids issued between two of them to
// handlers of others than the readings and the binding's connections (the
// program's own C handlers, GTK's): a check asks for those issued since its
// store's last reading, however many readings other stores' checks have
// taken meanwhile. Each id a connection of the binding gets on the GTK
// thread is taken as a reading (it is the program's handler, never a
// listener), from the first reading on; one got on another thread counts as
// issued to others. The spans are kept in order; the oldest are let go of
// past a bound, and a check from before them takes it that many were.
class Readings {
 public:
  // The spans' room is taken once, whole: a reading never allocates, so
  // that its cost does not depend on what the program's frees left to the
  // allocator (a heap of chunks handlers let go of is walked by the first
  // allocation past them). Without the room the spans grow as they come.
  Readings() {
    try {
      spans_.reserve(keptSpans + 1);
    } catch (...) {
    }
  }

  gulong read() {
    if (last_ == 0) {
      thread_ = pthread_self();
      Lumo::Base::tellHandlerIds(+[](gulong id) noexcept { readings().noteOwn(id); });
    }
    const gulong id = handlerCount();
    if (first_ == 0) first_ = id;
    passTo(id);
    return id;
  }

  // An id the binding's connection got: on the GTK thread, none was
  // issued between the last reading and it but to others.
  void noteOwn(gulong id) noexcept {
    if (pthread_equal(pthread_self(), thread_) != 0 && id > last_) passTo(id);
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

  // Whether `id` may have been issued to others than the readings and the
  // binding's connections: any before the first reading, past the last, or
  // among those no longer kept.
  bool mayBeOthers(gulong id) const {
    if (id <= first_ || id > last_ || id < forgotten_) return true;
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), id,
                                        [](gulong wanted, const Span& span) { return wanted < span.first; });
    return after != spans_.begin() && id < std::prev(after)->end;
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

  // The ids between the last reading and `id` were issued to others.
  void passTo(gulong id) noexcept {
    if (last_ != 0 && id > last_ + 1) {
      try {
        spans_.push_back({last_ + 1, id});
      } catch (...) {
        forgotten_ = id;  // none kept: a check from before takes it many were
        spans_.clear();
      }
    }
    last_ = id;
    if (spans_.size() > keptSpans) {
      const auto dropped = spans_.begin() + keptSpans / 2;
      forgotten_ = std::prev(dropped)->end;
      spans_.erase(spans_.begin(), dropped);
    }
  }

  std::vector<Span> spans_;
  gulong first_ = 0;
  gulong last_ = 0;
  gulong forgotten_ = 0;
  pthread_t thread_{};
};

Readings& readings() {
  static auto& kept = *new Readings;
  return kept;
}

guint rowInserted() {
  static const guint signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  return signal;
}

guint rowDeleted() {
  static const guint signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  return signal;
}

// The first of `model`'s handlers of `signal` whose data is `data`.
gulong firstWithData(::GObject* model, guint signal, gpointer data) {
  return g_signal_handler_find(model, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), signal,
                               0, nullptr, nullptr, data);
}

// Calls `stop` with each of `model`'s handlers of `signal` whose data is
// `data`, those the program blocks passed by, until it answers true: GLib
// names a handler only to one who names its data, its function or its
// closure, so each found is blocked until the next is asked for, and all are
// unblocked at once (nothing runs between, on the GTK thread the models are
// of; GLib counts blocks, so the program's own are kept). Whether `stop`
// answered true.
template <class Stop>
bool anyWithData(::GObject* model, guint signal, gpointer data, Stop stop) {
  const auto notBlocked = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA | G_SIGNAL_MATCH_UNBLOCKED);
  std::vector<gulong> met;
  bool stopped = false;
  while (const gulong id = g_signal_handler_find(model, notBlocked, signal, 0, nullptr, nullptr, data)) {
    if ((stopped = stop(id))) break;
    met.push_back(id);
    g_signal_handler_block(model, id);
  }
  for (const gulong id : met) g_signal_handler_unblock(model, id);
  return stopped;
}

// Whether `id` is one of `model`'s handlers of `signal` whose data is
// `data`. Ids are the handlers' for life, never given again.
bool isHandlerWithData(::GObject* model, gulong id, guint signal, gpointer data) {
  if (!g_signal_handler_is_connected(model, id)) return false;
  const gulong first = firstWithData(model, signal, data);
  if (first == id || first == 0) return first == id;
  return anyWithData(model, signal, data, [id](gulong found) { return found == id; });
}

// How far after its handler of "row-inserted" GTK connects a listener's
// handler of "row-deleted" of its model, as it is given the model: a tree
// view, a filter and a sort model connect "row-changed", "row-inserted",
// "row-has-child-toggled", "row-deleted" and "rows-reordered" one after
// another, an icon view the same but "row-has-child-toggled", a combo box
// "row-inserted", "row-deleted", "rows-reordered" and "row-changed". Ids
// are issued from one count in the order handlers are connected.
gulong deletedHandlerAfter(::GObject* listener) {
  if (GTK_IS_TREE_VIEW(listener) || GTK_IS_TREE_MODEL_FILTER(listener) || GTK_IS_TREE_MODEL_SORT(listener)) return 2;
  if (GTK_IS_ICON_VIEW(listener) || GTK_IS_COMBO_BOX(listener)) return 1;
  return 0;
}

// Whether `id`, a handler of `model`'s "row-inserted" whose data is
// `listener`, is the listener's own: the one its handler of "row-deleted"
// follows, as GTK connects them (a handler the program connected with the
// listener as its data, in C, has none beside it).
bool connectedAsListener(::GObject* model, gulong id, ::GObject* listener) {
  const gulong step = deletedHandlerAfter(listener);
  return step != 0 && isHandlerWithData(model, id + step, rowDeleted(), listener);
}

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

void noteViewJoined(::GObject* view);

// Notes `view`, a view or a combo box coming to a window, as one the search
// walks. One the library first meets so inside a run on the model it
// listens to (a view a C part shows on demand) may have been made inside
// the emission under way, which GLib does not call for it: where its
// handler is not known to be older than the run, the judgement cannot tell
// it from one made before, and takes it to have joined, as C takes the
// change. (Those the windows' first walk meets, before the library saw
// views come, are taken as there before.)
void meetView(::GObject* view) {
  if (walkedViews().add(view) && topRun() != nullptr) noteViewJoined(view);
}

// The handler of `model`'s "row-inserted" that `object` connected, where it
// listens to `model` itself (not through models over it): 0 for none.
gulong listenerHandler(::GObject* model, ::GObject* object) {
  return G_OBJECT(heardModelOf(object)) == model ? Listeners::handlerOf(model, object) : 0;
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

// The handlers of `model`'s "row-inserted": whether there is one not
// blocked other than those of `known` (each a list of ids), or each of them
// (`each`). GLib names a handler only to one who names its data, its
// function or its closure, or who asks for the first not blocked: each
// handler known, and each found, is blocked until the question is answered
// and unblocked at once. Nothing runs between, on the GTK thread the models
// are of, so no emission can see a handler blocked, and each handler's own
// blocking by the program is kept (GLib counts blocks).
template <class... Known>
bool otherHandlers(::GObject* model, std::vector<gulong>* each, const Known&... known) {
  const auto eachKnown = [&](void (*act)(gpointer, gulong)) { (..., [&] { for (const gulong id : known) act(model, id); }()); };
  eachKnown(g_signal_handler_block);
  const auto notBlocked = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
  bool found = false;
  while (const gulong id = g_signal_handler_find(model, notBlocked, rowInserted(), 0, nullptr, nullptr, nullptr)) {
    found = true;
    if (each == nullptr) break;
    each->push_back(id);
    g_signal_handler_block(model, id);
  }
  eachKnown(g_signal_handler_unblock);
  if (each != nullptr) {
    for (const gulong id : *each) g_signal_handler_unblock(model, id);
  }
  return found;
}

// What is kept of a store's search, and what its check reads.
struct Record {
  Listeners::Found found;
  struct Kept {
    ::GObject* object;
    ::GObject* shown;  // the model a view or a combo box showed; none for a model
    bool alive;
  };
  // The objects found, each held weakly, and those noted joining since, in
  // the order they were met; those disposed since are let go of as they
  // outnumber the others.
  std::vector<Kept> kept;
  using Index = std::unordered_map<::GObject*, std::size_t>;
  Index keptAt;  // each alive, by its place in `kept`
  std::size_t disposed = 0;
  // The store and the models found over it, each with the handlers of its
  // "row-inserted" that none of the objects kept connected (the program's,
  // a listener no search reaches): known by the last search of every view.
  struct Watched {
    ::GObject* model;
    std::vector<gulong> others;
    std::vector<gulong> kept;  // those of the objects kept
  };
  std::vector<Watched> watched;
  gulong count = 0;      // GLib's count of handlers at the last check
  std::uint64_t countRuns = 0;  // the runs begun on the thread by then (runsStarted)
  bool stale = true;     // to be searched among every view walked
  bool changed = false;  // to be searched again among the objects kept
  // The judgement of a change that last checked the record (0: none), and
  // whether it asked of every kept view: nothing of the program's runs
  // between its checks, which then find what its first found.
  unsigned long checkedIn = 0;
  bool viewsAskedIn = false;

  bool keeps(::GObject* object) const { return keptAt.contains(object); }
};

// Drops the kept objects disposed: done as they outnumber those alive by a
// few dozen, so that each costs its own dropping once, whatever the count
// kept, and what is kept stays within twice those alive and those few.
void dropDisposed(Record& record) {
  std::erase_if(record.kept, [](const Record::Kept& kept) { return !kept.alive; });
  // Made anew, not cleared: clearing walks every bucket the index ever
  // grew to.
  record.keptAt = Record::Index();
  for (std::size_t at = 0; at < record.kept.size(); ++at) record.keptAt.emplace(record.kept[at].object, at);
  record.disposed = 0;
}

void keptGone(gpointer data, ::GObject* gone) {
  auto* record = static_cast<Record*>(data);
  record->changed = true;
  const auto at = record->keptAt.find(gone);
  if (at == record->keptAt.end()) return;
  record->kept[at->second].alive = false;
  record->keptAt.erase(at);
  if (++record->disposed > record->keptAt.size() + 64) dropDisposed(*record);
}

void letGo(Record& record) {
  for (const Record::Kept& kept : record.kept) {
    if (kept.alive) g_object_weak_unref(kept.object, keptGone, &record);
  }
  record.kept.clear();
  record.keptAt = Record::Index();
  record.disposed = 0;
}

void keep(Record& record, ::GObject* object, ::GObject* shown) {
  if (record.keeps(object)) return;
  record.keptAt.emplace(object, record.kept.size());
  record.kept.push_back({object, shown, true});
  g_object_weak_ref(object, keptGone, &record);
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

// The handlers of `model`'s "row-inserted" that the objects `record` keeps
// connected, each listening to it.
std::vector<gulong> keptHandlers(const Record& record, ::GObject* model) {
  std::vector<gulong> ids;
  for (const Record::Kept& kept : record.kept) {
    if (!kept.alive || kept.object == model) continue;
    const gulong id = listenerHandler(model, kept.object);
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// Makes `record` what `store`'s listeners are among `found` (views and
// combo boxes showing the store, and the models over it they show) and
// `unshownModels` (filters and sort models the binding made over the
// store): every object kept is let go of and kept anew.
void derive(::GObject* store, Record& record, const std::vector<::GObject*>& found,
            const std::vector<::GObject*>& unshownModels) {
  letGo(record);
  record.found = {};
  Listeners::Found& result = record.found;
  std::vector<::GObject*> models{store};
  for (::GObject* object : found) {
    if (object == store || !isListenerKind(object)) continue;
    const bool shows = showsModels(object);
    GtkTreeModel* over = shows ? shownModel(object) : GTK_TREE_MODEL(object);
    if (!reaches(over, store)) continue;
    if (std::find(result.objects.begin(), result.objects.end(), object) != result.objects.end()) continue;
    result.objects.push_back(object);
    keep(record, object, shows ? G_OBJECT(over) : nullptr);
    if (!shows) models.push_back(object);
    const gulong handler = listenerHandler(store, object);
    if (handler != 0) {
      result.listeners.push_back({object, handler});
      if (GTK_IS_TREE_MODEL_FILTER(object)) result.filters.push_back({object, handler});
      result.latest = std::max(result.latest, handler);
    }
  }
  for (::GObject* model : unshownModels) {
    if (model == store || !reaches(GTK_TREE_MODEL(model), store) ||
        std::find(found.begin(), found.end(), model) != found.end() || record.keeps(model)) {
      continue;
    }
    keep(record, model, nullptr);
    models.push_back(model);
    result.chains.push_back(model);
    const gulong handler = listenerHandler(store, model);
    if (handler != 0) {
      result.unshown.push_back({model, handler});
      result.latest = std::max(result.latest, handler);
    }
  }
  result.chains.insert(result.chains.begin(), result.objects.begin(), result.objects.end());
  // The handlers of others are kept where the model was watched before.
  std::vector<Record::Watched> watched;
  for (::GObject* model : models) {
    const auto before = std::find_if(record.watched.begin(), record.watched.end(),
                                     [model](const Record::Watched& w) { return w.model == model; });
    watched.push_back({model, before != record.watched.end() ? std::move(before->others) : std::vector<gulong>{}, {}});
  }
  record.watched = std::move(watched);
  // The store's are those just found, each asked of GLib once.
  for (Record::Watched& model : record.watched) {
    if (model.model != store) {
      model.kept = keptHandlers(record, model.model);
      continue;
    }
    for (const auto* heard : {&result.listeners, &result.unshown}) {
      for (const Listeners::Heard& listener : *heard) model.kept.push_back(listener.handler);
    }
  }
  record.changed = false;
}

// Makes `record` what `store`'s listeners are among the views `gather`
// finds showing it and what the binding noted, and learns the handlers of
// others on each model found.
template <class Gather, class GatherModels>
void learn(::GObject* store, Record& record, Gather gather, GatherModels gatherModels) {
  std::vector<::GObject*> found;
  std::size_t met = 0;
  gather(met, [&found](::GObject* view) {
    found.push_back(view);
    addModelChain(shownModel(view), found);
  });
  std::vector<::GObject*> models;
  gatherModels([&](::GObject* model) {
    if (model != store && reaches(GTK_TREE_MODEL(model), store)) models.push_back(model);
  });
  derive(store, record, found, models);
  for (Record::Watched& watched : record.watched) {
    watched.others.clear();
    otherHandlers(watched.model, &watched.others, watched.kept);
  }
}

// Whether `id`, a handler of `model`'s "row-inserted" none of the objects
// found connected, may be a listener's: GTK connects a listener's handlers
// of its model one after another, "row-inserted" between "row-changed" (or,
// for a combo box, the three after it) and "row-has-child-toggled" or
// "row-deleted", each followed by another (see deletedHandlerAfter). A
// program's handler with no two handlers of the model after it is none.
bool mayBeListeners(::GObject* model, gulong id) {
  const auto connected = [model](gulong other) { return g_signal_handler_is_connected(model, other) != 0; };
  return connected(id + 1) && connected(id + 2) && (connected(id - 1) || connected(id + 3));
}

// Whether a handler of a model `record` watches, that none of the objects
// found connected, may be a listener's that came unseen: issued to others
// than the binding's connections, and connected as GTK connects a
// listener's.
bool unseenListenerMayBe(const Record& record) {
  return std::any_of(record.watched.begin(), record.watched.end(), [](const Record::Watched& watched) {
    return std::any_of(watched.others.begin(), watched.others.end(), [&watched](gulong id) {
      return readings().mayBeOthers(id) && mayBeListeners(watched.model, id);
    });
  });
}

// Searches the views last seen showing `store` (or a model over it), and
// what the binding noted, for its listeners and for the views and models
// over them, and learns the handlers of others on each model found. Where
// one of those may be a listener's come unseen (a view given the store in C
// once it was seen, a filter made over it in C), every view that has been
// in a window is searched: a first search costs the same whatever the
// program's views, but for such a store.
void search(::GObject* store, Record& record) {
  learn(
      store, record, [store](std::size_t& met, auto use) { walkedViews().eachLastShowing(store, met, use); },
      [store](auto use) { notedModels().eachOver(store, use); });
  if (unseenListenerMayBe(record)) {
    learn(
        store, record, [store](std::size_t& met, auto use) { walkedViews().eachShowing(store, met, use); },
        [](auto use) { notedModels().each(use); });
  }
  record.stale = false;
}

// Searches again among the objects `record` keeps alone: those found, and
// those noted joining since, each as it stands now.
void searchKept(::GObject* store, Record& record) {
  std::vector<::GObject*> found;
  std::vector<::GObject*> models;
  for (const Record::Kept& kept : record.kept) {
    if (!kept.alive) continue;
    if (showsModels(kept.object)) {
      GtkTreeModel* shown = shownModel(kept.object);
      if (!reaches(shown, store)) continue;
      found.push_back(kept.object);
      addModelChain(shown, found);
    } else if (Listeners::madeByLibrary(kept.object)) {
      models.push_back(kept.object);
    }
  }
  derive(store, record, found, models);
}

// Whether a handler of the objects kept is gone while each stays what it
// was: a view given no model and the same again in C (a bulk load's idiom)
// has connected its handlers anew. The ids kept are the handlers' for life,
// never given again: one connected is the one kept.
bool keptHandlersGone(const Record& record) {
  return std::any_of(record.watched.begin(), record.watched.end(), [](const Record::Watched& watched) {
    return std::any_of(watched.kept.begin(), watched.kept.end(),
                       [&watched](gulong id) { return !g_signal_handler_is_connected(watched.model, id); });
  });
}

bool holds(const std::vector<gulong>& ids, gulong id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The ids issued to others since the reading `from` that are handlers of a
// model `record` watches now, each with its model.
std::vector<std::pair<::GObject*, gulong>> handlersComeSince(const Record& record, gulong from) {
  std::vector<std::pair<::GObject*, gulong>> come;
  readings().anySince(from, [&](gulong id) {
    for (const Record::Watched& watched : record.watched) {
      if (g_signal_handler_is_connected(watched.model, id)) come.emplace_back(watched.model, id);
    }
    return false;
  });
  return come;
}

// Whether a handler of "row-inserted" came to a model `record` watches
// that no object kept connected: a listener that joined unseen. Each id
// issued to others since the reading `from` is asked of each model (about
// 300 instructions an id and a model), unless that costs more than asking
// the models of their handlers (about 900 a handler): a handler come that
// neither an object kept nor the last search knows is one. A kept object's
// handler gone has it searched again among what is kept first. Nothing is
// asked of an id that may be gone but whether it is connected.
bool joinedUnseen(::GObject* store, Record& record, gulong from) {
  std::size_t handlers = 0;
  for (const Record::Watched& watched : record.watched) handlers += watched.kept.size() + watched.others.size() + 1;
  const std::size_t most = 3 * handlers / record.watched.size();
  if (readings().countSince(from, most) <= most) {
    auto come = handlersComeSince(record, from);
    if (come.empty()) return false;
    if (keptHandlersGone(record)) {
      searchKept(store, record);
      come = handlersComeSince(record, from);
    }
    return std::any_of(come.begin(), come.end(), [&record](const std::pair<::GObject*, gulong>& handler) {
      const auto watched = std::find_if(record.watched.begin(), record.watched.end(),
                                        [&handler](const Record::Watched& w) { return w.model == handler.first; });
      return watched != record.watched.end() && !holds(watched->kept, handler.second) &&
             !holds(watched->others, handler.second);
    });
  }
  if (keptHandlersGone(record)) searchKept(store, record);
  for (Record::Watched& watched : record.watched) {
    // The objects kept are as the last search left them: each still has
    // the handler it had. The others' may have gone.
    std::erase_if(watched.others, [&watched](gulong id) { return !g_signal_handler_is_connected(watched.model, id); });
    if (otherHandlers(watched.model, nullptr, watched.kept, watched.others)) return true;
  }
  return false;
}

// Each kept view or combo box that shows another model than it did: it
// left the store, or shows it through other models, and is searched again.
bool keptViewsMoved(const Record& record) {
  return std::any_of(record.kept.begin(), record.kept.end(), [](const Record::Kept& kept) {
    return kept.alive && kept.shown != nullptr && G_OBJECT(shownModel(kept.object)) != kept.shown;
  });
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

// A view met inside a run on its model: a handler it connected before the
// model's last check (whose reading of GLib's count came before the runs
// begun since) is older than those runs, and hears them (a view a C part
// gave the store in no window, shown from a later handler).
void noteViewJoined(::GObject* view) {
  ::GObject* model = G_OBJECT(heardModelOf(view));
  const Record* record = model != nullptr ? keptRecordOf(model) : nullptr;
  if (record == nullptr) return noteListenerJoined(model, view);
  noteListenerJoined(model, view, record->count, record->countRuns);
}

// Notes `listener` (a view, a combo box, a filter or a sort model) as one
// that may have joined the listeners of `model` and of each model under
// it, down to the store: each kept search of theirs keeps it from now on,
// and is made again among what it keeps at its next check.
void joinUnder(::GObject* listener, GtkTreeModel* model) {
  ::GObject* shown = showsModels(listener) ? G_OBJECT(model) : nullptr;
  for (; model != nullptr; model = heardBy(model)) {
    Record* record = keptRecordOf(G_OBJECT(model));
    if (record == nullptr || G_OBJECT(model) == listener) continue;
    keep(*record, listener, shown);
    record->changed = true;
  }
}

void joinUnder(::GObject* listener, const ::GValue* value) {
  if (value != nullptr && G_VALUE_HOLDS_OBJECT(value) && GTK_IS_TREE_MODEL(g_value_get_object(value))) {
    joinUnder(listener, GTK_TREE_MODEL(g_value_get_object(value)));
  }
}

// A view or a combo box shown, mapped or come into a window unseen is noted
// as one the search walks, and may listen to a store whose kept search has
// not met it: that search keeps it. The classes' own functions tell of it
// (ViewClasses.hpp), so that no other widget pays for the watch.
void seeMoved(GtkWidget* widget) {
  if (!showsModels(G_OBJECT(widget))) return;
  meetView(G_OBJECT(widget));
  joinUnder(G_OBJECT(widget), shownModel(G_OBJECT(widget)));
}

// Asked as GTK walks a view's children: the widget unchecked.
bool isWalked(GtkWidget* widget) { return walkedViews().holds(reinterpret_cast<::GObject*>(widget)); }

// Whether views and combo boxes coming to windows are seen: from the first
// search on, once GTK has made the widget class (the library makes none),
// those in a window then seen by one walk of the windows. Until then no
// widget is in any container, and none is seen: every check searches
// again.
bool movesSeen() {
  static bool watched = false;
  if (!watched && g_type_class_peek(GTK_TYPE_WIDGET) != nullptr) {
    ViewClasses::watch(seeMoved, isWalked);
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next) seeViewsUnder(GTK_WIDGET(window->data), nullptr);
    g_list_free(windows);
    watched = true;
  }
  return watched;
}

// What a search of `store`'s listeners finds now; each kept view looked
// at again where `viewsAsked`, or where ids were issued to others since the
// store's last check (see ofForTaking).
const Listeners::Found& checked(::GObject* store, bool viewsAsked) {
  Record& record = recordOf(store);
  const unsigned long judging = Listeners::judgementUnderWay;
  if (judging != 0 && record.checkedIn == judging) {
    // Checked in this judgement: no id was issued since, and only the kept
    // views are left to look at, where this check asks them first.
    if (viewsAsked && !std::exchange(record.viewsAskedIn, true) && keptViewsMoved(record)) {
      record.changed = true;
      searchKept(store, record);
    }
    return record.found;
  }
  record.checkedIn = judging;
  record.viewsAskedIn = viewsAsked;
  const gulong last = std::exchange(record.count, readings().read());
  record.countRuns = runsStarted;
  const bool counted = movesSeen();
  if (!counted || record.stale) {
    search(store, record);
    // Searched before views are seen as they come: searched again next
    // time.
    record.stale = !counted;
    return record.found;
  }
  if ((viewsAsked || readings().countSince(last, 0) > 0) && keptViewsMoved(record)) record.changed = true;
  if (record.changed) searchKept(store, record);
  // A listener connects a handler, which takes a new id.
  if (joinedUnseen(store, record, last)) search(store, record);
  return record.found;
}

}  // namespace

constinit thread_local unsigned long Listeners::judgementUnderWay __attribute__((tls_model("initial-exec"))) = 0;
constinit std::atomic<unsigned long> Listeners::judgementsMade{0};

const Listeners::Found& Listeners::of(::GObject* store) { return checked(store, true); }

const Listeners::Found& Listeners::ofForTaking(::GObject* store) { return checked(store, false); }

const Listeners::Found& Listeners::lastFound(::GObject* store) {
  static const Lumo::Base::NeverDestroyed<Found> none;
  const auto* record = static_cast<const Record*>(g_object_get_qdata(store, recordQuark()));
  return record != nullptr ? record->found : *none;
}

gulong Listeners::handlerOf(::GObject* model, ::GObject* listener) {
  const gulong first = firstWithData(model, rowInserted(), listener);
  if (first == 0 || connectedAsListener(model, first, listener)) return first;
  // A handler with the listener as its data came first (a C part's, that
  // scrolls the view): the listener's own is the one beside its others. Where
  // none is, the listener's layout is not known: the first is taken.
  gulong own = 0;
  anyWithData(model, rowInserted(), listener, [&](gulong id) {
    if (id == first || !connectedAsListener(model, id, listener)) return false;
    own = id;
    return true;
  });
  return own != 0 ? own : first;
}

bool Listeners::madeByLibrary(::GObject* model) {
  return (GTK_IS_TREE_MODEL_FILTER(model) || GTK_IS_TREE_MODEL_SORT(model)) &&
         g_object_get_qdata(model, notedQuark()) != nullptr;
}

namespace {

// A listener connected as the program runs inside one of a store's emissions.
void noteJoined(::GObject* listener) {
  if (topRun() != nullptr) noteListenerJoined(G_OBJECT(heardModelOf(listener)), listener);
}

}  // namespace

void noteListeningView(GtkWidget* view) {
  walkedViews().add(G_OBJECT(view));
  joinUnder(G_OBJECT(view), shownModel(G_OBJECT(view)));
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
  Runs::noteViewModelSet(view);
  Runs::forgetRunsOn();
}

void iconViewSetModel(GtkIconView* view, GtkTreeModel* model) {
  setModelNotingJoined(view, model, gtk_icon_view_set_model);
  Runs::forgetRunsOn();
}

void comboBoxSetModel(GtkComboBox* box, GtkTreeModel* model) {
  setModelNotingJoined(box, model, gtk_combo_box_set_model);
  Runs::forgetRunsOn();
}

void noteListeningModel(gpointer model) {
  if (!GTK_IS_TREE_MODEL_FILTER(model) && !GTK_IS_TREE_MODEL_SORT(model)) return;
  std::vector<::GObject*> under;
  addModelChain(heardBy(GTK_TREE_MODEL(model)), under);
  notedModels().add(G_OBJECT(model), notedQuark(), std::move(under));
  joinUnder(G_OBJECT(model), heardBy(GTK_TREE_MODEL(model)));
  noteJoined(G_OBJECT(model));
}

void noteListeningModelMade(::GObject* model, const char*, const ::GValue*) { noteListeningModel(model); }

void noteModelGiven(::GObject* object) {
  Runs::forgetRunsOn();
  joinUnder(object, shownModel(object));
  walkedViews().reread(object);
  // A view given one by name is searched wherever it is, as by its setter.
  if (GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object)) noteListeningView(GTK_WIDGET(object));
  if (GTK_IS_TREE_VIEW(object)) Runs::noteViewModelSet(GTK_TREE_VIEW(object));
}

void noteModelGiven(::GObject* object, const char*, const ::GValue* value) {
  joinUnder(object, value);
  noteModelGiven(object);
}

bool iconViewHearsDeletions(GtkTreeModel* model) {
  static const guint deleted = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
  for (const Listeners::Heard& heard : Listeners::of(G_OBJECT(model)).listeners) {
    if (GTK_IS_ICON_VIEW(heard.listener) && firstWithData(G_OBJECT(model), deleted, heard.listener) != 0) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards

// The views that hold references on themselves, let go as GTK lets go of
// them wherever their last reference from outside goes.
//
// A tree view and an icon view hold references on themselves: the row
// references of their cursor, anchor, top row, drag destination and the row
// they are to scroll to are made with the view as their proxy, and GTK's row
// reference holds a reference on its proxy. Only the view's dispose frees
// them. Left with those alone, the view lives on with its model, and the
// model's next removal of such a row has the view's own "row-deleted"
// handler free the reference, drop the view's last reference and read on in
// the freed view. So where a wrapper's reference is the last from outside
// the view, the view is let go by its dispose, with the reference held, then
// the reference goes (LastReleases.hpp).
//
// The references from outside are GLib's count less the view's own: the row
// references listed on the view that its own private data points to. GTK
// keeps each of the view's own in a member of its private record; a row
// reference made by anyone else (the program's bookmark, however it holds
// it: a wrapper, a value, a store's cell; a C part's) is never there, and
// holds the view as a holder from outside does.
//
// Where another holder keeps the view as its last wrapper goes (GLib as it
// emits a signal of the view's whose handler let the wrapper go, a builder,
// a row reference of the program's, a C part), the library keeps the
// wrapper's reference in its place, so that the view is never left holding
// only itself, and lets the view go as GTK lets go of it once that holder
// has (a C part's unref, a toggle reference removed, a builder, a task or a
// closure freed, a worker's unref, a bookmark freed): it looks when the run
// the wrapper went in ends (the emission is over then), and from then on at
// every turn of GTK's main context and after the release of any wrapper
// (LookAgain.cpp), each look at a held view a comparison until GLib's count
// of it or its parent changes, a few views a look whatever the number held.
// What it learns of GTK it asks GTK, or reads in what the program's own
// widgets hold (PrivateWords.hpp): it makes no widget and emits nothing
// inside the program's call. A view destroyed meanwhile holds nothing of
// its own any more: the library lets its reference go at once then, and
// the last holder's unref finalizes it, as in C. A parent is one more
// holder: the hold stays while the view is in a container, and follows it
// through every parent it is given and taken back from (a C part's box
// too), so that a view taken out and dropped is let go as GTK lets go. A
// view let go in a container is held even with no rows of its own: GTK
// gives it some there as it is laid out (its top row) or used (a cursor, a
// row to scroll to), and the container gives its reference back without
// destroying it as the view leaves (a notebook's page removed, a box's, a
// stack's or a paned's child removed, by the library or by a C part); a
// look then finds its parent gone and judges it as any loose view.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "LastReleases.hpp"
#include "LookAgain.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/NeverDestroyed.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "PrivateWords.hpp"
#include "ToggleReferences.hpp"

namespace Lumo::Gtk {

namespace {

// What the library knows of a view beyond GLib's count, made as it first
// needs it and freed with the view.
struct Ring;
struct ViewRecord {
  bool held = false;     // a reference of the library's in place of its wrappers
  bool watched = false;  // a weak reference drops the hold at the view's dispose
  bool told = false;     // `toldHolder` was told its toggle reference is the last
  ToggleHolder toldHolder{};
  GdkWindow* window = nullptr;  // the view's own window, watched while it is held in a container
  Ring* ring = nullptr;         // the views held beside it, while held
  std::size_t at = 0;           // its place among them
};

GQuark recordKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-view-record");
  return key;
}

ViewRecord* recordOf(::GObject* view) noexcept { return static_cast<ViewRecord*>(g_object_get_qdata(view, recordKey())); }

ViewRecord& recordFor(::GObject* view) noexcept {
  if (ViewRecord* record = recordOf(view)) return *record;
  auto* record = new ViewRecord;
  g_object_set_qdata_full(view, recordKey(), record, [](gpointer data) { delete static_cast<ViewRecord*>(data); });
  return *record;
}

guint countOf(::GObject* view) noexcept { return __atomic_load_n(&view->ref_count, __ATOMIC_RELAXED); }

// The views the library holds, on GTK's thread, each one the program let
// go while another holder kept it, with GLib's count of it and its parent
// when last looked at: a look lets go only where either changed since (a
// view that leaves its parent as GTK gives it a row of its own keeps its
// count). They are kept in two rings, the loose views and those in a
// container, and a look after a release asks the next ones of each in
// turn, so that its cost does not grow with the views held, and a loose
// view, which a C part's plain unref lets go, is found as soon beside any
// number of views in windows. A loose view is asked its count alone: a
// parent it is given holds a reference more, and one given as its last
// other holder lets go keeps it, held as any view in a container, until a
// look sees its count move. The hold keeps each whole, and a look reads it
// only while it is held: a view let go in a look may take another with it.
struct Held {
  ::GObject* view;
  ViewRecord* record;
  guint seen;
  GtkWidget* parent;
  bool changed(bool parented) const noexcept {
    return seen != countOf(view) || (parented && parent != parentOf(view));
  }
};

struct Ring {
  std::vector<Held> held;
  std::size_t next = 0;  // where the next look starts
};
// Never destroyed: a wrapper in a program's global, let go after the
// library's own statics are gone, still finds them.
Lumo::Base::NeverDestroyed<Ring> looseRing;
Lumo::Base::NeverDestroyed<Ring> parentedRing;
Ring& looseViews = *looseRing;
Ring& parentedViews = *parentedRing;

Ring& ringFor(const GtkWidget* parent) noexcept { return parent != nullptr ? parentedViews : looseViews; }

// The views a look gathered and settles in turn, and those asked first:
// each forgotten as its hold goes, as a view let go may take others with
// it.
constexpr std::size_t mostGathered = askedAtRelease.loose + askedAtRelease.parented;
std::array<::GObject*, mostGathered> gathered{};

// A view held in a container leaves it without a word from GLib, and its
// count may come back to what it was (its parent's reference given back,
// a row reference of its own given meanwhile): a look finds its parent
// gone only as it comes to it in turn. GTK unrealizes a realized view as it
// leaves its parent, which frees the view's own window: a weak reference on
// that window, GTK's object, has GLib tell the library then, and the view
// is asked first at the next look, and as the operation of the library's
// it left in ends (notebookRemovePage), whatever the views held. A view laid
// out after the hold began has its window watched at the look that finds
// GTK gave it its top row.
Lumo::Base::NeverDestroyed<std::vector<::GObject*>> askedFirstList;
std::vector<::GObject*>& askedFirst = *askedFirstList;

// Looked at once its count moves from what it is as the hold begins: the
// release that began it judged the view at that count.
void addHeld(::GObject* view, ViewRecord& record, GtkWidget* parent) {
  Ring& ring = ringFor(parent);
  record.ring = &ring;
  record.at = ring.held.size();
  ring.held.push_back({view, &record, countOf(view), parent});
}

// The last entry takes the place of the one let go.
void removeHeld(::GObject* view, ViewRecord& record) noexcept {
  Ring* const ring = record.ring;
  if (ring == nullptr) return;
  const std::size_t place = record.at;
  if (place + 1 != ring->held.size()) {
    ring->held[place] = ring->held.back();
    ring->held[place].record->at = place;
  }
  ring->held.pop_back();
  record.ring = nullptr;
  std::replace(gathered.begin(), gathered.end(), view, static_cast<::GObject*>(nullptr));
  if (!askedFirst.empty()) std::erase(askedFirst, view);
}

Held& heldEntry(const ViewRecord& record) noexcept { return record.ring->held[record.at]; }

// As last looked at, with the parent GTK's getter gave: in the ring of its
// parent's presence.
void seenNow(::GObject* view, ViewRecord& record, guint count, GtkWidget* parent) {
  if (&ringFor(parent) != record.ring) {
    removeHeld(view, record);
    addHeld(view, record, parent);
  }
  Held& held = heldEntry(record);
  held.seen = count;
  held.parent = parent;
}

void waitForRunEnd(::GObject* view) noexcept;

void windowGone(gpointer data, ::GObject*) {
  auto* view = static_cast<::GObject*>(data);
  // Watched only while held: the hold keeps the view whole.
  ViewRecord* record = recordOf(view);
  if (record == nullptr || !record->held) return;
  record->window = nullptr;
  askedFirst.push_back(view);
  waitForRunEnd(view);
}

// A window that went told the library already, and forgot itself.
void unwatchWindow(::GObject* view, ViewRecord& record) noexcept {
  if (record.window == nullptr) return;
  g_object_weak_unref(G_OBJECT(record.window), windowGone, view);
  record.window = nullptr;
}

void watchWindow(::GObject* view, ViewRecord& record) noexcept {
  GdkWindow* window = gtk_widget_get_window(reinterpret_cast<GtkWidget*>(view));
  if (window == record.window) return;
  unwatchWindow(view, record);
  record.window = window;
  if (window != nullptr) g_object_weak_ref(G_OBJECT(window), windowGone, view);
}

// The row references whose proxy is `view`. GTK keeps them in a list under
// the proxy's "gtk-tree-row-refs", a record whose first member is the list
// (unchanged through GTK 2 and 3), and each of them holds a reference on
// the proxy until it is freed. Only references made with the object as
// their proxy are listed there: a view is no model, so no plain row
// reference over a model is listed on it. The quark is GTK's, interned as
// it makes the first list: until then no object has a list.
const GSList* rowReferencesOn(::GObject* view) noexcept {
  static constinit std::atomic<GQuark> known{0};
  GQuark quark = known.load(std::memory_order_relaxed);
  if (quark == 0) [[unlikely]] {
    quark = g_quark_try_string("gtk-tree-row-refs");
    if (quark == 0) return nullptr;
    known.store(quark, std::memory_order_relaxed);
  }
  struct RowReferences {
    GSList* list;
  };
  const auto* references = static_cast<const RowReferences*>(g_object_get_qdata(view, quark));
  return references != nullptr ? references->list : nullptr;
}

// Where GTK's private record of the view's class lies in an instance, in
// bytes from the instance: GLib puts a type's private data just before its
// parent's, at offsets fixed as the class is made (the view's is, as it has
// an instance). A program's subclass puts its own before them.
struct PrivateRecord {
  gint from;
  gint to;
};

PrivateRecord privateRecordOf(GType type) noexcept {
  const gint own = g_type_class_get_instance_private_offset(g_type_class_peek(type));
  const gint parent = g_type_class_get_instance_private_offset(g_type_class_peek(g_type_parent(type)));
  return {own, parent};
}

// A tree view's or an icon view's, by the class it is of. Asked by name, so
// that no type is registered here: a tree view's type is registered before
// its first instance.
bool isTreeView(::GObject* view) noexcept {
  static GType treeView = 0;
  if (treeView == 0) treeView = g_type_from_name("GtkTreeView");
  return treeView != 0 && g_type_is_a(G_TYPE_FROM_INSTANCE(view), treeView);
}

PrivateRecord privateRecordOf(::GObject* view) noexcept {
  if (isTreeView(view)) {
    static const PrivateRecord tree = privateRecordOf(g_type_from_name("GtkTreeView"));
    return tree;
  }
  static const PrivateRecord icon = privateRecordOf(g_type_from_name("GtkIconView"));
  return icon;
}

guint unrefsAtDestroy(::GObject* view) noexcept;

// Not counted: more hold the view than its own could be.
constexpr guint ownUnknown = G_MAXUINT;

// The row references the view holds on itself, where `outside` references
// from beyond the library's could be those alone: those its private record
// points to, from a member of GTK's own rather than a word of the data a
// caller gave it. The record is a few dozen words, and no view holds more
// of its own than its record has words: with more from outside, another
// holder is among them (a program's many bookmarks), and neither the list
// nor the record is read (ownUnknown), so that a view's release costs the same
// beside any number of bookmarks. Where more than a few references are
// listed, the record's words are sorted once and each reference looked up.
guint ownReferences(::GObject* view, guint outside) noexcept {
  const PrivateRecord record = privateRecordOf(view);
  constexpr gint step = sizeof(void*);
  if (outside > static_cast<guint>((record.to - record.from) / step)) return ownUnknown;
  const GSList* list = rowReferencesOn(view);
  if (list == nullptr) return 0;
  const bool tree = isTreeView(view);
  // The references listed, no more than the count: the references from
  // outside and the one released or held.
  constexpr std::size_t most = 257;
  std::array<std::uintptr_t, most> listed;
  std::size_t count = 0;
  for (const GSList* entry = list; entry != nullptr && count <= outside && count < most; entry = entry->next) {
    listed[count++] = reinterpret_cast<std::uintptr_t>(entry->data);
  }
  // References from outside that no row reference explains, none of them
  // given back by a destroy, and more than one or none a binding's toggle
  // reference: another holder keeps the view whatever its own are, and no
  // binding's is the last, so the record is not read.
  const std::size_t unexplained = outside > count ? outside - count : 0;
  if (unexplained > 0 && (unexplained > 1 || toggleReferencesOn(view) == 0) && unrefsAtDestroy(view) == 0) {
    return ownUnknown;
  }
  const auto first = listed.begin();
  const auto last = first + count;
  constexpr std::size_t few = 4;
  const bool many = count > few;
  if (many) std::sort(first, last);
  // Each listed reference the record points to is counted once.
  std::bitset<most> pointedTo;
  const auto* words = reinterpret_cast<const void* const*>(reinterpret_cast<const char*>(view) + record.from);
  const auto size = static_cast<std::size_t>((record.to - record.from) / step);
  for (std::size_t place = 0; place < size; ++place) {
    const auto word = reinterpret_cast<std::uintptr_t>(words[place]);
    if (word == 0) continue;
    const auto at = many ? std::lower_bound(first, last, word) : std::find(first, last, word);
    if (at == last || *at != word) continue;
    // A listed reference in a word of a caller's data is the caller's.
    if (!tree || !holdsCallersData(view, words, size, place)) pointedTo.set(static_cast<std::size_t>(at - first));
  }
  const auto own = static_cast<guint>(pointedTo.count());
  return own;
}

// The references a holder gives back as the view is destroyed by GLib's own
// unref: g_object_unref connected to the view's "destroy", with the view or
// nothing as its data (either way the view is what it unreferences), one
// each. Such a holder waits on the view's destruction, and GLib can say so
// by the handler's function; one that gives its reference back there by a
// function of its own cannot be told from one that still uses the view.
guint unrefsAtDestroy(::GObject* view) noexcept {
  static const guint destroy = g_signal_lookup("destroy", gtk_widget_get_type());
  const auto match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA);
  const auto unref = reinterpret_cast<gpointer>(g_object_unref);
  // Most views have no such handler: one search says so.
  const auto byFunction = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_FUNC);
  if (g_signal_handler_find(view, byFunction, destroy, 0, nullptr, unref, nullptr) == 0) return 0;
  guint found = 0;
  for (const gpointer data : {gpointer(nullptr), gpointer(view)}) {
    if (g_signal_handler_find(view, match, destroy, 0, nullptr, unref, data) == 0) continue;
    // Counted by blocking each once, and each unblocked at once.
    found += g_signal_handlers_block_matched(view, match, destroy, 0, nullptr, unref, data);
    g_signal_handlers_unblock_matched(view, match, destroy, 0, nullptr, unref, data);
  }
  return found;
}

// Whether only the view's own references, `own` of `outside` references
// from beyond the library's, and holders that wait on the view's
// destruction keep it: then it goes as GTK lets go of it, destroyed, then
// unreferenced (a binding's toggle reference beside them is told by GLib
// as the count comes down to it).
bool onlyWaitersRemain(::GObject* view, guint outside, guint own) noexcept {
  if (own == ownUnknown) return false;
  if (outside == own) return true;
  const guint atDestroy = unrefsAtDestroy(view);
  return atDestroy > 0 && outside == own + atDestroy + toggleReferencesOn(view);
}

// A language binding's toggle reference lets go only once GLib tells its
// holder that it is the last: GLib would tell it as the view's own
// references and the library's hold went, which wait for it. Where the
// only other holder of a loose view the library holds is one toggle
// reference, the library tells its holder so itself, as GLib would, and
// the view goes as GTK lets go once the holder has let go; a holder that
// takes a reference again (a C part's, a wrapper, a parent) has it told
// that it no longer is, so that a holder hears of its state in turn, as
// from GLib.
//
// The holder told it was the last, told that it no longer is, where it
// still holds its toggle reference.
void untell(::GObject* view, ViewRecord& record) noexcept {
  if (!record.told) return;
  record.told = false;
  const ToggleHolder told = record.toldHolder;
  if (holdsToggleReference(view, told)) told.notify(told.data, view, FALSE);
}

// `count` references, `own` of them the view's own, one the hold.
void tellLastHolder(::GObject* view, ViewRecord& record, guint count, guint own) noexcept {
  // Unknown, the view's own are fewer than its holders beyond the hold.
  const guint ownOrAll = own == ownUnknown ? count - 1 : own;
  const bool last = record.held && count - 1 - ownOrAll == 1 && toggleReferencesOn(view) == 1 &&
                    gtk_widget_get_parent(reinterpret_cast<GtkWidget*>(view)) == nullptr;
  if (!last && !record.told) return;
  const std::optional<ToggleHolder> sole = last ? soleToggleHolder(view) : std::nullopt;
  if (sole && record.told && *sole == record.toldHolder) return;
  untell(view, record);
  if (!sole) return;
  record.told = true;
  record.toldHolder = *sole;
  // Last: the holder may let go inside, which changes the count a look sees.
  sole->notify(sole->data, view, TRUE);
}

void forgetHold(::GObject* view, ViewRecord& record) noexcept {
  record.held = false;
  removeHeld(view, record);
  unwatchWindow(view, record);
  // Told it was the last while the hold kept the count up: GLib tells it
  // again as the count comes down to it.
  untell(view, record);
}

// GTK's dispose has freed the view's own row references: what holds it
// now holds it from outside, and the last of them finalizes it.
void disposed(gpointer, ::GObject* view) {
  ViewRecord* record = recordOf(view);
  if (record == nullptr || !record->held) return;
  forgetHold(view, *record);
  // The dispose runs with a reference of its runner's (GLib runs a last
  // unref's dispose only where the library's hold is gone).
  g_object_unref(view);
}

// The dispose with a reference held, then `references` unrefs: the hold
// among them where the library held the view.
void letGoByDispose(::GObject* view, ViewRecord* record, guint references) noexcept {
  if (record != nullptr && record->held) {
    forgetHold(view, *record);
    ++references;
  }
  g_object_run_dispose(view);
  while (references-- > 0) g_object_unref(view);
}

// Lets the view go where only its own references and the library's hold
// keep it, and it is in no container and no emission of its own: one may
// hold it without a reference until it ends. A view given a parent is its
// parent's to let go.
void settle(::GObject* view) noexcept {
  ViewRecord* record = recordOf(view);
  if (record == nullptr || !record->held) return;
  const guint count = countOf(view);
  // A parent holds a reference of its own, and may give it back without
  // destroying the view (a C part's box taking it out): the hold stays
  // through every parent the view is given, and the view is its parent's
  // to let go only while it has one.
  GtkWidget* const parent = gtk_widget_get_parent(reinterpret_cast<GtkWidget*>(view));
  noteParent(view, parent);
  const bool parented = parent != nullptr;
  const guint own = parented ? ownUnknown : ownReferences(view, count - 1);
  if (!parented && onlyWaitersRemain(view, count - 1, own) && g_signal_get_invocation_hint(view) == nullptr) {
    return letGoByDispose(view, record, 0);
  }
  // Looked at again once the count or the parent changes: whatever lets
  // the view go changes either (a holder's unref, an emission's end, the
  // view's own row reference freed, its parent's reference given back as
  // it leaves).
  seenNow(view, *record, count, parent);
  if (parented) watchWindow(view, *record);
  tellLastHolder(view, *record, count, own);
}

// A settle waiting for the end of a run: a weak pointer to the view, and
// the newest frame then, so that a run that ends inside an emission of the
// view waits again only for an outer one.
struct Waiting {
  ::GObject* view;
  const Lumo::Base::CallFrame* frame;
};

void waitForRunEnd(::GObject* view) noexcept;

void runEnded(void* thing) noexcept {
  auto* waiting = static_cast<Waiting*>(thing);
  ::GObject* view = waiting->view;
  const Lumo::Base::CallFrame* frame = waiting->frame;
  if (view != nullptr) g_object_remove_weak_pointer(view, reinterpret_cast<gpointer*>(&waiting->view));
  delete waiting;
  if (view == nullptr) return;
  // Still inside the view's emission, at the end of a frame within it: the
  // frame around it ends later. At a turn of the main context (a loop run
  // inside the emission), the library goes on holding the view.
  if (g_signal_get_invocation_hint(view) != nullptr) {
    if (Lumo::Base::detail::callChain.top != frame) waitForRunEnd(view);
    return;
  }
  settle(view);
}

// Only inside an operation of the library's: a run with none around it ends
// by the next turn of the main context, where the library looks again
// anyway (LookAgain.cpp), and a program that turns none would keep the wait.
void waitForRunEnd(::GObject* view) noexcept {
  if (Lumo::Base::detail::callChain.top == nullptr) return;
  auto* waiting = new Waiting{view, Lumo::Base::detail::callChain.top};
  g_object_add_weak_pointer(view, reinterpret_cast<gpointer*>(&waiting->view));
  Lumo::Base::detail::afterRunEnds(waiting, runEnded);
}

// The library keeps the wrapper's reference: another holder keeps the view.
// A view in a container (`parent`) is its parent's to let go until it
// leaves it: the end of the run has nothing to judge.
void hold(::GObject* view, ViewRecord& record, GtkWidget* parent) noexcept {
  record.held = true;
  addHeld(view, record, parent);
  if (!record.watched) {
    record.watched = true;
    g_object_weak_ref(view, disposed, nullptr);
  }
  if (parent != nullptr) {
    watchWindow(view, record);
  } else {
    waitForRunEnd(view);
  }
  lookAgainUntilLetGo();
}

}  // namespace

// Run on GTK's thread, where the control block hands every release: nothing
// else changes the count or the list meanwhile. A parent holds a reference
// of its own on its child, so a widget in a container is kept by another
// holder, and its list is not asked.
void releaseByDispose(void* object) noexcept {
  auto* view = static_cast<::GObject*>(object);
  const guint count = __atomic_load_n(&view->ref_count, __ATOMIC_RELAXED);
  if (count == 1) return letGoByDispose(view, nullptr, 1);
  ViewRecord* record = recordOf(view);
  const guint held = record != nullptr && record->held ? 1 : 0;
  // A widget by its type already: no cast asks GLib again.
  GtkWidget* const parent = gtk_widget_get_parent(reinterpret_cast<GtkWidget*>(view));
  noteParent(view, parent);
  const bool parented = parent != nullptr;
  // In a container: its parent's to let go for now, held whatever rows it
  // has of its own, as GTK gives it more there and its parent may give it
  // back without destroying it.
  if (parented) {
    if (held != 0) {
      // Its count back to what it was before this wrapper took it, unless
      // something else changed, which the next look sees.
      g_object_unref(view);
      return tellLastHolder(view, *record, count - 1, ownUnknown);
    }
    ViewRecord& kept = record != nullptr ? *record : recordFor(view);
    hold(view, kept, parent);
    return tellLastHolder(view, kept, count, ownUnknown);
  }
  const guint own = ownReferences(view, count - 1 - held);
  if (onlyWaitersRemain(view, count - 1 - held, own)) return letGoByDispose(view, record, 1);
  // A view with none of its own cannot be left holding only itself; one
  // more holders hold than its own could be is held too.
  if (held == 0 && own > 0) {
    ViewRecord& kept = record != nullptr ? *record : recordFor(view);
    hold(view, kept, nullptr);
    return tellLastHolder(view, kept, count, own);
  }
  g_object_unref(view);
  // The hold keeps the view: the record is whole.
  if (held != 0) tellLastHolder(view, *record, count - 1, own);
}

void releaseHolder(void* object) noexcept {
  g_object_unref(object);
  // The holder may have been the last of a view the library holds.
  if (!looseViews.held.empty() || !parentedViews.held.empty()) [[unlikely]] lookAtHeldViews(askedAtRelease);
}

namespace {

// Whether one of the next `most` views of the ring in turn changed: the
// look then starts at it. Run after every release: inline, one comparison
// of the count and one of the parent a view, the parent read by
// `readParent` (its word in the view's record where known; none for the
// loose views, asked their count alone).
template <class ReadParent>
[[gnu::always_inline]] inline bool ringMayGo(Ring& ring, std::size_t most, ReadParent readParent) noexcept {
  const std::size_t size = ring.held.size();
  if (size == 0) return false;
  const Held* const held = ring.held.data();
  // A view let go since the last look may have left `next` past the end.
  std::size_t at = ring.next < size ? ring.next : 0;
  const std::size_t asked = most < size ? most : size;
  for (std::size_t i = 0; i < asked; ++i) {
    const Held& one = held[at];
    if (one.seen != countOf(one.view) || one.parent != readParent(one.view)) [[unlikely]] {
      ring.next = at;
      return true;
    }
    if (++at == size) at = 0;
  }
  ring.next = at;
  return false;
}

// The same where GTK's getter is asked for the parent, its word not known.
[[gnu::noinline]] bool mayGoAskingParents(Asked most) noexcept {
  const auto none = [](::GObject*) -> GtkWidget* { return nullptr; };
  const auto asking = [](::GObject* view) { return parentOf(view); };
  return ringMayGo(looseViews, most.loose, none) || ringMayGo(parentedViews, most.parented, asking);
}

// The views that changed among the next `most` of the ring in turn, added
// to those gathered.
std::size_t gatherChanged(Ring& ring, std::size_t most, std::size_t found) noexcept {
  const std::size_t size = ring.held.size();
  std::size_t at = ring.next < size ? ring.next : 0;
  for (std::size_t asked = 0; asked < most && asked < size && found < gathered.size(); ++asked) {
    if (ring.held[at].changed(&ring == &parentedViews)) gathered[found++] = ring.held[at].view;
    if (++at == size) at = 0;
  }
  ring.next = at;
  return found;
}

}  // namespace

bool heldViewMayGo(Asked most) noexcept {
  if (!askedFirst.empty()) [[unlikely]] return true;
  const std::ptrdiff_t word = detail::parentWord;
  if (word < 0) [[unlikely]] return mayGoAskingParents(most);
  // Reads only: no call, so that the asking needs no registers saved.
  const auto none = [](::GObject*) -> GtkWidget* { return nullptr; };
  const auto reading = [word](::GObject* view) {
    return static_cast<GtkWidget*>(reinterpret_cast<void* const*>(reinterpret_cast<GtkWidget*>(view)->priv)[word]);
  };
  return ringMayGo(looseViews, most.loose, none) || ringMayGo(parentedViews, most.parented, reading);
}

bool lookAtHeldViews(Asked most) noexcept {
  // A look inside a look (a builder let go by a dispose it runs) leaves
  // the views to the outer one and the next.
  static constinit bool looking = false;
  if (looking) return true;
  looking = true;
  // Those asked first, then those whose count or parent changed among the
  // next ones of each ring, gathered first: a view let go may take others
  // with it (a dispose releases wrappers), each forgotten there as its
  // hold goes, and takes its place in its ring from the last.
  while (!askedFirst.empty()) {
    ::GObject* const view = askedFirst.back();
    askedFirst.pop_back();
    settle(view);
  }
  std::size_t found = gatherChanged(looseViews, most.loose, 0);
  found = gatherChanged(parentedViews, most.parented, found);
  for (std::size_t i = 0; i < found; ++i) {
    ::GObject* const view = std::exchange(gathered[i], nullptr);
    if (view != nullptr) settle(view);
  }
  looking = false;
  return !looseViews.held.empty() || !parentedViews.held.empty();
}

}  // namespace Lumo::Gtk

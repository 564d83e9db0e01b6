// The mark GTK's destruction leaves on a widget, for the refusals of widgets
// GTK has destroyed.
//
// GTK destroys a widget in its dispose, which begins at the slot of the
// widget's own class and reaches GtkWidget's however the classes between
// chain: through the parent's slot at call time, through the parent's
// function kept at class_init, through a program's own wrapper of
// GtkWidget's. No slot sees every destruction, and a slot taken is one a
// program may take back. GObject, though, notifies an object's weak
// references once its dispose has run, whatever chain its class took. So
// each widget the binding meets (a wrapper made over it: made through the
// binding, returned by GTK, lent to a handler, read from a value) is given
// one weak reference, the first time, whose notification marks it
// destroyed. A "destroy" handler still reaches the widget unmarked: the
// notification follows the whole dispose.
//
// A widget GTK has just made and hands over floating, in no container, is
// known to its wrapper alone: no C part and no other widget of GTK's can
// destroy it before the program hands its pointer on, which it reads
// through the wrapper. So its wrapper is a fresh one (ManagedPtr::fresh),
// met at the first read of its pointer, and nothing is asked of GLib until
// then; destroyed through the binding before any other use, it is marked as
// it is handed over, with no weak reference: a label made and destroyed
// costs its mark only. Let go with another holder (a C part given the
// pointer read unchecked, the one read that does not meet it), it is met
// as it is let go.
//
// A widget GTK destroyed before the binding met it is not known destroyed:
// GTK leaves no sign of the destruction on it that a live one could not
// show as well, and GLib tells of it, beside the widget's own handlers, only
// through what GTK's dispose emits for every widget of the process (its
// container's "remove", its "hide" and "unrealize"), where an emission hook
// would take each emission, a C part's above all, off GLib's fast path. The
// one holder the library knows the program reaches such widgets through is
// a builder it made through the binding, which holds each object it builds:
// the widgets such a builder holds are met as it reads (BuiltWidgets.cpp),
// at the cost of the program that made it.
//
// GLib and GTK see nothing of this: no class is touched, and a weak
// reference is no handler, no reference and no signal a program could ask
// about. A C program that only links the library never has a wrapper made,
// so nothing is watched there, and a widget of a C part's that the program
// never wraps costs what it costs in C.
//
// The mark is read from GLib's data of the widget only where a widget near
// it in memory was destroyed: each mark is counted in the slot of its
// widget's address while it stands, and GLib frees the mark, which counts
// it down, only as it frees the widget, before its address may be another
// object's. A call on a live widget, most of them, asks one word of the
// library's own, where GLib's lock of the widget's data costs every call
// more than GTK's own work of many of them.
//
// So a widget the binding never met before GTK destroyed it is not marked:
// one a C part made and destroyed, or held on as GTK destroyed the window
// holding it, and handed over only afterwards; a template's child; one a
// builder read in C holds. Nor is one handed over from inside its dispose,
// where GObject has already taken the list of weak references it notifies,
// or one a worker thread meets first while the main thread disposes it,
// whose weak reference comes after that list was taken: GObject notifies it
// at the last unref, which takes its entry away then. The call on such a
// widget is taken, as C takes it.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "AddressSet.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/FreshLetGo.hpp"
#include "../LastReleases.hpp"
#include "LodgedWidgets.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

GQuark destructionMark() {
  static const GQuark mark = g_quark_from_static_string("lumo-gtk-destroyed");
  return mark;
}

// The mark's values: watched (a weak reference waits for the widget's
// dispose), and, once destroyed, the count of its address's slot, which
// GLib's notification of the mark's end counts down as GLib frees the widget.
gpointer const watched = GINT_TO_POINTER(1);

void forgetDestruction(gpointer count) { __atomic_fetch_sub(static_cast<unsigned*>(count), 1, __ATOMIC_RELAXED); }

// The runtime's entry of a widget met lately, which it asks before it
// tells of a meeting. Only widgets watched are entered, and an entry goes
// when its widget's dispose has run, before GLib may free the widget and
// hand its address to another object; one another widget took only sends
// the first back here. The same few entries whatever the program's size.
std::atomic_ref<void*> entryOf(const void* object) {
  return std::atomic_ref<void*>(Lumo::Base::detail::metLatelySlot(object));
}

// The entry of a widget let go by its dispose: its address with the lowest
// bit set, which no object's address has. The runtime finds no match in it
// and tells of the meeting, which the entry then answers at once.
void* letGoByDisposeEntry(const void* object) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(object) | 1);
}

// The count first, so that no mark stands without it; then the mark, then
// the entry: a meeting on another thread stores the entry before it reads
// the mark, so that either it reads the mark set here and takes its entry
// away itself, or its entry is stored before the mark is set, and taken away
// below. GLib's lock of the object's data orders the two.
void markDestroyed(gpointer, ::GObject* object) {
  unsigned& count = detail::destructionsAt(object);
  __atomic_fetch_add(&count, 1, __ATOMIC_RELAXED);
  g_object_set_qdata_full(object, destructionMark(), &count, forgetDestruction);
  for (void* entry : {static_cast<void*>(object), letGoByDisposeEntry(object)}) {
    if (entryOf(object).compare_exchange_strong(entry, nullptr, std::memory_order_relaxed)) break;
  }
}

// Fresh widgets destroyed through the binding (destroyedReceiver below),
// known to their wrapper alone: marked here, with no datum of GLib's (a
// widget's first datum makes each of the many that GTK's dispose and
// finalize ask of it dearer), and counted in their slot as any mark. An
// entry goes as the wrapper lets go of the widget, which GLib then frees,
// or becomes GLib's datum where the widget is met after all (another
// holder, another wrapper). Kept first by the slot of their address, as
// the counts are: each slot has two places of its own, each taken and
// given back by one
// compare-and-swap: a widget's life (entered as it is destroyed, taken out
// as it is let go) takes no lock, where the lock of a list cost it some 200
// instructions. A third entry in a slot goes to one set of them all, under
// the lock, found by its address at the same cost however many stand (a
// program holding a hundred thousand labels, destroying them all before it
// lets them go, left a list of a hundred in each slot to search).
// The lock of the set: held for a probe of a few entries, and hardly ever
// wanted by two threads at once (a worker letting go of a wrapper as the
// main thread destroys another widget). A mutex's lock and unlock cost some
// 50 instructions, which a widget's life in the set paid three times.
class SetLock {
 public:
  void lock() noexcept {
    while (held_.test_and_set(std::memory_order_acquire)) {
      while (held_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() noexcept { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_;
};

struct DestroyedFresh {
  static constexpr std::size_t placesInSlot = 2;
  std::array<std::array<std::atomic<::GObject*>, placesInSlot>, detail::destructionSlots> places{};
  // Entries in all, read without the lock by each release of a fresh
  // wrapper; counted up before an entry is placed and down after it is
  // taken, so that a look that finds none is never wrong of a placed one.
  std::atomic<std::size_t> count{0};
  std::atomic<std::size_t> listed{0};  // of them, in the set
  SetLock lock;
  AddressSet beyondPlaces;  // under the lock
};
// Never destroyed: wrappers let go as the program exits ask it.
DestroyedFresh& destroyedFresh() {
  static DestroyedFresh& record = *new DestroyedFresh;
  return record;
}
std::size_t slotIndexOf(const ::GObject* widget) {
  return (reinterpret_cast<std::uintptr_t>(widget) >> 4) % detail::destructionSlots;
}

bool isDestroyedFresh(::GObject* widget) {
  DestroyedFresh& record = destroyedFresh();
  if (record.count.load(std::memory_order_relaxed) == 0) return false;
  const std::size_t slot = slotIndexOf(widget);
  for (const std::atomic<::GObject*>& place : record.places[slot]) {
    if (place.load(std::memory_order_acquire) == widget) return true;
  }
  if (record.listed.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard held(record.lock);
  return record.beyondPlaces.contains(widget);
}

// Enters `widget`, its slot's count of destructions counted up first,
// unless it is there: the set is asked and entered under one lock.
void enterDestroyedFresh(::GObject* widget) {
  DestroyedFresh& record = destroyedFresh();
  const std::size_t slot = slotIndexOf(widget);
  if (record.count.load(std::memory_order_relaxed) != 0) {
    for (const std::atomic<::GObject*>& place : record.places[slot]) {
      if (place.load(std::memory_order_acquire) == widget) return;
    }
  }
  unsigned& near = detail::destructionsAt(widget);
  __atomic_fetch_add(&near, 1, __ATOMIC_RELAXED);
  record.count.fetch_add(1, std::memory_order_relaxed);
  const auto place = [&] {
    for (std::atomic<::GObject*>& place : record.places[slot]) {
      ::GObject* empty = nullptr;
      if (place.compare_exchange_strong(empty, widget, std::memory_order_release, std::memory_order_relaxed)) {
        return true;
      }
    }
    return false;
  };
  // With none in the set, it is in none of the places looked at above.
  if (record.listed.load(std::memory_order_relaxed) == 0 && place()) return;
  const std::lock_guard held(record.lock);
  if (record.beyondPlaces.contains(widget)) {
    record.count.fetch_sub(1, std::memory_order_relaxed);
    __atomic_fetch_sub(&near, 1, __ATOMIC_RELAXED);
    return;
  }
  if (place()) return;
  record.beyondPlaces.insert(widget);
  record.listed.fetch_add(1, std::memory_order_relaxed);
}

// Takes `widget` out of the record; whether it was there.
bool takeDestroyedFresh(::GObject* widget) {
  DestroyedFresh& record = destroyedFresh();
  if (record.count.load(std::memory_order_relaxed) == 0) return false;
  const std::size_t slot = slotIndexOf(widget);
  for (std::atomic<::GObject*>& place : record.places[slot]) {
    ::GObject* entered = widget;
    if (place.load(std::memory_order_relaxed) == widget &&
        place.compare_exchange_strong(entered, nullptr, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      record.count.fetch_sub(1, std::memory_order_relaxed);
      return true;
    }
  }
  if (record.listed.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard held(record.lock);
  if (!record.beyondPlaces.erase(widget)) return false;
  record.listed.fetch_sub(1, std::memory_order_relaxed);
  record.count.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

// The release of a fresh wrapper: a widget destroyed through it goes out of
// the record as GLib is about to free it, its slot counted down, or, held on
// by another holder, keeps its mark as GLib's datum. One lent to a
// container goes out of the record of those (LodgedWidgets.cpp).
void releaseFresh(void* object) noexcept {
  auto* widget = static_cast<::GObject*>(object);
  // Taken out of the lodged first: a dispose on another thread that found
  // it lodged enters it below before its own look (markLodgedDestroyed).
  Lodging::take(widget);
  if (takeDestroyedFresh(widget)) [[unlikely]] {
    if (__atomic_load_n(&widget->ref_count, __ATOMIC_RELAXED) == 1) {
      forgetDestruction(&detail::destructionsAt(widget));
    } else {
      g_object_set_qdata_full(widget, destructionMark(), &detail::destructionsAt(widget), forgetDestruction);
    }
  }
  g_object_unref(object);
}

// Told of each object the binding meets, but those met lately: answers
// with the release its wrappers take, as the object's type decides. A
// widget let go by its dispose is entered apart, so that a wrapping of it
// still asks here, and is answered by its type's decision and a comparison.
Lumo::Base::ManagedPtr::Release meetObject(void* object) noexcept {
  auto* instance = static_cast<::GObject*>(object);
  const Meeting meeting = meetingOf(G_TYPE_FROM_INSTANCE(instance));
  if (meeting == Meeting::NotWidget) return g_object_unref;
  if (meeting == Meeting::Holder) return releaseHolder;
  const bool plain = meeting == Meeting::Widget;
  const Lumo::Base::ManagedPtr::Release release = plain ? g_object_unref : releaseByDispose;
  // A fresh widget destroyed through the binding, met after all: its mark
  // becomes GLib's datum, its count kept; destroyed, it needs no watch.
  if (plain && takeDestroyedFresh(instance)) [[unlikely]] {
    g_object_set_qdata_full(instance, destructionMark(), &detail::destructionsAt(instance), forgetDestruction);
    return release;
  }
  // A widget lent to a container unmet and not destroyed since (its
  // dispose would have entered it above): watched from here on.
  if (plain) Lodging::take(instance);
  void* const entry = plain ? object : letGoByDisposeEntry(object);
  if (!plain && entryOf(object).load(std::memory_order_relaxed) == entry) return release;
  // Entered, then asked: a widget the main thread destroys as another
  // thread meets it has its weak reference notified once, and an entry
  // stored after that notification would outlive the widget. Kept before
  // the weak reference is given too: its notification, which may come at
  // once on another thread, finds the entry to take away.
  entryOf(object).store(entry, std::memory_order_relaxed);
  // Most meetings that come here are of a widget watched already, whose
  // entry another widget took since (a sort function reading the rows of a
  // list of thousands): one look at its mark answers them.
  const gpointer mark = g_object_get_qdata(instance, destructionMark());
  // Destroyed before the binding met it, or watched by another thread that
  // met it at the same time; met on two threads at once, the widget is
  // watched by one of them.
  if (mark == watched) return release;
  if (mark != nullptr || !g_object_replace_qdata(instance, destructionMark(), nullptr, watched, nullptr, nullptr)) {
    if (g_object_get_qdata(instance, destructionMark()) != watched) {
      void* stored = entry;
      entryOf(object).compare_exchange_strong(stored, nullptr, std::memory_order_relaxed);
    }
    return release;
  }
  g_object_weak_ref(instance, markDestroyed, nullptr);
  return release;
}

// Told of each object GTK has just made and hands over floating. A widget
// still floating is in no container (a container, as any parent, sinks the
// reference of each child it takes): nothing but its wrapper knows it, so
// its wrapper is a fresh one, whose meeting waits for the first read of its
// pointer (ManagedPtr::fresh), which may show it to GTK or to a C part that
// destroys it. A label made and let go unused, or destroyed through the
// binding first (destroyedReceiver below), is never watched.
Lumo::Base::ManagedPtr::Release meetMadeObject(void* object, bool& fresh) noexcept {
  if (Lumo::Base::detail::metLately(object)) return g_object_unref;
  if (meetingOf(G_TYPE_FROM_INSTANCE(static_cast<::GObject*>(object))) == Meeting::Widget) {
    fresh = true;
    return releaseFresh;
  }
  return meetObject(object);
}

// Told of a widget a fresh wrapper lets go of unused while something else
// holds it. One another holder keeps (a C part the program gave it to
// unasked) is met, or marked where GTK destroyed it lent to a container;
// one only the container it was lent to holds besides is not: GTK frees it
// with the container, and nothing else can hand it to the program again.
void letGoFreshObject(void* object) noexcept {
  auto* widget = static_cast<::GObject*>(object);
  if (Lodging::take(widget) && __atomic_load_n(&widget->ref_count, __ATOMIC_RELAXED) == 2 &&
      gtk_widget_get_parent(GTK_WIDGET(widget)) != nullptr) {
    return;
  }
  meetObject(object);
}

// Set as the library loads: it records functions of the binding's own and
// asks nothing of GLib, and no wrapper exists before.
const bool meetingSet = (Lumo::Base::detail::objectMeetings.meet = meetObject,
                         Lumo::Base::detail::objectMeetings.meetMade = meetMadeObject,
                         Lumo::Base::detail::freshLetGo = letGoFreshObject, true);

}  // namespace

unsigned detail::destructionsBySlot[detail::destructionSlots] = {};

// A widget nothing but its wrapper knows is destroyed by the call it is
// handed to: marked as it is handed over, where its dispose would otherwise
// run unwatched. No handler of the program's can run in it (connecting one
// uses the wrapper), nor can a C part call it.
// One lent to a container is marked as its dispose ends
// (markLodgedDestroyed): its container's handlers, and GTK's, can reach it
// as it goes, as in C, and meet it there.
void* detail::destroyedFreshReceiver(const Lumo::Base::ManagedPtr& receiver) {
  auto* const widget = static_cast<::GObject*>(receiver.peek());
  if (Lodging::isLodged(widget)) return widget;
  enterDestroyedFresh(widget);
  return widget;
}

// Met as it went (a handler of its container's), it was watched then.
// Entered before it is taken out of the lodged: its wrapper let go on
// another thread at the same time takes it out first and finds the entry,
// or leaves it lodged for the entry to be taken back here.
void detail::markLodgedDestroyed(::GObject* object) noexcept {
  if (!Lodging::isLodged(object)) return;
  enterDestroyedFresh(object);
  if (!Lodging::take(object) && takeDestroyedFresh(object)) forgetDestruction(&destructionsAt(object));
}

bool detail::isMarked(const ::GObject* object) noexcept {
  const gpointer mark = g_object_get_qdata(const_cast<::GObject*>(object), destructionMark());
  return (mark != nullptr && mark != watched) || isDestroyedFresh(const_cast<::GObject*>(object));
}

}  // namespace Lumo::Gtk::Guards

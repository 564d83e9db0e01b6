// Fresh widgets lent to a container, which the library has not met.
//
// A widget the program made, known to its wrapper alone (a fresh one,
// DestructionMark.cpp), and given to a container (containerAdd,
// boxPackStart, gridAttach, a notebook's page ...) is only lent to GTK for
// the call: the container takes a reference of its own and the widget
// becomes its child. Meeting it there (GLib's datum beside the weak
// reference, each read and written again as GTK's dispose marks it, and
// freed with the widget) cost every widget a program packs more than its
// life costs otherwise. So the call reads the fresh wrapper's widget as it
// is, and the widget is lodged here instead: its address in the library's
// own memory, and a weak reference, the one notice GLib gives of a dispose
// whoever runs it.
//
// Lodged, the widget may be destroyed where the library does not see it:
// with its container, or by a C part that found it there by its own walk,
// or taken out by one and kept alive. A C census of these shapes finds
// GTK's and GLib's reads of a widget taken out while hidden the same as
// those of one destroyed (no parent, hidden, the same references): only the
// notice at its dispose tells them apart. So the notice marks a widget
// still lodged destroyed, as a fresh one destroyed through its wrapper is
// marked (the record of fresh widgets destroyed), and takes it out. The
// widget is taken out too when the library meets it, which watches it from
// then on as any other, and when its wrapper lets it go; the notice then
// finds nothing.
//
// The record keeps two entries a slot of its own, each entered and taken
// out by one compare-and-swap (a packed label's life takes no lock), and a
// set under a lock for more. Widgets are lent on GTK's thread; they may be
// met or let go on any thread.
#include "LodgedWidgets.hpp"

#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "Lumo/Base/ManagedPtr.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

constexpr std::size_t slots = 1024;
constexpr std::size_t placesInSlot = 2;
std::size_t slotOf(const void* object) { return (reinterpret_cast<std::uintptr_t>(object) >> 4) % slots; }

// Trivially destroyed, so that wrappers let go as the program exits find it.
struct Widgets {
  std::array<std::array<std::atomic<const void*>, placesInSlot>, slots> places{};
  std::atomic<std::size_t> beyondPlaces{0};
  std::mutex mutex;
  std::unordered_set<const void*>* set = nullptr;  // under the lock, made at the first
};
constinit Widgets widgets;

std::unordered_set<const void*>& setOf(Widgets& record) {
  if (record.set == nullptr) record.set = new std::unordered_set<const void*>;
  return *record.set;
}

void enter(const void* widget) {
  Widgets& record = widgets;
  Lodging::lodgedWidgets.fetch_add(1, std::memory_order_relaxed);
  for (std::atomic<const void*>& place : record.places[slotOf(widget)]) {
    const void* empty = nullptr;
    if (place.compare_exchange_strong(empty, widget, std::memory_order_release, std::memory_order_relaxed)) return;
  }
  const std::lock_guard lock(record.mutex);
  setOf(record).insert(widget);
  record.beyondPlaces.fetch_add(1, std::memory_order_relaxed);
}

// GLib's notice of a lodged widget's dispose, which comes after GTK's
// destruction has run (the container's handlers, and GTK's, may meet it as
// it goes, as in C).
void disposed(gpointer, ::GObject* widget) { detail::markLodgedDestroyed(widget); }

}  // namespace

// A widget lent again (GTK or a C part took it out of the container it was
// lent to) is lodged and watched already.
void detail::lodge(const Lumo::Base::ManagedPtr& widget) {
  auto* const lent = static_cast<::GObject*>(widget.peek());
  if (Lodging::isLodged(lent)) return;
  enter(lent);
  g_object_weak_ref(lent, disposed, nullptr);
}

void* detail::lentBefore(const Lumo::Base::ManagedPtr& widget) noexcept {
  void* const lent = widget.peek();
  return Lodging::isLodged(static_cast<const ::GObject*>(lent)) ? lent : nullptr;
}

namespace Lodging {

constinit std::atomic<std::size_t> lodgedWidgets{0};

bool takeSlowly(const ::GObject* widget) noexcept {
  Widgets& record = widgets;
  for (std::atomic<const void*>& place : record.places[slotOf(widget)]) {
    const void* entered = widget;
    if (place.load(std::memory_order_relaxed) == widget &&
        place.compare_exchange_strong(entered, nullptr, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      lodgedWidgets.fetch_sub(1, std::memory_order_relaxed);
      return true;
    }
  }
  if (record.beyondPlaces.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard lock(record.mutex);
  if (setOf(record).erase(widget) == 0) return false;
  record.beyondPlaces.fetch_sub(1, std::memory_order_relaxed);
  lodgedWidgets.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

bool isLodgedSlowly(const ::GObject* widget) noexcept {
  Widgets& record = widgets;
  for (const std::atomic<const void*>& place : record.places[slotOf(widget)]) {
    if (place.load(std::memory_order_acquire) == widget) return true;
  }
  if (record.beyondPlaces.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard lock(record.mutex);
  return setOf(record).count(widget) != 0;
}

}  // namespace Lodging

}  // namespace Lumo::Gtk::Guards

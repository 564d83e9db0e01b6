// Fresh widgets lent to a container, which the library has not met.
//
// A widget the program made, known to its wrapper alone (a fresh one,
// DestructionMark.cpp), and given to a container (containerAdd,
// boxPackStart, gridAttach, a notebook's page ...) is only lent to GTK for
// the call: the container takes a reference of its own and the widget
// becomes its child. Meeting it there (a weak reference and GLib's datum,
// which GTK's dispose then pays for too) cost every widget a program packs
// more than its life costs otherwise. So the call reads the fresh wrapper's
// widget as it is, and the widget is lodged here instead: its address and
// the container it was lent to, both in the library's own memory. Nothing
// of GLib's or GTK's is touched.
//
// Lodged, the widget may now be destroyed by GTK where the library does not
// see it: with its container (a census in C of each operation that lends
// one: every container destroys the child so given as it is destroyed; a
// notebook's menu label and action widget, which it only holds, are met as
// before). The container is met by the call (its receiver), so its
// destruction is marked, and the record marks it here too. The widget is
// met when the program next uses it, or when the library meets it by any
// other route: a widget still in a container, or one shown, is no
// destroyed one (GTK's dispose takes a widget out of its container and
// hides it first); one in none and hidden whose container was destroyed
// went with it, and is marked destroyed then. A widget the library lets go
// of while only its container holds it besides is forgotten: GTK frees it
// with its container, and nothing else can hand it to the program again.
//
// The record keeps two entries a slot of its own, each taken and given back
// by one compare-and-swap (a packed label's life takes no lock), and a map
// under a lock for more. A container's mark is kept once for all the
// widgets lent to it, counted by them, and found by the slot of its
// address as the destruction of a widget the library watches is marked.
// Widgets are lent on GTK's thread, where containers are destroyed; they
// may be met on any thread, which takes an entry out before it reads it.
#include "LodgedWidgets.hpp"

#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "Lumo/Base/ManagedPtr.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// A container widgets were lent to: whether GTK has destroyed it, counted
// by the entries of the widgets lent to it and by the record of containers
// until its destruction is marked.
struct Container {
  const void* widget;
  std::atomic<unsigned> holds;
  std::atomic<bool> destroyed;
};

void drop(Container* container) noexcept {
  if (container->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete container;
}

constexpr std::size_t slots = 1024;
std::size_t slotOf(const void* object) { return (reinterpret_cast<std::uintptr_t>(object) >> 4) % slots; }

// The containers widgets are lodged in, by the slot of their address, those
// whose slot another holds in a map under the lock (made at the first).
// Trivially destroyed, so that wrappers let go as the program exits find it.
struct Containers {
  std::array<std::atomic<Container*>, slots> bySlot{};
  std::atomic<std::size_t> mapped{0};
  std::mutex mutex;
  std::unordered_map<const void*, Container*>* map = nullptr;  // under the lock
};

// A place of a lodged widget: its address once the container is written,
// `busy` while a thread writes or reads it.
struct Place {
  std::atomic<const void*> widget{nullptr};
  Container* container = nullptr;
};
const void* const busy = reinterpret_cast<const void*>(1);
constexpr std::size_t placesInSlot = 2;

struct Widgets {
  std::array<std::array<Place, placesInSlot>, slots> places{};
  std::atomic<std::size_t> mapped{0};
  std::mutex mutex;
  std::unordered_map<const void*, Container*>* map = nullptr;  // under the lock
};

constinit Containers containers;
constinit Widgets widgets;

std::unordered_map<const void*, Container*>& mapOf(std::unordered_map<const void*, Container*>*& map) {
  if (map == nullptr) map = new std::unordered_map<const void*, Container*>;
  return *map;
}

// The record of `widget`, made at its first lending, with a hold for the
// entry about to name it.
Container* heldContainer(const void* widget) {
  Containers& record = containers;
  std::atomic<Container*>& place = record.bySlot[slotOf(widget)];
  Container* found = place.load(std::memory_order_acquire);
  if (found == nullptr || found->widget != widget) {
    const std::lock_guard lock(record.mutex);
    const auto mapped = mapOf(record.map).find(widget);
    if (mapped != mapOf(record.map).end()) {
      found = mapped->second;
    } else {
      found = new Container{widget, 1, false};
      Container* empty = nullptr;
      if (!place.compare_exchange_strong(empty, found, std::memory_order_acq_rel)) {
        mapOf(record.map).emplace(widget, found);
        record.mapped.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
  found->holds.fetch_add(1, std::memory_order_relaxed);
  return found;
}

// Takes `widget`'s entry out: the container it names, with the entry's
// hold, or none.
Container* takeEntry(const void* widget) noexcept {
  Widgets& record = widgets;
  for (Place& place : record.places[slotOf(widget)]) {
    const void* entered = widget;
    if (place.widget.load(std::memory_order_relaxed) == widget &&
        place.widget.compare_exchange_strong(entered, busy, std::memory_order_acquire, std::memory_order_relaxed)) {
      Container* container = place.container;
      place.widget.store(nullptr, std::memory_order_release);
      Lodging::lodgedWidgets.fetch_sub(1, std::memory_order_relaxed);
      return container;
    }
  }
  if (record.mapped.load(std::memory_order_relaxed) == 0) return nullptr;
  const std::lock_guard lock(record.mutex);
  const auto mapped = mapOf(record.map).find(widget);
  if (mapped == mapOf(record.map).end()) return nullptr;
  Container* container = mapped->second;
  mapOf(record.map).erase(mapped);
  record.mapped.fetch_sub(1, std::memory_order_relaxed);
  Lodging::lodgedWidgets.fetch_sub(1, std::memory_order_relaxed);
  return container;
}

void enter(const void* widget, Container* container) {
  Widgets& record = widgets;
  Lodging::lodgedWidgets.fetch_add(1, std::memory_order_relaxed);
  for (Place& place : record.places[slotOf(widget)]) {
    const void* empty = nullptr;
    if (place.widget.compare_exchange_strong(empty, busy, std::memory_order_acquire, std::memory_order_relaxed)) {
      place.container = container;
      place.widget.store(widget, std::memory_order_release);
      return;
    }
  }
  const std::lock_guard lock(record.mutex);
  mapOf(record.map).emplace(widget, container);
  record.mapped.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// A widget lent again (GTK or a C part took it out of the container it was
// lent to) names the container it is lent to now.
void detail::lodge(const Lumo::Base::ManagedPtr& widget, const void* container) {
  const void* const lent = widget.peek();
  Container* const held = heldContainer(container);
  if (Lodging::lodgedWidgets.load(std::memory_order_relaxed) != 0) {
    if (Container* before = takeEntry(lent)) drop(before);
  }
  enter(lent, held);
}

void* detail::lentBefore(const Lumo::Base::ManagedPtr& widget) noexcept {
  void* const lent = widget.peek();
  return Lodging::isLodged(static_cast<const ::GObject*>(lent)) ? lent : nullptr;
}

namespace Lodging {

constinit std::atomic<std::size_t> lodgedWidgets{0};

Lodged takeSlowly(::GObject* widget) noexcept {
  Container* container = takeEntry(widget);
  if (container == nullptr) return Lodged::No;
  // GTK's dispose takes a widget out of its container and hides it before
  // anything else: one in a container, or shown, lives.
  const bool destroyed = container->destroyed.load(std::memory_order_acquire) &&
                         gtk_widget_get_parent(GTK_WIDGET(widget)) == nullptr &&
                         !gtk_widget_get_visible(GTK_WIDGET(widget));
  drop(container);
  return destroyed ? Lodged::Destroyed : Lodged::Alive;
}

bool isLodgedSlowly(const ::GObject* widget) noexcept {
  Widgets& record = widgets;
  for (const Place& place : record.places[slotOf(widget)]) {
    if (place.widget.load(std::memory_order_acquire) == widget) return true;
  }
  if (record.mapped.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard lock(record.mutex);
  return mapOf(record.map).count(widget) != 0;
}

void containerDestroyed(const ::GObject* widget) noexcept {
  Containers& record = containers;
  std::atomic<Container*>& place = record.bySlot[slotOf(widget)];
  Container* found = place.load(std::memory_order_acquire);
  if (found != nullptr && found->widget == widget) {
    if (!place.compare_exchange_strong(found, nullptr, std::memory_order_acq_rel)) return;
  } else {
    if (record.mapped.load(std::memory_order_relaxed) == 0) return;
    const std::lock_guard lock(record.mutex);
    const auto mapped = mapOf(record.map).find(widget);
    if (mapped == mapOf(record.map).end()) return;
    found = mapped->second;
    mapOf(record.map).erase(mapped);
    record.mapped.fetch_sub(1, std::memory_order_relaxed);
  }
  found->destroyed.store(true, std::memory_order_release);
  drop(found);
}

}  // namespace Lodging

}  // namespace Lumo::Gtk::Guards

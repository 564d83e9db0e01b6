// The release a wrapper over an object takes (LastReleases.cpp).
#pragma once

#include <glib-object.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Lumo/Base/ManagedPtr.hpp"

namespace Lumo::Gtk {

// How the binding meets an object of a type: as no widget, as a widget a
// plain last unref lets go cleanly, as one `releaseByDispose` lets go, or as
// an object that holds others and lets them go by a plain unref.
enum class Meeting : unsigned char { Holder = 0, NotWidget = 1, Widget = 2, LetGoByDispose = 3 };

namespace detail {
// The meetings decided, by type in a fixed table. Each entry: a type, with
// the meeting in its two lowest bits. A type is the address of GLib's node
// of it, or a fundamental's number shifted by two: its two lowest bits are
// always clear. One word an entry, so that a meeting or a release on
// another thread reads a whole entry or none. Two entries a set, the type
// decided last first: two types of one set, met in turn (a store and a
// column in one loop), are each found there, where one entry a set had each
// ask GLib again at every meeting, as the heap's layout happened to place
// their nodes.
inline constexpr std::size_t decisionSets = 256;
inline constexpr std::size_t decisionWays = 2;
inline constexpr std::uintptr_t meetingBits = 3;
extern std::array<std::atomic<std::uintptr_t>, decisionSets * decisionWays> decisions;
inline std::atomic<std::uintptr_t>* decisionSetOf(GType type) noexcept {
  return &decisions[(type >> 4) % decisionSets * decisionWays];
}
// Asks GLib of a type not decided lately, and records the answer.
Meeting meetingRecorded(GType type) noexcept;
}  // namespace detail

// Inline, as every meeting of an object not met lately asks it.
inline Meeting meetingOf(GType type) noexcept {
  std::atomic<std::uintptr_t>* set = detail::decisionSetOf(type);
  std::uintptr_t known = set[0].load(std::memory_order_relaxed);
  if ((known & ~detail::meetingBits) == type) [[likely]] return static_cast<Meeting>(known & detail::meetingBits);
  known = set[1].load(std::memory_order_relaxed);
  if ((known & ~detail::meetingBits) == type) return static_cast<Meeting>(known & detail::meetingBits);
  return detail::meetingRecorded(type);
}

// GLib's unref for an object a plain last unref lets go cleanly, or
// `releaseByDispose`.
Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept;

// The release of a widget whose class GTK lets go by its dispose: where the
// reference released is the last from outside the widget, the dispose runs
// with it held first; where another holder keeps it, the library keeps the
// reference until that holder has let go (SelfHeldViews.cpp).
void releaseByDispose(void* object) noexcept;
// The release of an object that holds others: its unref, then the views the
// library keeps are let go where it was their last holder.
void releaseHolder(void* object) noexcept;

}  // namespace Lumo::Gtk

// Fresh widgets lent to a container, which the library has not met
// (LodgedWidgets.cpp).
#pragma once

#include <glib-object.h>

#include <atomic>
#include <cstddef>

namespace Lumo::Gtk::Guards::Lodging {

// Widgets lodged in all: counted up before one is entered and down after it
// is taken out, so that a look that finds none is never wrong of one
// entered. Read inline: every meeting, release and destruction of a widget
// the program made asks it.
extern constinit std::atomic<std::size_t> lodgedWidgets;

// Takes `widget` out of the record, as the library meets it, lets go of it
// or GTK destroys it: whether it was there.
bool takeSlowly(const ::GObject* widget) noexcept;
inline bool take(const ::GObject* widget) noexcept {
  if (lodgedWidgets.load(std::memory_order_relaxed) == 0) [[likely]] return false;
  return takeSlowly(widget);
}
// Whether `widget` is in the record, left there.
bool isLodgedSlowly(const ::GObject* widget) noexcept;
inline bool isLodged(const ::GObject* widget) noexcept {
  return lodgedWidgets.load(std::memory_order_relaxed) != 0 && isLodgedSlowly(widget);
}

}  // namespace Lumo::Gtk::Guards::Lodging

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

// What the record knew of a widget it took out.
enum class Lodged : unsigned char {
  No,         // the widget was not lodged
  Alive,      // lodged, and nothing says GTK destroyed it
  Destroyed,  // lodged, and GTK destroyed it with the container it was lent to
};

// Takes `widget` out of the record, as the library meets it, lets go of it
// or destroys it: what the record knew of it, read from GTK's state of the
// widget now and from whether its container's destruction was marked.
Lodged takeSlowly(::GObject* widget) noexcept;
inline Lodged take(::GObject* widget) noexcept {
  if (lodgedWidgets.load(std::memory_order_relaxed) == 0) [[likely]] return Lodged::No;
  return takeSlowly(widget);
}
// Whether `widget` is in the record, left there.
bool isLodgedSlowly(const ::GObject* widget) noexcept;
inline bool isLodged(const ::GObject* widget) noexcept {
  return lodgedWidgets.load(std::memory_order_relaxed) != 0 && isLodgedSlowly(widget);
}
// Called as GTK's destruction of a widget the library watches is marked:
// a container widgets were lent to is marked destroyed for each of them.
void containerDestroyed(const ::GObject* widget) noexcept;

}  // namespace Lumo::Gtk::Guards::Lodging

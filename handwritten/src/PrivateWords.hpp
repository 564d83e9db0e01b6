// What the library reads of GTK's private records, learned from the
// program's own widgets as GTK holds them (PrivateWords.cpp).
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#include <cstddef>

namespace Lumo::Gtk {

namespace detail {
// The word of GtkWidget's private record that points to the widget's
// parent, once learned; negative until then, or for good where a widget
// showed it wrong.
inline constexpr std::ptrdiff_t parentWordUnlearned = -2;
inline constexpr std::ptrdiff_t parentWordUnknown = -1;
extern constinit std::ptrdiff_t parentWord __attribute__((visibility("hidden")));
[[gnu::noinline, gnu::cold]] GtkWidget* parentAsked(GtkWidget* widget) noexcept;
}  // namespace detail

// The widget's parent, read from its private record where the word is
// known (a look reads it for each view it asks, where GTK's getter checks
// the widget's type each time), else asked of GTK.
inline GtkWidget* parentOf(::GObject* object) noexcept {
  auto* widget = reinterpret_cast<GtkWidget*>(object);
  const std::ptrdiff_t word = detail::parentWord;
  if (word >= 0) [[likely]] return static_cast<GtkWidget*>(reinterpret_cast<void* const*>(widget->priv)[word]);
  return detail::parentAsked(widget);
}

// Told the parent GTK's getter gave for `widget`: learns the word from a
// widget in a container, and checks it against every later answer.
void noteParent(::GObject* widget, GtkWidget* parent) noexcept;

// Whether a word of a tree view's private record of `words` words, at
// `place` words from its start, holds the data a caller gave GTK with a function (a row
// separator's, the search's and its position's, a column drag's, the
// deprecated destroy count's): GTK keeps each function's data in the word
// after the function's (the search position's after the search's own
// data and its release), and a word read there is the caller's.
bool holdsCallersData(::GObject* view, const void* const* record, std::size_t words, std::size_t place) noexcept;

}  // namespace Lumo::Gtk

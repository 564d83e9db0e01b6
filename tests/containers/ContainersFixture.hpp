// What the container tests share: the C side of wrappers, a label made in one
// line, and a handler's captured state that tells when the binding let it go.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>

#include "../faults/Wrapped.hpp"
#include "../support/NamedCalls.hpp"
#include "Lumo/Gtk.hpp"

namespace Containers {

// Shown, since notebooks and stacks pass over hidden children.
inline Lumo::Gtk::Widget label(const char* text) {
  const Lumo::Gtk::Widget widget = Lumo::Gtk::labelNew(text);
  Lumo::Gtk::widgetShow(widget);
  return widget;
}

// A widget placed in a box first, so that it already has a parent.
inline Lumo::Gtk::Widget labelInBox(const Lumo::Gtk::Box& box, const char* text) {
  const Lumo::Gtk::Widget widget = label(text);
  Lumo::Gtk::containerAdd(box, widget);
  return widget;
}

// Copied into a handler: while the binding keeps the handler, the count is
// above one.
using Token = std::shared_ptr<int>;
inline Token token() { return std::make_shared<int>(0); }

}  // namespace Containers

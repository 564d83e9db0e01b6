// What the widget tests share: the C side of a wrapper and its reference
// count, a window that shows a widget on screen, and the check (shared with
// the text tests) that calls fail naming their operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "../faults/Wrapped.hpp"
#include "../support/RunUntil.hpp"
#include "../text/TextFixture.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk.hpp"

namespace Widgets {

template <class W>
unsigned countOf(const W& wrapper) {
  return refCount(cOf(wrapper));
}

// Runs the main loop until nothing is pending.
inline void settle() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// A toplevel window holding one widget, shown until the test ends.
class Shown {
 public:
  explicit Shown(const Lumo::Gtk::Widget& child) : window_(Lumo::Gtk::windowNew(Lumo::Gtk::WindowTypeToplevel)) {
    Lumo::Gtk::containerAdd(window_, child);
    Lumo::Gtk::widgetShowAll(window_);
    // Mapped as GTK shows the window; the X server's answers to the map
    // taken in at once (RunUntil.hpp), with no wait on the clock.
    LumoTest::settleDisplay();
    EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(cOf(child)))) << "the shown window's widget was never mapped";
    settle();
  }
  ~Shown() { Lumo::Gtk::widgetDestroy(window_); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  Lumo::Gtk::Window window_;
};

// Each call must fail naming the operation it is paired with.
using Text::expectEachFails;

}  // namespace Widgets

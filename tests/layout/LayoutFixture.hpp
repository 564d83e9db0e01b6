// What the layout tests share: the C pointer behind a wrapper, a reference
// count, a widget shown in an off-screen window so that GTK realizes and
// lays it out, and the table of calls that must fail naming their operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk.hpp"
#include "../support/NamedCalls.hpp"

namespace Layouts {

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

template <class W>
GtkWidget* widgetOf(const W& wrapper) {
  return GTK_WIDGET(cOf(wrapper));
}

// Shows a widget in an off-screen window of the given size, realized and
// laid out, for as long as it lives.
class Shown {
 public:
  template <class W>
  explicit Shown(const W& widget, int width = 200, int height = 150) : window_(gtk_offscreen_window_new()) {
    gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
    gtk_container_add(GTK_CONTAINER(window_), widgetOf(widget));
    gtk_widget_show_all(window_);
    settle();
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() { gtk_widget_destroy(window_); }

  // Runs what GTK has queued: resizes, allocations, drawing.
  static void settle() {
    while (gtk_events_pending()) gtk_main_iteration();
  }

 private:
  GtkWidget* window_;
};

}  // namespace Layouts

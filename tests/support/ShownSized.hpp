// A window shown with its widgets given their sizes at once, whatever the
// load: GTK sizes a toplevel as it shows it, and what it sizes later (once
// the X server has answered the window's map and size) as its frame clock
// ticks, on a timer that a busy machine delays. The server's answers taken
// in, the layout the tick would do is done here: the sizes are there in a
// known number of turns, with no wait on the clock.
#pragma once

#include <gtk/gtk.h>

#include "RunUntil.hpp"

namespace LumoTest {

// Whether `widget` (in `window`, both shown here) was given a size; GTK's
// critical names one that was not, and the caller goes on as it would
// without the size rather than wait for it.
inline bool shownSized(GtkWidget* window, GtkWidget* const& widget) {
  gtk_widget_show_all(window);
  const auto sized = [&] {
    return widget == nullptr || !gtk_widget_get_visible(widget) || gtk_widget_get_allocated_height(widget) > 1;
  };
  for (int round = 0; round < 3 && !sized(); ++round) {
    settleDisplay();
    if (!sized() && GTK_IS_CONTAINER(window)) gtk_container_check_resize(GTK_CONTAINER(window));
  }
  if (!sized()) g_critical("the shown window's %s was never given its size", G_OBJECT_TYPE_NAME(widget));
  return sized();
}

}  // namespace LumoTest

namespace LumoTest {

// `widget` drawn, as its window's paint draws it once the X server has
// mapped the window: the server's answers taken in at once, the paint
// itself the frame clock's next (RunUntil.hpp names one that never comes).
inline bool drawnByItsWindow(GtkWidget* widget) {
  bool drawn = false;
  const gulong handler = g_signal_connect_after(
      widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer seen) -> gboolean {
        *static_cast<bool*>(seen) = true;
        return FALSE;
      }),
      &drawn);
  gtk_widget_queue_draw(widget);
  runMainLoopUntil([&] { return drawn; }, "a paint of the shown window");
  g_signal_handler_disconnect(widget, handler);
  return drawn;
}

}  // namespace LumoTest

// A widget measured and drawn at once, as its window's resize and expose
// would: a view measures its rows, a combo box each row it may show, their
// cells' functions called.
#pragma once

#include <gtk/gtk.h>

// `widget` is read again after each step: what the widget's work runs may
// destroy it, its holder then setting it to nullptr. Whether it was drawn.
inline bool measureAndDraw(GtkWidget* const& widget) {
  if (widget == nullptr) return false;
  int least = 0, natural = 0;
  gtk_widget_get_preferred_width(widget, &least, &natural);
  if (widget != nullptr) gtk_widget_get_preferred_height(widget, &least, &natural);
  if (widget == nullptr) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 400);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return true;
}

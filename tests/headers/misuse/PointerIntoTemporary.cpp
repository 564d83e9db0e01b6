// Does not compile, on purpose, whichever CASE it is given: a C pointer
// taken from a temporary that owns its value alone would point at freed
// memory from the next statement on, and the test that compiles this
// expects the first error to say to name the wrapper first.
#include <gtk/gtk.h>

#include <utility>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/ColorChooser.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

#if CASE == 1  // a boxed value returned by copy
char* colourName(const Lumo::Gtk::ColorChooser& chooser) {
  const GdkRGBA* rgba = Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::colorChooserGetRgba(chooser));
  return gdk_rgba_to_string(rgba);
}
#elif CASE == 2  // the same through the cast accessor
char* colourName(const Lumo::Gtk::ColorChooser& chooser) {
  return gdk_rgba_to_string(Lumo::Base::unsafeManagedPtrCastPtr(Lumo::Gtk::colorChooserGetRgba(chooser)));
}
#elif CASE == 3  // an iterator, moved from its name
GtkTextIter* start(const Lumo::Gtk::TextBuffer& buffer) {
  auto iter = Lumo::Gtk::textBufferGetStartIter(buffer);
  return Lumo::Base::unsafeManagedPtrGetPtr(std::move(iter));
}
#elif CASE == 4  // a GValue, which holds its value in place
GValue* number() { return Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Base::toGValue(3)); }
#elif CASE == 5  // the same through the GValue's own accessor
GValue* number() { return Lumo::Base::toGValue(3).cValue(); }
#elif CASE == 6  // cairo's font options, which GLib copies by value, unlike cairo's context
cairo_font_options_t* options(const Lumo::Gtk::Widget& widget) {
  return Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetFontOptions(widget).value());
}
#endif

// Does not compile, on purpose, whichever CASE it is given: the pointer the
// accessors give of a temporary that owns its value alone serves a read in
// the same statement, and each case keeps it past the statement, where the
// value is freed. The test that compiles this expects the first error to say
// to name the wrapper first or copy the value at once.
#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/ColorChooser.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

using Lumo::Base::unsafeManagedPtrCastPtr;
using Lumo::Base::unsafeManagedPtrGetPtr;

#if CASE == 1  // kept as the C pointer, read on the next line
int width(const Lumo::Gtk::Widget& widget) {
  GdkRectangle* allocation = unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(widget));
  return allocation->width;
}
#elif CASE == 2  // kept by a name of its own
int width(const Lumo::Gtk::Widget& widget) {
  auto allocation = unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(widget));
  return allocation->width;
}
#elif CASE == 3  // a reference bound to it, read through
int width(const Lumo::Gtk::Widget& widget) {
  auto&& allocation = unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(widget));
  return allocation->width;
}
#elif CASE == 4  // the same, copied through the reference
GdkRectangle allocationOf(const Lumo::Gtk::Widget& widget) {
  const auto& allocation = unsafeManagedPtrCastPtr(Lumo::Gtk::widgetGetAllocation(widget));
  return *allocation;
}
#elif CASE == 5  // captured by a handler that runs later
auto redLater(const Lumo::Gtk::ColorChooser& chooser) {
  return [rgba = unsafeManagedPtrCastPtr(Lumo::Gtk::colorChooserGetRgba(chooser))] { return 0.0; };
}
#elif CASE == 6  // a GValue's, kept by a name
GType heldType() {
  auto value = unsafeManagedPtrGetPtr(Lumo::Base::toGValue(std::int32_t{3}));
  return value->g_type;
}
#elif CASE == 8  // through the form hand-written operations call with their site
double red(const Lumo::Gtk::ColorChooser& chooser) {
  static constexpr Lumo::Base::CallSite site = Lumo::Base::CallSite::here("red", "Program");
  const GdkRGBA* rgba = unsafeManagedPtrCastPtr(Lumo::Gtk::colorChooserGetRgba(chooser), site);
  return rgba->red;
}
#endif
#if CASE == 7  // a GValue's C bits, which are no copy of the text it holds
GValue text() { return *unsafeManagedPtrGetPtr(Lumo::Base::toGValue(std::string("unset at the semicolon"))); }
#endif

// Compiles: the pointer accessors take a named wrapper of any kind, a
// temporary object wrapper (GTK keeps the object while it holds it), a
// temporary record GLib copies by a reference (a print program's cairo
// context) and a temporary record lent or viewed through a name; a temporary
// record's pointer is reached within one call through withManagedPtr.
#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/GVariant.hpp"
#include "Lumo/Cairo/Structs/Context.hpp"
#include "Lumo/Cairo/Structs/FontOptions.hpp"
#include "Lumo/Cairo/Structs/Pattern.hpp"
#include "Lumo/Cairo/Structs/Region.hpp"
#include "Lumo/Cairo/Structs/Surface.hpp"
#include "Lumo/Gtk/Interfaces/ColorChooser.hpp"
#include "Lumo/Gtk/Objects/PrintContext.hpp"
#include "Lumo/Gtk/Objects/PrintOperation.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/TargetList.hpp"

// A named boxed value, by either accessor.
std::string colourName(const Lumo::Gtk::ColorChooser& chooser) {
  const auto rgba = Lumo::Gtk::colorChooserGetRgba(chooser);
  char* text = gdk_rgba_to_string(Lumo::Base::unsafeManagedPtrGetPtr(rgba));
  std::string name = text;
  g_free(text);
  return name + (Lumo::Base::unsafeManagedPtrCastPtr(rgba)->alpha < 1 ? " (translucent)" : "");
}

// A temporary's record within the call that reads it.
double red(const Lumo::Gtk::ColorChooser& chooser) {
  return Lumo::Base::withManagedPtr(Lumo::Gtk::colorChooserGetRgba(chooser), [](const GdkRGBA* rgba) { return rgba->red; });
}

// Temporary objects: the toplevel, the widget's GdkWindow.
const char* toplevelName(const Lumo::Gtk::Widget& widget) {
  return gtk_widget_get_name(GTK_WIDGET(Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetToplevel(widget))));
}
int scale(const Lumo::Gtk::Widget& widget) {
  return gdk_window_get_scale_factor(Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetWindow(widget).value()));
}

// A temporary reference-counted record: copies share it.
GtkTargetList* targets() { return gtk_target_list_ref(Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::targetListNew({}))); }

// A print program's page, as GTK's printing is written: GLib copies cairo's
// context by a reference, so the print context's own outlives the temporary.
void drawPages(const Lumo::Gtk::PrintOperation& operation) {
  Lumo::Gtk::onPrintOperationDrawPage(operation, [](const Lumo::Gtk::PrintContext& context, std::int32_t page) {
    cairo_t* cr = Lumo::Base::unsafeManagedPtrGetPtr(Lumo::Gtk::printContextGetCairoContext(context));
    cairo_move_to(cr, 72, 72);
    cairo_show_text(cr, std::to_string(page + 1).c_str());
  });
}

// A named GValue, and GTK's own value lent as one.
GType heldType() {
  const auto value = Lumo::Base::toGValue(3);
  return G_VALUE_TYPE(Lumo::Base::unsafeManagedPtrGetPtr(value)) + G_VALUE_TYPE(value.cValue());
}
gint lentNumber(GValue* gtks) { return g_value_get_int(Lumo::Base::unsafeManagedPtrCastPtr(Lumo::Base::GValue::lent(gtks))); }

// A named iterator, and a handler's lent record.
GtkTextIter* start(const Lumo::Gtk::TextIter& iter) { return Lumo::Base::unsafeManagedPtrGetPtr(iter); }
const GdkRectangle* area(const std::optional<Lumo::Gdk::Rectangle>& rectangle) {
  return Lumo::Base::unsafeManagedPtrGetPtr(*rectangle);
}

// Which kinds own their value alone, as the rule says.
static_assert(Lumo::Base::OwnsItsValueAlone<Lumo::Gdk::RGBA>);         // boxed, copied
static_assert(Lumo::Base::OwnsItsValueAlone<Lumo::Gtk::TextIter>);
static_assert(Lumo::Base::OwnsItsValueAlone<Lumo::Gdk::EventButton>);  // plain, copied
static_assert(Lumo::Base::OwnsItsValueAlone<Lumo::Base::GValue>);      // held in place
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Gtk::TargetList>);  // reference counted
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Cairo::Context>);   // GLib copies by a reference
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Cairo::Surface>);
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Cairo::Pattern>);
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Cairo::Region>);
static_assert(Lumo::Base::OwnsItsValueAlone<Lumo::Cairo::FontOptions>);  // GLib copies by value
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Base::GClosure>);
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Base::GVariant>);
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Gtk::Widget>);      // objects and interfaces
static_assert(!Lumo::Base::OwnsItsValueAlone<Lumo::Gtk::ColorChooser>);
static_assert(Lumo::Base::TemporaryOwningItsValue<Lumo::Gdk::RGBA>);
static_assert(Lumo::Base::TemporaryOwningItsValue<const Lumo::Gdk::RGBA&&>);
static_assert(!Lumo::Base::TemporaryOwningItsValue<const Lumo::Gdk::RGBA&>);

// The mark GTK's destruction leaves on a widget, for the refusals of widgets
// GTK has destroyed.
//
// GTK destroys a widget in its dispose: GtkWidget's own, which every widget
// class reaches (a class without a dispose of its own holds GtkWidget's in
// its class structure, copied from its parent's as GObject made it; one
// with its own chains up to its parent's slot), and which emits "destroy".
// So GtkWidget's slot, and the slots of the classes made before that still
// hold GTK's function, are given one that calls GTK's and marks the widget
// after it: a "destroy" handler still reaches the widget unmarked. GLib sees
// nothing of this: the signal's class handler stays GTK's, a program may
// override it, and a widget has no handler pending that C does not give it.
//
// Installed when the program first uses the binding, never at load: a C
// program that only links the library keeps GTK's dispose. A widget the
// binding can reach was destroyed after that, unless a C program destroyed
// it before its first use of the binding (a plugin's host, handing on a
// widget it had destroyed already): that one is not marked.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <atomic>
#include <mutex>

#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "WidgetClasses.hpp"

namespace Lumo::Gtk::Guards {

namespace {

GQuark destructionMark() {
  static const GQuark mark = g_quark_from_static_string("lumo-gtk-destroyed");
  return mark;
}

// GtkWidget's dispose as GTK set it, stored before any slot is replaced.
constinit std::atomic<WidgetClasses::ObjectFunction> gtkDispose{nullptr};

extern "C" void disposeAndMark(::GObject* object) {
  gtkDispose.load(std::memory_order_acquire)(object);
  g_object_set_qdata(object, destructionMark(), GINT_TO_POINTER(1));
}

// Once, where GtkWidget's class is set up.
void markDestructions(GType widgetType, GObjectClass* widgetClass) {
  static std::once_flag marked;
  std::call_once(marked, [widgetType, widgetClass] {
    const WidgetClasses::ObjectFunction own = widgetClass->dispose;
    gtkDispose.store(own, std::memory_order_release);
    WidgetClasses::replaceInClasses(widgetType, widgetClass, &GObjectClass::dispose, own, disposeAndMark);
  });
}

void installDestructionMark() { WidgetClasses::whenWidgetClassExists(markDestructions); }

const bool destructionMarkDeferred = (Lumo::Base::atFirstUse(installDestructionMark), true);

}  // namespace

bool isDestroyed(const ::GObject* object) noexcept {
  return g_object_get_qdata(const_cast<::GObject*>(object), destructionMark()) != nullptr;
}

}  // namespace Lumo::Gtk::Guards

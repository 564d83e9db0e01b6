// GtkWidget's and GtkContainer's classes, which the library's hooks of
// widget and container signals wait for once the program uses the binding
// (WidgetClasses.cpp): never made or registered here, nor any of their
// slots taken, only waited for.
#pragma once

#include <glib-object.h>

namespace Lumo::Gtk::Guards::WidgetClasses {

// Runs `then` with GtkWidget's type and class once GTK has set up the
// class: now if it has, or else when GTK makes it, before any class below it
// is made (its class functions set, its interfaces being set up).
using WidgetClassHook = void (*)(GType widgetType, GObjectClass* widgetClass);
void whenWidgetClassExists(WidgetClassHook then);

// The same of GtkContainer's class, whose signals ("add", "remove") a hook
// of a container's packing waits for: GTK may make GtkWidget's class well
// before it.
void whenContainerClassExists(WidgetClassHook then);

}  // namespace Lumo::Gtk::Guards::WidgetClasses

// GtkWidget's class and the classes below it, as the library's judgements
// ask of them once the program uses the binding (WidgetClasses.cpp): never
// made or registered here, only waited for.
#pragma once

#include <glib-object.h>

namespace Lumo::Gtk::Guards::WidgetClasses {

// Runs `then` with GtkWidget's type and class once GTK has set up the
// class: now if it has, or else when GTK makes it, before any class below it
// is made (its class functions set, its interfaces being set up).
using WidgetClassHook = void (*)(GType widgetType, GObjectClass* widgetClass);
void whenWidgetClassExists(WidgetClassHook then);

// A function of GObject's class structure taking the instance: dispose,
// constructed.
using ObjectFunction = void (*)(::GObject*);
using ObjectFunctionSlot = ObjectFunction GObjectClass::*;

// Puts `replacement` in the slot of `klass` (of `type`), and of every class
// below it made so far, that holds `own`: a class GObject makes later
// copies its parent's slot, and one with a function of its own chains up
// to its parent's.
void replaceInClasses(GType type, GObjectClass* klass, ObjectFunctionSlot slot, ObjectFunction own,
                      ObjectFunction replacement);

}  // namespace Lumo::Gtk::Guards::WidgetClasses

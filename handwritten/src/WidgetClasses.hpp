// GtkWidget's class and the classes below it, as the library's judgements
// ask of them once the program uses the binding (WidgetClasses.cpp): never
// made or registered here, only waited for.
#pragma once

#include <glib-object.h>

namespace Lumo::Gtk::Guards::WidgetClasses {

// Runs `then` with GtkWidget's type once GTK has set up its class: now if
// it has, or else when GTK makes it, before any class below it is made.
void whenWidgetClassExists(void (*then)(GType widgetType));

// A function of GObject's class structure taking the instance: dispose,
// constructed.
using ObjectFunction = void (*)(::GObject*);
using ObjectFunctionSlot = ObjectFunction GObjectClass::*;

// Puts `replacement` in the slot of the class of `type`, and of every class
// below it made so far, that holds `own`: a class GObject makes later
// copies its parent's slot, and one with a function of its own chains up
// to its parent's.
void replaceInClasses(GType type, ObjectFunctionSlot slot, ObjectFunction own, ObjectFunction replacement);

}  // namespace Lumo::Gtk::Guards::WidgetClasses

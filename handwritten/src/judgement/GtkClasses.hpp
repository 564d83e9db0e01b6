// What the library asks of GTK's classes whose functions it takes (the
// listening views'): never made or registered here, only waited
// for, and a function taken only where it is GTK's own (GtkClasses.cpp).
#pragma once

#include <glib-object.h>

namespace Lumo::Gtk::Guards::GtkClasses {

// Whether `function` is GTK's own: none, or one in libgtk's code or
// libgobject's (GObject's defaults a class inherits). A class function that
// is not (a module's or a program's wrapper) is left where it stands: a
// module that takes its wrapper out again does so only where its own still
// stands, and would leave the library calling a function that is gone.
bool isGtks(const void* function);

// Runs `then` with the type and the class of GTK's class `name` once GTK
// has set it up: now if it has, or else as GTK sets up the class's own
// interfaces, after its class functions and before any class below it is
// made. For a class that implements an interface itself; at most eight
// wait at once.
using ClassMade = void (*)(GType type, gpointer klass);
void whenMade(const char* name, ClassMade then);

// Calls `use` with the class of each type below `type` that GTK has made.
template <class Use>
void eachClassBelow(GType type, Use use) {
  guint count = 0;
  GType* below = g_type_children(type, &count);
  for (guint i = 0; i < count; ++i) {
    if (gpointer klass = g_type_class_peek(below[i])) use(klass);
    eachClassBelow(below[i], use);
  }
  g_free(below);
}

}  // namespace Lumo::Gtk::Guards::GtkClasses

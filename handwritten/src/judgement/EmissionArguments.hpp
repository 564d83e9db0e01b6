// The row and the path an emission of a signal hands every handler, heard
// by GLib's emission hook: the binding's way to the arguments of a handler
// whose closure is the program's own (a builder's), which GLib calls past
// any marshaller of the binding's.
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards {

struct EmissionArguments {
  // Where the signal's row and path stand among its arguments after the
  // instance: a tree view's expansion signals give the row first, a
  // model's row signals the path.
  enum Order : bool { RowFirst, PathFirst };

  const GSignalInvocationHint* emission;
  ::GObject* instance;
  const GtkTreeIter* row;
  GtkTreePath* path;
};

// Hears each emission of the signal `id` from now on, on every thread, for
// the whole program: its arguments are kept for as long as it is under way.
// Asked again, it adds nothing.
void hearEmissionArguments(guint id, EmissionArguments::Order order);

// The arguments of the emission under way on `instance` (the one GLib
// notes on it, of a signal heard), or nullptr.
const EmissionArguments* emissionArgumentsOf(::GObject* instance);

}  // namespace Lumo::Gtk::Guards

#pragma GCC visibility pop

// The classes of the widgets that listen to a model (tree views, icon views
// and combo boxes), whose show and map class functions, and the walk of
// their children GTK makes as they come into a window, tell the search of
// a store's listeners of each such widget coming to a window
// (ViewClasses.cpp). A C part's other widgets pay nothing: GLib keeps those
// signals on its fast path, where a hook would take every widget's
// emission off it.
#pragma once

#include <gtk/gtk.h>

namespace Lumo::Gtk::Guards::ViewClasses {

// Called with a widget of one of those classes (or of another, where a
// class function was found wrapped and a hook stands in) as it is shown or
// mapped, or comes into a toplevel's tree unseen, before GTK's own
// function runs.
using Seen = void (*)(GtkWidget* widget);

// Whether the search walks `widget` already: one it walks is not told again
// as its children are walked.
using Walked = bool (*)(GtkWidget* widget);

// From now on, each class's functions call `seen` first: the classes GTK
// has made now, with the classes below them, and each made later, as GTK
// sets it up. Once; no class is made or registered here.
void watch(Seen seen, Walked walked);

}  // namespace Lumo::Gtk::Guards::ViewClasses

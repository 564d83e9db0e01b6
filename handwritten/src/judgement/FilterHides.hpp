// What a filter of GTK shows of its child's rows, as the re-entry judgement
// asks it: a row a filter stops showing is, to a view over the filter, a
// row removed.
#pragma once

#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

// The truth value a filter reads of a cell of its visible column (false
// where the value converts to no truth value, as GTK's check finds it).
bool truthOf(const ::GValue* value, bool& truth);

// Whether the filter decides as GTK's own class does: by its visible column
// or function.
bool decidesAsGtk(GtkTreeModel* filter);

// Whether `filter` decides which rows it shows by its visible column alone,
// set through the library, as GTK's own class does.
bool hidesByColumnOnly(GtkTreeModel* filter);

// Whether writing `cells` in a row makes `filter` stop showing it: its
// visible column (set through the library) written false. A filter of a
// class that decides by its own rule is not judged by its column.
bool cellsHide(GtkTreeModel* filter, const StoreCells& cells);

// Whether `filter`, asked now whether it shows `row` of its child model,
// answers no. The filter's class is asked, which reads the visible column
// or calls the visible function, as the filter itself does when it
// refilters or hears a row changed: nothing of the filter is built.
bool hiddenNow(GtkTreeModel* filter, GtkTreeModel* child, GtkTreeIter row);

}  // namespace Lumo::Gtk::Guards

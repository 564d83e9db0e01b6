// The refusals of a focus given to a widget of a window GTK is destroying,
// and the library's destruction of a widget, which tells them of it. Part
// of the guards (Guards.hpp).
#pragma once
#ifndef LUMO_GTK_FOCUS_REFUSALS_HPP
#define LUMO_GTK_FOCUS_REFUSALS_HPP

#include <string_view>

typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreePath GtkTreePath;
typedef struct _GtkTreeViewColumn GtkTreeViewColumn;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace Lumo::Gtk::Guards {

// GTK's gtk_widget_destroy, recorded while it runs: the focus refusals
// below learn from it that the window is going before GTK marks it so
// (its focus cleared, its hiding, unmapping and unrealizing come first).
void widgetDestroy(GtkWidget* widget);

// Refuses, naming `operation`, a focus grabbed by `widget` (sensitive and
// able to take it) whose window GTK is destroying: in the window's
// "destroy" handlers, or inside the library's destruction of it (the
// focus-out of its focus widget, its "hide", "unmap", "unrealize"). The
// window keeps the widget as its focus after GTK frees it, and reads it as
// it goes (C: 20 reads of freed memory). A widget of another window, or
// one a destroyed child has taken out of the window, takes it.
void refuseFocusInWindowGoing(std::string_view operation, GtkWidget* widget);

// The same for a window's focus set to `focus`: GTK keeps the focus of a
// hidden window for its next showing, which is taken.
void refuseWindowFocusWhileGoing(std::string_view operation, GtkWindow* window, GtkWidget* focus);

// The same for a tree view's cursor set with an edit started
// (`startEditing`), whose editor GTK gives the focus: a view no longer
// realized starts none, nor does an edit with no column (`column`) or of a
// row at `path` the view does not show, which are taken.
void refuseEditFocusWhileGoing(std::string_view operation, GtkTreeView* view, GtkTreePath* path,
                               GtkTreeViewColumn* column, bool startEditing);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_FOCUS_REFUSALS_HPP

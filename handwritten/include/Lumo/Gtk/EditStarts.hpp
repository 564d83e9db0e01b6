// The refusals around a tree view's edits (an edit started from inside the
// end of another, where GTK goes on with the editor it ends; a collapse
// hiding the row edited; a destroyed view's cursor), and the library's
// settings of the cursor. Part of the guards (Guards.hpp).
#pragma once

#include <string_view>

typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkTreePath GtkTreePath;
typedef struct _GtkTreeViewColumn GtkTreeViewColumn;
typedef struct _GtkCellRenderer GtkCellRenderer;

namespace Lumo::Gtk::Guards {

// Refuses, naming `operation`, a tree view's cursor set with editing
// started (`startEditing`) while a cell renderer of one of the view's
// columns ends an edit GTK goes on with. Inside "editing-canceled": the
// view's stop of a text renderer's edit (a row deleted, the store cleared,
// another model), or any cancel of a combo renderer's, whose editor pops a
// menu up; GTK frees the editor the new edit puts in while the window keeps
// the focus on it (reads of freed memory as the window goes). A text
// renderer's cancel its editor made (Escape, the focus lost) takes the new
// edit on any row and column, as C does, but where the focus went as the
// library destroys the view or a widget holding it. A spin renderer's
// cancel and an accel renderer's take the new edit, as C does. A cancel the
// view makes as it is told a row deleted takes an edit of the same column
// (`column`) on a row at `path` the library's removal does not free, and
// an edit GTK does not start (no column, a row not shown), as C does
// (EditsInsideRemovals.cpp); one it makes as its model tells a row changed
// or its rows reordered takes an edit of the same column on any row, and
// one GTK does not start. Inside a text renderer's "edited", taken but for
// the view's stop at a press on its rows, which GTK goes on with: an edit
// of another column, of the cell pressed, or of a row the collapse of the
// row whose expander is pressed hides, is refused (EditsInsideViewStops.cpp).
void refuseEditStartedInsideEnd(std::string_view operation, GtkTreeView* view, GtkTreePath* path,
                                GtkTreeViewColumn* column, bool startEditing);

// Refuses, naming `operation`, a collapse of the row at `path` (nullptr:
// of all rows) that hides the row a cell of `view` is being edited in, the
// view's cursor row: GTK keeps the editor placed on the row it hides, and
// reads freed memory at the next layout (C: 4 to 8 invalid reads).
void refuseCollapseAboveEdit(std::string_view operation, GtkTreeView* view, GtkTreePath* path);

// Refuses, naming `operation`, a cursor set on a tree view GTK has
// destroyed that has been given a model since: GTK's destruction let go of
// what it sets the cursor through (C: a NULL read), which a view destroyed
// with its model still had. A destroyed view with no model takes it.
void refuseCursorOfDestroyedView(std::string_view operation, GtkTreeView* view);

}  // namespace Lumo::Gtk::Guards

namespace Lumo::Gtk::Guards {

// GTK's settings of a tree view's cursor, recorded while GTK runs them:
// GTK reads nothing of the view's rows once the row separators or the
// selection's leave to select, asked from inside them, return, and takes
// another model given to the view there, as C does (EditStarts.cpp).
void treeViewSetCursorOnCell(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* focusColumn,
                             GtkCellRenderer* focusCell, int startEditing);
void treeViewSetCursor(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* focusColumn, int startEditing);

}  // namespace Lumo::Gtk::Guards

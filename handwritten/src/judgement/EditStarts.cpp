// An edit started from inside the end of another: GTK's cancel of an edit
// emits "editing-canceled" on the renderer and then goes on with the editor
// it cancels, which a new edit of the same view, started from a handler,
// takes the place of.
#include "Lumo/Gtk/EditStarts.hpp"

#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// Whether `cell` is emitting "editing-canceled" now, for an edit GTK goes
// on with: a text renderer's editor or a combo renderer's, made by GTK's
// own text renderer's start of an edit (a spin renderer's and an accel
// renderer's are their own, and take a new edit).
bool cancelingTextEdit(GtkCellRenderer* cell) {
  static const guint canceled = g_signal_lookup("editing-canceled", GTK_TYPE_CELL_RENDERER);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(cell);
  if (hint == nullptr || hint->signal_id != canceled) return false;
  return GTK_IS_CELL_RENDERER_TEXT(cell) && !GTK_IS_CELL_RENDERER_SPIN(cell) && !GTK_IS_CELL_RENDERER_ACCEL(cell);
}

// The renderer of one of `view`'s columns emitting such a cancel, or
// nullptr.
GtkCellRenderer* cancelingCellOf(GtkTreeView* view) {
  GtkCellRenderer* found = nullptr;
  for (guint i = 0; found == nullptr; ++i) {
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, static_cast<gint>(i));
    if (column == nullptr) break;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    for (GList* cell = cells; cell != nullptr && found == nullptr; cell = cell->next) {
      if (cancelingTextEdit(GTK_CELL_RENDERER(cell->data))) found = GTK_CELL_RENDERER(cell->data);
    }
    g_list_free(cells);
  }
  return found;
}

}  // namespace

void refuseEditStartedInsideCancel(std::string_view operation, GtkTreeView* view, bool startEditing) {
  if (!startEditing || view == nullptr || cancelingCellOf(view) == nullptr) return;
  throw Lumo::Base::Error(std::string(operation),
                          "called with editing started while a cell of this view emits \"editing-canceled\": GTK "
                          "goes on ending the edit it cancels once the handlers return, and frees the editor this "
                          "starts while the window keeps the focus on it; note the cell and start its edit from an "
                          "idle (g_idle_add) once the signal has returned");
}

}  // namespace Lumo::Gtk::Guards

// An edit started from the end of an edit a tree view stops itself, as C
// under valgrind shows it. The view stops an edit inside its model's
// "row-changed" for a row written, or its "rows-reordered" for the rows
// sorted (or a sorted store's row written), and a text renderer emits
// "editing-canceled"; it stops one at a press on its rows, before it
// handles the press, and the renderer emits "edited". Either way GTK goes
// on with the stop once the handlers return: it clears the record the
// column's cell area keeps of its edit and asks the view to put away the
// editor it ended, from the column it ended it in. A new edit of the same
// column is left open, its editor the view's (C: clean); one of another
// column has the view put the ended editor away from a column it no longer
// edits (GTK's critical), whatever the row. A press goes on as well: on the
// cells of the edited column of a row it starts that cell's own handling,
// which a new edit of that very cell breaks (GTK stops the new edit and
// disconnects handlers it no longer has: GLib's warnings); on the expander
// of a row shown open it collapses the row at the release, freeing the
// rows below it, where a new edit's editor stays (reads of freed memory). A
// press left of a row's cells in the expander column is taken as one on
// its expander, which GTK takes with the primary button alone. The press is
// known by the view's emission of "button-press-event" under way, the event
// GTK is handling and its place on the rows, which the view finds from the
// rows it holds laid out, building nothing; an "edited" that a handler of
// the view's press emits itself is not told from it.
#include <gtk/gtk.h>

#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// Whether the signal `signal` is the innermost emission on `instance`.
bool emitting(gpointer instance, guint signal) {
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(instance);
  return hint != nullptr && hint->signal_id == signal;
}

// A press on the rows of a view: where, in the rows' window, and which
// button.
struct Press {
  double x = 0;
  double y = 0;
  guint button = 0;
};

// Whether `view` is handling a press on its rows now (GTK's own event, as
// its handling of the press stops the edit before anything else).
bool pressOnRows(GtkTreeView* view, Press& press) {
  static const guint pressed = g_signal_lookup("button-press-event", GTK_TYPE_WIDGET);
  if (!emitting(view, pressed)) return false;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  const bool onRows = (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS ||
                       event->type == GDK_3BUTTON_PRESS) &&
                      event->button.window == gtk_tree_view_get_bin_window(view);
  if (onRows) press = {event->button.x, event->button.y, event->button.button};
  gdk_event_free(event);
  return onRows;
}

// What the primary button's press goes on to break in an edit of `column`
// on the row at `path`: the press's own cell, or a row its expander's
// collapse hides.
const char* breakOfPressGoingOn(GtkTreeView* view, const Press& press, GtkTreePath* path,
                                GtkTreeViewColumn* column) {
  GtkTreePath* pressed = nullptr;
  GtkTreeViewColumn* pressedColumn = nullptr;
  if (!gtk_tree_view_get_path_at_pos(view, static_cast<gint>(press.x), static_cast<gint>(press.y), &pressed,
                                     &pressedColumn, nullptr, nullptr) ||
      pressed == nullptr || pressedColumn == nullptr) {
    gtk_tree_path_free(pressed);
    return nullptr;
  }
  GdkRectangle cells;
  gtk_tree_view_get_cell_area(view, pressed, pressedColumn, &cells);
  const char* broken = nullptr;
  const bool expanderColumn = pressedColumn == gtk_tree_view_get_expander_column(view);
  if (press.x >= cells.x && pressedColumn == column && gtk_tree_path_compare(pressed, path) == 0) {
    broken = "GTK goes on to handle the press on this very cell, and stops the edit this starts";
  } else if (expanderColumn && press.x <= cells.x && gtk_tree_view_row_expanded(view, pressed) &&
             gtk_tree_path_is_descendant(path, pressed)) {
    broken = "GTK goes on to collapse the row whose expander is pressed, and frees the row this edit stays on";
  }
  gtk_tree_path_free(pressed);
  return broken;
}

}  // namespace

bool Runs::takesEditInsideModelChange(GtkTreeView* view, GtkCellRenderer* canceling, GtkTreePath* path,
                                      GtkTreeViewColumn* column) {
  // A combo renderer's editor, its menu popped up, is not judged here.
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  if (GTK_IS_CELL_RENDERER_COMBO(canceling) || model == nullptr || gtk_widget_in_destruction(GTK_WIDGET(view))) {
    return false;
  }
  static const guint changed = g_signal_lookup("row-changed", GTK_TYPE_TREE_MODEL);
  static const guint reordered = g_signal_lookup("rows-reordered", GTK_TYPE_TREE_MODEL);
  if (!emitting(model, changed) && !emitting(model, reordered)) return false;
  return !startsEdit(view, path, column) || packsCell(column, canceling);
}

const char* Runs::breakInsidePressStop(GtkTreeView* view, GtkCellRenderer* editedCell, GtkTreePath* path,
                                       GtkTreeViewColumn* column) {
  // The press first: an "edited" of the editor's own (Enter) asks nothing
  // of the model.
  Press press;
  if (!pressOnRows(view, press) || !startsEdit(view, path, column)) return nullptr;
  if (!packsCell(column, editedCell)) {
    return "GTK goes on putting the ended editor away from the column it ended it in, which it no longer edits";
  }
  return press.button == GDK_BUTTON_PRIMARY ? breakOfPressGoingOn(view, press, path, column) : nullptr;
}

}  // namespace Lumo::Gtk::Guards

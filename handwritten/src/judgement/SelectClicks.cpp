// Another model given from a select function as the user's click selects a
// row. GTK handles a press of the primary button on a view's rows inside
// the view's "button-press-event": it sets the cursor on the row pressed
// and selects it there. A single or browse selection with an anchor (the
// row it selected last) first asks leave for the row pressed, before it
// marks anything; then it lets go of the anchor's row and selects the
// pressed one, asking again each time and marking the row's node once the
// answer returns. With no anchor it asks only as it marks. Another model
// given at the first of the steps leaves GTK finding the anchor gone (the
// new model let go of it) and nothing more to do; given at any other it
// marks the node the new model freed (C: GTK asserts, reads freed memory).
// With the control key held the click toggles the row: GTK reads the
// cursor's node on once the selection returns, and C breaks where the new
// model has no row at the cursor's path, which the judgement does not ask
// the model; with shift held a single or browse selection selects as at a
// plain click. A multiple selection marks a node at each question.
//
// The first step is told by what GTK holds as it asks: the row asked about
// is the cursor's, not selected, and the selection holds its anchor's row
// selected (gtk_tree_selection_get_selected, which reads the anchor and its
// node, asking the model nothing). The pressed row's last step asks of the
// same row with the anchor let go of, and the anchor's own step of a row
// selected. A press on the row a browse selection already holds asks of it
// selected twice, before marking anything and as it lets go of it, which
// nothing tells apart: another model is refused at both.
#include "SelectClicks.hpp"

#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// Whether `view` handles the press of the primary button on its rows now,
// with no key held that makes the click toggle the row.
bool plainPressOnRows(GtkTreeView* view) {
  static const guint pressed = g_signal_lookup("button-press-event", GTK_TYPE_WIDGET);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(view);
  if (hint == nullptr || hint->signal_id != pressed) return false;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  const GdkModifierType toggling =
      gtk_widget_get_modifier_mask(GTK_WIDGET(view), GDK_MODIFIER_INTENT_MODIFY_SELECTION);
  const bool plain = event->type == GDK_BUTTON_PRESS && event->button.window == gtk_tree_view_get_bin_window(view) &&
                     event->button.button == GDK_BUTTON_PRIMARY && (event->button.state & toggling) == 0;
  gdk_event_free(event);
  return plain;
}

// Whether GTK asks leave for the cursor's row, not selected, while the
// selection holds its anchor's row: the step before it marks anything.
bool asksBeforeMarking(GtkTreeView* view, const LeaveAsked& asked) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  if ((mode != GTK_SELECTION_SINGLE && mode != GTK_SELECTION_BROWSE) || asked.selected || asked.path == nullptr) {
    return false;
  }
  if (!gtk_tree_selection_get_selected(selection, nullptr, nullptr)) return false;
  GtkTreePath* cursor = nullptr;
  gtk_tree_view_get_cursor(view, &cursor, nullptr);
  const bool atCursor = cursor != nullptr && gtk_tree_path_compare(cursor, asked.path) == 0;
  gtk_tree_path_free(cursor);
  return atCursor;
}

}  // namespace

bool Runs::takesModelInsideClick(const RunningCall& run) {
  if (!listed(run.kind(), {"gtk_tree_selection_set_select_function:func"}) || !GTK_IS_TREE_VIEW(run.receiver())) {
    return false;
  }
  const LeaveAsked* asked = AskingLeave::find(
      [&run](const LeaveAsked& each) { return each.view == run.receiver() && each.outer == run.outer(); });
  if (asked == nullptr) return false;
  auto* view = reinterpret_cast<GtkTreeView*>(run.receiver());
  return plainPressOnRows(view) && asksBeforeMarking(view, *asked);
}

}  // namespace Lumo::Gtk::Guards

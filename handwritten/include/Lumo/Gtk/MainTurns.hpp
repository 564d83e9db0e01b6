// The program's turns of the main loop through the binding, each told to
// the judgement with the run under way as it began: a change refused inside
// a turn nested in a run is refused there as without the turn, and its way
// round is one that holds inside the turn (an idle added there runs before
// the run returns).
#pragma once

#include <gtk/gtk.h>

namespace Lumo::Gtk::Guards {

void mainTurnMain();
gboolean mainTurnIteration();
gboolean mainTurnIterationDo(gboolean blocking);
gint mainTurnDialogRun(GtkDialog* dialog);

}  // namespace Lumo::Gtk::Guards

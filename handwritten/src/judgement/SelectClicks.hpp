// A selection's question to the program's select function, kept on the
// frame of the library's trampoline while the function runs: which row GTK
// asks leave for, and whether that row is selected. A click judges another
// model given there by it (SelectClicks.cpp).
#pragma once

#include <gtk/gtk.h>

#include "FrameRecords.hpp"

namespace Lumo::Gtk::Guards {

class RunningCall;

struct LeaveAsked {
  ::GObject* view;            // the view the selection selects in
  GtkTreePath* path;          // GTK's own, for the length of the call
  bool selected;              // as GTK tells the function
  const RunningCall* outer;   // the run on top as the function's began
};
using AskingLeave = OnFrame<LeaveAsked>;

namespace Runs {

// Whether another model (or none) given from `run`, a select function's,
// leaves GTK reading nothing it frees as the user's click selects a row.
bool takesModelInsideClick(const RunningCall& run);

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

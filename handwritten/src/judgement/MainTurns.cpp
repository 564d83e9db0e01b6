// The program's turns of the main loop through the binding, and what a
// refusal inside one tells the program to do instead.

#include "Lumo/Gtk/MainTurns.hpp"

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "FrameRecords.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// A turn under way on this thread: the innermost run on the stack as it
// began (nullptr: none).
struct Turn {
  const RunningCall* inside;
};
using TurnUnderWay = OnFrame<Turn>;

const RunningCall* runInside() noexcept { return runsUnderWay() ? topRun() : nullptr; }

}  // namespace

void mainTurnMain() {
  const TurnUnderWay turn{runInside()};
  gtk_main();
}

gboolean mainTurnIteration() {
  const TurnUnderWay turn{runInside()};
  return gtk_main_iteration();
}

gboolean mainTurnIterationDo(gboolean blocking) {
  const TurnUnderWay turn{runInside()};
  return gtk_main_iteration_do(blocking);
}

gint mainTurnDialogRun(GtkDialog* dialog) {
  const TurnUnderWay turn{runInside()};
  return gtk_dialog_run(dialog);
}

namespace Runs {

bool turnedInside(const RunningCall* run) noexcept {
  return TurnUnderWay::any([run](const Turn& turn) {
    if (turn.inside == nullptr) return false;
    if (run == nullptr) return true;
    for (const RunningCall* running = turn.inside; running != nullptr; running = running->outer()) {
      if (running == run) return true;
    }
    return false;
  });
}

std::string laterWay(const RunningCall* run, std::string_view returned) {
  if (turnedInside(run)) {
    return "after the run returns (an idle added once the run has ended): one added inside this turn of the main "
           "loop runs before " +
           std::string(returned) + " returns";
  }
  return "once " + std::string(returned) + " has returned, from an idle (g_idle_add)";
}

std::string idleWay(const RunningCall* run) {
  return turnedInside(run) ? "after the run returns (an idle added once the run has ended)" : "from an idle (g_idle_add)";
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

// The words of a refusal inside a run: the moment of a tree view's walk it
// names, and the way round it offers.

#include <string>

#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards::Runs {

// The signal a tree view's walk runs the program's code from, as a
// refusal names it.
std::string momentOf(const Standing& standing) {
  if (standing.kind != Stands::Walk) return "";
  switch (standing.moment) {
    case Moment::BeforeExpand: return " (from its \"test-expand-row\")";
    case Moment::Expanded: return " (from its \"row-expanded\")";
    case Moment::BeforeCollapse: return " (from its \"test-collapse-row\")";
    case Moment::Collapsed: return " (from its \"row-collapsed\")";
    case Moment::Walking: break;
  }
  return "";
}

// What the program can do instead, as a refusal names it: GTK takes the
// change once the run has returned, and some runs have a way of their own.
// Inside a turn of the main loop nested in the run, an idle added runs
// before the run returns: the change waits for the run's end there.
std::string wayRoundOf(const RunningCall& run) {
  const std::string operation = run.operation();
  if (listed(run.kind(), {"switch-page", "page-added"})) return pageSignalWayRound(run);
  if (isGivenFunctionRun(run)) return "note the change and make it " + Runs::laterWay(&run, "GTK's work");
  const std::string later = "make the change " + Runs::laterWay(&run, operation);
  if (run.standing().kind == Stands::Walk && run.standing().moment == Moment::BeforeCollapse) {
    return "unload a row's children from \"row-collapsed\", which every view takes, or " + later;
  }
  if (listed(run.kind(), {"gtk_tree_selection_selected_foreach", "gtk_icon_view_selected_foreach",
                                  "gtk_tree_view_map_expanded_rows"})) {
    return "note the rows inside the walk by row references (treeRowReferenceNew), which follow them as rows "
           "come and go, and change them once " +
           operation + " has returned";
  }
  return later;
}

}  // namespace Lumo::Gtk::Guards::Runs

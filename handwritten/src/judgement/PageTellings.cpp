// The runs of the binding's handlers of a notebook's "switch-page" and
// "page-added", and what the program can do instead of a change they
// refuse.

#include <glib.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Gtk/PageTold.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

constexpr const char switchingPage[] = "the notebook's \"switch-page\" handler";
constexpr const char addingPage[] = "the notebook's \"page-added\" handler";

// What GTK goes on with once the handler returns, as C shows it. Its own
// switch, run after the handlers connected before it, finds the page it
// switches to among the notebook's pages and reads it (a page taken out,
// a NULL page: a crash). The notebook itself is read by what emitted the
// signal, whatever it is (its switch, its insertion of a page): destroyed,
// it is freed under it. A page added is read on only by the program's own
// insertions, which hold it as their run (standingOnPage); one added
// through the container, whose "add" holds it for its emission, is not.
// The notebook alone stands as a page that is none (nullptr). The main
// loop's depth as the handler began is kept: a refusal inside a loop it
// turns names a way round that works there.
Standing pageStanding(::GtkNotebook* notebook, ::GtkWidget* page, RunKind signal) noexcept {
  bool readsPage = false;
  if (signal == RunKind("switch-page")) {
    const GSignalInvocationHint* emission = g_signal_get_invocation_hint(notebook);
    readsPage = emission != nullptr && (emission->run_type & G_SIGNAL_RUN_FIRST) != 0;
  }
  Standing standing = standingOnPage(readsPage ? page : nullptr);
  standing.number = g_main_depth();
  return standing;
}

}  // namespace

PageTold::PageTold(::GtkNotebook* notebook, ::GtkWidget* page, RunKind signal) noexcept
    : run_(signal == RunKind("switch-page") ? switchingPage : addingPage, signal,
           reinterpret_cast<::GObject*>(notebook), pageStanding(notebook, page, signal)) {}

namespace Runs {

std::string pageSignalWayRound(const RunningCall& run) {
  const std::string signal = run.kind() == RunKind("switch-page") ? "\"switch-page\"" : "\"page-added\"";
  if (g_main_depth() > run.standing().number) {
    return "the handler of " + signal +
           " that turns this main loop (a dialog's run, its own iterations) has not returned, nor has GTK: make "
           "the change once that loop's run has returned, from an idle (g_idle_add) added then";
  }
  return "make the change once the notebook's " + signal + " has returned, from an idle (g_idle_add)";
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

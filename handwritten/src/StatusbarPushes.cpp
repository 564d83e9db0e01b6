// A status bar's pushes, counted, and the one message a push's run reads.

#include <glib-object.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// The last message number a push of a status bar returned: GTK numbers a
// bar's messages in one rising sequence.
GQuark lastPushedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-last-pushed-message");
  return quark;
}

// A bar's pushes as "text-pushed" tells them: each push takes the next
// number and emits the signal once, so a push's number is the count at its
// emission and a difference the bar keeps, learnt from the number a push
// of the library returns.
struct PushCount {
  unsigned seen = 0;
  int offset = 0;
  bool known = false;
};

GQuark pushCountQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-push-count");
  return quark;
}

PushCount* pushCountOf(::GObject* statusbar) {
  return static_cast<PushCount*>(g_object_get_qdata(statusbar, pushCountQuark()));
}

// The library's push on `statusbar` under way innermost, if the innermost
// run on the bar is one.
RunningCall* pushUnderWay(::GObject* statusbar) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() != statusbar) continue;
    return running->standing().kind == Stands::Context ? running : nullptr;
  }
  return nullptr;
}

// Every push of a bar, the library's or not, before the program's
// handlers hear of it: counted, and the library's push told its count.
gboolean notePush(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 1) return TRUE;
  auto* statusbar = static_cast<::GObject*>(g_value_get_object(&values[0]));
  if (statusbar == nullptr) return TRUE;
  PushCount* pushes = pushCountOf(statusbar);
  if (pushes == nullptr) {
    pushes = new PushCount;
    g_object_set_qdata_full(statusbar, pushCountQuark(), pushes,
                            [](gpointer counted) { delete static_cast<PushCount*>(counted); });
  }
  ++pushes->seen;
  RunningCall* push = pushUnderWay(statusbar);
  if (push != nullptr && push->standing().pushedAt == 0) push->standOnPush(pushes->seen);
  return TRUE;
}

bool hookPushes() {
  gpointer klass = g_type_class_ref(GTK_TYPE_STATUSBAR);
  g_signal_add_emission_hook(g_signal_lookup("text-pushed", GTK_TYPE_STATUSBAR), 0, notePush, nullptr, nullptr);
  g_type_class_unref(klass);
  return true;
}

// The number of the message `run` (a push) made, or 0 where the bar's
// numbering is not known yet (no push of the library has returned on it).
unsigned pushedMessage(const RunningCall& run) {
  const PushCount* pushes = pushCountOf(run.receiver());
  if (pushes == nullptr || !pushes->known || run.standing().pushedAt == 0) return 0;
  return static_cast<unsigned>(static_cast<int>(run.standing().pushedAt) + pushes->offset);
}

}  // namespace

namespace Runs {

// Whether removing `touch` (a context's messages, or one by number) frees
// the message `run` pushes, which GTK reads once its handlers return. An
// older message is left; so is one pushed inside the run, or a number no
// push has returned, which GTK passes by. Where the bar's numbering is not
// known, every number newer than the older messages is taken to be it.
bool freesPushedMessage(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  if (static_cast<unsigned>(standing.number) != touch.number) return false;
  if (touch.message == Touch::allMessages) return true;
  if (touch.message <= standing.lastBefore) return false;
  // Counted from the last number returned before the run: a push through C
  // alone in between leaves its message judged as this one.
  const unsigned pushed = pushedMessage(run);
  return pushed == 0 || touch.message <= pushed;
}

}  // namespace Runs

Standing standingOnContext(::GObject* statusbar, unsigned context) {
  static const bool hooked = hookPushes();
  (void)hooked;
  Standing standing = standingOn(Stands::Context);
  standing.number = static_cast<int>(context);
  standing.lastBefore = GPOINTER_TO_UINT(g_object_get_qdata(statusbar, lastPushedQuark()));
  standing.pushedAt = 0;
  return standing;
}

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  g_object_set_qdata(G_OBJECT(statusbar), lastPushedQuark(), GUINT_TO_POINTER(message));
  // The push's own run is still the innermost: its count and its number
  // give the bar's numbering.
  const RunningCall* push = pushUnderWay(G_OBJECT(statusbar));
  PushCount* pushes = pushCountOf(G_OBJECT(statusbar));
  if (message == 0 || push == nullptr || pushes == nullptr || push->standing().pushedAt == 0) return;
  pushes->offset = static_cast<int>(message) - static_cast<int>(push->standing().pushedAt);
  pushes->known = true;
}

}  // namespace Lumo::Gtk::Guards

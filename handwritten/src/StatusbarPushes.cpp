// A status bar's pushes, counted, and the one message a push's run reads.
//
// GTK numbers a bar's messages from 1, one number a push, and a push reads
// nothing but its own message's number once its "text-pushed" handlers
// return. A pop frees the newest message of its context, a removal by number
// the one message of that number in its context, an emptying all of the
// context. So a push's run is broken exactly by a removal of its own number,
// an emptying of its context, or a pop while its message is still the
// newest of its context, which only the messages pushed since tell.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// A message pushed while a push of the library's on the bar is under way:
// its place in the bar's count of pushes, and its context.
struct PushedMessage {
  unsigned count;
  unsigned context;
};

// A bar's pushes as "text-pushed" tells them, through C too: each push takes
// the next number and emits the signal once, so a push's number is its count
// and a difference the bar keeps: none on a bar counted from its first push;
// where a bar was made before the library came, which leaves every bar's
// first pushes uncounted for all it knows, learnt from the number a push of
// the library returns on the bar.
struct BarPushes {
  unsigned seen = 0;
  unsigned offset = 0;
  bool known = false;
  // The messages pushed since the outermost push of the library under way
  // on the bar began, oldest first, less those the library has removed
  // since. A removal made through C is not seen, which leaves a message
  // here that GTK has freed: a pop is then taken, as C's is.
  std::vector<PushedMessage> since;
};

GQuark barPushesQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-bar-pushes");
  return quark;
}

BarPushes* barPushesOf(::GObject* statusbar) {
  return static_cast<BarPushes*>(g_object_get_qdata(statusbar, barPushesQuark()));
}

// Whether every bar's pushes are counted from its first: the count began
// before the status bar's class was made, so before any bar.
bool countedFromFirstPush = false;

// A push of the library's on `statusbar` under way, innermost first from
// `from` down the stack, or nullptr.
RunningCall* pushOn(::GObject* statusbar, RunningCall* from) {
  for (RunningCall* running = from; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == statusbar && running->standing().kind == Stands::Context) return running;
  }
  return nullptr;
}

// Every push of a bar, the library's or not, before the program's handlers
// hear of it: counted, the library's push told its count, and kept while a
// push of the library's is under way on the bar.
gboolean notePush(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 2) return TRUE;
  auto* statusbar = static_cast<::GObject*>(g_value_get_object(&values[0]));
  if (statusbar == nullptr) return TRUE;
  BarPushes* pushes = barPushesOf(statusbar);
  if (pushes == nullptr) {
    pushes = new BarPushes;
    pushes->known = countedFromFirstPush;
    g_object_set_qdata_full(statusbar, barPushesQuark(), pushes,
                            [](gpointer counted) { delete static_cast<BarPushes*>(counted); });
  }
  ++pushes->seen;
  RunningCall* push = pushOn(statusbar, runningTop);
  if (push == nullptr) return TRUE;
  // The library's push whose emission this is has not been told its count.
  if (push->standing().pushedAt == 0) push->standOnPush(pushes->seen);
  pushes->since.push_back({pushes->seen, g_value_get_uint(&values[1])});
  return TRUE;
}

// Counts the pushes of every bar from the library's load, before a program
// can make one: the class is made here if no bar was made before. Making it
// before GTK starts is safe (probed under valgrind, the library loaded with
// the program or by dlopen, with no display).
bool hookPushes() {
  const GType type = GTK_TYPE_STATUSBAR;
  countedFromFirstPush = g_type_class_peek(type) == nullptr;
  gpointer klass = g_type_class_ref(type);
  g_signal_add_emission_hook(g_signal_lookup("text-pushed", type), 0, notePush, nullptr, nullptr);
  g_type_class_unref(klass);
  return true;
}

const bool pushesHooked = hookPushes();

// The newest message of `context` pushed since the outermost push began,
// as the place of its count, or nullptr.
const PushedMessage* newestOf(const std::vector<PushedMessage>& since, unsigned context) {
  const auto newest =
      std::find_if(since.rbegin(), since.rend(), [context](const PushedMessage& m) { return m.context == context; });
  return newest != since.rend() ? &*newest : nullptr;
}

}  // namespace

namespace Runs {

// Whether removing `touch` (all of a context's messages, its newest, or one
// by number) frees the message `run` pushed. Where the bar's numbering is
// not known, a number is taken: GTK passes by one it does not have.
bool freesPushedMessage(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  if (standing.pushedAt == 0 || static_cast<unsigned>(standing.number) != touch.number) return false;
  if (touch.message == Touch::allMessages) return true;
  const BarPushes* pushes = barPushesOf(run.receiver());
  if (pushes == nullptr) return false;
  if (touch.message == Touch::newestMessage) {
    const PushedMessage* newest = newestOf(pushes->since, touch.number);
    return newest != nullptr && newest->count == standing.pushedAt;
  }
  return pushes->known && touch.message == standing.pushedAt + pushes->offset;
}

void noteRemovedMessages(::GObject* statusbar, const Touch& touch) {
  BarPushes* pushes = barPushesOf(statusbar);
  if (pushes == nullptr || pushes->since.empty()) return;
  std::vector<PushedMessage>& since = pushes->since;
  if (touch.message == Touch::allMessages) {
    std::erase_if(since, [&touch](const PushedMessage& m) { return m.context == touch.number; });
  } else if (touch.message == Touch::newestMessage) {
    if (const PushedMessage* newest = newestOf(since, touch.number)) since.erase(since.begin() + (newest - since.data()));
  } else if (pushes->known) {
    std::erase_if(since, [&touch, pushes](const PushedMessage& m) {
      return m.context == touch.number && m.count + pushes->offset == touch.message;
    });
  }
}

}  // namespace Runs

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  // The push's own run is still the innermost push on the bar: its count
  // and its number give the bar's numbering.
  RunningCall* push = pushOn(G_OBJECT(statusbar), runningTop);
  BarPushes* pushes = barPushesOf(G_OBJECT(statusbar));
  if (push == nullptr || pushes == nullptr || push->standing().pushedAt == 0) return;
  if (message != 0) {
    pushes->offset = message - push->standing().pushedAt;
    pushes->known = true;
  }
  // The outermost push ends: what was pushed since concerns no run.
  if (pushOn(G_OBJECT(statusbar), const_cast<RunningCall*>(push->outer())) == nullptr) pushes->since.clear();
}

}  // namespace Lumo::Gtk::Guards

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
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "GtkClasses.hpp"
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
// and a difference the bar keeps: none on a bar counted from its first push
// (one made through the binding, or any once the count began before GTK
// constructed a bar); on another, which may have been pushed on before the
// count began, learnt from the number a push of the library returns on the
// bar.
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

// Made as the count begins; none before.
constinit GQuark barPushesQuark = 0;

// Whether every bar's pushes are counted from its first: the count began
// before GTK constructed any bar.
bool countedFromFirstPush = false;

// The bar's count, or nullptr. The hook asks this of every push: the bar's
// data is read without GObject's check of the instance (the signal's own).
BarPushes* barPushesOf(::GObject* statusbar) {
  if (barPushesQuark == 0) return nullptr;
  return static_cast<BarPushes*>(g_datalist_id_get_data(&statusbar->qdata, barPushesQuark));
}

BarPushes* newBarPushes(::GObject* statusbar, bool known) {
  auto* pushes = new BarPushes;
  pushes->known = known;
  g_object_set_qdata_full(statusbar, barPushesQuark, pushes,
                          [](gpointer counted) { delete static_cast<BarPushes*>(counted); });
  return pushes;
}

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
  // The emitting bar, read as GLib's own marshallers read an instance.
  auto* statusbar = static_cast<::GObject*>(values[0].data[0].v_pointer);
  if (statusbar == nullptr) return TRUE;
  BarPushes* pushes = barPushesOf(statusbar);
  if (pushes == nullptr) pushes = newBarPushes(statusbar, countedFromFirstPush);
  ++pushes->seen;
  // No call of the library under way on this thread: no push of its.
  if (topRun() == nullptr) return TRUE;
  RunningCall* push = pushOn(statusbar, topRun());
  if (push == nullptr) return TRUE;
  // The library's push whose emission this is has not been told its count.
  if (push->standing().pushedAt == 0) push->standOnPush(pushes->seen);
  pushes->since.push_back({pushes->seen, g_value_get_uint(&values[1])});
  return TRUE;
}

// Counts the pushes of every bar from here: once, where the status bar's
// class (of `type`) has made its signals. `fromFirstPush`: no bar was
// pushed on yet.
constinit std::atomic<bool> pushesHooked{false};

void hookPushes(GType type, bool fromFirstPush) {
  static std::once_flag hooked;
  std::call_once(hooked, [type, fromFirstPush] {
    countedFromFirstPush = fromFirstPush;
    barPushesQuark = g_quark_from_static_string("lumo-gtk-bar-pushes");
    g_signal_add_emission_hook(g_signal_lookup("text-pushed", type), 0, notePush, nullptr, nullptr);
    pushesHooked.store(true, std::memory_order_release);
  });
}

// The status bar's type if GTK has made its class, or 0. Asked for by name,
// so that no type is registered here.
GType statusbarClassType() {
  const GType type = g_type_from_name("GtkStatusbar");
  return type != 0 && g_type_class_peek(type) != nullptr ? type : 0;
}

// The status bar's type, where `object` is a bar: its class or one above it
// is GtkStatusbar. Asked by the names of its classes up to GtkBox's, so
// that a box's construction reads a name or two, where a lookup by name
// would take GLib's lock of its types.
GType statusbarTypeOf(::GObject* object) {
  static const GType box = GTK_TYPE_BOX;
  for (GType type = G_OBJECT_TYPE(object); type != 0 && type != box; type = g_type_parent(type)) {
    if (std::strcmp(g_type_name(type), "GtkStatusbar") == 0) return type;
  }
  return 0;
}

// Begins the count from the construction of `object`, if it is the first
// bar: GTK constructs a bar before any push on it.
void seeConstructed(::GObject* object) {
  if (pushesHooked.load(std::memory_order_acquire)) return;
  if (const GType type = statusbarTypeOf(object)) hookPushes(type, true);
}

// GObject tells of no class made of the status bar's (it implements no
// interface itself), but GtkBox's class is the one above it, and each bar's
// construction calls the constructed function the bar's class copied from
// GtkBox's as GObject made it: until a bar is made, GtkBox's class holds the
// library's function, which looks for it and calls GTK's. Other boxes pay a
// word read once the count has begun; a C part's other widgets, nothing.
using ConstructedFunction = void (*)(::GObject*);
constinit ConstructedFunction boxConstructed = nullptr;

void constructedBox(::GObject* object) {
  seeConstructed(object);
  if (boxConstructed != nullptr) boxConstructed(object);
}

// Where GtkBox's function is not GTK's (a module's wrapper, GtkClasses.hpp),
// a hook of a container's "add" looks for the first bar instead: every bar
// packs the frame of its template into itself as GTK builds it, before any
// push. The hook goes once the count has begun.
gboolean watchForBar(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 1 || pushesHooked.load(std::memory_order_acquire)) return FALSE;
  // The container packed into, read as GLib's own marshallers read an
  // instance.
  if (auto* container = static_cast<::GObject*>(values[0].data[0].v_pointer)) seeConstructed(container);
  // Returning FALSE takes this hook out: the count has begun.
  return !pushesHooked.load(std::memory_order_acquire);
}

void watchForFirstBar(GType, gpointer boxClass) {
  // Made on another thread meanwhile: a bar may exist.
  if (const GType statusbarType = statusbarClassType()) return hookPushes(statusbarType, false);
  auto* objectClass = static_cast<GObjectClass*>(boxClass);
  // GtkBox's class, or GLib's hooks, hold the library's function for the
  // process's life: the library stays loaded past a plugin's closing.
  Lumo::Base::detail::keepModuleLoaded(reinterpret_cast<const void*>(&constructedBox));
  if (GtkClasses::isGtks(reinterpret_cast<const void*>(objectClass->constructed))) {
    boxConstructed = objectClass->constructed;
    objectClass->constructed = constructedBox;
  } else {
    g_signal_add_emission_hook(g_signal_lookup("add", GTK_TYPE_CONTAINER), 0, watchForBar, nullptr, nullptr);
  }
  // Made on another thread between the check and the watch: the count
  // begins here.
  if (const GType statusbarType = statusbarClassType()) hookPushes(statusbarType, false);
}

// The count begins when the program first uses the binding, which no push
// of the library's comes before: a C program that only links the library
// pays no hook on its pushes. It begins then if GTK has made the status
// bar's class (a bar may have been pushed on before), or else before GTK
// constructs the first bar.
void installPushHook() {
  if (const GType statusbarType = statusbarClassType()) return hookPushes(statusbarType, false);
  GtkClasses::whenMade("GtkBox", watchForFirstBar);
}

const bool pushHookDeferred = (Lumo::Base::atFirstUse(installPushHook), true);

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

void noteNewStatusbar(GtkWidget* statusbar) {
  // Made just now, through the binding, whose first use began the count.
  if (statusbar != nullptr && barPushesQuark != 0 && barPushesOf(G_OBJECT(statusbar)) == nullptr) {
    newBarPushes(G_OBJECT(statusbar), true);
  }
}

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  // The push's own run is still the innermost push on the bar: its count
  // and its number give the bar's numbering.
  RunningCall* push = pushOn(G_OBJECT(statusbar), topRun());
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

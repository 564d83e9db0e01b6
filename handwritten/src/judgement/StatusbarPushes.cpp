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
#include <cstddef>
#include <iterator>
#include <mutex>
#include <vector>

#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"
#include "WidgetClasses.hpp"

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

// Whether every bar's pushes are counted from its first: the count began
// before GTK constructed any bar.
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

// GObject tells no class made of the status bar's (it implements no
// interface itself), but every bar, of its class or one below it, packs the
// frame of its template into itself as GTK builds it, before any push:
// GTK's "add" of the container, the bar. Until the count begins, a hook of
// that signal (whose class closure is always set, so that GLib runs its
// whole emission in C too) looks for it; the hook goes once the count has
// begun, so no packing pays for the watch any longer. GtkWidget's and
// GtkContainer's classes are left alone: a program may take their slots and
// put them back. The type is looked up by name until GTK registers it, and
// then only compared; a container's class found to be none of the status
// bar's is kept, so that a class is asked about once.
constinit std::atomic<GType> registeredStatusbarType{0};

// The classes of containers this thread found to be none of the status
// bar's. A type's number is the address of GLib's record of it, so the
// classes a program packs into fall on slots by its heap's layout: each is
// kept in the first free slot from its own on, where a slot of its own
// alone would have two classes met in turn evict each other, at a lookup by
// name each packing, in one layout and not in another. Past three quarters
// full (a program of dozens of classes of containers on one thread) the
// slots are emptied and learnt again. A type is never unregistered: its
// number is never another's.
class OtherContainers {
 public:
  bool holds(GType type) const {
    for (std::size_t at = slotOf(type);; at = (at + 1) % slots) {
      if (types_[at] == type) return true;
      if (types_[at] == 0) return false;
    }
  }

  void add(GType type) {
    if (used_ >= slots * 3 / 4) {
      std::fill(std::begin(types_), std::end(types_), 0);
      used_ = 0;
    }
    std::size_t at = slotOf(type);
    while (types_[at] != 0) at = (at + 1) % slots;
    types_[at] = type;
    ++used_;
  }

 private:
  static constexpr std::size_t slots = 64;
  static std::size_t slotOf(GType type) { return (type >> 4) % slots; }

  GType types_[slots]{};
  std::size_t used_ = 0;
};

// Kept apart from the thread's block (perThread): it would take more than
// glibc keeps for the libraries a process loads at run time.
OtherContainers& otherContainers() { return Runs::perThread<OtherContainers>(); }

gboolean watchForBar(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 1 || pushesHooked.load(std::memory_order_acquire)) return FALSE;
  // The container packed into, read as GLib's own marshallers read an
  // instance.
  auto* container = static_cast<GTypeInstance*>(values[0].data[0].v_pointer);
  if (container == nullptr) return TRUE;
  const GType containerType = G_TYPE_FROM_INSTANCE(container);
  if (otherContainers().holds(containerType)) return TRUE;
  GType type = registeredStatusbarType.load(std::memory_order_relaxed);
  if (type == 0) {
    type = g_type_from_name("GtkStatusbar");
    if (type == 0) {
      otherContainers().add(containerType);
      return TRUE;
    }
    registeredStatusbarType.store(type, std::memory_order_relaxed);
  }
  if (!g_type_check_instance_is_a(container, type)) {
    otherContainers().add(containerType);
    return TRUE;
  }
  hookPushes(type, true);
  // Returning FALSE takes this hook out: the count has begun.
  return FALSE;
}

void watchForFirstBar(GType container, GObjectClass*) {
  // Made on another thread meanwhile: a bar may exist.
  if (const GType statusbarType = statusbarClassType()) return hookPushes(statusbarType, false);
  g_signal_add_emission_hook(g_signal_lookup("add", container), 0, watchForBar, nullptr, nullptr);
  // Made on another thread between the check and the hook: the count begins
  // here, and the watch goes at the next packing, as it finds the count
  // begun.
  if (const GType statusbarType = statusbarClassType()) hookPushes(statusbarType, false);
}

// The count begins when the program first uses the binding, which no push
// of the library's comes before: a C program that only links the library
// pays no hook on its pushes. It begins then if GTK has made the status
// bar's class (a bar may have been pushed on before), or else before GTK
// constructs the first bar.
void installPushHook() {
  if (const GType statusbarType = statusbarClassType()) return hookPushes(statusbarType, false);
  WidgetClasses::whenContainerClassExists(watchForFirstBar);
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

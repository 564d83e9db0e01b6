// A widget a worker thread wraps while the main thread destroys it. The
// runtime keeps the objects it met lately by address, and the GTK library
// takes a widget's entry away before GLib may free the widget and give its
// address to another object: an entry left behind would take that other
// object for one met already, never watched and let go by a plain unref
// whatever its class.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <semaphore>
#include <string>
#include <thread>

#include "Lumo/Gtk.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

// The calls of GLib a meeting of a widget makes on it.
enum class GlibCall { ReplaceData, ReadData, WeakReference };

// One such call on one object, held on one thread once GLib has made it,
// until the main thread lets it go on.
struct HeldCall {
  std::atomic<const void*> object{nullptr};
  std::atomic<GlibCall> call{GlibCall::ReadData};
  std::binary_semaphore made{0};
  std::binary_semaphore goOn{0};
  std::atomic<bool> held{false};
};
HeldCall heldCall;
thread_local bool holdsCalls = false;

void holdIfWatched(const void* object, GlibCall call) {
  if (holdsCalls && heldCall.object.load() == object && heldCall.call.load() == call &&
      !heldCall.held.exchange(true)) {
    heldCall.made.release();
    heldCall.goOn.acquire();
  }
}

template <class Function>
Function glibs(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// GLib's own, through the program: the library's calls of them reach these
// first, which make the call and then hold it where the test asks.
extern "C" gboolean g_object_replace_qdata(GObject* object, GQuark quark, gpointer oldValue, gpointer newValue,
                                           GDestroyNotify destroy, GDestroyNotify* oldDestroy) {
  using Call = gboolean (*)(GObject*, GQuark, gpointer, gpointer, GDestroyNotify, GDestroyNotify*);
  static const auto glib = glibs<Call>("g_object_replace_qdata");
  const gboolean replaced = glib(object, quark, oldValue, newValue, destroy, oldDestroy);
  holdIfWatched(object, GlibCall::ReplaceData);
  return replaced;
}
extern "C" gpointer g_object_get_qdata(GObject* object, GQuark quark) {
  using Call = gpointer (*)(GObject*, GQuark);
  static const auto glib = glibs<Call>("g_object_get_qdata");
  gpointer const value = glib(object, quark);
  holdIfWatched(object, GlibCall::ReadData);
  return value;
}
extern "C" void g_object_weak_ref(GObject* object, GWeakNotify notify, gpointer data) {
  using Call = void (*)(GObject*, GWeakNotify, gpointer);
  static const auto glib = glibs<Call>("g_object_weak_ref");
  glib(object, notify, data);
  holdIfWatched(object, GlibCall::WeakReference);
}

namespace {

struct MeetingCase {
  const char* name;
  bool metBefore;   // met and watched already, its entry taken since by another object
  GlibCall heldAt;  // the meeting's call after which the main thread destroys the widget
  bool marked;      // whether the widget is then known as destroyed
};
void PrintTo(const MeetingCase& shape, std::ostream* out) { *out << shape.name; }

// A widget made in C and never wrapped, or one met (its pointer read
// through its wrapper, as a program hands it on) and then left without its
// entry, as one met at an address of the same slot leaves it: the worker's
// wrapping meets it again.
GtkWidget* widgetFor(const MeetingCase& shape) {
  if (!shape.metBefore) return GTK_WIDGET(g_object_ref_sink(gtk_label_new("never met")));
  const Gtk::Label label = Gtk::labelNew("met before");
  auto* const widget = GTK_WIDGET(g_object_ref(Lumo::Base::unsafeManagedPtrCastPtr(label)));
  Lumo::Base::detail::metLatelySlot(widget) = nullptr;
  return widget;
}

// Whether an entry named the widget as GLib was about to free it.
void noteEntryAtTheEnd(gpointer entered, ::GObject* widget) {
  *static_cast<bool*>(entered) = Lumo::Base::detail::metLately(widget);
}

class WrappingOnAWorker : public ::testing::TestWithParam<MeetingCase> {};

}  // namespace

// The worker's wrapping is held after one of GLib's calls it makes while
// the main thread destroys the widget, then goes on. A meeting reads the
// widget's mark first: one watched before asks nothing more, one never met
// is marked watched, then given its weak reference. Whatever the call, no
// entry names the widget by the time GLib frees it; a widget watched
// before its destruction is marked destroyed. One first met after its
// dispose has notified its weak references cannot be marked: it is one of
// the widgets the library does not know as destroyed.
TEST_P(WrappingOnAWorker, NoEntryNamesTheWidgetOnceItIsGone) {
  const MeetingCase& shape = GetParam();
  GtkWidget* const widget = widgetFor(shape);
  ASSERT_FALSE(Lumo::Base::detail::metLately(widget));

  heldCall.held.store(false);
  heldCall.object.store(widget);
  heldCall.call.store(shape.heldAt);
  std::optional<Gtk::Label> wrappedOnTheWorker;
  std::thread worker([&] {
    holdsCalls = true;
    wrappedOnTheWorker = Lumo::Base::refObject<Gtk::Label>(GTK_LABEL(widget));
    holdsCalls = false;
    if (!heldCall.held.load()) heldCall.made.release();
  });
  heldCall.made.acquire();
  gtk_widget_destroy(widget);
  heldCall.goOn.release();
  worker.join();
  heldCall.object.store(nullptr);
  (void)heldCall.goOn.try_acquire();  // left released when nothing was held
  ASSERT_TRUE(heldCall.held.load()) << "the worker's meeting made no such call on the widget";
  EXPECT_EQ(Gtk::Guards::isDestroyed(G_OBJECT(widget)), shape.marked);

  // Notified after the library's own weak reference, if any is left.
  bool enteredAtTheEnd = true;
  g_object_weak_ref(G_OBJECT(widget), noteEntryAtTheEnd, &enteredAtTheEnd);
  wrappedOnTheWorker.reset();
  g_object_unref(widget);
  EXPECT_FALSE(enteredAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, WrappingOnAWorker,
    ::testing::Values(MeetingCase{"MetBeforeDestroyedAfterItsMarkIsRead", true, GlibCall::ReadData, true},
                      MeetingCase{"NeverMetDestroyedAfterItsMarkIsRead", false, GlibCall::ReadData, false},
                      MeetingCase{"NeverMetDestroyedAfterItIsMarkedWatched", false, GlibCall::ReplaceData, false},
                      MeetingCase{"NeverMetDestroyedAfterItsWeakReferenceIsGiven", false, GlibCall::WeakReference,
                                  true}),
    [](const ::testing::TestParamInfo<MeetingCase>& info) { return std::string(info.param.name); });

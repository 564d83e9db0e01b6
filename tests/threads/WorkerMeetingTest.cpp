// A widget a worker thread wraps while the main thread destroys it. The
// runtime keeps the objects it met lately by address, and the GTK library
// takes a widget's entry away at the end of its dispose, before GLib may
// free the widget and give its address to another object: an entry left
// behind would take that other object for one met already, never watched
// and let go by a plain unref whatever its class.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <optional>
#include <semaphore>
#include <thread>

#include "Lumo/Gtk.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

// A reading of an object's data held on one thread until another has gone
// on: the reading has been made, and its result waits.
struct HeldReading {
  std::atomic<const void*> object{nullptr};
  std::binary_semaphore made{0};
  std::binary_semaphore goOn{0};
  std::atomic<bool> held{false};
};
HeldReading heldReading;
thread_local bool holdsReadings = false;

}  // namespace

// GLib's own, through the program: the library's calls of it reach this
// first. A reading of the watched object on the holding thread is made,
// then held until the main thread lets it go on.
extern "C" gpointer g_object_get_qdata(GObject* object, GQuark quark) {
  using Reading = gpointer (*)(GObject*, GQuark);
  static const auto glibs = reinterpret_cast<Reading>(dlsym(RTLD_NEXT, "g_object_get_qdata"));
  gpointer const value = glibs(object, quark);
  if (holdsReadings && heldReading.object.load() == object && !heldReading.held.exchange(true)) {
    heldReading.made.release();
    heldReading.goOn.acquire();
  }
  return value;
}

// The widget was met before and its entry taken since by another object
// (as one met at an address of the same slot takes it), so that the
// worker's wrapping meets it again: it reads the widget's mark, watched,
// and is held there while the main thread destroys the widget. Once the
// wrapping has gone on, no entry names the destroyed widget, and the
// widget is marked destroyed.
TEST(WrappingOnAWorker, AWidgetDestroyedAsAWorkerMeetsItLeavesNoEntry) {
  const Gtk::Label label = Gtk::labelNew("destroyed as a worker wraps it");
  auto* const widget = static_cast<GtkWidget*>(label.managedPtr().peek());
  ASSERT_TRUE(Lumo::Base::detail::metLately(widget));
  Lumo::Base::detail::metLatelySlot(widget) = nullptr;

  heldReading.object.store(widget);
  std::optional<Gtk::Label> wrappedOnTheWorker;
  std::thread worker([&] {
    holdsReadings = true;
    wrappedOnTheWorker = Lumo::Base::refObject<Gtk::Label>(GTK_LABEL(widget));
    holdsReadings = false;
    if (!heldReading.held.load()) heldReading.made.release();
  });
  heldReading.made.acquire();
  gtk_widget_destroy(widget);
  heldReading.goOn.release();
  worker.join();
  heldReading.object.store(nullptr);

  ASSERT_TRUE(heldReading.held.load()) << "the worker's meeting read no mark of the widget";
  EXPECT_TRUE(Gtk::Guards::isDestroyed(G_OBJECT(widget)));
  EXPECT_FALSE(Lumo::Base::detail::metLately(widget));
  ASSERT_TRUE(wrappedOnTheWorker.has_value());
  EXPECT_EQ(*wrappedOnTheWorker, label);
}

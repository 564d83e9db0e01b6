// The last reference of a widget a wrapper lets go, let go as GTK lets go of
// the widgets it owns where a plain unref breaks.
//
// GObject holds back an object's notifications while the dispose of its last
// unref runs, and drops them after it. An icon view's accessible (made as an
// item's selection changes, or when asked for) keeps a weak pointer on the
// view's model, and takes it away only when it hears the view's
// "notify::model", which the view's dispose sends as it lets the model go.
// In the dispose of a last unref that notification never comes: the
// accessible is freed with its pointer still on the model, and the model's
// own last unref writes into freed memory. GTK lets go of the widgets it
// owns by gtk_widget_destroy, a dispose run with the reference held, where
// notifications go out; the binding does the same for a widget of such a
// class when its wrapper holds the last reference: the dispose runs with the
// reference held, then the reference goes. A "destroy" handler runs there,
// where the last unref would have run it, and only there: the dispose the
// unref then runs finds the handlers gone. A widget GTK destroyed already is
// let go the same way, as it may have been given a model again; one another
// reference keeps is not touched.
//
// The classes are those of GTK's widgets that take a model, a buffer, an
// adjustment or a completion, and leave a pointer behind in memory freed by
// their last unref after the uses that make an accessible or a weak pointer
// (a selection, a cursor, focus, a completion, a search, the accessible
// asked for): of them all, the icon view alone; the others let their models
// go cleanly from any dispose. A program's own subclass of one is let go as
// its class.
//
// The release is chosen as the binding meets the object (the destruction
// mark's meeting asks `releaseOf`), so that a plain release costs nothing
// more; the release of such a widget asks GLib's count. The decision is kept
// by the object's type in a fixed table, whatever the program's size, and
// GLib is asked only of a type not seen lately. No type is registered here:
// a class GTK has not made yet has no instance, and its name finds nothing.

#include <glib-object.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "LastReleases.hpp"
#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk {

namespace {

constexpr const char* classesLetGoByDispose[] = {"GtkIconView"};

bool isLetGoByDispose(GType type) noexcept {
  for (const char* name : classesLetGoByDispose) {
    const GType letGo = g_type_from_name(name);
    if (letGo != 0 && g_type_is_a(type, letGo)) return true;
  }
  return false;
}

// Each entry: a type, with its lowest bit set when it is let go by its
// dispose. A type is the address of GLib's node of it, or a fundamental's
// number shifted by two: its lowest bit is always clear. One word an entry,
// so that a release on another thread reads a whole entry or none.
constexpr std::size_t decisionSlots = 64;
constexpr std::uintptr_t letGoBit = 1;
constinit std::array<std::atomic<std::uintptr_t>, decisionSlots> decisions{};

std::atomic<std::uintptr_t>& decisionOf(GType type) noexcept { return decisions[(type >> 4) % decisionSlots]; }

// Out of line, so that a release that finds another reference is a load, a
// comparison and GLib's unref.
[[gnu::noinline]] void letGoByDispose(::GObject* object) noexcept {
  g_object_run_dispose(object);
  g_object_unref(object);
}

// Whether a last reference of `object`'s type is let go by its dispose.
bool disposedFirst(GType type) noexcept {
  const std::uintptr_t known = decisionOf(type).load(std::memory_order_relaxed);
  if (known == type) [[likely]] return false;
  if (known == (type | letGoBit)) return true;
  const bool byDispose = isLetGoByDispose(type);
  decisionOf(type).store(type | (byDispose ? letGoBit : 0), std::memory_order_relaxed);
  return byDispose;
}

// The release of a wrapper over an object let go by its dispose: the dispose
// runs only where the wrapper's reference is the last.
void releaseByDispose(void* object) noexcept {
  auto* instance = static_cast<::GObject*>(object);
  if (__atomic_load_n(&instance->ref_count, __ATOMIC_RELAXED) == 1) return letGoByDispose(instance);
  g_object_unref(instance);
}

}  // namespace

Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept {
  return disposedFirst(G_TYPE_FROM_INSTANCE(object)) ? releaseByDispose : g_object_unref;
}

namespace {

// A last reference, of any object: the runtime's release of a copy of a
// borrowed wrapper hands it here.
void letGo(void* object) noexcept { releaseOf(static_cast<::GObject*>(object))(object); }

// Set as the library loads: it records a function of the binding's own and
// asks nothing of GLib, and no wrapper exists before.
const bool lastReleaseSet = (Lumo::Base::detail::lastRelease = letGo, true);

}  // namespace

}  // namespace Lumo::Gtk

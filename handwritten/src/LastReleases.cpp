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
// class when what its wrapper lets go is the last reference from outside the
// widget: the dispose runs with the reference held, then the reference goes.
// A "destroy" handler runs there, where the last unref would have run it,
// and only there: the dispose the unref then runs finds the handlers gone. A
// widget GTK destroyed already is let go the same way, as it may have been
// given a model again; one another holder keeps is not touched.
//
// A tree view and an icon view hold references on themselves: the row
// references of their cursor, anchor, top row, drag destination and the row
// they are to scroll to (a cursor set, a row selected, a scroll, being laid
// out in a window) are made with the view as their proxy, and GTK's row
// reference holds a reference on its proxy. Only the view's dispose frees
// them. When a wrapper's reference is the last from outside, the count is
// one more than those: a plain unref leaves the view alive with its model,
// and the model's next removal of such a row has the view's own
// "row-deleted" handler free the reference, drop the view's last reference
// and read on in the freed view. So the view is let go by its dispose when
// its count is one more than the references it holds on itself.
//
// The classes are those of GTK's widgets that take a model, a buffer, an
// adjustment or a completion, and either leave a pointer behind in memory
// freed by their last unref or keep references on themselves after the uses
// (a selection, a cursor, a scroll, show and layout in a window, focus, a
// completion, a search, a drag destination, a tooltip, the accessible asked
// for): the icon view for both, the tree view for its references. The
// others let their models go cleanly from any dispose and hold nothing on
// themselves once out of their windows (toplevels aside, which GTK's own
// list keeps until they are destroyed). A program's own subclass of one is
// let go as its class.
//
// The release is chosen as the binding meets the object (the destruction
// mark's meeting asks `releaseOf`), so that a plain release costs nothing
// more; the release of such a widget asks GLib's count, and only where the
// count is above one, the view's list of its row references. The decision
// is kept by the object's type in a fixed table, whatever the program's
// size, and GLib is asked only of a type not seen lately. No type is
// registered here: a class GTK has not made yet has no instance, and its
// name finds nothing.

#include <glib-object.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "LastReleases.hpp"
#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk {

namespace {

constexpr const char* classesLetGoByDispose[] = {"GtkIconView", "GtkTreeView"};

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

// The row references whose proxy is `object`, up to `bound`. GTK keeps them
// in a list under the proxy's "gtk-tree-row-refs", a record whose first
// member is the list (unchanged through GTK 2 and 3), and each of them holds
// a reference on the proxy until it is freed. Only references made with the
// object as their proxy are listed there: a view is no model, so no plain row
// reference over a model is listed on it. Proxy references are made by the
// proxy for its own rows (the binding offers no way to make one), so each is
// a reference the view holds on itself. The quark is GTK's, interned as it
// makes the first list: until then no object has a list.
guint rowReferencesOn(::GObject* object, guint bound) noexcept {
  static constinit std::atomic<GQuark> known{0};
  GQuark quark = known.load(std::memory_order_relaxed);
  if (quark == 0) [[unlikely]] {
    quark = g_quark_try_string("gtk-tree-row-refs");
    if (quark == 0) return 0;
    known.store(quark, std::memory_order_relaxed);
  }
  struct RowReferences {
    GSList* list;
  };
  const auto* references = static_cast<const RowReferences*>(g_object_get_qdata(object, quark));
  if (references == nullptr) return 0;
  guint count = 0;
  for (const GSList* entry = references->list; entry != nullptr && count <= bound; entry = entry->next) ++count;
  return count;
}

}  // namespace

// The release of a wrapper over an object let go by its dispose: the dispose
// runs only where the wrapper's reference is the last from outside the
// object, what else keeps it being the references it holds on itself. Run on
// GTK's thread, where the control block hands every release: nothing else
// changes the count or the list meanwhile.
void releaseByDispose(void* object) noexcept {
  auto* instance = static_cast<::GObject*>(object);
  const guint count = __atomic_load_n(&instance->ref_count, __ATOMIC_RELAXED);
  if (count == 1 || rowReferencesOn(instance, count) == count - 1) return letGoByDispose(instance);
  g_object_unref(instance);
}

Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept {
  return disposedFirst(G_TYPE_FROM_INSTANCE(object)) ? releaseByDispose : g_object_unref;
}

namespace {

// A reference of any object the runtime cannot tell a plain unref lets go
// (the last one, or one of an object not met lately): its release of a copy
// of a borrowed wrapper hands it here.
void letGo(void* object) noexcept { releaseOf(static_cast<::GObject*>(object))(object); }

// Set as the library loads: it records a function of the binding's own and
// asks nothing of GLib, and no wrapper exists before.
const bool lastReleaseSet = (Lumo::Base::detail::lastRelease = letGo, true);

}  // namespace

}  // namespace Lumo::Gtk

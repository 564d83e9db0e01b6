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
// mark's meeting asks `meetingOf`), so that a plain release costs nothing
// more; the release of such a widget asks GLib's count, and only where the
// count is above one and the widget is in no container, the view's list of
// its row references. The decision, with whether the type is a widget's, is
// kept by the object's type in a fixed table, whatever the program's size,
// and GLib is asked only of a type not seen lately. No type is registered
// here: a class GTK has not made yet has no instance, and its name finds
// nothing.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "LastReleases.hpp"
#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk {

namespace {

constexpr const char* classesLetGoByDispose[] = {"GtkIconView", "GtkTreeView"};

// A type of GTK's once GTK has registered it, asked for by name until then.
GType registered(std::atomic<GType>& known, const char* name) noexcept {
  GType type = known.load(std::memory_order_relaxed);
  if (type == 0) [[unlikely]] {
    type = g_type_from_name(name);
    known.store(type, std::memory_order_relaxed);
  }
  return type;
}

// Before GTK registers GtkWidget, no type is a widget, nor ever becomes one:
// a type's ancestors are fixed as it is registered.
Meeting meetingAsked(GType type) noexcept {
  static constinit std::atomic<GType> widget{0};
  static constinit std::array<std::atomic<GType>, std::size(classesLetGoByDispose)> letGo{};
  const GType widgetType = registered(widget, "GtkWidget");
  if (widgetType == 0 || !g_type_is_a(type, widgetType)) return Meeting::NotWidget;
  for (std::size_t i = 0; i < letGo.size(); ++i) {
    const GType letGoType = registered(letGo[i], classesLetGoByDispose[i]);
    if (letGoType != 0 && g_type_is_a(type, letGoType)) return Meeting::LetGoByDispose;
  }
  return Meeting::Widget;
}

// Out of line, so that a release that finds another reference is a load, a
// comparison and GLib's unref.
[[gnu::noinline]] void letGoByDispose(::GObject* object) noexcept {
  g_object_run_dispose(object);
  g_object_unref(object);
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
// changes the count or the list meanwhile. A parent holds a reference of its
// own on its child, so a widget in a container is kept by another holder,
// and its list is not asked.
void releaseByDispose(void* object) noexcept {
  auto* instance = static_cast<::GObject*>(object);
  const guint count = __atomic_load_n(&instance->ref_count, __ATOMIC_RELAXED);
  if (count == 1) return letGoByDispose(instance);
  // A widget by its type already: no cast asks GLib again.
  auto* widget = reinterpret_cast<GtkWidget*>(instance);
  if (gtk_widget_get_parent(widget) == nullptr && rowReferencesOn(instance, count) == count - 1) {
    return letGoByDispose(instance);
  }
  g_object_unref(instance);
}

namespace detail {

constinit std::array<std::atomic<std::uintptr_t>, decisionSlots> decisions{};

Meeting meetingRecorded(GType type) noexcept {
  const Meeting meeting = meetingAsked(type);
  decisionOf(type).store(type | static_cast<std::uintptr_t>(meeting), std::memory_order_relaxed);
  return meeting;
}

}  // namespace detail

Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept {
  return meetingOf(G_TYPE_FROM_INSTANCE(object)) == Meeting::LetGoByDispose ? releaseByDispose : g_object_unref;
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

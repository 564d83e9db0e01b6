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
// A tree view and an icon view hold references on themselves, and are let
// go by their dispose where only those keep them as their last wrapper goes,
// or as what kept them then lets go (SelfHeldViews.cpp). A builder lets go
// of its objects by a plain unref: its wrappers' release tells the views the
// library keeps for another holder.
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
constexpr const char* classesHoldingObjects[] = {"GtkBuilder"};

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
  static constinit std::array<std::atomic<GType>, std::size(classesHoldingObjects)> holding{};
  for (std::size_t i = 0; i < holding.size(); ++i) {
    const GType holdingType = registered(holding[i], classesHoldingObjects[i]);
    if (holdingType != 0 && g_type_is_a(type, holdingType)) return Meeting::Holder;
  }
  const GType widgetType = registered(widget, "GtkWidget");
  if (widgetType == 0 || !g_type_is_a(type, widgetType)) return Meeting::NotWidget;
  for (std::size_t i = 0; i < letGo.size(); ++i) {
    const GType letGoType = registered(letGo[i], classesLetGoByDispose[i]);
    if (letGoType != 0 && g_type_is_a(type, letGoType)) return Meeting::LetGoByDispose;
  }
  return Meeting::Widget;
}

}  // namespace

namespace detail {

constinit std::array<std::atomic<std::uintptr_t>, decisionSets * decisionWays> decisions{};

// The type decided now goes first in its set, the one there second; the
// second is forgotten. An entry is read whole on any thread: one moved or
// forgotten meanwhile is found or asked again, never read wrong.
Meeting meetingRecorded(GType type) noexcept {
  const Meeting meeting = meetingAsked(type);
  std::atomic<std::uintptr_t>* set = decisionSetOf(type);
  set[1].store(set[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
  set[0].store(type | static_cast<std::uintptr_t>(meeting), std::memory_order_relaxed);
  return meeting;
}

}  // namespace detail

Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept {
  switch (meetingOf(G_TYPE_FROM_INSTANCE(object))) {
    case Meeting::LetGoByDispose: return releaseByDispose;
    case Meeting::Holder: return releaseHolder;
    default: return g_object_unref;
  }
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

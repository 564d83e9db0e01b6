// Each class of the three takes the show and map functions GTK gave it, and
// the function through which GtkContainer walks its children, with ones of
// the library's own, which tell of the widget and then call what the class
// held. The classes below it made before hold what it held, and are given
// the library's too; those made later copy them from their class, as
// GObject makes a class from the one above it. A class below that set a
// function of its own calls the one above as it chains up: the library's.
//
// Only functions GTK set, and call whatever the program does, are taken:
// GLib passes by a signal whose class function is none and that nothing
// else hears (the three's "parent-set" and "hierarchy-changed"), and a
// function the library put there would have GLib emit it in full, taking a
// reference to each argument, a container finalized as it takes its child
// out among them. Nor is GObject's dispatch of changed properties taken:
// GLib notifies an object's property through it only where its class's is
// not GObject's own or something listens, and so would pass every
// notification of every such widget down its slow path.
//
// A widget come into a window is told by its children's walk: GTK walks the
// children of each container it puts in a toplevel's tree, internal ones
// included, as it tells them of their new hierarchy (and hears each, in C,
// as "hierarchy-changed", which GLib passes by for these classes). That walk
// is GTK's own function, which hands itself and its record of the change on
// to each container below: a walk the widget's class makes through the
// library's function (no subclass's own in between, which may hand GTK's
// function on under one of its own) with a function that is not GTK's, or
// with no data, is another (a C part's, or GTK's passing a style down), and
// asks nothing. Other walks (its sensitivity told its children, a subclass's)
// ask a view the search walks already no more, and one in no toplevel's
// tree its toplevel.
//
// A function found in a class that is not GTK's or GObject's (a module's or
// a program's wrapper put in before) is left where it is (GtkClasses.hpp):
// a view's show or map is then heard by an emission hook instead, for
// every widget; its coming to a window is not seen by its walk.
#include "ViewClasses.hpp"

#include <glib-object.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

#include "GtkClasses.hpp"
#include "Lumo/Base/LoadedObjects.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Gtk::Guards::ViewClasses {

namespace {

constexpr std::array<const char*, 3> classNames{"GtkTreeView", "GtkIconView", "GtkComboBox"};
constexpr std::size_t classCount = classNames.size();

constinit Seen seenBy = nullptr;
constinit Walked walkedBy = nullptr;

// Where GTK's code is loaded, its walks' functions among it: read off the
// walk GTK gave a class, whose object holds them (none until then).
constinit Lumo::Base::detail::LoadedSpan gtkCode{};

using WidgetFunction = void (*)(GtkWidget*);
using ForallFunction = void (*)(GtkContainer*, gboolean, GtkCallback, gpointer);

// What each class held before the library's functions took its slots.
struct Held {
  WidgetFunction show = nullptr;
  WidgetFunction map = nullptr;
  ForallFunction forall = nullptr;
};
constinit std::array<Held, classCount> held{};

template <std::size_t C>
void forall(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data);

// Whether a walk of `widget`'s children, internal ones included, calling
// `callback` with `data`, may be GTK's telling it of a new hierarchy: read
// from the instance's class and the two pointers alone, unchecked. Where
// the instance's class walks through another function (a subclass's own,
// which chains up to the library's), the callback may be one of that
// function's standing in for GTK's: asked.
template <std::size_t C>
bool mayTellHierarchy(GtkWidget* widget, GtkCallback callback, gpointer data) {
  const auto* klass = reinterpret_cast<const GtkContainerClass*>(G_OBJECT_GET_CLASS(widget));
  if (klass->forall != forall<C>) return true;
  return data != nullptr && (gtkCode.end == 0 || gtkCode.holds(reinterpret_cast<const void*>(callback)));
}

// Whether `widget` has come into a toplevel's tree unseen, as this walk may
// tell: not walked by the search yet, not being destroyed, and under a
// toplevel now. The cheapest questions first: most walks stop at the
// first or the second, and GTK's checked lookup of the toplevel and its
// question whether that is one cost some 180 instructions.
template <std::size_t C>
bool cameUnseen(GtkWidget* widget, GtkCallback callback, gpointer data) {
  return mayTellHierarchy<C>(widget, callback, data) && !walkedBy(widget) && !gtk_widget_in_destruction(widget) &&
         gtk_widget_is_toplevel(gtk_widget_get_toplevel(widget));
}

// The container GTK walks, unchecked: GTK hands its own class's instance.
template <std::size_t C>
void forall(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data) {
  auto* widget = reinterpret_cast<GtkWidget*>(container);
  if (internals && cameUnseen<C>(widget, callback, data)) seenBy(widget);
  if (held[C].forall != nullptr) held[C].forall(container, internals, callback, data);
}

template <std::size_t C>
void show(GtkWidget* widget) {
  seenBy(widget);
  if (held[C].show != nullptr) held[C].show(widget);
}

template <std::size_t C>
void map(GtkWidget* widget) {
  seenBy(widget);
  if (held[C].map != nullptr) held[C].map(widget);
}

template <std::size_t... C>
constexpr auto functionsOf(std::index_sequence<C...>) {
  return std::array<Held, classCount>{Held{show<C>, map<C>, forall<C>}...};
}
constexpr std::array<Held, classCount> own = functionsOf(std::make_index_sequence<classCount>());

gboolean heard(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 1) return TRUE;
  if (auto* widget = static_cast<GtkWidget*>(g_value_peek_pointer(&values[0]))) seenBy(widget);
  return TRUE;
}

// The hook standing in for a class function found wrapped: once a signal.
void hookSignal(const char* signal) {
  static std::array<bool, 2> hooked{};
  static constexpr std::array<const char*, 2> signals{"show", "map"};
  for (std::size_t i = 0; i < signals.size(); ++i) {
    if (std::strcmp(signals[i], signal) != 0 || std::exchange(hooked[i], true)) continue;
    g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, heard, nullptr, nullptr);
  }
}

// Takes `slot` of `klass`, the class of `type`, and of the classes below it
// that hold what it held, for `ours`, keeping what it held in `kept`; where
// that is not GTK's or GObject's, leaves it, and hooks `signal` if given.
template <class Class, class Function>
void takeSlot(GType type, Class* klass, Function Class::*slot, Function& kept, Function ours, const char* signal) {
  const Function found = klass->*slot;
  if (found == ours) return;
  if (!GtkClasses::isGtks(reinterpret_cast<const void*>(found))) {
    if (signal != nullptr) hookSignal(signal);
    return;
  }
  kept = found;
  klass->*slot = ours;
  GtkClasses::eachClassBelow(type, [&](gpointer made) {
    auto* below = static_cast<Class*>(made);
    if (below->*slot == found) below->*slot = ours;
  });
}

constinit std::mutex taking;

// Notes where GTK's code is loaded from the first walk GTK gave one of the
// classes: the object of a function of GTK's own, which an address taken of
// one GTK exports may not be (a program's own entry stands for it where the
// program is linked to a fixed address).
void noteGtkCode(ForallFunction found) {
  const auto* function = reinterpret_cast<const void*>(found);
  if (gtkCode.end != 0 || found == nullptr || !GtkClasses::isGtks(function)) return;
  gtkCode = Lumo::Base::detail::loadedSpanOf(function);
}

// Gives the class of `type`, the class of `classNames[at]`, and those below
// it the library's functions.
void take(GType type, GtkWidgetClass* klass, std::size_t at) {
  const std::lock_guard lock(taking);
  takeSlot(type, klass, &GtkWidgetClass::show, held[at].show, own[at].show, "show");
  takeSlot(type, klass, &GtkWidgetClass::map, held[at].map, own[at].map, "map");
  noteGtkCode(GTK_CONTAINER_CLASS(klass)->forall);
  takeSlot(type, GTK_CONTAINER_CLASS(klass), &GtkContainerClass::forall, held[at].forall,
           own[at].forall, nullptr);
}

template <std::size_t At>
void takeClass(GType type, gpointer klass) {
  take(type, static_cast<GtkWidgetClass*>(klass), At);
}

template <std::size_t... At>
void waitForClasses(std::index_sequence<At...>) {
  (..., GtkClasses::whenMade(classNames[At], takeClass<At>));
}

}  // namespace

void watch(Seen seen, Walked walked) {
  static std::once_flag watched;
  std::call_once(watched, [seen, walked] {
    seenBy = seen;
    walkedBy = walked;
    // The classes hold the library's functions for the process's life: the
    // library stays loaded past a plugin's closing that brought it.
    Lumo::Base::detail::keepModuleLoaded(reinterpret_cast<const void*>(&heard));
    waitForClasses(std::make_index_sequence<classCount>());
  });
}

}  // namespace Lumo::Gtk::Guards::ViewClasses

// Each class of the three takes the show and map functions GTK gave it, and
// the function through which GObject tells of its changed properties, with
// ones of the library's own, which tell of the widget and then call what the
// class held. The classes below it made before hold what it held, and are
// given the library's too; those made later copy them from their class, as
// GObject makes a class from the one above it. A class below that set a
// function of its own calls the one above as it chains up: the library's.
//
// Only functions GTK or GObject set, and call whatever the program does,
// are taken: GLib passes by a signal whose class function is none and that
// nothing else hears (the three's "parent-set", and "notify"), and a
// function the library put there would have GLib emit it in full, taking a
// reference to each argument, a container finalized as it takes its child
// out among them. A widget given a parent is told by GObject's dispatch of
// its "parent" property, which GTK notifies as it sets one and GObject
// dispatches to the class whether anything listens or not.
//
// A function found in a class that is not GTK's or GObject's (a module's or
// a program's wrapper put in before) is left where it is (GtkClasses.hpp):
// a view's show or map is then heard by an emission hook instead, for
// every widget; its being given a parent is not seen.
#include "ViewClasses.hpp"

#include <glib-object.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

#include "GtkClasses.hpp"
#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Gtk::Guards::ViewClasses {

namespace {

constexpr std::array<const char*, 3> classNames{"GtkTreeView", "GtkIconView", "GtkComboBox"};
constexpr std::size_t classCount = classNames.size();

constinit Seen seenBy = nullptr;

// GtkWidget's "parent" property, as GObject hands it to the dispatch.
constinit GParamSpec* parentProperty = nullptr;

using WidgetFunction = void (*)(GtkWidget*);
using DispatchFunction = void (*)(::GObject*, guint, GParamSpec**);

// What each class held before the library's functions took its slots.
struct Held {
  WidgetFunction show = nullptr;
  WidgetFunction map = nullptr;
  DispatchFunction dispatch = nullptr;
};
constinit std::array<Held, classCount> held{};

// A widget given a parent (not one taken out of its parent).
template <std::size_t C>
void dispatch(::GObject* object, guint count, GParamSpec** properties) {
  for (guint i = 0; i < count; ++i) {
    if (properties[i] != parentProperty) continue;
    if (gtk_widget_get_parent(GTK_WIDGET(object)) != nullptr) seenBy(GTK_WIDGET(object));
    break;
  }
  if (held[C].dispatch != nullptr) held[C].dispatch(object, count, properties);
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
  return std::array<Held, classCount>{Held{show<C>, map<C>, dispatch<C>}...};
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

// Gives the class of `type`, the class of `classNames[at]`, and those below
// it the library's functions.
void take(GType type, GtkWidgetClass* klass, std::size_t at) {
  const std::lock_guard lock(taking);
  takeSlot(type, klass, &GtkWidgetClass::show, held[at].show, own[at].show, "show");
  takeSlot(type, klass, &GtkWidgetClass::map, held[at].map, own[at].map, "map");
  takeSlot(type, &klass->parent_class, &GObjectClass::dispatch_properties_changed, held[at].dispatch,
           own[at].dispatch, nullptr);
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

void watch(Seen seen) {
  static std::once_flag watched;
  std::call_once(watched, [seen] {
    seenBy = seen;
    parentProperty = g_object_class_find_property(G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WIDGET)), "parent");
    // The classes hold the library's functions for the process's life: the
    // library stays loaded past a plugin's closing that brought it.
    Lumo::Base::detail::keepModuleLoaded(reinterpret_cast<const void*>(&heard));
    waitForClasses(std::make_index_sequence<classCount>());
  });
}

}  // namespace Lumo::Gtk::Guards::ViewClasses

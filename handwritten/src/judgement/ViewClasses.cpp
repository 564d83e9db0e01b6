// Each class of the three takes the parent-set, show and map functions GTK
// gave it with one of the library's own, which tells of the widget and then
// calls GTK's. The classes below it made before hold what it held, and are
// given the library's too; those made later copy it from their class, as
// GObject makes a class from the one above it. A class below that set a
// function of its own calls the one above as it chains up: the library's.
//
// A function found in a class that is not GTK's (a module's or a program's
// wrapper put in before) is left where it is (GtkClasses.hpp): that signal
// is then heard by an emission hook instead, for every widget.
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

using ParentSetFunction = void (*)(GtkWidget*, GtkWidget*);
using WidgetFunction = void (*)(GtkWidget*);

// What each class held before the library's functions took its slots.
struct Held {
  ParentSetFunction parentSet = nullptr;
  WidgetFunction show = nullptr;
  WidgetFunction map = nullptr;
};
constinit std::array<Held, classCount> held{};

// A widget given a parent (not one taken out of its parent), as a
// container's "add" gives it one.
template <std::size_t C>
void parentSet(GtkWidget* widget, GtkWidget* previous) {
  if (gtk_widget_get_parent(widget) != nullptr) seenBy(widget);
  if (held[C].parentSet != nullptr) held[C].parentSet(widget, previous);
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
  return std::array<Held, classCount>{Held{parentSet<C>, show<C>, map<C>}...};
}
constexpr std::array<Held, classCount> own = functionsOf(std::make_index_sequence<classCount>());

gboolean heard(GSignalInvocationHint*, guint count, const GValue* values, gpointer parentSet) {
  if (count < 1) return TRUE;
  auto* widget = static_cast<GtkWidget*>(g_value_peek_pointer(&values[0]));
  if (widget != nullptr && (parentSet == nullptr || gtk_widget_get_parent(widget) != nullptr)) seenBy(widget);
  return TRUE;
}

// The hook standing in for a class function found wrapped: once a signal.
void hookSignal(const char* signal) {
  static std::array<bool, 3> hooked{};
  static constexpr std::array<const char*, 3> signals{"parent-set", "show", "map"};
  for (std::size_t i = 0; i < signals.size(); ++i) {
    if (std::strcmp(signals[i], signal) != 0 || std::exchange(hooked[i], true)) continue;
    const bool parentSet = i == 0;
    g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, heard,
                               parentSet ? GUINT_TO_POINTER(1) : nullptr, nullptr);
  }
}

template <class Function>
void takeSlot(GType type, GtkWidgetClass* klass, Function GtkWidgetClass::*slot, Function& kept, Function ours,
              const char* signal) {
  const Function found = klass->*slot;
  if (found == ours) return;
  if (!GtkClasses::isGtks(reinterpret_cast<const void*>(found))) return hookSignal(signal);
  kept = found;
  klass->*slot = ours;
  GtkClasses::eachClassBelow(type, [&](gpointer made) {
    auto* below = static_cast<GtkWidgetClass*>(made);
    if (below->*slot == found) below->*slot = ours;
  });
}

constinit std::mutex taking;

// Gives the class of `type`, the class of `classNames[at]`, and those below
// it the library's functions.
void take(GType type, GtkWidgetClass* klass, std::size_t at) {
  const std::lock_guard lock(taking);
  takeSlot(type, klass, &GtkWidgetClass::parent_set, held[at].parentSet, own[at].parentSet, "parent-set");
  takeSlot(type, klass, &GtkWidgetClass::show, held[at].show, own[at].show, "show");
  takeSlot(type, klass, &GtkWidgetClass::map, held[at].map, own[at].map, "map");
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
    // The classes hold the library's functions for the process's life: the
    // library stays loaded past a plugin's closing that brought it.
    Lumo::Base::detail::keepModuleLoaded(reinterpret_cast<const void*>(&heard));
    waitForClasses(std::make_index_sequence<classCount>());
  });
}

}  // namespace Lumo::Gtk::Guards::ViewClasses

#include "GtkClasses.hpp"

#include <gtk/gtk.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

#include "Lumo/Base/LoadedObjects.hpp"

namespace Lumo::Gtk::Guards::GtkClasses {

namespace {

struct Waiting {
  const char* name;
  ClassMade then;
};

constinit std::mutex waitingMutex;
constinit std::array<Waiting, 8> waiting{};
constinit std::size_t waitingCount = 0;
constinit bool checking = false;  // the interface check is added

gpointer madeClass(const char* name, GType* type) {
  *type = g_type_from_name(name);
  return *type != 0 ? g_type_class_peek(*type) : nullptr;
}

// Takes out of the waiting those for `name` (all, where none is given).
std::size_t takeWaiting(const char* name, std::array<ClassMade, 8>& then) {
  const std::lock_guard lock(waitingMutex);
  std::size_t taken = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < waitingCount; ++i) {
    if (std::strcmp(waiting[i].name, name) == 0) {
      then[taken++] = waiting[i].then;
    } else {
      waiting[kept++] = waiting[i];
    }
  }
  waitingCount = kept;
  return taken;
}

void run(const char* name, GType type, gpointer klass) {
  std::array<ClassMade, 8> then{};
  const std::size_t count = takeWaiting(name, then);
  for (std::size_t i = 0; i < count; ++i) then[i](type, klass);
}

// GObject calls this after each interface of each class is set up (a class
// that implements one itself); a class's own are set up right after its
// class functions, and before any class below it is made. GObject holds
// the class as set up only once its interfaces are: until then the class
// is asked of the set-up under way, which hands it back as it is.
void atClass(gpointer, gpointer vtable) {
  const GType type = static_cast<GTypeInterface*>(vtable)->g_instance_type;
  const char* name = g_type_name(type);
  {
    const std::lock_guard lock(waitingMutex);
    bool wanted = false;
    for (std::size_t i = 0; i < waitingCount && !wanted; ++i) wanted = std::strcmp(waiting[i].name, name) == 0;
    if (!wanted) return;
  }
  gpointer klass = g_type_class_ref(type);
  run(name, type, klass);
  g_type_class_unref(klass);
}

}  // namespace

bool isGtks(const void* function) {
  using Lumo::Base::detail::loadedSpanOf;
  static const Lumo::Base::detail::LoadedSpan gtk = loadedSpanOf(reinterpret_cast<const void*>(&gtk_widget_show));
  static const Lumo::Base::detail::LoadedSpan gobject = loadedSpanOf(reinterpret_cast<const void*>(&g_object_new));
  return function == nullptr || gtk.holds(function) || gobject.holds(function);
}

void whenMade(const char* name, ClassMade then) {
  GType type = 0;
  // Asked for by name, so that no type is registered here.
  if (gpointer klass = madeClass(name, &type)) return then(type, klass);
  bool check = false;
  {
    const std::lock_guard lock(waitingMutex);
    if (waitingCount == waiting.size()) std::terminate();  // the library's units wait for a few classes
    waiting[waitingCount++] = {name, then};
    check = !std::exchange(checking, true);
  }
  if (check) g_type_add_interface_check(nullptr, atClass);
  // Made on another thread meanwhile, it may have passed the check by.
  if (gpointer klass = madeClass(name, &type)) run(name, type, klass);
}

}  // namespace Lumo::Gtk::Guards::GtkClasses

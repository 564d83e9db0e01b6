#include "WidgetClasses.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

namespace Lumo::Gtk::Guards::WidgetClasses {

namespace {

// A class of GTK's that hooks of the library's units wait for, by its name.
// Each implements an interface itself (GtkBuildable), so GObject tells when
// it is set up (atClass).
struct Waiting {
  const char* name;
  std::array<WidgetClassHook, 4> then{};
  std::size_t count = 0;
};

constinit std::mutex waitingMutex;
constinit Waiting widgetWaiting{"GtkWidget"};
constinit Waiting containerWaiting{"GtkContainer"};
constinit bool checking = false;  // the interface check is added

bool classExists(const Waiting& waiting) {
  const GType type = g_type_from_name(waiting.name);
  return type != 0 && g_type_class_peek(type) != nullptr;
}

void runWaiting(Waiting& waiting, GType type, GObjectClass* klass) {
  std::array<WidgetClassHook, 4> then;
  std::size_t count = 0;
  {
    const std::lock_guard lock(waitingMutex);
    then = waiting.then;
    count = std::exchange(waiting.count, 0);
  }
  for (std::size_t i = 0; i < count; ++i) then[i](type, klass);
}

void runWaitingNow(Waiting& waiting) {
  const GType type = g_type_from_name(waiting.name);
  runWaiting(waiting, type, static_cast<GObjectClass*>(g_type_class_peek(type)));
}

// GObject calls this after each interface of each class is set up (a class
// that implements one itself, as GtkWidget and GtkContainer do); a class's
// own are set up right after it, and before any class below it is made.
// GObject holds the class as set up only once its interfaces are: until then
// the class is asked of the set-up under way, which hands it back as it is.
extern "C" void atClass(gpointer, gpointer vtable) {
  const GType instanceType = static_cast<GTypeInterface*>(vtable)->g_instance_type;
  const char* name = g_type_name(instanceType);
  for (Waiting* waiting : {&widgetWaiting, &containerWaiting}) {
    if (std::strcmp(name, waiting->name) != 0) continue;
    gpointer klass = g_type_class_ref(instanceType);
    runWaiting(*waiting, instanceType, static_cast<GObjectClass*>(klass));
    g_type_class_unref(klass);
  }
}

void whenClassExists(Waiting& waiting, WidgetClassHook then) {
  // Asked for by name, so that no type is registered here.
  if (classExists(waiting)) {
    const GType type = g_type_from_name(waiting.name);
    return then(type, static_cast<GObjectClass*>(g_type_class_peek(type)));
  }
  bool check = false;
  {
    const std::lock_guard lock(waitingMutex);
    if (waiting.count == waiting.then.size()) std::terminate();  // the library's units wait with two a class
    waiting.then[waiting.count++] = then;
    check = !std::exchange(checking, true);
  }
  if (check) g_type_add_interface_check(nullptr, atClass);
  // Made on another thread meanwhile, it may have passed the check by.
  if (classExists(waiting)) runWaitingNow(waiting);
}

}  // namespace

void whenWidgetClassExists(WidgetClassHook then) { whenClassExists(widgetWaiting, then); }

void whenContainerClassExists(WidgetClassHook then) { whenClassExists(containerWaiting, then); }

}  // namespace Lumo::Gtk::Guards::WidgetClasses

#include "WidgetClasses.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

namespace Lumo::Gtk::Guards::WidgetClasses {

namespace {

bool widgetClassExists() {
  const GType widgetType = g_type_from_name("GtkWidget");
  return widgetType != 0 && g_type_class_peek(widgetType) != nullptr;
}

// What waits for GtkWidget's class: a hook of each of the library's units
// that needs it.
struct Waiting {
  std::mutex mutex;
  std::array<WidgetClassHook, 4> then{};
  std::size_t count = 0;
  bool checking = false;  // the interface check is added
};
constinit Waiting waiting;

void runWaiting(GType widgetType, GObjectClass* widgetClass) {
  std::array<WidgetClassHook, 4> then;
  std::size_t count = 0;
  {
    const std::lock_guard lock(waiting.mutex);
    then = waiting.then;
    count = std::exchange(waiting.count, 0);
  }
  for (std::size_t i = 0; i < count; ++i) then[i](widgetType, widgetClass);
}

void runWaitingNow() {
  const GType widgetType = g_type_from_name("GtkWidget");
  runWaiting(widgetType, static_cast<GObjectClass*>(g_type_class_peek(widgetType)));
}

// GObject calls this after each interface of each class is set up (a class
// that implements one itself, as GtkWidget does); GtkWidget's own are set
// up right after its class, and before any class below it is made. GObject
// holds the class as set up only once its interfaces are: until then the
// class is asked of the set-up under way, which hands it back as it is.
extern "C" void atWidgetClass(gpointer, gpointer vtable) {
  const GType instanceType = static_cast<GTypeInterface*>(vtable)->g_instance_type;
  if (std::strcmp(g_type_name(instanceType), "GtkWidget") != 0) return;
  gpointer widgetClass = g_type_class_ref(instanceType);
  runWaiting(instanceType, static_cast<GObjectClass*>(widgetClass));
  g_type_class_unref(widgetClass);
}

}  // namespace

void whenWidgetClassExists(WidgetClassHook then) {
  // Asked for by name, so that no type is registered here.
  if (widgetClassExists()) {
    const GType widgetType = g_type_from_name("GtkWidget");
    return then(widgetType, static_cast<GObjectClass*>(g_type_class_peek(widgetType)));
  }
  bool check = false;
  {
    const std::lock_guard lock(waiting.mutex);
    if (waiting.count == waiting.then.size()) std::terminate();  // the library's units wait with two
    waiting.then[waiting.count++] = then;
    check = !std::exchange(waiting.checking, true);
  }
  if (check) g_type_add_interface_check(nullptr, atWidgetClass);
  // Made on another thread meanwhile, it may have passed the check by.
  if (widgetClassExists()) runWaitingNow();
}

}  // namespace Lumo::Gtk::Guards::WidgetClasses

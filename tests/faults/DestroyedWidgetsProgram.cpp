// Widgets of C classes whose dispose reaches GtkWidget's as C programs make
// it reach it, with a module wrapping GtkWidget's own dispose and
// constructed, the classes
// and the module made before the program's first use of the binding or
// after it (the argument: before | after). Every widget the binding met
// that GTK destroyed is refused by an operation GTK crashes in on it,
// naming the operation, and one that lives is taken; the module sees the
// constructions and destructions of the classes made after it, takes itself
// out and is gone,
// and the widgets destroyed after it never call it, as without the library. A program of its own:
// the first use of the binding happens once in a process.
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "DisposeShapes.h"
#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Gtk.hpp"
#include "../support/ProgramChecks.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

using LumoTest::check;
using LumoTest::failures;

// What a call did: "taken", or the operation that refused it and why.
std::string outcome(const std::function<void()>& call) {
  try {
    call();
    return "taken";
  } catch (const lb::Error& e) {
    return std::string(e.operation()) + ": " + e.what();
  }
}

struct Kind {
  const char* name;
  GType (*type)();
  bool textView;  // else an expander
};

const Kind kinds[] = {
    {"an expander keeping its parent's dispose", shapes_kept_expander_get_type, false},
    {"a text view keeping its parent's dispose", shapes_kept_text_view_get_type, true},
    {"an expander whose class_init uses the binding", shapes_calling_expander_get_type, false},
    {"an expander made below that one", shapes_below_calling_expander_get_type, false},
    {"GTK's expander", gtk_expander_get_type, false},
    {"GTK's text view", gtk_text_view_get_type, true},
};

// A widget made in C and handed to the binding.
Gtk::Widget handedOver(GType type) {
  return lb::newObject<Gtk::Widget>(GTK_WIDGET(g_object_new(type, nullptr)));
}

// The operation of the kind GTK crashes in on a destroyed widget, and what
// a refusal of it begins with.
std::string crashingCall(const Kind& kind, const Gtk::Widget& widget) {
  if (kind.textView) {
    return outcome([&] { Gtk::textViewPlaceCursorOnscreen(lb::unsafeCastTo<Gtk::TextView>(widget)); });
  }
  return outcome([&] { Gtk::expanderSetLabel(lb::unsafeCastTo<Gtk::Expander>(widget), "label"); });
}

void destroyedAreRefusedLiveTaken() {
  for (const Kind& kind : kinds) {
    const Gtk::Widget live = handedOver(kind.type());
    const Gtk::Widget destroyed = handedOver(kind.type());
    gtk_widget_destroy(GTK_WIDGET(lb::unsafeManagedPtrCastPtr(destroyed)));
    const std::string operation = kind.textView ? "textViewPlaceCursorOnscreen" : "expanderSetLabel";
    const std::string refusal = crashingCall(kind, destroyed);
    check(refusal.starts_with(operation + ": ") && refusal.find("destroyed") != std::string::npos,
          std::string(kind.name) + ", destroyed, is refused (" + refusal + ")");
    check(crashingCall(kind, live) == "taken", std::string(kind.name) + ", live, is taken");
    gtk_widget_destroy(GTK_WIDGET(lb::unsafeManagedPtrCastPtr(live)));
  }
}

// The program's first use: a wrapper made.
void useTheBinding() { [[maybe_unused]] const Gtk::Adjustment used = Gtk::adjustmentNew(1, 0, 10, 1, 1, 0); }

void makeClasses(bool beforeFirstUse) {
  g_type_class_ref(GTK_TYPE_EXPANDER);
  g_type_class_ref(GTK_TYPE_TEXT_VIEW);
  shapes_install_dispose_module();
  g_type_class_ref(shapes_kept_expander_get_type());
  g_type_class_ref(shapes_kept_text_view_get_type());
  shapes_call_from_class_init(useTheBinding);
  g_type_class_ref(shapes_calling_expander_get_type());
  check(lb::usedYet(), "the binding is used once the class that uses it is made");
  if (beforeFirstUse) check(g_type_class_peek(shapes_below_calling_expander_get_type()) == nullptr, "no class below yet");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view order = argc > 1 ? argv[1] : "";
  if (order != "before" && order != "after") {
    std::fprintf(stderr, "usage: destroyed-widgets before|after\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  const bool before = order == "before";
  if (before) {
    check(!lb::usedYet(), "the binding is not used before the classes are made");
  } else {
    useTheBinding();
  }
  makeClasses(before);
  destroyedAreRefusedLiveTaken();
  // A class made after the module copies its function; those made before
  // hold what GtkWidget's class held then, as without the library.
  const guint seen = shapes_dispose_module_count();
  const guint constructed = shapes_constructed_module_count();
  Gtk::widgetDestroy(handedOver(shapes_plain_widget_get_type()));
  check(shapes_dispose_module_count() > seen, "the module sees the destruction of a class made after it");
  check(shapes_constructed_module_count() > constructed, "the module sees the construction of a class made after it");
  check(shapes_remove_dispose_module(), "the module takes itself out");
  // The module is gone: no destruction of the classes made before it or
  // below GTK's own may call it now.
  for (const Kind& kind : kinds) Gtk::widgetDestroy(handedOver(kind.type()));
  std::printf("destroyed widgets, classes made %s the first use: %d failed checks\n", order.data(), failures);
  return failures == 0 ? 0 : 1;
}

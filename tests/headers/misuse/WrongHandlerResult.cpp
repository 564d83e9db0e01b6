// Does not compile, on purpose: a "button-press-event" handler says whether
// it handled the event, and this one gives nothing. The test that compiles
// it expects the compiler's first error to name the forms the connector takes.
#include "Lumo/Gtk/Objects/Button.hpp"

void watch(const Lumo::Gtk::Button& button) {
  Lumo::Gtk::onWidgetButtonPressEvent(button, [](const Lumo::Gdk::EventButton&) {});
}

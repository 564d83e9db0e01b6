// Does not compile, on purpose: "clicked" gives its handler no number. The
// test that compiles it expects the compiler's first error to name the forms
// the connector takes.
#include "Lumo/Gtk/Objects/Button.hpp"

void watch(const Lumo::Gtk::Button& button) {
  Lumo::Gtk::onButtonClicked(button, [](int) {});
}

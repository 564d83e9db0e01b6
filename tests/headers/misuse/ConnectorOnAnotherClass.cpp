// Does not compile, on purpose: a label is no button, so "clicked" of a
// button cannot be connected on it. The test that compiles it expects the
// compiler's first error, and its only one, to name the class the connector
// takes.
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"

void watch(const Lumo::Gtk::Label& label) {
  Lumo::Gtk::onButtonClicked(label, [] {});
}

// Does not compile, on purpose: a label implements no Editable, so its
// "changed" cannot be connected on one. The test that compiles it expects
// the compiler's first error, and its only one, to name the interface the
// connector takes.
#include "Lumo/Gtk/Interfaces/Editable.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"

void watch(const Lumo::Gtk::Label& label) {
  Lumo::Gtk::afterEditableChanged(label, [](const Lumo::Gtk::Editable&) {});
}

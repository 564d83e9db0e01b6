// Does not compile, on purpose: a wrapper goes into a GValue as a
// std::optional, and the test that compiles this expects the first error to
// say so.
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"

Lumo::Base::GValue labelValue(const Lumo::Gtk::Label& label) { return Lumo::Base::toGValue(label); }

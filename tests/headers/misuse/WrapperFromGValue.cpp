// Does not compile, on purpose: a wrapper comes out of a GValue as a
// std::optional, and the test that compiles this expects the first error to
// say so.
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

Lumo::Gtk::TreeIter rowIn(const Lumo::Base::GValue& value) { return Lumo::Base::fromGValue<Lumo::Gtk::TreeIter>(value); }

// Does not compile, on purpose: "clickd" names no method of a button. The
// test that compiles it expects the compiler's message to name the label
// and the type.
#include "Lumo/Base/Overloading.hpp"
#include "Lumo/Gtk/Labels/Button.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"

void press(const Lumo::Gtk::Button& button) { Lumo::Base::callMethod<"clickd">(button); }

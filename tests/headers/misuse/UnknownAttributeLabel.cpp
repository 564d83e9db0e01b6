// Does not compile, on purpose: a button has no property "lable". The test
// that compiles it expects the compiler's first error to say that no
// property or field has the label, and the note after it to name the label
// and the type.
#include "Lumo/Base/Attributes.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"

inline constexpr Lumo::Base::AttrLabelProxy<"lable"> lable{};

void relabel(const Lumo::Gtk::Button& button) { Lumo::Base::set(button, lable = "Stop"); }

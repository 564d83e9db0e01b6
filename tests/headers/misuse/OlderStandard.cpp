// Does not compile, on purpose, unless compiled as C++20 by a compiler whose
// standard library has std::source_location: the test that compiles it
// expects the compiler's first error to say what the library needs.
#include <iostream>

#include "Lumo/Gtk/Objects/Label.hpp"

int main() {
  std::cout << Lumo::Gtk::labelGetText(Lumo::Gtk::labelNew("C++20")) << "\n";
  return 0;
}

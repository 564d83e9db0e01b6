// Prints the GTK version the binding was generated against and a few
// enumeration and flag values with their text forms.
#include <iostream>

#include "Lumo/Gtk.hpp"

int main() {
  using namespace Lumo::Gtk;
  using Lumo::Base::Show;
  std::cout << "GTK " << MAJOR_VERSION << "." << MINOR_VERSION << "." << MICRO_VERSION << " (binary age "
            << BINARY_AGE << ", interface age " << INTERFACE_AGE << ")\n";
  std::cout << "AlignCenter = " << Show<Align>::show(AlignCenter) << ", C value " << AlignCenter.fromEnum() << "\n";
  std::cout << "ResponseType of -5: " << Show<ResponseType>::show(ResponseType::toEnum(-5)) << "\n";
  std::cout << "an unknown WrapMode: " << Show<WrapMode>::showsPrec(11, AnotherWrapMode(-7)) << "\n";
  const auto flags = Lumo::Base::wordToGFlags<StateFlags>(0x81);
  std::cout << "StateFlags of 0x81: " << Show<StateFlags>::showList(flags) << "\n";
  std::cout << "stock item " << STOCK_OK << ", paper " << PAPER_NAME_A4 << "\n";
  return 0;
}

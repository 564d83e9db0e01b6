// A program built outside the library's tree against the installed library.
// It shows a window holding a label, quits from the window's first "draw"
// signal, and prints what the label reads; it includes only what it uses.
#include <iostream>
#include <string>
#include <vector>

#include "Lumo/Gtk/Functions.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"

int main(int argc, char** argv) {
  using namespace Lumo::Gtk;
  const auto [started, remaining] = initCheck(std::vector<std::string>(argv, argv + argc));
  if (!started) {
    std::cerr << "outside-app: cannot open a display\n";
    return 1;
  }
  const Window window = windowNew(WindowTypeToplevel);
  const Label label = labelNew("Hello from outside");
  containerAdd(window, label);
  bool drawn = false;
  onWidgetDraw(window, [&drawn](const Lumo::Cairo::Context&) {
    drawn = true;
    mainQuit();
    return false;
  });
  widgetShowAll(window);
  Lumo::Gtk::main();
  std::cout << "outside-app: drawn " << drawn << ", label reads \"" << labelGetText(label) << "\"\n";
  return drawn ? 0 : 1;
}

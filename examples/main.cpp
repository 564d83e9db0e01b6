// The example program: a window with a label, a check button and three
// buttons. "Say hello" counts on the label (louder when "Shout" is checked),
// "Reset" starts again, "Quit" or closing the window ends the program.
//
// With --demo (the run script passes it under Xvfb, where nobody can click)
// the program clicks its own buttons once the window is drawn, prints what
// happened, and quits.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ExampleWindow.hpp"

// The library's names are brought in inside each function, not for the
// whole file, where they cannot meet the program's own or the C headers'.
namespace {

struct Counter {
  int hellos = 0;  // since the last reset
  int clicks = 0;
};

std::string greeting(const LumoExample::ExampleWindow& w, const Counter& counter) {
  using namespace Lumo::Gtk;
  std::string text = "Hello × " + std::to_string(counter.hellos);
  return toggleButtonGetActive(w.shout) ? text + "!" : text;
}

void connect(const LumoExample::ExampleWindow& w, Counter& counter) {
  using namespace Lumo::Gtk;
  onButtonClicked(w.hello, [&w, &counter] {
    ++counter.hellos;
    ++counter.clicks;
    labelSetText(w.label, greeting(w, counter));
    std::cout << "clicked \"Say hello\": the label reads \"" << labelGetText(w.label) << "\"\n";
  });
  onButtonClicked(w.reset, [&w, &counter] {
    counter.hellos = 0;
    ++counter.clicks;
    labelSetText(w.label, "Nothing clicked yet");
    std::cout << "clicked \"Reset\"\n";
  });
  // Handlers may take the emitting widget, typed as it was connected.
  onToggleButtonToggled(w.shout, [](const CheckButton& shout) {
    std::cout << "\"" << buttonGetLabel(shout) << "\" is " << (toggleButtonGetActive(shout) ? "on" : "off") << "\n";
  });
  onButtonClicked(w.quit, [](const Button& quit) {
    std::cout << "clicked \"" << buttonGetLabel(quit) << "\"\n";
    mainQuit();
  });
  onWidgetDestroy(w.window, [] { mainQuit(); });
}

// Clicks through the window once it is on screen, then quits.
void playDemo(const LumoExample::ExampleWindow& w) {
  using namespace Lumo::Gtk;
  auto played = std::make_shared<bool>(false);
  onWidgetDraw(w.window, [&w, played](const Lumo::Cairo::Context&) {
    if (*played) return false;
    *played = true;
    buttonClicked(w.hello);
    toggleButtonSetActive(w.shout, true);
    buttonClicked(w.hello);
    buttonClicked(w.reset);
    buttonClicked(w.quit);
    return false;
  });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Lumo::Gtk;
  const std::vector<std::string> arguments(argv, argv + argc);
  const auto [started, remaining] = initCheck(arguments);
  if (!started) {
    std::cerr << "lumo-example: cannot open a display\n";
    return 1;
  }
  const bool demo = remaining && remaining->size() > 1 && (*remaining)[1] == "--demo";

  const LumoExample::ExampleWindow w = LumoExample::buildExampleWindow();
  Counter counter;
  connect(w, counter);
  if (demo) playDemo(w);
  widgetShowAll(w.window);
  std::cout << "window \"" << windowGetTitle(w.window).value_or("") << "\" shown (GTK " << getMajorVersion() << "."
            << getMinorVersion() << "." << getMicroVersion() << ")\n";
  Lumo::Gtk::main();
  std::cout << "main loop ended after " << counter.clicks << " click(s)\n";
  return 0;
}

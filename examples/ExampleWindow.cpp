/*
 * Creates the widgets, then nests them: the window holds a column of label, check button and
 * button row.
 */
#include "ExampleWindow.hpp"

namespace LumoExample {

ExampleWindow buildExampleWindow() {
  using namespace Lumo::Gtk;
  // Values follow ExampleWindow's member order; swapping two of the buttons would still compile.
  ExampleWindow w{windowNew(WindowTypeToplevel),  labelNew("Nothing clicked yet"),
                  checkButtonNewWithLabel("Shout"), buttonNewWithLabel("Say hello"),
                  buttonNewWithLabel("Reset"),       buttonNewWithLabel("Quit")};
  windowSetTitle(w.window, "Lumo example");
  windowSetDefaultSize(w.window, 320, 220);
  containerSetBorderWidth(w.window, 12);
  const Box column = boxNew(OrientationVertical, 8);
  containerAdd(w.window, column);
  // Only the label expands, so it takes the height left over in the column.
  boxPackStart(column, w.label, true, true, 0);
  boxPackStart(column, w.shout, false, false, 0);
  const ButtonBox buttons = buttonBoxNew(OrientationHorizontal);
  boxPackStart(column, buttons, false, false, 0);
  for (const Button& b : {w.hello, w.reset, w.quit}) containerAdd(buttons, b);
  return w;
}

}  // namespace LumoExample

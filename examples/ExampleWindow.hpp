// The example program's window: a label, a check button and three buttons
// in a column. Shared by the program and by the test that photographs it.
#pragma once

#include "Lumo/Gtk.hpp"

namespace LumoExample {

struct ExampleWindow {
  Lumo::Gtk::Window window;
  Lumo::Gtk::Label label;
  Lumo::Gtk::CheckButton shout;
  Lumo::Gtk::Button hello;
  Lumo::Gtk::Button reset;
  Lumo::Gtk::Button quit;
};

// Builds the window and its widgets; nothing is shown or connected yet.
ExampleWindow buildExampleWindow();

}  // namespace LumoExample

// The window the application tests build on: a toplevel holding a box with a
// "Go" button, destroyed at the end of the test.
#pragma once

#include "Lumo/Gtk.hpp"

struct GoWindow {
  Lumo::Gtk::Window window = Lumo::Gtk::windowNew(Lumo::Gtk::WindowTypeToplevel);
  Lumo::Gtk::Box box = Lumo::Gtk::boxNew(Lumo::Gtk::OrientationVertical, 4);
  Lumo::Gtk::Button go = Lumo::Gtk::buttonNewWithLabel("Go");

  GoWindow() {
    Lumo::Gtk::containerAdd(window, box);
    Lumo::Gtk::boxPackStart(box, go, false, false, 0);
  }
  ~GoWindow() { Lumo::Gtk::widgetDestroy(window); }
};

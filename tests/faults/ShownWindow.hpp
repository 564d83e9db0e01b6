// A toplevel window of a case's own, shown with what it is given and
// destroyed as the case ends, with all it holds.
#pragma once

#include "Lumo/Gtk.hpp"

class ShownWindow {
 public:
  ShownWindow() : window_(Lumo::Gtk::windowNew(Lumo::Gtk::WindowTypeToplevel)) {}
  ~ShownWindow() { Lumo::Gtk::widgetDestroy(window_); }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  void show(const Lumo::Gtk::Widget& child) {
    Lumo::Gtk::containerAdd(window_, child);
    Lumo::Gtk::widgetShowAll(window_);
  }

 private:
  Lumo::Gtk::Window window_;
};

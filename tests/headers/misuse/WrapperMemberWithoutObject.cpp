// Does not compile, on purpose: a wrapper is made by its constructor
// functions, and a member left without one has no object to hold. The tests
// that compile this expect the first error, and its only one, to name the
// deleted default constructor, and the message to quote its reason.
#include "Lumo/Gtk/Objects/Button.hpp"

struct Dialog {
  Lumo::Gtk::Button ok;
  Dialog() {}
};

// Hello world through the headers of just what it uses.
#include "Lumo/Gtk/Functions.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"

#include "HelloMain.inc"

// Hello world through the umbrella header, as most applications start.
#include "Lumo/Gtk.hpp"

#include "HelloMain.inc"

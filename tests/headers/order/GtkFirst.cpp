// GTK's headers before the binding's, as most programs have them: the
// binding's declarations of GTK's functions come after GTK's own, some of
// which GTK deprecates.
#include <gtk/gtk.h>
#include "Lumo/Gtk.hpp"

bool shown(const Lumo::Gtk::Widget& widget) { return Lumo::Gtk::widgetGetVisible(widget); }
bool doubleBuffered(const Lumo::Gtk::Widget& widget) { return Lumo::Gtk::widgetGetDoubleBuffered(widget); }

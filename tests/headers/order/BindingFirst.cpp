// The binding's headers before GTK's: GTK's declarations of the functions
// the inline reads call come after the binding's own.
#include "Lumo/Gtk.hpp"
#include <gtk/gtk.h>

bool shown(const Lumo::Gtk::Widget& widget) { return Lumo::Gtk::widgetGetVisible(widget); }
bool shownInC(GtkWidget* widget) { return gtk_widget_get_visible(widget) != 0; }

// The plainest calls on a widget a program makes (WidgetCalls.hpp). Each
// call finds GTK with nothing to do, so that what the binding adds shows
// beside a call of a few dozen instructions.
#include "WidgetCalls.hpp"

#include <gtk/gtk.h>

#include "Lumo/Gtk/Objects/Expander.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace {

namespace Gtk = Lumo::Gtk;

void guarded(bool c, long calls) {
  const Gtk::Expander expander = Gtk::expanderNew("bench");
  auto* raw = GTK_EXPANDER(expander.managedPtr().peek());
  gtk_expander_set_expanded(raw, TRUE);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_expander_set_expanded(raw, TRUE);
    } else {
      Gtk::expanderSetExpanded(expander, true);
    }
  }
}

void sensitiveSame(bool c, long calls) {
  const Gtk::Label label = Gtk::labelNew("bench");
  auto* raw = GTK_WIDGET(label.managedPtr().peek());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_widget_set_sensitive(raw, TRUE);
    } else {
      Gtk::widgetSetSensitive(label, true);
    }
  }
}

}  // namespace

bool runWidgetRow(std::string_view row, bool c, long calls) {
  if (row == "guarded") {
    guarded(c, calls);
  } else if (row == "sensitive-same") {
    sensitiveSame(c, calls);
  } else {
    return false;
  }
  return true;
}

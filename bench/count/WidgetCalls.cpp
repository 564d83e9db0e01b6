// The plainest calls on a widget a program makes (WidgetCalls.hpp). Each
// call finds GTK with nothing to do, so that what the binding adds shows
// beside a call of a few dozen instructions.
#include "WidgetCalls.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Lumo/Gtk/Functions.hpp"
#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Expander.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"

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

// The lives counted after those that come first.
constexpr long livesFirst = 100;

// C holds the label as its wrapper does while it lives: a reference of its
// own, given back once the label is destroyed.
void packedLife(bool c, long calls) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  auto* raw = GTK_CONTAINER(box.managedPtr().peek());
  for (long i = -livesFirst; i < calls; ++i) {
    if (c) {
      GtkWidget* made = GTK_WIDGET(g_object_ref_sink(gtk_label_new("bench")));
      gtk_container_add(raw, made);
      gtk_widget_destroy(made);
      g_object_unref(made);
    } else {
      const Gtk::Label made = Gtk::labelNew("bench");
      Gtk::containerAdd(box, made);
      Gtk::widgetDestroy(made);
    }
  }
}

// The labels' wrappers are temporaries, let go as the box holds them: C
// holds none.
void boxedLabels(bool c, int labels, long calls) {
  for (long i = -livesFirst; i < calls; ++i) {
    if (c) {
      GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
      for (int l = 0; l < labels; ++l) gtk_container_add(GTK_CONTAINER(box), gtk_label_new("bench"));
      gtk_widget_destroy(box);
      g_object_unref(box);
    } else {
      const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
      for (int l = 0; l < labels; ++l) Gtk::containerAdd(box, Gtk::labelNew("bench"));
      Gtk::widgetDestroy(box);
    }
  }
}

void windowLife(bool c, long calls) {
  for (long i = -livesFirst; i < calls; ++i) {
    if (c) {
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_container_add(GTK_CONTAINER(window), gtk_label_new("bench"));
      gtk_widget_show_all(window);
      gtk_widget_destroy(window);
      while (gtk_events_pending()) gtk_main_iteration();
    } else {
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      Gtk::containerAdd(window, Gtk::labelNew("bench"));
      Gtk::widgetShowAll(window);
      Gtk::widgetDestroy(window);
      while (Gtk::eventsPending()) Gtk::mainIteration();
    }
  }
}

// `alive` labels made and held by their wrappers, then each destroyed, then
// all let go: the record of fresh widgets destroyed holds them all at once.
// A first round in every run, the one with no calls too: the room the
// record takes for them is taken once in a program.
void destroyedAlive(bool c, long alive, long calls) {
  for (long rounds = calls / alive; rounds >= 0; --rounds) {
    if (c) {
      std::vector<GtkWidget*> labels;
      for (long i = 0; i < alive; ++i) labels.push_back(GTK_WIDGET(g_object_ref_sink(gtk_label_new("bench"))));
      for (GtkWidget* label : labels) gtk_widget_destroy(label);
      for (GtkWidget* label : labels) g_object_unref(label);
    } else {
      std::vector<Gtk::Label> labels;
      for (long i = 0; i < alive; ++i) labels.push_back(Gtk::labelNew("bench"));
      for (const Gtk::Label& label : labels) Gtk::widgetDestroy(label);
    }
  }
}

}  // namespace

bool runWidgetRow(std::string_view row, bool c, long calls) {
  if (row == "guarded") {
    guarded(c, calls);
  } else if (row == "sensitive-same") {
    sensitiveSame(c, calls);
  } else if (row == "packed-life") {
    packedLife(c, calls);
  } else if (row == "boxed-labels-10") {
    boxedLabels(c, 10, calls);
  } else if (row == "window-life") {
    windowLife(c, calls);
  } else if (row.starts_with("destroyed-alive-")) {
    const long alive = std::strtol(std::string(row.substr(16)).c_str(), nullptr, 10);
    if (alive <= 0) return false;
    destroyedAlive(c, alive, calls);
  } else {
    return false;
  }
  return true;
}

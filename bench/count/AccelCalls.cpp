// The fixtures of the calls through which an accel label comes to show a
// group (AccelCalls.hpp).
#include "AccelCalls.hpp"

#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdint>
#include <optional>
#include <vector>

#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Gtk/Objects/AccelGroup.hpp"
#include "Lumo/Gtk/Objects/AccelLabel.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"

namespace AccelCalls {

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;

// No key press is simulated here, so this handler only gives the closures something to call; TRUE
// would tell the group that the key was handled.
gboolean activated(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer) { return TRUE; }

// The new closure starts with one floating reference, and the one taken here is the caller's to
// drop. The group takes its own and sinks the floating one when it connects, so the closure stays
// valid in the caller's hands whatever the group does.
GClosure* connectedIn(GtkAccelGroup* group, guint key) {
  GClosure* closure = g_closure_ref(g_cclosure_new(G_CALLBACK(activated), nullptr, nullptr));
  gtk_accel_group_connect(group, key, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE, closure);
  return closure;
}

}  // namespace

// Both forms build the same group, closures and wrappers, so they differ only in how labels are
// made and set. `labels` must be at least 1 if there are calls, since it is a divisor.
void shownClosure(bool c, long labels, long calls) {
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  GtkAccelGroup* raw = GTK_ACCEL_GROUP(group.managedPtr().peek());
  GClosure* closures[] = {connectedIn(raw, GDK_KEY_a), connectedIn(raw, GDK_KEY_b)};
  // Each wrapper is given a reference apart from the one connectedIn returned, which is dropped by
  // hand at the end.
  const Lumo::Base::GClosure wrapped[] = {Lumo::Base::wrapGClosure(g_closure_ref(closures[0])),
                                          Lumo::Base::wrapGClosure(g_closure_ref(closures[1]))};
  std::vector<GtkWidget*> rawLabels;
  std::vector<Gtk::AccelLabel> shown;
  for (long i = 0; i < labels; ++i) {
    if (c) {
      GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_accel_label_new("bench")));
      gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(label), closures[0]);
      rawLabels.push_back(label);
    } else {
      shown.push_back(Gtk::accelLabelNew("bench"));
      Gtk::accelLabelSetAccelClosure(shown.back(), wrapped[0]);
    }
  }
  for (long i = 0; i < calls; ++i) {
    const long at = i % labels;
    // Every label starts on closure 0, so the first pass over them gives closure 1, the next
    // closure 0, and so on. With 3 labels, calls 0 to 2 give closure 1 and calls 3 to 5 closure 0.
    // Each call is thus a real change: GTK does nothing when given the closure a label already
    // has.
    const int next = (i / labels + 1) & 1;
    if (c) {
      gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(rawLabels[at]), closures[next]);
    } else {
      Gtk::accelLabelSetAccelClosure(shown[at], wrapped[next]);
    }
  }
  // Empty in the binding's form, whose labels go with their vector.
  for (GtkWidget* label : rawLabels) {
    gtk_widget_destroy(label);
    g_object_unref(label);
  }
  for (GClosure* closure : closures) g_closure_unref(closure);
}

void addedAccelerator(bool c, long widgets, long calls) {
  const Gtk::AccelGroup group = Gtk::accelGroupNew();
  GtkAccelGroup* raw = GTK_ACCEL_GROUP(group.managedPtr().peek());
  const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
  std::vector<Gtk::Button> buttons;
  // Each given its first accelerator as the calls give the second.
  for (long i = 0; i < widgets; ++i) {
    buttons.push_back(Gtk::buttonNew());
    if (c) {
      gtk_widget_add_accelerator(GTK_WIDGET(buttons.back().managedPtr().peek()), "clicked", raw, GDK_KEY_a,
                                 GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    } else {
      Gtk::widgetAddAccelerator(buttons.back(), "clicked", group, GDK_KEY_a, control, {Gtk::AccelFlagsVisible});
    }
  }
  for (long i = 0; i < calls; ++i) {
    const Gtk::Button& button = buttons[i % widgets];
    // Fetched in both forms, because the removal below goes through C in either.
    GtkWidget* rawButton = GTK_WIDGET(button.managedPtr().peek());
    if (c) {
      gtk_widget_add_accelerator(rawButton, "clicked", raw, GDK_KEY_b, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    } else {
      Gtk::widgetAddAccelerator(button, "clicked", group, GDK_KEY_b, control, {Gtk::AccelFlagsVisible});
    }
    // The macro flips collection rather than setting it, so it must be on at entry and the two
    // must stay paired around the removal. Removing the accelerator lets the same button be given
    // it afresh when its turn returns.
    CALLGRIND_TOGGLE_COLLECT;
    gtk_widget_remove_accelerator(rawButton, raw, GDK_KEY_b, GDK_CONTROL_MASK);
    CALLGRIND_TOGGLE_COLLECT;
  }
}

void groupLetGoBeside(bool c, long labels, long calls) {
  // The labels' making and destroying, some hundred thousand instructions
  // each, is not counted: what the calls cost is a few thousandths of it,
  // which its runs' differences would swamp.
  CALLGRIND_TOGGLE_COLLECT;
  const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
  std::vector<GtkWidget*> rawLabels;
  std::vector<Gtk::AccelLabel> met;
  std::vector<Gtk::Button> widgets;
  for (long i = 0; i < labels; ++i) {
    widgets.push_back(Gtk::buttonNew());
    if (c) {
      GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_accel_label_new("bench")));
      gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), GTK_WIDGET(widgets.back().managedPtr().peek()));
      rawLabels.push_back(label);
    } else {
      met.push_back(Gtk::accelLabelNew("bench"));
      Gtk::accelLabelSetAccelWidget(met.back(), widgets.back());
    }
  }
  // No label has this button as its accel widget, so the labels are only bystanders to the calls.
  const Gtk::Button given = Gtk::buttonNew();
  GtkWidget* rawGiven = GTK_WIDGET(given.managedPtr().peek());
  CALLGRIND_TOGGLE_COLLECT;
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkAccelGroup* group = gtk_accel_group_new();
      g_signal_connect(group, "accel-changed", G_CALLBACK(+[](GtkAccelGroup*, guint, GdkModifierType, GClosure*) {}),
                       nullptr);
      gtk_widget_add_accelerator(rawGiven, "clicked", group, GDK_KEY_q, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
      gtk_widget_remove_accelerator(rawGiven, group, GDK_KEY_q, GDK_CONTROL_MASK);
      g_object_unref(group);
    } else {
      // This group is let go at the closing brace, inside the counted loop, as the C form's is by
      // its unref.
      const Gtk::AccelGroup group = Gtk::accelGroupNew();
      Gtk::onAccelGroupAccelChanged(group, std::nullopt,
                                    [](std::uint32_t, const std::vector<Gdk::ModifierType>&, const Lumo::Base::GClosure&) {});
      Gtk::widgetAddAccelerator(given, "clicked", group, GDK_KEY_q, control, {Gtk::AccelFlagsVisible});
      Gtk::widgetRemoveAccelerator(given, group, GDK_KEY_q, control);
    }
  }
  CALLGRIND_TOGGLE_COLLECT;
  for (GtkWidget* label : rawLabels) {
    gtk_widget_destroy(label);
    g_object_unref(label);
  }
  // Cleared by hand while collection is off; left to the end of the scope, their destruction would
  // be counted.
  met.clear();
  widgets.clear();
  CALLGRIND_TOGGLE_COLLECT;
}

}  // namespace AccelCalls

// The accel groups kept for the accel labels that may be connected to them
// (ShownAccelGroups.hpp). GTK's label remembers the group it connected to
// when its closure changed, and disconnects from that group at its next
// change. A label the library meets holds a record of the closure it shows
// and of that closure's group then, which follows GTK's: it changes only
// where the closure does. A widget's, a menu's or an image menu item's
// record is every group it was given: the labels GTK makes for a menu item
// are its children, destroyed with it before it lets its groups go.
#include "Lumo/Gtk/ShownAccelGroups.hpp"

#include <gtk/gtk.h>

namespace Lumo::Gtk::Guards {

namespace {

// What a label showed when last seen, each held: the closure, so that a
// later one at the same address is not taken for it, and its group then;
// both nullptr while it shows none.
struct Shown {
  GClosure* closure = nullptr;
  GtkAccelGroup* group = nullptr;
};

void letGo(Shown& shown) {
  if (shown.closure != nullptr) g_closure_unref(shown.closure);
  if (shown.group != nullptr) g_object_unref(shown.group);
  shown = Shown{};
}

void releaseShown(gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  letGo(*shown);
  delete shown;
}

GQuark shownKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-shown-accel-group");
  return key;
}

GQuark givenKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-given-accel-groups");
  return key;
}

// The closure `label` shows, with a reference, or nullptr: read through the
// property's own class, as GObject reads it, without looking its name up
// and copying it twice.
GClosure* closureOf(GtkAccelLabel* label) {
  static GParamSpec* const pspec =
      g_object_class_find_property(G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_ACCEL_LABEL)), "accel-closure");
  static GObjectClass* const owner = G_OBJECT_CLASS(g_type_class_peek(pspec->owner_type));
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_CLOSURE);
  owner->get_property(G_OBJECT(label), pspec->param_id, &value, pspec);
  auto* closure = static_cast<GClosure*>(g_value_dup_boxed(&value));
  g_value_unset(&value);
  return closure;
}

// Brings the label's record to the closure it shows now.
void follow(GtkAccelLabel* label, Shown& shown) {
  GClosure* closure = closureOf(label);
  if (closure == nullptr) {
    // Shown none: GTK has disconnected from the group it had.
    letGo(shown);
    return;
  }
  GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
  // The same closure: GTK connected to no other group. A closure out of
  // every group: GTK took it only while it had one, and stays connected.
  if (closure == shown.closure || group == nullptr) {
    g_closure_unref(closure);
    return;
  }
  letGo(shown);
  shown = Shown{closure, GTK_ACCEL_GROUP(g_object_ref(group))};
}

// GTK tells every change of the closure a label shows, its own ones too (a
// refetch as its accel widget's accelerators change): after it has
// disconnected from the group it had and connected to the new one.
void closureChanged(GObject* label, GParamSpec*, gpointer) {
  if (auto* shown = static_cast<Shown*>(g_object_get_qdata(label, shownKey()))) follow(GTK_ACCEL_LABEL(label), *shown);
}

}  // namespace

void keepShownAccelGroup(GtkAccelLabel* label) {
  if (label == nullptr) return;
  auto* shown = static_cast<Shown*>(g_object_get_qdata(G_OBJECT(label), shownKey()));
  if (shown == nullptr) {
    // Met once: the label's record and the handler that follows it live
    // as long as the label.
    shown = new Shown;
    g_object_set_qdata_full(G_OBJECT(label), shownKey(), shown, releaseShown);
    g_signal_connect(label, "notify::accel-closure", G_CALLBACK(closureChanged), nullptr);
  }
  // Followed here as well: a program may hold the label's notifications
  // back, while the group it is connected to goes.
  follow(label, *shown);
}

void keepShownAccelGroupOf(::GObject* instance, const char*, const ::GValue*) {
  if (GTK_IS_ACCEL_LABEL(instance)) keepShownAccelGroup(GTK_ACCEL_LABEL(instance));
}

void keepAccelGroupWith(void* receiver, ::GObject* group) {
  if (receiver == nullptr || group == nullptr) return;
  auto* held = static_cast<GPtrArray*>(g_object_get_qdata(G_OBJECT(receiver), givenKey()));
  if (held == nullptr) {
    held = g_ptr_array_new_with_free_func(g_object_unref);
    g_object_set_qdata_full(G_OBJECT(receiver), givenKey(), held, reinterpret_cast<GDestroyNotify>(g_ptr_array_unref));
  }
  // A receiver is given few groups: most one, a menu one at a time.
  for (guint i = 0; i < held->len; ++i) {
    if (g_ptr_array_index(held, i) == group) return;
  }
  g_ptr_array_add(held, g_object_ref(group));
}

void keepAccelGroupValue(::GObject* instance, const char*, const ::GValue* value) {
  if (G_VALUE_HOLDS_OBJECT(value)) keepAccelGroupWith(instance, G_OBJECT(g_value_get_object(value)));
}

}  // namespace Lumo::Gtk::Guards

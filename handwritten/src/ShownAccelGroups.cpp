// The accel groups kept for the accel labels that may be connected to them
// (ShownAccelGroups.hpp). GTK's label remembers the group it connected to
// when its closure changed, and disconnects from that group at its next
// change. A label the library meets holds a record of the closure it shows
// and of that closure's group then, which follows GTK's: it changes only
// where the closure does. A widget's, a menu's or an image menu item's
// record is the groups it was given and still needs: the labels GTK makes
// for a menu item are its children, which the library may never meet, and
// may connect to a group through the item's accelerators and accel path as
// long as the item has them, up to the item's dispose, which destroys them
// before the item lets its groups go.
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

namespace {

GQuark receiversKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-accel-group-receivers");
  return key;
}

// The receivers that hold a group, on the group, none of them held: each
// takes itself away as it lets the group go.
GPtrArray* receiversOf(GtkAccelGroup* group) {
  return static_cast<GPtrArray*>(g_object_get_qdata(G_OBJECT(group), receiversKey()));
}

void addReceiver(GtkAccelGroup* group, void* receiver) {
  GPtrArray* receivers = receiversOf(group);
  if (receivers == nullptr) {
    receivers = g_ptr_array_new();
    g_object_set_qdata_full(G_OBJECT(group), receiversKey(), receivers,
                            reinterpret_cast<GDestroyNotify>(g_ptr_array_unref));
  }
  g_ptr_array_add(receivers, receiver);
}

// Lets go of `group` for `receiver`.
void letGroupGo(GtkAccelGroup* group, void* receiver) {
  if (GPtrArray* receivers = receiversOf(group)) g_ptr_array_remove_fast(receivers, receiver);
  g_object_unref(group);
}

// The groups a receiver holds, each with a reference.
struct Given {
  void* receiver;
  GPtrArray* groups;
};

void releaseGiven(gpointer data) {
  auto* given = static_cast<Given*>(data);
  for (guint i = 0; i < given->groups->len; ++i) {
    letGroupGo(static_cast<GtkAccelGroup*>(g_ptr_array_index(given->groups, i)), given->receiver);
  }
  g_ptr_array_unref(given->groups);
  delete given;
}

Given* givenOf(void* receiver) { return static_cast<Given*>(g_object_get_qdata(G_OBJECT(receiver), givenKey())); }

// Made at its first group, for as long as the receiver lives.
Given* givenFor(void* receiver) {
  if (Given* given = givenOf(receiver)) return given;
  auto* given = new Given{receiver, g_ptr_array_new()};
  g_object_set_qdata_full(G_OBJECT(receiver), givenKey(), given, releaseGiven);
  return given;
}

// Whether an accel label is connected to `group`: GTK's label listens to
// the "accel-changed" of the group it shows, and stops as it leaves it. A
// window listens to the groups it was added, and holds them itself: the
// receivers follow again as the program takes the group from the window.
bool listenedTo(GtkAccelGroup* group) {
  static const guint changed = g_signal_lookup("accel-changed", GTK_TYPE_ACCEL_GROUP);
  return g_signal_has_handler_pending(group, changed, 0, TRUE);
}

bool inClosures(const GList* closures, GtkAccelGroup* group) {
  for (const GList* entry = closures; entry != nullptr; entry = entry->next) {
    if (gtk_accel_group_from_accel_closure(static_cast<GClosure*>(entry->data)) == group) return true;
  }
  return false;
}

// Lets go of the groups the receiver was given that it no longer has (no
// accelerator or accel path of its in them, not its menu's group) and that
// no label shows: asked of GTK, which lists the widget's closures in their
// groups, once a follow and only for a group no label listens to.
void followGiven(void* receiver, Given* given) {
  GPtrArray* groups = given->groups;
  if (groups->len == 0) return;
  GtkAccelGroup* menuGroup = GTK_IS_MENU(receiver) ? gtk_menu_get_accel_group(GTK_MENU(receiver)) : nullptr;
  GList* closures = nullptr;
  bool listed = false;
  for (guint i = 0; i < groups->len;) {
    auto* group = static_cast<GtkAccelGroup*>(g_ptr_array_index(groups, i));
    if (group == menuGroup || listenedTo(group)) {
      ++i;
      continue;
    }
    if (!listed) {
      closures = GTK_IS_WIDGET(receiver) ? gtk_widget_list_accel_closures(GTK_WIDGET(receiver)) : nullptr;
      listed = true;
    }
    if (inClosures(closures, group)) {
      ++i;
      continue;
    }
    g_ptr_array_remove_index_fast(groups, i);
    letGroupGo(group, receiver);
  }
  g_list_free(closures);
}

// Held unless held already: the receiver holds few groups, those it has.
void keepGiven(void* receiver, ::GObject* group) {
  GPtrArray* groups = givenFor(receiver)->groups;
  for (guint i = 0; i < groups->len; ++i) {
    if (g_ptr_array_index(groups, i) == group) return;
  }
  g_ptr_array_add(groups, g_object_ref(group));
  addReceiver(GTK_ACCEL_GROUP(group), receiver);
}

}  // namespace

void keepAcceleratorGroup(void* receiver, ::GObject* group) {
  if (receiver == nullptr || group == nullptr) return;
  keepGiven(receiver, group);
}

void keepAccelGroupWith(void* receiver, ::GObject* group) {
  if (receiver == nullptr) return;
  if (group != nullptr) keepGiven(receiver, group);
  // The group given replaces the one the receiver had for its path or its items'.
  if (Given* given = givenOf(receiver)) followGiven(receiver, given);
}

void followGivenAccelGroups(void* receiver) {
  if (receiver == nullptr) return;
  if (Given* given = givenOf(receiver)) followGiven(receiver, given);
}

void followAccelGroupReceivers(::GObject* group) {
  if (group == nullptr) return;
  GPtrArray* receivers = receiversOf(GTK_ACCEL_GROUP(group));
  if (receivers == nullptr || receivers->len == 0) return;
  // A copy: each may let the group go, which takes it off the list.
  GPtrArray* asked = g_ptr_array_copy(receivers, nullptr, nullptr);
  g_object_ref(group);
  for (guint i = 0; i < asked->len; ++i) {
    void* receiver = g_ptr_array_index(asked, i);
    if (Given* given = givenOf(receiver)) followGiven(receiver, given);
  }
  g_object_unref(group);
  g_ptr_array_unref(asked);
}

void keepAccelGroupValue(::GObject* instance, const char*, const ::GValue* value) {
  if (G_VALUE_HOLDS_OBJECT(value)) keepAccelGroupWith(instance, G_OBJECT(g_value_get_object(value)));
}

}  // namespace Lumo::Gtk::Guards

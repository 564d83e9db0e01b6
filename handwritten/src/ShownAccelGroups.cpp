// The accel groups kept for the accel labels connected to them
// (ShownAccelGroups.hpp). GTK's label remembers the group it connected to
// when its closure changed, and disconnects from that group at its next
// change. A label the library meets holds a record of the closure it shows
// and of that closure's group then, which follows GTK's: it changes only
// where the closure does. A group given to a widget, a menu or an image
// menu item is watched instead: the labels GTK makes for a menu item are
// its children, which the library may never meet, and the group goes as in
// C unless one of them is connected to it as its last other holder lets go.
#include "Lumo/Gtk/ShownAccelGroups.hpp"

#include <gtk/gtk.h>

#include "ToggleReferences.hpp"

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

// A group given to receivers through the library, watched by a toggle
// reference of the library's: GLib tells as its last other reference goes
// (a window destroyed, the program's wrapper let go, a menu given another
// group), and the group goes there as in C, unless an accel label GTK made
// for one of its receivers is connected to it. A label connects to the
// group of the closure it shows as it comes to show it, and stays
// connected while it shows that closure, even where the closure has left
// the group; gone first, the group is read freed as the label shows
// another or is destroyed. A group so kept is looked at again at each of
// its receivers' later changes through the library and as a receiver is
// finalized, and goes once no label is connected to it. An accelerator in
// the group keeps nothing by itself.
struct Watched {
  GtkAccelGroup* group;
  GPtrArray* receivers;  // none held: each takes itself away as it is finalized
  bool kept = false;     // only the toggle reference holds it, for a label
};

GQuark watchedKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-watched-accel-group");
  return key;
}

Watched* watchedOf(GtkAccelGroup* group) {
  return static_cast<Watched*>(g_object_get_qdata(G_OBJECT(group), watchedKey()));
}

// The groups a receiver was given that are still watched, on the receiver.
GQuark givenKey() {
  static const GQuark key = g_quark_from_static_string("lumo-gtk-given-accel-groups");
  return key;
}

struct Given {
  void* receiver;
  GPtrArray* groups;  // of Watched
};

GPtrArray* givenOf(void* receiver) {
  const auto* given = static_cast<Given*>(g_object_get_qdata(G_OBJECT(receiver), givenKey()));
  return given != nullptr ? given->groups : nullptr;
}

guint accelChanged() {
  static const guint changed = g_signal_lookup("accel-changed", GTK_TYPE_ACCEL_GROUP);
  return changed;
}

// Whether an accel label within `widget` (itself, or a child at most
// `depth` levels down: a menu item's label, a menu's items' labels) is
// connected to `group`: GTK's label listens to the group it is connected
// to, with itself as the handler's data.
struct LabelSearch {
  GtkAccelGroup* group;
  int depth;
  bool found;
};

void searchLabels(GtkWidget* widget, gpointer data);

bool labelWithin(GtkWidget* widget, GtkAccelGroup* group, int depth) {
  if (GTK_IS_ACCEL_LABEL(widget)) {
    const auto match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
    return g_signal_handler_find(group, match, accelChanged(), 0, nullptr, nullptr, widget) != 0;
  }
  if (depth == 0 || !GTK_IS_CONTAINER(widget)) return false;
  LabelSearch search{group, depth - 1, false};
  gtk_container_forall(GTK_CONTAINER(widget), searchLabels, &search);
  return search.found;
}

void searchLabels(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<LabelSearch*>(data);
  if (!search->found) search->found = labelWithin(widget, search->group, search->depth);
}

bool labelConnected(const Watched& watched) {
  // Most groups no label listens to: GLib answers that at once.
  if (!g_signal_has_handler_pending(watched.group, accelChanged(), 0, TRUE)) return false;
  for (guint i = 0; i < watched.receivers->len; ++i) {
    if (labelWithin(static_cast<GtkWidget*>(g_ptr_array_index(watched.receivers, i)), watched.group, 2)) return true;
  }
  return false;
}

void toggled(gpointer data, GObject* group, gboolean last);

// The group goes as in C: the toggle reference is its last.
void letGroupGo(Watched* watched) {
  for (guint i = 0; i < watched->receivers->len; ++i) {
    if (GPtrArray* given = givenOf(g_ptr_array_index(watched->receivers, i))) g_ptr_array_remove_fast(given, watched);
  }
  g_ptr_array_unref(watched->receivers);
  g_object_set_qdata(G_OBJECT(watched->group), watchedKey(), nullptr);
  g_object_remove_toggle_ref(G_OBJECT(watched->group), toggled, watched);
  delete watched;
}

// Where only the toggle reference holds the group: kept while a label is
// connected to it, else let go.
void judge(Watched* watched) {
  watched->kept = labelConnected(*watched);
  if (!watched->kept) letGroupGo(watched);
}

void toggled(gpointer data, GObject*, gboolean last) {
  auto* watched = static_cast<Watched*>(data);
  if (last) {
    judge(watched);
  } else {
    watched->kept = false;
  }
}

// A language binding's toggle reference beside the library's: GLib tells
// neither holder of a group with two, so that the binding, which lets go
// once told its reference is the last, would wait on the library's, and
// the library's on the binding's. The library's goes, and the group goes
// as in C: GLib tells the binding.
bool heldByAnotherToggle(const Watched& watched) {
  return toggleReferencesOn(G_OBJECT(watched.group)) > 1;
}

// Looks again at the kept groups the receiver was given, and at those a
// binding holds too.
void followGiven(void* receiver) {
  GPtrArray* given = givenOf(receiver);
  if (given == nullptr) return;
  for (guint i = 0; i < given->len;) {
    auto* watched = static_cast<Watched*>(g_ptr_array_index(given, i));
    // Judged, the group may leave the array: ask again at the same place.
    const guint before = given->len;
    if (heldByAnotherToggle(*watched)) {
      letGroupGo(watched);
    } else if (watched->kept) {
      judge(watched);
    }
    if (given->len == before) ++i;
  }
}

// The receiver is finalized, its labels gone before it: the groups kept
// for them alone go.
void releaseGiven(gpointer data) {
  auto* given = static_cast<Given*>(data);
  GPtrArray* groups = given->groups;
  while (groups->len > 0) {
    auto* watched = static_cast<Watched*>(g_ptr_array_steal_index_fast(groups, groups->len - 1));
    g_ptr_array_remove_fast(watched->receivers, given->receiver);
    if (heldByAnotherToggle(*watched)) {
      letGroupGo(watched);
    } else if (watched->kept) {
      judge(watched);
    }
  }
  g_ptr_array_unref(groups);
  delete given;
}

void watch(void* receiver, ::GObject* object) {
  auto* group = GTK_ACCEL_GROUP(object);
  Watched* watched = watchedOf(group);
  if (watched == nullptr) {
    // A binding holds it already: a toggle reference of the library's
    // would keep GLib from telling it.
    if (toggleReferencesOn(object) > 0) return;
    watched = new Watched{group, g_ptr_array_new()};
    g_object_set_qdata(object, watchedKey(), watched);
    g_object_add_toggle_ref(object, toggled, watched);
  }
  GPtrArray* given = givenOf(receiver);
  if (given == nullptr) {
    given = g_ptr_array_new();
    g_object_set_qdata_full(G_OBJECT(receiver), givenKey(), new Given{receiver, given}, releaseGiven);
  }
  // A receiver is given few groups at once: those still watched.
  for (guint i = 0; i < given->len; ++i) {
    if (g_ptr_array_index(given, i) == watched) return;
  }
  g_ptr_array_add(given, watched);
  g_ptr_array_add(watched->receivers, receiver);
}

}  // namespace

void keepAcceleratorGroup(void* receiver, ::GObject* group) {
  if (receiver == nullptr) return;
  if (group != nullptr) watch(receiver, group);
  followGiven(receiver);
}

void keepAccelGroupWith(void* receiver, ::GObject* group) { keepAcceleratorGroup(receiver, group); }

void followGivenAccelGroups(void* receiver) {
  if (receiver != nullptr) followGiven(receiver);
}

void keepAccelGroupValue(::GObject* instance, const char*, const ::GValue* value) {
  if (G_VALUE_HOLDS_OBJECT(value)) keepAccelGroupWith(instance, G_OBJECT(g_value_get_object(value)));
}

}  // namespace Lumo::Gtk::Guards

// The accel groups kept for the accel labels connected to them
// (ShownAccelGroups.hpp). GTK's label connects to the group of the closure
// it shows without a reference, listening to the group with itself as the
// handler's data, and disconnects from it as it shows another or none. The
// library asks GLib which labels listen to a group, never following the
// labels itself: a group given to a widget, a menu or an image menu item,
// or shown by a label the library meets, is watched by a toggle reference,
// and where its last other reference goes while a label is connected to it
// (one inside a receiver, which the library may never meet, or one it has
// met) the group is kept; otherwise it goes as in C.
#include "Lumo/Gtk/ShownAccelGroups.hpp"

#include <gtk/gtk.h>

#include <unordered_map>
#include <vector>

#include "ToggleReferences.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// A group given to receivers through the library, watched by a toggle
// reference of the library's: GLib tells as its last other reference goes
// (a window destroyed, the program's wrapper let go, a menu given another
// group), and the group goes there as in C, unless an accel label GTK made
// for one of its receivers, or one the library has met, is connected to
// it (a label met is a receiver of the group it showed). A label connects
// to the group of the closure it shows as it comes to show it, and stays
// connected while it shows that closure, even where the closure has left
// the group; gone first, the group is read freed as the label shows
// another or is destroyed. A group so kept is looked at again at each of
// its receivers' later changes through the library, at each label's change
// through it, and as a receiver or a label met is finalized, and goes once
// no label is connected to it. An accelerator in the group keeps nothing
// by itself.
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
  bool met = false;   // an accel label the library has met
  // A label met: the accel widget it had as the library last saw it
  // (nullptr: none), under which it is listed (labelsOfWidget), and its
  // place in that list.
  const void* accelWidget = nullptr;
  std::size_t accelAt = 0;
};

GPtrArray* givenOf(void* receiver) {
  const auto* given = static_cast<Given*>(g_object_get_qdata(G_OBJECT(receiver), givenKey()));
  return given != nullptr ? given->groups : nullptr;
}

// The records of the accel labels the library has met, by the accel widget
// each had as the library last saw it, none held: each takes itself away
// as its label is finalized or shows another widget. A group's release
// asks only those of the widgets within its receivers, whatever the number
// of labels met elsewhere; the widgets are compared, never read. Never
// freed: a label may be finalized as the program ends, after the library's
// statics.
// Kept at a load of a quarter: a widget asked of mostly shows no label met,
// and its bucket is then mostly empty, so that a release costs the same
// beside one label met or thousands (at the usual load of one, more of the
// buckets asked held other widgets' labels as the labels grew).
using LabelsOfWidget = std::unordered_map<const void*, std::vector<Given*>>;
LabelsOfWidget& labelsOfWidget() {
  static LabelsOfWidget& labels = []() -> LabelsOfWidget& {
    auto* made = new LabelsOfWidget;
    made->max_load_factor(0.25F);
    return *made;
  }();
  return labels;
}

// Takes a label met out of its widget's list by its place, the last label
// taking that place: a window's thousand labels go at no cost per label.
void unlistLabel(Given& given) {
  if (given.accelWidget == nullptr) return;
  const auto found = labelsOfWidget().find(given.accelWidget);
  given.accelWidget = nullptr;
  if (found == labelsOfWidget().end()) return;
  std::vector<Given*>& labels = found->second;
  labels[given.accelAt] = labels.back();
  labels[given.accelAt]->accelAt = given.accelAt;
  labels.pop_back();
  if (labels.empty()) labelsOfWidget().erase(found);
}

// Lists a label met under the accel widget it shows now.
void listLabel(Given& given, const void* widget) {
  if (widget == given.accelWidget) return;
  unlistLabel(given);
  if (widget == nullptr) return;
  std::vector<Given*>& labels = labelsOfWidget()[widget];
  given.accelWidget = widget;
  given.accelAt = labels.size();
  labels.push_back(&given);
}

// The watched groups only the library's toggle reference holds, for a
// label: few at any time.
GPtrArray* keptGroups() {
  static GPtrArray* const groups = g_ptr_array_new();
  return groups;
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

bool listensTo(GtkWidget* label, GtkAccelGroup* group) {
  const auto match = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA);
  return g_signal_handler_find(group, match, accelChanged(), 0, nullptr, nullptr, label) != 0;
}

void watch(void* receiver, ::GObject* object);

// A label met may have come to show the group through GTK's own fetch, as
// its accel widget, `widget`, was given an accelerator in it: the labels met
// listed under the widget. One found listening is watched as a receiver of
// the group from then on, as a label given its closure is: the accel widget
// may go before it.
bool metLabelOf(GtkWidget* widget, GtkAccelGroup* group) {
  const auto found = labelsOfWidget().find(widget);
  if (found == labelsOfWidget().end()) return false;
  bool listening = false;
  for (const Given* label : found->second) {
    if (listensTo(static_cast<GtkWidget*>(label->receiver), group)) {
      watch(label->receiver, G_OBJECT(group));
      listening = true;
    }
  }
  return listening;
}

// Watches as receivers of `group` the labels met that listen to it through
// `widget` or a widget within it (as labelWithin finds them), all of them:
// a widget just given an accelerator or an accel path in the group has
// those of its labels fetch it, and the widget may go before the labels.
void watchMetLabelsWithin(GtkWidget* widget, GtkAccelGroup* group, int depth) {
  if (labelsOfWidget().empty()) return;
  metLabelOf(widget, group);
  if (depth == 0 || !GTK_IS_CONTAINER(widget)) return;
  struct Search {
    GtkAccelGroup* group;
    int depth;
  } search{group, depth - 1};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        const auto* s = static_cast<const Search*>(data);
        watchMetLabelsWithin(child, s->group, s->depth);
      },
      &search);
}

bool labelWithin(GtkWidget* widget, GtkAccelGroup* group, int depth) {
  if (GTK_IS_ACCEL_LABEL(widget)) return listensTo(widget, group);
  if (metLabelOf(widget, group)) return true;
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
  // Each receiver, the widgets within it, and the labels met that show one
  // of them as their accel widget.
  for (guint i = 0; i < watched.receivers->len; ++i) {
    if (labelWithin(static_cast<GtkWidget*>(g_ptr_array_index(watched.receivers, i)), watched.group, 2)) return true;
  }
  return false;
}

void setKept(Watched* watched, bool kept) {
  if (kept == watched->kept) return;
  watched->kept = kept;
  if (kept) {
    g_ptr_array_add(keptGroups(), watched);
  } else {
    g_ptr_array_remove_fast(keptGroups(), watched);
  }
}

void toggled(gpointer data, GObject* group, gboolean last);

// The group goes as in C: the toggle reference is its last.
void letGroupGo(Watched* watched) {
  for (guint i = 0; i < watched->receivers->len; ++i) {
    if (GPtrArray* given = givenOf(g_ptr_array_index(watched->receivers, i))) g_ptr_array_remove_fast(given, watched);
  }
  g_ptr_array_unref(watched->receivers);
  setKept(watched, false);
  g_object_set_qdata(G_OBJECT(watched->group), watchedKey(), nullptr);
  g_object_remove_toggle_ref(G_OBJECT(watched->group), toggled, watched);
  delete watched;
}

// Where only the toggle reference holds the group: kept while a label is
// connected to it, else let go.
void judge(Watched* watched) {
  const bool kept = labelConnected(*watched);
  if (!kept) {
    letGroupGo(watched);
    return;
  }
  setKept(watched, true);
}

// Looks again at every kept group: a label met has changed or gone, and the
// groups it was connected to may be some other receiver's.
void judgeKeptAgain() {
  GPtrArray* kept = keptGroups();
  if (kept->len == 0) return;
  GPtrArray* now = g_ptr_array_copy(kept, nullptr, nullptr);
  for (guint i = 0; i < now->len; ++i) {
    auto* watched = static_cast<Watched*>(g_ptr_array_index(now, i));
    if (g_ptr_array_find(kept, watched, nullptr)) judge(watched);
  }
  g_ptr_array_unref(now);
}

void toggled(gpointer data, GObject*, gboolean last) {
  auto* watched = static_cast<Watched*>(data);
  if (last) {
    judge(watched);
  } else {
    setKept(watched, false);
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
  if (given->met) unlistLabel(*given);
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
  // A label met was disconnected from its group as it was destroyed: the
  // groups kept for it as some other receiver's may go.
  if (given->met) judgeKeptAgain();
  delete given;
}

// The receiver's record, made at its first group.
Given* givenRecordOf(void* receiver) {
  auto* given = static_cast<Given*>(g_object_get_qdata(G_OBJECT(receiver), givenKey()));
  if (given == nullptr) {
    given = new Given{receiver, g_ptr_array_new()};
    g_object_set_qdata_full(G_OBJECT(receiver), givenKey(), given, releaseGiven);
  }
  return given;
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
  GPtrArray* given = givenRecordOf(receiver)->groups;
  // A receiver is given few groups at once: those still watched.
  for (guint i = 0; i < given->len; ++i) {
    if (g_ptr_array_index(given, i) == watched) return;
  }
  g_ptr_array_add(given, watched);
  g_ptr_array_add(watched->receivers, receiver);
}

// A label met is listed under the accel widget it shows as the library
// sees it change.
void meet(GtkAccelLabel* label) {
  Given* given = givenRecordOf(label);
  given->met = true;
  listLabel(*given, gtk_accel_label_get_accel_widget(label));
}

// The group of the closure `label` shows, or nullptr: the property read
// through its own class, as GObject reads it, without looking its name up
// and copying it twice.
GtkAccelGroup* groupShownBy(GtkAccelLabel* label) {
  static GParamSpec* const pspec =
      g_object_class_find_property(G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_ACCEL_LABEL)), "accel-closure");
  static GObjectClass* const owner = G_OBJECT_CLASS(g_type_class_peek(pspec->owner_type));
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_CLOSURE);
  owner->get_property(G_OBJECT(label), pspec->param_id, &value, pspec);
  auto* closure = static_cast<GClosure*>(g_value_get_boxed(&value));
  GtkAccelGroup* group = closure != nullptr ? gtk_accel_group_from_accel_closure(closure) : nullptr;
  g_value_unset(&value);
  return group;
}

}  // namespace

void keepShownAccelGroup(GtkAccelLabel* label) {
  if (label == nullptr) return;
  meet(label);
  if (GtkAccelGroup* group = groupShownBy(label)) watch(label, G_OBJECT(group));
  followGiven(label);
  judgeKeptAgain();
}

void keepShownAccelGroupOf(::GObject* instance, const char*, const ::GValue*) {
  if (GTK_IS_ACCEL_LABEL(instance)) keepShownAccelGroup(GTK_ACCEL_LABEL(instance));
}

void keepAcceleratorGroup(void* receiver, ::GObject* group) {
  if (receiver == nullptr) return;
  if (group != nullptr) {
    watch(receiver, group);
    if (watchedOf(GTK_ACCEL_GROUP(group)) != nullptr && GTK_IS_WIDGET(receiver)) {
      watchMetLabelsWithin(static_cast<GtkWidget*>(receiver), GTK_ACCEL_GROUP(group), 2);
    }
  }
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

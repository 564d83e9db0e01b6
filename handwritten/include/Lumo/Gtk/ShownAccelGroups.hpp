// The accel groups an accel label is connected to, kept for it: GTK's label
// takes the group of the closure it shows (given it, or found among its
// accel widget's at each change of the widget's accelerators) without a
// reference, and disconnects from it when it shows another or none, at the
// latest as it is destroyed; a group gone before reads freed memory then.
// Part of the guards (Guards.hpp includes it).
#ifndef LUMO_GTK_SHOWN_ACCEL_GROUPS_HPP
#define LUMO_GTK_SHOWN_ACCEL_GROUPS_HPP

#include <glib-object.h>

typedef struct _GtkAccelLabel GtkAccelLabel;

namespace Lumo::Gtk::Guards {

// An accel label just given a closure or an accel widget: the group of the
// closure it shows now is watched, and where the group's last other
// reference goes while the label (or another label met) is connected to it,
// as GLib tells by GTK's own handler of the label on the group, it is kept
// until no label is connected to it. The groups kept are looked at again
// at each such call and as a label met is finalized. A closure out of every
// group (one the program took out of its group after the label was given
// it) leaves the group the label was connected to kept, as GTK stays
// connected to it.
void keepShownAccelGroup(GtkAccelLabel* label);
// The same after the label's "accel-closure" or "accel-widget" is written or
// given at construction, however the program gives it.
void keepShownAccelGroupOf(::GObject* instance, const char* name, const ::GValue* value);

// A widget given an accel path in `group`, a menu given `group` for its
// items' paths, an image menu item given `group` for its stock accelerator:
// an accel label GTK made for a menu item, which the library may never
// meet, may be connected to the group from then on, through any of the
// item's later changes. The group is watched: where its last other
// reference goes while such a label (the receiver's, or one of its items')
// is connected to it, the library keeps it until the label shows another
// or none, looking again at the receiver's later changes and as it is
// finalized; otherwise it goes as in C. Each call looks again at the groups
// kept for the receiver.
void keepAccelGroupWith(void* receiver, ::GObject* group);
// The same for a widget given an accelerator in `group`.
void keepAcceleratorGroup(void* receiver, ::GObject* group);
// A widget whose accelerator was taken away: the groups kept for it are
// looked at again.
void followGivenAccelGroups(void* receiver);
// The same for the group a menu's or an image menu item's "accel-group" is
// written or constructed with.
void keepAccelGroupValue(::GObject* instance, const char* name, const ::GValue* value);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_SHOWN_ACCEL_GROUPS_HPP

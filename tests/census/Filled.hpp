// Receivers given something their operations walk (a builder's signals to
// connect, a UI manager's merged description, a container's children, a
// store's rows ...), as the censuses of re-entry try them.
#pragma once

#include <gtk/gtk.h>

namespace Census {

// What a filled receiver handed out, for the arguments that name it.
struct Content {
  guint mergeId = 0;            // the description a UI manager merged
  const char* path = nullptr;  // ... and a path in it
};

// Gives a fresh receiver its content; an accelerator group's closures run
// `accelerator`.
Content fill(GObject* receiver, GClosureMarshal accelerator);

// The model a filled receiver shows (a tree view's store), or nullptr.
GtkTreeModel* shownModel(GObject* receiver);

// Classes whose signals every receiver has, emitted by nearly every
// operation or by the main loop: the censuses follow the receiver's own.
bool sharedSignals(GType type);

// Connects `marshal` after GTK's handler to every signal of the object's own
// classes and interfaces; each closure's data is its signal's name.
void connectToOwnSignals(GObject* object, GClosureMarshal marshal);

}  // namespace Census

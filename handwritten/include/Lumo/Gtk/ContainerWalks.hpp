// The walks of a container's children, and the refusals of a child taken
// out where the walk goes next. Part of the guards (Guards.hpp).
#pragma once
#ifndef LUMO_GTK_CONTAINER_WALKS_HPP
#define LUMO_GTK_CONTAINER_WALKS_HPP

#include <string_view>

typedef struct _GtkContainer GtkContainer;
typedef struct _GtkNotebook GtkNotebook;
typedef struct _GtkWidget GtkWidget;
typedef struct _GValue GValue;
typedef void (*GtkCallback)(GtkWidget* widget, void* data);

namespace Lumo::Gtk::Guards {

// GTK's gtk_container_foreach and gtk_container_forall, each call of the
// function told with the child it is given.
void containerForeach(GtkContainer* container, GtkCallback callback, void* data);
void containerForall(GtkContainer* container, GtkCallback callback, void* data);

// Refuses, naming `operation`, the destruction of `widget` where a walk of
// a container's children goes on with what it frees: the child the walk of
// its container goes to next (inside the library's walks, or GTK's
// destruction of the container), the container being walked or a widget
// holding it, while the walk has a child to go to.
void refuseLeavingWalk(std::string_view operation, GtkWidget* widget);

// The same for `child` taken out of `container` (gtk_container_remove),
// and a notebook's page by its number or its child.
void refuseRemovalFromWalk(std::string_view operation, GtkContainer* container, GtkWidget* child);
void refusePageRemovalFromWalk(std::string_view operation, GtkNotebook* notebook, int pageNumber);

// The same for `child` moved to `position` among the others (a box's, a
// notebook's, a menu's, an overlay's or a tool item group's reorder, or the
// child's place set as its child property), which relinks its entry unless
// the position is its own (a menu's always).
void refuseReorderInWalk(std::string_view operation, GtkContainer* container, GtkWidget* child, int position);
void refuseChildPropertyInWalk(std::string_view operation, GtkContainer* container, GtkWidget* child,
                               std::string_view name, const GValue* value);

// The same for `widget` reparented to `newParent` (its parent again takes
// it nowhere), and the children a grid takes out with the row or the
// column at `line` (those in it alone).
void refuseReparentInWalk(std::string_view operation, GtkWidget* widget, GtkWidget* newParent);
void refuseGridLineRemovalInWalk(std::string_view operation, GtkContainer* grid, int line, bool row);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_CONTAINER_WALKS_HPP

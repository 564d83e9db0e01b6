/* A container of a program's own that keeps an internal child, as composite
 * C widgets keep their inner parts: the child is listed only with a
 * container's internals, so GtkContainer's destroy does not reach it, and
 * the container unparents it in its finalize. */
#ifndef LUMO_TESTS_INTERNAL_CHILD_SHAPES_H
#define LUMO_TESTS_INTERNAL_CHILD_SHAPES_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* The container; it is made with its internal child, a label, shown. */
GType shapes_internal_child_box_get_type(void);

/* The same container whose internal child is a tree view, shown: a widget
 * whose class GTK gives no function for "parent-set". */
GtkWidget *shapes_internal_view_box_new(void);

/* How many of the containers have been finalized. */
guint shapes_internal_child_boxes_finalized(void);

G_END_DECLS

#endif

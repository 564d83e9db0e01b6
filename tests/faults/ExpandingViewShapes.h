/* A tree view of a program's own that shows a model again in its finalize
 * and expands rows of it (as a view that lays out its rows once more to
 * save which are open): GTK's dispose has let go of the model it showed. */
#ifndef LUMO_TESTS_EXPANDING_VIEW_SHAPES_H
#define LUMO_TESTS_EXPANDING_VIEW_SHAPES_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* What the view's finalize does with the model it shows again. */
typedef enum {
  SHAPES_EXPAND_ROW,        /* expands a top-level row */
  SHAPES_EXPAND_TO_PATH,    /* expands the rows down to a grandchild */
  SHAPES_EXPAND_ALL,        /* expands every row */
  SHAPES_EXPAND_COLLAPSE,   /* expands a row with all below it, then collapses it */
  SHAPES_EXPANSIONS
} ShapesExpansion;

/* A view whose finalize does `expansion`. */
GtkWidget *shapes_expanding_view_new(ShapesExpansion expansion);

/* How many of the views have been finalized. */
guint shapes_expanding_views_finalized(void);

G_END_DECLS

#endif

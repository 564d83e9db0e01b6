/* Widget classes whose dispose reaches GtkWidget's as C programs make it
 * reach it, and a module wrapping GtkWidget's own dispose, as a debugging or
 * accessibility module does. */
#ifndef LUMO_TESTS_DISPOSE_SHAPES_H
#define LUMO_TESTS_DISPOSE_SHAPES_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* An expander and a text view whose dispose calls the parent's function
 * kept at class_init rather than the parent's slot at call time. */
GType shapes_kept_expander_get_type(void);
GType shapes_kept_text_view_get_type(void);

/* An expander whose class_init calls `call` (a C class calling its C++
 * part), and a class made below it that overrides nothing. */
typedef void (*ShapesClassInitCall)(void);
void shapes_call_from_class_init(ShapesClassInitCall call);
GType shapes_calling_expander_get_type(void);
GType shapes_below_calling_expander_get_type(void);

/* A widget class that overrides nothing: its class copies the dispose GtkWidget's
 * class holds when it is made. */
GType shapes_plain_widget_get_type(void);

/* The module: puts its own functions in GtkWidget's dispose and constructed
 * slots, which count each widget disposed or constructed and call the
 * function found there. Its removal puts those functions back where the
 * slots still hold its own, and says whether both did; either way the
 * module is then gone, and a call of its functions aborts, as a call into
 * an unloaded module crashes. */
void shapes_install_dispose_module(void);
gboolean shapes_remove_dispose_module(void);
guint shapes_dispose_module_count(void);
guint shapes_constructed_module_count(void);

G_END_DECLS

#endif

// The readings of a builder the program made through the binding: each
// widget the builder holds once it has read is met, as a wrapper over it
// would meet it (DestructionMark.cpp), so that one GTK destroys in its
// window and the program looks up only afterwards is known destroyed. Part
// of the guards (Guards.hpp).
#pragma once
#ifndef LUMO_GTK_BUILT_WIDGETS_HPP
#define LUMO_GTK_BUILT_WIDGETS_HPP

#include <glib-object.h>

typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkWidget GtkWidget;

namespace Lumo::Gtk::Guards {

// GTK's readings, each answering as GTK's does. The builder keeps what it
// built before a failure too, and those widgets are met as well.
guint builderAddFromFile(GtkBuilder* builder, const gchar* filename, GError** error);
guint builderAddFromResource(GtkBuilder* builder, const gchar* resourcePath, GError** error);
guint builderAddFromString(GtkBuilder* builder, const gchar* buffer, gsize length, GError** error);
guint builderAddObjectsFromFile(GtkBuilder* builder, const gchar* filename, gchar** objectIds, GError** error);
guint builderAddObjectsFromResource(GtkBuilder* builder, const gchar* resourcePath, gchar** objectIds,
                                    GError** error);
guint builderAddObjectsFromString(GtkBuilder* builder, const gchar* buffer, gsize length, gchar** objectIds,
                                  GError** error);
guint builderExtendWithTemplate(GtkBuilder* builder, GtkWidget* widget, GType templateType, const gchar* buffer,
                                gsize length, GError** error);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_BUILT_WIDGETS_HPP

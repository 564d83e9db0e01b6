// A builder made through the binding holds a reference on each object it
// builds for as long as it lives, so the program may look a widget up after
// GTK destroyed it in its window, never having wrapped it before. GTK leaves
// no sign of the destruction on such a widget, and GLib tells nothing of it
// that the library could hear without a hook on every widget's signals,
// which would cost each widget of the process: the builder's widgets are met
// instead as the builder builds them, at the cost of the program that made
// the builder. A builder a C part made, or one read in C, is left as C
// leaves it.

#include "Lumo/Gtk/BuiltWidgets.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// Meets each widget `builder` holds; those met before cost a look at their
// entry.
void meetBuiltWidgets(GtkBuilder* builder) {
  GSList* const objects = gtk_builder_get_objects(builder);
  for (GSList* object = objects; object != nullptr; object = object->next) {
    if (GTK_IS_WIDGET(object->data)) Lumo::Base::detail::meetObject(object->data);
  }
  g_slist_free(objects);
}

template <class Read>
guint readAndMeet(GtkBuilder* builder, Read&& read) {
  const guint answer = std::forward<Read>(read)();
  meetBuiltWidgets(builder);
  return answer;
}

}  // namespace

guint builderAddFromFile(GtkBuilder* builder, const gchar* filename, GError** error) {
  return readAndMeet(builder, [&] { return gtk_builder_add_from_file(builder, filename, error); });
}

guint builderAddFromResource(GtkBuilder* builder, const gchar* resourcePath, GError** error) {
  return readAndMeet(builder, [&] { return gtk_builder_add_from_resource(builder, resourcePath, error); });
}

guint builderAddFromString(GtkBuilder* builder, const gchar* buffer, gsize length, GError** error) {
  return readAndMeet(builder, [&] { return gtk_builder_add_from_string(builder, buffer, length, error); });
}

guint builderAddObjectsFromFile(GtkBuilder* builder, const gchar* filename, gchar** objectIds, GError** error) {
  return readAndMeet(builder,
                     [&] { return gtk_builder_add_objects_from_file(builder, filename, objectIds, error); });
}

guint builderAddObjectsFromResource(GtkBuilder* builder, const gchar* resourcePath, gchar** objectIds,
                                    GError** error) {
  return readAndMeet(builder,
                     [&] { return gtk_builder_add_objects_from_resource(builder, resourcePath, objectIds, error); });
}

guint builderAddObjectsFromString(GtkBuilder* builder, const gchar* buffer, gsize length, gchar** objectIds,
                                  GError** error) {
  return readAndMeet(
      builder, [&] { return gtk_builder_add_objects_from_string(builder, buffer, length, objectIds, error); });
}

guint builderExtendWithTemplate(GtkBuilder* builder, GtkWidget* widget, GType templateType, const gchar* buffer,
                                gsize length, GError** error) {
  return readAndMeet(builder, [&] {
    return gtk_builder_extend_with_template(builder, widget, templateType, buffer, length, error);
  });
}

}  // namespace Lumo::Gtk::Guards

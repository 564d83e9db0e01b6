// Compiles without a warning: the value of a temporary that owns its value
// alone, read through its pointer in the statement that made it, the copy
// made before the temporary goes. The shapes are those of GTK's colour
// selector and offscreen-window demos written with the library, and of a
// to-do list and a notes program, each a C call given the copy.
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/ColorChooser.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Objects/TreeSelection.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/Requisition.hpp"

using Lumo::Base::unsafeManagedPtrCastPtr;
using Lumo::Base::unsafeManagedPtrGetPtr;

// The colour selector: the chosen colour kept as C keeps it, painted later.
GdkRGBA shownColour;
void takeChosenColour(const Lumo::Gtk::ColorChooser& dialog) {
  shownColour = *unsafeManagedPtrGetPtr(Lumo::Gtk::colorChooserGetRgba(dialog));
}
void paint(cairo_t* cr) {
  gdk_cairo_set_source_rgba(cr, &shownColour);
  cairo_paint(cr);
}
bool opaque(const Lumo::Gtk::ColorChooser& chooser) {
  return unsafeManagedPtrCastPtr(Lumo::Gtk::colorChooserGetRgba(chooser))->alpha >= 1.0;
}
// The same through the form hand-written operations call with their site.
double red(const Lumo::Gtk::ColorChooser& chooser) {
  static constexpr Lumo::Base::CallSite site = Lumo::Base::CallSite::here("red", "Program");
  return unsafeManagedPtrCastPtr(Lumo::Gtk::colorChooserGetRgba(chooser), site)->red;
}

// The offscreen windows: a bin's allocation and its child's request, copied
// into C's records, and the child's place read field by field.
void placeChild(const Lumo::Gtk::Widget& bin, const Lumo::Gtk::Widget& child, GdkWindow* offscreen) {
  const guint border = gtk_container_get_border_width(GTK_CONTAINER(unsafeManagedPtrGetPtr(bin)));
  GdkRectangle allocation = *unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(bin));
  const GtkRequisition request = *unsafeManagedPtrGetPtr(std::get<0>(Lumo::Gtk::widgetGetPreferredSize(child)));
  allocation.x = allocation.y = static_cast<gint>(border);
  allocation.width = request.width;
  allocation.height = request.height;
  gdk_window_move_resize(offscreen, allocation.x, allocation.y, allocation.width, allocation.height);
}
void toChild(const Lumo::Gtk::Widget& child, double widgetX, double widgetY, double* x, double* y) {
  const int width = unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(child))->width;
  const int height = unsafeManagedPtrCastPtr(Lumo::Gtk::widgetGetAllocation(child))->height;
  *x = width - widgetX;
  *y = height - widgetY;
}
// A reference to the copy keeps the copy.
int area(const Lumo::Gtk::Widget& widget) {
  const GdkRectangle& allocation = *unsafeManagedPtrGetPtr(Lumo::Gtk::widgetGetAllocation(widget));
  return allocation.width * allocation.height;
}

// The to-do list: a new row and the selected one, as C's iterators.
void addTask(const Lumo::Gtk::ListStore& store, const char* title) {
  GtkTreeIter row = *unsafeManagedPtrGetPtr(Lumo::Gtk::listStoreAppend(store));
  gtk_list_store_set(GTK_LIST_STORE(unsafeManagedPtrGetPtr(store)), &row, 0, title, -1);
}
void removeSelectedTask(const Lumo::Gtk::TreeSelection& selection, const Lumo::Gtk::ListStore& store) {
  GtkTreeIter row = *unsafeManagedPtrGetPtr(std::get<2>(Lumo::Gtk::treeSelectionGetSelected(selection)));
  if (row.stamp != 0) gtk_list_store_remove(GTK_LIST_STORE(unsafeManagedPtrGetPtr(store)), &row);
}

// The notes program: the text between the buffer's ends.
std::string noteText(const Lumo::Gtk::TextBuffer& buffer) {
  GtkTextIter start = *unsafeManagedPtrGetPtr(Lumo::Gtk::textBufferGetStartIter(buffer));
  GtkTextIter end = *unsafeManagedPtrGetPtr(Lumo::Gtk::textBufferGetEndIter(buffer));
  gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(unsafeManagedPtrGetPtr(buffer)), &start, &end, FALSE);
  std::string copied = text;
  g_free(text);
  return copied;
}

// A GValue, which holds its value in place, read the same way.
GType heldType() { return unsafeManagedPtrGetPtr(Lumo::Base::toGValue(std::int32_t{3}))->g_type; }

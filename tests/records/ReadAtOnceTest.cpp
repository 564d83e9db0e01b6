// A temporary record's value read through its pointer in the statement that
// made it: the copy is made while the temporary holds the value, so it is the
// value GTK gave, and the sanitized build sees no read of the freed record.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <tuple>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Objects/DrawingArea.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/StyleContext.hpp"
#include "Lumo/Gtk/Objects/TextBuffer.hpp"
#include "Lumo/Gtk/Structs/Requisition.hpp"

namespace {

using namespace Lumo::Gtk;
using Lumo::Base::unsafeManagedPtrCastPtr;
using Lumo::Base::unsafeManagedPtrGetPtr;

TEST(ReadAtOnce, CopiesARecordReturnedByCopyBeforeItGoes) {
  // A widget of a set size: no text, so no font cache, which lives as long
  // as the process.
  const DrawingArea area = drawingAreaNew();
  widgetSetSizeRequest(area, 40, 20);
  widgetShow(area);  // GTK allocates no hidden widget
  GtkRequisition natural;
  gtk_widget_get_preferred_size(GTK_WIDGET(unsafeManagedPtrGetPtr(area)), nullptr, &natural);
  const GtkRequisition request = *unsafeManagedPtrGetPtr(std::get<1>(widgetGetPreferredSize(area)));
  EXPECT_EQ(natural.width, 40);
  EXPECT_EQ(request.width, natural.width);
  EXPECT_EQ(request.height, natural.height);

  GtkAllocation allocation = {3, 4, 120, 30};
  gtk_widget_size_allocate(GTK_WIDGET(unsafeManagedPtrGetPtr(area)), &allocation);
  const GdkRectangle copied = *unsafeManagedPtrGetPtr(widgetGetAllocation(area));
  EXPECT_EQ(copied.x, 3);
  EXPECT_EQ(copied.y, 4);
  EXPECT_EQ(copied.width, 120);
  EXPECT_EQ(unsafeManagedPtrCastPtr(widgetGetAllocation(area))->height, 30);

  GdkRGBA foreground;
  gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(unsafeManagedPtrGetPtr(area))),
                              GTK_STATE_FLAG_NORMAL, &foreground);
  const GdkRGBA read = *unsafeManagedPtrGetPtr(styleContextGetColor(widgetGetStyleContext(area), {}));
  EXPECT_TRUE(gdk_rgba_equal(&read, &foreground));
}

TEST(ReadAtOnce, CopiesIteratorsThatGoOnNamingTheirPlace) {
  const TextBuffer buffer = textBufferNew(std::nullopt);
  textBufferSetText(buffer, "hello, world", -1);
  GtkTextIter start = *unsafeManagedPtrGetPtr(textBufferGetIterAtOffset(buffer, 7));
  GtkTextIter end = *unsafeManagedPtrGetPtr(textBufferGetEndIter(buffer));
  gchar* text = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(unsafeManagedPtrGetPtr(buffer)), &start, &end, FALSE);
  EXPECT_STREQ(text, "world");
  g_free(text);

  const ListStore store = listStoreNew({G_TYPE_INT});
  GtkTreeIter row = *unsafeManagedPtrGetPtr(listStoreAppend(store));
  gtk_list_store_set(GTK_LIST_STORE(unsafeManagedPtrGetPtr(store)), &row, 0, 42, -1);
  gint number = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(unsafeManagedPtrGetPtr(store)), &row, 0, &number, -1);
  EXPECT_EQ(number, 42);
}

TEST(ReadAtOnce, ReadsAFieldOfATemporaryGValue) {
  EXPECT_EQ(unsafeManagedPtrGetPtr(Lumo::Base::toGValue(std::int32_t{3}))->g_type, G_TYPE_INT);
  EXPECT_EQ(unsafeManagedPtrCastPtr(Lumo::Base::toGValue(true))->g_type, G_TYPE_BOOLEAN);
}

}  // namespace

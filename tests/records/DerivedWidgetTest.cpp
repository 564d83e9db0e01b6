// A widget type derived in C++: its class init replaces WidgetClass slots
// through the record wrapper, and GTK calls the replacements.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "Lumo/Gtk/Structs/ActionableInterface.hpp"
#include "Lumo/Gtk/Structs/ContainerClassSlots.hpp"
#include "Lumo/Gtk/Structs/WidgetClassSlots.hpp"

namespace {

using namespace Lumo::Gtk;

int widthCalls = 0;
decltype(GtkWidgetClass::get_preferred_width) inheritedWidth = nullptr;

void classInit(gpointer klass, gpointer) {
  // GTK owns the class structure: the wrapper only views it.
  const WidgetClass widgetClass = Lumo::Base::viewPtr<WidgetClass>(GTK_WIDGET_CLASS(klass));
  inheritedWidth = getWidgetClassGetPreferredWidth(widgetClass);
  setWidgetClassGetPreferredWidth(widgetClass, [](GtkWidget*, gint* minimum, gint* natural) {
    ++widthCalls;
    *minimum = 120;
    *natural = 240;
  });
  clearWidgetClassGetPreferredHeight(widgetClass);
}

GType derivedWidgetType() {
  static const GType type = g_type_register_static_simple(GTK_TYPE_WIDGET, "LumoRecordsDerivedWidget",
                                                          sizeof(GtkWidgetClass), classInit, sizeof(GtkWidget),
                                                          nullptr, GTypeFlags(0));
  return type;
}

TEST(DerivedWidget, GtkCallsTheReplacedSlot) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(g_object_new(derivedWidgetType(), nullptr)));
  EXPECT_NE(inheritedWidth, nullptr);  // the parent's slot was there to read

  gtk_widget_show(widget);  // GTK asks only visible widgets for their size
  gint minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget, &minimum, &natural);
  EXPECT_EQ(widthCalls, 1);
  EXPECT_EQ(minimum, 120);
  EXPECT_EQ(natural, 240);

  auto* klass = GTK_WIDGET_GET_CLASS(widget);
  EXPECT_EQ(klass->get_preferred_height, nullptr);
  const WidgetClass view = Lumo::Base::viewPtr<WidgetClass>(klass);
  EXPECT_EQ(getWidgetClassGetPreferredWidth(view), klass->get_preferred_width);
  g_object_unref(widget);
}

// A zero-filled class record is a detached structure: slots set in it reach
// no GTK type, and it can be copied and dropped like any plain record.
TEST(ClassRecord, DetachedSlotsAreCopiedAsPointers) {
  const ContainerClass container = newZeroContainerClass();
  EXPECT_EQ(getContainerClassAdd(container), nullptr);
  setContainerClassAdd(container, [](GtkContainer*, GtkWidget*) {});
  const auto copy = Lumo::Base::newPtr<ContainerClass>(Lumo::Base::unsafeManagedPtrGetPtr(container));
  EXPECT_EQ(getContainerClassAdd(copy), getContainerClassAdd(container));
  clearContainerClassAdd(copy);
  EXPECT_EQ(getContainerClassAdd(copy), nullptr);
  EXPECT_NE(getContainerClassAdd(container), nullptr);

  // The embedded parent class is read as a copy of its own.
  const WidgetClass parent = getContainerClassParentClass(container);
  setWidgetClassActivateSignal(parent, 7);
  EXPECT_EQ(getWidgetClassActivateSignal(getContainerClassParentClass(container)), 0u);
}

}  // namespace

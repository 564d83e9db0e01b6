// A widget type derived in C++: its class init replaces WidgetClass slots
// through the record wrapper, and GTK calls the replacements.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <tuple>

#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/ContainerClass.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace {

using namespace Lumo::Gtk;

int widthCalls = 0;
bool parentHadWidth = false;

void classInit(gpointer klass, gpointer) {
  // GTK owns the class structure: the wrapper only views it.
  const WidgetClass widgetClass = Lumo::Base::viewPtr<WidgetClass>(GTK_WIDGET_CLASS(klass));
  parentHadWidth = getWidgetClassGetPreferredWidth(widgetClass).has_value();
  // A C++ handler, adapted to a C pointer and written as the attribute is.
  using Width = WidgetClassGetPreferredWidthFieldInfo;
  Width::attributeWrite(widgetClass, Width::attributeValueAdapt([](const Widget&) {
                          ++widthCalls;
                          return std::tuple<std::int32_t, std::int32_t>{120, 240};
                        }));
  clearWidgetClassGetPreferredHeight(widgetClass);
  widgetClassInstallStyleProperty(
      widgetClass, Lumo::Base::newGParamSpecFromPtr(g_param_spec_int("lumo-gap", "", "", 0, 10, 4, G_PARAM_READABLE)));
}

GType derivedWidgetType() {
  static const GType type = g_type_register_static_simple(GTK_TYPE_WIDGET, "LumoRecordsDerivedWidget",
                                                          sizeof(GtkWidgetClass), classInit, sizeof(GtkWidget),
                                                          nullptr, GTypeFlags(0));
  return type;
}

TEST(DerivedWidget, GtkCallsTheReplacedSlot) {
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(g_object_new(derivedWidgetType(), nullptr)));
  EXPECT_TRUE(parentHadWidth);  // GtkWidget's own slot was there to read

  gtk_widget_show(widget);  // GTK asks only visible widgets for their size
  gint minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget, &minimum, &natural);
  EXPECT_EQ(widthCalls, 1);
  EXPECT_EQ(minimum, 120);
  EXPECT_EQ(natural, 240);

  // Read back, the slot is a callable over GTK's pointer: it runs the handler.
  auto* klass = GTK_WIDGET_GET_CLASS(widget);
  const WidgetClass view = Lumo::Base::viewPtr<WidgetClass>(klass);
  const auto width = getWidgetClassGetPreferredWidth(view);
  ASSERT_TRUE(width.has_value());
  EXPECT_EQ((*width)(Lumo::Base::newObject<Widget>(widget)), std::make_tuple(120, 240));
  EXPECT_EQ(widthCalls, 2);
  EXPECT_FALSE(getWidgetClassGetPreferredHeight(view).has_value());
  EXPECT_EQ(klass->get_preferred_height, nullptr);

  // The style property installed in class init is found on the class.
  const Lumo::Base::GParamSpec gap = widgetClassFindStyleProperty(view, "lumo-gap");
  EXPECT_EQ(G_PARAM_SPEC_INT(Lumo::Base::unsafeManagedPtrGetPtr(gap))->default_value, 4);
  EXPECT_THROW(widgetClassFindStyleProperty(view, "no-such-property"), Lumo::Base::NullResultError);
  const char* none = nullptr;
  EXPECT_THROW(widgetClassFindStyleProperty(view, none), Lumo::Base::Error);
  g_object_unref(widget);
}

TEST(ClassRecord, ChildPropertiesOfARealContainerClass) {
  auto* klass = static_cast<GtkContainerClass*>(g_type_class_ref(GTK_TYPE_BOX));
  const ContainerClass box = Lumo::Base::viewPtr<ContainerClass>(klass);
  EXPECT_TRUE(containerClassFindChildProperty(box, "expand").has_value());
  EXPECT_FALSE(containerClassFindChildProperty(box, "no-such-property").has_value());
  try {
    (void)containerClassFindChildProperty(box, static_cast<const char*>(nullptr));
    ADD_FAILURE() << "a NULL name was taken";
  } catch (const Lumo::Base::Error& e) {
    EXPECT_EQ(e.operation() + ": " + e.message(), "containerClassFindChildProperty: no property name given");
  }

  // GtkBox's forall, read from its class, visits the children of a real box.
  GtkWidget* widget = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  gtk_container_add(GTK_CONTAINER(widget), gtk_label_new("a"));
  gtk_container_add(GTK_CONTAINER(widget), gtk_label_new("b"));
  const auto forall = getContainerClassForall(box);
  ASSERT_TRUE(forall.has_value());
  int visited = 0;
  (*forall)(Lumo::Base::newObject<Container>(GTK_CONTAINER(widget)), false,
            [&visited](const Widget&, gpointer) { ++visited; }, nullptr);
  EXPECT_EQ(visited, 2);
  g_object_unref(widget);
  g_type_class_unref(klass);
}

// A zero-filled class record is a detached structure: slots set in it reach
// no GTK type, and it is copied and dropped like any plain record.
TEST(ClassRecord, DetachedSlotsAreCopiedAsPointers) {
  const ContainerClass container = newZeroContainerClass();
  EXPECT_FALSE(getContainerClassAdd(container).has_value());
  setContainerClassAdd(container, [](GtkContainer*, GtkWidget*) {});
  const auto copy = Lumo::Base::newPtr<ContainerClass>(Lumo::Base::unsafeManagedPtrGetPtr(container));
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(copy)->add, Lumo::Base::unsafeManagedPtrGetPtr(container)->add);
  clearContainerClassAdd(copy);
  EXPECT_FALSE(getContainerClassAdd(copy).has_value());
  EXPECT_TRUE(getContainerClassAdd(container).has_value());

  // The embedded parent class is read as a copy of its own.
  const WidgetClass parent = getContainerClassParentClass(container);
  setWidgetClassActivateSignal(parent, 7);
  EXPECT_EQ(getWidgetClassActivateSignal(getContainerClassParentClass(container)), 0u);
}

}  // namespace

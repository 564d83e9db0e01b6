// Virtual-function slots of the class records named by label: a C++ handler
// set through the label in class or interface init becomes the slot GTK
// calls; read back through the label it is a callable over GTK's pointer.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "Lumo/Gtk/Interfaces/Actionable.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Structs/ActionableInterface.hpp"
#include "Lumo/Gtk/Structs/ContainerClass.hpp"
#include "Lumo/Gtk/Structs/WidgetClass.hpp"

namespace {

using namespace Lumo::Gtk;
using Lumo::Base::clear;
using Lumo::Base::get;
using Lumo::Base::set;

// What the handlers leave behind for the test to look at: a counter for each class slot, and the
// last action name the interface was given.
struct Calls {
  int preferredHeight = 0;
  int childType = 0;
  int checkResize = 0;
  std::string actionName;
};
// Kept at namespace scope because the handlers are installed in a registered type, which lasts for
// the rest of the process and so outlives any single test.
Calls calls;

// These two do nothing, but GObject expects accessors on a class that installs readable and
// writable properties.
void noProperty(GObject*, guint, GValue*, GParamSpec*) {}
void noPropertySet(GObject*, guint, const GValue*, GParamSpec*) {}

// GObject runs this when the class is first needed. The class memory belongs to GObject, so it is
// only viewed here: the wrappers write slots into it and must not free it.
void boxClassInit(gpointer klass, gpointer) {
  const WidgetClass widget = Lumo::Base::viewPtr<WidgetClass>(GTK_WIDGET_CLASS(klass));
  set(widget, widgetClass_getPreferredHeight = [](const Widget&) {
        // The handler returns one tuple, minimum first and natural second; GTK's caller receives
        // 30 and 60 through its two out pointers.
        ++calls.preferredHeight;
        return std::tuple<std::int32_t, std::int32_t>{30, 60};
      });
  const ContainerClass container = Lumo::Base::viewPtr<ContainerClass>(GTK_CONTAINER_CLASS(klass));
  set(container,
      containerClass_childType = [](const Container&) -> GType {
        ++calls.childType;
        return GTK_TYPE_LABEL;
      },
      containerClass_checkResize = [](const Container&) { ++calls.checkResize; });
  // An implementor of GtkActionable carries the interface's two properties.
  GObjectClass* object = G_OBJECT_CLASS(klass);
  // Both accessors go in before the overrides below, since GObject checks for them when a property
  // is installed.
  object->get_property = noProperty;
  object->set_property = noPropertySet;
  g_object_class_override_property(object, 1, "action-name");
  g_object_class_override_property(object, 2, "action-target");
}

// Fills the interface table of this one type, again through a view that does not own it. A null
// name from GTK arrives as an empty optional and is recorded as "-", which keeps it apart from an
// empty string.
void actionableInit(gpointer iface, gpointer) {
  const ActionableInterface actionable =
      Lumo::Base::viewPtr<ActionableInterface>(static_cast<GtkActionableInterface*>(iface));
  set(actionable,
      actionableInterface_setActionName =
          [](const Actionable&, const std::optional<std::string>& name) { calls.actionName = name.value_or("-"); },
      actionableInterface_getActionName = [](const Actionable&) -> std::optional<std::string> {
        return calls.actionName;
      });
}

GType slotBoxType() {
  // The static runs the registration once and later calls reuse the type; a type name can be
  // registered only once in a process.
  static const GType type = [] {
    // The sizes are those of GtkBox itself, because the type adds slots' contents but no data of
    // its own.
    const GType t = g_type_register_static_simple(GTK_TYPE_BOX, "LumoRecordsSlotBox", sizeof(GtkBoxClass),
                                                  boxClassInit, sizeof(GtkBox), nullptr, GTypeFlags(0));
    const GInterfaceInfo actionable{actionableInit, nullptr, nullptr};
    // Added right after registration, before any instance exists, so the interface is in place
    // when the class is initialised.
    g_type_add_interface_static(t, GTK_TYPE_ACTIONABLE, &actionable);
    return t;
  }();
  return type;
}

TEST(SlotLabels, GtkCallsTheHandlersSetByLabel) {
  // A new widget starts with a floating reference; sinking it makes the test an owner, matched by
  // the unref at the end.
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(g_object_new(slotBoxType(), nullptr)));
  // A hidden widget asks for no space, so without this the preferred height would not come from
  // the handler.
  gtk_widget_show(box);
  // This is the class GTK itself calls through, so a slot read here is the one set in
  // boxClassInit.
  const WidgetClass widgetClass = Lumo::Base::viewPtr<WidgetClass>(GTK_WIDGET_GET_CLASS(box));
  const ContainerClass containerClass = Lumo::Base::viewPtr<ContainerClass>(GTK_CONTAINER_GET_CLASS(box));
  const Widget widget = Lumo::Base::newObject<Widget>(box);
  const Container container = Lumo::Base::newObject<Container>(GTK_CONTAINER(box));

  // Each row: the slot read by label, GTK's call through it, and what the
  // call counted and returned.
  struct Case {
    const char* slot;
    // Worked out while the table is built, before any row makes its calls.
    bool readByLabel;
    std::function<void()> callThroughGtk;
    std::function<void()> callThroughLabel;
    // A reference, so the loop sees the counter change after the table was built; a copy would
    // stay at its first value.
    const int& counter;
  };
  const Case cases[] = {
      {"getPreferredHeight", get(widgetClass, widgetClass_getPreferredHeight).has_value(),
       [box] {
         gint minimum = 0, natural = 0;
         // GTK caches size requests, so a repeated request might be answered without reaching the
         // slot. The row makes this call just once.
         gtk_widget_get_preferred_height(box, &minimum, &natural);
         EXPECT_EQ(minimum, 30);
         EXPECT_EQ(natural, 60);
       },
       [&] { EXPECT_EQ((*get(widgetClass, widgetClass_getPreferredHeight))(widget), std::make_tuple(30, 60)); },
       calls.preferredHeight},
      {"childType", get(containerClass, containerClass_childType).has_value(),
       [box] { EXPECT_EQ(gtk_container_child_type(GTK_CONTAINER(box)), GTK_TYPE_LABEL); },
       [&] { EXPECT_EQ((*get(containerClass, containerClass_childType))(container), GTK_TYPE_LABEL); },
       calls.childType},
      {"checkResize", get(containerClass, containerClass_checkResize).has_value(),
       [box] { gtk_container_check_resize(GTK_CONTAINER(box)); },
       [&] { (*get(containerClass, containerClass_checkResize))(container); }, calls.checkResize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_TRUE(c.readByLabel);
    // Counts are compared with this starting point, so earlier calls do no harm. From 0, the call
    // through GTK must give 1 and the call through the label 2.
    const int before = c.counter;
    c.callThroughGtk();
    EXPECT_EQ(c.counter, before + 1);
    // Calls the slot's pointer directly, past GTK's public function, and must reach the same
    // handler.
    c.callThroughLabel();
    EXPECT_EQ(c.counter, before + 2);
  }

  // The interface's slots: GTK passes the name in and hands back what the
  // handler answers.
  gtk_actionable_set_action_name(GTK_ACTIONABLE(box), "app.quit");
  EXPECT_EQ(calls.actionName, "app.quit");
  // The name makes the full round: stored by one handler, returned by the other, and handed back
  // to C as a string.
  EXPECT_STREQ(gtk_actionable_get_action_name(GTK_ACTIONABLE(box)), "app.quit");
  gtk_actionable_set_action_name(GTK_ACTIONABLE(box), nullptr);
  EXPECT_EQ(calls.actionName, "-");
  // Gives back the test's own reference; the widget and container wrappers are still in scope at
  // this point.
  g_object_unref(box);
}

// A plain C function with the slot's exact signature, so it can be stored without an adapter.
void addNothing(GtkContainer*, GtkWidget*) {}
int detachedRuns = 0;

// On detached records: a C pointer is stored through the label as it is, a
// handler is adapted first, and clearing through the label empties the slot
// but leaves the adapted pointer valid.
TEST(SlotLabels, SetAndClearOnZeroRecords) {
  // A record on its own, not the class of any type: its slots start out null, and a null slot
  // reads as an empty optional.
  const ContainerClass container = newZeroContainerClass();
  EXPECT_FALSE(get(container, containerClass_add).has_value());
  set(container, containerClass_add = addNothing);
  // The same address shows that no adapter was put around the C function.
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(container)->add, addNothing);
  clear(container, containerClass_add);
  EXPECT_FALSE(get(container, containerClass_add).has_value());

  const WidgetClass widgetClass = newZeroWidgetClass();
  set(widgetClass, widgetClass_getPreferredWidth = [](const Widget&) {
        ++detachedRuns;
        return std::tuple<std::int32_t, std::int32_t>{1, 2};
      });
  // Taken before the clear, which leaves no other way to reach the adapter from the record.
  const auto adapted = Lumo::Base::unsafeManagedPtrGetPtr(widgetClass)->get_preferred_width;
  ASSERT_NE(adapted, nullptr);
  clear(widgetClass, widgetClass_getPreferredWidth);
  EXPECT_FALSE(get(widgetClass, widgetClass_getPreferredWidth).has_value());
  const WidgetClass other = newZeroWidgetClass();
  set(other, widgetClass_getPreferredWidth = adapted);
  GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_label_new("")));
  // The adapter made for widgetClass now sits in another record and still runs the handler. The
  // answer is the handler's 1 and 2, not the label's own size.
  EXPECT_EQ((*get(other, widgetClass_getPreferredWidth))(Lumo::Base::newObject<Widget>(label)), std::make_tuple(1, 2));
  // The set, the clear and the reads do not run the handler; only the one call above does.
  EXPECT_EQ(detachedRuns, 1);
  g_object_unref(label);

  // Construction from settings takes handlers the same way.
  const ActionableInterface actionable = Lumo::Base::newWithAttributes<ActionableInterface>(
      actionableInterface_getActionName = [](const Actionable&) -> std::optional<std::string> { return "x"; });
  EXPECT_TRUE(get(actionable, actionableInterface_getActionName).has_value());
  // Only the named slot is filled; the other keeps the null of the zeroed record.
  EXPECT_FALSE(get(actionable, actionableInterface_setActionName).has_value());
  clear(actionable, actionableInterface_getActionName);
  EXPECT_FALSE(get(actionable, actionableInterface_getActionName).has_value());
}

}  // namespace

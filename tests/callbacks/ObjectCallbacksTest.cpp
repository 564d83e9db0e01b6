// Callback types over objects and records, run by GTK itself: class slots of
// a derived widget type (cells written back, NULL previous parents, lent and
// copied events, borrowed results kept alive), GTK's parent implementations
// called through dynamic_X, an asynchronous one-shot request and a notified
// create-widget function.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/RunUntil.hpp"
#include "../support/StartGtk.hpp"
#include "Lumo/Atk/Objects/Object.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/GParamSpec.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gdk/Structs/EventButton.hpp"
#include "Lumo/Gdk/Unions/Event.hpp"
#include "Lumo/GObject/Objects/Object.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Objects/Clipboard.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Base/GValue.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::liveFunPtrCount;

// Slots of the derived type and what its handlers saw.
decltype(GtkWidgetClass::adjust_size_request) gtkAdjustSizeRequest = nullptr;
std::vector<std::optional<GtkWidget*>> previousParents;
std::optional<Lumo::Gdk::Event> keptEvent;
std::optional<Lumo::Gdk::EventButton> keptButton;
int accessiblesMade = 0;

template <class Slot, class Fp>
Slot asSlot(Fp fp) {
  // The C pointer types carry enumerations as their C word.
  return reinterpret_cast<Slot>(fp);
}

void derivedClassInit(gpointer klassPointer, gpointer) {
  auto* klass = GTK_WIDGET_CLASS(klassPointer);
  gtkAdjustSizeRequest = klass->adjust_size_request;

  klass->adjust_size_request = asSlot<decltype(klass->adjust_size_request)>(
      Gtk::mk_WidgetClassAdjustSizeRequestFieldCallback(Gtk::wrap_WidgetClassAdjustSizeRequestFieldCallback(
          nullptr, [](const Gtk::Widget& widget, Gtk::Orientation orientation, std::int32_t minimum,
                      std::int32_t natural) {
            // GTK's own implementation first (it adds the margins), then 5 more.
            const auto [m, n] = Gtk::dynamic_WidgetClassAdjustSizeRequestFieldCallback(
                asSlot<Gtk::C_WidgetClassAdjustSizeRequestFieldCallback>(gtkAdjustSizeRequest), widget, orientation,
                minimum, natural);
            return std::tuple{m + 5, n + 5};
          })));

  klass->parent_set = Gtk::mk_WidgetClassParentSetFieldCallback(Gtk::wrap_WidgetClassParentSetFieldCallback(
      nullptr, [](const Gtk::Widget&, const std::optional<Gtk::Widget>& previous) {
        previousParents.push_back(previous ? std::optional(Lumo::Base::unsafeManagedPtrCastPtr(*previous))
                                           : std::nullopt);
      }));

  klass->event = Gtk::mk_WidgetClassEventFieldCallback(
      Gtk::wrap_WidgetClassEventFieldCallback(nullptr, [](const Gtk::Widget&, const Lumo::Gdk::Event& event) {
        keptEvent = event;
        return true;
      }));
  klass->button_press_event = Gtk::mk_WidgetClassButtonPressEventFieldCallback(
      Gtk::wrap_WidgetClassButtonPressEventFieldCallback(nullptr, [](const Gtk::Widget&, const Lumo::Gdk::EventButton& event) {
        keptButton = event;
        return false;
      }));

  klass->get_accessible = Gtk::mk_WidgetClassGetAccessibleFieldCallback(
      Gtk::wrap_WidgetClassGetAccessibleFieldCallback(nullptr, [](const Gtk::Widget& widget) {
        ++accessiblesMade;
        AtkObject* made = atk_no_op_object_new(G_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(widget)));
        return Lumo::Base::wrapObject<Lumo::Atk::Object>(made);  // the only reference leaves with the wrapper
      }));
}

GType derivedWidgetType() {
  static const GType type = g_type_register_static_simple(GTK_TYPE_WIDGET, "LumoCallbacksDerivedWidget",
                                                          sizeof(GtkWidgetClass), derivedClassInit,
                                                          sizeof(GtkWidget), nullptr, GTypeFlags(0));
  return type;
}

class ObjectCallbacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::startGtk()); }
  void SetUp() override {
    widget_ = GTK_WIDGET(g_object_ref_sink(g_object_new(derivedWidgetType(), nullptr)));
    live_ = liveFunPtrCount();
  }
  void TearDown() override { g_object_unref(widget_); }
  std::size_t madeAndKept() const { return liveFunPtrCount() - live_; }

  GtkWidget* widget_ = nullptr;

 private:
  std::size_t live_ = 0;
};

// The handler gets the cells' values and its results reach GTK; the caller
// hands GTK's implementation real cells (it writes through them).
TEST_F(ObjectCallbacks, CellSlotsWorkBothWaysOnGtksOwnImplementation) {
  gtk_widget_set_margin_start(widget_, 3);
  gtk_widget_set_margin_end(widget_, 4);
  gtk_widget_set_size_request(widget_, 50, -1);
  gtk_widget_show(widget_);
  gint minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget_, &minimum, &natural);
  EXPECT_EQ(minimum, 50 + 7 + 5);
  EXPECT_EQ(natural, 50 + 7 + 5);

  // compute_expand of a container through its caller: one expanding child.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  GtkWidget* child = gtk_label_new("x");
  gtk_widget_set_hexpand(child, TRUE);
  gtk_widget_show(child);  // only visible children expand their parent
  gtk_container_add(GTK_CONTAINER(box), child);
  auto boxWrapper = Lumo::Base::newObject<Gtk::Widget>(box);
  const auto [h, v] = Gtk::dynamic_WidgetClassComputeExpandFieldCallback(
      GTK_WIDGET_GET_CLASS(box)->compute_expand, boxWrapper, false, true);
  EXPECT_TRUE(h);
  EXPECT_FALSE(v);
}

// GTK passes NULL as the previous parent when a widget gets its first parent.
TEST_F(ObjectCallbacks, AnAbsentPreviousParentArrivesAsNone) {
  previousParents.clear();
  GtkWidget* box = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(box), widget_);
  gtk_container_remove(GTK_CONTAINER(box), widget_);
  ASSERT_EQ(previousParents.size(), 2u);
  EXPECT_EQ(previousParents[0], std::nullopt);
  EXPECT_EQ(previousParents[1], std::optional(box));
  g_object_unref(box);
}

// The generic event is lent for the run (using it later fails); a per-kind
// event is copied (it stays usable and GTK's own is untouched).
TEST_F(ObjectCallbacks, KeptEventsAreCopiesOfTheirOwn) {
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.button = 3;
  auto* klass = GTK_WIDGET_GET_CLASS(widget_);
  EXPECT_TRUE(klass->event(widget_, event));
  EXPECT_FALSE(klass->button_press_event(widget_, &event->button));
  ASSERT_TRUE(keptEvent && keptButton);
  // GTK lent the event for the run; the handler's copy is a copy of its own.
  GdkEvent* eventCopy = Lumo::Base::unsafeManagedPtrGetPtr(*keptEvent);
  EXPECT_NE(eventCopy, event);
  EXPECT_EQ(eventCopy->button.button, 3u);
  GdkEventButton* copy = Lumo::Base::unsafeManagedPtrGetPtr(*keptButton);
  EXPECT_NE(copy, &event->button);
  EXPECT_EQ(copy->button, 3u);
  copy->button = 1;
  EXPECT_EQ(event->button.button, 3u);
  keptEvent.reset();
  keptButton.reset();
  gdk_event_free(event);
}

// A borrowed object result stays alive after the handler's wrapper is gone,
// until the next result replaces it.
TEST_F(ObjectCallbacks, ABorrowedAccessibleOutlivesTheHandlersWrapper) {
  accessiblesMade = 0;
  auto* klass = GTK_WIDGET_GET_CLASS(widget_);
  AtkObject* first = klass->get_accessible(widget_);
  ASSERT_TRUE(ATK_IS_OBJECT(first));
  EXPECT_EQ(G_OBJECT(first)->ref_count, 1u);
  GWeakRef weak;
  g_weak_ref_init(&weak, first);
  AtkObject* second = klass->get_accessible(widget_);
  EXPECT_EQ(accessiblesMade, 2);
  EXPECT_TRUE(ATK_IS_OBJECT(second));
  EXPECT_EQ(g_weak_ref_get(&weak), nullptr);  // replaced, so released
  g_weak_ref_clear(&weak);
}

// Asynchronous: the one-shot cell and its pointer are released after the
// single run, which GTK makes from the main loop.
TEST_F(ObjectCallbacks, AsyncClipboardRequestReleasesItsPointerAfterTheRun) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, "lumo text", -1);
  std::optional<std::string> received;
  bool done = false;
  auto* cell = g_new0(Gtk::C_ClipboardTextReceivedFunc, 1);
  *cell = Gtk::mk_ClipboardTextReceivedFunc(Gtk::wrap_ClipboardTextReceivedFunc(
      cell, Gtk::drop_closures_ClipboardTextReceivedFunc(
                [&](const Gtk::Clipboard& c, const std::optional<std::string>& text) {
                  EXPECT_EQ(Lumo::Base::unsafeManagedPtrCastPtr(c), clipboard);
                  received = text;
                  done = true;
                })));
  EXPECT_EQ(madeAndKept(), 1u);
  gtk_clipboard_request_text(clipboard, *cell, nullptr);
  LumoTest::runMainLoopUntil([&] { return done; }, "the clipboard's text");
  ASSERT_TRUE(done);
  EXPECT_EQ(received, std::optional<std::string>("lumo text"));
  EXPECT_EQ(madeAndKept(), 0u);
}

// Notified, with an object result: each row's widget comes from the handler
// with a reference for GTK, and the pointer goes when the model is unbound.
TEST_F(ObjectCallbacks, CreateWidgetResultsBelongToTheListBox) {
  GListStore* store = g_list_store_new(G_TYPE_OBJECT);
  for (int i = 0; i < 2; ++i) {
    GObject* item = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_list_store_append(store, item);
    g_object_unref(item);
  }
  std::vector<GtkWidget*> made;
  auto create = Gtk::mk_ListBoxCreateWidgetFunc(Gtk::wrap_ListBoxCreateWidgetFunc(
      nullptr, Gtk::drop_closures_ListBoxCreateWidgetFunc([&](const Lumo::GObject::Object& item) -> Gtk::Widget {
        EXPECT_TRUE(G_IS_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(item)));
        auto label = Lumo::Base::newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("row")));
        made.push_back(GTK_WIDGET(Lumo::Base::unsafeManagedPtrCastPtr(label)));
        return label;
      })));
  GtkWidget* box = g_object_ref_sink(gtk_list_box_new());
  gtk_list_box_bind_model(GTK_LIST_BOX(box), G_LIST_MODEL(store), create, reinterpret_cast<gpointer>(create),
                          Lumo::Base::safeFreeFunPtrPtr);
  ASSERT_EQ(made.size(), 2u);
  for (GtkWidget* label : made) {
    EXPECT_TRUE(GTK_IS_LIST_BOX_ROW(gtk_widget_get_parent(label)));
    EXPECT_EQ(G_OBJECT(label)->ref_count, 1u);  // the row's alone
  }
  EXPECT_EQ(madeAndKept(), 1u);
  gtk_list_box_bind_model(GTK_LIST_BOX(box), nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(madeAndKept(), 0u);

  // The caller adopts the reference that comes with the created widget.
  auto again = Gtk::mk_ListBoxCreateWidgetFunc(Gtk::wrap_ListBoxCreateWidgetFunc(
      nullptr, [](const Lumo::GObject::Object&, gpointer) -> Gtk::Widget {
        return Lumo::Base::newObject<Gtk::Label>(GTK_LABEL(gtk_label_new("direct")));
      }));
  GObject* item = G_OBJECT(g_list_model_get_item(G_LIST_MODEL(store), 0));
  {
    const Gtk::Widget widget =
        Gtk::dynamic_ListBoxCreateWidgetFunc(again, Lumo::Base::newObject<Lumo::GObject::Object>(item), nullptr);
    EXPECT_EQ(G_OBJECT(Lumo::Base::unsafeManagedPtrCastPtr(widget))->ref_count, 1u);
  }
  Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(again));
  g_object_unref(item);
  g_object_unref(box);
  g_object_unref(store);
}

// A container type whose forall slot is a C++ handler: GTK's callback reaches
// it as a callable, and GTK's own forall is called with a C++ callable.
GtkWidget* onlyChild = nullptr;

void derivedContainerClassInit(gpointer klassPointer, gpointer) {
  GTK_CONTAINER_CLASS(klassPointer)->forall = Gtk::mk_ContainerClassForallFieldCallback(
      Gtk::wrap_ContainerClassForallFieldCallback(
          nullptr, [](const Gtk::Container&, bool includeInternals, const Gtk::Callback_WithClosures& callback,
                      gpointer data) {
            if (includeInternals) callback(Lumo::Base::newObject<Gtk::Widget>(onlyChild), data);
          }));
}

TEST_F(ObjectCallbacks, ForallPassesCallablesBothWays) {
  static const GType type = g_type_register_static_simple(GTK_TYPE_CONTAINER, "LumoCallbacksDerivedContainer",
                                                          sizeof(GtkContainerClass), derivedContainerClassInit,
                                                          sizeof(GtkContainer), nullptr, GTypeFlags(0));
  onlyChild = g_object_ref_sink(gtk_label_new("only"));
  GtkWidget* container = g_object_ref_sink(GTK_WIDGET(g_object_new(type, nullptr)));
  std::vector<GtkWidget*> seen;
  gtk_container_forall(GTK_CONTAINER(container), [](GtkWidget* w, gpointer d) {
    static_cast<std::vector<GtkWidget*>*>(d)->push_back(w);
  }, &seen);
  EXPECT_EQ(seen, std::vector<GtkWidget*>{onlyChild});
  g_object_unref(container);
  g_object_unref(onlyChild);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (const char* text : {"a", "b", "c"}) gtk_container_add(GTK_CONTAINER(box), gtk_label_new(text));
  const auto boxWrapper = Lumo::Base::newObject<Gtk::Container>(GTK_CONTAINER(box));
  const std::size_t before = liveFunPtrCount();  // the class's slot stays, as slots do
  std::vector<std::string> labels;
  Gtk::dynamic_ContainerClassForallFieldCallback(
      GTK_CONTAINER_GET_CLASS(box)->forall, boxWrapper, false,
      [&](const Gtk::Widget& child, gpointer data) {
        EXPECT_EQ(data, &labels);
        labels.push_back(gtk_label_get_text(GTK_LABEL(Lumo::Base::unsafeManagedPtrCastPtr(child))));
      },
      &labels);
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(liveFunPtrCount(), before);  // the per-child pointer lived for the call only
}

// Child properties: GTK's dispatcher gets every spec of the list, and a
// handler's answer written into GTK's own value reaches the caller.
decltype(GtkContainerClass::get_child_property) gtkBoxGetChildProperty = nullptr;
constexpr guint sevenProperty = 100;

void derivedBoxClassInit(gpointer klassPointer, gpointer) {
  auto* klass = GTK_CONTAINER_CLASS(klassPointer);
  gtkBoxGetChildProperty = klass->get_child_property;
  klass->get_child_property = Gtk::mk_ContainerClassGetChildPropertyFieldCallback(
      Gtk::wrap_ContainerClassGetChildPropertyFieldCallback(
          nullptr, [](const Gtk::Container& container, const Gtk::Widget& child, std::uint32_t id,
                      const Lumo::Base::GValue& value, const Lumo::Base::GParamSpec& pspec) {
            if (id == sevenProperty) {
              g_value_set_int(Lumo::Base::unsafeManagedPtrCastPtr(value), 7);
              return;
            }
            Gtk::dynamic_ContainerClassGetChildPropertyFieldCallback(gtkBoxGetChildProperty, container, child, id, value,
                                                                    pspec);
          }));
  gtk_container_class_install_child_property(
      klass, sevenProperty, g_param_spec_int("lumo-seven", "seven", "seven", 0, 100, 0, G_PARAM_READABLE));
}

TEST_F(ObjectCallbacks, ChildPropertiesTravelWholeBothWays) {
  static const GType type = g_type_register_static_simple(GTK_TYPE_BOX, "LumoCallbacksDerivedBox",
                                                          sizeof(GtkBoxClass), derivedBoxClassInit, sizeof(GtkBox),
                                                          nullptr, GTypeFlags(0));
  GtkWidget* box = g_object_ref_sink(GTK_WIDGET(g_object_new(type, nullptr)));
  GtkWidget* child = gtk_label_new("child");
  gtk_container_add(GTK_CONTAINER(box), child);
  gint seven = 0;
  gboolean expand = TRUE;
  gtk_container_child_get(GTK_CONTAINER(box), child, "lumo-seven", &seven, "expand", &expand, nullptr);
  EXPECT_EQ(seven, 7);
  EXPECT_FALSE(expand);  // answered by GtkBox's own implementation

  int notified = 0;
  g_signal_connect(child, "child-notify", G_CALLBACK(+[](GtkWidget*, GParamSpec*, gpointer count) {
                     ++*static_cast<int*>(count);
                   }),
                   &notified);
  auto* boxClass = G_OBJECT_GET_CLASS(box);
  const std::vector<Lumo::Base::GParamSpec> specs{
      Lumo::Base::newGParamSpecFromPtr(gtk_container_class_find_child_property(boxClass, "expand")),
      Lumo::Base::newGParamSpecFromPtr(gtk_container_class_find_child_property(boxClass, "fill"))};
  const auto childWrapper = Lumo::Base::newObject<Gtk::Widget>(child);
  auto* dispatch = GTK_WIDGET_GET_CLASS(child)->dispatch_child_properties_changed;
  Gtk::dynamic_WidgetClassDispatchChildPropertiesChangedFieldCallback(dispatch, childWrapper, 2, specs);
  EXPECT_EQ(notified, 2);
  EXPECT_THROW(Gtk::dynamic_WidgetClassDispatchChildPropertiesChangedFieldCallback(dispatch, childWrapper, 3, specs),
               Lumo::Base::Error);
  EXPECT_EQ(notified, 2);
  g_object_unref(box);
}

// Operations that take a handler: a call-scoped one is released when the call
// returns, a notified one when GTK drops it.
TEST_F(ObjectCallbacks, OperationsReleaseHandlersAsTheirScopeSays) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  for (const char* text : {"one", "two"}) gtk_container_add(GTK_CONTAINER(box), gtk_label_new(text));
  const auto container = Lumo::Base::newObject<Gtk::Container>(GTK_CONTAINER(box));
  std::vector<std::string> texts;
  Gtk::containerForeach(container, [&](const Gtk::Widget& child) {
    texts.emplace_back(gtk_label_get_text(GTK_LABEL(Lumo::Base::unsafeManagedPtrCastPtr(child))));
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(madeAndKept(), 0u);

  {
    const auto view = Lumo::Base::newObject<Gtk::TreeView>(GTK_TREE_VIEW(gtk_tree_view_new()));
    Gtk::treeViewSetSearchEqualFunc(view, [](auto&&...) { return true; });
    EXPECT_EQ(madeAndKept(), 1u);
    Gtk::treeViewSetSearchEqualFunc(view, [](auto&&...) { return false; });
    EXPECT_EQ(madeAndKept(), 1u);  // the replaced one went through GTK's destroy notify
  }
  EXPECT_EQ(madeAndKept(), 0u);
}

// A marshaller that cannot be generated fails when run, and the failure is
// reported at the C entry point instead of reaching GTK.
TEST(ObjectCallbacksDeathTest, TheUnsupportedModifyMarshallerFailsAtItsEntryPoint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto fp = Gtk::mk_TreeModelFilterModifyFunc(Gtk::wrap_TreeModelFilterModifyFunc(
      nullptr, [](const Gtk::TreeModel&, const Gtk::TreeIter&, std::int32_t, gpointer) -> Lumo::Base::GValue {
        ADD_FAILURE() << "the handler ran";
        std::abort();
      }));
  EXPECT_DEATH(fp(nullptr, nullptr, nullptr, 0, nullptr),
               "lumo_gtk_Lumo_Gtk_Callbacks_mk_TreeModelFilterModifyFunc: .*The bindings for "
               "wrap_TreeModelFilterModifyFunc could not be generated, function unsupported\\.");
  Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(fp));
}

}  // namespace

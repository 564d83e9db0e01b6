// A typed event given where an event is asked: a handler's GdkEventButton
// reaches the operations that take a GdkEvent as the same C event, not a
// copy, and a lent typed event converts to a lent event that fails after its
// run as the typed one does.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "GtkFixture.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

class EventsTest : public GtkTest {
 protected:
  void SetUp() override {
    gtk_widget_set_size_request(GTK_WIDGET(area_.managedPtr().peek()), 200, 100);
    Gtk::widgetAddEvents(area_, {Lumo::Gdk::EventMaskButtonPressMask});
    Gtk::widgetAddEvents(other_, {Lumo::Gdk::EventMaskButtonPressMask});
    const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
    Gtk::containerAdd(box, area_);
    Gtk::containerAdd(box, other_);
    Gtk::containerAdd(window_, box);
    Gtk::widgetShowAll(window_);
  }
  void TearDown() override { Gtk::widgetDestroy(window_); }

  // A right-button press on the area, as GDK delivers one from the seat's
  // pointer.
  void press() const {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(area_.managedPtr().peek()))));
    event->button.x = 12.5;
    event->button.y = 7.25;
    event->button.button = GDK_BUTTON_SECONDARY;
    event->button.time = 4242;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }

  const Gtk::Window window_ = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::DrawingArea area_ = Gtk::drawingAreaNew();
  const Gtk::DrawingArea other_ = Gtk::drawingAreaNew();
};

// What a C handler of "button-press-event" on the other area was given.
struct SeenInC {
  const GdkEvent* event = nullptr;
  guint button = 0;
  double x = 0;
  guint32 time = 0;
};

gboolean seeInC(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* seen = static_cast<SeenInC*>(data);
  seen->event = event;
  seen->button = event->button.button;
  seen->x = event->button.x;
  seen->time = event->button.time;
  return TRUE;
}

TEST_F(EventsTest, AHandlersTypedEventReachesOperationsTakingAnEventAsTheSameCEvent) {
  SeenInC seen;
  g_signal_connect(other_.managedPtr().peek(), "button-press-event", G_CALLBACK(seeInC), &seen);
  const Gtk::Menu menu = Gtk::menuNew();
  Gtk::menuShellAppend(menu, Gtk::menuItemNewWithLabel("Copy"));
  Gtk::widgetShowAll(menu);

  const GdkEvent* handed = nullptr;
  std::optional<Gtk::Widget> eventWidget;
  bool otherHandled = false;
  bool popped = false;
  int presses = 0;
  Gtk::onWidgetButtonPressEvent(area_, [&](const Lumo::Gdk::EventButton& event) {
    ++presses;
    handed = reinterpret_cast<const GdkEvent*>(Lumo::Base::unsafeManagedPtrGetPtr(event));
    eventWidget = Gtk::getEventWidget(event);      // GTK reads the event's window
    otherHandled = Gtk::widgetEvent(other_, event);  // GTK emits it on the other area as given
    Gtk::menuPopupAtPointer(menu, event);            // an optional event, as the menu takes it
    popped = Gtk::widgetGetVisible(menu);
    Gtk::menuPopdown(menu);
    return true;
  });
  press();

  ASSERT_EQ(presses, 1);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(seen.event, handed);  // the typed event's own C event: no copy on the way
  EXPECT_TRUE(otherHandled);
  EXPECT_EQ(seen.button, static_cast<guint>(GDK_BUTTON_SECONDARY));
  EXPECT_EQ(seen.x, 12.5);
  EXPECT_EQ(seen.time, 4242u);
  ASSERT_TRUE(eventWidget.has_value());
  EXPECT_EQ(*eventWidget, area_);
  EXPECT_TRUE(popped);
}

TEST_F(EventsTest, AnEventMadeOfATypedOneSharesItsPointerAndLifetime) {
  GdkEvent* c = gdk_event_new(GDK_KEY_PRESS);
  c->key.keyval = GDK_KEY_a;
  c->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(area_.managedPtr().peek()))));

  // Lent for a run: the event made of it is lent too, and fails after the
  // run as the typed one does, naming the operation.
  std::optional<Lumo::Gdk::EventKey> keptKey;
  std::optional<Lumo::Gdk::Event> kept;
  Lumo::Base::withTransient<Lumo::Gdk::EventKey>(reinterpret_cast<GdkEventKey*>(c), [&](const Lumo::Gdk::EventKey& key) {
    keptKey.emplace(key);
    kept.emplace(key);
    EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(*kept), c);
    EXPECT_EQ(*Gtk::getEventWidget(*kept), area_);
  });
  // Each use says why and names its operation, as the typed wrapper's does.
  const auto failure = [](auto use) -> std::string {
    try {
      use();
    } catch (const Lumo::Base::ManagedPtrError& error) {
      return error.report();
    }
    return "no failure";
  };
  const std::string report = failure([&] { (void)Gtk::getEventWidget(*kept); });
  EXPECT_NE(report.find("getEventWidget"), std::string::npos) << report;
  EXPECT_NE(failure([&] { (void)Lumo::Base::unsafeManagedPtrGetPtr(*kept); }).find("handler's run that has ended"),
            std::string::npos);
  EXPECT_EQ(failure([&] { (void)Lumo::Base::unsafeManagedPtrGetPtr(*kept); }),
            failure([&] { (void)Lumo::Base::unsafeManagedPtrGetPtr(*keptKey); }));

  // Owned: the event made of a typed wrapper keeps the record after the
  // typed wrapper goes, and frees it once, with its last holder.
  std::optional<Lumo::Gdk::Event> owned;
  {
    const auto key = Lumo::Base::wrapPtr<Lumo::Gdk::EventKey>(reinterpret_cast<GdkEventKey*>(c));
    owned.emplace(key);
    EXPECT_EQ(owned->managedPtr().useCount(), 2);  // one block, two holders
  }
  EXPECT_EQ(owned->managedPtr().useCount(), 1);
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(*owned), c);
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrGetPtr(*owned)->key.keyval, static_cast<guint>(GDK_KEY_a));
  EXPECT_EQ(*Gtk::getEventWidget(*owned), area_);
}

}  // namespace

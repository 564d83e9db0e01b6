// Gestures and controllers driven by pointer events that GDK delivers to a
// realized window: each handler receives the coordinates, press counts and
// offsets that GTK computes, and a pointer's sequence reaches the handlers as
// absent.
#include "../support/RunUntil.hpp"
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;

namespace {

using Point = std::pair<double, double>;

// A shown window holding an event box, and a pointer that presses, moves and
// releases the first button over the box.
class PointerEvents : public ::testing::Test {
 protected:
  // The size is requested before showing so that the box gets at least 200 by 200 pixels and the
  // points the tests use fall inside it. Showing also realizes the widgets, which gives the box
  // the GDK window that newEvent puts into its events.
  void SetUp() override {
    gtk_widget_set_size_request(GTK_WIDGET(cOf(box_)), 200, 200);
    Gtk::containerAdd(window_, box_);
    gtk_widget_show_all(GTK_WIDGET(cOf(window_)));
  }

  // GTK keeps its own reference to a toplevel window, so dropping the wrapper would not close it;
  // it has to be destroyed explicitly.
  void TearDown() override { gtk_widget_destroy(GTK_WIDGET(cOf(window_))); }

  void press(double x, double y) { sendButton(GDK_BUTTON_PRESS, x, y); }
  void release(double x, double y) { sendButton(GDK_BUTTON_RELEASE, x, y); }

  // Window and root coordinates are given the same values, as the handlers under test report
  // positions relative to the widget. The state says that the first button is held, as it is
  // during a drag.
  void moveTo(double x, double y) {
    GdkEvent* event = newEvent(GDK_MOTION_NOTIFY);
    event->motion.x = event->motion.x_root = x;
    event->motion.y = event->motion.y_root = y;
    event->motion.state = GDK_BUTTON1_MASK;
    event->motion.time = ++time_;
    deliver(event);
  }

  const Gtk::Window window_ = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::EventBox box_ = Gtk::eventBoxNew();

 private:
  // Builds an event that GTK can route: the window leads to the box, and the device tells a
  // gesture which pointer it is following. The caller owns the result and passes it to deliver,
  // which frees it.
  GdkEvent* newEvent(GdkEventType type) const {
    GdkEvent* event = gdk_event_new(type);
    // The event owns a reference to its window, which gdk_event_free drops. Without the extra
    // reference here, freeing the event would take one that belongs to the widget.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(cOf(box_)))));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_event_set_device(event, pointer);
    gdk_event_set_source_device(event, pointer);
    return event;
  }

  void sendButton(GdkEventType type, double x, double y) {
    GdkEvent* event = newEvent(type);
    event->button.x = event->button.x_root = x;
    event->button.y = event->button.y_root = y;
    event->button.button = GDK_BUTTON_PRIMARY;
    // GDK's state describes the buttons as they were just before the event, so a press carries no
    // button and a release carries the first one.
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    // Press, release and motion share one counter, so timestamps keep rising within a test: the
    // first click is sent at 1001 and 1002, the second at 1003 and 1004.
    event->button.time = ++time_;
    deliver(event);
  }

  // Takes over the event. GTK dispatches it before gtk_main_do_event returns, so handlers have
  // already run and a test can check their records on the next line without a main loop.
  static void deliver(GdkEvent* event) {
    gtk_main_do_event(event);
    gdk_event_free(event);
  }

  std::uint32_t time_ = 1000;
};

TEST_F(PointerEvents, MultiPressCountsPressesAndReportsWhere) {
  const Gtk::GestureMultiPress gesture = Gtk::gestureMultiPressNew(box_);
  std::vector<std::tuple<int, double, double>> pressed;
  std::vector<std::tuple<int, double, double>> released;
  Gtk::onGestureMultiPressPressed(gesture, [&](std::int32_t n, double x, double y) { pressed.emplace_back(n, x, y); });
  Gtk::onGestureMultiPressReleased(gesture, [&](std::int32_t n, double x, double y) { released.emplace_back(n, x, y); });

  press(10, 20);
  // Asked between press and release, because the gesture has a current button and is active only
  // while the button is down.
  EXPECT_EQ(Gtk::gestureSingleGetCurrentButton(gesture), 1u);
  EXPECT_TRUE(Gtk::gestureIsActive(gesture));
  release(10, 20);
  press(11, 21);  // within the double-click distance and time
  release(11, 21);

  using Presses = std::vector<std::tuple<int, double, double>>;
  // The second press lands one pixel away, and the record shows both rules: the count rises to 2,
  // and the coordinates are those of the press itself, (11, 21), not those of the first.
  EXPECT_EQ(pressed, (Presses{{1, 10, 20}, {2, 11, 21}}));
  EXPECT_EQ(released, (Presses{{1, 10, 20}, {2, 11, 21}}));
}

TEST_F(PointerEvents, DragReportsItsStartAndOffsets) {
  const Gtk::GestureDrag gesture = Gtk::gestureDragNew(box_);
  std::vector<Point> begins, updates, ends;
  std::vector<bool> beginSequenceAbsent;
  Gtk::onGestureDragDragBegin(gesture, [&](double x, double y) { begins.emplace_back(x, y); });
  Gtk::onGestureDragDragUpdate(gesture, [&](double x, double y) { updates.emplace_back(x, y); });
  Gtk::onGestureDragDragEnd(gesture, [&](double x, double y) { ends.emplace_back(x, y); });
  Gtk::onGestureBegin(gesture, [&](const std::optional<Lumo::Gdk::EventSequence>& sequence) {
    beginSequenceAbsent.push_back(!sequence.has_value());
  });

  press(30, 40);
  moveTo(35, 50);
  // The queries from here to the next move need a gesture in progress, so they sit between press
  // and release. The offset is the current point minus the start: 35 - 30 = 5 and 50 - 40 = 10.
  const auto [hasOffset, offsetX, offsetY] = Gtk::gestureDragGetOffset(gesture);
  EXPECT_TRUE(hasOffset);
  EXPECT_DOUBLE_EQ(offsetX, 5);
  EXPECT_DOUBLE_EQ(offsetY, 10);
  const auto [hasStart, startX, startY] = Gtk::gestureDragGetStartPoint(gesture);
  EXPECT_TRUE(hasStart);
  EXPECT_DOUBLE_EQ(startX, 30);
  EXPECT_DOUBLE_EQ(startY, 40);
  // The pointer's sequence is GTK's NULL.
  EXPECT_EQ(Gtk::gestureGetSequences(gesture), std::vector<std::optional<Lumo::Gdk::EventSequence>>{std::nullopt});
  EXPECT_TRUE(Gtk::gestureGetDevice(gesture).has_value());
  EXPECT_TRUE(Gtk::gestureGetLastEvent(gesture, std::nullopt).has_value());
  // Offsets are measured from the start, not from the previous point: (20, 45) gives (-10, 5),
  // where a step from (35, 50) would give (-15, -5). Releasing at the same point makes the end
  // offset equal to the last update.
  moveTo(20, 45);
  release(20, 45);

  EXPECT_EQ(begins, (std::vector<Point>{{30, 40}}));
  EXPECT_EQ(updates, (std::vector<Point>{{5, 10}, {-10, 5}}));
  EXPECT_EQ(ends, (std::vector<Point>{{-10, 5}}));
  EXPECT_EQ(beginSequenceAbsent, std::vector<bool>{true});  // a pointer has no event sequence
  EXPECT_FALSE(Gtk::gestureIsActive(gesture));
}

TEST_F(PointerEvents, LongPressIsCancelledByAnEarlyReleaseAndFiresAfterItsDelay) {
  GtkSettings* settings = gtk_settings_get_default();
  gint longPressTime = 0;
  // The settings object is shared by the whole process, so the current delay is saved here and put
  // back at the end for the tests that follow.
  g_object_get(settings, "gtk-long-press-time", &longPressTime, nullptr);
  const Gtk::GestureLongPress gesture = Gtk::gestureLongPressNew(box_);
  int cancelled = 0;
  std::vector<Point> pressed;
  Gtk::onGestureLongPressCancelled(gesture, [&] { ++cancelled; });
  Gtk::onGestureLongPressPressed(gesture, [&](double x, double y) { pressed.emplace_back(x, y); });

  // No main loop runs between these two calls, so the timer behind the long press has no chance to
  // fire and the release is bound to come early.
  press(50, 60);
  release(50, 60);
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(pressed.empty());

  // The delay is read when the press begins; a short one keeps the wait short.
  g_object_set(settings, "gtk-long-press-time", 1, nullptr);
  press(70, 80);
  // The timer fires from the main loop, so the test runs the loop until the handler has recorded
  // the press. The text names what was being waited for.
  LumoTest::runMainLoopUntil([&] { return !pressed.empty(); }, "the long press's \"pressed\"");
  release(70, 80);
  g_object_set(settings, "gtk-long-press-time", longPressTime, nullptr);
  EXPECT_EQ(pressed, (std::vector<Point>{{70, 80}}));
  // Still the 1 from the first press: a release after the long press was recognized does not count
  // as a cancellation.
  EXPECT_EQ(cancelled, 1);
}

TEST_F(PointerEvents, MotionControllerSeesWhatAPlainHandlerSees) {
  const Gtk::EventControllerMotion motion = Gtk::eventControllerMotionNew(box_);
  std::vector<Point> moves;
  std::vector<Point> plainMoves;
  Gtk::onEventControllerMotionMotion(motion, [&](double x, double y) { moves.emplace_back(x, y); });
  using PlainMotion = void (*)(GtkEventControllerMotion*, double, double, gpointer);
  // A lambda without captures converts to this function pointer type, and G_CALLBACK needs a
  // function pointer to cast. With no captures, the vector has to travel as the signal's user
  // data.
  const PlainMotion plain = [](GtkEventControllerMotion*, double x, double y, gpointer seen) {
    static_cast<std::vector<Point>*>(seen)->emplace_back(x, y);
  };
  // Connected straight to GTK on the same controller, so the plain handler gets the doubles that
  // GTK emits, and any difference would come from the wrapper's conversion.
  g_signal_connect(cOf(motion), "motion", G_CALLBACK(plain), &plainMoves);
  moveTo(5, 6);
  // Fractions show that coordinates are not cut to whole numbers, and 7.5 and 8.25 are exact in
  // binary, so comparing with == holds.
  moveTo(7.5, 8.25);
  EXPECT_EQ(moves, (std::vector<Point>{{5, 6}, {7.5, 8.25}}));
  EXPECT_EQ(moves, plainMoves);
}

// The pointer's sequence is GTK's NULL, handed to a "begin" handler as
// absent: given back as absent, it lets the handler claim the pointer.
TEST_F(PointerEvents, ABeginHandlerClaimsThePointersSequence) {
  const Gtk::GestureDrag gesture = Gtk::gestureDragNew(box_);
  std::vector<bool> claimed;
  Gtk::onGestureBegin(gesture, [&](const std::optional<Lumo::Gdk::EventSequence>& sequence) {
    // The result is true when GTK accepted the new state for a sequence it is tracking, so
    // recording it shows that the absent value was matched to the pointer.
    claimed.push_back(Gtk::gestureSetSequenceState(gesture, sequence, Gtk::EventSequenceStateClaimed));
  });
  press(30, 40);
  EXPECT_EQ(claimed, std::vector<bool>{true});
  EXPECT_EQ(Gtk::gestureGetSequenceState(gesture, std::nullopt), Gtk::EventSequenceStateClaimed);
  release(30, 40);
  // The release ends the sequence, so GTK has no state left for it and answers none, although the
  // gesture claimed it before.
  EXPECT_EQ(Gtk::gestureGetSequenceState(gesture, std::nullopt), Gtk::EventSequenceStateNone);
}

}  // namespace

// Input methods, event controllers and gestures: a key event run through a
// simple input method commits its character, surrounding text travels both
// ways, controllers hold their widget without owning it, and gestures keep
// their settings and groups.
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// A realized window, and key events on its GDK window.
class InputWindow : public ::testing::Test {
 protected:
  // Realizing creates the GDK window without putting anything on the screen. Both helpers below
  // read that window, so this has to run before them.
  void SetUp() override {
    gtk_widget_realize(GTK_WIDGET(cOf(window_)));
  }

  // Builds a key press from a key value alone: gdk_event_new zeroes the remaining fields, so no
  // modifier is held. The device is the default seat's keyboard, so a display with a seat has to
  // be open.
  Lumo::Gdk::EventKey keyPress(guint keyval) const {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // Freeing the event drops a reference to its window, so one is added here for it to drop.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(cOf(window_)))));
    event->key.keyval = keyval;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    // The event is freed on the next line while the wrapper is returned, so the wrapper must not
    // go on pointing into this event.
    Lumo::Gdk::EventKey key = Lumo::Base::newPtr<Lumo::Gdk::EventKey>(&event->key);
    gdk_event_free(event);
    return key;
  }

  // GTK lends the widget's window without giving up a reference, so it is wrapped with newObject.
  Lumo::Gdk::Window gdkWindow() const {
    return Lumo::Base::newObject<Lumo::Gdk::Window>(gtk_widget_get_window(GTK_WIDGET(cOf(window_))));
  }

  const Gtk::Window window_ = Gtk::windowNew(Gtk::WindowTypeToplevel);
};

using InputMethod = InputWindow;

TEST_F(InputMethod, SimpleContextCommitsAPrintableKey) {
  const Gtk::IMContextSimple im = Gtk::iMContextSimpleNew();
  Gtk::iMContextSetClientWindow(im, gdkWindow());
  std::vector<std::string> commits;
  Gtk::onIMContextCommit(im, [&](const std::string& text) { commits.push_back(text); });
  Gtk::iMContextFocusIn(im);
  // True means that the context consumed the key. The commit signal runs inside this call, so the
  // text is already recorded when it returns.
  EXPECT_TRUE(Gtk::iMContextFilterKeypress(im, keyPress(GDK_KEY_a)));
  // A character beyond ASCII takes two bytes in UTF-8, so this checks that the text reaches the
  // handler as whole UTF-8 and not as single bytes.
  EXPECT_TRUE(Gtk::iMContextFilterKeypress(im, keyPress(GDK_KEY_udiaeresis)));
  EXPECT_EQ(commits, (std::vector<std::string>{"a", "ü"}));

  // Both keys were committed at once, so no composition is pending: the preedit text is empty and
  // its cursor is at 0.
  const auto [preedit, attributes, cursor] = Gtk::iMContextGetPreeditString(im);
  EXPECT_EQ(preedit, "");
  EXPECT_EQ(cursor, 0);
  Gtk::iMContextReset(im);
  Gtk::iMContextFocusOut(im);
  // Absent detaches the context from the fixture's window before either of them goes away.
  Gtk::iMContextSetClientWindow(im, std::nullopt);
}

TEST_F(InputMethod, SurroundingTextIsGivenAndAskedFor) {
  const Gtk::IMContextSimple im = Gtk::iMContextSimpleNew();
  int asked = 0;
  // The handler plays the part of a text widget: asked for the text around the cursor, it hands it
  // to the context and returns true to say it did. The -1 means nul-terminated, and 2 is the
  // cursor's byte index, between "ar" and "ound".
  Gtk::onIMContextRetrieveSurrounding(im, [&] {
    ++asked;
    gtk_im_context_set_surrounding(GTK_IM_CONTEXT(cOf(im)), "around", -1, 2);
    return true;
  });
  // Asking emits the signal once and returns what the handler stored: whether there was an answer,
  // the text and the cursor index.
  EXPECT_EQ(Gtk::iMContextGetSurrounding(im), std::make_tuple(true, std::string("around"), 2));
  EXPECT_EQ(asked, 1);

  std::vector<std::pair<int, int>> deletions;
  Gtk::onIMContextDeleteSurrounding(im, [&](std::int32_t offset, std::int32_t count) {
    deletions.emplace_back(offset, count);
    return true;
  });
  // The context holds no text to delete; it asks its handler to. An offset of -1 with a count of 2
  // means the character before the cursor and the one after it, and the handler's true comes back
  // as the result.
  EXPECT_TRUE(Gtk::iMContextDeleteSurrounding(im, -1, 2));
  EXPECT_EQ(deletions, (std::vector<std::pair<int, int>>{{-1, 2}}));
}

TEST_F(InputMethod, MulticontextNamesItsContext) {
  const Gtk::IMMulticontext im = Gtk::iMMulticontextNew();
  // This id names the simple context that is built into GTK, so the test does not depend on an
  // installed input method module.
  Gtk::iMMulticontextSetContextId(im, "gtk-im-context-simple");
  EXPECT_EQ(Gtk::iMMulticontextGetContextId(im), "gtk-im-context-simple");
}

using Controllers = InputWindow;

TEST_F(Controllers, KeyControllerHoldsItsWidgetAndInputMethod) {
  const Gtk::Entry entry = Gtk::entryNew();
  // Read before the controller is made, so the next check shows whether the controller added a
  // reference.
  const unsigned before = refCount(cOf(entry));
  const Gtk::EventControllerKey keys = Gtk::eventControllerKeyNew(entry);
  EXPECT_EQ(refCount(cOf(entry)), before);  // a weak hold: the widget owns its controllers
  // The getter returns a plain Widget, so the entry is converted to the same type before the two
  // are compared.
  EXPECT_EQ(Gtk::eventControllerGetWidget(keys), Gtk::Widget(entry));
  EXPECT_EQ(refCount(cOf(keys)), 1u);

  const Gtk::IMContextSimple im = Gtk::iMContextSimpleNew();
  Gtk::eventControllerKeySetImContext(keys, im);
  // Unlike the widget, the input method is owned: one reference is the test's wrapper and the
  // other is the controller's.
  EXPECT_EQ(refCount(cOf(im)), 2u);
  EXPECT_EQ(Gtk::eventControllerKeyGetImContext(keys), Gtk::IMContext(im));

  // Controllers start in the bubble phase, so reading back capture shows that the setter took
  // effect.
  Gtk::eventControllerSetPropagationPhase(keys, Gtk::PropagationPhaseCapture);
  EXPECT_EQ(Gtk::eventControllerGetPropagationPhase(keys), Gtk::PropagationPhaseCapture);
  Gtk::eventControllerReset(keys);
}

TEST_F(Controllers, ScrollControllerKeepsItsFlags) {
  const Gtk::Label label = Gtk::labelNew("x");
  // GTK keeps the flags as a bit mask and the wrapper shows them as a list, so one bit reads back
  // as one element and the empty mask, set below, as an empty list.
  const Gtk::EventControllerScroll scroll =
      Gtk::eventControllerScrollNew(label, {Gtk::EventControllerScrollFlagsVertical});
  EXPECT_EQ(Gtk::eventControllerScrollGetFlags(scroll),
            std::vector<Gtk::EventControllerScrollFlags>{Gtk::EventControllerScrollFlagsVertical});
  Gtk::eventControllerScrollSetFlags(scroll, {});
  EXPECT_TRUE(Gtk::eventControllerScrollGetFlags(scroll).empty());
  const Gtk::EventControllerMotion motion = Gtk::eventControllerMotionNew(label);
  EXPECT_EQ(Gtk::eventControllerGetWidget(motion), Gtk::Widget(label));
}

using Gestures = InputWindow;

TEST_F(Gestures, InactiveGesturesAnswerFalse) {
  // No event is ever sent to this label, so the queries below meet a gesture that has not begun.
  // Where a tuple is returned, its first element says whether the other values mean anything, and
  // here it is false.
  const Gtk::Label label = Gtk::labelNew("x");
  const Gtk::GestureDrag drag = Gtk::gestureDragNew(label);
  EXPECT_FALSE(Gtk::gestureIsActive(drag));
  EXPECT_FALSE(Gtk::gestureIsRecognized(drag));
  EXPECT_FALSE(std::get<0>(Gtk::gestureDragGetOffset(drag)));
  EXPECT_FALSE(std::get<0>(Gtk::gestureDragGetStartPoint(drag)));
  EXPECT_FALSE(std::get<0>(Gtk::gestureGetBoundingBox(drag)));
  EXPECT_FALSE(std::get<0>(Gtk::gestureGetPoint(drag, std::nullopt)));
  EXPECT_TRUE(Gtk::gestureGetSequences(drag).empty());
  EXPECT_FALSE(Gtk::gestureGetDevice(drag).has_value());
  EXPECT_FALSE(Gtk::gestureGetLastUpdatedSequence(drag).has_value());
  EXPECT_FALSE(Gtk::gestureGetLastEvent(drag, std::nullopt).has_value());
  EXPECT_FALSE(Gtk::gestureHandlesSequence(drag, std::nullopt));
}

TEST_F(Gestures, GroupsJoinAndLeave) {
  const Gtk::Label label = Gtk::labelNew("x");
  const Gtk::GestureDrag drag = Gtk::gestureDragNew(label);
  const Gtk::GestureZoom zoom = Gtk::gestureZoomNew(label);
  const Gtk::GestureRotate rotate = Gtk::gestureRotateNew(label);
  // GTK moves the receiver into the argument's group.
  Gtk::gestureGroup(zoom, drag);
  Gtk::gestureGroup(rotate, drag);
  // These two were never joined directly; they are grouped because both joined the drag's group.
  EXPECT_TRUE(Gtk::gestureIsGroupedWith(zoom, rotate));
  // The list includes the gesture that was asked, which makes three. It stays alive to the end of
  // the test, and the reference count below depends on that.
  const std::vector<Gtk::Gesture> group = Gtk::gestureGetGroup(drag);
  EXPECT_EQ(group.size(), 3u);
  EXPECT_EQ(refCount(cOf(zoom)), 2u);  // the listed wrapper's own
  Gtk::gestureUngroup(rotate);
  EXPECT_FALSE(Gtk::gestureIsGroupedWith(drag, rotate));
  // A gesture that leaves its group is in a group of its own, so the list holds just itself and is
  // not empty.
  EXPECT_EQ(Gtk::gestureGetGroup(rotate).size(), 1u);
  // With no touch points to compare, GTK answers the neutral values: a scale of 1, which changes
  // nothing when multiplied, and an angle of 0.
  EXPECT_DOUBLE_EQ(Gtk::gestureZoomGetScaleDelta(zoom), 1.0);
  EXPECT_DOUBLE_EQ(Gtk::gestureRotateGetAngleDelta(rotate), 0.0);
}

TEST_F(Gestures, SingleGesturesKeepTheirSettings) {
  const Gtk::Label label = Gtk::labelNew("x");
  const Gtk::GestureMultiPress press = Gtk::gestureMultiPressNew(label);
  Gtk::gestureSingleSetButton(press, 3);
  Gtk::gestureSingleSetExclusive(press, true);
  Gtk::gestureSingleSetTouchOnly(press, true);
  EXPECT_EQ(Gtk::gestureSingleGetButton(press), 3u);
  EXPECT_TRUE(Gtk::gestureSingleGetExclusive(press));
  EXPECT_TRUE(Gtk::gestureSingleGetTouchOnly(press));
  // The configured button and the current one are different things: 3 is the button the gesture
  // listens for, and 0 means that none is pressed now.
  EXPECT_EQ(Gtk::gestureSingleGetCurrentButton(press), 0u);
  EXPECT_FALSE(Gtk::gestureSingleGetCurrentSequence(press).has_value());

  // No area is set at first, which the flag reports as false. Setting a rectangle turns it true,
  // and passing absent further down clears the area again.
  EXPECT_FALSE(std::get<0>(Gtk::gestureMultiPressGetArea(press)));
  GdkRectangle rectangle{0, 0, 10, 20};
  Gtk::gestureMultiPressSetArea(press, Lumo::Base::newBoxed<Lumo::Gdk::Rectangle>(&rectangle));
  const auto [hasArea, read] = Gtk::gestureMultiPressGetArea(press);
  EXPECT_TRUE(hasArea);
  // Width and height differ, 10 and 20, so fields swapped on the way would show here.
  EXPECT_EQ(cOf(read)->height, 20);
  Gtk::gestureMultiPressSetArea(press, std::nullopt);
  EXPECT_FALSE(std::get<0>(Gtk::gestureMultiPressGetArea(press)));

  const Gtk::GesturePan pan = Gtk::gesturePanNew(label, Gtk::OrientationVertical);
  EXPECT_EQ(Gtk::gesturePanGetOrientation(pan), Gtk::OrientationVertical);
  // Switches to the opposite of the orientation given at construction, so a setter without effect
  // would fail the next check.
  Gtk::gesturePanSetOrientation(pan, Gtk::OrientationHorizontal);
  EXPECT_EQ(Gtk::gesturePanGetOrientation(pan), Gtk::OrientationHorizontal);
  const Gtk::GestureSwipe swipe = Gtk::gestureSwipeNew(label);
  EXPECT_FALSE(std::get<0>(Gtk::gestureSwipeGetVelocity(swipe)));
  const Gtk::GestureLongPress longPress = Gtk::gestureLongPressNew(label);
  EXPECT_FALSE(Gtk::gestureIsActive(longPress));
}

TEST_F(Gestures, PadControllerTakesActionsForItsWindow) {
  // g_simple_action_group_new returns a reference the caller owns, so it is handed over with
  // wrapObject and not released here.
  const Lumo::Gio::ActionGroup actions =
      Lumo::Base::wrapObject<Lumo::Gio::ActionGroup>(G_ACTION_GROUP(g_simple_action_group_new()));
  // The absent last argument is the pad device; without one, the controller listens to all pads.
  const Gtk::PadController pad = Gtk::padControllerNew(window_, actions, std::nullopt);
  // The action is bound to button 0, and the -1 for the mode makes it apply in whatever mode the
  // pad is in. "First" is the label shown to users, and "pad.first" names the action to run.
  Gtk::padControllerSetAction(pad, Gtk::PadActionTypeButton, 0, -1, "First", "pad.first");
  EXPECT_EQ(Gtk::eventControllerGetWidget(pad), Gtk::Widget(window_));
}

}  // namespace

// Signals: before/after order and handler ids, a record argument, a boolean
// result that stops the emission, enumeration arguments outside the
// members, and the references and trampolines around connections.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "GtkFixture.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

// Connects handlers through the on and after functions and through signal descriptors, makes GTK
// emit, and then looks at what the handlers wrote into the test's locals. Most emissions are made
// by hand with g_signal_emit_by_name, which lets a test pass values GTK itself would not send;
// others follow from a click or a changed child property. Arguments that GTK lends for the
// emission are kept by copying the wrapper and are read again after the original is freed or
// overwritten.
class SignalsTest : public GtkTest {};

TEST_F(SignalsTest, AfterHandlersRunAfterOnHandlersWhateverTheConnectOrder) {
  Gtk::Button button = Gtk::buttonNew();
  std::vector<std::string> runs;
  // Connected first on purpose: if connection order decided, this handler would run first instead
  // of last.
  const auto late = Gtk::afterButtonClicked(button, [&] { runs.push_back("after"); });
  const auto first = Gtk::onButtonClicked(button, [&] { runs.push_back("on 1"); });
  const auto second = Gtk::onButtonClicked(button, [&] { runs.push_back("on 2"); });
  EXPECT_TRUE(runs.empty());  // connecting runs nothing
  // GLib never gives 0 as the id of a connection that was made.
  EXPECT_NE(late, 0u);
  EXPECT_NE(first, late);
  EXPECT_NE(second, first);
  Gtk::buttonClicked(button);
  EXPECT_EQ(runs, (std::vector<std::string>{"on 1", "on 2", "after"}));

  // A disconnected handler is released with its trampoline.
  const std::size_t live = Lumo::Base::liveFunPtrCount();
  // Releasing the handler's closure also frees its trampoline. The other two stay connected, so
  // the count falls by exactly one.
  g_signal_handler_disconnect(button.managedPtr().peek(), first);
  EXPECT_EQ(Lumo::Base::liveFunPtrCount(), live - 1);
  runs.clear();
  Gtk::buttonClicked(button);
  EXPECT_EQ(runs, (std::vector<std::string>{"on 2", "after"}));
}

TEST_F(SignalsTest, RecordArgumentAndABooleanResultThatStopsTheEmission) {
  Gtk::Button button = Gtk::buttonNew();
  void* raw = button.managedPtr().peek();
  std::vector<double> seen;
  std::optional<Lumo::Gdk::EventButton> kept;
  Gtk::onWidgetButtonPressEvent(button, [&](const Lumo::Gdk::EventButton& event) {
    seen.push_back(static_cast<const GdkEventButton*>(event.managedPtr().peek())->x);
    kept = event;  // a copy of its own: readable after the emission
    return true;   // handled: no later handler runs
  });
  Gtk::afterWidgetButtonPressEvent(button, [&](const Lumo::Gdk::EventButton&) {
    // If the emission went on after the first handler returned true, this -1 would show up in
    // seen.
    seen.push_back(-1);
    return false;
  });
  // Taken after both handlers are connected, so that whatever connecting adds is part of the
  // baseline.
  const unsigned references = refCount(raw);

  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.x = 4.5;
  gboolean handled = FALSE;
  g_signal_emit_by_name(raw, "button-press-event", event, &handled);
  // Freed before the checks, so reading x from kept afterwards works only if it holds a copy.
  gdk_event_free(event);

  EXPECT_TRUE(handled);
  EXPECT_EQ(seen, (std::vector<double>{4.5}));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(static_cast<const GdkEventButton*>(kept->managedPtr().peek())->x, 4.5);
  EXPECT_EQ(refCount(raw), references);  // the emitter's wrapper was released
}

TEST_F(SignalsTest, LentRecordsAndEnumerationValuesOutsideTheMembers) {
  Gtk::Label label = Gtk::labelNew("x");
  void* raw = label.managedPtr().peek();
  std::vector<Gtk::StateType> states;
  Gtk::onWidgetStateChanged(label, [&](Gtk::StateType previous) { states.push_back(previous); });
  g_signal_emit_by_name(raw, "state-changed", GTK_STATE_PRELIGHT);
  g_signal_emit_by_name(raw, "state-changed", 7);
  // All 32 bits set read as a signed value are -1, so that is the number the handler must see.
  // Neither this nor the 7 before it is a GtkStateType member, and both still have to arrive
  // unchanged.
  g_signal_emit_by_name(raw, "state-changed", 0xFFFFFFFFu);
  EXPECT_EQ(states, (std::vector<Gtk::StateType>{Gtk::StateTypePrelight, Gtk::AnotherStateType(7),
                                                  Gtk::AnotherStateType(-1)}));

  std::optional<Lumo::Gdk::Rectangle> kept;
  int width = 0;
  Gtk::onWidgetSizeAllocate(label, [&](const Lumo::Gdk::Rectangle& allocation) {
    width = static_cast<const GdkRectangle*>(allocation.managedPtr().peek())->width;
    kept = allocation;
  });
  GdkRectangle allocation{0, 0, 33, 12};
  g_signal_emit_by_name(raw, "size-allocate", &allocation);
  EXPECT_EQ(width, 33);
  // GTK lent the rectangle for the handler's run only: the kept wrapper holds
  // a copy of its own, valid after the run.
  ASSERT_TRUE(kept.has_value());
  // Overwrites the original. If kept still pointed at it, its width would now read 0 instead of
  // 33.
  allocation = {};
  EXPECT_NE(Lumo::Base::unsafeManagedPtrCastPtr(*kept), &allocation);
  EXPECT_EQ(Lumo::Base::unsafeManagedPtrCastPtr(*kept)->width, 33);
}

TEST_F(SignalsTest, DescriptorsConnectWithTheCallersModeAndName) {
  const Gtk::CheckButton check = Gtk::checkButtonNew();
  std::vector<std::string> runs;
  // The descriptor belongs to Button, but the handler gets the object as the CheckButton it was
  // attached to.
  Gtk::ButtonClickedSignalInfo::attachHandler(
      check,
      [&](const Gtk::CheckButton& self) {
        EXPECT_EQ(self, check);
        runs.push_back("attached after");
      },
      Lumo::Base::SignalConnectAfter, std::nullopt);
  // Connected second but expected first, because the descriptor's handler was attached with
  // SignalConnectAfter.
  Gtk::onButtonClicked(check, [&] { runs.push_back("on"); });
  Gtk::buttonClicked(check);
  EXPECT_EQ(runs, (std::vector<std::string>{"on", "attached after"}));

  // The caller's detail reaches GTK as given.
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(box, check);
  int padding = 0;
  Gtk::WidgetChildNotifySignalInfo::attachHandler(
      check, [&](const Gtk::CheckButton&, const Lumo::Base::GParamSpec&) { ++padding; },
      Lumo::Base::SignalConnectBefore, "padding");
  // Changes two child properties, so child-notify is emitted for "padding" and for "fill". The
  // detail lets only the first reach the handler.
  gtk_container_child_set(GTK_CONTAINER(box.managedPtr().peek()), GTK_WIDGET(check.managedPtr().peek()), "padding", 5,
                          "fill", FALSE, nullptr);
  EXPECT_EQ(padding, 1);
  static_assert(std::is_same_v<Lumo::Base::SignalInfoFor<Gtk::CheckButton, "clicked">, Gtk::ButtonClickedSignalInfo>);
  const auto& doc = Gtk::WidgetKeynavFailedSignalInfo::signalDocRecord();
  // The qualified name keeps GTK's hyphenated signal name, while the link below spells it
  // keynavFailed.
  EXPECT_EQ(doc.qualifiedName, "Lumo.Gtk.Objects.Widget::keynav-failed");
  EXPECT_EQ(doc.documentationLink,
            "https://lumo-gtk.example.org/package/lumo-gtk-3.0.43/docs/Lumo-Gtk-Objects-Widget.html#g:signal:keynavFailed");
}

TEST_F(SignalsTest, DetailedSignalRunsOnlyForItsDetail) {
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::Label child = Gtk::labelNew("x");
  Gtk::containerAdd(box, child);
  int padding = 0;
  int any = 0;
  Gtk::onWidgetChildNotify(child, "padding", [&](const Lumo::Base::GParamSpec&) { ++padding; });
  // Without a detail the handler runs for each child property that changes. The single call below
  // changes two, so any reaches 2 while padding stays at 1.
  Gtk::onWidgetChildNotify(child, std::nullopt, [&](const Lumo::Base::GParamSpec&) { ++any; });
  gtk_container_child_set(GTK_CONTAINER(box.managedPtr().peek()), GTK_WIDGET(child.managedPtr().peek()), "padding", 5,
                          "fill", FALSE, nullptr);
  EXPECT_EQ(padding, 1);
  EXPECT_EQ(any, 2);
}

// A real program's reactions: handlers run by the emitting call, in GTK's
// order, inside and outside the main loop, and see the emitter as the type
// they were connected on.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <type_traits>
#include <vector>

#include "../support/RunUntil.hpp"
#include "GoWindow.hpp"
#include "Lumo/Gtk.hpp"

namespace {

using namespace Lumo::Gtk;

TEST(SignalRoad, ClickedRunsItsHandlerOnceBeforeReturning) {
  GoWindow w;
  int runs = 0;
  std::uint32_t level = 99;
  bool hadEvent = true;
  std::optional<Button> emitter;
  onButtonClicked(w.go, [&](const Button& self) {
    ++runs;
    emitter = self;
    level = mainLevel();
    hadEvent = getCurrentEvent().has_value();
  });
  buttonClicked(w.go);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(emitter, w.go);
  EXPECT_EQ(level, 0u);
  EXPECT_FALSE(hadEvent);
}

TEST(SignalRoad, HandlersRunBeforeThenAfterAndOncePerConnection) {
  GoWindow w;
  std::vector<std::string> order;
  const auto first = onButtonClicked(w.go, [&] { order.push_back("h1"); });
  const auto late = afterButtonClicked(w.go, [&] { order.push_back("h2"); });
  const auto again = onButtonClicked(w.go, [&] { order.push_back("h1"); });
  EXPECT_NE(first, late);
  EXPECT_NE(first, again);
  EXPECT_NE(late, again);
  buttonClicked(w.go);
  EXPECT_EQ(order, (std::vector<std::string>{"h1", "h1", "h2"}));
}

TEST(SignalRoad, ACheckButtonsHandlersSeeACheckButton) {
  GoWindow w;
  const CheckButton check = checkButtonNewWithLabel("Shout");
  boxPackStart(w.box, check, false, false, 0);
  std::vector<std::string> seen;
  const auto record = [&](const char* what) {
    return [&seen, &check, what](const auto& self) {
      static_assert(std::is_same_v<std::remove_cvref_t<decltype(self)>, CheckButton>);
      EXPECT_EQ(self, check);
      seen.push_back(what);
    };
  };
  onButtonClicked(check, record("clicked"));
  onButtonPressed(check, record("pressed"));
  onButtonReleased(check, record("released"));
  buttonPressed(check);
  buttonReleased(check);
  // Pressed and released without the pointer over the button is no click.
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "released"}));
  seen.clear();
  buttonClicked(check);
  EXPECT_EQ(seen, std::vector<std::string>{"clicked"});
}

// An interface's signal connected through an implementor: the handler sees
// the implementor's type, not the interface.
TEST(SignalRoad, AnEntrysEditableSignalSeesAnEntry) {
  const Entry entry = entryNew();
  std::vector<std::string> texts;
  onEditableChanged(entry, [&](const Entry& self) { texts.push_back(entryGetText(self)); });
  entrySetText(entry, "typed");
  EXPECT_EQ(texts, std::vector<std::string>{"typed"});
}

TEST(SignalRoad, MainReturnsWhenAHandlerQuits) {
  GoWindow w;
  std::uint32_t level = 0;
  onWidgetDraw(w.window, [&](const Lumo::Cairo::Context&) {
    if (level == 0) {
      level = mainLevel();
      mainQuit();
    }
    return false;
  });
  widgetShowAll(w.window);
  // A window never drawn ends the loop too, once the loop has waited two
  // minutes on its timers alone (the X server done, nothing else to do),
  // rather than leave the test hanging: a busy machine lengthens no such
  // wait as counted.
  struct Late {
    LumoTest::TimerWaits waits;
    bool late = false;
  } watch;
  const guint deadline = g_timeout_add(
      100,
      [](gpointer data) -> gboolean {
        auto* watch = static_cast<Late*>(data);
        if (watch->waits.waited() < std::chrono::minutes(2)) return G_SOURCE_CONTINUE;
        watch->late = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &watch);
  Lumo::Gtk::main();
  const bool late = watch.late;
  if (!late) g_source_remove(deadline);
  EXPECT_FALSE(late) << "the shown window was never drawn";
  EXPECT_EQ(level, 1u);
  EXPECT_EQ(mainLevel(), 0u);
}

TEST(SignalRoad, ClosingAWindowDestroysItThroughTheEventLoop) {
  Window window = windowNew(WindowTypeToplevel);
  bool destroyed = false;
  onWidgetDestroy(window, [&] { destroyed = true; });
  widgetShowAll(window);
  while (eventsPending()) mainIteration();
  windowClose(window);
  while (!destroyed && eventsPending()) mainIteration();
  EXPECT_TRUE(destroyed);
}

TEST(SignalRoad, SetFocusGivesTheWidgetOrNothing) {
  GoWindow w;
  // GTK moves the focus of a window on screen only.
  widgetShowAll(w.window);
  while (eventsPending()) mainIteration();
  std::vector<std::optional<Widget>> focused;
  onWindowSetFocus(w.window, [&](const Window& self, const std::optional<Widget>& widget) {
    EXPECT_EQ(self, w.window);
    focused.push_back(widget);
  });
  windowSetFocus(w.window, w.go);
  windowSetFocus(w.window, std::nullopt);
  ASSERT_EQ(focused.size(), 2u);
  ASSERT_TRUE(focused[0].has_value());
  EXPECT_EQ(Lumo::Base::unsafeCastTo<Button>(*focused[0]), w.go);
  EXPECT_EQ(focused[1], std::nullopt);
}

// "enable-debugging" carries a boolean each way. The handler ends the
// emission, so its answer is the emission's and GTK's own handler (the
// inspector) never runs.
TEST(SignalRoad, EnableDebuggingGivesTheToggleAndTakesTheAnswer) {
  const Window window = windowNew(WindowTypeToplevel);
  std::vector<bool> toggles;
  onWindowEnableDebugging(window, [&](const Window& self, bool toggle) {
    EXPECT_EQ(self, window);
    toggles.push_back(toggle);
    g_signal_stop_emission_by_name(self.managedPtr().peek(), "enable-debugging");
    return toggle;
  });
  for (const gboolean toggle : {gboolean{TRUE}, gboolean{FALSE}}) {
    gboolean answer = !toggle;
    g_signal_emit_by_name(window.managedPtr().peek(), "enable-debugging", toggle, &answer);
    EXPECT_EQ(answer, toggle);
  }
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  widgetDestroy(window);
}

TEST(SignalRoad, ToggledRunsForEachRadioButtonThatChanges) {
  const RadioButton a = radioButtonNewWithLabelFromWidget(std::nullopt, "A");
  const RadioButton b = radioButtonNewWithLabelFromWidget(a, "B");
  int aToggled = 0;
  int bToggled = 0;
  onToggleButtonToggled(a, [&](const RadioButton& self) {
    EXPECT_EQ(self, a);
    ++aToggled;
  });
  onToggleButtonToggled(b, [&](const RadioButton& self) {
    EXPECT_EQ(self, b);
    ++bToggled;
  });
  toggleButtonSetActive(b, true);
  EXPECT_EQ(aToggled, 1);
  EXPECT_EQ(bToggled, 1);
  EXPECT_FALSE(toggleButtonGetActive(a));
  EXPECT_TRUE(toggleButtonGetActive(b));
  widgetDestroy(a);
  widgetDestroy(b);
}

}  // namespace

// The road of a real program: a toplevel window with buttons, found, listed,
// toggled and grouped through the binding alone.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "GoWindow.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/GdkPixbuf/Objects/Pixbuf.hpp"
#include "Lumo/Gtk.hpp"

namespace {

using namespace Lumo::Gtk;

TEST(WindowRoad, ATitleIsAbsentUntilSet) {
  GoWindow w;
  EXPECT_EQ(windowGetTitle(w.window), std::nullopt);
  EXPECT_EQ(getWindowTitle(w.window), std::nullopt);
  // An empty title is still a title: after "" both getters must give an empty string, not nullopt.
  // The other one checks that multi-byte UTF-8 survives the way there and back.
  for (const std::string title : {"Ça va ✓", ""}) {
    windowSetTitle(w.window, title);
    EXPECT_EQ(windowGetTitle(w.window), title);
    EXPECT_EQ(getWindowTitle(w.window), title);
  }
}

// The error says what GTK's boolean would: the method gives nothing back.
TEST(WindowRoad, AnIconFileGtkCannotReadRaisesItsError) {
  GoWindow w;
  // The call sits inside decltype, so it is never run; only its return type is checked, at compile
  // time.
  static_assert(std::is_void_v<decltype(windowSetIconFromFile(w.window, ""))>);
  try {
    windowSetIconFromFile(w.window, "/nonexistent/lumo-icon.png");
    ADD_FAILURE() << "no exception";
  } catch (const Lumo::Base::GError& e) {
    EXPECT_EQ(e.domain(), G_FILE_ERROR);
    EXPECT_EQ(e.code(), G_FILE_ERROR_NOENT);
  }
}

// GTK copies the list of default icons; the binding frees its own cells.
TEST(WindowRoad, DefaultIconsComeBackAsSet) {
  const auto icon =
      Lumo::Base::wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
  // The same icon is given twice on purpose: the list must come back with both entries, not with
  // duplicates merged.
  windowSetDefaultIconList({icon, icon});
  EXPECT_EQ(windowGetDefaultIconList(), (std::vector<Lumo::GdkPixbuf::Pixbuf>{icon, icon}));
  // Default icons belong to the whole process, so emptying the list also keeps this icon from
  // windows made by later tests.
  windowSetDefaultIconList({});
  EXPECT_TRUE(windowGetDefaultIconList().empty());
}

TEST(WindowRoad, ToplevelsListTheNewWindow) {
  GoWindow w;
  // A toplevel is listed from its creation, shown or not. Other windows of the process may be
  // listed too, so the test searches for its own instead of comparing the whole list.
  const std::vector<Widget> toplevels = windowListToplevels();
  const Widget asWidget = w.window;
  EXPECT_NE(std::find(toplevels.begin(), toplevels.end(), asWidget), toplevels.end());
}

TEST(WindowRoad, WidgetsAreFoundByLabelAndType) {
  GoWindow w;
  // The search answers with a plain Widget, or nullopt when no label matches, hence the cast
  // before comparing with the button.
  const auto found = testFindWidget(w.window, "Go", Button::gtypeLookup());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(Lumo::Base::unsafeCastTo<Button>(*found), w.go);
  EXPECT_EQ(testFindWidget(w.window, "Stop", Button::gtypeLookup()), std::nullopt);
  try {
    // This function's result is not optional, so GTK's null becomes a NullResultError that names
    // the operation.
    testFindLabel(w.window, "nomatch*");
    ADD_FAILURE() << "no exception";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "testFindLabel");
  }
}

TEST(WindowRoad, PairsComeBackInGtksOrder) {
  GoWindow w;
  windowSetDefaultSize(w.window, 320, 240);
  EXPECT_EQ(windowGetDefaultSize(w.window), std::tuple(320, 240));
  // A resize before the window is first shown wins over the default size, so 300 by 200 is
  // expected below, not 320 by 240. The main loop has to run first so that the window gets its
  // size.
  windowResize(w.window, 300, 200);
  widgetShowAll(w.window);
  while (eventsPending()) mainIteration();
  const auto [width, height] = windowGetSize(w.window);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  setButtonXalign(w.go, 0.25f);
  setButtonYalign(w.go, 0.75f);
  // 0.25 and 0.75 are exact in binary, so comparing the floats for equality is sound; two
  // different values would show a swapped pair.
  EXPECT_EQ(buttonGetAlignment(w.go), std::tuple(0.25f, 0.75f));
}

// GTK embeds a plug made for a socket of the same program at once.
TEST(WindowRoad, APlugEmbedsInASocketOfTheSameProgram) {
  const Window window = windowNew(WindowTypeToplevel);
  const Socket socket = socketNew();
  containerAdd(window, socket);
  std::vector<std::string> seen;
  onSocketPlugAdded(socket, [&](const Socket& self) {
    EXPECT_EQ(self, socket);
    seen.push_back("added");
  });
  onSocketPlugRemoved(socket, [&] {
    seen.push_back("removed");
    // Returning false would let GTK's default handling destroy the socket when its plug goes.
    return true;  // keep the socket
  });
  // The socket must be in a toplevel and realized before socketGetId can give an id, so the window
  // is shown before the plug is made.
  widgetShowAll(window);
  while (eventsPending()) mainIteration();
  const Plug plug = plugNew(socketGetId(socket));
  // No main loop turn comes between plugNew and this check: the embedding has to be done when
  // plugNew returns.
  EXPECT_TRUE(plugGetEmbedded(plug));
  EXPECT_EQ(seen, std::vector<std::string>{"added"});
  widgetDestroy(plug);
  while (eventsPending()) mainIteration();
  EXPECT_EQ(seen, (std::vector<std::string>{"added", "removed"}));
  widgetDestroy(window);
}

TEST(WindowRoad, ToggleButtonsKeepTheirState) {
  GoWindow w;
  const CheckButton check = checkButtonNewWithLabel("Shout");
  boxPackStart(w.box, check, false, false, 0);
  EXPECT_FALSE(toggleButtonGetActive(check));
  toggleButtonSetActive(check, true);
  EXPECT_TRUE(toggleButtonGetActive(check));
}

TEST(WindowRoad, RadioButtonsJoinOneGroup) {
  GoWindow w;
  const RadioButton a = radioButtonNewWithLabelFromWidget(std::nullopt, "A");
  const RadioButton b = radioButtonNewWithLabelFromWidget(a, "B");
  const std::vector<RadioButton> group = radioButtonGetGroup(a);
  ASSERT_EQ(group.size(), 2u);
  // GTK puts a new member at the front of the group, so b, made last, comes first.
  EXPECT_EQ(group[0], b);
  EXPECT_EQ(group[1], a);
  // The first button of a new group starts active; b joined without taking that over, and
  // activating b below must switch a off.
  EXPECT_TRUE(toggleButtonGetActive(a));
  toggleButtonSetActive(b, true);
  EXPECT_FALSE(toggleButtonGetActive(a));
  EXPECT_TRUE(toggleButtonGetActive(b));
  // Neither button was packed into the window, so destroying the window would not reach them.
  widgetDestroy(a);
  widgetDestroy(b);
}

// GTK keeps the list it is given as the group: callers pass a whole group,
// as radioButtonGetGroup gives it.
TEST(WindowRoad, RadioGroupsHandedToGtkAsWholeGroups) {
  // An empty list starts a new group. Each later button takes the group as read just before,
  // because every join changes the list: {a}, then {b, a}, then {c, b, a}.
  const RadioButton a = radioButtonNewWithLabel({}, "A");
  const RadioButton b = radioButtonNewWithLabel(radioButtonGetGroup(a), "B");
  const RadioButton c = radioButtonNew(radioButtonGetGroup(b));
  EXPECT_EQ(radioButtonGetGroup(a), (std::vector<RadioButton>{c, b, a}));
  const RadioButton d = radioButtonNewWithLabel({}, "D");
  // d leaves the group it had alone and joins the other three, which makes four; activating it
  // must then switch a off.
  radioButtonSetGroup(d, radioButtonGetGroup(a));
  EXPECT_EQ(radioButtonGetGroup(d).size(), 4u);
  toggleButtonSetActive(d, true);
  EXPECT_FALSE(toggleButtonGetActive(a));
  for (const RadioButton& r : {a, b, c, d}) widgetDestroy(r);
}

TEST(WindowRoad, WindowGroupsListTheirWindows) {
  GoWindow w;
  // Without a group of its own, and for no window at all, GTK answers its default group.
  EXPECT_EQ(windowGetGroup(w.window), windowGetGroup(std::nullopt));
  const WindowGroup group = windowGroupNew();
  windowGroupAddWindow(group, w.window);
  // The group lists the window only between the add and the remove, and windowGetGroup must name
  // this group meanwhile instead of the default one.
  EXPECT_EQ(windowGroupListWindows(group), std::vector<Window>{w.window});
  EXPECT_EQ(windowGetGroup(w.window), group);
  windowGroupRemoveWindow(group, w.window);
  EXPECT_TRUE(windowGroupListWindows(group).empty());
}

}  // namespace

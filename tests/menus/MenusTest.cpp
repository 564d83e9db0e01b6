// Menu shells, menus, menu items, radio and check items, and popovers: where
// items go, what a menu keeps of its submenus and groups, and the getters
// that fail, naming themselves, on a menu that has nothing to give.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MenusFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Menus;

std::string labelsOf(const Gtk::MenuShell& shell) {
  std::string labels;
  for (const Gtk::Widget& child : Gtk::containerGetChildren(shell)) {
    labels += Gtk::menuItemGetLabel(Lumo::Base::unsafeCastTo<Gtk::MenuItem>(child));
  }
  return labels;
}

TEST(MenuShell, ItemsGoWhereTheInsertionAsks) {
  struct Case {
    const char* what;
    std::function<void(const Gtk::MenuShell&, const Gtk::MenuItem&)> insert;
    const char* labels;
  };
  const std::vector<Case> cases = {
      {"append", [](const auto& s, const auto& i) { Gtk::menuShellAppend(s, i); }, "abcX"},
      {"prepend", [](const auto& s, const auto& i) { Gtk::menuShellPrepend(s, i); }, "Xabc"},
      {"insert at 1", [](const auto& s, const auto& i) { Gtk::menuShellInsert(s, i, 1); }, "aXbc"},
      {"insert at -1", [](const auto& s, const auto& i) { Gtk::menuShellInsert(s, i, -1); }, "abcX"},
      {"insert beyond the end", [](const auto& s, const auto& i) { Gtk::menuShellInsert(s, i, 99); }, "abcX"},
      {"reorder to 0",
       [](const auto& s, const auto& i) {
         Gtk::menuShellAppend(s, i);
         Gtk::menuReorderChild(Lumo::Base::unsafeCastTo<Gtk::Menu>(s), i, 0);
       },
       "Xabc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::Menu menu = Gtk::menuNew();
    for (const char* label : {"a", "b", "c"}) Gtk::menuShellAppend(menu, Gtk::menuItemNewWithLabel(label));
    c.insert(menu, Gtk::menuItemNewWithLabel("X"));
    EXPECT_EQ(labelsOf(menu), c.labels);
  }
}

// A menu item keeps its submenu alive, and lets go of it when the submenu
// is replaced.
TEST(MenuItem, SubmenuLivesAsLongAsTheItemHoldsIt) {
  const Gtk::MenuItem item = Gtk::menuItemNewWithMnemonic("_File");
  EXPECT_EQ(Gtk::menuItemGetLabel(item), "_File");
  EXPECT_TRUE(Gtk::menuItemGetUseUnderline(item));
  EXPECT_FALSE(Gtk::menuItemGetSubmenu(item).has_value());

  std::optional<Gtk::Menu> submenu = Gtk::menuNew();
  const Finalized gone(*submenu);
  Gtk::menuItemSetSubmenu(item, submenu);
  EXPECT_EQ(Gtk::menuItemGetSubmenu(item), std::optional<Gtk::Widget>(*submenu));
  EXPECT_EQ(Gtk::menuGetAttachWidget(*submenu), item);
  EXPECT_EQ(Gtk::menuGetForAttachWidget(item), std::vector<Gtk::Widget>{*submenu});
  submenu.reset();
  EXPECT_FALSE(gone) << "the item holds its submenu";
  Gtk::menuItemSetSubmenu(item, std::nullopt);
  EXPECT_TRUE(gone);
}

TEST(MenuItem, ActivationReachesTheHandlerOnce) {
  const Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Open");
  int activations = 0;
  Gtk::onMenuItemActivate(item, [&] { ++activations; });
  Gtk::menuItemActivate(item);
  EXPECT_EQ(activations, 1);

  const Gtk::CheckMenuItem check = Gtk::checkMenuItemNewWithLabel("Bold");
  int toggles = 0;
  Gtk::onCheckMenuItemToggled(check, [&] { ++toggles; });
  Gtk::checkMenuItemSetActive(check, true);
  Gtk::checkMenuItemSetActive(check, true);  // no change, no signal
  EXPECT_TRUE(Gtk::checkMenuItemGetActive(check));
  EXPECT_EQ(toggles, 1);
}

// GTK keeps the list it is given as every member's group; three joined items
// each see a group of three, and ASan sees no list freed under GTK.
TEST(RadioMenuItem, GroupsHandedToGtkStayWhole) {
  struct Case {
    const char* how;
    std::function<std::vector<Gtk::RadioMenuItem>()> joinThree;
  };
  const std::vector<Case> cases = {
      {"radioMenuItemNew with a group list",
       [] {
         const Gtk::RadioMenuItem a = Gtk::radioMenuItemNew({});
         const Gtk::RadioMenuItem b = Gtk::radioMenuItemNew(Gtk::radioMenuItemGetGroup(a));
         const Gtk::RadioMenuItem c = Gtk::radioMenuItemNewWithLabel(Gtk::radioMenuItemGetGroup(b), "c");
         return std::vector<Gtk::RadioMenuItem>{a, b, c};
       }},
      {"from a member",
       [] {
         const Gtk::RadioMenuItem a = Gtk::radioMenuItemNewWithLabelFromWidget(std::nullopt, "a");
         const Gtk::RadioMenuItem b = Gtk::radioMenuItemNewFromWidget(a);
         const Gtk::RadioMenuItem c = Gtk::radioMenuItemNewWithMnemonicFromWidget(b, "_c");
         return std::vector<Gtk::RadioMenuItem>{a, b, c};
       }},
      {"radioMenuItemSetGroup and joinGroup",
       [] {
         const Gtk::RadioMenuItem a = Gtk::radioMenuItemNew({});
         const Gtk::RadioMenuItem b = Gtk::radioMenuItemNew({});
         const Gtk::RadioMenuItem c = Gtk::radioMenuItemNew({});
         Gtk::radioMenuItemSetGroup(b, Gtk::radioMenuItemGetGroup(a));
         Gtk::radioMenuItemJoinGroup(c, b);
         return std::vector<Gtk::RadioMenuItem>{a, b, c};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::vector<Gtk::RadioMenuItem> items = c.joinThree();
    for (const Gtk::RadioMenuItem& item : items) EXPECT_EQ(Gtk::radioMenuItemGetGroup(item).size(), 3u);
    // One member is active at a time.
    Gtk::checkMenuItemSetActive(items[2], true);
    EXPECT_FALSE(Gtk::checkMenuItemGetActive(items[0]));
    EXPECT_TRUE(Gtk::checkMenuItemGetActive(items[2]));
  }
}

TEST(Menu, ActiveItemAccelPathAndTitle) {
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuItem first = Gtk::menuItemNewWithLabel("a");
  const Gtk::MenuItem second = Gtk::menuItemNewWithLabel("b");
  Gtk::menuShellAppend(menu, first);
  Gtk::menuShellAppend(menu, second);
  Gtk::menuSetActive(menu, 1);
  EXPECT_EQ(Gtk::menuGetActive(menu), second);
  Gtk::menuSetActive(menu, 7);  // past the last child: GTK keeps the active one
  EXPECT_EQ(Gtk::menuGetActive(menu), second);

  Gtk::menuSetAccelPath(menu, "<Menus>/File");
  EXPECT_EQ(Gtk::menuGetAccelPath(menu), "<Menus>/File");
  Gtk::menuSetTitle(menu, "Tüte");
  EXPECT_EQ(Gtk::menuGetTitle(menu), "Tüte");

  const Gtk::AccelGroup accels = Gtk::accelGroupNew();
  Gtk::menuSetAccelGroup(menu, accels);
  EXPECT_EQ(Gtk::menuGetAccelGroup(menu), accels);
}

// GTK answers NULL for what a fresh menu lacks. What the program sets (the
// attach widget, accelerator group and path, title) or asks first (the
// active item) fails naming the getter, by the method and by the property;
// what the user or GTK's passing state decides (the selected item, the
// parent shell) is absent.
TEST(Menu, GettersOfAbsentStateFailOrGiveAbsent) {
  const Gtk::Menu menu = Gtk::menuNew();
  expectFailures({
      {"menuGetAttachWidget", [&] { Gtk::menuGetAttachWidget(menu); }},
      {"getMenuAttachWidget", [&] { Gtk::getMenuAttachWidget(menu); }},
      {"menuGetAccelGroup", [&] { Gtk::menuGetAccelGroup(menu); }},
      {"getMenuAccelGroup", [&] { Gtk::getMenuAccelGroup(menu); }},
      {"menuGetAccelPath", [&] { Gtk::menuGetAccelPath(menu); }},
      {"getMenuAccelPath", [&] { Gtk::getMenuAccelPath(menu); }},
      {"menuGetTitle", [&] { Gtk::menuGetTitle(menu); }},
      {"menuGetActive", [&] { Gtk::menuGetActive(menu); }},
  });
  EXPECT_EQ(Gtk::menuShellGetSelectedItem(menu), std::nullopt);
  EXPECT_EQ(Gtk::menuShellGetParentShell(menu), std::nullopt);
}

// A menu's active item is one with a child (a labelled item): the first such
// until one is set, and none in a menu without one, which the "active"
// property tells first by -1, exactly when the getter fails.
TEST(Menu, TheActivePropertyTellsFirstWhetherThereIsAnActiveItem) {
  const auto append = [](const Gtk::Menu& menu, const Gtk::MenuItem& item) {
    Gtk::menuShellAppend(menu, item);
    return menu;
  };
  const Gtk::MenuItem labelled = Gtk::menuItemNewWithLabel("a");
  const Gtk::MenuItem removed = Gtk::menuItemNewWithLabel("b");
  const Gtk::Menu emptied = append(Gtk::menuNew(), removed);
  (void)Gtk::menuGetActive(emptied);
  Gtk::containerRemove(emptied, removed);
  const std::tuple<const char*, Gtk::Menu, std::int32_t> menus[] = {
      {"a fresh menu", Gtk::menuNew(), -1},
      {"a separator only", append(Gtk::menuNew(), Gtk::separatorMenuItemNew()), -1},
      {"an item without a child", append(Gtk::menuNew(), Gtk::menuItemNew()), -1},
      {"its active item removed", emptied, -1},
      {"a labelled item after a separator", append(append(Gtk::menuNew(), Gtk::separatorMenuItemNew()), labelled), 1},
  };
  for (const auto& [what, menu, index] : menus) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Gtk::getMenuActive(menu), index);
    if (index != -1) {
      EXPECT_EQ(Gtk::menuGetActive(menu), labelled);
      continue;
    }
    try {
      (void)Gtk::menuGetActive(menu);
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::NullResultError& e) {
      EXPECT_EQ(e.operation(), "menuGetActive");
      EXPECT_NE(std::string(e.what()).find("ask the menu's \"active\" property first"), std::string::npos)
          << e.what();
    }
  }
}

// The detach function runs once, when the menu leaves its widget, with the
// widget and the menu; attaching without one is allowed.
TEST(Menu, DetachFunctionRunsOnceOnDetach) {
  const Gtk::Button button = Gtk::buttonNewWithLabel("owner");
  const Gtk::Menu menu = Gtk::menuNew();
  std::vector<std::pair<Gtk::Widget, Gtk::Menu>> detached;
  Gtk::menuAttachToWidget(menu, button, [&](const Gtk::Widget& w, const Gtk::Menu& m) { detached.emplace_back(w, m); });
  EXPECT_EQ(Gtk::menuGetAttachWidget(menu), button);
  Gtk::menuDetach(menu);
  ASSERT_EQ(detached.size(), 1u);
  EXPECT_EQ(detached[0].first, button);
  EXPECT_EQ(detached[0].second, menu);
  EXPECT_THROW(Gtk::menuGetAttachWidget(menu), Lumo::Base::NullResultError);

  Gtk::menuAttachToWidget(menu, button, std::nullopt);
  EXPECT_EQ(Gtk::menuGetForAttachWidget(button), std::vector<Gtk::Widget>{menu});
  Gtk::menuDetach(menu);
  EXPECT_EQ(detached.size(), 1u);
}

// GTK keeps the position function as the menu's and calls it again on every
// repositioning; the menu releases it when it is replaced or finalized.
TEST(Menu, PositionFunctionServesEveryRepositioning) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::widgetShowAll(window);
  std::optional<Gtk::Menu> menu = Gtk::menuNew();
  Gtk::menuShellAppend(*menu, Gtk::menuItemNewWithLabel("a"));
  Gtk::widgetShowAll(*menu);
  int calls = 0;
  Gtk::menuPopup(
      *menu, std::nullopt, std::nullopt,
      [&](const Gtk::Menu&, std::int32_t x, std::int32_t y) {
        ++calls;
        return std::make_tuple(x + 10, y + 20, false);
      },
      0, GDK_CURRENT_TIME);
  const int afterPopup = calls;
  EXPECT_GE(afterPopup, 1);
  Gtk::menuReposition(*menu);
  EXPECT_GT(calls, afterPopup);
  Gtk::menuPopdown(*menu);
  Gtk::menuPopup(*menu, std::nullopt, std::nullopt, std::nullopt, 0, GDK_CURRENT_TIME);
  Gtk::menuPopdown(*menu);
  const Finalized gone(*menu);
  Gtk::widgetDestroy(*menu);
  menu.reset();
  EXPECT_TRUE(gone);
  Gtk::widgetDestroy(window);
}

// Selecting a menu bar item pops its submenu up under a pointer and keyboard
// grab. While another client of the X server holds a grab, GTK's fails and it
// takes the submenu down again at once: select again until the grab is ours,
// the server having answered each try before the next (a thousand refusals
// at most, a count that a busy machine does not shorten as it would a time).
void selectUnderGrab(const Gtk::MenuShell& bar, const Gtk::MenuItem& item, const Gtk::Menu& submenu) {
  Gtk::menuShellSelectItem(bar, item);
  for (int refusals = 0;
       gtk_menu_shell_get_parent_shell(GTK_MENU_SHELL(cOf(submenu))) == nullptr && refusals < 1000; ++refusals) {
    Gtk::menuShellDeselect(bar);
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(10 * 1000);
    Gtk::menuShellSelectItem(bar, item);
  }
  EXPECT_NE(gtk_menu_shell_get_parent_shell(GTK_MENU_SHELL(cOf(submenu))), nullptr)
      << "the X server never granted the submenu its grab";
}

TEST(MenuShell, SelectionAndDeactivation) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::MenuBar bar = Gtk::menuBarNew();
  Gtk::containerAdd(window, bar);
  const Gtk::MenuItem file = Gtk::menuItemNewWithLabel("File");
  const Gtk::Menu submenu = Gtk::menuNew();
  Gtk::menuItemSetSubmenu(file, submenu);
  Gtk::menuShellAppend(bar, file);
  Gtk::widgetShowAll(window);

  selectUnderGrab(bar, file, submenu);
  EXPECT_EQ(Gtk::menuShellGetSelectedItem(bar), file);
  EXPECT_EQ(Gtk::menuShellGetParentShell(submenu), bar);
  int deactivations = 0;
  Gtk::onMenuShellDeactivate(bar, [&] { ++deactivations; });
  Gtk::menuShellDeactivate(bar);
  EXPECT_EQ(deactivations, 1);
  EXPECT_EQ(Gtk::menuShellGetSelectedItem(bar), std::nullopt);
  Gtk::widgetDestroy(window);
}

TEST(Popover, RelativeWidgetPositionAndModality) {
  const Gtk::Button anchor = Gtk::buttonNewWithLabel("anchor");
  const Gtk::Popover popover = Gtk::popoverNew(anchor);
  EXPECT_EQ(Gtk::popoverGetRelativeTo(popover), anchor);
  Gtk::popoverSetPosition(popover, Gtk::PositionTypeLeft);
  EXPECT_EQ(Gtk::popoverGetPosition(popover), Gtk::PositionTypeLeft);
  Gtk::popoverSetModal(popover, false);
  EXPECT_FALSE(Gtk::popoverGetModal(popover));
  EXPECT_FALSE(Gtk::popoverGetDefaultWidget(popover).has_value());

  const Gtk::Popover unanchored = Gtk::popoverNew(std::nullopt);
  expectFailures({
      {"popoverGetRelativeTo", [&] { Gtk::popoverGetRelativeTo(unanchored); }},
      {"getPopoverRelativeTo", [&] { Gtk::getPopoverRelativeTo(unanchored); }},
  });
}

}  // namespace

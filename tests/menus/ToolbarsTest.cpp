// Toolbars, tool items and buttons, and tool palettes with their groups:
// where items go, what reads back, what the containers keep alive, and the
// lookups that fail, naming themselves, where there is nothing to give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenusFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Menus;

std::string labelsOf(const Gtk::Toolbar& toolbar) {
  std::string labels;
  for (std::int32_t i = 0; i < Gtk::toolbarGetNItems(toolbar); ++i) {
    const auto item = Gtk::toolbarGetNthItem(toolbar, i);
    labels += Gtk::toolButtonGetLabel(Lumo::Base::unsafeCastTo<Gtk::ToolButton>(*item)).value_or("?");
  }
  return labels;
}

TEST(Toolbar, ItemsGoWhereTheInsertionAsks) {
  struct Case {
    std::int32_t position;
    const char* labels;
    std::int32_t index;
  };
  const Case cases[] = {{0, "Xab", 0}, {1, "aXb", 1}, {-1, "abX", 2}, {99, "abX", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const Gtk::Toolbar toolbar = Gtk::toolbarNew();
    for (const char* label : {"a", "b"}) Gtk::toolbarInsert(toolbar, Gtk::toolButtonNew(std::nullopt, label), -1);
    const Gtk::ToolButton x = Gtk::toolButtonNew(std::nullopt, "X");
    Gtk::toolbarInsert(toolbar, x, c.position);
    EXPECT_EQ(labelsOf(toolbar), c.labels);
    EXPECT_EQ(Gtk::toolbarGetItemIndex(toolbar, x), c.index);
  }
}

TEST(Toolbar, NthItemOutsideTheToolbarIsAbsent) {
  const Gtk::Toolbar toolbar = Gtk::toolbarNew();
  Gtk::toolbarInsert(toolbar, Gtk::toolItemNew(), -1);
  EXPECT_TRUE(Gtk::toolbarGetNthItem(toolbar, 0).has_value());
  for (std::int32_t n : {-1, 1, 99}) EXPECT_FALSE(Gtk::toolbarGetNthItem(toolbar, n).has_value()) << n;
}

// The toolbar holds its items; the last wrapper dropped leaves the item to
// the toolbar, and destroying the toolbar finalizes it.
TEST(Toolbar, HoldsItsItemsUntilDestroyed) {
  std::optional<Gtk::Toolbar> toolbar = Gtk::toolbarNew();
  std::optional<Gtk::ToolItem> item = Gtk::toolItemNew();
  const Finalized gone(*item);
  Gtk::toolbarInsert(*toolbar, *item, 0);
  item.reset();
  EXPECT_FALSE(gone);
  Gtk::widgetDestroy(*toolbar);
  toolbar.reset();
  EXPECT_TRUE(gone);
}

TEST(Toolbar, StyleAndIconSizeSetAndReset) {
  const Gtk::Toolbar toolbar = Gtk::toolbarNew();
  Gtk::toolbarSetStyle(toolbar, Gtk::ToolbarStyleText);
  EXPECT_EQ(Gtk::toolbarGetStyle(toolbar), Gtk::ToolbarStyleText);
  const Gtk::ToolItem item = Gtk::toolItemNew();
  Gtk::toolbarInsert(toolbar, item, 0);
  EXPECT_EQ(Gtk::toolItemGetToolbarStyle(item), Gtk::ToolbarStyleText);
  Gtk::toolbarSetIconSize(toolbar, Gtk::IconSizeMenu);
  EXPECT_EQ(Gtk::toolbarGetIconSize(toolbar), Gtk::IconSizeMenu);
  Gtk::toolbarSetShowArrow(toolbar, false);
  EXPECT_FALSE(Gtk::toolbarGetShowArrow(toolbar));
  Gtk::toolbarUnsetStyle(toolbar);
  Gtk::toolbarUnsetIconSize(toolbar);
}

TEST(ToolButton, LabelsIconsAndClicks) {
  const Gtk::ToolButton button = Gtk::toolButtonNew(std::nullopt, "Šave");
  EXPECT_EQ(Gtk::toolButtonGetLabel(button), "Šave");
  EXPECT_FALSE(Gtk::toolButtonGetIconWidget(button).has_value());
  Gtk::toolButtonSetIconName(button, "document-save");
  EXPECT_EQ(Gtk::toolButtonGetIconName(button), "document-save");
  Gtk::toolButtonSetLabel(button, std::nullopt);
  EXPECT_FALSE(Gtk::toolButtonGetLabel(button).has_value());

  int clicks = 0;
  Gtk::onToolButtonClicked(button, [&] { ++clicks; });
  Gtk::widgetShowAll(button);
  g_signal_emit_by_name(cOf(button), "clicked");
  EXPECT_EQ(clicks, 1);

  const Gtk::ToggleToolButton toggle = Gtk::toggleToolButtonNew();
  int toggles = 0;
  Gtk::onToggleToolButtonToggled(toggle, [&] { ++toggles; });
  Gtk::toggleToolButtonSetActive(toggle, true);
  EXPECT_TRUE(Gtk::toggleToolButtonGetActive(toggle));
  EXPECT_EQ(toggles, 1);
}

// The program sets the stock id and the menu: their lack fails naming the
// getter, but the menu property, typed as a menu where the method gives any
// widget, reads as absent.
TEST(ToolButton, AbsentStockAndMenuFailNamingThemselves) {
  const Gtk::ToolButton button = Gtk::toolButtonNew(std::nullopt, "plain");
  const Gtk::MenuToolButton menuButton = Gtk::menuToolButtonNew(std::nullopt, "more");
  expectFailures({
      {"toolButtonGetStockId", [&] { Gtk::toolButtonGetStockId(button); }},
      {"menuToolButtonGetMenu", [&] { Gtk::menuToolButtonGetMenu(menuButton); }},
  });
  EXPECT_EQ(Gtk::getMenuToolButtonMenu(menuButton), std::nullopt);
}

// The menu button holds its menu; replacing it lets the old one go.
TEST(MenuToolButton, HoldsItsMenu) {
  const Gtk::MenuToolButton button = Gtk::menuToolButtonNew(std::nullopt, "more");
  std::optional<Gtk::Menu> menu = Gtk::menuNew();
  const Finalized gone(*menu);
  Gtk::menuToolButtonSetMenu(button, *menu);
  EXPECT_EQ(Gtk::menuToolButtonGetMenu(button), *menu);
  menu.reset();
  EXPECT_FALSE(gone);
  Gtk::menuToolButtonSetMenu(button, Gtk::menuNew());
  EXPECT_TRUE(gone);
}

TEST(RadioToolButton, FromAMemberJoinsItsGroup) {
  const Gtk::RadioToolButton a = Gtk::radioToolButtonNew({});
  const Gtk::RadioToolButton b = Gtk::radioToolButtonNewFromWidget(a);
  const Gtk::RadioToolButton c = Gtk::radioToolButtonNew(Gtk::radioToolButtonGetGroup(b));
  for (const auto& member : {a, b, c}) EXPECT_EQ(Gtk::radioToolButtonGetGroup(member).size(), 3u);
  Gtk::toggleToolButtonSetActive(c, true);
  EXPECT_FALSE(Gtk::toggleToolButtonGetActive(a));
}

TEST(ToolItemGroup, ItemsPositionsAndCollapsing) {
  const Gtk::ToolItemGroup group = Gtk::toolItemGroupNew("Tools");
  EXPECT_EQ(Gtk::toolItemGroupGetLabel(group), "Tools");
  const Gtk::ToolButton first = Gtk::toolButtonNew(std::nullopt, "a");
  const Gtk::ToolButton second = Gtk::toolButtonNew(std::nullopt, "b");
  Gtk::toolItemGroupInsert(group, first, -1);
  Gtk::toolItemGroupInsert(group, second, 0);
  EXPECT_EQ(Gtk::toolItemGroupGetNItems(group), 2u);
  EXPECT_EQ(Gtk::toolItemGroupGetNthItem(group, 0), second);
  EXPECT_EQ(Gtk::toolItemGroupGetItemPosition(group, first), 1);
  Gtk::toolItemGroupSetItemPosition(group, first, 0);
  EXPECT_EQ(Gtk::toolItemGroupGetNthItem(group, 0), first);

  Gtk::toolItemGroupSetCollapsed(group, true);
  EXPECT_TRUE(Gtk::toolItemGroupGetCollapsed(group));
  Gtk::toolItemGroupSetLabel(group, "Ünits");
  EXPECT_EQ(Gtk::toolItemGroupGetLabel(group), "Ünits");

  // Over the group's header there is no item; past the last one the index
  // fails, as the item count says first.
  EXPECT_EQ(Gtk::toolItemGroupGetDropItem(group, 0, 0), std::nullopt);
  expectFailures({{"toolItemGroupGetNthItem", [&] { Gtk::toolItemGroupGetNthItem(group, 2); }}});
  // A label widget other than a label takes the place of the label text,
  // which then fails by the method and by the property.
  Gtk::toolItemGroupSetLabelWidget(group, Gtk::imageNew());
  expectFailures({
      {"toolItemGroupGetLabel", [&] { Gtk::toolItemGroupGetLabel(group); }},
      {"getToolItemGroupLabel", [&] { Gtk::getToolItemGroupLabel(group); }},
  });
}

TEST(ToolPalette, GroupsOrderExclusivityAndExpansion) {
  const Gtk::ToolPalette palette = Gtk::toolPaletteNew();
  const Gtk::ToolItemGroup first = Gtk::toolItemGroupNew("first");
  const Gtk::ToolItemGroup second = Gtk::toolItemGroupNew("second");
  Gtk::containerAdd(palette, first);
  Gtk::containerAdd(palette, second);
  EXPECT_EQ(Gtk::toolPaletteGetGroupPosition(palette, first), 0);
  EXPECT_EQ(Gtk::toolPaletteGetGroupPosition(palette, second), 1);
  EXPECT_EQ(Gtk::toolPaletteGetGroupPosition(palette, Gtk::toolItemGroupNew("elsewhere")), -1);

  Gtk::toolPaletteSetExclusive(palette, first, true);
  Gtk::toolPaletteSetExpand(palette, second, true);
  EXPECT_TRUE(Gtk::toolPaletteGetExclusive(palette, first));
  EXPECT_FALSE(Gtk::toolPaletteGetExclusive(palette, second));
  EXPECT_TRUE(Gtk::toolPaletteGetExpand(palette, second));

  Gtk::toolPaletteSetStyle(palette, Gtk::ToolbarStyleIcons);
  EXPECT_EQ(Gtk::toolPaletteGetStyle(palette), Gtk::ToolbarStyleIcons);
  // Nothing lies under a point of a palette that was never allocated.
  EXPECT_FALSE(Gtk::toolPaletteGetDropItem(palette, 0, 0).has_value());
  EXPECT_FALSE(Gtk::toolPaletteGetDropGroup(palette, 0, 0).has_value());
}

}  // namespace

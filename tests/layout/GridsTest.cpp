// Grids, tables and layouts: where children are placed and read back, rows
// and columns inserted and removed, spacing, homogeneity and size, the
// table's child records, and what GTK cannot take refused by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// The named integer child property of a child.
template <class C, class W>
int childInt(const C& container, const W& child, const char* property) {
  int value = -1;
  gtk_container_child_get(GTK_CONTAINER(cOf(container)), widgetOf(child), property, &value, nullptr);
  return value;
}

// left, top, width, height of a grid child
template <class W>
std::tuple<int, int, int, int> cell(const Gtk::Grid& grid, const W& child) {
  return {childInt(grid, child, "left-attach"), childInt(grid, child, "top-attach"), childInt(grid, child, "width"),
          childInt(grid, child, "height")};
}

TEST(Grid, ChildrenArePlacedAndFoundByCell) {
  const Gtk::Grid grid = Gtk::gridNew();
  EXPECT_EQ(refCount(cOf(grid)), 1u);
  EXPECT_FALSE(g_object_is_floating(cOf(grid)));
  const Gtk::Label a = Gtk::labelNew("a");
  const Gtk::Label b = Gtk::labelNew("b");
  const Gtk::Label c = Gtk::labelNew("c");
  Gtk::gridAttach(grid, a, -1, 0, 2, 1);  // negative cells are cells like any other
  EXPECT_EQ(refCount(cOf(a)), 2u);        // ours and the grid's
  Gtk::gridAttachNextTo(grid, b, a, Gtk::PositionTypeBottom, 1, 2);
  Gtk::gridAttachNextTo(grid, c, std::nullopt, Gtk::PositionTypeLeft, 1, 1);
  EXPECT_EQ(cell(grid, a), std::make_tuple(-1, 0, 2, 1));
  EXPECT_EQ(cell(grid, b), std::make_tuple(-1, 1, 1, 2));
  EXPECT_EQ(cell(grid, c), std::make_tuple(-2, 0, 1, 1));  // before everything, on the first row

  EXPECT_EQ(Gtk::gridGetChildAt(grid, 0, 0), std::optional<Gtk::Widget>(a));  // the second column of a's span
  EXPECT_EQ(Gtk::gridGetChildAt(grid, -1, 2), std::optional<Gtk::Widget>(b));
  EXPECT_EQ(Gtk::gridGetChildAt(grid, 5, 5), std::nullopt);
  const std::optional<Gtk::Widget> found = Gtk::gridGetChildAt(grid, -2, 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(refCount(cOf(c)), 3u);  // the found wrapper holds its own

  // A row inserted above b moves it down; one removed moves it back.
  Gtk::gridInsertRow(grid, 1);
  EXPECT_EQ(cell(grid, b), std::make_tuple(-1, 2, 1, 2));
  Gtk::gridRemoveRow(grid, 1);
  EXPECT_EQ(cell(grid, b), std::make_tuple(-1, 1, 1, 2));
  Gtk::gridInsertColumn(grid, -1);  // a starts there and is pushed right
  EXPECT_EQ(cell(grid, a), std::make_tuple(0, 0, 2, 1));
  Gtk::gridRemoveColumn(grid, -2);  // c's column goes, and c with it
  EXPECT_EQ(gtk_widget_get_parent(widgetOf(c)), nullptr);
  EXPECT_EQ(cell(grid, a), std::make_tuple(-1, 0, 2, 1));
  Gtk::gridInsertNextTo(grid, b, Gtk::PositionTypeTop);  // a row above b
  EXPECT_EQ(cell(grid, b), std::make_tuple(-1, 2, 1, 2));
  Gtk::gridInsertNextTo(grid, b, Gtk::AnotherPositionType(1));  // the catch-all of a known side is that side
  EXPECT_EQ(cell(grid, b), std::make_tuple(-1, 2, 1, 2));
  const Shown shown(grid);
}

// GTK stops the process on a side it does not know.
TEST(Grid, ASideGtkDoesNotKnowIsRefused) {
  const Gtk::Grid grid = Gtk::gridNew();
  const Gtk::Label sibling = Gtk::labelNew("sibling");
  Gtk::gridAttach(grid, sibling, 0, 0, 1, 1);
  for (const Gtk::PositionType side : {Gtk::AnotherPositionType(4), Gtk::AnotherPositionType(-1)}) {
    SCOPED_TRACE(side.fromEnum());
    const Gtk::Label child = Gtk::labelNew("child");
    expectEachFails<Lumo::Base::Error>({
        {"gridAttachNextTo", [&] { Gtk::gridAttachNextTo(grid, child, sibling, side, 1, 1); }},
        {"gridAttachNextTo", [&] { Gtk::gridAttachNextTo(grid, child, std::nullopt, side, 1, 1); }},
        {"gridInsertNextTo", [&] { Gtk::gridInsertNextTo(grid, sibling, side); }},
    });
    EXPECT_EQ(gtk_widget_get_parent(widgetOf(child)), nullptr);
  }
  EXPECT_EQ(cell(grid, sibling), std::make_tuple(0, 0, 1, 1));
}

TEST(Grid, SpacingHomogeneityAndBaseline) {
  const Gtk::Grid grid = Gtk::gridNew();
  Gtk::gridSetColumnSpacing(grid, 7);
  Gtk::gridSetRowSpacing(grid, 3);
  EXPECT_EQ(Gtk::gridGetColumnSpacing(grid), 7u);
  EXPECT_EQ(getGridRowSpacing(grid), 3);
  setGridColumnSpacing(grid, 12);
  EXPECT_EQ(Gtk::gridGetColumnSpacing(grid), 12u);

  Gtk::gridSetColumnHomogeneous(grid, true);
  EXPECT_TRUE(Gtk::gridGetColumnHomogeneous(grid));
  EXPECT_FALSE(Gtk::gridGetRowHomogeneous(grid));  // the row setting is apart
  setGridRowHomogeneous(grid, true);
  EXPECT_TRUE(Gtk::gridGetRowHomogeneous(grid));

  Gtk::gridSetBaselineRow(grid, -3);
  EXPECT_EQ(Gtk::gridGetBaselineRow(grid), -3);
  EXPECT_EQ(getGridBaselineRow(grid), -3);
  EXPECT_EQ(Gtk::gridGetRowBaselinePosition(grid, 4), Gtk::BaselinePositionCenter);  // GTK's default
  Gtk::gridSetRowBaselinePosition(grid, 4, Gtk::BaselinePositionBottom);
  EXPECT_EQ(Gtk::gridGetRowBaselinePosition(grid, 4), Gtk::BaselinePositionBottom);
  EXPECT_EQ(Gtk::gridGetRowBaselinePosition(grid, -4), Gtk::BaselinePositionCenter);
}

TEST(Table, AttachmentSizeAndSpacing) {
  const Gtk::Table table = Gtk::tableNew(0, 0, true);  // GTK makes at least one row and column
  EXPECT_EQ(Gtk::tableGetSize(table), std::make_tuple(1u, 1u));
  EXPECT_TRUE(Gtk::tableGetHomogeneous(table));
  EXPECT_EQ(refCount(cOf(table)), 1u);

  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::tableAttach(table, child, 1, 3, 0, 2, {Gtk::AttachOptionsExpand, Gtk::AttachOptionsShrink}, {}, 4, 5);
  EXPECT_EQ(Gtk::tableGetSize(table), std::make_tuple(2u, 3u));  // rows first; grown to the child
  EXPECT_EQ(childInt(table, child, "left-attach"), 1);
  EXPECT_EQ(childInt(table, child, "right-attach"), 3);
  EXPECT_EQ(childInt(table, child, "x-options"), GTK_EXPAND | GTK_SHRINK);
  EXPECT_EQ(childInt(table, child, "y-options"), 0);
  EXPECT_EQ(childInt(table, child, "x-padding"), 4);
  EXPECT_EQ(childInt(table, child, "y-padding"), 5);
  const Gtk::Label other = Gtk::labelNew("other");
  Gtk::tableAttachDefaults(table, other, 0, 1, 3, 4);
  EXPECT_EQ(childInt(table, other, "x-options"), GTK_EXPAND | GTK_FILL);

  Gtk::tableResize(table, 6, 7);
  EXPECT_EQ(Gtk::tableGetSize(table), std::make_tuple(6u, 7u));
  EXPECT_EQ(getTableNRows(table), 6u);
  Gtk::tableSetColSpacing(table, 2, 9);
  Gtk::tableSetRowSpacings(table, 4);
  EXPECT_EQ(Gtk::tableGetColSpacing(table, 2), 9u);
  EXPECT_EQ(Gtk::tableGetColSpacing(table, 1), 0u);
  EXPECT_EQ(Gtk::tableGetRowSpacing(table, 4), 4u);  // the space below the fifth row
  EXPECT_EQ(Gtk::tableGetDefaultRowSpacing(table), 4u);
  Gtk::tableSetColSpacings(table, 2);
  EXPECT_EQ(Gtk::tableGetDefaultColSpacing(table), 2u);
  Gtk::tableSetHomogeneous(table, false);
  EXPECT_FALSE(getTableHomogeneous(table));
  const Shown shown(table);
}

// GTK cannot grow a table past 65535 rows or columns, keeps the child anyway
// and then reads rows and columns beyond its arrays.
TEST(Table, AnAttachmentPastTheLargestTableIsRefused) {
  const Gtk::Table table = Gtk::tableNew(1, 1, false);
  const Gtk::Label child = Gtk::labelNew("child");
  expectEachFails<Lumo::Base::Error>({
      {"tableAttach", [&] { Gtk::tableAttach(table, child, 69999, 70000, 0, 1, {}, {}, 0, 0); }},
      {"tableAttach", [&] { Gtk::tableAttach(table, child, 0, 1, 0, UINT32_MAX, {}, {}, 0, 0); }},
      {"tableAttachDefaults", [&] { Gtk::tableAttachDefaults(table, child, 0, 65536, 0, 1); }},
  });
  EXPECT_EQ(gtk_widget_get_parent(widgetOf(child)), nullptr);
  Gtk::tableAttachDefaults(table, child, 0, 1, 65534, 65535);  // the largest table there is
  EXPECT_EQ(Gtk::tableGetSize(table), std::make_tuple(65535u, 1u));
}

// The child records' flags are one-bit fields packed into one word: each is
// written alone, its neighbours, the counts and the widget left as they were.
TEST(Table, ChildRecordFlagsAreBitsOfTheirOwn) {
  const Gtk::TableChild record = Gtk::newZeroTableChild();
  EXPECT_EQ(Gtk::getTableChildWidget(record), std::nullopt);
  const Gtk::Label label = Gtk::labelNew("in the record");
  Gtk::setTableChildWidget(record, widgetOf(label));
  Gtk::setTableChildLeftAttach(record, 65535);
  Gtk::setTableChildYpadding(record, 7);
  using Get = std::uint32_t (*)(const Gtk::TableChild&);
  using Set = void (*)(const Gtk::TableChild&, std::uint32_t);
  const std::vector<std::pair<Get, Set>> flags = {
      {Gtk::getTableChildXexpand, Gtk::setTableChildXexpand}, {Gtk::getTableChildYexpand, Gtk::setTableChildYexpand},
      {Gtk::getTableChildXshrink, Gtk::setTableChildXshrink}, {Gtk::getTableChildYshrink, Gtk::setTableChildYshrink},
      {Gtk::getTableChildXfill, Gtk::setTableChildXfill},     {Gtk::getTableChildYfill, Gtk::setTableChildYfill},
  };
  for (std::size_t i = 0; i < flags.size(); ++i) {
    SCOPED_TRACE(i);
    flags[i].second(record, 1);
    for (std::size_t j = 0; j < flags.size(); ++j) EXPECT_EQ(flags[j].first(record), j == i ? 1u : 0u);
    flags[i].second(record, 2);  // a field of one bit keeps the lowest bit only
    EXPECT_EQ(flags[i].first(record), 0u);
  }
  EXPECT_EQ(Gtk::getTableChildLeftAttach(record), 65535);
  EXPECT_EQ(Gtk::getTableChildRightAttach(record), 0);
  EXPECT_EQ(Gtk::getTableChildYpadding(record), 7);
  EXPECT_EQ(Gtk::getTableChildWidget(record), std::optional<Gtk::Widget>(label));
  Gtk::clearTableChildWidget(record);
  EXPECT_EQ(Gtk::getTableChildWidget(record), std::nullopt);

  const Gtk::TableRowCol line = Gtk::newZeroTableRowCol();
  Gtk::setTableRowColSpacing(line, 65535);
  Gtk::setTableRowColShrink(line, 1);
  EXPECT_EQ(Gtk::getTableRowColShrink(line), 1u);
  EXPECT_EQ(Gtk::getTableRowColExpand(line), 0u);
  EXPECT_EQ(Gtk::getTableRowColEmpty(line), 0u);
  EXPECT_EQ(Gtk::getTableRowColNeedShrink(line), 0u);
  EXPECT_EQ(Gtk::getTableRowColSpacing(line), 65535);
  EXPECT_EQ(Gtk::getTableRowColAllocation(line), 0);
}

TEST(Layout, ChildrenSizeAndScrollAdjustments) {
  const Gtk::Adjustment vertical = Gtk::adjustmentNew(0, 0, 100, 1, 10, 10);
  const Gtk::Layout layout = Gtk::layoutNew(std::nullopt, vertical);
  EXPECT_EQ(Gtk::layoutGetVadjustment(layout), vertical);
  const Gtk::Adjustment horizontal = Gtk::layoutGetHadjustment(layout);  // GTK made one
  EXPECT_EQ(refCount(cOf(horizontal)), 2u);

  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::layoutPut(layout, child, -5, 7);
  EXPECT_EQ(refCount(cOf(child)), 2u);
  EXPECT_EQ(childInt(layout, child, "x"), -5);
  EXPECT_EQ(childInt(layout, child, "y"), 7);
  Gtk::layoutMove(layout, child, 30, -40);
  EXPECT_EQ(childInt(layout, child, "x"), 30);
  EXPECT_EQ(childInt(layout, child, "y"), -40);

  Gtk::layoutSetSize(layout, 640, 480);
  EXPECT_EQ(Gtk::layoutGetSize(layout), std::make_tuple(640u, 480u));
  Gtk::layoutSetSize(layout, 0x80000000u, 1);  // a width with the top bit set stays unsigned
  EXPECT_EQ(getLayoutWidth(layout), 0x80000000u);
  EXPECT_EQ(std::get<0>(Gtk::layoutGetSize(layout)), 0x80000000u);
  setLayoutWidth(layout, 300);
  setLayoutHeight(layout, 200);
  EXPECT_EQ(Gtk::layoutGetSize(layout), std::make_tuple(300u, 200u));

  const Gtk::Adjustment replacement = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  Gtk::layoutSetHadjustment(layout, replacement);
  EXPECT_EQ(Gtk::layoutGetHadjustment(layout), replacement);
  EXPECT_EQ(refCount(cOf(horizontal)), 1u);  // ours alone now
  Gtk::layoutSetVadjustment(layout, std::nullopt);  // GTK makes a fresh one
  EXPECT_NE(Gtk::layoutGetVadjustment(layout), vertical);
}

// The bin window exists only while the layout is realized: before, the NULL
// is reported naming the operation.
TEST(Layout, BinWindowOfARealizedLayout) {
  const Gtk::Layout layout = Gtk::layoutNew(std::nullopt, std::nullopt);
  expectEachFails<Lumo::Base::NullResultError>({{"layoutGetBinWindow", [&] { Gtk::layoutGetBinWindow(layout); }}});
  const Shown shown(layout);
  const Lumo::Gdk::Window bin = Gtk::layoutGetBinWindow(layout);
  EXPECT_EQ(cOf(bin), gtk_layout_get_bin_window(cOf(layout)));
  EXPECT_EQ(refCount(cOf(bin)), 2u);
}

}  // namespace

// Boxes, fixed placement and button boxes: how children are packed and
// ordered, their child properties read back, and the flags a button box
// keeps per child.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// Packs children through the wrappers and compares what the getters, GTK's own child properties
// and the final allocation say about them. Reference counts show ownership: 2 while both wrapper
// and container hold a child, 1 once the container has let go. Each test ends by showing its
// container, so the settings made before are also laid out.
TEST(Box, PackingOrderAndChildPacking) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 4);
  EXPECT_EQ(Gtk::boxGetSpacing(box), 4);
  const Gtk::Label first = Gtk::labelNew("first");
  const Gtk::Label last = Gtk::labelNew("last");
  const Gtk::Label second = Gtk::labelNew("second");
  Gtk::boxPackStart(box, first, true, false, 3);
  Gtk::boxPackEnd(box, last, false, true, 0);
  Gtk::boxPackStart(box, second, false, false, 0);
  EXPECT_EQ(refCount(cOf(first)), 2u);
  EXPECT_EQ(Gtk::boxQueryChildPacking(box, first), std::make_tuple(true, false, 3u, Gtk::PackTypeStart));
  EXPECT_EQ(Gtk::boxQueryChildPacking(box, last), std::make_tuple(false, true, 0u, Gtk::PackTypeEnd));

  // This moves second to the other end but leaves its place in the child list alone.
  Gtk::boxSetChildPacking(box, second, true, true, 7, Gtk::PackTypeEnd);
  EXPECT_EQ(Gtk::boxQueryChildPacking(box, second), std::make_tuple(true, true, 7u, Gtk::PackTypeEnd));
  // The list follows the order of the calls, whichever end was packed: first, last, second. Moving
  // last to 0 makes it last, first, second.
  Gtk::boxReorderChild(box, last, 0);
  // Starting at -1 keeps an unwritten value from passing for position 0.
  int position = -1;
  gtk_container_child_get(GTK_CONTAINER(cOf(box)), widgetOf(last), "position", &position, nullptr);
  EXPECT_EQ(position, 0);

  EXPECT_EQ(Gtk::boxGetCenterWidget(box), std::nullopt);
  const Gtk::Label middle = Gtk::labelNew("middle");
  Gtk::boxSetCenterWidget(box, middle);
  EXPECT_EQ(Gtk::boxGetCenterWidget(box), std::optional<Gtk::Widget>(middle));
  Gtk::boxSetCenterWidget(box, std::nullopt);
  EXPECT_EQ(Gtk::boxGetCenterWidget(box), std::nullopt);
  EXPECT_EQ(refCount(cOf(middle)), 1u);  // the box let go of it

  Gtk::boxSetHomogeneous(box, true);
  EXPECT_TRUE(Gtk::boxGetHomogeneous(box));
  Gtk::boxSetBaselinePosition(box, Gtk::BaselinePositionTop);
  EXPECT_EQ(Gtk::boxGetBaselinePosition(box), Gtk::BaselinePositionTop);
  const Shown shown(box);
}

TEST(Fixed, ChildrenAtTheirPositions) {
  const Gtk::Fixed fixed = Gtk::fixedNew();
  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::fixedPut(fixed, child, -10, 20);
  EXPECT_EQ(refCount(cOf(child)), 2u);
  int x = 0;
  int y = 0;
  gtk_container_child_get(GTK_CONTAINER(cOf(fixed)), widgetOf(child), "x", &x, "y", &y, nullptr);
  EXPECT_EQ(std::make_tuple(x, y), std::make_tuple(-10, 20));
  Gtk::fixedMove(fixed, child, 30, 40);
  // The move comes before showing, and the allocation is read after it, because only a laid-out
  // child has a meaningful one.
  const Shown shown(fixed);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widgetOf(child), &allocation);
  EXPECT_EQ(std::make_tuple(allocation.x, allocation.y), std::make_tuple(30, 40));
}

TEST(ButtonBox, LayoutAndFlagsPerChild) {
  const Gtk::ButtonBox buttons = Gtk::buttonBoxNew(Gtk::OrientationHorizontal);
  const Gtk::Button help = Gtk::buttonNewWithLabel("Help");
  const Gtk::Button ok = Gtk::buttonNewWithLabel("OK");
  Gtk::containerAdd(buttons, help);
  Gtk::containerAdd(buttons, ok);
  Gtk::buttonBoxSetLayout(buttons, Gtk::ButtonBoxStyleEnd);
  EXPECT_EQ(Gtk::buttonBoxGetLayout(buttons), Gtk::ButtonBoxStyleEnd);
  // The two flags go to different buttons and are read from both, so a flag kept for the whole
  // box, or one mistaken for the other, would be noticed.
  Gtk::buttonBoxSetChildSecondary(buttons, help, true);
  EXPECT_TRUE(Gtk::buttonBoxGetChildSecondary(buttons, help));
  EXPECT_FALSE(Gtk::buttonBoxGetChildSecondary(buttons, ok));
  Gtk::buttonBoxSetChildNonHomogeneous(buttons, ok, true);
  EXPECT_TRUE(Gtk::buttonBoxGetChildNonHomogeneous(buttons, ok));
  EXPECT_FALSE(Gtk::buttonBoxGetChildNonHomogeneous(buttons, help));
  const Shown shown(buttons);
}

}  // namespace

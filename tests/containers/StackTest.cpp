// Stacks through the binding: children by name and title, the visible child
// and its name, transitions, and the switchers and sidebars that follow a
// stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Containers;

// Most checks run twice, once through the method functions (stackGetVisibleChild) and once through
// the property functions (getStackVisibleChild), since both must report the same state. An empty
// stack answers nullopt to each reader and throws nothing.
TEST(Stack, ChildrenAreFoundByTheirNames) {
  const Gtk::Stack stack = Gtk::stackNew();
  EXPECT_EQ(Gtk::stackGetVisibleChild(stack), std::nullopt);
  EXPECT_EQ(Gtk::stackGetVisibleChildName(stack), std::nullopt);
  EXPECT_EQ(Gtk::getStackVisibleChild(stack), std::nullopt);

  const Gtk::Widget first = Gtk::buttonNewWithLabel("first");
  // GtkStack picks a visible child only from widgets that are themselves shown, so without this
  // call the check that `first` is the visible child would fail.
  Gtk::widgetShow(first);
  const Gtk::Widget second = label("second");
  Gtk::stackAddNamed(stack, first, "one");
  Gtk::stackAddTitled(stack, second, "zwei", "Zwei ü");
  EXPECT_EQ(Gtk::stackGetChildByName(stack, "one"), first);
  EXPECT_EQ(Gtk::stackGetChildByName(stack, "zwei"), second);
  EXPECT_EQ(Gtk::stackGetChildByName(stack, "three"), std::nullopt);
  EXPECT_EQ(Gtk::stackGetChildByName(stack, ""), std::nullopt);
  gchar* title = nullptr;
  // The title is a child property, which belongs to the pairing of stack and child, so it is read
  // through the container in plain C. The nullptr ends the variable argument list, and the string
  // comes back as a new allocation that g_free releases.
  gtk_container_child_get(GTK_CONTAINER(cOf(stack)), GTK_WIDGET(cOf(second)), "title", &title, nullptr);
  EXPECT_STREQ(title, "Zwei ü");
  g_free(title);

  // The first child added is the visible one.
  EXPECT_EQ(Gtk::stackGetVisibleChild(stack), first);
  // The name is read before the switch and compared after it, which shows that the returned string
  // belongs to the caller and does not follow the stack.
  const std::optional<std::string> name = Gtk::stackGetVisibleChildName(stack);
  Gtk::stackSetVisibleChildName(stack, "zwei");
  EXPECT_EQ(name, "one");
  EXPECT_EQ(Gtk::getStackVisibleChildName(stack), "zwei");
  Gtk::stackSetVisibleChild(stack, first);
  EXPECT_EQ(Gtk::stackGetVisibleChildName(stack), "one");
  // The transition passed here applies to this one switch and is not stored as the stack's own
  // setting.
  Gtk::stackSetVisibleChildFull(stack, "zwei", Gtk::StackTransitionTypeNone);
  EXPECT_EQ(Gtk::getStackVisibleChild(stack), second);
  Gtk::setStackVisibleChild(stack, first);
  EXPECT_EQ(Gtk::stackGetVisibleChild(stack), first);

  // A child found by name outlives its place in the stack.
  const Gtk::Widget found = *Gtk::stackGetChildByName(stack, "zwei");
  // `first` is the visible child at this point, so the removal does not also change which child is
  // shown.
  Gtk::containerRemove(stack, found);
  EXPECT_EQ(Gtk::stackGetChildByName(stack, "zwei"), std::nullopt);
  EXPECT_EQ(refCount(cOf(found)), 2u);  // this wrapper and `second`
}

// A nullopt name does not mean an empty stack: containerAdd passes no name, so here there is a
// visible child and only its name is absent.
TEST(Stack, AChildAddedWithoutANameHasNone) {
  const Gtk::Stack stack = Gtk::stackNew();
  const Gtk::Widget child = label("plain");
  Gtk::containerAdd(stack, child);
  EXPECT_EQ(Gtk::stackGetVisibleChild(stack), child);
  EXPECT_EQ(Gtk::stackGetVisibleChildName(stack), std::nullopt);
}

TEST(Stack, AWidgetHoldingTheStackIsRefused) {
  // GTK would loop forever on a widget tree that holds itself.
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Stack stack = Gtk::stackNew();
  Gtk::containerAdd(holder, stack);
  // `holder` already contains `stack`, so the first call would close a loop through a parent,
  // while the second would put the stack directly into itself. Both must end in an exception
  // before GTK changes the tree.
  expectEachFails<Lumo::Base::Error>({
      {"stackAddNamed", [&] { Gtk::stackAddNamed(stack, holder, "h"); }},
      {"stackAddTitled", [&] { Gtk::stackAddTitled(stack, stack, "s", "S"); }},
  });
  // The refused call must leave no trace, so the name it brought along finds nothing.
  EXPECT_EQ(Gtk::stackGetChildByName(stack, "h"), std::nullopt);
}

TEST(Stack, TransitionsAndSizingSettings) {

  const Gtk::Stack stack = Gtk::stackNew();
  for (const auto type : {Gtk::StackTransitionTypeCrossfade, Gtk::StackTransitionTypeOverRightLeft,
                          Gtk::StackTransitionTypeNone}) {
    Gtk::stackSetTransitionType(stack, type);
    EXPECT_EQ(Gtk::stackGetTransitionType(stack), type);
  }
  Gtk::setStackTransitionType(stack, Gtk::StackTransitionTypeSlideUp);
  EXPECT_EQ(Gtk::getStackTransitionType(stack), Gtk::StackTransitionTypeSlideUp);
  // These are the two ends of the unsigned 32-bit range. 4294967295 would come back changed if the
  // value passed through a narrower type.
  for (const std::uint32_t duration : {0u, 4294967295u}) {
    Gtk::stackSetTransitionDuration(stack, duration);
    EXPECT_EQ(Gtk::stackGetTransitionDuration(stack), duration);
  }
  EXPECT_FALSE(Gtk::stackGetTransitionRunning(stack));
  // One homogeneous setter drives both the horizontal and the vertical flag. The order matters,
  // because the loop ends on true and the checks after it start from both flags being set.
  for (const bool on : {false, true}) {
    Gtk::stackSetHomogeneous(stack, on);
    Gtk::stackSetInterpolateSize(stack, on);
    EXPECT_EQ(Gtk::stackGetHhomogeneous(stack), on);
    EXPECT_EQ(Gtk::stackGetVhomogeneous(stack), on);
    EXPECT_EQ(Gtk::stackGetInterpolateSize(stack), on);
  }
  // Only the vertical flag drops. The combined getter is true only when both directions are, so
  // horizontal true with vertical false reads as false.
  Gtk::stackSetVhomogeneous(stack, false);
  EXPECT_TRUE(Gtk::stackGetHhomogeneous(stack));
  EXPECT_FALSE(Gtk::stackGetHomogeneous(stack));
}

TEST(StackSwitcher, FollowsTheStackItIsGiven) {
  const Gtk::StackSwitcher switcher = Gtk::stackSwitcherNew();
  EXPECT_EQ(Gtk::stackSwitcherGetStack(switcher), std::nullopt);
  EXPECT_EQ(Gtk::getStackSwitcherStack(switcher), std::nullopt);

  const Gtk::Stack stack = Gtk::stackNew();
  // The label wrapper is a temporary that ends with this statement, and from then on the stack's
  // own reference keeps the child alive.
  Gtk::stackAddTitled(stack, label("a"), "a", "A");
  Gtk::stackAddTitled(stack, label("b"), "b", "B");
  Gtk::stackSwitcherSetStack(switcher, stack);
  const std::optional<Gtk::Stack> given = Gtk::stackSwitcherGetStack(switcher);
  EXPECT_EQ(given, stack);
  EXPECT_EQ(refCount(cOf(stack)), 3u);  // `stack`, `given` and the switcher's own
  // GTK returns a new list of borrowed widgets, so the list is freed and the buttons are not. Two
  // titled children give two buttons.
  GList* buttons = gtk_container_get_children(GTK_CONTAINER(cOf(switcher)));
  EXPECT_EQ(g_list_length(buttons), 2u);
  g_list_free(buttons);

  // Passing nullopt and calling the clear function are two ways to the same state, and both are
  // read back as nullopt.
  Gtk::stackSwitcherSetStack(switcher, std::nullopt);
  EXPECT_EQ(Gtk::stackSwitcherGetStack(switcher), std::nullopt);
  Gtk::setStackSwitcherStack(switcher, stack);
  EXPECT_EQ(Gtk::getStackSwitcherStack(switcher), stack);
  Gtk::clearStackSwitcherStack(switcher);
  EXPECT_EQ(Gtk::getStackSwitcherStack(switcher), std::nullopt);

  Gtk::setStackSwitcherIconSize(switcher, 4);
  EXPECT_EQ(Gtk::getStackSwitcherIconSize(switcher), 4);
}

TEST(StackSidebar, FollowsTheStackItIsGiven) {
  const Gtk::StackSidebar sidebar = Gtk::stackSidebarNew();
  EXPECT_EQ(Gtk::stackSidebarGetStack(sidebar), std::nullopt);
  EXPECT_EQ(Gtk::getStackSidebarStack(sidebar), std::nullopt);
  const Gtk::Stack stack = Gtk::stackNew();
  Gtk::stackSidebarSetStack(sidebar, stack);
  EXPECT_EQ(Gtk::stackSidebarGetStack(sidebar), stack);
  // Giving the sidebar a second stack replaces the first without clearing it in between.
  const Gtk::Stack other = Gtk::stackNew();
  Gtk::setStackSidebarStack(sidebar, other);
  EXPECT_EQ(Gtk::getStackSidebarStack(sidebar), other);
}

}  // namespace

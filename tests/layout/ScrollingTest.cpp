// Adjustments and scrolling: an adjustment's bounds and the clamping GTK
// applies, its two signals, the scrolled window's policies, placement, sizes
// and signals, the scrollable interface's border and adjustments, and the
// orientable interface.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// Drives GTK's adjustment, scrolled window, scrollable and orientable calls through the Lumo::Gtk
// binding and compares what comes back with plain numbers, enum values and C-side reads. Values
// often go in through a Gtk:: function and are read through an unqualified helper such as
// getAdjustmentValue, or the reverse, so the two routes check each other. Each test builds its own
// widgets, but its steps build on one another, so moving a line can change what later lines
// expect. quantities returns an adjustment's six numbers in the argument order of adjustmentNew
// and adjustmentConfigure, which lets one tuple check them all.
std::tuple<double, double, double, double, double, double> quantities(const Gtk::Adjustment& a) {
  return {Gtk::adjustmentGetValue(a),         Gtk::adjustmentGetLower(a),         Gtk::adjustmentGetUpper(a),
          Gtk::adjustmentGetStepIncrement(a), Gtk::adjustmentGetPageIncrement(a), Gtk::adjustmentGetPageSize(a)};
}

TEST(Adjustment, QuantitiesKeepTheirPlacesAndGtkClampsTheValue) {
  // Six different numbers, so two swapped arguments would show in the tuple comparison below.
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(5, 1, 101, 2, 20, 10);
  // A GtkAdjustment is born with a floating reference. One reference that no longer floats means
  // the wrapper has sunk it and is the sole owner.
  EXPECT_EQ(refCount(cOf(adjustment)), 1u);
  EXPECT_FALSE(g_object_is_floating(cOf(adjustment)));
  EXPECT_EQ(quantities(adjustment), std::make_tuple(5.0, 1.0, 101.0, 2.0, 20.0, 10.0));
  // The smaller of the step and page increments: 2 out of 2 and 20 here, and 0.5 out of 0.5 and 4
  // further down.
  EXPECT_EQ(Gtk::adjustmentGetMinimumIncrement(adjustment), 2.0);

  // The binding passes every value on; what the adjustment then holds is GTK's.
  Gtk::adjustmentSetValue(adjustment, 500);
  EXPECT_EQ(Gtk::adjustmentGetValue(adjustment), 91.0);  // upper less the page
  Gtk::adjustmentSetValue(adjustment, -500);
  // The page size counts at the upper end alone, so the value can range from 1 to 91 and -500
  // stops at the lower bound itself.
  EXPECT_EQ(getAdjustmentValue(adjustment), 1.0);
  Gtk::adjustmentConfigure(adjustment, 3, 0, 50, 1, 5, 0);
  EXPECT_EQ(quantities(adjustment), std::make_tuple(3.0, 0.0, 50.0, 1.0, 5.0, 0.0));
  Gtk::adjustmentSetLower(adjustment, 60);  // above the upper bound: stored as given
  EXPECT_EQ(getAdjustmentLower(adjustment), 60.0);
  // The value comes last because GTK clamps it against the bounds of that moment. With upper 80
  // and page size 8 it may lie between 60 and 72, so 70 is kept; set while upper was still 50, it
  // would have been clamped.
  Gtk::adjustmentSetUpper(adjustment, 80);
  Gtk::adjustmentSetStepIncrement(adjustment, 0.5);
  Gtk::adjustmentSetPageIncrement(adjustment, 4);
  Gtk::adjustmentSetPageSize(adjustment, 8);
  setAdjustmentValue(adjustment, 70);
  EXPECT_EQ(quantities(adjustment), std::make_tuple(70.0, 60.0, 80.0, 0.5, 4.0, 8.0));
  EXPECT_EQ(Gtk::adjustmentGetMinimumIncrement(adjustment), 0.5);

  // Clamping a page moves the value just enough to show it.
  Gtk::adjustmentClampPage(adjustment, 64, 66);
  // The page shows 70 to 78, which starts past 64, so the value drops to 64 and the page ends at
  // 72.
  EXPECT_EQ(Gtk::adjustmentGetValue(adjustment), 64.0);
  Gtk::adjustmentClampPage(adjustment, 75, 79);
  // The page now shows 64 to 72 and must reach 79, so the value becomes 79 less 8, which is 71.
  // That still lies below 75, so the start of the asked range is in view too.
  EXPECT_EQ(Gtk::adjustmentGetValue(adjustment), 71.0);
}

TEST(Adjustment, ChangeSignalsFollowValueAndConfiguration) {
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(0, 0, 100, 1, 10, 0);
  int changes = 0;
  int valueChanges = 0;
  int late = 0;
  Gtk::onAdjustmentChanged(adjustment, [&] { ++changes; });
  Gtk::onAdjustmentValueChanged(adjustment, [&] { ++valueChanges; });
  // Connected to run after the default handler. Its count is compared below, but not its place
  // among the other handlers.
  Gtk::afterAdjustmentValueChanged(adjustment, [&] { ++late; });
  Gtk::adjustmentSetValue(adjustment, 10);
  Gtk::adjustmentSetValue(adjustment, 10);  // no change, no signal
  EXPECT_EQ(valueChanges, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(changes, 0);
  // One call moves the upper bound from 100 to 200 and the value from 10 to 20, and each signal
  // comes just once for it.
  Gtk::adjustmentConfigure(adjustment, 20, 0, 200, 1, 10, 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueChanges, 2);
  // These two calls emit the signals themselves, so both counters rise although no quantity has
  // changed.
  Gtk::adjustmentChanged(adjustment);
  Gtk::adjustmentValueChanged(adjustment);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(valueChanges, 3);
}

TEST(ScrolledWindow, AdjustmentsScrollbarsAndPolicies) {
  const Gtk::Adjustment vertical = Gtk::adjustmentNew(0, 0, 100, 1, 10, 10);
  const Gtk::ScrolledWindow window = Gtk::scrolledWindowNew(std::nullopt, vertical);
  EXPECT_EQ(refCount(cOf(window)), 1u);
  EXPECT_EQ(Gtk::scrolledWindowGetVadjustment(window), vertical);
  EXPECT_EQ(getScrolledWindowVadjustment(window), vertical);
  // The constructor was given no horizontal adjustment, yet there is one to read.
  const Gtk::Adjustment horizontal = Gtk::scrolledWindowGetHadjustment(window);  // made by GTK
  EXPECT_EQ(getScrolledWindowHadjustment(window), horizontal);
  const Gtk::Widget hbar = Gtk::scrolledWindowGetHscrollbar(window);
  EXPECT_TRUE(GTK_IS_SCROLLBAR(cOf(hbar)));
  EXPECT_NE(Gtk::scrolledWindowGetVscrollbar(window), hbar);

  // Setting none makes GTK create a fresh adjustment: the property is never empty.
  clearScrolledWindowVadjustment(window);
  EXPECT_NE(Gtk::scrolledWindowGetVadjustment(window), vertical);
  // The window has let go of its reference to the old adjustment, which leaves the wrapper's own.
  // The object stays alive and can serve as the horizontal adjustment next.
  EXPECT_EQ(refCount(cOf(vertical)), 1u);
  Gtk::scrolledWindowSetHadjustment(window, vertical);
  EXPECT_EQ(Gtk::scrolledWindowGetHadjustment(window), vertical);
  Gtk::scrolledWindowSetVadjustment(window, std::nullopt);

  Gtk::scrolledWindowSetPolicy(window, Gtk::PolicyTypeNever, Gtk::PolicyTypeAlways);
  // The horizontal policy comes first in the tuple, the vertical one second. Two different
  // policies make a swap visible.
  EXPECT_EQ(Gtk::scrolledWindowGetPolicy(window), std::make_tuple(Gtk::PolicyTypeNever, Gtk::PolicyTypeAlways));
  EXPECT_EQ(getScrolledWindowVscrollbarPolicy(window), Gtk::PolicyTypeAlways);
  setScrolledWindowHscrollbarPolicy(window, Gtk::PolicyTypeExternal);
  EXPECT_EQ(std::get<0>(Gtk::scrolledWindowGetPolicy(window)), Gtk::PolicyTypeExternal);
  // A policy built from the raw number 2 must compare equal to the named one when read back. The
  // horizontal policy was External just before, so Never can come from this call alone.
  Gtk::scrolledWindowSetPolicy(window, Gtk::AnotherPolicyType(2), Gtk::PolicyTypeAutomatic);
  EXPECT_EQ(std::get<0>(Gtk::scrolledWindowGetPolicy(window)), Gtk::PolicyTypeNever);  // the same C value

  const Gtk::Label content = Gtk::labelNew("content");
  Gtk::scrolledWindowAddWithViewport(window, content);
  // A label cannot scroll by itself, so GTK wraps it in a viewport, and the label's parent is that
  // viewport rather than the window.
  EXPECT_TRUE(GTK_IS_VIEWPORT(gtk_widget_get_parent(widgetOf(content))));
  const Shown shown(window);
}

TEST(ScrolledWindow, PlacementShadowSizesAndSwitches) {
  const Gtk::ScrolledWindow window = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  // Bottom right has to stay last in this list: the property read after the loop expects it, and
  // unsetting the placement then has a visible effect, since it must go back to top left.
  for (const Gtk::CornerType corner : {Gtk::CornerTypeTopLeft, Gtk::CornerTypeBottomLeft, Gtk::CornerTypeTopRight,
                                       Gtk::CornerTypeBottomRight}) {
    Gtk::scrolledWindowSetPlacement(window, corner);
    EXPECT_EQ(Gtk::scrolledWindowGetPlacement(window), corner);
  }
  EXPECT_EQ(getScrolledWindowWindowPlacement(window), Gtk::CornerTypeBottomRight);
  Gtk::scrolledWindowUnsetPlacement(window);
  EXPECT_EQ(Gtk::scrolledWindowGetPlacement(window), Gtk::CornerTypeTopLeft);

  Gtk::scrolledWindowSetShadowType(window, Gtk::ShadowTypeEtchedIn);
  EXPECT_EQ(Gtk::scrolledWindowGetShadowType(window), Gtk::ShadowTypeEtchedIn);
  EXPECT_EQ(getScrolledWindowShadowType(window), Gtk::ShadowTypeEtchedIn);

  EXPECT_EQ(Gtk::scrolledWindowGetMaxContentHeight(window), -1);  // unset
  // GTK rejects a minimum above the maximum and a maximum below the minimum. Here 40 by 30 stays
  // below 400 by 300; new numbers must keep that relation.
  Gtk::scrolledWindowSetMinContentWidth(window, 40);
  Gtk::scrolledWindowSetMinContentHeight(window, 30);
  Gtk::scrolledWindowSetMaxContentWidth(window, 400);
  Gtk::scrolledWindowSetMaxContentHeight(window, 300);
  EXPECT_EQ(Gtk::scrolledWindowGetMinContentWidth(window), 40);
  EXPECT_EQ(Gtk::scrolledWindowGetMinContentHeight(window), 30);
  EXPECT_EQ(Gtk::scrolledWindowGetMaxContentWidth(window), 400);
  EXPECT_EQ(getScrolledWindowMaxContentHeight(window), 300);
  // Passing -1 takes the minimum back to unset, while the maximum height of 300 stays in force.
  setScrolledWindowMinContentHeight(window, -1);
  EXPECT_EQ(Gtk::scrolledWindowGetMinContentHeight(window), -1);

  Gtk::scrolledWindowSetPropagateNaturalWidth(window, true);
  EXPECT_TRUE(Gtk::scrolledWindowGetPropagateNaturalWidth(window));
  EXPECT_FALSE(Gtk::scrolledWindowGetPropagateNaturalHeight(window));  // apart from the width
  Gtk::scrolledWindowSetPropagateNaturalHeight(window, true);
  EXPECT_TRUE(getScrolledWindowPropagateNaturalHeight(window));
  // Overlay scrolling, kinetic scrolling and button press capture are on by default in GTK, so
  // reading false shows that the setters took effect.
  Gtk::scrolledWindowSetOverlayScrolling(window, false);
  EXPECT_FALSE(Gtk::scrolledWindowGetOverlayScrolling(window));
  Gtk::scrolledWindowSetKineticScrolling(window, false);
  EXPECT_FALSE(Gtk::scrolledWindowGetKineticScrolling(window));
  EXPECT_FALSE(getScrolledWindowKineticScrolling(window));
  Gtk::scrolledWindowSetCaptureButtonPress(window, false);
  EXPECT_FALSE(Gtk::scrolledWindowGetCaptureButtonPress(window));
}

// scroll-child has no accumulator: the handler run last answers, so ours
// runs after GTK's.
TEST(ScrolledWindow, SignalsCarryTheirValuesAndResults) {
  const Gtk::ScrolledWindow window = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  std::vector<std::tuple<Gtk::ScrollType, bool>> scrolls;
  Gtk::afterScrolledWindowScrollChild(window, [&](Gtk::ScrollType scroll, bool horizontal) {
    scrolls.emplace_back(scroll, horizontal);
    // Returning the argument ties the answer to the emission: the caller below should get back
    // what it sent as horizontal.
    return horizontal;
  });
  // Both edge signals append to this one list, so its expected content follows the order of the
  // emissions: reached first, then overshot.
  std::vector<Gtk::PositionType> edges;
  Gtk::onScrolledWindowEdgeReached(window, [&](Gtk::PositionType edge) { edges.push_back(edge); });
  Gtk::onScrolledWindowEdgeOvershot(window, [&](Gtk::PositionType edge) { edges.push_back(edge); });
  std::vector<Gtk::DirectionType> focus;
  Gtk::onScrolledWindowMoveFocusOut(window, [&](Gtk::DirectionType direction) { focus.push_back(direction); });

  gboolean answer = FALSE;
  // Any nonzero gboolean is true in C. The 2 has to reach the handler as plain true, which is what
  // the recorded tuple is compared with.
  g_signal_emit_by_name(cOf(window), "scroll-child", GTK_SCROLL_END, 2, &answer);
  EXPECT_TRUE(answer);
  // 16 lies past the last named scroll type and must arrive with its number kept. The answer still
  // holds TRUE from the emission before, so FALSE shows that it was written anew.
  g_signal_emit_by_name(cOf(window), "scroll-child", 16, FALSE, &answer);
  EXPECT_FALSE(answer);
  EXPECT_EQ(scrolls, (std::vector<std::tuple<Gtk::ScrollType, bool>>{{Gtk::ScrollTypeEnd, true},
                                                                     {Gtk::AnotherScrollType(16), false}}));
  g_signal_emit_by_name(cOf(window), "edge-reached", GTK_POS_TOP);
  // 4 is likewise past the named positions, and is expected as AnotherPositionType(4) instead of
  // being dropped or mapped to a named edge.
  g_signal_emit_by_name(cOf(window), "edge-overshot", 4);
  EXPECT_EQ(edges, (std::vector<Gtk::PositionType>{Gtk::PositionTypeTop, Gtk::AnotherPositionType(4)}));
  g_signal_emit_by_name(cOf(window), "move-focus-out", GTK_DIR_RIGHT);
  EXPECT_EQ(focus, std::vector<Gtk::DirectionType>{Gtk::DirectionTypeRight});
}

TEST(Scrollable, BorderAdjustmentsAndPolicies) {
  // A viewport has no border to report: false, and a zeroed border of the caller's.
  const Gtk::Viewport viewport = Gtk::viewportNew(std::nullopt, std::nullopt);
  const auto [hasBorder, border] = Gtk::scrollableGetBorder(viewport);
  EXPECT_FALSE(hasBorder);
  EXPECT_EQ(getBorderTop(border), 0);
  EXPECT_EQ(getBorderLeft(border), 0);
  const auto [again, other] = Gtk::scrollableGetBorder(viewport);
  setBorderTop(other, 5);
  EXPECT_EQ(getBorderTop(border), 0);  // two structures of their own

  // A tree view with its headers shown reports their height above the rows.
  const Gtk::TreeView view = Gtk::treeViewNew();
  // The column goes at the end, and the nullptr closes an empty attribute list. The view has no
  // model and so no rows: the height reported below comes from the header.
  gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "Column", gtk_cell_renderer_text_new(), nullptr);
  const Shown shown(view);
  const auto [viewHasBorder, viewBorder] = Gtk::scrollableGetBorder(view);
  EXPECT_TRUE(viewHasBorder);
  EXPECT_GT(getBorderTop(viewBorder), 0);

  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  Gtk::scrollableSetHadjustment(viewport, adjustment);
  EXPECT_EQ(Gtk::scrollableGetHadjustment(viewport), adjustment);
  EXPECT_EQ(getScrollableHadjustment(viewport), adjustment);
  clearScrollableHadjustment(viewport);  // GTK puts a fresh one in its place
  EXPECT_NE(Gtk::scrollableGetHadjustment(viewport), adjustment);
  // The adjustment just replaced on the horizontal side is used again for the vertical one.
  Gtk::scrollableSetVadjustment(viewport, adjustment);
  EXPECT_EQ(getScrollableVadjustment(viewport), adjustment);

  Gtk::scrollableSetHscrollPolicy(viewport, Gtk::ScrollablePolicyNatural);
  EXPECT_EQ(Gtk::scrollableGetHscrollPolicy(viewport), Gtk::ScrollablePolicyNatural);
  // Setting the horizontal policy leaves the vertical one at its default, Minimum.
  EXPECT_EQ(Gtk::scrollableGetVscrollPolicy(viewport), Gtk::ScrollablePolicyMinimum);
  setScrollableVscrollPolicy(viewport, Gtk::ScrollablePolicyNatural);
  EXPECT_EQ(getScrollableVscrollPolicy(viewport), Gtk::ScrollablePolicyNatural);
}

TEST(Orientable, OrientationOfAnyOrientableWidget) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  EXPECT_EQ(Gtk::orientableGetOrientation(box), Gtk::OrientationHorizontal);
  Gtk::orientableSetOrientation(box, Gtk::OrientationVertical);
  EXPECT_EQ(Gtk::orientableGetOrientation(box), Gtk::OrientationVertical);
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationVertical);
  // The paned starts vertical and the box horizontal, so each is set to the orientation it did not
  // have, and a setter that did nothing would fail.
  setOrientableOrientation(paned, Gtk::OrientationHorizontal);
  EXPECT_EQ(getOrientableOrientation(paned), Gtk::OrientationHorizontal);
  // Read through GTK's own C function as well, so a setter and getter of the binding that were
  // wrong in the same way could not hide it.
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(cOf(paned))), GTK_ORIENTATION_HORIZONTAL);
}

}  // namespace

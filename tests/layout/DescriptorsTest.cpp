// The property descriptors of the layout families: a reset clears only the
// properties that may be empty (labels, label widgets, titles, adjustments);
// every other reset, and every write of a read-only property, fails as
// undefined without touching the object.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

// Drives the static attributeReset and attributeWrite of the descriptors and judges them through
// the ordinary getters, so a descriptor is never checked by its own word. The first test gives
// each object something to lose, resets it and looks for none. The second keeps the calls as
// closures, runs them in a loop and then reads the objects back.
TEST(Descriptors, ResetClearsOnlyWhatMayBeEmpty) {
  const Gtk::Expander expander = Gtk::expanderNew("label");
  Gtk::ExpanderLabelPropertyInfo::attributeReset(expander);
  EXPECT_EQ(Gtk::expanderGetLabel(expander), std::nullopt);
  // Clearing the label also leaves the expander without a label widget, so one is set here;
  // otherwise the next check would hold even if the reset did nothing.
  Gtk::expanderSetLabelWidget(expander, Gtk::labelNew("widget"));
  Gtk::ExpanderLabelWidgetPropertyInfo::attributeReset(expander);
  EXPECT_EQ(Gtk::expanderGetLabelWidget(expander), std::nullopt);

  const Gtk::Frame frame = Gtk::frameNew("frame");
  Gtk::FrameLabelPropertyInfo::attributeReset(frame);
  EXPECT_EQ(Gtk::frameGetLabel(frame), std::nullopt);

  const Gtk::HeaderBar bar = Gtk::headerBarNew();
  // A new header bar has no title, so the reset needs one to clear.
  Gtk::headerBarSetTitle(bar, "title");
  Gtk::HeaderBarTitlePropertyInfo::attributeReset(bar);
  EXPECT_EQ(Gtk::headerBarGetTitle(bar), std::nullopt);

  // GTK puts a fresh adjustment in place of none.
  const Gtk::Adjustment own = Gtk::adjustmentNew(0, 0, 10, 1, 1, 1);
  const Gtk::ScrolledWindow window = Gtk::scrolledWindowNew(own, std::nullopt);
  Gtk::ScrolledWindowHadjustmentPropertyInfo::attributeReset(window);
  // Inequality is the test here, since the getter still returns an adjustment. The wrapper keeps
  // own alive, so the fresh one cannot turn up at the same address.
  EXPECT_NE(Gtk::scrolledWindowGetHadjustment(window), own);
}

TEST(Descriptors, OtherResetsAndReadOnlyWritesAreUndefined) {
  const Gtk::Grid grid = Gtk::gridNew();
  // The spacing, the expanded state, the position and the policies are moved off GTK's defaults,
  // so a reset that went through would show in the checks at the end.
  Gtk::gridSetColumnSpacing(grid, 5);
  const Gtk::Expander expander = Gtk::expanderNew("label");
  Gtk::expanderSetExpanded(expander, true);
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(1, 0, 10, 1, 1, 1);
  const Gtk::Revealer revealer = Gtk::revealerNew();
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  Gtk::panedSetPosition(paned, 12);
  const Gtk::ScrolledWindow window = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  Gtk::scrolledWindowSetPolicy(window, Gtk::PolicyTypeNever, Gtk::PolicyTypeNever);
  const Gtk::Viewport viewport = Gtk::viewportNew(std::nullopt, std::nullopt);

  // The closures capture by reference and run only in the loop below, while the objects are still
  // in scope.
  const std::vector<std::function<void()>> undefined = {
      [&] { Gtk::GridColumnSpacingPropertyInfo::attributeReset(grid); },
      [&] { Gtk::ExpanderExpandedPropertyInfo::attributeReset(expander); },
      [&] { Gtk::AdjustmentLowerPropertyInfo::attributeReset(adjustment); },
      [&] { Gtk::RevealerChildRevealedPropertyInfo::attributeWrite(revealer, true); },
      [&] { Gtk::RevealerRevealChildPropertyInfo::attributeReset(revealer); },
      [&] { Gtk::PanedPositionPropertyInfo::attributeReset(paned); },
      [&] { Gtk::PanedMaxPositionPropertyInfo::attributeWrite(paned, 3); },
      [&] { Gtk::ScrolledWindowHscrollbarPolicyPropertyInfo::attributeReset(window); },
      [&] { Gtk::ScrollableHscrollPolicyPropertyInfo::attributeReset(viewport); },
  };
  for (std::size_t i = 0; i < undefined.size(); ++i) {
    // The index is the only label an entry has: a failure traced as 3 is the write of the
    // child-revealed property.
    SCOPED_TRACE(i);
    EXPECT_THROW(undefined[i](), Lumo::Base::UndefinedError);
  }
  EXPECT_EQ(Gtk::gridGetColumnSpacing(grid), 5u);
  EXPECT_TRUE(Gtk::expanderGetExpanded(expander));
  EXPECT_EQ(Gtk::adjustmentGetLower(adjustment), 0.0);
  EXPECT_FALSE(Gtk::revealerGetChildRevealed(revealer));
  EXPECT_EQ(Gtk::panedGetPosition(paned), 12);
  EXPECT_EQ(Gtk::scrolledWindowGetPolicy(window), std::make_tuple(Gtk::PolicyTypeNever, Gtk::PolicyTypeNever));
}

}  // namespace

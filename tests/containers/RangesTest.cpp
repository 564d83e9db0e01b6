// Ranges, scales and scrollbars through the binding: values and bounds,
// the range's settings, scale marks and digits, the text a "format-value"
// handler gives GTK, and the constructors with and without an adjustment.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ContainersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Containers;

// The fixed numbers are a step of 1, a page step of 10 and a page size of 0. GTK limits the value
// to the upper bound less the page size, so with 0 the value can reach the upper bound itself.
Gtk::Adjustment adjustment(double value, double lower, double upper) {
  return Gtk::adjustmentNew(value, lower, upper, 1, 10, 0);
}

// Values outside the bounds are moved to the nearest one: 1e300 becomes 100, and minus infinity
// becomes -10 once the range is -10 to 10.
TEST(Range, ValuesStayWithinTheBounds) {
  const Gtk::Scale scale = Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 0, 100, 5);
  // 42.5 is not a multiple of the step of 5 and still comes back unchanged, as setting a value
  // does not snap it to steps.
  Gtk::rangeSetValue(scale, 42.5);
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), 42.5);
  Gtk::rangeSetValue(scale, 1e300);
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), 100);
  // Narrowing the range moves the value too: it stood at 100 and must now be 10, without being set
  // again.
  Gtk::rangeSetRange(scale, -10, 10);
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), 10);
  Gtk::rangeSetValue(scale, -std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), -10);

  // Replaces the step of 5 given to the constructor. The results are read through the C
  // adjustment, which shows that increments and bounds ended up in the object the range uses.
  Gtk::rangeSetIncrements(scale, 1, 10);
  const Gtk::Adjustment held = Gtk::rangeGetAdjustment(scale);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_step_increment(cOf(held)), 1);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_page_increment(cOf(held)), 10);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_lower(cOf(held)), -10);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_upper(cOf(held)), 10);
}

// Follows the references when a range takes an adjustment, swaps it for a different one and is
// then destroyed.
TEST(Range, TheAdjustmentIsSharedAndOutlivesTheRange) {
  const Gtk::Adjustment given = adjustment(3, 0, 10);
  std::optional<Gtk::Adjustment> held;
  {
    // The inner scope ends the scrollbar and the wrapper of the second adjustment, so afterwards
    // held is the last to keep that adjustment alive.
    const Gtk::Scrollbar bar = Gtk::scrollbarNew(Gtk::OrientationVertical, given);
    EXPECT_EQ(Gtk::rangeGetAdjustment(bar), given);
    EXPECT_EQ(Gtk::getRangeAdjustment(bar), given);
    EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(bar), 3);
    const Gtk::Adjustment other = adjustment(7, 0, 10);
    Gtk::rangeSetAdjustment(bar, other);
    EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(bar), 7);
    EXPECT_EQ(refCount(cOf(given)), 1u);  // the range let the first one go
    held = Gtk::rangeGetAdjustment(bar);
  }
  // A count of one shows that the scrollbar has let go as well, and the value of 7 shows that held
  // has the second adjustment, not the first.
  EXPECT_EQ(refCount(cOf(*held)), 1u);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(cOf(*held)), 7);
}

TEST(Range, SettingsReadBackAsSet) {
  const Gtk::Scale scale = Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 0, 10, 1);
  // Both values are tried, so a setter without effect fails in one of the rounds. The property
  // setter then writes the opposite value, so its getter cannot pass on what was stored before.
  for (const bool on : {true, false}) {
    Gtk::rangeSetInverted(scale, on);
    Gtk::rangeSetFlippable(scale, on);
    Gtk::rangeSetShowFillLevel(scale, on);
    Gtk::rangeSetRestrictToFillLevel(scale, on);
    Gtk::rangeSetSliderSizeFixed(scale, on);
    EXPECT_EQ(Gtk::rangeGetInverted(scale), on);
    EXPECT_EQ(Gtk::rangeGetFlippable(scale), on);
    EXPECT_EQ(Gtk::rangeGetShowFillLevel(scale), on);
    EXPECT_EQ(Gtk::rangeGetRestrictToFillLevel(scale), on);
    EXPECT_EQ(Gtk::rangeGetSliderSizeFixed(scale), on);
    Gtk::setRangeInverted(scale, !on);
    EXPECT_EQ(Gtk::getRangeInverted(scale), !on);
  }
  Gtk::rangeSetFillLevel(scale, std::numeric_limits<double>::max());
  EXPECT_EQ(Gtk::rangeGetFillLevel(scale), std::numeric_limits<double>::max());
  // Here -1 means that GTK does no rounding, so it must come back as -1 and not be raised to 0.
  for (const std::int32_t digits : {-1, 0, 3}) {
    Gtk::rangeSetRoundDigits(scale, digits);
    EXPECT_EQ(Gtk::rangeGetRoundDigits(scale), digits);
  }
  for (const auto sensitivity : {Gtk::SensitivityTypeOn, Gtk::SensitivityTypeOff, Gtk::SensitivityTypeAuto}) {
    Gtk::rangeSetLowerStepperSensitivity(scale, sensitivity);
    Gtk::rangeSetUpperStepperSensitivity(scale, sensitivity);
    EXPECT_EQ(Gtk::rangeGetLowerStepperSensitivity(scale), sensitivity);
    EXPECT_EQ(Gtk::rangeGetUpperStepperSensitivity(scale), sensitivity);
  }
  Gtk::rangeSetMinSliderSize(scale, 12);
  EXPECT_EQ(Gtk::rangeGetMinSliderSize(scale), 12);

  // The slider's start comes first, as GTK writes it; each rectangle is a
  // copy of its own.
  int cStart = 0, cEnd = 0;
  // The slider's place depends on the layout, so GTK's own answer is taken as the expected value
  // instead of fixed numbers.
  gtk_range_get_slider_range(GTK_RANGE(cOf(scale)), &cStart, &cEnd);
  EXPECT_EQ(Gtk::rangeGetSliderRange(scale), std::make_tuple(cStart, cEnd));
  GdkRectangle cRect;
  gtk_range_get_range_rect(GTK_RANGE(cOf(scale)), &cRect);
  const Lumo::Gdk::Rectangle first = Gtk::rangeGetRangeRect(scale);
  const Lumo::Gdk::Rectangle second = Gtk::rangeGetRangeRect(scale);
  // Different addresses show two separate rectangles, and the fields are then compared with what
  // GTK wrote into a plain C struct.
  EXPECT_NE(cOf(first), cOf(second));
  EXPECT_EQ(cOf(first)->width, cRect.width);
  EXPECT_EQ(cOf(first)->y, cRect.y);
}

// Emits the range's signals by name and checks the arguments that handlers get. For "change-value"
// it also checks what the answer does to the value.
TEST(Range, SignalsCarryTheScrollAndTheValue) {
  std::vector<double> values, bounds;
  std::vector<std::pair<Gtk::ScrollType, double>> changes;
  std::vector<Gtk::ScrollType> slides;
  const Gtk::Scale scale = Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 0, 10, 1);
  Gtk::onRangeValueChanged(scale, [&](const Gtk::Scale& self) { values.push_back(Gtk::rangeGetValue(self)); });
  Gtk::rangeSetValue(scale, 4);
  EXPECT_EQ(values, std::vector<double>{4});

  // Captured by reference, so the same handler can answer true for the first emission and false
  // for the second.
  bool handled = true;
  Gtk::onRangeChangeValue(scale, [&](Gtk::ScrollType scroll, double value) {
    changes.emplace_back(scroll, value);
    return handled;
  });
  gboolean stopped = FALSE;
  // A true answer ends the emission before GTK's own handler runs, so 7.5 is not applied and the
  // value stays 4.
  g_signal_emit_by_name(cOf(scale), "change-value", GTK_SCROLL_JUMP, 7.5, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), 4);  // the handler took the change
  handled = false;
  // With false the emission goes on to GTK's handler, which sets the value to 6. The scroll type
  // 99 has no name and must still reach the handler as that number.
  g_signal_emit_by_name(cOf(scale), "change-value", 99, 6.0, &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_DOUBLE_EQ(Gtk::rangeGetValue(scale), 6);
  // An assertion that ends the test, because the lines below index into the list.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].first, Gtk::ScrollTypeJump);
  EXPECT_EQ(changes[1].first, Gtk::AnotherScrollType(99));

  Gtk::onRangeAdjustBounds(scale, [&](double value) { bounds.push_back(value); });
  // Far below the range of 0 to 10, to show that the handler gets the number as emitted, not one
  // fitted to the bounds.
  g_signal_emit_by_name(cOf(scale), "adjust-bounds", -1.0e300);
  EXPECT_EQ(bounds, std::vector<double>{-1.0e300});

  Gtk::onRangeMoveSlider(scale, [&](Gtk::ScrollType scroll) { slides.push_back(scroll); });
  g_signal_emit_by_name(cOf(scale), "move-slider", GTK_SCROLL_START);
  // 16 is the first number past GTK's named scroll types, so it must arrive as an unnamed value.
  g_signal_emit_by_name(cOf(scale), "move-slider", 16);
  EXPECT_EQ(slides, (std::vector<Gtk::ScrollType>{Gtk::ScrollTypeStart, Gtk::AnotherScrollType(16)}));
}

TEST(Scale, FormatValueGivesGtkTheHandlersText) {
  std::vector<double> asked;
  // The handler reads this through a reference, so changing it later changes what the next
  // emission returns.
  std::string text = "half";
  const Gtk::Scale scale = Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 0, 1, 0.1);
  Gtk::rangeSetValue(scale, 0.5);
  Gtk::onScaleFormatValue(scale, [&](double value) {
    asked.push_back(value);
    return text;
  });
  // To fill the layout, GTK asks the handler for the text of the current value. It may ask more
  // than once, so the checks look at the last value asked for, not at the number of calls.
  const std::optional<Lumo::Pango::Layout> layout = Gtk::scaleGetLayout(scale);
  ASSERT_TRUE(layout);
  EXPECT_STREQ(pango_layout_get_text(PANGO_LAYOUT(cOf(*layout))), "half");
  EXPECT_EQ(asked.back(), 0.5);

  // An empty text is a text: GTK gets a string of its own to free.
  text = "";
  gchar* formatted = nullptr;
  g_signal_emit_by_name(cOf(scale), "format-value", 0.25, &formatted);
  ASSERT_NE(formatted, nullptr);
  EXPECT_STREQ(formatted, "");
  // The returned string belongs to whoever emitted the signal, so the test frees it.
  g_free(formatted);
  EXPECT_EQ(asked.back(), 0.25);

  // Without a drawn value there is no layout.
  Gtk::scaleSetDrawValue(scale, false);
  EXPECT_FALSE(Gtk::scaleGetDrawValue(scale));
  EXPECT_EQ(Gtk::scaleGetLayout(scale), std::nullopt);
}

// Built without an adjustment, to show that the scale's own settings work on one that GTK has to
// make itself.
TEST(Scale, DigitsMarksAndValuePosition) {
  const Gtk::Scale scale = Gtk::scaleNew(Gtk::OrientationVertical, std::nullopt);
  for (const std::int32_t digits : {0, 4, -1}) {
    Gtk::scaleSetDigits(scale, digits);
    EXPECT_EQ(Gtk::scaleGetDigits(scale), digits);
  }
  Gtk::setScaleDigits(scale, 2);
  EXPECT_EQ(Gtk::getScaleDigits(scale), 2);
  for (const auto position :
       {Gtk::PositionTypeLeft, Gtk::PositionTypeRight, Gtk::PositionTypeTop, Gtk::PositionTypeBottom}) {
    Gtk::scaleSetValuePos(scale, position);
    EXPECT_EQ(Gtk::scaleGetValuePos(scale), position);
  }
  for (const bool on : {false, true}) {
    Gtk::scaleSetHasOrigin(scale, on);
    EXPECT_EQ(Gtk::scaleGetHasOrigin(scale), on);
  }
  // Marks with markup, an empty one and none.
  Gtk::scaleAddMark(scale, 0, Gtk::PositionTypeLeft, "<b>zero</b>");
  // An empty markup string and an absent one are both accepted. The marks cannot be read back, so
  // this part shows that the calls go through.
  Gtk::scaleAddMark(scale, 0.5, Gtk::PositionTypeRight, "");
  Gtk::scaleAddMark(scale, 1, Gtk::PositionTypeLeft, std::nullopt);
  Gtk::scaleClearMarks(scale);
  // The offsets depend on font and size, so no particular numbers are expected.
  const auto [x, y] = Gtk::scaleGetLayoutOffsets(scale);
  EXPECT_GE(x, std::numeric_limits<std::int32_t>::min());
  EXPECT_GE(y, std::numeric_limits<std::int32_t>::min());
}

// Compares ranges that share a given adjustment with one that gets its own. At the end, equal
// bounds (5 to 5), a step of 0 and reversed bounds (10 to 0) make GTK return null, which the
// binding reports as an error.
TEST(Scale, ConstructorsTakeTheAdjustmentOrMakeOne) {
  const Gtk::Adjustment given = adjustment(2, 0, 4);
  const Gtk::Scale scale = Gtk::scaleNew(Gtk::OrientationHorizontal, given);
  const Gtk::HScale hscale = Gtk::hScaleNew(given);
  const Gtk::VScale vscale = Gtk::vScaleNew(given);
  const Gtk::HScrollbar hbar = Gtk::hScrollbarNew(given);
  const Gtk::VScrollbar vbar = Gtk::vScrollbarNew(std::nullopt);
  EXPECT_EQ(Gtk::rangeGetAdjustment(scale), given);
  EXPECT_EQ(Gtk::rangeGetAdjustment(hscale), given);
  EXPECT_EQ(Gtk::rangeGetAdjustment(vscale), given);
  EXPECT_EQ(Gtk::rangeGetAdjustment(hbar), given);
  // The vertical scrollbar was given no adjustment and made its own, so it does not add to this
  // count.
  EXPECT_EQ(refCount(cOf(given)), 5u);  // ours and the four ranges'
  EXPECT_NE(Gtk::rangeGetAdjustment(vbar), given);
  EXPECT_EQ(refCount(cOf(vbar)), 1u);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(cOf(vscale))), GTK_ORIENTATION_VERTICAL);

  // The numbers are lower bound, upper bound and step, and the adjustment behind the scale must
  // show the 100 and the 5.
  const Gtk::VScale ranged = Gtk::vScaleNewWithRange(0, 100, 5);
  const Gtk::Adjustment made = Gtk::rangeGetAdjustment(ranged);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_upper(cOf(made)), 100);
  EXPECT_DOUBLE_EQ(gtk_adjustment_get_step_increment(cOf(made)), 5);

  // GTK makes no scale over an empty range, or with no step.
  expectEachFails<Lumo::Base::NullResultError>({
      {"scaleNewWithRange", [] { Gtk::scaleNewWithRange(Gtk::OrientationHorizontal, 5, 5, 1); }},
      {"hScaleNewWithRange", [] { Gtk::hScaleNewWithRange(0, 10, 0); }},
      {"vScaleNewWithRange", [] { Gtk::vScaleNewWithRange(10, 0, 1); }},
  });
}

}  // namespace

// Stepping and lazy ranges over C values: wrap-around of single steps, ranges
// that stop at the 32-bit ends, endless progressions.
#include <gtest/gtest.h>

#include <climits>
#include <ranges>
#include <vector>

#include "Lumo/Gtk/Enums.hpp"
#include "Lumo/Gtk/Flags.hpp"

using namespace Lumo::Gtk;
using E = Lumo::Base::Enum<Align>;

namespace {

// Ranges here are worked out from C values as they are walked, and some never end, so the tests
// read them through take, which stops after n elements and gives back plain C values. A single
// step wraps at the 32-bit ends, whereas a range stops there. Each element passes through the
// member table, so named values come out as members and the rest as catch-alls.
template <class Range>
std::vector<std::int32_t> take(const Range& range, std::size_t n) {
  std::vector<std::int32_t> values;
  // A range that ends sooner gives fewer than n values, which is how the tests see where it stops.
  for (auto value : range | std::views::take(n)) values.push_back(value.fromEnum());
  return values;
}

using V = std::vector<std::int32_t>;

}  // namespace

TEST(EnumRange, StepsWrapAroundAtThe32BitEnds) {
  EXPECT_EQ(E::nextMember(AnotherAlign(INT32_MAX)), AnotherAlign(INT32_MIN));
  EXPECT_EQ(E::previousMember(AnotherAlign(INT32_MIN)), AnotherAlign(INT32_MAX));
  EXPECT_EQ(E::nextMember(AlignBaseline), AnotherAlign(5));
  // -1 steps to 0, which comes out as the named member and not as a catch-all holding 0.
  EXPECT_EQ(E::nextMember(AnotherAlign(-1)), AlignFill);
  // Steps go through every C value, not from member to member.
  EXPECT_EQ(Lumo::Base::Enum<UIManagerItemType>::nextMember(UIManagerItemTypeMenu), AnotherUIManagerItemType(3));
  // Falling tables: the successor of a member is the next C value.
  EXPECT_EQ(Lumo::Base::Enum<ResponseType>::nextMember(ResponseTypeReject), ResponseTypeNone);
}

TEST(EnumRange, Progressions) {
  struct Case {
    const char* what;
    Lumo::Base::MemberSequence<Align> range;
    // Fewer than four means the range must end there; four says only that it goes on at least that
    // far.
    V expected;  // the first up to 4 elements
  };
  // The step is the second value less the first, and the limit is included. With start 0, then 2
  // and limit 1, only 0 is given, since 2 is already past the limit. A step of zero counts as
  // upwards: it repeats for ever if the limit is not below the start, and otherwise gives nothing.
  // Between the two int32 ends the step is 4294967295, more than 32 bits can hold with a sign.
  const Case cases[] = {
      {"from a member to the end of the table and beyond", E::membersFrom(AlignCenter), {3, 4, 5, 6}},
      {"from-to counting up", E::membersFromTo(AlignStart, AlignBaseline), {1, 2, 3, 4}},
      {"from-to never runs downwards", E::membersFromTo(AlignEnd, AlignStart), {}},
      {"from-to a single element", E::membersFromTo(AlignEnd, AlignEnd), {2}},
      {"from-to stops at int32 max", E::membersFromTo(AnotherAlign(INT32_MAX - 1), AnotherAlign(INT32_MAX)),
       {INT32_MAX - 1, INT32_MAX}},
      {"from-then up", E::membersFromThen(AlignFill, AlignEnd), {0, 2, 4, 6}},
      {"from-then equal values is endless", E::membersFromThen(AlignEnd, AlignEnd), {2, 2, 2, 2}},
      {"from-then near the top", E::membersFromThen(AnotherAlign(2147483645), AnotherAlign(2147483646)),
       {2147483645, 2147483646, 2147483647}},
      {"from-then down runs to int32 min", E::membersFromThen(AlignCenter, AlignStart), {3, 1, -1, -3}},
      {"from-then-to exact extremes", E::membersFromThenTo(AnotherAlign(INT32_MIN), AnotherAlign(INT32_MAX),
                                                            AnotherAlign(INT32_MAX)),
       {INT32_MIN, INT32_MAX}},
      {"from-then-to up with limit below start", E::membersFromThenTo(AlignEnd, AlignCenter, AlignFill), {}},
      {"from-then-to limit between start and then", E::membersFromThenTo(AlignFill, AlignEnd, AlignStart), {0}},
      {"from-then-to limit reached exactly", E::membersFromThenTo(AlignFill, AlignStart, AlignEnd), {0, 1, 2}},
      {"from-then-to down with limit above start", E::membersFromThenTo(AlignStart, AlignFill, AlignEnd), {}},
      {"from-then-to down to a limit", E::membersFromThenTo(AlignBaseline, AlignEnd, AlignFill), {4, 2, 0}},
      {"from-then-to equal values and limit above is endless",
       E::membersFromThenTo(AlignStart, AlignStart, AlignEnd), {1, 1, 1, 1}},
      {"from-then-to equal values and limit below is empty", E::membersFromThenTo(AlignEnd, AlignEnd, AlignStart),
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(take(c.range, 4), c.expected) << c.what;
}

TEST(EnumRange, ElementsAreConvertedThroughTheTable) {
  // Starts below the table and runs into it, so both kinds of element appear in one range.
  const auto range = E::membersFromTo(AnotherAlign(-1), AnotherAlign(1));
  std::vector<Align> values;
  for (Align value : range) values.push_back(value);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], AnotherAlign(-1));
  EXPECT_EQ(values[1], AlignFill);  // not the catch-all holding 0
  EXPECT_EQ(values[2], AlignStart);
}

TEST(EnumRange, SteppedRangeEndsAtTheLastElementBelowTheTop) {
  // Multiples of 13 end at 2147483637, the largest not above int32 max.
  const auto range = Lumo::Base::Enum<BuilderError>::membersFromThen(AnotherBuilderError(2147483611),
                                                                     AnotherBuilderError(2147483624));
  // The step is 13. One more would give 2147483650, three above int32 max, so the range ends after
  // three elements though five are asked for, and does not wrap.
  EXPECT_EQ(take(range, 5), (V{2147483611, 2147483624, 2147483637}));
}

TEST(EnumRange, TraversedAgainGivesTheSameElements) {
  // Gives 0, 2, 4, 6 and 8; the next would be 10, past the limit of 9.
  const auto range = E::membersFromThenTo(AlignFill, AlignEnd, AnotherAlign(9));
  // Asking for ten of five elements walks each pass to its end, so a range used up by the first
  // pass would leave the second empty.
  EXPECT_EQ(take(range, 10), take(range, 10));
  // A forward range promises repeated passes by its type, which standard algorithms rely on.
  static_assert(std::ranges::forward_range<decltype(range)>);
}

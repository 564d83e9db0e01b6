// Equality by member against ordering by C value, and the text form.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "Lumo/Gtk/Enums.hpp"
#include "Lumo/Gtk/Flags.hpp"

using namespace Lumo::Gtk;
using Lumo::Base::Ord;
using Lumo::Base::Show;

// Members compare in two ways that can disagree: == asks whether both are the same member, while
// Ord and < look only at the signed C value. The text form follows the member, as == does. A
// catch-all holding a named member's value is where these part, so code that takes an ordering tie
// for equality would go wrong there.
TEST(EnumOrder, CatchAllHoldingAMemberValueIsEquivalentButNotEqual) {
  const Align member = AlignFill;
  const Align catchAll = AnotherAlign(0);
  // Both orders are tried, so that the tie does not depend on which side holds the catch-all.
  for (auto [x, y] : {std::pair{member, catchAll}, std::pair{catchAll, member}}) {
    EXPECT_FALSE(x == y);
    EXPECT_TRUE(x != y);
    EXPECT_EQ(Ord<Align>::compare(x, y), Lumo::Base::EQ);
    EXPECT_TRUE(Ord<Align>::le(x, y));
    EXPECT_TRUE(Ord<Align>::ge(x, y));
    EXPECT_FALSE(Ord<Align>::lt(x, y));
    EXPECT_FALSE(Ord<Align>::gt(x, y));
    // On a tie max gives the second argument and min the first.
    EXPECT_TRUE(Ord<Align>::max(x, y) == y);
    EXPECT_TRUE(Ord<Align>::min(x, y) == x);
  }
}

TEST(EnumOrder, OrderIsBySignedCValueNotDeclaration) {
  EXPECT_TRUE(ResponseTypeHelp < ResponseTypeNone);  // -11 < -1, declared last
  EXPECT_TRUE(AnotherAlign(INT32_MIN) < AnotherAlign(INT32_MAX));
  EXPECT_TRUE(JunctionSidesTop < JunctionSidesCornerBottomleft);  // 3 < 4, declared later
  EXPECT_EQ(Ord<Align>::compare(AlignEnd, AlignStart), Lumo::Base::GT);
  // -1 against -2: the value nearer zero is the greater.
  EXPECT_EQ(Ord<ResponseType>::compare(ResponseTypeNone, ResponseTypeReject), Lumo::Base::GT);
  // The difference of these two does not fit in 32 bits, so a comparison made by subtracting them
  // in that width would get the sign wrong.
  EXPECT_EQ(Ord<Align>::compare(AnotherAlign(INT32_MIN), AnotherAlign(INT32_MAX)), Lumo::Base::LT);
  EXPECT_TRUE(Ord<Align>::max(AlignEnd, AlignStart) == AlignEnd);
  EXPECT_TRUE(Ord<Align>::min(AlignEnd, AlignStart) == AlignStart);
  EXPECT_EQ(AnotherAlign(7), AnotherAlign(7));
  EXPECT_NE(AnotherAlign(7), AnotherAlign(8));
}

TEST(EnumShow, TextForms) {
  struct Case {
    std::int32_t precedence;
    WrapMode value;
    const char* tail;
    const char* expected;
  };
  // Named members never take parentheses. A catch-all takes them from precedence 11 on, not yet at
  // 10, and a negative value has its own pair at any precedence, so -3 at 11 shows two pairs.
  const Case cases[] = {
      {-1, WrapModeNone, "", "WrapModeNone"},
      {0, WrapModeWordChar, "", "WrapModeWordChar"},
      {11, WrapModeChar, "", "WrapModeChar"},
      {10, AnotherWrapMode(7), "", "AnotherWrapMode 7"},
      {11, AnotherWrapMode(7), "", "(AnotherWrapMode 7)"},
      {0, AnotherWrapMode(0), "", "AnotherWrapMode 0"},
      {0, AnotherWrapMode(-3), "", "AnotherWrapMode (-3)"},
      {11, AnotherWrapMode(-3), "", "(AnotherWrapMode (-3))"},
      {0, AnotherWrapMode(INT32_MIN), "", "AnotherWrapMode (-2147483648)"},
      {11, AnotherWrapMode(2), ",", "(AnotherWrapMode 2),"},
      {0, WrapModeNone, "!", "WrapModeNone!"},
  };
  for (const Case& c : cases) {
    // The tail is appended after the finished text, outside any closing parenthesis.
    EXPECT_EQ(Show<WrapMode>::showsPrec(c.precedence, c.value, c.tail), c.expected) << c.expected;
  }
  // The text depends on the member, never on the C value.
  EXPECT_EQ(Show<TextDirection>::show(AnotherTextDirection(1)), "AnotherTextDirection 1");
}

TEST(EnumShow, Lists) {
  const std::vector<WrapMode> none;
  const std::vector<WrapMode> one = {WrapModeWord};
  const std::vector<WrapMode> mixed = {WrapModeNone, AnotherWrapMode(7), AnotherWrapMode(-1)};
  EXPECT_EQ(Show<WrapMode>::showList(none), "[]");
  EXPECT_EQ(Show<WrapMode>::showList(none, "x"), "[]x");
  EXPECT_EQ(Show<WrapMode>::showList(one), "[WrapModeWord]");
  // Elements are shown without outer parentheses and joined by a comma with no space; only the
  // negative value keeps its own pair.
  EXPECT_EQ(Show<WrapMode>::showList(mixed), "[WrapModeNone,AnotherWrapMode 7,AnotherWrapMode (-1)]");
  std::ostringstream out;
  out << AnotherWrapMode(-1) << " " << WrapModeChar;
  // Streaming a member gives the same text as show.
  EXPECT_EQ(out.str(), "AnotherWrapMode (-1) WrapModeChar");
}

// Flag sets as C words and back, zero and multi-bit members.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "Lumo/Gtk/Enums.hpp"
#include "Lumo/Gtk/Flags.hpp"

using namespace Lumo::Gtk;
using Lumo::Base::gflagsToWord;
using Lumo::Base::Show;
using Lumo::Base::wordToGFlags;

TEST(Flags, WordsRoundTrip) {
  for (guint word : {0u, 1u, 3u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(gflagsToWord<StateFlags>(wordToGFlags<StateFlags>(word)), word) << word;
    EXPECT_EQ(gflagsToWord<JunctionSides>(wordToGFlags<JunctionSides>(word)), word) << word;
  }
  EXPECT_EQ(gflagsToWord<StateFlags>({}), 0u);
}

TEST(Flags, WordsListOneMemberPerSetBit) {
  // Zero lists no members, multi-bit members are never produced, and a bit
  // no member names comes back as a single-bit catch-all.
  EXPECT_TRUE(wordToGFlags<StateFlags>(0).empty());
  EXPECT_EQ(Show<DestDefaults>::showList(wordToGFlags<DestDefaults>(7)),
            "[DestDefaultsMotion,DestDefaultsHighlight,DestDefaultsDrop]");
  EXPECT_EQ(Show<AccelFlags>::showList(wordToGFlags<AccelFlags>(0x80000001u)),
            "[AccelFlagsVisible,AnotherAccelFlags (-2147483648)]");
}

TEST(Flags, MembersCarryWholeWords) {
  EXPECT_EQ(gflagsToWord<StateFlags>({StateFlagsActive, StateFlagsPrelight}),
            static_cast<guint>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_PRELIGHT));
  EXPECT_EQ(gflagsToWord<JunctionSides>({JunctionSidesTop, JunctionSidesLeft}), 7u);
  EXPECT_EQ(AccelFlagsMask.fromEnum(), 7);
  // Types without a zero member give the catch-all for 0; the others a member.
  EXPECT_EQ(TreeModelFlags::toEnum(0), AnotherTreeModelFlags(0));
  EXPECT_EQ(StateFlags::toEnum(0), StateFlagsNormal);
  EXPECT_EQ(InputHints::toEnum(0), InputHintsNone);
}

TEST(Flags, FlagMarkingAndTypeIdentity) {
  static_assert(Lumo::Base::IsGFlag<StateFlags>);
  static_assert(!Lumo::Base::IsGFlag<Align>);
  static_assert(Lumo::Base::BoxedFlags<InputHints>);
  static_assert(Lumo::Base::BoxedEnum<Align>);
  EXPECT_EQ(InputHints::gtypeLookup(), GTK_TYPE_INPUT_HINTS);
  EXPECT_TRUE(G_TYPE_IS_FLAGS(EventControllerScrollFlags::gtypeLookup()));
  // Stepping goes through every value: JunctionSides is declared out of value order.
  EXPECT_EQ(Lumo::Base::Enum<JunctionSides>::nextMember(JunctionSidesCornerBottomright), AnotherJunctionSides(9));
}

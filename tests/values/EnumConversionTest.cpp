// Conversion between members and C values, checked against GTK's own type
// registry and at the irregular places of the member tables.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <climits>

#include "Lumo/Gtk/Enums.hpp"
#include "Lumo/Gtk/Flags.hpp"

using namespace Lumo::Gtk;
using Lumo::Base::Enum;
using Lumo::Base::Show;

namespace {

// Every value GTK registers for the type maps to a named member with that
// value, and the member count agrees.
template <class T>
void expectMatchesRegistry() {
  // Asks for the type through the member class itself, so a wrong lookup fails here before any
  // value is compared.
  const GType type = T::gtypeLookup();
  // A failed ASSERT leaves only this helper; the calling test goes on with its next type.
  ASSERT_NE(type, G_TYPE_INVALID) << T::typeName;
  if constexpr (T::isFlags) {
    ASSERT_TRUE(G_TYPE_IS_FLAGS(type)) << T::typeName;
    // The reference creates the class if nothing has used the type yet, and keeps its value array
    // alive until the unref below.
    auto* klass = static_cast<GFlagsClass*>(g_type_class_ref(type));
    // The loop alone would not notice a member GTK does not register; the equal count does.
    EXPECT_EQ(klass->n_values, T::memberTable.size()) << T::typeName;
    for (guint i = 0; i < klass->n_values; ++i) {
      // Flag values are unsigned in GLib while members hold a signed 32-bit value, so they are
      // cast on the way in and cast back before the comparison.
      const T member = T::toEnum(static_cast<std::int32_t>(klass->values[i].value));
      EXPECT_FALSE(member.isAnother()) << T::typeName << " " << klass->values[i].value_name;
      EXPECT_EQ(static_cast<guint>(member.fromEnum()), klass->values[i].value);
    }
    g_type_class_unref(klass);
  } else {
    ASSERT_TRUE(G_TYPE_IS_ENUM(type)) << T::typeName;
    auto* klass = static_cast<GEnumClass*>(g_type_class_ref(type));
    EXPECT_EQ(klass->n_values, T::memberTable.size()) << T::typeName;
    for (guint i = 0; i < klass->n_values; ++i) {
      // Enumeration values are signed in GLib already and need no cast.
      const T member = T::toEnum(klass->values[i].value);
      EXPECT_FALSE(member.isAnother()) << T::typeName << " " << klass->values[i].value_name;
      EXPECT_EQ(member.fromEnum(), klass->values[i].value);
    }
    g_type_class_unref(klass);
  }
}

}  // namespace

// The types chosen include negative values, gaps, tables without a zero member and flags with
// members of several bits.
TEST(EnumConversion, MemberTablesAgreeWithGtkTypeRegistry) {
  expectMatchesRegistry<ResponseType>();
  expectMatchesRegistry<RcTokenType>();
  expectMatchesRegistry<PathPriorityType>();
  expectMatchesRegistry<ButtonBoxStyle>();
  expectMatchesRegistry<IMStatusStyle>();
  expectMatchesRegistry<UIManagerItemType>();
  expectMatchesRegistry<NumberUpLayout>();
  expectMatchesRegistry<BuilderError>();
  expectMatchesRegistry<License>();
  expectMatchesRegistry<JunctionSides>();
  expectMatchesRegistry<AccelFlags>();
  expectMatchesRegistry<DebugFlag>();
  expectMatchesRegistry<StateFlags>();
  expectMatchesRegistry<EventControllerScrollFlags>();
}

TEST(EnumConversion, TypeIdentityIsTheEnumerationsOwnGType) {
  EXPECT_EQ(Align::gtypeLookup(), GTK_TYPE_ALIGN);
  EXPECT_EQ(BuilderError::gtypeLookup(), gtk_builder_error_get_type());
  // The error domain's quark is also an integer that names BuilderError, but it numbers a string
  // and is no GType; the cast lets the two be compared.
  EXPECT_NE(BuilderError::gtypeLookup(), static_cast<GType>(gtk_builder_error_quark()));
  EXPECT_EQ(StateFlags::gtypeLookup(), GTK_TYPE_STATE_FLAGS);
  EXPECT_EQ(IMPreeditStyle::gtypeLookup(), gtk_im_preedit_style_get_type());
}

// One C value and the text its member must show; `what` only labels a failure.
struct ConversionCase {
  const char* what;
  std::int32_t value;
  const char* text;  // text form of toEnum(value)
};

template <class T>
void expectConversions(std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) {
    // Goes through Enum<T>, not T's own toEnum, so the generic interface is what these cases
    // exercise.
    const T converted = Enum<T>::toEnum(c.value);
    EXPECT_EQ(Show<T>::show(converted), c.text) << c.what;
    // Converting back must give the same number even where no member is named: the catch-all
    // carries the value it was made from.
    EXPECT_EQ(Enum<T>::fromEnum(converted), c.value) << c.what;
  }
}

TEST(EnumConversion, ValuesAtMembersGapsAndEnds) {
  // The members run downwards from -1 to -11, so "below" is one past the last. A negative value is
  // shown in parentheses, zero without.
  expectConversions<ResponseType>({{"first", -1, "ResponseTypeNone"},
                                   {"last", -11, "ResponseTypeHelp"},
                                   {"below", -12, "AnotherResponseType (-12)"},
                                   {"zero", 0, "AnotherResponseType 0"}});
  expectConversions<RcTokenType>({{"below", 269, "AnotherRcTokenType 269"},
                                  {"first", 270, "RcTokenTypeInvalid"},
                                  {"last", 309, "RcTokenTypeLast"},
                                  {"above", 310, "AnotherRcTokenType 310"}});
  // 4 is a member while its neighbours 3 and 5 are not: lying between the smallest and largest
  // member does not make a value named.
  expectConversions<PathPriorityType>({{"gap", 3, "AnotherPathPriorityType 3"},
                                       {"member", 4, "PathPriorityTypeGtk"},
                                       {"gap after", 5, "AnotherPathPriorityType 5"}});
  expectConversions<ButtonBoxStyle>({{"no zero member", 0, "AnotherButtonBoxStyle 0"},
                                     {"first", 1, "ButtonBoxStyleSpread"}});
  // 3 is the bits 1 and 2 together and has a name of its own. 6 is 2 and 4 together and has none,
  // so the whole value goes to the catch-all and is not split into its bits.
  expectConversions<JunctionSides>({{"multi-bit member", 3, "JunctionSidesTop"},
                                    {"unnamed combination", 6, "AnotherJunctionSides 6"}});
  // Both bits of 3 are members, yet their union is not; 7 is named as the mask.
  expectConversions<AccelFlags>({{"union of two bits", 3, "AnotherAccelFlags 3"},
                                 {"mask", 7, "AccelFlagsMask"}});
  expectConversions<Align>({{"int32 min", INT32_MIN, "AnotherAlign (-2147483648)"},
                            {"int32 max", INT32_MAX, "AnotherAlign 2147483647"}});
  expectConversions<NumberUpLayout>({{"GIR member name, not C identifier", 0, "NumberUpLayoutLrtb"}});
  // Two members with similar names and different values: 0 and 2 must not be swapped.
  expectConversions<IMStatusStyle>({{"nothing", 0, "IMStatusStyleNothing"}, {"none", 2, "IMStatusStyleNone"}});
}

TEST(EnumConversion, CatchAllHoldingAMemberValueComesBackAsTheMember) {
  // Building the catch-all directly does not look 2 up in the table, so it stays a catch-all. Only
  // the trip through toEnum turns it into the named member.
  const StackTransitionType catchAll = AnotherStackTransitionType(2);
  EXPECT_TRUE(catchAll.isAnother());
  EXPECT_NE(catchAll, StackTransitionTypeSlideRight);
  const StackTransitionType roundTrip = StackTransitionType::toEnum(catchAll.fromEnum());
  EXPECT_EQ(roundTrip, StackTransitionTypeSlideRight);
  // Where the table has no member, toEnum gives the same value as building the catch-all by hand.
  EXPECT_EQ(AnotherAlign(100), Align::toEnum(100));
}

TEST(EnumConversion, CatchAllValuesPassThroughTheCEnumType) {
  // What a generated call does with an enum argument and an enum result.
  const auto toC = static_cast<GtkAlign>(AnotherAlign(100).fromEnum());
  EXPECT_EQ(Align::toEnum(static_cast<std::int32_t>(toC)), AnotherAlign(100));
  const guint allOnes = 0xFFFFFFFFu;
  // With all 32 bits set the signed value is -1; the bit pattern survives though the number reads
  // differently.
  EXPECT_EQ(StateFlags::toEnum(static_cast<std::int32_t>(allOnes)).fromEnum(), -1);
}

// Properties of every value kind through get, set and construction values,
// and GValue round trips of objects and records.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "Fixture.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Base/Utils.hpp"

namespace lb = Lumo::Base;

namespace {

// One kind of property value, tested along two paths: roundTrip uses the setter and getter on a
// new Thing, while construct and checkConstructed go through constructObject. The kind also ends
// the test's name, so it must be unique and made of letters and digits.
struct PropertyCase {
  const char* kind;
  // Sets a value, reads it back and checks it; then clears or resets it.
  std::function<void(const Thing&)> roundTrip;
  // A construction value for the same property, and the check of the result.
  std::function<lb::ConstructionValue<Thing>()> construct;
  // The value expected here is the one that construct puts in, so the two must be changed
  // together.
  std::function<void(const Thing&)> checkConstructed;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PropertyCase.
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.kind; }

// The operation must match in full, while text need only occur somewhere in the message; what is
// used just to label a failure.
struct RefusalCase {
  const char* what;
  std::function<void()> run;
  const char* operation;
  const char* text;
};

// Each case raises Error naming its operation, with a message of UTF-8 text
// that holds the case's text.
void expectRefusals(const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) {
    // The try sits inside the loop, so a case that raises nothing is recorded by ADD_FAILURE and
    // the later cases still run. An exception of a type not derived from Error leaves the function
    // and fails the whole test.
    try {
      c.run();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), c.operation) << c.what;
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what << ": " << e.what();
      // The length -1 makes GLib check up to the terminating NUL.
      EXPECT_TRUE(g_utf8_validate(e.what(), -1, nullptr)) << c.what;
    }
  }
}

::GdkRectangle sampleArea{1, 2, 30, 40};

// Each roundTrip starts from a Thing with nothing set, which the text, list and other nullable
// kinds rely on. The number cases use the ends of a type's range or values too wide for a smaller
// type, so that a conversion through the wrong type changes the result.
std::vector<PropertyCase> propertyCases() {
  return {
      {"Bool",
       [](const Thing& t) {
         lb::setObjectPropertyBool(t, "flag", true);
         EXPECT_TRUE(lb::getObjectPropertyBool(t, "flag"));
       },
       [] { return lb::constructObjectPropertyBool<Thing>("flag", true); },
       [](const Thing& t) { EXPECT_TRUE(lb::getObjectPropertyBool(t, "flag")); }},
      {"Int32",
       [](const Thing& t) {
         // The fixture must declare the property with the full range of its type, because GObject
         // does not store a value outside the declared range as it stands.
         lb::setObjectPropertyInt32(t, "count", INT32_MIN);
         EXPECT_EQ(lb::getObjectPropertyInt32(t, "count"), INT32_MIN);
       },
       [] { return lb::constructObjectPropertyInt32<Thing>("count", -5); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyInt32(t, "count"), -5); }},
      {"UInt32",
       [](const Thing& t) {
         lb::setObjectPropertyUInt32(t, "size", UINT32_MAX);
         EXPECT_EQ(lb::getObjectPropertyUInt32(t, "size"), UINT32_MAX);
       },
       [] { return lb::constructObjectPropertyUInt32<Thing>("size", 9); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyUInt32(t, "size"), 9u); }},
      {"Int64",
       [](const Thing& t) {
         // The constructed value 1 << 40 has its one set bit above the low 32, so cutting it to 32
         // bits would leave 0.
         lb::setObjectPropertyInt64(t, "big", INT64_MIN);
         EXPECT_EQ(lb::getObjectPropertyInt64(t, "big"), INT64_MIN);
       },
       [] { return lb::constructObjectPropertyInt64<Thing>("big", std::int64_t{1} << 40); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyInt64(t, "big"), std::int64_t{1} << 40); }},
      {"UInt64",
       [](const Thing& t) {
         // The constructed value 1 << 63 is just the top bit, which a signed 64-bit step would
         // turn into the most negative number.
         lb::setObjectPropertyUInt64(t, "ubig", UINT64_MAX);
         EXPECT_EQ(lb::getObjectPropertyUInt64(t, "ubig"), UINT64_MAX);
       },
       [] { return lb::constructObjectPropertyUInt64<Thing>("ubig", std::uint64_t{1} << 63); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyUInt64(t, "ubig"), std::uint64_t{1} << 63); }},
      {"Long",
       [](const Thing& t) {
         // The constructed -3000000000 lies below INT32_MIN; cut to 32 bits it would come back as
         // 1294967296. The case needs a long of 64 bits.
         lb::setObjectPropertyLong(t, "wide", LONG_MIN);
         EXPECT_EQ(lb::getObjectPropertyLong(t, "wide"), LONG_MIN);
       },
       [] { return lb::constructObjectPropertyLong<Thing>("wide", -3000000000L); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyLong(t, "wide"), -3000000000L); }},
      {"ULong",
       [](const Thing& t) {
         // The constructed 5000000000 lies above UINT32_MAX and would come back as 705032704 if
         // cut to 32 bits.
         lb::setObjectPropertyULong(t, "uwide", ULONG_MAX);
         EXPECT_EQ(lb::getObjectPropertyULong(t, "uwide"), ULONG_MAX);
       },
       [] { return lb::constructObjectPropertyULong<Thing>("uwide", 5000000000UL); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyULong(t, "uwide"), 5000000000UL); }},
      {"Char",
       [](const Thing& t) {
         // The cast names signed char because plain char is unsigned on some platforms, where -128
         // would turn into 128.
         lb::setObjectPropertyChar(t, "letter", static_cast<signed char>(-128));
         EXPECT_EQ(lb::getObjectPropertyChar(t, "letter"), -128);
       },
       [] { return lb::constructObjectPropertyChar<Thing>("letter", 'x'); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyChar(t, "letter"), 'x'); }},
      {"UChar",
       [](const Thing& t) {
         // 255 does not fit a signed char and would come back as -1 through one.
         lb::setObjectPropertyUChar(t, "byte", 255);
         EXPECT_EQ(lb::getObjectPropertyUChar(t, "byte"), 255);
       },
       [] { return lb::constructObjectPropertyUChar<Thing>("byte", 7); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyUChar(t, "byte"), 7); }},
      {"Float",
       [](const Thing& t) {
         // 0.25 and -1.5 have exact binary forms, so comparing with EXPECT_EQ and no tolerance is
         // right.
         lb::setObjectPropertyFloat(t, "ratio", 0.25f);
         EXPECT_EQ(lb::getObjectPropertyFloat(t, "ratio"), 0.25f);
       },
       [] { return lb::constructObjectPropertyFloat<Thing>("ratio", -1.5f); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyFloat(t, "ratio"), -1.5f); }},
      {"Double",
       [](const Thing& t) {
         // 1e300 is far beyond the range of a float, so a detour through one would lose it.
         lb::setObjectPropertyDouble(t, "scale", 1e300);
         EXPECT_EQ(lb::getObjectPropertyDouble(t, "scale"), 1e300);
       },
       [] { return lb::constructObjectPropertyDouble<Thing>("scale", 2.5); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyDouble(t, "scale"), 2.5); }},
      {"String",
       [](const Thing& t) {
         // A text property has three states to keep apart: unset, which reads as nullopt, the
         // empty string and a filled string. The steps below visit them in turn and end with unset
         // again.
         EXPECT_EQ(lb::getObjectPropertyString(t, "label"), std::nullopt);
         lb::setObjectPropertyString(t, "label", "Hello");
         EXPECT_EQ(lb::getObjectPropertyString(t, "label"), "Hello");
         lb::setObjectPropertyString(t, "label", "");
         EXPECT_EQ(lb::getObjectPropertyString(t, "label"), "");
         lb::setObjectPropertyString(t, "label", std::nullopt);
         EXPECT_EQ(lb::getObjectPropertyString(t, "label"), std::nullopt);
       },
       [] { return lb::constructObjectPropertyString<Thing>("label", "made"); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyString(t, "label"), "made"); }},
      {"StringArray",
       [](const Thing& t) {
         EXPECT_EQ(lb::getObjectPropertyStringArray(t, "names"), std::nullopt);
         lb::setObjectPropertyStringArray(t, "names", std::vector<std::string>{"a", "b"});
         EXPECT_EQ(lb::getObjectPropertyStringArray(t, "names"), (std::vector<std::string>{"a", "b"}));
         // An empty list must come back as an empty vector; nullopt is kept for a property that
         // holds no list at all, as in the first check.
         lb::setObjectPropertyStringArray(t, "names", std::vector<std::string>{});
         EXPECT_EQ(lb::getObjectPropertyStringArray(t, "names"), std::vector<std::string>{});
       },
       [] { return lb::constructObjectPropertyStringArray<Thing>("names", std::vector<std::string>{"x"}); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyStringArray(t, "names"), std::vector<std::string>{"x"}); }},
      {"Object",
       [](const Thing& t) {
         Thing peer = lb::wrapObject<Thing>(newTestThing());
         // raw is borrowed from peer and takes no reference, so it does not disturb the counts
         // below; it is valid while peer lives.
         auto* raw = lb::unsafeManagedPtrCastPtr(peer);
         lb::setObjectPropertyObject(t, "peer", peer);
         EXPECT_EQ(refCount(raw), 2);  // the property's reference
         {
           // The property holds a Thing but is read as its ancestor Object, which is allowed; the
           // wrapper still points to the same instance.
           std::optional<Object> read = lb::getObjectPropertyObject<Object>(t, "peer");
           // ASSERT_TRUE returns from this lambda alone, which is enough to keep an empty optional
           // from being dereferenced. It compiles because the lambda returns void.
           ASSERT_TRUE(read.has_value());
           EXPECT_EQ(lb::unsafeManagedPtrCastPtr(*read), G_OBJECT(raw));
           EXPECT_EQ(refCount(raw), 3);  // and the read wrapper's own
         }
         // The inner block has ended the read wrapper, so the count has gone from 3 back to 2, and
         // clearing takes the property's reference and leaves peer's.
         lb::clearObjectPropertyObject(t, "peer");
         EXPECT_EQ(refCount(raw), 1);
         EXPECT_EQ(lb::getObjectPropertyObject<Object>(t, "peer"), std::nullopt);
       },
       [] {
         // The wrapper given here is a temporary that ends with this statement, so the
         // construction value has to keep the new object alive by itself until constructObject
         // uses it.
         return lb::constructObjectPropertyObject<Thing>("peer", lb::wrapObject<Thing>(newTestThing()));
       },
       [](const Thing& t) { EXPECT_TRUE(lb::getObjectPropertyObject<Thing>(t, "peer").has_value()); }},
      {"Boxed",
       [](const Thing& t) {
         Rectangle area = lb::newBoxed<Rectangle>(&sampleArea);
         lb::setObjectPropertyBoxed(t, "area", area);
         std::optional<Rectangle> read = lb::getObjectPropertyBoxed<Rectangle>(t, "area");
         ASSERT_TRUE(read.has_value());
         EXPECT_NE(lb::unsafeManagedPtrGetPtr(*read), lb::unsafeManagedPtrGetPtr(area));  // a copy
         EXPECT_EQ(lb::unsafeManagedPtrGetPtr(*read)->height, 40);
         // An empty optional clears the property, and the getter then answers nullopt.
         lb::setObjectPropertyBoxed(t, "area", std::optional<Rectangle>());
         EXPECT_EQ(lb::getObjectPropertyBoxed<Rectangle>(t, "area"), std::nullopt);
       },
       [] { return lb::constructObjectPropertyBoxed<Thing>("area", lb::newBoxed<Rectangle>(&sampleArea)); },
       [](const Thing& t) {
         const auto area = lb::getObjectPropertyBoxed<Rectangle>(t, "area");
         EXPECT_EQ(lb::unsafeManagedPtrGetPtr(*area)->x, 1);
       }},
      {"Enum",
       [](const Thing& t) {
         lb::setObjectPropertyEnum(t, "orientation", Vertical);
         // The enum type stands only in the getter's result, so it cannot be deduced and has to be
         // named.
         EXPECT_EQ(lb::getObjectPropertyEnum<Orientation>(t, "orientation"), Vertical);
       },
       [] { return lb::constructObjectPropertyEnum<Thing>("orientation", Vertical); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyEnum<Orientation>(t, "orientation"), Vertical); }},
      {"Flags",
       [](const Thing& t) {
         // The flags are stored as one mask, which keeps no order, while comparing vectors does
         // depend on order. The expected list must therefore follow the order in which the getter
         // lists the flags.
         lb::setObjectPropertyFlags(t, "binding-flags", std::vector<BindingFlags>{Bidirectional, InvertBoolean});
         EXPECT_EQ(lb::getObjectPropertyFlags<BindingFlags>(t, "binding-flags"),
                   (std::vector<BindingFlags>{Bidirectional, InvertBoolean}));
         // Flags have no unset state apart from zero, so an empty list reads back as an empty
         // vector and not as nullopt.
         lb::setObjectPropertyFlags(t, "binding-flags", std::vector<BindingFlags>{});
         EXPECT_TRUE(lb::getObjectPropertyFlags<BindingFlags>(t, "binding-flags").empty());
       },
       [] { return lb::constructObjectPropertyFlags<Thing>("binding-flags", std::vector<BindingFlags>{SyncCreate}); },
       [](const Thing& t) {
         EXPECT_EQ(lb::getObjectPropertyFlags<BindingFlags>(t, "binding-flags"), std::vector<BindingFlags>{SyncCreate});
       }},
      {"Variant",
       [](const Thing& t) {
         // g_variant_new_int32 gives a floating variant, and its wrapper is a temporary that ends
         // with this statement. The property needs a reference of its own for the read below to
         // find 17.
         lb::setObjectPropertyVariant(t, "data", lb::newGVariantFromPtr(g_variant_new_int32(17)));
         std::optional<lb::GVariant> read = lb::getObjectPropertyVariant(t, "data");
         ASSERT_TRUE(read.has_value());
         EXPECT_EQ(g_variant_get_int32(lb::unsafeManagedPtrGetPtr(*read)), 17);
         lb::setObjectPropertyVariant(t, "data", std::nullopt);
         EXPECT_EQ(lb::getObjectPropertyVariant(t, "data"), std::nullopt);
       },
       [] { return lb::constructObjectPropertyVariant<Thing>("data", lb::newGVariantFromPtr(g_variant_new_boolean(TRUE))); },
       [](const Thing& t) { EXPECT_TRUE(lb::getObjectPropertyVariant(t, "data").has_value()); }},
      {"Closure",
       [](const Thing& t) {
         // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can
         // cast. The closure is not invoked here; the test needs it just for its identity.
         lb::GClosure closure = lb::wrapGClosure(g_cclosure_new(G_CALLBACK(+[] {}), nullptr, nullptr));
         ::GClosure* raw = lb::unsafeManagedPtrGetPtr(closure);
         lb::setObjectPropertyClosure(t, "action", closure);
         std::optional<lb::GClosure> read = lb::getObjectPropertyClosure(t, "action");
         ASSERT_TRUE(read.has_value());
         // A closure is shared by reference count, so the same pointer comes back, unlike the
         // boxed rectangle above, which is copied.
         EXPECT_EQ(lb::unsafeManagedPtrGetPtr(*read), raw);
         lb::setObjectPropertyClosure(t, "action", std::nullopt);
         EXPECT_EQ(lb::getObjectPropertyClosure(t, "action"), std::nullopt);
       },
       [] {
         // As with the peer object, the wrapper is a temporary, and the construction value must
         // hold the closure until the object is built.
         return lb::constructObjectPropertyClosure<Thing>(
             "action", lb::wrapGClosure(g_cclosure_new(G_CALLBACK(+[] {}), nullptr, nullptr)));
       },
       [](const Thing& t) { EXPECT_TRUE(lb::getObjectPropertyClosure(t, "action").has_value()); }},
  };
}

class PropertyKinds : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(PropertyKinds, SetThenGet) {
  // A new Thing for each case keeps values set by one kind from reaching another's checks.
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  GetParam().roundTrip(thing);
}

TEST_P(PropertyKinds, ConstructThenGet) {
  Thing thing = lb::constructObject<Thing>({GetParam().construct()});
  // One reference means that the wrapper is the sole owner; a higher count would show that
  // construction left a reference behind.
  EXPECT_EQ(refCount(lb::unsafeManagedPtrCastPtr(thing)), 1);
  GetParam().checkConstructed(thing);
}

// The last argument names each test after its kind, which gives names such as
// All/PropertyKinds.SetThenGet/Int32 in place of a bare index.
INSTANTIATE_TEST_SUITE_P(All, PropertyKinds, ::testing::ValuesIn(propertyCases()),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(Construction, SeveralValuesIncludingConstructOnly) {
  // serial can be given a value only while the object is built; the constructOnly case below shows
  // the setter refusing it.
  Thing thing = lb::constructObject<Thing>({lb::constructObjectPropertyInt32<Thing>("serial", 12),
                                            lb::constructObjectPropertyString<Thing>("label", "twelve")});
  EXPECT_EQ(lb::getObjectPropertyInt32(thing, "serial"), 12);
  EXPECT_EQ(lb::getObjectPropertyString(thing, "label"), "twelve");
  // An empty list builds the object with its defaults. The new instance starts with a floating
  // reference, which the wrapper must sink and not add to, so the count is 1.
  Floating floating = lb::constructObject<Floating>({});
  EXPECT_FALSE(g_object_is_floating(lb::unsafeManagedPtrCastPtr(floating)));
  EXPECT_EQ(refCount(lb::unsafeManagedPtrCastPtr(floating)), 1);
}

TEST(PropertyErrors, BadRequestsRaiseNamingOperationAndProperty) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  // A bare GObject has no floating reference, so wrapObject adopts the one that g_object_new
  // returns. It serves as an instance of the wrong class for peer.
  Object plain = lb::wrapObject<Object>(static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  // The kind cases expect the message to name the type that the property really holds, such as
  // gint for count. In readClass peer is still empty, so the refusal rests on the property's
  // declared class and not on a value. In the construct cases the value itself is made without
  // complaint; constructObject refuses it, because the class's properties are consulted there.
  expectRefusals({
      {"unknown", [&] { lb::getObjectPropertyBool(thing, "no-such"); }, "getObjectPropertyBool", "'no-such'"},
      {"kind", [&] { lb::getObjectPropertyString(thing, "count"); }, "getObjectPropertyString", "gint"},
      {"setKind", [&] { lb::setObjectPropertyDouble(thing, "label", 1.0); }, "setObjectPropertyDouble", "gchararray"},
      {"constructOnly", [&] { lb::setObjectPropertyInt32(thing, "serial", 1); }, "setObjectPropertyInt32", "serial"},
      {"objectClass", [&] { lb::setObjectPropertyObject(thing, "peer", plain); }, "setObjectPropertyObject",
       "an instance of GObject is not a LumoTestThing"},
      {"readClass", [&] { lb::getObjectPropertyObject<Floating>(thing, "peer"); }, "getObjectPropertyObject",
       "LumoTestFloating"},
      {"constructUnknown", [&] { lb::constructObject<Thing>({lb::constructObjectPropertyBool<Thing>("nope", true)}); },
       "constructObject", "'nope'"},
      {"constructClass",
       [&] { lb::constructObject<Thing>({lb::constructObjectPropertyObject<Thing>("peer", plain)}); },
       "constructObject", "is not a"},
  });
}

// A 64-bit integer is a gint64 and a glong alike on this platform, as C's
// values take it: each form reads, writes and constructs a property of the
// other GLib type of its width and sign, and the extremes come through
// exactly; an integer of the other sign or width is refused.
TEST(PropertyIntegers, EachFormTakesAPropertyOfEitherGLibTypeOfItsWidthAndSign) {
  // A value is constructed in one form and checked through the property's own form, for example
  // put in as Int64 and read as Long, so that the same mistake on both sides cannot cancel out.
  const struct {
    // Despite its name this is the label for SCOPED_TRACE, such as "Int64 on a glong"; the
    // property's name stands inside the lambdas.
    const char* property;
    std::function<void(const Thing&)> roundTrip;
    std::function<lb::ConstructionValue<Thing>()> construct;
    std::function<void(const Thing&)> checkConstructed;
  } cases[] = {
      {"Int64 on a glong",
       [](const Thing& t) {
         lb::setObjectPropertyInt64(t, "wide", INT64_MIN);
         EXPECT_EQ(lb::getObjectPropertyInt64(t, "wide"), INT64_MIN);
         // Reading the C structure's field directly shows that the value arrived there, without
         // relying on the getter under test.
         EXPECT_EQ(lb::unsafeManagedPtrCastPtr(t)->wide, LONG_MIN);
       },
       [] { return lb::constructObjectPropertyInt64<Thing>("wide", -9); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyLong(t, "wide"), -9); }},
      {"Long on a gint64",
       [](const Thing& t) {
         lb::setObjectPropertyLong(t, "big", LONG_MAX);
         EXPECT_EQ(lb::getObjectPropertyLong(t, "big"), LONG_MAX);
         EXPECT_EQ(lb::unsafeManagedPtrCastPtr(t)->big, INT64_MAX);
       },
       [] { return lb::constructObjectPropertyLong<Thing>("big", 11); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyInt64(t, "big"), 11); }},
      {"UInt64 on a gulong",
       [](const Thing& t) {
         lb::setObjectPropertyUInt64(t, "uwide", UINT64_MAX);
         EXPECT_EQ(lb::getObjectPropertyUInt64(t, "uwide"), UINT64_MAX);
       },
       [] { return lb::constructObjectPropertyUInt64<Thing>("uwide", 12); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyULong(t, "uwide"), 12u); }},
      {"ULong on a guint64",
       [](const Thing& t) {
         lb::setObjectPropertyULong(t, "ubig", ULONG_MAX);
         EXPECT_EQ(lb::getObjectPropertyULong(t, "ubig"), ULONG_MAX);
       },
       [] { return lb::constructObjectPropertyULong<Thing>("ubig", 13); },
       [](const Thing& t) { EXPECT_EQ(lb::getObjectPropertyUInt64(t, "ubig"), 13u); }},
  };
  for (const auto& c : cases) {
    // The label is added to failures reported from the lambdas, and it ends with each turn of the
    // loop.
    SCOPED_TRACE(c.property);
    // The temporary wrapper lives until the whole call has ended, so the lambda can use it
    // throughout.
    c.roundTrip(lb::wrapObject<Thing>(newTestThing()));
    c.checkConstructed(lb::constructObject<Thing>({c.construct()}));
  }

  Thing thing = lb::wrapObject<Thing>(newTestThing());
  // Width and sign must both match: big is refused as unsigned and the 32-bit count as 64-bit. The
  // message for setObjectPropertyLong says gint64, not glong, since the two are treated alike. In
  // constructSign the wrong type is found by constructObject, not when the value is made.
  expectRefusals({
      {"sign", [&] { lb::getObjectPropertyUInt64(thing, "big"); }, "getObjectPropertyUInt64",
       "it holds gint64, not guint64"},
      {"setSign", [&] { lb::setObjectPropertyLong(thing, "uwide", 1); }, "setObjectPropertyLong",
       "it holds gulong, not gint64"},
      {"width", [&] { lb::getObjectPropertyInt64(thing, "count"); }, "getObjectPropertyInt64",
       "it holds gint, not gint64"},
      {"character", [&] { lb::getObjectPropertyUChar(thing, "letter"); }, "getObjectPropertyUChar",
       "it holds gchar, not guchar"},
      {"constructSign",
       [&] { lb::constructObject<Thing>({lb::constructObjectPropertyChar<Thing>("byte", 1)}); }, "constructObject",
       "it holds guchar, not gchar"},
  });
}

// A name the program gives by pointer may be NULL, and one it gives as bytes
// may not be UTF-8: every by-name operation refuses the first naming itself,
// and shows the second by its bytes, so that its message is UTF-8 text.
TEST(PropertyErrors, NullAndNonUtf8NamesAreRefusedInUtf8Words) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  const char* none = nullptr;
  // The letters a and b fill offsets 0 and 1, so the first bad byte is 0xFF at offset 2, as the
  // expected messages say. That byte occurs nowhere in UTF-8.
  const std::string bytes("ab\xff\xfe", 4);
  // Clearing an object property reports setObjectPropertyObject, the operation that does its work.
  // A NULL name is refused as soon as a construction value is made, but bytes that are not UTF-8
  // pass that step and fail in constructObject, where the name is looked up.
  expectRefusals({
      {"get", [&] { lb::getObjectPropertyInt32(thing, none); }, "getObjectPropertyInt32", "no property name given"},
      {"set", [&] { lb::setObjectPropertyInt32(thing, none, 1); }, "setObjectPropertyInt32", "no property name given"},
      {"setText", [&] { lb::setObjectPropertyString(thing, none, "a"); }, "setObjectPropertyString",
       "no property name given"},
      {"clearObject", [&] { lb::clearObjectPropertyObject(thing, none); }, "setObjectPropertyObject",
       "no property name given"},
      {"construct", [&] { lb::constructObjectPropertyBool<Thing>(none, true); }, "constructObjectPropertyBool",
       "no property name given"},
      {"constructText", [&] { lb::constructObjectPropertyString<Thing>(none, "a"); },
       "constructObjectPropertyString", "no property name given"},
      {"getBytes", [&] { lb::getObjectPropertyInt32(thing, bytes.c_str()); }, "getObjectPropertyInt32",
       "property (not UTF-8: the bytes from offset 2 (0xFF) form no character) of LumoTestThing: no such property"},
      {"setBytes", [&] { lb::setObjectPropertyBool(thing, bytes.c_str(), true); }, "setObjectPropertyBool",
       "property (not UTF-8: the bytes from offset 2 (0xFF) form no character) of LumoTestThing: no such property"},
      {"constructBytes", [&] { lb::constructObject<Thing>({lb::constructObjectPropertyBool<Thing>(bytes, true)}); },
       "constructObject",
       "property (not UTF-8: the bytes from offset 2 (0xFF) form no character) of LumoTestThing: no such property"},
  });
}

TEST(GValueBoxing, ObjectsAndRecordsRoundTrip) {
  TestThing* raw = newTestThing();
  {
    // The wrapper adopts the reference that newTestThing returned, so the count starts at 1 and
    // each holder below adds one.
    std::optional<Thing> thing = lb::wrapObject<Thing>(raw);
    lb::GValue value = lb::toGValue(thing);
    EXPECT_EQ(refCount(raw), 2);  // the GValue's own
    // The new GValue is a copy with its own reference to the object, not a second view of the
    // first value.
    lb::GValue copy = lb::newGValueFromPtr(lb::unsafeManagedPtrGetPtr(value));
    EXPECT_EQ(refCount(raw), 3);
    std::optional<Thing> back = lb::fromGValue<std::optional<Thing>>(copy);
    ASSERT_TRUE(back.has_value());
    // Managed pointers compare equal when they hold the same instance, so the round trip gave back
    // the object itself.
    EXPECT_EQ(back->managedPtr(), thing->managedPtr());
    EXPECT_EQ(refCount(raw), 4);
    // An empty optional makes a value that holds no object, and it reads back as empty without an
    // error.
    EXPECT_EQ(lb::fromGValue<std::optional<Thing>>(lb::toGValue(std::optional<Thing>())), std::nullopt);
    // This reference, the fifth, keeps raw alive past the block. The block's end drops those of
    // thing, value, copy and back, which leaves 1.
    g_object_ref(raw);
  }
  EXPECT_EQ(refCount(raw), 1);
  g_object_unref(raw);

  ::GdkRectangle area{7, 8, 9, 10};
  lb::GValue boxed = lb::toGValue(std::optional<Rectangle>(lb::newBoxed<Rectangle>(&area)));
  std::optional<Rectangle> read = lb::fromGValue<std::optional<Rectangle>>(boxed);
  EXPECT_EQ(lb::unsafeManagedPtrGetPtr(*read)->width, 9);
  // The read wrapper has a copy of its own, so it stays valid whatever becomes of the GValue.
  EXPECT_NE(lb::unsafeManagedPtrGetPtr(*read), lb::get_boxed<::GdkRectangle>(lb::unsafeManagedPtrGetPtr(boxed)));

  // The value holds a rectangle, so asking for an integer raises Error and converts nothing.
  EXPECT_THROW(lb::fromGValue<std::int32_t>(boxed), lb::Error);
  EXPECT_THROW(lb::newGValue(G_TYPE_INVALID), lb::Error);
}

// Every form a text comes in makes a G_TYPE_STRING value; a NULL C string
// stores NULL, as g_value_set_string does. A character array the program
// filled is its text up to the first NUL, and one without a NUL is read to
// its end and no further.
TEST(GValueBoxing, LiteralsCStringsAndViewsMakeTexts) {
  const char* cString = "pointer";
  const char* none = nullptr;
  char buffer[32];
  // The text fills 8 of the 32 characters and the rest of the buffer stays unset, so reading must
  // stop at the NUL.
  g_snprintf(buffer, sizeof buffer, "%d files", 12);
  char unterminated[3] = {'a', 'b', 'c'};
  char empty[8] = {};
  // The view of "viewed" is followed by a space and not by a NUL, so its length has to be
  // honoured; the unterminated array is likewise bounded by its size of 3.
  const struct {
    lb::GValue value;
    std::optional<std::string> text;
  } cases[] = {
      {lb::toGValue("literal"), "literal"},
      {lb::toGValue(cString), "pointer"},
      {lb::toGValue(std::string_view("viewed text").substr(0, 6)), "viewed"},
      {lb::toGValue(none), std::nullopt},
      {lb::toGValue(buffer), "12 files"},
      {lb::toGValue(unterminated), "abc"},
      {lb::toGValue(empty), ""},
  };
  for (const auto& c : cases) {
    // The type is checked for the NULL case too: it is a string value without a string, not a
    // value without a type.
    EXPECT_EQ(G_VALUE_TYPE(lb::unsafeManagedPtrGetPtr(c.value)), G_TYPE_STRING);
    EXPECT_EQ(lb::fromGValue<std::optional<std::string>>(c.value), c.text);
  }
}

TEST(GValueBoxing, PackedArrayLeavesTheWrappersValues) {
  std::vector<lb::GValue> values{lb::toGValue(std::int32_t{4}), lb::toGValue(std::string("text"))};
  ::GValue* array = lb::packGValueArray(values);
  EXPECT_EQ(g_value_get_int(&array[0]), 4);
  EXPECT_STREQ(g_value_get_string(&array[1]), "text");
  // The array's memory is given back without g_value_unset on its elements, and the wrapper must
  // still read its text afterwards.
  lb::freeMem(array);
  EXPECT_EQ(lb::fromGValue<std::string>(values[1]), "text");
}

}  // namespace

// Attributes and methods reached by label: the nearest declaration wins, and
// generic get, set, construction and newWithAttributes go through the
// descriptors.
#include <gtest/gtest.h>

#include "Fixture.hpp"
#include "Lumo/Base/Attributes.hpp"

namespace lb = Lumo::Base;

namespace {

// "count" on Thing itself: the real property.
struct ThingCountInfo {
  static constexpr std::string_view label = "count";
  static constexpr bool canRead = true, canWrite = true, canReset = false, canConstruct = true;
  // The descriptor goes through the by-name accessor, so reading count through Thing reaches the
  // value that the GObject property holds.
  static std::int32_t attributeRead(const Thing& t) { return lb::getObjectPropertyInt32(t, "count"); }
  static void attributeWrite(const Thing& t, std::int32_t v) { lb::setObjectPropertyInt32(t, "count", v); }
  template <class O>
  static lb::ConstructionValue<O> attributeInitialValue(std::int32_t v) {
    return lb::constructObjectPropertyInt32<O>("count", v);
  }
};
// "count" and "label" declared on the ancestor: "count" is shadowed on Thing.
struct ObjectCountInfo {
  static constexpr std::string_view label = "count";
  static constexpr bool canRead = true, canWrite = false, canReset = false, canConstruct = false;
  // The constant marks which descriptor answered: a Thing whose count is 12 still gives -1 when it
  // is read through Object.
  static std::int32_t attributeRead(const Object&) { return -1; }
};
struct ObjectLabelInfo {
  static constexpr std::string_view label = "label";
  static constexpr bool canRead = true, canWrite = true, canReset = true, canConstruct = true;
  static std::optional<std::string> attributeRead(const Object& o) {
    // The property belongs to Thing, so this descriptor serves an Object whose instance is a
    // Thing; for a plain GObject the cast raises CastError.
    return lb::getObjectPropertyString(lb::unsafeCastTo<Thing>(o), "label");
  }
  static void attributeWrite(const Object& o, std::string_view v) {
    lb::setObjectPropertyString(lb::unsafeCastTo<Thing>(o), "label", v);
  }
  static void attributeReset(const Object& o) {
    // Resetting stores NULL, which get then reports as nullopt and not as an empty string.
    lb::setObjectPropertyString(lb::unsafeCastTo<Thing>(o), "label", std::nullopt);
  }
  // O is the class under construction, not the one that declares the label: building a Thing with
  // label = "five" needs a ConstructionValue<Thing>, although the descriptor is listed under
  // Object.
  template <class O>
  static lb::ConstructionValue<O> attributeInitialValue(std::string_view v) {
    return lb::constructObjectPropertyString<O>("label", v);
  }
};

struct ThingDescribeInfo {
  static constexpr std::string_view label = "describe";
  static std::string resolvedMethod(const Thing&) { return "thing"; }
};
struct ObjectDescribeInfo {
  static constexpr std::string_view label = "describe";
  static std::string resolvedMethod(const Object&) { return "object"; }
};
// times must not be negative, since the cast would turn -1 into the largest size_t and the string
// could not be built.
std::string objectPing(const Object&, int times) { return std::string(static_cast<std::size_t>(times), '!'); }
struct ObjectPingInfo {
  static constexpr std::string_view label = "ping";
  static constexpr auto resolvedMethod = &objectPing;
  static const lb::ResolvedSymbolInfo& methodDocRecord() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr lb::ResolvedSymbolInfo record{"Lumo.Test.Object.ping", "https://docs.example/Object.html#v:ping"};
    return record;
  }
};

// Plain record fields.
struct PointXInfo {
  static constexpr std::string_view label = "x";
  // canConstruct is false and there is no attributeInitialValue, yet newWithAttributes<Point>(x =
  // 4) works below, so a record's field does not need a construction value.
  static constexpr bool canRead = true, canWrite = true, canReset = false, canConstruct = false;
  static int attributeRead(const Point& p) { return lb::unsafeManagedPtrGetPtr(p)->x; }
  static void attributeWrite(const Point& p, int v) { lb::unsafeManagedPtrGetPtr(p)->x = v; }
};

// The label is part of the proxy's type, so the descriptor is chosen at compile time from the
// class that the proxy is used with.
inline constexpr lb::AttrLabelProxy<"count"> count{};
inline constexpr lb::AttrLabelProxy<"label"> label{};
inline constexpr lb::AttrLabelProxy<"x"> x{};

}  // namespace

// These specializations must stand outside the unnamed namespace and before the first use that
// would instantiate the template, which here is the static_asserts below.
template <>
struct Lumo::Base::OwnAttributes<Thing> {
  using type = TypeList<ThingCountInfo>;
};
template <>
struct Lumo::Base::OwnAttributes<Object> {
  using type = TypeList<ObjectCountInfo, ObjectLabelInfo>;
};
template <>
struct Lumo::Base::OwnAttributes<Point> {
  using type = TypeList<PointXInfo>;
};
template <>
struct Lumo::Base::OwnMethods<Thing> {
  using type = TypeList<ThingDescribeInfo>;
};
template <>
struct Lumo::Base::OwnMethods<Object> {
  using type = TypeList<ObjectDescribeInfo, ObjectPingInfo>;
};

namespace {

static_assert(std::is_same_v<lb::AttrInfoFor<Thing, "count">, ThingCountInfo>);
static_assert(std::is_same_v<lb::AttrInfoFor<Object, "count">, ObjectCountInfo>);
// Two steps are checked at once: const and the reference are stripped from the type, and a label
// missing from Thing's own list is looked up on Object.
static_assert(std::is_same_v<lb::AttrInfoFor<const Thing&, "label">, ObjectLabelInfo>);
static_assert(std::is_same_v<decltype(lb::methodProxy<Thing, "ping">), const lb::MethodProxy<ObjectPingInfo>>);

TEST(Labels, NearestDeclarationWins) {
  Thing thing = lb::wrapObject<Thing>(newTestThing());
  lb::set(thing, count = 12, label = "twelve");
  EXPECT_EQ(lb::get(thing, count), 12);
  // The instance is the same and its count is still 12; the wrapper's static type alone changes
  // the answer.
  Object asObject = lb::unsafeCastTo<Object>(thing);
  EXPECT_EQ(lb::get(asObject, count), -1);  // Object's own descriptor
  EXPECT_EQ(lb::get(thing, label), "twelve");
  lb::clear(thing, label);
  EXPECT_EQ(lb::get(thing, label), std::nullopt);

  EXPECT_EQ(lb::callMethod<"describe">(thing), "thing");
  EXPECT_EQ(lb::callMethod<"describe">(asObject), "object");
  // Thing's list has no ping, so the call falls through to Object's, and 3 gives three marks.
  EXPECT_EQ(lb::callMethod<"ping">(thing, 3), "!!!");
  EXPECT_EQ(ObjectPingInfo::methodDocRecord().qualifiedName, "Lumo.Test.Object.ping");
}

TEST(Labels, NewWithAttributesForObjectsAndRecords) {
  Thing thing = lb::newWithAttributes<Thing>(count = 5, label = "five");
  EXPECT_EQ(lb::getObjectPropertyInt32(thing, "count"), 5);
  EXPECT_EQ(lb::getObjectPropertyString(thing, "label"), "five");
  EXPECT_EQ(refCount(lb::unsafeManagedPtrCastPtr(thing)), 1);

  lb::ConstructionValue<Thing> value = lb::construct<Thing>(count = 8);
  EXPECT_EQ(value.name, "count");
  EXPECT_EQ(lb::fromGValue<std::int32_t>(value.value), 8);

  Point point = lb::newWithAttributes<Point>(x = 4);
  EXPECT_EQ(lb::get(point, x), 4);
  // y was not named, so its zero shows that the record starts out zero-filled.
  EXPECT_EQ(lb::unsafeManagedPtrGetPtr(point)->y, 0);
}

}  // namespace

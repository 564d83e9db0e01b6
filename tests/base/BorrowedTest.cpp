// Borrowed wrappers: a value lent for a call is wrapped without a reference,
// and every way a program keeps it (a copy, a capture, a container, a cast, a
// conversion to an ancestor) takes a reference or copy of its own that stays
// valid after the lend ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "Fixture.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Signals.hpp"

using Lumo::Base::Borrowed;
using Lumo::Base::ManagedPtrError;
using Lumo::Base::PtrState;
using Lumo::Base::unsafeManagedPtrGetPtr;

namespace {

// Each way of keeping a borrowed Thing, run while it is lent; the kept wrapper
// is returned as an Object so that the test can use it after the lend.
struct KeepCase {
  const char* name;
  std::function<Object(const Thing&)> keep;
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class KeptCopy : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptCopy, HoldsAReferenceOfItsOwnAfterTheLend) {
  TestThing* thing = newTestThing();  // the lender's reference
  std::optional<Object> kept;
  {
    const Borrowed<Thing> lent(thing);
    EXPECT_EQ(refCount(thing), 1) << "the borrowed wrapper took a reference";
    EXPECT_EQ(lent.get().managedPtr().state(), PtrState::Borrowed);
    kept = GetParam().keep(lent.get());
    EXPECT_EQ(refCount(thing), 2);
  }
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->managedPtr().state(), PtrState::Owned);
  EXPECT_EQ(unsafeManagedPtrGetPtr(*kept), G_OBJECT(thing));

  // The lender lets go: the kept copy alone keeps the instance alive.
  ::GObject* weak = G_OBJECT(thing);
  g_object_add_weak_pointer(weak, reinterpret_cast<gpointer*>(&weak));
  g_object_unref(thing);
  ASSERT_NE(weak, nullptr);
  EXPECT_EQ(refCount(weak), 1);
  kept.reset();
  EXPECT_EQ(weak, nullptr) << "the kept copy's reference was not dropped";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KeptCopy,
    ::testing::Values(KeepCase{"copy", [](const Thing& t) -> Object { return Thing(t); }},
                      KeepCase{"ancestor", [](const Thing& t) { return Object(t); }},
                      KeepCase{"capture",
                               [](const Thing& t) {
                                 const std::function<Object()> later = [t] { return Object(t); };
                                 return later();
                               }},
                      KeepCase{"container",
                               [](const Thing& t) {
                                 std::vector<Thing> all;
                                 all.push_back(t);
                                 all.reserve(64);  // moves the element: still the copy's own block
                                 return Object(std::move(all.front()));
                               }},
                      KeepCase{"optional", [](const Thing& t) { return Object(*std::optional<Thing>(t)); }},
                      KeepCase{"cast", [](const Thing& t) { return Object(Lumo::Base::unsafeCastTo<Thing>(t)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Borrowed, CopiesOfACopyShareItsReference) {
  TestThing* thing = newTestThing();
  {
    const Borrowed<Thing> lent(thing);
    const Thing first = lent.get();
    const Thing second = first;
    EXPECT_EQ(refCount(thing), 2);
    EXPECT_EQ(second.managedPtr().useCount(), 2);
  }
  EXPECT_EQ(refCount(thing), 1);
  g_object_unref(thing);
}

TEST(Borrowed, AHandlerTakingTheEmitterAsADescendantTakesNoReference) {
  TestThing* thing = newTestThing();
  int seen = 0;
  using Form = std::function<void(const Object&)>;
  std::optional<Thing> kept;
  const Form handler = Lumo::Base::emitterAs<Thing, Form>(std::function<void(const Thing&)>([&](const Thing& t) {
    seen = refCount(unsafeManagedPtrGetPtr(t));
    kept = t;
  }));
  {
    const Borrowed<Object> lent(G_OBJECT(thing));
    handler(lent.get());
  }
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(refCount(thing), 2);  // the kept copy's own
  kept.reset();
  EXPECT_EQ(refCount(thing), 1);
  g_object_unref(thing);
}

// An object GTK lends while it still floats (one it has just made and will
// hand on after the handler, as a cell renderer's editable): whatever way the
// handler keeps it takes a plain reference, so that when the kept wrapper
// goes, GTK's floating reference still holds the object.
struct FloatingKeepCase {
  const char* name;
  std::function<void(const Floating&)> keepAndDrop;
};

void PrintTo(const FloatingKeepCase& c, std::ostream* out) { *out << c.name; }

class FloatingKeptCopy : public ::testing::TestWithParam<FloatingKeepCase> {};

TEST_P(FloatingKeptCopy, LeavesGtksFloatingReferenceAlone) {
  auto* object = static_cast<TestFloating*>(g_object_new(testFloatingGetType(), nullptr));
  ::GObject* weak = G_OBJECT(object);
  g_object_add_weak_pointer(weak, reinterpret_cast<gpointer*>(&weak));
  {
    const Borrowed<Floating> lent(object);
    GetParam().keepAndDrop(lent.get());
  }
  ASSERT_NE(weak, nullptr) << "the kept copy took GTK's floating reference and freed the object";
  EXPECT_TRUE(g_object_is_floating(object));
  EXPECT_EQ(refCount(object), 1);
  g_object_ref_sink(object);  // GTK hands it on, as to a container
  g_object_unref(object);
  EXPECT_EQ(weak, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FloatingKeptCopy,
    ::testing::Values(
        FloatingKeepCase{"copy",
                         [](const Floating& f) {
                           const Floating copy = f;
                           EXPECT_EQ(refCount(unsafeManagedPtrGetPtr(copy)), 2);
                           EXPECT_TRUE(g_object_is_floating(unsafeManagedPtrGetPtr(copy)));
                         }},
        FloatingKeepCase{"cast", [](const Floating& f) { const Floating cast = Lumo::Base::unsafeCastTo<Floating>(f); }},
        FloatingKeepCase{"optional", [](const Floating& f) { const std::optional<Floating> kept(f); }},
        FloatingKeepCase{"container",
                         [](const Floating& f) {
                           std::vector<Floating> all;
                           all.push_back(f);
                         }},
        FloatingKeepCase{"readFromAValue",
                         [](const Floating& f) {
                           const Lumo::Base::GValue value = Lumo::Base::toGValue(std::optional<Floating>(f));
                           EXPECT_TRUE(Lumo::Base::fromGValue<std::optional<Floating>>(value).has_value());
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Borrowed, ACopyOfABorrowedRecordIsACopyOfTheStructure) {
  ::GdkRectangle onStack{1, 2, 3, 4};
  std::optional<Rectangle> boxed;
  ::PlainPoint point{5, 6};
  std::optional<Point> plain;
  {
    const Borrowed<Rectangle> lentBoxed(&onStack);
    const Borrowed<Point> lentPlain(&point);
    EXPECT_EQ(unsafeManagedPtrGetPtr(lentBoxed.get()), &onStack);  // the structure itself while lent
    boxed = lentBoxed.get();
    plain = lentPlain.get();
  }
  onStack = {};  // the lender's structure goes
  point = {};
  ASSERT_TRUE(boxed && plain);
  EXPECT_NE(unsafeManagedPtrGetPtr(*boxed), &onStack);
  EXPECT_EQ(unsafeManagedPtrGetPtr(*boxed)->width, 3);
  EXPECT_EQ(unsafeManagedPtrGetPtr(*plain)->y, 6);
}

TEST(Borrowed, CannotBeHandedBackOrFreedAndNullIsAbsent) {
  TestThing* thing = newTestThing();
  {
    const Borrowed<Thing> lent(thing);
    EXPECT_THROW(Lumo::Base::disownObject(lent.get()), ManagedPtrError);
    EXPECT_THROW(Lumo::Base::handBackToFree(lent.get(), "thingFree"), ManagedPtrError);
    EXPECT_TRUE(lent.get().managedPtr().isUsable());
  }
  EXPECT_EQ(refCount(thing), 1);
  g_object_unref(thing);

  const Borrowed<Thing> none(nullptr);
  EXPECT_FALSE(none.optional().has_value());
  EXPECT_THROW(none.get("thingPoke"), Lumo::Base::NullResultError);
}

}  // namespace

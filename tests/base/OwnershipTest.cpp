// Reference counts and states of managed pointers across the wrapping,
// lending, casting and hand-back operations.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Fixture.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Utils.hpp"

using Lumo::Base::newObject;
using Lumo::Base::wrapObject;
using Lumo::Base::withNewObject;
using Lumo::Base::withTransient;
using Lumo::Base::newBoxed;
using Lumo::Base::wrapBoxed;
using Lumo::Base::newPtr;
using Lumo::Base::wrapPtr;
using Lumo::Base::disownObject;
using Lumo::Base::disownBoxed;
using Lumo::Base::handOverObject;
using Lumo::Base::handOverBoxed;
using Lumo::Base::unsafeCastTo;
using Lumo::Base::unsafeManagedPtrGetPtr;
using Lumo::Base::callocBoxedBytes;
using Lumo::Base::callerRecord;
using Lumo::Base::handBackToFree;
using Lumo::Base::PtrState;
using Lumo::Base::CastError;
using Lumo::Base::NullResultError;
using Lumo::Base::ManagedPtrError;
using Lumo::Base::Error;

namespace {

struct ObjectCase {
  const char* name;
  int (*run)(TestThing*, ::GObject*);  // returns the count observed while the wrapper lives
  int expectedWhileWrapped;
  int expectedAfter;                   // once every wrapper is gone
};

int viaNewObject(TestThing*, ::GObject* object) {
  Object wrapper = newObject<Object>(object);
  return refCount(object);
}
int viaWrapObject(TestThing*, ::GObject* object) {
  g_object_ref(object);  // the full reference the wrapper adopts
  Object wrapper = wrapObject<Object>(object);
  return refCount(object);
}
int viaCopies(TestThing*, ::GObject* object) {
  Object first = newObject<Object>(object);
  Object second = first;
  Object third = second;
  return refCount(object);
}
int viaWithNewObject(TestThing*, ::GObject* object) {
  return withNewObject<Object>(object, [&](const Object&) { return refCount(object); });
}
int viaCast(TestThing* thing, ::GObject*) {
  Object base = newObject<Object>(G_OBJECT(thing));
  Thing cast = unsafeCastTo<Thing>(base);
  EXPECT_EQ(cast.managedPtr(), base.managedPtr());
  return refCount(thing);
}
// A getter's result cast at once: the cast takes the temporary's block over,
// the one reference with it.
int viaCastOfTemporary(TestThing* thing, ::GObject*) {
  Thing cast = unsafeCastTo<Thing>(newObject<Object>(G_OBJECT(thing)));
  EXPECT_EQ(cast.managedPtr().useCount(), 1);
  return refCount(thing);
}
// A moved wrapper gives its pointer to the cast and holds none after it;
// one whose cast fails keeps its own.
int viaCastOfMoved(TestThing* thing, ::GObject* object) {
  Object plain = wrapObject<Object>(static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  EXPECT_THROW((void)unsafeCastTo<Thing>(std::move(plain)), CastError);
  EXPECT_TRUE(plain.managedPtr().isUsable());
  Object base = newObject<Object>(object);
  Thing cast = unsafeCastTo<Thing>(std::move(base));
  EXPECT_FALSE(base.managedPtr().isUsable());
  EXPECT_EQ(cast.managedPtr().peek(), static_cast<void*>(thing));
  return refCount(thing);
}
int viaDisown(TestThing*, ::GObject* object) {
  Object wrapper = newObject<Object>(object);
  Object copy = wrapper;
  ::GObject* back = disownObject(wrapper);
  EXPECT_EQ(back, object);
  EXPECT_EQ(copy.managedPtr().state(), PtrState::HandedBack);
  const int count = refCount(object);
  g_object_unref(back);  // the caller now holds the wrapper's reference
  return count;
}
int viaHandOver(TestThing*, ::GObject* object) {
  Object wrapper = newObject<Object>(object);
  ::GObject* handed = handOverObject(wrapper);
  EXPECT_TRUE(wrapper.managedPtr().isUsable());
  const int count = refCount(object);
  g_object_unref(handed);
  return count;
}

void PrintTo(const ObjectCase& c, std::ostream* out) { *out << c.name; }

class ObjectOwnership : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectOwnership, CountsWhileWrappedAndAfter) {
  const ObjectCase& c = GetParam();
  TestThing* thing = newTestThing();  // the test's own reference
  ::GObject* object = G_OBJECT(thing);
  EXPECT_EQ(c.run(thing, object), c.expectedWhileWrapped);
  EXPECT_EQ(refCount(object), c.expectedAfter);

  ::GObject* weak = object;
  g_object_add_weak_pointer(object, reinterpret_cast<gpointer*>(&weak));
  g_object_unref(object);
  EXPECT_EQ(weak, nullptr) << "the instance outlived its last reference";
}

// The test holds one reference throughout.
INSTANTIATE_TEST_SUITE_P(
    Operations, ObjectOwnership,
    ::testing::Values(ObjectCase{"newObject", viaNewObject, 2, 1},
                      ObjectCase{"wrapObject", viaWrapObject, 2, 1},
                      ObjectCase{"copiesShareOneReference", viaCopies, 2, 1},
                      ObjectCase{"withNewObject", viaWithNewObject, 2, 1},
                      ObjectCase{"castSharesTheReference", viaCast, 2, 1},
                      ObjectCase{"castOfATemporaryTakesItsReference", viaCastOfTemporary, 2, 1},
                      ObjectCase{"castOfAMovedWrapperTakesItsReference", viaCastOfMoved, 2, 1},
                      ObjectCase{"disownHandsTheReferenceBack", viaDisown, 2, 1},
                      ObjectCase{"handOverAddsAReference", viaHandOver, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Floating, SunkOnceWhateverTheNumberOfWrappers) {
  auto* object = static_cast<::GObject*>(g_object_new(testFloatingGetType(), nullptr));
  ASSERT_TRUE(g_object_is_floating(object));
  {
    Floating first = newObject<Floating>(reinterpret_cast<TestFloating*>(object));
    EXPECT_FALSE(g_object_is_floating(object));
    EXPECT_EQ(refCount(object), 1);
    Floating second = newObject<Floating>(reinterpret_cast<TestFloating*>(object));
    EXPECT_EQ(refCount(object), 2);
  }
  // The wrappers took the floating reference and their own: nothing is left.
}

TEST(Floating, AdoptedFloatingResultIsSunkWithoutANewReference) {
  auto* object = static_cast<::GObject*>(g_object_new(testFloatingGetType(), nullptr));
  g_object_ref(object);  // the test's own, so the count can be read afterwards
  {
    Floating adopted = wrapObject<Floating>(reinterpret_cast<TestFloating*>(object));
    EXPECT_FALSE(g_object_is_floating(object));
    EXPECT_EQ(refCount(object), 2);
  }
  EXPECT_EQ(refCount(object), 1);
  g_object_unref(object);
}

TEST(Copies, WrappersMadeAndDroppedOnDifferentThreads) {
  // Control blocks are recycled per thread: a block freed on another thread
  // than the one that made it must still release its object exactly once,
  // also past the number of blocks a thread keeps.
  const int count = static_cast<int>(Lumo::Base::detail::keptBlocks) + 44;
  TestThing* raw = newTestThing();
  std::vector<Thing> made;
  std::thread maker([&] {
    for (int i = 0; i < count; ++i) made.push_back(newObject<Thing>(raw));
  });
  maker.join();
  EXPECT_EQ(refCount(raw), count + 1);
  std::thread dropper([moved = std::move(made)]() mutable { moved.clear(); });
  dropper.join();
  // Let go off the main thread, the references go when the main context runs.
  EXPECT_EQ(refCount(raw), count + 1);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(refCount(raw), 1);
  for (int i = 0; i < count; ++i) Thing again = newObject<Thing>(raw);
  EXPECT_EQ(refCount(raw), 1);
  g_object_unref(raw);
}

TEST(Copies, ThreadsThatEndGiveTheBlocksTheyKeptBack) {
  // Each short-lived thread fills its cache by letting go of wrappers; when
  // it ends, the blocks go back to the heap rather than with the thread.
  const std::size_t before = Lumo::Base::detail::outstandingBlocks();
  TestThing* raw = newTestThing();
  for (int round = 0; round < 20; ++round) {
    std::thread([raw] {
      std::vector<Thing> made;
      for (int i = 0; i < 5000; ++i) made.push_back(newObject<Thing>(raw));
    }).join();
  }
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(refCount(raw), 1);
  EXPECT_EQ(Lumo::Base::detail::outstandingBlocks(), before);
  g_object_unref(raw);
}

TEST(Copies, AThreadKeepsTheBlocksOfTheMostWrappersItHadAlive) {
  // Far more wrappers than the least a thread keeps, let go and made again:
  // the second round takes every block from the thread's cache, none from
  // the heap, and they all go back to it when the thread ends. The thread
  // holds GTK's main context, so that it releases each object itself.
  if (Lumo::Base::detail::keptBlocks == 0) GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
  const std::size_t before = Lumo::Base::detail::outstandingBlocks();
  TestThing* raw = newTestThing();
  std::thread([raw, before] {
    ASSERT_TRUE(g_main_context_acquire(nullptr));
    const std::size_t count = 3 * Lumo::Base::detail::keptBlocks + 100;
    std::vector<Thing> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(newObject<Thing>(raw));
    made.clear();
    const std::size_t kept = Lumo::Base::detail::outstandingBlocks();
    EXPECT_GE(kept, before + count);
    for (std::size_t i = 0; i < count; ++i) made.push_back(newObject<Thing>(raw));
    EXPECT_EQ(Lumo::Base::detail::outstandingBlocks(), kept);
    made.clear();
    g_main_context_release(nullptr);
  }).join();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(refCount(raw), 1);
  EXPECT_EQ(Lumo::Base::detail::outstandingBlocks(), before);
  g_object_unref(raw);
}

TEST(Cast, WrongClassFailsNamingBothTypes) {
  Object plain = wrapObject<Object>(static_cast<::GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  try {
    (void)unsafeCastTo<Thing>(plain);
    FAIL() << "the cast succeeded";
  } catch (const CastError& e) {
    EXPECT_EQ(e.operation(), "unsafeCastTo");
    EXPECT_NE(std::string(e.what()).find("GObject"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("LumoTestThing"), std::string::npos);
  }
}

TEST(Wrapping, NullPointersAreRefused) {
  EXPECT_THROW(newObject<Object>(nullptr), NullResultError);
  EXPECT_THROW(wrapObject<Object>(nullptr), NullResultError);
  EXPECT_THROW(newBoxed<Rectangle>(nullptr), NullResultError);
  EXPECT_THROW(wrapPtr<Point>(nullptr), NullResultError);
}

TEST(Transient, LentWrapperFailsAfterItsRun) {
  ::GdkRectangle lent{1, 2, 3, 4};
  std::optional<Rectangle> kept;
  withTransient<Rectangle>(&lent, [&](const Rectangle& r) {
    EXPECT_EQ(unsafeManagedPtrGetPtr(r), &lent);  // the structure itself, not a copy
    withTransient<Rectangle>(&lent, [](const Rectangle& inner) { EXPECT_TRUE(inner.managedPtr().isUsable()); });
    EXPECT_TRUE(r.managedPtr().isUsable());  // an inner run ends only its own wrapper
    EXPECT_THROW(disownBoxed(r), ManagedPtrError);  // lent, not owned: GTK frees it
    kept = r;
  });
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->managedPtr().state(), PtrState::Expired);
  try {
    (void)unsafeManagedPtrGetPtr(*kept, "getRectangleX");
    FAIL() << "an expired wrapper gave its pointer";
  } catch (const ManagedPtrError& e) {
    EXPECT_EQ(e.operation(), "getRectangleX");
  }
  EXPECT_THROW(disownBoxed(*kept), ManagedPtrError);
}

TEST(Transient, ExpiresWhenTheRunThrows) {
  ::GdkRectangle lent{};
  std::optional<Rectangle> kept;
  EXPECT_THROW(withTransient<Rectangle>(&lent,
                                        [&](const Rectangle& r) {
                                          kept = r;
                                          throw Error("handler", "failed");
                                        }),
               Error);
  EXPECT_EQ(kept->managedPtr().state(), PtrState::Expired);
}

TEST(Boxed, NewCopiesWrapAdoptsDisownHandsBack) {
  ::GdkRectangle source{1, 2, 3, 4};
  Rectangle copy = newBoxed<Rectangle>(&source);
  ::GdkRectangle* inside = unsafeManagedPtrGetPtr(copy);
  EXPECT_NE(inside, &source);
  inside->x = 99;
  EXPECT_EQ(source.x, 1);

  Rectangle adopted = wrapBoxed<Rectangle>(callocBoxedBytes<Rectangle>());
  Rectangle shared = adopted;
  ::GdkRectangle* back = disownBoxed(adopted);
  EXPECT_THROW(unsafeManagedPtrGetPtr(shared), ManagedPtrError);
  g_boxed_free(GDK_TYPE_RECTANGLE, back);

  Rectangle handed = newBoxed<Rectangle>(&source);
  ::GdkRectangle* own = handOverBoxed(handed);
  EXPECT_NE(own, unsafeManagedPtrGetPtr(handed));
  EXPECT_EQ(own->width, 3);
  g_boxed_free(GDK_TYPE_RECTANGLE, own);
}

TEST(Boxed, ZeroRecordsAreReleasedByTheirOwnFree) {
  // GdkRectangle is freed with g_free, GdkRGBA with g_slice_free: one
  // allocator cannot serve both (GSlice's checker aborts on a mismatch).
  {
    Rectangle r = wrapBoxed<Rectangle>(callocBoxedBytes<Rectangle>());
    EXPECT_EQ(unsafeManagedPtrGetPtr(r)->width, 0);
  }
  {
    Rgba c = wrapBoxed<Rgba>(callocBoxedBytes<Rgba>());
    EXPECT_EQ(unsafeManagedPtrGetPtr(c)->alpha, 0.0);
  }
}

TEST(Boxed, ACallerRecordLivesInItsWrappersBlockAndIsHandedBackAsACopy) {
  // A record GTK fills for the caller (an iterator, a rectangle) is held in
  // the wrapper's own block: zero-filled, shared by copies, gone with the
  // last; handed back, it gives a copy that the type's own free takes, and
  // every copy of the wrapper sees it given.
  Rectangle held = callerRecord<Rectangle>();
  ::GdkRectangle* inside = unsafeManagedPtrGetPtr(held);
  EXPECT_EQ(inside->x + inside->y + inside->width + inside->height, 0);
  inside->width = 7;
  const Rectangle shared = held;
  EXPECT_EQ(unsafeManagedPtrGetPtr(shared), inside);
  ::GdkRectangle* back = disownBoxed(held);
  EXPECT_NE(back, inside);
  EXPECT_EQ(back->width, 7);
  EXPECT_THROW(unsafeManagedPtrGetPtr(shared), ManagedPtrError);
  g_boxed_free(GDK_TYPE_RECTANGLE, back);
  // A free method takes the copy too.
  Rectangle freed = callerRecord<Rectangle>();
  g_boxed_free(GDK_TYPE_RECTANGLE, handBackToFree(freed, "gdk_rectangle_free"));
  EXPECT_THROW(unsafeManagedPtrGetPtr(freed), ManagedPtrError);
}

TEST(Boxed, CallerRecordsGoBackToTheHeapWithTheThreadThatLetThemGo) {
  // Held blocks are kept and given back by a cache of their own, beside
  // the plain blocks', past the number a thread keeps and at its end.
  const std::size_t before = Lumo::Base::detail::outstandingBlocks();
  for (int round = 0; round < 4; ++round) {
    std::thread([] {
      std::vector<Rectangle> made;
      for (std::size_t i = 0; i < Lumo::Base::detail::keptBlocks + 44; ++i) made.push_back(callerRecord<Rectangle>());
      made.clear();
      for (int i = 0; i < 100; ++i) Rectangle again = callerRecord<Rectangle>();
    }).join();
  }
  EXPECT_EQ(Lumo::Base::detail::outstandingBlocks(), before);
}

TEST(Plain, CopyAndReleaseGoThroughTheRecord) {
  PlainPoint source{5, 6};
  Point copy = newPtr<Point>(&source);
  EXPECT_NE(unsafeManagedPtrGetPtr(copy), &source);
  EXPECT_EQ(unsafeManagedPtrGetPtr(copy)->y, 6);
  Point adopted = wrapPtr<Point>(Point::zeroAllocation());
  EXPECT_EQ(unsafeManagedPtrGetPtr(adopted)->x, 0);
}

TEST(Equality, SameInstanceMeansEqual) {
  TestThing* thing = newTestThing();
  Thing a = newObject<Thing>(thing);
  Thing b = newObject<Thing>(thing);
  Thing other = wrapObject<Thing>(newTestThing());
  EXPECT_EQ(a.managedPtr(), b.managedPtr());
  EXPECT_FALSE(a.managedPtr() == other.managedPtr());
  g_object_unref(thing);
}

}  // namespace

// C function pointers and handler cells made from C++ handlers: values at the
// C widths in both directions, release on demand and during the handler's own
// run, and the ending of the program when a handler throws.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Trampolines.hpp"

namespace {

using Lumo::Base::CHandler;
using Lumo::Base::liveFunPtrCount;
using Lumo::Base::makeFunPtr;
using Lumo::Base::safeFreeFunPtr;

template <class Fp>
void testEntry(ffi_cif*, void* result, void** arguments, void* handle) noexcept {
  Lumo::Base::runEntryPoint<Fp>("testEntry", result, arguments, handle);
}

template <class Fp>
Fp make(CHandler<Fp> handler) {
  return makeFunPtr<Fp>(testEntry<Fp>, "test", std::move(handler));
}

TEST(Trampoline, ArgumentsAndResultsKeepTheirCWidths) {
  using SignedFp = gint (*)(gint, guint, gpointer);
  using WideFp = GType (*)(gsize, gint64, gdouble);
  using ByteFp = gboolean (*)(guint8, gint16);

  gint seenSigned = 0;
  guint seenUnsigned = 0;
  gpointer seenPointer = nullptr;
  auto* highAddress = reinterpret_cast<gpointer>(std::uintptr_t{0xffff'8000'1234'5678});
  SignedFp s = make<SignedFp>([&](gint a, guint b, gpointer p) {
    seenSigned = a;
    seenUnsigned = b;
    seenPointer = p;
    return -1;
  });
  EXPECT_EQ(s(INT32_MIN, UINT32_MAX, highAddress), -1);
  EXPECT_EQ(seenSigned, INT32_MIN);
  EXPECT_EQ(seenUnsigned, UINT32_MAX);
  EXPECT_EQ(seenPointer, highAddress);

  gsize seenSize = 0;
  WideFp w = make<WideFp>([&](gsize n, gint64 m, gdouble d) -> GType {
    seenSize = n;
    return static_cast<GType>(m) + static_cast<GType>(d);
  });
  EXPECT_EQ(w(gsize{1} << 40, gint64{1} << 36, 2.0), (GType{1} << 36) + 2);
  EXPECT_EQ(seenSize, gsize{1} << 40);

  ByteFp b = make<ByteFp>([](guint8 x, gint16 y) -> gboolean { return x == 255 && y == -2 ? 2 : 0; });
  EXPECT_EQ(b(255, -2), 2);

  for (void* fp : {reinterpret_cast<void*>(s), reinterpret_cast<void*>(w), reinterpret_cast<void*>(b)}) {
    safeFreeFunPtr(fp);
  }
}

TEST(Trampoline, EachMakerRunGivesItsOwnPointer) {
  using Fp = gint (*)();
  const auto before = liveFunPtrCount();
  Fp one = make<Fp>([] { return 1; });
  Fp two = make<Fp>([] { return 2; });
  EXPECT_NE(one, two);
  EXPECT_EQ(liveFunPtrCount(), before + 2);
  safeFreeFunPtr(reinterpret_cast<void*>(one));
  EXPECT_EQ(two(), 2);
  safeFreeFunPtr(reinterpret_cast<void*>(two));
  EXPECT_EQ(liveFunPtrCount(), before);
  safeFreeFunPtr(nullptr);
  Lumo::Base::safeFreeFunPtrPtr(nullptr);
  EXPECT_EQ(liveFunPtrCount(), before);
}

// Turns GTK's main context, where what was released during its own run goes.
void turnMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Released during its run (a destroy notification), a pointer stays whole
// and callable (GTK may call it again before the C call that ran it returns)
// until the main context turns; released as run once, its handler goes when
// the run ends.
TEST(Trampoline, ReleaseDuringItsOwnRunWaitsForTheMainContext) {
  using Fp = gint (*)(gint);
  turnMainContext();
  const auto before = liveFunPtrCount();
  auto state = std::make_shared<int>(41);
  std::weak_ptr<int> watch = state;
  auto self = std::make_shared<Fp>(nullptr);
  const Fp fp = *self = make<Fp>([self = self.get(), state](gint x) {
    if (x == 1) safeFreeFunPtr(reinterpret_cast<void*>(*self));
    // The handler and its captures are still whole after the release.
    return *state + x;
  });
  EXPECT_EQ(fp(1), 42);
  EXPECT_EQ(fp(2), 43);
  EXPECT_EQ(liveFunPtrCount(), before + 1);

  Fp* cell = g_new0(Fp, 1);
  *cell = make<Fp>([cell, state = std::move(state)](gint x) {
    Lumo::Base::maybeReleaseFunPtr(cell);
    return *state + x;
  });
  EXPECT_EQ((*cell)(2), 43);
  EXPECT_EQ(liveFunPtrCount(), before + 1);
  EXPECT_FALSE(watch.expired());
  turnMainContext();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(liveFunPtrCount(), before);
}

TEST(TrampolineDeathTest, AnExceptionInAHandlerEndsTheProgramWithTheEntrySite) {
  using Fp = void (*)();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Fp fp = make<Fp>([] { throw Lumo::Base::Error("handlerOperation", "the handler failed"); });
        fp();
      },
      "uncaught exception in C callback testEntry: Lumo::Base::Error: handlerOperation: the handler failed");
}

// The report names what was thrown as the program's source does, whatever threw it.
struct OutOfStock : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(TrampolineDeathTest, TheReportNamesTheTypeOfWhatWasThrown) {
  using Fp = void (*)();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Fp fp = make<Fp>([] { throw std::runtime_error("the file is gone"); });
        fp();
      },
      "testEntry: std::runtime_error: the file is gone\n");
  EXPECT_DEATH(
      {
        Fp fp = make<Fp>([] { throw OutOfStock("no more widgets"); });
        fp();
      },
      "testEntry: \\(anonymous namespace\\)::OutOfStock: no more widgets\n");
  EXPECT_DEATH(
      {
        Fp fp = make<Fp>([] { throw Lumo::Base::NullResultError("labelGetText", "nothing set"); });
        fp();
      },
      "testEntry: Lumo::Base::NullResultError: labelGetText: ");
  EXPECT_DEATH(
      {
        Fp fp = make<Fp>([] { throw 7; });
        fp();
      },
      "testEntry: int \\(not a std::exception: no message\\)");
}

// Handler cells: GTK calls a fixed entry point with the cell as user data.
using CellFp = gint (*)(gint, gpointer);

extern "C" gint cellEntry(gint x, gpointer cell) noexcept {
  return Lumo::Base::runHandlerCell<CellFp>("cellEntry", cell, x, cell);
}

TEST(HandlerCell, RunsItsHandlerUntilReleasedAndThenFreesItsCaptures) {
  const auto before = liveFunPtrCount();
  auto state = std::make_shared<int>(40);
  std::weak_ptr<int> watch = state;
  void* cell = Lumo::Base::newHandlerCell<CellFp>([state = std::move(state)](gint x, gpointer) { return *state + x; });
  EXPECT_EQ(liveFunPtrCount(), before + 1);
  EXPECT_EQ(cellEntry(1, cell), 41);
  EXPECT_EQ(cellEntry(2, cell), 42);
  Lumo::Base::releaseHandlerCellNotify(cell);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(liveFunPtrCount(), before);
  Lumo::Base::releaseHandlerCell(nullptr);
  Lumo::Base::releaseHandlerCellNotify(nullptr);
}

// A one-shot cell goes when its run ends; a cell released during its own run
// (a filter replaced from inside itself) stays whole and callable until GTK's
// main context turns, however often it is released and called meanwhile,
// and one running again then waits for the end of that run.
TEST(HandlerCell, OneShotsGoAfterTheirRunAndMidRunReleasesAtTheMainContext) {
  turnMainContext();
  const auto before = liveFunPtrCount();
  auto state = std::make_shared<int>(41);
  std::weak_ptr<int> watch = state;
  void* oneShot = Lumo::Base::newHandlerCell<CellFp>(
      [state](gint x, gpointer) { return *state + x; }, Lumo::Base::CellLifetime::OneShot);
  EXPECT_EQ(cellEntry(1, oneShot), 42);
  EXPECT_EQ(liveFunPtrCount(), before);

  std::size_t midRun = 0;
  void* self = Lumo::Base::newHandlerCell<CellFp>([state = std::move(state), &midRun](gint x, gpointer cell) {
    if (x == 0) return -1;
    if (x == 3) {
      turnMainContext();  // a nested main loop inside a run keeps the cell
      return *state;
    }
    Lumo::Base::releaseHandlerCell(cell);
    Lumo::Base::releaseHandlerCell(cell);
    midRun = liveFunPtrCount();
    return *state + cellEntry(0, cell);
  });
  EXPECT_EQ(cellEntry(1, self), 40);
  EXPECT_EQ(midRun, before + 1);
  EXPECT_EQ(cellEntry(2, self), 40) << "a released cell called again before the main context turned";
  EXPECT_EQ(cellEntry(3, self), 41);
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(liveFunPtrCount(), before + 1);
  turnMainContext();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(liveFunPtrCount(), before);
}

// A cell released while it does not run goes at once, once whatever the
// number of releases; so does a one-shot cell its caller releases before any
// run (GTK never called).
TEST(HandlerCell, RunlessReleasesFreeTheCellAtOnce) {
  const auto before = liveFunPtrCount();
  auto state = std::make_shared<int>(41);
  std::weak_ptr<int> watch = state;
  void* idle = Lumo::Base::newHandlerCell<CellFp>([state](gint x, gpointer) { return *state + x; });
  EXPECT_EQ(cellEntry(1, idle), 42);
  Lumo::Base::releaseHandlerCell(idle);
  EXPECT_EQ(liveFunPtrCount(), before);

  void* unrun = Lumo::Base::newHandlerCell<CellFp>([state = std::move(state)](gint x, gpointer) { return *state + x; },
                                                   Lumo::Base::CellLifetime::OneShot);
  EXPECT_EQ(liveFunPtrCount(), before + 1);
  Lumo::Base::releaseHandlerCell(unrun);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(liveFunPtrCount(), before);
}

TEST(HandlerCellDeathTest, AnExceptionOrAMissingCellEndsTheProgramWithTheEntrySite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        void* cell = Lumo::Base::newHandlerCell<CellFp>(
            [](gint, gpointer) -> gint { throw Lumo::Base::Error("handlerOperation", "the handler failed"); });
        cellEntry(0, cell);
      },
      "uncaught exception in C callback cellEntry: Lumo::Base::Error: handlerOperation: the handler failed");
  EXPECT_DEATH(cellEntry(0, nullptr), "cellEntry: .*without its handler");
}

}  // namespace

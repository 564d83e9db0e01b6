// Result checks, optionals and the call chain carried by runtime failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Utils.hpp"

using Lumo::Base::CallSite;
using Lumo::Base::CallFrame;
using Lumo::Base::checkUnexpectedReturnNULL;
using Lumo::Base::checkUnexpectedNothing;
using Lumo::Base::convertIfNonNull;
using Lumo::Base::convertFunPtrIfNonNull;
using Lumo::Base::whenJust;
using Lumo::Base::maybeM;
using Lumo::Base::callocMem;
using Lumo::Base::freeMem;
using Lumo::Base::copyBytes;
using Lumo::Base::callocBytes;
using Lumo::Base::NullResultError;
using Lumo::Base::Error;

namespace {

// The tests below open frames for these fixed sites, so the path, line and column in a report are
// known beforehand.
constexpr CallSite outerSite{"buttonNew", "Lumo.Gtk.Objects.Button", "Lumo/Gtk/Objects/Button.cpp", 120, 5};
constexpr CallSite innerSite{"checkUnexpectedReturnNULL", "Lumo.Gtk.Objects.Button", "Lumo/Gtk/Objects/Button.cpp",
                             131, 3};

TEST(CheckUnexpectedReturnNULL, PassesValuesAndRaisesForNullWithTheChain) {
  int cell = 0;
  EXPECT_NO_THROW(checkUnexpectedReturnNULL("buttonNew", &cell));
  // Frames are open from their declaration to the end of their scope, so `inner`, declared second,
  // is the newest and comes first in the chain.
  CallFrame outer(outerSite);
  CallFrame inner(innerSite);
  try {
    checkUnexpectedReturnNULL("buttonNew", nullptr);
    FAIL() << "NULL passed";
  } catch (const NullResultError& e) {
    EXPECT_EQ(e.operation(), "buttonNew");
    // Two records, not three: an open frame already stands for the check, so it adds none of its
    // own. With no frame open it does, as a later test shows.
    ASSERT_EQ(e.callChain().size(), 2u);
    EXPECT_EQ(e.callChain()[0].callee, "checkUnexpectedReturnNULL");  // newest first
    EXPECT_EQ(e.callChain()[1].callee, "buttonNew");
    const std::string report = e.report();
    EXPECT_NE(report.find("buttonNew: unexpected NULL result"), std::string::npos) << report;
    EXPECT_NE(report.find("buttonNew, called at Lumo/Gtk/Objects/Button.cpp:120:5 in lumo-gtk-3.0.43:Lumo.Gtk.Objects.Button"),
              std::string::npos)
        << report;
  }
}

TEST(CallSite, HereRecordsTheSourcePosition) {
  // The line check counts back from its own position, so it must stay directly below this
  // declaration. The end column is the start plus the length of the callee's name, 10 for
  // "widgetShow".
  constexpr CallSite site = CallSite::here("widgetShow", "Lumo.Gtk.Objects.Widget");
  EXPECT_EQ(site.line, static_cast<std::uint32_t>(__LINE__ - 1));
  EXPECT_NE(std::string_view(site.path).find("UtilsTest.cpp"), std::string_view::npos);
  EXPECT_EQ(site.endColumn(), site.column + 10);
}

TEST(CheckUnexpectedReturnNULL, ChainHoldsTheCheckAndTheFramesStillOpen) {
  {
    // This frame closes with its block, before the check runs, so it must be missing from the
    // chain.
    CallFrame frame(outerSite);
  }
  try {
    // The expected line is worked out further down as six lines above the comparison; adding or
    // removing a line in between breaks the test.
    checkUnexpectedReturnNULL("translateFunc", nullptr);
    FAIL() << "NULL passed";
  } catch (const NullResultError& e) {
    // Called outside any unit: the check's own record, at this file's line.
    ASSERT_EQ(e.callChain().size(), 1u);
    EXPECT_EQ(e.callChain()[0].callee, "checkUnexpectedReturnNULL");
    EXPECT_EQ(e.callChain()[0].line, static_cast<std::uint32_t>(__LINE__ - 6));
    EXPECT_NE(std::string_view(e.callChain()[0].path).find("UtilsTest.cpp"), std::string_view::npos);
  }
}

TEST(CheckUnexpectedNothing, GivesThePresentValueOrFailsNamingTheGetter) {
  EXPECT_EQ(checkUnexpectedNothing("getButtonLabel", [] { return std::optional<std::string>("OK"); }), "OK");
  try {
    // The getter runs and gives an empty optional, which is reported with the same error type as a
    // NULL result, under the getter's name.
    checkUnexpectedNothing("getButtonLabel", [] { return std::optional<std::string>(); });
    FAIL();
  } catch (const NullResultError& e) {
    EXPECT_EQ(e.operation(), "getButtonLabel");
  }
}

TEST(Optionals, ConversionsRunOnlyOnPresentValues) {
  // Counts the conversions, which shows that an absent value never reaches the function.
  int runs = 0;
  auto convert = [&](int* p) {
    ++runs;
    return *p * 2;
  };
  int value = 21;
  EXPECT_EQ(convertIfNonNull(static_cast<int*>(nullptr), convert), std::nullopt);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(convertIfNonNull(&value, convert), 42);
  EXPECT_EQ(runs, 1);

  void (*noFunction)() = nullptr;
  EXPECT_FALSE(convertFunPtrIfNonNull(noFunction, [](auto) { return 1; }).has_value());

  whenJust(std::optional<int>(), [&](int) { ++runs; });
  // The empty optional left `runs` at 1; this one adds its value, 1 + 3 = 4.
  whenJust(std::optional<int>(3), [&](int n) { runs += n; });
  EXPECT_EQ(runs, 4);
  // The first argument is the result for an empty optional, given back without calling the
  // function; with 8 present the function gives 9.
  EXPECT_EQ(maybeM(-1, std::optional<int>(), [](int n) { return n; }), -1);
  EXPECT_EQ(maybeM(-1, std::optional<int>(8), [](int n) { return n + 1; }), 9);
}

TEST(Memory, BlocksComeFromGLibAndNullIsFreeable) {
  auto* cell = callocMem<void*>();
  EXPECT_EQ(*cell, nullptr);
  freeMem(cell);
  freeMem(nullptr);
  const char source[] = "abc";
  // sizeof counts the terminating zero, so 4 bytes are copied and the copy is a complete C string.
  auto* copy = static_cast<char*>(copyBytes(sizeof source, source));
  EXPECT_STREQ(copy, "abc");
  g_free(copy);
  // A null source with a nonzero size is refused before anything is read from it.
  EXPECT_THROW(copyBytes(4, nullptr), NullResultError);
  auto* block = static_cast<unsigned char*>(callocBytes(16));
  EXPECT_EQ(block[15], 0);
  freeMem(block);
}

TEST(CallocBoxedBytes, RefusesTypesItCannotAllocate) {
  try {
    (void)Lumo::Base::detail::callocBoxed(G_TYPE_OBJECT, 8);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.operation(), "callocBoxedBytes");
  }
  // A reference-counting boxed copy would hand back the zero block itself.
  static const ::GType shared = g_boxed_type_register_static(
      "LumoTestShared", [](gpointer p) { return p; }, [](gpointer) {});
  // The refusal must hold for a small and a large record, since the zeros to copy are placed
  // differently by size.
  for (const std::size_t size : {64, 4096}) EXPECT_THROW(Lumo::Base::detail::callocBoxed(shared, size), Error) << size;
}

// A record of any size comes zero-filled from its type's own copy, whether
// the zeros it copies fit on the stack or not (the copy reads all `size`).
TEST(CallocBoxedBytes, RecordsOfEverySizeAreZeroFilledCopies) {
  // The copy callback receives only a pointer and can't capture, so the size reaches it through
  // this static, which must be set before each callocBoxed call.
  static std::size_t copied = 0;
  static const ::GType sized = g_boxed_type_register_static(
      "LumoTestSized", [](gpointer p) { return g_memdup2(p, copied); }, g_free);
  // The sizes lie on both sides of 256 and right at it, with one far above.
  for (const std::size_t size : {1, 32, 255, 256, 257, 4096}) {
    copied = size;
    auto* record = static_cast<unsigned char*>(Lumo::Base::detail::callocBoxed(sized, size));
    ASSERT_NE(record, nullptr) << size;
    EXPECT_EQ(std::count(record, record + size, 0), static_cast<std::ptrdiff_t>(size)) << size;
    // The record belongs to its boxed type and goes back through that type's free function, here
    // g_free.
    g_boxed_free(sized, record);
  }
}

}  // namespace

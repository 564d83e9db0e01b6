// GError raised from a C call's error cell and caught by its domain.
#include <gtest/gtest.h>

#include "Lumo/Base/GError.hpp"

using Lumo::Base::propagateGError;
using Lumo::Base::catchGErrorJustDomain;

namespace {

// The type chosen for catchGErrorJustDomain names the domain to catch in errorDomain, and the
// handler gets the error's code as this type. The string must equal the quark that failingCall
// uses.
struct BuilderError {
  static constexpr std::string_view errorDomain = "lumo-test-builder-error-quark";
  static BuilderError toEnum(std::int32_t code) { return BuilderError{code}; }
  std::int32_t code;
};
struct OtherError {
  static constexpr std::string_view errorDomain = "lumo-test-other-error-quark";
  static OtherError toEnum(std::int32_t code) { return OtherError{code}; }
  std::int32_t code;
};

// A C function that fails: it sets the cell and returns a value to be ignored.
int failingCall(::GError** error) {
  g_set_error_literal(error, g_quark_from_static_string("lumo-test-builder-error-quark"), 3, "no such object");
  // The value is arbitrary: once the cell is set, the result must not reach the caller.
  return 12345;
}

TEST(PropagateGError, RaisesTheCellsErrorAndIgnoresTheResult) {
  try {
    (void)propagateGError(failingCall);
    FAIL() << "the error was not raised";
  } catch (const Lumo::Base::GError& e) {
    EXPECT_EQ(e.domainName(), "lumo-test-builder-error-quark");
    EXPECT_EQ(e.code(), 3);
    EXPECT_EQ(e.gerrorMessage(), "no such object");
  }
  // When the cell stays null, the function's own result is passed on.
  EXPECT_EQ(propagateGError([](::GError**) { return 7; }), 7);
}

TEST(CatchGErrorJustDomain, MatchingDomainIsHandledOthersPassThrough) {
  const int handled = catchGErrorJustDomain<BuilderError>(
      [] { return propagateGError(failingCall); },
      [](BuilderError code, const std::string& message) {
        EXPECT_EQ(message, "no such object");
        return code.code;
      });
  // The domains match, so the handler runs and its return value, the code 3, becomes the result of
  // the whole call.
  EXPECT_EQ(handled, 3);
  // Here the domains differ: the handler returning 0 is passed over and the original GError goes
  // on to the caller.
  EXPECT_THROW(catchGErrorJustDomain<OtherError>([] { return propagateGError(failingCall); },
                                                 [](OtherError, const std::string&) { return 0; }),
               Lumo::Base::GError);
}

}  // namespace

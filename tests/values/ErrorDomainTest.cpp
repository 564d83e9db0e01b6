// The seven GError domains: errors raised through propagateGError are caught
// by their own domain only.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/GError.hpp"
#include "Lumo/Gtk/Enums.hpp"

using namespace Lumo::Gtk;
using Lumo::Base::propagateGError;

namespace {

// Raises through the real path: the callback fills the slot with g_set_error_literal, and
// propagateGError turns the filled slot into a C++ exception. The 0 it returns is not used.
[[noreturn]] void raise(GQuark domain, int code, const char* message) {
  propagateGError([&](::GError** error) {
    g_set_error_literal(error, domain, code, message);
    return 0;
  });
  // Keeps the promise of [[noreturn]], since returning from such a function is undefined
  // behaviour. A std::logic_error cannot be mistaken for the GError a test waits for.
  throw std::logic_error("propagateGError did not raise");
}

}  // namespace

TEST(ErrorDomain, DomainNamesAreGtksQuarks) {
  EXPECT_EQ(Lumo::Base::errorDomainName(BuilderErrorInvalidId), g_quark_to_string(GTK_BUILDER_ERROR));
  // No member is named for 99; the domain name comes from the type and not from the code.
  EXPECT_EQ(Lumo::Base::errorDomainName(AnotherBuilderError(99)), "gtk-builder-error-quark");
  // The std::string makes this a comparison of characters; EXPECT_EQ compares two C strings by
  // address.
  EXPECT_EQ(std::string(CssProviderError::errorDomain), g_quark_to_string(GTK_CSS_PROVIDER_ERROR));
  EXPECT_EQ(std::string(FileChooserError::errorDomain), g_quark_to_string(GTK_FILE_CHOOSER_ERROR));
  EXPECT_EQ(std::string(IconThemeError::errorDomain), g_quark_to_string(GTK_ICON_THEME_ERROR));
  EXPECT_EQ(std::string(PrintError::errorDomain), g_quark_to_string(GTK_PRINT_ERROR));
  EXPECT_EQ(std::string(RecentChooserError::errorDomain), g_quark_to_string(GTK_RECENT_CHOOSER_ERROR));
  EXPECT_EQ(std::string(RecentManagerError::errorDomain), g_quark_to_string(GTK_RECENT_MANAGER_ERROR));
}

TEST(ErrorDomain, CatchConvertsTheCodeOfItsOwnDomain) {
  // Code 13 arrives as BuilderErrorInvalidId, and what the handler returns becomes the result of
  // the whole call.
  const auto result = catchBuilderError([]() -> std::string { raise(GTK_BUILDER_ERROR, 13, "bad id"); },
                                        [](BuilderError code, const std::string& message) {
                                          return Lumo::Base::Show<BuilderError>::show(code) + ": " + message;
                                        });
  EXPECT_EQ(result, "BuilderErrorInvalidId: bad id");

  // The handle form takes the handler first and the body second. 42 has no member, so it arrives
  // as the catch-all that keeps the number.
  const auto unknown = handleRecentManagerError(
      [](RecentManagerError code, const std::string&) { return code; },
      []() -> RecentManagerError { raise(GTK_RECENT_MANAGER_ERROR, 42, "?"); });
  EXPECT_EQ(unknown, AnotherRecentManagerError(42));

  // Nothing is raised, so the body's 5 comes back and not the handler's 0.
  EXPECT_EQ(catchIconThemeError([] { return 5; }, [](IconThemeError, const std::string&) { return 0; }), 5);
}

TEST(ErrorDomain, ErrorsOfOtherDomainsPassThroughUnchanged) {
  struct Case {
    GQuark domain;
    const char* what;
  };
  // One domain belongs to GLib and one to GTK. Both cases raise code 3, so a match on the code
  // alone would show up here.
  const Case foreign[] = {{G_FILE_ERROR, "file error"}, {GTK_PRINT_ERROR, "another GTK domain"}};
  for (const Case& c : foreign) {
    try {
      catchCssProviderError([&]() -> int { raise(c.domain, 3, c.what); },
                            [](CssProviderError, const std::string&) -> int {
                              ADD_FAILURE() << "caught by the wrong domain";
                              return 0;
                            });
      // Reached when the catch returns normally, so an error that was swallowed fails the case
      // too.
      ADD_FAILURE() << "nothing raised for " << c.what;
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.domain(), c.domain) << c.what;
      EXPECT_EQ(e.code(), 3);
      EXPECT_EQ(e.gerrorMessage(), c.what);
    }
  }
  // An exception that is no GError at all must leave the catch with its type intact.
  EXPECT_THROW(catchFileChooserError([]() -> int { throw std::runtime_error("not a GError"); },
                                     [](FileChooserError, const std::string&) { return 0; }),
               std::runtime_error);
}

TEST(ErrorDomain, PropagateGivesTheResultWhenNothingIsRaised) {
  EXPECT_EQ(propagateGError([](::GError**) { return 7; }), 7);
  // A callback without a result has to compile and run as well.
  EXPECT_NO_THROW(propagateGError([](::GError**) {}));
}

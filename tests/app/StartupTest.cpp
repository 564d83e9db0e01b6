// Starting GTK: the argument vector GTK reads and compacts, option errors as
// GError exceptions, and what GTK says about itself once it runs.
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/GLib/Structs/OptionEntry.hpp"
#include "Lumo/Gtk.hpp"
#include "Lumo/Base/GError.hpp"
#include "OwnProcess.hpp"

namespace {

using Arguments = std::optional<std::vector<std::string>>;

class StartupTest : public ::testing::Test {};

// `given` goes to GTK and `remaining` is what must come back. An absent vector and an empty one
// are different values here, so the binding has to keep them apart both ways.
struct ArgvCase {
  const char* what;
  Arguments given;
  Arguments remaining;
};

// GTK takes out the options it knows together with their values, whether joined by "=" or standing
// as the next argument: of the six strings in the fourth row, "--name" and its "n" both go, and
// only the two non-ASCII ones are left, unchanged and in order.
const std::vector<ArgvCase> argvCases = {
    {"absent", std::nullopt, std::nullopt},
    {"program name only", std::vector<std::string>{"prog"}, std::vector<std::string>{"prog"}},
    {"GTK option removed", std::vector<std::string>{"prog", "--name=lumo-test", "x"},
     std::vector<std::string>{"prog", "x"}},
    {"several GTK options", std::vector<std::string>{"prög", "--class=K", "--name", "n", "--g-fatal-warnings", "ü"},
     std::vector<std::string>{"prög", "ü"}},
    {"empty list", std::vector<std::string>{}, std::vector<std::string>{}},
};

TEST_F(StartupTest, InitCheckGivesTheArgumentsGtkLeft) {
  // Each row forks its own child, because GTK reads its options only the first time it is
  // initialised in a process.
  for (const ArgvCase& c : argvCases) {
    SCOPED_TRACE(c.what);
    IN_OWN_PROCESS({
      const auto [initialised, remaining] = Lumo::Gtk::initCheck(c.given);
      EXPECT_TRUE(initialised);
      EXPECT_EQ(remaining, c.remaining);
    });
  }
}

TEST_F(StartupTest, InitGivesTheArgumentsGtkLeft) {
  // Unlike initCheck, init has no result for a missing display: it exits, and the handler runChild
  // registers with atexit turns that into a retry if DISPLAY is set.
  for (const ArgvCase& c : argvCases) {
    SCOPED_TRACE(c.what);
    IN_OWN_PROCESS({ EXPECT_EQ(Lumo::Gtk::init(c.given), c.remaining); });
  }
}

TEST_F(StartupTest, ParseArgsWithoutOpeningADisplay) {
  // The variable is removed in the child alone, so later cases still find their display. With
  // DISPLAY gone, displayRefused() is false and a failure here counts at once instead of being
  // retried.
  IN_OWN_PROCESS({
    ::unsetenv("DISPLAY");
    const auto [parsed, remaining] = Lumo::Gtk::parseArgs({"prog", "--name=lumo-test", "x"});
    EXPECT_TRUE(parsed);
    EXPECT_EQ(remaining, (std::vector<std::string>{"prog", "x"}));
  });
}

TEST_F(StartupTest, InitCheckWithoutADisplayStillGivesTheArguments) {
  // Both variables go, or GDK could still connect through the other backend. The options are read
  // before the display is opened, so "--name=l" is gone although the start fails.
  IN_OWN_PROCESS({
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const auto [initialised, remaining] = Lumo::Gtk::initCheck(std::vector<std::string>{"prog", "--name=l", "x"});
    EXPECT_FALSE(initialised);
    EXPECT_EQ(remaining, (std::vector<std::string>{"prog", "x"}));
  });
}

// An application option "--count" reading an integer into `count`.
Lumo::GLib::OptionEntry countOption(gint* count) {
  // The zero fill matters: it leaves the entry with no short name, no flags and no description, so
  // only the fields set below count.
  auto* entry = static_cast<GOptionEntry*>(g_malloc0(sizeof(GOptionEntry)));
  entry->long_name = "count";
  entry->arg = G_OPTION_ARG_INT;
  // GLib writes the parsed number through this address, so `count` must be a gint and must outlive
  // the initWithArgs call.
  entry->arg_data = count;
  return Lumo::Base::wrapPtr<Lumo::GLib::OptionEntry>(entry);
}

TEST_F(StartupTest, InitWithArgsReadsApplicationOptions) {
  IN_OWN_PROCESS({
    gint count = 0;
    const auto remaining = Lumo::Gtk::initWithArgs(std::vector<std::string>{"prog", "--count=5"}, "- a test",
                                                   {countOption(&count)}, std::nullopt);
    EXPECT_EQ(remaining, (std::vector<std::string>{"prog"}));
    EXPECT_EQ(count, 5);
  });
}

TEST_F(StartupTest, InitWithArgsAcceptsNoApplicationOptions) {
  IN_OWN_PROCESS({
    const auto remaining =
        Lumo::Gtk::initWithArgs(std::vector<std::string>{"prog", "x"}, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(remaining, (std::vector<std::string>{"prog", "x"}));
  });
}

TEST_F(StartupTest, InitWithArgsRaisesGtksOptionError) {
  IN_OWN_PROCESS({
    gint count = 0;
    try {
      Lumo::Gtk::initWithArgs(std::vector<std::string>{"prog", "--count=abc"}, std::nullopt, {countOption(&count)},
                              std::nullopt);
      // Reached only when nothing was thrown; without it the case would pass on a silent success.
      ADD_FAILURE() << "no exception";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.domain(), G_OPTION_ERROR);
      EXPECT_EQ(e.code(), G_OPTION_ERROR_BAD_VALUE);
      // This is GLib's untranslated text, curly quotes included, so the check depends on the
      // language messages are shown in.
      EXPECT_EQ(e.gerrorMessage(), "Cannot parse integer value “abc” for --count");
    }
  });
}

TEST_F(StartupTest, InitWithArgsWithoutADisplayRaises) {
  // The arguments are fine here; the error comes from opening the display, and it is raised where
  // init would end the process.
  IN_OWN_PROCESS({
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    try {
      Lumo::Gtk::initWithArgs(std::vector<std::string>{"prog"}, std::nullopt, {}, std::nullopt);
      ADD_FAILURE() << "no exception";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.domain(), G_OPTION_ERROR);
      EXPECT_EQ(e.code(), G_OPTION_ERROR_FAILED);
    }
  });
}

TEST_F(StartupTest, GtkDescribesItself) {
  // A failed ASSERT leaves only this block; runChild then sees the failure and gives the child a
  // nonzero status. The minor version is fixed at 24, while micro version and binary age must
  // equal the binding's own constants.
  IN_OWN_PROCESS({
    ASSERT_TRUE(std::get<0>(Lumo::Gtk::initCheck(std::nullopt)));
    EXPECT_EQ(Lumo::Gtk::getMajorVersion(), 3u);
    EXPECT_EQ(Lumo::Gtk::getMinorVersion(), 24u);
    EXPECT_EQ(Lumo::Gtk::getMicroVersion(), static_cast<guint>(Lumo::Gtk::MICRO_VERSION));
    EXPECT_EQ(Lumo::Gtk::getBinaryAge(), static_cast<guint>(Lumo::Gtk::BINARY_AGE));
    EXPECT_EQ(Lumo::Gtk::checkVersion(3, 0, 0), std::nullopt);
    EXPECT_EQ(Lumo::Gtk::checkVersion(4, 0, 0), "GTK+ version too old (major mismatch)");
    EXPECT_TRUE(Lumo::Gtk::eventsPending());
    EXPECT_TRUE(Lumo::Gtk::true_());
    EXPECT_FALSE(Lumo::Gtk::false_());
    EXPECT_EQ(Lumo::Gtk::mainLevel(), 0u);
  });
}

}  // namespace

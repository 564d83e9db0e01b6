// The censuses judge a call by what its child does, never by the clock: a
// child that waits on something that comes, however long a busy machine
// makes it wait, returns; one that loops, turns a loop nothing ends, waits
// for nothing or sleeps on a lock nothing can release hangs; a crash or a
// hang stands once a second run ends the same way.
#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ForkedRuns.hpp"

namespace Census {
namespace {

using Ending = Outcome::Ending;

struct Shape {
  const char* what;
  std::function<std::string()> call;
  Ending ending;
  bool looped = false;
  bool stalled = false;
  bool waitedOut = false;
  std::string report = {};
};

// Counts the runs of a call in a file of its own: each run adds a line.
std::size_t runsSoFar(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::app) << "run\n";
  std::ifstream lines(file);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  return count;
}

TEST(ForkedRuns, AChildIsJudgedByWhatItDoesNeverByTheClock) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("lumo-forked-runs-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<Shape> shapes = {
      {"returns", [] { return std::string("done"); }, Ending::Finished, false, false, false, "done"},
      {"waits long on something that comes: its own sleep, no timer of the loop's",
       [] {
         g_usleep(3 * G_USEC_PER_SEC);
         return std::string("slept");
       },
       Ending::Finished, false, false, false, "slept"},
      {"waits on the X server again and again",
       [] {
         for (int i = 0; i < 300; ++i) gdk_display_sync(gdk_display_get_default());
         return std::string("synced");
       },
       Ending::Finished, false, false, false, "synced"},
      {"loops",
       [] {
         volatile bool stop = false;
         while (!stop) {
         }
         return std::string();
       },
       Ending::Hung, true},
      {"turns a nested loop that nothing ends, woken by its own timer",
       [] {
         g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
         g_main_loop_run(g_main_loop_new(nullptr, FALSE));
         return std::string();
       },
       Ending::Hung, false, false, true},
      {"waits on the main loop for nothing",
       [] {
         g_main_loop_run(g_main_loop_new(nullptr, FALSE));
         return std::string();
       },
       Ending::Hung, false, true},
      {"crashes every time it runs",
       [folder] {
         runsSoFar(folder / "crashes");
         std::raise(SIGSEGV);
         return std::string();
       },
       Ending::Crashed},
      {"crashes the first time only",
       [folder] {
         if (runsSoFar(folder / "crashes-once") == 1) std::raise(SIGSEGV);
         return std::string("second run");
       },
       Ending::Finished, false, false, false, "second run"},
  };
  const auto outcomes = runEach(
      shapes.size(), [&](std::size_t i) { return shapes[i].call(); }, 1, Confirm::Alone,
      std::chrono::milliseconds(300));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(shapes[i].what);
    const Outcome& outcome = outcomes[i];
    EXPECT_EQ(outcome.ending, shapes[i].ending) << outcome.describe();
    EXPECT_EQ(outcome.looped, shapes[i].looped);
    EXPECT_EQ(outcome.stalled, shapes[i].stalled);
    EXPECT_EQ(outcome.waitedOut, shapes[i].waitedOut);
    EXPECT_FALSE(outcome.still);
    EXPECT_EQ(outcome.report, shapes[i].report);
  }
  // A crash stands on two runs.
  std::ifstream crashes(folder / "crashes");
  std::size_t runs = 0;
  for (std::string line; std::getline(crashes, line);) ++runs;
  EXPECT_EQ(runs, 2u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Census

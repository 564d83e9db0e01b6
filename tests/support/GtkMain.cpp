// The main function of the test programs that need a running GTK: starts GTK
// through the binding once before the tests run (listing the tests needs no
// display).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk/Functions.hpp"
#include "StartGtk.hpp"

namespace {

class GtkStarted : public ::testing::Environment {
 public:
  explicit GtkStarted(std::string program) : program_(std::move(program)) {}

  void SetUp() override {
    const bool started = LumoTest::startWithRetries(
        [this] { return std::get<0>(Lumo::Gtk::initCheck(std::vector<std::string>{program_})); });
    ASSERT_TRUE(started) << "no display: run the tests under xvfb-run";
  }

 private:
  std::string program_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkStarted(argc > 0 ? argv[0] : "lumo-test"));
  return RUN_ALL_TESTS();
}

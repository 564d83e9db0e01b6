// Starts GTK through the binding once before the tests run (listing the
// tests needs no display).
#include <gtest/gtest.h>

#include "Lumo/Gtk/Functions.hpp"

namespace {

class GtkStarted : public ::testing::Environment {
 public:
  // Under load Xvfb refuses some connections of a burst; GTK tries to open
  // the display again on a later call.
  void SetUp() override {
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      started = std::get<0>(Lumo::Gtk::initCheck(std::vector<std::string>{"lumo-app-test"}));
    }
    ASSERT_TRUE(started) << "no display: run the tests under xvfb-run";
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkStarted);
  return RUN_ALL_TESTS();
}

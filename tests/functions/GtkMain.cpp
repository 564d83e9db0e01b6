// Starts GTK through the binding once before the tests run (listing the
// tests needs no display).
#include <gtest/gtest.h>

#include "Lumo/Gtk/Functions.hpp"

namespace {

class GtkStarted : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(std::get<0>(Lumo::Gtk::initCheck(std::vector<std::string>{"functions-test"})))
        << "no display: run the tests under xvfb-run";
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GtkStarted);
  return RUN_ALL_TESTS();
}

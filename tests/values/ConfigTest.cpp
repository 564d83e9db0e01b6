// The exported overrides text is exactly the file the generator applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Lumo/Gtk/Config.hpp"

// Reads the applied file in binary, so that no byte is translated, and holds overrides() to it and
// to fixed counts: a changed overrides file needs new figures here.
TEST(Config, OverridesIsTheAppliedFileExactly) {
  std::ifstream in(LUMO_OVERRIDES_FILE, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream file;
  file << in.rdbuf();
  const std::string& text = Lumo::Gtk::overrides();
  EXPECT_EQ(text, file.str());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1128);
  EXPECT_EQ(text.size(), 74103u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.substr(0, 14), "namespace Gtk\n");
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }));
  // Equal addresses show that both calls refer to one stored string.
  EXPECT_EQ(&text, &Lumo::Gtk::overrides());
}

// Named constants as values and as patterns.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "Lumo/Base/Enum.hpp"
#include "Lumo/Gtk/Constants.hpp"

using namespace Lumo::Gtk;

// Checks the constants in three uses: as plain values held against GTK's own macros or literals,
// as patterns given to matchConstant, and as case labels. The version figures come from the GTK
// headers the test is compiled with, so they follow the installation, except that the pattern test
// expects major version 3.
TEST(Constants, VersionFollowsTheInstalledGtk) {
  EXPECT_EQ(MAJOR_VERSION, GTK_MAJOR_VERSION);
  EXPECT_EQ(MINOR_VERSION, GTK_MINOR_VERSION);
  EXPECT_EQ(MICRO_VERSION, GTK_MICRO_VERSION);
  EXPECT_EQ(BINARY_AGE, GTK_BINARY_AGE);
  EXPECT_EQ(INTERFACE_AGE, GTK_INTERFACE_AGE);
  // The binary age counts a hundred for each minor version: 3.24.5 would give 2405.
  EXPECT_EQ(BINARY_AGE, 100 * MINOR_VERSION + MICRO_VERSION);
}

TEST(Constants, Values) {
  struct IntCase {
    std::int32_t value;
    int expected;
  };
  const IntCase ints[] = {{INPUT_ERROR, GTK_INPUT_ERROR},
                          {TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, -1},
                          {TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID, -2},
                          {PATH_PRIO_MASK, 15},
                          {MAX_COMPOSE_LEN, 7},
                          {PRIORITY_RESIZE, GTK_PRIORITY_RESIZE},
                          {TEXT_VIEW_PRIORITY_VALIDATE, GTK_TEXT_VIEW_PRIORITY_VALIDATE},
                          {STYLE_PROVIDER_PRIORITY_USER, GTK_STYLE_PROVIDER_PRIORITY_USER}};
  for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected);

  struct TextCase {
    std::string_view value;
    const char* expected;
  };
  const TextCase texts[] = {{STOCK_OK, "gtk-ok"},
                            {STOCK_ZOOM_100, "gtk-zoom-100"},
                            {PAPER_NAME_A4, GTK_PAPER_NAME_A4},
                            {PAPER_NAME_LETTER, "na_letter"},
                            {PRINT_SETTINGS_N_COPIES, GTK_PRINT_SETTINGS_N_COPIES},
                            {STYLE_CLASS_SCALE_HAS_MARKS_ABOVE, GTK_STYLE_CLASS_SCALE_HAS_MARKS_ABOVE},
                            {STYLE_REGION_COLUMN_HEADER, "column-header"},
                            {LEVEL_BAR_OFFSET_FULL, GTK_LEVEL_BAR_OFFSET_FULL}};
  // A string_view compared with a C string compares characters, not pointers.
  for (const TextCase& c : texts) EXPECT_EQ(c.value, c.expected);
}

TEST(Constants, PatternsMatchTheWholeTextExactly) {
  // The two callbacks stand for match and mismatch; returning true and false from them makes the
  // branch taken visible as a bool.
  auto matches = [](std::string_view candidate, std::string_view constant) {
    return Lumo::Base::matchConstant(candidate, constant, [] { return true; }, [] { return false; });
  };
  EXPECT_TRUE(matches("scale", STYLE_CLASS_SCALE));
  // Two constants may share one text, so a match tells the text and not which constant was meant.
  EXPECT_TRUE(matches("scale", PRINT_SETTINGS_SCALE));
  EXPECT_TRUE(matches(std::string("gtk-ok"), STOCK_OK));
  // One near miss for each way to be inexact: a prefix, another case, a space before, a space
  // after, and nothing at all.
  for (std::string_view miss : {"gtk-o", "GTK-OK", " gtk-ok", "gtk-ok ", ""}) EXPECT_FALSE(matches(miss, STOCK_OK));
  int runs = 0;
  Lumo::Base::matchConstant(MAJOR_VERSION, 3, [&] { ++runs; }, [&] { runs += 10; });
  // One means the match callback ran once and the other not at all; a mismatch would give 10, and
  // running both 11.
  EXPECT_EQ(runs, 1);
  switch (-2) {
    case TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID:
      SUCCEED();
      break;
    default:
      ADD_FAILURE() << "an integer constant is usable as a case label";
  }
}

// GTK started once per test program (the test command provides the display).
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "../support/StartGtk.hpp"

class GtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LumoTest::startGtk()); }
};

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

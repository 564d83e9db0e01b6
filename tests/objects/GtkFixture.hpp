// GTK started once per test program (the test command provides the display).
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

class GtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)); }
};

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

// Starting GTK in a test program. Under load Xvfb refuses some connections
// of a burst; GTK tries to open the display again on a later call, so a start
// that fails is tried again after a pause that gives a busy server time to
// take the connection (for ten seconds in all).
#pragma once

#include <glib.h>
#include <gtk/gtk.h>

namespace LumoTest {

template <class Start>
bool startWithRetries(Start start) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (attempt > 0) g_usleep(100 * 1000);
    if (start()) return true;
  }
  return false;
}

inline bool startGtk() {
  return startWithRetries([] { return gtk_init_check(nullptr, nullptr) != FALSE; });
}

}  // namespace LumoTest

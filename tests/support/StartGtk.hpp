// Starting GTK in a test program. Under load Xvfb refuses some connections
// of a burst; GTK tries to open the display again on a later call, so a start
// that fails is tried again after a pause that gives a busy server time to
// take the connection, for as long as the server is there: a busy server
// takes it in the end, however loaded the machine. A display with no server
// (its socket gone) is given up at once; a server that refuses connection
// after connection, three thousand in all.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace LumoTest {

// Whether the X server of $DISPLAY, on this machine, has its socket: a
// display of another form is taken as there.
inline bool displayServerThere() {
  const char* display = g_getenv("DISPLAY");
  if (display == nullptr || display[0] != ':') return display != nullptr;
  const int number = std::atoi(display + 1);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS);
}

template <class Start>
bool startWithRetries(Start start) {
  for (int attempt = 0; attempt < 3000; ++attempt) {
    if (attempt > 0) g_usleep(100 * 1000);
    if (start()) return true;
    if (!displayServerThere()) return false;
  }
  return false;
}

inline bool startGtk() {
  return startWithRetries([] { return gtk_init_check(nullptr, nullptr) != FALSE; });
}

}  // namespace LumoTest

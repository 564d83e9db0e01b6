// Waiting in a test for what GTK does in the background (a folder listed, a
// window painted, a change announced, another thread's release).
#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

namespace LumoTest {

// The main loop turned until the X server has done with every request made
// so far and the events they caused, the idles and the timeouts due, are
// dispatched: what a show, a map, a grab or a resize brings has come, in a
// known number of turns and without a wait. A dispatch that asks the server
// for more is answered in the next round; a source that runs again on every
// turn ends it after a hundred.
inline void settleDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  for (int round = 0; round < 20; ++round) {
    if (display != nullptr) gdk_display_sync(display);
    bool dispatched = false;
    for (int turn = 0; turn < 200 && g_main_context_iteration(nullptr, FALSE); ++turn) dispatched = true;
    if (!dispatched) return;
  }
}

// The main loop runs until `done`, which is asked after each dispatch of
// the main context, and every 10 ms besides, for a condition another thread
// changes; before each wait the display is settled, so that nothing the X
// server owes is waited for on the clock. What only time brings (a thread's
// work) is waited for up to `bound`, a time no machine however busy needs:
// past it the test fails naming `what` never came, rather than hang.
template <class Done>
bool runMainLoopUntil(Done done, const char* what, std::chrono::seconds bound = std::chrono::seconds(120)) {
  const auto until = std::chrono::steady_clock::now() + bound;
  const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool came = done();
  while (!came && std::chrono::steady_clock::now() < until) {
    settleDisplay();
    if ((came = done())) break;
    g_main_context_iteration(nullptr, TRUE);
    came = done();
  }
  g_source_remove(tick);
  if (!came) ADD_FAILURE() << what << " never came in " << bound.count() << " s";
  return came;
}

}  // namespace LumoTest

// Waiting in a test for what GTK does in the background (a folder listed, a
// window painted, a change announced, another thread's release).
#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ProcessProgress.hpp"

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

// The time the main loop spends waiting on its timers alone, counted as the
// loop asks for it: a wait that ends with nothing ready while the X server
// has done with every request and every other thread sleeps. A busy machine
// lengthens none of these waits as counted, and a wait for the server or for
// another thread's work is not one of them.
class TimerWaits {
 public:
  TimerWaits() : poll_(g_main_context_get_poll_func(nullptr)) {
    current() = this;
    g_main_context_set_poll_func(nullptr, &TimerWaits::poll);
  }
  ~TimerWaits() {
    g_main_context_set_poll_func(nullptr, poll_);
    current() = nullptr;
  }
  TimerWaits(const TimerWaits&) = delete;
  TimerWaits& operator=(const TimerWaits&) = delete;

  std::chrono::milliseconds waited() const { return waited_; }

 private:
  static TimerWaits*& current() {
    static TimerWaits* waits = nullptr;
    return waits;
  }

  static gint poll(GPollFD* fds, guint count, gint timeout) {
    TimerWaits& self = *current();
    if (timeout <= 0) return self.poll_(fds, count, timeout);
    const gint ready = self.poll_(fds, count, 0);
    if (ready != 0) return ready;
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr) {
      gdk_display_sync(display);
      if (gdk_display_has_pending(display)) return 0;
    }
    const bool counts = otherThreadsAsleep();
    const gint woken = self.poll_(fds, count, timeout);
    if (woken == 0 && counts) self.waited_ += std::chrono::milliseconds(timeout);
    return woken;
  }

  GPollFunc poll_;
  std::chrono::milliseconds waited_{};
};

// The main loop runs until `done`, which is asked after each dispatch of
// the main context, and every 10 ms besides, for a condition another thread
// changes; before each wait the display is settled, so that nothing the X
// server owes is waited for. What only the loop's own timers bring (a long
// press, an idle) comes within `bound` of waits on them; past it the test
// fails naming `what` never came, rather than hang. A wait for the X server
// or another thread's work counts against no bound: a busy machine makes
// them slow, and the test waits.
template <class Done>
bool runMainLoopUntil(Done done, const char* what, std::chrono::seconds bound = std::chrono::seconds(120)) {
  const TimerWaits waits;
  const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool came = done();
  while (!came && waits.waited() < bound) {
    settleDisplay();
    if ((came = done())) break;
    g_main_context_iteration(nullptr, TRUE);
    came = done();
  }
  g_source_remove(tick);
  if (!came) ADD_FAILURE() << what << " never came in " << bound.count() << " s of the loop's waits on its timers";
  return came;
}

}  // namespace LumoTest

// Waiting in a test for what GTK does in the background (a folder listed, a
// window painted, a change announced): the main loop runs until the
// condition holds, however long a busy machine makes that take. CTest's time
// limit bounds a wait that never ends.
#pragma once

#include <glib.h>

namespace LumoTest {

// `done` is asked after each dispatch of the main context, and every 10 ms
// besides, for a condition another thread changes.
template <class Done>
void runMainLoopUntil(Done done) {
  const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done()) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
}

}  // namespace LumoTest

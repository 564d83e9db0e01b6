// A task run in GLib's pool, let go of and waited for.
#pragma once

#include <gio/gio.h>

// Lets go of a task run in GLib's pool, and waits for its end there: the
// pool's worker may drop its own reference after the task returned, and
// the task lets go of its source object as it is finalized, before the data
// set on it go.
inline void letGoOfTask(gpointer task) {
  struct End {
    GMutex mutex;
    GCond ended;
    bool done = false;
  } end;
  g_mutex_init(&end.mutex);
  g_cond_init(&end.ended);
  g_object_set_data_full(G_OBJECT(task), "end", &end, [](gpointer data) {
    auto* told = static_cast<End*>(data);
    g_mutex_lock(&told->mutex);
    told->done = true;
    g_cond_signal(&told->ended);
    g_mutex_unlock(&told->mutex);
  });
  g_object_unref(task);
  g_mutex_lock(&end.mutex);
  while (!end.done) g_cond_wait(&end.ended, &end.mutex);
  g_mutex_unlock(&end.mutex);
  g_cond_clear(&end.ended);
  g_mutex_clear(&end.mutex);
}

#include "Lumo/Base/ThreadTables.hpp"

#include <pthread.h>

#include <cstdlib>
#include <new>

#include "Lumo/Base/Runtime.hpp"

namespace Lumo::Base::detail {

namespace {

struct ThreadObject {
  void** slot;
  const void* none;
  void* object;
  ThreadObjectEnd end;
};

// What one thread kept, newest last. Grown by hand from the C heap: it is
// freed by the thread's end, after the C++ runtime's own end of the thread.
struct ThreadObjects {
  ThreadObject* objects;
  std::size_t count;
  std::size_t capacity;
};

void endThreadObjects(void* kept) noexcept {
  // The C library has cleared the key: an object made from here on (by an
  // end below that runs the library's code) is noted anew, and the C
  // library comes back for it.
  auto* objects = static_cast<ThreadObjects*>(kept);
  for (std::size_t i = objects->count; i-- > 0;) {
    const ThreadObject& object = objects->objects[i];
    *object.slot = const_cast<void*>(object.none);
    object.end(object.object);
  }
  std::free(objects->objects);
  std::free(objects);
}

// The key is made once and never deleted, and the library that holds its
// destructor stays loaded: a thread ending after a plugin built on the
// library is unloaded still runs it.
pthread_key_t threadObjectsKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    if (pthread_key_create(&made, endThreadObjects) != 0) throw std::bad_alloc();
    keepModuleLoaded(reinterpret_cast<const void*>(&endThreadObjects));
    return made;
  }();
  return key;
}

void note(const ThreadObject& object) {
  const pthread_key_t key = threadObjectsKey();
  auto* objects = static_cast<ThreadObjects*>(pthread_getspecific(key));
  if (objects == nullptr) {
    objects = static_cast<ThreadObjects*>(std::calloc(1, sizeof(ThreadObjects)));
    if (objects == nullptr || pthread_setspecific(key, objects) != 0) {
      std::free(objects);
      throw std::bad_alloc();
    }
  }
  if (objects->count == objects->capacity) {
    const std::size_t capacity = objects->capacity == 0 ? 8 : objects->capacity * 2;
    void* grown = std::realloc(objects->objects, capacity * sizeof(ThreadObject));
    if (grown == nullptr) throw std::bad_alloc();
    objects->objects = static_cast<ThreadObject*>(grown);
    objects->capacity = capacity;
  }
  objects->objects[objects->count++] = object;
}

}  // namespace

void* keepForThread(void** slot, const void* none, void* object, ThreadObjectEnd end) {
  // The end's code and the slot's library, which may be another than this
  // one, stay loaded as well.
  keepModuleLoaded(reinterpret_cast<const void*>(end));
  try {
    note({slot, none, object, end});
  } catch (...) {
    end(object);
    throw;
  }
  *slot = object;
  return object;
}

void* newThreadTable(void** slot, const void* none, std::size_t bytes) {
  void* table = std::calloc(1, bytes);
  if (table == nullptr) throw std::bad_alloc();
  return keepForThread(slot, none, table, [](void* made) noexcept { std::free(made); });
}

}  // namespace Lumo::Base::detail

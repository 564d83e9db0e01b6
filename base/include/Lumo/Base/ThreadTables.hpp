// Per-thread tables and objects kept on the heap, for the libraries' caches
// and records, alive for as long as anything may run on their thread.
//
// A variable of the initial-exec model costs a plain load, and lives in the
// static per-thread block that glibc sizes as the program starts: a library
// loaded later (by dlopen, a GModule) may take only a little of what is left
// there, so a library keeps its per-thread variables there a few words in
// all, and a table of its own on the heap, reached through one of them:
//
//   constexpr Entry noEntries[Count]{};
//   constinit thread_local Entry* entries __attribute__((tls_model("initial-exec")))
//       = const_cast<Entry*>(noEntries);
//
// A thread that has no table yet reads the shared empty one, never written
// (it is read-only data): a look-up there misses, as in any empty table, and
// the miss takes the thread's own table (ownThreadTable).
//
// What the thread's end frees. A thread's end runs the destructors of its
// C++ thread-locals first (the program's wrappers among them, whose releases
// run the library's code), and the main thread's exit runs them before any
// static's: so nothing here is a C++ thread-local with a destructor. Each
// table is noted under a key of the C library's threads, whose destructors
// run after every C++ thread-local's and again for a table made meanwhile;
// that frees the table and puts back its word's "none". The main thread's
// tables are never freed: exit() runs no such destructor, and everything
// that runs at exit finds them; they stay reachable to a leak checker.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <cstddef>

namespace Lumo::Base::detail {

// Frees what a thread kept, at its end.
using ThreadObjectEnd = void (*)(void* object) noexcept;

// Notes `object` as the calling thread's, stored in `slot` (a variable of
// that thread): at the thread's end `slot` holds `none` again and `end` is
// given the object. Returns the object. Frees it with `end` and throws
// std::bad_alloc where it cannot be noted.
void* keepForThread(void** slot, const void* none, void* object, ThreadObjectEnd end);

// A zero-filled table of `bytes` for the calling thread, stored in `slot`,
// as keepForThread keeps it.
void* newThreadTable(void** slot, const void* none, std::size_t bytes);

// The calling thread's own table of `count` entries, made on first use.
template <class Entry>
Entry* ownThreadTable(Entry*& slot, const Entry* none, std::size_t count) {
  if (slot != none) [[likely]] return slot;
  return static_cast<Entry*>(newThreadTable(reinterpret_cast<void**>(&slot), none, count * sizeof(Entry)));
}

// The calling thread's T, an object with a destructor, made on first use
// and reached through a word of the initial-exec model: a C++ thread-local
// with a destructor has a guard of its first use, another per-thread word
// that the C library finds by a call at each use, and is destroyed before
// the code that runs at the thread's end is done with it. Hidden: each
// library that uses it has its own word, bound within it.
template <class T>
[[gnu::visibility("hidden")]] T& perThread() {
  constinit static thread_local T* here __attribute__((tls_model("initial-exec"))) = nullptr;
  if (here != nullptr) [[likely]] return *here;
  void* object = new T;
  return *static_cast<T*>(keepForThread(reinterpret_cast<void**>(&here), nullptr, object,
                                        [](void* made) noexcept { delete static_cast<T*>(made); }));
}

}  // namespace Lumo::Base::detail

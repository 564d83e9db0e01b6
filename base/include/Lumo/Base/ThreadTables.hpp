// Per-thread tables kept on the heap, for the libraries' caches.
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
// the miss takes the thread's own table (ownThreadTable), which goes back to
// the heap when the thread ends.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <cstddef>

namespace Lumo::Base::detail {

// A zero-filled table of `bytes` for the calling thread, stored in `slot` (a
// variable of that thread); at the thread's end it is freed and `slot` holds
// `none` again.
void* newThreadTable(void** slot, const void* none, std::size_t bytes);

// The calling thread's own table of `count` entries, made on first use.
template <class Entry>
Entry* ownThreadTable(Entry*& slot, const Entry* none, std::size_t count) {
  if (slot != none) [[likely]] return slot;
  return static_cast<Entry*>(newThreadTable(reinterpret_cast<void**>(&slot), none, count * sizeof(Entry)));
}

}  // namespace Lumo::Base::detail

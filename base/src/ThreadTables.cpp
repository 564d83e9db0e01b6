#include "Lumo/Base/ThreadTables.hpp"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Lumo::Base::detail {

namespace {

struct ThreadTable {
  void** slot;
  const void* none;
  void* table;
};

// The tables of the calling thread, freed as it ends.
struct ThreadTables {
  std::vector<ThreadTable> tables;
  ~ThreadTables();
};

// Set once the thread's tables are gone: a table asked for later in the
// thread's exit (by another per-thread destructor) is made but not noted, and
// stays until the process ends.
constinit thread_local bool tablesFreed = false;

ThreadTables::~ThreadTables() {
  for (const ThreadTable& table : tables) {
    *table.slot = const_cast<void*>(table.none);
    std::free(table.table);
  }
  tablesFreed = true;
}

}  // namespace

void* newThreadTable(void** slot, const void* none, std::size_t bytes) {
  std::unique_ptr<void, void (*)(void*)> table(std::calloc(1, bytes), std::free);
  if (table == nullptr) throw std::bad_alloc();
  if (!tablesFreed) {
    // Reaching a thread-local with a destructor registers that destructor
    // for this thread; this is the only place that reaches it.
    static thread_local ThreadTables owned;
    owned.tables.push_back({slot, none, table.get()});
  }
  *slot = table.get();
  return table.release();
}

}  // namespace Lumo::Base::detail

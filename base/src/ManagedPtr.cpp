#include "Lumo/Base/ManagedPtr.hpp"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/FreshLetGo.hpp"

namespace Lumo::Base {

namespace detail {

constinit AfterRelease afterRelease = nullptr;

namespace {
void meetAsLetGo(void* object) noexcept { objectMeetings.meet(object); }
}  // namespace
constinit FreshLetGo freshLetGo = meetAsLetGo;

constinit thread_local BlockCache blockCache __attribute__((tls_model("initial-exec"))){nullptr, 0, 0, 0, false};
constinit thread_local BlockCache heldBlockCache __attribute__((tls_model("initial-exec"))){nullptr, 0, 0, 0, false};

void heldRecordRelease(void*) noexcept {}

namespace {

// Counted for the tests of the caches; touched only on the heap's own paths.
std::atomic<std::size_t> blocksFromHeap{0};

// Empties this thread's cache when the thread ends. A wrapper let go later in
// the thread's exit (another thread-local's destructor) finds the cache armed
// and full, so its block goes straight back to the heap.
// The held blocks' cache is emptied and closed the same way, by the same
// hook, armed by whichever cache first keeps a block.
void emptyAndClose(BlockCache& cache) noexcept {
  for (void* block = cache.head; block != nullptr;) {
    void* next = *static_cast<void**>(block);
    deleteBlock(block);
    block = next;
  }
  cache = BlockCache{nullptr, 0, 0, cache.made, true};
}

struct CacheReturn {
  ~CacheReturn() {
    emptyAndClose(blockCache);
    emptyAndClose(heldBlockCache);
  }
};

void armCacheReturn() noexcept {
  // Reaching a thread-local with a destructor registers that destructor for
  // this thread; this is the only place that reaches it.
  static thread_local CacheReturn cacheReturn;
  (void)cacheReturn;
  // Both caches open, empty, at once: a cache already open keeps its blocks.
  // Each keeps as many as were made for it before it opened too.
  for (BlockCache* cache : {&blockCache, &heldBlockCache}) {
    if (!cache->armed) *cache = BlockCache{nullptr, 0, keptBlocks + cache->made, cache->made, true};
  }
}

}  // namespace

void* newBlock(std::size_t size) {
  noteUse();  // every thread's first wrapper comes here
  void* block = ::operator new(size);
  blocksFromHeap.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void deleteBlock(void* block) noexcept {
  ::operator delete(block);
  blocksFromHeap.fetch_sub(1, std::memory_order_relaxed);
}

void* newBlockFor(BlockCache& cache, std::size_t size) {
  void* block = newBlock(size);
  ++cache.made;
  // Open (a bound), it keeps one more; closed or not yet open, none.
  if (cache.bound != 0) ++cache.bound;
  return block;
}

namespace {

// A block kept by `cache` once the thread's return of its blocks is armed.
void keepInCache(BlockCache& cache, void* block) noexcept {
  if (cache.armed || keptBlocks == 0) return deleteBlock(block);
  armCacheReturn();  // an unarmed cache is empty
  *static_cast<void**>(block) = cache.head;
  cache.head = block;
  ++cache.count;
}

}  // namespace

void giveBlockSlowly(void* block) noexcept { keepInCache(blockCache, block); }

void giveHeldBlockSlowly(void* block) noexcept { keepInCache(heldBlockCache, block); }

std::size_t outstandingBlocks() noexcept { return blocksFromHeap.load(std::memory_order_relaxed); }

constinit thread_local ThreadRole threadRole __attribute__((tls_model("initial-exec"))){ThreadRole::Unknown};

bool learnThreadRole() noexcept {
  const bool main = gettid() == getpid();
  threadRole = main ? ThreadRole::Main : ThreadRole::Other;
  return main;
}

namespace {

// One release let go on another thread, waiting for GTK's main context. It
// takes a block of the releasing thread's cache (the block being dropped
// goes back there just after, so the thread's cache keeps its size), and the
// main thread gives it back to the heap, not to its own cache, which other
// threads' releases would fill: the path allocates nothing that grows with
// the number of releases waiting. A contiguous queue would: grown by
// whichever thread releases, in that thread's malloc arena, and freed on the
// main thread, its ever larger buffers scatter over the arenas every round
// of releases and keep them from shrinking.
struct PendingRelease {
  PendingRelease* next;
  void (*release)(void*);
  void* pointer;
};
// As large as a control block (a pointer, a function pointer, a state and a
// count), so that the caches serve both.
static_assert(sizeof(PendingRelease) == 3 * sizeof(void*));

// Releases let go on other threads, in the order they were let go, run
// together by one idle source of GTK's main context; at default priority, so
// that a busy main loop still runs them.
struct PendingReleases {
  std::mutex mutex;
  PendingRelease* head = nullptr;
  PendingRelease* tail = nullptr;
  bool scheduled = false;
};

PendingReleases& pendingReleases() {
  static PendingReleases* const pending = new PendingReleases;  // used until the process ends
  return *pending;
}

gboolean runPendingReleases(gpointer) {
  PendingReleases& pending = pendingReleases();
  PendingRelease* releases = nullptr;
  {
    const std::lock_guard lock(pending.mutex);
    releases = std::exchange(pending.head, nullptr);
    pending.tail = nullptr;
    pending.scheduled = false;
  }
  while (releases != nullptr) {
    PendingRelease* const next = releases->next;
    releases->release(releases->pointer);
    deleteBlock(releases);
    releases = next;
  }
  if (afterRelease != nullptr) afterRelease();
  return G_SOURCE_REMOVE;
}

}  // namespace

void releaseOffMainThread(void (*release)(void*), void* pointer) noexcept {
  // A thread iterating GTK's main context is GTK's thread for that while.
  if (g_main_context_is_owner(g_main_context_default())) return release(pointer);
  auto* waiting = static_cast<PendingRelease*>(takeBlock(sizeof(PendingRelease)));
  *waiting = PendingRelease{nullptr, release, pointer};
  PendingReleases& pending = pendingReleases();
  const std::lock_guard lock(pending.mutex);
  (pending.tail != nullptr ? pending.tail->next : pending.head) = waiting;
  pending.tail = waiting;
  if (!pending.scheduled) {
    pending.scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, runPendingReleases, nullptr, nullptr);
  }
}

}  // namespace detail

void* ManagedPtr::handBack(std::string_view operation) {
  void* pointer = get(operation);  // a fresh block is an owned one from here
  if (block_->state == PtrState::Held) {
    // The record stays in the block: what is given away is a copy that the
    // type's own free takes, and every copy of the wrapper sees it given.
    void* copy = g_boxed_copy(static_cast<HeldBlock*>(block_)->typeOf(), pointer);
    block_->state = PtrState::HandedBack;
    return copy;
  }
  if (block_->state != PtrState::Owned) {
    // Only what the wrapper owns can be given away; GTK keeps what it lent.
    throw ManagedPtrError(std::string(operation), "the wrapper does not own its C value, so it cannot hand it back");
  }
  block_->state = PtrState::HandedBack;
  return pointer;
}

void* ManagedPtr::handBackOwned(std::string_view operation) {
  if (state() != PtrState::Owned && state() != PtrState::Fresh && state() != PtrState::Held) {
    get(operation);  // reports an expired or handed-back wrapper as such
    throw ManagedPtrError(std::string(operation), "the wrapper does not own its C value, so it cannot free it");
  }
  return handBack(operation);
}

void ManagedPtr::expire() noexcept {
  if (block_ && block_->state == PtrState::Lent) block_->state = PtrState::Expired;
}

ManagedPtr::Block* ManagedPtr::acquireOwn(const Block* borrowed) noexcept {
  static_assert(sizeof(Block) == 3 * sizeof(void*),
                "the block caches also hold the releases waiting off the main thread");
  const auto* lent = static_cast<const Loan::BorrowedBlock*>(borrowed);
  return new (detail::takeBlock(sizeof(Block))) Block{lent->acquire(lent->pointer), lent->release, PtrState::Owned, 1};
}

void ManagedPtr::destroyNotOwned(Block* block) noexcept {
  if (block->state == PtrState::Borrowed) return;
  // A held record handed back: its block goes back to the held blocks.
  if (block->release == detail::heldRecordRelease) {
    block->~Block();
    return detail::giveHeldBlock(block);
  }
  if (block->state == PtrState::Fresh) {
    // Let go of, unused: an object something else holds after all (a C
    // part the program gave it to unasked, a container it was lent to) is
    // told of before it goes on, met where the hook says it must be.
    if (__atomic_load_n(&static_cast<::GObject*>(block->pointer)->ref_count, __ATOMIC_RELAXED) != 1) {
      detail::freshLetGo(block->pointer);
    }
    block->state = PtrState::Owned;
    return destroy(block);
  }
  // A wrapper whose value was handed back goes where the value went before
  // it: a release too, for what looks again after each.
  const bool handedBack = block->state == PtrState::HandedBack;
  block->~Block();
  detail::giveBlock(block);
  if (handedBack && detail::afterRelease != nullptr && detail::threadRole == detail::ThreadRole::Main) {
    detail::afterRelease();
  }
}

void ManagedPtr::unusable(std::string_view operation) const {
  const char* why = "the wrapper holds no C value";
  switch (state()) {
    case PtrState::Expired:
      why = "the wrapper was lent for a handler's run that has ended";
      break;
    case PtrState::HandedBack:
      if (block_) why = "the wrapper no longer owns its C value: it was handed back or freed";
      break;
    default:
      break;
  }
  throw ManagedPtrError(std::string(operation), why);
}

void* ManagedPtr::usedFirst(std::string_view operation) const {
  if (state() != PtrState::Fresh) unusable(operation);
  block_->state = PtrState::Owned;
  detail::objectMeetings.meet(block_->pointer);
  return block_->pointer;
}

void* ManagedPtr::usedFirstAt(std::string_view operation, std::source_location where) const {
  if (state() == PtrState::Fresh) return usedFirst(operation);
  const OperationFrame frame(operation, where);
  unusable(operation);
}

}  // namespace Lumo::Base

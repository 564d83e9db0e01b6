// The managed pointer every wrapper holds, and the operations that make,
// lend, hand back and cast wrappers.
//
// A wrapper (object, interface or record) has exactly one data member, a
// ManagedPtr. Copies of a wrapper share one control block: the C pointer, the
// function that releases it, and its state. An owned block releases the
// pointer once, when the last copy goes. A borrowed block (a value GTK lends
// a handler for the call) holds no reference: it lives beside the one wrapper
// over it for the call, and a copy of that wrapper takes a reference or copy
// of its own into an owned block. A lent block (a structure GTK lends for a
// handler's run, which the binding cannot copy) expires when the run ends; a
// handed-back block has given its pointer away. Using an expired or
// handed-back wrapper fails with ManagedPtrError instead of touching freed
// memory.
//
// GTK is single-threaded: a value whose last copy goes on another thread than
// GTK's (the process's main thread, or a thread running GTK's main context)
// is released by GTK's main context when it next runs, not on that thread.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstddef>
#include <new>
#include <source_location>
#include <string_view>
#include <utility>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

// The states in which a call uses the pointer as it is come first, so that
// a call asks one comparison of the state.
enum class PtrState : unsigned char {
  Owned,       // released by the block when the last copy goes
  Unowned,     // a view: never released (opaque records GTK keeps)
  Lent,        // valid for a handler's run only
  Borrowed,    // lent for a call, no reference held: a copy takes its own
  Held,        // owned, a record kept in the block itself (ManagedPtr::held)
  Fresh,       // owned, over an object nothing else has seen yet (below)
  Expired,     // a lent block after its run
  HandedBack,  // given away (disowned, freed by a free method)
};

namespace detail {

// Freed control blocks kept for reuse by the thread that freed them (a block
// may move between threads this way; all blocks have one size): at least
// this many, enough for a list result of a few thousand objects (a
// container's children) to take all its blocks from here, and one more for
// each block the thread took from the heap, so that a thread keeps the
// blocks of the most wrappers it had alive at once (a program holding a
// hundred thousand labels lets them go and makes them again with no trip to
// the heap; 24 bytes a block, and the allocator's word, until the thread
// ends), where blocks let go of beyond a bound went back to the heap at each
// round. A thread that lets go of the wrappers others made keeps no more of
// them than the bound and its own. Under AddressSanitizer every block comes
// from the heap, so a use after free shows.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t keptBlocks = 0;
#else
inline constexpr std::size_t keptBlocks = 4096;
#endif

// Trivially destructible, so that reaching it costs no call. The blocks a
// thread keeps go back to the allocator when the thread ends: a thread's
// cache starts as if full (bounded by none), so that the first block it
// would keep takes the slow path, which arms a thread-exit hook of the
// thread's own; the hook empties the cache and closes it (full again) for
// the rest of the exit.
struct BlockCache {
  void* head;  // each kept block holds the next one in its first word
  std::size_t count;
  std::size_t bound;  // the most it keeps: keptBlocks and one a block made for it
  std::size_t made;   // blocks taken from the heap for it
  bool armed;         // the thread-exit hook is set: a full cache is really full
};
extern constinit thread_local BlockCache blockCache __attribute__((tls_model("initial-exec")));

void* newBlock(std::size_t size);
void deleteBlock(void* block) noexcept;
// A block from the heap for `cache`, whose bound grows by it while open.
void* newBlockFor(BlockCache& cache, std::size_t size);
// Keeps a block in a cache not armed yet (arming it), or frees it when the
// cache is full.
void giveBlockSlowly(void* block) noexcept;
// Blocks from the heap not yet given back to it: those in use and those the
// threads' caches keep.
std::size_t outstandingBlocks() noexcept;

// A block from `cache`, or from the heap when it keeps none.
inline void* takeFrom(BlockCache& cache, std::size_t size) {
  void* block = cache.head;
  if (block == nullptr) return newBlockFor(cache, size);
  cache.head = *static_cast<void**>(block);
  --cache.count;
  return block;
}

// A block kept by `cache`, or given to `slowly` when it is full.
inline void giveTo(BlockCache& cache, void* block, void (*slowly)(void*) noexcept) noexcept {
  if (cache.count >= cache.bound) return slowly(block);
  *static_cast<void**>(block) = cache.head;
  cache.head = block;
  ++cache.count;
}

inline void* takeBlock(std::size_t size) { return takeFrom(blockCache, size); }
inline void giveBlock(void* block) noexcept { giveTo(blockCache, block, giveBlockSlowly); }

// The blocks that hold a record of their own (ManagedPtr::held), one size
// larger than a plain block, kept by a cache of their own the same way.
inline constexpr std::size_t heldRecordBytes = 32;
extern constinit thread_local BlockCache heldBlockCache __attribute__((tls_model("initial-exec")));
void giveHeldBlockSlowly(void* block) noexcept;
// The release a held block names, which it never calls: it tells the block
// from a plain one in every state (a held record handed back included).
void heldRecordRelease(void*) noexcept;

inline void* takeHeldBlock(std::size_t size) { return takeFrom(heldBlockCache, size); }
inline void giveHeldBlock(void* block) noexcept { giveTo(heldBlockCache, block, giveHeldBlockSlowly); }

// Whether this thread is the process's main thread, where GTK runs; known
// after the thread's first release.
enum class ThreadRole : unsigned char { Unknown, Main, Other };
extern constinit thread_local ThreadRole threadRole __attribute__((tls_model("initial-exec")));
bool learnThreadRole() noexcept;
void releaseOffMainThread(void (*release)(void*), void* pointer) noexcept;

// What a library over the runtime does after each release on GTK's thread
// while it holds objects for other holders, whose letting go it cannot hear
// of: it looks at them again. Set and cleared on GTK's thread; nullptr while
// it holds none, so that a release costs a load and a test.
using AfterRelease = void (*)() noexcept;
extern constinit AfterRelease afterRelease;

// Releases `pointer` on GTK's thread: here on the main thread (a cached
// thread-local read), else through GTK's main context.
inline void releaseOnGtkThread(void (*release)(void*), void* pointer) noexcept {
  const ThreadRole role = threadRole;
  if (role == ThreadRole::Main || (role == ThreadRole::Unknown && learnThreadRole())) [[likely]] {
    release(pointer);
    if (afterRelease != nullptr) [[unlikely]] afterRelease();
    return;
  }
  releaseOffMainThread(release, pointer);
}

}  // namespace detail

class ManagedPtr {
  struct Block;

 public:
  using Release = void (*)(void*);
  // Takes a reference or copy of a value of one's own (the value returned).
  using Acquire = void* (*)(void*);

  // The control block of a value lent for a call, kept where the borrowed
  // wrapper over it is made and living as long as that wrapper (both on the
  // stack of the call GTK makes). `acquire` and `release` are the value's
  // own: a copy of the wrapper holds what `acquire` gives, and `release`
  // drops it.
  class Loan;

  ManagedPtr() noexcept = default;
  static ManagedPtr owned(void* pointer, Release release) { return make(pointer, release, PtrState::Owned); }
  // An owned block over an object GTK has just made and handed over, which
  // nothing but this block knows yet: the first use of its pointer, which
  // may show the object to GTK, tells the runtime's hook of meetings of it
  // first (detail::objectMeetings), and the block is a plain owned one from
  // then on. An object used by no one before it goes is never told of.
  static ManagedPtr fresh(void* pointer, Release release) { return make(pointer, release, PtrState::Fresh); }
  static ManagedPtr unowned(void* pointer) { return make(pointer, nullptr, PtrState::Unowned); }
  static ManagedPtr lent(void* pointer) { return make(pointer, nullptr, PtrState::Lent); }
  static ManagedPtr borrowed(Loan& loan) noexcept;
  // An owned block holding a zero-filled record of the boxed type
  // `typeOf()` names (of at most detail::heldRecordBytes) in itself, as C
  // fills a record on its own stack: a record GTK fills in for the caller
  // costs no allocation of its own, and goes with the block. Handed back,
  // it gives a copy made by the type's own copy, which its free takes.
  using TypeLookup = ::GType (*)();
  [[gnu::always_inline]] static ManagedPtr held(TypeLookup typeOf) noexcept {
    ManagedPtr p;
    auto* block = new (detail::takeHeldBlock(sizeof(HeldBlock))) HeldBlock{};
    block->pointer = block->record;
    block->release = detail::heldRecordRelease;
    block->state = PtrState::Held;
    block->copies = 1;
    block->typeOf = typeOf;
    p.block_ = block;
    return p;
  }

  // A copy shares an owned block; a copy of a borrowed one owns a reference
  // or copy of its own, valid after the call that lent the value.
  ManagedPtr(const ManagedPtr& other) noexcept : block_(other.block_) {
    if (block_ == nullptr) return;
    if (block_->state == PtrState::Borrowed) [[unlikely]] {
      block_ = acquireOwn(block_);
      return;
    }
    g_atomic_int_inc(&block_->copies);
  }
  ManagedPtr(ManagedPtr&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ManagedPtr& operator=(ManagedPtr other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  // Always inline, so that the moved-from copies a wrapping leaves behind
  // cost nothing where it is inlined itself.
  [[gnu::always_inline]] ~ManagedPtr() {
    if (block_ != nullptr) drop(block_);
  }

  // The C pointer for a call made by `operation`; fails when the block no
  // longer holds a usable pointer. This and the reads below are always
  // inline: every generated call reads its arguments through them, and a
  // unit that grew past the compiler's bound would call them instead.
  [[gnu::always_inline]] void* get(std::string_view operation) const {
    if (isUsableAsIs()) [[likely]] return block_->pointer;
    return usedFirst(operation);
  }
  // The same, called at `where` in a unit: a failure names the operation there.
  // The location is taken by value, so that only a failure makes it.
  [[gnu::always_inline]] void* get(std::string_view operation, std::source_location where) const {
    if (isUsableAsIs()) [[likely]] return block_->pointer;
    return usedFirstAt(operation, where);
  }
  // The stored pointer whatever the state (NULL for an empty block).
  void* peek() const noexcept { return block_ ? block_->pointer : nullptr; }
  [[gnu::always_inline]] PtrState state() const noexcept { return block_ ? block_->state : PtrState::HandedBack; }
  [[gnu::always_inline]] bool isUsable() const noexcept { return state() <= PtrState::Fresh; }
  // Usable without a word to the runtime first: all usable blocks but a
  // fresh one.
  [[gnu::always_inline]] bool isUsableAsIs() const noexcept { return block_ != nullptr && block_->state < PtrState::Fresh; }
  // The pointer of a block that is not usable as it is: a fresh one's,
  // whose object the runtime is told of first; fails for any other.
  void* usedFirst(std::string_view operation) const;
  long useCount() const noexcept { return block_ ? g_atomic_int_get(&block_->copies) : 0; }

  // Gives the pointer away: the block will not release it and every copy
  // sees the wrapper as handed back. Fails unless the block owns it.
  void* handBack(std::string_view operation);
  // The same for a free method: only a block that owns its pointer may give
  // it to GTK to free; a lent or viewed structure stays GTK's.
  void* handBackOwned(std::string_view operation);
  // Ends a lend: every copy sees the wrapper as expired.
  void expire() noexcept;

  friend bool operator==(const ManagedPtr& a, const ManagedPtr& b) noexcept { return a.peek() == b.peek(); }

 private:
  // One per wrapped value, shared by every copy; blocks are recycled per
  // thread (detail::BlockCache), so wrapping a value costs no trip to the heap.
  // The count uses GLib's atomics: <atomic> would cost every includer of a
  // wrapper header a good part of its compile time.
  struct Block {
    void* pointer;
    Release release;
    PtrState state;
    gint copies;
  };
  // Drops this copy's count and tells whether it was the last. The last copy
  // (the common case: a wrapper returned and dropped) skips the atomic write:
  // with no other copy alive, nothing else can change the count.
  static bool isLastCopy(Block* block) noexcept {
    return g_atomic_int_get(&block->copies) == 1 || g_atomic_int_dec_and_test(&block->copies);
  }
  static void drop(Block* block) noexcept {
    if (isLastCopy(block)) destroy(block);
  }
  // Wrapping and dropping a value are the binding's most frequent work, so
  // both are inline: a block from the thread's cache, released in place.
  static ManagedPtr make(void* pointer, Release release, PtrState state) {
    ManagedPtr p;
    p.block_ = new (detail::takeBlock(sizeof(Block))) Block{pointer, release, state, 1};
    return p;
  }
  // A block holding its own record (held): its record is gone with it.
  struct HeldBlock : Block {
    TypeLookup typeOf;
    alignas(std::max_align_t) unsigned char record[detail::heldRecordBytes];
  };
  static void destroy(Block* block) noexcept {
    if (block->state != PtrState::Owned) [[unlikely]] return destroyNotOwned(block);
    if (block->pointer != nullptr && block->release != nullptr) detail::releaseOnGtkThread(block->release, block->pointer);
    block->~Block();
    detail::giveBlock(block);
  }
  // A block that releases nothing, or a fresh one; a borrowed one is its
  // loan's, not the cache's, a held one the held blocks' cache's.
  static void destroyNotOwned(Block* block) noexcept;
  // The owned block of a copy of a borrowed value.
  static Block* acquireOwn(const Block* borrowed) noexcept;
  // The location by value too: a reference would have every call store it
  // for the branch that fails.
  void* usedFirstAt(std::string_view operation, std::source_location where) const;
  [[noreturn]] void unusable(std::string_view operation) const;

  Block* block_ = nullptr;
};

class ManagedPtr::Loan {
 public:
  Loan(void* pointer, Acquire acquire, Release release) noexcept
      : block_{{pointer, release, PtrState::Borrowed, 1}, acquire} {}
  Loan(const Loan&) = delete;
  Loan& operator=(const Loan&) = delete;

 private:
  friend class ManagedPtr;
  struct BorrowedBlock : Block {
    Acquire acquire;
  };
  BorrowedBlock block_;
};

inline ManagedPtr ManagedPtr::borrowed(Loan& loan) noexcept {
  ManagedPtr p;
  p.block_ = &loan.block_;
  return p;
}

// The root of every wrapper type: holds the managed pointer and nothing else.
class Wrapper {
 public:
  const ManagedPtr& managedPtr() const noexcept { return ptr_; }

 protected:
  Wrapper() = default;
  explicit Wrapper(ManagedPtr ptr) noexcept : ptr_(std::move(ptr)) {}

 private:
  ManagedPtr ptr_;
};

}  // namespace Lumo::Base

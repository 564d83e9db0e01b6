#include "Lumo/Base/ManagedPtr.hpp"

#include <new>
#include <string>

namespace Lumo::Base {

namespace {

// Freed blocks kept for reuse by the thread that freed them (a block may
// move between threads this way; all blocks have one size). Under
// AddressSanitizer every block comes from the heap, so a use after free shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t keptBlocks = 0;
#else
constexpr std::size_t keptBlocks = 256;
#endif

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that reaching it costs no call: the blocks a
// thread keeps stay with it until the process ends (at most keptBlocks).
struct BlockCache {
  FreeBlock* head;
  std::size_t count;
};
__attribute__((tls_model("initial-exec"))) constinit thread_local BlockCache blockCache{nullptr, 0};

void* allocateBlock(std::size_t size) {
  BlockCache& cache = blockCache;
  if (cache.head != nullptr) {
    FreeBlock* block = cache.head;
    cache.head = block->next;
    --cache.count;
    return block;
  }
  return ::operator new(size);
}

void freeBlock(void* block) noexcept {
  BlockCache& cache = blockCache;
  if (cache.count >= keptBlocks) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = cache.head;
  cache.head = free;
  ++cache.count;
}

}  // namespace

ManagedPtr ManagedPtr::make(void* pointer, Release release, PtrState state) {
  ManagedPtr p;
  p.block_ = new (allocateBlock(sizeof(Block))) Block{pointer, release, state, {1}};
  return p;
}

void ManagedPtr::destroy(Block* block) noexcept {
  if (block->state == PtrState::Owned && block->pointer != nullptr && block->release != nullptr) {
    block->release(block->pointer);
  }
  block->~Block();
  freeBlock(block);
}

ManagedPtr ManagedPtr::owned(void* pointer, Release release) { return make(pointer, release, PtrState::Owned); }

ManagedPtr ManagedPtr::unowned(void* pointer) { return make(pointer, nullptr, PtrState::Unowned); }

ManagedPtr ManagedPtr::lent(void* pointer) { return make(pointer, nullptr, PtrState::Lent); }

void* ManagedPtr::handBack(std::string_view operation) {
  void* pointer = get(operation);
  if (block_->state != PtrState::Owned) {
    // Only what the wrapper owns can be given away; GTK keeps what it lent.
    throw ManagedPtrError(std::string(operation), "the wrapper does not own its C value, so it cannot hand it back");
  }
  block_->state = PtrState::HandedBack;
  return pointer;
}

void* ManagedPtr::handBackOwned(std::string_view operation) {
  if (state() != PtrState::Owned) {
    get(operation);  // reports an expired or handed-back wrapper as such
    throw ManagedPtrError(std::string(operation), "the wrapper does not own its C value, so it cannot free it");
  }
  return handBack(operation);
}

void ManagedPtr::expire() noexcept {
  if (block_ && block_->state == PtrState::Lent) block_->state = PtrState::Expired;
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

}  // namespace Lumo::Base

#include "Lumo/Base/ManagedPtr.hpp"

#include <string>

namespace Lumo::Base {

namespace detail {

constinit thread_local BlockCache blockCache __attribute__((tls_model("initial-exec"))){nullptr, 0};

void* newBlock(std::size_t size) { return ::operator new(size); }

void deleteBlock(void* block) noexcept { ::operator delete(block); }

}  // namespace detail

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

ManagedPtr::Block* ManagedPtr::acquireOwn(const Block* borrowed) noexcept {
  const auto* lent = static_cast<const Loan::BorrowedBlock*>(borrowed);
  return new (detail::takeBlock(sizeof(Block))) Block{lent->acquire(lent->pointer), lent->release, PtrState::Owned, 1};
}

void ManagedPtr::destroyUnowned(Block* block) noexcept {
  if (block->state == PtrState::Borrowed) return;
  block->~Block();
  detail::giveBlock(block);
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

void ManagedPtr::unusableAt(std::string_view operation, const std::source_location& where) const {
  const OperationFrame frame(operation, where);
  unusable(operation);
}

}  // namespace Lumo::Base

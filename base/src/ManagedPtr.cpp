#include "Lumo/Base/ManagedPtr.hpp"

#include <string>

namespace Lumo::Base {

ManagedPtr::Block::~Block() {
  if (state == PtrState::Owned && pointer != nullptr && release != nullptr) release(pointer);
}

ManagedPtr ManagedPtr::owned(void* pointer, Release release) {
  ManagedPtr p;
  p.block_ = std::make_shared<Block>(pointer, release, PtrState::Owned);
  return p;
}

ManagedPtr ManagedPtr::unowned(void* pointer) {
  ManagedPtr p;
  p.block_ = std::make_shared<Block>(pointer, nullptr, PtrState::Unowned);
  return p;
}

ManagedPtr ManagedPtr::lent(void* pointer) {
  ManagedPtr p;
  p.block_ = std::make_shared<Block>(pointer, nullptr, PtrState::Lent);
  return p;
}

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

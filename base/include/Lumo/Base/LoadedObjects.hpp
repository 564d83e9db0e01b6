// The loaded objects (the program and its shared libraries) as the dynamic
// linker maps them: the address range of the one holding an address.
#pragma once

#include <cstdint>

namespace Lumo::Base::detail {

struct LoadedSpan {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;  // past the last byte; 0 for none

  bool holds(const void* address) const noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return at >= begin && at < end;
  }
};

// The span of the loaded segments of the object that holds `address`, or an
// empty one where none does.
LoadedSpan loadedSpanOf(const void* address) noexcept;

}  // namespace Lumo::Base::detail

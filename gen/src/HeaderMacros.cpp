#include "HeaderMacros.hpp"

#include <algorithm>
#include <cstddef>

namespace LumoGen::HeaderMacros {

// Listed by the build from the headers themselves, in the order of their
// bytes.
extern const std::size_t count;
extern const char* const sortedNames[];

bool defines(std::string_view name) {
  const auto before = [](std::string_view a, std::string_view b) { return a < b; };
  return std::binary_search(sortedNames, sortedNames + count, name, before);
}

}  // namespace LumoGen::HeaderMacros

/*
 * Formats an integer as text, with negative values in parentheses: -5 gives "(-5)".
 */
#include "Lumo/Base/Enum.hpp"

namespace Lumo::Base::detail {

std::string showInteger(std::int64_t value) {
  if (value < 0) return "(" + std::to_string(value) + ")";
  return std::to_string(value);
}

}  // namespace Lumo::Base::detail

// The names a program gives the by-name operations (properties, signals),
// and how their refusals show them.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <string>
#include <string_view>

namespace Lumo::Base {

// How a refusal shows a name it was given: in quotes, or, for one that is
// not UTF-8 (which a message cannot quote), as the description of its bytes.
std::string quotedName(std::string_view name);

namespace detail {
[[noreturn]] void noNameGiven(std::string_view operation, std::string_view kind);
}  // namespace detail

// A property or signal name as a program gives it: a C string, which may be
// NULL (no name given), a view or a string.
class GivenName {
 public:
  GivenName(const char* name) noexcept : name_(name != nullptr ? name : ""), given_(name != nullptr) {}
  GivenName(std::string_view name) noexcept : name_(name) {}
  GivenName(const std::string& name) noexcept : name_(name) {}

  bool given() const noexcept { return given_; }
  // The name; refused, naming `operation`, when none was given (`kind` is
  // "property" or "signal").
  std::string_view get(std::string_view operation, std::string_view kind) const {
    if (!given_) [[unlikely]] detail::noNameGiven(operation, kind);
    return name_;
  }

 private:
  std::string_view name_;
  bool given_ = true;
};

}  // namespace Lumo::Base

/*
 * Builds exceptions that copy the calling thread's call chain when constructed, so that report()
 * can still list it, newest first, after the stack has unwound.
 */
#include "Lumo/Base/Exceptions.hpp"

#include <utility>

namespace Lumo::Base {

Exception::Exception(std::string operation, std::string message)
    : operation_(std::move(operation)), message_(std::move(message)), chain_(currentCallChain()) {
  // An empty operation leaves out the ": " as well.
  what_ = operation_.empty() ? message_ : operation_ + ": " + message_;
}

std::string Exception::report() const {
  std::string text = what_;
  for (const CallSite& site : chain_) {
    text.append("\n  ").append(describe(site));
  }
  return text;
}

void error(std::string message) { throw Error("error", std::move(message)); }

void undefined() { throw UndefinedError("undefined", "the value does not apply here"); }

}  // namespace Lumo::Base

// The runtime's exceptions: one hierarchy, each naming the failed operation
// and carrying the call chain that was active when it was raised.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <exception>
#include <string>
#include <vector>

#include "Lumo/Base/CallStack.hpp"

namespace Lumo::Base {

class Exception : public std::exception {
 public:
  Exception(std::string operation, std::string message);
  const std::string& operation() const noexcept { return operation_; }
  const std::string& message() const noexcept { return message_; }
  const std::vector<CallSite>& callChain() const noexcept { return chain_; }
  // The message followed by the chain, one record per line.
  std::string report() const;
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string operation_;
  std::string message_;
  std::vector<CallSite> chain_;
  std::string what_;
};

// A C call gave NULL (or a property read gave no value) where a value was due.
class NullResultError : public Exception {
 public:
  using Exception::Exception;
};

// An instance is not of the class a cast asked for.
class CastError : public Exception {
 public:
  using Exception::Exception;
};

// A wrapper that no longer owns its C value was used: handed back, disowned,
// freed, or lent for a handler's run that has ended.
class ManagedPtrError : public Exception {
 public:
  using Exception::Exception;
};

// The standard error with a fixed message (list lengths that disagree, a
// marshaller that cannot be generated).
class Error : public Exception {
 public:
  using Exception::Exception;
};

// A placeholder that does not apply was evaluated.
class UndefinedError : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void error(std::string message);
[[noreturn]] void undefined();

}  // namespace Lumo::Base

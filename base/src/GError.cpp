/*
 * Carries a GLib GError as a C++ exception. Each object owns its own ::GError, copied with the
 * exception and freed by the destructor, while the base class holds the message and the call
 * chain.
 */
#include "Lumo/Base/GError.hpp"

#include <string>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/CallStack.hpp"

namespace Lumo::Base {

namespace {
std::string messageOf(const ::GError* error) {
  return error != nullptr && error->message != nullptr ? error->message : "";
}

// The operation GTK reported the error to: the newest of the calling
// thread's chain, so that what() names it as the runtime's own errors do.
std::string reportingOperation() {
  const std::vector<CallSite> chain = currentCallChain();
  // Without a recorded operation the name falls back to "GError".
  return chain.empty() ? std::string("GError") : std::string(chain.front().callee);
}
}  // namespace

// Takes ownership of `error`, so a caller that only borrows one must copy it first, as
// newGErrorFromPtr does.
GError::GError(::GError* error) : Exception(reportingOperation(), messageOf(error)), error_(error) {}

GError::GError(const GError& other) : Exception(other), error_(g_error_copy(other.error_)) {}

GError& GError::operator=(const GError& other) {
  if (this != &other) {
    Exception::operator=(other);
    ::GError* copy = g_error_copy(other.error_);
    // Freed only once the copy exists; the self-assignment test above keeps the source alive.
    g_error_free(error_);
    error_ = copy;
  }
  return *this;
}

// Copies instead of stealing, so a moved-from error still holds its own.
GError::GError(GError&& other) noexcept : Exception(other), error_(g_error_copy(other.error_)) {}

GError& GError::operator=(GError&& other) noexcept {
  // After the swap the old error belongs to `other`, whose destructor frees it.
  std::swap(error_, other.error_);
  Exception::operator=(other);
  return *this;
}

GError::~GError() {
  if (error_ != nullptr) g_error_free(error_);
}

GError GError::make(std::string_view domainName, int code, std::string_view message) {
  const std::string domain(domainName);
  const std::string text(message);
  return GError(g_error_new_literal(g_quark_from_string(domain.c_str()), code, text.c_str()));
}

GError newGErrorFromPtr(const ::GError* error, const std::source_location& where) {
  if (error == nullptr) detail::nullPointer("newGErrorFromPtr", where);
  return GError(g_error_copy(error));
}

}  // namespace Lumo::Base

// GError as a C++ exception, and the catch/handle operations per error domain.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib.h>

#include <concepts>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

// Owns one C GError. Copies duplicate it with g_error_copy. Its what() is
// "operation: message", the operation being the one GTK reported it to.
class GError : public Exception {
 public:
  // Adopts `error` (full transfer).
  explicit GError(::GError* error);
  GError(const GError& other);
  GError& operator=(const GError& other);
  GError(GError&& other) noexcept;
  GError& operator=(GError&& other) noexcept;
  ~GError() override;

  ::GQuark domain() const noexcept { return error_->domain; }
  std::string domainName() const { return g_quark_to_string(error_->domain); }
  int code() const noexcept { return error_->code; }
  std::string gerrorMessage() const { return error_->message ? error_->message : ""; }
  ::GError* get() const noexcept { return error_; }

  // A new GError in `domainName` with `code` and `message`.
  static GError make(std::string_view domainName, int code, std::string_view message);

 private:
  ::GError* error_;
};

// A GError of its own, copied from one GTK lends (a signal's argument).
GError newGErrorFromPtr(const ::GError* error, const std::source_location& where = std::source_location::current());

// Runs `call` with the address of a GError cell holding NULL. When the call
// sets the cell, the error is raised and the call's result is not used.
template <class Call>
decltype(auto) propagateGError(Call&& call) {
  ::GError* error = nullptr;
  if constexpr (std::is_void_v<std::invoke_result_t<Call&, ::GError**>>) {
    std::forward<Call>(call)(&error);
    if (error != nullptr) throw GError(error);
  } else {
    auto result = std::forward<Call>(call)(&error);
    if (error != nullptr) throw GError(error);
    return result;
  }
}

// An enumeration type whose members are the codes of one GError domain.
template <class E>
concept GErrorClass = requires(std::int32_t code) {
  { E::errorDomain } -> std::convertible_to<std::string_view>;
  { E::toEnum(code) } -> std::same_as<E>;
};

template <GErrorClass E>
std::string errorDomainName(E) {
  return std::string(E::errorDomain);
}

// Runs `action`; a GError of E's domain that escapes it goes to
// handler(code as E, message), any other exception passes through unchanged.
template <GErrorClass E, class Action, class Handler>
decltype(auto) catchGErrorJustDomain(Action&& action, Handler&& handler) {
  try {
    return std::forward<Action>(action)();
  } catch (const GError& error) {
    const std::string domain(E::errorDomain);
    if (error.domain() == 0 || error.domain() != g_quark_try_string(domain.c_str())) throw;
    return std::forward<Handler>(handler)(E::toEnum(error.code()), error.gerrorMessage());
  }
}

template <GErrorClass E, class Handler, class Action>
decltype(auto) handleGErrorJustDomain(Handler&& handler, Action&& action) {
  return catchGErrorJustDomain<E>(std::forward<Action>(action), std::forward<Handler>(handler));
}

}  // namespace Lumo::Base

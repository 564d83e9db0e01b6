// The locals every generated body declares beside its arguments. The naming
// rule never leaves a '_' inside the C++ name it makes of a GIR name (only a
// keyword's trailing one), and the copies the bodies make of arguments are
// named "c" and the argument's name in upper camel case: a local with an
// inner '_' meets neither, whatever the GIR file names its parameters.
#pragma once

#include <string>

namespace LumoGen::Locals {

inline constexpr const char* site = "lumo_site";           // the operation's call site
inline constexpr const char* frame = "lumo_frame";         // its frame on the call stack
inline constexpr const char* chain = "lumo_chain";         // a handler's call chain
inline constexpr const char* error = "lumo_error";         // the GError a throwing call fills
inline constexpr const char* result = "lumo_result";       // what the C call returns
inline constexpr const char* resultList = "lumo_results";  // a list result, read into C++
inline constexpr const char* count = "lumo_count";         // the length of an array result taken over
inline constexpr const char* elements = "lumo_elements";   // its elements

// A local made from another, `what` it holds of it: "wrapped" of "cWidget"
// is "wrappedcWidget", of "lumo_result" "lumo_wrapped_result".
inline std::string derived(const std::string& what, const std::string& local) {
  const std::string own = "lumo_";
  if (local.compare(0, own.size(), own) == 0) return own + what + "_" + local.substr(own.size());
  return what + local;
}

}  // namespace LumoGen::Locals

// The locals every generated body declares beside its arguments. The naming
// rule never leaves a '_' inside the C++ name it makes of a GIR name (only a
// keyword's trailing one): a local with an inner '_' meets no argument,
// whatever the GIR file names its parameters.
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
inline constexpr const char* element = "lumo_element";     // the element a loop converts
inline constexpr const char* index = "lumo_i";             // its index
inline constexpr const char* cells = "lumo_cells";         // a list made for the call
inline constexpr const char* cell = "lumo_cell";           // a cell of a list a loop walks
inline constexpr const char* text = "lumo_text";           // a text a loop converts

// The locals of the marshallers between C and a handler.
inline constexpr const char* handler = "lumo_handler";       // the handler run
inline constexpr const char* oneShotCell = "lumo_one_shot";  // the pointer released after its one run
inline constexpr const char* function = "lumo_function";     // the C function pointer called
inline constexpr const char* returned = "lumo_returned";     // the result, in C++
inline constexpr const char* object = "lumo_object";         // an object result GTK borrows
inline constexpr const char* bytes = "lumo_bytes";           // bytes handed to GTK
inline constexpr const char* self = "lumo_self";             // a signal's emitter
inline constexpr const char* userData = "lumo_user_data";    // a signal handler's user data

// A local made for one argument, `what` it holds of it: the C copy "c" of
// "widget" is "c_widget". The prefix is never "lumo", so it meets none of
// the fixed locals either.
inline std::string of(const std::string& what, const std::string& argument) { return what + "_" + argument; }

// A local made from another, `what` it holds of it: "wrapped" of "c_widget"
// is "wrapped_c_widget", of "lumo_result" "lumo_wrapped_result".
inline std::string derived(const std::string& what, const std::string& local) {
  const std::string own = "lumo_";
  if (local.compare(0, own.size(), own) == 0) return own + what + "_" + local.substr(own.size());
  return what + "_" + local;
}

}  // namespace LumoGen::Locals

/*
 * Makes GValues, moves them between C and C++, and words the errors for values of the wrong type.
 * A GValue owns what it contains, so the functions differ in whether they move the contents, copy
 * them or share the bytes. The error helpers name both the type held and the type expected, and
 * for a failed read they recover the C++ type's name from the compiler's function signature.
 */
#include "Lumo/Base/GValue.hpp"

#include <cstring>
#include <string>

namespace Lumo::Base {

GValue newGValue(::GType type) {
  if (!G_TYPE_IS_VALUE(type)) {
    // g_type_name gives NULL for an unregistered type, which must not reach std::string.
    throw Error("newGValue", std::string(g_type_name(type) ? g_type_name(type) : "(invalid type)") +
                                 " cannot be held in a GValue");
  }
  GValue value;
  g_value_init(value.cValue(), type);
  return value;
}

GValue wrapGValuePtr(::GValue* value) {
  if (value == nullptr) detail::nullPointer("wrapGValuePtr");
  GValue held;
  *held.cValue() = *value;
  // The contents now belong to `held` by a copy of the struct's bytes, so only the outer
  // allocation is freed; g_value_unset here would release them twice. `value` must come from
  // GLib's allocator.
  g_free(value);
  return held;
}

GValue newGValueFromPtr(const ::GValue* value) {
  if (value == nullptr) detail::nullPointer("newGValueFromPtr");
  return GValue::lent(const_cast<::GValue*>(value));  // the copy is the caller's
}

::GValue* packGValueArray(const std::vector<GValue>& values) {
  // The extra zeroed element has type 0 and ends the array.
  auto* array = static_cast<::GValue*>(g_malloc0_n(values.size() + 1, sizeof(::GValue)));
  // Only the structs' bytes are copied: strings and references stay owned by `values`, which must
  // outlive the array's use, and the elements are not to be unset.
  for (std::size_t i = 0; i < values.size(); ++i) std::memcpy(&array[i], values[i].cValue(), sizeof(::GValue));
  return array;
}

void IsGValue<std::vector<std::string>>::storeInValue(::GValue* v, const std::vector<std::string>& x) {
  auto** strings = static_cast<char**>(g_malloc_n(x.size() + 1, sizeof(char*)));
  for (std::size_t i = 0; i < x.size(); ++i) strings[i] = g_strdup(x[i].c_str());
  strings[x.size()] = nullptr;
  // Hands the new array to the value without a further copy; the value frees it when it is unset.
  g_value_take_boxed(v, strings);
}

std::vector<std::string> IsGValue<std::vector<std::string>>::readFromValue(const ::GValue* v) {
  detail::expectHolds("readFromValue", v, G_TYPE_STRV);
  std::vector<std::string> strings;
  const auto* array = static_cast<const char* const*>(g_value_get_boxed(v));
  // A value of this type may hold NULL, which reads as an empty vector.
  for (const char* const* s = array; s != nullptr && *s != nullptr; ++s) strings.emplace_back(*s);
  return strings;
}

namespace detail {

namespace {
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}
}  // namespace

// GCC writes "... [with T = std::__cxx11::basic_string<char>; ...]", clang
// "... [T = std::basic_string<char>]": the type runs from "T = " to the
// first ';' or ']' outside its own brackets.
std::string typeInSignature(std::string_view signature) {
  const std::size_t start = signature.find("T = ");
  if (start == std::string_view::npos) return "T";
  int depth = 0;
  // Starts behind the four characters of "T = ". In "[with T = std::map<int, char>; U = int]" the
  // '<' raises the depth to 1, the '>' brings it back to 0, and the ';' then ends the type.
  std::size_t end = start + 4;
  for (; end < signature.size(); ++end) {
    const char c = signature[end];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || c == ']') {
      if (depth == 0) break;  // the signature's own closing bracket
      --depth;
    } else if (c == ';' && depth == 0) {
      break;
    }
  }
  std::string type(signature.substr(start + 4, end - start - 4));
  // This goes first: only without the inline namespace does GCC's string type match the next
  // replacement.
  replaceAll(type, "std::__cxx11::", "std::");
  replaceAll(type, "std::basic_string<char>", "std::string");
  replaceAll(type, " >", ">");  // GCC closes a template argument list after a space
  // The generated families' inline namespaces, which a program does not write.
  for (const char* family : {"Objects", "Interfaces", "Structs", "Unions", "Enums", "Flags", "Callbacks"}) {
    // Drops the family but keeps one "::", so "Lumo::Gtk::Objects::Entry" becomes
    // "Lumo::Gtk::Entry".
    replaceAll(type, std::string("::") + family + "::", "::");
  }
  // The fixed-width names the IsGValue forms are written with.
  if (type == "int") return "std::int32_t";
  // These comparisons take the whole type, so an "int" inside a template argument list stays as it
  // is.
  if (type == "unsigned int") return "std::uint32_t";
  if (type == "long int") return "std::int64_t";
  if (type == "long unsigned int") return "std::uint64_t";
  if (type == "long long int") return "long long";
  if (type == "long long unsigned int") return "unsigned long long";
  return type;
}

// Raises the refusal's message again under the name of the read that the program wrote, such as
// "fromGValue<std::string>".
void refuseRead(std::string_view signature, const Exception& refusal) {
  throw Error("fromGValue<" + typeInSignature(signature) + ">", refusal.message());
}

void wrongValueType(std::string_view operation, const ::GValue* value, ::GType expected) {
  // An uninitialised value fails the check and, like a null pointer, reads as "nothing".
  const char* held = value != nullptr && g_type_check_value(value) ? g_type_name((value)->g_type) : "nothing";
  throw Error(std::string(operation), std::string("the GValue holds ") + held + ", not " + g_type_name(expected));
}

void wrongIntegerValueType(std::string_view operation, const ::GValue* value, ::GType first, ::GType second) {
  // An invalid second type means that just one type was acceptable; this call throws, so the code
  // below runs only with two.
  if (second == G_TYPE_INVALID) wrongValueType(operation, value, first);
  const char* held = value != nullptr && g_type_check_value(value) ? g_type_name((value)->g_type) : "nothing";
  throw Error(std::string(operation),
              std::string("the GValue holds ") + held + ", not " + g_type_name(first) + " or " + g_type_name(second));
}

void wrongInstanceType(std::string_view operation, const void* instance, ::GType expected) {
  // Names the instance's actual class, which may be more derived than the type the GValue was
  // declared with.
  throw Error(std::string(operation), std::string("the GValue holds an instance of ") +
                                          g_type_name(G_TYPE_FROM_INSTANCE(instance)) + ", which is not a " + g_type_name(expected));
}

::GType valueTypeOfInterface(::GType interface) {
  // g_type_is_a also follows an interface's prerequisites. One that requires GObject can be a
  // GValue's type itself; for others the value is typed as a plain object.
  return g_type_is_a(interface, G_TYPE_OBJECT) ? interface : G_TYPE_OBJECT;
}

}  // namespace detail
}  // namespace Lumo::Base

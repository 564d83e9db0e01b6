#include "Lumo/Base/Utils.hpp"

#include <cstddef>
#include <memory>
#include <string>

#include "Lumo/Base/BasicConversions.hpp"

namespace Lumo::Base {

void* copyBytes(std::size_t size, const void* source, const std::source_location& where) {
  if (size == 0) return nullptr;
  if (source == nullptr) {
    const OperationFrame frame("copyBytes", where);
    throw NullResultError("copyBytes", "cannot copy bytes from a NULL address");
  }
  return g_memdup2(source, size);
}

void checkPermutation(std::string_view operation, const std::vector<std::int32_t>& order, std::size_t count,
                      const std::source_location& where) {
  const auto refuse = [&](const std::string& why) {
    const OperationFrame frame("checkPermutation", where);
    throw Error(std::string(operation), why);
  };
  if (order.size() != count) {
    refuse("the order has " + std::to_string(order.size()) + " entries for " + std::to_string(count) + " rows");
  }
  std::vector<bool> seen(count, false);
  for (std::int32_t entry : order) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= count || seen[entry]) {
      refuse("the order names row " + std::to_string(entry) +
             (entry >= 0 && static_cast<std::size_t>(entry) < count ? " twice" : ", which does not exist"));
    }
    seen[entry] = true;
  }
}

void checkTextLength(std::string_view operation, std::string_view text, std::int64_t length,
                     const std::source_location& where) {
  if (length < 0) return checkText(operation, text, where);
  if (static_cast<std::uint64_t>(length) > text.size()) {
    const OperationFrame frame("checkTextLength", where);
    throw Error(std::string(operation), "the length " + std::to_string(length) + " is beyond the text of " +
                                            std::to_string(text.size()) + " bytes");
  }
  // Within a length GTK takes the bytes as they are: a NUL or a character cut
  // by the length is no part of a text.
  const char* end = nullptr;
  if (!g_utf8_validate_len(text.data(), static_cast<gsize>(length), &end)) detail::notUtf8(operation, text, end, where);
}

void checkTextCharacterCount(std::string_view operation, std::string_view text, std::int64_t count,
                             const std::source_location& where) {
  // The UTF-8 part before the first NUL or the first byte that is no text.
  const char* end = nullptr;
  g_utf8_validate_len(text.data(), text.size(), &end);
  const bool invalid = end != text.data() + text.size() && *end != '\0';
  const auto characters = static_cast<std::uint64_t>(g_utf8_strlen(text.data(), end - text.data()));
  if (count >= 0 && static_cast<std::uint64_t>(count) <= characters) return;
  if (invalid) detail::notUtf8(operation, text, end, where);
  if (count < 0) return;
  const OperationFrame frame("checkTextCharacterCount", where);
  throw Error(std::string(operation), "the count " + std::to_string(count) + " is beyond the text of " +
                                          std::to_string(characters) + " characters");
}

namespace detail {

namespace {

// The largest record whose zeros stand on the stack (GTK's iterators and
// rectangles, its text iterators of 80 bytes, are well within).
constexpr std::size_t zeroesOnStack = 256;

}  // namespace

void* callocBoxed(::GType type, std::size_t size, const std::source_location& where) {
  if (!G_TYPE_IS_BOXED(type)) {
    const OperationFrame frame("callocBoxedBytes", where);
    throw Error("callocBoxedBytes", std::string(g_type_name(type) ? g_type_name(type) : "(invalid type)") +
                                        " is not a boxed type");
  }
  // The zeros the copy reads from stand on the stack where they fit: every
  // out-argument of a record (an iterator a store hands back) makes one, and
  // a heap block made and freed around the copy is an allocation more a call,
  // taken and given back among GTK's own.
  alignas(std::max_align_t) unsigned char onStack[zeroesOnStack] = {};
  std::unique_ptr<void, decltype(&g_free)> onHeap(nullptr, g_free);
  void* zeroed = onStack;
  if (size > sizeof onStack) {
    onHeap.reset(g_malloc0(size));
    zeroed = onHeap.get();
  }
  void* record = g_boxed_copy(type, zeroed);
  if (record == zeroed) {
    // A reference-counting copy hands back the block it was given, which was
    // not made by the type's allocator.
    const OperationFrame frame("callocBoxedBytes", where);
    throw Error("callocBoxedBytes", std::string(g_type_name(type)) +
                                        " is reference counted: a zero-filled record cannot be made by copying");
  }
  return record;
}

namespace {

// "failure", or "failure: answer".
std::string answered(std::string failure, std::string_view answer) {
  if (!answer.empty()) failure.append(": ").append(answer);
  return failure;
}

}  // namespace

void unexpectedNull(std::string_view operation, std::string_view answer, const std::source_location& where) {
  const OperationFrame frame("checkUnexpectedReturnNULL", where);
  throw NullResultError(std::string(operation), answered("unexpected NULL result", answer));
}

void zeroFilled(std::string_view operation, std::string_view what, const std::source_location& where) {
  const OperationFrame frame("checkFilledIn", where);
  throw Error(std::string(operation), std::string(what));
}

void unexpectedNothing(std::string_view operation, std::string_view answer, const std::source_location& where) {
  const OperationFrame frame("checkUnexpectedNothing", where);
  throw NullResultError(std::string(operation), answered("the read gave no value", answer));
}

}  // namespace detail
}  // namespace Lumo::Base

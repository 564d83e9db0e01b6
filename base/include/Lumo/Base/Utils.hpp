// Memory, result checks and optional values.
//
// Memory: every block the runtime hands out comes from GLib's allocator, so
// freeMem (g_free) and GTK's own free functions can release it:
//   allocMem<T>(), callocMem<T>(), callocBytes(n), copyBytes(n, p), freeMem(p)
//   callocBoxedBytes<W>()      a zeroed record that W's boxed free accepts
// Checks (raise NullResultError naming the operation):
//   checkUnexpectedReturnNULL("buttonNew", p), checkUnexpectedReturnNULL("buttonGetLabel", p, answer)
//   checkUnexpectedNothing("getButtonLabel", [&] { return optionalValue; } [, answer])
//   checkPermutation("listStoreReorder", order, rows)   (raises Error)
//   checkTextLength("textBufferSetText", text, length)   (raises Error)
//   checkTextCharacterCount("entryBufferSetText", text, count)   (raises Error)
//   checkFilledIn("textIterGetOffset", iter, sizeof(GtkTextIter), what)   (raises Error)
// Optionals:
//   convertIfNonNull(p, conv), convertFunPtrIfNonNull(fp, conv), whenJust(o, f), maybeM(d, o, f)
// The release of C function pointers (safeFreeFunPtr, safeFreeFunPtrPtr,
// maybeReleaseFunPtr) lives with the trampolines in Runtime.hpp.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

// A new cell for one T, contents undefined.
template <class T>
T* allocMem() {
  return static_cast<T*>(g_malloc(sizeof(T)));
}

// A new zero-filled cell for one T (a pointer cell reads NULL).
template <class T>
T* callocMem() {
  return static_cast<T*>(g_malloc0(sizeof(T)));
}

// A new zero-filled block of `size` bytes.
inline void* callocBytes(std::size_t size) { return g_malloc0(size); }

// A new block holding a copy of `size` bytes at `source`.
void* copyBytes(std::size_t size, const void* source,
                const std::source_location& where = std::source_location::current());

// Releases memory from the runtime or handed over by GTK; NULL does nothing.
inline void freeMem(void* pointer) noexcept { g_free(pointer); }

namespace detail {
void* callocBoxed(::GType type, std::size_t size, const std::source_location& where = std::source_location::current());
}

// A zero-filled record of W's boxed type, made through the type's own copy so
// that its boxed free releases it with the allocator it expects (the allocator
// differs between boxed types).
template <GBoxed W>
typename W::CType* callocBoxedBytes(std::size_t size = sizeof(typename W::CType),
                                    const std::source_location& where = std::source_location::current()) {
  return static_cast<typename W::CType*>(detail::callocBoxed(W::gtypeLookup(), size, where));
}

// A zero-filled record of W's boxed type for GTK to fill in (a
// caller-allocated out-argument), owned by its wrapper: held in the
// wrapper's own block where it fits (an iterator, a rectangle, a colour),
// as C holds it on its stack, so that a call handing one back allocates
// nothing for it; a larger one made by the type's own copy.
template <GBoxed W>
[[gnu::always_inline]] inline W callerRecord(const std::source_location& where = std::source_location::current()) {
  using C = typename W::CType;
  if constexpr (sizeof(C) <= detail::heldRecordBytes && alignof(C) <= alignof(std::max_align_t)) {
    return W(ManagedPtr::held(&W::gtypeLookup));
  } else {
    return wrapBoxed<W>(callocBoxedBytes<W>(sizeof(C), where), where);
  }
}

namespace detail {
// `answer` follows the failure in the message, where it is not empty.
[[noreturn]] void unexpectedNull(std::string_view operation, std::string_view answer,
                                 const std::source_location& where);
[[noreturn]] void unexpectedNothing(std::string_view operation, std::string_view answer,
                                    const std::source_location& where);
}  // namespace detail

// Returns for a non-NULL pointer; raises NullResultError naming `operation`
// for NULL.
inline void checkUnexpectedReturnNULL(std::string_view operation, const void* pointer,
                                      const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) [[unlikely]] detail::unexpectedNull(operation, {}, where);
}
// The same, with the message saying after the failure what the NULL means
// and how the program asks first (`answer`).
inline void checkUnexpectedReturnNULL(std::string_view operation, const void* pointer, std::string_view answer,
                                      const std::source_location& where = std::source_location::current()) {
  if (pointer == nullptr) [[unlikely]] detail::unexpectedNull(operation, answer, where);
}

namespace detail {
[[noreturn]] void zeroFilled(std::string_view operation, std::string_view what, const std::source_location& where);
}

// Returns unless every one of the `size` bytes at `record` is zero: a
// structure GTK fills in before any use (a text iterator) that nothing has
// filled, which GTK would follow through NULL. Raises Error naming
// `operation`, saying `what` is wrong.
inline void checkFilledIn(std::string_view operation, const void* record, std::size_t size, std::string_view what,
                          const std::source_location& where = std::source_location::current()) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return;
  }
  detail::zeroFilled(operation, what, where);
}

// Returns when `order` holds each of 0 .. count-1 exactly once; raises Error
// naming `operation` otherwise (GTK reads `count` entries and indexes by them).
void checkPermutation(std::string_view operation, const std::vector<std::int32_t>& order, std::size_t count,
                      const std::source_location& where = std::source_location::current());

// Returns when GTK, given `text` and a separate length in bytes, stays within
// the text: a negative length (GTK's "up to the NUL") or 0 .. the byte length,
// and what GTK reads of it is UTF-8: the text up to its NUL for a negative
// length, else exactly `length` bytes (whole characters, no NUL). Raises
// Error naming `operation` otherwise, since GTK would read past the copy or
// take bytes that are no text. This is the check of such a text: the rest of
// the text is never read.
void checkTextLength(std::string_view operation, std::string_view text, std::int64_t length,
                     const std::source_location& where = std::source_location::current());
// The same for a count in characters: negative, or 0 .. the characters before
// the first NUL (GTK walks that many characters through the copy), all of
// them UTF-8 (up to the NUL for a negative count).
void checkTextCharacterCount(std::string_view operation, std::string_view text, std::int64_t count,
                             const std::source_location& where = std::source_location::current());

// Runs `read` (giving an optional); a present value is returned, an absent one
// raises NullResultError naming `operation`.
template <class Read>
auto checkUnexpectedNothing(std::string_view operation, Read&& read,
                            const std::source_location& where = std::source_location::current()) {
  auto value = std::forward<Read>(read)();
  if (!value.has_value()) [[unlikely]] detail::unexpectedNothing(operation, {}, where);
  return std::move(*value);
}
// The same, with `answer` after the failure in the message.
template <class Read>
auto checkUnexpectedNothing(std::string_view operation, Read&& read, std::string_view answer,
                            const std::source_location& where = std::source_location::current()) {
  auto value = std::forward<Read>(read)();
  if (!value.has_value()) [[unlikely]] detail::unexpectedNothing(operation, answer, where);
  return std::move(*value);
}

// NULL gives absent without running the conversion; otherwise the conversion's
// result, present.
template <class P, class Convert>
auto convertIfNonNull(P* pointer, Convert&& convert) -> std::optional<std::invoke_result_t<Convert&, P*>> {
  if (pointer == nullptr) return std::nullopt;
  return std::forward<Convert>(convert)(pointer);
}

// The same for C function pointers.
template <class FunPtr, class Convert>
  requires std::is_pointer_v<FunPtr> && std::is_function_v<std::remove_pointer_t<FunPtr>>
auto convertFunPtrIfNonNull(FunPtr pointer, Convert&& convert)
    -> std::optional<std::invoke_result_t<Convert&, FunPtr>> {
  if (pointer == nullptr) return std::nullopt;
  return std::forward<Convert>(convert)(pointer);
}

// Runs `action` once on a present value; nothing on absent.
template <class T, class Action>
void whenJust(const std::optional<T>& value, Action&& action) {
  if (value.has_value()) std::forward<Action>(action)(*value);
}

// `fallback` when absent, otherwise the action's result.
template <class R, class T, class Action>
R maybeM(R fallback, const std::optional<T>& value, Action&& action) {
  if (!value.has_value()) return fallback;
  return std::forward<Action>(action)(*value);
}

}  // namespace Lumo::Base

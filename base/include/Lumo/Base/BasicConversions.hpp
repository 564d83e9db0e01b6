// Conversions between C++ values and the C forms GTK takes and gives.
//
// Every pack* result is new memory from GLib's allocator: free it with freeMem
// (and its strings with mapZeroTerminatedCArray/mapCArrayWithLength + freeMem),
// or hand it to GTK where GTK takes it over. unpack* never frees or keeps what
// it reads.
//
// Texts (UTF-8 std::string) and character strings (file names: bytes as they
// come) are both std::string; a text holding U+0000 reaches C cut at that NUL,
// as a C string would be.
//   textArgument (a CText), textPointer     -> a text checked as UTF-8 for GTK
//   bytesArgument (a CText)                 -> bytes with their length, unchecked
//   textToCString, stringToCString          -> new C string, never NULL
//   cstringToText, cstringToString          <- C string (NULL raises NullResultError)
//   cstringToTextOfLength, cstringToTextOfCharacters
//                                           <- C string GTK hands with its length
// Lists: packGList, packGSList, unpackGList, unpackGSList, mapGList, mapGSList
// String arrays: packZeroTerminatedUTF8CArray, unpackZeroTerminatedUTF8CArray,
//   packUTF8CArray, unpackUTF8CArrayWithLength, and the FileName variants
// Pointer arrays: packPtrArray, unpackPtrArrayWithLength, mapZeroTerminatedCArray,
//   mapCArrayWithLength, unpackGPtrArray, unrefPtrArray
// Value arrays: packStorableArray, packZeroTerminatedStorableArray,
//   packMapStorableArray, unpackStorableArrayWithLength,
//   unpackZeroTerminatedStorableArray, unpackMapZeroTerminatedStorableArray
// Record arrays: packBlockArray, unpackBlockArrayWithLength,
//   unpackBoxedArrayWithLength
// Bytes: packByteString, unpackByteStringWithLength
// Flags: gflagsToWord, wordToGFlags (Enum.hpp)
// Blocks built for a C call: blockAddress, callerBlock
// Unicode characters: unicharToChar, charToUnichar
//
// One copying contract for every unpacker of records: each element comes back
// as a separate copy the caller owns (adopt it with wrapPtr / wrapBoxed); the
// C array itself is left to the caller.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Enum.hpp"
#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

using Text = std::string;

// ---- texts handed to GTK
//
// GTK takes its texts as UTF-8 and reads a C string up to the NUL, so every
// text a GTK call, a property or a handler's result hands over is checked
// over those bytes first: one that is not UTF-8 raises Error naming
// `operation` before anything is copied or called. Character strings (file
// names) are bytes as the system gives them and are handed over unchecked.

namespace detail {
bool isUtf8UpToNul(const char* text, std::size_t size) noexcept;
[[noreturn]] void notUtf8(std::string_view operation, std::string_view text, const char* invalid,
                          const std::source_location& where);
[[noreturn]] void notUtf8(std::string_view operation, std::string_view text, const std::source_location& where);
}  // namespace detail

// Returns when `text` is UTF-8 up to its first NUL (or its end).
inline void checkText(std::string_view operation, std::string_view text,
                      const std::source_location& where = std::source_location::current()) {
  if (!detail::isUtf8UpToNul(text.data(), text.size())) [[unlikely]] detail::notUtf8(operation, text, where);
}

// The NUL-terminated copy of a text for one C call: in place when it is
// short, as most texts are, else in a heap block of its own.
class CText {
 public:
  explicit CText(std::string_view text)
      : data_(text.size() < sizeof inPlace_ ? inPlace_ : new char[text.size() + 1]) {
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
    data_[text.size()] = '\0';
  }
  ~CText() {
    if (data_ != inPlace_) delete[] data_;
  }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;

  const char* c_str() const noexcept { return data_; }

 private:
  char* data_;
  char inPlace_[112];
};

// The C copy of a text argument that GTK reads, once checked.
inline CText textArgument(std::string_view operation, std::string_view text,
                          const std::source_location& where = std::source_location::current()) {
  checkText(operation, text, where);
  return CText(text);
}
inline std::optional<CText> textArgument(std::string_view operation, const std::optional<std::string_view>& text,
                                         const std::source_location& where = std::source_location::current()) {
  if (!text) return std::nullopt;
  checkText(operation, *text, where);
  return std::optional<CText>(std::in_place, *text);
}

// The C copy of bytes handed over beside their length (rich text): taken
// as they are, zeros and all, for they are no UTF-8 text, with a NUL after
// them for a reader that stops at one. A length beyond them raises Error
// naming `operation` before anything is copied: the reader would go past the
// copy. Absent bytes give none.
std::optional<CText> bytesArgument(std::string_view operation, const std::optional<std::string_view>& bytes,
                                   std::size_t length,
                                   const std::source_location& where = std::source_location::current());

// The C string of a text GTK reads in place (an element of a list or an
// array, a handler's result), once checked.
inline const char* textPointer(std::string_view operation, const std::string& text,
                               const std::source_location& where = std::source_location::current()) {
  checkText(operation, text, where);
  return text.c_str();
}

// ---- texts and character strings

// A new NUL-terminated copy of `text`; "" for the empty text, never NULL.
char* textToCString(std::string_view text);
char* stringToCString(std::string_view string);

// A copy of a C string GTK gives; the string is neither freed nor kept.
Text cstringToText(const char* cstring, const std::source_location& where = std::source_location::current());
std::string cstringToString(const char* cstring, const std::source_location& where = std::source_location::current());

// The text GTK hands beside its length in bytes: exactly `length` bytes (GTK
// promises no NUL after them), or up to the NUL when `length` is negative.
Text cstringToTextOfLength(const char* cstring, std::int64_t length,
                           const std::source_location& where = std::source_location::current());
// The first `count` characters of a text GTK hands beside a character count
// (the rest of the C string is not part of it); never read past the NUL.
Text cstringToTextOfCharacters(const char* cstring, std::uint64_t count,
                               const std::source_location& where = std::source_location::current());

// ---- GList and GSList (cells only: elements are never freed or copied)

template <class T>
::GList* packGList(const std::vector<T*>& items) {
  ::GList* list = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    list = g_list_prepend(list, const_cast<std::remove_const_t<T>*>(*it));
  }
  return list;
}

template <class T>
::GSList* packGSList(const std::vector<T*>& items) {
  ::GSList* list = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    list = g_slist_prepend(list, const_cast<std::remove_const_t<T>*>(*it));
  }
  return list;
}

// The data pointers, head to tail; NULL gives an empty list.
template <class T = void>
std::vector<T*> unpackGList(const ::GList* list) {
  std::vector<T*> items;
  for (const ::GList* cell = list; cell != nullptr; cell = cell->next) items.push_back(static_cast<T*>(cell->data));
  return items;
}

template <class T = void>
std::vector<T*> unpackGSList(const ::GSList* list) {
  std::vector<T*> items;
  for (const ::GSList* cell = list; cell != nullptr; cell = cell->next) items.push_back(static_cast<T*>(cell->data));
  return items;
}

template <class Action>
void mapGList(Action&& action, const ::GList* list) {
  for (const ::GList* cell = list; cell != nullptr; cell = cell->next) action(cell->data);
}

template <class Action>
void mapGSList(Action&& action, const ::GSList* list) {
  for (const ::GSList* cell = list; cell != nullptr; cell = cell->next) action(cell->data);
}

// ---- arrays of C strings

// New strings in order, then NULL (an empty list gives an array of one NULL).
char** packZeroTerminatedUTF8CArray(const std::vector<Text>& texts);
char** packZeroTerminatedFileNameArray(const std::vector<std::string>& names);
// The same with a length; a terminating NULL follows anyway.
char** packUTF8CArray(const std::vector<Text>& texts);
char** packFileNameArray(const std::vector<std::string>& names);

// Copies of the entries before the NULL; a NULL array gives none.
std::vector<Text> unpackZeroTerminatedUTF8CArray(const char* const* array);
std::vector<std::string> unpackZeroTerminatedFileNameArray(const char* const* array);

namespace detail {
[[noreturn]] void nullArray(std::string_view operation, const std::source_location& where);
std::vector<std::string> copyStrings(std::string_view operation, std::size_t count, const char* const* array,
                                     const std::source_location& where);
template <std::integral Count>
std::size_t checkedCount(Count count) {
  if constexpr (std::is_signed_v<Count>) {
    if (count <= 0) return 0;
  }
  return static_cast<std::size_t>(count);
}
}  // namespace detail

// Copies of the first `count` strings; a count <= 0 reads nothing.
template <std::integral Count>
std::vector<Text> unpackUTF8CArrayWithLength(Count count, const char* const* array,
                                             const std::source_location& where = std::source_location::current()) {
  return detail::copyStrings("unpackUTF8CArrayWithLength", detail::checkedCount(count), array, where);
}
template <std::integral Count>
std::vector<std::string> unpackFileNameArrayWithLength(Count count, const char* const* array,
    const std::source_location& where = std::source_location::current()) {
  return detail::copyStrings("unpackFileNameArrayWithLength", detail::checkedCount(count), array, where);
}

// ---- arrays of pointers

// `action` on each entry before the NULL; a NULL array does nothing.
template <class T, class Action>
void mapZeroTerminatedCArray(Action&& action, T* const* array) {
  if (array == nullptr) return;
  for (T* const* entry = array; *entry != nullptr; ++entry) action(*entry);
}

// `action` on the first `count` entries; a count <= 0 reads nothing.
template <std::integral Count, class T, class Action>
void mapCArrayWithLength(Count count, Action&& action, T* const* array,
                         const std::source_location& where = std::source_location::current()) {
  const std::size_t n = detail::checkedCount(count);
  if (n > 0 && array == nullptr) detail::nullArray("mapCArrayWithLength", where);
  for (std::size_t i = 0; i < n; ++i) action(array[i]);
}

// A new array of the pointers in order.
template <class T>
T** packPtrArray(const std::vector<T*>& items) {
  auto** array = static_cast<T**>(g_malloc_n(items.size() + 1, sizeof(T*)));
  for (std::size_t i = 0; i < items.size(); ++i) array[i] = items[i];
  array[items.size()] = nullptr;
  return array;
}

// The first `count` pointers in order; a count <= 0 reads nothing.
template <std::integral Count, class T>
std::vector<T*> unpackPtrArrayWithLength(Count count, T* const* array,
                                         const std::source_location& where = std::source_location::current()) {
  const std::size_t n = detail::checkedCount(count);
  if (n > 0 && array == nullptr) detail::nullArray("unpackPtrArrayWithLength", where);
  return std::vector<T*>(array, array + n);
}

// The element pointers of a GPtrArray in index order; references untouched.
template <class T = void>
std::vector<T*> unpackGPtrArray(const ::GPtrArray* array) {
  std::vector<T*> items;
  if (array == nullptr) return items;
  for (::guint i = 0; i < array->len; ++i) items.push_back(static_cast<T*>(g_ptr_array_index(array, i)));
  return items;
}

// Drops the caller's reference on the array; NULL does nothing.
inline void unrefPtrArray(::GPtrArray* array) noexcept {
  if (array != nullptr) g_ptr_array_unref(array);
}

// ---- arrays of plain values (numbers, enumeration words, GTypes at their C width)

template <class T>
concept Storable = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

// A new C array of the values in order (NULL for no values).
template <Storable T>
T* packStorableArray(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  auto* array = static_cast<T*>(g_malloc_n(values.size(), sizeof(T)));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// The same followed by one zero element, also for no values.
template <Storable T>
T* packZeroTerminatedStorableArray(const std::vector<T>& values) {
  auto* array = static_cast<T*>(g_malloc0_n(values.size() + 1, sizeof(T)));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// Each value converted to its C form, into a new array.
template <class T, class Convert>
auto packMapStorableArray(Convert&& convert, const std::vector<T>& values) {
  using C = std::invoke_result_t<Convert&, const T&>;
  std::vector<C> converted;
  converted.reserve(values.size());
  for (const T& value : values) converted.push_back(convert(value));
  return packStorableArray(converted);
}

template <std::integral Count, Storable T>
std::vector<T> unpackStorableArrayWithLength(Count count, const T* array,
                                             const std::source_location& where = std::source_location::current()) {
  const std::size_t n = detail::checkedCount(count);
  if (n > 0 && array == nullptr) detail::nullArray("unpackStorableArrayWithLength", where);
  return std::vector<T>(array, array + n);
}

// The elements before the first zero one; a NULL array gives none.
template <Storable T>
std::vector<T> unpackZeroTerminatedStorableArray(const T* array) {
  std::vector<T> values;
  if (array == nullptr) return values;
  for (const T* element = array; *element != T{}; ++element) values.push_back(*element);
  return values;
}

template <Storable T, class Convert>
auto unpackMapZeroTerminatedStorableArray(Convert&& convert, const T* array) {
  std::vector<std::invoke_result_t<Convert&, T>> values;
  for (const T& element : unpackZeroTerminatedStorableArray(array)) values.push_back(convert(element));
  return values;
}

// The C GType word of a type: unchanged, at its C width.
constexpr ::GType gtypeToCGType(::GType type) noexcept { return type; }

// ---- arrays of records

// One new block with byte copies of the records end to end (NULL for none).
void* packBlockArray(std::size_t elementSize, const std::vector<const void*>& records,
                     const std::source_location& where = std::source_location::current());

namespace detail {
std::vector<void*> copyBlockElements(std::size_t elementSize, std::size_t count, const void* block,
                                     const std::source_location& where);
std::vector<void*> copyBoxedElements(::GType type, std::size_t elementSize, std::size_t count, const void* array,
                                     const std::source_location& where);
}  // namespace detail

// Separate byte copies (g_malloc) of the first `count` records of `block`,
// owned by the caller; the block itself is untouched.
template <std::integral Count>
std::vector<void*> unpackBlockArrayWithLength(std::size_t elementSize, Count count, const void* block,
                                              const std::source_location& where = std::source_location::current()) {
  return detail::copyBlockElements(elementSize, detail::checkedCount(count), block, where);
}

// Boxed copies of the first `count` records of a C array of W's structures,
// owned by the caller (adopt each with wrapBoxed).
template <GBoxed W, std::integral Count>
std::vector<typename W::CType*> unpackBoxedArrayWithLength(std::size_t elementSize, Count count, const void* array,
    const std::source_location& where = std::source_location::current()) {
  std::vector<typename W::CType*> copies;
  const std::size_t n = detail::checkedCount(count);
  for (void* copy : detail::copyBoxedElements(W::gtypeLookup(), elementSize, n, array, where)) {
    copies.push_back(static_cast<typename W::CType*>(copy));
  }
  return copies;
}

// ---- blocks built for a C call

// The address of a block of C elements built for one call, never NULL: a
// present but empty list reaches GTK as a valid block of no elements, which
// GTK tells apart from an absent list (NULL).
template <class T>
T* blockAddress(std::vector<T>& block) {
  if (block.capacity() == 0) block.reserve(1);
  return block.data();
}

// The caller's own elements as the C block of a call that reads them, where
// they are laid out as C's (no copy); never NULL, as blockAddress.
template <class T>
T* callerBlock(const std::vector<T>& block) noexcept {
  static T none{};
  return block.empty() ? &none : const_cast<T*>(block.data());
}
// The same for a braced list, whose elements are laid out as a C block too.
template <class T>
T* callerBlock(std::initializer_list<T> block) noexcept {
  static T none{};
  return block.size() == 0 ? &none : const_cast<T*>(block.begin());
}

// ---- Unicode characters

// The character of a gunichar GTK gives; a value beyond U+10FFFF (negative as
// a C int) is no code point and raises Error naming the operation.
char32_t unicharToChar(std::string_view operation, std::uint32_t value,
                       const std::source_location& where = std::source_location::current());
// The gunichar of a character, refused the same way beyond U+10FFFF.
std::uint32_t charToUnichar(std::string_view operation, char32_t character,
                            const std::source_location& where = std::source_location::current());

// ---- byte strings

// A new block holding a copy of the bytes (NULL for none).
std::uint8_t* packByteString(std::span<const std::uint8_t> bytes);

template <std::integral Count>
std::vector<std::uint8_t> unpackByteStringWithLength(Count count, const void* bytes,
    const std::source_location& where = std::source_location::current()) {
  const std::size_t n = detail::checkedCount(count);
  if (n > 0 && bytes == nullptr) detail::nullArray("unpackByteStringWithLength", where);
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  return std::vector<std::uint8_t>(first, first + n);
}

}  // namespace Lumo::Base

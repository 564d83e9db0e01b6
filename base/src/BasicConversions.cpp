/*
 * Turns C strings, arrays and code points into C++ values and back. Whatever goes out to C is
 * allocated with GLib, and whatever comes in is copied, so the source memory stays its owner's.
 * The UTF-8 part pairs a quick check with a second pass that finds the broken byte for the error.
 * Where a function sets up an OperationFrame, it does so before throwing, because an exception
 * records the thread's call chain as it is constructed.
 */
#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/Names.hpp"

#include <cstring>
#include <string>

namespace Lumo::Base {

namespace {

// The extra slot holds the closing NULL, so an empty vector still gives an array, of one NULL
// entry. Each string is cut at its first NUL byte, since g_strdup sees only a C string.
char** packStrings(const std::vector<std::string>& strings) {
  auto** array = static_cast<char**>(g_malloc_n(strings.size() + 1, sizeof(char*)));
  for (std::size_t i = 0; i < strings.size(); ++i) array[i] = g_strdup(strings[i].c_str());
  array[strings.size()] = nullptr;
  return array;
}

// A NULL array reads as an empty one; otherwise the closing NULL must be there, as nothing else
// ends the walk.
std::vector<std::string> copyZeroTerminated(const char* const* array) {
  std::vector<std::string> strings;
  if (array == nullptr) return strings;
  for (const char* const* entry = array; *entry != nullptr; ++entry) strings.emplace_back(*entry);
  return strings;
}

// `operation` is the runtime operation called at `where`.
std::string copyCString(std::string_view operation, const char* cstring, const std::source_location& where) {
  if (cstring == nullptr) [[unlikely]] {
    const OperationFrame frame(operation, where);
    throw NullResultError(std::string(operation), "a C string was NULL where one was due");
  }
  return std::string(cstring);
}

constexpr std::uint32_t lastCodePoint = 0x10FFFF;

void checkCodePoint(std::string_view operation, std::uint32_t value, std::string_view conversion,
                    const std::source_location& where) {
  // Only the upper bound is tested: 0x10FFFF passes, 0x110000 raises, and a surrogate such as
  // 0xD800, a code point too, goes through.
  if (value > lastCodePoint) [[unlikely]] {
    const OperationFrame frame(conversion, where);
    char hex[16];
    g_snprintf(hex, sizeof hex, "0x%X", value);
    throw Error(std::string(operation), std::string("the value ") + hex + " is not a Unicode code point");
  }
}

}  // namespace

char32_t unicharToChar(std::string_view operation, std::uint32_t value, const std::source_location& where) {
  checkCodePoint(operation, value, "unicharToChar", where);
  return static_cast<char32_t>(value);
}

std::uint32_t charToUnichar(std::string_view operation, char32_t character, const std::source_location& where) {
  checkCodePoint(operation, static_cast<std::uint32_t>(character), "charToUnichar", where);
  return static_cast<std::uint32_t>(character);
}

namespace detail {

bool isUtf8UpToNul(const char* text, std::size_t size) noexcept {
  // ASCII eight bytes at a time, then byte by byte, as most texts are: GLib's
  // check walks every byte through its decoder. A word or byte that is not
  // ASCII, or holds the NUL, hands the rest to GLib from there (a character
  // boundary); GLib's check ends at the NUL, where the text ends.
  constexpr std::uint64_t highBits = 0x8080808080808080u;
  constexpr std::uint64_t lowBits = 0x0101010101010101u;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    // A zero byte sets its high bit: 0x00 - 0x01 gives 0xFF, and ~0x00 keeps the bit. For 'A',
    // 0x41 - 0x01 gives 0x40, so it stays clear. Or-ing in the word itself catches bytes from 0x80
    // up. A borrow can mark a further byte only when a lower one is zero, so the test on the whole
    // word stays exact.
    if (((word | ((word - lowBits) & ~word)) & highBits) != 0) break;
  }
  while (i < size && static_cast<signed char>(text[i]) > 0) ++i;
  if (i == size) return true;
  const char* end = nullptr;
  // GLib's check fails at a NUL inside the length and leaves `end` on it, so a stop there counts
  // as valid: "ab", a NUL and 0xFF with size 4 give true, as the text ended before the 0xFF.
  return g_utf8_validate_len(text + i, size - i, &end) || *end == '\0';
}

// Validates again only to learn where the text breaks; the text must be invalid, or `end` would
// point past its last byte.
void notUtf8(std::string_view operation, std::string_view text, const std::source_location& where) {
  const char* end = nullptr;
  g_utf8_validate_len(text.data(), text.size(), &end);
  notUtf8(operation, text, end, where);
}

namespace {

// Where a text that is not UTF-8 breaks, from `invalid` on.
std::string brokenBytes(std::string_view text, const char* invalid) {
  // `invalid` must point at a byte of `text`, for it is both subtracted and read: "ab" followed by
  // 0xFF gives offset 2.
  const auto offset = static_cast<std::size_t>(invalid - text.data());
  char byte[8];
  g_snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*invalid)));
  return "the bytes from offset " + std::to_string(offset) + " (" + byte + ") form no character";
}

}  // namespace

void notUtf8(std::string_view operation, std::string_view text, const char* invalid,
             const std::source_location& where) {
  const OperationFrame frame("checkText", where);
  throw Error(std::string(operation), "the text is not UTF-8: " + brokenBytes(text, invalid));
}

void noNameGiven(std::string_view operation, std::string_view kind) {
  throw Error(std::string(operation), "no " + std::string(kind) + " name given");
}

}  // namespace detail

std::string quotedName(std::string_view name) {
  const char* end = nullptr;
  if (g_utf8_validate_len(name.data(), name.size(), &end)) return "'" + std::string(name) + "'";
  return "(not UTF-8: " + detail::brokenBytes(name, end) + ")";
}

std::optional<CText> bytesArgument(std::string_view operation, const std::optional<std::string_view>& bytes,
                                   std::size_t length, const std::source_location& where) {
  if (!bytes) return std::nullopt;
  // The length may fall short of the bytes but not exceed them: of 5 bytes, lengths 3 and 5 pass
  // and 6 raises.
  if (length > bytes->size()) {
    const OperationFrame frame("bytesArgument", where);
    throw Error(std::string(operation), "the length " + std::to_string(length) + " is beyond the text of " +
                                            std::to_string(bytes->size()) + " bytes");
  }
  return std::optional<CText>(std::in_place, *bytes);
}

// A view need not end in a NUL, so the copy gets its own. An embedded NUL ends the text for C
// readers, and g_strndup fills the rest with zeros.
char* textToCString(std::string_view text) { return g_strndup(text.data(), text.size()); }

char* stringToCString(std::string_view string) { return g_strndup(string.data(), string.size()); }

Text cstringToText(const char* cstring, const std::source_location& where) {
  return copyCString("cstringToText", cstring, where);
}

std::string cstringToString(const char* cstring, const std::source_location& where) {
  return copyCString("cstringToString", cstring, where);
}

Text cstringToTextOfLength(const char* cstring, std::int64_t length, const std::source_location& where) {
  // A negative length means that the string runs to its NUL. A NULL pointer raises even with
  // length 0; otherwise exactly `length` bytes are taken, NULs among them.
  if (length < 0 || cstring == nullptr) return copyCString("cstringToText", cstring, where);
  return Text(cstring, static_cast<std::size_t>(length));
}

Text cstringToTextOfCharacters(const char* cstring, std::uint64_t count, const std::source_location& where) {
  if (cstring == nullptr) copyCString("cstringToText", cstring, where);  // raises
  // Character by character through the continuation bytes, so that a broken
  // sequence cannot step over the NUL.
  const char* end = cstring;
  // Stops early when the text has fewer than `count` characters. For "é€x" and a count of 2, `end`
  // moves 2 bytes, then 3, and the result is 5 bytes long.
  for (std::uint64_t i = 0; i < count && *end != '\0'; ++i) {
    ++end;
    while ((static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end;
  }
  return Text(cstring, static_cast<std::size_t>(end - cstring));
}

char** packZeroTerminatedUTF8CArray(const std::vector<Text>& texts) { return packStrings(texts); }
char** packZeroTerminatedFileNameArray(const std::vector<std::string>& names) { return packStrings(names); }
char** packUTF8CArray(const std::vector<Text>& texts) { return packStrings(texts); }
char** packFileNameArray(const std::vector<std::string>& names) { return packStrings(names); }

std::vector<Text> unpackZeroTerminatedUTF8CArray(const char* const* array) { return copyZeroTerminated(array); }
std::vector<std::string> unpackZeroTerminatedFileNameArray(const char* const* array) {
  return copyZeroTerminated(array);
}

// Lays the records end to end: with an elementSize of 16 the third starts at offset 32. Pointers
// inside a record are shared with its source, not duplicated.
void* packBlockArray(std::size_t elementSize, const std::vector<const void*>& records,
                     const std::source_location& where) {
  if (records.empty() || elementSize == 0) return nullptr;
  auto* block = static_cast<char*>(g_malloc_n(records.size(), elementSize));
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i] == nullptr) {
      // Freed before the throw, since nothing else owns the block yet.
      g_free(block);
      const OperationFrame frame("packBlockArray", where);
      throw NullResultError("packBlockArray", "a record of the array is NULL");
    }
    std::memcpy(block + i * elementSize, records[i], elementSize);
  }
  return block;
}

std::uint8_t* packByteString(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  return static_cast<std::uint8_t*>(g_memdup2(bytes.data(), bytes.size()));
}

namespace detail {

void nullArray(std::string_view operation, const std::source_location& where) {
  const OperationFrame frame(operation, where);
  throw NullResultError(std::string(operation), "the array is NULL but its length is not zero");
}

std::vector<std::string> copyStrings(std::string_view operation, std::size_t count, const char* const* array,
                                     const std::source_location& where) {
  if (count > 0 && array == nullptr) nullArray(operation, where);
  std::vector<std::string> strings;
  strings.reserve(count);
  // The count rules here, so a NULL entry is an error and not the end.
  for (std::size_t i = 0; i < count; ++i) strings.push_back(copyCString(operation, array[i], where));
  return strings;
}

// Each copy is a GLib allocation of its own that the caller must free. Only bytes are copied, so
// what an element points to stays shared.
std::vector<void*> copyBlockElements(std::size_t elementSize, std::size_t count, const void* block,
                                     const std::source_location& where) {
  if (count > 0 && block == nullptr) nullArray("unpackBlockArrayWithLength", where);
  std::vector<void*> copies;
  copies.reserve(count);
  const auto* bytes = static_cast<const char*>(block);
  for (std::size_t i = 0; i < count; ++i) copies.push_back(g_memdup2(bytes + i * elementSize, elementSize));
  return copies;
}

// Unlike a byte copy, g_boxed_copy runs the type's own copy function, so each result is to be
// released with g_boxed_free. Here elementSize is only the distance between elements.
std::vector<void*> copyBoxedElements(::GType type, std::size_t elementSize, std::size_t count, const void* array,
                                     const std::source_location& where) {
  if (count > 0 && array == nullptr) nullArray("unpackBoxedArrayWithLength", where);
  std::vector<void*> copies;
  copies.reserve(count);
  const auto* bytes = static_cast<const char*>(array);
  for (std::size_t i = 0; i < count; ++i) copies.push_back(g_boxed_copy(type, bytes + i * elementSize));
  return copies;
}

}  // namespace detail
}  // namespace Lumo::Base

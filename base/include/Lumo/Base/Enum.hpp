// Enumeration and flag values: named members with their C values and the
// catch-all member for any other C value, with conversion, stepping, lazy
// ranges, ordering, equality and text form written once for every type.
//
// A generated type `T` derives from EnumValue<T> and supplies:
//   static constexpr std::string_view typeName;
//   static constexpr bool isFlags;
//   static constexpr std::array<EnumMemberInfo, N> memberTable;   // declaration order
//   static constexpr std::uint16_t indexOf(std::int32_t) noexcept;
//       the index of the member a C value names, or N (the catch-all's)
//   static ::GType gtypeLookup();   when the type is registered with GObject
//
// The members' names are C strings: a std::string_view made from a literal
// costs the compiler a character-by-character evaluation in every program
// that includes the generated tables.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sequences below are views. libstdc++'s <ranges> also brings every view
// and adaptor, about a fifth of what a small application's compile costs; its
// own header of view_interface (with the sentinel and iterator concepts) is
// taken where there is one. Programs that compose the sequences with views
// include <ranges> themselves.
#if defined(__GLIBCXX__) && __has_include(<bits/ranges_util.h>)
#include <bits/ranges_util.h>
#else
#include <iterator>
#include <ranges>
#endif

namespace Lumo::Base {

struct EnumMemberInfo {
  const char* name;
  std::int32_t value;
};

template <class T>
class EnumValue {
 public:
  // The C value: a named member's own, or whatever the catch-all carries.
  constexpr std::int32_t fromEnum() const noexcept { return value_; }
  // True for the catch-all member.
  constexpr bool isAnother() const noexcept { return index_ == T::memberTable.size(); }
  constexpr std::uint16_t memberIndex() const noexcept { return index_; }

  // Exact C value to member; any other value gives the catch-all.
  static constexpr T toEnum(std::int32_t value) noexcept {
    return T(T::indexOf(value), value);
  }
  static constexpr T another(std::int32_t value) noexcept {
    return T(static_cast<std::uint16_t>(T::memberTable.size()), value);
  }
  static constexpr T fromIndex(std::size_t index) noexcept {
    return T(static_cast<std::uint16_t>(index), T::memberTable[index].value);
  }

  // Equality by member: two catch-alls are equal when they carry equal values;
  // a catch-all never equals a named member.
  friend constexpr bool operator==(const T& a, const T& b) noexcept {
    return a.index_ == b.index_ && a.value_ == b.value_;
  }
  // Ordering by signed C value (a catch-all and the member of its value are
  // equivalent but not equal).
  friend constexpr std::weak_ordering operator<=>(const T& a, const T& b) noexcept {
    return a.value_ <=> b.value_;
  }

 protected:
  constexpr EnumValue(std::uint16_t index, std::int32_t value) noexcept : index_(index), value_(value) {}

 private:
  std::uint16_t index_;
  std::int32_t value_;
};

template <class T>
concept GEnumValue = std::derived_from<T, EnumValue<T>> && requires(std::int32_t n) {
  { T::typeName } -> std::convertible_to<std::string_view>;
  { T::isFlags } -> std::convertible_to<bool>;
  { T::indexOf(n) } -> std::same_as<std::uint16_t>;
};

// The flag marking: members of the type are bits of a C flags word.
template <class T>
concept IsGFlag = GEnumValue<T> && T::isFlags;

// Type identity through the enumeration's GType, asked anew on every call.
template <class T>
concept HasGType = requires {
  { T::gtypeLookup() } -> std::same_as<::GType>;
};
template <class T>
concept BoxedEnum = GEnumValue<T> && !T::isFlags && HasGType<T>;
template <class T>
concept BoxedFlags = IsGFlag<T> && HasGType<T>;

// A lazy progression of C values, each produced through toEnum. Endless when
// the step is zero; never wraps around the 32-bit ends.
template <GEnumValue T>
class MemberSequence : public std::ranges::view_interface<MemberSequence<T>> {
 public:
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    T operator*() const noexcept { return T::toEnum(static_cast<std::int32_t>(next_)); }
    iterator& operator++() noexcept {
      next_ += step_;
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.next_ == b.next_; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) noexcept { return it.atEnd(); }

   private:
    friend MemberSequence;
    iterator(std::int64_t next, std::int64_t step, std::int64_t limit) noexcept
        : next_(next), step_(step), limit_(limit) {}
    bool atEnd() const noexcept { return step_ >= 0 ? next_ > limit_ : next_ < limit_; }

    std::int64_t next_ = 0;
    std::int64_t step_ = 1;
    std::int64_t limit_ = -1;
  };

  MemberSequence() = default;
  // Starts at `first`, adds `step` while the value does not pass `limit`
  // (upwards for a step >= 0, downwards otherwise).
  MemberSequence(std::int64_t first, std::int64_t step, std::int64_t limit) noexcept
      : first_(first), step_(step), limit_(limit) {}

  iterator begin() const noexcept { return iterator(first_, step_, limit_); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  std::int64_t first_ = 0;
  std::int64_t step_ = 1;
  std::int64_t limit_ = -1;
};

// Successor, predecessor, conversion and ranges, all over C values.
template <GEnumValue T>
struct Enum {
  static constexpr T toEnum(std::int32_t value) noexcept { return T::toEnum(value); }
  static constexpr std::int32_t fromEnum(T value) noexcept { return value.fromEnum(); }

  // Steps wrap around in two's complement.
  static constexpr T nextMember(T value) noexcept {
    return T::toEnum(static_cast<std::int32_t>(static_cast<std::uint32_t>(value.fromEnum()) + 1u));
  }
  static constexpr T previousMember(T value) noexcept {
    return T::toEnum(static_cast<std::int32_t>(static_cast<std::uint32_t>(value.fromEnum()) - 1u));
  }

  static constexpr MemberSequence<T> membersFrom(T from) noexcept {
    return MemberSequence<T>(from.fromEnum(), 1, INT32_MAX);
  }
  static constexpr MemberSequence<T> membersFromTo(T from, T to) noexcept {
    return MemberSequence<T>(from.fromEnum(), 1, to.fromEnum());
  }
  static constexpr MemberSequence<T> membersFromThen(T from, T then) noexcept {
    const bool up = then.fromEnum() >= from.fromEnum();
    return stepped(from, then, up ? INT32_MAX : INT32_MIN);
  }
  static constexpr MemberSequence<T> membersFromThenTo(T from, T then, T to) noexcept {
    return stepped(from, then, to.fromEnum());
  }

 private:
  static constexpr MemberSequence<T> stepped(T from, T then, std::int64_t limit) noexcept {
    const std::int64_t a = from.fromEnum();
    return MemberSequence<T>(a, std::int64_t{then.fromEnum()} - a, limit);
  }
};

// The results of `compare`.
inline constexpr std::weak_ordering LT = std::weak_ordering::less;
inline constexpr std::weak_ordering EQ = std::weak_ordering::equivalent;
inline constexpr std::weak_ordering GT = std::weak_ordering::greater;

// Comparison by signed C value. On a tie `max` gives its second argument and
// `min` its first.
template <GEnumValue T>
struct Ord {
  static constexpr std::weak_ordering compare(T x, T y) noexcept { return x <=> y; }
  static constexpr bool lt(T x, T y) noexcept { return compare(y, x) > 0; }
  static constexpr bool le(T x, T y) noexcept { return compare(x, y) <= 0; }
  static constexpr bool gt(T x, T y) noexcept { return compare(x, y) > 0; }
  static constexpr bool ge(T x, T y) noexcept { return le(y, x); }
  static constexpr T max(T x, T y) noexcept { return compare(x, y) > 0 ? x : y; }
  static constexpr T min(T x, T y) noexcept { return compare(x, y) > 0 ? y : x; }
};

template <GEnumValue T>
struct Eq {
  static constexpr bool equal(T x, T y) noexcept { return x == y; }
  static constexpr bool notEqual(T x, T y) noexcept { return !(x == y); }
};

namespace detail {
std::string showInteger(std::int64_t value);
}

// Text form: a named member is its name; the catch-all is "AnotherT n", with a
// negative n in parentheses and the whole put in parentheses at precedence 11
// and above.
template <GEnumValue T>
struct Show {
  static std::string showsPrec(std::int32_t precedence, T x, std::string_view tail = {}) {
    std::string text;
    if (!x.isAnother()) {
      text.append(T::memberTable[x.memberIndex()].name);
    } else {
      const bool wrap = precedence >= 11;
      if (wrap) text.push_back('(');
      text.append("Another").append(T::typeName).push_back(' ');
      text.append(detail::showInteger(x.fromEnum()));
      if (wrap) text.push_back(')');
    }
    text.append(tail);
    return text;
  }
  static std::string show(T x) { return showsPrec(0, x); }
  static std::string showList(std::span<const T> xs, std::string_view tail = {}) {
    std::string text = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (i > 0) text.push_back(',');
      text.append(showsPrec(0, xs[i]));
    }
    text.push_back(']');
    text.append(tail);
    return text;
  }
};

template <class T>
  requires GEnumValue<T>
std::ostream& operator<<(std::ostream& out, const EnumValue<T>& value) {
  return out << Show<T>::show(static_cast<const T&>(value));
}

// A flag set as its C word: the bits of every member, OR-ed.
template <IsGFlag T>
constexpr ::guint gflagsToWord(std::span<const T> flags) noexcept {
  ::guint word = 0;
  for (const T& flag : flags) word |= static_cast<::guint>(flag.fromEnum());
  return word;
}
template <IsGFlag T>
constexpr ::guint gflagsToWord(std::initializer_list<T> flags) noexcept {
  return gflagsToWord(std::span<const T>(flags.begin(), flags.size()));
}

// A C word as a flag set: one member per set bit, lowest bit first; a bit that
// no single-bit member names comes back as a catch-all. 0 gives no members.
template <IsGFlag T>
std::vector<T> wordToGFlags(::guint word) {
  std::vector<T> flags;
  for (unsigned bit = 0; bit < 32; ++bit) {
    const ::guint mask = 1u << bit;
    if ((word & mask) != 0) flags.push_back(T::toEnum(static_cast<std::int32_t>(mask)));
  }
  return flags;
}

// A constant used as a pattern: runs onMatch when the candidate equals the
// constant exactly, onMismatch otherwise.
template <class T, class K, class OnMatch, class OnMismatch>
constexpr decltype(auto) matchConstant(const T& candidate, const K& constant, OnMatch&& onMatch,
                                       OnMismatch&& onMismatch) {
  if (candidate == constant) return std::forward<OnMatch>(onMatch)();
  return std::forward<OnMismatch>(onMismatch)();
}

}  // namespace Lumo::Base

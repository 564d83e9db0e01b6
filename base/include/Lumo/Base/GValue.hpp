// GValue: the runtime's wrapper of a C GValue, and the boxing of C++ values
// into GValues.
//
//   GValue                         holds its C GValue in place, as a value:
//                                  a copy holds a copy, the value is unset
//                                  when it goes; laid out as the C GValue, so
//                                  a vector of them is a C array of GValues
//   GValue::lent(p)                GTK's own GValue seen as one, for a call
//   newGValue(type)                a new GValue initialised to `type`
//   wrapGValuePtr(p)               takes the value of a filled GValue block
//                                  from g_malloc, and frees the block
//   newGValueFromPtr(p)            a GValue holding its own copy of *p
//   toGValue(x) / fromGValue<T>(v) a GValue typed by x's C++ type (a text
//                                  literal or a char array makes a text) /
//                                  its value as a T; a type with no form
//                                  stops the compilation naming the forms
//   unsafeManagedPtrCastPtr(v)     the C GValue of v, for a call (a named
//                                  GValue: of a temporary, a field read in
//                                  the same statement, and no pointer kept)
//   callerBlock(values)            the values (a vector or a braced list) as
//                                  a C array, without a copy
//   set_object / get_object        store (own reference) / read (borrowed)
//   set_boxed / get_boxed          store (copy) / read (borrowed)
//   packGValueArray(values)        one new contiguous array of bitwise copies;
//                                  freeMem alone releases it
//   IsGValue<T>                    valueTypeLookup(), storeInValue(v, x),
//                                  readFromValue(v) for: bool, std::int32_t,
//                                  std::uint32_t, std::int64_t (long, long
//                                  long), std::uint64_t (unsigned long,
//                                  unsigned long long), char, signed char,
//                                  unsigned char, float, double, std::string,
//                                  std::optional<std::string>, std::vector<std::string>,
//                                  enumeration types, std::vector<Flag>,
//                                  std::optional<W> for object/interface and
//                                  boxed wrappers W. A generated type may add
//                                  its own specialisation.
// An object read back from a GValue is a wrapper of the declared class with a
// reference of its own, refused unless the instance is of that class (or has
// that interface); a boxed record read back is a copy.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Enum.hpp"
#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

class GValue {
 public:
  using CType = ::GValue;
  static ::GType gtypeLookup() { return G_TYPE_VALUE; }

  // Holds nothing (G_TYPE_INVALID), as a value GTK fills starts.
  GValue() noexcept = default;
  GValue(const GValue& other) {
    if (other.value_.g_type != G_TYPE_INVALID) {
      g_value_init(&value_, other.value_.g_type);
      g_value_copy(&other.value_, &value_);
    }
  }
  // A C GValue refers to nothing by its own address: moving its bits moves it.
  GValue(GValue&& other) noexcept : value_(other.value_) { other.value_ = G_VALUE_INIT; }
  GValue& operator=(GValue other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~GValue() {
    if (value_.g_type != G_TYPE_INVALID) g_value_unset(&value_);
  }

  // The wrapper is the value: a temporary's C value goes with it at the end
  // of the statement, so its pointer accessors take a named GValue only.
  static constexpr bool heldInPlace = true;

  // The C value, for a call that reads it or fills it (GTK's getters fill a
  // value the caller passes as const). A temporary's is refused (below).
  ::GValue* cValue() const& noexcept { return &value_; }
  template <class Self = GValue>
  ::GValue* cValue() const&& noexcept {
    static_assert(detail::pointerIntoTemporary<Self>,
                  "cValue takes a named GValue: this temporary holds its value in place, which is unset with it at "
                  "the end of the statement; name the GValue first (const auto value = ...;) and take the pointer of "
                  "the name");
    return nullptr;
  }
  // The type the value holds (G_TYPE_INVALID for an unset value).
  ::GType valueType(std::string_view = "GValue") const noexcept { return value_.g_type; }

  // GTK's own value, lent to a handler for a call, as the runtime's: what the
  // handler sets goes into GTK's value; a copy holds a copy of its own.
  static const GValue& lent(::GValue* value) noexcept { return *reinterpret_cast<const GValue*>(value); }

 private:
  mutable ::GValue value_ = G_VALUE_INIT;
};
static_assert(sizeof(GValue) == sizeof(::GValue) && alignof(GValue) == alignof(::GValue) &&
                  std::is_standard_layout_v<GValue>,
              "a vector of GValues is passed to GTK as a C array");

// The C value of `value`, as for a wrapper; of a temporary GValue, the
// pointer serves a read in the same statement only, as a temporary record
// wrapper's does (Lumo/Base/BasicTypes.hpp).
inline ::GValue* unsafeManagedPtrCastPtr(const GValue& value, std::string_view = "unsafeManagedPtrCastPtr",
                                         const std::source_location& = std::source_location::current()) noexcept {
  return value.cValue();
}
inline ::GValue* unsafeManagedPtrGetPtr(const GValue& value, std::string_view = "unsafeManagedPtrGetPtr",
                                        const std::source_location& = std::source_location::current()) noexcept {
  return value.cValue();
}

// The caller's values as GTK's C array of GValues, for a call that reads
// them (no copy); never NULL, as for any other block.
inline ::GValue* callerBlock(const std::vector<GValue>& values) noexcept {
  static ::GValue none = G_VALUE_INIT;
  return values.empty() ? &none : values.front().cValue();
}
inline ::GValue* callerBlock(std::initializer_list<GValue> values) noexcept {
  static ::GValue none = G_VALUE_INIT;
  return values.size() == 0 ? &none : values.begin()->cValue();
}

GValue newGValue(::GType type);
GValue wrapGValuePtr(::GValue* value);
GValue newGValueFromPtr(const ::GValue* value);

// Stores the instance (or NULL); the GValue takes a reference of its own.
inline void set_object(::GValue* value, void* instance) { g_value_set_object(value, instance); }
// The stored instance or NULL, borrowed.
template <class C = ::GObject>
C* get_object(const ::GValue* value) {
  return static_cast<C*>(g_value_get_object(value));
}
// Stores a copy of the structure (or NULL); the caller's stays the caller's.
inline void set_boxed(::GValue* value, const void* boxed) { g_value_set_boxed(value, boxed); }
template <class C = void>
C* get_boxed(const ::GValue* value) {
  return static_cast<C*>(g_value_get_boxed(value));
}

// One array of the values' bitwise copies; the wrappers keep their own
// values, so the array is released with freeMem alone.
::GValue* packGValueArray(const std::vector<GValue>& values);

template <class T>
struct IsGValue;

namespace detail {
[[noreturn]] void wrongValueType(std::string_view operation, const ::GValue* value, ::GType expected);
inline void expectHolds(std::string_view operation, const ::GValue* value, ::GType expected) {
  if (value != nullptr && value->g_type == expected) [[likely]] return;  // no call for the exact type
  if (!g_type_check_value_holds(value, expected)) [[unlikely]] wrongValueType(operation, value, expected);
}
[[noreturn]] void wrongInstanceType(std::string_view operation, const void* instance, ::GType expected);
// Returns when the instance a GValue holds is of `expected`, a class it
// descends from or an interface it has: the value's own type may name any
// class, and GLib stores an instance of another class in it unchecked.
inline void expectInstanceOf(std::string_view operation, const void* instance, ::GType expected) {
  if (!G_TYPE_CHECK_INSTANCE_TYPE(instance, expected)) [[unlikely]] wrongInstanceType(operation, instance, expected);
}
// The type of a GValue holding an instance of `interface`: its own where it
// requires GObject, else GObject's (GLib gives such an interface no value
// table), the instance's own type then telling whether it has the interface.
::GType valueTypeOfInterface(::GType interface);
}  // namespace detail

template <>
struct IsGValue<bool> {
  static ::GType valueTypeLookup() { return G_TYPE_BOOLEAN; }
  static void storeInValue(::GValue* v, bool x) { g_value_set_boolean(v, x); }
  static bool readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_BOOLEAN);
    return g_value_get_boolean(v) != FALSE;
  }
};

template <>
struct IsGValue<std::int32_t> {
  static ::GType valueTypeLookup() { return G_TYPE_INT; }
  static void storeInValue(::GValue* v, std::int32_t x) { g_value_set_int(v, x); }
  static std::int32_t readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_INT);
    return g_value_get_int(v);
  }
};

template <>
struct IsGValue<std::uint32_t> {
  static ::GType valueTypeLookup() { return G_TYPE_UINT; }
  static void storeInValue(::GValue* v, std::uint32_t x) { g_value_set_uint(v, x); }
  static std::uint32_t readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_UINT);
    return g_value_get_uint(v);
  }
};

namespace detail {

// GLib's integer value types with the width and sign of the C type each
// holds: a C++ integer goes into and comes out of a value of any of them of
// its own width and sign, as C's setters and getters take it (a long is a
// gint64 and a glong on this platform), and is made as the first.
struct IntegerValueType {
  ::GType type;
  std::size_t width;
  bool isSigned;
};
inline constexpr IntegerValueType integerValueTypes[] = {
    {G_TYPE_CHAR, sizeof(gint8), true},    {G_TYPE_UCHAR, sizeof(guchar), false},
    {G_TYPE_INT, sizeof(gint), true},      {G_TYPE_UINT, sizeof(guint), false},
    {G_TYPE_INT64, sizeof(gint64), true},  {G_TYPE_UINT64, sizeof(guint64), false},
    {G_TYPE_LONG, sizeof(glong), true},    {G_TYPE_ULONG, sizeof(gulong), false},
};

// The C++ integer types that are numbers: not bool, and of the character
// types only char (GLib's gchar), signed char and unsigned char.
template <class T>
concept IntegerNumber = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t> &&
                        !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// The n-th GLib type of T's width and sign, or G_TYPE_INVALID. A char is
// GLib's gchar, held as G_TYPE_CHAR whatever the platform's sign of char.
template <class T>
constexpr ::GType integerValueType(int n) {
  if constexpr (std::is_same_v<T, char>) {
    return n == 0 ? G_TYPE_CHAR : G_TYPE_INVALID;
  } else {
    for (const IntegerValueType& candidate : integerValueTypes) {
      if (candidate.width == sizeof(T) && candidate.isSigned == std::is_signed_v<T> && n-- == 0) return candidate.type;
    }
    return G_TYPE_INVALID;
  }
}
template <class T>
concept GLibInteger = IntegerNumber<T> && (integerValueType<T>(0) != G_TYPE_INVALID);

[[noreturn]] void wrongIntegerValueType(std::string_view operation, const ::GValue* value, ::GType first,
                                        ::GType second);

// The integer a value of any of GLib's integer types holds, as its getter
// gives it, and an integer stored as the value's setter takes it.
inline std::int64_t signedIntegerIn(const ::GValue* v) {
  switch (v->g_type) {
    case G_TYPE_CHAR: return g_value_get_schar(v);
    case G_TYPE_INT: return g_value_get_int(v);
    case G_TYPE_LONG: return g_value_get_long(v);
    default: return g_value_get_int64(v);
  }
}
inline std::uint64_t unsignedIntegerIn(const ::GValue* v) {
  switch (v->g_type) {
    case G_TYPE_UCHAR: return g_value_get_uchar(v);
    case G_TYPE_UINT: return g_value_get_uint(v);
    case G_TYPE_ULONG: return g_value_get_ulong(v);
    default: return g_value_get_uint64(v);
  }
}
inline void storeSignedInteger(::GValue* v, std::int64_t x) {
  switch (v->g_type) {
    case G_TYPE_CHAR: g_value_set_schar(v, static_cast<gint8>(x)); break;
    case G_TYPE_INT: g_value_set_int(v, static_cast<gint>(x)); break;
    case G_TYPE_LONG: g_value_set_long(v, static_cast<glong>(x)); break;
    default: g_value_set_int64(v, x); break;
  }
}
inline void storeUnsignedInteger(::GValue* v, std::uint64_t x) {
  switch (v->g_type) {
    case G_TYPE_UCHAR: g_value_set_uchar(v, static_cast<guchar>(x)); break;
    case G_TYPE_UINT: g_value_set_uint(v, static_cast<guint>(x)); break;
    case G_TYPE_ULONG: g_value_set_ulong(v, static_cast<gulong>(x)); break;
    default: g_value_set_uint64(v, x); break;
  }
}

}  // namespace detail

// The other C integer types (std::int32_t and std::uint32_t have forms of
// their own above): std::int64_t, std::uint64_t, long, unsigned long, long
// long, unsigned long long, char, signed char and unsigned char. Stored in
// a value of any GLib type of the integer's width and sign (a value made
// for a long property, or a column's own), and read from one.
template <detail::GLibInteger T>
struct IsGValue<T> {
  static constexpr ::GType first = detail::integerValueType<T>(0);
  static constexpr ::GType second = detail::integerValueType<T>(1);
  static ::GType valueTypeLookup() { return first; }
  // Whether a value of `type` holds a T.
  static constexpr bool holds(::GType type) { return type == first || (second != G_TYPE_INVALID && type == second); }
  static void storeInValue(::GValue* v, T x) {
    if constexpr (std::is_signed_v<T> || std::is_same_v<T, char>) {
      detail::storeSignedInteger(v, static_cast<std::int64_t>(x));
    } else {
      detail::storeUnsignedInteger(v, static_cast<std::uint64_t>(x));
    }
  }
  static T readFromValue(const ::GValue* v) {
    if (v == nullptr || !holds(v->g_type)) [[unlikely]] detail::wrongIntegerValueType("readFromValue", v, first, second);
    if constexpr (std::is_signed_v<T> || std::is_same_v<T, char>) {
      return static_cast<T>(detail::signedIntegerIn(v));
    } else {
      return static_cast<T>(detail::unsignedIntegerIn(v));
    }
  }
};

template <>
struct IsGValue<float> {
  static ::GType valueTypeLookup() { return G_TYPE_FLOAT; }
  static void storeInValue(::GValue* v, float x) { g_value_set_float(v, x); }
  static float readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_FLOAT);
    return g_value_get_float(v);
  }
};

template <>
struct IsGValue<double> {
  static ::GType valueTypeLookup() { return G_TYPE_DOUBLE; }
  static void storeInValue(::GValue* v, double x) { g_value_set_double(v, x); }
  static double readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_DOUBLE);
    return g_value_get_double(v);
  }
};

// Texts: absent stores NULL, NULL reads as absent.
template <>
struct IsGValue<std::optional<std::string>> {
  static ::GType valueTypeLookup() { return G_TYPE_STRING; }
  static void storeInValue(::GValue* v, const std::optional<std::string>& x) {
    g_value_set_string(v, x ? x->c_str() : nullptr);
  }
  static std::optional<std::string> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_STRING);
    const char* s = g_value_get_string(v);
    if (s == nullptr) return std::nullopt;
    return std::string(s);
  }
};

template <>
struct IsGValue<std::string> {
  static ::GType valueTypeLookup() { return G_TYPE_STRING; }
  static void storeInValue(::GValue* v, const std::string& x) { g_value_set_string(v, x.c_str()); }
  // NULL reads as the empty text.
  static std::string readFromValue(const ::GValue* v) {
    return IsGValue<std::optional<std::string>>::readFromValue(v).value_or(std::string());
  }
};

// NULL-terminated string arrays; NULL reads as no strings.
template <>
struct IsGValue<std::vector<std::string>> {
  static ::GType valueTypeLookup() { return G_TYPE_STRV; }
  static void storeInValue(::GValue* v, const std::vector<std::string>& x);
  static std::vector<std::string> readFromValue(const ::GValue* v);
};

template <BoxedEnum E>
struct IsGValue<E> {
  static ::GType valueTypeLookup() { return E::gtypeLookup(); }
  static void storeInValue(::GValue* v, E x) { g_value_set_enum(v, x.fromEnum()); }
  static E readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_ENUM);
    return E::toEnum(g_value_get_enum(v));
  }
};

template <BoxedFlags F>
struct IsGValue<std::vector<F>> {
  static ::GType valueTypeLookup() { return F::gtypeLookup(); }
  static void storeInValue(::GValue* v, const std::vector<F>& x) {
    g_value_set_flags(v, gflagsToWord(std::span<const F>(x)));
  }
  static std::vector<F> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_FLAGS);
    return wordToGFlags<F>(g_value_get_flags(v));
  }
};

// Objects and interfaces: a present wrapper is stored with a reference of the
// GValue's own; reading gives a wrapper of W with a reference of its own.
template <GObject W>
struct IsGValue<std::optional<W>> {
  static ::GType valueTypeLookup() {
    if constexpr (W::kind == WrapperKind::Interface) {
      return detail::valueTypeOfInterface(W::gtypeLookup());
    } else {
      return W::gtypeLookup();
    }
  }
  // What the instance held must be.
  static ::GType instanceTypeLookup() { return W::gtypeLookup(); }
  static void storeInValue(::GValue* v, const std::optional<W>& x) {
    set_object(v, x ? x->managedPtr().get("storeInValue") : nullptr);
  }
  static std::optional<W> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_OBJECT);
    auto* instance = get_object<typename W::CType>(v);
    if (instance == nullptr) return std::nullopt;
    detail::expectInstanceOf("readFromValue", instance, W::gtypeLookup());
    return refObject<W>(instance);
  }
};

// Interfaces whose implementors need not be GObjects: a GValue holds only
// GObjects, so a value of GObject's type holds the instance, which its own
// type checks; reading gives a wrapper with a reference of its own.
template <GPlainInterface W>
struct IsGValue<std::optional<W>> {
  static ::GType valueTypeLookup() { return G_TYPE_OBJECT; }
  static ::GType instanceTypeLookup() { return W::gtypeLookup(); }
  static void storeInValue(::GValue* v, const std::optional<W>& x) {
    void* instance = x ? x->managedPtr().get("storeInValue") : nullptr;
    if (instance != nullptr) detail::expectInstanceOf("storeInValue", instance, G_TYPE_OBJECT);
    set_object(v, instance);
  }
  static std::optional<W> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_OBJECT);
    void* instance = get_object<void>(v);
    if (instance == nullptr) return std::nullopt;
    detail::expectInstanceOf("readFromValue", instance, W::gtypeLookup());
    g_object_ref(instance);
    return W(ManagedPtr::owned(instance, detail::meetObject(instance)));
  }
};

// Boxed records: stored as a copy; reading gives a wrapper over a copy.
template <GBoxed W>
struct IsGValue<std::optional<W>> {
  static ::GType valueTypeLookup() { return W::gtypeLookup(); }
  static void storeInValue(::GValue* v, const std::optional<W>& x) {
    set_boxed(v, x ? x->managedPtr().get("storeInValue") : nullptr);
  }
  static std::optional<W> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, W::gtypeLookup());
    auto* record = get_boxed<typename W::CType>(v);
    if (record == nullptr) return std::nullopt;
    return newBoxed<W>(record);
  }
};

namespace detail {
// A wrapper itself, not in a std::optional: no IsGValue form takes it, so
// toGValue and fromGValue stop on it with the remedy.
template <class T>
concept BareWrapper = GObject<T> || GBoxed<T>;
template <class T>
inline constexpr bool wrapperNotOptional = false;
// A type with an IsGValue form; a program's other types stop toGValue and
// fromGValue at one error that lists the forms there are.
template <class T>
concept HasGValueForm = requires { IsGValue<T>::valueTypeLookup(); };
template <class T>
inline constexpr bool noGValueForm = false;
#define LUMO_GVALUE_FORMS                                                                                        \
  "bool, char, signed char, unsigned char, std::int32_t, std::uint32_t, std::int64_t (long, long long), "       \
  "std::uint64_t (unsigned long, unsigned long long), float, double, std::string, std::optional<std::string>, " \
  "std::vector<std::string>, an enumeration E, std::vector<F> of a flags type F, std::optional<W> of an "        \
  "object, interface or record wrapper W, std::optional<Lumo::Base::GVariant>, "                                 \
  "std::optional<Lumo::Base::GClosure>"

// The C++ spelling of T as a program writes it ("std::string",
// "std::optional<Lumo::Gtk::Button>"), for a refusal's message: read from
// the compiler's signature of this function, and written out only on failure.
template <class T>
constexpr std::string_view signatureNaming() {
  return __PRETTY_FUNCTION__;
}
std::string typeInSignature(std::string_view signature);
// Rethrows the read's refusal (`refusal`, naming the runtime's helper) as
// one of the call the program made: "fromGValue<std::string>".
[[noreturn]] void refuseRead(std::string_view signature, const Exception& refusal);
}  // namespace detail

// A wrapper by itself: refused at compile time, naming the form it takes.
template <detail::BareWrapper W>
GValue toGValue(const W&) {
  static_assert(detail::wrapperNotOptional<W>,
                "toGValue takes an object or record wrapper W as std::optional<W>: toGValue(std::optional<W>(w))");
  return GValue();
}

// A GValue holding `x`, typed by T's GType.
template <class T>
GValue toGValue(const T& x) {
  if constexpr (!detail::HasGValueForm<T>) {
    static_assert(detail::noGValueForm<T>,
                  "toGValue has no GValue for this type; it takes " LUMO_GVALUE_FORMS
                  ", and a text as const char*, char[N] or std::string_view");
    return GValue();
  } else {
    GValue value;
    // Every IsGValue type names a type a GValue can hold: no check needed.
    g_value_init(value.cValue(), IsGValue<T>::valueTypeLookup());
    IsGValue<T>::storeInValue(value.cValue(), x);
    return value;
  }
}

// A text, filled as g_value_init and g_value_set_string fill it, without
// their checks and their look-ups of the text type's value table: a store's
// setters and insertions are given one for each text they write.
inline GValue toGValue(const std::string& text) {
  GValue value;
  ::GValue* filled = value.cValue();
  filled->g_type = G_TYPE_STRING;
  filled->data[0].v_pointer = g_strdup(text.c_str());
  return value;
}

// Texts that are not a std::string: a literal, a C string (NULL stores NULL)
// or a view make a G_TYPE_STRING value as a std::string does.
inline GValue toGValue(const char* text) {
  return toGValue(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}
inline GValue toGValue(std::string_view text) { return toGValue(std::string(text)); }
// A character array (a buffer the program filled) is the text it holds up to
// its first NUL, and never read past its end.
template <std::size_t N>
GValue toGValue(const char (&text)[N]) {
  return toGValue(std::string(text, ::strnlen(text, N)));
}

// The value as a T; a value of another type is refused naming fromGValue<T>,
// and a wrapper by itself, not in a std::optional, at compile time.
template <class T>
T fromGValue(const GValue& value) {
  if constexpr (detail::BareWrapper<T>) {
    static_assert(detail::wrapperNotOptional<T>,
                  "fromGValue reads an object or record wrapper W as std::optional<W>: fromGValue<std::optional<W>>(v)");
    return *IsGValue<std::optional<T>>::readFromValue(value.cValue());
  } else if constexpr (!detail::HasGValueForm<T>) {
    static_assert(detail::noGValueForm<T>, "fromGValue has no GValue for this type; it reads " LUMO_GVALUE_FORMS);
    __builtin_unreachable();
  } else {
    try {
      return IsGValue<T>::readFromValue(value.cValue());
    } catch (const Error& refusal) {
      detail::refuseRead(detail::signatureNaming<T>(), refusal);
    }
  }
}

// A character array is no result a function gives: a text reads as a
// std::string.
template <class T>
  requires std::is_array_v<T>
void fromGValue(const GValue&) {
  static_assert(detail::noGValueForm<T>, "fromGValue reads a text as std::string: fromGValue<std::string>(v)");
}

#undef LUMO_GVALUE_FORMS

}  // namespace Lumo::Base

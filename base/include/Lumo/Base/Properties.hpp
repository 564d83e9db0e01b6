// GObject properties: get, set and construction values for each value kind,
// and the construction of an object from construction values.
//
// For each kind K of Bool, Int32, UInt32, Int64, UInt64, Long, ULong, Char,
// UChar, Float, Double, String, StringArray, Object, Boxed, Enum, Flags,
// Variant and Closure:
//   getObjectPropertyK(object, "gtk-name")            -> the value
//   setObjectPropertyK(object, "gtk-name", value)
//   constructObjectPropertyK<O>("gtk-name", value)    -> ConstructionValue<O>
// with these C++ value types:
//   Bool bool, Int32 std::int32_t, UInt32 std::uint32_t, Int64 std::int64_t,
//   UInt64 std::uint64_t, Long long, ULong unsigned long, Char signed char,
//   UChar unsigned char, Float float, Double double,
//   String std::optional<std::string> (set/construct take std::optional<std::string_view>),
//   StringArray std::optional<std::vector<std::string>>,
//   Object std::optional<W> (get names W: getObjectPropertyObject<W>(object, name)),
//   Boxed std::optional<W> (a copy; get names W likewise),
//   Enum E (get names E), Flags std::vector<F> (get names F),
//   Variant std::optional<GVariant>, Closure std::optional<GClosure>.
// An integer kind reads and writes a property of any GLib integer type of its
// width and sign, as C's values do: Int64 and Long both a gint64 and a glong
// property on this platform. Absent (std::nullopt) stores NULL; NULL reads as
// absent. Reading an object
// gives a wrapper with a reference of its own, reading a record a copy.
//
//   constructObject<O>({constructObjectPropertyInt32<O>("serial", 3), ...})
// makes an instance of O's GType with those values (a floating result is
// sunk into the wrapper). A text a value gives a string or string array
// property, however the value was made (toGValue included), is checked as
// UTF-8 there.
//
// An unknown property, a kind that does not match the property's type, a read
// of an unreadable or a write of an unwritable or construct-only property
// raises Error naming the operation and the property; a text value that is not
// UTF-8 raises Error naming the operation before anything is stored, and so
// does a NULL name. A name is a C string for the reads and writes, and a
// C string, a view or a string for the construction values.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/BasicConversions.hpp"
#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/GVariant.hpp"
#include "Lumo/Base/Names.hpp"

namespace Lumo::Base {

// A property value for the construction of an O.
template <class O>
struct ConstructionValue {
  std::string name;
  GValue value;
  // Made by a typed accessor that ran the property's refusals itself: the
  // construction does not run them again.
  bool refusalsRun = false;
};

// The type function of a class or interface (gtk_widget_get_type): the
// libraries name a property's owner by it as they are loaded, and the
// runtime calls it at the first look-up of a property, never at load, so
// that a program that only links the binding finds GTK's types registered
// as its own code registers them.
using OwnerType = ::GType (*)();

// Object properties a library keeps alive with their instance, because its
// code keeps the object without a reference of its own: named by the class
// or interface that declares the property. After every write of one, and
// after every construction given one, by name or through a typed accessor,
// `keep` is handed the instance, the property's name and the value given.
// The libraries fill this as they are loaded; a pair is given once.
using KeepPropertyObject = void (*)(::GObject* instance, const char* name, const ::GValue* value);
void keepPropertyObjectWith(OwnerType owner, const char* name, KeepPropertyObject keep);

// Values a library refuses for a property before GTK is given them (an
// adoption, a cycle, a destroyed instance): named the same way. Every write
// of one hands `refuse` the operation, the instance and the value first, and
// every construction given one hands `refuseConstructing` the operation,
// nullptr and the value; either throws to refuse, and either may be nullptr.
// A typed accessor that ran the same refusals itself marks its write with
// AccessorRefusalsRun (its construction value with refusalsRun), which then
// skips them.
using RefusePropertyValue = void (*)(std::string_view operation, ::GObject* instance, const ::GValue* value);
void refusePropertyValueWith(OwnerType owner, const char* name, RefusePropertyValue refuse,
                             RefusePropertyValue refuseConstructing);

// In a typed accessor, after its own refusals passed: the one property write
// that follows on this thread does not run them again.
class AccessorRefusalsRun {
 public:
  AccessorRefusalsRun() noexcept;
  ~AccessorRefusalsRun();
  AccessorRefusalsRun(const AccessorRefusalsRun&) = delete;
  AccessorRefusalsRun& operator=(const AccessorRefusalsRun&) = delete;
};

namespace detail {

// A GValue on the stack, unset when it goes: made of a type, or empty for a
// read to fill.
class ValueCell {
 public:
  ValueCell() noexcept = default;
  explicit ValueCell(::GType type) noexcept { g_value_init(&value_, type); }
  ~ValueCell() {
    if (value_.g_type != 0) g_value_unset(&value_);
  }
  ValueCell(const ValueCell&) = delete;
  ValueCell& operator=(const ValueCell&) = delete;
  ::GValue* get() noexcept { return &value_; }

 private:
  ::GValue value_ = G_VALUE_INIT;
};

// Fills the empty `value` with the property, as a value of `type`.
void readProperty(std::string_view operation, void* object, const char* name, ::GType type, ::GValue* value);
void writeProperty(std::string_view operation, void* object, const char* name, const ::GValue* value);
// `refusalsRun`, if given, marks the values whose refusals ran already.
::GObject* newObjectWith(std::string_view operation, ::GType type, std::size_t count, const char** names,
                         const ::GValue* values, const bool* refusalsRun = nullptr);

// The type a read as T asks of a property: an object's own class or
// interface, else the value's type.
template <class T>
::GType askedTypeOf() {
  if constexpr (requires { IsGValue<T>::instanceTypeLookup(); }) {
    return IsGValue<T>::instanceTypeLookup();
  } else {
    return IsGValue<T>::valueTypeLookup();
  }
}

// Property operations are given no caller's chain: each runs on a chain of
// its own, as the accessors that call them start one.
template <class T, GObject O>
T getProperty(std::string_view operation, const O& object, const char* name) {
  const DetachedCallChain ownChain;
  ValueCell cell;
  readProperty(operation, object.managedPtr().get(operation), name, askedTypeOf<T>(), cell.get());
  return IsGValue<T>::readFromValue(cell.get());
}

template <class T, GObject O, class V>
void setProperty(std::string_view operation, const O& object, const char* name, const V& value) {
  const DetachedCallChain ownChain;
  ValueCell cell(IsGValue<T>::valueTypeLookup());
  IsGValue<T>::storeInValue(cell.get(), value);
  writeProperty(operation, object.managedPtr().get(operation), name, cell.get());
}

template <class T, class O, class V>
ConstructionValue<O> constructProperty(std::string_view operation, const GivenName& name, const V& value) {
  const DetachedCallChain ownChain;
  std::string given(name.get(operation, "property"));
  GValue cell = newGValue(IsGValue<T>::valueTypeLookup());
  IsGValue<T>::storeInValue(cell.cValue(), value);
  return ConstructionValue<O>{std::move(given), std::move(cell)};
}

// A text value stored in a property, checked as UTF-8 by the operation.
inline std::optional<std::string> ownedText(std::string_view operation, const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  checkText(operation, *text);
  return std::string(*text);
}

// The same for a text the value holds for the write alone: its C copy, in
// place when it is short.
inline std::optional<CText> checkedText(std::string_view operation, const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  checkText(operation, *text);
  return std::optional<CText>(std::in_place, *text);
}

// Writes a text property: the value lends GLib the caller's text, of which
// GLib stores a copy of its own, so the write makes none. A value that holds
// a static text owns nothing, so it is left without an unset; it is filled
// as g_value_init and g_value_set_static_string fill it, without their
// look-ups of the text type's value table.
template <GObject O>
void setTextProperty(std::string_view operation, const O& object, const char* name, const char* text) {
  const DetachedCallChain ownChain;
  ::GValue value = G_VALUE_INIT;
  value.g_type = G_TYPE_STRING;
  value.data[0].v_pointer = const_cast<char*>(text);
  value.data[1].v_uint = G_VALUE_NOCOPY_CONTENTS;
  writeProperty(operation, object.managedPtr().get(operation), name, &value);
}

// Texts stored in a property, each checked the same way.
inline const std::optional<std::vector<std::string>>& checkedTexts(std::string_view operation,
                                                                  const std::optional<std::vector<std::string>>& texts) {
  if (texts) {
    for (const std::string& text : *texts) checkText(operation, text);
  }
  return texts;
}

}  // namespace detail

// ---- Bool, Int32, UInt32, Float, Double

template <GObject O>
bool getObjectPropertyBool(const O& object, const char* name) {
  return detail::getProperty<bool>("getObjectPropertyBool", object, name);
}
template <GObject O>
void setObjectPropertyBool(const O& object, const char* name, bool value) {
  detail::setProperty<bool>("setObjectPropertyBool", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyBool(const GivenName& name, bool value) {
  return detail::constructProperty<bool, O>("constructObjectPropertyBool", name, value);
}

template <GObject O>
std::int32_t getObjectPropertyInt32(const O& object, const char* name) {
  return detail::getProperty<std::int32_t>("getObjectPropertyInt32", object, name);
}
template <GObject O>
void setObjectPropertyInt32(const O& object, const char* name, std::int32_t value) {
  detail::setProperty<std::int32_t>("setObjectPropertyInt32", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyInt32(const GivenName& name, std::int32_t value) {
  return detail::constructProperty<std::int32_t, O>("constructObjectPropertyInt32", name, value);
}

template <GObject O>
std::uint32_t getObjectPropertyUInt32(const O& object, const char* name) {
  return detail::getProperty<std::uint32_t>("getObjectPropertyUInt32", object, name);
}
template <GObject O>
void setObjectPropertyUInt32(const O& object, const char* name, std::uint32_t value) {
  detail::setProperty<std::uint32_t>("setObjectPropertyUInt32", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyUInt32(const GivenName& name, std::uint32_t value) {
  return detail::constructProperty<std::uint32_t, O>("constructObjectPropertyUInt32", name, value);
}

template <GObject O>
float getObjectPropertyFloat(const O& object, const char* name) {
  return detail::getProperty<float>("getObjectPropertyFloat", object, name);
}
template <GObject O>
void setObjectPropertyFloat(const O& object, const char* name, float value) {
  detail::setProperty<float>("setObjectPropertyFloat", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyFloat(const GivenName& name, float value) {
  return detail::constructProperty<float, O>("constructObjectPropertyFloat", name, value);
}

template <GObject O>
double getObjectPropertyDouble(const O& object, const char* name) {
  return detail::getProperty<double>("getObjectPropertyDouble", object, name);
}
template <GObject O>
void setObjectPropertyDouble(const O& object, const char* name, double value) {
  detail::setProperty<double>("setObjectPropertyDouble", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyDouble(const GivenName& name, double value) {
  return detail::constructProperty<double, O>("constructObjectPropertyDouble", name, value);
}

// ---- Int64, UInt64, Long, ULong, Char, UChar

template <GObject O>
std::int64_t getObjectPropertyInt64(const O& object, const char* name) {
  return detail::getProperty<std::int64_t>("getObjectPropertyInt64", object, name);
}
template <GObject O>
void setObjectPropertyInt64(const O& object, const char* name, std::int64_t value) {
  detail::setProperty<std::int64_t>("setObjectPropertyInt64", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyInt64(const GivenName& name, std::int64_t value) {
  return detail::constructProperty<std::int64_t, O>("constructObjectPropertyInt64", name, value);
}

template <GObject O>
std::uint64_t getObjectPropertyUInt64(const O& object, const char* name) {
  return detail::getProperty<std::uint64_t>("getObjectPropertyUInt64", object, name);
}
template <GObject O>
void setObjectPropertyUInt64(const O& object, const char* name, std::uint64_t value) {
  detail::setProperty<std::uint64_t>("setObjectPropertyUInt64", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyUInt64(const GivenName& name, std::uint64_t value) {
  return detail::constructProperty<std::uint64_t, O>("constructObjectPropertyUInt64", name, value);
}

template <GObject O>
long getObjectPropertyLong(const O& object, const char* name) {
  return detail::getProperty<long>("getObjectPropertyLong", object, name);
}
template <GObject O>
void setObjectPropertyLong(const O& object, const char* name, long value) {
  detail::setProperty<long>("setObjectPropertyLong", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyLong(const GivenName& name, long value) {
  return detail::constructProperty<long, O>("constructObjectPropertyLong", name, value);
}

template <GObject O>
unsigned long getObjectPropertyULong(const O& object, const char* name) {
  return detail::getProperty<unsigned long>("getObjectPropertyULong", object, name);
}
template <GObject O>
void setObjectPropertyULong(const O& object, const char* name, unsigned long value) {
  detail::setProperty<unsigned long>("setObjectPropertyULong", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyULong(const GivenName& name, unsigned long value) {
  return detail::constructProperty<unsigned long, O>("constructObjectPropertyULong", name, value);
}

template <GObject O>
signed char getObjectPropertyChar(const O& object, const char* name) {
  return detail::getProperty<signed char>("getObjectPropertyChar", object, name);
}
template <GObject O>
void setObjectPropertyChar(const O& object, const char* name, signed char value) {
  detail::setProperty<signed char>("setObjectPropertyChar", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyChar(const GivenName& name, signed char value) {
  return detail::constructProperty<signed char, O>("constructObjectPropertyChar", name, value);
}

template <GObject O>
unsigned char getObjectPropertyUChar(const O& object, const char* name) {
  return detail::getProperty<unsigned char>("getObjectPropertyUChar", object, name);
}
template <GObject O>
void setObjectPropertyUChar(const O& object, const char* name, unsigned char value) {
  detail::setProperty<unsigned char>("setObjectPropertyUChar", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyUChar(const GivenName& name, unsigned char value) {
  return detail::constructProperty<unsigned char, O>("constructObjectPropertyUChar", name, value);
}

// ---- String, StringArray

template <GObject O>
std::optional<std::string> getObjectPropertyString(const O& object, const char* name) {
  return detail::getProperty<std::optional<std::string>>("getObjectPropertyString", object, name);
}
template <GObject O>
void setObjectPropertyString(const O& object, const char* name, const std::optional<std::string_view>& value) {
  const std::optional<CText> text = detail::checkedText("setObjectPropertyString", value);
  detail::setTextProperty("setObjectPropertyString", object, name, text ? text->c_str() : nullptr);
}
template <class O>
ConstructionValue<O> constructObjectPropertyString(const GivenName& name,
                                                   const std::optional<std::string_view>& value) {
  return detail::constructProperty<std::optional<std::string>, O>(
      "constructObjectPropertyString", name, detail::ownedText("constructObjectPropertyString", value));
}

template <>
struct IsGValue<std::optional<std::vector<std::string>>> {
  static ::GType valueTypeLookup() { return G_TYPE_STRV; }
  static void storeInValue(::GValue* v, const std::optional<std::vector<std::string>>& x) {
    if (x) {
      IsGValue<std::vector<std::string>>::storeInValue(v, *x);
    } else {
      g_value_set_boxed(v, nullptr);
    }
  }
  static std::optional<std::vector<std::string>> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_STRV);
    if (g_value_get_boxed(v) == nullptr) return std::nullopt;
    return IsGValue<std::vector<std::string>>::readFromValue(v);
  }
};

template <GObject O>
std::optional<std::vector<std::string>> getObjectPropertyStringArray(const O& object, const char* name) {
  return detail::getProperty<std::optional<std::vector<std::string>>>("getObjectPropertyStringArray", object, name);
}
template <GObject O>
void setObjectPropertyStringArray(const O& object, const char* name,
                                  const std::optional<std::vector<std::string>>& value) {
  detail::setProperty<std::optional<std::vector<std::string>>>(
      "setObjectPropertyStringArray", object, name, detail::checkedTexts("setObjectPropertyStringArray", value));
}
template <class O>
ConstructionValue<O> constructObjectPropertyStringArray(const GivenName& name,
                                                        const std::optional<std::vector<std::string>>& value) {
  return detail::constructProperty<std::optional<std::vector<std::string>>, O>(
      "constructObjectPropertyStringArray", name, detail::checkedTexts("constructObjectPropertyStringArray", value));
}

// ---- Object: read as the declared class W, written as the value's own class

template <ObjectValued W, GObject O>
std::optional<W> getObjectPropertyObject(const O& object, const char* name) {
  return detail::getProperty<std::optional<W>>("getObjectPropertyObject", object, name);
}
template <GObject O, GObject V>
void setObjectPropertyObject(const O& object, const char* name, const std::optional<V>& value) {
  detail::setProperty<std::optional<V>>("setObjectPropertyObject", object, name, value);
}
template <GObject O, GObject V>
void setObjectPropertyObject(const O& object, const char* name, const V& value) {
  detail::setProperty<std::optional<V>>("setObjectPropertyObject", object, name, std::optional<V>(value));
}
// Clears the property (stores NULL).
template <GObject O>
void setObjectPropertyObject(const O& object, const char* name, std::nullopt_t) {
  const DetachedCallChain ownChain;
  detail::ValueCell cell(G_TYPE_OBJECT);
  detail::writeProperty("setObjectPropertyObject", object.managedPtr().get("setObjectPropertyObject"), name,
                        cell.get());
}
template <GObject O>
void clearObjectPropertyObject(const O& object, const char* name) {
  setObjectPropertyObject(object, name, std::nullopt);
}
template <class O, GObject V>
ConstructionValue<O> constructObjectPropertyObject(const GivenName& name, const std::optional<V>& value) {
  return detail::constructProperty<std::optional<V>, O>("constructObjectPropertyObject", name, value);
}
template <class O, GObject V>
ConstructionValue<O> constructObjectPropertyObject(const GivenName& name, const V& value) {
  return detail::constructProperty<std::optional<V>, O>("constructObjectPropertyObject", name,
                                                        std::optional<V>(value));
}

// ---- Boxed

template <GBoxed W, GObject O>
std::optional<W> getObjectPropertyBoxed(const O& object, const char* name) {
  return detail::getProperty<std::optional<W>>("getObjectPropertyBoxed", object, name);
}
template <GObject O, GBoxed W>
void setObjectPropertyBoxed(const O& object, const char* name, const std::optional<W>& value) {
  detail::setProperty<std::optional<W>>("setObjectPropertyBoxed", object, name, value);
}
template <GObject O, GBoxed W>
void setObjectPropertyBoxed(const O& object, const char* name, const W& value) {
  detail::setProperty<std::optional<W>>("setObjectPropertyBoxed", object, name, std::optional<W>(value));
}
template <class O, GBoxed W>
ConstructionValue<O> constructObjectPropertyBoxed(const GivenName& name, const std::optional<W>& value) {
  return detail::constructProperty<std::optional<W>, O>("constructObjectPropertyBoxed", name, value);
}
template <class O, GBoxed W>
ConstructionValue<O> constructObjectPropertyBoxed(const GivenName& name, const W& value) {
  return detail::constructProperty<std::optional<W>, O>("constructObjectPropertyBoxed", name,
                                                        std::optional<W>(value));
}

// ---- Enum, Flags

template <BoxedEnum E, GObject O>
E getObjectPropertyEnum(const O& object, const char* name) {
  return detail::getProperty<E>("getObjectPropertyEnum", object, name);
}
template <GObject O, BoxedEnum E>
void setObjectPropertyEnum(const O& object, const char* name, E value) {
  detail::setProperty<E>("setObjectPropertyEnum", object, name, value);
}
template <class O, BoxedEnum E>
ConstructionValue<O> constructObjectPropertyEnum(const GivenName& name, E value) {
  return detail::constructProperty<E, O>("constructObjectPropertyEnum", name, value);
}

template <BoxedFlags F, GObject O>
std::vector<F> getObjectPropertyFlags(const O& object, const char* name) {
  return detail::getProperty<std::vector<F>>("getObjectPropertyFlags", object, name);
}
template <GObject O, BoxedFlags F>
void setObjectPropertyFlags(const O& object, const char* name, const std::vector<F>& value) {
  detail::setProperty<std::vector<F>>("setObjectPropertyFlags", object, name, value);
}
template <class O, BoxedFlags F>
ConstructionValue<O> constructObjectPropertyFlags(const GivenName& name, const std::vector<F>& value) {
  return detail::constructProperty<std::vector<F>, O>("constructObjectPropertyFlags", name, value);
}

// ---- Variant, Closure

template <GObject O>
std::optional<GVariant> getObjectPropertyVariant(const O& object, const char* name) {
  return detail::getProperty<std::optional<GVariant>>("getObjectPropertyVariant", object, name);
}
template <GObject O>
void setObjectPropertyVariant(const O& object, const char* name, const std::optional<GVariant>& value) {
  detail::setProperty<std::optional<GVariant>>("setObjectPropertyVariant", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyVariant(const GivenName& name, const std::optional<GVariant>& value) {
  return detail::constructProperty<std::optional<GVariant>, O>("constructObjectPropertyVariant", name, value);
}

template <GObject O>
std::optional<GClosure> getObjectPropertyClosure(const O& object, const char* name) {
  return detail::getProperty<std::optional<GClosure>>("getObjectPropertyClosure", object, name);
}
template <GObject O>
void setObjectPropertyClosure(const O& object, const char* name, const std::optional<GClosure>& value) {
  detail::setProperty<std::optional<GClosure>>("setObjectPropertyClosure", object, name, value);
}
template <class O>
ConstructionValue<O> constructObjectPropertyClosure(const GivenName& name, const std::optional<GClosure>& value) {
  return detail::constructProperty<std::optional<GClosure>, O>("constructObjectPropertyClosure", name, value);
}

// ---- construction

// A new instance of O's GType with the given construction values.
template <GObject O>
O constructObject(const std::vector<ConstructionValue<O>>& values) {
  std::vector<const char*> names;
  std::vector<::GValue> cells(values.size());
  const std::unique_ptr<bool[]> refusalsRun(new bool[values.size()]);
  names.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    names.push_back(values[i].name.c_str());
    // Bitwise views of the values the construction values keep.
    cells[i] = *values[i].value.cValue();
    refusalsRun[i] = values[i].refusalsRun;
  }
  ::GObject* object = detail::newObjectWith("constructObject", O::gtypeLookup(), values.size(), names.data(),
                                            cells.data(), refusalsRun.get());
  // The new reference is the caller's, except for an initially unowned
  // instance that sank itself: a toplevel window keeps that one in GTK's list
  // of toplevels, so the wrapper takes one of its own.
  if (G_IS_INITIALLY_UNOWNED(object) && !g_object_is_floating(object)) g_object_ref(object);
  return wrapObject<O>(reinterpret_cast<typename O::CType*>(object));
}
template <GObject O>
O constructObject(std::initializer_list<ConstructionValue<O>> values) {
  return constructObject<O>(std::vector<ConstructionValue<O>>(values));
}

}  // namespace Lumo::Base

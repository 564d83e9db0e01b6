// Test types: a GObject class with one property per value kind and a detailed
// signal with a default handler, a floating (initially unowned) class, and the
// wrappers, enumeration and flag types the runtime tests use.
#pragma once

#include <gdk/gdk.h>
#include <glib-object.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/Enum.hpp"
#include "../support/ObjectRefCount.hpp"

extern "C" {
// The parent structure must come first, so that a pointer to a thing is also a valid pointer to
// its GObject. Memory for the instance comes from GLib, which runs no constructors, so members
// have to be plain C data or pointers.
struct TestThing {
  ::GObject parent;
  gboolean flag;
  gint count;
  guint size;
  gfloat ratio;
  gdouble scale;
  // This and the other pointer fields down to action belong to the instance: the setter replaces
  // them and finalizing frees them.
  gchar* label;
  gchar** names;
  ::GObject* peer;
  ::GdkRectangle* area;
  gint orientation;
  guint bindingFlags;
  ::GVariant* data;
  ::GClosure* action;
  gint serial;
  gint64 big;
  guint64 ubig;
  glong wide;
  gulong uwide;
  gchar letter;
  guchar byte;
  // Held by pointer because a vector placed directly in the structure would never be constructed.
  std::vector<std::string>* log;  // what ran during an emission, in order
};
struct TestThingClass {
  ::GObjectClass parent;
};
// It adds nothing to its parent; it exists to give the tests an object whose first reference
// floats.
struct TestFloating {
  ::GInitiallyUnowned parent;
};
struct TestFloatingClass {
  ::GInitiallyUnownedClass parent;
};
}

::GType testThingGetType();
::GType testFloatingGetType();

// The signal "poke" (detailed, run last): gint handler(TestThing*, gint, gdouble, const gchar*, gpointer).
inline constexpr const char* pokeSignature = "WpWdpp";
using PokeHandler = gint (*)(TestThing*, gint, gdouble, const gchar*, gpointer);

// The caller owns the one reference the new thing starts with.
TestThing* newTestThing();

class Object : public Lumo::Base::Wrapper {
 public:
  using CType = ::GObject;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Object;
  explicit Object(Lumo::Base::ManagedPtr p) noexcept : Wrapper(std::move(p)) {}
  static ::GType gtypeLookup() { return G_TYPE_OBJECT; }
};

// Thing derives from Object in C++ and also lists it in ParentTypes, so the ancestor is available
// to templates as well. CType, kind and gtypeLookup are declared again, as the inherited ones
// would describe a plain GObject.
class Thing : public Object {
 public:
  using CType = TestThing;
  using ParentTypes = Lumo::Base::TypeList<Object>;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Object;
  explicit Thing(Lumo::Base::ManagedPtr p) noexcept : Object(std::move(p)) {}
  static ::GType gtypeLookup() { return testThingGetType(); }
};

// Unlike Thing, this derives straight from Wrapper, so a Floating does not convert to Object.
class Floating : public Lumo::Base::Wrapper {
 public:
  using CType = TestFloating;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Object;
  explicit Floating(Lumo::Base::ManagedPtr p) noexcept : Wrapper(std::move(p)) {}
  static ::GType gtypeLookup() { return testFloatingGetType(); }
};

class Rectangle : public Lumo::Base::Wrapper {
 public:
  using CType = ::GdkRectangle;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Boxed;
  explicit Rectangle(Lumo::Base::ManagedPtr p) noexcept : Wrapper(std::move(p)) {}
  static ::GType gtypeLookup() { return GDK_TYPE_RECTANGLE; }
};

class Rgba : public Lumo::Base::Wrapper {
 public:
  using CType = ::GdkRGBA;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Boxed;
  explicit Rgba(Lumo::Base::ManagedPtr p) noexcept : Wrapper(std::move(p)) {}
  static ::GType gtypeLookup() { return GDK_TYPE_RGBA; }
};

// A plain record copied and freed by the wrapper itself.
struct PlainPoint {
  int x;
  int y;
};
// A plain record has no GType to copy or free it by, so the class brings its own three functions.
// They belong together: duplicate and zeroAllocation both use GLib's allocator, so release must be
// g_free.
class Point : public Lumo::Base::Wrapper {
 public:
  using CType = PlainPoint;
  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::Plain;
  explicit Point(Lumo::Base::ManagedPtr p) noexcept : Wrapper(std::move(p)) {}
  static PlainPoint* duplicate(PlainPoint* p) { return static_cast<PlainPoint*>(g_memdup2(p, sizeof(PlainPoint))); }
  static void release(PlainPoint* p) { g_free(p); }
  // The new point has both coordinates at 0.
  static PlainPoint* zeroAllocation() { return g_new0(PlainPoint, 1); }
};

// GObject's GBindingFlags and a two-member enumeration over GtkOrientation's
// values, in the shape the generator gives enumeration types.
class Orientation final : public Lumo::Base::EnumValue<Orientation> {
 public:
  static constexpr std::string_view typeName = "Orientation";
  static constexpr bool isFlags = false;
  static constexpr std::array<Lumo::Base::EnumMemberInfo, 2> memberTable = {{{"Horizontal", 0}, {"Vertical", 1}}};
  // Gives the row of memberTable that holds a value, or the table's size, 2, when no row does. The
  // value can serve as its own index because the members are 0 and 1 in that order; reordering the
  // table would break this.
  static constexpr std::uint16_t indexOf(std::int32_t value) noexcept {
    return value == 0 || value == 1 ? static_cast<std::uint16_t>(value) : 2;
  }
  static ::GType gtypeLookup();

 private:
  friend Lumo::Base::EnumValue<Orientation>;
  using EnumValue::EnumValue;
};
// The argument is a row of memberTable, not a C value, although the two agree for this type.
inline constexpr Orientation Horizontal = Orientation::fromIndex(0);
inline constexpr Orientation Vertical = Orientation::fromIndex(1);

class BindingFlags final : public Lumo::Base::EnumValue<BindingFlags> {
 public:
  static constexpr std::string_view typeName = "BindingFlags";
  static constexpr bool isFlags = true;
  static constexpr std::array<Lumo::Base::EnumMemberInfo, 3> memberTable = {
      {{"Bidirectional", 1}, {"SyncCreate", 2}, {"InvertBoolean", 4}}};
  // Flag values are powers of two, so they have to be mapped to rows: 4 is in row 2. Zero and
  // combinations such as 1 | 2 = 3 have no row and give 3, the size of the table.
  static constexpr std::uint16_t indexOf(std::int32_t value) noexcept {
    switch (value) {
      case 1: return 0;
      case 2: return 1;
      case 4: return 2;
      default: return 3;
    }
  }
  static ::GType gtypeLookup() { return G_TYPE_BINDING_FLAGS; }

 private:
  friend Lumo::Base::EnumValue<BindingFlags>;
  using EnumValue::EnumValue;
};
// Here row and value differ: row 0 holds the value 1, row 1 the value 2 and row 2 the value 4.
inline constexpr BindingFlags Bidirectional = BindingFlags::fromIndex(0);
inline constexpr BindingFlags SyncCreate = BindingFlags::fromIndex(1);
inline constexpr BindingFlags InvertBoolean = BindingFlags::fromIndex(2);


// GClosure: the runtime's wrapper of a C GClosure, holding a reference of its
// own (released with the last copy).
//   newGClosure(fp) (Runtime.hpp)  a floating C closure that calls `fp` and
//                                  releases it when finalised
//   wrapGClosure(c)                adopts a closure: a floating one is sunk
//                                  into the wrapper, otherwise its reference
//                                  is taken over
//   newGClosureFromPtr(c)          a closure GTK keeps owning: a reference of
//                                  the wrapper's own
//   IsGValue<std::optional<GClosure>>
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <optional>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GValue.hpp"

namespace Lumo::Base {

class GClosure : public Wrapper {
 public:
  using CType = ::GClosure;
  static constexpr WrapperKind kind = WrapperKind::Boxed;
  // Counted by GLib: copies share the closure, which whoever holds it keeps.
  static constexpr bool referenceCounted = true;
  explicit GClosure(ManagedPtr ptr) noexcept : Wrapper(std::move(ptr)) {}
  static ::GType gtypeLookup() { return G_TYPE_CLOSURE; }
};

namespace detail {
void unrefClosure(void* closure) noexcept;
}

inline GClosure newGClosureFromPtr(::GClosure* closure) {
  if (closure == nullptr) detail::nullPointer("newGClosureFromPtr");
  g_closure_ref(closure);
  g_closure_sink(closure);
  return GClosure(ManagedPtr::owned(closure, detail::unrefClosure));
}

inline GClosure wrapGClosure(::GClosure* closure) {
  if (closure == nullptr) detail::nullPointer("wrapGClosure");
  if (closure->floating) {
    g_closure_ref(closure);
    g_closure_sink(closure);
  }
  return GClosure(ManagedPtr::owned(closure, detail::unrefClosure));
}

template <>
struct IsGValue<std::optional<GClosure>> {
  static ::GType valueTypeLookup() { return G_TYPE_CLOSURE; }
  static void storeInValue(::GValue* v, const std::optional<GClosure>& x) {
    set_boxed(v, x ? x->managedPtr().get("storeInValue") : nullptr);
  }
  static std::optional<GClosure> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_CLOSURE);
    auto* closure = get_boxed<::GClosure>(v);
    if (closure == nullptr) return std::nullopt;
    return newGClosureFromPtr(closure);
  }
};

}  // namespace Lumo::Base

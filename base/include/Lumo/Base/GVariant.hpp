// GVariant: the runtime's wrapper of a C GVariant, holding a reference of its
// own.
//   newGVariantFromPtr(p)   a wrapper over a GVariant GTK gives (sinks a
//                           floating one, references a normal one)
//   wrapGVariantPtr(p)      adopts a full reference
//   IsGValue<std::optional<GVariant>>
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <optional>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GValue.hpp"

namespace Lumo::Base {

class GVariant : public Wrapper {
 public:
  using CType = ::GVariant;
  static constexpr WrapperKind kind = WrapperKind::Fundamental;
  explicit GVariant(ManagedPtr ptr) noexcept : Wrapper(std::move(ptr)) {}
  static ::GType gtypeLookup() { return G_TYPE_VARIANT; }
};

namespace detail {
void unrefVariant(void* variant) noexcept;
}

inline GVariant newGVariantFromPtr(::GVariant* variant) {
  if (variant == nullptr) detail::nullPointer("newGVariantFromPtr");
  return GVariant(ManagedPtr::owned(g_variant_ref_sink(variant), detail::unrefVariant));
}

inline GVariant wrapGVariantPtr(::GVariant* variant) {
  if (variant == nullptr) detail::nullPointer("wrapGVariantPtr");
  if (g_variant_is_floating(variant)) g_variant_ref_sink(variant);
  return GVariant(ManagedPtr::owned(variant, detail::unrefVariant));
}

template <>
struct IsGValue<std::optional<GVariant>> {
  static ::GType valueTypeLookup() { return G_TYPE_VARIANT; }
  static void storeInValue(::GValue* v, const std::optional<GVariant>& x) {
    g_value_set_variant(v, x ? static_cast<::GVariant*>(x->managedPtr().get("storeInValue")) : nullptr);
  }
  static std::optional<GVariant> readFromValue(const ::GValue* v) {
    detail::expectHolds("readFromValue", v, G_TYPE_VARIANT);
    ::GVariant* variant = g_value_get_variant(v);
    if (variant == nullptr) return std::nullopt;
    return newGVariantFromPtr(variant);
  }
};

}  // namespace Lumo::Base

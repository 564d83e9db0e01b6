// GParamSpec: the runtime's wrapper of a C GParamSpec, holding a reference of
// its own.
//   newGParamSpecFromPtr(p)   a wrapper over a parameter specification the
//                             caller does not own (sinks a floating one)
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Base {

class GParamSpec : public Wrapper {
 public:
  using CType = ::GParamSpec;
  static constexpr WrapperKind kind = WrapperKind::Fundamental;
  explicit GParamSpec(ManagedPtr ptr) noexcept : Wrapper(std::move(ptr)) {}
  static ::GType gtypeLookup() { return G_TYPE_PARAM; }
};

namespace detail {
void unrefParamSpec(void* pspec) noexcept;
}

inline GParamSpec newGParamSpecFromPtr(::GParamSpec* pspec) {
  if (pspec == nullptr) detail::nullPointer("newGParamSpecFromPtr");
  return GParamSpec(ManagedPtr::owned(g_param_spec_ref_sink(pspec), detail::unrefParamSpec));
}

}  // namespace Lumo::Base

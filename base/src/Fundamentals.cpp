/*
 * Gives GLib's unref functions for variants, closures and param specs one void* signature, so that
 * each can serve as a type-erased release.
 */
#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Base/GParamSpec.hpp"
#include "Lumo/Base/GVariant.hpp"

namespace Lumo::Base::detail {

void unrefVariant(void* variant) noexcept { g_variant_unref(static_cast<::GVariant*>(variant)); }

void unrefClosure(void* closure) noexcept { g_closure_unref(static_cast<::GClosure*>(closure)); }

void unrefParamSpec(void* pspec) noexcept { g_param_spec_unref(static_cast<::GParamSpec*>(pspec)); }

}  // namespace Lumo::Base::detail

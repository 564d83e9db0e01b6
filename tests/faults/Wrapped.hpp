// The C side of wrappers, for checks the binding's own calls cannot make.
#pragma once

#include <glib-object.h>

#include "Lumo/Base/BasicTypes.hpp"

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

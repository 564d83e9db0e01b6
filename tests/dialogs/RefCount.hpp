// The reference count of a wrapper's GObject, to see who holds what.
#pragma once

#include <glib-object.h>

template <class W>
unsigned refCount(const W& wrapper) {
  return G_OBJECT(wrapper.managedPtr().peek())->ref_count;
}

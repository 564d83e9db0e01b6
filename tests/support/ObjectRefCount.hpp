// The reference count of a GObject instance, to see who holds what.
#pragma once

#include <glib-object.h>

inline int refCount(const void* object) { return static_cast<int>(G_OBJECT(object)->ref_count); }

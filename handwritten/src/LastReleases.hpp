// The release a wrapper over an object takes (LastReleases.cpp).
#pragma once

#include <glib-object.h>

#include "Lumo/Base/ManagedPtr.hpp"

namespace Lumo::Gtk {

// GLib's unref for an object a plain last unref lets go cleanly, or one that
// runs the dispose of a last reference with the reference held first.
Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept;

}  // namespace Lumo::Gtk

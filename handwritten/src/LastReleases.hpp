// The release a wrapper over an object takes (LastReleases.cpp).
#pragma once

#include <glib-object.h>

#include "Lumo/Base/ManagedPtr.hpp"

namespace Lumo::Gtk {

// GLib's unref for an object a plain last unref lets go cleanly, or
// `releaseByDispose`.
Lumo::Base::ManagedPtr::Release releaseOf(::GObject* object) noexcept;

// The release of a widget whose class GTK lets go by its dispose: where the
// reference released is the last from outside the widget, the dispose runs
// with it held first.
void releaseByDispose(void* object) noexcept;

}  // namespace Lumo::Gtk

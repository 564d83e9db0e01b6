// What the styling and input tests share: the C pointer behind a wrapper, a
// reference count, an interned atom, a clipboard of the test's own, and the check that a call fails naming
// its operation.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../support/NamedCalls.hpp"
#include "Lumo/Gtk.hpp"

namespace Styling {

template <class W>
auto* cOf(const W& wrapper) {
  return Lumo::Base::unsafeManagedPtrGetPtr(wrapper);
}

inline unsigned refCount(const void* object) { return G_OBJECT(object)->ref_count; }

inline Lumo::Gdk::Atom atom(const char* name) { return Lumo::Base::newPtr<Lumo::Gdk::Atom>(gdk_atom_intern(name, FALSE)); }

// A clipboard on a selection no other client of the X server uses: tests
// running beside this one take CLIPBOARD whenever they set it, and a reader
// then waits on their process instead of this one.
inline Lumo::Gtk::Clipboard ownClipboard() {
  const std::string name = "LUMO_TEST_SELECTION_" + std::to_string(::getpid());
  return Lumo::Gtk::clipboardGet(atom(name.c_str()));
}

// The shared table of calls that must fail naming their operation.
using ::expectEachFails;
using ::NamedCalls;

}  // namespace Styling

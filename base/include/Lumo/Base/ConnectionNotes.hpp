// What a library of the binding learns of the handlers a program connects.
//
//   noteConnections(note)
// has every connection of Signals.hpp ask `note` of the instance and the
// signal's name (as the program gave it, a detail and all) before GLib
// connects the handler: a library of the binding learns there which
// instances the program listens to, and what it connects to one then runs
// before the program's handler.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

namespace Lumo::Base {

// What a library is told of each connection before it is made (`name` is
// never NULL). It must not throw.
using ConnectionNote = void (*)(void* instance, const char* name) noexcept;

// Sets the note, as the library that asks for it is first used; a later
// call replaces it.
void noteConnections(ConnectionNote note) noexcept;

namespace detail {

// The note set, or nullptr: asked by each connection.
ConnectionNote connectionNote() noexcept;

}  // namespace detail

}  // namespace Lumo::Base

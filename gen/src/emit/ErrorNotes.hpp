// What an operation throws for a GError. A C function's `GError**` is not an
// argument of its operation: the operation raises the error GTK reports as
// `Lumo::Base::GError`, and its header comment says so, so that a reader of
// the header can tell which calls throw.
#pragma once

#include <string>

#include "../Model.hpp"

namespace LumoGen::ErrorNotes {

// The comment lines, "// ...\n" each, saying that `callable` throws
// `Lumo::Base::GError` and when; empty for an operation that raises none.
// Every callable GTK's description marks as throwing has one, and so have
// the few the library makes raise GTK's error where GTK would end the
// program instead.
std::string notes(const Callable& callable);

}  // namespace LumoGen::ErrorNotes

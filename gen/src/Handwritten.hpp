// The callables of the GIR whose binding is written by hand, in the
// library's handwritten/ folder, because the GIR cannot say what GTK does
// with their arguments. The generator emits no binding for them: the unit
// that would hold one includes the header that declares it, and the
// umbrella header includes them all.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace LumoGen::Handwritten {

// The header that declares the hand-written binding of a C callable
// ("Lumo/Gtk/Startup.hpp"), or nothing when the generator binds it.
std::optional<std::string> headerOf(const std::string& cIdentifier);
// Every header of hand-written bindings.
std::set<std::string> headers();
// The C callables bound by hand.
std::set<std::string> identifiers();

}  // namespace LumoGen::Handwritten

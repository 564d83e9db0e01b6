// The entities of the GIR that no emitter visits: C macros, virtual methods,
// the structures the binding leaves out, and the sibling namespaces' members.
#pragma once

#include "Model.hpp"

namespace LumoGen {

// Records each of them, with its reason, among the entities left out.
void leaveOutUnvisited(const Model& model);

}  // namespace LumoGen

// What the runtime does with an object a fresh wrapper lets go of unused
// while something else holds it after all (ManagedPtr::fresh).
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

namespace Lumo::Base::detail {

// Told of the object before the wrapper's release: meets it (the hook of
// meetings), unless a library over the runtime knows that what holds it
// needs no meeting and sets its own. Set as that library loads.
using FreshLetGo = void (*)(void* object) noexcept;
extern FreshLetGo freshLetGo;

}  // namespace Lumo::Base::detail

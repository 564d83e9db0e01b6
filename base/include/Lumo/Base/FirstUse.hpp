// What the libraries of the binding put off until a program first uses it.
//
// A C program may link the binding (or load a library that does) and never
// call it: GLib and GTK must then answer it as they answer it without the
// binding, and its widgets cost what they cost without. So what a library
// installs in GLib or GTK for its judgements (the hooks of GTK's signals)
// it installs only once the program first uses the binding: when
// the first wrapper, handler cell or C function pointer of the process is
// made. Nothing of GTK reaches the binding before one of them exists.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <atomic>

namespace Lumo::Base {

using FirstUseHook = void (*)();

// Runs `hook` when the program first uses the binding, or now if it has.
// Called by the libraries as they are loaded; at most a few hooks in all.
void atFirstUse(FirstUseHook hook);

// Whether the program has used the binding.
bool usedYet() noexcept;

namespace detail {

extern constinit std::atomic<bool> bindingUsed;
void startFirstUse() noexcept;

// Called where a wrapper's block, a handler cell or a C function pointer
// comes from the heap: every thread's first one does.
inline void noteUse() noexcept {
  if (!bindingUsed.load(std::memory_order_acquire)) [[unlikely]] startFirstUse();
}

}  // namespace detail

}  // namespace Lumo::Base

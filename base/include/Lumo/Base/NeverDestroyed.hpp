// A process-wide table that the library's callbacks read, made once and
// never destroyed.
//
// GLib calls the library's code (its emission hooks, notifies, the release
// of a wrapper) until the process's last instruction: from the destructors
// of the program's globals and of its functions' statics, which run in the
// reverse order of their making, in any order against the library's own,
// and from exit() called anywhere. A table with a destructor would be gone
// for some of them; this one stays whole, and what it holds stays reachable
// to a leak checker through it.
//
//   NeverDestroyed<std::vector<Entry>> entries;              // at namespace scope
//   static NeverDestroyed<std::vector<Entry>> entries;       // or in a function
//   entries->push_back(entry);
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <new>
#include <utility>

namespace Lumo::Base {

template <class T>
class NeverDestroyed {
 public:
  template <class... Arguments>
  explicit NeverDestroyed(Arguments&&... arguments) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Arguments>(arguments)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const noexcept { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T& operator*() noexcept { return get(); }
  const T& operator*() const noexcept { return get(); }
  T* operator->() noexcept { return &get(); }
  const T* operator->() const noexcept { return &get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace Lumo::Base

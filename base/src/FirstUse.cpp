#include "Lumo/Base/FirstUse.hpp"

#include <array>
#include <cstddef>
#include <exception>
#include <mutex>

namespace Lumo::Base {

namespace detail {

constinit std::atomic<bool> bindingUsed{false};

namespace {

struct FirstUseHooks {
  std::mutex mutex;
  std::array<FirstUseHook, 8> hooks{};
  std::size_t count = 0;
  bool started = false;  // the hooks have been taken to run: a later one runs at once
};
constinit FirstUseHooks firstUseHooks;

std::once_flag firstUse;

}  // namespace

void startFirstUse() noexcept {
  std::call_once(firstUse, [] {
    // Marked first: a hook that itself makes a wrapper does not come back here.
    bindingUsed.store(true, std::memory_order_release);
    std::array<FirstUseHook, 8> hooks;
    std::size_t count = 0;
    {
      const std::lock_guard lock(firstUseHooks.mutex);
      firstUseHooks.started = true;
      hooks = firstUseHooks.hooks;
      count = firstUseHooks.count;
    }
    for (std::size_t i = 0; i < count; ++i) hooks[i]();
  });
}

}  // namespace detail

void atFirstUse(FirstUseHook hook) {
  {
    const std::lock_guard lock(detail::firstUseHooks.mutex);
    if (!detail::firstUseHooks.started) {
      // The binding's own libraries register two.
      if (detail::firstUseHooks.count == detail::firstUseHooks.hooks.size()) std::terminate();
      detail::firstUseHooks.hooks[detail::firstUseHooks.count++] = hook;
      return;
    }
  }
  hook();
}

bool usedYet() noexcept { return detail::bindingUsed.load(std::memory_order_acquire); }

}  // namespace Lumo::Base

// What a handler's calls are refused as, for the tests of calls made
// inside GTK's runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"

using Names = std::vector<std::string>;

// Runs each call, and gives the operations named by those refused.
inline Names refusedOf(const std::vector<std::function<void()>> &calls) {
  Names refused;
  for (const auto &call : calls) {
    try {
      call();
    } catch (const Lumo::Base::Error &e) {
      refused.push_back(e.operation());
    }
  }
  return refused;
}

// A handler's first call only: what it is refused as.
struct OnceRefusing {
  Names refused;
  bool ran = false;
  void operator()(const std::function<void()> &call) {
    if (ran)
      return;
    ran = true;
    for (const std::string &name : refusedOf({call}))
      refused.push_back(name);
  }
};

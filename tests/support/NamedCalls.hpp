// Calls paired with the operation each must name when it fails: for tests
// that check a family's refusals and reported NULL results in one table.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using NamedCalls = std::vector<std::pair<const char*, std::function<void()>>>;

// Each call must throw an E whose operation is the one it is paired with.
template <class E>
void expectEachFails(const NamedCalls& calls) {
  for (const auto& [operation, call] : calls) {
    SCOPED_TRACE(operation);
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const E& e) {
      EXPECT_EQ(e.operation(), operation);
    }
  }
}

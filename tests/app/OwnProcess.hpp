// GTK initialises once per process, so every start-up case runs in a child
// process of its own: the case passes when the child ends with status 0.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace LumoAppTest {

template <class Case>
[[noreturn]] void runCase(Case&& body) {
  // The parent shows what the child wrote to stderr; failures go there too.
  ::dup2(2, 1);
  try {
    body();
  } catch (const std::exception& e) {
    std::cerr << "unexpected exception: " << e.what() << "\n";
    std::_Exit(2);
  }
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace LumoAppTest

// Runs `body` (a block of EXPECT_* checks) in a child process.
#define IN_OWN_PROCESS(...) \
  EXPECT_EXIT(LumoAppTest::runCase([&] __VA_ARGS__), ::testing::ExitedWithCode(0), "")

// The checks of a test program run as a process of its own, whose last line
// gives the count of those that failed: each failure is printed as it comes.
#pragma once

#include <cstdio>
#include <string>

namespace LumoTest {

inline int failures = 0;

inline void check(bool passed, const std::string& what) {
  if (passed) return;
  ++failures;
  std::printf("failed: %s\n", what.c_str());
}

}  // namespace LumoTest

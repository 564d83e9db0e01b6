// The end of every census: its figures printed, then its findings held
// against the generator's table of guards.
#pragma once

#include <gtest/gtest.h>

#include "Guards.hpp"

namespace Census {

inline void expectAgreement(const Findings& findings) {
  publish(findings);
  const auto guards = guardsOf(findings.rule);
  if (!guards) GTEST_SKIP() << "no table of guards beside the generated units";
  const std::string message = disagreement(findings, *guards);
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace Census

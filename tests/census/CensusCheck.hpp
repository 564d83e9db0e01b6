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
  std::set<Site> instead;
  for (const std::string& rule : findings.insteadRules) {
    if (const auto other = guardsOf(rule)) instead.insert(other->begin(), other->end());
  }
  const std::string message = disagreement(findings, *guards, instead);
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace Census

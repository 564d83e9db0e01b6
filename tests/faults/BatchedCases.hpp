// A table's cases run some tens to a child, each child starting GTK on a
// display connection of its own (the censuses' batched runs), each case's
// report held against what C did with it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "../census/Batches.hpp"

namespace BatchedCases {

// The report of a case whose change the library took where C breaks next:
// the case ends its child there, before GTK reads on into what the change
// freed, as a test must not stand on what freed memory does.
inline constexpr const char* takenBeforeBreak = "taken, GTK breaking next";

// Ends the case's child with that report where C breaks next.
inline void endBeforeBreak(bool breaksNext) {
  if (breaksNext) Census::reportAndEnd(takenBeforeBreak);
}

// `run` answers what the library refused in a case (the operation's name,
// or "-"); a case whose child crashed or hung fails with what became of it.
template <typename Case, typename Run, typename Name>
void expectReports(const std::vector<Case>& cases, const std::vector<std::string>& expected, const Run& run,
                   const Name& nameOf) {
  // A case takes some tens of milliseconds: a hang shows within seconds.
  const std::vector<Census::Outcome> outcomes =
      Census::runEachBatched(cases.size(), 24, [&](std::size_t i) { return run(cases[i]); }, 4);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(nameOf(cases[i]));
    EXPECT_EQ(outcomes[i].finished() ? outcomes[i].report : outcomes[i].describe(), expected[i]);
  }
}

}  // namespace BatchedCases

// Calls run several to a child: starting GTK in a child costs more than most
// calls, so a census whose calls rarely crash runs them in batches. A call
// that crashes or hangs ends its child; the calls after it run again in a
// child of their own, and it runs again alone, which confirms it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ForkedRuns.hpp"
#include "Guards.hpp"

namespace Census {

// What one call of a batch did: how it ended (a call that finished has the
// report "returned", and GTK's criticals during it, if any), and the notes it
// made (before it crashed or hung, for one that did not finish).
struct BatchedOutcome {
  Outcome::Ending ending = Outcome::Ending::Finished;
  bool critical = false;
  std::string described;           // "crashed (signal 6)", "hung", "critical: ..." or "ok"
  std::vector<std::string> notes;  // the call's own notes

  bool finished() const { return ending == Outcome::Ending::Finished; }
  bool misbehaved() const { return !finished() || critical; }
};

// Runs call(i) for i in [0, count), up to `perChild` in one child, each
// with the limits `seconds` gives a call alone (runEach); the call arms the
// criticals itself after its set-up.
std::vector<BatchedOutcome> runBatched(std::size_t count, std::size_t perChild,
                                       const std::function<void(std::size_t)>& call, unsigned seconds = 10);

// runEach's outcomes for calls that each answer a report, run up to
// `perChild` in one child with the limits `seconds` gives a call alone, the
// criticals counted only once the call arms them: a call that finished
// cleanly in its batch, or was the first of its child (as alone), answers
// as it would alone, and one that did not (crashed, hung, met a critical or
// found no display after another call of its child) runs again in a child
// of its own, whose outcome is the one given, so that what an earlier call
// of the batch left behind counts against no other, and a crash or a hang
// stands on two runs. `looping` is runEach's, for each call.
std::vector<Outcome> runEachBatched(std::size_t count, std::size_t perChild, const Call& call, unsigned seconds = 6,
                                    std::chrono::milliseconds looping = std::chrono::milliseconds::zero());

// Files each site as asked about (but for a child with no display) and as
// troubled where its call misbehaved; answers the indices of the calls that
// crashed or hung, whose suspects (with the call's last note) it adds.
std::vector<std::size_t> fileBatched(Findings& findings, const std::vector<Site>& sites,
                                     const std::vector<BatchedOutcome>& outcomes, std::vector<Suspect>& suspects);

// The outcomes of batched controls as settleAgainstControls reads them: a
// control that finished "returned".
std::vector<Outcome> asControls(const std::vector<BatchedOutcome>& controls);

}  // namespace Census

#include "Batches.hpp"

#include <set>
#include <string>
#include <utility>

namespace Census {

namespace {

// The lines a batch child notes: "begin I" before call I, "end I" or
// "critical I <message>" after it; the call's own notes in between.
constexpr const char* beginMark = "begin ";
constexpr const char* endMark = "end ";
constexpr const char* criticalMark = "critical ";

bool startsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The calls still to make, `perChild` to a child, in order.
std::vector<std::vector<std::size_t>> inBatches(const std::vector<std::size_t>& pending, std::size_t perChild) {
  std::vector<std::vector<std::size_t>> batches;
  for (std::size_t i = 0; i < pending.size(); i += perChild) {
    batches.emplace_back(pending.begin() + static_cast<std::ptrdiff_t>(i),
                         pending.begin() + static_cast<std::ptrdiff_t>(std::min(i + perChild, pending.size())));
  }
  return batches;
}

}  // namespace

namespace {

// Runs the calls `pending`, `perChild` to a child, each once: the outcomes
// of those that finished, crashed or hung are filed in `outcomes`; the calls
// after one that ended its child run in a later batch. Answers the calls
// that crashed or hung.
std::vector<std::size_t> runOnce(std::vector<std::size_t> pending, std::size_t perChild,
                                 const std::function<void(std::size_t)>& call, unsigned seconds,
                                 std::vector<BatchedOutcome>& outcomes) {
  std::vector<std::size_t> failedCalls;
  while (!pending.empty()) {
    const std::vector<std::vector<std::size_t>> batches = inBatches(pending, perChild);
    const auto ends = runEach(batches.size(), [&](std::size_t b) {
      for (std::size_t index : batches[b]) {
        const std::size_t before = criticalsSoFar();
        note(beginMark + std::to_string(index));
        restartLimits();
        call(index);
        note((criticalsSoFar() > before ? criticalMark : endMark) + std::to_string(index));
      }
      return std::string("returned");
    }, seconds, Confirm::ByTheCaller);
    std::vector<std::size_t> again;
    for (std::size_t b = 0; b < batches.size(); ++b) {
      const Outcome& o = ends[b];
      std::size_t done = 0;
      std::vector<std::string> own;
      for (const std::string& line : o.notes) {
        if (startsWith(line, beginMark)) {
          own.clear();
        } else if (startsWith(line, endMark) || startsWith(line, criticalMark)) {
          BatchedOutcome& outcome = outcomes[batches[b][done++]];
          outcome.critical = startsWith(line, criticalMark);
          outcome.described = outcome.critical ? "critical" : "ok";
          outcome.notes = own;
        } else {
          own.push_back(line);
        }
      }
      if (o.finished()) continue;
      if (o.ending == Outcome::Ending::NoDisplay) {
        // A child with no display ran none of its calls: nothing to judge.
        for (std::size_t index : batches[b]) outcomes[index] = BatchedOutcome{o.ending, false, o.describe(), {}};
        continue;
      }
      BatchedOutcome& failed = outcomes[batches[b][done]];
      failed.ending = o.ending;
      failed.described = o.describe();
      failed.notes = own;
      failedCalls.push_back(batches[b][done]);
      again.insert(again.end(), batches[b].begin() + static_cast<std::ptrdiff_t>(done) + 1, batches[b].end());
    }
    pending = again;
  }
  return failedCalls;
}

}  // namespace

std::vector<BatchedOutcome> runBatched(std::size_t count, std::size_t perChild,
                                       const std::function<void(std::size_t)>& call, unsigned seconds) {
  std::vector<BatchedOutcome> outcomes(count);
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  // A call that crashed or hung in its batch runs again in a child of its
  // own, as runEach confirms its own: what an earlier call of its child left
  // behind counts against no other, and the verdict stands on two runs. The
  // run alone gives the outcome.
  const std::vector<std::size_t> failed = runOnce(all, perChild, call, seconds, outcomes);
  runOnce(failed, 1, call, seconds, outcomes);
  return outcomes;
}

namespace {

// The lines a child of runEachBatched notes for each of its calls, around
// the call's own notes.
constexpr const char* callBegins = "batched-call ";
constexpr const char* callCritical = "batched-critical ";
constexpr const char* callEnds = "batched-report ";

}  // namespace

std::vector<Outcome> runEachBatched(std::size_t count, std::size_t perChild, const Call& call, unsigned seconds,
                                    std::chrono::milliseconds looping) {
  std::vector<Outcome> outcomes(count);
  std::vector<bool> judged(count, false);
  std::set<std::size_t> confirming;  // crashed or hung in a batch
  std::vector<std::size_t> pending(count);
  for (std::size_t i = 0; i < count; ++i) pending[i] = i;
  while (!pending.empty()) {
    const std::vector<std::vector<std::size_t>> batches = inBatches(pending, perChild);
    const auto ends = runEach(batches.size(), [&](std::size_t b) {
      endCallsWith([](const std::string& report) { note(callEnds + report); });
      for (std::size_t index : batches[b]) {
        disarmCriticals();
        note(callBegins + std::to_string(index));
        restartLimits();
        const std::size_t before = criticalsSoFar();
        const std::string report = call(index);
        for (const std::string& message : criticalsSince(before)) note(callCritical + message);
        note(callEnds + report);
      }
      return std::string("returned");
    }, seconds, Confirm::ByTheCaller, looping);
    // The calls after one that ended its child run in another batch.
    std::vector<std::size_t> rest;
    for (std::size_t b = 0; b < batches.size(); ++b) {
      std::size_t done = 0;
      Outcome current;
      for (const std::string& line : ends[b].notes) {
        if (startsWith(line, callBegins)) {
          current = Outcome{};
        } else if (startsWith(line, callCritical)) {
          current.criticals.push_back(line.substr(std::string(callCritical).size()));
        } else if (startsWith(line, callEnds)) {
          current.report = line.substr(std::string(callEnds).size());
          const std::size_t index = batches[b][done++];
          outcomes[index] = current;
          // The first call of a child ran as it would alone: what it did
          // stands.
          judged[index] = !current.misbehaved() || done == 1;
        } else {
          current.notes.push_back(line);
        }
      }
      // A call that crashed or hung, first of its child or not, runs again
      // below in a child of its own, whose run confirms it; the calls after
      // it run in another batch, and those of a child that found no display
      // alone.
      if (!ends[b].finished() && ends[b].ending != Outcome::Ending::NoDisplay && done < batches[b].size()) {
        confirming.insert(batches[b][done]);
      }
      // A call that ended its child with its report leaves the calls after
      // it to another batch.
      if (ends[b].finished() && done < batches[b].size()) {
        rest.insert(rest.end(), batches[b].begin() + static_cast<std::ptrdiff_t>(done), batches[b].end());
        continue;
      }
      if (ends[b].finished() || ends[b].ending == Outcome::Ending::NoDisplay || done + 1 >= batches[b].size()) continue;
      rest.insert(rest.end(), batches[b].begin() + static_cast<std::ptrdiff_t>(done) + 1, batches[b].end());
    }
    pending = rest;
  }
  // What did not finish cleanly in a batch is judged alone: a call that
  // crashed or hung there has that run confirm it, and one that met a
  // critical after another call of its child is confirmed by runEach if it
  // crashes or hangs alone.
  std::vector<std::size_t> confirmed, alone;
  for (std::size_t i = 0; i < count; ++i) {
    if (!judged[i]) (confirming.count(i) != 0 ? confirmed : alone).push_back(i);
  }
  for (auto [calls, confirm] : {std::pair{&confirmed, Confirm::ByTheCaller}, std::pair{&alone, Confirm::Alone}}) {
    const auto single = runEach(
        calls->size(), [&](std::size_t i) { return call((*calls)[i]); }, seconds, confirm, looping);
    for (std::size_t i = 0; i < calls->size(); ++i) outcomes[(*calls)[i]] = single[i];
  }
  return outcomes;
}

std::vector<std::size_t> fileBatched(Findings& findings, const std::vector<Site>& sites,
                                     const std::vector<BatchedOutcome>& outcomes, std::vector<Suspect>& suspects) {
  std::vector<std::size_t> failed;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const BatchedOutcome& o = outcomes[i];
    if (o.ending == Outcome::Ending::NoDisplay) continue;
    findings.covered.insert(sites[i]);
    if (o.misbehaved()) findings.troubled.insert(sites[i]);
    if (!o.finished()) {
      failed.push_back(i);
      suspects.push_back(Suspect{sites[i], (o.notes.empty() ? "?" : o.notes.back()) + ": " + o.described});
    }
  }
  return failed;
}

std::vector<Outcome> asControls(const std::vector<BatchedOutcome>& controls) {
  std::vector<Outcome> outcomes;
  for (const BatchedOutcome& control : controls) {
    Outcome outcome;
    outcome.ending = control.ending;
    if (control.finished()) outcome.report = "returned";
    outcomes.push_back(outcome);
  }
  return outcomes;
}

}  // namespace Census

#include "Batches.hpp"

#include <string>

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

std::vector<BatchedOutcome> runBatched(std::size_t count, std::size_t perChild,
                                       const std::function<void(std::size_t)>& call, unsigned seconds) {
  std::vector<BatchedOutcome> outcomes(count);
  std::vector<std::size_t> pending(count);
  for (std::size_t i = 0; i < count; ++i) pending[i] = i;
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
    }, seconds);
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
      again.insert(again.end(), batches[b].begin() + static_cast<std::ptrdiff_t>(done) + 1, batches[b].end());
    }
    pending = again;
  }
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
  std::vector<std::size_t> pending(count);
  for (std::size_t i = 0; i < count; ++i) pending[i] = i;
  while (!pending.empty()) {
    const std::vector<std::vector<std::size_t>> batches = inBatches(pending, perChild);
    const auto ends = runEach(batches.size(), [&](std::size_t b) {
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
    }, seconds, MissedWaiting::Report, looping);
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
      // So does a crash of a child's first call; one that hung on the clock
      // is given the longer time alone below, as is the call that ended its
      // child later, and all of a child that found no display.
      if (ends[b].ending == Outcome::Ending::Crashed && done == 0) {
        const std::size_t index = batches[b][0];
        outcomes[index] = current;
        outcomes[index].ending = ends[b].ending;
        outcomes[index].signal = ends[b].signal;
        outcomes[index].report.clear();
        judged[index] = true;
      }
      // And a first call that used its processor time, or waited for
      // nothing that could come: it hangs as it would alone, where it is not
      // run again either (runEach). Its criticals are those of its child,
      // which counted no other call's.
      if (ends[b].ending == Outcome::Ending::Hung && (ends[b].looped || ends[b].stalled) && done == 0) {
        const std::size_t index = batches[b][0];
        outcomes[index] = current;
        outcomes[index].ending = ends[b].ending;
        outcomes[index].looped = ends[b].looped;
        outcomes[index].stalled = ends[b].stalled;
        outcomes[index].criticals = ends[b].criticals;
        outcomes[index].report.clear();
        judged[index] = true;
      }
      if (ends[b].finished() || ends[b].ending == Outcome::Ending::NoDisplay || done + 1 >= batches[b].size()) continue;
      rest.insert(rest.end(), batches[b].begin() + static_cast<std::ptrdiff_t>(done) + 1, batches[b].end());
    }
    pending = rest;
  }
  // What did not finish cleanly in a batch is judged alone.
  std::vector<std::size_t> alone;
  for (std::size_t i = 0; i < count; ++i) {
    if (!judged[i]) alone.push_back(i);
  }
  const auto single =
      runEach(alone.size(), [&](std::size_t i) { return call(alone[i]); }, seconds, MissedWaiting::RunAgain, looping);
  for (std::size_t i = 0; i < alone.size(); ++i) outcomes[alone[i]] = single[i];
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

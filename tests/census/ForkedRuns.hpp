// Running calls that may crash, hang or abort GTK: each call runs in a child
// process of its own, which starts GTK on its own display connection, and
// reports one line back through a pipe. A few children run at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Census {

struct Outcome {
  enum class Ending { Finished, Crashed, Hung, NoDisplay };
  Ending ending = Ending::Finished;
  int signal = 0;
  bool looped = false;                 // hung using all of its processor time
  bool stalled = false;                // hung waiting with nothing left that could wake it
  bool waitedOut = false;              // hung waiting on the main loop's timers past its time
  bool still = false;                  // hung making no progress at all for a minute of looks
  std::string report;                  // the line the call wrote, if it finished
  std::vector<std::string> criticals;  // GTK's criticals and warnings during the call
  std::vector<std::string> notes;      // what the call noted as it went, kept however it ended

  bool finished() const { return ending == Ending::Finished; }
  bool misbehaved() const { return !finished() || !criticals.empty(); }
  std::string describe() const;  // "crashed (signal 11)", "hung", "critical: ..."
};

// The child's part: sets up what the call needs, calls, and answers one line.
// Criticals count only after armCriticals(), so that the setup's own
// messages (a fixture's window, say) do not count against the call.
using Call = std::function<std::string(std::size_t index)>;

void armCriticals();

// Criticals no longer count, until the next armCriticals().
void disarmCriticals();

// In a child that runs several calls of its own one after the other: each
// call has the limits of runEach's `seconds` and `looping` from its start
// here, as it would alone in a child of its own.
void restartLimits();

// A line for the parent, which keeps it if the call crashes or hangs later:
// a call that runs several calls of its own says how far it got.
void note(const std::string& line);

// Ends the call with `report`, and its child with it: for a call that has
// seen what it asks where going on would only run into what GTK breaks on.
[[noreturn]] void reportAndEnd(const std::string& report);

// How a child that runs several calls of its own ends the one under way
// with its report (Batches.cpp); by default, as a call alone in its child.
void endCallsWith(void (*ending)(const std::string& report));

// The criticals and warnings counted in this child so far, for a call that
// judges several calls of its own one by one.
std::size_t criticalsSoFar();

// The messages of the criticals and warnings counted after the first `count`.
std::vector<std::string> criticalsSince(std::size_t count);

// Runs call(i) for i in [0, count), each in its own child. Whether a call
// hangs is judged by what its child does, never by the clock, so that a
// loaded machine, which makes a child slow, makes none hang:
// - it loops once it has used `looping` in processor time (half of
//   `seconds` if not given: a census whose calls each use a small part of
//   that, measured, gives less, since a call that loops uses it all);
// - it waits for nothing that could come once the main loop waits with no
//   time limit, it alone runs in its child, the loop watches only the X
//   connection and GLib's wake-ups, and the X server has answered every
//   request and sent every event;
// - it waits on the loop's timers once the loop has waited, with nothing
//   ready, the server done and every other thread asleep, `seconds` in all
//   on the timers it set itself (a nested loop that nothing ends);
// - it waits for good once it is one thread asleep on a lock with no time
//   limit, or has made no progress at all (used no processor time, waited
//   for none, written nothing) for a minute of looks.
// The clock counts from GTK's start in the child, and from each
// restartLimits(). A call that crashed or hung runs again in a child of its
// own, and that run's outcome is the one given, so that a verdict stands on
// two runs; one that made no progress runs again with nothing beside it. A
// caller that runs failed calls again itself asks for no confirmation.
enum class Confirm { Alone, ByTheCaller };
std::vector<Outcome> runEach(std::size_t count, const Call& call, unsigned seconds = 6,
                             Confirm confirm = Confirm::Alone,
                             std::chrono::milliseconds looping = std::chrono::milliseconds::zero());

// A census that runs as several tests side by side (CMake gives each the
// environment LUMO_CENSUS_SHARD="index/count") judges in each the sites
// whose key (their operation, so that a site is judged whole) falls in
// that shard by a hash of the key's text; without it, every site.
bool inThisShard(const std::string& key);

template <class Site, class Key>
std::vector<Site> thisShard(std::vector<Site> sites, Key keyOf) {
  std::erase_if(sites, [&](const Site& site) { return !inThisShard(keyOf(site)); });
  return sites;
}

}  // namespace Census

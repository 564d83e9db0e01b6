// Whether a child process is getting on with its work, read off what the
// kernel says of it rather than off the clock: a busy machine makes a child
// slow, never still. A child progresses while it uses processor time or waits
// for the processor; one that does neither is waiting on something, which
// may be the X server (that answers, however loaded) or something that never
// comes. One thread asleep on a lock with no time limit waits for good: no
// other thread of its process could release the lock.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace LumoTest {

// What /proc/PID/stat says of a process: its state and the processor time it
// has used, in clock ticks.
struct ProcessState {
  bool exists = false;
  char state = '?';
  unsigned long long ticks = 0;
  long threads = 0;
};

inline ProcessState processState(pid_t pid) {
  ProcessState read;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return read;
  // The name, in parentheses, may hold anything: the fields follow its end.
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return read;
  std::istringstream fields(text.substr(end + 2));
  std::string skip;
  fields >> read.state;
  // Fields 4 to 13, then utime (14) and stime (15); num_threads is field 20.
  for (int field = 4; field <= 13; ++field) fields >> skip;
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  for (int field = 16; field <= 19; ++field) fields >> skip;
  fields >> read.threads;
  read.exists = static_cast<bool>(fields);
  read.ticks = user + system;
  return read;
}

// Whether the process is one thread asleep in a futex wait with no timeout
// (/proc/PID/syscall: number 202 on x86-64, the fourth argument the timeout):
// a lock it already holds, or one a thread that is gone held as it forked.
inline bool waitsOnALockForGood(pid_t pid, const ProcessState& state) {
#if defined(__x86_64__)
  if (state.threads != 1 || state.state != 'S') return false;
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, address, operation, value, timeout;
  if (!(syscall >> number >> address >> operation >> value >> timeout)) return false;
  return number == "202" && timeout == "0x0";
#else
  (void)pid;
  (void)state;
  return false;
#endif
}

// Whether every other thread of the process sleeps (waits on a poll, a
// condition or a lock) and none is still ending: none is doing work that
// the calling thread might be waiting for, nor holds a lock as it works.
inline bool otherThreadsAsleep() {
  const std::string self = std::to_string(::gettid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // the thread has ended
    // The state follows the name, which is in parentheses and may hold any.
    const auto end = line.rfind(')');
    if (end == std::string::npos || end + 2 >= line.size()) continue;
    if (line[end + 2] != 'S' && line[end + 2] != 'I') return false;
  }
  return !error;
}

// A watch on one child, looked at from time to time: how many looks in a
// row have found it neither running nor waiting for the processor, nor using
// any processor time since the look before.
class ProgressWatch {
 public:
  explicit ProgressWatch(pid_t pid) : pid_(pid) {}

  // Looks at the child; answers whether it progressed since the last look.
  bool look() {
    const ProcessState now = processState(pid_);
    const bool progressed = !now.exists || now.state == 'R' || now.ticks != last_.ticks || !looked_;
    stillLooks_ = progressed ? 0 : stillLooks_ + 1;
    const bool locked = waitsOnALockForGood(pid_, now);
    lockedForGood_ = locked && lastLocked_;
    lastLocked_ = locked;
    last_ = now;
    looked_ = true;
    return progressed;
  }

  // The child wrote something: that is progress too.
  void heard() { stillLooks_ = 0; }

  unsigned stillLooks() const { return stillLooks_; }

  // Two looks in a row found it one thread asleep on a lock with no timeout.
  bool lockedForGood() const { return lockedForGood_; }

 private:
  pid_t pid_;
  ProcessState last_;
  bool looked_ = false;
  unsigned stillLooks_ = 0;
  bool lastLocked_ = false;
  bool lockedForGood_ = false;
};

}  // namespace LumoTest

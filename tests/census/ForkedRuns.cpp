#include "ForkedRuns.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string_view>
#include <utility>

#include "../support/ProcessProgress.hpp"
#include "../support/StartGtk.hpp"

namespace Census {

namespace {

int reportFd = -1;
bool armed = false;
std::size_t recorded = 0;
std::vector<std::string> recordedMessages;  // for a child that judges its calls one by one

void writeLine(char kind, const std::string& text) {
  std::string line(1, kind);
  line += ' ';
  for (char c : text) line += c == '\n' ? ' ' : c;
  line += '\n';
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = write(reportFd, data, left);
    if (n <= 0) return;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

GLogWriterOutput recordCriticals(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (armed && (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    for (gsize i = 0; i < count; ++i) {
      if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) {
        ++recorded;
        recordedMessages.emplace_back(static_cast<const char*>(fields[i].value));
        writeLine('C', recordedMessages.back());
      }
    }
  }
  return G_LOG_WRITER_HANDLED;
}

// A call that has used its processor time without returning loops (an
// ordinary call uses a small part of that): the count, unlike the clock,
// does not grow while a busy machine makes the child wait.
void limitProcessorTime(std::chrono::milliseconds looping) {
  itimerval limit{};
  limit.it_value.tv_sec = static_cast<time_t>(looping.count() / 1000);
  limit.it_value.tv_usec = static_cast<suseconds_t>(looping.count() % 1000 * 1000);
  setitimer(ITIMER_PROF, &limit, nullptr);
}

std::chrono::milliseconds callLooping{};

// Whether the process runs one thread: no other could wake its main loop.
bool onlyThread() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count == 1;
}

// Whether every descriptor the loop waits on is the X connection or one of
// GLib's wake-ups (an eventfd): with one thread, a wake-up only has the loop
// look again at sources none of which is due.
bool watchesOnly(const GPollFD* fds, guint count, int connection) {
  for (guint i = 0; i < count; ++i) {
    if (fds[i].fd == connection) continue;
    char target[64] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fds[i].fd);
    if (readlink(link.c_str(), target, sizeof target - 1) < 0) return false;
    if (std::strcmp(target, "anon_inode:[eventfd]") != 0) return false;
  }
  return true;
}

GPollFunc glibPoll = nullptr;

// The time the call has spent waiting on the main loop's timers alone, and
// how much it may: a call still in the loop after waiting that long on
// timers (a nested loop that nothing ends, a timeout that re-arms itself)
// hangs, whatever the machine's load, for the waits are the ones the loop
// itself asked for.
std::chrono::milliseconds waitedOnTimers{};
std::chrono::milliseconds timersAllowed{};
bool waitedOut = false;

// Whether the X server has answered every request and sent every event they
// cause: a wait then is for nothing the server owes.
bool serverDone() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return true;
  gdk_display_sync(display);
  return !gdk_display_has_pending(display);
}

// The main loop's poll while a call runs. Nothing ready, the X server done
// with every request (so that every event they cause is read) and every
// other thread asleep, the loop waits for what only its own sources or
// another process could bring: a wait with no time limit (no timeout or
// idle due), on descriptors that only the X server or this thread can make
// ready, ends never, and the parent is told at once; a timed wait that ends
// with nothing ready is time spent on the loop's timers, which the call may
// spend only so much of.
gint pollNotingStalls(GPollFD* fds, guint count, gint timeout) {
  if (timeout == 0) return glibPoll(fds, count, 0);
  const gint ready = glibPoll(fds, count, 0);
  if (ready != 0) return ready;
  GdkDisplay* display = gdk_display_get_default();
  const bool x11 = display != nullptr && GDK_IS_X11_DISPLAY(display);
  if (!serverDone()) return 0;  // events the requests caused came in: the loop takes them on its next turn
  if (timeout < 0) {
    if (x11 && onlyThread() && watchesOnly(fds, count, ConnectionNumber(GDK_DISPLAY_XDISPLAY(display)))) {
      writeLine('W', "waits for nothing");
    }
    return glibPoll(fds, count, timeout);
  }
  const bool counts = LumoTest::otherThreadsAsleep();
  const gint woken = glibPoll(fds, count, timeout);
  if (woken == 0 && counts && !waitedOut) {
    waitedOnTimers += std::chrono::milliseconds(timeout);
    if (waitedOnTimers > timersAllowed) {
      waitedOut = true;
      writeLine('T', "waited its time on the main loop's timers");
    }
  }
  return woken;
}

void restartTimers() {
  waitedOnTimers = std::chrono::milliseconds::zero();
  waitedOut = false;
}

[[noreturn]] void runChild(int fd, std::size_t index, const Call& call, unsigned seconds,
                           std::chrono::milliseconds looping) {
  reportFd = fd;
  callLooping = looping;
  timersAllowed = std::chrono::seconds(seconds);
  g_log_set_writer_func(recordCriticals, nullptr, nullptr);
  if (!LumoTest::startGtk()) {
    writeLine('N', "no display");
    _exit(3);
  }
  // The limits count from here: starting GTK on a busy X server is no part
  // of the call.
  writeLine('G', "started");
  glibPoll = g_main_context_get_poll_func(nullptr);
  g_main_context_set_poll_func(nullptr, pollNotingStalls);
  limitProcessorTime(looping);
  restartTimers();
  const std::string report = call(index);
  writeLine('R', report);
  _exit(0);
}

// The looks at a child between which it may make no progress at all (use
// no processor time, wait for none, write nothing) before it counts as
// waiting for good: a minute of looks, one each tenth of a second. A child
// waiting on the X server progresses again once the server answers, however
// loaded the machine.
constexpr unsigned stillLooksAllowed = 600;
constexpr auto lookEvery = std::chrono::milliseconds(100);

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  std::size_t scanned = 0;  // the output's complete lines read
  bool started = false;     // GTK runs in the child, and the call's limits count
  bool stalled = false;     // said its call waits for nothing that could come
  bool waitedOut = false;   // said its call waited its time on the loop's timers
  bool locked = false;      // one thread asleep on a lock with no time limit
  bool still = false;       // made no progress for stillLooksAllowed looks
  bool killed = false;
  LumoTest::ProgressWatch watch{0};
  std::chrono::steady_clock::time_point nextLook{};
};

unsigned parallelChildren() {
  const char* text = std::getenv("LUMO_CENSUS_JOBS");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? static_cast<unsigned>(n) : 6;
}

Outcome outcomeOf(const Child& child, int status) {
  Outcome outcome;
  std::istringstream lines(child.output);
  std::string line;
  bool noDisplay = false;
  while (std::getline(lines, line)) {
    if (line.size() < 2) continue;
    if (line[0] == 'C') outcome.criticals.push_back(line.substr(2));
    if (line[0] == 'R') outcome.report = line.substr(2);
    if (line[0] == 'P') outcome.notes.push_back(line.substr(2));
    if (line[0] == 'N') noDisplay = true;
  }
  if (noDisplay || (child.killed && !child.started)) {
    outcome.ending = Outcome::Ending::NoDisplay;
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPROF) {
    outcome.ending = Outcome::Ending::Hung;
    outcome.looped = true;
  } else if (child.killed) {
    outcome.ending = Outcome::Ending::Hung;
    outcome.stalled = child.stalled || child.locked;
    outcome.waitedOut = child.waitedOut;
    outcome.still = child.still;
  } else if (WIFSIGNALED(status)) {
    outcome.ending = Outcome::Ending::Crashed;
    outcome.signal = WTERMSIG(status);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.ending = Outcome::Ending::Crashed;
  }
  return outcome;
}

// One call to run: its index, and whether this run confirms what an earlier
// one of the same call did.
struct Pending {
  std::size_t index = 0;
  bool confirming = false;
  bool alone = false;  // nothing else of the census runs beside it
};

Child start(std::size_t index, const Call& call, unsigned seconds, std::chrono::milliseconds looping) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    runChild(fds[1], index, call, seconds, looping);
  }
  close(fds[1]);
  Child child;
  child.pid = pid;
  child.fd = fds[0];
  child.watch = LumoTest::ProgressWatch(pid);
  return child;
}

// Reads what the child wrote; answers whether its end of the pipe closed.
bool readOutput(Child& child) {
  char buffer[4096];
  const ssize_t n = read(child.fd, buffer, sizeof buffer);
  if (n <= 0) return true;
  child.output.append(buffer, static_cast<std::size_t>(n));
  child.watch.heard();
  for (std::size_t end; (end = child.output.find('\n', child.scanned)) != std::string::npos;
       child.scanned = end + 1) {
    const std::string_view kind(child.output.data() + child.scanned, 2);
    if (kind == "W ") child.stalled = true;
    if (kind == "T ") child.waitedOut = true;
    if (kind == "G ") child.started = true;
  }
  return false;
}

// Whether what the child did shows it will not return: it said so, or it
// sleeps on a lock nothing can release, or it has long made no progress.
bool hangs(Child& child) {
  if (child.stalled || child.waitedOut) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < child.nextLook) return false;
  child.nextLook = now + lookEvery;
  child.watch.look();
  child.locked = child.watch.lockedForGood();
  child.still = child.watch.stillLooks() >= stillLooksAllowed;
  return child.stalled || child.waitedOut || child.locked || child.still;
}

}  // namespace

void armCriticals() { armed = true; }

void disarmCriticals() { armed = false; }

void restartLimits() {
  writeLine('G', "next call");
  limitProcessorTime(callLooping);
  restartTimers();
}

void note(const std::string& line) { writeLine('P', line); }

namespace {
void (*callEnding)(const std::string&) = nullptr;
}

void endCallsWith(void (*ending)(const std::string& report)) { callEnding = ending; }

void reportAndEnd(const std::string& report) {
  if (callEnding != nullptr) {
    callEnding(report);
  } else {
    writeLine('R', report);
  }
  _exit(0);
}

std::size_t criticalsSoFar() { return recorded; }

std::vector<std::string> criticalsSince(std::size_t count) {
  return {recordedMessages.begin() + static_cast<std::ptrdiff_t>(std::min(count, recordedMessages.size())),
          recordedMessages.end()};
}

std::string Outcome::describe() const {
  switch (ending) {
    case Ending::Crashed: return signal != 0 ? "crashed (signal " + std::to_string(signal) + ")" : "exited abnormally";
    case Ending::Hung:
      return looped ? "hung (looping)" : waitedOut ? "hung (on the loop's timers)" : still ? "hung (no progress)" : "hung";
    case Ending::NoDisplay: return "no display";
    case Ending::Finished: break;
  }
  return criticals.empty() ? "ok: " + report : "critical: " + criticals.front();
}

std::vector<Outcome> runEach(std::size_t count, const Call& call, unsigned seconds, Confirm confirm,
                             std::chrono::milliseconds looping) {
  if (looping == std::chrono::milliseconds::zero()) looping = std::chrono::milliseconds(seconds * 500);
  // Accessibility and fatal criticals would change what the children see.
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("G_DEBUG");
  // GTK's settings are written to memory: written to dconf with no session
  // bus, a write (a colour chooser's, a file chooser's) warns or not by how
  // soon the child ends after it.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  std::vector<Outcome> outcomes(count);
  std::deque<Pending> queue;
  for (std::size_t i = 0; i < count; ++i) queue.push_back(Pending{i});
  std::vector<std::pair<Child, Pending>> running;
  const unsigned width = parallelChildren();
  const auto runsAlone = [&] {
    return std::any_of(running.begin(), running.end(), [](const auto& run) { return run.second.alone; });
  };
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && running.size() < width && !runsAlone() && (!queue.front().alone || running.empty())) {
      running.emplace_back(start(queue.front().index, call, seconds, looping), queue.front());
      queue.pop_front();
    }
    std::vector<pollfd> polls;
    for (const auto& [child, pending] : running) polls.push_back(pollfd{child.fd, POLLIN, 0});
    poll(polls.data(), polls.size(), 100);
    for (std::size_t i = running.size(); i-- > 0;) {
      auto& [child, pending] = running[i];
      bool ended = polls[i].revents != 0 && readOutput(child);
      if (!ended && hangs(child)) {
        kill(child.pid, SIGKILL);
        child.killed = true;
        ended = true;
      }
      if (!ended) continue;
      int status = 0;
      waitpid(child.pid, &status, 0);
      close(child.fd);
      const Outcome outcome = outcomeOf(child, status);
      // A crash or a hang counts once the call, run again in a child of its
      // own, ends the same way: the run that confirms it gives the outcome.
      // One judged hung for making no progress runs again with nothing
      // beside it.
      const bool failed = outcome.ending == Outcome::Ending::Crashed || outcome.ending == Outcome::Ending::Hung;
      if (failed && !pending.confirming && confirm == Confirm::Alone) {
        // Started next, so that a loop's second run overlaps the calls still
        // to run rather than coming after them all.
        if (outcome.still) {
          queue.push_back(Pending{pending.index, true, true});
        } else {
          queue.push_front(Pending{pending.index, true, false});
        }
      } else {
        outcomes[pending.index] = outcome;
      }
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return outcomes;
}

bool inThisShard(const std::string& key) {
  static const std::pair<unsigned, unsigned> shard = [] {
    const char* text = std::getenv("LUMO_CENSUS_SHARD");
    unsigned index = 0, count = 1;
    char rest = 0;
    if (text != nullptr && (std::sscanf(text, "%u/%u%c", &index, &count, &rest) != 2 || count == 0 || index >= count)) {
      std::fprintf(stderr, "LUMO_CENSUS_SHARD takes index/count (0/4 to 3/4, say), not '%s'\n", text);
      std::abort();
    }
    return std::pair{index, count};
  }();
  // FNV-1a, the same on every machine and in every run.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash % shard.second == shard.first;
}

}  // namespace Census

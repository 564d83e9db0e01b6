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
#include <fstream>
#include <utility>
#include <sstream>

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

// The main loop's poll while a call runs. A wait with no time limit (no
// timeout or idle is due) ends only when a descriptor is ready: with one
// thread, descriptors that only the X server or this thread can make ready,
// and the server done with every request (so that every event they cause
// is read), nothing can end it. The parent is told, and judges the call
// hung without waiting on the clock.
gint pollNotingStalls(GPollFD* fds, guint count, gint timeout) {
  if (timeout >= 0) return glibPoll(fds, count, timeout);
  const gint ready = glibPoll(fds, count, 0);
  if (ready != 0) return ready;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return glibPoll(fds, count, timeout);
  const int connection = ConnectionNumber(GDK_DISPLAY_XDISPLAY(display));
  if (!onlyThread() || !watchesOnly(fds, count, connection)) return glibPoll(fds, count, timeout);
  gdk_display_sync(display);
  // Events the requests caused came in: the loop takes them on its next turn.
  if (gdk_display_has_pending(display)) return 0;
  writeLine('W', "waits for nothing");
  return glibPoll(fds, count, timeout);
}

[[noreturn]] void runChild(int fd, std::size_t index, const Call& call, std::chrono::milliseconds looping) {
  reportFd = fd;
  callLooping = looping;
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
  const std::string report = call(index);
  writeLine('R', report);
  _exit(0);
}

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  std::size_t scanned = 0;  // the output's complete lines read for the start of a call
  Clock::time_point deadline;
  bool started = false;  // GTK runs in the child, and the call's limits count
  Clock::time_point calling;
  bool extended = false;  // was running at its time on the clock, and given longer
  bool stalled = false;   // said its call waits for nothing that could come
  bool killed = false;
};

// Whether the process is running or waiting for the processor, rather than
// waiting for something else (the state field of /proc/PID/stat).
bool runnable(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'R';
}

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
    outcome.stalled = child.stalled;
  } else if (WIFSIGNALED(status)) {
    outcome.ending = Outcome::Ending::Crashed;
    outcome.signal = WTERMSIG(status);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.ending = Outcome::Ending::Crashed;
  }
  return outcome;
}

// One call to run: its index, and whether it runs again after it missed
// its first time on the clock waiting.
struct Pending {
  std::size_t index = 0;
  bool again = false;
};

// A call killed when its first time on the clock ran out while it was
// waiting for something other than the processor.
bool missedWaiting(const Child& child, const Outcome& outcome) {
  return child.killed && child.started && !child.extended && !child.stalled && outcome.ending == Outcome::Ending::Hung;
}

// Time for GTK to start in a child: StartGtk's retries, on a busy machine.
constexpr auto startingTime = std::chrono::seconds(60);

Child start(std::size_t index, const Call& call, std::chrono::milliseconds looping) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    runChild(fds[1], index, call, looping);
  }
  close(fds[1]);
  Child child;
  child.pid = pid;
  child.fd = fds[0];
  child.deadline = Clock::now() + startingTime;
  return child;
}

}  // namespace

void armCriticals() { armed = true; }

void disarmCriticals() { armed = false; }

void restartLimits() {
  writeLine('G', "next call");
  limitProcessorTime(callLooping);
}

void note(const std::string& line) { writeLine('P', line); }

std::size_t criticalsSoFar() { return recorded; }

std::vector<std::string> criticalsSince(std::size_t count) {
  return {recordedMessages.begin() + static_cast<std::ptrdiff_t>(std::min(count, recordedMessages.size())),
          recordedMessages.end()};
}

std::string Outcome::describe() const {
  switch (ending) {
    case Ending::Crashed: return signal != 0 ? "crashed (signal " + std::to_string(signal) + ")" : "exited abnormally";
    case Ending::Hung: return "hung";
    case Ending::NoDisplay: return "no display";
    case Ending::Finished: break;
  }
  return criticals.empty() ? "ok: " + report : "critical: " + criticals.front();
}

std::vector<Outcome> runEach(std::size_t count, const Call& call, unsigned seconds, MissedWaiting missed,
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
  for (std::size_t i = 0; i < count; ++i) queue.push_back(Pending{i, false});
  std::vector<std::pair<Child, Pending>> running;
  const unsigned width = parallelChildren();
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && running.size() < width) {
      running.emplace_back(start(queue.front().index, call, looping), queue.front());
      queue.pop_front();
    }
    std::vector<pollfd> polls;
    for (const auto& [child, pending] : running) polls.push_back(pollfd{child.fd, POLLIN, 0});
    poll(polls.data(), polls.size(), 100);
    const auto now = Clock::now();
    for (std::size_t i = running.size(); i-- > 0;) {
      auto& [child, pending] = running[i];
      const unsigned clockSeconds = pending.again ? 3 * seconds : seconds;
      bool ended = false;
      if (polls[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(child.fd, buffer, sizeof buffer);
        if (n > 0) child.output.append(buffer, static_cast<std::size_t>(n));
        ended = n <= 0;
        // GTK's start, and each later call's (restartLimits), start the
        // call's time on the clock.
        for (std::size_t end; (end = child.output.find('\n', child.scanned)) != std::string::npos;
             child.scanned = end + 1) {
          if (child.output.compare(child.scanned, 2, "W ") == 0) child.stalled = true;
          if (child.output.compare(child.scanned, 2, "G ") != 0) continue;
          child.started = true;
          child.calling = now;
          child.deadline = now + std::chrono::seconds(clockSeconds);
          child.extended = false;
        }
      }
      // A call still running at its time loops, or waits for the processor
      // on a busy machine: its processor time decides, within a longer time.
      if (!ended && now > child.deadline && child.started && !child.extended && runnable(child.pid)) {
        child.extended = true;
        child.deadline = std::max(child.deadline, child.calling + std::chrono::seconds(3 * seconds));
      }
      if (!ended && (child.stalled || now > child.deadline)) {
        kill(child.pid, SIGKILL);
        child.killed = true;
        ended = true;
      }
      if (!ended) continue;
      int status = 0;
      waitpid(child.pid, &status, 0);
      close(child.fd);
      outcomes[pending.index] = outcomeOf(child, status);
      // A call that used its processor time loops, on any machine. One that
      // was waiting for something else when its time on the clock ran out
      // (a busy X server, say) hangs only if it misses a longer time too: it
      // alone runs again, beside the others.
      if (!pending.again && missed == MissedWaiting::RunAgain && missedWaiting(child, outcomes[pending.index])) {
        queue.push_back(Pending{pending.index, true});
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

#include "ForkedRuns.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "../support/StartGtk.hpp"

namespace Census {

namespace {

int reportFd = -1;
bool armed = false;
std::size_t recorded = 0;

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
        writeLine('C', static_cast<const char*>(fields[i].value));
      }
    }
  }
  return G_LOG_WRITER_HANDLED;
}

[[noreturn]] void runChild(int fd, std::size_t index, const Call& call, unsigned seconds) {
  reportFd = fd;
  alarm(seconds);
  g_log_set_writer_func(recordCriticals, nullptr, nullptr);
  if (!LumoTest::startGtk()) {
    writeLine('N', "no display");
    _exit(3);
  }
  const std::string report = call(index);
  writeLine('R', report);
  _exit(0);
}

struct Child {
  std::size_t index = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  std::chrono::steady_clock::time_point deadline;
  bool killed = false;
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
    if (line[0] == 'N') noDisplay = true;
  }
  if (noDisplay) {
    outcome.ending = Outcome::Ending::NoDisplay;
  } else if (child.killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)) {
    outcome.ending = Outcome::Ending::Hung;
  } else if (WIFSIGNALED(status)) {
    outcome.ending = Outcome::Ending::Crashed;
    outcome.signal = WTERMSIG(status);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.ending = Outcome::Ending::Crashed;
  }
  return outcome;
}

Child start(std::size_t index, const Call& call, unsigned seconds) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    runChild(fds[1], index, call, seconds);
  }
  close(fds[1]);
  Child child;
  child.index = index;
  child.pid = pid;
  child.fd = fds[0];
  child.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 3);
  return child;
}

}  // namespace

void armCriticals() { armed = true; }

std::size_t criticalsSoFar() { return recorded; }

std::string Outcome::describe() const {
  switch (ending) {
    case Ending::Crashed: return signal != 0 ? "crashed (signal " + std::to_string(signal) + ")" : "exited abnormally";
    case Ending::Hung: return "hung";
    case Ending::NoDisplay: return "no display";
    case Ending::Finished: break;
  }
  return criticals.empty() ? "ok: " + report : "critical: " + criticals.front();
}

namespace {

std::vector<Outcome> runAll(const std::vector<std::size_t>& indices, const Call& call, unsigned seconds) {
  std::vector<Outcome> outcomes(indices.size());
  std::vector<Child> running;
  std::size_t next = 0;
  const std::size_t count = indices.size();
  const unsigned width = parallelChildren();
  while (next < count || !running.empty()) {
    while (next < count && running.size() < width) {
      Child child = start(indices[next], call, seconds);
      child.index = next++;
      running.push_back(child);
    }
    std::vector<pollfd> polls;
    for (const Child& child : running) polls.push_back(pollfd{child.fd, POLLIN, 0});
    poll(polls.data(), polls.size(), 100);
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = running.size(); i-- > 0;) {
      Child& child = running[i];
      bool ended = false;
      if (polls[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(child.fd, buffer, sizeof buffer);
        if (n > 0) child.output.append(buffer, static_cast<std::size_t>(n));
        ended = n <= 0;
      }
      if (!ended && now > child.deadline) {
        kill(child.pid, SIGKILL);
        child.killed = true;
        ended = true;
      }
      if (!ended) continue;
      int status = 0;
      waitpid(child.pid, &status, 0);
      close(child.fd);
      outcomes[child.index] = outcomeOf(child, status);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return outcomes;
}

}  // namespace

std::vector<Outcome> runEach(std::size_t count, const Call& call, unsigned seconds) {
  // Accessibility and fatal criticals would change what the children see.
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("G_DEBUG");
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  std::vector<Outcome> outcomes = runAll(all, call, seconds);
  // A busy machine makes slow classes (the file chooser's, which look at
  // every volume) miss the limit: a call hangs only if it misses a longer
  // one too.
  std::vector<std::size_t> hung;
  for (std::size_t i = 0; i < count; ++i) {
    if (outcomes[i].ending == Outcome::Ending::Hung) hung.push_back(i);
  }
  const std::vector<Outcome> again = runAll(hung, call, 4 * seconds);
  for (std::size_t i = 0; i < hung.size(); ++i) outcomes[hung[i]] = again[i];
  return outcomes;
}

}  // namespace Census

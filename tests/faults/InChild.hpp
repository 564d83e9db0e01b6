// A call GTK may hang or crash in, made in a child process with a limit on
// the processor time it may use. The child shares the parent's connections to the display and the
// session bus: only calls that are to be refused before they reach GTK, or
// that do not write to those, belong there.
#pragma once

#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "Lumo/Base/Exceptions.hpp"

// Whether every other thread of the process sleeps (waits on a poll, a
// condition or a lock) and none is still ending. A child is a copy of the
// calling thread alone: a lock another thread held as the process forked
// stays held in the child for good. Pango's font set-up thread frees its
// blocks as it ends, just as the first text is measured, and a child forked
// then hangs in its first allocation.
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

// Waits (ten seconds at most) for the other threads to sleep, so that the
// child copies no lock one of them holds.
inline void awaitOtherThreadsAsleep() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!otherThreadsAsleep() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A call that loops uses up its processor time, which a busy machine does
// not shorten: the limit is counted on the child's own clock (an ordinary
// call uses a small part of it), and the parent waits on the clock only for
// a child that waits on something that never comes, far longer than any
// load makes a call take.
inline constexpr std::chrono::seconds childProcessorTime{10};
inline constexpr std::chrono::seconds childWaiting{300};

// What a call did in a child of its own: the message it was refused with,
// or how it ended otherwise.
inline std::string refusalInChild(const std::function<void()>& call) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "(no pipe)";
  std::fflush(stdout);
  awaitOtherThreadsAsleep();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    itimerval limit{};
    limit.it_value.tv_sec = childProcessorTime.count();
    ::setitimer(ITIMER_PROF, &limit, nullptr);
    std::string answer = "(taken)";
    try {
      call();
    } catch (const Lumo::Base::Error& e) {
      answer = e.message();
    }
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + childWaiting;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ::close(pipeEnds[0]);
      return "(hung, waiting)";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(pipeEnds[0]);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPROF) return "(hung, looping)";
  if (WIFSIGNALED(status)) return "(crashed, signal " + std::to_string(WTERMSIG(status)) + ")";
  return answer;
}


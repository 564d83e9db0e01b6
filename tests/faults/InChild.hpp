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
#include <functional>
#include <string>
#include <thread>

#include "../support/ProcessProgress.hpp"
#include "Lumo/Base/Exceptions.hpp"

// A child is a copy of the calling thread alone: a lock another thread held
// as the process forked stays held in the child for good. Pango's font set-up
// thread frees its blocks as it ends, just as the first text is measured, and
// a child forked then hangs in its first allocation.
// Waits for the other threads to sleep, so that the child copies no lock one
// of them holds: a thread still at work gets to the end of it, however long
// a busy machine makes that.
inline void awaitOtherThreadsAsleep() {
  while (!LumoTest::otherThreadsAsleep()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A call that loops uses up its processor time, which a busy machine does
// not shorten: the limit is counted on the child's own clock (an ordinary
// call uses a small part of it). One that waits on something that never
// comes is told by what it does, not by the clock: it sleeps on a lock
// nothing can release, or makes no progress at all (uses no processor time,
// waits for none) for a minute of looks, one each tenth of a second, where
// a child waiting on the X server or the session bus goes on once they
// answer, however loaded the machine.
inline constexpr std::chrono::seconds childProcessorTime{10};
inline constexpr unsigned childStillLooks = 600;

// What a call did in one child of its own.
inline std::string onceInChild(const std::function<void()>& call) {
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
  LumoTest::ProgressWatch watch(child);
  for (unsigned looks = 0; ::waitpid(child, &status, WNOHANG) == 0; ++looks) {
    if (looks % 20 == 0) watch.look();
    if (watch.lockedForGood() || watch.stillLooks() >= childStillLooks) {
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

// What a call did in a child of its own: the message it was refused with,
// or how it ended otherwise. A crash or a hang counts once a second child
// ends the same way, whose outcome is the one given.
inline std::string refusalInChild(const std::function<void()>& call) {
  const std::string first = onceInChild(call);
  if (first.rfind("(hung", 0) != 0 && first.rfind("(crashed", 0) != 0) return first;
  return onceInChild(call);
}

// A call GTK may hang or crash in, made in a child process with a time
// limit. The child shares the parent's connections to the display and the
// session bus: only calls that are to be refused before they reach GTK, or
// that do not write to those, belong there.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "Lumo/Base/Exceptions.hpp"

// What a call did in a child of its own: the message it was refused with,
// or how it ended otherwise.
inline std::string refusalInChild(const std::function<void()>& call) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "(no pipe)";
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ::close(pipeEnds[0]);
      return "(hung)";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(pipeEnds[0]);
  if (WIFSIGNALED(status)) return "(crashed, signal " + std::to_string(WTERMSIG(status)) + ")";
  return answer;
}


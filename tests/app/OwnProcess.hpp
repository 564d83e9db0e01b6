// GTK initialises once per process, so every start-up case runs in a child
// process of its own (the test process itself never starts GTK). The child's
// failures print as usual; the case passes when the child ends with status 0.
#pragma once

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "../support/StartGtk.hpp"

namespace LumoAppTest {

// Exit status of a child that could not reach the X server it was given:
// under load Xvfb refuses some connections of a burst, so the case runs
// again, for as long as the server is there (StartGtk.hpp).
inline constexpr int noDisplayStatus = 77;
inline constexpr int attempts = 3000;

// Whether the child was given an X server but holds no connection to it.
inline bool displayRefused() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' && gdk_display_get_default() == nullptr;
}

// gtk_init ends the process with exit(1) when it cannot open the display:
// that too is a refused connection, not a failed case.
inline void exitRefusedAsNoDisplay() {
  if (!displayRefused()) return;
  std::cout << "(the X server refused the connection; trying again)" << std::endl;
  std::_Exit(noDisplayStatus);
}

template <class Case>
int runChild(Case& body) {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == -1) return -1;
  if (child == 0) {
    std::atexit(exitRefusedAsNoDisplay);
    int status = 0;
    try {
      body();
      status = ::testing::Test::HasFailure() ? 1 : 0;
    } catch (const std::exception& e) {
      std::cout << "unexpected exception: " << e.what() << "\n";
      status = 2;
    }
    if (status != 0 && displayRefused()) {
      std::cout << "(the X server refused the connection; trying again)\n";
      status = noDisplayStatus;
    }
    std::fflush(stdout);
    std::_Exit(status);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

template <class Case>
void inOwnProcess(Case&& body) {
  int status = noDisplayStatus;
  for (int attempt = 0; attempt < attempts && status == noDisplayStatus; ++attempt) {
    if (attempt > 0 && !LumoTest::displayServerThere()) break;
    if (attempt > 0) g_usleep(100 * 1000);  // time for a busy server to catch up
    status = runChild(body);
  }
  EXPECT_EQ(status, 0) << "the child process failed";
}

}  // namespace LumoAppTest

// Runs `body` (a block of EXPECT_* checks) in a child process.
#define IN_OWN_PROCESS(...) LumoAppTest::inOwnProcess([&] __VA_ARGS__)

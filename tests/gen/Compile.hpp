// The compiler on what the generator wrote, syntax only: with the flags the
// library builds with and against the runtime's, the hand-written and GTK's
// headers (LUMO_COMPILE_FLAGS names a file of them, one a line).
#pragma once

#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

#include "Spawn.hpp"

// Starts the compiler on `sources`, with `flags` of the caller's own first
// ("-Idir"), its messages into the file `log`; gives the process.
inline pid_t startSyntaxCheck(const std::vector<std::string>& sources, const std::vector<std::string>& flags,
                              const std::string& log) {
  std::vector<std::string> words = {LUMO_CXX};
  words.insert(words.end(), flags.begin(), flags.end());
  words.push_back(std::string("@") + LUMO_COMPILE_FLAGS);
  words.insert(words.end(), sources.begin(), sources.end());
  return startLogged(std::move(words), log);
}

// The compiler's messages on `source`; empty when it compiles.
inline std::string syntaxErrors(const std::string& source, const std::vector<std::string>& flags) {
  const std::string log = source + ".log";
  int wait = 0;
  waitpid(startSyntaxCheck({source}, flags, log), &wait, 0);
  if (WIFEXITED(wait) && WEXITSTATUS(wait) == 0) return {};
  const std::string messages = contentsOf(log);
  return messages.empty() ? "the compiler did not finish" : messages;
}

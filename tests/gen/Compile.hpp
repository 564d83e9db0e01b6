// The compiler on what the generator wrote, syntax only: with the flags the
// library builds with and against the runtime's, the hand-written and GTK's
// headers (LUMO_COMPILE_FLAGS names a file of them, one a line).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// Starts the compiler on `sources`, with `flags` of the caller's own first
// ("-Idir"), its messages into the file `log`; gives the process.
inline pid_t startSyntaxCheck(const std::vector<std::string>& sources, const std::vector<std::string>& flags,
                              const std::string& log) {
  std::vector<std::string> words = {LUMO_CXX};
  words.insert(words.end(), flags.begin(), flags.end());
  words.push_back(std::string("@") + LUMO_COMPILE_FLAGS);
  words.insert(words.end(), sources.begin(), sources.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + LUMO_CXX);
  return pid;
}

inline std::string contentsOf(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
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

// Errors and warnings of the generator, always with the file and line they
// concern.
#pragma once

#include <stdexcept>
#include <string>

namespace LumoGen {

// "file:line: reason"; line 0 stands for the whole file ("file: reason").
class InputError : public std::runtime_error {
 public:
  InputError(std::string file, int line, const std::string& reason)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
        file_(std::move(file)), line_(line) {}
  const std::string& file() const noexcept { return file_; }
  int line() const noexcept { return line_; }

 private:
  std::string file_;
  int line_;
};

void warn(const std::string& file, int line, const std::string& message);
int warningCount();

}  // namespace LumoGen

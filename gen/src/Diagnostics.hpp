// Errors and warnings of the generator, always with the file and line they
// concern.
#pragma once

#include <stdexcept>
#include <string>

namespace LumoGen {

class InputError : public std::runtime_error {
 public:
  InputError(std::string file, int line, const std::string& reason)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason), file_(std::move(file)),
        line_(line) {}
  const std::string& file() const noexcept { return file_; }
  int line() const noexcept { return line_; }

 private:
  std::string file_;
  int line_;
};

void warn(const std::string& file, int line, const std::string& message);
int warningCount();

}  // namespace LumoGen

// Errors and warnings of the generator, always with the file and line they
// concern.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace LumoGen {

// Where something stands in the input: a GIR file or the overrides text.
struct Place {
  std::string file;
  int line = 0;
};

// "file:line: reason"; line 0 stands for the whole file ("file: reason").
class InputError : public std::runtime_error {
 public:
  InputError(std::string file, int line, const std::string& reason)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason),
        file_(std::move(file)), line_(line) {}
  InputError(const Place& place, const std::string& reason) : InputError(place.file, place.line, reason) {}
  const std::string& file() const noexcept { return file_; }
  int line() const noexcept { return line_; }

 private:
  std::string file_;
  int line_;
};

void warn(const std::string& file, int line, const std::string& message);
int warningCount();

// A C name the output would write with nothing to declare it, found while
// the output is made: the first is raised once the rest of the input is
// checked (raiseUndeclared), so that the input's other faults come first.
void deferUndeclared(const InputError& fault);
void raiseUndeclared();

// An entity of the installed GIR that the binding does not bind: what it is
// ("method Gtk.Clipboard.wait_for_rich_text") and why.
struct UnboundEntity {
  std::string entity;
  std::string reason;
};

// Records an entity left out; every one is listed in the generator's output,
// so that nothing is left out silently.
void leaveOut(std::string entity, std::string reason);
const std::vector<UnboundEntity>& unboundEntities();
// The list, grouped by reason (reasons and entities in name order).
void reportUnbound(std::ostream& out);
// How many distinct entities the list holds.
std::size_t unboundCount();

}  // namespace LumoGen

#include "Diagnostics.hpp"

#include <iostream>

namespace LumoGen {

namespace {
int warnings = 0;
}

void warn(const std::string& file, int line, const std::string& message) {
  ++warnings;
  std::cerr << file << ":" << line << ": warning: " << message << "\n";
}

int warningCount() { return warnings; }

}  // namespace LumoGen

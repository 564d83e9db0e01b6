// Reading the generator's input files whole.
#pragma once

#include <string>

namespace LumoGen {

// The bytes of the file at `path`; a path that cannot be opened, names a
// folder or cannot be read raises InputError naming it.
std::string readInputFile(const std::string& path);

}  // namespace LumoGen

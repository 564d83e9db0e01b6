#include "InputFile.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Diagnostics.hpp"

namespace LumoGen {

std::string readInputFile(const std::string& path) {
  // A folder opens as a stream that reads nothing, which would pass for an
  // empty file.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw InputError(path, 0, "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, 0, "cannot open the file");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw InputError(path, 0, "cannot read the file");
  return buffer.str();
}

}  // namespace LumoGen

// Small helpers for writing C++ text.
#pragma once

#include <string>
#include <string_view>

namespace LumoGen::Text {

// A C++ string literal holding `value` exactly.
std::string quote(std::string_view value);
// The first lines of every generated file.
std::string banner(std::string_view unitName);
// `text` with every line prefixed by "// " (for documentation comments).
std::string comment(std::string_view text, std::string_view indent = "");

}  // namespace LumoGen::Text

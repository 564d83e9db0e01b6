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

// `text` with every "@LINE@" replaced by the number of the line it stands
// on, so call-site records name real positions.
std::string numberLines(const std::string& text);

}  // namespace LumoGen::Text

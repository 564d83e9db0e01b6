// Small helpers for writing C++ text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Splits a C++ list such as "A a, std::tuple<B, C> b" at its top-level
// commas, each part without the spaces and line ends around it.
std::vector<std::string> splitTopLevel(const std::string& list);

// Attribute label constants (`declarations`, may be empty) in the inline
// namespace AttributeLabels of the binding's namespace, so `Lumo::Gtk::buttonLabel`
// names them. Each label instantiates a template: kept apart from the large
// namespaces of the units, whose size GCC walks on every instantiation.
std::string labelNamespace(const std::string& declarations);

}  // namespace LumoGen::Text

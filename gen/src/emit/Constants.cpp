// The named constants: integers as std::int32_t, texts as std::string_view,
// each usable as a value and, through ==, as a pattern.
#include <cctype>
#include <sstream>

#include "../Diagnostics.hpp"
#include "../Emitters.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"

namespace LumoGen {

namespace {

// Why a constant of valid GIR has no C++ form: the binding gives constants
// as 32-bit integers and texts, under names that begin with a letter.
std::string whyUnbound(const Constant& c) {
  if (!c.name.empty() && std::isdigit(static_cast<unsigned char>(c.name[0])) != 0) {
    return "its name begins with a digit, which no C++ name can";
  }
  if (c.type.name != "gint" && c.type.name != "utf8") {
    return "a constant of the type '" + c.type.name + "': the binding gives constants as 32-bit integers and texts";
  }
  return {};
}

}  // namespace

void emitConstants(const Model&, const Namespace& ns, Output& out) {
  const std::string unit = Naming::unitName(ns.name, "Constants", "");
  const std::string cppNs = Naming::cppNamespace(ns.name);
  std::ostringstream header;
  header << Text::banner(unit) << "#pragma once\n\n#include <cstdint>\n#include <string_view>\n\n";
  header << "namespace " << cppNs << " {\ninline namespace Constants {\n\n";
  for (const Constant& c : ns.constants) {
    const std::string& type = c.type.name;
    const std::string name = Naming::escape(c.name);
    if (const std::string why = whyUnbound(c); !why.empty()) {
      leaveOut("constant " + ns.name + "." + c.name, why);
    } else if (type == "gint") {
      std::size_t used = 0;
      long long value = 0;
      try {
        value = std::stoll(c.value, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (c.value.empty() || used != c.value.size() || value < INT32_MIN || value > INT32_MAX) {
        throw InputError(c.place, "constant " + c.name + " is not a 32-bit integer: '" + c.value + "'");
      }
      header << "inline constexpr std::int32_t " << name << " = " << c.value << ";\n";
    } else if (type == "utf8") {
      header << "inline constexpr std::string_view " << name << " = " << Text::quote(c.value) << ";\n";
    }
  }
  header << "\n}  // namespace Constants\n}  // namespace " << cppNs << "\n";
  out.add({unit, Naming::headerPath(ns.name, "Constants", ""), header.str(), ""});
}

}  // namespace LumoGen

#include "MethodInfo.hpp"

#include <sstream>

#include "../Naming.hpp"
#include "../Text.hpp"

namespace LumoGen::MethodInfo {

Method method(const std::string& owner, const std::string& girName, const std::string& operation) {
  return {girName, operation, owner + Naming::upperCamel(girName) + "MethodInfo", ""};
}

std::string descriptor(const Method& m, const Place& place) {
  const std::string site = "{" + Text::quote(m.operation) + ", " + Text::quote(place.unit) + ", " +
                           Text::quote(place.sitePath) + ", @LINE@, 5}";
  std::ostringstream out;
  if (!m.unsupported.empty()) {
    out << "// " << m.operation << " could not be bound: reached by its label, it fails naming itself.\n";
  }
  out << "struct " << m.descriptor << " {\n";
  out << "  static constexpr std::string_view label = " << Text::quote(Naming::lowerCamel(m.girName)) << ";\n";
  if (!m.unsupported.empty()) {
    out << "  static constexpr std::string_view unsupported = " << Text::quote(m.unsupported) << ";\n";
  }
  out << "  template <class... Args>\n";
  if (m.unsupported.empty()) {
    out << "  static auto resolvedMethod(Args&&... args) -> decltype(" << m.operation
        << "(std::forward<Args>(args)...)) {\n";
    out << "    static constexpr Lumo::Base::CallSite site" << site << ";\n";
    out << "    const Lumo::Base::NewCallChain chain(site);\n";
    out << "    return " << m.operation << "(std::forward<Args>(args)...);\n";
  } else {
    out << "  [[noreturn]] static void resolvedMethod(Args&&...) {\n";
    out << "    static constexpr Lumo::Base::CallSite site" << site << ";\n";
    out << "    const Lumo::Base::NewCallChain chain(site);\n";
    out << "    Lumo::Base::unsupportedMethod(" << Text::quote(m.operation) << ");\n";
  }
  out << "  }\n";
  out << "  static const Lumo::Base::ResolvedSymbolInfo& methodDocRecord() {\n";
  out << "    static constexpr Lumo::Base::ResolvedSymbolInfo record{\n"
      << "        " << Text::quote(place.unit + "." + m.operation) << ",\n"
      << "        " << Text::quote(Naming::documentationLink(place.docHost, place.unit, "v:" + m.operation))
      << "};\n";
  out << "    return record;\n  }\n};\n";
  return out.str();
}

}  // namespace LumoGen::MethodInfo

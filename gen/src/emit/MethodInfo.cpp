/*
 * Turns the methods of one type into the text of its labels header. emitHeader builds one Place
 * and writes a struct for each Method through descriptor, which hands a method with a reason in
 * `unsupported` on to undefinedDescriptor. It then lists the same structs, in the order given, in
 * the type's OwnMethods specialization. The descriptors leave `@LINE@` marks in the text, so the
 * whole text is assembled first and passes through Text::numberLines last.
 */
#include "MethodInfo.hpp"

#include <sstream>

#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"

namespace LumoGen::MethodInfo {

namespace {

// Where the descriptors are written, for their call-site records and
// documentation links.
struct Place {
  std::string unit;
  std::string sitePath;  // the source path of the descriptors header
  std::string docHost;
};

// A descriptor of a method that could not be bound: its method and its
// documentation record are undefined values, each failing on a new chain
// that holds the one record "undefined".
std::string undefinedDescriptor(const Method& m, const Place& place) {
  // One body serves both functions below, so each has a call-site record of its own. It must end
  // in a call that does not return, since both are declared `[[noreturn]]`.
  const std::string body = "    static constexpr Lumo::Base::CallSite site{\"undefined\", " + Text::quote(place.unit) +
                           ", " + Text::quote(place.sitePath) +
                           ", @LINE@, 5};\n    const Lumo::Base::NewCallChain chain(site);\n"
                           "    Lumo::Base::undefined();\n";
  std::ostringstream out;
  out << "// " << m.operation << " could not be bound: reached by its label, it is undefined.\n";
  out << "struct " << m.descriptor << " {\n";
  out << "  static constexpr std::string_view label = " << Text::quote(Naming::lowerCamel(m.girName)) << ";\n";
  out << "  static constexpr std::string_view unsupported = " << Text::quote(m.unsupported) << ";\n";
  // Takes any argument list, so a call by this label compiles whatever is passed and fails only
  // when it runs.
  out << "  template <class... Args>\n";
  out << "  [[noreturn]] static void resolvedMethod(Args&&...) {\n" << body << "  }\n";
  out << "  [[noreturn]] static const Lumo::Base::ResolvedSymbolInfo& methodDocRecord() {\n" << body << "  }\n";
  out << "};\n";
  return out.str();
}

std::string descriptor(const Method& m, const Place& place) {
  if (!m.unsupported.empty()) return undefinedDescriptor(m, place);
  const std::string site = "{" + Text::quote(m.operation) + ", " + Text::quote(place.unit) + ", " +
                           Text::quote(place.sitePath) + ", @LINE@, 5}";
  std::ostringstream out;
  out << "struct " << m.descriptor << " {\n";
  out << "  static constexpr std::string_view label = " << Text::quote(Naming::lowerCamel(m.girName)) << ";\n";
  out << "  template <class... Args>\n";
  // The trailing decltype gives exactly the operation's return type, references included, and
  // drops the function from overload resolution when the operation does not accept the arguments.
  // It is unevaluated, so the arguments are forwarded just once, in the body.
  out << "  static auto resolvedMethod(Args&&... args) -> decltype(" << m.operation
      << "(std::forward<Args>(args)...)) {\n";
  out << "    static constexpr Lumo::Base::CallSite site" << site << ";\n";
  out << "    const Lumo::Base::NewCallChain chain(site);\n";
  out << "    return " << m.operation << "(std::forward<Args>(args)...);\n";
  out << "  }\n";
  out << "  static const Lumo::Base::ResolvedSymbolInfo& methodDocRecord() {\n";
  out << "    static constexpr Lumo::Base::ResolvedSymbolInfo record{\n"
      << "        " << Text::quote(place.unit + "." + m.operation) << ",\n"
      << "        " << Text::quote(Naming::documentationLink(place.docHost, place.unit, "v:" + m.operation))
      << "};\n";
  out << "    return record;\n  }\n};\n";
  return out.str();
}

}  // namespace

Method method(const std::string& owner, const std::string& girName, const std::string& operation) {
  // The reason is left empty, which marks the method as bound; a caller that could not bind it
  // must fill in `unsupported` before emitHeader.
  return {girName, operation, owner + Naming::upperCamel(girName) + "MethodInfo", ""};
}

std::string headerPath(const std::string& qualifiedName) {
  return "Lumo/" + Naming::folderOf(Types::namespaceOf(qualifiedName)) + "/Labels/" +
         Naming::typeName(Types::entityOf(qualifiedName)) + ".hpp";
}

void emitHeader(const Header& header, const std::vector<Method>& methods, Output& out) {
  const std::string path = headerPath(header.qualifiedName);
  const std::string type = Types::cppName(header.qualifiedName);
  const std::string ns = Naming::cppNamespace(Types::namespaceOf(header.qualifiedName));
  // Cuts the four characters of ".hpp": "Lumo/Gtk/Labels/Button.hpp" gives
  // "./Lumo/Gtk/Labels/Button".
  const Place place{header.unit, "./" + path.substr(0, path.size() - 4), header.docHost};
  std::ostringstream h;
  h << Text::banner(header.unit) << "// The method descriptors of " << type
    << ", for label resolution: Lumo::Base::callMethod<\"label\">(value, args...).\n";
  h << "#pragma once\n\n#include <string_view>\n#include <utility>\n\n";
  h << "#include \"Lumo/Base/CallStack.hpp\"\n#include \"Lumo/Base/Overloading.hpp\"\n";
  h << "#include \"" << header.unitHeader << "\"\n";
  // The types the methods take and give, complete for the callers.
  for (const std::string& include : header.typeHeaders) {
    if (include != header.unitHeader) h << "#include \"" << include << "\"\n";
  }
  for (const std::string& include : header.ancestorHeaders) h << "#include \"" << include << "\"\n";
  h << "\nnamespace " << ns << " {\ninline namespace " << header.family << " {\n\n";
  for (const Method& m : methods) h << descriptor(m, place) << "\n";
  h << "}  // namespace " << header.family << "\n}  // namespace " << ns << "\n\n";
  // Written at global scope, after the namespaces close, because a specialization must stand in a
  // namespace that encloses the template's. Hence every descriptor is qualified with `ns`, through
  // which the inline family namespace is found. With no methods the list is `TypeList<>`.
  h << "template <>\nstruct Lumo::Base::OwnMethods<" << type << "> {\n  using type = Lumo::Base::TypeList<";
  for (std::size_t i = 0; i < methods.size(); ++i) {
    h << (i == 0 ? "" : ",\n                                       ") << ns << "::" << methods[i].descriptor;
  }
  h << ">;\n};\n";
  out.add({header.unit + ".Labels", path, Text::numberLines(h.str()), ""});
}

}  // namespace LumoGen::MethodInfo

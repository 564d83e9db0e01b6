#include "ObjectsMethodInfo.hpp"

#include <sstream>

#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"

namespace LumoGen {

namespace MethodLabels {

namespace {

const std::string labelsFolder = "/Labels/";

// The descriptors headers of the ancestors and interfaces GTK's namespace
// declares (the sibling namespaces' wrappers bind no methods).
std::vector<std::string> ancestorHeaders(const Model& model, const std::string& qualifiedName) {
  std::vector<std::string> headers;
  for (const std::string& parent : Types::parentTypes(model, qualifiedName)) {
    if (Types::namespaceOf(parent) != model.primary) continue;
    auto entity = model.lookup(parent);
    if (entity && (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface)) {
      headers.push_back(headerPath(parent));
    }
  }
  return headers;
}

}  // namespace

std::string headerPath(const std::string& qualifiedName) {
  return "Lumo/" + Naming::folderOf(Types::namespaceOf(qualifiedName)) + labelsFolder +
         Naming::typeName(Types::entityOf(qualifiedName)) + ".hpp";
}

void emit(const Model& model, const std::string& qualifiedName, const std::vector<MethodInfo::Method>& methods,
          const Settings& settings, const Glue::UnitText& unit, Output& out) {
  const std::string path = headerPath(qualifiedName);
  const std::string type = Types::cppName(qualifiedName);
  const MethodInfo::Place place{unit.unitName(), "./" + path.substr(0, path.size() - 4), settings.docHost};
  std::ostringstream h;
  h << Text::banner(unit.unitName()) << "// The method descriptors of " << type
    << ", for label resolution: Lumo::Base::callMethod<\"label\">(object, args...).\n";
  h << "#pragma once\n\n#include <string_view>\n#include <utility>\n\n";
  h << "#include \"Lumo/Base/CallStack.hpp\"\n#include \"Lumo/Base/Overloading.hpp\"\n";
  h << "#include \"" << unit.headerPath() << "\"\n";
  // The types the methods take and give, complete for the callers.
  for (const std::string& include : unit.sourceIncludes()) {
    if (include != unit.headerPath()) h << "#include \"" << include << "\"\n";
  }
  for (const std::string& include : ancestorHeaders(model, qualifiedName)) h << "#include \"" << include << "\"\n";
  h << "\nnamespace " << unit.cppNamespace() << " {\ninline namespace " << unit.family() << " {\n\n";
  for (const MethodInfo::Method& m : methods) h << MethodInfo::descriptor(m, place) << "\n";
  h << "}  // namespace " << unit.family() << "\n}  // namespace " << unit.cppNamespace() << "\n\n";
  h << "template <>\nstruct Lumo::Base::OwnMethods<" << type << "> {\n  using type = Lumo::Base::TypeList<";
  for (std::size_t i = 0; i < methods.size(); ++i) {
    h << (i == 0 ? "" : ",\n                                       ") << unit.cppNamespace()
      << "::" << methods[i].descriptor;
  }
  h << ">;\n};\n";
  out.add({unit.unitName() + ".Labels", path, Text::numberLines(h.str()), ""});
}

}  // namespace MethodLabels

void emitMethodLabels(const Namespace& ns, Output& out) {
  const std::string folder = Naming::folderOf(ns.name);
  const std::string prefix = "Lumo/" + folder + MethodLabels::labelsFolder;
  std::ostringstream h;
  h << Text::banner("Lumo." + folder + ".Labels")
    << "// Every class and interface with its method descriptors, for label resolution.\n";
  h << "#pragma once\n\n#include \"Lumo/" << folder << ".hpp\"\n";
  for (const Unit& unit : out.units()) {
    if (unit.headerPath.rfind(prefix, 0) == 0) h << "#include \"" << unit.headerPath << "\"\n";
  }
  out.add({"Lumo." + folder + ".Labels", "Lumo/" + folder + "/Labels.hpp", h.str(), ""});
}

}  // namespace LumoGen

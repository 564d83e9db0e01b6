/*
 * Gathers what the descriptors header of one class or interface needs, from its unit and its
 * ancestry, and passes it with the methods to MethodInfo::emitHeader. The namespace-wide header is
 * built separately by scanning the units already in the output, so it must be emitted after the
 * descriptors headers it is to include.
 */
#include "ObjectsMethodInfo.hpp"

#include <sstream>

#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"

namespace LumoGen {

namespace MethodLabels {

namespace {

// The descriptors headers of the ancestors and interfaces GTK's namespace
// declares (the sibling namespaces' wrappers bind no methods).
std::vector<std::string> ancestorHeaders(const Model& model, const EntityRef& entity) {
  std::vector<std::string> headers;
  for (const ObjectLink& parent : Types::parentTypes(model, entity)) {
    if (Types::namespaceOf(parent.name) != model.primary) continue;
    // A link with no type set contributes no header.
    if (parent.type) headers.push_back(MethodInfo::headerPath(parent.name));
  }
  return headers;
}

}  // namespace

void emit(const Model& model, const std::string& qualifiedName, const std::vector<MethodInfo::Method>& methods,
          const Settings& settings, const Glue::UnitText& unit, Output& out) {
  const MethodInfo::Header header{qualifiedName,           unit.unitName(),
                                  unit.family(),           unit.headerPath(),
                                  unit.sourceIncludes(),   ancestorHeaders(model, unit.entity()),
                                  settings.docHost};
  MethodInfo::emitHeader(header, methods, out);
}

}  // namespace MethodLabels

void emitMethodLabels(const Namespace& ns, Output& out) {
  const std::string folder = Naming::folderOf(ns.name);
  const std::string prefix = "Lumo/" + folder + "/Labels/";
  std::ostringstream h;
  h << Text::banner("Lumo." + folder + ".Labels")
    << "// Every class, interface and record with its method descriptors, and the\n"
       "// attribute labels, for label resolution.\n";
  h << "#pragma once\n\n#include \"Lumo/" << folder << ".hpp\"\n#include \"Lumo/" << folder
    << "/LabelNames.hpp\"\n";
  for (const Unit& unit : out.units()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // for Gtk, "Lumo/Gtk/Labels/Button.hpp" passes, while "Lumo/Gtk/LabelNames.hpp" lacks the
    // slash and does not.
    if (unit.headerPath.rfind(prefix, 0) == 0) h << "#include \"" << unit.headerPath << "\"\n";
  }
  out.add({"Lumo." + folder + ".Labels", "Lumo/" + folder + "/Labels.hpp", h.str(), ""});
}

}  // namespace LumoGen

// One named label per attribute text of the namespace, whatever declares it:
// `get(widget, Labels::hasFocus)` reads "hasFocus" of any type that
// has such a property or field, resolved on the object's type like every label.
#include <set>
#include <sstream>

#include "../Emitters.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"

namespace LumoGen {

void emitLabelNames(const Namespace& ns, Output& out) {
  std::set<std::string> labels;
  for (const Unit& unit : out.units()) labels.insert(unit.attributeLabels.begin(), unit.attributeLabels.end());
  const std::string folder = Naming::folderOf(ns.name);
  std::ostringstream h;
  h << Text::banner("Lumo." + folder + ".LabelNames") << "#pragma once\n\n"
    << "#include \"Lumo/Base/Attributes.hpp\"\n\n"
    << "namespace " << Naming::cppNamespace(ns.name) << "::Labels {\n\n";
  for (const std::string& label : labels) {
    h << "inline constexpr Lumo::Base::AttrLabelProxy<" << Text::quote(label) << "> " << Naming::escape(label)
      << "{};\n";
  }
  h << "\n}  // namespace " << Naming::cppNamespace(ns.name) << "::Labels\n";
  out.add({"Lumo." + folder + ".LabelNames", "Lumo/" + folder + "/LabelNames.hpp", h.str(), ""});
}

}  // namespace LumoGen

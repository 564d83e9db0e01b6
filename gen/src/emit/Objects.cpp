// The units of GTK's classes: "Lumo.Gtk.Objects.X", header
// "Lumo/Gtk/Objects/X.hpp", one per class.
#include <algorithm>

#include "../Diagnostics.hpp"
#include "../Emitters.hpp"
#include "../Types.hpp"
#include "ObjectsGlue.hpp"
#include "ObjectsMembers.hpp"

namespace LumoGen {

void emitObjects(const Model& model, const Namespace& ns, const Settings& settings, Output& out) {
  // Computed once, ahead of the loop, as it walks the interfaces of every namespace in the model.
  const std::set<std::string> convertible = Glue::prerequisiteClasses(model);
  for (const ObjectType& type : ns.classes) {
    const EntityRef entity = entityRef(ns, type);
    const std::vector<ObjectLink> ancestors = model.ancestors(type);
    // One unbound ancestor is enough to leave a class out: its wrapper would have to derive from a
    // wrapper that is not there.
    const bool noInstances =
        Types::holdingOf(entity) == Types::Holding::Unbound ||
        std::any_of(ancestors.begin(), ancestors.end(),
                    [](const ObjectLink& a) { return Types::holdingOf(a) == Types::Holding::Unbound; });
    if (noInstances) {
      leaveOut("class " + entity.name,
               "a fundamental type or a descendant of one whose values are no objects: no wrapper holds them");
      continue;
    }
    // Both calls below only collect text and includes in the unit; addTo renders them, so it must
    // come last.
    Glue::UnitText unit(model, entity);
    Glue::objectWrapper(model, type, entity, convertible.count(entity.name) != 0, unit);
    Members::emit(model, type, entity.name, settings, out, unit);
    unit.addTo(out);
  }
}

}  // namespace LumoGen

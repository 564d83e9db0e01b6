// The units of GTK's interfaces: "Lumo.Gtk.Interfaces.X", header
// "Lumo/Gtk/Interfaces/X.hpp", one per interface.

#include "../Emitters.hpp"
#include "ObjectsGlue.hpp"
#include "ObjectsMembers.hpp"

namespace LumoGen {

void emitInterfaces(const Model& model, const Namespace& ns, const Settings& settings, Output& out) {
  for (const ObjectType& type : ns.interfaces) {
    const EntityRef entity = entityRef(ns, type);
    Glue::UnitText unit(model, entity);
    Glue::objectWrapper(model, type, entity, false, unit);
    Members::emit(model, type, entity.name, settings, out, unit);
    unit.addTo(out);
  }
}

}  // namespace LumoGen

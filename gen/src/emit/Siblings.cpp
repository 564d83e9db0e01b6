// The type layers of the namespaces GTK's API refers to (Gdk, GObject, Gio,
// GLib, Pango, cairo, Atk, GdkPixbuf): for each class, interface and record
// that GTK names, the wrapper, its ancestry, membership, type identity and
// how it is copied. Their methods, properties and signals are not bound.
#include <algorithm>
#include <vector>

#include "../Emitters.hpp"
#include "../Types.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen {
namespace {

// Class and interface structures of GObject that GTK's record fields embed
// (a widget class's parent class, an interface's parent interface). The
// binding wraps them only as such fields give them: byte copies, read alone.
const std::set<std::string> embeddedClassStructures = {"GObject.InitiallyUnownedClass", "GObject.TypeInterface"};

// The records of a union's fields the layer binds (GdkEvent's GdkEventButton,
// GdkEventKey ...), each once, in the union's order.
template <class Wanted>
std::vector<const EntityRef*> boundMembers(const Record& ofUnion, const Wanted& wanted) {
  std::vector<const EntityRef*> members;
  for (const Field& field : ofUnion.fields) {
    const EntityRef* type = field.type.entity();
    if (type == nullptr || type->kind != EntityRef::Kind::Record || type->record().isUnion || !wanted(*type)) continue;
    if (Types::holdingOf(*type) != Types::Holding::Plain) continue;
    if (std::find(members.begin(), members.end(), type) == members.end()) members.push_back(type);
  }
  return members;
}

}  // namespace

void emitSiblingTypes(const Model& model, const Namespace& ns, const std::set<std::string>& used, Output& out) {
  const std::set<std::string> convertible = Glue::prerequisiteClasses(model);
  auto wanted = [&](const EntityRef& entity) {
    return used.count(entity.name) != 0 && Types::holdingOf(entity) != Types::Holding::Unbound;
  };
  for (const ObjectType& type : ns.classes) {
    const EntityRef entity = entityRef(ns, type);
    if (!wanted(entity)) continue;
    Glue::UnitText unit(model, entity);
    Glue::objectWrapper(model, type, entity, convertible.count(entity.name) != 0, unit);
    unit.addTo(out);
  }
  for (const ObjectType& type : ns.interfaces) {
    const EntityRef entity = entityRef(ns, type);
    if (!wanted(entity)) continue;
    Glue::UnitText unit(model, entity);
    Glue::objectWrapper(model, type, entity, false, unit);
    unit.addTo(out);
  }
  for (const Record& record : ns.records) {
    const EntityRef entity = entityRef(ns, record);
    const bool embedded = embeddedClassStructures.count(entity.name) != 0 && used.count(entity.name) != 0;
    if ((!wanted(entity) && !embedded) || Types::runtimeRecordOf(entity.name) != nullptr) continue;
    Glue::UnitText unit(model, entity);
    if (embedded) {
      Glue::recordWrapper(record, entity, Types::Holding::Plain, unit);
    } else if (record.isUnion) {
      Glue::recordWrapper(record, entity, unit, boundMembers(record, wanted));
    } else {
      Glue::recordWrapper(record, entity, unit);
    }
    unit.addTo(out);
  }
}

}  // namespace LumoGen

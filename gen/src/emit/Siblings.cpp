// The type layers of the namespaces GTK's API refers to (Gdk, GObject, Gio,
// GLib, Pango, cairo, Atk, GdkPixbuf): for each class, interface and record
// that GTK names, the wrapper, its ancestry, membership, type identity and
// how it is copied. Their methods, properties and signals are not bound.
#include "../Emitters.hpp"
#include "../Types.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen {
namespace {

// Class and interface structures of GObject that GTK's record fields embed
// (a widget class's parent class, an interface's parent interface). The
// binding wraps them only as such fields give them: byte copies, read alone.
const std::set<std::string> embeddedClassStructures = {"GObject.InitiallyUnownedClass", "GObject.TypeInterface"};

}  // namespace

void emitSiblingTypes(const Model& model, const Namespace& ns, const std::set<std::string>& used, Output& out) {
  const std::set<std::string> convertible = Glue::prerequisiteClasses(model);
  auto wanted = [&](const std::string& qualified) {
    return used.count(qualified) != 0 && Types::holdingOf(model, qualified) != Types::Holding::Unbound;
  };
  for (const ObjectType& type : ns.classes) {
    const std::string qualified = ns.name + "." + type.name;
    if (!wanted(qualified)) continue;
    Glue::UnitText unit(model, qualified);
    Glue::objectWrapper(model, type, qualified, convertible.count(qualified) != 0, unit);
    unit.addTo(out);
  }
  for (const ObjectType& type : ns.interfaces) {
    const std::string qualified = ns.name + "." + type.name;
    if (!wanted(qualified)) continue;
    Glue::UnitText unit(model, qualified);
    Glue::objectWrapper(model, type, qualified, false, unit);
    unit.addTo(out);
  }
  for (const Record& record : ns.records) {
    const std::string qualified = ns.name + "." + record.name;
    const bool embedded = embeddedClassStructures.count(qualified) != 0 && used.count(qualified) != 0;
    if ((!wanted(qualified) && !embedded) || Types::runtimeRecordOf(qualified) != nullptr) continue;
    Glue::UnitText unit(model, qualified);
    if (embedded) {
      Glue::recordWrapper(model, record, qualified, Types::Holding::Plain, unit);
    } else {
      Glue::recordWrapper(model, record, qualified, unit);
    }
    unit.addTo(out);
  }
}

}  // namespace LumoGen

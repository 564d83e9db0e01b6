/*
 * Walks the parsed model for entities that no unit of the output covers and hands them to leaveOut
 * with a reason. The primary namespace is listed entity by entity (macros, virtual methods,
 * records), while a sibling namespace becomes one line of totals. The record and virtual method
 * passes both ask Records::boundRecords what is bound, so the list follows that choice without a
 * second table to maintain.
 */
#include "Coverage.hpp"

#include <set>
#include <string>

#include "Diagnostics.hpp"
#include "emit/Records.hpp"

namespace LumoGen {

namespace {

// Why a record of the bound namespace has no unit.
std::string whyRecordUnbound(const Record& r) {
  // The first test that holds gives the reason, so a union that is also not introspectable is
  // listed as a union.
  if (r.isUnion) return "a union";
  if (!r.introspectable) return "not introspectable";
  if (!r.gtypeStructFor.empty()) {
    return "a class or interface structure: only WidgetClass, ContainerClass and ActionableInterface are bound, "
           "for deriving widgets";
  }
  return "a private structure";
}

void records(const Namespace& ns) {
  // Records are matched by address, so boundRecords has to point into ns.records itself and the
  // loop below has to take its elements by reference. A copy would match nothing, and bound
  // records would be listed as left out.
  std::set<const Record*> bound;
  for (const Records::BoundRecord& r : Records::boundRecords(ns)) bound.insert(r.record);
  for (const Record& r : ns.records) {
    if (bound.count(&r) != 0) continue;
    leaveOut("record " + ns.name + "." + r.name + " (" + std::to_string(r.fields.size()) + " fields, " +
                 std::to_string(r.constructors.size() + r.methods.size() + r.functions.size()) + " callables)",
             whyRecordUnbound(r));
  }
}

// Virtual methods are bound only as the slots of the class structures that
// are bound (a widget class's "show_all" as WidgetClass's slot).
void virtualMethods(const Namespace& ns, const std::vector<ObjectType>& types) {
  // Bare names of the types whose class structure is bound: a bound record with gtypeStructFor
  // "Widget" makes the loop below skip the type Widget.
  std::set<std::string> slotOwners;
  for (const Records::BoundRecord& r : Records::boundRecords(ns)) {
    if (!r.record->gtypeStructFor.empty()) slotOwners.insert(r.record->gtypeStructFor);
  }
  for (const ObjectType& type : types) {
    if (slotOwners.count(type.name) != 0) continue;
    for (const Callable& v : type.virtualMethods) {
      leaveOut("virtual method " + ns.name + "." + type.name + "." + v.name,
               "a virtual method: bound only as a slot of WidgetClass, ContainerClass and ActionableInterface");
    }
  }
}

// A sibling namespace is bound as the layer of the types GTK's API names.
void sibling(const Namespace& ns) {
  std::size_t callables = ns.functions.size();
  std::size_t properties = 0;
  std::size_t signals = 0;
  // Called for classes and for interfaces, adding to the same three totals. A type with 1
  // constructor, 4 methods and 2 virtual methods adds 7 callables.
  auto count = [&](const std::vector<ObjectType>& types) {
    for (const ObjectType& o : types) {
      callables += o.constructors.size() + o.methods.size() + o.functions.size() + o.virtualMethods.size();
      properties += o.properties.size();
      signals += o.signals.size();
    }
  };
  count(ns.classes);
  count(ns.interfaces);
  for (const Record& r : ns.records) callables += r.constructors.size() + r.methods.size() + r.functions.size();
  leaveOut("namespace " + ns.name + ": " + std::to_string(callables) + " callables, " + std::to_string(properties) +
               " properties, " + std::to_string(signals) + " signals",
           "a namespace GTK's API uses: only the types GTK names are bound (wrapper, membership, identity, values), "
           "with GObject.Callback and Gio.AsyncReadyCallback");
}

}  // namespace

void leaveOutUnvisited(const Model& model) {
  for (const auto& [name, ns] : model.namespaces) {
    if (name != model.primary) {
      sibling(*ns);
      continue;
    }
    for (const std::string& macro : ns->functionMacros) {
      leaveOut("function macro " + name + "." + macro, "a C preprocessor macro: no symbol to call");
    }
    virtualMethods(*ns, ns->classes);
    virtualMethods(*ns, ns->interfaces);
    records(*ns);
  }
}

}  // namespace LumoGen

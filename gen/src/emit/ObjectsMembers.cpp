/*
 * Fills one class or interface unit with its operations: properties and signals first, then
 * constructors, methods and static functions. A callable that passes the first filter goes to
 * Marshal::bind, and what comes back is spread over the unit as includes, type declarations,
 * header text and source text. One that is filtered out or fails to bind is reported through
 * leaveOut and the run goes on. Methods also collect descriptors on the way, which are written out
 * last.
 */
#include "ObjectsMembers.hpp"

#include "../Diagnostics.hpp"
#include "../Marshal.hpp"
#include "../Naming.hpp"
#include "../Types.hpp"
#include "../Variadics.hpp"
#include "ErrorNotes.hpp"
#include "InPlace.hpp"
#include "ObjectsMethodInfo.hpp"
#include "ObjectsProperties.hpp"
#include "ObjectsSignals.hpp"
#include "Records.hpp"

namespace LumoGen::Members {

namespace {

// GTK's records come from their own family, which says which it binds;
// callback types are not taken yet.
Marshal::Available availableIn(const Model& model) {
  std::set<std::string> records;
  for (const Records::BoundRecord& r : Records::boundRecords(model.main())) records.insert(r.qualified);
  // The predicate outlives this call, so it owns a copy of the record names, but it keeps the
  // model by reference: the model must live as long as the predicate does.
  return [&model, records](const std::string& qualified, const EntityRef& entity) {
    if (entity.kind == EntityRef::Kind::Class || entity.kind == EntityRef::Kind::Record) {
      if (Types::holdingOf(entity) == Types::Holding::Unbound) return false;
    }
    // A type of another namespace passes here, callbacks included, once the holding test above has
    // let it through; the two tests below concern the primary namespace only.
    if (Types::namespaceOf(qualified) != model.primary) return true;
    if (entity.kind == EntityRef::Kind::Record) return records.count(qualified) != 0;
    return entity.kind != EntityRef::Kind::Callback;
  };
}

// GTK documents some integers as the values of an enumeration their type
// does not name: a dialog's response IDs are ResponseType's. A header whose
// operations take or give them includes the enumeration, so that a program
// using them compiles with that one include.
bool takesOrGivesResponseIds(const Callable& c) {
  auto integer = [](const TypeRef& t) { return t.name == "gint" || t.name == "guint"; };
  for (const Parameter& p : c.parameters) {
    if (p.name == "response_id" && integer(p.type)) return true;
  }
  // A result has no name to match as a parameter has, so its documentation is searched instead, in
  // both spellings.
  return integer(c.result.type) &&
         (c.doc.find("response ID") != std::string::npos || c.doc.find("response id") != std::string::npos);
}

std::string roleName(Marshal::Role role) {
  switch (role) {
    case Marshal::Role::Constructor: return "constructor";
    case Marshal::Role::Method: return "method";
    default: return "function";
  }
}

// Binds each callable; an instance method gets its descriptor in `methods`,
// also when it cannot be bound (its descriptor then fails naming it).
void bindAll(const Model& model, const std::vector<Callable>& callables, Marshal::Role role,
             const std::string& qualified, const Marshal::Available& available, const Variadics::Owner& owner,
             Glue::UnitText& unit, std::vector<MethodInfo::Method>& methods) {
  const std::string entity = Naming::typeName(Types::entityOf(qualified));
  for (const Callable& c : callables) {
    const std::string what = callableEntity(roleName(role), qualified, c);
    // One that another shadows is bound under its name as the other.
    if (!c.introspectable || !c.shadowedBy.empty()) {
      // These leave before a descriptor is made, so a method skipped here has none, unlike one
      // whose binding fails further down.
      leaveOut(what, unboundByGir(c));
      continue;
    }
    // A callable that shadows another takes over its name: with name "add_full" and shadows "add",
    // both the operation and the descriptor are named from "add".
    const std::string girName = c.shadows.empty() ? c.name : c.shadows;
    Marshal::Operation op{&c, Naming::operationName(entity, girName), qualified, &unit.entity(), role,
                          unit.unitName(), unit.sitePath()};
    const Marshal::Bound bound = Marshal::bind(model, op, available);
    // Has to come before the exit for failed bindings, which would otherwise lose the descriptor
    // and its reason.
    if (role == Marshal::Role::Method) {
      methods.push_back(MethodInfo::method(entity, girName, op.name));
      methods.back().unsupported = bound.reason;
    }
    if (!bound.ok()) {
      leaveOut(what, bound.reason);
      continue;
    }
    // A type passed by value needs its complete wrapper in the header, the rest only a forward
    // declaration. The entity's own type does not count towards othersByValue, which marks
    // declarations that depend on other wrappers and so make the better header check.
    const EntitySet byValue = Types::namedByValue(model, c);
    bool othersByValue = false;
    for (const EntityRef* type : bound.types) {
      unit.useType(*type, byValue.count(type) != 0);
      othersByValue = othersByValue || (byValue.count(type) != 0 && type->name != qualified);
    }
    for (const std::string& header : bound.headers) unit.includeInHeader(header);
    for (const EntityRef* record : Types::recordsGiven(model, c)) unit.includeOperationsOf(*record);
    if (takesOrGivesResponseIds(c)) {
      if (const EntityRef* responses = model.typeNamed("Gtk.ResponseType").entity()) unit.useType(*responses);
    }
    if (unit.needsPrototypes()) unit.cPrototype(Marshal::cPrototype(c));
    unit.offerCheck(bound.declaration, othersByValue);
    if (!c.cIdentifier.empty()) unit.header << Variadics::notesBefore(c, owner) << "// " << c.cIdentifier << "\n";
    unit.header << InPlace::notes(c) << ErrorNotes::notes(c);
    // An inline definition goes to the header alone, so the C type and the C function it uses are
    // declared there too. A unit that needs prototypes takes the declaration and definition pair
    // even where an inline form exists.
    if (!bound.inlineDefinition.empty() && !unit.needsPrototypes()) {
      unit.declareCType(unit.entity());
      unit.declareCFunction(bound.cPrototype);
      unit.header << bound.inlineDefinition;
    } else {
      unit.header << bound.declaration;
      unit.source << bound.definition;
    }
  }
}

}  // namespace

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          Output& out, Glue::UnitText& unit) {
  const Marshal::Available available = availableIn(model);
  Properties::emit(model, type, qualifiedName, settings, available, unit);
  Signals::emit(model, type, qualifiedName, settings, available, unit);
  // Only the Method pass adds to this list; the constructor and function passes hand it through
  // unchanged.
  std::vector<MethodInfo::Method> methods;
  const Variadics::Owner owner{&type.constructors, &type.methods, &type.functions};
  if (!type.constructors.empty()) unit.header << "// Constructors.\n" << Variadics::constructorNotes(owner);
  bindAll(model, type.constructors, Marshal::Role::Constructor, qualifiedName, available, owner, unit, methods);
  if (!type.methods.empty()) unit.header << "\n// Methods (their descriptors: " << MethodInfo::headerPath(qualifiedName)
                                         << ").\n";
  bindAll(model, type.methods, Marshal::Role::Method, qualifiedName, available, owner, unit, methods);
  if (!type.functions.empty()) unit.header << "\n// Static functions.\n";
  bindAll(model, type.functions, Marshal::Role::Function, qualifiedName, available, owner, unit, methods);
  unit.header << "\n";
  // Stays last: it reads the source includes the unit has gathered, and the passes above are still
  // adding to them. It runs even when no method was collected.
  MethodLabels::emit(model, qualifiedName, methods, settings, unit, out);
}

}  // namespace LumoGen::Members

#include "Types.hpp"

#include <functional>

#include "Naming.hpp"

namespace LumoGen::Types {

std::string familyFolder(Family family) {
  switch (family) {
    case Family::Objects: return "Objects";
    case Family::Interfaces: return "Interfaces";
    case Family::Structs: return "Structs";
    case Family::Unions: return "Unions";
    case Family::Enums: return "Enums";
    case Family::Flags: return "Flags";
    case Family::Callbacks: return "Callbacks";
  }
  return "";
}

std::optional<Family> familyOf(const EntityRef& entity) {
  switch (entity.kind) {
    case EntityRef::Kind::Class: return Family::Objects;
    case EntityRef::Kind::Interface: return Family::Interfaces;
    case EntityRef::Kind::Record: return entity.record().isUnion ? Family::Unions : Family::Structs;
    case EntityRef::Kind::Enumeration: return Family::Enums;
    case EntityRef::Kind::Bitfield: return Family::Flags;
    case EntityRef::Kind::Callback: return Family::Callbacks;
    case EntityRef::Kind::Alias: return std::nullopt;
  }
  return std::nullopt;
}

std::string namespaceOf(const std::string& qualifiedName) {
  const auto dot = qualifiedName.find('.');
  return dot == std::string::npos ? "" : qualifiedName.substr(0, dot);
}

std::string entityOf(const std::string& qualifiedName) {
  const auto dot = qualifiedName.find('.');
  return dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1);
}

std::string cppName(const std::string& qualifiedName) {
  return Naming::cppNamespace(namespaceOf(qualifiedName)) + "::" + Naming::typeName(entityOf(qualifiedName));
}

std::string headerOf(const Model& model, const std::string& qualifiedName) {
  auto entity = model.lookup(qualifiedName);
  if (!entity) return "";
  auto family = familyOf(*entity);
  if (!family) return "";
  const std::string ns = namespaceOf(qualifiedName);
  switch (*family) {
    case Family::Enums:
    case Family::Flags:
    case Family::Callbacks:
      return Naming::headerPath(ns, familyFolder(*family), "");
    default:
      return Naming::headerPath(ns, familyFolder(*family), Naming::typeName(entityOf(qualifiedName)));
  }
}

namespace {

class SiblingCollector {
 public:
  explicit SiblingCollector(const Model& model) : model_(model) {}

  std::set<std::string> run() {
    const Namespace& ns = model_.main();
    for (const ObjectType& o : ns.classes) object(o);
    for (const ObjectType& o : ns.interfaces) object(o);
    for (const Record& r : ns.records) {
      for (const Field& f : r.fields) field(f);
      callables(r.constructors);
      callables(r.methods);
      callables(r.functions);
    }
    callables(ns.callbacks);
    callables(ns.functions);
    return used_;
  }

 private:
  void name(const std::string& qualified) {
    if (qualified.empty() || namespaceOf(qualified).empty() || namespaceOf(qualified) == model_.primary) {
      if (!qualified.empty()) closeOver(qualified);
      return;
    }
    auto entity = model_.lookup(qualified);
    if (!entity) return;
    if (entity->kind == EntityRef::Kind::Alias) {
      type(entity->alias().target);
      return;
    }
    if (!used_.insert(qualified).second) return;
    closeOver(qualified);
  }

  // Parents and interfaces of a class, prerequisites of an interface.
  void closeOver(const std::string& qualified) {
    auto entity = model_.lookup(qualified);
    if (!entity) return;
    if (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface) {
      const ObjectType& o = entity->object();
      name(o.parent);
      for (const std::string& i : o.implements) name(i);
      for (const std::string& p : o.prerequisites) name(p);
    }
  }

  void type(const TypeRef& t) {
    if (t.kind == TypeRef::Kind::Named) name(t.name);
    for (const TypeRef& e : t.elements) type(e);
  }

  void callable(const Callable& c) {
    type(c.result.type);
    if (c.instance) type(c.instance->type);
    for (const Parameter& p : c.parameters) type(p.type);
  }
  void callables(const std::vector<Callable>& list) {
    for (const Callable& c : list) callable(c);
  }
  void field(const Field& f) {
    type(f.type);
    if (f.callback) callable(*f.callback);
  }

  void object(const ObjectType& o) {
    name(o.parent);
    for (const std::string& i : o.implements) name(i);
    for (const std::string& p : o.prerequisites) name(p);
    callables(o.constructors);
    callables(o.methods);
    callables(o.functions);
    callables(o.virtualMethods);
    callables(o.signals);
    for (const Property& p : o.properties) type(p.type);
    for (const Field& f : o.fields) field(f);
  }

  const Model& model_;
  std::set<std::string> used_;
};

}  // namespace

std::set<std::string> siblingEntitiesUsed(const Model& model) { return SiblingCollector(model).run(); }

}  // namespace LumoGen::Types

#include "Model.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace LumoGen {

std::string unboundByGir(const Callable& callable) {
  if (callable.ignored) return "ignored by the overrides text";
  if (!callable.shadowedBy.empty()) return "shadowed by another callable, which is bound under its name";
  if (!callable.movedTo.empty()) return "moved to a type of its own, bound there";
  if (!callable.introspectable) return "not introspectable";
  return "";
}

std::string callableEntity(const std::string& kind, const std::string& owner, const Callable& callable) {
  std::string entity = kind + " " + owner + "." + callable.name;
  if (!callable.shadowedBy.empty()) entity += " (bound as " + callable.shadowedBy + ")";
  if (!callable.movedTo.empty()) entity += " (bound as " + callable.movedTo + ")";
  return entity;
}

const Namespace* Model::find(const std::string& name) const {
  auto found = namespaces.find(name);
  return found == namespaces.end() ? nullptr : found->second.get();
}

void Model::index() {
  index_.clear();
  for (const auto& [name, ns] : namespaces) {
    auto add = [&, &nsName = name](EntityRef::Kind kind, const std::string& entity, const void* pointer) {
      index_.emplace(nsName + "." + entity, EntityRef{kind, ns.get(), pointer});
    };
    for (const ObjectType& o : ns->classes) add(EntityRef::Kind::Class, o.name, &o);
    for (const ObjectType& o : ns->interfaces) add(EntityRef::Kind::Interface, o.name, &o);
    for (const Record& r : ns->records) add(EntityRef::Kind::Record, r.name, &r);
    for (const Enumeration& e : ns->enumerations) add(EntityRef::Kind::Enumeration, e.name, &e);
    for (const Enumeration& e : ns->bitfields) add(EntityRef::Kind::Bitfield, e.name, &e);
    for (const Callable& c : ns->callbacks) add(EntityRef::Kind::Callback, c.name, &c);
    for (const Alias& a : ns->aliases) add(EntityRef::Kind::Alias, a.name, &a);
  }
}

std::optional<EntityRef> Model::lookup(const std::string& qualifiedName) const {
  auto found = index_.find(qualifiedName);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

const TypeRef& Model::resolveAlias(const TypeRef& type) const {
  const TypeRef* current = &type;
  for (int depth = 0; depth < 8; ++depth) {
    const EntityRef* entity = current->entity();
    if (!entity || entity->kind != EntityRef::Kind::Alias) break;
    current = &entity->alias().target;
  }
  return *current;
}

std::vector<std::string> Model::ancestors(const std::string& qualifiedClass) const {
  std::vector<std::string> chain;
  auto entity = lookup(qualifiedClass);
  if (!entity || entity->kind != EntityRef::Kind::Class) return chain;
  for (const ObjectType* o = &entity->object(); o->parentType; o = o->parentType) {
    if (std::find(chain.begin(), chain.end(), o->parent) != chain.end()) break;
    chain.push_back(o->parent);
  }
  return chain;
}

std::vector<std::string> Model::allInterfaces(const std::string& qualifiedClass) const {
  std::vector<std::string> result;
  auto entity = lookup(qualifiedClass);
  if (!entity || (entity->kind != EntityRef::Kind::Class && entity->kind != EntityRef::Kind::Interface)) return result;
  std::set<std::string> seen;
  std::function<void(const std::string&, const ObjectType&)> addInterface = [&](const std::string& name,
                                                                                const ObjectType& iface) {
    if (!seen.insert(name).second) return;
    result.push_back(name);
    for (std::size_t i = 0; i < iface.prerequisites.size(); ++i) {
      if (iface.prerequisiteTypes[i]->isInterface) addInterface(iface.prerequisites[i], *iface.prerequisiteTypes[i]);
    }
  };
  std::set<const ObjectType*> visited;
  for (const ObjectType* o = &entity->object(); o && visited.insert(o).second; o = o->parentType) {
    for (std::size_t i = 0; i < o->implements.size(); ++i) addInterface(o->implements[i], *o->interfaceTypes[i]);
    if (o->isInterface) break;
  }
  return result;
}

}  // namespace LumoGen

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
    auto entity = lookup(current->name);
    if (!entity || entity->kind != EntityRef::Kind::Alias) break;
    current = &entity->alias().target;
  }
  return *current;
}

std::vector<std::string> Model::ancestors(const std::string& qualifiedClass) const {
  std::vector<std::string> chain;
  std::string current = qualifiedClass;
  while (true) {
    auto entity = lookup(current);
    if (!entity || entity->kind != EntityRef::Kind::Class) break;
    const std::string& parent = entity->object().parent;
    if (parent.empty() || std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    chain.push_back(parent);
    current = parent;
  }
  return chain;
}

std::vector<std::string> Model::allInterfaces(const std::string& qualifiedClass) const {
  std::vector<std::string> result;
  std::set<std::string> seen;
  std::function<void(const std::string&)> addInterface = [&](const std::string& name) {
    if (!seen.insert(name).second) return;
    result.push_back(name);
    if (auto entity = lookup(name); entity && entity->kind == EntityRef::Kind::Interface) {
      for (const std::string& prerequisite : entity->object().prerequisites) {
        if (auto p = lookup(prerequisite); p && p->kind == EntityRef::Kind::Interface) addInterface(prerequisite);
      }
    }
  };
  std::vector<std::string> chain = {qualifiedClass};
  for (const std::string& ancestor : ancestors(qualifiedClass)) chain.push_back(ancestor);
  for (const std::string& cls : chain) {
    auto entity = lookup(cls);
    if (!entity) continue;
    for (const std::string& iface : entity->object().implements) addInterface(iface);
  }
  return result;
}

}  // namespace LumoGen

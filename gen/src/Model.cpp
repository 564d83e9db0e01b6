/*
 * Names the model's entities and walks the links between them. index() maps each qualified name to
 * a pointer into the namespaces' own vectors, lookup() reads that map, and resolveAlias(),
 * ancestors() and allInterfaces() follow links that link() has set, so the order of calls is
 * index(), link(), then the walks. Adding to or moving those vectors afterwards would leave the
 * pointers dangling.
 */
#include "Model.hpp"

#include <functional>
#include <set>

namespace LumoGen {

// The first reason that holds wins: a callable both shadowed and not introspectable is reported as
// shadowed.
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
  // Linked type references point at entries of this map, so clearing it invalidates them until
  // link() runs again.
  index_.clear();
  for (const auto& [name, ns] : namespaces) {
    auto add = [&, &nsName = name](EntityRef::Kind kind, const std::string& entity, const void* pointer) {
      const std::string qualified = nsName + "." + entity;
      // emplace keeps an entry already there, so for a name defined twice the order of the loops
      // below decides: a class wins over a record.
      index_.emplace(qualified, EntityRef{kind, ns.get(), pointer, qualified});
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

// The kind comes from the type's own flag, while index() takes it from the list that holds the
// type.
EntityRef entityRef(const Namespace& ns, const ObjectType& type) {
  const auto kind = type.isInterface ? EntityRef::Kind::Interface : EntityRef::Kind::Class;
  return {kind, &ns, &type, ns.name + "." + type.name};
}

EntityRef entityRef(const Namespace& ns, const Record& record) {
  return {EntityRef::Kind::Record, &ns, &record, ns.name + "." + record.name};
}

std::optional<EntityRef> Model::lookup(const std::string& qualifiedName) const {
  auto found = index_.find(qualifiedName);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

const TypeRef& Model::resolveAlias(const TypeRef& type) const {
  const TypeRef* current = &type;
  // Follows at most eight aliases; a longer chain yields the type reached by then, itself still an
  // alias.
  for (int depth = 0; depth < 8; ++depth) {
    const EntityRef* entity = current->entity();
    if (!entity || entity->kind != EntityRef::Kind::Alias) break;
    current = &entity->alias().target;
  }
  return *current;
}

std::vector<ObjectLink> Model::ancestors(const ObjectType& cls) const {
  std::vector<ObjectLink> chain;
  // link() may give an interface a parentType too, so it is turned away here.
  if (cls.isInterface) return chain;
  std::set<const ObjectType*> seen = {&cls};
  // The insert fails on a class already met, which ends the walk even if the parents loop.
  for (const ObjectType* o = &cls; o->parentType && seen.insert(o->parentType).second; o = o->parentType) {
    chain.push_back({o->parent, o->parentType});
  }
  return chain;
}

std::vector<ObjectLink> Model::allInterfaces(const ObjectType& cls) const {
  std::vector<ObjectLink> result;
  std::set<const ObjectType*> seen;
  std::function<void(const std::string&, const ObjectType&)> addInterface = [&](const std::string& name,
                                                                                const ObjectType& iface) {
    // An interface reached by several routes is kept once, under the name that reached it first.
    if (!seen.insert(&iface).second) return;
    result.push_back({name, &iface});
    for (std::size_t i = 0; i < iface.prerequisites.size(); ++i) {
      // Needs link() to have filled prerequisiteTypes, index for index. Prerequisites that are
      // classes are passed over.
      if (iface.prerequisiteTypes[i]->isInterface) addInterface(iface.prerequisites[i], *iface.prerequisiteTypes[i]);
    }
  };
  std::vector<const ObjectType*> chain = {&cls};
  for (const ObjectLink& ancestor : ancestors(cls)) chain.push_back(ancestor.type);
  for (const ObjectType* o : chain) {
    for (std::size_t i = 0; i < o->implements.size(); ++i) addInterface(o->implements[i], *o->interfaceTypes[i]);
  }
  return result;
}

}  // namespace LumoGen

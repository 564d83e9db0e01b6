// Resolves the model's references once, when it is built: every type holds
// a link to the entity it names, every class and interface links to its
// parent, interfaces and prerequisites. The model's walks and the emitters
// follow these links; the checks here make them safe to follow.
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "Model.hpp"
#include "ModelWalk.hpp"

namespace LumoGen {

namespace {

const std::set<std::string, std::less<>> fundamentalTypes = {
    "none", "gboolean", "gchar", "guchar", "gshort", "gushort", "gint", "guint", "glong", "gulong",
    "gint8", "guint8", "gint16", "guint16", "gint32", "guint32", "gint64", "guint64", "gfloat", "gdouble",
    "long double", "gsize", "gssize", "gintptr", "guintptr", "goffset", "gpointer", "gconstpointer", "gunichar",
    "GType", "utf8", "filename", "va_list", "time_t", "off_t", "pid_t", "uid_t", "gid_t", "dev_t", "socklen_t",
    // The older spelling of the fixed-width types, which freetype2's file still uses.
    "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"};


// The kind of a type as the GIR's tag names it: "class", "union".
std::string kindOf(const EntityRef& entity) {
  switch (entity.kind) {
    case EntityRef::Kind::Class: return "class";
    case EntityRef::Kind::Interface: return "interface";
    case EntityRef::Kind::Record: return entity.record().isUnion ? "union" : "record";
    case EntityRef::Kind::Enumeration: return "enumeration";
    case EntityRef::Kind::Bitfield: return "bitfield";
    case EntityRef::Kind::Callback: return "callback";
    case EntityRef::Kind::Alias: return "alias";
  }
  return "";
}

// "an alias", "a class": the kind of a type as messages name it.
std::string kindWithArticle(std::string_view kind) {
  const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(kind);
}

// Links each class and interface to the types it names as its parent,
// interfaces and prerequisites, refusing a name of another kind: the model
// follows these links as what they are named as.
class ObjectLinker {
 public:
  explicit ObjectLinker(const Model& model) : model_(model) {}

  void link(ObjectType& o) const {
    o.parentType = o.isInterface ? interfaceParent(o) : parent(o);
    o.interfaceTypes.clear();
    for (std::size_t i = 0; i < o.implements.size(); ++i) {
      o.interfaceTypes.push_back(implemented(o, o.implements[i], o.implementsMentions.at(i)));
    }
    o.prerequisiteTypes.clear();
    for (std::size_t i = 0; i < o.prerequisites.size(); ++i) {
      o.prerequisiteTypes.push_back(prerequisite(o, o.prerequisites[i], o.prerequisiteMentions.at(i)));
    }
  }

 private:
  // What a mention names: the entity, or nothing for a fundamental type. A
  // name no document defines stops here, with `what` and `role` naming the
  // mention ("<class>", "parent").
  std::optional<EntityRef> named(const std::string& qualified, const TypeMention& mention, const std::string& what,
                                 const std::string& role) const {
    const bool fundamental = mention.written.find('.') == std::string::npos && isFundamentalType(mention.written);
    if (fundamental) return std::nullopt;
    auto entity = model_.lookup(qualified);
    if (!entity) {
      throw InputError(mention.place, what + " names the " + role + " '" + mention.written +
                                          "', which no loaded GIR file defines");
    }
    return entity;
  }

  static std::string kindWithArticleOf(const std::optional<EntityRef>& entity) {
    return kindWithArticle(entity ? kindOf(*entity) : "fundamental type");
  }

  const ObjectType* parent(const ObjectType& o) const {
    if (o.parent.empty()) return nullptr;
    auto entity = named(o.parent, o.parentMention, "<class>", "parent");
    if (!entity || entity->kind != EntityRef::Kind::Class) {
      throw InputError(o.parentMention.place, "class '" + o.name + "' names the parent '" + o.parentMention.written +
                                                  "', which is " + kindWithArticleOf(entity) + ", not a class");
    }
    return &entity->object();
  }

  // Interfaces have no parent in GIR; one that names a class or an
  // interface anyway is linked to it, and any other name left alone.
  const ObjectType* interfaceParent(const ObjectType& o) const {
    auto entity = model_.lookup(o.parent);
    if (!entity || (entity->kind != EntityRef::Kind::Class && entity->kind != EntityRef::Kind::Interface)) {
      return nullptr;
    }
    return &entity->object();
  }

  const ObjectType* implemented(const ObjectType& o, const std::string& name, const TypeMention& mention) const {
    auto entity = named(name, mention, "<implements>", "type");
    if (!entity || entity->kind != EntityRef::Kind::Interface) {
      throw InputError(mention.place, "class '" + o.name + "' implements '" + mention.written + "', which is " +
                                          kindWithArticleOf(entity) + ", not an interface");
    }
    return &entity->object();
  }

  const ObjectType* prerequisite(const ObjectType& o, const std::string& name, const TypeMention& mention) const {
    auto entity = named(name, mention, "<prerequisite>", "type");
    if (!entity || (entity->kind != EntityRef::Kind::Interface && entity->kind != EntityRef::Kind::Class)) {
      throw InputError(mention.place, "interface '" + o.name + "' names the prerequisite '" + mention.written +
                                          "', which is " + kindWithArticleOf(entity) +
                                          ", not a class or an interface");
    }
    return &entity->object();
  }

  const Model& model_;
};

// The classes, interfaces and aliases, and the links between them: parents,
// interfaces and prerequisites, and every type an alias stands for. The
// model and the emitters follow these links as far as they go, so they must
// not loop.
class LoopCheck {
 public:
  explicit LoopCheck(const Model& model) {
    for (const auto& [nsName, ns] : model.namespaces) {
      const std::string prefix = nsName + ".";
      for (const auto* objects : {&ns->classes, &ns->interfaces}) {
        for (const ObjectType& o : *objects) {
          Node& node = add(prefix + o.name, &o, o.isInterface ? "interface" : "class", o.name, o.place);
          if (o.parentType) node.links.push_back(o.parentType);
          node.links.insert(node.links.end(), o.interfaceTypes.begin(), o.interfaceTypes.end());
          node.links.insert(node.links.end(), o.prerequisiteTypes.begin(), o.prerequisiteTypes.end());
        }
      }
      for (const Alias& a : ns->aliases) {
        if (a.name.empty()) continue;
        Node& node = add(prefix + a.name, &a, "alias", a.name, a.place);
        aliasLinks(a.target, node.links);
      }
    }
  }

  void run() const {
    std::map<const void*, State> states;
    for (const auto& [name, node] : nodes_) {
      if (states[node.entity] == State::Unseen) walkFrom(node, states);
    }
  }

 private:
  enum class State { Unseen, OnPath, Done };
  struct Node {
    std::string qualified;
    const void* entity = nullptr;
    std::string tag;
    std::string name;
    Place place;
    std::vector<const void*> links;
  };
  using Path = std::vector<std::pair<const Node*, std::size_t>>;  // node, index of its next link

  Node& add(const std::string& qualified, const void* entity, const std::string& tag, const std::string& name,
            const Place& place) {
    Node& node = nodes_[qualified];
    node = {qualified, entity, tag, name, place, {}};
    byEntity_[entity] = &node;
    return node;
  }

  static void aliasLinks(const TypeRef& type, std::vector<const void*>& links) {
    if (const EntityRef* entity = type.entity()) links.push_back(entity->entity);
    for (const TypeRef& element : type.elements) aliasLinks(element, links);
  }

  // A depth-first walk with its own stack: the chain of entities may be as
  // long as the files are.
  void walkFrom(const Node& start, std::map<const void*, State>& states) const {
    Path path = {{&start, 0}};
    states[start.entity] = State::OnPath;
    while (!path.empty()) {
      auto& [node, next] = path.back();
      if (next == node->links.size()) {
        states[node->entity] = State::Done;
        path.pop_back();
        continue;
      }
      auto target = byEntity_.find(node->links[next++]);
      if (target == byEntity_.end()) continue;
      State& state = states[target->first];
      if (state == State::OnPath) fail(*target->second, path);
      if (state == State::Unseen) {
        state = State::OnPath;
        path.emplace_back(target->second, 0);
      }
    }
  }

  [[noreturn]] static void fail(const Node& target, const Path& path) {
    std::string chain;
    bool inLoop = false;
    for (const auto& step : path) {
      inLoop = inLoop || step.first == &target;
      if (inLoop) chain += step.first->qualified + " -> ";
    }
    throw InputError(target.place, target.tag + " '" + target.name +
                                       "' leads back to itself through parents, interfaces, prerequisites or alias "
                                       "targets: " +
                                       chain + target.qualified);
  }

  std::map<std::string, Node> nodes_;
  std::map<const void*, const Node*> byEntity_;
};

}  // namespace

bool isFundamentalType(std::string_view name) { return fundamentalTypes.count(name) != 0; }

const EntityRef* Model::linkOf(const std::string& name) const {
  auto found = index_.find(name);
  return found == index_.end() ? nullptr : &found->second;
}

void Model::linkType(TypeRef& type) const {
  type.entity_ = linkOf(type.name);
  for (TypeRef& element : type.elements) linkType(element);
}

void Model::link() {
  for (auto& [name, ns] : namespaces) forEachType(*ns, [this](TypeRef& type) { linkType(type); });
  const ObjectLinker objects(*this);
  for (auto& [name, ns] : namespaces) {
    for (ObjectType& o : ns->classes) objects.link(o);
    for (ObjectType& o : ns->interfaces) objects.link(o);
  }
  LoopCheck(*this).run();
  const EntityRef* root = linkOf(rootObject_.name);
  const bool isObject = root && (root->kind == EntityRef::Kind::Class || root->kind == EntityRef::Kind::Interface);
  rootObject_.type = isObject ? &root->object() : nullptr;
}

TypeRef Model::typeNamed(const std::string& name) const {
  TypeRef type;
  type.name = name;
  type.entity_ = linkOf(name);
  return type;
}

}  // namespace LumoGen

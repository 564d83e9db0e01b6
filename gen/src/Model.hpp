// The in-memory model of the introspection data, after the overrides text has
// been applied. Every emitter reads this model and nothing else.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Diagnostics.hpp"

namespace LumoGen {

struct EntityRef;

enum class Direction { In, Out, InOut };
enum class Transfer { None, Container, Full };
enum class Scope { None, Call, Async, Notified, Forever };

// A type as the GIR writes it. Names of entities are qualified ("Gtk.Widget",
// "Gdk.Rectangle"); fundamental types keep their bare GIR name ("utf8",
// "gint", "none", "GType", "gpointer").
struct TypeRef {
  enum class Kind { Named, Array, Varargs, Callback };
  Kind kind = Kind::Named;
  std::string name;    // entity or fundamental name; for GLib.Array etc. the container name
  std::string cType;   // as written, may be empty
  std::vector<TypeRef> elements;  // array element, list elements, hash table key and value
  // arrays
  int lengthIndex = -1;
  bool zeroTerminated = false;
  int fixedSize = -1;

  bool isNone() const { return kind == Kind::Named && name == "none"; }
  bool isArray() const { return kind == Kind::Array; }
  const TypeRef& element() const { return elements.at(0); }
  // The entity the name stands for, once the model is linked; null for the
  // fundamental types and for the name of a field's own callback.
  const EntityRef* entity() const { return entity_; }

 private:
  friend class Model;
  const EntityRef* entity_ = nullptr;
};

struct Parameter {
  std::string name;
  TypeRef type;
  Direction direction = Direction::In;
  Transfer transfer = Transfer::None;
  bool nullable = false;       // nullable or allow-none
  bool optional = false;       // an out argument the caller may pass as NULL
  bool callerAllocates = false;
  bool skip = false;
  Scope scope = Scope::None;
  int closure = -1;  // index of the user data argument
  int destroy = -1;  // index of the destroy notify argument
  bool isInstance = false;
};

struct Callable {
  enum class Kind { Function, Method, Constructor, VirtualMethod, Callback, Signal };
  Kind kind = Kind::Function;
  std::string name;         // GIR name: "drag_begin", "button-press-event", "TreeModelForeachFunc"
  std::string cIdentifier;  // "gtk_drag_begin"; for callbacks the C typedef
  std::string shadows;
  std::string shadowedBy;
  std::string movedTo;
  std::string invoker;      // virtual methods
  std::string version;
  bool introspectable = true;
  bool ignored = false;  // by the overrides text
  bool throws = false;
  bool deprecated = false;
  std::optional<Parameter> instance;
  std::vector<Parameter> parameters;
  Parameter result;
  std::string doc;
  int line = 0;
  // signals
  std::string when;
  bool detailed = false;
  bool action = false;
  bool noRecurse = false;
  bool noHooks = false;
};

// Why the GIR (or the overrides text) keeps a callable from being bound on
// its own: ignored, shadowed by another (bound under this one's name), moved,
// or not introspectable; empty when none of these holds.
std::string unboundByGir(const Callable& callable);
// The callable as the list of entities left out names it: "method
// Gtk.TreeStore.set (bound as set_valuesv)".
std::string callableEntity(const std::string& kind, const std::string& owner, const Callable& callable);

struct Property {
  std::string name;  // "focus-on-click"
  TypeRef type;
  bool readable = true;
  bool writable = false;
  bool construct = false;
  bool constructOnly = false;
  bool deprecated = false;
  bool introspectable = true;
  Transfer transfer = Transfer::None;
  std::string getter;
  std::string setter;
  std::string doc;
};

struct Field {
  std::string name;
  TypeRef type;
  std::shared_ptr<Callable> callback;  // a function-pointer field
  bool readable = true;
  bool writable = false;
  bool isPrivate = false;
  bool introspectable = true;
  int bits = 0;
  std::string doc;
};

struct Member {
  std::string name;  // GIR member name: "word_char"
  std::int64_t value = 0;
  std::string cIdentifier;
  std::string nick;
  std::string doc;
};

struct Enumeration {
  std::string name;
  std::string cType;
  std::string getType;
  std::string errorDomain;
  bool isFlags = false;
  bool deprecated = false;
  std::vector<Member> members;
  std::vector<Callable> functions;
  std::string doc;
  Place place;
};

struct Constant {
  std::string name;
  std::string value;
  TypeRef type;
  std::string cType;
  bool deprecated = false;
  std::string doc;
  Place place;
};

struct Record {
  std::string name;
  std::string cType;
  std::string getType;
  std::string gtypeStructFor;
  bool isUnion = false;
  bool disguised = false;
  bool opaque = false;
  bool foreign = false;
  bool introspectable = true;
  bool forceVisible = false;
  bool deprecated = false;
  // Whether GLib's boxed copy of it is a reference (BoxedCopies); unset
  // where GLib did not tell.
  std::optional<bool> copiedByReference;
  std::vector<Field> fields;
  std::vector<Callable> constructors;
  std::vector<Callable> methods;
  std::vector<Callable> functions;
  std::string doc;
  int line = 0;
};

// Where a class or an interface names another type, as the GIR writes the
// name: the model's checks quote it so.
struct TypeMention {
  std::string written;
  Place place;
};

// A class or an interface.
struct ObjectType {
  bool isInterface = false;
  std::string name;
  std::string cType;
  std::string parent;  // qualified, empty for a root or an interface
  std::string getType;
  std::string typeStruct;
  bool abstract = false;
  bool final = false;
  bool fundamental = false;  // glib:fundamental: a root of GType's own, not a GObject
  bool deprecated = false;
  bool introspectable = true;
  std::vector<std::string> implements;     // qualified interface names
  std::vector<std::string> prerequisites;  // interfaces: qualified names
  std::vector<Callable> constructors;
  std::vector<Callable> methods;
  std::vector<Callable> functions;
  std::vector<Callable> virtualMethods;
  std::vector<Callable> signals;
  std::vector<Property> properties;
  std::vector<Field> fields;
  std::string doc;
  int line = 0;
  Place place;  // of the element that defines it
  TypeMention parentMention;
  std::vector<TypeMention> implementsMentions;     // one for each of `implements`
  std::vector<TypeMention> prerequisiteMentions;  // one for each of `prerequisites`
  // Set when the model is linked: the parent class (null for a root, and
  // for an interface unless its parent names a class or an interface), and
  // the interfaces and prerequisites, one for each of the names above.
  const ObjectType* parentType = nullptr;
  std::vector<const ObjectType*> interfaceTypes;
  std::vector<const ObjectType*> prerequisiteTypes;
};

struct Alias {
  std::string name;
  std::string cType;
  TypeRef target;
  Place place;
};

// The names C headers declare, as the preprocessor gives them: every word of
// their declarations, and those written before a parenthesis (a function
// they declare or call); both views into the text.
struct DeclaredNames {
  std::string text;
  std::unordered_set<std::string_view> words;
  std::unordered_set<std::string_view> called;
};

struct Namespace {
  std::string name;     // "Gtk"
  std::string version;  // "3.0"
  std::string sharedLibrary;
  std::string symbolPrefix;
  std::string sourceFile;
  std::vector<std::string> includes;   // "Gdk-3.0"
  std::vector<std::string> cIncludes;  // "gtk/gtk.h"
  std::vector<std::string> packages;   // pkg-config's: "gtk+-3.0"
  // What the C headers declare, read when the file is, where the build did
  // not read them; null where they could not be read (or the build did).
  std::shared_ptr<const DeclaredNames> declared;
  std::string cDocsUrl;                // from the overrides text
  std::vector<Alias> aliases;
  std::vector<ObjectType> classes;
  std::vector<ObjectType> interfaces;
  std::vector<Record> records;  // records and unions
  std::vector<Enumeration> enumerations;
  std::vector<Enumeration> bitfields;
  std::vector<Callable> callbacks;
  std::vector<Constant> constants;
  std::vector<Callable> functions;
  std::vector<std::string> functionMacros;  // C preprocessor macros: nothing to call
};

// GIR's basic types ("utf8", "gint", "GType"): no file defines them, and
// types name them unqualified.
bool isFundamentalType(std::string_view name);

// What a qualified name refers to.
struct EntityRef {
  enum class Kind { Class, Interface, Record, Enumeration, Bitfield, Callback, Alias };
  Kind kind;
  const Namespace* ns;
  const void* entity;
  std::string name;  // qualified: "Gtk.Widget"

  const ObjectType& object() const { return *static_cast<const ObjectType*>(entity); }
  const Record& record() const { return *static_cast<const Record*>(entity); }
  const Enumeration& enumeration() const { return *static_cast<const Enumeration*>(entity); }
  const Callable& callback() const { return *static_cast<const Callable*>(entity); }
  const Alias& alias() const { return *static_cast<const Alias*>(entity); }
};

// The reference of a class, an interface or a record of a namespace, as the
// model's links give it, for an emitter that walks the namespace itself.
EntityRef entityRef(const Namespace& ns, const ObjectType& type);
EntityRef entityRef(const Namespace& ns, const Record& record);

// Sets of entities in the order of their qualified names.
struct ByQualifiedName {
  bool operator()(const EntityRef* a, const EntityRef* b) const { return a->name < b->name; }
};
using EntitySet = std::set<const EntityRef*, ByQualifiedName>;

// A class or an interface a walk over the links meets: its qualified name
// and itself (null only for a name from outside the model that it lacks).
struct ObjectLink {
  std::string name;
  const ObjectType* type = nullptr;
};

class Model {
 public:
  // Namespaces by name; the first one added is the one being bound.
  std::map<std::string, std::unique_ptr<Namespace>> namespaces;
  std::string primary;  // "Gtk"

  const Namespace& main() const { return *namespaces.at(primary); }
  const Namespace* find(const std::string& name) const;

  // Builds the name index; call once all namespaces are read.
  void index();
  // Links every type reference to the entity it names, and each class and
  // interface to its parent, interfaces and prerequisites; stops at the
  // first reference of the wrong kind and at a chain of them that loops.
  // Call once, after index(): the namespaces must not change afterwards.
  void link();
  // "Gtk.Widget" -> the class; empty for fundamentals and unknown names.
  // For names from outside the model: its own references are linked.
  std::optional<EntityRef> lookup(const std::string& qualifiedName) const;
  // A type of the given name, linked as a reference the GIR wrote would be.
  TypeRef typeNamed(const std::string& name) const;
  // GObject.Object, the class every interface of GObjects converts to;
  // without a type when no loaded file defines it. Linked by link().
  const ObjectLink& rootObject() const { return rootObject_; }
  // Follows aliases to the type they stand for.
  const TypeRef& resolveAlias(const TypeRef& type) const;

  // The parent chain of a class, nearest first; empty for an interface.
  std::vector<ObjectLink> ancestors(const ObjectType& cls) const;
  // Every interface a class implements, including its ancestors' and the
  // interfaces' prerequisites, in first-seen order.
  std::vector<ObjectLink> allInterfaces(const ObjectType& cls) const;

 private:
  const EntityRef* linkOf(const std::string& name) const;
  void linkType(TypeRef& type) const;

  std::map<std::string, EntityRef> index_;
  ObjectLink rootObject_{"GObject.Object", nullptr};
};

}  // namespace LumoGen

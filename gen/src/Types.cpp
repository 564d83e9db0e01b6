/*
 * Answers what the writers of binding code ask about a GIR entity: its C++ name and header, how
 * its values are held, how its C type is declared, and which other entities a callable or the
 * whole namespace needs. Entities are keyed by qualified names such as "Gtk.Button", split at the
 * first dot. Small fixed tables list the exceptions and are consulted before the general naming or
 * declaration pattern applies. The functions read the Model without changing it, and an empty
 * string or null pointer generally means that the question has no answer for that kind of entity.
 */
#include "Types.hpp"

#include <algorithm>
#include <functional>
#include <map>

#include "Diagnostics.hpp"
#include "HeaderMacros.hpp"
#include "Irregular.hpp"
#include "Naming.hpp"

namespace LumoGen::Types {

// The result serves both as a folder in header paths and as the inline namespace in forward
// declarations, so a change here moves both. The switch has no default, which lets the compiler
// warn when a new family lacks a case.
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

// Unions have no kind of their own: they are records with a flag. An alias has no family, and
// callers turn the nullopt into an empty header or declaration.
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

// Gives "Gtk" for "Gtk.Button" and an empty string for a name without a dot, such as "gint".
// SiblingCollector relies on the empty result to pass over such names.
std::string namespaceOf(const std::string& qualifiedName) {
  const auto dot = qualifiedName.find('.');
  return dot == std::string::npos ? "" : qualifiedName.substr(0, dot);
}

std::string entityOf(const std::string& qualifiedName) {
  const auto dot = qualifiedName.find('.');
  return dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1);
}

namespace {

// Records that a handwritten runtime class stands for. Being a local static, the map is built on
// first use and lives to the end of the program, so the pointers runtimeRecordOf returns into it
// stay valid.
const std::map<std::string, RuntimeRecord>& runtimeRecords() {
  static const std::map<std::string, RuntimeRecord> records = {
      {"GObject.Value", {"Lumo::Base::GValue", "Lumo/Base/GValue.hpp"}},
  };
  return records;
}

}  // namespace

const RuntimeRecord* runtimeRecordOf(const std::string& qualifiedName) {
  auto found = runtimeRecords().find(qualifiedName);
  return found == runtimeRecords().end() ? nullptr : &found->second;
}

std::vector<std::string> runtimeRecordHeaders() {
  std::vector<std::string> headers;
  for (const auto& [name, record] : runtimeRecords()) headers.push_back(record.header);
  return headers;
}

// The table goes first, so "GObject.Value" gives Lumo::Base::GValue and not the name the pattern
// would build from its namespace and entity.
std::string cppName(const std::string& qualifiedName) {
  if (const RuntimeRecord* record = runtimeRecordOf(qualifiedName)) return record->cpp;
  return Naming::cppNamespace(namespaceOf(qualifiedName)) + "::" + Naming::typeName(entityOf(qualifiedName));
}

namespace {

// "Lumo/Gtk/<folder>/Button.hpp" for "Gtk.Button".
std::string headerIn(const std::string& qualifiedName, const std::string& folder) {
  return Naming::headerPath(namespaceOf(qualifiedName), folder, Naming::typeName(entityOf(qualifiedName)));
}

// Counterpart of the overload above for an ObjectLink's type, which carries no entity kind. An
// object type is a class or an interface, so the one flag decides.
Family familyOf(const ObjectType& type) { return type.isInterface ? Family::Interfaces : Family::Objects; }

bool isWrapped(const EntityRef& entity) {
  return entity.kind == EntityRef::Kind::Class || entity.kind == EntityRef::Kind::Interface ||
         entity.kind == EntityRef::Kind::Record;
}

}  // namespace

// Empty for an alias, which has no header of its own; callers must be ready for that.
std::string headerOf(const EntityRef& entity) {
  if (const RuntimeRecord* record = runtimeRecordOf(entity.name)) return record->header;
  auto family = familyOf(entity);
  return family ? headerIn(entity.name, familyFolder(*family)) : "";
}

std::string headerOf(const ObjectLink& link) {
  return link.type ? headerIn(link.name, familyFolder(familyOf(*link.type))) : "";
}

// Picks the "Wrappers" header for a class, interface or record of the primary namespace and falls
// back to headerOf for the rest. With "Gtk" as primary, Gtk.Button is sought under Wrappers, while
// Gdk.Window keeps its family folder, Objects.
std::string wrapperHeaderOf(const Model& model, const EntityRef& entity) {
  if (const RuntimeRecord* record = runtimeRecordOf(entity.name)) return record->header;
  if (!isWrapped(entity) || namespaceOf(entity.name) != model.primary) return headerOf(entity);
  return headerIn(entity.name, "Wrappers");
}

// No kind test is needed here, since a link leads to a class or an interface. An unresolved link
// falls through to headerOf, which gives an empty string.
std::string wrapperHeaderOf(const Model& model, const ObjectLink& link) {
  if (!link.type || namespaceOf(link.name) != model.primary) return headerOf(link);
  return headerIn(link.name, "Wrappers");
}

namespace {

// Adds the wrapped entities a type names, directly or as an element: a list of Gtk.Widget adds
// Gtk.Widget. The alias is resolved first and the recursion follows the resolved type's elements,
// so an alias of a container is looked through as well.
void collectWrapped(const Model& model, const TypeRef& type, EntitySet& entities) {
  const TypeRef& resolved = type.kind == TypeRef::Kind::Named ? model.resolveAlias(type) : type;
  if (const EntityRef* entity = resolved.entity(); resolved.kind == TypeRef::Kind::Named && entity) {
    if (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface ||
        entity->kind == EntityRef::Kind::Record) {
      entities.insert(entity);
    }
  }
  for (const TypeRef& element : resolved.elements) collectWrapped(model, element, entities);
}

// An argument the declaration takes as "const T&" of a wrapper.
bool byReference(const Model& model, const Parameter& parameter) {
  // C++ needs just a forward declaration for a "const T&" parameter. A nullable, out or in-out
  // argument, or a container, does not qualify, and namedByValue then collects its types.
  const TypeRef& type = model.resolveAlias(parameter.type);
  return parameter.direction == Direction::In && !parameter.nullable && type.kind == TypeRef::Kind::Named &&
         type.elements.empty();
}

}  // namespace

// For a method that returns Gtk.Widget and takes a plain Gtk.Button and a nullable Gtk.Window, the
// set holds Widget and Window: Button is passed by reference. The instance parameter is not looked
// at.
EntitySet namedByValue(const Model& model, const Callable& callable) {
  EntitySet entities;
  collectWrapped(model, callable.result.type, entities);
  for (const Parameter& parameter : callable.parameters) {
    if (!byReference(model, parameter)) collectWrapped(model, parameter.type, entities);
  }
  return entities;
}

namespace {

void collectRecords(const Model& model, const TypeRef& type, EntitySet& records) {
  EntitySet wrapped;
  collectWrapped(model, type, wrapped);
  for (const EntityRef* entity : wrapped) {
    if (entity->kind == EntityRef::Kind::Record) records.insert(entity);
  }
}

}  // namespace

// Gathers records that travel from C to the C++ caller: through the result, through out and in-out
// parameters, and through the arguments C passes to a callback the callable takes.
EntitySet recordsGiven(const Model& model, const Callable& callable) {
  EntitySet records;
  collectRecords(model, callable.result.type, records);
  for (const Parameter& parameter : callable.parameters) {
    if (parameter.direction != Direction::In) collectRecords(model, parameter.type, records);
    // A callback's parameters run the other way: what goes into the callback comes out of C. That
    // is why this holds even for an In parameter, and why the alias is resolved before the kind is
    // tested.
    const EntityRef* named = model.resolveAlias(parameter.type).entity();
    if (named && named->kind == EntityRef::Kind::Callback) {
      const EntitySet handed = recordsHandedTo(model, named->callback());
      records.insert(handed.begin(), handed.end());
    }
  }
  return records;
}

// Mirror of recordsGiven: here In and InOut parameters count, as the callback receives them. The
// callback's result is left out because it goes back to C.
EntitySet recordsHandedTo(const Model& model, const Callable& callback) {
  EntitySet records;
  for (const Parameter& parameter : callback.parameters) {
    if (parameter.direction != Direction::Out) collectRecords(model, parameter.type, records);
  }
  return records;
}

namespace {

// Walks the signatures, fields and properties of the main namespace and gathers the qualified
// names of entities from other namespaces. type and named handle what a signature mentions;
// closeOver and linked then follow parents, interfaces and prerequisites, because a class needs
// those of its relatives too.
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
  // A name without a namespace belongs to no sibling, so the empty case must be ruled out before
  // the comparison with the primary one.
  bool sibling(const std::string& qualified) const {
    const std::string ns = namespaceOf(qualified);
    return !ns.empty() && ns != model_.primary;
  }

  // An entity a type names: one of a sibling namespace is used, unless it
  // is an alias, which stands for its target.
  void named(const std::string& qualified, const EntityRef* entity) {
    if (!entity) return;
    if (sibling(qualified)) {
      if (entity->kind == EntityRef::Kind::Alias) {
        type(entity->alias().target);
        return;
      }
      used_.insert(qualified);
    }
    // Done for entities of the primary namespace too: they are not recorded themselves, but a
    // parent or interface further up may belong to a sibling.
    if (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface) {
      closeOver(entity->object());
    }
  }

  // A parent, an interface or a prerequisite.
  void linked(const std::string& qualified, const ObjectType* o) {
    // Null ends the climb at a class without a parent, and also where the link was not resolved.
    if (!o) return;
    if (sibling(qualified)) used_.insert(qualified);
    closeOver(*o);
  }

  // Parents and interfaces of a class, prerequisites of an interface, and
  // the class every interface of GObjects converts to (parentTypes); each
  // class and interface once, however often it is named.
  void closeOver(const ObjectType& o) {
    // The type is marked before its relatives are visited, so a cycle ends here: the root object
    // can be reached again from an interface it leads to.
    if (!closed_.insert(&o).second) return;
    linked(o.parent, o.parentType);
    // Names and resolved types are parallel lists: implements[i] belongs to interfaceTypes[i], and
    // likewise for prerequisites below. They must have the same length.
    for (std::size_t i = 0; i < o.implements.size(); ++i) linked(o.implements[i], o.interfaceTypes[i]);
    for (std::size_t i = 0; i < o.prerequisites.size(); ++i) linked(o.prerequisites[i], o.prerequisiteTypes[i]);
    if (holdingOf(o) == Holding::Interface) linked(model_.rootObject().name, model_.rootObject().type);
  }

  void type(const TypeRef& t) {
    if (t.kind == TypeRef::Kind::Named) named(t.name, t.entity());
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
    // A field holding a function pointer carries its own signature, whose types count as used just
    // like those of a method.
    if (f.callback) callable(*f.callback);
  }

  void object(const ObjectType& o) {
    closeOver(o);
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
  // Types already closed over, by address, so the model's object types must not move during the
  // walk.
  std::set<const ObjectType*> closed_;
};

}  // namespace

std::set<std::string> siblingEntitiesUsed(const Model& model) { return SiblingCollector(model).run(); }

const std::vector<std::string>& siblingCallbackTypes() {
  static const std::vector<std::string> types = {"GObject.Callback", "Gio.AsyncReadyCallback"};
  return types;
}

// With "Gtk" as primary, the callbacks of Gtk and the two listed names give true, while
// "GLib.SourceFunc" gives false.
bool callbackTypeWritten(const Model& model, const std::string& qualifiedName) {
  const auto& siblings = siblingCallbackTypes();
  return namespaceOf(qualifiedName) == model.primary ||
         std::find(siblings.begin(), siblings.end(), qualifiedName) != siblings.end();
}

namespace {

// Containers and fundamentals the binding converts instead of wrapping.
const std::set<std::string> unboundRecords = {"GLib.List",      "GLib.SList", "GLib.HashTable", "GLib.Array",
                                              "GLib.PtrArray",  "GLib.ByteArray", "GLib.Variant", "GLib.Error",
                                              "GObject.Closure", "GObject.TypeClass", "GObject.TypeInstance",
                                              "GObject.TypeInterface", "GObject.ObjectClass",
                                              "GObject.InitiallyUnownedClass"};

// A prefix test on the C type: rfind from position 0 can match just at the start. A Gdk record
// that has a get_type function does not count, and so can be held as Boxed.
bool isGdkEvent(const std::string& qualified, const Record& r) {
  return namespaceOf(qualified) == "Gdk" && r.getType.empty() && r.cType.rfind("GdkEvent", 0) == 0;
}

}  // namespace

Holding holdingOf(const ObjectType& type) {
  if (type.isInterface) {
    // Interfaces flagged as having plain implementors are kept apart, because callers such as
    // closeOver and parentTypes add the root object just for Holding::Interface.
    return Irregular::of(type.cType).plainImplementors ? Holding::PlainInterface : Holding::Interface;
  }
  // Fundamental types other than GObject (GParamSpec and its kin), and
  // those with no C structure, whose values are no instances (GstFraction).
  const bool noInstances = type.getType == "intern" || (type.fundamental && type.cType.empty());
  return noInstances ? Holding::Unbound : Holding::Object;
}

Holding holdingOf(const ObjectLink& link) { return link.type ? holdingOf(*link.type) : Holding::Unbound; }

// The order of the record tests decides the outcome. Listed records, class structures and records
// without a C type are sorted out first, as a listed one with a get_type would otherwise become
// Boxed. A usable get_type then outweighs the fields. Enumerations, flags, callbacks and aliases
// are values or stand for others, so they are Unbound.
Holding holdingOf(const EntityRef& entity) {
  switch (entity.kind) {
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface: return holdingOf(entity.object());
    case EntityRef::Kind::Record: {
      const Record& r = entity.record();
      if (unboundRecords.count(entity.name) != 0 || !r.gtypeStructFor.empty() || r.cType.empty()) {
        return Holding::Unbound;
      }
      if (!r.getType.empty() && r.getType != "intern") return Holding::Boxed;
      // Must precede the opaque test, so that an event record without fields, or one marked
      // disguised or opaque, is still Plain.
      if (isGdkEvent(entity.name, r)) return Holding::Plain;
      if (r.fields.empty() || r.disguised || r.opaque) return Holding::Opaque;
      return Holding::Plain;
    }
    default:
      return Holding::Unbound;
  }
}

// Code templates for types the runtime wraps by hand, with "$" where the expression goes. The last
// template of an entry yields a pointer with a reference or copy of its own, the one before it a
// borrowed pointer. An empty template, as for GObject.ParamSpec, means there is no such form.
// GLib.Variant, GObject.Closure and GLib.Error are Unbound to holdingOf, so this table must be
// asked separately.
const RuntimeWrapper* runtimeWrapperOf(const std::string& qualifiedName) {
  static const std::map<std::string, RuntimeWrapper> wrappers = {
      {"GLib.Variant",
       {"Lumo::Base::GVariant", "::GVariant", "Lumo/Base/GVariant.hpp", "Lumo::Base::newGVariantFromPtr($)",
        "Lumo::Base::wrapGVariantPtr($)", "Lumo::Base::unsafeManagedPtrGetPtr($)",
        "::g_variant_ref(Lumo::Base::unsafeManagedPtrGetPtr($))"}},
      {"GObject.Closure",
       {"Lumo::Base::GClosure", "::GClosure", "Lumo/Base/GClosure.hpp", "Lumo::Base::newGClosureFromPtr($)",
        "Lumo::Base::wrapGClosure($)", "Lumo::Base::unsafeManagedPtrGetPtr($)",
        "::g_closure_ref(Lumo::Base::unsafeManagedPtrGetPtr($))"}},
      {"GObject.ParamSpec",
       {"Lumo::Base::GParamSpec", "::GParamSpec", "Lumo/Base/GParamSpec.hpp", "Lumo::Base::newGParamSpecFromPtr($)",
        "", "Lumo::Base::unsafeManagedPtrGetPtr($)",
        "::g_param_spec_ref(Lumo::Base::unsafeManagedPtrGetPtr($))"}},
      // GError is an exception owning its C error: copies are g_error_copy.
      {"GLib.Error",
       {"Lumo::Base::GError", "::GError", "Lumo/Base/GError.hpp", "Lumo::Base::GError(::g_error_copy($))",
        "Lumo::Base::GError($)", "($).get()", "::g_error_copy(($).get())"}},
  };
  auto found = wrappers.find(qualifiedName);
  return found == wrappers.end() ? nullptr : &found->second;
}

bool isPointerValue(const std::string& qualifiedName) { return qualifiedName == "Gdk.Atom"; }

// GdkAtom is itself a pointer typedef, so the wrapper is written over the structure behind it:
// "GdkAtom" becomes "_GdkAtom", and a pointer to that is a GdkAtom again.
std::string wrappedCType(const std::string& qualifiedName, const std::string& cType) {
  return isPointerValue(qualifiedName) ? "_" + cType : cType;
}

bool declaredOutsideGtkHeader(const EntityRef& entity) {
  // The kind is tested first because object() suits classes and interfaces alone. A class without
  // a C type counts as undeclared whatever its name.
  if (entity.kind == EntityRef::Kind::Class && entity.object().cType.empty()) return true;
  static const std::set<std::string> outside = {"Gtk.Plug",          "Gtk.Socket",
                                                "Gtk.PlugAccessible", "Gtk.SocketAccessible",
                                                // in headers that gtk-a11y.h leaves out
                                                "Gtk.HeaderBarAccessible", "Gtk.FileChooserWidgetAccessible"};
  return outside.count(entity.name) != 0;
}

// Judges by type and name together: "len" and "text_length" mean bytes, "n_chars" means
// characters, and "n_bytes" means neither. The type name is compared as written, without resolving
// aliases, so a length of another integer type gives None.
TextLength textLengthOf(const Parameter& length) {
  static const std::set<std::string> integers = {"gint", "guint", "gssize", "gsize"};
  if (length.type.isArray() || integers.count(length.type.name) == 0) return TextLength::None;
  const std::string& name = length.name;
  auto endsWith = [&](const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (name == "len" || name == "length" || endsWith("_length")) return TextLength::Bytes;
  if (name.rfind("n_", 0) == 0 && endsWith("chars")) return TextLength::Characters;
  return TextLength::None;
}

// A function-like macro expands just when its name is followed directly by an opening parenthesis,
// so "(::g_object_ref)" names the function even where a macro shares its name. The plain form is
// kept for namespaces whose headers have all been read.
std::string calledCFunction(const Namespace& ns, const std::string& cIdentifier) {
  return HeaderMacros::readAll(ns.cIncludes) ? "::" + cIdentifier : "(::" + cIdentifier + ")";
}

// Uses the best knowledge at hand: the headers if they were all read, else the namespace's own
// list of declared functions. With neither, the function is taken to be declared, so nothing is
// dropped for lack of information.
bool declaredByItsHeaders(const Namespace& ns, const std::string& cIdentifier) {
  if (HeaderMacros::readAll(ns.cIncludes)) return HeaderMacros::declaresFunction(cIdentifier);
  return !ns.declared || ns.declared->called.count(cIdentifier) != 0;
}

std::string cTypeOf(const EntityRef& entity) {
  switch (entity.kind) {
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface: {
      // A private class has no C type of its own in the GIR; its instance
      // structure keeps the usual name.
      const ObjectType& o = entity.object();
      // For a private class "Foo" of namespace "Gtk" this gives "GtkFoo". It joins the namespace
      // name, not a C prefix, to the class name.
      return o.cType.empty() ? entity.ns->name + o.name : o.cType;
    }
    case EntityRef::Kind::Record: return entity.record().cType;
    case EntityRef::Kind::Enumeration:
    case EntityRef::Kind::Bitfield: return entity.enumeration().cType;
    default: return "";
  }
}

namespace {

// The namespaces whose C types GTK's API names: the generator knows how
// their headers declare them.
bool declarationsKnown(const std::string& ns) {
  // Outside this list cForwardDeclaration gives no text, and cDeclarationOf includes headers
  // instead.
  static const std::set<std::string> known = {"Atk", "GLib", "GObject", "Gdk", "GdkPixbuf", "Gio", "Gtk", "Pango",
                                              "cairo"};
  return known.count(ns) != 0;
}

// Their C types that their headers declare otherwise than by the pattern:
// the declaration, or empty for those that can only be named through the
// headers (a pointer typedef, a typedef of an untagged structure).
const std::map<std::string, std::string>& declaredOtherwise() {
  // An empty value differs from a missing entry: a missing one lets the pattern apply, an empty
  // one stops it and sends cDeclarationOf to the headers. "GLib.IConv" is such a case.
  static const std::map<std::string, std::string> declarations = {
      {"Gdk.Atom", "typedef struct _GdkAtom* GdkAtom;"},
      {"GObject.InitiallyUnowned", "typedef struct _GObject GInitiallyUnowned;"},
      {"GObject.InitiallyUnownedClass", "typedef struct _GObjectClass GInitiallyUnownedClass;"},
      {"Gdk.Rectangle", "typedef struct _cairo_rectangle_int GdkRectangle;"},
      {"cairo.Path", "typedef struct cairo_path cairo_path_t;"},
      {"GLib.SequenceIter", "typedef struct _GSequenceNode GSequenceIter;"},
      {"GLib.IConv", ""},
      {"GLib.TestCase", ""},
      {"GLib.TestConfig", ""},
      {"GLib.TestLogBuffer", ""},
      {"GLib.TestLogMsg", ""},
      {"GLib.TestSuite", ""},
      {"GObject.WeakRef", ""},
      {"Gio.ListStoreClass", ""},
      {"Gtk.FileChooserNativeClass", ""},
      {"Gtk.ThemingEnginePrivate", ""},
  };
  return declarations;
}

}  // namespace

// The text may meet the real header in one translation unit. C++ allows a typedef to be repeated
// when it names the same type, so the tag must match the header's exactly; hence the table of
// exceptions before the pattern. GtkButton gives "typedef struct _GtkButton GtkButton;".
std::string cForwardDeclaration(const EntityRef& entity) {
  const std::string cType = cTypeOf(entity);
  const std::string& name = entity.name;
  if (cType.empty() || !declarationsKnown(namespaceOf(name))) return "";
  const auto otherwise = declaredOtherwise().find(name);
  if (otherwise != declaredOtherwise().end()) return otherwise->second;
  // A structure whose C name is its tag ("_GtkMountOperationHandlerIface").
  if (cType[0] == '_') return "struct " + cType + ";";
  const bool isUnion = entity.kind == EntityRef::Kind::Record && entity.record().isUnion;
  std::string tag = "_" + cType;
  // cairo names its structures without the "_t" of the type.
  if (namespaceOf(name) == "cairo" && tag.size() > 2 && tag.compare(tag.size() - 2, 2, "_t") == 0) {
    tag.resize(tag.size() - 2);
  }
  return std::string("typedef ") + (isUnion ? "union " : "struct ") + tag + " " + cType + ";";
}

// Prefers a single forward declaration, which spares the reader of the generated code a full
// header. Otherwise it gives one include line for each header of the entity's namespace, or of the
// main namespace if its own lists none. An entity without a C type needs no lines.
std::vector<std::string> cDeclarationOf(const Model& model, const EntityRef& entity) {
  const std::string cType = cTypeOf(entity);
  if (cType.empty()) return {};
  std::string forward = cForwardDeclaration(entity);
  if (!forward.empty()) return {std::move(forward)};
  const std::vector<std::string>& headers =
      entity.ns->cIncludes.empty() ? model.main().cIncludes : entity.ns->cIncludes;
  if (headers.empty()) {
    const bool isObject = entity.kind == EntityRef::Kind::Class || entity.kind == EntityRef::Kind::Interface;
    // The error is handed on and not thrown here, so the caller gets an empty list and carries on
    // with the next entity.
    deferUndeclared(InputError(entity.ns->sourceFile, isObject ? entity.object().line : entity.record().line,
                     "the C type " + cType + " of " + entity.name +
                         " has no declaration the generator can write, and neither its file nor that of the "
                         "namespace bound names a C header (<c:include>) that declares it"));
    return {};
  }
  std::vector<std::string> lines;
  for (const std::string& header : headers) lines.push_back("#include <" + header + ">");
  // A private class has no C type in its headers either: its instance
  // structure is declared under the usual name. (An interface without one
  // keeps what its headers make of the name: Cogl's is a void.)
  if (entity.kind == EntityRef::Kind::Class && entity.object().cType.empty()) {
    lines.push_back("typedef struct _" + cType + " " + cType + ";");
  }
  return lines;
}

// Joins the fixed headers with those of the main namespace and of the given one; a namespace the
// model does not know adds nothing. The set drops duplicates and orders the includes by name.
std::set<std::string> unitCHeaders(const Model& model, const std::string& ns, bool withX11) {
  std::set<std::string> headers = {"cairo-gobject.h", "gtk/gtk-a11y.h", "gtk/gtk.h"};
  headers.insert(model.main().cIncludes.begin(), model.main().cIncludes.end());
  if (const Namespace* own = model.find(ns)) headers.insert(own->cIncludes.begin(), own->cIncludes.end());
  // Comes after both inserts, since either namespace may list the X11 header.
  if (!withX11) headers.erase("gtk/gtkx.h");
  return headers;
}

namespace {

// The inline namespace must be the one the class is defined in, else this would declare a second,
// unrelated class and make the plain name ambiguous.
std::string cppForwardIn(const std::string& qualifiedName, Family family) {
  return "namespace " + Naming::cppNamespace(namespaceOf(qualifiedName)) + " { inline namespace " +
         familyFolder(family) + " { class " + Naming::typeName(entityOf(qualifiedName)) + "; } }";
}

}  // namespace

std::string cppForwardDeclaration(const EntityRef& entity) {
  if (const RuntimeRecord* record = runtimeRecordOf(entity.name)) {
    // Splits at the last "::", so Lumo::Base::GValue gives the namespace Lumo::Base and the class
    // GValue. Runtime classes have no family folder and so no inline namespace.
    const auto last = record->cpp.rfind("::");
    return "namespace " + record->cpp.substr(0, last) + " { class " + record->cpp.substr(last + 2) + "; }";
  }
  auto family = familyOf(entity);
  return family ? cppForwardIn(entity.name, *family) : "";
}

std::string cppForwardDeclaration(const ObjectLink& link) {
  return link.type ? cppForwardIn(link.name, familyOf(*link.type)) : "";
}

// Lists the types an entity converts to, in order of discovery and without repeats: for a class
// its ancestors and then the interfaces, for an interface its prerequisites with their own
// ancestry. Other kinds give an empty list. The seen set starts with the entity's own name, so it
// cannot appear among its parents.
std::vector<ObjectLink> parentTypes(const Model& model, const EntityRef& entity) {
  std::vector<ObjectLink> result;
  std::set<std::string> seen = {entity.name};
  auto add = [&](const ObjectLink& link) {
    if (seen.insert(link.name).second) result.push_back(link);
  };
  auto addAncestry = [&](const ObjectType& cls) {
    for (const ObjectLink& a : model.ancestors(cls)) add(a);
    for (const ObjectLink& i : model.allInterfaces(cls)) add(i);
  };
  if (entity.kind == EntityRef::Kind::Class) {
    addAncestry(entity.object());
    return result;
  }
  if (entity.kind != EntityRef::Kind::Interface) return result;
  // Prerequisites are classes and interfaces, linked so when the model was built.
  std::function<void(const ObjectType&)> prerequisitesOf = [&](const ObjectType& o) {
    for (std::size_t i = 0; i < o.prerequisites.size(); ++i) {
      const ObjectType& prerequisite = *o.prerequisiteTypes[i];
      add({o.prerequisites[i], &prerequisite});
      if (prerequisite.isInterface) {
        prerequisitesOf(prerequisite);
      } else {
        addAncestry(prerequisite);
      }
    }
  };
  prerequisitesOf(entity.object());
  // Every interface of GObjects converts to the one class they all descend from.
  if (holdingOf(entity) == Holding::Interface) add(model.rootObject());
  return result;
}

bool isReferenceCounted(const Record& record) {
  // The instance is kept apart from the parameters, so a plain ref method has an empty parameter
  // list. One that takes arguments does not count.
  return std::any_of(record.methods.begin(), record.methods.end(),
                     [](const Callable& m) { return m.name == "ref" && m.parameters.empty(); });
}

// GLib's answer where it gave one (BoxedCopies: cairo's records have no
// ref method in their GIR file, and a record's ref method says nothing of
// the copy its boxed type makes), else the GIR's ref method.
bool sharedByCopies(const Record& record) { return record.copiedByReference.value_or(isReferenceCounted(record)); }

std::string referenceCountedMember(const Record& record) {
  // Nothing is written for a record that is really copied, so code reading this member must treat
  // its absence as false.
  if (!sharedByCopies(record)) return "";
  return "  // Copied by a reference: copies of the wrapper share the record, which\n"
         "  // whoever holds it keeps.\n"
         "  static constexpr bool referenceCounted = true;\n";
}

// The remark after the deletion is part of the generated text, placed on the line a compiler
// points to when someone declares the wrapper without a value.
std::string deletedDefaultConstructor(const std::string& className) {
  return "  " + className +
         "() = delete;  // made by its constructor functions or given by GTK, as in C: give a member its object "
         "where it is declared, or keep a std::optional\n";
}

}  // namespace LumoGen::Types

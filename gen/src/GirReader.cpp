/*
 * Loads GIR files, checks them against each other and turns a document into the model's Namespace.
 * loadWithIncludes follows the include elements and returns the requested document first, an order
 * checkReferences relies on. checkReferences looks at all documents together, since a type may be
 * defined in another file than the one that names it. readNamespace maps a single document through
 * Reader, then qualifies local type names in a second pass, once the whole namespace is known.
 * Faults are raised as InputError at the place GirDocument reports, so one caused by the overrides
 * text points at its line there.
 */
#include "GirReader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "Diagnostics.hpp"
#include "ModelWalk.hpp"
#include "NameChecks.hpp"

namespace LumoGen {

namespace {

// The fallback applies only when the attribute is absent. A present attribute is true for "1" or
// "true" and false for anything else, so introspectable="0" overrides a fallback of true.
bool flag(pugi::xml_node node, const char* name, bool fallback = false) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  return std::strcmp(attribute.value(), "1") == 0 || std::strcmp(attribute.value(), "true") == 0;
}

// A missing attribute gives an empty string, the same as an empty one. Callers that must have a
// value use Reader::required instead.
std::string text(pugi::xml_node node, const char* name) { return node.attribute(name).value(); }

// A whole decimal number, as GIR writes its indices, sizes and widths: a
// sign, a fraction, an exponent, a base or anything after the digits is
// refused rather than read as the number before it.
int integer(const GirDocument& doc, pugi::xml_node node, const char* name, int fallback) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that does not fit, so for "7x" the end pointer stands at
  // the x and the value is refused. A number too large for int sets the error code, and an empty
  // attribute is refused too: only an absent one gets the fallback.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw InputError(doc.placeOfAttribute(node, name),
                     std::string("attribute '") + name + "' is not an integer: '" + attribute.value() + "'");
  }
  return value;
}

// The parameters of a callable and its result, each with the index its
// parameter has (-1 for the result).
std::vector<std::pair<pugi::xml_node, int>> argumentsOf(pugi::xml_node callable) {
  // Only "parameter" elements are numbered. The instance parameter is passed over, so index 0 is
  // the first argument after the receiver, which is also how Callable::parameters is laid out.
  std::vector<std::pair<pugi::xml_node, int>> arguments;
  if (pugi::xml_node result = callable.child("return-value")) arguments.emplace_back(result, -1);
  int index = 0;
  for (pugi::xml_node param : callable.child("parameters").children("parameter")) {
    arguments.emplace_back(param, index++);
  }
  return arguments;
}

// User data, destroy notifications and array lengths name other parameters
// of the same callable by index: an index past the list would be read as a
// parameter that is not there, an array that is its own length has none, and
// a parameter that is its own destroy notification leaves the signature.
void checkArgumentIndices(const GirDocument& doc, pugi::xml_node callable) {
  const auto arguments = argumentsOf(callable);
  // The result is in the list but is no parameter, so it is taken off the count. A callable with a
  // result and two parameters has count 2 and accepts the indices 0 and 1.
  const int count = static_cast<int>(arguments.size()) - (callable.child("return-value") ? 1 : 0);
  // Returns the index when it is in range. -1 stands for an absent attribute and passes.
  auto indexIn = [&](pugi::xml_node node, const char* name) {
    const int index = integer(doc, node, name, -1);
    if (index >= -1 && index < count) return index;
    throw InputError(doc.placeOfAttribute(node, name), std::string("'") + name + "' names parameter " +
                                                           std::to_string(index) + ", but the callable has " +
                                                           std::to_string(count));
  };
  auto refuseOwn = [&](pugi::xml_node node, const char* name, int index, int own) {
    // The result has the own index -1, so the test for a negative index must come first: without
    // it, a result with no length attribute would be refused as naming itself.
    if (index < 0 || index != own) return;
    throw InputError(doc.placeOfAttribute(node, name), std::string("'") + name + "' names parameter " +
                                                           std::to_string(index) + ", the parameter itself");
  };
  for (const auto& [argument, own] : arguments) {
    // For closure only the range is checked here. Whether it may name its own parameter depends on
    // the argument being a callback, which ArgumentKindCheck decides.
    indexIn(argument, "closure");
    refuseOwn(argument, "destroy", indexIn(argument, "destroy"), own);
    // The search goes down through nested types, so an array inside another type is checked as
    // well. Its length is compared with the index of the parameter that holds it.
    for (pugi::xpath_node array : argument.select_nodes(".//array")) {
      refuseOwn(array.node(), "length", indexIn(array.node(), "length"), own);
    }
  }
}

// Maps one document to a Namespace without changing the document. It keeps a reference, so the
// document must outlive the reader. Names inside type references stay as written here;
// qualifyLocalNames completes them afterwards.
class Reader {
 public:
  explicit Reader(const GirDocument& doc) : doc_(doc) {}

  std::unique_ptr<Namespace> run() {
    auto ns = std::make_unique<Namespace>();
    pugi::xml_node root = doc_.ns();
    ns->name = text(root, "name");
    ns->version = text(root, "version");
    ns->sharedLibrary = text(root, "shared-library");
    ns->symbolPrefix = text(root, "c:symbol-prefixes");
    ns->sourceFile = doc_.path();
    // Set before the loop over the children, because readObject qualifies parents and interfaces
    // with it at once.
    prefix_ = ns->name;
    for (pugi::xml_node include : doc_.repository().children("include")) {
      ns->includes.push_back(text(include, "name") + "-" + text(include, "version"));
    }
    for (pugi::xml_node include : doc_.repository().children("c:include")) {
      ns->cIncludes.push_back(text(include, "name"));
    }
    for (pugi::xml_node package : doc_.repository().children("package")) {
      ns->packages.push_back(text(package, "name"));
    }
    // Each element goes to the list for its kind, in document order within that list. Tags not
    // handled below are passed over without an error.
    for (pugi::xml_node node : root.children()) {
      const std::string tag = node.name();
      if (tag == "alias") {
        ns->aliases.push_back({text(node, "name"), text(node, "c:type"), readType(node), doc_.placeOf(node)});
      } else if (tag == "class") {
        ns->classes.push_back(readObject(node, false));
      } else if (tag == "interface") {
        ns->interfaces.push_back(readObject(node, true));
      } else if (tag == "record" || tag == "union") {
        ns->records.push_back(readRecord(node, tag == "union"));
      } else if (tag == "enumeration") {
        ns->enumerations.push_back(readEnumeration(node, false));
      } else if (tag == "bitfield") {
        ns->bitfields.push_back(readEnumeration(node, true));
      } else if (tag == "callback") {
        ns->callbacks.push_back(readCallable(node, Callable::Kind::Callback));
      } else if (tag == "constant") {
        ns->constants.push_back(readConstant(node));
      } else if (tag == "function" && named(node)) {
        ns->functions.push_back(readCallable(node, Callable::Kind::Function));
      } else if (tag == "function-macro") {
        ns->functionMacros.push_back(text(node, "name"));
      }
    }
    return ns;
  }

 private:
  // Whether the callable has a name the binding can give it: one that
  // begins with a digit ("2d") is valid GIR that no C++ name can hold, and
  // is left out.
  bool named(pugi::xml_node callable) const {
    // An empty name passes here, so that readCallable can decide whether it is allowed: it refuses
    // one only on an introspectable callable. The cast keeps a byte above 127 from reaching
    // isdigit as a negative value.
    const std::string_view name = callable.attribute("name").value();
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) == 0) return true;
    // A callable directly in the namespace has no owner part. A method "2d" of the class Foo in
    // Gtk is recorded as "method Gtk.Foo.2d", a function as "function Gtk.2d".
    const std::string owner = callable.parent() == doc_.ns() ? "" : text(callable.parent(), "name") + ".";
    leaveOut(std::string(callable.name()) + " " + doc_.namespaceName() + "." + owner + std::string(name),
             "its name begins with a digit, which no C++ name can");
    return false;
  }

  // Marked as never returning, so a function such as scopeOf can end on it without a return value.
  [[noreturn]] void fail(pugi::xml_node node, const std::string& reason) const {
    throw InputError(doc_.placeOf(node), reason);
  }

  // An attribute that is present but empty counts as missing. The place asked for is the
  // attribute's, so if the overrides text deleted it, the error names that line.
  std::string required(pugi::xml_node node, const char* name) const {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute || *attribute.value() == '\0') {
      throw InputError(doc_.placeOfAttribute(node, name),
                       std::string("<") + node.name() + "> lacks the attribute '" + name + "'");
    }
    return attribute.value();
  }

  // Unqualified entity names refer to this namespace; fundamentals are
  // qualified later, once every name of the namespace is known.
  std::string qualify(const std::string& name) const {
    // An empty name stays empty, which keeps a class without a parent from getting the parent
    // "Gtk.". A name with a dot is qualified already.
    if (name.empty() || name.find('.') != std::string::npos) return name;
    return prefix_ + "." + name;
  }

  std::string doc(pugi::xml_node node) const { return node.child("doc").text().get(); }

  // Builds the type together with its element types by calling itself on nested type and array
  // children. A list of strings becomes a named type with one entry in elements; a hash table has
  // its key and value types there, in document order.
  TypeRef readTypeNode(pugi::xml_node node) const {
    TypeRef type;
    const std::string tag = node.name();
    if (tag == "type") {
      type.kind = TypeRef::Kind::Named;
      type.name = text(node, "name");
      type.cType = text(node, "c:type");
      for (pugi::xml_node child : node.children()) {
        const std::string childTag = child.name();
        if (childTag == "type" || childTag == "array") type.elements.push_back(readTypeNode(child));
      }
    } else if (tag == "array") {
      type.kind = TypeRef::Kind::Array;
      type.name = text(node, "name");
      type.cType = text(node, "c:type");
      // The index is only stored here; checkArgumentIndices tests it against the parameter list
      // when the callable has been read.
      type.lengthIndex = integer(doc_, node, "length", -1);
      type.fixedSize = integer(doc_, node, "fixed-size", -1);
      // Arrays without a length or fixed size are NULL-terminated unless the GIR says otherwise.
      const bool defaultTerminated = type.lengthIndex < 0 && type.fixedSize < 0 && type.name.empty();
      // An explicit attribute wins over the default in both directions. An array with length="1"
      // and no zero-terminated attribute is read as not terminated, and with zero-terminated="1"
      // as terminated while keeping its length index.
      type.zeroTerminated = flag(node, "zero-terminated", defaultTerminated);
      for (pugi::xml_node child : node.children()) {
        const std::string childTag = child.name();
        if (childTag == "type" || childTag == "array") type.elements.push_back(readTypeNode(child));
      }
      if (type.elements.empty()) fail(node, "<array> without an element type");
    } else if (tag == "varargs") {
      type.kind = TypeRef::Kind::Varargs;
    } else if (tag == "callback") {
      type.kind = TypeRef::Kind::Callback;
      type.name = text(node, "name");
    }
    return type;
  }

  // Takes the first child that describes a type and passes over others, such as the documentation.
  // With no such child the result is a type named "none", so callers always get a usable TypeRef.
  // A callback child is not looked for: readField handles it itself.
  TypeRef readType(pugi::xml_node parent) const {
    for (pugi::xml_node child : parent.children()) {
      const std::string tag = child.name();
      if (tag == "type" || tag == "array" || tag == "varargs") return readTypeNode(child);
    }
    TypeRef none;
    none.name = "none";
    return none;
  }

  // Any value other than "full" and "container", and a missing attribute, reads as None. Unlike
  // scopeOf, this does not refuse unknown values.
  static Transfer transferOf(pugi::xml_node node) {
    const std::string value = node.attribute("transfer-ownership").value();
    if (value == "full") return Transfer::Full;
    if (value == "container") return Transfer::Container;
    return Transfer::None;
  }

  // No attribute means no scope, while an unknown word is an error.
  Scope scopeOf(pugi::xml_node node) const {
    const std::string value = node.attribute("scope").value();
    if (value.empty()) return Scope::None;
    if (value == "call") return Scope::Call;
    if (value == "async") return Scope::Async;
    if (value == "notified") return Scope::Notified;
    if (value == "forever") return Scope::Forever;
    fail(node, "unknown scope '" + value + "'");
  }

  // Reads parameters, instance parameters and results alike. The element's tag tells them apart: a
  // result may have no name, the other two must.
  Parameter readParameter(pugi::xml_node node) const {
    Parameter p;
    p.name = std::strcmp(node.name(), "return-value") == 0 ? std::string() : required(node, "name");
    p.type = readType(node);
    const std::string direction = node.attribute("direction").value();
    // GIR leaves the direction out for plain input arguments, so an absent attribute means in.
    if (direction.empty() || direction == "in") {
      p.direction = Direction::In;
    } else if (direction == "out") {
      p.direction = Direction::Out;
    } else if (direction == "inout") {
      p.direction = Direction::InOut;
    } else {
      fail(node, "unknown direction '" + direction + "'");
    }
    p.transfer = transferOf(node);
    p.nullable = flag(node, "nullable") || flag(node, "allow-none");
    // allow-none has two meanings. On an input argument it says that NULL may be passed, so only
    // nullable is set. On an out or inout argument it also says the caller may omit the location,
    // so both nullable and optional become true.
    p.optional = flag(node, "optional") || (p.direction != Direction::In && flag(node, "allow-none"));
    p.callerAllocates = flag(node, "caller-allocates");
    p.skip = flag(node, "skip");
    p.scope = scopeOf(node);
    // Both indices default to -1 for none. They count as argumentsOf does, without the receiver.
    p.closure = integer(doc_, node, "closure", -1);
    p.destroy = integer(doc_, node, "destroy", -1);
    p.isInstance = std::strcmp(node.name(), "instance-parameter") == 0;
    return p;
  }

  // Serves every kind of callable, from functions to signals; attributes that a kind does not
  // carry come out empty or false. What it returns has closure, destroy and length indices that
  // are either -1 or within its parameters.
  Callable readCallable(pugi::xml_node node, Callable::Kind kind) const {
    Callable c;
    c.kind = kind;
    // GLib lists a nameless, non-introspectable method (g_iconv); only a
    // callable that is bound needs a name.
    c.name = flag(node, "introspectable", true) ? required(node, "name") : text(node, "name");
    // A callback is a type and not a symbol, so its C name stands in c:type.
    c.cIdentifier = kind == Callable::Kind::Callback ? text(node, "c:type") : text(node, "c:identifier");
    c.shadows = text(node, "shadows");
    c.shadowedBy = text(node, "shadowed-by");
    c.movedTo = text(node, "moved-to");
    c.invoker = text(node, "invoker");
    c.version = text(node, "version");
    c.introspectable = flag(node, "introspectable", true);
    c.ignored = flag(node, "lumo-gen-ignored");
    c.throws = flag(node, "throws");
    c.deprecated = flag(node, "deprecated");
    c.doc = doc(node);
    // A node that the overrides text added has no line in the file and gets 0 here.
    c.line = doc_.lineOf(node);
    c.when = text(node, "when");
    c.detailed = flag(node, "detailed");
    c.action = flag(node, "action");
    c.noRecurse = flag(node, "no-recurse");
    c.noHooks = flag(node, "no-hooks");
    if (pugi::xml_node result = node.child("return-value")) {
      c.result = readParameter(result);
      // A result element has no direction attribute, so readParameter has just read it as In. This
      // has to come after that call.
      c.result.direction = Direction::Out;
    } else {
      c.result.type.name = "none";
    }
    // The receiver is kept apart from the parameters. If it were in the same list, every closure,
    // destroy and length index would be off by one.
    for (pugi::xml_node param : node.child("parameters").children()) {
      const std::string tag = param.name();
      if (tag == "instance-parameter") {
        c.instance = readParameter(param);
      } else if (tag == "parameter") {
        c.parameters.push_back(readParameter(param));
      }
    }
    // Throws if an index is out of range, before the callable can reach the model.
    checkArgumentIndices(doc_, node);
    return c;
  }

  Property readProperty(pugi::xml_node node) const {
    Property p;
    p.name = required(node, "name");
    p.type = readType(node);
    // GIR writes these two only where they differ from the usual case: a property is readable and
    // not writable unless it says otherwise.
    p.readable = flag(node, "readable", true);
    p.writable = flag(node, "writable");
    p.construct = flag(node, "construct");
    p.constructOnly = flag(node, "construct-only");
    p.deprecated = flag(node, "deprecated");
    p.introspectable = flag(node, "introspectable", true);
    p.transfer = transferOf(node);
    p.getter = text(node, "getter");
    p.setter = text(node, "setter");
    p.doc = doc(node);
    return p;
  }

  Field readField(pugi::xml_node node) const {
    Field f;
    f.name = required(node, "name");
    f.readable = flag(node, "readable", true);
    f.writable = flag(node, "writable");
    f.isPrivate = flag(node, "private");
    f.introspectable = flag(node, "introspectable", true);
    // A field without a bit width gets 0.
    f.bits = integer(doc_, node, "bits", 0);
    f.doc = doc(node);
    // A function pointer field describes its signature inline. The callable is stored on the
    // field, and the type gets the kind Callback, which also tells qualifyLocalNames to leave its
    // name alone.
    if (pugi::xml_node callback = node.child("callback")) {
      f.callback = std::make_shared<Callable>(readCallable(callback, Callable::Kind::Callback));
      f.type.kind = TypeRef::Kind::Callback;
      f.type.name = f.callback->name;
    } else {
      f.type = readType(node);
    }
    return f;
  }

  // Fills the three lists in one fixed order of kinds, whatever their order in the file. Callables
  // whose name begins with a digit are recorded as left out by named and reach none of the lists.
  void readCallables(pugi::xml_node node, std::vector<Callable>& constructors, std::vector<Callable>& methods,
                     std::vector<Callable>& functions) const {
    for (pugi::xml_node child : node.children("constructor")) {
      if (named(child)) constructors.push_back(readCallable(child, Callable::Kind::Constructor));
    }
    for (pugi::xml_node child : node.children("method")) {
      if (named(child)) methods.push_back(readCallable(child, Callable::Kind::Method));
    }
    for (pugi::xml_node child : node.children("function")) {
      if (named(child)) functions.push_back(readCallable(child, Callable::Kind::Function));
    }
  }

  ObjectType readObject(pugi::xml_node node, bool isInterface) const {
    ObjectType o;
    o.isInterface = isInterface;
    o.name = required(node, "name");
    o.cType = text(node, "c:type");
    // Parents, interfaces and prerequisites are always types, never fundamentals with bare names
    // here, so they can be qualified at once.
    o.parent = qualify(text(node, "parent"));
    // The name is also kept as written, with its place, so that a later message can quote it and
    // point to where it stands.
    o.parentMention = {text(node, "parent"), doc_.placeOf(node)};
    o.getType = text(node, "glib:get-type");
    o.typeStruct = text(node, "glib:type-struct");
    o.abstract = flag(node, "abstract");
    o.final = flag(node, "final");
    o.fundamental = flag(node, "glib:fundamental");
    o.deprecated = flag(node, "deprecated");
    o.introspectable = flag(node, "introspectable", true);
    o.doc = doc(node);
    o.line = doc_.lineOf(node);
    o.place = doc_.placeOf(node);
    for (pugi::xml_node child : node.children("implements")) {
      o.implements.push_back(qualify(required(child, "name")));
      o.implementsMentions.push_back({required(child, "name"), doc_.placeOf(child)});
    }
    for (pugi::xml_node child : node.children("prerequisite")) {
      o.prerequisites.push_back(qualify(required(child, "name")));
      o.prerequisiteMentions.push_back({required(child, "name"), doc_.placeOf(child)});
    }
    readCallables(node, o.constructors, o.methods, o.functions);
    // Virtual methods and signals are read without the test for a leading digit, which
    // readCallables applies to the other callables.
    for (pugi::xml_node child : node.children("virtual-method")) {
      o.virtualMethods.push_back(readCallable(child, Callable::Kind::VirtualMethod));
    }
    for (pugi::xml_node child : node.children("glib:signal")) {
      o.signals.push_back(readCallable(child, Callable::Kind::Signal));
    }
    for (pugi::xml_node child : node.children("property")) o.properties.push_back(readProperty(child));
    for (pugi::xml_node child : node.children("field")) o.fields.push_back(readField(child));
    return o;
  }

  // Reads structures and unions. gtypeStructFor holds the bare name of the type whose class or
  // interface structure this is, and is empty for an ordinary record.
  Record readRecord(pugi::xml_node node, bool isUnion) const {
    Record r;
    r.isUnion = isUnion;
    r.name = required(node, "name");
    r.cType = text(node, "c:type");
    r.getType = text(node, "glib:get-type");
    r.gtypeStructFor = text(node, "glib:is-gtype-struct-for");
    r.disguised = flag(node, "disguised");
    r.opaque = flag(node, "opaque");
    r.foreign = flag(node, "foreign");
    r.introspectable = flag(node, "introspectable", true);
    r.forceVisible = flag(node, "lumo-gen-force-visible");
    r.deprecated = flag(node, "deprecated");
    r.doc = doc(node);
    r.line = doc_.lineOf(node);
    for (pugi::xml_node child : node.children("field")) r.fields.push_back(readField(child));
    readCallables(node, r.constructors, r.methods, r.functions);
    return r;
  }

  Enumeration readEnumeration(pugi::xml_node node, bool isFlags) const {
    Enumeration e;
    e.isFlags = isFlags;
    e.name = required(node, "name");
    e.cType = text(node, "c:type");
    e.getType = text(node, "glib:get-type");
    e.errorDomain = text(node, "glib:error-domain");
    e.deprecated = flag(node, "deprecated");
    e.doc = doc(node);
    e.place = doc_.placeOf(node);
    for (pugi::xml_node child : node.children("member")) {
      Member m;
      m.name = required(child, "name");
      const std::string value = required(child, "value");
      // stoll stops at the first character that is not a digit, so for "12x" it reports 2 of 3
      // characters used and the value is refused. The same handler also catches text with no
      // number and numbers that overflow. A flag at bit 31, 2147483648, fits in the 64 bits though
      // not in a 32-bit int.
      try {
        std::size_t used = 0;
        m.value = std::stoll(value, &used);
        if (used != value.size()) throw std::invalid_argument(value);
      } catch (const std::exception&) {
        throw InputError(doc_.placeOfAttribute(child, "value"), "member value is not an integer: '" + value + "'");
      }
      m.cIdentifier = text(child, "c:identifier");
      m.nick = text(child, "glib:nick");
      m.doc = doc(child);
      e.members.push_back(std::move(m));
    }
    // The functions of an enumeration go through the same digit test as those of a class.
    for (pugi::xml_node child : node.children("function")) {
      if (named(child)) e.functions.push_back(readCallable(child, Callable::Kind::Function));
    }
    return e;
  }

  // The value stays text, since how to read it depends on the type beside it.
  Constant readConstant(pugi::xml_node node) const {
    Constant c;
    c.name = required(node, "name");
    c.value = text(node, "value");
    c.cType = text(node, "c:type");
    c.type = readType(node);
    c.deprecated = flag(node, "deprecated");
    c.doc = doc(node);
    c.place = doc_.placeOf(node);
    return c;
  }

  // Not owned; error places are looked up in it while the reader runs.
  const GirDocument& doc_;
  // The namespace name without the dot, which qualify adds.
  std::string prefix_;
};

// Qualifies the type names the namespace defines ("Widget" -> "Gtk.Widget");
// fundamentals ("utf8", "gint") keep their bare names.
void qualifyLocalNames(Namespace& ns) {
  // All definitions are collected before any reference is touched, because a type may be named
  // earlier in the file than it is defined.
  std::set<std::string> defined;
  auto add = [&](const std::string& name) { defined.insert(ns.name + "." + name); };
  for (auto& a : ns.aliases) add(a.name);
  for (auto& c : ns.classes) add(c.name);
  for (auto& i : ns.interfaces) add(i.name);
  for (auto& r : ns.records) add(r.name);
  for (auto& e : ns.enumerations) add(e.name);
  for (auto& e : ns.bitfields) add(e.name);
  for (auto& c : ns.callbacks) add(c.name);

  const std::string prefix = ns.name + ".";
  // A std::function, since a plain lambda could not call itself for the element types.
  std::function<void(TypeRef&)> fixType = [&](TypeRef& type) {
    // A name with a dot already belongs to a namespace. One without is changed only if the
    // namespace defines it, so "Widget" in Gtk becomes "Gtk.Widget" and "utf8" stays.
    if (!type.name.empty() && type.name.find('.') == std::string::npos && type.kind != TypeRef::Kind::Callback) {
      if (defined.count(prefix + type.name) != 0) type.name = prefix + type.name;
    }
    // Elements are visited even when the outer name did not change: an array often has no name,
    // but its element type may be local.
    for (TypeRef& element : type.elements) fixType(element);
  };
  forEachType(ns, fixType);
}

// The kinds of element that define a type, by tag.
const std::set<std::string, std::less<>> typeKinds = {"alias",    "class",    "interface", "record",
                                                      "union",    "bitfield", "callback",  "enumeration"};

// An element without a name cannot be referred to, so it defines nothing.
bool definesType(pugi::xml_node node) {
  return typeKinds.count(node.name()) != 0 && *node.attribute("name").value() != '\0';
}

// Names the generator turns into file names: a C identifier, short enough
// for any file system.
constexpr std::size_t maxNameLength = 128;

bool isFileSafeName(std::string_view name) {
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  auto letterOrDigit = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)); };
  // The test for an empty name comes first, because name[0] and begin() + 1 need at least one
  // character. A name of 128 characters passes, one of 129 does not.
  return !name.empty() && name.size() <= maxNameLength && letter(name[0]) &&
         std::all_of(name.begin() + 1, name.end(), letterOrDigit);
}

// Names the attribute's place, so a bad name given by the overrides text is reported at that line.
void checkFileSafeName(const GirDocument& doc, pugi::xml_node node, std::string_view name) {
  if (isFileSafeName(name)) return;
  throw InputError(doc.placeOfAttribute(node, "name"),
                   "<" + std::string(node.name()) + "> has the name '" + std::string(name) +
                       "': a name is a letter or '_', then letters, digits and '_', at most " +
                       std::to_string(maxNameLength) + " in all");
}

// Every type the documents define, qualified ("Gtk.Widget").
std::set<std::string, std::less<>> definedTypes(const std::vector<std::unique_ptr<GirDocument>>& documents) {
  std::set<std::string, std::less<>> defined;
  for (const auto& doc : documents) {
    for (pugi::xml_node node : doc->ns().children()) {
      if (definesType(node)) defined.insert(doc->namespaceName() + "." + node.attribute("name").value());
    }
  }
  return defined;
}

// Each name a namespace defines once: its types, functions and constants
// share one scope in the binding, and a second definition would either be
// dropped or clash with the first.
void checkDefinedOnce(const GirDocument& doc) {
  static const std::set<std::string_view> tags = {"function", "constant"};
  // Maps each name to the node that defined it first, so that a clash can report both places.
  std::map<std::string, pugi::xml_node, std::less<>> first;
  for (pugi::xml_node node : doc.ns().children()) {
    const std::string_view name = node.attribute("name").value();
    // Other elements, such as function macros, do not take part, and nameless ones cannot clash.
    if (name.empty() || (typeKinds.count(node.name()) == 0 && tags.count(node.name()) == 0)) continue;
    // Only types are held to the file name rule; functions and constants need just be unique.
    if (typeKinds.count(node.name()) != 0) checkFileSafeName(doc, node, name);
    // emplace leaves an existing entry as it is, so "earlier" is the first definition whenever
    // "added" is false.
    auto [earlier, added] = first.emplace(name, node);
    if (added) continue;
    // The fault is where the second name comes from; when the overrides text
    // gave the first its name, it lies with that line.
    const Place earlierName = doc.placeOfAttribute(earlier->second, "name");
    const Place laterName = doc.placeOfAttribute(node, "name");
    // True only if the overrides text named the first node and the GIR file named the second. If a
    // rename turns Foo into Bar and the file defines Bar further down, the rename is blamed and
    // the Bar in the file is the other place. In all other cases the second definition is blamed.
    const bool firstRenamed = earlierName.file != doc.path() && laterName.file == doc.path();
    const Place blamed = firstRenamed ? earlierName : laterName;
    const Place other = firstRenamed ? doc.placeOf(node) : doc.placeOf(earlier->second);
    throw InputError(blamed, "'" + std::string(name) + "' is defined twice in the namespace '" + doc.namespaceName() +
                                 "', " + (firstRenamed ? "also" : "first") + " at " + other.file + ":" +
                                 std::to_string(other.line));
  }
}

// The types named by <type> and <array>, wherever they stand. What a class
// or an interface names as its parent, interfaces and prerequisites is
// checked when the model links them.
class ReferenceCheck {
 public:
  // Keeps references to the set and the map, so both must outlive the check; checkReferences holds
  // them while its temporaries run.
  ReferenceCheck(const GirDocument& doc, const std::set<std::string, std::less<>>& defined,
                 const std::map<std::string, const GirDocument*>& byNamespace)
      : doc_(doc), defined_(defined), byNamespace_(byNamespace), ownPrefix_(doc.namespaceName() + ".") {}

  // The tree is no deeper than GirDocument::maxDepth: recursing is safe.
  void walk(pugi::xml_node node) const {
    // Checks an element before its children, so the fault reported first is the outermost one in
    // document order. Text and comments are passed over.
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      check(child);
      walk(child);
    }
  }

 private:
  // Brings a reference into the form the set of defined types uses: within Gtk, "Widget" becomes
  // "Gtk.Widget" and "Gdk.Window" stays.
  std::string qualified(const std::string& name) const {
    return name.find('.') != std::string::npos ? name : ownPrefix_ + name;
  }

  bool known(const std::string& name) const {
    // Fundamentals are recognised only by their bare name, and before the set is searched, since
    // no document has to define them.
    if (name.find('.') == std::string::npos && isFundamentalType(name)) return true;
    return defined_.count(qualified(name)) != 0;
  }

  void check(pugi::xml_node node) const {
    const std::string_view tag = node.name();
    if (tag != "type" && tag != "array") return;
    const pugi::xml_attribute reference = node.attribute("name");
    // A missing name reads as empty and is accepted, as with an ordinary C array, whose element
    // type is a child and is checked on its own.
    if (*reference.value() == '\0' || known(reference.value())) return;
    const std::string what = std::string("<") + node.name() + "> at " + doc_.placeOf(node).file + ":" +
                             std::to_string(doc_.placeOf(node).line);
    // Must come before the general error: it throws if the overrides text took the name away, and
    // otherwise returns so that the message below applies.
    refuseRemoved(qualified(reference.value()), what);
    throw InputError(doc_.placeOf(node), std::string("<") + node.name() + "> names the type '" + reference.value() +
                                             "', which no loaded GIR file defines");
  }

  // A name the overrides text took from a type is blamed on the line that
  // took it.
  void refuseRemoved(const std::string& name, const std::string& reference) const {
    // The name is always qualified here, so a dot is found: "Gtk.Widget" splits into the namespace
    // "Gtk" and the type "Widget". The namespace picks the document, because a type may have been
    // removed from another file than the one that names it.
    const std::size_t dot = name.find('.');
    const auto doc = byNamespace_.find(name.substr(0, dot));
    if (doc == byNamespace_.end()) return;
    const auto removal = doc->second->removed().find(name.substr(dot + 1));
    if (removal == doc->second->removed().end()) return;
    const auto& [how, place] = removal->second;
    throw InputError(place, "the overrides text " + how + " the type '" + name + "', which " + reference +
                                " still names");
  }

  const GirDocument& doc_;
  const std::set<std::string, std::less<>>& defined_;
  const std::map<std::string, const GirDocument*>& byNamespace_;
  std::string ownPrefix_;
};

// What `closure` and `destroy` name must be able to stand for what the
// binding passes there itself, and leaves out of the signature: the user
// data of a callback argument is a pointer, a destroy notification a
// function (or a pointer GTK takes in its place).
class ArgumentKindCheck {
 public:
  ArgumentKindCheck(const GirDocument& doc, const std::set<std::string, std::less<>>& callbacks)
      : doc_(doc), callbacks_(callbacks), ownPrefix_(doc.namespaceName() + ".") {}

  // Any element with a parameters child is taken as a callable, so methods, signals, virtual
  // methods and the callbacks inside fields are all covered, at any depth.
  void walk(pugi::xml_node node) const {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (child.child("parameters")) check(child);
      walk(child);
    }
  }

 private:
  // Empty for an argument described by an array or an inline callback, which therefore never
  // counts as a pointer.
  static std::string typeOf(pugi::xml_node argument) { return argument.child("type").attribute("name").value(); }

  static bool isPointer(const std::string& type) { return type == "gpointer" || type == "gconstpointer"; }

  // True for an inline callback or for a name found in callbacks_. That set holds qualified names
  // only, so a bare name is completed with this document's namespace first.
  bool isCallback(pugi::xml_node argument) const {
    if (argument.child("callback")) return true;
    const std::string type = typeOf(argument);
    if (type.empty()) return false;
    return callbacks_.count(type.find('.') != std::string::npos ? type : ownPrefix_ + type) != 0;
  }

  void check(pugi::xml_node callable) const {
    // Has to run first: it throws for an index past the list, so parameters[closure] and
    // parameters[destroy] below stay in bounds.
    checkArgumentIndices(doc_, callable);
    std::vector<pugi::xml_node> parameters;
    for (pugi::xml_node param : callable.child("parameters").children("parameter")) parameters.push_back(param);
    for (std::size_t own = 0; own < parameters.size(); ++own) {
      const pugi::xml_node argument = parameters[own];
      const int closure = integer(doc_, argument, "closure", -1);
      // Only a callback argument is tested, so a closure attribute on another kind of argument is
      // ignored. With the parameters func, data, notify, func has closure 1, and parameter 1 must
      // be a gpointer or gconstpointer other than func itself.
      if (closure >= 0 && isCallback(argument) &&
          (closure == static_cast<int>(own) || !isPointer(typeOf(parameters[closure])))) {
        refuse(argument, "closure", closure, parameters[closure], "a user data pointer");
      }
      const int destroy = integer(doc_, argument, "destroy", -1);
      // Tested for every argument that names a destroy notification. In the same example func has
      // destroy 2, and notify passes as a GLib.DestroyNotify or as a plain pointer. That it is not
      // func itself was checked by checkArgumentIndices.
      if (destroy >= 0 && !isCallback(parameters[destroy]) && !isPointer(typeOf(parameters[destroy]))) {
        refuse(argument, "destroy", destroy, parameters[destroy], "a destroy notification");
      }
    }
  }

  [[noreturn]] void refuse(pugi::xml_node argument, const char* name, int index, pugi::xml_node target,
                           const std::string& role) const {
    throw InputError(doc_.placeOfAttribute(argument, name),
                     std::string("'") + name + "' names parameter " + std::to_string(index) + " ('" +
                         target.attribute("name").value() + "'), which cannot be " + role);
  }

  const GirDocument& doc_;
  const std::set<std::string, std::less<>>& callbacks_;
  std::string ownPrefix_;
};

// Every callback type the documents define, qualified ("GLib.DestroyNotify").
std::set<std::string, std::less<>> callbackTypes(const std::vector<std::unique_ptr<GirDocument>>& documents) {
  // Only callbacks directly below a namespace are types with a name of their own; those inside
  // fields are not collected.
  std::set<std::string, std::less<>> callbacks;
  for (const auto& doc : documents) {
    for (pugi::xml_node node : doc->ns().children("callback")) {
      callbacks.insert(doc->namespaceName() + "." + node.attribute("name").value());
    }
  }
  return callbacks;
}

// The file an <include> names: "Gdk-3.0".
std::string includedFile(const GirDocument& doc, pugi::xml_node include) {
  // Both parts are required, since together they form the file name.
  for (const char* name : {"name", "version"}) {
    const std::string_view value = include.attribute(name).value();
    if (value.empty()) {
      throw InputError(doc.placeOf(include), std::string("<include> lacks the attribute '") + name + "'");
    }
    // A version such as "3.0" has a digit and a dot, so the rule for type names would refuse it.
    // Only the length and the slash matter here: a slash would make the name lead to another
    // directory.
    if (value.size() > maxNameLength || value.find('/') != std::string_view::npos) {
      throw InputError(doc.placeOf(include), std::string("<include> has the ") + name + " '" + std::string(value) +
                                                 "', which cannot be part of a file name");
    }
  }
  return std::string(include.attribute("name").value()) + "-" + include.attribute("version").value();
}

}  // namespace

std::unique_ptr<Namespace> readNamespace(const GirDocument& document) {
  auto ns = Reader(document).run();
  // Needs the finished namespace, because it collects every defined name before it changes any
  // reference.
  qualifyLocalNames(*ns);
  return ns;
}

// Loads the named file and everything it includes, directly or not, each once. The order is depth
// first with a file ahead of its includes, so the requested document is always at the front.
std::vector<std::unique_ptr<GirDocument>> loadWithIncludes(const std::string& girDir, const std::string& name) {
  std::vector<std::unique_ptr<GirDocument>> documents;
  std::set<std::string> seen;
  std::function<void(const std::string&)> visit = [&](const std::string& file) {
    // The name is entered before the file is loaded, so two files that include each other end the
    // recursion here, and a file included from several places is parsed once.
    if (!seen.insert(file).second) return;
    documents.push_back(std::make_unique<GirDocument>(girDir + "/" + file + ".gir"));
    // Refers to the document and not to the vector's slot, so it stays valid when the nested
    // visits add documents and the vector moves its pointers.
    const GirDocument& doc = *documents.back();
    for (pugi::xml_node include : doc.repository().children("include")) {
      const std::string included = includedFile(doc, include);
      std::error_code error;
      // Tested before the visit so that the error can point at the include element. The overload
      // with an error code does not throw; a failed test counts as a missing file.
      if (!std::filesystem::exists(girDir + "/" + included + ".gir", error)) {
        throw InputError(doc.placeOf(include),
                         "includes '" + included + "', but " + girDir + "/" + included + ".gir does not exist");
      }
      visit(included);
    }
  };
  visit(name);
  return documents;
}

// Runs in two passes. The first makes sure that namespaces and definitions are unique and fills
// byNamespace; the second resolves references against the definitions of all documents, so it
// cannot start until the first has seen the last one.
void checkReferences(const std::vector<std::unique_ptr<GirDocument>>& documents) {
  std::map<std::string, const GirDocument*> byNamespace;
  for (const auto& doc : documents) {
    checkFileSafeName(*doc, doc->ns(), doc->namespaceName());
    // Two files can define one namespace when different versions of it are included, since
    // loadWithIncludes tells files apart by name and version together.
    if (auto [first, added] = byNamespace.emplace(doc->namespaceName(), doc.get()); !added) {
      throw InputError(doc->placeOf(doc->ns()), "the namespace '" + doc->namespaceName() + "' is defined by " +
                                                    first->second->path() + " as well");
    }
    checkDefinedOnce(*doc);
  }
  const auto defined = definedTypes(documents);
  const auto callbacks = callbackTypes(documents);
  for (const auto& doc : documents) {
    ReferenceCheck(*doc, defined, byNamespace).walk(doc->ns());
    ArgumentKindCheck(*doc, callbacks).walk(doc->ns());
    // The second argument is true only for the document that was asked for, which loadWithIncludes
    // puts first.
    checkNames(*doc, doc == documents.front());
  }
}

namespace {

// The first element below `node` whose C name the output would write: a
// bound callable's C identifier, a member's C value, a type's GType function.
pugi::xml_node firstCName(pugi::xml_node node) {
  // Searches depth first in document order and looks at an element before its children, so a class
  // with a GType function is returned ahead of its methods. An empty node means that nothing was
  // found.
  static const std::set<std::string_view> callables = {"function", "method", "constructor"};
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    // An absent attribute reads as empty, which is not "0", so an element counts as bound unless
    // it says otherwise.
    const bool bound = std::strcmp(child.attribute("introspectable").value(), "0") != 0;
    if (bound && callables.count(child.name()) != 0 && child.attribute("c:identifier")) return child;
    // Members are taken without the bound test, as their C value is what the output writes for an
    // enumeration.
    if (std::strcmp(child.name(), "member") == 0 && child.attribute("c:identifier")) return child;
    if (bound && child.attribute("glib:get-type")) return child;
    if (const pugi::xml_node inner = firstCName(child)) return inner;
  }
  return {};
}

}  // namespace

void checkCHeaderNamed(const GirDocument& root) {
  // One named header is enough to pass; whether it declares the C names is not examined. A file
  // that names no header passes as well if it has no C name to declare.
  if (root.repository().child("c:include")) return;
  const pugi::xml_node named = firstCName(root.ns());
  if (!named) return;
  // A type is reported by its GType function, a callable or a member by its C identifier.
  const char* cName = named.attribute("glib:get-type") ? named.attribute("glib:get-type").value()
                                                        : named.attribute("c:identifier").value();
  throw InputError(root.placeOf(named), "<" + std::string(named.name()) + "> names the C " + cName +
                                            ", but the file names no C header (<c:include>) that declares it");
}

}  // namespace LumoGen

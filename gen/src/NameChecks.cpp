#include "NameChecks.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "Diagnostics.hpp"
#include "HeaderMacros.hpp"
#include "Naming.hpp"

namespace LumoGen {

namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool isIdentifier(std::string_view name) {
  return !name.empty() && isLetter(name[0]) &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

// GObject's own rule for property and signal names, which it spells with
// '-' or '_' alike.
bool isGObjectName(std::string_view name) {
  return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) != 0 &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return isLetter(c) || isDigit(c) || c == '-'; });
}

// "const gchar* const*", "unsigned long".
bool isCType(std::string_view type) {
  auto continues = [](char c) { return isLetter(c) || isDigit(c) || c == ' ' || c == '*'; };
  return !type.empty() && isLetter(type[0]) && std::all_of(type.begin() + 1, type.end(), continues);
}

// A C header as #include <...> names it: "gtk/gtk.h", "gtk-3.0/gtk+.h".
bool isHeaderName(std::string_view name) {
  auto named = [](char c) { return isLetter(c) || isDigit(c) || std::strchr("-./+", c) != nullptr; };
  return !name.empty() && std::all_of(name.begin(), name.end(), named);
}

// A value as a message shows it: on one line, whatever it holds.
std::string shown(std::string_view value) {
  std::string text;
  for (char c : value) {
    if (c == '\n') {
      text += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      static const char digits[] = "0123456789abcdef";
      text += "\\x";
      text += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
      text += digits[static_cast<unsigned char>(c) & 0xf];
    } else {
      text += c;
    }
  }
  return text;
}

// A header name the compiler looks up below its include folders: not an
// absolute path ("/dev/zero"), and no ".." that climbs out of them.
bool staysBelowIncludeFolders(std::string_view name) {
  if (name.front() == '/') return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

struct NameRule {
  const char* attribute;
  std::set<std::string_view> tags;  // empty: on every element
  bool (*holds)(std::string_view);
  const char* what;
};

const char* identifierRule = "a letter or '_', then letters, digits and '_'";

// GIR's enumeration members may start with a digit ("2big"): the binding
// writes them after their type's name.
bool isMemberName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

// A callable or constant whose name begins with a digit ("2d", "0") is
// valid GIR the binding leaves unbound: no C++ name can begin so.
bool isCallableName(std::string_view name) {
  return isIdentifier(name) || (!name.empty() && isDigit(name[0]) && isMemberName(name));
}

const NameRule nameRules[] = {
    {"name", {"function", "method", "constructor", "constant"}, isCallableName, identifierRule},
    {"name", {"virtual-method", "callback", "field", "parameter", "instance-parameter"}, isIdentifier, identifierRule},
    {"name", {"member"}, isMemberName, "letters, digits and '_'"},
    {"name", {"property", "glib:signal"}, isGObjectName, "a letter, then letters, digits, '-' and '_'"},
    {"c:identifier", {}, isIdentifier, identifierRule},
    {"glib:get-type", {}, isIdentifier, identifierRule},
    {"shadows", {}, isIdentifier, identifierRule},
    {"c:type", {}, isCType, "a letter or '_', then letters, digits, '_', blanks and '*'"},
};

// GIR names a variadic parameter "...".
bool isVarargs(pugi::xml_node node) {
  return std::strcmp(node.attribute("name").value(), "...") == 0 && node.child("varargs");
}

// Bound under its own name where it stands: not left out, shadowed or moved.
bool boundWhereItStands(pugi::xml_node callable) {
  const pugi::xml_attribute introspectable = callable.attribute("introspectable");
  const bool visible = !introspectable || std::strcmp(introspectable.value(), "0") != 0;
  return visible && !callable.attribute("shadowed-by") && !callable.attribute("moved-to");
}

std::string shadowingName(pugi::xml_node callable) {
  const std::string_view shadows = callable.attribute("shadows").value();
  return shadows.empty() ? callable.attribute("name").value() : std::string(shadows);
}

// The kinds of element whose names the binding writes as C++ names of the
// namespace itself (aliases it writes as what they stand for).
const std::set<std::string_view> writtenTypeKinds = {"class",    "interface", "record",     "union",
                                                     "bitfield", "callback",  "enumeration"};

// The names the generated code names unqualified in a namespace's scope and
// in its bodies: the runtime's namespace, the standard library's, and the C
// types of GLib's fundamental types ("gpointer data").
const std::set<std::string_view> unqualifiedNames = {
    "Lumo",    "std",      "gboolean", "gchar",   "guchar",  "gshort",    "gushort",       "gint",     "guint",
    "glong",   "gulong",   "gint8",    "guint8",  "gint16",  "guint16",   "gint32",        "guint32",  "gint64",
    "guint64", "gfloat",   "gdouble",  "gsize",   "gssize",  "gintptr",   "guintptr",      "goffset",  "gpointer",
    "gconstpointer", "gunichar", "GType", "va_list", "time_t", "off_t", "pid_t", "uid_t", "gid_t", "dev_t",
    "socklen_t"};

// The inline namespace each kind of type is written in, and those of the
// units only the namespace being bound has.
const std::map<std::string_view, std::vector<std::string_view>> familiesByKind = {
    {"class", {"Objects", "AttributeLabels", "Labels"}},
    {"interface", {"Interfaces", "AttributeLabels", "Labels"}},
    {"record", {"Structs", "AttributeLabels"}},
    {"union", {"Unions", "AttributeLabels"}},
    {"enumeration", {"Enums"}},
    {"bitfield", {"Flags"}},
    {"callback", {"Callbacks"}},
};
const std::vector<std::string_view> boundFamilies = {"Config", "Constants", "Functions"};

// A namespace is written as Lumo::Name, beside the runtime's Lumo::Base.
const std::set<std::string_view> reservedNamespaces = {"Lumo", "std", "Base"};

// What of a GIR name the naming rule keeps: a name of '_' and '-' only
// becomes an empty C++ name.
bool hasWords(std::string_view name) { return !Naming::words(name).empty(); }

// Whether the units of the file may see the X11 headers' macros: it names a
// C header that is not one of those the macros were listed from, so it may
// include X11's (GDK's X11 header does). GTK's own X11 header is one the
// units leave out.
bool mayIncludeX11(const GirDocument& doc) {
  for (pugi::xml_node include : doc.repository().children("c:include")) {
    const std::string_view header = include.attribute("name").value();
    if (!HeaderMacros::read(header)) return true;
  }
  return false;
}

std::set<std::string>& x11NamesWritten() {
  static std::set<std::string> names;
  return names;
}

class NameCheck {
 public:
  NameCheck(const GirDocument& doc, bool bound) : doc_(doc), bound_(bound), x11_(mayIncludeX11(doc)) {}

  void run() const {
    checkCIncludes();
    walk(doc_.ns());
    checkNamespaceName();
    checkNamespaceScope();
    for (pugi::xml_node type : doc_.ns().children()) {
      if (type.type() != pugi::node_element) continue;
      checkFolds(type, "field", [](pugi::xml_node f) { return Naming::lowerCamel(f.attribute("name").value()); });
      checkFolds(type, "property", [](pugi::xml_node p) { return Naming::lowerCamel(p.attribute("name").value()); });
      checkFolds(type, "glib:signal", [](pugi::xml_node s) { return Naming::lowerCamel(s.attribute("name").value()); });
    }
    // Namespace functions share one scope, under their own names; each
    // type's callables another, where one that shadows takes the name of
    // the one it shadows.
    const pugi::xml_node ns = doc_.ns();
    checkScope(ns, {"function"}, [](pugi::xml_node c) { return Naming::functionName(c.attribute("name").value()); });
    for (pugi::xml_node type : ns.children()) {
      if (type.type() != pugi::node_element || !type.attribute("name")) continue;
      const std::string entity = Naming::typeName(type.attribute("name").value());
      checkScope(type, {"constructor", "method", "function"},
                 [&](pugi::xml_node c) { return Naming::operationName(entity, shadowingName(c)); });
    }
  }

 private:
  // The tree is no deeper than GirDocument::maxDepth: recursing is safe. A
  // C preprocessor macro is never bound, its parameters never written.
  void walk(pugi::xml_node node) const {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element || std::strcmp(child.name(), "function-macro") == 0) continue;
      checkAttributes(child);
      if (std::strcmp(child.name(), "type") == 0 || std::strcmp(child.name(), "array") == 0) checkWrittenCType(child);
      if (std::strcmp(child.name(), "parameters") == 0) checkParameters(child);
      walk(child);
    }
  }

  // Every unit includes the C headers the file names: each must be a name
  // an #include line holds, and nothing besides.
  void checkCIncludes() const {
    for (pugi::xml_node include : doc_.repository().children("c:include")) {
      const std::string_view name = include.attribute("name").value();
      if (!isHeaderName(name)) {
        throw InputError(doc_.placeOfAttribute(include, "name"),
                         "<c:include> has the name '" + shown(name) +
                             "': a C header's name is letters, digits, '_', '-', '.', '/' and '+'");
      }
      if (!staysBelowIncludeFolders(name)) {
        throw InputError(doc_.placeOfAttribute(include, "name"),
                         "<c:include> has the name '" + std::string(name) +
                             "': a C header's name is relative and stays below the include folders (no leading '/', "
                             "no '..')");
      }
    }
  }

  void checkNamespaceName() const {
    const pugi::xml_node ns = doc_.ns();
    const std::string name = ns.attribute("name").value();
    const std::string cppName = Naming::folderOf(name);
    if (reservedNamespaces.count(cppName) != 0) {
      throw InputError(doc_.placeOfAttribute(ns, "name"),
                       "<namespace> has the name '" + name + "': its C++ namespace Lumo::" + cppName +
                           " is one the generated code names itself");
    }
    refuseMacro(ns, cppName);
  }

  // The types, the enumeration members and the constants of a namespace are
  // written into one C++ scope, each under its own name.
  void checkNamespaceScope() const {
    std::set<std::string_view> reserved = unqualifiedNames;
    if (bound_) reserved.insert(boundFamilies.begin(), boundFamilies.end());
    for (pugi::xml_node node : doc_.ns().children()) {
      if (auto families = familiesByKind.find(node.name()); families != familiesByKind.end()) {
        reserved.insert(families->second.begin(), families->second.end());
      }
    }
    std::map<std::string, pugi::xml_node> seen;
    auto add = [&](pugi::xml_node node, const std::string& cppName) {
      refuseMacro(node, cppName);
      if (reserved.count(cppName) != 0) refuseWritten(node, cppName);
      auto [earlier, added] = seen.emplace(cppName, node);
      if (!added) refuseFolded(node, earlier->second, earlier->first, doc_.ns());
    };
    for (pugi::xml_node node : doc_.ns().children()) {
      const std::string name = node.attribute("name").value();
      if (node.type() != pugi::node_element || name.empty()) continue;
      // Only the namespace being bound has its constants written.
      if (bound_ && std::strcmp(node.name(), "constant") == 0) add(node, Naming::escape(name));
      if (writtenTypeKinds.count(node.name()) == 0) continue;
      const std::string type = Naming::typeName(name);
      add(node, type);
      checkDefinedCType(node);
      if (std::strcmp(node.name(), "enumeration") != 0 && std::strcmp(node.name(), "bitfield") != 0) continue;
      add(node, Naming::catchAllName(type));
      for (pugi::xml_node member : node.children("member")) {
        add(member, Naming::memberName(type, member.attribute("name").value()));
      }
    }
  }

  // The C type a type definition names is written after "::": a C name of
  // its own, no tag, qualifier or pointer ("struct _X", "const X*"), and no
  // macro.
  void checkDefinedCType(pugi::xml_node type) const {
    const std::string_view cType = type.attribute("c:type").value();
    if (cType.empty()) return;
    const std::string shownType = "<" + std::string(type.name()) + "> '" + type.attribute("name").value() +
                                  "' has the c:type '" + shown(cType) + "': ";
    if (!isIdentifier(cType)) {
      throw InputError(doc_.placeOfAttribute(type, "c:type"), shownType + "a type's own C name is " + identifierRule);
    }
    if (HeaderMacros::defines(cType) || (x11_ && HeaderMacros::x11Defines(cType))) {
      throw InputError(doc_.placeOfAttribute(type, "c:type"),
                       shownType + "it is a macro of the headers the binding includes");
    }
  }

  // A value's C type is written into casts and declarations as it stands:
  // none of its words may be a macro of the headers ("NULL").
  void checkWrittenCType(pugi::xml_node type) const {
    const std::string_view cType = type.attribute("c:type").value();
    for (std::size_t start = 0; start < cType.size();) {
      if (!isLetter(cType[start])) {
        ++start;
        continue;
      }
      std::size_t end = start;
      while (end < cType.size() && (isLetter(cType[end]) || isDigit(cType[end]))) ++end;
      const std::string word(cType.substr(start, end - start));
      if (HeaderMacros::defines(word)) {
        throw InputError(doc_.placeOfAttribute(type, "c:type"), "<" + std::string(type.name()) + "> has the c:type '" +
                                                                     std::string(cType) + "': '" + word +
                                                                     "' is a macro of the headers the binding includes");
      }
      start = end;
    }
  }

  // A name the preprocessor would expand where the binding writes it; one
  // the X11 headers may define is noted instead.
  void refuseMacro(pugi::xml_node node, const std::string& cppName) const {
    const std::string taken = "<" + std::string(node.name()) + "> '" + node.attribute("name").value() +
                              "' takes the C++ name '" + cppName + "', which is a macro of ";
    if (HeaderMacros::defines(cppName)) {
      throw InputError(doc_.placeOfAttribute(node, "name"), taken + "the headers the binding includes");
    }
    // Whether the C headers include X11's is theirs to say: the units write
    // the name with the macro set aside, which compiles either way.
    if (x11_ && HeaderMacros::x11Defines(cppName)) x11NamesWritten().insert(cppName);
  }

  // A name the generated code writes unqualified where `node`'s is written.
  void refuseWrittenName(pugi::xml_node node, const std::string& cppName) const {
    if (unqualifiedNames.count(cppName) != 0) refuseWritten(node, cppName);
  }

  [[noreturn]] void refuseWritten(pugi::xml_node node, const std::string& cppName) const {
    throw InputError(doc_.placeOfAttribute(node, "name"), "<" + std::string(node.name()) + "> '" +
                                                              node.attribute("name").value() + "' takes the C++ name '" +
                                                              cppName + "', which the generated code names itself");
  }

  // Children <tag> of `owner` whose C++ names fold together.
  void checkFolds(pugi::xml_node owner, const char* tag,
                  const std::function<std::string(pugi::xml_node)>& cppName) const {
    std::map<std::string, pugi::xml_node> seen;
    for (pugi::xml_node child : owner.children(tag)) {
      if (!*child.attribute("name").value()) continue;
      auto [earlier, added] = seen.emplace(cppName(child), child);
      if (!added) refuseFolded(child, earlier->second, earlier->first, owner);
    }
  }

  void checkAttributes(pugi::xml_node node) const {
    checkWords(node);
    for (const NameRule& rule : nameRules) {
      if (!rule.tags.empty() && rule.tags.count(node.name()) == 0) continue;
      const pugi::xml_attribute attribute = node.attribute(rule.attribute);
      const std::string_view value = attribute.value();
      // A missing name is the reader's to refuse, where it needs one; a type
      // function is called wherever it is given.
      const bool calledWhenGiven = std::strcmp(rule.attribute, "glib:get-type") == 0 && attribute;
      if ((value.empty() && !calledWhenGiven) || rule.holds(value)) continue;
      if (std::strcmp(rule.attribute, "name") == 0 && isVarargs(node)) continue;
      throw InputError(doc_.placeOfAttribute(node, rule.attribute),
                       "<" + std::string(node.name()) + "> has the " + rule.attribute + " '" + shown(value) +
                           "': it must be " + rule.what);
    }
  }

  // A name the binding writes, or makes a name of, must keep a letter or a
  // digit under the naming rule.
  void checkWords(pugi::xml_node node) const {
    static const std::set<std::string_view> named = {
        "function", "method",   "constructor", "virtual-method", "callback", "field",  "parameter",
        "instance-parameter", "constant", "member", "class", "interface", "record", "union", "enumeration",
        "bitfield"};
    const std::string_view name = node.attribute("name").value();
    if (name.empty() || hasWords(name) || named.count(node.name()) == 0 || isVarargs(node)) return;
    throw InputError(doc_.placeOfAttribute(node, "name"), "<" + std::string(node.name()) + "> has the name '" +
                                                               std::string(name) +
                                                               "': a name needs a letter or a digit besides '_'");
  }

  // The C++ signature names each parameter once.
  void checkParameters(pugi::xml_node parameters) const {
    std::map<std::string, pugi::xml_node> seen;
    for (pugi::xml_node param : parameters.children()) {
      const std::string_view tag = param.name();
      if ((tag != "parameter" && tag != "instance-parameter") || isVarargs(param)) continue;
      const std::string name = param.attribute("name").value();
      if (name.empty()) continue;
      const std::string cppName = Naming::escape(Naming::lowerCamel(name));
      refuseMacro(param, cppName);
      refuseWrittenName(param, cppName);
      auto [earlier, added] = seen.emplace(cppName, param);
      if (!added) refuseFolded(param, earlier->second, earlier->first, parameters.parent());
    }
  }

  void checkScope(pugi::xml_node scope, std::initializer_list<const char*> tags,
                  const std::function<std::string(pugi::xml_node)>& cppName) const {
    std::map<std::string, pugi::xml_node> seen;
    for (const char* tag : tags) {
      for (pugi::xml_node callable : scope.children(tag)) {
        if (!boundWhereItStands(callable) || !*callable.attribute("name").value()) continue;
        const std::string name = cppName(callable);
        refuseMacro(callable, name);
        refuseWrittenName(callable, name);
        auto [earlier, added] = seen.emplace(name, callable);
        if (!added) refuseFolded(callable, earlier->second, earlier->first, scope);
      }
    }
  }

  // `later` and `earlier` of `owner` become the one C++ name `cppName`.
  [[noreturn]] void refuseFolded(pugi::xml_node later, pugi::xml_node earlier, const std::string& cppName,
                                 pugi::xml_node owner) const {
    const Place first = doc_.placeOfAttribute(earlier, "name");
    const std::string of = owner == doc_.ns() ? std::string() : owner.attribute("name").value();
    throw InputError(doc_.placeOfAttribute(later, "name"),
                     "<" + std::string(later.name()) + "> '" + later.attribute("name").value() + "'" +
                         (of.empty() ? "" : " of '" + of + "'") + " takes the C++ name '" + cppName + "' of '" +
                         earlier.attribute("name").value() + "' at " + first.file + ":" + std::to_string(first.line));
  }

  const GirDocument& doc_;
  bool bound_;
  bool x11_;
};

}  // namespace

void checkNames(const GirDocument& document, bool bound) { NameCheck(document, bound).run(); }

const std::set<std::string>& namesOfX11Macros() { return x11NamesWritten(); }

}  // namespace LumoGen

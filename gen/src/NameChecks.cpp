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

struct NameRule {
  const char* attribute;
  std::set<std::string_view> tags;  // empty: on every element
  bool (*holds)(std::string_view);
  const char* what;
};

const char* identifierRule = "a letter or '_', then letters, digits and '_'";

const NameRule nameRules[] = {
    {"name",
     {"function", "method", "constructor", "virtual-method", "callback", "field", "parameter", "instance-parameter"},
     isIdentifier,
     identifierRule},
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

class NameCheck {
 public:
  explicit NameCheck(const GirDocument& doc) : doc_(doc) {}

  void run() const {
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
    walk(ns);
  }

 private:
  // The tree is no deeper than GirDocument::maxDepth: recursing is safe. A
  // C preprocessor macro is never bound, its parameters never written.
  void walk(pugi::xml_node node) const {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element || std::strcmp(child.name(), "function-macro") == 0) continue;
      checkAttributes(child);
      if (std::strcmp(child.name(), "parameters") == 0) checkParameters(child);
      walk(child);
    }
  }

  void checkAttributes(pugi::xml_node node) const {
    for (const NameRule& rule : nameRules) {
      if (!rule.tags.empty() && rule.tags.count(node.name()) == 0) continue;
      const std::string_view value = node.attribute(rule.attribute).value();
      // A missing name is the reader's to refuse, where it needs one.
      if (value.empty() || rule.holds(value)) continue;
      if (std::strcmp(rule.attribute, "name") == 0 && isVarargs(node)) continue;
      throw InputError(doc_.placeOfAttribute(node, rule.attribute),
                       "<" + std::string(node.name()) + "> has the " + rule.attribute + " '" + shown(value) +
                           "': it must be " + rule.what);
    }
  }

  // The C++ signature names each parameter once.
  void checkParameters(pugi::xml_node parameters) const {
    std::map<std::string, pugi::xml_node> seen;
    for (pugi::xml_node param : parameters.children()) {
      const std::string_view tag = param.name();
      if ((tag != "parameter" && tag != "instance-parameter") || isVarargs(param)) continue;
      const std::string name = param.attribute("name").value();
      if (name.empty()) continue;
      auto [earlier, added] = seen.emplace(Naming::escape(Naming::lowerCamel(name)), param);
      if (!added) refuseFolded(param, earlier->second, earlier->first, parameters.parent());
    }
  }

  void checkScope(pugi::xml_node scope, std::initializer_list<const char*> tags,
                  const std::function<std::string(pugi::xml_node)>& cppName) const {
    std::map<std::string, pugi::xml_node> seen;
    for (const char* tag : tags) {
      for (pugi::xml_node callable : scope.children(tag)) {
        if (!boundWhereItStands(callable) || !*callable.attribute("name").value()) continue;
        auto [earlier, added] = seen.emplace(cppName(callable), callable);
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
};

}  // namespace

void checkNames(const GirDocument& document) { NameCheck(document).run(); }

}  // namespace LumoGen

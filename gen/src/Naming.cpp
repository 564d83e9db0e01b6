/*
 * Turns GIR names into C++ identifiers, unit names, header paths and documentation links by pure
 * string work, with no state kept between calls. Names are split into words and rejoined in camel
 * case, and a result that could equal a keyword is escaped last, on the finished name. Different
 * inputs can fold into one result, such as "do_it" and "do-it"; nothing here detects that, and the
 * name checks call these same functions to find such clashes. A change to a rule therefore alters
 * both what is generated and what is refused.
 */
#include "Naming.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace LumoGen::Naming {

namespace {

// Matched whole and case-sensitively, in no required order. NULL is a macro, not a keyword, but
// listing it makes escape() yield "NULL_".
constexpr std::string_view keywords[] = {
    "alignas",   "alignof",     "and",        "and_eq",      "asm",       "auto",        "bitand",
    "bitor",     "bool",        "break",      "case",        "catch",     "char",        "char8_t",
    "char16_t",  "char32_t",    "class",      "compl",       "concept",   "const",       "consteval",
    "constexpr", "constinit",   "const_cast", "continue",    "co_await",  "co_return",   "co_yield",
    "decltype",  "default",     "delete",     "do",          "double",    "dynamic_cast", "else",
    "enum",      "explicit",    "export",     "extern",      "false",     "float",       "for",
    "friend",    "goto",        "if",         "inline",      "int",       "long",        "mutable",
    "namespace", "new",         "noexcept",   "not",         "not_eq",    "nullptr",     "operator",
    "or",        "or_eq",       "private",    "protected",   "public",    "register",    "reinterpret_cast",
    "requires",  "return",      "short",      "signed",      "sizeof",    "static",      "static_assert",
    "static_cast", "struct",    "switch",     "template",    "this",      "thread_local", "throw",
    "true",      "try",         "typedef",    "typeid",      "typename",  "union",       "unsigned",
    "using",     "virtual",     "void",       "volatile",    "wchar_t",   "while",       "xor",
    "xor_eq",    "import",      "module",     "final",       "override",  "NULL",
};

// The cast matters because toupper and tolower are undefined for negative values other than EOF,
// which a plain char may hold.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Leading, trailing and doubled separators produce no empty words: "_focus--on" gives "focus" and
// "on". A name of separators alone gives an empty list, which the name checks rely on to refuse
// it.
std::vector<std::string> words(std::string_view name) {
  std::vector<std::string> result;
  std::string current;
  for (char c : name) {
    if (c == '_' || c == '-') {
      if (!current.empty()) result.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) result.push_back(current);
  return result;
}

std::string upperCamel(std::string_view name) {
  std::string result;
  for (std::string word : words(name)) {
    // Indexing is sound because words() returns no empty word; a leading digit passes through
    // unchanged.
    word[0] = upper(word[0]);
    result += word;
  }
  return result;
}

std::string lowerCamel(std::string_view name) { return lowerFirst(upperCamel(name)); }

std::string lowerFirst(std::string_view name) {
  std::string result(name);
  if (!result.empty()) result[0] = lower(result[0]);
  return result;
}

std::string upperFirst(std::string_view name) {
  std::string result(name);
  if (!result.empty()) result[0] = upper(result[0]);
  return result;
}

bool isCppKeyword(std::string_view name) {
  // "final", "override", "import" and "module" are contextual; they are
  // escaped too so that no generated name ever reads as one.
  return std::find(std::begin(keywords), std::end(keywords), name) != std::end(keywords);
}

// Expects a single word: "unsigned long" as a whole does not match.
bool isCTypeKeyword(std::string_view word) {
  static constexpr std::string_view words[] = {"char",   "short",    "int",   "long", "signed", "unsigned",
                                               "float",  "double",   "void",  "bool", "_Bool",  "const",
                                               "volatile", "struct", "union", "enum"};
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

std::string escape(std::string name) {
  if (isCppKeyword(name)) name.push_back('_');
  return name;
}

// The type name in front lets a member begin with a digit: "Size" and "2big" give "Size2big".
std::string memberName(std::string_view typeName, std::string_view girMember) {
  return std::string(typeName) + upperCamel(girMember);
}

std::string catchAllName(std::string_view typeName) { return "Another" + std::string(typeName); }

// Only the joined name is tested against the keywords, so "Widget" and "delete" give
// "widgetDelete" without an underscore.
std::string operationName(std::string_view entity, std::string_view girName) {
  return escape(lowerFirst(entity) + upperCamel(girName));
}

std::string functionName(std::string_view girName) { return escape(lowerCamel(girName)); }

std::string typeName(std::string_view girName) {
  std::string name(girName);
  // Inner underscores stay, unlike in upperCamel(), so "A_B" and "AB" remain distinct types.
  if (!name.empty() && name[0] == '_') name = name.substr(1) + "_";
  return escape(name);
}

std::string folderOf(std::string_view ns) {
  if (ns == "cairo") return "Cairo";
  return upperFirst(ns);
}

std::string documentationLink(std::string_view host, std::string_view unit, std::string_view anchor) {
  std::string page(unit);
  // Done before joining, so dots in the host and anchor survive.
  std::replace(page.begin(), page.end(), '.', '-');
  return std::string(host) + "/package/lumo-gtk-3.0.43/docs/" + page + ".html#" + std::string(anchor);
}

std::string cppNamespace(std::string_view ns) { return "Lumo::" + folderOf(ns); }

std::string unitName(std::string_view ns, std::string_view family, std::string_view entity) {
  std::string name = "Lumo." + folderOf(ns) + "." + std::string(family);
  // An empty entity drops the last segment, as in "Lumo.Gtk.Functions"; headerPath() does
  // likewise, giving "Lumo/Gtk/Functions.hpp", and the two must stay parallel.
  if (!entity.empty()) name += "." + std::string(entity);
  return name;
}

std::string headerPath(std::string_view ns, std::string_view family, std::string_view entity) {
  std::string path = "Lumo/" + folderOf(ns) + "/" + std::string(family);
  if (!entity.empty()) path += "/" + std::string(entity);
  return path + ".hpp";
}

}  // namespace LumoGen::Naming

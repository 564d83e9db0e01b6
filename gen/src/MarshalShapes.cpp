// The shape a GIR type takes in the forward marshalling (how its values
// travel between C++ and C) and the texts of the C types it is written with.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "CallbackMarshal.hpp"
#include "MarshalBinder.hpp"
#include "Naming.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

// Fundamental GIR types that travel as C++ numbers of the same width.
const std::map<std::string, std::string>& scalarTypes() {
  // Built on the first call and returned by reference, so callers share one table. gboolean and
  // gunichar are absent because shape() gives them kinds of their own. typedBlock() also looks
  // elements up here, so a name added here can be indexed through an untyped pointer as well.
  static const std::map<std::string, std::string> types = {
      {"gint", "std::int32_t"},       {"guint", "std::uint32_t"},     {"gint8", "std::int8_t"},
      {"guint8", "std::uint8_t"},     {"gint16", "std::int16_t"},     {"guint16", "std::uint16_t"},
      {"gint32", "std::int32_t"},     {"guint32", "std::uint32_t"},   {"gint64", "std::int64_t"},
      {"guint64", "std::uint64_t"},   {"gchar", "char"},              {"guchar", "std::uint8_t"},
      {"gshort", "short"},            {"gushort", "unsigned short"},  {"glong", "long"},
      {"gulong", "unsigned long"},    {"gsize", "std::size_t"},       {"gssize", "std::ptrdiff_t"},
      {"goffset", "std::int64_t"},    {"gfloat", "float"},            {"gdouble", "double"},
      {"GType", "::GType"},           {"gintptr", "std::intptr_t"},
      {"guintptr", "std::uintptr_t"},
  };
  return types;
}

// A runtime wrapper's expression applied to an operand.
std::string applied(const std::string& expression, const std::string& operand) {
  std::string out;
  // Each '$' is replaced, so an operand may appear more than once: "f($, $)" applied to "x" gives
  // "f(x, x)". An expression with no '$' comes back unchanged and the operand is dropped.
  for (char ch : expression) {
    if (ch == '$') {
      out += operand;
    } else {
      out += ch;
    }
  }
  return out;
}

// "GtkWidget**" -> "GtkWidget*".
std::string dereferenced(const std::string& cType) {
  // Empty means there is no star to take off, as with "gpointer"; readArray() skips its pointer
  // check for an empty C type.
  if (cType.empty() || cType.back() != '*') return "";
  // Only one level comes off, and the rest is qualified: "GtkWidget**" ends as "::GtkWidget*".
  return globalC(cType.substr(0, cType.size() - 1));
}

// A C type written from inside the binding's namespaces, where Lumo::GObject
// and Lumo::GdkPixbuf would hide the C names: "const GdkPixbuf*" -> "const ::GdkPixbuf*".
std::string globalC(const std::string& cType) {
  // X11's Window (the only X type in GTK's API) is an XID, an unsigned long.
  if (cType == "Window") return "unsigned long";
  const std::string constPrefix = "const ";
  // The qualifier is peeled off first so that "::" lands on the type name and not before "const".
  if (cType.rfind(constPrefix, 0) == 0) return constPrefix + globalC(cType.substr(constPrefix.size()));
  // A name already qualified passes through, so applying this twice does no harm. The cast to
  // unsigned char keeps isalpha defined for negative chars.
  if (cType.empty() || cType.rfind("::", 0) == 0 || !(std::isalpha(static_cast<unsigned char>(cType[0])) || cType[0] == '_')) return cType;
  // With no space or star the search gives npos, which min turns into the whole length;
  // "GdkPixbuf*" gives 9.
  const std::size_t wordEnd = std::min(cType.find_first_of(" *"), cType.size());
  // A keyword such as int cannot follow "::" in C++.
  if (Naming::isCTypeKeyword(cType.substr(0, wordEnd))) return cType;
  return "::" + cType;
}

std::string castTo(const std::string& cType, const std::string& expression) {
  // An empty C type means no cast. Otherwise the operand is parenthesised, so a compound
  // expression is cast as a whole.
  if (cType.empty()) return expression;
  return "(" + globalC(cType) + ")(" + expression + ")";
}

std::string optionalOf(const std::string& type) { return "std::optional<" + type + ">"; }

// Classifies a type after resolving its alias; the order of the tests matters, since the first
// match returns. A refused type carries its reason, which callers pass to fail(). The call also
// has effects: it records the headers and entities that the type needs.
Shape Binder::shape(const TypeRef& raw) {
  const TypeRef& t = model_.resolveAlias(raw);
  Shape s;
  if (t.kind == TypeRef::Kind::Varargs) {
    s.reason = "variable arguments";
    return s;
  }
  if (t.kind == TypeRef::Kind::Callback) {
    s.reason = "a callback argument";
    return s;
  }
  if (t.isArray()) {
    // GLib.PtrArray is not refused here: it goes on as an Array, and resultArray() reads it
    // separately.
    if (t.name == "GLib.ByteArray" || t.name == "GLib.Array") {
      s.reason = "a " + t.name;
      return s;
    }
    s.kind = Kind::Array;
    return s;
  }
  if (t.name == "GLib.List" || t.name == "GLib.SList") {
    s.kind = Kind::List;
    return s;
  }
  if (t.isNone()) {
    s.kind = Kind::Void;
    return s;
  }
  if (t.name == "gboolean") {
    s.kind = Kind::Bool;
    s.cpp = "bool";
    return s;
  }
  if (t.name == "gunichar") {
    s.kind = Kind::Character;
    s.cpp = "char32_t";
    return s;
  }
  if (auto scalar = scalarTypes().find(t.name); scalar != scalarTypes().end()) {
    s.kind = Kind::Scalar;
    s.cpp = scalar->second;
    return s;
  }
  if (t.name == "utf8" || t.name == "filename") {
    s.kind = Kind::Text;
    s.cpp = "std::string";
    return s;
  }
  if (t.name == "gpointer" || t.name == "gconstpointer") {
    s.kind = Kind::Pointer;
    s.cpp = "gpointer";
    return s;
  }
  // Tested before the entity, so a type with a runtime wrapper skips the availability test and is
  // not added to types_; its header is recorded instead.
  if (const Types::RuntimeWrapper* wrapper = Types::runtimeWrapperOf(t.name)) {
    s.kind = Kind::Runtime;
    s.cpp = wrapper->cpp;
    s.qualified = t.name;
    s.entity = t.entity();
    s.runtime = wrapper;
    headers_.insert(wrapper->header);
    return s;
  }
  const EntityRef* entity = t.entity();
  if (!entity) {
    s.reason = "the type '" + t.name + "'";
    return s;
  }
  s.qualified = t.name;
  s.entity = entity;
  s.cpp = Types::cppName(t.name);
  switch (entity->kind) {
    case EntityRef::Kind::Enumeration: s.kind = Kind::Enum; break;
    case EntityRef::Kind::Bitfield: s.kind = Kind::Flags; break;
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface:
    case EntityRef::Kind::Record:
      s.holding = Types::holdingOf(*entity);
      // Each refusal leaves the kind unset, which keeps the entity out of types_ below.
      if (s.holding == Types::Holding::Unbound) {
        s.reason = "the type '" + t.name + "'";
      } else if (!available_(t.name, *entity)) {
        s.reason = "the type '" + t.name + "' (not yet bound)";
      } else {
        // Interfaces share the Object kind with classes; the holding still tells them apart.
        s.kind = entity->kind == EntityRef::Kind::Record ? Kind::Record : Kind::Object;
      }
      break;
    case EntityRef::Kind::Callback:
      // Bound when the run writes the type and the callback family can bind
      // it with the wrappers there are.
      if (!Types::callbackTypeWritten(model_, t.name)) {
        s.reason = "the callback type '" + t.name + "' (not written)";
      } else if (auto analysis = CallbackMarshal::analyse(model_, entity->callback(), available_)) {
        // The analysis declared in this condition is still in scope in the else branch, which
        // reports its error.
        s.kind = Kind::Callback;
      } else {
        s.reason = "the callback type '" + t.name + "' (" + analysis.error + ")";
      }
      break;
    default: s.reason = "the type '" + t.name + "'"; break;
  }
  // Enumerations and bitfields got their kind in the switch without an availability test, so an
  // unavailable one is turned back here, before the entity is recorded.
  if (s.kind == Kind::Enum || s.kind == Kind::Flags) {
    if (!available_(t.name, *entity)) {
      s.kind = Kind::Unsupported;
      s.reason = "the type '" + t.name + "' (not yet bound)";
    }
  }
  if (s.kind != Kind::Unsupported) types_.insert(entity);
  return s;
}

// Nullability changes only texts, objects, records and runtime wrappers: a nullable text becomes
// std::optional<std::string_view>. The other kinds ignore it, and a kind without a case, such as
// Array or List, gives an empty string.
std::string Binder::cppParameterType(const Shape& s, bool nullable) {
  switch (s.kind) {
    case Kind::Bool:
    case Kind::Scalar:
    case Kind::Enum: return s.cpp;
    case Kind::Text: return nullable ? "std::optional<std::string_view>" : "std::string_view";
    case Kind::Flags: return "const std::vector<" + s.cpp + ">&";
    case Kind::Object:
    case Kind::Record:
    case Kind::Runtime: return nullable ? "const std::optional<" + s.cpp + ">&" : "const " + s.cpp + "&";
    case Kind::Pointer: return "gpointer";
    default: return "";
  }
}

}  // namespace LumoGen::Marshal

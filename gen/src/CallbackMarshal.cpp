#include "CallbackMarshal.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "Irregular.hpp"
#include "Locals.hpp"
#include "Naming.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::CallbackMarshal {

namespace {

using Kind = ValueKind::Kind;

struct ScalarType {
  const char* cType;
  const char* cppType;
};

const std::map<std::string, ScalarType>& scalarTypes() {
  static const std::map<std::string, ScalarType> table = {
      {"gint", {"::gint", "std::int32_t"}},        {"guint", {"::guint", "std::uint32_t"}},
      {"gint8", {"::gint8", "std::int8_t"}},       {"guint8", {"::guint8", "std::uint8_t"}},
      {"gint16", {"::gint16", "std::int16_t"}},    {"guint16", {"::guint16", "std::uint16_t"}},
      {"gint32", {"::gint32", "std::int32_t"}},    {"guint32", {"::guint32", "std::uint32_t"}},
      {"gint64", {"::gint64", "std::int64_t"}},    {"guint64", {"::guint64", "std::uint64_t"}},
      {"glong", {"::glong", "long"}},              {"gulong", {"::gulong", "unsigned long"}},
      {"gsize", {"::gsize", "std::size_t"}},       {"gssize", {"::gssize", "std::ptrdiff_t"}},
      {"gdouble", {"::gdouble", "double"}},        {"gfloat", {"::gfloat", "float"}},
      {"GType", {"::GType", "::GType"}},           {"gpointer", {"gpointer", "gpointer"}},
      {"gconstpointer", {"gconstpointer", "gconstpointer"}},
  };
  return table;
}

// The GLib and GObject types the runtime wraps itself.
struct RuntimeType {
  const char* qualified;
  const char* cppType;
  const char* cStruct;
  const char* header;
  const char* make;
  const char* ref;
  const char* unref;
};
const RuntimeType runtimeTypes[] = {
    {"GObject.ParamSpec", "Lumo::Base::GParamSpec", "GParamSpec", "Lumo/Base/GParamSpec.hpp",
     "Lumo::Base::newGParamSpecFromPtr", "g_param_spec_ref", "g_param_spec_unref"},
    {"GLib.Variant", "Lumo::Base::GVariant", "GVariant", "Lumo/Base/GVariant.hpp", "Lumo::Base::newGVariantFromPtr",
     "g_variant_ref", "g_variant_unref"},
    {"GObject.Closure", "Lumo::Base::GClosure", "GClosure", "Lumo/Base/GClosure.hpp",
     "Lumo::Base::newGClosureFromPtr", "g_closure_ref", "g_closure_unref"},
    {"GLib.Error", "Lumo::Base::GError", "GError", "Lumo/Base/GError.hpp", "Lumo::Base::newGErrorFromPtr",
     "g_error_copy", "g_error_free"},
};

// "const GtkTextIter*" -> "const ::GtkTextIter*"; glib's own names need no
// prefix but take it without harm; C's keywords ("const char*") take none.
std::string qualifyCType(const std::string& cType) {
  std::string out;
  std::size_t i = 0;
  while (i < cType.size()) {
    const char c = cType[i];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < cType.size() && (std::isalnum(static_cast<unsigned char>(cType[j])) || cType[j] == '_')) ++j;
      const std::string word = cType.substr(i, j - i);
      if (Naming::isCTypeKeyword(word) || word == "gpointer" || word == "gconstpointer") {
        out += word;
      } else {
        out += "::" + word;
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// "const PangoFontFace*" -> "PangoFontFace"
std::string structOf(const std::string& cType) {
  std::string s = cType;
  if (s.rfind("const ", 0) == 0) s = s.substr(6);
  while (!s.empty() && (s.back() == '*' || s.back() == ' ')) s.pop_back();
  return s;
}

bool isConst(const std::string& cType) { return cType.rfind("const ", 0) == 0; }

// A copy of a text given to a C function that declares it without const
// ("char* x"): the copy is the call's own, so the function may take it so.
std::string asGivenText(const std::string& cType, const std::string& copy) {
  return isConst(cType) || cType.empty() ? copy : "const_cast<" + cType + ">(" + copy + ")";
}

// The C pointer type of an argument naming an object or record: the entity's
// own structure (typedef aliases such as GtkAllocation left aside), const as
// the argument is, or gpointer where the GIR writes it so.
std::string entityPointer(const TypeRef& given, const std::string& cStruct) {
  if (given.cType == "gpointer") return "gpointer";
  return std::string(isConst(given.cType) ? "const " : "") + "::" + cStruct + "*";
}

std::string pointerTo(const ValueKind& v) { return v.cType + "*"; }

// Whether the argument's C type is a pointer to `cType` ("GModule*",
// "const GModule *") rather than `cType` itself.
bool pointsToStruct(const TypeRef& given, const std::string& cType) {
  std::string type;
  for (char c : given.cType) {
    if (c != ' ') type.push_back(c);
  }
  if (type.rfind("const", 0) == 0) type.erase(0, 5);
  return type == cType + "*";
}

// The C word of an enumeration or flag type: unsigned unless a member is negative.
std::string enumerationWord(const Enumeration& e) {
  for (const Member& m : e.members) {
    if (m.value < 0) return "::gint";
  }
  return "::guint";
}

// Signal and slot arguments GTK passes as NULL although the GIR does not say
// so: a focus child unset, a pop from an empty status bar, a row activated
// without a focus column, a cell area's focus cleared (or set before any row
// was applied).
bool knownNullable(const std::string& callable, const std::string& parameter) {
  static const std::set<std::pair<std::string, std::string>> table = {
      {"parent_set", "previous_parent"},       {"hierarchy_changed", "previous_toplevel"},
      {"style_set", "previous_style"},         {"screen_changed", "previous_screen"},
      {"TreeViewColumnDropFunc", "prev_column"}, {"TreeViewColumnDropFunc", "next_column"},
      {"set-focus-child", "object"},           {"text-popped", "text"},
      {"row-activated", "column"},             {"focus-changed", "renderer"},
      {"focus-changed", "path"},
  };
  return table.count({callable, parameter}) != 0;
}

char letterOf(const Model& model, const Parameter& p, bool isResult = false) {
  if ((!isResult && p.direction != Direction::In) || p.type.isArray()) return 'p';
  const TypeRef& t = model.resolveAlias(p.type);
  if (t.isNone()) return 'v';
  if (t.name == "gboolean" || t.name == "gint" || t.name == "gunichar") return 'W';
  if (t.name == "guint" || t.name == "gsize" || t.name == "GType") return 'w';
  if (t.name == "gdouble" && !isResult) return 'd';
  if (const EntityRef* e = t.entity()) {
    if (e->kind == EntityRef::Kind::Enumeration || e->kind == EntityRef::Kind::Bitfield) return 'w';
  }
  return 'p';
}

// A scalar GIR type written as a pointer in C, with no direction: GTK hands a
// cell that the function reads and may change.
bool isUndeclaredCell(const Parameter& p) {
  return p.direction == Direction::In && !p.type.isArray() && !p.type.cType.empty() && p.type.cType.back() == '*' &&
         (p.type.name == "gint" || p.type.name == "gboolean" || p.type.name == "guint");
}

std::string indent(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) out += line.empty() ? "\n" : prefix + line + "\n";
  return out;
}

// The C value of a converted C++ value (a C++ expression) for a C slot of `cType`.
std::string toC(const ValueKind& v, const std::string& expr, const std::string& cType) {
  switch (v.kind) {
    case Kind::Boolean: return expr + " ? TRUE : FALSE";
    case Kind::Character: return "static_cast<::gunichar>(" + expr + ")";
    case Kind::Enumeration: return "static_cast<" + cType + ">(" + expr + ".fromEnum())";
    case Kind::Flags:
      return "static_cast<" + cType + ">(Lumo::Base::gflagsToWord(std::span<const " + v.cppType + ">(" + expr + ")))";
    default: return expr;
  }
}

// The C++ value of a C expression for the simple kinds (cells, scalar results).
std::string fromC(const ValueKind& v, const std::string& expr) {
  switch (v.kind) {
    case Kind::Boolean: return expr + " != FALSE";
    case Kind::Character: return "static_cast<char32_t>(" + expr + ")";
    case Kind::Enumeration: return v.cppType + "::toEnum(static_cast<std::int32_t>(" + expr + "))";
    case Kind::Flags: return "Lumo::Base::wordToGFlags<" + v.cppType + ">(static_cast<::guint>(" + expr + "))";
    default: return expr;
  }
}

bool isCellKind(Kind k) {
  return k == Kind::Boolean || k == Kind::Scalar || k == Kind::Character || k == Kind::Enumeration ||
         k == Kind::Flags;
}

// The wrapper's own C pointer type from a C argument of another spelling
// (gpointer items, const structures).
std::string asWrapperPointer(const ValueKind& v, const std::string& cType, const std::string& expr) {
  const std::string own = "::" + v.cStruct + "*";
  if (cType == own) return expr;
  if (cType == "gpointer") return "static_cast<" + own + ">(" + expr + ")";
  if (isConst(cType) && structOf(cType).substr(2) == v.cStruct) return "const_cast<" + own + ">(" + expr + ")";
  return "reinterpret_cast<" + own + ">(" + expr + ")";
}

// A record GTK hands to be copied, as the copy reads it: GTK may give it as
// an untyped pointer (a signal's gpointer).
std::string asRecordPointer(const ValueKind& v, const std::string& cType, const std::string& expr) {
  if (cType == "gpointer" || cType == "gconstpointer") return "static_cast<const ::" + v.cStruct + "*>(" + expr + ")";
  return expr;
}

std::string valueType(const ValueKind& v);

// A copy of a text GTK hands to a handler, through the runtime's checked
// conversions; beside a length it is exactly that much of the C string.
std::string textFromC(const ValueKind& v, const std::string& cText, const std::vector<Argument>& arguments) {
  if (v.textLength < 0) return "Lumo::Base::cstringToText(" + cText + ")";
  const std::string& length = arguments[v.textLength].cName;
  if (v.lengthInCharacters) return "Lumo::Base::cstringToTextOfCharacters(" + cText + ", " + length + ")";
  return "Lumo::Base::cstringToTextOfLength(" + cText + ", " + length + ")";
}

// An element of a text list handed to C in place: a text is checked as UTF-8
// as every operation checks its texts, a file name is bytes as they are.
std::string textElement(const ValueKind& element, const std::string& operation, const std::string& text) {
  if (element.qualified != "utf8") return text + ".c_str()";
  return "Lumo::Base::textPointer(" + Text::quote(operation) + ", " + text + ")";
}

// "Lumo::Gtk::Callback" -> "Lumo::Gtk::dynamic_Callback" and its kin.
std::string familyMember(const ValueKind& v, const std::string& member) {
  const auto split = v.cStruct.rfind("::");
  return v.cStruct.substr(0, split + 2) + member + v.cStruct.substr(split + 2);
}
std::string dynamicOf(const ValueKind& v) { return familyMember(v, "dynamic_"); }

// A wrapper of an object with a reference of its own.
std::string wrapperOf(const ValueKind& v, const std::string& pointer) {
  if (!v.make.empty()) return v.make + "(" + pointer + ")";
  return "Lumo::Base::newObject<" + v.cppType + ">(" + pointer + ")";
}

// The same for an object GTK lends: a plain reference, so that one GTK still
// floats stays GTK's to hand on.
std::string lentWrapperOf(const ValueKind& v, const std::string& pointer) {
  if (!v.make.empty()) return v.make + "(" + pointer + ")";
  return "Lumo::Base::refObject<" + v.cppType + ">(" + pointer + ")";
}

bool isGValue(const ValueKind& v) { return v.qualified == "GObject.Value"; }

// An object or boxed record GTK lends for the call: the handler gets a
// borrowed wrapper, which takes no reference unless it is copied. The
// runtime's own GLib values keep their own wrapping.
bool isBorrowed(const Argument& a) {
  const ValueKind& v = a.value;
  if (a.transfer != Transfer::None || !v.make.empty()) return false;
  return v.kind == Kind::Object || (v.kind == Kind::LentRecord && !isGValue(v));
}

std::string handlerParameterType(const ValueKind& v) {
  if (v.kind == Kind::Flags) return valueType(v) + " const&";
  const bool byReference = v.kind == Kind::Text || v.kind == Kind::Object || v.kind == Kind::LentRecord ||
                           v.kind == Kind::CopiedRecord || v.kind == Kind::TextArray || v.kind == Kind::Flags ||
                           v.kind == Kind::FunctionPointer || v.kind == Kind::Array || v.kind == Kind::ObjectList;
  std::string type = v.cppType;
  if (v.nullable && v.kind != Kind::Scalar) type = "std::optional<" + type + ">";
  return byReference ? type + " const&" : type;
}

std::string valueType(const ValueKind& v) {
  if (v.kind == Kind::Flags) return "std::vector<" + v.cppType + ">";
  if (v.nullable && v.kind != Kind::Scalar) return "std::optional<" + v.cppType + ">";
  return v.cppType;
}

}  // namespace

std::variant<ValueKind, std::string> valueKind(const Model& model, const TypeRef& given, bool nullable,
                                               const Available& available) {
  const TypeRef& type = model.resolveAlias(given);
  ValueKind v;
  v.nullable = nullable;
  v.qualified = type.name;
  v.entity = type.entity();
  if (type.isArray()) {
    if (type.elements.size() == 1 && (type.element().name == "utf8" || type.element().name == "filename") &&
        type.zeroTerminated && type.lengthIndex < 0) {
      v.kind = Kind::TextArray;
      auto element = valueKind(model, type.element(), false, available);
      if (auto* e = std::get_if<ValueKind>(&element)) v.element = std::make_shared<ValueKind>(*e);
      v.cType = "::gchar**";
      v.cppType = "std::vector<std::string>";
      v.nullable = false;  // NULL reads as no texts
      return v;
    }
    if (type.elements.size() != 1 || type.lengthIndex < 0) return std::string("an array without a length argument");
    auto element = valueKind(model, type.element(), false, available);
    if (auto* why = std::get_if<std::string>(&element)) return "array element: " + *why;
    const ValueKind& e = std::get<ValueKind>(element);
    v.kind = Kind::Array;
    v.element = std::make_shared<ValueKind>(e);
    if (e.kind == Kind::Scalar && type.element().name == "guint8") {
      v.cppType = "std::vector<std::uint8_t>";
      v.cType = std::string(isConst(given.cType) ? "const " : "") + "::guint8*";
    } else if (e.kind == Kind::Text && given.cType == "gchar***") {
      // An argument vector GTK may rearrange (module init): the texts are
      // read through the cell, and absent when GTK passes none.
      v.cppType = "std::vector<std::string>";
      v.cType = "::gchar***";
      v.nullable = true;
    } else if (e.kind == Kind::LentRecord || e.kind == Kind::CopiedRecord) {
      v.cppType = "std::vector<" + e.cppType + ">";
      const EntityRef* record = type.element().entity();
      v.pointerElements = record && record->record().disguised;
      v.cType = v.pointerElements ? e.cType + "*" : std::string(isConst(given.cType) ? "const " : "") + "::" + e.cStruct + "*";
    } else {
      return std::string("arrays of ") + type.element().name;
    }
    return v;
  }
  if (type.kind != TypeRef::Kind::Named) return std::string("a callback or variadic argument");
  if (type.isNone()) {
    v.kind = Kind::Void;
    v.cType = "void";
    v.cppType = "void";
    return v;
  }
  if (type.name == "gboolean") {
    v.kind = Kind::Boolean;
    v.cType = "::gboolean";
    v.cppType = "bool";
    return v;
  }
  if (type.name == "gunichar") {
    v.kind = Kind::Character;
    v.cType = "::gunichar";
    v.cppType = "char32_t";
    return v;
  }
  if (auto s = scalarTypes().find(type.name); s != scalarTypes().end()) {
    v.kind = Kind::Scalar;
    v.cType = s->second.cType;
    v.cppType = s->second.cppType;
    return v;
  }
  if (type.name == "utf8" || type.name == "filename") {
    v.kind = Kind::Text;
    v.cType = type.cType.empty() ? "const ::gchar*" : qualifyCType(type.cType);
    v.cppType = "std::string";
    return v;
  }
  for (const RuntimeType& r : runtimeTypes) {
    if (type.name != r.qualified) continue;
    v.kind = Kind::Object;
    v.cStruct = r.cStruct;
    v.cType = entityPointer(given, v.cStruct);
    v.cppType = r.cppType;
    v.runtimeHeader = r.header;
    v.make = r.make;
    v.ref = r.ref;
    v.unref = r.unref;
    return v;
  }
  if (type.name == "GLib.List" && type.elements.size() == 1) {
    // The handler gets the elements, each wrapped with a reference of its
    // own; the list stays GTK's.
    auto element = valueKind(model, type.element(), false, available);
    if (auto* why = std::get_if<std::string>(&element)) return "list element: " + *why;
    if (std::get<ValueKind>(element).kind != Kind::Object) return "lists of " + type.element().name;
    v.kind = Kind::ObjectList;
    v.element = std::make_shared<ValueKind>(std::get<ValueKind>(element));
    v.cType = "::GList*";
    v.cppType = "std::vector<" + v.element->cppType + ">";
    v.nullable = false;  // NULL is the empty list
    return v;
  }
  const EntityRef* entity = type.entity();
  if (!entity) return "the type " + type.name + " is unknown";
  switch (entity->kind) {
    case EntityRef::Kind::Enumeration:
    case EntityRef::Kind::Bitfield:
      if (!available(type.name, *entity)) return "the value type " + type.name + " is not generated";
      v.kind = entity->kind == EntityRef::Kind::Enumeration ? Kind::Enumeration : Kind::Flags;
      v.cType = enumerationWord(entity->enumeration());
      v.cppType = Types::cppName(type.name);
      v.nullable = false;
      return v;
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface:
      if (!available(type.name, *entity)) return "the wrapper " + type.name + " is not generated";
      if (entity->object().cType.empty()) return "the class " + type.name + " has no C structure";
      v.kind = Kind::Object;
      v.cStruct = entity->object().cType;
      v.cType = entityPointer(given, v.cStruct);
      v.cppType = Types::cppName(type.name);
      return v;
    case EntityRef::Kind::Record: {
      const Record& r = entity->record();
      if (r.cType.empty()) return "the record " + type.name + " has no C type";
      if (!available(type.name, *entity)) return "the wrapper " + type.name + " is not generated";
      if (r.disguised && !pointsToStruct(given, r.cType)) {
        // A pointer typedef (GdkAtom): the wrapper views the pointer itself.
        // A disguised record given by pointer (GModule*) is an opaque
        // structure like any other.
        v.kind = Kind::CopiedRecord;
        v.cStruct = "_" + r.cType;
        v.cType = "::" + r.cType;
        v.cppType = Types::cppName(type.name);
        return v;
      }
      v.kind = r.getType.empty() ? Kind::CopiedRecord : Kind::LentRecord;
      v.cStruct = r.cType;
      v.cType = entityPointer(given, v.cStruct);
      v.cppType = Types::cppName(type.name);
      return v;
    }
    case EntityRef::Kind::Callback: {
      const Callable& c = entity->callback();
      bool hasUserData = false;
      for (const Parameter& p : c.parameters) hasUserData = hasUserData || p.closure >= 0;
      if (!hasUserData) return "the callback argument " + type.name + " has no user data";
      if (!available(type.name, *entity) || !Types::callbackTypeWritten(model, type.name)) {
        return "the callback type " + type.name + " is not generated";
      }
      const std::string prefix = Naming::cppNamespace(Types::namespaceOf(type.name)) + "::";
      const std::string name = Naming::typeName(Types::entityOf(type.name));
      v.kind = Kind::FunctionPointer;
      v.qualified = type.name;
      v.cType = prefix + "C_" + name;
      v.cppType = prefix + name + "_WithClosures";
      v.cStruct = prefix + name;  // the family's prefix: mk_, wrap_, dynamic_
      v.nullable = false;
      return v;
    }
    default:
      return "the type " + type.name + " cannot be a callback argument";
  }
}

Analysis analyse(const Model& model, const Callable& callable, const Available& available) {
  Analysis analysis;
  Shape shape;
  shape.girName = callable.name;

  std::vector<const Parameter*> cArguments;
  if (callable.instance) cArguments.push_back(&*callable.instance);
  for (const Parameter& p : callable.parameters) cArguments.push_back(&p);

  const int shift = callable.instance ? 1 : 0;
  std::map<int, int> lengths;  // length argument -> the array argument (-2: the result)
  for (std::size_t i = 0; i < cArguments.size(); ++i) {
    const Parameter* p = cArguments[i];
    if (p->type.isArray() && p->type.lengthIndex >= 0) lengths[p->type.lengthIndex + shift] = static_cast<int>(i);
    if (p->closure >= 0) shape.userData = p->closure + shift;
  }
  if (callable.result.type.isArray() && callable.result.type.lengthIndex >= 0) {
    lengths[callable.result.type.lengthIndex + shift] = -2;
  }
  const Parameter& resultParameter = callable.result;
  shape.letterString += letterOf(model, resultParameter, true);

  for (std::size_t i = 0; i < cArguments.size(); ++i) {
    const Parameter& p = *cArguments[i];
    shape.letterString += letterOf(model, p);
    Argument a;
    a.girName = p.name;
    a.name = Naming::escape(Naming::lowerCamel(p.name));
    a.cName = Locals::of("c", a.name);
    a.transfer = p.transfer;
    if (static_cast<int>(i) == shape.userData) {
      a.role = Argument::Role::UserData;
      a.cType = "gpointer";
      a.value.kind = Kind::Scalar;
      a.value.cType = "gpointer";
      a.value.cppType = "gpointer";
      shape.arguments.push_back(a);
      continue;
    }
    if (auto l = lengths.find(static_cast<int>(i)); l != lengths.end()) {
      auto kind = valueKind(model, p.type, false, available);
      if (!std::holds_alternative<ValueKind>(kind) || std::get<ValueKind>(kind).kind != Kind::Scalar) {
        analysis.error = "the array length " + p.name + " is not an integer";
        return analysis;
      }
      a.role = Argument::Role::Hidden;
      a.lengthOf = l->second;
      a.value = std::get<ValueKind>(kind);
      a.optionalCell = p.direction != Direction::In || isUndeclaredCell(p);
      a.cType = a.optionalCell ? a.value.cType + "*" : a.value.cType;
      shape.arguments.push_back(a);
      continue;
    }
    const bool cell = p.direction != Direction::In || isUndeclaredCell(p);
    // A text given is one pointer: "gchar**" is an array the file describes
    // as a text.
    const bool text = p.type.name == "utf8" || p.type.name == "filename";
    if (!cell && text && std::count(p.type.cType.begin(), p.type.cType.end(), '*') > 1) {
      analysis.error = p.name + ": a text whose C type '" + p.type.cType + "' is not a text's";
      return analysis;
    }
    auto kind = valueKind(model, p.type, p.nullable || knownNullable(callable.name, p.name), available);
    if (auto* why = std::get_if<std::string>(&kind)) {
      analysis.error = p.name + ": " + *why;
      return analysis;
    }
    a.value = std::get<ValueKind>(kind);
    if (p.type.cType.size() > 2 && p.type.cType.compare(p.type.cType.size() - 2, 2, "**") == 0 && !p.type.isArray() &&
        a.value.kind == Kind::Object) {
      // GTK hands an array of pointers with a count that the GIR does not
      // tie to it (dispatch_child_properties_changed): a list of the count's
      // length, the count kept as an argument of its own.
      int count = -1;
      for (std::size_t j = 0; j < i; ++j) {
        if (cArguments[j]->name == "n_" + p.name) count = static_cast<int>(j);
      }
      if (count < 0) {
        analysis.error = p.name + ": an array of pointers without a count";
        return analysis;
      }
      ValueKind array;
      array.kind = Kind::Array;
      array.element = std::make_shared<ValueKind>(a.value);
      array.pointerElements = true;
      array.cppType = "std::vector<" + a.value.cppType + ">";
      array.cType = a.value.cType + "*";
      array.length = count;
      array.visibleLength = true;
      a.value = array;
      a.cType = array.cType;
      shape.arguments.push_back(a);
      continue;
    }
    if (!cell && a.value.nullable && isGValue(a.value)) {
      // The handler's value is GTK's own, seen in place: it cannot be absent.
      analysis.error = p.name + ": a GValue GTK may give as NULL";
      return analysis;
    }
    if (cell && p.callerAllocates) {
      if (a.value.kind != Kind::LentRecord || p.direction != Direction::Out) {
        analysis.error = "caller-allocated argument " + p.name + " of a kind other than a boxed record";
        return analysis;
      }
      a.value.nullable = false;
      a.role = Argument::Role::Out;
      a.callerAllocates = true;
      a.cType = a.value.cType;
      shape.marshallerSupported = false;
    } else if (cell) {
      if (!isCellKind(a.value.kind)) {
        analysis.error = "out argument " + p.name + " of a kind other than a scalar";
        return analysis;
      }
      a.value.nullable = false;
      a.role = p.direction == Direction::Out ? Argument::Role::Out : Argument::Role::InOut;
      a.optionalCell = true;
      a.cType = pointerTo(a.value);
    } else {
      if (a.value.kind == Kind::Void) {
        analysis.error = p.name + ": a void argument";
        return analysis;
      }
      a.cType = a.value.cType;
    }
    shape.arguments.push_back(a);
  }
  for (const auto& [length, array] : lengths) {
    if (array >= 0) shape.arguments[array].value.length = length;
  }
  // A text followed by its length or count ("insert-text"): the handler gets
  // that much of GTK's string, which need not end there.
  for (std::size_t i = 0; i + 1 < cArguments.size(); ++i) {
    Argument& text = shape.arguments[i];
    const bool bytes = text.cType.find("guint8") != std::string::npos;  // rich text: below
    if (text.role != Argument::Role::Value || text.value.kind != Kind::Text || bytes) continue;
    const Types::TextLength unit = Types::textLengthOf(*cArguments[i + 1]);
    if (unit == Types::TextLength::None || shape.arguments[i + 1].role != Argument::Role::Value) continue;
    text.value.textLength = static_cast<int>(i + 1);
    text.value.lengthInCharacters = unit == Types::TextLength::Characters;
  }
  for (Argument& a : shape.arguments) {
    // A text given as bytes (rich text) keeps its length argument: the bytes
    // are taken exactly, zeros and all.
    if (a.value.kind == Kind::Text && a.cType.find("guint8") != std::string::npos) {
      for (std::size_t j = 0; j < shape.arguments.size(); ++j) {
        if (shape.arguments[j].girName == "length") a.value.byteLength = static_cast<int>(j);
      }
      if (a.value.byteLength < 0) {
        analysis.error = "the byte text " + a.girName + " has no length";
        return analysis;
      }
    }
  }
  if (callable.throws) {
    Argument error;
    error.role = Argument::Role::Error;
    error.girName = "error";
    error.name = Locals::error;
    error.cName = Locals::of("c", "error");
    error.cType = "::GError**";
    shape.arguments.push_back(error);
    shape.letterString += 'p';
  }

  auto result = valueKind(model, resultParameter.type, resultParameter.nullable, available);
  if (auto* why = std::get_if<std::string>(&result)) {
    analysis.error = "result: " + *why;
    return analysis;
  }
  shape.result = std::get<ValueKind>(result);
  shape.resultTransfer = resultParameter.transfer;
  switch (shape.result.kind) {
    case Kind::TextArray:
      analysis.error = "an array result";
      return analysis;
    case Kind::ObjectList:
      analysis.error = "a list result";
      return analysis;
    case Kind::Array:
      if (shape.result.element->kind != Kind::Scalar || shape.result.pointerElements) {
        analysis.error = "an array result other than bytes";
        return analysis;
      }
      for (std::size_t j = 0; j < shape.arguments.size(); ++j) {
        if (shape.arguments[j].lengthOf == -2) shape.result.length = static_cast<int>(j);
      }
      // The bytes handed to GTK are GTK's to free, whatever the GIR says; a
      // handler with nothing to give returns none.
      shape.resultTransfer = Transfer::Full;
      shape.result.nullable = true;
      break;
    case Kind::CopiedRecord:
      analysis.error = "a record result without a GType";
      return analysis;
    case Kind::FunctionPointer:
      analysis.error = "a function-pointer result";
      return analysis;
    case Kind::LentRecord:
      if (shape.resultTransfer != Transfer::Full) {
        analysis.error = "a borrowed record result";
        return analysis;
      }
      break;
    case Kind::Object:
      if (shape.resultTransfer == Transfer::None &&
          (shape.arguments.empty() || shape.arguments[0].value.kind != Kind::Object)) {
        analysis.error = "a borrowed object result without an instance to keep it on";
        return analysis;
      }
      break;
    default:
      break;
  }
  analysis.shape = std::move(shape);
  return analysis;
}

std::string Shape::cParameterList() const {
  std::string out = "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    out += arguments[i].cType + " " + arguments[i].cName;
  }
  return out + ")";
}

std::string Shape::cellEntryPrototype(const std::string& symbol) const {
  return "extern \"C\" " + cResultType() + " " + symbol + cParameterList() + " noexcept";
}

std::string Shape::cellEntryDefinition(const std::string& symbol, const std::string& handler) const {
  std::string forwarded;
  for (const Argument& a : arguments) forwarded += ", " + a.cName;
  return cellEntryPrototype(symbol) + " {\n  return Lumo::Base::runHandlerCell<" + handler + ">(" + Text::quote(symbol) +
         ", " + arguments[userData].cName + forwarded + ");\n}\n\n";
}

std::string Shape::cPointerType() const {
  std::string out = cResultType() + " (*)(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    out += arguments[i].cType;
  }
  return out + ")";
}

namespace {

std::vector<std::string> resultValueTypes(const Shape& s) {
  std::vector<std::string> types;
  if (s.result.kind != Kind::Void) types.push_back(valueType(s.result));
  for (const Argument& a : s.arguments) {
    if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) types.push_back(valueType(a.value));
  }
  return types;
}

bool isHandlerArgument(const Argument& a) {
  return a.role == Argument::Role::Value || a.role == Argument::Role::InOut;
}

}  // namespace

std::string Shape::handlerResultType() const {
  const auto types = resultValueTypes(*this);
  if (types.empty()) return "void";
  if (types.size() == 1) return types[0];
  std::string out = "std::tuple<";
  for (std::size_t i = 0; i < types.size(); ++i) out += (i ? ", " : "") + types[i];
  return out + ">";
}

std::string Shape::handlerFunctionType(bool withUserData) const {
  std::string out = handlerResultType() + "(";
  bool first = true;
  for (const Argument& a : arguments) {
    if (!isHandlerArgument(a) && !(withUserData && a.role == Argument::Role::UserData)) continue;
    if (!first) out += ", ";
    first = false;
    out += a.role == Argument::Role::InOut ? valueType(a.value) : handlerParameterType(a.value);
  }
  return out + ")";
}

std::string Shape::marshallerLambda(const LambdaOptions& options) const {
  std::ostringstream body;
  if (!options.site.empty()) {
    body << "const Lumo::Base::NewCallChain " << Locals::chain << "(" << options.site << ");\n";
  }
  std::vector<std::string> callArguments;
  for (const Argument& a : arguments) {
    const ValueKind& v = a.value;
    switch (a.role) {
      case Argument::Role::UserData:
        if (userData >= 0) callArguments.push_back(a.cName);
        continue;
      case Argument::Role::Hidden:
      case Argument::Role::Out:
      case Argument::Role::Error:
        continue;
      case Argument::Role::InOut:
        body << "const " << v.cppType << " " << a.name << " = " << a.cName << " ? "
             << fromC(v, "*" + a.cName) << " : " << v.cppType << "{};\n";
        callArguments.push_back(a.name);
        continue;
      case Argument::Role::Value:
        break;
    }
    switch (v.kind) {
      case Kind::Scalar:
        callArguments.push_back(a.cName);
        break;
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
        body << "const auto " << a.name << " = " << fromC(v, a.cName) << ";\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Text:
        if (v.byteLength >= 0) {
          const std::string bytes = "std::string(reinterpret_cast<const char*>(" + a.cName + "), " +
                                    arguments[v.byteLength].cName + ")";
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<std::string>(" << bytes
               << ") : std::nullopt;\n";
        } else {
          const std::string text = textFromC(v, a.cName, arguments);
          if (v.nullable) {
            body << "const auto " << a.name << " = " << a.cName << " ? std::optional<std::string>(" << text
                 << ") : std::nullopt;\n";
          } else {
            body << "const std::string " << a.name << " = " << text << ";\n";
          }
        }
        callArguments.push_back(a.name);
        break;
      case Kind::TextArray:
        body << "std::vector<std::string> " << a.name << ";\n";
        body << "for (::gchar** " << Locals::text << " = " << a.cName << "; " << Locals::text << " != nullptr && *"
             << Locals::text << " != nullptr; ++" << Locals::text << ") " << a.name << ".emplace_back(*" << Locals::text
             << ");\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Object: {
        if (isBorrowed(a)) {
          body << "const Lumo::Base::Borrowed<" << v.cppType << "> " << a.name << "("
               << asWrapperPointer(v, a.cType, a.cName) << ");\n";
          callArguments.push_back(a.name + (v.nullable ? ".optional()" : ".get()"));
          break;
        }
        const std::string make = wrapperOf(v, asWrapperPointer(v, a.cType, a.cName));
        if (v.nullable) {
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<" << v.cppType << ">(" << make
               << ") : std::nullopt;\n";
        } else {
          body << "const auto " << a.name << " = " << make << ";\n";
        }
        callArguments.push_back(a.name);
        break;
      }
      case Kind::ObjectList: {
        const ValueKind& e = *v.element;
        body << v.cppType << " " << a.name << ";\n";
        const std::string cell = Locals::cell;
        body << "for (const ::GList* " << cell << " = " << a.cName << "; " << cell << " != nullptr; " << cell << " = "
             << cell << "->next) " << a.name << ".push_back("
             << lentWrapperOf(e, "static_cast<::" + e.cStruct + "*>(" + cell + "->data)") << ");\n";
        callArguments.push_back(a.name);
        break;
      }
      case Kind::LentRecord:
        if (isGValue(v)) {
          // GTK's own value, seen as the runtime's: what the handler sets goes there.
          body << "const Lumo::Base::GValue& " << a.name << " = Lumo::Base::GValue::lent("
               << asWrapperPointer(v, a.cType, a.cName) << ");\n";
          callArguments.push_back(a.name);
          break;
        }
        body << "const Lumo::Base::" << (isBorrowed(a) ? "Borrowed<" : "Transient<") << v.cppType << "> " << a.name
             << "(" << asWrapperPointer(v, a.cType, a.cName) << ");\n";
        callArguments.push_back(a.name + (v.nullable ? ".optional()" : ".get()"));
        break;
      case Kind::CopiedRecord: {
        const std::string make = "Lumo::Base::newPtr<" + v.cppType + ">(" + asRecordPointer(v, a.cType, a.cName) + ")";
        if (v.nullable) {
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<" << v.cppType << ">(" << make
               << ") : std::nullopt;\n";
        } else {
          body << "const auto " << a.name << " = " << make << ";\n";
        }
        callArguments.push_back(a.name);
        break;
      }
      case Kind::Array: {
        const Argument& length = arguments[v.length];
        const std::string count =
            length.optionalCell ? "static_cast<std::size_t>(" + length.cName + " != nullptr ? *" + length.cName + " : 0)"
                                : "static_cast<std::size_t>(" + length.cName + ")";
        const ValueKind& e = *v.element;
        const std::string i = Locals::index;
        const std::string loop = "for (std::size_t " + i + " = 0; " + i + " < " + count + "; ++" + i + ") ";
        if (e.kind == Kind::Text) {
          body << valueType(v) << " " << a.name << ";\n";
          body << "if (" << a.cName << " != nullptr && *" << a.cName << " != nullptr) {\n";
          body << "  " << a.name << ".emplace();\n";
          body << "  " << loop << a.name << "->emplace_back((*" << a.cName << ")[" << i << "] != nullptr ? (*"
               << a.cName << ")[" << i << "] : \"\");\n";
          body << "}\n";
          callArguments.push_back(a.name);
          break;
        }
        std::string element;
        if (e.kind == Kind::Scalar) {
          element = a.cName + "[" + i + "]";
        } else if (v.pointerElements && !e.make.empty()) {
          element = e.make + "(" + a.cName + "[" + i + "])";
        } else if (v.pointerElements) {
          element = "Lumo::Base::newPtr<" + e.cppType + ">(" + asWrapperPointer(e, e.cType, a.cName + "[" + i + "]") + ")";
        } else if (isGValue(e)) {
          element = "Lumo::Base::newGValueFromPtr(&" + a.cName + "[" + i + "])";
        } else {
          element = std::string("Lumo::Base::") + (e.kind == Kind::LentRecord ? "newBoxed<" : "newPtr<") + e.cppType +
                    ">(&" + a.cName + "[" + i + "])";
        }
        const std::string target = v.nullable ? a.name + "->" : a.name + ".";
        body << valueType(v) << " " << a.name << ";\n";
        body << "if (" << a.cName << " != nullptr) {\n";
        if (v.nullable) body << "  " << a.name << ".emplace();\n";
        body << "  " << loop << target << "push_back(" << element << ");\n";
        body << "}\n";
        callArguments.push_back(a.name);
        break;
      }
      case Kind::FunctionPointer:
        // GTK's pointer with its data, as a callable over its caller.
        body << "const " << v.cppType << " " << a.name << " = [" << a.cName << "](auto&&... arguments) {\n"
             << "  return " << dynamicOf(v) << "(" << a.cName << ", arguments...);\n};\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Void:
        break;
    }
  }

  std::string call = options.handler + "(";
  for (std::size_t i = 0; i < callArguments.size(); ++i) call += (i ? ", " : "") + callArguments[i];
  call += ")";

  // What the handler gives back: the result, then the cells' values.
  std::vector<std::string> names;
  const std::string returned = Locals::returned;
  if (result.kind != Kind::Void) names.push_back(returned);
  std::vector<const Argument*> cells;
  for (const Argument& a : arguments) {
    if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) {
      cells.push_back(&a);
      names.push_back(Locals::of("out", a.name));
    }
  }
  if (names.empty()) {
    body << call << ";\n";
  } else if (names.size() == 1) {
    body << "const auto " << names[0] << " = " << call << ";\n";
  } else {
    body << "const auto [";
    for (std::size_t i = 0; i < names.size(); ++i) body << (i ? ", " : "") << names[i];
    body << "] = " << call << ";\n";
  }
  for (const Argument* a : cells) {
    body << "if (" << a->cName << " != nullptr) *" << a->cName << " = " << toC(a->value, Locals::of("out", a->name), a->value.cType)
         << ";\n";
  }
  if (!options.oneShotCell.empty()) body << "Lumo::Base::maybeReleaseFunPtr(" << options.oneShotCell << ");\n";

  const ValueKind& r = result;
  switch (r.kind) {
    case Kind::Void:
      break;
    case Kind::Boolean:
    case Kind::Character:
    case Kind::Enumeration:
    case Kind::Flags:
    case Kind::Scalar:
      body << "return " << toC(r, returned, r.cType) << ";\n";
      break;
    case Kind::Text: {
      // A text GTK keeps without owning it is interned: one copy per distinct text.
      const std::string copy = resultTransfer == Transfer::None ? "g_intern_string" : "g_strdup";
      const std::string cast = resultTransfer == Transfer::None ? "const_cast<" + r.cType + ">(" : "(";
      const std::string text = r.nullable ? "*" + returned : returned;
      // GTK takes a text as UTF-8, a file name as the bytes it is.
      const std::string pointer = r.qualified == "utf8"
                                      ? "Lumo::Base::textPointer(" + Text::quote(options.operation) + ", " + text + ")"
                                      : text + ".c_str()";
      if (r.nullable) {
        body << "return " << returned << " ? " << cast << copy << "(" << pointer << ")) : nullptr;\n";
      } else {
        body << "return " << cast << copy << "(" << pointer << "));\n";
      }
      break;
    }
    case Kind::Object: {
      const std::string value = r.nullable ? "*" + returned : returned;
      std::string pointer = "Lumo::Base::unsafeManagedPtrCastPtr(" + value + ")";
      if (r.nullable) body << "if (!" << returned << ") return nullptr;\n";
      if (resultTransfer == Transfer::None) {
        // GTK borrows the object: the instance keeps a reference until the next result replaces it.
        const Argument& instance = arguments[0];
        const std::string ref = r.ref.empty() ? "g_object_ref" : r.ref;
        const std::string unref = r.unref.empty() ? "g_object_unref" : r.unref;
        const std::string object = Locals::object;
        body << "auto* " << object << " = " << pointer << ";\n";
        body << "g_object_set_qdata_full(reinterpret_cast<::GObject*>(" << instance.cName << "), g_quark_from_static_string("
             << "\"" << options.keepAliveKey << "\"), " << ref << "(" << object << "), reinterpret_cast<::GDestroyNotify>("
             << unref << "));\n";
        body << "return reinterpret_cast<" << r.cType << ">(" << object << ");\n";
      } else {
        // GTK takes a reference of its own; the handler's wrapper keeps its own.
        body << "return reinterpret_cast<" << r.cType << ">(" << (r.ref.empty() ? "g_object_ref" : r.ref) << "("
             << pointer << "));\n";
      }
      break;
    }
    case Kind::LentRecord: {
      const std::string value = r.nullable ? "*" + returned : returned;
      if (r.nullable) body << "if (!" << returned << ") return nullptr;\n";
      body << "return static_cast<" << r.cType << ">(g_boxed_copy(" << r.cppType
           << "::gtypeLookup(), Lumo::Base::unsafeManagedPtrCastPtr(" << value << ")));\n";
      break;
    }
    case Kind::Array: {
      // Bytes in GLib's allocator for GTK, their count in the length cell.
      const std::string cell = arguments[r.length].cName;
      const std::string bytes = Locals::bytes;
      body << "if (" << cell << " != nullptr) *" << cell << " = " << returned << " ? " << returned << "->size() : 0;\n";
      body << "if (!" << returned << ") return nullptr;\n";
      body << "auto* " << bytes << " = static_cast<::guint8*>(g_malloc(" << returned << "->size() + 1));\n";
      body << "std::copy(" << returned << "->begin(), " << returned << "->end(), " << bytes << ");\n";
      body << "return " << bytes << ";\n";
      break;
    }
    case Kind::CopiedRecord:
    case Kind::TextArray:
    case Kind::FunctionPointer:
    case Kind::ObjectList:
      break;  // refused by analyse
  }

  std::string captures;
  if (!options.oneShotCell.empty()) captures = options.oneShotCell + ", ";
  captures += options.handler + " = std::move(" + options.handler + ")";
  std::ostringstream out;
  out << "[" << captures << "]" << cParameterList() << " -> " << cResultType() << " {\n";
  out << indent(body.str(), "  ");
  out << "}";
  return out.str();
}

std::string Shape::callerParameters() const {
  std::string out;
  for (const Argument& a : arguments) {
    std::string type;
    switch (a.role) {
      case Argument::Role::Value:
        if (a.value.kind == Kind::Text) {
          type = a.value.nullable ? "std::optional<std::string_view>" : "std::string_view";
        } else {
          type = handlerParameterType(a.value);
        }
        break;
      case Argument::Role::InOut:
        type = valueType(a.value);
        break;
      case Argument::Role::UserData:
        type = "gpointer";
        break;
      default:
        continue;
    }
    out += ", " + type + " " + a.name;
  }
  return out;
}

namespace {
bool throwsError(const Shape& s) {
  return !s.arguments.empty() && s.arguments.back().role == Argument::Role::Error;
}
}  // namespace

// A function that reports failure through a GError gives nothing else: its
// truth value is not looked at, the error alone decides.
std::string Shape::callerResultType() const { return throwsError(*this) ? "void" : handlerResultType(); }

std::string Shape::callerBody(const std::string& function, const std::string& operation) const {
  std::ostringstream body;
  std::vector<std::string> after;  // statements once the call has returned
  std::vector<std::string> cArguments;
  // Function pointers are made once every other argument is converted: a
  // conversion that throws (a released wrapper) would leave one made before it.
  std::vector<std::string> pointers;
  const bool makesPointers = std::any_of(arguments.begin(), arguments.end(), [](const Argument& a) {
    return a.role == Argument::Role::Value && a.value.kind == Kind::FunctionPointer;
  });
  for (const Argument& a : arguments) {
    const ValueKind& v = a.value;
    // The locals made for the argument: named apart from every argument.
    const auto own = [&a](const char* what) { return Locals::of(what, a.name); };
    switch (a.role) {
      case Argument::Role::UserData:
        cArguments.push_back(a.name);
        continue;
      case Argument::Role::Hidden:
        if (a.lengthOf == -2) {
          // The length of the result's bytes, read after the call.
          body << v.cType << " " << own("cell") << "{};\n";
          cArguments.push_back("&" + own("cell"));
        } else if (a.optionalCell) {
          // The count cell is declared with its array.
          const Argument& array = arguments[a.lengthOf];
          cArguments.push_back(array.value.nullable ? array.name + " ? &" + Locals::of("count", array.name) + " : nullptr"
                                                    : "&" + Locals::of("count", array.name));
        } else {
          const Argument& array = arguments[a.lengthOf];
          const std::string size = array.value.nullable ? "(" + array.name + " ? " + array.name + "->size() : 0)"
                                                        : array.name + ".size()";
          cArguments.push_back("static_cast<" + v.cType + ">(" + size + ")");
        }
        continue;
      case Argument::Role::Error:
        cArguments.push_back(Locals::error);
        continue;
      case Argument::Role::Out:
        if (a.callerAllocates && isGValue(v)) {
          // The runtime's GValue holds its C value in place: the function fills it there.
          body << "Lumo::Base::GValue " << own("cell") << ";\n";
          cArguments.push_back(own("cell") + ".cValue()");
          continue;
        }
        if (a.callerAllocates) {
          // A zero-filled structure, adopted by the result's wrapper.
          body << "auto* " << own("cell") << " = static_cast<" << v.cType << ">(g_malloc0(sizeof(::" << v.cStruct
               << ")));\n";
          cArguments.push_back(own("cell"));
          continue;
        }
        body << v.cType << " " << own("cell") << "{};\n";
        cArguments.push_back("&" + own("cell"));
        continue;
      case Argument::Role::InOut:
        body << v.cType << " " << own("cell") << " = " << toC(v, a.name, v.cType) << ";\n";
        cArguments.push_back("&" + own("cell"));
        continue;
      case Argument::Role::Value:
        break;
    }
    switch (v.kind) {
      case Kind::Scalar:
        cArguments.push_back(a.name);
        break;
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
        cArguments.push_back(toC(v, a.name, v.cType));
        break;
      case Kind::Text:
        if (v.byteLength >= 0) {
          // A copy of the bytes as they are, for the length the caller gives.
          body << "const auto " << own("bytes") << " = Lumo::Base::bytesArgument(" << Text::quote(operation) << ", "
               << a.name << ", " << arguments[v.byteLength].name << ");\n";
          cArguments.push_back(own("bytes") + " ? reinterpret_cast<" + a.cType + ">(" + own("bytes") + "->c_str()) : nullptr");
        } else if (v.qualified == "utf8") {
          body << "const auto " << own("text") << " = Lumo::Base::textArgument(" << Text::quote(operation) << ", " << a.name
               << ");\n";
          cArguments.push_back(asGivenText(
              a.cType, v.nullable ? own("text") + " ? " + own("text") + "->c_str() : nullptr" : own("text") + ".c_str()"));
        } else if (v.nullable) {
          body << "const auto " << own("text") << " = " << a.name << " ? std::optional<std::string>(*" << a.name
               << ") : std::nullopt;\n";
          cArguments.push_back(asGivenText(a.cType, own("text") + " ? " + own("text") + "->c_str() : nullptr"));
        } else {
          body << "const std::string " << own("text") << "(" << a.name << ");\n";
          cArguments.push_back(asGivenText(a.cType, own("text") + ".c_str()"));
        }
        break;
      case Kind::TextArray:
        body << "std::vector<const ::gchar*> " << own("texts") << ";\n";
        body << "for (const std::string& text : " << a.name << ") " << own("texts") << ".push_back("
             << textElement(v.element ? *v.element : v, operation, "text") << ");\n";
        body << own("texts") << ".push_back(nullptr);\n";
        cArguments.push_back("const_cast<::gchar**>(" + own("texts") + ".data())");
        break;
      case Kind::Object:
      case Kind::LentRecord:
      case Kind::CopiedRecord: {
        const std::string value = v.nullable ? "*" + a.name : a.name;
        // The runtime's GError is an exception owning its C error.
        const std::string held =
            v.qualified == "GLib.Error" ? "(" + value + ").get()" : "Lumo::Base::unsafeManagedPtrCastPtr(" + value + ")";
        const std::string pointer = "reinterpret_cast<" + a.cType + ">(" + held + ")";
        const std::string converted = v.nullable ? a.name + " ? " + pointer + " : nullptr" : pointer;
        if (makesPointers) {
          body << "const auto " << own("instance") << " = " << converted << ";\n";
          cArguments.push_back(own("instance"));
        } else {
          cArguments.push_back(converted);
        }
        break;
      }
      case Kind::Array: {
        const ValueKind& e = *v.element;
        const std::string value = v.nullable ? "*" + a.name : a.name;
        if (e.kind == Kind::Scalar) {
          // The caller's elements are the C block; an empty one is still no NULL.
          const std::string data = "Lumo::Base::callerBlock(" + value + ")";
          cArguments.push_back(v.nullable ? a.name + " ? " + data + " : nullptr" : data);
          break;
        }
        if (e.kind == Kind::Text) {
          // Cells over the caller's own texts: what the function rearranges is
          // its business, and nothing here needs freeing.
          const Argument& length = arguments[v.length];
          body << length.value.cType << " " << own("count") << " = " << a.name << " ? static_cast<" << length.value.cType
               << ">(" << a.name << "->size()) : 0;\n";
          body << "std::vector<::gchar*> " << own("texts") << ";\n";
          body << "if (" << a.name << ") {\n";
          body << "  for (const std::string& text : *" << a.name << ") " << own("texts")
               << ".push_back(const_cast<::gchar*>(" << textElement(e, operation, "text") << "));\n";
          body << "  " << own("texts") << ".push_back(nullptr);\n}\n";
          body << "::gchar** " << own("array") << " = " << a.name << " ? " << own("texts") << ".data() : nullptr;\n";
          cArguments.push_back(a.name + " ? &" + own("array") + " : nullptr");
          break;
        }
        if (v.visibleLength) {
          // The count is the caller's own argument: it must say how many there are.
          const Argument& count = arguments[v.length];
          body << "if (" << count.name << " != " << a.name << ".size()) throw Lumo::Base::Error(\"dynamic_"
               << Naming::upperFirst(operation) << "\", \"" << count.name << " differs from the number of " << a.name
               << "\");\n";
        }
        // A block of the C elements, for the call's length.
        const std::string elementType = v.pointerElements ? e.cType : "::" + e.cStruct;
        body << "std::vector<" << elementType << "> " << own("block") << ";\n";
        if (v.nullable) body << "if (" << a.name << ") ";
        body << "for (const auto& element : " << value << ") " << own("block") << ".push_back("
             << (v.pointerElements ? "reinterpret_cast<" + e.cType + ">(Lumo::Base::unsafeManagedPtrCastPtr(element))"
                                   : "*Lumo::Base::unsafeManagedPtrCastPtr(element)")
             << ");\n";
        // A present but empty list is a valid block of no elements, never NULL.
        const std::string address = "Lumo::Base::blockAddress(" + own("block") + ")";
        cArguments.push_back(v.nullable ? a.name + " ? " + address + " : nullptr" : address);
        break;
      }
      case Kind::FunctionPointer:
        // A pointer for the call's length, released once it returns.
        pointers.push_back("const auto " + own("pointer") + " = " + familyMember(v, "mk_") + "(" +
                           familyMember(v, "wrap_") + "(nullptr, " + a.name + "));");
        cArguments.push_back(own("pointer"));
        after.push_back("Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(" + own("pointer") + "));");
        break;
      case Kind::ObjectList:
        // Lists are arguments of signals only, which GTK alone emits.
        throw std::logic_error("no caller of a C function pointer takes a list (" + a.girName + ")");
      case Kind::Void:
        break;
    }
  }
  for (const std::string& statement : pointers) body << statement << "\n";
  std::string call = function + "(";
  for (std::size_t i = 0; i < cArguments.size(); ++i) call += (i ? ", " : "") + cArguments[i];
  call += ")";
  const bool throws = throwsError(*this);
  if (throws) call = "Lumo::Base::propagateGError([&](::GError** " + std::string(Locals::error) + ") { " + call + "; })";

  std::vector<std::string> values;
  static const ValueKind none;
  const ValueKind& r = throws ? none : result;
  std::ostringstream full;
  full << body.str();
  if (r.kind == Kind::Void) full << call << ";\n";
  const std::string cResult = Locals::result;
  const std::string returned = Locals::returned;
  if (r.kind != Kind::Void) full << "const auto " << cResult << " = " << call << ";\n";
  for (const std::string& statement : after) full << statement << "\n";
  if (r.kind != Kind::Void) {
    switch (r.kind) {
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
      case Kind::Scalar:
        values.push_back(fromC(r, cResult));
        break;
      case Kind::Text:
        if (r.nullable) {
          full << "std::optional<std::string> " << returned << ";\n";
          full << "if (" << cResult << " != nullptr) " << returned << ".emplace(" << cResult << ");\n";
        } else {
          full << "Lumo::Base::checkUnexpectedReturnNULL(\"" << operation << "\", " << cResult << ");\n";
          full << "std::string " << returned << "(" << cResult << ");\n";
        }
        if (resultTransfer != Transfer::None) full << "g_free(const_cast<::gchar*>(" << cResult << "));\n";
        values.push_back(returned);
        break;
      case Kind::Array: {
        const std::string count = Locals::of("cell", arguments[r.length].name);
        full << "std::optional<std::vector<std::uint8_t>> " << returned << ";\n";
        full << "if (" << cResult << " != nullptr) {\n";
        full << "  " << returned << ".emplace(" << cResult << ", " << cResult << " + " << count << ");\n";
        full << "  g_free(" << cResult << ");\n}\n";
        values.push_back(returned);
        break;
      }
      case Kind::Object:
      case Kind::LentRecord: {
        const std::string adopt = r.kind == Kind::LentRecord ? "wrapBoxed"
                                  : resultTransfer == Transfer::None ? "newObject"
                                                                     : "wrapObject";
        std::string make = "Lumo::Base::" + adopt + "<" + r.cppType + ">(" +
                           asWrapperPointer(r, r.cType, cResult) + ")";
        if (!r.make.empty()) {
          // A runtime wrapper takes a reference of its own; an owned result gives its own back.
          make = resultTransfer == Transfer::None
                     ? r.make + "(" + cResult + ")"
                     : "[&] { auto wrapper = " + r.make + "(" + cResult + "); " + r.unref + "(" + cResult + "); return wrapper; }()";
        }
        if (r.nullable) {
          values.push_back(cResult + " ? std::optional<" + r.cppType + ">(" + make + ") : std::nullopt");
        } else {
          full << "Lumo::Base::checkUnexpectedReturnNULL(\"" << operation << "\", " << cResult << ");\n";
          values.push_back(make);
        }
        break;
      }
      default:
        break;
    }
  }
  std::size_t outs = 0;
  for (const Argument& a : arguments) outs += a.role == Argument::Role::Out || a.role == Argument::Role::InOut;
  const bool alone = values.empty() && outs == 1;
  for (const Argument& a : arguments) {
    if (a.callerAllocates && isGValue(a.value)) {
      values.push_back(alone ? Locals::of("cell", a.name) : "std::move(" + Locals::of("cell", a.name) + ")");
    } else if (a.callerAllocates) {
      values.push_back("Lumo::Base::wrapBoxed<" + a.value.cppType + ">(" + Locals::of("cell", a.name) + ")");
    } else if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) {
      values.push_back(fromC(a.value, Locals::of("cell", a.name)));
    }
  }
  if (values.size() == 1) {
    full << "return " << values[0] << ";\n";
  } else if (values.size() > 1 && values[0] == returned) {
    values[0] = "std::move(" + returned + ")";
    full << "return {";
    for (std::size_t i = 0; i < values.size(); ++i) full << (i ? ", " : "") << values[i];
    full << "};\n";
  } else if (values.size() > 1) {
    full << "return {";
    for (std::size_t i = 0; i < values.size(); ++i) full << (i ? ", " : "") << values[i];
    full << "};\n";
  }
  return full.str();
}

void Shape::collectDeclarations(EntitySet& wrappers) const {
  auto add = [&](const ValueKind& v) {
    const ValueKind& named = v.element ? *v.element : v;
    if (!named.runtimeHeader.empty()) return;
    if (named.kind == Kind::Object || named.kind == Kind::LentRecord || named.kind == Kind::CopiedRecord) {
      wrappers.insert(named.entity);
    }
  };
  for (const Argument& a : arguments) add(a.value);
  add(result);
}

void Shape::collectRuntimeHeaders(std::set<std::string>& headers) const {
  auto add = [&](const ValueKind& v) {
    const ValueKind& named = v.element ? *v.element : v;
    if (!named.runtimeHeader.empty()) headers.insert(named.runtimeHeader);
  };
  for (const Argument& a : arguments) add(a.value);
  add(result);
}

namespace {

// A type that reports errors through a GError cell has no marshaller: the
// caller passes a C pointer, one it made with the type's maker from a handler
// in C form or a plain C function of the type. A notified registration takes
// a made pointer over, GTK handing it back to the destroy notify as its user
// data (a plain function has nothing to release); otherwise it stays the
// caller's.
ForwardCallback callerMadePointer(const Parameter& parameter, const std::string& name, const std::string& cPointer,
                                  const std::string& cParameter) {
  ForwardCallback f;
  f.parameterType = cPointer;
  f.function = "reinterpret_cast<" + cParameter + ">(" + name + ")";
  f.userData = "nullptr";
  if (parameter.scope == Scope::Notified) {
    f.userData = "reinterpret_cast<gpointer>(" + name + ")";
    f.destroy = "Lumo::Base::isMadeFunPtr(reinterpret_cast<void*>(" + name + ")) ? Lumo::Base::safeFreeFunPtrPtr : nullptr";
  } else if (parameter.destroy >= 0) {
    f.destroy = "nullptr";
  }
  return f;
}

}  // namespace

namespace {

// Until GTK has the handler, a guard releases it on every path; once the
// call returns, a call-scoped guard releases it, the others let it go.
const char* const guardType = "std::unique_ptr<void, void (*)(void*) noexcept>";

bool releasedAfterCall(const Parameter& parameter, bool keptOnInstance, bool keptForever) {
  return parameter.scope == Scope::Call && !keptForever && !keptOnInstance;
}

// The handler in a cell that GTK hands to `entry` as the user data.
void cellCallback(ForwardCallback& f, const Parameter& parameter, const std::string& name, const std::string& cParameter,
                  const std::string& maker, const std::string& handler, const std::string& entry, bool keptOnInstance,
                  bool keptForever, const std::string& keptOnlyWith) {
  const std::string cell = Locals::of("cell", name);
  const std::string guardName = Locals::of("release", name);
  const bool oneShot = parameter.scope == Scope::Async && !keptOnInstance && !keptForever;
  const std::string lifetime = oneShot ? ", Lumo::Base::CellLifetime::OneShot" : "";
  // The operation's own copy of the handler moves into the cell.
  const std::string made = maker + "(std::move(" + handler + ")" + lifetime + ")";
  f.setup = "void* " + cell + " = " + (parameter.nullable ? name + " ? " + made + " : nullptr" : made) + ";\n";
  f.setup += std::string(guardType) + " " + guardName + "(" + cell + ", Lumo::Base::releaseHandlerCell);\n";
  const std::string function = "reinterpret_cast<" + cParameter + ">(&" + entry + ")";
  f.function = parameter.nullable ? cell + " ? " + function + " : nullptr" : function;
  f.userData = cell;
  if (parameter.scope == Scope::Notified && !keptOnInstance && !keptForever) {
    f.destroy = "Lumo::Base::releaseHandlerCellNotify";
  } else if (parameter.destroy >= 0) {
    f.destroy = "nullptr";
  }
  if (!releasedAfterCall(parameter, keptOnInstance, keptForever)) {
    const std::string kept = keptOnlyWith.empty() ? "" : "if (" + keptOnlyWith + ") ";
    f.cleanup = kept + guardName + ".release();\n";
  }
}

// The handler behind a C pointer of its own (a type without user data).
void pointerCallback(ForwardCallback& f, const Parameter& parameter, const std::string& name,
                     const std::string& cPointer, const std::string& cParameter, const std::string& prefix,
                     const std::string& typeName, const std::string& adapted, bool keptOnInstance, bool keptForever) {
  const std::string pointer = Locals::of("pointer", name);
  const std::string guard = parameter.nullable ? "if (" + name + ") " : "";
  const std::string guardName = Locals::of("release", name);
  if (parameter.scope == Scope::Async && !keptOnInstance && !keptForever) {
    // A one-shot cell: the marshaller releases the pointer and the cell after its run.
    f.setup = cPointer + "* " + pointer + " = nullptr;\n" + guard + "{\n  " + pointer + " = static_cast<" + cPointer +
              "*>(g_malloc0(sizeof(" + cPointer + ")));\n  *" + pointer + " = " + prefix + "mk_" + typeName + "(" +
              prefix + "wrap_" + typeName + "(" + pointer + ", " + adapted + "));\n}\n";
    f.setup += std::string(guardType) + " " + guardName + "(" + pointer +
               ", [](void* cell) noexcept {\n  Lumo::Base::maybeReleaseFunPtr(static_cast<" + cPointer + "*>(cell));\n});\n";
    f.function = "reinterpret_cast<" + cParameter + ">(" + pointer + " ? *" + pointer + " : nullptr)";
  } else {
    f.setup = cPointer + " " + pointer + " = nullptr;\n" + guard + pointer + " = " + prefix + "mk_" + typeName + "(" +
              prefix + "wrap_" + typeName + "(nullptr, " + adapted + "));\n";
    f.setup += std::string(guardType) + " " + guardName + "(reinterpret_cast<void*>(" + pointer +
               "), Lumo::Base::safeFreeFunPtr);\n";
    f.function = "reinterpret_cast<" + cParameter + ">(" + pointer + ")";
  }
  f.userData = "nullptr";
  if (parameter.scope == Scope::Notified && !keptOnInstance && !keptForever) {
    // GTK hands the pointer back to its destroy notify when it is done with it.
    f.userData = "reinterpret_cast<gpointer>(" + pointer + ")";
    f.destroy = "Lumo::Base::safeFreeFunPtrPtr";
  } else if (parameter.destroy >= 0) {
    f.destroy = "nullptr";
  }
  if (!releasedAfterCall(parameter, keptOnInstance, keptForever)) f.cleanup = guardName + ".release();\n";
}

}  // namespace

std::string cellEntrySymbol(const std::string& namespaceName, const std::string& typeName) {
  std::string unit = "Lumo." + Naming::folderOf(namespaceName) + ".Callbacks";
  for (char& c : unit) {
    if (c == '.') c = '_';
  }
  return "lumo_gtk_" + unit + "_run_" + typeName;
}

std::variant<ForwardCallback, std::string> forwardCallback(const Callable& operation, const Parameter& parameter,
                                                           const std::string& name, const std::string& instance) {
  const EntityRef* entity = parameter.type.entity();
  if (!entity || entity->kind != EntityRef::Kind::Callback) return parameter.name + " is not of a callback type";
  const Callable& type = entity->callback();
  bool hasUserData = false;
  for (const Parameter& p : type.parameters) hasUserData = hasUserData || p.closure >= 0;
  const std::string prefix = Naming::cppNamespace(Types::namespaceOf(parameter.type.name)) + "::";
  const std::string typeName = Naming::typeName(Types::entityOf(parameter.type.name));
  const std::string cPointer = prefix + "C_" + typeName;
  const std::string cParameter = parameter.type.cType.empty() ? cPointer : qualifyCType(parameter.type.cType);
  if (type.throws) return callerMadePointer(parameter, name, cPointer, cParameter);

  ForwardCallback f;
  f.parameterType = prefix + typeName;
  if (parameter.nullable) f.parameterType = "std::optional<" + f.parameterType + ">";
  const std::string handler = parameter.nullable ? "*" + name : name;
  const std::string adapted = hasUserData ? prefix + "drop_closures_" + typeName + "(" + handler + ")" : handler;

  // GTK keeps some handlers beyond what their scope says.
  const Irregular::Departures& departures = Irregular::of(operation.cIdentifier);
  const bool keptOnInstance = departures.handlerKeptOnInstance;
  const bool keptForever =
      departures.handlerKeptForever || parameter.scope == Scope::Forever || parameter.scope == Scope::None;

  // A type with user data needs no C pointer of its own: GTK calls the type's
  // fixed entry point with a handler cell (cell_X) as the user data.
  const bool inCell = hasUserData && parameter.closure >= 0;
  if (inCell) {
    cellCallback(f, parameter, name, cParameter, prefix + "cell_" + typeName, handler,
                 prefix + cellEntrySymbol(Types::namespaceOf(parameter.type.name), typeName), keptOnInstance,
                 keptForever, departures.handlerKeptOnlyWith);
  } else {
    pointerCallback(f, parameter, name, cPointer, cParameter, prefix, typeName, adapted, keptOnInstance, keptForever);
  }
  if (!releasedAfterCall(parameter, keptOnInstance, keptForever)) {
    // GTK may run or release the handler after its module is closed.
    const std::string keep = "Lumo::Base::keepCodeLoaded(" + handler + ");\n";
    f.setup = (parameter.nullable ? "if (" + name + ") " : "") + keep + f.setup;
  }
  if (keptOnInstance) {
    // The last one stays with the instance and goes when it is replaced or finalised.
    f.cleanup += "g_object_set_qdata_full(reinterpret_cast<::GObject*>(" + instance +
                 "), g_quark_from_static_string(\"lumo-gtk-" + operation.cIdentifier + "-" + parameter.name +
                 "\"), reinterpret_cast<gpointer>(" + Locals::of(inCell ? "cell" : "pointer", name) + "), " +
                 (inCell ? "Lumo::Base::releaseHandlerCellNotify" : "Lumo::Base::safeFreeFunPtrPtr") + ");\n";
  }
  return f;
}

}  // namespace LumoGen::CallbackMarshal

// The shape of a callable as C calls it, argument by argument: how each C
// value crosses to the handler and back, or why it cannot be bound yet.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "CallbackConversions.hpp"
#include "CallbackMarshal.hpp"
#include "Locals.hpp"
#include "Naming.hpp"
#include "Types.hpp"

namespace LumoGen::CallbackMarshal {

namespace {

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

bool isCellKind(Kind k) {
  return k == Kind::Boolean || k == Kind::Scalar || k == Kind::Character || k == Kind::Enumeration ||
         k == Kind::Flags;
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

}  // namespace LumoGen::CallbackMarshal

// Field accessors of the record units: getX<F>, setX<F> and clearX<F> for
// every field the binding exposes. Each reaches the field as a member of the
// real C structure (bit fields included), never at a byte offset.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "../CallbackMarshal.hpp"
#include "../Diagnostics.hpp"
#include "../Irregular.hpp"
#include "../Naming.hpp"
#include "../Types.hpp"
#include "Records.hpp"

namespace LumoGen::Records {
namespace {

// The text of one field's accessors. The getter body and the setter
// statement are C++ over the structure pointer `p` (and `value`).
struct Access {
  std::string getType;
  std::string getBody;
  std::string setType;  // empty: the field has no setter
  std::string setStatement;
  std::string clearStatement;  // empty: the field has no clearer
  std::string setterNote;      // documentation of the setter, when it needs one
  // A function-pointer field: its descriptor adapts a C++ handler of this
  // type to a new C pointer.
  std::string handlerType;
  std::string adaptBody;
};

struct Scalar {
  const char* gir;
  const char* cpp;
};

constexpr Scalar scalars[] = {
    {"gint8", "std::int8_t"},    {"guint8", "std::uint8_t"},   {"gint16", "std::int16_t"},
    {"guint16", "std::uint16_t"}, {"gint", "std::int32_t"},     {"gint32", "std::int32_t"},
    {"guint", "std::uint32_t"},  {"guint32", "std::uint32_t"}, {"gint64", "std::int64_t"},
    {"guint64", "std::uint64_t"}, {"gfloat", "float"},          {"gdouble", "double"},
    {"GType", "::GType"},        {"gsize", "std::size_t"},     {"gunichar", "char32_t"},
};

std::optional<std::string> scalarType(const std::string& gir) {
  for (const Scalar& s : scalars) {
    if (gir == s.gir) return std::string(s.cpp);
  }
  return std::nullopt;
}

bool isConstChar(const std::string& cType) { return cType.rfind("const", 0) == 0; }

// A record or object structure embedded in, or pointed to by, the field.
std::optional<Access> recordAccess(const Availability& available, const std::string& member, const TypeRef& type,
                                   bool embedded, UnitText& text) {
  const EntityRef* entity = type.entity();
  if (!entity) return std::nullopt;
  const std::string wrapper = Types::cppName(type.name);
  const bool ownRecord = available.record(type.name) != nullptr;
  const std::string header = ownRecord ? available.record(type.name)->header : available.headerOf(*entity);
  if (header.empty()) return std::nullopt;
  if (ownRecord) {
    // Read by value: the accessor gives a wrapper.
    text.headerIncludes.insert(Types::wrapperHeaderOf(available.model(), *entity));
    text.sourceIncludes.insert(header);
  } else {
    text.headerIncludes.insert(header);
  }
  Access a;
  if (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface) {
    if (embedded) return std::nullopt;  // an instance inside a structure cannot be wrapped on its own
    a.getType = "std::optional<" + wrapper + ">";
    a.getBody = "if (p->" + member + " == nullptr) return std::nullopt;\n    return Lumo::Base::newObject<" + wrapper +
                ">(p->" + member + ");";
  } else if (entity->kind == EntityRef::Kind::Record) {
    const bool boxed = !entity->record().getType.empty();
    // A copy of a structure GTK keeps and knows by its address would be
    // freed with its wrapper, and changes made through it lost.
    const bool keptByGtk = Irregular::of(entity->record().cType).keptByGtk;
    // The runtime's GValue is a value of its own: it holds a copy.
    const std::string copy = type.name == "GObject.Value" ? "Lumo::Base::newGValueFromPtr("
                             : boxed                       ? "Lumo::Base::newBoxed<" + wrapper + ">("
                             : keptByGtk                   ? "Lumo::Base::viewPtr<" + wrapper + ">("
                                                           : "Lumo::Base::newPtr<" + wrapper + ">(";
    if (embedded) {
      a.getType = wrapper;
      a.getBody = "return " + copy + "&p->" + member + ");";
      return a;  // read-only: the structure is part of the record
    }
    a.getType = "std::optional<" + wrapper + ">";
    a.getBody = "if (p->" + member + " == nullptr) return std::nullopt;\n    return " + copy + "p->" + member + ");";
  } else {
    return std::nullopt;
  }
  a.setType = declareCPointer(available, type, text);
  if (a.setType.empty()) return std::nullopt;
  a.setStatement = "p->" + member + " = value;";
  a.clearStatement = "p->" + member + " = nullptr;";
  return a;
}

// A function-pointer field of callback type `name` (in C++ namespace `ns`):
// read as a callable over the C pointer, written as a C pointer.
std::optional<Access> callbackAccess(const Availability& available, const std::string& member, const Callable& callable,
                                     const std::string& ns, const std::string& name, UnitText& text) {
  auto wrapped = [&](const std::string& qualified, const EntityRef& entity) {
    return available.record(qualified) != nullptr || !available.headerOf(entity).empty();
  };
  // A callback argument (forall's per-child function) has its type when its
  // own shape can be marshalled.
  auto isAvailable = [&](const std::string& qualified, const EntityRef& entity) {
    if (wrapped(qualified, entity)) return true;
    return entity.kind == EntityRef::Kind::Callback &&
           static_cast<bool>(CallbackMarshal::analyse(available.model(), entity.callback(), wrapped));
  };
  const CallbackMarshal::Analysis analysis = CallbackMarshal::analyse(available.model(), callable, isAvailable);
  if (!analysis) return std::nullopt;
  // Calling the C pointer needs the wrappers of its arguments complete.
  EntitySet wrappers;
  analysis->collectDeclarations(wrappers);
  for (const EntityRef* w : wrappers) {
    const BoundRecord* own = available.record(w->name);
    text.sourceIncludes.insert(own != nullptr ? own->header : available.headerOf(*w));
  }
  text.headerIncludes.insert("Lumo/" + ns.substr(ns.rfind(':') + 1) + "/Callbacks/" + name + ".hpp");
  // With user data, the callable and the handler take it last.
  const std::string handler = ns + "::" + name + (analysis->userData >= 0 ? "_WithClosures" : "");
  const std::string cPointer = ns + "::C_" + name;
  Access a;
  a.getType = "std::optional<" + handler + ">";
  a.getBody = "if (p->" + member + " == nullptr) return std::nullopt;\n    const auto function = reinterpret_cast<" +
              cPointer + ">(p->" + member + ");\n    return " + handler +
              "([function](auto&&... arguments) {\n      return " + ns + "::dynamic_" + name +
              "(function, std::forward<decltype(arguments)>(arguments)...);\n    });";
  a.setType = cPointer;
  a.setStatement = "p->" + member + " = reinterpret_cast<decltype(p->" + member + ")>(value);";
  a.clearStatement = "p->" + member + " = nullptr;";
  a.handlerType = handler;
  a.adaptBody = "return " + ns + "::mk_" + name + "(" + ns + "::wrap_" + name + "(nullptr, handler));";
  return a;
}

std::optional<Access> valueTypeAccess(const Availability& available, const std::string& member, const TypeRef& type,
                                      UnitText& text) {
  const EntityRef* entity = type.entity();
  const std::string header = entity ? available.headerOf(*entity) : "";
  if (header.empty()) return std::nullopt;
  text.headerIncludes.insert(header);
  const std::string wrapper = Types::cppName(type.name);
  // A field the file gives no C type is stored as its member is declared.
  const std::string cType = type.cType.empty() ? "decltype(p->" + member + ")" : "::" + type.cType;
  Access a;
  if (entity->kind == EntityRef::Kind::Enumeration) {
    a.getType = wrapper;
    a.getBody = "return " + wrapper + "::toEnum(static_cast<std::int32_t>(p->" + member + "));";
    a.setType = wrapper;
    a.setStatement = "p->" + member + " = static_cast<" + cType + ">(value.fromEnum());";
  } else {
    a.getType = "std::vector<" + wrapper + ">";
    a.getBody = "return Lumo::Base::wordToGFlags<" + wrapper + ">(static_cast<::guint>(p->" + member + "));";
    a.setType = "const std::vector<" + wrapper + ">&";
    text.sourceSystemIncludes.insert("span");
    a.setStatement = "p->" + member + " = static_cast<" + cType + ">(Lumo::Base::gflagsToWord<" + wrapper +
                     ">(std::span<const " + wrapper + ">(value)));";
  }
  return a;
}

std::optional<Access> namedAccess(const Availability& available, const Field& f, UnitText& text) {
  const std::string& m = f.name;
  const TypeRef& type = available.model().resolveAlias(f.type);
  const std::string& name = type.name;
  Access a;
  if (name == "gboolean") {
    a.getType = a.setType = "bool";
    a.getBody = "return p->" + m + " != 0;";
    a.setStatement = "p->" + m + " = value ? TRUE : FALSE;";
    return a;
  }
  if (auto cpp = scalarType(name)) {
    // Bit fields too: the member assignment keeps the low bits and leaves
    // the neighbouring fields alone.
    a.getType = a.setType = *cpp;
    a.getBody = "return p->" + m + ";";
    a.setStatement = "p->" + m + " = value;";
    return a;
  }
  if (name == "gpointer") {
    // C may declare the member a pointer of its own type the file calls
    // untyped (a reserved engine pointer); one it declares const
    // (gconstpointer) is read and stored as const. Where the file gives no
    // C type (SoupBuffer's data, const in C), it is read as const and
    // stored untyped, which either declaration takes.
    const bool constant = f.type.cType == "gconstpointer" || f.type.cType.rfind("const ", 0) == 0;
    a.setType = constant ? "::gconstpointer" : "::gpointer";
    a.getType = constant || f.type.cType.empty() ? "::gconstpointer" : "::gpointer";
    a.getBody = "return p->" + m + ";";
    a.setStatement = "p->" + m + " = static_cast<decltype(p->" + m + ")>(value);";
    a.clearStatement = "p->" + m + " = nullptr;";
    return a;
  }
  if (name == "utf8" || name == "filename") {
    a.getType = "std::optional<std::string>";
    a.getBody = "if (p->" + m + " == nullptr) return std::nullopt;\n    return Lumo::Base::cstringToText(p->" + m + ");";
    a.setType = isConstChar(f.type.cType) ? "const char*" : "char*";
    a.setStatement = "p->" + m + " = value;";
    a.clearStatement = "p->" + m + " = nullptr;";
    return a;
  }
  if (name == "GLib.SList") {
    a.getType = "std::vector<::gpointer>";
    a.getBody = "return Lumo::Base::unpackGSList(p->" + m + ");";
    a.setType = "::GSList*";
    a.setStatement = "p->" + m + " = value;";
    a.clearStatement = "p->" + m + " = nullptr;";
    return a;
  }
  if (name == "GObject.Closure") {
    // Read as the runtime's closure value, which holds a reference of its
    // own; the field keeps the pointer it had.
    text.headerIncludes.insert("Lumo/Base/GClosure.hpp");
    a.getType = "std::optional<Lumo::Base::GClosure>";
    a.getBody = "if (p->" + m + " == nullptr) return std::nullopt;\n    return Lumo::Base::newGClosureFromPtr(p->" + m + ");";
    a.setType = "::GClosure*";
    a.setStatement = "p->" + m + " = value;";
    a.clearStatement = "p->" + m + " = nullptr;";
    return a;
  }
  if (name == "Gdk.Atom") {
    // GdkAtom is itself a pointer: the wrapper holds the value, read-only.
    const std::string header = type.entity() ? available.headerOf(*type.entity()) : "";
    if (header.empty()) return std::nullopt;
    text.headerIncludes.insert(header);
    a.getType = Types::cppName(name);
    a.getBody = "return Lumo::Base::newPtr<" + a.getType + ">(p->" + m + ");";
    return a;
  }
  const EntityRef* entity = type.entity();
  if (!entity) return std::nullopt;
  if (entity->kind == EntityRef::Kind::Callback) {
    // A slot whose function reports errors through a GError cell: its type
    // has no handler form to read or write it by; a type the run does not
    // write has no header to include.
    if (entity->callback().throws || !Types::callbackTypeWritten(available.model(), name)) return std::nullopt;
    return callbackAccess(available, m, entity->callback(), Naming::cppNamespace(Types::namespaceOf(name)),
                          Naming::typeName(Types::entityOf(name)), text);
  }
  if (entity->kind == EntityRef::Kind::Enumeration || entity->kind == EntityRef::Kind::Bitfield) {
    return valueTypeAccess(available, m, type, text);
  }
  const bool embedded = f.type.cType.empty() || f.type.cType.back() != '*';
  return recordAccess(available, m, type, embedded, text);
}

// A field the GIR gives a scalar, a text, an object or a record type whose
// C type has more pointers than that type ("guint" written "guint*"): an
// array or a cell the file does not describe, with no length to read it by.
bool pointsBeyondItsType(const Model& model, const Field& f) {
  const std::string& name = model.resolveAlias(f.type).name;
  const auto pointers = std::count(f.type.cType.begin(), f.type.cType.end(), '*');
  if (name == "gboolean" || scalarType(name)) return pointers > 0;
  if (name == "utf8" || name == "filename") return pointers > 1;
  // Enumerations and flags are numbers too ("GstAudioChannelPosition*").
  const EntityRef* entity = model.resolveAlias(f.type).entity();
  const bool number = entity != nullptr && (entity->kind == EntityRef::Kind::Enumeration ||
                                            entity->kind == EntityRef::Kind::Bitfield);
  if (number) return pointers > 0;
  // An object or a record is held in place or by one pointer
  // ("GSocketAddress**" is an out cell).
  const bool held = entity != nullptr && (entity->kind == EntityRef::Kind::Class ||
                                          entity->kind == EntityRef::Kind::Interface ||
                                          entity->kind == EntityRef::Kind::Record);
  return held && pointers > 1;
}

std::optional<Access> arrayAccess(const Field& f) {
  const TypeRef& element = f.type.element();
  if (!f.type.zeroTerminated || element.name != "utf8") return std::nullopt;
  const std::string& m = f.name;
  Access a;
  a.getType = "std::optional<std::vector<std::string>>";
  a.getBody = "if (p->" + m + " == nullptr) return std::nullopt;\n    return Lumo::Base::unpackZeroTerminatedUTF8CArray(p->" + m +
              ");";
  a.setType = isConstChar(f.type.cType) ? "const char**" : "char**";
  a.setStatement = "p->" + m + " = value;";
  a.clearStatement = "p->" + m + " = nullptr;";
  return a;
}

// Pointer fields that GTK's own free function of the record releases.
bool freedByGtk(const BoundRecord& r, const Field& f) {
  static const std::set<std::string> fields = {"Gtk.TargetEntry.target", "Gtk.TextAttributes.font",
                                               "Gtk.TextAttributes.tabs"};
  return fields.count(r.qualified + "." + f.name) != 0;
}

bool isExposed(const Field& f) { return !f.isPrivate && f.readable && f.introspectable; }

// Fields whose type the binding reaches only through GTK's own class
// machinery: the parent structures of the mount-operation service classes.
bool isUnbound(const BoundRecord& r, const Field& f) {
  return r.privateLayout && f.name == "parent_class";
}

// Why a field the binding does not expose is hidden.
std::string hiddenReason(const BoundRecord& r, const Field& f) {
  if (isUnbound(r, f)) return "the parent structure of a service class, reached through GTK's class machinery";
  if (f.isPrivate) return "private";
  if (!f.introspectable) return "not introspectable (padding or private state)";
  return "not readable";
}

void accessor(const BoundRecord& r, const std::string& label, const Access& a, UnitText& text) {
  const std::string F = Naming::upperFirst(label);
  const std::string recordArg = "const " + r.type + "& record";
  auto frame = [&](std::ostringstream& out) {
    out << "  static constexpr auto site = " << r.siteHelper() << "(\"withManagedPtr\", __LINE__);\n";
    out << "  Lumo::Base::CallFrame frame(site);\n";
  };
  std::ostringstream& out = text.definitions;

  text.declarations << a.getType << " get" << r.type << F << "(" << recordArg << ");\n";
  out << a.getType << " get" << r.type << F << "(" << recordArg << ") {\n";
  frame(out);
  out << "  return Lumo::Base::withManagedPtr(record, [](" << r.cName() << "* p) -> " << a.getType << " {\n    " << a.getBody
      << "\n  });\n}\n\n";
  if (!a.setType.empty()) {
    text.declarations << a.setterNote;
    text.declarations << "void set" << r.type << F << "(" << recordArg << ", " << a.setType << " value);\n";
    out << "void set" << r.type << F << "(" << recordArg << ", " << a.setType << " value) {\n";
    frame(out);
    out << "  Lumo::Base::withManagedPtr(record, [&value](" << r.cName() << "* p) { " << a.setStatement << " });\n}\n\n";
  }
  if (!a.clearStatement.empty()) {
    text.declarations << "void clear" << r.type << F << "(" << recordArg << ");\n";
    out << "void clear" << r.type << F << "(" << recordArg << ") {\n";
    frame(out);
    out << "  Lumo::Base::withManagedPtr(record, [](" << r.cName() << "* p) { " << a.clearStatement << " });\n}\n\n";
  }
}

// A slot of a descriptor that does not apply to the field: it fails when it
// is called, on a new chain of its own, and looks at nothing.
void placeholder(const BoundRecord& r, const std::string& info, const std::string& signature, UnitText& text) {
  std::ostringstream& out = text.definitions;
  out << "void " << info << "::" << signature << " {\n";
  out << "  static constexpr auto site = " << r.siteHelper() << "(\"undefined\", __LINE__);\n";
  out << "  const Lumo::Base::NewCallChain chain(site);\n";
  out << "  Lumo::Base::undefined();\n}\n\n";
}

// The descriptor of a field: its attribute slots as static members. A slot
// that does not apply is a placeholder, and its can... flag is false.
void descriptor(const BoundRecord& r, const std::string& label, const Access& a, UnitText& text) {
  const std::string F = Naming::upperFirst(label);
  const std::string info = r.type + F + "FieldInfo";
  const bool writable = !a.setType.empty();
  const bool resettable = !a.clearStatement.empty();
  const std::string input = writable ? a.setType : a.getType;
  std::ostringstream& h = text.declarations;
  h << "struct " << info << " {\n";
  h << "  // Reading gives a Value, writing takes a WriteValue.\n";
  h << "  using Owner = " << r.type << ";\n";
  h << "  using Value = " << a.getType << ";\n";
  h << "  using WriteValue = " << input << ";\n";
  h << "  static constexpr std::string_view label = " << '"' << label << '"' << ";\n";
  h << "  static constexpr bool canRead = true;\n";
  h << "  static constexpr bool canWrite = " << (writable ? "true" : "false") << ";\n";
  h << "  static constexpr bool canReset = " << (resettable ? "true" : "false") << ";\n";
  h << "  static constexpr bool canConstruct = false;\n";
  h << "  static Value attributeRead(const Owner& record);\n";
  h << "  " << (writable ? "" : "[[noreturn]] ") << "static void attributeWrite(const Owner& record, WriteValue value);\n";
  h << "  " << (resettable ? "" : "[[noreturn]] ") << "static void attributeReset(const Owner& record);\n";
  h << "  [[noreturn]] static void attributeInitialValue(WriteValue value);\n";
  if (!a.handlerType.empty()) {
    h << "  using Handler = " << a.handlerType << ";\n";
    h << "  // A new C pointer running `handler`; it stays valid for the rest of the program.\n";
    h << "  static WriteValue attributeValueAdapt(const Handler& handler);\n";
  } else {
    h << "  " << (writable ? "static WriteValue" : "[[noreturn]] static void")
      << " attributeValueAdapt(WriteValue value);\n";
  }
  h << "  static const Lumo::Base::ResolvedSymbolInfo& attributeDocRecord();\n";
  h << "};\n\n";
  text.labels << "inline constexpr Lumo::Base::AttrLabelProxy<\"" << label << "\"> " << Naming::lowerFirst(r.type)
              << "_" << label << "{};\n";
  text.attributes.push_back(info);
  text.attributeLabels.push_back(label);

  std::ostringstream& out = text.definitions;
  out << docRecordDefinition(info + "::attributeDocRecord", r.unit + "." + label,
                             Naming::documentationLink(text.docHost, r.unit, "g:attr:" + label));
  out << info << "::Value " << info << "::attributeRead(const Owner& record) { return get" << r.type << F
      << "(record); }\n\n";
  if (writable) {
    out << "void " << info << "::attributeWrite(const Owner& record, WriteValue value) { set" << r.type << F
        << "(record, value); }\n\n";
    if (!a.handlerType.empty()) {
      out << info << "::WriteValue " << info << "::attributeValueAdapt(const Handler& handler) {\n  "
          << a.adaptBody << "\n}\n\n";
    } else {
      out << info << "::WriteValue " << info << "::attributeValueAdapt(WriteValue value) { return value; }\n\n";
    }
  } else {
    placeholder(r, info, "attributeWrite(const Owner&, WriteValue)", text);
    placeholder(r, info, "attributeValueAdapt(WriteValue)", text);
  }
  if (resettable) {
    out << "void " << info << "::attributeReset(const Owner& record) { clear" << r.type << F << "(record); }\n\n";
  } else {
    placeholder(r, info, "attributeReset(const Owner&)", text);
  }
  placeholder(r, info, "attributeInitialValue(WriteValue)", text);
}

}  // namespace

void emitFields(const Availability& available, const BoundRecord& r, UnitText& text) {
  std::vector<std::pair<std::string, Access>> accessors;
  for (const Field& f : r.record->fields) {
    const std::string what = "field " + r.qualified + "." + f.name;
    if (!isExposed(f) || isUnbound(r, f)) {
      leaveOut(what, hiddenReason(r, f));
      continue;
    }
    std::optional<Access> access;
    if (f.callback) {
      // A slot of a class record; its callback type is named after the slot.
      if (r.record->forceVisible) {
        access = callbackAccess(available, f.name, *f.callback, "Lumo::Gtk",
                                r.record->name + Naming::upperCamel(f.name) + "FieldCallback", text);
      }
    } else if (f.type.isArray()) {
      access = arrayAccess(f);
    } else if (f.type.kind == TypeRef::Kind::Named) {
      if (pointsBeyondItsType(available.model(), f)) {
        leaveOut(what, "a field whose C type is a pointer its GIR type does not describe (an array without a length)");
        continue;
      }
      access = namedAccess(available, f, text);
    }
    if (!access) {
      leaveOut(what, f.callback && !r.record->forceVisible ? "a function slot of a structure whose slots are not bound"
                                                             : "a field of a type it has no accessors for");
      continue;
    }
    if (freedByGtk(r, f)) {
      access->setterNote =
          "// The setter stores the pointer as it is: the structure then owns the pointee,\n"
          "// which GTK's free function of the record releases, so it must come from\n"
          "// GLib's or Pango's allocator and must not be released by the caller.\n";
    }
    accessors.emplace_back(Naming::lowerCamel(f.name), *access);
  }
  if (accessors.empty()) return;
  text.declarations << "// Fields, reached in the structure itself.\n";
  for (const auto& [label, access] : accessors) accessor(r, label, access, text);
  text.declarations << "\n// Field descriptors: each field's attribute slots.\n";
  for (const auto& [label, access] : accessors) descriptor(r, label, access, text);
  text.sourceIncludes.insert("Lumo/Base/BasicConversions.hpp");
}

}  // namespace LumoGen::Records

// The record units: one wrapper per GTK record, with its ownership glue
// (GType copy and free, byte copy, or none), zero-filled allocation, GValue
// boxing, and the field accessors and methods the other files of this
// emitter add.
#include "Records.hpp"

#include <algorithm>

#include "../Emitters.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"
#include "HeaderChecks.hpp"
#include "InPlace.hpp"
#include "RecordsMethods.hpp"

namespace LumoGen {
namespace Records {

// The name in `function` goes into the text as given, so a member such as
// "Info::attributeDocRecord" works as long as the result lands in the namespace that declares it.
// The record is a local static in the written code, so the reference it returns stays valid
// between calls.
std::string docRecordDefinition(const std::string& function, const std::string& qualifiedName,
                                const std::string& link) {
  std::ostringstream out;
  out << "const Lumo::Base::ResolvedSymbolInfo& " << function << "() {\n";
  out << "  static const Lumo::Base::ResolvedSymbolInfo record{" << Text::quote(qualifiedName) << ",\n"
      << "                                                     " << Text::quote(link) << "};\n";
  out << "  return record;\n}\n\n";
  return out.str();
}

// Ranks two classes of declaration: a by-value one replaces a held one that is not, and otherwise
// the first stays. Offers flagged false, true, true therefore leave the second. `headerPath` must
// be set before the first offer, because the candidate is built from it.
void UnitText::offerCheck(const std::string& declaration, bool namesOthersByValue) {
  if (!check.empty() && (checkNamesOthers_ || !namesOthersByValue)) return;
  std::string candidate = Checks::loneHeaderCheck(headerPath, "Lumo::Gtk", declaration);
  // An empty candidate returns before anything is stored, so it neither takes the place of a held
  // check nor blocks a later offer.
  if (candidate.empty()) return;
  check = std::move(candidate);
  checkNamesOthers_ = namesOthersByValue;
}

std::string BoundRecord::siteHelper() const { return Naming::lowerFirst(type) + "Site"; }

std::string BoundRecord::ns() const { return Types::namespaceOf(qualified); }

std::string BoundRecord::cppNamespace() const { return Naming::cppNamespace(ns()); }

// Takes a snapshot of the header paths; units added to `out` afterwards are not seen. The model
// and the record list are held by reference, so both must outlive this object.
Availability::Availability(const Model& model, const Output& out, const std::vector<BoundRecord>& records)
    : model_(model), records_(records) {
  for (const Unit& unit : out.units()) headers_.insert(unit.headerPath);
  // The namespace's own records count as present before their units are written. Without this,
  // whether one record could name another would depend on their order in the GIR.
  for (const BoundRecord& r : records) headers_.insert(r.header);
  for (const std::string& header : Types::runtimeRecordHeaders()) headers_.insert(header);
}

// A path can be worked out for an entity whether or not anything writes it, so the path counts
// only if it is in the snapshot. Callers take the empty string as a reason to leave the field out.
std::string Availability::headerOf(const EntityRef& entity) const {
  const std::string header = Types::headerOf(entity);
  return headers_.count(header) != 0 ? header : "";
}

// The pointer leads into the caller's vector and holds only while that vector is unchanged. Null
// means the name is not among the records bound in this run.
const BoundRecord* Availability::record(const std::string& qualified) const {
  for (const BoundRecord& r : records_) {
    if (r.qualified == qualified) return &r;
  }
  return nullptr;
}

// An empty result means the type cannot be named, and `text` is then unchanged. Otherwise the
// declaration or include that the spelling relies on has already been added to `text`, so a caller
// can paste the result straight into a declaration.
std::string declareCPointer(const Availability& available, const TypeRef& type, UnitText& text) {
  const std::string& qualified = type.name;
  const EntityRef* entity = type.entity();
  if (!entity) return "";
  const std::string ns = Types::namespaceOf(qualified);
  std::string cType;
  if (entity->kind == EntityRef::Kind::Record) {
    cType = entity->record().cType;
  } else if (entity->kind == EntityRef::Kind::Class || entity->kind == EntityRef::Kind::Interface) {
    cType = entity->object().cType;
  }
  // Enumerations, flags and callbacks reach this point with no C type, since just records, classes
  // and interfaces are looked up above.
  if (cType.empty()) return "";
  // A type of the primary namespace is declared in the header itself and spelled by its C name,
  // such as "::GtkWidget*". One from another namespace is reached through its wrapper's CType
  // alias, which needs the wrapper's header and so fails when there is none.
  if (ns == available.model().primary) {
    for (const std::string& line : Types::cDeclarationOf(available.model(), *entity)) text.cDeclarations.insert(line);
    return "::" + cType + "*";
  }
  const std::string header = available.headerOf(*entity);
  if (header.empty()) return "";
  text.headerIncludes.insert(header);
  return Types::cppName(qualified) + "::CType*";
}

namespace {

// Decides which records get a unit. The structure belonging to a class or interface
// (`gtypeStructFor` set) is passed over unless it is forced visible.
bool isBound(const Record& r) {
  if (r.isUnion || !r.introspectable) return false;
  // The length test comes first because size() is unsigned and the subtraction would wrap for
  // shorter names. It also keeps a record called just "Private", which has exactly 7 characters,
  // while "WidgetPrivate" is dropped.
  if (r.name.size() > 7 && r.name.compare(r.name.size() - 7, 7, "Private") == 0) return false;
  return r.gtypeStructFor.empty() || r.forceVisible;
}

// Keeps a pointer to `r`, so the namespace's record list must stay in place for as long as the
// result is used.
BoundRecord describe(const Namespace& ns, const Record& r) {
  BoundRecord b;
  b.record = &r;
  b.qualified = ns.name + "." + r.name;
  b.entity = entityRef(ns, r);
  b.type = Naming::typeName(r.name);
  b.cType = r.cType;
  b.hasLayout = !r.fields.empty();
  // A GType decides first, so a record with both a GType and fields is Boxed. A Boxed record may
  // therefore lack a layout, which is why later steps test `hasLayout` separately.
  b.kind = !r.getType.empty() ? Kind::Boxed : b.hasLayout ? Kind::Plain : Kind::Opaque;
  b.privateLayout = !r.cType.empty() && r.cType[0] == '_';
  b.unit = Naming::unitName(ns.name, "Structs", b.type);
  b.header = Naming::headerPath(ns.name, "Structs", b.type);
  // Cuts the four characters of ".hpp": "Lumo/Gtk/Structs/TreeIter.hpp" becomes
  // "./Lumo/Gtk/Structs/TreeIter".
  b.sourcePath = "./" + b.header.substr(0, b.header.size() - 4);
  return b;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Boxed: return "Boxed";
    case Kind::Plain: return "Plain";
    case Kind::Opaque: return "Opaque";
  }
  return "";
}

// Writes the class body that wrapperText later encloses. What is declared here for each kind must
// match what glueDefinitions defines for it; a member changed in one place has to change in the
// other.
void wrapperClass(const BoundRecord& r, UnitText& text) {
  text.classMembers << "  using CType = ::" << Types::wrappedCType(r.qualified, r.cType) << ";\n";
  text.classMembers << "  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::" << kindName(r.kind)
                    << ";\n\n";
  text.classMembers << Types::deletedDefaultConstructor(r.type);
  text.classMembers << "  explicit " << r.type << "(Lumo::Base::ManagedPtr pointer) noexcept : Wrapper(std::move(pointer)) {}\n";
  text.classMembers << Types::referenceCountedMember(*r.record);
  switch (r.kind) {
    case Kind::Boxed:
      text.classMembers << "\n  // The GType of " << r.cType << ", asked of GTK on every call.\n";
      text.classMembers << "  static ::GType gtypeLookup();\n";
      text.classMembers << "  // GValues holding an optional " << r.type
                        << " carry this GType; storing keeps the wrapper's structure and\n"
                        << "  // the GValue makes its own copy, reading gives a wrapper over a new copy.\n";
      text.classMembers << "  static ::GType valueTypeLookup();\n";
      text.classMembers << "  static void storeInValue(::GValue* value, const std::optional<" << r.type
                        << ">& record);\n";
      text.classMembers << "  static std::optional<" << r.type << "> readFromValue(const ::GValue* value);\n";
      // Allocation needs the size of the structure, so a Boxed record without listed fields gets
      // no such member. The same test guards the definition and the newZero function.
      if (r.hasLayout) {
        text.classMembers << "  // A zero-filled structure that the type's free function accepts.\n";
        text.classMembers << "  static CType* zeroAllocation();\n";
      }
      break;
    case Kind::Plain:
      text.classMembers << "\n  // Byte copies made and freed by the binding; pointers in the structure are\n"
                        << "  // copied as they are.\n";
      text.classMembers << "  static CType* duplicate(const CType* record);\n";
      text.classMembers << "  static void release(CType* record) noexcept;\n";
      text.classMembers << "  static CType* zeroAllocation();\n";
      break;
    case Kind::Opaque:
      text.classMembers << "\n  // The structure belongs to GTK: a copy is the same structure, and\n"
                        << "  // releasing it does nothing.\n";
      text.classMembers << "  static CType* duplicate(const CType* record) noexcept { return const_cast<CType*>(record); }\n";
      text.classMembers << "  static void release(CType*) noexcept {}\n";
      break;
  }
}

// Defines the members wrapperClass declares. Opaque adds nothing here because its two functions
// are already defined inside the class.
void glueDefinitions(const BoundRecord& r, UnitText& text) {
  std::ostringstream& out = text.definitions;
  const std::string& T = r.type;
  switch (r.kind) {
    case Kind::Boxed:
      out << "::GType " << T << "::gtypeLookup() { return " << r.record->getType << "(); }\n\n";
      out << "::GType " << T << "::valueTypeLookup() { return " << r.record->getType << "(); }\n\n";
      out << "void " << T << "::storeInValue(::GValue* value, const std::optional<" << T << ">& record) {\n";
      // An empty optional is stored as a null boxed pointer, and readFromValue turns null back
      // into an empty optional, so absence survives the round trip.
      out << "  if (!record) {\n    ::g_value_set_boxed(value, nullptr);\n    return;\n  }\n";
      out << "  static constexpr auto site = " << r.siteHelper() << "(\"withManagedPtr\", __LINE__);\n";
      out << "  Lumo::Base::CallFrame frame(site);\n";
      out << "  Lumo::Base::withManagedPtr(*record, [value](CType* p) { ::g_value_set_boxed(value, p); });\n";
      out << "}\n\n";
      out << "std::optional<" << T << "> " << T << "::readFromValue(const ::GValue* value) {\n";
      out << "  auto* p = static_cast<const CType*>(::g_value_get_boxed(value));\n";
      out << "  if (p == nullptr) return std::nullopt;\n";
      out << "  static constexpr auto site = " << r.siteHelper() << "(\"newBoxed\", __LINE__);\n";
      out << "  Lumo::Base::CallFrame frame(site);\n";
      out << "  return Lumo::Base::newBoxed<" << T << ">(p);\n";
      out << "}\n\n";
      if (!r.hasLayout) break;
      // The return type is spelled with the global C name because the CType alias is not yet in
      // scope ahead of the qualified function name. Inside the parameter list and the body it is,
      // so CType serves there.
      out << r.cName() << "* " << T << "::zeroAllocation() {\n";
      if (r.cType == "GtkTextAttributes") {
        // Reference counted: a zero count would make the first unref a misuse
        // and a GValue round trip free the structure under the wrapper. GTK
        // frees it with g_slice_free.
        out << "  auto* p = static_cast<CType*>(::g_slice_alloc0(sizeof(CType)));\n";
        out << "  p->refcount = 1;\n  return p;\n";
      } else {
        out << "  return Lumo::Base::callocBoxedBytes<" << T << ">();\n";
      }
      out << "}\n\n";
      break;
    case Kind::Plain:
      out << r.cName() << "* " << T << "::duplicate(const CType* record) {\n";
      out << "  return static_cast<CType*>(Lumo::Base::copyBytes(sizeof(CType), record));\n}\n\n";
      out << "void " << T << "::release(CType* record) noexcept { Lumo::Base::freeMem(record); }\n\n";
      out << r.cName() << "* " << T << "::zeroAllocation() { return static_cast<CType*>(Lumo::Base::callocBytes(sizeof(CType))); }\n\n";
      break;
    case Kind::Opaque:
      break;
  }
}

// newZeroX: a zero-filled structure the new wrapper owns.
void zeroAllocation(const BoundRecord& r, UnitText& text) {
  // Relies on the class having a zeroAllocation member, so it may be called just for Plain records
  // and for Boxed ones with a layout; emitRecords makes that choice.
  const std::string name = "newZero" + r.type;
  text.declarations << "// A new " << r.type << " over a zero-filled structure that it owns.\n";
  text.declarations << r.type << " " << name << "();\n";
  std::ostringstream& out = text.definitions;
  out << r.type << " " << name << "() {\n";
  // The wrapping function follows the ownership kind, and its name is used twice: in the call
  // itself and as the callee recorded at the call site.
  const std::string wrap = r.kind == Kind::Boxed ? "wrapBoxed" : "wrapPtr";
  out << "  static constexpr auto site = " << r.siteHelper() << "(\"" << wrap << "\", __LINE__);\n";
  out << "  Lumo::Base::CallFrame frame(site);\n";
  out << "  return Lumo::Base::" << wrap << "<" << r.type << ">(" << r.type << "::zeroAllocation());\n";
  out << "}\n\n";
}

// The C structure of a record GTK generates without installing a header,
// laid out from the GIR fields: only its size and the members the binding
// reaches matter, and pointers all have one size.
std::string privateLayout(const BoundRecord& r) {
  std::ostringstream out;
  out << "// GTK declares this structure in generated code it does not install; laid out\n"
      << "// here from the introspection data.\n";
  out << "struct " << r.cType << " {\n";
  for (const Field& f : r.record->fields) {
    // One function type stands for every slot. The callback accessors cast to and from the
    // member's declared type, so the real signature is not needed here.
    if (f.callback) {
      out << "  void (*" << f.name << ")(void);\n";
    } else if (!f.type.cType.empty() && f.type.cType.back() == '*') {
      out << "  void* " << f.name << ";\n";
    } else {
      out << "  ::" << f.type.cType << " " << f.name << ";\n";
    }
  }
  out << "};\n\n";
  return out.str();
}

// The wrapper type alone, which headers that take or give it by value include.
std::string wrapperText(const Model& model, const BoundRecord& r, const UnitText& text) {
  // Needs `classMembers` complete, so it runs after wrapperClass. Structs is an inline namespace,
  // which lets "Lumo::Gtk::TreeIter" name the class without mentioning Structs.
  std::ostringstream out;
  const std::string space = r.cppNamespace();
  out << Text::banner(Naming::unitName(r.ns(), "Wrappers", r.type)) << "// The wrapper type alone; " << r.header
      << " declares its operations.\n";
  out << "#pragma once\n\n#include <optional>\n#include <utility>\n\n#include \"Lumo/Base/BasicTypes.hpp\"\n\n";
  for (const std::string& line : Types::cDeclarationOf(model, r.entity)) out << line << "\n";
  out << "\nnamespace " << space << " {\ninline namespace Structs {\n\n";
  if (!r.record->doc.empty()) out << Text::comment(r.record->doc);
  out << "class " << r.type << " : public Lumo::Base::Wrapper {\n public:\n";
  out << text.classMembers.str();
  out << "};\n\n";
  out << "}  // namespace Structs\n}  // namespace " << space << "\n";
  return out.str();
}

std::string headerText(const Model& model, const BoundRecord& r, const UnitText& text) {
  std::ostringstream out;
  out << Text::banner(r.unit) << "#pragma once\n\n";
  out << "#include <cstdint>\n#include <optional>\n#include <string>\n#include <string_view>\n#include <tuple>\n"
      << "#include <utility>\n#include <vector>\n\n";
  out << "#include \"Lumo/Base/Attributes.hpp\"\n#include \"Lumo/Base/BasicTypes.hpp\"\n";
  // Works on a copy because `text` is const here and the record's own wrapper header still has to
  // be added. A set also drops duplicates and gives the includes a stable order.
  std::set<std::string> includes = text.headerIncludes;
  includes.insert(Types::wrapperHeaderOf(model, r.entity));
  for (const std::string& include : includes) {
    if (include != r.header) out << "#include \"" << include << "\"\n";
  }
  out << "\n";
  for (const std::string& line : text.cDeclarations) out << line << "\n";
  const std::string space = r.cppNamespace();
  out << "\nnamespace " << space << " {\ninline namespace Structs {\n\n";
  out << "// " << r.type << ", the wrapper of " << r.cType << ": " << Types::wrapperHeaderOf(model, r.entity) << ".\n";
  out << InPlace::copyNote(model, r.entity) << "\n";
  for (const std::string& line : text.wrapperDeclarations) out << line << "\n";
  if (!text.wrapperDeclarations.empty()) out << "\n";
  out << text.declarations.str();
  out << "}  // namespace Structs\n" << Text::labelNamespace(text.labels.str()) << "}  // namespace " << space << "\n";
  // Called after the namespaces are closed, since a specialization of a Lumo::Base template cannot
  // be written inside the record's namespace. For the same reason each descriptor is listed with
  // its namespace in front. With no descriptors, no specialization is written.
  auto table = [&](const char* name, const std::vector<std::string>& infos) {
    if (infos.empty()) return;
    out << "\n// The labels " << r.type << " declares.\n";
    out << "template <>\nstruct Lumo::Base::" << name << "<" << space << "::" << r.type << "> {\n";
    out << "  using type = Lumo::Base::TypeList<";
    for (std::size_t i = 0; i < infos.size(); ++i) out << (i ? ", " : "") << space << "::" << infos[i];
    out << ">;\n};\n";
  };
  table("OwnAttributes", text.attributes);
  return out.str();
}

std::string sourceText(const Namespace& ns, const BoundRecord& r, const UnitText& text) {
  std::ostringstream out;
  out << Text::banner(r.unit) << "#include \"" << r.header << "\"\n\n#include <memory>\n";
  for (const std::string& include : text.sourceSystemIncludes) out << "#include <" << include << ">\n";
  for (const std::string& include : ns.cIncludes) out << "#include <" << include << ">\n";
  out << "\n#include \"Lumo/Base/CallStack.hpp\"\n#include \"Lumo/Base/Utils.hpp\"\n";
  for (const std::string& include : text.sourceIncludes) {
    if (include != r.header) out << "#include \"" << include << "\"\n";
  }
  out << "\n";
  // Must come before the definitions, which take the structure's size and reach its members, and
  // outside any namespace, because they name it from the global one. Opaque records do neither.
  if (r.privateLayout && r.kind != Kind::Opaque) out << privateLayout(r);
  out << "namespace " << r.cppNamespace() << "::Structs {\n\n";
  // The helper is constexpr because the definitions initialize static constexpr sites with it.
  // They pass __LINE__ themselves, so the line recorded is that of the call in the written source.
  out << "static constexpr Lumo::Base::CallSite " << r.siteHelper()
      << "(std::string_view callee, std::uint32_t line) {\n";
  out << "  return {callee, " << Text::quote(r.unit) << ", " << Text::quote(r.sourcePath) << ", line, 3};\n}\n\n";
  out << text.definitions.str();
  out << "}  // namespace " << r.cppNamespace() << "::Structs\n";
  // The common marshalling marks its call-site lines; this unit takes them
  // from the preprocessor as its own do.
  std::string source = out.str();
  // Six is the length of "@LINE@". The search resumes at the replacement, which does not contain
  // the marker, so the loop ends.
  for (std::size_t at = source.find("@LINE@"); at != std::string::npos; at = source.find("@LINE@", at)) {
    source.replace(at, 6, "__LINE__");
  }
  return source;
}

}  // namespace

std::vector<BoundRecord> boundRecords(const Namespace& ns) {
  std::vector<BoundRecord> bound;
  for (const Record& r : ns.records) {
    if (isBound(r)) bound.push_back(describe(ns, r));
  }
  return bound;
}

}  // namespace Records

// Runs once per namespace, after the units its fields and methods refer to are in `out`. For each
// record, the steps that fill `text` come first and the ones that turn it into files follow; text
// added after the first out.add would miss the wrapper header.
void emitRecords(const Model& model, const Namespace& ns, const Settings& settings, Output& out) {
  using namespace Records;
  const std::vector<BoundRecord> records = boundRecords(ns);
  const Availability available(model, out, records);
  for (const BoundRecord& r : records) {
    UnitText text;
    text.docHost = settings.docHost;
    // Set before fields and methods are emitted, since offerCheck reads it.
    text.headerPath = r.header;
    for (const std::string& line : Types::cDeclarationOf(model, r.entity)) text.cDeclarations.insert(line);
    wrapperClass(r, text);
    glueDefinitions(r, text);
    if (r.kind == Kind::Plain || (r.kind == Kind::Boxed && r.hasLayout)) zeroAllocation(r, text);
    if (r.kind != Kind::Opaque) emitFields(available, r, text);
    emitMethods(available, r, text);
    out.add({Naming::unitName(r.ns(), "Wrappers", r.type), Types::wrapperHeaderOf(model, r.entity),
             wrapperText(model, r, text)});
    out.add({r.unit, r.header, headerText(model, r, text), sourceText(ns, r, text), text.attributeLabels});
    // When no declaration was accepted as a check, the header still gets one, built from an empty
    // declaration.
    out.addCheck(r.header, text.check.empty() ? Checks::loneHeaderCheck(r.header, r.cppNamespace(), "") : text.check);
    if (!text.methods.empty()) {
      // A type used by a method may have its header in either set, so the descriptors header is
      // given both.
      std::set<std::string> typeHeaders = text.headerIncludes;
      typeHeaders.insert(text.sourceIncludes.begin(), text.sourceIncludes.end());
      MethodInfo::emitHeader({r.qualified, r.unit, "Structs", r.header, typeHeaders, {}, settings.docHost},
                             text.methods, out);
    }
  }
}

}  // namespace LumoGen

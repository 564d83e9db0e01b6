/*
 * Collects the pieces of one type's unit and renders them as a wrapper header, an operations
 * header and a source. objectWrapper or recordWrapper writes the wrapper class into the `wrapper`
 * and `source` streams, while useType and its relatives record which includes and declarations
 * that text needs. Nothing is put in order until addTo, which calls the const rendering functions,
 * so everything must be collected before it. In the primary namespace the wrapper class gets a
 * header of its own; elsewhere it is printed inside the unit's header.
 */
#include "ObjectsGlue.hpp"

#include "../Diagnostics.hpp"
#include "../Guards.hpp"
#include "../Naming.hpp"
#include "HeaderChecks.hpp"
#include "../Text.hpp"
#include "../Types.hpp"

namespace LumoGen::Glue {

UnitText::UnitText(const Model& model, const EntityRef& entity) : model_(model), self_(entity) {
  const std::string ns = Types::namespaceOf(entity.name);
  const std::string type = Naming::typeName(Types::entityOf(entity.name));
  // familyOf is dereferenced unchecked, so a unit may be made only for an entity that has a
  // family.
  family_ = Types::familyFolder(*Types::familyOf(entity));
  unit_ = Naming::unitName(ns, family_, type);
  headerPath_ = Naming::headerPath(ns, family_, type);
  sitePath_ = "./" + headerPath_.substr(0, headerPath_.size() - 4);
  cppNamespace_ = Naming::cppNamespace(ns);
  // Decides the layout of the whole unit: wrapperText is used only when this is true, and
  // headerText prints the wrapper class itself when it is false.
  separateWrapper_ = ns == model.primary;
}

// Records what the unit's header and source need in order to name `entity`. With `byValue` the
// header includes the type's wrapper header; otherwise a forward declaration is enough there. The
// source includes the type's own header in both cases.
void UnitText::useType(const EntityRef& entity, bool byValue) {
  if (entity.name == self_.name) return;
  // Callback types are aliases of std::function: declared by their header only.
  if (entity.kind == EntityRef::Kind::Callback) {
    headerIncludes_.insert(Types::headerOf(entity));
    return;
  }
  // The runtime's own wrappers stand for these (GParamSpec, GVariant ...).
  if ((entity.kind == EntityRef::Kind::Class || entity.kind == EntityRef::Kind::Record) &&
      Types::holdingOf(entity) == Types::Holding::Unbound) {
    return;
  }
  // Enumerations travel as numbers, by value: their C types are never
  // named, their wrappers always complete.
  if (entity.kind == EntityRef::Kind::Enumeration || entity.kind == EntityRef::Kind::Bitfield) {
    headerIncludes_.insert(Types::headerOf(entity));
    return;
  }
  declareCType(entity);
  // The address is kept here and in headerTypes_, not a copy, so the reference passed in must
  // outlive the unit.
  if (byValue) completeTypes_.insert(&entity);
  headerTypes_.insert(&entity);
  const std::string header = Types::headerOf(entity);
  if (!header.empty()) sourceIncludes_.insert(header);
}

void UnitText::includeOperationsOf(const EntityRef& record) {
  // Only bound records of the primary namespace are taken. The unit's own record is not filtered
  // here; headerText leaves it out when it writes the includes.
  if (Types::namespaceOf(record.name) != model_.primary || Types::holdingOf(record) == Types::Holding::Unbound) return;
  recordHeaders_.insert(Types::headerOf(record));
}

void UnitText::useTypeInWrapper(const ObjectLink& type) {
  if (type.name == self_.name) return;
  // Types named in the wrapper class are kept apart from headerTypes_, because the wrapper header
  // has to forward-declare them by itself.
  wrapperTypes_.emplace(type.name, type);
  const std::string header = Types::headerOf(type);
  if (!header.empty()) sourceIncludes_.insert(header);
}

void UnitText::offerCheck(const std::string& declaration, bool namesOthersByValue) {
  // The first usable declaration is kept until one that names other types by value comes, and that
  // one stays. For offers flagged false, false, true, true the first is taken, the second skipped,
  // the third replaces it and the fourth is skipped.
  if (!check_.empty() && (checkNamesOthers_ || !namesOthersByValue)) return;
  std::string check = Checks::loneHeaderCheck(headerPath_, cppNamespace_, declaration);
  // A declaration that yields no check leaves the earlier one, and its flag, in place.
  if (check.empty()) return;
  check_ = std::move(check);
  checkNamesOthers_ = namesOthersByValue;
}

// Defers an input error when generated code calls a C function of a namespace, other than the
// primary one, that lists no C header. Any entity that is not a record is read through object(),
// so the unit must be for a record, class or interface.
void UnitText::checkDeclared(const std::string& function) const {
  if (self_.ns->name == model_.primary || !self_.ns->cIncludes.empty()) return;
  const bool isRecord = self_.kind == EntityRef::Kind::Record;
  deferUndeclared(InputError(self_.ns->sourceFile, isRecord ? self_.record().line : self_.object().line,
                   std::string(isRecord                                       ? "<record>"
                               : self_.kind == EntityRef::Kind::Interface ? "<interface>"
                                                                          : "<class>") +
                       " " + self_.name + " names the C function " +
                       function + ", but the file names no C header (<c:include>) that declares it"));
}

bool UnitText::needsPrototypes() const { return Types::declaredOutsideGtkHeader(self_); }

// The initializer of a CallSite record, for generated code. It holds an `@LINE@` mark, so it
// belongs only in text that addTo sends through Text::numberLines.
std::string UnitText::callSite(const std::string& callee) const {
  return "{" + Text::quote(callee) + ", " + Text::quote(unit_) + ", " + Text::quote(sitePath_) + ", @LINE@, 3}";
}


namespace {

const char* standardIncludes =
    "#include <concepts>\n#include <cstdint>\n#include <optional>\n#include <string>\n#include <string_view>\n"
    "#include <tuple>\n#include <vector>\n\n";

// Skipping `except` keeps a header from including itself, and the source from repeating the
// include it opens with.
void writeIncludes(std::ostream& out, const std::set<std::string>& headers, const std::string& except) {
  for (const std::string& include : headers) {
    if (include != except) out << "#include \"" << include << "\"\n";
  }
}

}  // namespace

// The wrapper type alone: the C type it names, its ancestry's wrappers.
std::string UnitText::wrapperText() const {
  std::ostringstream h;
  h << Text::banner(Naming::unitName(Types::namespaceOf(self_.name), "Wrappers",
                                     Naming::typeName(Types::entityOf(self_.name))))
    << "// The wrapper type alone; " << headerPath_ << " declares its operations.\n";
  h << "#pragma once\n\n#include <concepts>\n#include <utility>\n\n#include \"Lumo/Base/BasicTypes.hpp\"\n";
  writeIncludes(h, wrapperIncludes_, "");
  h << "\n";
  for (const std::string& line : Types::cDeclarationOf(model_, self_)) h << line << "\n";
  h << "\n";
  // These stand before the namespace opens, at global scope, so that the ParentTypes list in the
  // class can name types this header does not include.
  for (const auto& [name, type] : wrapperTypes_) h << Types::cppForwardDeclaration(type) << "\n";
  if (!wrapperTypes_.empty()) h << "\n";
  h << "namespace " << cppNamespace_ << " {\ninline namespace " << family_ << " {\n\n";
  h << wrapper.str();
  h << "}  // namespace " << family_ << "\n}  // namespace " << cppNamespace_ << "\n";
  return h.str();
}

std::string UnitText::headerText() const {
  std::ostringstream h;
  h << Text::banner(unit_) << "#pragma once\n\n" << standardIncludes;
  h << "#include \"Lumo/Base/BasicTypes.hpp\"\n#include \"Lumo/Base/CallStack.hpp\"\n#include \"Lumo/Base/Function.hpp\"\n";
  std::set<std::string> includes = headerIncludes_;
  if (separateWrapper_) {
    // With a separate wrapper header, the includes the class needs come along with it; otherwise
    // the class is printed below and its includes must be repeated here.
    includes.insert(Types::wrapperHeaderOf(model_, self_));
  } else {
    includes.insert(wrapperIncludes_.begin(), wrapperIncludes_.end());
  }
  // Only the wrapper header is included: it completes the type without pulling in the declarations
  // of its operations.
  for (const EntityRef* type : completeTypes_) includes.insert(Types::wrapperHeaderOf(model_, *type));
  writeIncludes(h, includes, headerPath_);
  h << "\n";
  for (const std::string& declaration : cForwards_) h << declaration << "\n";
  if (!cForwards_.empty()) h << "\n";
  if (!cFunctions_.empty()) {
    h << "extern \"C\" {\n";
    for (const std::string& declaration : cFunctions_) h << declaration << "\n";
    h << "}\n\n";
  }
  std::set<std::string> forwards;
  for (const EntityRef* type : headerTypes_) {
    // A type already included as complete needs no forward declaration. Collecting the text in a
    // set also drops repeats, which the set of addresses would keep if one type came in through
    // two references.
    if (completeTypes_.count(type) == 0) forwards.insert(Types::cppForwardDeclaration(*type));
  }
  if (!separateWrapper_) {
    for (const auto& [name, type] : wrapperTypes_) forwards.insert(Types::cppForwardDeclaration(type));
  }
  // An empty declaration would print as a blank line; the set holds it at most once, so one erase
  // is enough.
  forwards.erase("");
  for (const std::string& declaration : forwards) h << declaration << "\n";
  if (!forwards.empty()) h << "\n";
  h << "namespace " << cppNamespace_ << " {\ninline namespace " << family_ << " {\n\n";
  if (separateWrapper_) {
    h << "// " << Naming::typeName(Types::entityOf(self_.name)) << ", the wrapper of " << Types::cTypeOf(self_)
      << ": " << Types::wrapperHeaderOf(model_, self_) << ".\n\n";
  } else {
    h << wrapper.str();
  }
  if (cFunctions_.empty()) {
    h << header.str();
  } else {
    // GTK's header may deprecate a read its GIR does not: a program calling
    // the binding's read hears no more of it than when the call stood in
    // the binding's source.
    h << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Wdeprecated-declarations\"\n"
      << header.str() << "#pragma GCC diagnostic pop\n";
  }
  h << "}  // namespace " << family_ << "\n";
  // The labels go in after the family namespace closes but inside the C++ namespace.
  h << Text::labelNamespace(labels.str());
  h << "}  // namespace " << cppNamespace_ << "\n";
  // Written at global scope, once both namespaces are closed.
  const std::string after = headerAfter.str();
  if (!after.empty()) h << "\n" << after;
  if (!recordHeaders_.empty()) {
    // Last, since a record's header includes the classes its own operations give.
    h << "\n// The operations of the records given above.\n";
    writeIncludes(h, recordHeaders_, headerPath_);
  }
  return h.str();
}

std::string UnitText::sourceText() const {
  std::ostringstream s;
  // The unit's own header comes first, so it is compiled without help from the includes that
  // follow.
  s << Text::banner(unit_) << "#include \"" << headerPath_ << "\"\n\n";
  for (const std::string& c : Types::unitCHeaders(model_, Types::namespaceOf(self_.name), false)) {
    s << "#include <" << c << ">\n";
  }
  s << "\n";
  s << "#include <memory>\n#include <utility>\n\n";
  s << "#include \"Lumo/Base/BasicConversions.hpp\"\n#include \"Lumo/Base/GError.hpp\"\n"
       "#include \"Lumo/Base/Trampolines.hpp\"\n#include \"Lumo/Base/Utils.hpp\"\n";
  writeIncludes(s, sourceIncludes_, headerPath_);
  if (!cPrototypes_.empty()) {
    s << "\nextern \"C\" {\n";
    for (const std::string& prototype : cPrototypes_) s << prototype << "\n";
    s << "}\n";
  }
  // Reopens the namespace the header declared inline, so that these definitions match its
  // declarations; `inline` need not be repeated.
  s << "\nnamespace " << cppNamespace_ << "::" << family_ << " {\n\n";
  s << source.str();
  s << "}  // namespace " << cppNamespace_ << "::" << family_ << "\n";
  return s.str();
}

void UnitText::addTo(Output& out) const {
  if (separateWrapper_) {
    const std::string path = Types::wrapperHeaderOf(model_, self_);
    // The wrapper header skips Text::numberLines, so text from callSite must not be written to the
    // `wrapper` stream: its `@LINE@` would stay as it is.
    out.add({Naming::unitName(Types::namespaceOf(self_.name), "Wrappers", Naming::typeName(Types::entityOf(self_.name))),
             path, wrapperText()});
  }
  // Lines are numbered on the finished text, as anything inserted afterwards would shift them.
  out.add({unit_, headerPath_, Text::numberLines(headerText()), Text::numberLines(sourceText()), attributeLabels});
  if (separateWrapper_) {
    // When no offered declaration gave a check, the header is still checked by including it alone.
    out.addCheck(headerPath_, check_.empty() ? Checks::loneHeaderCheck(headerPath_, cppNamespace_, "") : check_);
  }
}

namespace {

// The text must be the name of an enumerator of the generated code's WrapperKind. Holdings without
// a case of their own become "Opaque", just as recordWrapper's default branch writes a wrapper
// that only views.
std::string kindOf(Types::Holding holding) {
  switch (holding) {
    case Types::Holding::Object: return "Object";
    case Types::Holding::Interface: return "Interface";
    case Types::Holding::PlainInterface: return "PlainInterface";
    case Types::Holding::Boxed: return "Boxed";
    case Types::Holding::Plain: return "Plain";
    default: return "Opaque";
  }
}

// Besides building the list, registers each type with the unit, so that the wrapper's text has a
// declaration for every name it uses.
std::string typeList(const std::vector<ObjectLink>& types, UnitText& unit) {
  std::string list;
  for (const ObjectLink& type : types) {
    if (Types::holdingOf(type) == Types::Holding::Unbound) continue;
    unit.useTypeInWrapper(type);
    // Tests the text and not the position, since leading types may have been skipped: an unbound A
    // followed by B and C gives "B, C".
    if (!list.empty()) list += ", ";
    list += Types::cppName(type.name);
  }
  return list;
}

}  // namespace

void objectWrapper(const Model& model, const ObjectType& type, const EntityRef& entity, bool convertsFromInterfaces,
                   UnitText& unit) {
  const std::string name = Naming::typeName(type.name);
  const std::string cType = Types::cTypeOf(entity);
  const Types::Holding holding = Types::holdingOf(entity);
  const bool plain = holding == Types::Holding::PlainInterface;
  // Interfaces and parentless classes derive from the common base. Other classes derive from their
  // parent's wrapper, which C++ needs complete, hence the wrapper include below.
  const std::string base = type.isInterface || type.parent.empty() ? "Lumo::Base::Wrapper" : Types::cppName(type.parent);
  // The unit's header declares the operations of the ancestry too.
  if (!type.isInterface && !type.parent.empty()) {
    const ObjectLink parent{type.parent, type.parentType};
    unit.includeInWrapper(Types::wrapperHeaderOf(model, parent));
    unit.includeInHeader(Types::headerOf(parent));
  }
  unit.declareCType(entity);
  const std::vector<ObjectLink> parents = Types::parentTypes(model, entity);
  // The interfaces' wrappers must be complete for the implicit conversions.
  for (const ObjectLink& parent : parents) {
    // The direct parent was included above. An interface includes none of its prerequisites here:
    // typeList only has them declared, and the source includes their headers.
    if (parent.name != type.parent && Types::holdingOf(parent) != Types::Holding::Unbound && parent.type &&
        parent.type->isInterface && !type.isInterface) {
      unit.includeInWrapper(Types::wrapperHeaderOf(model, parent));
      unit.includeInHeader(Types::headerOf(parent));
    }
  }
  const std::string list = typeList(parents, unit);
  std::ostream& h = unit.wrapper;

  h << "// The wrapper of " << cType << ".\n";
  h << "class " << name << " : public " << base << " {\n public:\n";
  h << "  using CType = ::" << cType << ";\n";
  h << "  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::" << kindOf(holding) << ";\n";
  h << "  using ParentTypes = Lumo::Base::TypeList<" << list << ">;\n\n";
  h << Types::deletedDefaultConstructor(name);
  h << "  explicit " << name << "(Lumo::Base::ManagedPtr ptr) noexcept : " << base << "(std::move(ptr)) {}"
    << "\n";
  if (type.isInterface) {
    h << "  // A wrapper of an implementor shares its managed pointer.\n";
    // Excluding the type itself leaves plain copies to the copy constructor.
    h << "  template <class T>\n    requires(!std::same_as<T, " << name << "> && Lumo::Base::DescendsFrom<T, " << name
      << ">)\n";
    h << "  " << name << "(const T& implementor) noexcept : Lumo::Base::Wrapper(implementor.managedPtr()) {}\n";
  } else if (convertsFromInterfaces) {
    h << "  // A wrapper of an interface that requires this class shares its managed pointer.\n";
    // Wrappers derived in C++ already bind to this class as their base, so derived_from keeps
    // them, and the class itself, out. What remains are interfaces that list this class among
    // their ancestors without inheriting from its wrapper.
    h << "  template <class T>\n    requires(!std::derived_from<T, " << name << "> && Lumo::Base::DescendsFrom<T, "
      << name << ">)\n";
    h << "  " << name << "(const T& value) noexcept : " << base << "(value.managedPtr()) {}\n";
  }
  if (plain) {
    h << "\n  // Implementors keep their instances: the wrapper only views them.\n";
    h << "  static CType* duplicate(CType* pointer) noexcept { return pointer; }\n";
    h << "  static void release(CType*) noexcept {}\n";
  }
  h << "\n  // The GType of " << cType << ", asked of GTK on every call.\n";
  // Only declared here and defined in the source, so that a program including the header need not
  // see the C function.
  h << "  static ::GType gtypeLookup();\n";
  h << "};\n\n";

  const std::string is = "Is" + name;
  h << "// Types whose wrappers are " << name << "s: " << name << " and what lists it as an ancestor or interface.\n";
  // A plain interface asks only for a managed-pointer wrapper, where the other holdings ask for a
  // GObject; for the same reason no `toX` cast is written for it below.
  h << "template <class T>\nconcept " << is << " = "
    << (plain ? "Lumo::Base::ManagedPtrNewtype<T>" : "Lumo::Base::GObject<T>") << " && Lumo::Base::DescendsFrom<T, "
    << name << ">;\n\n";
  if (!plain) {
    // Every IsX value binds to the parameter: descendants by inheritance,
    // interfaces and implementors through their conversions.
    h << "// The same instance as a " << name << ", sharing the managed pointer.\n";
    h << name << " to" << name << "(const " << name << "& value);\n\n";
    unit.source << name << " to" << name << "(const " << name << "& value) {\n";
    unit.source << "  static constexpr Lumo::Base::CallSite site" << unit.callSite("unsafeCastTo") << ";\n";
    unit.source << "  const Lumo::Base::NewCallChain chain(site);\n";
    unit.source << "  return Lumo::Base::unsafeCastTo<" << name << ">(value);\n}\n\n";
  }
  // The definition that follows calls the C function, so a missing declaration is reported first,
  // and where GTK's header does not declare it a prototype goes into the source.
  unit.checkDeclared(type.getType);
  if (unit.needsPrototypes()) unit.cPrototype("::GType " + type.getType + "(void);");
  unit.source << "::GType " << name << "::gtypeLookup() { return ::" << type.getType << "(); }\n\n";
}

void recordWrapper(const Record& record, const EntityRef& entity, UnitText& unit) {
  recordWrapper(record, entity, Types::holdingOf(entity), unit);
}

namespace {

// A union's conversions from its members' wrappers: a template constructor
// over the members' list, so that the header names them by declaration only.
void memberConversions(const std::string& name, const std::vector<const EntityRef*>& members, UnitText& unit) {
  // A record without member wrappers gets neither the list nor the constructor.
  if (members.empty()) return;
  std::ostream& h = unit.wrapper;
  h << "\n  // The wrappers of its members' records, which its functions allocate as\n"
    << "  // the whole union: each converts to this one without a copy, sharing its\n"
    << "  // pointer and lifetime (a lent member's conversion expires with its run).\n";
  h << "  using MemberTypes = Lumo::Base::TypeList<";
  for (std::size_t i = 0; i < members.size(); ++i) {
    unit.useType(*members[i]);
    h << (i == 0 ? "" : ",\n                                           ") << Types::cppName(members[i]->name);
  }
  h << ">;\n";
  // The constraint limits the implicit conversion to the listed members; other wrappers do not
  // convert.
  h << "  template <class T>\n    requires Lumo::Base::listContains<T, MemberTypes>\n";
  h << "  " << name << "(const T& member) noexcept : Lumo::Base::Wrapper(member.managedPtr()) {}\n";
}

}  // namespace

void recordWrapper(const Record& record, const EntityRef& entity, UnitText& unit,
                   const std::vector<const EntityRef*>& members) {
  recordWrapper(record, entity, Types::holdingOf(entity), unit, members);
}

// The holding is a parameter, so a caller can choose one other than Types::holdingOf gives; the
// shorter overloads pass that one. It decides which members the class declares, and they must
// agree with the `kind` written from the same value.
void recordWrapper(const Record& record, const EntityRef& entity, Types::Holding holding, UnitText& unit,
                   const std::vector<const EntityRef*>& members) {
  const std::string name = Naming::typeName(record.name);
  unit.declareCType(entity);
  // The alias names this type, while the comments and the GdkEvent test below go by the record's
  // own cType.
  const std::string cType = Types::wrappedCType(entity.name, record.cType);
  std::ostream& h = unit.wrapper;
  std::ostream& s = unit.source;
  h << "// The wrapper of " << record.cType << ".\n";
  h << "class " << name << " : public Lumo::Base::Wrapper {\n public:\n";
  h << "  using CType = ::" << cType << ";\n";
  h << "  static constexpr Lumo::Base::WrapperKind kind = Lumo::Base::WrapperKind::" << kindOf(holding) << ";\n\n";
  h << Types::deletedDefaultConstructor(name);
  h << "  explicit " << name << "(Lumo::Base::ManagedPtr ptr) noexcept : Lumo::Base::Wrapper(std::move(ptr)) {}\n";
  h << Types::referenceCountedMember(record);
  switch (holding) {
    case Types::Holding::Boxed:
      h << "\n  // The GType of " << record.cType << ", asked of GTK on every call.\n";
      h << "  static ::GType gtypeLookup();\n";
      unit.checkDeclared(record.getType);
      s << "::GType " << name << "::gtypeLookup() { return ::" << record.getType << "(); }\n\n";
      break;
    case Types::Holding::Plain:
      h << "\n  // A copy of its own, and its release.\n";
      h << "  static CType* duplicate(CType* pointer);\n";
      h << "  static void release(CType* pointer) noexcept;\n";
      h << "  // A new zero-filled record.\n";
      h << "  static CType* zeroAllocation();\n";
      // A prefix test: "GdkEvent" and "GdkEventButton" match, "GdkRectangle" does not.
      if (record.cType.rfind("GdkEvent", 0) == 0) {
        // Events own the windows and devices they name: GDK copies them.
        s << name << "::CType* " << name << "::duplicate(CType* pointer) {\n"
          << "  return reinterpret_cast<CType*>(::gdk_event_copy(reinterpret_cast<const ::GdkEvent*>(pointer)));\n}\n";
        s << "void " << name << "::release(CType* pointer) noexcept { ::gdk_event_free(reinterpret_cast<::GdkEvent*>(pointer)); }\n";
        // The counterpart of gdk_event_free above: an event released by GDK must also be allocated
        // by GDK, so g_new0 will not do here.
        s << name << "::CType* " << name << "::zeroAllocation() {\n"
          << "  return reinterpret_cast<CType*>(::gdk_event_new(::GDK_NOTHING));\n}\n\n";
      } else {
        // Copies the bytes only, so pointers inside the structure are shared with the original.
        // `sizeof(CType)` needs the complete C type, which is why this is defined in the source.
        s << name << "::CType* " << name << "::duplicate(CType* pointer) {\n"
          << "  return static_cast<CType*>(::g_memdup2(pointer, sizeof(CType)));\n}\n";
        // g_free matches both allocators used here, g_memdup2 and g_new0.
        s << "void " << name << "::release(CType* pointer) noexcept { ::g_free(pointer); }\n";
        s << name << "::CType* " << name << "::zeroAllocation() { return g_new0(CType, 1); }\n\n";
      }
      break;
    default:
      h << "\n  // GTK keeps these: the wrapper only views them.\n";
      h << "  static CType* duplicate(CType* pointer) noexcept { return pointer; }\n";
      h << "  static void release(CType*) noexcept {}\n";
      break;
  }
  // `members` has an effect for boxed records only; with any other holding the list is ignored.
  if (holding == Types::Holding::Boxed) memberConversions(name, members, unit);
  h << "};\n\n";
}

// The classes that some interface of the model requires, by qualified name. If an interface
// requires Gtk.Widget, "Gtk.Widget" is in the set, and emitObjects has that class's wrapper accept
// wrappers of such interfaces.
std::set<std::string> prerequisiteClasses(const Model& model) {
  std::set<std::string> classes;
  // Every namespace is searched, since an interface may require a class of another one.
  for (const auto& [nsName, ns] : model.namespaces) {
    for (const ObjectType& i : ns->interfaces) {
      for (const ObjectLink& p : Types::parentTypes(model, entityRef(*ns, i))) {
        // Prerequisites that are interfaces themselves are passed over, as their wrappers have a
        // converting constructor anyway; so are links that carry no type.
        if (p.type && !p.type->isInterface) classes.insert(p.name);
      }
    }
  }
  return classes;
}

}  // namespace LumoGen::Glue

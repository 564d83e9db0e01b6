// Record methods. The ones that manage the structure itself are written
// here: argument-less constructors, copy and ref (a new owning wrapper over
// GTK's result), free and unref (which hand the structure back to GTK first,
// so that a later use fails and a second free cannot free it again).
#include "RecordsMethods.hpp"

#include "../CallbackMarshal.hpp"
#include "../Diagnostics.hpp"
#include "../Handwritten.hpp"
#include "../Marshal.hpp"
#include "../Naming.hpp"
#include "../Types.hpp"
#include "../Variadics.hpp"
#include "ErrorNotes.hpp"
#include "InPlace.hpp"
#include "MethodInfo.hpp"

namespace LumoGen::Records {
namespace {

// What a structure-managing callable is.
enum class Role { None, Constructor, Copy, Release };

bool resultIsRecord(const Callable& c, const BoundRecord& r) {
  return c.result.type.kind == TypeRef::Kind::Named && c.result.type.name == r.qualified &&
         c.result.transfer == Transfer::Full;
}

bool isRelease(const Callable& c) {
  return c.kind == Callable::Kind::Method && c.parameters.empty() && (c.name == "free" || c.name == "unref") &&
         c.result.type.isNone();
}

Role roleOf(const Callable& c, const BoundRecord& r) {
  if (!c.introspectable || !c.shadowedBy.empty()) return Role::None;
  // GTK frees a plain record it is handed (a stock item, with its strings)
  // with the allocator the wrapper's own release uses.
  if (r.kind == Kind::Plain) return isRelease(c) ? Role::Release : Role::None;
  if (r.kind != Kind::Boxed) return Role::None;
  if (c.kind == Callable::Kind::Constructor) {
    return c.parameters.empty() && resultIsRecord(c, r) ? Role::Constructor : Role::None;
  }
  if (isRelease(c)) return Role::Release;
  if (c.kind != Callable::Kind::Method || !c.parameters.empty()) return Role::None;
  if ((c.name == "copy" || c.name == "ref") && resultIsRecord(c, r)) return Role::Copy;
  return Role::None;
}

void frame(const BoundRecord& r, const std::string& callee, std::ostringstream& out) {
  out << "  static constexpr auto " << Naming::lowerFirst(callee) << "Site = " << r.siteHelper() << "(\""
      << callee << "\", __LINE__);\n";
  out << "  Lumo::Base::CallFrame " << Naming::lowerFirst(callee) << "Frame(" << Naming::lowerFirst(callee)
      << "Site);\n";
}

void constructor(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  text.declarations << "// " << c.cIdentifier << "\n";
  text.declarations << r.type << " " << op << "();\n";
  std::ostringstream& out = text.definitions;
  out << r.type << " " << op << "() {\n";
  out << "  " << r.cName() << "* result = " << Types::calledCFunction(*r.entity.ns, c.cIdentifier) << "();\n";
  frame(r, "checkUnexpectedReturnNULL", out);
  out << "  Lumo::Base::checkUnexpectedReturnNULL(\"" << op << "\", result);\n";
  out << "  return Lumo::Base::wrapBoxed<" << r.type << ">(result);\n}\n\n";
}

void copy(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  text.declarations << "// " << c.cIdentifier << "\n";
  text.declarations << r.type << " " << op << "(const " << r.type << "& record);\n";
  std::ostringstream& out = text.definitions;
  out << r.type << " " << op << "(const " << r.type << "& record) {\n";
  frame(r, "unsafeManagedPtrGetPtr", out);
  out << "  " << r.cName() << "* result = " << Types::calledCFunction(*r.entity.ns, c.cIdentifier)
      << "(Lumo::Base::unsafeManagedPtrGetPtr(record));\n";
  frame(r, "checkUnexpectedReturnNULL", out);
  out << "  Lumo::Base::checkUnexpectedReturnNULL(\"" << op << "\", result);\n";
  out << "  return Lumo::Base::wrapBoxed<" << r.type << ">(result);\n}\n\n";
}

void release(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  const bool optionalReceiver = c.instance && c.instance->nullable;
  const std::string receiver =
      optionalReceiver ? "const std::optional<" + r.type + ">& record" : "const " + r.type + "& record";
  text.declarations << "// " << c.cIdentifier << ": hands the structure to GTK, the wrapper and its copies no longer own it.\n";
  text.declarations << "void " << op << "(" << receiver << ");\n";
  std::ostringstream& out = text.definitions;
  const std::string callee = Types::calledCFunction(*r.entity.ns, c.cIdentifier);
  out << "void " << op << "(" << receiver << ") {\n";
  if (optionalReceiver) {
    out << "  if (!record) {\n    " << callee << "(nullptr);\n    return;\n  }\n";
  }
  frame(r, "unsafeManagedPtrGetPtr", out);
  out << "  " << callee << "(Lumo::Base::handBackToFree(" << (optionalReceiver ? "*record" : "record")
      << ", \"" << op << "\"));\n}\n\n";
}

// The descriptor of a method, written with the unit's other descriptors in
// its own header as classes and interfaces write theirs.
void methodDescriptor(const BoundRecord& r, const std::string& girName, const std::string& op, UnitText& text) {
  text.methods.push_back(MethodInfo::method(r.type, girName, op));
}

// Class-level callables that have no binding and no descriptor: the class
// records give finding and installing one property at a time.
bool leftOut(const Callable& c) {
  return c.cIdentifier == "gtk_container_class_list_child_properties" ||
         c.cIdentifier == "gtk_container_class_install_child_properties" ||
         c.cIdentifier == "gtk_widget_class_list_style_properties";
}

// A callable whose binding is written by hand: the unit includes the header
// that declares it, and describes it as it describes the others.
void handwrittenMethod(const BoundRecord& r, const Callable& c, const std::string& header, UnitText& text) {
  text.headerIncludes.insert(header);
  methodDescriptor(r, c.name, Naming::operationName(Naming::lowerFirst(r.type), c.name), text);
}

// Whether the wrapper of an entity is generated, for the marshalling of the
// other methods: GTK's records are this family's own, callback types exist
// when their shape can be marshalled.
Marshal::Available availableFor(const Availability& available) {
  return [&available](const std::string& qualified, const EntityRef& entity) {
    if (available.record(qualified) != nullptr || !available.headerOf(entity).empty()) return true;
    if (entity.kind != EntityRef::Kind::Callback) return false;
    auto plain = [&available](const std::string& q, const EntityRef& e) {
      return available.record(q) != nullptr || !available.headerOf(e).empty();
    };
    return static_cast<bool>(CallbackMarshal::analyse(available.model(), entity.callback(), plain));
  };
}

// Why a callable of the record is not bound.
std::string whyLeftOut(const Callable& c, const BoundRecord& r, bool managesStructure) {
  if (const std::string byGir = unboundByGir(c); !byGir.empty()) return byGir;
  if (managesStructure) return "the wrapper copies and frees a structure without a GType itself";
  return r.kind == Kind::Opaque ? "a callable of an opaque record, which the binding never allocates" : "";
}

// Every other constructor, method and static function, through the common
// marshalling; a callable whose types have no wrapper yet is left out.
void marshalled(const Availability& available, const BoundRecord& r, const Callable& c, Marshal::Role role,
                UnitText& text) {
  const std::string girName = c.shadows.empty() ? c.name : c.shadows;
  const std::string op = Naming::operationName(Naming::lowerFirst(r.type), girName);
  const Marshal::Operation operation{&c, op, r.qualified, &r.entity, role, r.unit, r.sourcePath};
  const Marshal::Bound bound = Marshal::bind(available.model(), operation, availableFor(available));
  if (!bound.ok()) {
    leaveOut("callable " + r.qualified + "." + c.name, bound.reason);
    // Named by its label, a method left out fails naming itself.
    if (role == Marshal::Role::Method) {
      text.methods.push_back(MethodInfo::method(r.type, girName, op));
      text.methods.back().unsupported = bound.reason;
    }
    return;
  }
  const EntitySet byValue = Types::namedByValue(available.model(), c);
  bool othersByValue = false;
  for (const EntityRef* type : bound.types) {
    if (type->name == r.qualified) continue;
    othersByValue = othersByValue || byValue.count(type) != 0;
    if (const BoundRecord* own = available.record(type->name)) {
      if (byValue.count(type) != 0) {
        text.headerIncludes.insert(Types::wrapperHeaderOf(available.model(), *type));
      } else {
        text.wrapperDeclarations.insert("class " + own->type + ";");
      }
      text.sourceIncludes.insert(own->header);
    } else if (const std::string header = available.headerOf(*type); !header.empty()) {
      text.headerIncludes.insert(header);
    } else if (type->kind == EntityRef::Kind::Callback) {
      text.headerIncludes.insert(Types::headerOf(*type));
    }
  }
  text.headerIncludes.insert(bound.headers.begin(), bound.headers.end());
  text.offerCheck(bound.declaration, othersByValue);
  if (!c.cIdentifier.empty()) {
    const Variadics::Owner owner{&r.record->constructors, &r.record->methods, &r.record->functions};
    text.declarations << Variadics::notesBefore(c, owner) << "// " << c.cIdentifier << "\n";
  }
  text.declarations << InPlace::notes(c) << ErrorNotes::notes(c);
  text.declarations << bound.declaration;
  text.definitions << bound.definition << "\n";
  if (role != Marshal::Role::Method) return;
  methodDescriptor(r, girName, op, text);
}

}  // namespace

void emitMethods(const Availability& available, const BoundRecord& r, UnitText& text) {
  bool any = false;
  auto each = [&](const std::vector<Callable>& callables, Marshal::Role marshalRole) {
    for (const Callable& c : callables) {
      if (leftOut(c)) {
        leaveOut(callableEntity("callable", r.qualified, c),
                 "the class record gives finding and installing one property at a time");
        continue;
      }
      const Role role = roleOf(c, r);
      if (auto header = Handwritten::headerOf(c.cIdentifier)) {
        handwrittenMethod(r, c, *header, text);
        continue;
      }
      if (role == Role::None) {
        // A copy of a record without a GType would fight the wrapper's own
        // byte copy: left out.
        const bool managesStructure = c.name == "free" || c.name == "unref" || c.name == "copy";
        if (c.introspectable && c.shadowedBy.empty() && r.kind != Kind::Opaque && !managesStructure) {
          marshalled(available, r, c, marshalRole, text);
        } else {
          leaveOut(callableEntity("callable", r.qualified, c), whyLeftOut(c, r, managesStructure));
        }
        continue;
      }
      if (!any) text.declarations << "// GTK's operations on the structure itself.\n";
      any = true;
      const std::string op = Naming::operationName(Naming::lowerFirst(r.type), c.name);
      if (role == Role::Constructor) constructor(r, c, op, text);
      if (role == Role::Copy) {
        copy(r, c, op, text);
        methodDescriptor(r, c.name, op, text);
      }
      if (role == Role::Release) {
        release(r, c, op, text);
        methodDescriptor(r, c.name, op, text);
      }
    }
  };
  each(r.record->constructors, Marshal::Role::Constructor);
  each(r.record->methods, Marshal::Role::Method);
  each(r.record->functions, Marshal::Role::Function);
  if (any) text.declarations << "\n";
}

}  // namespace LumoGen::Records

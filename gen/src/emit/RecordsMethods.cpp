// Record methods. The ones that manage the structure itself are written
// here: argument-less constructors, copy and ref (a new owning wrapper over
// GTK's result), free and unref (which hand the structure back to GTK first,
// so that a later use fails and a second free cannot free it again).
#include "RecordsMethods.hpp"

#include "../Naming.hpp"

namespace LumoGen::Records {
namespace {

// What a structure-managing callable is.
enum class Role { None, Constructor, Copy, Release };

bool resultIsRecord(const Callable& c, const BoundRecord& r) {
  return c.result.type.kind == TypeRef::Kind::Named && c.result.type.name == r.qualified &&
         c.result.transfer == Transfer::Full;
}

Role roleOf(const Callable& c, const BoundRecord& r) {
  if (!c.introspectable || !c.shadowedBy.empty() || r.kind != Kind::Boxed) return Role::None;
  if (c.kind == Callable::Kind::Constructor) {
    return c.parameters.empty() && resultIsRecord(c, r) ? Role::Constructor : Role::None;
  }
  if (c.kind != Callable::Kind::Method || !c.parameters.empty()) return Role::None;
  if ((c.name == "copy" || c.name == "ref") && resultIsRecord(c, r)) return Role::Copy;
  if ((c.name == "free" || c.name == "unref") && c.result.type.isNone()) return Role::Release;
  return Role::None;
}

void frame(const BoundRecord& r, const std::string& callee, std::ostringstream& out) {
  out << "  static constexpr auto " << Naming::lowerFirst(callee) << "Site = " << r.siteHelper() << "(\""
      << callee << "\", __LINE__);\n";
  out << "  Lumo::Base::CallFrame " << Naming::lowerFirst(callee) << "Frame(" << Naming::lowerFirst(callee)
      << "Site);\n";
}

void constructor(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  text.declarations << r.type << " " << op << "();\n";
  std::ostringstream& out = text.definitions;
  out << r.type << " " << op << "() {\n";
  out << "  " << r.cName() << "* result = ::" << c.cIdentifier << "();\n";
  frame(r, "checkUnexpectedReturnNULL", out);
  out << "  Lumo::Base::checkUnexpectedReturnNULL(\"" << op << "\", result);\n";
  out << "  return Lumo::Base::wrapBoxed<" << r.type << ">(result);\n}\n\n";
}

void copy(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  text.declarations << r.type << " " << op << "(const " << r.type << "& record);\n";
  std::ostringstream& out = text.definitions;
  out << r.type << " " << op << "(const " << r.type << "& record) {\n";
  frame(r, "unsafeManagedPtrGetPtr", out);
  out << "  " << r.cName() << "* result = ::" << c.cIdentifier
      << "(Lumo::Base::unsafeManagedPtrGetPtr(record));\n";
  frame(r, "checkUnexpectedReturnNULL", out);
  out << "  Lumo::Base::checkUnexpectedReturnNULL(\"" << op << "\", result);\n";
  out << "  return Lumo::Base::wrapBoxed<" << r.type << ">(result);\n}\n\n";
}

void release(const BoundRecord& r, const Callable& c, const std::string& op, UnitText& text) {
  const bool optionalReceiver = c.instance && c.instance->nullable;
  const std::string receiver =
      optionalReceiver ? "const std::optional<" + r.type + ">& record" : "const " + r.type + "& record";
  text.declarations << "// Hands the structure to GTK: the wrapper and its copies no longer own it.\n";
  text.declarations << "void " << op << "(" << receiver << ");\n";
  std::ostringstream& out = text.definitions;
  out << "void " << op << "(" << receiver << ") {\n";
  if (optionalReceiver) {
    out << "  if (!record) {\n    ::" << c.cIdentifier << "(nullptr);\n    return;\n  }\n";
  }
  frame(r, "unsafeManagedPtrGetPtr", out);
  out << "  ::" << c.cIdentifier << "(Lumo::Base::handBackToFree(" << (optionalReceiver ? "*record" : "record")
      << ", \"" << op << "\"));\n}\n\n";
}

// The descriptor of a method: its label, the method as label resolution
// reaches it (on a chain of its own naming the method), and its documentation.
void methodDescriptor(const BoundRecord& r, const Callable& c, const std::string& op, const std::string& result,
                      UnitText& text) {
  const std::string info = r.type + Naming::upperCamel(c.name) + "MethodInfo";
  text.declarations << "struct " << info << " {\n";
  text.declarations << "  static constexpr std::string_view label = \"" << Naming::lowerCamel(c.name) << "\";\n";
  text.declarations << "  static " << result << " resolvedMethod(const " << r.type << "& record);\n";
  text.declarations << "  static const Lumo::Base::ResolvedSymbolInfo& methodDocRecord();\n};\n\n";
  text.methods.push_back(info);
  std::ostringstream& out = text.definitions;
  out << result << " " << info << "::resolvedMethod(const " << r.type << "& record) {\n";
  frame(r, op, out);
  out << "  return " << op << "(record);\n}\n\n";
  out << docRecordDefinition(info + "::methodDocRecord", r.unit + "." + op,
                             Naming::documentationLink(text.docHost, r.unit, "v:" + op));
}

}  // namespace

void emitMethods(const Availability&, const BoundRecord& r, UnitText& text) {
  bool any = false;
  auto each = [&](const std::vector<Callable>& callables) {
    for (const Callable& c : callables) {
      const Role role = roleOf(c, r);
      if (role == Role::None) continue;
      if (!any) text.declarations << "// GTK's operations on the structure itself.\n";
      any = true;
      const std::string op = Naming::operationName(Naming::lowerFirst(r.type), c.name);
      if (role == Role::Constructor) constructor(r, c, op, text);
      if (role == Role::Copy) {
        copy(r, c, op, text);
        methodDescriptor(r, c, op, r.type, text);
      }
      if (role == Role::Release) {
        release(r, c, op, text);
        methodDescriptor(r, c, op, "void", text);
      }
    }
  };
  each(r.record->constructors);
  each(r.record->methods);
  if (any) text.declarations << "\n";
}

}  // namespace LumoGen::Records

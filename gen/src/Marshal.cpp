#include "Marshal.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Frames.hpp"
#include "HeaderMacros.hpp"
#include "Locals.hpp"
#include "MarshalBinder.hpp"
#include "Naming.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

Bound Binder::run() {
  // A C function that its header defines as a macro cannot be called by
  // its qualified name.
  if (HeaderMacros::defines(c_.cIdentifier)) fail("its C function " + c_.cIdentifier + " is a macro of its header");
  hidden();
  textLengths();
  if (op_.role == Role::Method) instance();
  for (std::size_t i = 0; i < c_.parameters.size() && reason_.empty(); ++i) parameter(i);
  if (reason_.empty()) result();
  if (reason_.empty()) preconditions();
  if (reason_.empty() && !declaredByItsHeaders()) fail(Types::undeclaredReason);
  if (reason_.empty()) frameless_ = runsNoHandler();
  if (frameless_) Frames::recordFrameless(c_.cIdentifier);
  Bound bound;
  bound.reason = reason_;
  if (!reason_.empty()) return bound;
  bound.types = types_;
  bound.headers = headers_;
  const std::string signature = returnType() + " " + op_.name + "(" + join(params_, ", ") + ")";
  bound.declaration = signature + ";\n";
  bound.definition = signature + " {\n" + body(op_.sitePath) + "}\n\n";
  if (frameless_ && definableInHeader()) {
    // Its records name the header, where its code stands.
    bound.inlineDefinition = "inline " + signature + " {\n" + body(op_.sitePath + ".hpp") + "}\n";
    bound.cPrototype = cPrototype(c_);
  }
  if (takesValueArrays()) {
    // Values are given as braced lists: taken as they are, two vectors a call fewer.
    const std::string braced = returnType() + " " + op_.name + "(" + join(bracedParameters(), ", ") + ")";
    bound.declaration += "// The same with the lists braced, which reach GTK without a copy.\n" + braced + ";\n";
    bound.definition += braced + " {\n" + body(op_.sitePath) + "}\n\n";
  }
  return bound;
}

void Binder::fail(const std::string& why) {
  if (reason_.empty()) reason_ = why;
}

const Namespace* Binder::calleeNamespace() const {
  const std::string space = op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner);
  const auto ns = model_.namespaces.find(space);
  return ns == model_.namespaces.end() ? nullptr : ns->second.get();
}

std::string Binder::calleeName() const {
  const Namespace* ns = calleeNamespace();
  return ns == nullptr ? "::" + c_.cIdentifier : Types::calledCFunction(*ns, c_.cIdentifier);
}

bool Binder::declaredByItsHeaders() const {
  const Namespace* ns = calleeNamespace();
  return ns == nullptr || Types::declaredByItsHeaders(*ns, c_.cIdentifier);
}

// Whether the operation takes C arrays of GValues (a store's columns and
// values).
bool Binder::takesValueArrays() const {
  return std::any_of(params_.begin(), params_.end(), [](const std::string& p) {
    return p.rfind(std::string(vectorPrefix) + "Lumo::Base::GValue" + std::string(vectorSuffix), 0) == 0;
  });
}

// The parameters with each vector an initializer list of its elements.
std::vector<std::string> Binder::bracedParameters() const {
  std::vector<std::string> braced;
  for (const std::string& p : params_) {
    const std::size_t end = p.rfind(vectorSuffix);
    if (p.rfind(vectorPrefix, 0) != 0 || end == std::string::npos) {
      braced.push_back(p);
      continue;
    }
    const std::string element = p.substr(vectorPrefix.size(), end - vectorPrefix.size());
    braced.push_back("std::initializer_list<" + element + "> " + p.substr(end + vectorSuffix.size()));
  }
  return braced;
}

// A read of the receiver alone into a plain value, with nothing to check
// but the receiver itself, runs no handler (see Frames.hpp): it needs no
// frame, and its one failure, an unusable receiver, names its record. A
// held widget that may be absent is such a value too: its one adoption,
// a plain reference, cannot fail.
bool Binder::runsNoHandler() const {
  const bool heldWidget = heldWidgetResult_ && adoptions_.size() == 1;  // absent as NULL: nothing to check
  const bool plainResult = resultKind_ == Kind::Bool || resultKind_ == Kind::Scalar || resultKind_ == Kind::Enum ||
                           resultKind_ == Kind::Flags || heldWidget;
  const bool receiverOnly = op_.role == Role::Method && c_.instance && !c_.instance->nullable && c_.parameters.empty();
  const bool nothingElseChecked = statements_.empty() && (adoptions_.empty() || heldWidget) &&
                                  checkedAdoptions_.empty() && guardNotes_.empty() && statements_after_.empty() &&
                                  replacement_.empty();
  return plainResult && receiverOnly && nothingElseChecked && !c_.throws && Frames::onlyReads(c_);
}

// A read without a frame whose C prototype names only GLib's scalar types
// and the receiver's own C type, which the unit's header declares: the
// header can declare GTK's function exactly as GTK's header does and define
// the read inline, so that a program's call costs the receiver's check and
// GTK's call, as a call through a C++ member of GTK's type would. A
// deprecated function stays in the source, whose units hear nothing of it.
bool Binder::definableInHeader() const {
  static const std::set<std::string> glibScalars = {
      "gboolean", "gchar",  "guchar", "gint",    "guint",   "gshort", "gushort", "glong",  "gulong",
      "gint8",    "guint8", "gint16", "guint16", "gint32",  "guint32", "gint64", "guint64", "gsize",
      "gssize",   "goffset", "gfloat", "gdouble", "GType",  "GQuark"};
  if (c_.deprecated || !c_.instance || op_.ownerEntity == nullptr) return false;
  if (glibScalars.count(c_.result.type.cType) == 0) return false;
  std::string receiver = c_.instance->type.cType;
  if (receiver.rfind("const ", 0) == 0) receiver.erase(0, 6);
  return receiver == Types::cTypeOf(*op_.ownerEntity) + "*";
}

std::string Binder::join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

std::string Binder::returnType() const {
  if (results_.empty()) return "void";
  if (results_.size() == 1) return results_[0].type;
  std::vector<std::string> types;
  for (const Result& r : results_) types.push_back(r.type);
  return "std::tuple<" + join(types, ", ") + ">";
}

std::string Binder::body(const std::string& sitePath) const {
  std::ostringstream out;
  out << "  static constexpr Lumo::Base::CallSite " << Locals::site << "{" << Text::quote(op_.name) << ", "
      << Text::quote(op_.unit) << ", " << Text::quote(sitePath) << ", @LINE@, 3};\n";
  std::vector<std::string> args = cArgs_;
  if (frameless_) {
    args[0] = castTo(c_.instance->type.cType,
                     "Lumo::Base::unsafeManagedPtrCastPtr(self, " + std::string(Locals::site) + ")");
  } else {
    out << "  const Lumo::Base::CallFrame " << Locals::frame << "(" << Locals::site << ");\n";
  }
  for (const std::string& s : statements_) out << "  " << s << "\n";
  const std::string callee = replacement_.empty() ? calleeName() : replacement_;
  std::string call;
  if (c_.throws) {
    args.push_back(Locals::error);
    call = "Lumo::Base::propagateGError([&](::GError** " + std::string(Locals::error) + ") { " +
           std::string(hasResult_ ? "return " : "") +
           callee + "(" + join(args, ", ") + "); })";
  } else {
    call = callee + "(" + join(args, ", ") + ")";
  }
  if (hasResult_) {
    out << "  auto " << Locals::result << " = " << call << ";\n";
  } else {
    out << "  " << call << ";\n";
  }
  for (const std::string& s : adoptions_) out << "  " << s << "\n";
  for (const std::string& s : checkedAdoptions_) out << "  " << s << "\n";
  for (const std::string& s : guardNotes_) out << "  " << s << "\n";
  for (const std::string& s : statements_after_) out << "  " << s << "\n";
  if (results_.size() == 1) {
    out << "  return " << returnedAlone(results_[0].value) << ";\n";
  } else if (results_.size() > 1) {
    std::vector<std::string> values;
    for (const Result& r : results_) values.push_back(r.value);
    out << "  return {" << join(values, ", ") << "};\n";
  }
  return out.str();
}

std::string argumentName(const Parameter& parameter) {
  if (parameter.isInstance) return "self";
  const std::string name = Naming::escape(Naming::lowerCamel(parameter.name));
  return name == "major" || name == "minor" || name == "self" ? name + "_" : name;
}

Bound bind(const Model& model, const Operation& operation, const Available& available) {
  Bound refused;
  if (!operation.callable->introspectable) {
    refused.reason = "not introspectable";
    return refused;
  }
  if (operation.role == Role::Method && !operation.callable->instance) {
    refused.reason = "a method without instance";
    return refused;
  }
  return Binder(model, operation, available).run();
}

std::string cPrototype(const Callable& callable) {
  auto cTypeOf = [](const Parameter& p) { return p.type.cType.empty() ? std::string("gpointer") : globalC(p.type.cType); };
  std::string out = (callable.result.type.isNone() ? std::string("void") : cTypeOf(callable.result)) + " " +
                    callable.cIdentifier + "(";
  std::vector<std::string> params;
  if (callable.instance) params.push_back(cTypeOf(*callable.instance));
  for (const Parameter& p : callable.parameters) params.push_back(cTypeOf(p));
  if (callable.throws) params.push_back("GError**");
  for (std::size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + params[i];
  return out + (params.empty() ? "void);" : ");");
}

}  // namespace LumoGen::Marshal

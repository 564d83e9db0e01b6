// The unit of GTK's namespace-level functions: every function of the GIR
// namespace except those bound in another type (`moved-to`) and those GTK
// marks as not introspectable, named without the `gtk_` prefix. The ones
// written by hand are declared by the hand-written headers the unit includes.
#include "Functions.hpp"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "../Diagnostics.hpp"
#include "../Emitters.hpp"
#include "../Handwritten.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"
#include "ErrorNotes.hpp"
#include "InPlace.hpp"

namespace LumoGen::Functions {

std::string unitOf(const Model& model) { return Naming::unitName(model.primary, "Functions", ""); }
std::string headerOf(const Model& model) { return Naming::headerPath(model.primary, "Functions", ""); }

Available::Available(const Output& out) : out_(out) {
  for (const Unit& unit : out.units()) headers_.insert(unit.headerPath);
  for (const std::string& header : Types::runtimeRecordHeaders()) headers_.insert(header);
}

bool Available::has(const EntityRef& entity) const {
  const std::string header = Types::headerOf(entity);
  if (header.empty() || headers_.count(header) == 0) return false;
  // Value types share one header per namespace; classes and records need a
  // wrapper the binding holds.
  if (entity.kind == EntityRef::Kind::Enumeration || entity.kind == EntityRef::Kind::Bitfield) return true;
  // The callback types share a header too, which leaves out the types it
  // cannot bind yet.
  if (entity.kind == EntityRef::Kind::Callback) {
    const std::string alias = "using " + Naming::typeName(Types::entityOf(entity.name)) + " = ";
    for (const Unit& unit : out_.units()) {
      if (unit.headerPath == header) return unit.header.find(alias) != std::string::npos;
    }
    return false;
  }
  return Types::holdingOf(entity) != Types::Holding::Unbound;
}

namespace {

bool bound(const Callable& function) { return function.movedTo.empty() && function.introspectable; }

// The first sentence of the GIR documentation, as a comment.
std::string summary(const std::string& doc) {
  std::string text = doc.substr(0, doc.find("\n\n"));
  const auto stop = text.find(". ");
  if (stop != std::string::npos) text = text.substr(0, stop + 1);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text.empty() ? "" : Text::comment(text);
}

// The unit's header includes the headers of the functions written by hand,
// so that it declares every function of the namespace.
Unit assemble(const Model& model, const std::vector<Bound>& functions, const std::set<std::string>& handwritten) {
  const std::string unitName = unitOf(model);
  const std::string headerPath = headerOf(model);
  EntitySet types;
  EntitySet byValue;
  std::set<std::string> headerIncludes = handwritten;
  for (const Bound& f : functions) {
    types.insert(f.types.begin(), f.types.end());
    byValue.insert(f.byValue.begin(), f.byValue.end());
    headerIncludes.insert(f.headers.begin(), f.headers.end());
  }
  std::set<std::string> forwards;
  std::set<std::string> sourceIncludes;
  for (const EntityRef* type : types) {
    const bool valueType = type->kind == EntityRef::Kind::Enumeration || type->kind == EntityRef::Kind::Bitfield ||
                           type->kind == EntityRef::Kind::Callback;
    if (valueType) {
      headerIncludes.insert(Types::headerOf(*type));
    } else if (byValue.count(type) != 0) {
      headerIncludes.insert(Types::wrapperHeaderOf(model, *type));
      sourceIncludes.insert(Types::headerOf(*type));
    } else {
      forwards.insert(Types::cppForwardDeclaration(*type));
      sourceIncludes.insert(Types::headerOf(*type));
    }
  }

  std::ostringstream h;
  h << Text::banner(unitName) << "#pragma once\n\n";
  h << "#include <cstdint>\n#include <optional>\n#include <span>\n#include <string>\n"
       "#include <string_view>\n#include <tuple>\n#include <vector>\n\n";
  h << "#include \"Lumo/Base/BasicTypes.hpp\"\n#include \"Lumo/Base/Function.hpp\"\n";
  for (const std::string& include : headerIncludes) h << "#include \"" << include << "\"\n";
  h << "\n";
  for (const std::string& forward : forwards) h << forward << "\n";
  if (!forwards.empty()) h << "\n";
  const std::string space = Naming::cppNamespace(model.primary);
  h << "namespace " << space << " {\ninline namespace Functions {\n\n";
  for (const Bound& f : functions) h << f.declaration << "\n";
  h << "}  // namespace Functions\n}  // namespace " << space << "\n";

  std::ostringstream s;
  s << Text::banner(unitName) << "#include \"" << headerPath << "\"\n\n";
  // GTK's headers, and those of the namespace bound, which declare its functions.
  std::set<std::string> cHeaders = {"cairo-gobject.h", "gtk/gtk.h"};
  cHeaders.insert(model.main().cIncludes.begin(), model.main().cIncludes.end());
  for (const std::string& header : cHeaders) s << "#include <" << header << ">\n";
  s << "\n#include <memory>\n\n";
  s << "#include \"Lumo/Base/BasicConversions.hpp\"\n#include \"Lumo/Base/CallStack.hpp\"\n"
       "#include \"Lumo/Base/GError.hpp\"\n#include \"Lumo/Base/Runtime.hpp\"\n#include \"Lumo/Base/Utils.hpp\"\n";
  for (const std::string& include : sourceIncludes) s << "#include \"" << include << "\"\n";
  s << "\nnamespace " << space << "::Functions {\n\n";
  for (const Bound& f : functions) s << f.definition << "\n";
  s << "}  // namespace " << space << "::Functions\n";
  return {unitName, headerPath, Text::numberLines(h.str()), Text::numberLines(s.str())};
}

}  // namespace

}  // namespace LumoGen::Functions

namespace LumoGen {

void emitFunctions(const Model& model, const Namespace& ns, Output& out) {
  const Functions::Available available(out);
  std::vector<const Callable*> selected;
  for (const Callable& function : ns.functions) {
    if (Functions::bound(function)) {
      selected.push_back(&function);
    } else {
      leaveOut(callableEntity("function", ns.name, function), unboundByGir(function));
    }
  }
  // Reverse alphabetical order, as the unit has always listed them.
  std::sort(selected.begin(), selected.end(),
            [](const Callable* a, const Callable* b) { return a->name > b->name; });
  std::vector<Functions::Bound> functions;
  std::set<std::string> handwritten;
  for (const Callable* function : selected) {
    if (auto header = Handwritten::headerOf(function->cIdentifier)) {
      handwritten.insert(*header);
      continue;
    }
    auto binding = Functions::bindRegular(model, *function, available);
    if (!binding) {
      leaveOut("function " + ns.name + "." + function->name, Types::declaredByItsHeaders(ns, function->cIdentifier)
                                                                 ? "its argument or result types have no wrappers"
                                                                 : Types::undeclaredReason);
      continue;
    }
    binding->declaration = Functions::summary(function->doc) + "// " + function->cIdentifier + "\n" +
                           InPlace::notes(*function) + ErrorNotes::notes(*function) + binding->declaration;
    binding->byValue = Types::namedByValue(model, *function);
    functions.push_back(std::move(*binding));
  }
  out.add(Functions::assemble(model, functions, handwritten));
}

}  // namespace LumoGen

// Callback types: for every C function-pointer type of GTK (and the slots of
// the class records WidgetClass, ContainerClass and ActionableInterface), the
// handler types, the maker of C pointers with its exported C entry point, the
// marshaller that runs a handler when C calls, the caller of a C pointer, and
// the GClosure builder. A type whose arguments name a wrapper that is not
// generated is left out.
#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>

#include "../CallbackMarshal.hpp"
#include "../Diagnostics.hpp"
#include "../Emitters.hpp"
#include "../Locals.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"

namespace LumoGen {

namespace {

using CallbackMarshal::Argument;
using CallbackMarshal::Shape;

// The class records whose function-pointer slots get callback types.
const char* const slotRecords[] = {"WidgetClass", "ContainerClass", "ActionableInterface"};

struct CallbackType {
  std::string name;  // "TickCallback", "WidgetClassDrawFieldCallback"
  const Callable* callable;
  Shape shape;
};

class CallbacksUnit {
 public:
  CallbacksUnit(const Model& model, const Namespace& ns, const Output& out)
      : model_(model), ns_(ns), folder_(Naming::folderOf(ns.name)), unit_("Lumo." + folder_ + ".Callbacks") {
    for (const Unit& u : out.units()) headers_.insert(u.headerPath);
    for (const std::string& header : Types::runtimeRecordHeaders()) headers_.insert(header);
  }

  // Adds one type; false (with the reason on stderr) when it cannot be bound yet.
  void add(const std::string& name, const Callable& callable) {
    auto available = [this](const std::string& qualified, const EntityRef& entity) {
      if (added_.count(qualified)) return true;  // a callback type of this unit, declared earlier
      const std::string header = Types::headerOf(entity);
      return !header.empty() && headers_.count(header) != 0;
    };
    auto analysis = CallbackMarshal::analyse(model_, callable, available);
    if (!analysis) {
      leaveOut("callback type " + ns_.name + "." + name, analysis.error);
      return;
    }
    types_.push_back({name, &callable, *analysis});
    added_.insert(ns_.name + "." + name);
  }

  // One header per type, then the family's header that includes them all
  // and the sources that define them all, in parts.
  std::vector<Unit> units() const {
    std::vector<Unit> out;
    for (const CallbackType& t : types_) {
      out.push_back({typeUnit(t), Naming::headerPath(ns_.name, "Callbacks", t.name), typeHeader(t)});
    }
    const std::string headerPath = Naming::headerPath(ns_.name, "Callbacks", "");
    std::vector<std::string> sources;
    for (const auto& part : parts()) sources.push_back(source(headerPath, part));
    Unit family{unit_, headerPath, header(), sources.front()};
    family.moreSources.assign(sources.begin() + 1, sources.end());
    out.push_back(std::move(family));
    return out;
  }


 private:
  std::string entrySymbol(const std::string& type) const {
    std::string unit = unit_;
    for (char& c : unit) {
      if (c == '.') c = '_';
    }
    return "lumo_gtk_" + unit + "_mk_" + type;
  }

  static bool hasUserData(const CallbackType& t) { return t.shape.userData >= 0; }
  // Operations pass a handler cell, not a pointer, for a type with user data.
  static bool takesCells(const CallbackType& t) { return hasUserData(t) && !throws(t); }
  std::string cellEntry(const CallbackType& t) const { return CallbackMarshal::cellEntrySymbol(ns_.name, t.name); }
  static bool throws(const CallbackType& t) {
    return !t.shape.arguments.empty() && t.shape.arguments.back().role == Argument::Role::Error;
  }

  std::string typeUnit(const CallbackType& t) const { return unit_ + "." + t.name; }

  std::string header() const {
    std::ostringstream out;
    out << Text::banner(unit_);
    out << "//\n// For each callback type X: the C pointer type C_X (enumeration and flag\n"
           "// arguments appear as their C word, since this header does not include GTK's),\n"
           "// the handler type X, mk_X (a new C pointer running a handler in C form),\n"
           "// wrap_X (a handler in C form running X), dynamic_X (calls a C pointer),\n"
           "// genClosure_X, and, with user data, X_WithClosures and drop_closures_X.\n"
           "// Each type has a header of its own: Lumo/" << folder_ << "/Callbacks/X.hpp.\n";
    out << "#pragma once\n\n";
    for (const CallbackType& t : types_) {
      out << "#include \"" << Naming::headerPath(ns_.name, "Callbacks", t.name) << "\"\n";
    }
    return out.str();
  }

  std::string typeHeader(const CallbackType& t) const {
    EntitySet wrappers;
    std::set<std::string> headers;
    t.shape.collectDeclarations(wrappers);
    t.shape.collectRuntimeHeaders(headers);
    for (const Argument& a : t.shape.arguments) valueHeader(a.value, headers);
    valueHeader(t.shape.result, headers);
    std::ostringstream out;
    out << Text::banner(typeUnit(t));
    out << "#pragma once\n\n";
    out << "#include <glib-object.h>\n\n";
    out << "#include <cstdint>\n#include <optional>\n#include <string>\n"
           "#include <string_view>\n#include <tuple>\n#include <vector>\n\n";
    out << "#include \"Lumo/Base/Function.hpp\"\n#include \"Lumo/Base/Runtime.hpp\"\n";
    for (const std::string& h : headers) out << "#include \"" << h << "\"\n";
    out << "\n";
    for (const EntityRef* w : wrappers) {
      for (const std::string& line : Types::cDeclarationOf(model_, *w)) out << line << "\n";
    }
    if (!wrappers.empty()) out << "\n";
    for (const EntityRef* w : wrappers) out << Types::cppForwardDeclaration(*w) << "\n";
    if (!wrappers.empty()) out << "\n";
    out << "namespace " << Naming::cppNamespace(ns_.name) << " {\ninline namespace Callbacks {\n\n";
    out << declarations(t) << "\n";
    out << "}  // namespace Callbacks\n}  // namespace " << Naming::cppNamespace(ns_.name) << "\n";
    return out.str();
  }

  // Enumerations and flags are named by value, and other callback types
  // (a slot's per-child function) by their handler types.
  void valueHeader(const CallbackMarshal::ValueKind& v, std::set<std::string>& headers) const {
    using K = CallbackMarshal::ValueKind::Kind;
    if (v.kind == K::Enumeration || v.kind == K::Flags || v.kind == K::FunctionPointer) {
      headers.insert(Types::headerOf(*v.entity));
    }
  }

  std::string declarations(const CallbackType& t) const {
    const Shape& s = t.shape;
    std::ostringstream out;
    if (!t.callable->doc.empty()) out << Text::comment(t.callable->doc);
    out << "// Signature " << Text::quote(s.letters()) << ".\n";
    out << "using C_" << t.name << " = " << s.cPointerType() << ";\n";
    out << "using " << t.name << " = std::function<" << s.handlerFunctionType(false) << ">;\n";
    // Defined in the source: an inline definition would instantiate the
    // handler type in every program that includes this header.
    out << "extern const std::optional<" << t.name << "> no" << t.name << ";\n";
    if (hasUserData(t)) {
      out << "using " << t.name << "_WithClosures = std::function<" << s.handlerFunctionType(true) << ">;\n";
      out << "extern const std::optional<" << t.name << "_WithClosures> no" << t.name << "_WithClosures;\n";
      out << "// The same handler, ignoring the user data.\n";
      out << t.name << "_WithClosures drop_closures_" << t.name << "(" << t.name << " handler);\n";
    }
    if (takesCells(t)) {
      out << "// A handler cell for GTK's user data, with the entry point GTK calls it\n"
             "// through: operations pass these instead of a C pointer; release the cell\n"
             "// with releaseHandlerCell.\n";
      out << "void* cell_" << t.name << "(" << t.name
          << " handler, Lumo::Base::CellLifetime lifetime = Lumo::Base::CellLifetime::UntilReleased);\n";
      out << t.shape.cellEntryPrototype(cellEntry(t)) << ";\n";
    }
    out << "// A new C function pointer that runs `handler`; release it with safeFreeFunPtr.\n";
    out << "C_" << t.name << " mk_" << t.name << "(Lumo::Base::CHandler<C_" << t.name << "> handler);\n";
    if (throws(t)) {
      out << "// Calls `function` as it is, with the error cell last.\n";
      out << s.cResultType() << " rawCall_" << t.name << "(C_" << t.name << " function"
          << rawParameters(s) << ");\n";
    } else {
      out << "// The handler in C form; a non-null one-shot cell is released after the run.\n";
      out << "Lumo::Base::CHandler<C_" << t.name << "> wrap_" << t.name << "(C_" << t.name << "* oneShotCell, "
          << handlerTypeName(t) << " handler);\n";
      out << "// A floating closure over a new pointer; the closure releases the pointer.\n";
      out << "::GClosure* genClosure_" << t.name << "(" << t.name << " handler);\n";
    }
    out << "// Calls a C function pointer of this type.\n";
    out << s.callerResultType() << " dynamic_" << t.name << "(C_" << t.name << " " << Locals::function
        << s.callerParameters()
        << ");\n";
    return out.str();
  }

  static std::string handlerTypeName(const CallbackType& t) {
    return hasUserData(t) ? t.name + "_WithClosures" : t.name;
  }

  static std::string rawParameters(const Shape& s) {
    std::string out;
    for (const Argument& a : s.arguments) out += ", " + a.cType + " " + a.cName;
    return out;
  }

  // The types in even runs of at most about partBytes of definitions each:
  // the marshallers cost the compiler much, and all of GTK's in one source
  // took a minute and more than a gigabyte of memory. Always one part, maybe empty.
  std::vector<std::vector<const CallbackType*>> parts() const {
    constexpr std::size_t partBytes = 64 * 1024;
    std::vector<std::size_t> sizes;
    for (const CallbackType& t : types_) sizes.push_back(definitions(t, "").size());
    const std::size_t total = std::accumulate(sizes.begin(), sizes.end(), std::size_t{0});
    const std::size_t count = std::max<std::size_t>(1, (total + partBytes - 1) / partBytes);
    std::vector<std::vector<const CallbackType*>> out(1);
    std::size_t done = 0;
    for (std::size_t i = 0; i < types_.size(); ++i) {
      // A type goes to the next part once its middle passes this part's end.
      if (!out.back().empty() && (done + sizes[i] / 2) * count > out.size() * total) out.emplace_back();
      out.back().push_back(&types_[i]);
      done += sizes[i];
    }
    return out;
  }

  std::string source(const std::string& headerPath, const std::vector<const CallbackType*>& part) const {
    EntitySet wrappers;
    for (const CallbackType* t : part) t->shape.collectDeclarations(wrappers);
    std::ostringstream out;
    out << Text::banner(unit_);
    for (const std::string& h : Types::unitCHeaders(model_, ns_.name, false)) out << "#include <" << h << ">\n";
    out << "\n#include <span>\n#include <utility>\n\n";
    out << "#include \"Lumo/Base/BasicConversions.hpp\"\n#include \"Lumo/Base/BasicTypes.hpp\"\n"
           "#include \"Lumo/Base/Exceptions.hpp\"\n#include \"Lumo/Base/GError.hpp\"\n"
           "#include \"Lumo/Base/Trampolines.hpp\"\n#include \"Lumo/Base/Utils.hpp\"\n";
    out << "#include \"" << headerPath << "\"\n";
    for (const EntityRef* w : wrappers) out << "#include \"" << Types::headerOf(*w) << "\"\n";
    out << "\n";
    for (const CallbackType* t : part) {
      const std::string symbol = entrySymbol(t->name);
      // Not noexcept: a thread ended inside the handler unwinds through it
      // (Lumo::Base::runHandlerCell).
      out << "extern \"C\" void " << symbol << "(ffi_cif*, void* result, void** arguments, void* handle) {\n";
      out << "  Lumo::Base::runEntryPoint<" << Naming::cppNamespace(ns_.name) << "::C_" << t->name << ">("
          << Text::quote(symbol) << ", result, arguments, handle);\n}\n\n";
    }
    out << "namespace " << Naming::cppNamespace(ns_.name) << " {\ninline namespace Callbacks {\n\n";
    std::string text = out.str();
    for (const CallbackType* t : part) text += definitions(*t, text);
    text += "}  // namespace Callbacks\n}  // namespace " + Naming::cppNamespace(ns_.name) + "\n";
    return text;
  }

  // A call site for `callee` at the line that `text` is about to reach.
  std::string site(const std::string& callee, const std::string& text, const std::string& extra) const {
    const auto line = 1 + std::count(text.begin(), text.end(), '\n') + std::count(extra.begin(), extra.end(), '\n');
    return "  static constexpr Lumo::Base::CallSite " + std::string(Locals::site) + "{" + Text::quote(callee) + ", " + Text::quote(unit_) + ", " +
           Text::quote("./Lumo/" + folder_ + "/Callbacks") + ", " + std::to_string(line) + ", 3};\n";
  }

  std::string definitions(const CallbackType& t, const std::string& before) const {
    const Shape& s = t.shape;
    std::string out = "const std::optional<" + t.name + "> no" + t.name + "{};\n";
    if (hasUserData(t)) out += "const std::optional<" + t.name + "_WithClosures> no" + t.name + "_WithClosures{};\n";
    out += "\n";
    if (hasUserData(t)) out += dropper(t);

    if (takesCells(t) && s.marshallerSupported) out += cellMarshaller(t, before, out);

    out += "C_" + t.name + " mk_" + t.name + "(Lumo::Base::CHandler<C_" + t.name + "> handler) {\n";
    out += "  return Lumo::Base::makeFunPtr<C_" + t.name + ">(" + entrySymbol(t.name) + ", " +
           Text::quote(s.letters()) + ", std::move(handler));\n}\n\n";

    if (throws(t)) {
      out += s.cResultType() + " rawCall_" + t.name + "(C_" + t.name + " function" + rawParameters(s) + ") {\n";
      std::string args;
      for (const Argument& a : s.arguments) args += (args.empty() ? "" : ", ") + a.cName;
      out += "  return function(" + args + ");\n}\n\n";
    } else {
      // The marshaller's names are apart from the arguments' it converts.
      out += "Lumo::Base::CHandler<C_" + t.name + "> wrap_" + t.name + "(C_" + t.name + "* " + Locals::oneShotCell +
             ", " + handlerTypeName(t) + " " + Locals::handler + ") {\n";
      if (!s.marshallerSupported) {
        // Neither the cell nor the handler is used: running the marshaller fails.
        out += "  return [](auto...) -> " + s.cResultType() + " {\n";
        out += "  " + site("error", before, out);
        out += "    const Lumo::Base::NewCallChain " + std::string(Locals::chain) + "(" + Locals::site + ");\n";
        out += "    throw Lumo::Base::Error(\"wrap_" + t.name + "\", \"The bindings for wrap_" + t.name +
               " could not be generated, function unsupported.\");\n  };\n}\n\n";
      } else if (takesCells(t)) {
        out += "  return marshal_" + t.name + "(" + Locals::oneShotCell + ", std::move(" + Locals::handler + "));\n}\n\n";
      } else {
        // Entered from C, the marshaller has no caller's chain: its
        // conversions' records are the only ones, at their places here.
        out += site("", before, out);
        out += "  return " + marshaller(t) + ";\n}\n\n";
      }
      out += "::GClosure* genClosure_" + t.name + "(" + t.name + " handler) {\n";
      out += "  Lumo::Base::keepCodeLoaded(handler);\n";
      const std::string adapted = hasUserData(t) ? "drop_closures_" + t.name + "(std::move(handler))" : "std::move(handler)";
      out += "  return Lumo::Base::newGClosure(reinterpret_cast<void*>(mk_" + t.name + "(wrap_" + t.name +
             "(nullptr, " + adapted + "))));\n}\n\n";
    }

    if (takesCells(t)) out += cellDefinitions(t);

    out += s.callerResultType() + " dynamic_" + t.name + "(C_" + t.name + " " + Locals::function + s.callerParameters() +
           ") {\n";
    out += site("dynamic_" + t.name, before, out);
    out += "  Lumo::Base::CallFrame " + std::string(Locals::frame) + "(" + Locals::site + ");\n";
    std::string body = s.callerBody(Locals::function, Naming::lowerFirst(t.name));
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) out += "  " + line + "\n";
    out += "}\n\n";
    return out;
  }

  // The marshaller lambda over `handler`, released one-shot cell included.
  std::string marshaller(const CallbackType& t) const {
    CallbackMarshal::Shape::LambdaOptions options;
    options.oneShotCell = Locals::oneShotCell;
    options.site = Locals::site;
    options.keepAliveKey = "lumo-gtk-callbacks-result-" + t.name;
    options.operation = t.name;
    return indentTail(t.shape.marshallerLambda(options), "  ");
  }

  // One marshaller over any handler with user data: wrap_X gives it a
  // std::function, a cell the application's own handler, so that a call from
  // GTK reaches that handler through no std::function of the binding's.
  std::string cellMarshaller(const CallbackType& t, const std::string& before, const std::string& current) const {
    std::string out = "namespace {\n\ntemplate <class Handler>\nauto marshal_" + t.name + "(C_" + t.name + "* " +
                      Locals::oneShotCell + ", Handler " + Locals::handler + ") {\n";
    out += site("", before, current + out);
    out += "  return " + marshaller(t) + ";\n}\n\n";
    out += "// A cell makes the marshaller afresh for each run, over its handler and with\n"
           "// no one-shot pointer to release: the compiler folds both away.\n";
    out += "auto cellHandler_" + t.name + "(" + t.name + " handler) {\n";
    out += "  return [handler = std::move(handler)](auto... arguments) {\n";
    out += "    return marshal_" + t.name + "(nullptr, " + dropLambda(t, "&handler") + ")(arguments...);\n  };\n}\n";
    out += "using " + t.name + "Cell = decltype(cellHandler_" + t.name + "(nullptr));\n\n}  // namespace\n";
    return out;
  }

  // The cell maker and the entry point that runs its cells.
  std::string cellDefinitions(const CallbackType& t) const {
    const Shape& s = t.shape;
    std::string out = "void* cell_" + t.name + "(" + t.name + " handler, Lumo::Base::CellLifetime lifetime) {\n";
    if (s.marshallerSupported) {
      out += "  return Lumo::Base::newHandlerCell(cellHandler_" + t.name + "(std::move(handler)), lifetime);\n}\n\n";
      return out + s.cellEntryDefinition(cellEntry(t), t.name + "Cell");
    }
    out += "  return Lumo::Base::newHandlerCell<C_" + t.name + ">(wrap_" + t.name + "(nullptr, drop_closures_" + t.name +
           "(std::move(handler))), lifetime);\n}\n\n";
    return out + s.cellEntryDefinition(cellEntry(t), "C_" + t.name);
  }

  static std::string indentTail(const std::string& text, const std::string& prefix) {
    std::string out;
    for (char c : text) {
      out += c;
      if (c == '\n') out += prefix;
    }
    return out;
  }

  // "[handler = std::move(handler)](auto&& a0, gpointer) { return handler(a0); }",
  // or the same over another capture of the handler.
  static std::string dropLambda(const CallbackType& t, const std::string& capture = "handler = std::move(handler)") {
    std::string parameters, arguments;
    int index = 0;
    for (const Argument& a : t.shape.arguments) {
      if (a.role == Argument::Role::UserData) {
        parameters += std::string(parameters.empty() ? "" : ", ") + "gpointer";
        continue;
      }
      if (a.role != Argument::Role::Value && a.role != Argument::Role::InOut) continue;
      const std::string name = "a" + std::to_string(index++);
      parameters += std::string(parameters.empty() ? "" : ", ") + "auto&& " + name;
      arguments += std::string(arguments.empty() ? "" : ", ") + name;
    }
    return "[" + capture + "](" + parameters + ") { return handler(" + arguments + "); }";
  }

  std::string dropper(const CallbackType& t) const {
    std::string out = t.name + "_WithClosures drop_closures_" + t.name + "(" + t.name + " handler) {\n";
    out += "  return " + dropLambda(t) + ";\n}\n\n";
    return out;
  }

  const Model& model_;
  const Namespace& ns_;
  std::string folder_;
  std::string unit_;
  std::set<std::string> headers_;
  std::vector<CallbackType> types_;
  std::set<std::string> added_;
};

}  // namespace

void emitCallbacks(const Model& model, Output& out) {
  const Namespace& gtk = model.main();
  std::vector<Unit> units;
  {
    CallbacksUnit unit(model, gtk, out);
    for (const Callable& c : gtk.callbacks) unit.add(Naming::typeName(c.name), c);
    for (const char* recordName : slotRecords) {
      for (const Record& r : gtk.records) {
        if (r.name != recordName) continue;
        for (const Field& f : r.fields) {
          if (!f.callback || f.name.empty() || f.name[0] == '_') continue;
          unit.add(std::string(recordName) + Naming::upperCamel(f.name) + "FieldCallback", *f.callback);
        }
      }
    }
    for (Unit& u : unit.units()) units.push_back(std::move(u));
  }
  // The callback types of the sibling namespaces that GTK's API takes (the
  // namespace bound has its own among its callbacks).
  for (const std::string& qualified : Types::siblingCallbackTypes()) {
    const Namespace* ns = model.find(Types::namespaceOf(qualified));
    if (ns == nullptr || ns == &gtk) continue;
    const std::string typeName = Types::entityOf(qualified);
    CallbacksUnit unit(model, *ns, out);
    for (const Callable& c : ns->callbacks) {
      if (c.name == typeName) unit.add(typeName, c);
    }
    for (Unit& u : unit.units()) units.push_back(std::move(u));
  }
  for (Unit& u : units) out.add(std::move(u));
}

}  // namespace LumoGen

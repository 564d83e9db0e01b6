// A C++ handler passed to GTK for a parameter of a callback type: the C
// function, user data and destroy notify GTK is given, and how long the
// handler lives, as the parameter's scope says.
#include <string>
#include <variant>

#include "CallbackConversions.hpp"
#include "CallbackMarshal.hpp"
#include "Irregular.hpp"
#include "Locals.hpp"
#include "Naming.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::CallbackMarshal {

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
                  const std::string& maker, const std::string& handler, const std::string& entry,
                  const std::string& origin, bool keptOnInstance, bool keptForever, const std::string& keptOnlyWith) {
  const std::string cell = Locals::of("cell", name);
  const std::string guardName = Locals::of("release", name);
  const bool oneShot = parameter.scope == Scope::Async && !keptOnInstance && !keptForever;
  const std::string lifetime = oneShot ? ", Lumo::Base::CellLifetime::OneShot" : "";
  // The operation's own copy of the handler moves into the cell.
  const std::string made =
      "Lumo::Base::nameHandlerCell(" + maker + "(std::move(" + handler + ")" + lifetime + "), " + origin + ")";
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
                     const std::string& typeName, const std::string& adapted, const std::string& origin,
                     bool keptOnInstance, bool keptForever) {
  const std::string pointer = Locals::of("pointer", name);
  const std::string guard = parameter.nullable ? "if (" + name + ") " : "";
  const std::string guardName = Locals::of("release", name);
  const auto made = [&](const std::string& oneShot) {
    return "Lumo::Base::nameGivenFunPtr(" + prefix + "mk_" + typeName + "(" + prefix + "wrap_" + typeName + "(" +
           oneShot + ", " + adapted + ")), " + origin + ")";
  };
  if (parameter.scope == Scope::Async && !keptOnInstance && !keptForever) {
    // A one-shot cell: the marshaller releases the pointer and the cell after its run.
    f.setup = cPointer + "* " + pointer + " = nullptr;\n" + guard + "{\n  " + pointer + " = static_cast<" + cPointer +
              "*>(g_malloc0(sizeof(" + cPointer + ")));\n  *" + pointer + " = " + made(pointer) + ";\n}\n";
    f.setup += std::string(guardType) + " " + guardName + "(" + pointer +
               ", [](void* cell) noexcept {\n  Lumo::Base::maybeReleaseFunPtr(static_cast<" + cPointer + "*>(cell));\n});\n";
    f.function = "reinterpret_cast<" + cParameter + ">(" + pointer + " ? *" + pointer + " : nullptr)";
  } else {
    f.setup = cPointer + " " + pointer + " = nullptr;\n" + guard + pointer + " = " + made("nullptr") + ";\n";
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

namespace {

// The constant naming the operation a function is given to, which the
// report of an exception that leaves the function leads with.
std::string originConstant(const std::string& bindingName, const std::string& origin) {
  return "static constexpr Lumo::Base::HandlerOrigin " + origin + "{nullptr, " + Text::quote(bindingName) + "};\n";
}

}  // namespace

std::variant<ForwardCallback, std::string> forwardCallback(const Callable& operation, const std::string& bindingName,
                                                           const Parameter& parameter, const std::string& name,
                                                           const std::string& instance) {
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
  const std::string origin = Locals::of("origin", name);
  if (inCell) {
    cellCallback(f, parameter, name, cParameter, prefix + "cell_" + typeName, handler,
                 prefix + cellEntrySymbol(Types::namespaceOf(parameter.type.name), typeName), origin, keptOnInstance,
                 keptForever, departures.handlerKeptOnlyWith);
  } else {
    pointerCallback(f, parameter, name, cPointer, cParameter, prefix, typeName, adapted, origin, keptOnInstance,
                    keptForever);
  }
  f.setup = originConstant(bindingName, origin) + f.setup;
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

// Reverse marshalling: a C function that GTK calls (a callback type, a class
// slot, a signal's C handler), seen from the C++ handler it runs.
//
//   auto shape = CallbackMarshal::analyse(model, callable, available);
//   if (!shape) -> shape.error() says why it cannot be bound yet
//   shape->cPointerType()          "gboolean (*)(::GtkWidget*, ::GdkFrameClock*, gpointer)"
//   shape->handlerFunctionType(withUserData)
//                                  "bool(Lumo::Gtk::Widget const&, Lumo::Gdk::FrameClock const&)"
//   shape->marshallerLambda(handler, options)
//                                  a lambda over the C arguments that converts them, runs
//                                  the handler, writes out values back and returns the C result
//   shape->callerDefinition(name, ...)   the forward direction: calls a C pointer from C++
//
// Conversions from C to the handler: objects get a wrapper with a reference of
// their own; records with a GType are lent for the run (the wrapper expires
// when it ends); records without one are copied; texts are copied; enumeration
// and flag values become their value classes; out and in-out cells are hidden
// from the arguments and come back from the handler after its result, as a
// tuple when there is more than one value. A result handed to GTK with full
// transfer gets a reference or a copy of its own; a transfer-none object is kept
// alive on the instance.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Locals.hpp"
#include "Model.hpp"

namespace LumoGen::CallbackMarshal {

// Whether the wrapper of an entity ("Gtk.Widget") has been generated.
using Available = std::function<bool(const std::string& qualifiedName, const EntityRef& entity)>;

// How one C value crosses between C and C++.
struct ValueKind {
  enum class Kind {
    Void,
    Boolean,
    Scalar,      // integers, floating values, GType, gpointer: unchanged
    Character,   // gunichar as char32_t
    Text,        // utf8 / filename
    Enumeration,
    Flags,
    Object,      // a class or an interface
    LentRecord,  // a record with a GType, lent for the run
    CopiedRecord,
    TextArray,   // zero-terminated array of texts
    FunctionPointer,  // a C pointer of a callback type with user data, as its caller
    Array,       // a C array with its length in another argument (bytes, records)
    ObjectList,  // a GList of objects GTK lends for the run
  };
  Kind kind = Kind::Void;
  std::string cType;      // as a prototype writes it: "::GtkWidget*", "const ::gchar*", "::guint"
  std::string cppType;    // the C++ value type: "Lumo::Gtk::Widget", "std::string", "bool"
  std::string qualified;  // the entity, for enumerations, flags, objects, records and callback types
  const EntityRef* entity = nullptr;  // the same entity itself
  std::string cStruct;    // the C structure an object or record points at: "GtkWidget"
  bool nullable = false;
  // Arrays: the element, whether the C array holds pointers to the elements
  // rather than the structures themselves, and the argument with the length.
  std::shared_ptr<ValueKind> element;
  bool pointerElements = false;
  int length = -1;
  bool visibleLength = false;  // the length argument is passed to the handler too
  // Texts given as bytes with a length argument: that argument's index.
  int byteLength = -1;
  // Texts GTK hands beside their length in bytes or count in characters (the
  // argument right after them): that argument's index. The text is exactly
  // that much of the C string, which need not end there.
  int textLength = -1;
  bool lengthInCharacters = false;
  // Values the runtime wraps (GParamSpec, GVariant, GClosure): the header,
  // the wrapping operation and the C functions that take and drop a reference.
  std::string runtimeHeader;
  std::string make;
  std::string ref;
  std::string unref;
};

// One C argument, in C order.
struct Argument {
  enum class Role { Value, UserData, Hidden, Out, InOut, Error };
  Role role = Role::Value;
  std::string girName;
  std::string cName;       // the C parameter of the marshaller: "cWidget"
  std::string name;        // the converted value and the caller's parameter: "widget"
  ValueKind value;         // for Out and InOut: the pointed-to value
  std::string cType;       // the C parameter type (a pointer for Out and InOut)
  bool optionalCell = false;
  bool callerAllocates = false;  // an out structure the caller provides
  int lengthOf = -1;             // Hidden: the array argument whose length this is (-2: the result's)
  Transfer transfer = Transfer::None;  // what GTK gives up with the value
};

struct Shape {
  std::string girName;
  std::vector<Argument> arguments;
  ValueKind result;
  Transfer resultTransfer = Transfer::None;
  int userData = -1;  // index into arguments, -1 when none
  // False when an argument has no conversion from C (an out structure the
  // caller allocates): the marshaller then only raises an error.
  bool marshallerSupported = true;

  // The C function-pointer type.
  std::string cPointerType() const;
  // The C prototype's result type and parameter list: "gboolean", "(::GtkWidget* cWidget, ...)".
  std::string cResultType() const { return result.kind == ValueKind::Kind::Void ? "void" : result.cType; }
  std::string cParameterList() const;
  // A C entry point of this shape with user data: runs the handler cell
  // (the runtime's newHandlerCell) that GTK gives as the user data, holding
  // a `handler` (a C pointer type for a handler in its C form, or the type
  // of the handler itself). The prototype, then the definition.
  std::string cellEntryPrototype(const std::string& symbol) const;
  std::string cellEntryDefinition(const std::string& symbol, const std::string& handler) const;
  // The handler's result: the C result, then each out and in-out value.
  std::string handlerResultType() const;
  // "R(A...)" of the handler; user data is the last argument when asked for.
  std::string handlerFunctionType(bool withUserData) const;
  // The lambda expression bound to `handler` (a variable of the handler type
  // with user data when the shape has user data) and to `oneShotCell` (a
  // pointer to a C function pointer, released after the run, or empty).
  struct LambdaOptions {
    std::string handler = Locals::handler;
    std::string oneShotCell;   // empty: none
    std::string site;          // the CallSite variable pushed for the run
    std::string keepAliveKey;  // qdata key for a transfer-none object result
    std::string operation;     // names a text result that is not UTF-8 when it is refused
    std::string prologue;      // a statement run first, before any conversion (empty: none)
    std::string answered;      // a scalar result's answer GTK is given, an expression of the handler's
                               // result (Locals::returned); empty: the handler's result itself
  };
  std::string marshallerLambda(const LambdaOptions& options) const;
  // The C++ parameters of a caller (without the function pointer) and its result.
  std::string callerParameters() const;
  std::string callerResultType() const;
  // The body of a caller of `function` (a C pointer of this shape);
  // `operation` names the caller in its refusals: a text argument that is not
  // UTF-8, a non-nullable pointer result that came back NULL.
  std::string callerBody(const std::string& function, const std::string& operation) const;

  // The objects and records the shape names, whose C structures and
  // wrappers a header must declare, and the runtime headers it needs.
  void collectDeclarations(EntitySet& wrappers) const;
  void collectRuntimeHeaders(std::set<std::string>& headers) const;
  // The signature letters: result, then one per C argument.
  std::string letterString;
  const std::string& letters() const noexcept { return letterString; }
};

// The shape of a callable as C calls it: the instance (a method, a slot of a
// class record) first, then the parameters. An error says why it cannot be
// bound: a wrapper not generated yet, or an argument kind not supported.
struct Analysis {
  std::optional<Shape> shape;
  std::string error;
  explicit operator bool() const noexcept { return shape.has_value(); }
  const Shape* operator->() const { return &*shape; }
  const Shape& operator*() const { return *shape; }
};
Analysis analyse(const Model& model, const Callable& callable, const Available& available);

// How an operation that takes a callback-typed parameter passes a C++ handler
// to GTK, with the pointer's lifetime following the parameter's scope:
// call-scoped pointers are released right after the call, asynchronous ones
// after their single run (a one-shot cell), notified ones by GTK's destroy
// notify; the few that GTK keeps beyond what the GIR says (a menu's position
// function, a settings property parser) live as long as GTK may use them.
struct ForwardCallback {
  std::string parameterType;  // the C++ parameter: "Lumo::Gtk::TickCallback" or std::optional of it
  std::string setup;          // statements before the C call (a guard releases the pointer on every path
                              // until GTK has it; a call-scoped one at the end of the scope)
  std::string function;       // the C argument for the function pointer
  std::string userData;       // the C argument for its user data ("nullptr" when it has none)
  std::string destroy;        // the C argument for the destroy notify, when the parameter has one
  std::string cleanup;        // statements after the C call
};
// A callback type with user data is passed as a handler cell (cell_X) given
// to GTK as the user data, with the type's fixed entry point
// cellEntrySymbol(...) as the function: no C pointer is made for it.
std::string cellEntrySymbol(const std::string& namespaceName, const std::string& typeName);
// `name` is the C++ parameter's name; `instance` the C expression of the
// operation's instance (used where the pointer is kept on it); `bindingName`
// the operation's, which the report of an exception that leaves the handler
// leads with. An error says why the parameter cannot be passed.
std::variant<ForwardCallback, std::string> forwardCallback(const Callable& operation, const std::string& bindingName,
                                                           const Parameter& parameter, const std::string& name,
                                                           const std::string& instance);

// The C++ value type of one GIR type as a handler sees it, or an error.
std::variant<ValueKind, std::string> valueKind(const Model& model, const TypeRef& type, bool nullable,
                                               const Available& available);

}  // namespace LumoGen::CallbackMarshal

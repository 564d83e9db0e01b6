#include "ObjectsSignals.hpp"

#include <set>

#include "../CallbackMarshal.hpp"
#include "../Diagnostics.hpp"
#include "../Locals.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"
#include "Records.hpp"

namespace LumoGen::Signals {

Callable asCallback(const Model& model, const Callable& signal, const std::string& owner, const std::string& cType) {
  Callable c = signal;
  c.kind = Callable::Kind::Callback;
  Parameter self;
  self.name = "self";
  self.type = model.typeNamed(owner);
  self.type.cType = cType + "*";
  self.isInstance = true;
  c.instance = self;
  Parameter data;
  data.name = "user_data";
  data.type = model.typeNamed("gpointer");
  data.type.cType = "gpointer";
  data.closure = static_cast<int>(c.parameters.size());
  c.parameters.push_back(data);
  return c;
}

namespace {

// The signals whose running handler a guard tells from the others of its
// emission (a store's row signals, whose handlers run before or after GTK's
// listeners of the store, and the listeners' own signals they emit as they
// hear one: a combo box's "changed", a tree selection's "changed", an icon
// view's "selection-changed"): each connection runs a cell of its own, and
// the runtime keeps the connection it made for it (KnownHandlers.hpp).
bool handlersKnown(const std::string& qualifiedName, const std::string& signal) {
  if (qualifiedName == "Gtk.TreeModel") {
    return signal == "row-inserted" || signal == "row-deleted" || signal == "row-changed" ||
           signal == "rows-reordered" || signal == "row-has-child-toggled";
  }
  return (qualifiedName == "Gtk.ComboBox" && signal == "changed") ||
         (qualifiedName == "Gtk.TreeSelection" && signal == "changed") ||
         (qualifiedName == "Gtk.IconView" && signal == "selection-changed");
}

// A tree view's signals that tell the row it expands or collapses: each run
// of a handler the program connected through the binding tells the judgement
// of the view's expansions where the view is, with the row and the path GTK
// hands over (Guards::ExpansionHeard), before the handler runs. The moment
// of each, as Guards.hpp names it; nullptr for any other signal.
const char* expansionMoment(const std::string& qualifiedName, const std::string& signal) {
  if (qualifiedName != "Gtk.TreeView") return nullptr;
  if (signal == "test-expand-row") return "BeforeExpand";
  if (signal == "row-expanded") return "Expanded";
  if (signal == "test-collapse-row") return "BeforeCollapse";
  if (signal == "row-collapsed") return "Collapsed";
  return nullptr;
}

// A store's row signals that tell every handler one row (GLib's one
// iterator of the emission, GTK's listeners' too): each run of a handler the
// program connected through the binding holds that row as a run of the
// store (Guards::RowTold), so that a change from its code is judged by who
// has yet to be told of the row. The signal's name, or nullptr for any
// other signal.
const char* rowToldSignal(const std::string& qualifiedName, const std::string& signal) {
  if (qualifiedName != "Gtk.TreeModel") return nullptr;
  if (signal == "row-changed") return "row-changed";
  if (signal == "row-has-child-toggled") return "row-has-child-toggled";
  return nullptr;
}

// A notebook's signals that tell the page GTK goes on with, or the
// notebook, once its handlers return: each run of a handler the program
// connected through the binding puts a run of the notebook on the stack
// (Guards::PageTold), so that a change from its code that destroys or
// takes out what GTK reads next is refused. The signal's name, or nullptr
// for any other signal.
const char* pageToldSignal(const std::string& qualifiedName, const std::string& signal) {
  if (qualifiedName != "Gtk.Notebook") return nullptr;
  if (signal == "switch-page") return "switch-page";
  if (signal == "page-added") return "page-added";
  return nullptr;
}

// The emitter and the user data are the binding's own arguments: their names
// are apart from the signal's ("self", "user_data" among them).
CallbackMarshal::Shape namedApart(CallbackMarshal::Shape shape) {
  CallbackMarshal::Argument& self = shape.arguments.front();
  self.name = Locals::self;
  self.cName = Locals::of("c", Locals::self);
  CallbackMarshal::Argument& data = shape.arguments[shape.userData];
  data.name = Locals::userData;
  data.cName = Locals::of("c", Locals::userData);
  return shape;
}

}  // namespace

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          const CallbackMarshal::Available& available, Glue::UnitText& unit) {
  if (type.signals.empty() || Types::holdingOf(unit.entity()) == Types::Holding::PlainInterface) return;
  const std::string owner = Naming::typeName(type.name);
  const std::string cType = Types::cTypeOf(unit.entity());
  std::vector<std::string> infos;
  for (const Callable& signal : type.signals) {
    const std::string entity = "signal " + qualifiedName + "::" + signal.name;
    if (!signal.introspectable) {
      leaveOut(entity, "not introspectable");
      continue;
    }
    const Callable callback = asCallback(model, signal, qualifiedName, cType);
    const CallbackMarshal::Analysis analysis = CallbackMarshal::analyse(model, callback, available);
    if (!analysis || !analysis->marshallerSupported) {
      leaveOut(entity, analysis ? "its marshaller cannot be generated" : analysis.error);
      continue;
    }
    const CallbackMarshal::Shape shape = namedApart(*analysis);
    EntitySet wrappers;
    shape.collectDeclarations(wrappers);
    // Handlers take and give these; a connector checks that a handler can.
    for (const EntityRef* w : wrappers) unit.useType(*w, true);
    for (const EntityRef* record : Types::recordsHandedTo(model, signal)) unit.includeOperationsOf(*record);
    // Enumerations and flags the handler type names.
    for (const Parameter& p : signal.parameters) {
      if (const EntityRef* named = model.resolveAlias(p.type).entity()) unit.useType(*named);
    }
    if (const EntityRef* named = model.resolveAlias(signal.result.type).entity()) unit.useType(*named);
    unit.includeInSource("Lumo/Base/Runtime.hpp");

    const std::string S = Naming::upperCamel(signal.name);
    const std::string base = owner + S;
    const std::string handlerType = base + "Callback";
    const std::string cPointer = "C_" + base + "Callback";
    const std::string info = base + "SignalInfo";
    const std::string symbolPrefix = "lumo_gtk_" + [&] {
      std::string u = unit.unitName();
      for (char& c : u) {
        if (c == '.') c = '_';
      }
      return u;
    }();
    const std::string entry = symbolPrefix + "_mk_" + handlerType;
    const std::string cellEntry = symbolPrefix + "_run_" + handlerType;

    // "R(Self const&, A...)": the emitter, then the signal's own arguments.
    const std::string full = shape.handlerFunctionType(false);
    // GLib's values (parameter specifications, errors) reach handlers as the
    // runtime's own wrappers.
    std::set<std::string> runtimeHeaders;
    shape.collectRuntimeHeaders(runtimeHeaders);
    for (const std::string& header : runtimeHeaders) unit.includeInHeader(header);
    const std::size_t open = full.find('(');
    const std::string result = full.substr(0, open);
    std::vector<std::string> arguments = Text::splitTopLevel(full.substr(open + 1, full.size() - open - 2));
    arguments.erase(arguments.begin());
    std::string argumentList;
    std::string forwards = "self";
    std::string lambdaParameters = "const auto& self";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      argumentList += (i ? ", " : "") + arguments[i];
      forwards += ", a" + std::to_string(i);
      lambdaParameters += ", const auto& a" + std::to_string(i);
    }
    lambdaParameters += ", gpointer";

    const std::string emitterForm = "std::function<" + full + ">";
    const std::string explicitForm =
        "std::function<" + result + "(const O&" + (argumentList.empty() ? "" : ", ") + argumentList + ")>";
    const std::string isOwner = "Is" + owner;

    std::ostream& h = unit.header;
    std::ostream& s = unit.source;
    const std::string detail = signal.detailed ? "std::optional<std::string_view> detail, " : "";
    const std::string wraps = Text::quote(signal.name) + " of " + cType;
    h << "// " << wraps << "\n";
    h << "using " << handlerType << " = std::function<" << result << "(" << argumentList << ")>;\n";
    h << "struct " << info << " {\n";
    h << "  using HandlerType = " << handlerType << ";\n";
    h << "  // A handler that takes the emitter, as " << owner << ", before the signal's arguments.\n";
    h << "  using EmitterHandlerType = " << emitterForm << ";\n";
    h << "  static constexpr std::string_view label = " << Text::quote(Naming::lowerCamel(signal.name)) << ";\n";
    if (expansionMoment(qualifiedName, signal.name) != nullptr) {
      // The judgement of a view's expansions tells the handlers of one
      // emission apart by the cells they run from.
      h << "  // Each connection runs from a cell of its own, that of a handler holding\n"
        << "  // nothing too: the handlers of one emission are told apart by their cells.\n";
      h << "  static constexpr bool cellOfItsOwn = true;\n";
    }
    // Every connection runs the handler from a cell: a new one, or one that
    // every connection of a handler holding nothing shares.
    h << "  static void* newCell(EmitterHandlerType handler);\n";
    const std::string cellHead = "  static Lumo::Base::SignalHandlerId connectCell(";
    const std::string cellPad(cellHead.size(), ' ');
    h << cellHead << "const " << owner << "& object, void* cell, Lumo::Base::CellOwnership ownership,\n"
      << cellPad << "Lumo::Base::SignalConnectMode mode, std::optional<std::string_view> detail);\n";
    const std::string connectHead = "  static Lumo::Base::SignalHandlerId connect(";
    const std::string connectPad(connectHead.size(), ' ');
    // The descriptor's connections are named for the descriptor's function
    // the program called, in the report of an exception that leaves them.
    const auto connectorConstant = [&](const std::string& function) {
      return "Lumo::Base::HandlerOrigin{" + Text::quote(signal.name) + ", " + Text::quote(info + "::" + function) + "}";
    };
    h << "  static constexpr Lumo::Base::HandlerOrigin byConnect = " << connectorConstant("connect") << ";\n";
    h << "  static constexpr Lumo::Base::HandlerOrigin byAttachHandler = " << connectorConstant("attachHandler")
      << ";\n";
    h << connectHead << "const " << owner << "& object, EmitterHandlerType handler,\n"
      << connectPad << "Lumo::Base::SignalConnectMode mode, std::optional<std::string_view> detail,\n"
      << connectPad << "const Lumo::Base::HandlerOrigin& connector = byConnect) {\n";
    h << "    return connectCell(object, Lumo::Base::nameHandlerCell(newCell(std::move(handler)), connector),\n"
      << "                       Lumo::Base::CellOwnership::Own, mode, detail);\n";
    h << "  }\n";
    const std::string attachHead = "  static Lumo::Base::SignalHandlerId attachHandler(";
    const std::string attachPad(attachHead.size(), ' ');
    h << "  template <" << isOwner << " O>\n";
    h << attachHead << "const O& object, std::type_identity_t<" << explicitForm << "> handler,\n"
      << attachPad << "Lumo::Base::SignalConnectMode mode, std::optional<std::string_view> detail) {\n";
    h << "    return connect(object, Lumo::Base::emitterAs<O, EmitterHandlerType>(std::move(handler)), mode, detail,\n"
      << "                   byAttachHandler);\n";
    h << "  }\n";
    h << "  static const Lumo::Base::ResolvedSymbolInfo& signalDocRecord();\n};\n";
    s << Records::docRecordDefinition(
        info + "::signalDocRecord", unit.unitName() + "::" + signal.name,
        Naming::documentationLink(settings.docHost, unit.unitName(), "g:signal:" + Naming::lowerCamel(signal.name)));
    const std::string detailArgument = signal.detailed ? "detail" : "std::nullopt";
    // The forms a handler may take, as a wrong one's compile error says first.
    const std::string withEmitterArguments = "const O&" + std::string(argumentList.empty() ? "" : ", ") + argumentList;
    const std::string handlerForms = result + "(" + argumentList + ") or " + result + "(" + withEmitterArguments +
                                     "), O the connected object's class";
    // The objects it connects to, as an object of another class's compile
    // error says first (a constraint would answer in the concept's terms);
    // the handler is checked only against a class it connects to, so that
    // the one error is the first.
    const std::string wrapper = Types::cppName(qualifiedName);
    const std::string receivers = type.isInterface ? "an object of a class that implements " + wrapper
                                                   : "a " + wrapper + " or an object of a class derived from it";
    for (const auto& [connector, mode] : {std::pair{"on", "Before"}, std::pair{"after", "After"}}) {
      const std::string returnHead = "  return Lumo::Base::connectHandler<" + info + ", O>(";
      h << "// " << wraps << (std::string(mode) == "Before" ? ", before" : ", after")
        << " the default handler\n";
      h << "template <class O, class H>\n";
      h << "Lumo::Base::SignalHandlerId " << connector << base << "(const O& object, " << detail << "H&& handler) {\n";
      // A class of the program's derived from a wrapper is told apart, with
      // what to give instead: it is one in C++'s terms, and the one answer.
      h << "  static_assert(" << isOwner << "<O> || Lumo::Base::DerivedFromWrapper<O>, "
        << Text::quote(connector + base + " connects to " + receivers) << ");\n";
      h << "  static_assert(!Lumo::Base::DerivedFromWrapper<O>, "
        << Text::quote(connector + base + " connects to a wrapper, and a class derived from one is none: give "
                       "it the wrapper, static_cast<const W&>(object) for the wrapper class W it derives from, and "
                       "keep the class's data beside the widget")
        << ");\n";
      h << "  if constexpr (" << isOwner << "<O>) {\n";
      h << "    static_assert(Lumo::Base::HandlerFor<H, O, " << info << "::EmitterHandlerType>,\n"
        << "                  " << Text::quote(connector + base + " takes a handler " + handlerForms) << ");\n";
      h << "  }\n";
      // What the report of an exception that leaves the handler names.
      h << "  static constexpr Lumo::Base::HandlerOrigin lumo_connector{" << Text::quote(signal.name) << ", "
        << Text::quote(connector + base) << "};\n";
      h << returnHead << "object, std::forward<H>(handler),\n"
        << std::string(returnHead.size(), ' ') << "Lumo::Base::SignalConnect" << mode << ", " << detailArgument
        << ", lumo_connector);\n}\n";
    }
    h << "\n";

    s << "using " << cPointer << " = " << shape.cPointerType() << ";\n\n";
    // Not noexcept: a thread ended inside the handler unwinds through it
    // (Lumo::Base::runHandlerCell).
    s << "extern \"C\" void " << entry << "(ffi_cif*, void* result, void** arguments, void* handle) {\n";
    s << "  Lumo::Base::runEntryPoint<" << cPointer << ">(" << Text::quote(entry) << ", result, arguments, handle);\n}\n\n";
    s << cPointer << " mk_" << handlerType << "(Lumo::Base::CHandler<" << cPointer << "> handler) {\n";
    s << "  return Lumo::Base::makeFunPtr<" << cPointer << ">(" << entry << ", " << Text::quote(shape.letters())
      << ", std::move(handler));\n}\n\n";
    // One marshaller over any handler that takes the emitter and the user
    // data: wrap_X gives it a std::function, a connection its own handler.
    const std::string marshal = "marshal" + base;
    const std::string connection = base + "Connection";
    s << "namespace {\n\n";
    s << "template <class Handler>\nauto " << marshal << "(Handler " << Locals::handler << ") {\n";
    // Entered from C, the marshaller has no caller's chain: its conversions'
    // records are the only ones, at their places in this unit.
    s << "  static constexpr Lumo::Base::CallSite " << Locals::site << unit.callSite("") << ";\n";
    CallbackMarshal::Shape::LambdaOptions options;
    options.site = Locals::site;
    // A borrowed object result stays on the emitter under a key of its own.
    options.keepAliveKey = "lumo-gtk-signal-result-" + handlerType;
    options.operation = handlerType;
    if (const char* moment = expansionMoment(qualifiedName, signal.name); moment != nullptr && shape.arguments.size() >= 3) {
      unit.includeInSource("Lumo/Gtk/Guards.hpp");
      options.prologue = std::string("const Lumo::Gtk::Guards::ExpansionHeard lumo_heard(") +
                         shape.arguments[0].cName + ", " + shape.arguments[1].cName + ", " + shape.arguments[2].cName +
                         ", Lumo::Gtk::Guards::Moment::" + moment + ");";
      // GTK goes on to collapse the row from an answer of false alone: the
      // answer it is given is the one it stays sound on.
      if (signal.name == "test-collapse-row") options.answered = std::string("lumo_heard.answered(") + Locals::returned + ")";
    }
    if (const char* told = rowToldSignal(qualifiedName, signal.name); told != nullptr && shape.arguments.size() >= 3) {
      unit.includeInSource("Lumo/Gtk/RowTold.hpp");
      options.prologue = std::string("const Lumo::Gtk::Guards::RowTold lumo_told(") + shape.arguments[0].cName + ", " +
                         shape.arguments[2].cName + ", " + Text::quote(told) + ");";
    }
    if (const char* told = pageToldSignal(qualifiedName, signal.name); told != nullptr && shape.arguments.size() >= 3) {
      unit.includeInSource("Lumo/Gtk/PageTold.hpp");
      options.prologue = std::string("const Lumo::Gtk::Guards::PageTold lumo_page(") + shape.arguments[0].cName + ", " +
                         shape.arguments[1].cName + ", " + Text::quote(told) + ");";
    }
    std::string lambda = shape.marshallerLambda(options);
    for (std::size_t at = lambda.find('\n'); at != std::string::npos; at = lambda.find('\n', at + 3)) {
      lambda.insert(at + 1, "  ");
    }
    s << "  return " << lambda << ";\n}\n\n";
    s << "auto " << Naming::lowerFirst(connection) << "(" << info << "::EmitterHandlerType handler) {\n";
    s << "  return " << marshal << "([handler = std::move(handler)](" << lambdaParameters << ") { return handler("
      << forwards << "); });\n}\n";
    s << "using " << connection << " = decltype(" << Naming::lowerFirst(connection) << "(nullptr));\n\n";
    s << "}  // namespace\n\n";
    s << "Lumo::Base::CHandler<" << cPointer << "> wrap_" << handlerType << "(std::function<"
      << shape.handlerFunctionType(true) << "> handler) {\n";
    s << "  return " << marshal << "(std::move(handler));\n}\n\n";
    // GTK calls the connection's closure with the handler cell as its data.
    s << shape.cellEntryDefinition(cellEntry, connection);
    s << "void* " << info << "::newCell(EmitterHandlerType handler) {\n";
    // The connection may outlive the module the handler's code is in.
    s << "  Lumo::Base::keepCodeLoaded(handler);\n";
    s << "  return Lumo::Base::newHandlerCell(" << Naming::lowerFirst(connection) << "(std::move(handler)));\n}\n\n";
    s << "Lumo::Base::SignalHandlerId " << info << "::connectCell(const " << owner
      << "& object, void* cell, Lumo::Base::CellOwnership ownership, Lumo::Base::SignalConnectMode mode, "
         "std::optional<std::string_view> detail) {\n";
    const bool known = handlersKnown(qualifiedName, signal.name);
    if (known) {
      unit.includeInSource("Lumo/Base/KnownHandlers.hpp");
      s << "  // Each connection is known by its cell: a handler that holds nothing runs from a copy of\n"
        << "  // the cell its kind shares.\n";
      s << "  if (ownership == Lumo::Base::CellOwnership::Shared) {\n";
      s << "    cell = Lumo::Base::cellOfItsOwn<" << connection << ">(cell);\n";
      s << "    ownership = Lumo::Base::CellOwnership::Own;\n  }\n";
    }
    s << "  return Lumo::Base::" << (known ? "connectKnownSignalHandlerCell" : "connectSignalHandlerCell")
      << "(object, " << Text::quote(signal.name) << ", reinterpret_cast<::GCallback>(&" << cellEntry
      << "), cell, mode, detail, ownership);\n}\n\n";
    infos.push_back(info);
  }
  if (infos.empty()) return;
  unit.includeInHeader("Lumo/Base/Signals.hpp");
  unit.includeInHeader("Lumo/Base/Overloading.hpp");
  std::string list;
  for (const std::string& i : infos) list += (list.empty() ? "" : ", ") + unit.cppNamespace() + "::" + i;
  unit.headerAfter << "template <>\nstruct Lumo::Base::OwnSignals<" << Types::cppName(qualifiedName)
                   << "> {\n  using type = Lumo::Base::TypeList<" << list << ">;\n};\n";
}

}  // namespace LumoGen::Signals

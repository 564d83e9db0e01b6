#include "Marshal.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "CallbackMarshal.hpp"
#include "Diagnostics.hpp"
#include "Frames.hpp"
#include "Guards.hpp"
#include "Irregular.hpp"
#include "HeaderMacros.hpp"
#include "Locals.hpp"
#include "Naming.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

namespace {

// Fundamental GIR types that travel as C++ numbers of the same width.
const std::map<std::string, std::string>& scalarTypes() {
  static const std::map<std::string, std::string> types = {
      {"gint", "std::int32_t"},       {"guint", "std::uint32_t"},     {"gint8", "std::int8_t"},
      {"guint8", "std::uint8_t"},     {"gint16", "std::int16_t"},     {"guint16", "std::uint16_t"},
      {"gint32", "std::int32_t"},     {"guint32", "std::uint32_t"},   {"gint64", "std::int64_t"},
      {"guint64", "std::uint64_t"},   {"gchar", "char"},              {"guchar", "std::uint8_t"},
      {"gshort", "short"},            {"gushort", "unsigned short"},  {"glong", "long"},
      {"gulong", "unsigned long"},    {"gsize", "std::size_t"},       {"gssize", "std::ptrdiff_t"},
      {"goffset", "std::int64_t"},    {"gfloat", "float"},            {"gdouble", "double"},
      {"GType", "::GType"},           {"gintptr", "std::intptr_t"},
      {"guintptr", "std::uintptr_t"},
  };
  return types;
}

enum class Kind {
  Void, Bool, Scalar,
  Character,  // a gunichar: a char32_t, checked to be a code point both ways
  Text, Enum, Flags, Object, Record, Array, List, Callback,
  Pointer,  // an untyped C pointer, passed and returned as it is
  Runtime,  // a value the runtime wraps itself (GVariant, GClosure, GParamSpec, GError)
  Unsupported
};

struct Shape {
  Kind kind = Kind::Unsupported;
  std::string cpp;        // the C++ value type
  std::string qualified;  // the entity of enumerations, objects and records
  const EntityRef* entity = nullptr;  // that entity, when the shape is of a type the GIR writes
  Types::Holding holding = Types::Holding::Unbound;
  const Types::RuntimeWrapper* runtime = nullptr;
  std::string reason;
};

// A runtime wrapper's expression applied to an operand.
std::string applied(const std::string& expression, const std::string& operand) {
  std::string out;
  for (char ch : expression) {
    if (ch == '$') {
      out += operand;
    } else {
      out += ch;
    }
  }
  return out;
}

// "GtkWidget**" -> "GtkWidget*".
std::string globalC(const std::string& cType);

std::string dereferenced(const std::string& cType) {
  if (cType.empty() || cType.back() != '*') return "";
  return globalC(cType.substr(0, cType.size() - 1));
}

// A C type written from inside the binding's namespaces, where Lumo::GObject
// and Lumo::GdkPixbuf would hide the C names: "const GdkPixbuf*" -> "const ::GdkPixbuf*".
std::string globalC(const std::string& cType) {
  // X11's Window (the only X type in GTK's API) is an XID, an unsigned long.
  if (cType == "Window") return "unsigned long";
  const std::string constPrefix = "const ";
  if (cType.rfind(constPrefix, 0) == 0) return constPrefix + globalC(cType.substr(constPrefix.size()));
  if (cType.empty() || cType.rfind("::", 0) == 0 || !(std::isalpha(static_cast<unsigned char>(cType[0])) || cType[0] == '_')) return cType;
  const std::size_t wordEnd = std::min(cType.find_first_of(" *"), cType.size());
  if (Naming::isCTypeKeyword(cType.substr(0, wordEnd))) return cType;
  return "::" + cType;
}

std::string castTo(const std::string& cType, const std::string& expression) {
  if (cType.empty()) return expression;
  return "(" + globalC(cType) + ")(" + expression + ")";
}

std::string optionalOf(const std::string& type) { return "std::optional<" + type + ">"; }

class Binder {
 public:
  Binder(const Model& model, const Operation& op, const Available& available)
      : model_(model), op_(op), c_(*op.callable), departures_(Irregular::of(c_.cIdentifier)), available_(available) {}

  Bound run() {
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
    bound.definition = signature + " {\n" + body() + "}\n\n";
    if (takesValueArrays()) {
      // Values are given as braced lists: taken as they are, two vectors a call fewer.
      const std::string braced = returnType() + " " + op_.name + "(" + join(bracedParameters(), ", ") + ")";
      bound.declaration += "// The same with the lists braced, which reach GTK without a copy.\n" + braced + ";\n";
      bound.definition += braced + " {\n" + body() + "}\n\n";
    }
    return bound;
  }

 private:
  void fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
  }

  const Namespace* calleeNamespace() const {
    const std::string space = op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner);
    const auto ns = model_.namespaces.find(space);
    return ns == model_.namespaces.end() ? nullptr : ns->second.get();
  }

  std::string calleeName() const {
    const Namespace* ns = calleeNamespace();
    return ns == nullptr ? "::" + c_.cIdentifier : Types::calledCFunction(*ns, c_.cIdentifier);
  }

  bool declaredByItsHeaders() const {
    const Namespace* ns = calleeNamespace();
    return ns == nullptr || Types::declaredByItsHeaders(*ns, c_.cIdentifier);
  }

  // Arguments GTK cannot take are refused before the call: orders GTK
  // indexes by without their length, and, before anything is converted,
  // arrays sharing one length that differ in size (GTK would read past the
  // shorter) and what the operation's own table refuses.
  void preconditions() {
    if (!departures_.permutesChildrenOf.empty()) {
      requirePermutationOfChildren(withArguments(departures_.permutesChildrenOf));
    }
    std::vector<std::string> checks = sameLengths();
    const bool lengthsChecked = !checks.empty();
    for (std::string& refusal : unfilledRecords()) checks.push_back(std::move(refusal));
    const std::vector<std::string> guards = Guards::callsBefore(c_.cIdentifier, op_.name, guardArgument());
    checks.insert(checks.end(), guards.begin(), guards.end());
    // The run's mark last of all, right before GTK's call: it may hold
    // what GTK fills in place.
    const std::string running = Guards::runMark(c_.cIdentifier, op_.name, guardArgument());
    if (!running.empty()) statements_.push_back(running);
    replacement_ = Guards::replacement(c_.cIdentifier);
    guardNotes_ = Guards::callsAfter(c_.cIdentifier, Locals::result, guardArgument());
    if (lengthsChecked || !guards.empty() || !running.empty() || !replacement_.empty() || !guardNotes_.empty()) {
      headers_.insert(Guards::header);
    }
    statements_.insert(statements_.begin(), checks.begin(), checks.end());
  }

  static constexpr std::string_view vectorPrefix = "const std::vector<";
  static constexpr std::string_view vectorSuffix = ">& ";

  // Gtk.Widget or a class that descends from it.
  bool isWidgetClass(const EntityRef* entity) const {
    if (entity == nullptr || entity->kind != EntityRef::Kind::Class) return false;
    if (entity->name == "Gtk.Widget") return true;
    const std::vector<ObjectLink> chain = model_.ancestors(entity->object());
    return std::any_of(chain.begin(), chain.end(), [](const ObjectLink& a) { return a.name == "Gtk.Widget"; });
  }

  // A widget's getter of a widget it lends, taking nothing but the receiver:
  // it answers a widget the receiver refers to (its parent or toplevel, one
  // of its children), never one made for the caller. A child is never
  // floating (its parent sank it); a parent that is floating is its maker's,
  // who hands it on later. The result takes a plain reference, and asks no
  // floating question (see the ownership census).
  bool answersHeldWidget(const Shape& s, Transfer transfer) const {
    return transfer == Transfer::None && op_.role == Role::Method && c_.parameters.empty() &&
           c_.name.rfind("get_", 0) == 0 && isWidgetClass(op_.ownerEntity) && isWidgetClass(s.entity);
  }

  // Whether the operation takes C arrays of GValues (a store's columns and
  // values).
  bool takesValueArrays() const {
    return std::any_of(params_.begin(), params_.end(), [](const std::string& p) {
      return p.rfind(std::string(vectorPrefix) + "Lumo::Base::GValue" + std::string(vectorSuffix), 0) == 0;
    });
  }

  // The parameters with each vector an initializer list of its elements.
  std::vector<std::string> bracedParameters() const {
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
  bool runsNoHandler() const {
    const bool heldWidget = heldWidgetResult_ && adoptions_.size() == 1;  // absent as NULL: nothing to check
    const bool plainResult = resultKind_ == Kind::Bool || resultKind_ == Kind::Scalar || resultKind_ == Kind::Enum ||
                             resultKind_ == Kind::Flags || heldWidget;
    const bool receiverOnly = op_.role == Role::Method && c_.instance && !c_.instance->nullable && c_.parameters.empty();
    const bool nothingElseChecked = statements_.empty() && (adoptions_.empty() || heldWidget) &&
                                    checkedAdoptions_.empty() && guardNotes_.empty() && statements_after_.empty() &&
                                    replacement_.empty();
    return plainResult && receiverOnly && nothingElseChecked && !c_.throws && Frames::onlyReads(c_);
  }

  // The C++ expression of the argument a guard names by its GIR name. The
  // guards are written for GTK's own description of the function: a GIR file
  // that describes it without the argument is at fault there.
  Guards::ArgumentName guardArgument() {
    return [this](const std::string& girName) {
      return argumentNamed(girName, "which the guard of " + c_.cIdentifier + " refuses on");
    };
  }

  // The C++ name of the argument `girName`; one the function lacks is the
  // GIR file's fault, for what `user` says needs it.
  // A record GTK fills in place is named by the wrapper the binding made
  // for it, which only what follows the marshalling sees (a run's mark).
  std::string argumentNamed(const std::string& girName, const std::string& user) {
    if (girName == "self") return "self";
    for (const Parameter& p : c_.parameters) {
      if (p.name != girName) continue;
      if (p.direction == Direction::Out && p.callerAllocates) return Locals::of("out", argument(p));
      return argument(p);
    }
    const Namespace* ns = model_.find(op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner));
    throw InputError(ns == nullptr ? std::string() : ns->sourceFile, c_.line,
                     c_.cIdentifier + " has no parameter '" + girName + "', " + user);
  }

  // A departures row's C++ text, which names the arguments by their GIR
  // names in braces ("{iter}"), in the operation's C++ argument names.
  std::string withArguments(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t open = text.find('{', at);
      const std::size_t close = open == std::string::npos ? open : text.find('}', open);
      if (close == std::string::npos) return out + text.substr(at);
      out += text.substr(at, open - at);
      out += argumentNamed(text.substr(open + 1, close - open - 1),
                           "which the departures row of " + c_.cIdentifier + " names");
      at = close + 1;
    }
    return out;
  }

  // Where GTK departs from the GIR for every value of a type.
  static const Irregular::Departures& departuresOfType(const EntityRef* type) {
    return Irregular::of(type == nullptr ? "" : Types::cTypeOf(*type));
  }

  // Records the receiver or an argument GTK follows at once, refused while
  // they are all zero (never filled in).
  std::vector<std::string> unfilledRecords() {
    std::vector<std::string> checks;
    if (departures_.acceptsUnfilledRecords) return checks;
    auto refuse = [&](const TypeRef& type, const std::string& name, bool nullable) {
      const std::string what = departuresOfType(type.entity()).unfilledRefusal;
      if (what.empty()) return;
      const std::string record = nullable ? "*" + name : name;
      const std::string call = "Lumo::Base::checkFilledIn(" + Text::quote(op_.name) +
                               ", Lumo::Base::unsafeManagedPtrCastPtr(" + record + "), sizeof(" +
                               Types::cppName(type.name) + "::CType), " + Text::quote(what) + ");";
      checks.push_back(nullable ? "if (" + name + ") " + call : call);
    };
    if (op_.role == Role::Method) refuse(c_.instance->type, "self", c_.instance->nullable);
    for (const Parameter& p : c_.parameters) {
      if (p.direction == Direction::In && !p.type.isArray()) {
        refuse(model_.resolveAlias(p.type), argument(p), p.nullable);
      }
    }
    return checks;
  }

  std::vector<std::string> sameLengths() {
    std::map<int, std::vector<const Parameter*>> sharing;
    for (const Parameter& p : c_.parameters) {
      if (p.type.isArray() && p.type.lengthIndex >= 0 && p.direction == Direction::In) {
        sharing[p.type.lengthIndex].push_back(&p);
      }
    }
    const std::string space = op_.owner.empty() ? model_.primary : Types::namespaceOf(op_.owner);
    // The guards are GTK's namespace's own: named from there, or in full.
    const std::string guards = space == "Gtk" ? "Guards::" : "Lumo::Gtk::Guards::";
    auto count = [&](const Parameter& array) { return guards + "countOf(" + argument(array) + ")"; };
    std::vector<std::string> checks;
    for (const auto& [length, arrays] : sharing) {
      for (std::size_t i = 1; i < arrays.size(); ++i) {
        const std::string message = space + "." + op_.name + " : length of '" + argument(*arrays[0]) +
                                    "' does not agree with that of '" + argument(*arrays[i]) + "'.";
        checks.push_back(guards + "refuseUnequalLengths(" + Text::quote(message) + ", " + count(*arrays[0]) + ", " +
                         count(*arrays[i]) + ");");
      }
    }
    return checks;
  }

  // The element count of an in-array argument; an absent one counts 0.
  std::string sizeOf(const Parameter& array) {
    const std::string name = argument(array);
    return array.nullable ? name + " ? " + name + "->size() : 0" : name + ".size()";
  }

  // The new order must name each child of the given node exactly once.
  void requirePermutationOfChildren(const std::string& parentIter) {
    const std::string order = argumentNamed("new_order", "which the departures row of " + c_.cIdentifier + " orders");
    statements_.push_back("Lumo::Base::checkPermutation(" + Text::quote(op_.name) + ", " + order +
                          ", static_cast<std::size_t>(::gtk_tree_model_iter_n_children("
                          "(::GtkTreeModel*)(Lumo::Base::unsafeManagedPtrCastPtr(self)), " +
                          parentIter + ")));");
  }

  // A text followed by its length or count in bytes or characters: GTK reads
  // that much of the C copy, so one beyond the text, or a part that is not
  // UTF-8, is refused before anything is allocated or called. This is the
  // text's check: GTK reads no more of it. An absent text has no length for
  // GTK to read.
  void textLengths() {
    for (std::size_t i = 0; i + 1 < c_.parameters.size(); ++i) {
      const Parameter& text = c_.parameters[i];
      const Parameter& length = c_.parameters[i + 1];
      if (text.direction != Direction::In || text.type.isArray() || text.type.name != "utf8") continue;
      if (length.direction != Direction::In || hidden_.count(static_cast<int>(i + 1)) != 0) continue;
      const Types::TextLength unit = Types::textLengthOf(length);
      if (unit == Types::TextLength::None) continue;
      const char* check = unit == Types::TextLength::Bytes ? "checkTextLength" : "checkTextCharacterCount";
      Guards::recordCheck(c_.cIdentifier, "length", length.name);
      // GTK hands a gsize length on as signed: its largest value is GTK's -1.
      const std::string value = length.type.name == "gsize" ? "static_cast<::gssize>(" + argument(length) + ")"
                                                             : argument(length);
      const std::string call = std::string("Lumo::Base::") + check + "(" + Text::quote(op_.name) + ", " +
                               (text.nullable ? "*" : "") + argument(text) + ", " + value + ");";
      statements_.push_back(text.nullable ? "if (" + argument(text) + ") " + call : call);
      checkedByLength_.insert(static_cast<int>(i));
    }
  }

  // Arguments the C++ signature leaves out: lengths, user data, destroy
  // notifies.
  void hidden() {
    auto lengthOf = [&](const TypeRef& t) {
      if (t.isArray() && t.lengthIndex >= 0) hidden_.insert(t.lengthIndex);
    };
    // The length GTK writes beside a terminated result array is a result.
    if (!c_.result.type.zeroTerminated) lengthOf(c_.result.type);
    for (const Parameter& p : c_.parameters) {
      lengthOf(p.type);
      if (p.closure >= 0 && (p.type.kind == TypeRef::Kind::Callback || callbackWithUserData(p.type))) {
        hidden_.insert(p.closure);
      }
      if (p.destroy >= 0) hidden_.insert(p.destroy);
    }
  }

  // A parameter of a callback type whose handlers take user data: the
  // binding fills the user data (and destroy notify) arguments itself.
  bool callbackWithUserData(const TypeRef& t) const {
    const EntityRef* entity = t.entity();
    if (!entity || entity->kind != EntityRef::Kind::Callback) return false;
    for (const Parameter& p : entity->callback().parameters) {
      if (p.closure >= 0) return true;
    }
    return false;
  }

  Shape shape(const TypeRef& raw) {
    const TypeRef& t = model_.resolveAlias(raw);
    Shape s;
    if (t.kind == TypeRef::Kind::Varargs) {
      s.reason = "variable arguments";
      return s;
    }
    if (t.kind == TypeRef::Kind::Callback) {
      s.reason = "a callback argument";
      return s;
    }
    if (t.isArray()) {
      if (t.name == "GLib.ByteArray" || t.name == "GLib.Array") {
        s.reason = "a " + t.name;
        return s;
      }
      s.kind = Kind::Array;
      return s;
    }
    if (t.name == "GLib.List" || t.name == "GLib.SList") {
      s.kind = Kind::List;
      return s;
    }
    if (t.isNone()) {
      s.kind = Kind::Void;
      return s;
    }
    if (t.name == "gboolean") {
      s.kind = Kind::Bool;
      s.cpp = "bool";
      return s;
    }
    if (t.name == "gunichar") {
      s.kind = Kind::Character;
      s.cpp = "char32_t";
      return s;
    }
    if (auto scalar = scalarTypes().find(t.name); scalar != scalarTypes().end()) {
      s.kind = Kind::Scalar;
      s.cpp = scalar->second;
      return s;
    }
    if (t.name == "utf8" || t.name == "filename") {
      s.kind = Kind::Text;
      s.cpp = "std::string";
      return s;
    }
    if (t.name == "gpointer" || t.name == "gconstpointer") {
      s.kind = Kind::Pointer;
      s.cpp = "gpointer";
      return s;
    }
    if (const Types::RuntimeWrapper* wrapper = Types::runtimeWrapperOf(t.name)) {
      s.kind = Kind::Runtime;
      s.cpp = wrapper->cpp;
      s.qualified = t.name;
      s.entity = t.entity();
      s.runtime = wrapper;
      headers_.insert(wrapper->header);
      return s;
    }
    const EntityRef* entity = t.entity();
    if (!entity) {
      s.reason = "the type '" + t.name + "'";
      return s;
    }
    s.qualified = t.name;
    s.entity = entity;
    s.cpp = Types::cppName(t.name);
    switch (entity->kind) {
      case EntityRef::Kind::Enumeration: s.kind = Kind::Enum; break;
      case EntityRef::Kind::Bitfield: s.kind = Kind::Flags; break;
      case EntityRef::Kind::Class:
      case EntityRef::Kind::Interface:
      case EntityRef::Kind::Record:
        s.holding = Types::holdingOf(*entity);
        if (s.holding == Types::Holding::Unbound) {
          s.reason = "the type '" + t.name + "'";
        } else if (!available_(t.name, *entity)) {
          s.reason = "the type '" + t.name + "' (not yet bound)";
        } else {
          s.kind = entity->kind == EntityRef::Kind::Record ? Kind::Record : Kind::Object;
        }
        break;
      case EntityRef::Kind::Callback:
        // Bound when the run writes the type and the callback family can bind
        // it with the wrappers there are.
        if (!Types::callbackTypeWritten(model_, t.name)) {
          s.reason = "the callback type '" + t.name + "' (not written)";
        } else if (auto analysis = CallbackMarshal::analyse(model_, entity->callback(), available_)) {
          s.kind = Kind::Callback;
        } else {
          s.reason = "the callback type '" + t.name + "' (" + analysis.error + ")";
        }
        break;
      default: s.reason = "the type '" + t.name + "'"; break;
    }
    if (s.kind == Kind::Enum || s.kind == Kind::Flags) {
      if (!available_(t.name, *entity)) {
        s.kind = Kind::Unsupported;
        s.reason = "the type '" + t.name + "' (not yet bound)";
      }
    }
    if (s.kind != Kind::Unsupported) types_.insert(entity);
    return s;
  }

  std::string cppParameterType(const Shape& s, bool nullable) {
    switch (s.kind) {
      case Kind::Bool:
      case Kind::Scalar:
      case Kind::Enum: return s.cpp;
      case Kind::Text: return nullable ? "std::optional<std::string_view>" : "std::string_view";
      case Kind::Flags: return "const std::vector<" + s.cpp + ">&";
      case Kind::Object:
      case Kind::Record:
      case Kind::Runtime: return nullable ? "const std::optional<" + s.cpp + ">&" : "const " + s.cpp + "&";
      case Kind::Pointer: return "gpointer";
      default: return "";
    }
  }

  // A receiver GTK accepts as NULL (a window's group: the default one) is optional.
  void instance() {
    const Parameter& self = *c_.instance;
    types_.insert(op_.ownerEntity);
    const std::string owner = Types::cppName(op_.owner);
    if (self.nullable) {
      params_.push_back("const std::optional<" + owner + ">& self");
      selfPointer_ = "self ? Lumo::Base::unsafeManagedPtrCastPtr(*self) : nullptr";
    } else {
      params_.push_back("const " + owner + "& self");
    }
    cArgs_.push_back(castTo(self.type.cType, selfPointer_));
  }

  std::string local(const Parameter& p) { return Locals::of("c", argument(p)); }
  // GIR argument names; "major" and "minor" are macros of some C libraries.
  std::string argument(const Parameter& p) { return argumentName(p); }

  // The C pointer of a wrapper argument, with the reference or copy GTK
  // takes when the argument's transfer is full.
  std::string pointerOf(const Shape& s, const Parameter& p, const std::string& wrapper) {
    const std::string pointer = "Lumo::Base::unsafeManagedPtrCastPtr(" + wrapper + ")";
    if (p.transfer == Transfer::None || departures_.refsObject) return pointer;
    if (s.kind == Kind::Object) return "g_object_ref(" + pointer + ")";  // a macro
    if (s.holding == Types::Holding::Boxed) return "::g_boxed_copy(" + s.cpp + "::gtypeLookup(), " + pointer + ")";
    if (s.holding == Types::Holding::Plain) return s.cpp + "::duplicate(" + pointer + ")";
    fail("a record GTK takes over that cannot be copied");
    return pointer;
  }

  void parameter(std::size_t index) {
    const Parameter& p = c_.parameters[index];
    if (hidden_.count(static_cast<int>(index)) != 0) {
      lengthOrHidden(index);
      return;
    }
    switch (p.direction) {
      case Direction::In: inParameter(p); break;
      case Direction::Out: outParameter(p); break;
      case Direction::InOut: inOutParameter(p); break;
    }
  }

  // A length argument gets its value from the array that names it; a hidden
  // user data or destroy notify is NULL.
  void lengthOrHidden(std::size_t index) {
    const Parameter& p = c_.parameters[index];
    for (const Parameter& q : c_.parameters) {
      if (q.type.isArray() && q.type.lengthIndex == static_cast<int>(index)) {
        if (q.direction == Direction::In) {
          cArgs_.push_back(castTo(p.type.cType, sizeOf(q)));
          return;
        }
        lengthCell(p);
        return;
      }
    }
    if (c_.result.type.isArray() && c_.result.type.lengthIndex == static_cast<int>(index)) {
      lengthCell(p);
      return;
    }
    if (auto filled = callbackArguments_.find(static_cast<int>(index)); filled != callbackArguments_.end()) {
      cArgs_.push_back(filled->second);
      return;
    }
    cArgs_.push_back("nullptr");
  }

  void lengthCell(const Parameter& p) {
    const std::string cell = dereferenced(p.type.cType);
    if (p.direction == Direction::In || cell.empty()) {
      fail("an array length without a cell");
      return;
    }
    statements_.push_back(cell + " " + local(p) + "{};");
    cArgs_.push_back("&" + local(p));
    lengthCells_[&p - c_.parameters.data()] = local(p);
  }

  // A value the file gives a scalar type whose C type is a pointer
  // ("guint8" written "const guint8*"): an array it does not describe, with
  // no length to read it by.
  bool pointsBeyondItsType(const Shape& s, const TypeRef& t) {
    const bool scalar = s.kind == Kind::Bool || s.kind == Kind::Scalar || s.kind == Kind::Character;
    if (!scalar || t.cType.find('*') == std::string::npos) return false;
    fail("a value the file gives the type '" + t.name + "', which C gives as the pointer '" + t.cType + "'");
    return true;
  }

  void inParameter(const Parameter& p) {
    const Shape s = shape(p.type);
    if (pointsBeyondItsType(s, p.type)) return;
    const std::string name = argument(p);
    const std::string cName = local(p);
    const std::string cType = p.type.cType;
    switch (s.kind) {
      case Kind::Bool:
        params_.push_back("bool " + name);
        cArgs_.push_back(name + " ? TRUE : FALSE");
        return;
      case Kind::Scalar:
        params_.push_back(s.cpp + " " + name);
        cArgs_.push_back(castTo(cType, name));
        return;
      case Kind::Character:
        params_.push_back(s.cpp + " " + name);
        cArgs_.push_back(castTo(cType, "Lumo::Base::charToUnichar(" + Text::quote(op_.name) + ", " + name + ")"));
        return;
      case Kind::Enum:
        params_.push_back(s.cpp + " " + name);
        cArgs_.push_back(castTo(cType, name + ".fromEnum()"));
        return;
      case Kind::Flags:
        params_.push_back(cppParameterType(s, false) + " " + name);
        cArgs_.push_back(castTo(cType, "Lumo::Base::gflagsToWord<" + s.cpp + ">(" + name + ")"));
        return;
      case Kind::Text:
        params_.push_back(cppParameterType(s, p.nullable) + " " + name);
        statements_.push_back(textCopy(p, name, cName));
        cArgs_.push_back(transferText(p, p.nullable ? cName + " ? " + cName + "->c_str() : nullptr" : cName + ".c_str()"));
        return;
      case Kind::Object:
      case Kind::Record:
        params_.push_back(cppParameterType(s, p.nullable) + " " + name);
        if (p.nullable) {
          cArgs_.push_back(castTo(cType, name + " ? " + pointerOf(s, p, "*" + name) + " : nullptr"));
        } else {
          cArgs_.push_back(castTo(cType, pointerOf(s, p, name)));
        }
        return;
      case Kind::Pointer:
        params_.push_back("gpointer " + name);
        cArgs_.push_back(castTo(cType, name));
        return;
      case Kind::Runtime: {
        // Lent for the call, or given to C with a reference of its own.
        const std::string& pointer = p.transfer == Transfer::None ? s.runtime->pointer : s.runtime->handedOver;
        params_.push_back(cppParameterType(s, p.nullable) + " " + name);
        if (p.nullable) {
          cArgs_.push_back(castTo(cType, name + " ? " + applied(pointer, "*" + name) + " : nullptr"));
        } else {
          cArgs_.push_back(castTo(cType, applied(pointer, name)));
        }
        return;
      }
      case Kind::Array: inArray(p); return;
      case Kind::List: inList(p); return;
      case Kind::Callback: inCallback(p); return;
      default: fail(s.reason.empty() ? "an argument of type '" + p.type.name + "'" : s.reason); return;
    }
  }

  // A handler for GTK: its pointer, user data and destroy notify as the
  // parameter's scope says.
  void inCallback(const Parameter& p) {
    auto forward = CallbackMarshal::forwardCallback(c_, p, argument(p), selfPointer_);
    if (auto* why = std::get_if<std::string>(&forward)) {
      fail(*why);
      return;
    }
    const auto& f = std::get<CallbackMarshal::ForwardCallback>(forward);
    // The user data and destroy notify come before the callback in a few functions.
    for (int index : {p.closure, p.destroy}) {
      if (index >= 0 && index < static_cast<int>(&p - c_.parameters.data())) {
        fail("a user data argument before its callback");
        return;
      }
    }
    params_.push_back(f.parameterType + " " + argument(p));
    std::istringstream setup(f.setup);
    for (std::string line; std::getline(setup, line);) statements_.push_back(line);
    cArgs_.push_back(f.function);
    if (p.closure >= 0) callbackArguments_[p.closure] = f.userData;
    if (p.destroy >= 0) callbackArguments_[p.destroy] = f.destroy.empty() ? "nullptr" : f.destroy;
    std::istringstream cleanup(f.cleanup);
    for (std::string line; std::getline(cleanup, line);) statements_after_.push_back(line);
    types_.insert(p.type.entity());
  }

  // The NUL-terminated copy GTK reads: a text is checked as UTF-8 (by its
  // length check where it has one), a file name is bytes as they are.
  std::string textCopy(const Parameter& p, const std::string& name, const std::string& cName) {
    const int index = static_cast<int>(&p - c_.parameters.data());
    if (model_.resolveAlias(p.type).name == "utf8" && checkedByLength_.count(index) == 0) {
      const std::string type = p.nullable ? "const std::optional<Lumo::Base::CText> " : "const Lumo::Base::CText ";
      return type + cName + " = Lumo::Base::textArgument(" + Text::quote(op_.name) + ", " + name + ");";
    }
    if (p.nullable) {
      return "const std::optional<std::string> " + cName + " = " + name + " ? std::optional<std::string>(*" + name +
             ") : std::nullopt;";
    }
    return "const std::string " + cName + "(" + name + ");";
  }

  // An element of a text list or array, read by GTK in place.
  std::string textElement(const TypeRef& element, const std::string& text) {
    if (model_.resolveAlias(element).name != "utf8") return text + ".c_str()";
    return "Lumo::Base::textPointer(" + Text::quote(op_.name) + ", " + text + ")";
  }

  std::string transferText(const Parameter& p, const std::string& pointer) {
    if (p.transfer == Transfer::None) return castTo(p.type.cType, pointer);
    return castTo(p.type.cType, "::g_strdup(" + pointer + ")");
  }

  void inArray(const Parameter& p) {
    const TypeRef& t = p.type;
    if (p.transfer != Transfer::None) {
      fail("an array GTK takes over");
      return;
    }
    if (t.elements.empty() || t.fixedSize >= 0) {
      fail("an array of fixed size");
      return;
    }
    const Shape e = shape(t.element());
    const std::string name = argument(p);
    const std::string cName = local(p);
    const std::string elementC = t.element().cType;
    const bool terminated = t.zeroTerminated || t.lengthIndex < 0;
    std::string vectorType;
    std::string fill;
    std::string cElement;
    switch (e.kind) {
      case Kind::Text:
        vectorType = "std::vector<std::string>";
        cElement = "const char*";
        fill = textElement(t.element(), "element");
        break;
      case Kind::Scalar:
        vectorType = "std::vector<" + e.cpp + ">";
        cElement = e.cpp;
        fill = "element";
        break;
      case Kind::Object:
        vectorType = "std::vector<" + e.cpp + ">";
        cElement = "void*";
        fill = "Lumo::Base::unsafeManagedPtrCastPtr(element)";
        break;
      case Kind::Record:
        vectorType = "std::vector<" + e.cpp + ">";
        if (Types::isPointerValue(e.qualified)) {
          // The wrapper's pointer is the value.
          cElement = globalC(elementC);
          fill = "Lumo::Base::unsafeManagedPtrCastPtr(element)";
        } else if (!elementC.empty() && elementC.back() == '*') {
          cElement = "void*";
          fill = "Lumo::Base::unsafeManagedPtrCastPtr(element)";
        } else if (e.holding == Types::Holding::Opaque) {
          fail("an array of opaque records");
          return;
        } else {
          // Records end to end, each a byte copy of the wrapper's structure.
          cElement = e.cpp + "::CType";
          fill = "*Lumo::Base::unsafeManagedPtrCastPtr(element)";
        }
        break;
      default: fail(e.reason.empty() ? "an array of '" + t.element().name + "'" : e.reason); return;
    }
    const bool pointers = cElement == "void*" || cElement == "const char*";
    if (terminated && !pointers && e.kind != Kind::Scalar) {
      fail("a zero-terminated array of values");
      return;
    }
    params_.push_back((p.nullable ? "const std::optional<" + vectorType + ">& " : "const " + vectorType + "& ") +
                      name);
    const std::string source = p.nullable ? "*" + name : name;
    if (!terminated && (e.kind == Kind::Scalar || e.qualified == "GObject.Value")) {
      // The caller's elements are already laid out as the C block: GTK reads them there.
      const std::string data = "Lumo::Base::callerBlock(" + source + ")";
      cArgs_.push_back(castTo(t.cType, p.nullable ? name + " ? " + data + " : nullptr" : data));
      return;
    }
    statements_.push_back("std::vector<" + cElement + "> " + cName + ";");
    const std::string indent = p.nullable ? "  " : "";
    if (p.nullable) statements_.push_back("if (" + name + ") {");
    statements_.push_back(indent + "for (const auto& element : " + source + ") " + cName + ".push_back(" + fill + ");");
    if (terminated) statements_.push_back(indent + cName + (pointers ? ".push_back(nullptr);" : ".push_back(0);"));
    if (p.nullable) statements_.push_back("}");
    // A terminated block always holds its end marker; any other block is
    // passed by an address that is never NULL, even for an empty list.
    const std::string address = terminated ? cName + ".data()" : "Lumo::Base::blockAddress(" + cName + ")";
    const std::string data = p.nullable ? name + " ? " + address + " : nullptr" : address;
    cArgs_.push_back(castTo(t.cType, data));
  }

  void inList(const Parameter& p) {
    const TypeRef& t = p.type;
    // A list GTK takes over without its elements (a radio group) is handed
    // to GTK as it is; GTK keeps and frees its cells. One the GIR hands over
    // that GTK only copies is freed, or every call would leak its cells.
    const bool handedOver =
        (p.transfer == Transfer::Container && !departures_.copiesList) || departures_.keepsList;
    if (p.transfer == Transfer::Full || t.elements.empty()) {
      fail("a list GTK takes over with its elements");
      return;
    }
    const Shape e = shape(t.element());
    const std::string name = argument(p);
    const std::string cName = local(p);
    // The loops walk the argument by iterators named apart from it.
    const std::string element = Locals::element;
    const std::string cells = Locals::cells;
    std::string fill;
    switch (e.kind) {
      // The wrappers' own instances and structures: lent, not copied.
      case Kind::Object:
      case Kind::Record: fill = "Lumo::Base::unsafeManagedPtrCastPtr(*" + element + ")"; break;
      case Kind::Text: fill = "const_cast<char*>(" + textElement(t.element(), "*" + element) + ")"; break;
      default: fail(e.reason.empty() ? "a list of '" + t.element().name + "'" : e.reason); return;
    }
    const bool single = t.name == "GLib.SList";
    const std::string list = single ? "::GSList" : "::GList";
    const std::string prefix = single ? "::g_slist_" : "::g_list_";
    const std::string vectorType = e.kind == Kind::Text ? "std::vector<std::string>" : "std::vector<" + e.cpp + ">";
    params_.push_back("const " + vectorType + "& " + name);
    const std::string& groupOf = departuresOfType(t.element().entity()).radioGroupGetter;
    if (handedOver && !groupOf.empty()) {
      headers_.insert("Lumo/Gtk/RadioGroups.hpp");
      statements_.push_back(list + "* const " + cName + " = Lumo::Gtk::radioGroupList(" + Text::quote(op_.name) +
                            ", " + name + ", ::" + groupOf + ");");
      cArgs_.push_back(castTo(t.cType, cName));
      return;
    }
    if (handedOver) {
      statements_.push_back(list + "* " + cName + " = nullptr;");
      statements_.push_back("for (auto " + element + " = " + name + ".rbegin(); " + element + " != " + name +
                            ".rend(); ++" + element + ") " + cName + " = " + prefix + "prepend(" + cName + ", " + fill +
                            ");");
      cArgs_.push_back(castTo(t.cType, cName));
      return;
    }
    statements_.push_back("const std::unique_ptr<" + list + ", void (*)(" + list + "*)> " + cName + "([&] {");
    statements_.push_back("  " + list + "* " + cells + " = nullptr;");
    statements_.push_back("  for (auto " + element + " = " + name + ".rbegin(); " + element + " != " + name + ".rend(); ++" +
                          element + ") " + cells + " = " + prefix + "prepend(" + cells + ", " + fill + ");");
    statements_.push_back("  return " + cells + ";");
    statements_.push_back("}(), " + prefix + "free);");
    cArgs_.push_back(castTo(t.cType, cName + ".get()"));
  }

  // ---- out and in-out arguments

  void outParameter(const Parameter& p) {
    const Shape s = shape(p.type);
    const std::string cName = local(p);
    const std::string cell = dereferenced(p.type.cType);
    if (s.kind == Kind::Record && p.callerAllocates) {
      callerAllocated(p, s);
      return;
    }
    if (s.kind == Kind::Array) {
      outArray(p);
      return;
    }
    if (s.kind == Kind::List) {
      outList(p);
      return;
    }
    if (s.kind == Kind::Unsupported || s.kind == Kind::Void) {
      fail(s.reason.empty() ? "an out argument of type '" + p.type.name + "'" : s.reason);
      return;
    }
    if (cell.empty()) {
      fail("an out argument without a C type");
      return;
    }
    // The file says the callee allocates the record, while its C type gives
    // the caller's structure to fill (g_flags_complete_type_info's GTypeInfo*):
    // no cell holds the pointer the result would be read from.
    if (s.kind == Kind::Record && !Types::isPointerValue(s.qualified) && cell.back() != '*') {
      fail("an out record the callee allocates whose C type is a structure to fill");
      return;
    }
    statements_.push_back(cell + " " + cName + "{};");
    cArgs_.push_back("&" + cName);
    if (Irregular::among(departures_.outEmptyWhenFalse, p.name)) {
      emptyWhenFalse(p, s, cName);
      return;
    }
    const bool optional = (p.nullable && !Irregular::among(departures_.outAlwaysWritten, p.name)) ||
                          Irregular::among(departures_.outMayBeUnset, p.name);
    addResult(s, p.transfer, optional, cName);
  }

  // A plain text GTK leaves NULL when it answers false: the empty text then.
  void emptyWhenFalse(const Parameter& p, const Shape& s, const std::string& c) {
    if (s.kind != Kind::Text || p.nullable || c_.result.type.name != "gboolean" || c_.throws) {
      fail("an out value empty when the call answers false that is no plain text beside a truth value");
      return;
    }
    if (p.transfer != Transfer::None) {
      adoptions_.push_back("const std::unique_ptr<char, void (*)(gpointer)> " + Locals::derived("owned", c) + "(" +
                           "(char*)(" + c + "), ::g_free);");
    }
    statements_after_.push_back(std::string("if (") + Locals::result + " != 0) " + nullCheck(c));
    results_.push_back({"std::string", c + " ? std::string((const char*)(" + c + ")) : std::string()"});
  }

  void inOutParameter(const Parameter& p) {
    const Shape s = shape(p.type);
    const std::string name = argument(p);
    const std::string cName = local(p);
    const std::string cell = dereferenced(p.type.cType);
    if (cell.empty()) {
      fail("an in-out argument without a C type");
      return;
    }
    switch (s.kind) {
      case Kind::Bool:
      case Kind::Scalar:
        params_.push_back(s.cpp + " " + name);
        statements_.push_back(cell + " " + cName + " = " + castTo(cell, s.kind == Kind::Bool ? name + " ? TRUE : FALSE" : name) + ";");
        break;
      case Kind::Enum:
        params_.push_back(s.cpp + " " + name);
        statements_.push_back(cell + " " + cName + " = " + castTo(cell, name + ".fromEnum()") + ";");
        break;
      case Kind::Object:
        if (p.transfer != Transfer::None) {
          fail("an in-out object GTK takes over");
          return;
        }
        params_.push_back(cppParameterType(s, true) + " " + name);
        statements_.push_back(cell + " " + cName + " = " + name + " ? " +
                              castTo(cell, "Lumo::Base::unsafeManagedPtrCastPtr(*" + name + ")") + " : nullptr;");
        addResult(s, Transfer::None, true, cName);
        cArgs_.push_back("&" + cName);
        return;
      default: fail(s.reason.empty() ? "an in-out argument of type '" + p.type.name + "'" : s.reason); return;
    }
    cArgs_.push_back("&" + cName);
    addResult(s, Transfer::None, false, cName);
  }

  void callerAllocated(const Parameter& p, const Shape& s) {
    const std::string cName = local(p);
    const std::string wrapper = Locals::of("out", argument(p));
    if (s.qualified == "GObject.Value") {
      // The runtime's GValue holds its C value in place: GTK fills it there,
      // typed first where GTK converts into the value's type.
      const std::string maker = applied(withArguments(departures_.filledValue), Text::quote(op_.name));
      if (!maker.empty()) {
        headers_.insert("Lumo/Gtk/StyleValues.hpp");
        statements_.push_back(s.cpp + " " + wrapper + " = " + maker + ";");
      } else {
        statements_.push_back(s.cpp + " " + wrapper + ";");
      }
      cArgs_.push_back(wrapper + ".cValue()");
      results_.push_back({s.cpp, "std::move(" + wrapper + ")"});
      return;
    }
    // The wrapper owns the record from the start, so every path frees it.
    if (const std::string make = ownAllocation(s.entity); !make.empty()) {
      statements_.push_back("const " + s.cpp + " " + wrapper + " = Lumo::Base::wrapBoxed<" + s.cpp + ">(::" + make +
                            "());");
    } else if (s.holding == Types::Holding::Boxed) {
      statements_.push_back("const " + s.cpp + " " + wrapper + " = Lumo::Base::wrapBoxed<" + s.cpp +
                            ">(Lumo::Base::callocBoxedBytes<" + s.cpp + ">());");
    } else if (s.holding == Types::Holding::Plain) {
      statements_.push_back("const " + s.cpp + " " + wrapper + " = Lumo::Base::wrapPtr<" + s.cpp + ">(" + s.cpp +
                            "::zeroAllocation());");
    } else {
      fail("a caller-allocated opaque record");
      return;
    }
    cArgs_.push_back(castTo(p.type.cType, "Lumo::Base::unsafeManagedPtrCastPtr(" + wrapper + ")"));
    const bool optional = departures_.optionalCallerAllocated == p.name;
    results_.push_back({optional ? optionalOf(s.cpp) : s.cpp, wrapper});
  }

  // The constructor of a reference-counted record (one with a ref method)
  // that takes no arguments: a zero-filled block would hold a count of 0,
  // so such a record is made by its own allocation. Empty for other records.
  static std::string ownAllocation(const EntityRef* entity) {
    if (!entity || entity->kind != EntityRef::Kind::Record) return "";
    const Record& record = entity->record();
    const auto isRef = [](const Callable& m) { return m.name == "ref" && m.parameters.empty(); };
    if (std::none_of(record.methods.begin(), record.methods.end(), isRef)) return "";
    for (const Callable& constructor : record.constructors) {
      if (constructor.parameters.empty() && constructor.result.transfer == Transfer::Full) return constructor.cIdentifier;
    }
    return "";
  }

  // A list GTK writes into a cell: its cells (and elements, as the transfer
  // says) are released once read.
  void outList(const Parameter& p) {
    const std::string cName = local(p);
    const std::string cell = dereferenced(p.type.cType);
    if (cell.empty()) {
      fail("an out list without a C type");
      return;
    }
    statements_.push_back(cell + " " + cName + " = nullptr;");
    cArgs_.push_back("&" + cName);
    const std::string out = Locals::of("values", argument(p));
    const std::string type = readList(p.type, p.transfer, cName, out);
    if (!type.empty()) results_.push_back({type, "std::move(" + out + ")"});
  }

  void outArray(const Parameter& p) {
    const TypeRef& t = p.type;
    const std::string cName = local(p);
    const std::string cell = dereferenced(t.cType);
    if (cell.empty() || t.elements.empty()) {
      fail("an out array without a C type");
      return;
    }
    statements_.push_back(cell + " " + cName + " = nullptr;");
    cArgs_.push_back("&" + cName);
    pendingArrays_.push_back({&p, cName});
    results_.push_back({"", ""});  // filled once the lengths are known
    pendingSlots_.push_back(results_.size() - 1);
  }

  // ---- results

  struct Result {
    std::string type;
    std::string value;
  };

  // Converts a C value (a result or an out cell) to its C++ form.
  void addResult(const Shape& s, Transfer transfer, bool nullable, const std::string& c) {
    std::string type;
    std::string value;
    switch (s.kind) {
      case Kind::Bool:
        type = "bool";
        value = c + " != 0";
        break;
      case Kind::Scalar:
        type = s.cpp;
        value = "static_cast<" + s.cpp + ">(" + c + ")";
        break;
      case Kind::Character:
        type = s.cpp;
        value = "Lumo::Base::unicharToChar(" + Text::quote(op_.name) + ", static_cast<std::uint32_t>(" + c + "))";
        break;
      case Kind::Enum:
        type = s.cpp;
        value = s.cpp + "::toEnum(static_cast<std::int32_t>(" + c + "))";
        break;
      case Kind::Flags:
        type = "std::vector<" + s.cpp + ">";
        value = "Lumo::Base::wordToGFlags<" + s.cpp + ">(static_cast<::guint>(" + c + "))";
        break;
      case Kind::Text: {
        if (transfer != Transfer::None) {
          // A C cast: some texts come as guchar* (gtk_selection_data_get_text).
          adoptions_.push_back("const std::unique_ptr<char, void (*)(gpointer)> " + Locals::derived("owned", c) + "(" +
                               "(char*)(" + c + "), ::g_free);");
        }
        type = nullable ? "std::optional<std::string>" : "std::string";
        if (nullable) {
          value = c + " ? std::optional<std::string>((const char*)(" + c + ")) : std::nullopt";
        } else {
          check(c);
          value = "std::string((const char*)(" + c + "))";
        }
        break;
      }
      case Kind::Pointer:
        type = "gpointer";
        value = "static_cast<gpointer>(" + c + ")";
        break;
      case Kind::Runtime: {
        const std::string& make = transfer == Transfer::None ? s.runtime->borrowed : s.runtime->adopted;
        if (make.empty()) {
          fail("a " + s.qualified + " handed over");
          return;
        }
        type = nullable ? optionalOf(s.cpp) : s.cpp;
        value = adopt(s.cpp, applied(make, "(" + s.runtime->cType + "*)(" + c + ")"), nullable, c);
        break;
      }
      case Kind::Object:
      case Kind::Record: {
        heldWidgetResult_ = answersHeldWidget(s, transfer);
        const std::string make = heldWidgetResult_ ? "Lumo::Base::refObject<" + s.cpp + ">" : wrapping(s, transfer);
        if (make.empty()) return;
        type = nullable ? optionalOf(s.cpp) : s.cpp;
        value = adopt(s.cpp, make + "((" + s.cpp + "::CType*)(" + c + "))", nullable, c);
        break;
      }
      default: fail(s.reason.empty() ? "a result of this type" : s.reason); return;
    }
    results_.push_back({type, value});
  }

  // Takes the C value `c` into its wrapper `wrapped<c>`, made by `make`, and
  // gives the expression of the result. An optional one is adopted at once;
  // a plain one has its NULL check first. Every adoption that cannot fail
  // comes before the first check, so a failing check releases what GTK
  // handed over.
  std::string adopt(const std::string& cpp, const std::string& make, bool nullable, const std::string& c) {
    const std::string wrapper = Locals::derived("wrapped", c);
    if (nullable) {
      adoptions_.push_back(optionalOf(cpp) + " " + wrapper + " = " + c + " ? " + optionalOf(cpp) + "(" + make +
                           ") : std::nullopt;");
    } else {
      checkedAdoptions_.push_back(nullCheck(c));
      checkedAdoptions_.push_back(cpp + " " + wrapper + " = " + make + ";");
    }
    return "std::move(" + wrapper + ")";
  }

  // A local returned on its own is moved implicitly; an explicit move would
  // prevent copy elision.
  static std::string returnedAlone(const std::string& value) {
    const std::string move = "std::move(";
    if (value.rfind(move, 0) == 0 && value.back() == ')' && value[move.size()] != '*') {
      return value.substr(move.size(), value.size() - move.size() - 1);
    }
    return value;
  }

  std::string wrapping(const Shape& s, Transfer transfer) {
    const bool owned = transfer != Transfer::None;
    // The runtime's GValue holds its C value in place: a copy, or the block's
    // value taken over.
    if (s.qualified == "GObject.Value") return owned ? "Lumo::Base::wrapGValuePtr" : "Lumo::Base::newGValueFromPtr";
    switch (s.holding) {
      case Types::Holding::Object:
      case Types::Holding::Interface:
        return owned ? "Lumo::Base::wrapObject<" + s.cpp + ">" : "Lumo::Base::newObject<" + s.cpp + ">";
      case Types::Holding::Boxed:
        return owned ? "Lumo::Base::wrapBoxed<" + s.cpp + ">" : "Lumo::Base::newBoxed<" + s.cpp + ">";
      case Types::Holding::Plain:
        if (owned) return "Lumo::Base::wrapPtr<" + s.cpp + ">";
        return departuresOfType(s.entity).keptByGtk ? "Lumo::Base::viewPtr<" + s.cpp + ">"
                                                    : "Lumo::Base::newPtr<" + s.cpp + ">";
      case Types::Holding::Opaque:
      case Types::Holding::PlainInterface:
        if (owned) {
          fail("an opaque record handed over");
          return "";
        }
        return "Lumo::Base::viewPtr<" + s.cpp + ">";
      default: fail("a result of an unbound type"); return "";
    }
  }

  void check(const std::string& c) { statements_after_.push_back(nullCheck(c)); }

  // The NULL check of the C value `c`. On a receiver GTK may have destroyed
  // (an object of GTK's own, whose guards the library has), the failure says
  // so where it was. A result the table keeps as a failure says how to ask
  // first.
  std::string nullCheck(const std::string& c) {
    const bool objectReceiver = op_.role == Role::Method && c_.instance && c_.instance->type.entity() &&
                                (Types::holdingOf(*c_.instance->type.entity()) == Types::Holding::Object ||
                                 Types::holdingOf(*c_.instance->type.entity()) == Types::Holding::Interface);
    const bool gtkReceiver = !op_.owner.empty() && Types::namespaceOf(op_.owner) == "Gtk";
    const std::string answer =
        c == Locals::result && !departures_.resultNullFails.empty() ? ", " + Text::quote(departures_.resultNullFails) : "";
    if (!objectReceiver || !gtkReceiver) {
      return "Lumo::Base::checkUnexpectedReturnNULL(" + Text::quote(op_.name) + ", " + c + answer + ");";
    }
    headers_.insert(Guards::header);
    return "Guards::checkResultOn(" + Text::quote(op_.name) + ", Guards::pointerOf<::GObject>(self), " + c + answer +
           ");";
  }

  void result() {
    const Parameter& r = c_.result;
    if (op_.role == Role::Constructor) {
      Shape s;
      s.kind = Kind::Object;
      s.qualified = op_.owner;
      s.cpp = Types::cppName(op_.owner);
      s.holding = Types::holdingOf(*op_.ownerEntity);
      types_.insert(op_.ownerEntity);
      hasResult_ = true;
      addResultFront(s, r.transfer, Irregular::resultOptional(c_));
      return;
    }
    const Shape s = shape(r.type);
    if (pointsBeyondItsType(s, r.type)) return;
    resultKind_ = s.kind;
    // A GError says what a boolean result would: the call returns nothing (or its out values).
    if (s.kind == Kind::Void || (c_.throws && r.type.name == "gboolean")) {
      finishArrays();
      return;
    }
    hasResult_ = true;
    if (s.kind == Kind::Array) {
      resultArray();
    } else if (s.kind == Kind::List) {
      resultList();
    } else if (s.kind == Kind::Unsupported) {
      fail(s.reason.empty() ? "a result of type '" + r.type.name + "'" : s.reason);
    } else {
      addResultFront(s, Guards::lendsResult(c_.cIdentifier) ? Transfer::None : r.transfer, Irregular::resultOptional(c_));
    }
    finishArrays();
  }

  // The C result comes first among the results.
  void addResultFront(const Shape& s, Transfer transfer, bool nullable) {
    std::vector<Result> outs = std::move(results_);
    results_.clear();
    addResult(s, transfer, nullable, Locals::result);
    shiftSlots(results_.size());
    for (Result& r : outs) results_.push_back(std::move(r));
  }

  void shiftSlots(std::size_t by) {
    for (std::size_t& slot : pendingSlots_) slot += by;
  }

  // How one element of a C array or list becomes a C++ value.
  struct ElementConversion {
    std::string type;         // the C++ element type
    std::string convert;      // of `element`
    std::string freeElement;  // releases what the conversion copied, for owned elements
    bool byAddress = false;   // records end to end: `element` is the address of one
  };

  // `transfer` says whether the elements are the caller's (Full); `pointers`
  // whether the container holds pointers to records or the records themselves.
  std::optional<ElementConversion> elementConversion(const TypeRef& element, Transfer transfer, bool pointers) {
    const Shape e = shape(element);
    const bool owned = transfer == Transfer::Full;
    ElementConversion out;
    out.type = e.cpp;
    switch (e.kind) {
      case Kind::Text:
        out.type = "std::string";
        out.convert = "std::string(static_cast<const char*>(element))";
        if (owned) out.freeElement = "::g_free(element);";
        return out;
      case Kind::Scalar:
        out.convert = "static_cast<" + e.cpp + ">(element)";
        return out;
      case Kind::Object: {
        const std::string make = owned ? "Lumo::Base::wrapObject<" : "Lumo::Base::newObject<";
        out.convert = make + e.cpp + ">((" + e.cpp + "::CType*)(element))";
        return out;
      }
      case Kind::Runtime: {
        const std::string& make = owned ? e.runtime->adopted : e.runtime->borrowed;
        if (make.empty()) break;
        out.convert = applied(make, "(" + e.runtime->cType + "*)(element)");
        return out;
      }
      case Kind::Record: {
        if (!pointers && !Types::isPointerValue(e.qualified)) {
          // Structures end to end in GTK's block: each is copied out of it.
          if (e.holding == Types::Holding::Opaque) break;
          const std::string make = wrapping(e, Transfer::None);
          if (make.empty()) return std::nullopt;
          out.convert = make + "(element)";
          out.byAddress = true;
          return out;
        }
        const std::string make = wrapping(e, owned ? Transfer::Full : Transfer::None);
        if (make.empty()) return std::nullopt;
        out.convert = make + "((" + e.cpp + "::CType*)(element))";
        return out;
      }
      default: break;
    }
    fail(e.reason.empty() ? "elements of '" + element.name + "'" : e.reason);
    return std::nullopt;
  }

  // Whether a C array of this C type holds pointers ("GtkWidget**") rather
  // than the structures themselves ("GdkColor*").
  static bool holdsPointers(const std::string& arrayC) {
    const auto last = arrayC.find_last_not_of(" *");
    return last != std::string::npos && std::count(arrayC.begin() + last, arrayC.end(), '*') >= 2;
  }

  // The C array `c` as its elements are indexed: one the C side types as an
  // untyped pointer ("gpointer*" for a block of guint8) through a pointer to
  // its numbers; empty where its elements have no C type to index by.
  std::string typedBlock(const TypeRef& t, const std::string& c, const std::string& arrayC) {
    std::string type = arrayC.rfind("const ", 0) == 0 ? arrayC.substr(6) : arrayC;
    if (type.rfind("::", 0) == 0) type = type.substr(2);
    if (type != "gpointer" && type != "gconstpointer" && type != "void*") return c;
    const std::string& element = t.element().name;
    if (scalarTypes().count(element) == 0) {
      fail("an array of '" + element + "' given as an untyped pointer");
      return "";
    }
    return "static_cast<const ::" + element + "*>(" + c + ")";
  }

  // What a NULL C array reads as.
  enum class NullArray {
    Absent,   // an optional list: the GIR says GTK may give NULL
    Failure,  // GTK gives NULL only when it fails: reported naming the operation
    // An out array GTK counts in a cell of its own. GLib allocates no block
    // for none, and GTK answers "no" with NULL and a count of none or less:
    // both are the empty list. NULL with elements counted is the failure.
    Counted,
  };

  // Statements reading a C array `c` of C type `arrayC` into the vector `out`
  // (an optional vector when NULL reads as absent).
  void readArray(const TypeRef& t, Transfer transfer, NullArray ifNull, const std::string& c,
                 const std::string& arrayC, const std::string& length, const std::string& out, std::string& type) {
    // Texts and objects are pointers: a C type that holds none ("gchar**"
    // for an out array, whose cell is a gchar*) is not that of this array.
    const Kind elementKind = shape(t.element()).kind;
    const bool untyped = arrayC.find("gpointer") != std::string::npos || arrayC.find("gconstpointer") != std::string::npos;
    const bool pointerBlock = std::count(arrayC.begin(), arrayC.end(), '*') + (untyped ? 1 : 0) >= 2;
    if ((elementKind == Kind::Text || elementKind == Kind::Object) && !arrayC.empty() && !pointerBlock) {
      fail("an array of pointers whose C type '" + arrayC + "' holds none");
      return;
    }
    const auto e = elementConversion(t.element(), transfer, holdsPointers(arrayC));
    if (!e) return;
    const std::string block = typedBlock(t, c, arrayC);
    if (block.empty()) return;
    const std::string vector = "std::vector<" + e->type + ">";
    std::vector<std::string> loop;
    const std::string present = ifNull == NullArray::Counted ? length + " > 0 && " : "";
    // The length may be an argument: the index is named apart from it.
    const std::string i = Locals::index;
    if (!length.empty()) {
      loop.push_back("for (std::size_t " + i + " = 0; " + present + i + " < static_cast<std::size_t>(" + length + "); ++" +
                     i + ") {");
    } else {
      loop.push_back("for (std::size_t " + i + " = 0; " + present + block + "[" + i + "]; ++" + i + ") {");
    }
    const std::string into = ifNull == NullArray::Absent ? out + "->" : out + ".";
    loop.push_back(std::string("  auto") + (e->byAddress ? "* element = &" : " element = ") + block + "[" + i + "];");
    loop.push_back("  " + into + "push_back(" + e->convert + ");");
    if (!e->freeElement.empty()) loop.push_back("  " + e->freeElement);
    loop.push_back("}");
    if (transfer != Transfer::None) loop.push_back("::g_free(" + c + ");");
    if (ifNull == NullArray::Failure) check(c);
    if (ifNull == NullArray::Counted) {
      const std::string unset = withArguments(departures_.unsetResultCondition);
      statements_after_.push_back("if (" + length + " > 0" + (unset.empty() ? "" : " || " + unset) +
                                  ") Lumo::Base::checkUnexpectedReturnNULL(" + Text::quote(op_.name) + ", " + c + ");");
    }
    if (ifNull == NullArray::Absent) {
      type = optionalOf(vector);
      statements_after_.push_back(type + " " + out + ";");
      statements_after_.push_back("if (" + c + " != nullptr) {");
      statements_after_.push_back("  " + out + ".emplace();");
      for (const std::string& line : loop) statements_after_.push_back("  " + line);
      statements_after_.push_back("}");
      return;
    }
    type = vector;
    statements_after_.push_back(type + " " + out + ";");
    for (const std::string& line : loop) statements_after_.push_back(line);
  }

  // Statements reading a GPtrArray `c` into the vector `out`. The elements
  // are taken out without the array's own element release, so whether GTK
  // gave the array one or not, an owned element's reference passes to its
  // wrapper exactly once.
  void readPointerArray(const TypeRef& t, Transfer transfer, bool nullable, const std::string& c,
                        const std::string& out, std::string& type) {
    const auto e = elementConversion(t.element(), transfer, true);
    if (!e || !e->freeElement.empty()) {
      if (reason_.empty()) fail("a GLib.PtrArray of '" + t.element().name + "'");
      return;
    }
    type = "std::vector<" + e->type + ">";
    std::vector<std::string> lines;
    if (transfer == Transfer::Full) {
      const std::string count = Locals::count;
      const std::string elements = Locals::elements;
      lines.push_back("::gsize " + count + " = 0;");
      lines.push_back("const std::unique_ptr<gpointer, void (*)(gpointer)> " + elements + "(::g_ptr_array_steal(" + c +
                      ", &" + count + "), ::g_free);");
      lines.push_back("::g_ptr_array_unref(" + c + ");");
      lines.push_back("for (::gsize i = 0; i < " + count + "; ++i) {");
      lines.push_back("  auto element = " + elements + ".get()[i];");
    } else {
      lines.push_back("for (::guint i = 0; i < " + c + "->len; ++i) {");
      lines.push_back("  auto element = " + c + "->pdata[i];");
    }
    lines.push_back("  " + out + ".push_back(" + e->convert + ");");
    lines.push_back("}");
    if (transfer == Transfer::Container) lines.push_back("::g_ptr_array_unref(" + c + ");");
    statements_after_.push_back(type + " " + out + ";");
    if (nullable) statements_after_.push_back("if (" + c + " != nullptr) {");
    for (const std::string& line : lines) statements_after_.push_back((nullable ? "  " : "") + line);
    if (nullable) statements_after_.push_back("}");
  }

  std::string lengthOf(const TypeRef& t) {
    if (t.lengthIndex < 0) return "";
    auto cell = lengthCells_.find(t.lengthIndex);
    if (cell != lengthCells_.end()) return cell->second;
    if (t.lengthIndex < static_cast<int>(c_.parameters.size())) {
      const Parameter& p = c_.parameters[t.lengthIndex];
      if (p.direction == Direction::In) return argument(p);
    }
    fail("an array whose length is not known");
    return "";
  }

  void resultArray() {
    const TypeRef& t = c_.result.type;
    const bool optional = Irregular::resultOptional(c_);
    std::string type;
    if (t.name == "GLib.PtrArray" && !t.elements.empty()) {
      const bool mayBeNull = optional || departures_.nullArrayIsEmpty;
      if (!mayBeNull) check(Locals::result);
      readPointerArray(t, c_.result.transfer, mayBeNull, Locals::result, Locals::resultList, type);
    } else {
      if (t.elements.empty() || (!t.zeroTerminated && t.lengthIndex < 0)) {
        fail("a result array of unknown length");
        return;
      }
      // A terminated array is read up to its end marker; the length GTK
      // writes beside it is a result of its own.
      const std::string length = t.zeroTerminated ? "" : lengthOf(t);
      const bool mayBeEmpty = !length.empty() && departures_.countedResultMayBeEmpty;
      const NullArray ifNull = optional ? NullArray::Absent
                               : mayBeEmpty       ? NullArray::Counted
                                                  : NullArray::Failure;
      readArray(t, c_.result.transfer, ifNull, Locals::result, t.cType, length, Locals::resultList, type);
    }
    if (!reason_.empty()) return;
    std::vector<Result> outs = std::move(results_);
    results_.clear();
    results_.push_back({type, "std::move(" + std::string(Locals::resultList) + ")"});
    shiftSlots(1);
    for (Result& r : outs) results_.push_back(std::move(r));
  }

  void finishArrays() {
    for (std::size_t i = 0; i < pendingArrays_.size(); ++i) {
      const Parameter& p = *pendingArrays_[i].first;
      const std::string& c = pendingArrays_[i].second;
      if (!p.type.zeroTerminated && p.type.lengthIndex < 0) {
        fail("an out array of unknown length");
        return;
      }
      std::string type;
      const std::string out = Locals::of("values", argument(p));
      const std::string length = lengthOf(p.type);
      // An out argument's allow-none lets the caller pass no cell; only its
      // nullable mark says GTK may leave the array NULL.
      const bool nullable = p.nullable && !p.optional;
      const NullArray ifNull = nullable         ? NullArray::Absent
                               : length.empty() ? NullArray::Failure
                                                : NullArray::Counted;
      readArray(p.type, p.transfer, ifNull, c, dereferenced(p.type.cType), length, out, type);
      results_[pendingSlots_[i]] = {type, "std::move(" + out + ")"};
    }
  }

  void resultList() {
    const std::string type = readList(c_.result.type, c_.result.transfer, Locals::result, Locals::resultList);
    if (type.empty()) return;
    std::vector<Result> outs = std::move(results_);
    results_.clear();
    results_.push_back({type, "std::move(" + std::string(Locals::resultList) + ")"});
    shiftSlots(1);
    for (Result& r : outs) results_.push_back(std::move(r));
  }

  // Statements reading the GList or GSList `c` into the vector `out`; gives
  // the vector's type, or nothing when the elements cannot be converted.
  std::string readList(const TypeRef& t, Transfer transfer, const std::string& c, const std::string& out) {
    if (t.elements.empty()) {
      fail("a list of unknown elements");
      return "";
    }
    const auto e = elementConversion(t.element(), transfer, true);
    if (!e) return "";
    const bool nullElements = departures_.listHoldsNull;
    const std::string elementType = nullElements ? optionalOf(e->type) : e->type;
    const std::string convert =
        nullElements ? "element ? " + elementType + "(" + e->convert + ") : std::nullopt" : e->convert;
    const std::string type = "std::vector<" + elementType + ">";
    const bool singly = t.name == "GLib.SList";
    const std::string cellType = singly ? "::GSList*" : "::GList*";
    statements_after_.push_back(type + " " + out + ";");
    // One allocation for the whole list: walking the cells twice costs less than regrowing.
    statements_after_.push_back(out + ".reserve(" + (singly ? "::g_slist_length" : "::g_list_length") + "(const_cast<" +
                                cellType + ">(" + c + ")));");
    statements_after_.push_back("for (auto* cell = " + c + "; cell != nullptr; cell = cell->next) {");
    statements_after_.push_back("  auto element = cell->data;");
    statements_after_.push_back("  " + out + ".push_back(" + convert + ");");
    if (!e->freeElement.empty()) statements_after_.push_back("  " + e->freeElement);
    statements_after_.push_back("}");
    if (transfer != Transfer::None) {
      statements_after_.push_back(std::string(singly ? "::g_slist_free" : "::g_list_free") + "(" + c + ");");
    }
    return type;
  }

  // ---- assembling

  static std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const std::string& part : parts) {
      if (!out.empty()) out += separator;
      out += part;
    }
    return out;
  }

  std::string returnType() const {
    if (results_.empty()) return "void";
    if (results_.size() == 1) return results_[0].type;
    std::vector<std::string> types;
    for (const Result& r : results_) types.push_back(r.type);
    return "std::tuple<" + join(types, ", ") + ">";
  }

  std::string body() const {
    std::ostringstream out;
    out << "  static constexpr Lumo::Base::CallSite " << Locals::site << "{" << Text::quote(op_.name) << ", "
        << Text::quote(op_.unit) << ", " << Text::quote(op_.sitePath) << ", @LINE@, 3};\n";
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

  const Model& model_;
  const Operation& op_;
  const Callable& c_;
  const Irregular::Departures& departures_;  // where GTK does what its GIR does not say
  const Available& available_;
  std::set<int> hidden_;
  std::set<int> checkedByLength_;  // texts whose length check is their check
  std::string selfPointer_ = "Lumo::Base::unsafeManagedPtrCastPtr(self)";  // the receiver's C pointer
  std::map<int, std::string> lengthCells_;
  std::map<int, std::string> callbackArguments_;  // user data and destroy notify of callback arguments
  std::vector<std::pair<const Parameter*, std::string>> pendingArrays_;
  std::vector<std::size_t> pendingSlots_;
  std::vector<std::string> params_;
  std::vector<std::string> statements_;
  std::vector<std::string> cArgs_;
  std::vector<std::string> adoptions_;  // results and cells taken into RAII owners, before any check
  std::vector<std::string> checkedAdoptions_;  // NULL checks, each followed by its wrapper
  std::vector<std::string> statements_after_;
  std::vector<std::string> guardNotes_;  // after the call: what later guards look at
  std::string replacement_;              // the guard called in place of GTK's function, if any
  std::vector<Result> results_;
  EntitySet types_;
  std::set<std::string> headers_;
  bool hasResult_ = false;
  Kind resultKind_ = Kind::Void;
  bool frameless_ = false;  // written without a call-chain frame
  bool heldWidgetResult_ = false;  // the result is a widget the receiver lends (answersHeldWidget)
  std::string reason_;
};

}  // namespace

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

// The in arguments of the forward marshalling: each C++ argument converted
// to the C argument GTK is given, and the C arguments the signature leaves
// out (lengths, user data, destroy notifies).
#include <sstream>
#include <string>
#include <variant>

#include "CallbackMarshal.hpp"
#include "Locals.hpp"
#include "MarshalBinder.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

// The element count of an in-array argument; an absent one counts 0.
std::string Binder::sizeOf(const Parameter& array) {
  const std::string name = argument(array);
  return array.nullable ? name + " ? " + name + "->size() : 0" : name + ".size()";
}

// Arguments the C++ signature leaves out: lengths, user data, destroy
// notifies.
void Binder::hidden() {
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
bool Binder::callbackWithUserData(const TypeRef& t) const {
  const EntityRef* entity = t.entity();
  if (!entity || entity->kind != EntityRef::Kind::Callback) return false;
  for (const Parameter& p : entity->callback().parameters) {
    if (p.closure >= 0) return true;
  }
  return false;
}

// A receiver GTK accepts as NULL (a window's group: the default one) is optional.
void Binder::instance() {
  const Parameter& self = *c_.instance;
  types_.insert(op_.ownerEntity);
  const std::string owner = Types::cppName(op_.owner);
  if (self.nullable) {
    params_.push_back("const std::optional<" + owner + ">& self");
    selfPointer_ = "self ? Lumo::Base::unsafeManagedPtrCastPtr(*self) : nullptr";
  } else {
    params_.push_back("const " + owner + "& self");
  }
  // The receiver of a widget's destruction is read as the destruction mark
  // reads it: a widget no one knows yet is marked as it is handed over.
  if (c_.cIdentifier == "gtk_widget_destroy") selfPointer_ = "Guards::destroyedReceiver(self)";
  cArgs_.push_back(castTo(self.type.cType, selfPointer_));
}

// The C pointer of a wrapper argument, with the reference or copy GTK
// takes when the argument's transfer is full.
std::string Binder::pointerOf(const Shape& s, const Parameter& p, const std::string& wrapper) {
  const bool lent = s.kind == Kind::Object && p.transfer == Transfer::None && c_.instance && !c_.instance->nullable &&
                    Guards::lodges(c_.cIdentifier, p.name);
  const std::string pointer = lent ? "Guards::lodgedPointerOf(" + wrapper + ")"
                                   : "Lumo::Base::unsafeManagedPtrCastPtr(" + wrapper + ")";
  if (p.transfer == Transfer::None || departures_.refsObject) return pointer;
  if (s.kind == Kind::Object) return "g_object_ref(" + pointer + ")";  // a macro
  if (s.holding == Types::Holding::Boxed) return "::g_boxed_copy(" + s.cpp + "::gtypeLookup(), " + pointer + ")";
  if (s.holding == Types::Holding::Plain) return s.cpp + "::duplicate(" + pointer + ")";
  fail("a record GTK takes over that cannot be copied");
  return pointer;
}

void Binder::parameter(std::size_t index) {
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
void Binder::lengthOrHidden(std::size_t index) {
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

void Binder::lengthCell(const Parameter& p) {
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
bool Binder::pointsBeyondItsType(const Shape& s, const TypeRef& t) {
  const bool scalar = s.kind == Kind::Bool || s.kind == Kind::Scalar || s.kind == Kind::Character;
  if (!scalar || t.cType.find('*') == std::string::npos) return false;
  fail("a value the file gives the type '" + t.name + "', which C gives as the pointer '" + t.cType + "'");
  return true;
}

void Binder::inParameter(const Parameter& p) {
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
void Binder::inCallback(const Parameter& p) {
  auto forward = CallbackMarshal::forwardCallback(c_, op_.name, p, argument(p), selfPointer_);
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
std::string Binder::textCopy(const Parameter& p, const std::string& name, const std::string& cName) {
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
std::string Binder::textElement(const TypeRef& element, const std::string& text) {
  if (model_.resolveAlias(element).name != "utf8") return text + ".c_str()";
  return "Lumo::Base::textPointer(" + Text::quote(op_.name) + ", " + text + ")";
}

std::string Binder::transferText(const Parameter& p, const std::string& pointer) {
  if (p.transfer == Transfer::None) return castTo(p.type.cType, pointer);
  return castTo(p.type.cType, "::g_strdup(" + pointer + ")");
}

void Binder::inArray(const Parameter& p) {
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

void Binder::inList(const Parameter& p) {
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

}  // namespace LumoGen::Marshal

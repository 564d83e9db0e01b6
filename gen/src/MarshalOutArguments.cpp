// The out and in-out arguments of the forward marshalling: the cells GTK
// writes, and the records and values it fills in place, read back as results.
#include <algorithm>
#include <string>

#include "Irregular.hpp"
#include "Locals.hpp"
#include "MarshalBinder.hpp"
#include "Text.hpp"
#include "Types.hpp"

namespace LumoGen::Marshal {

void Binder::outParameter(const Parameter& p) {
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
void Binder::emptyWhenFalse(const Parameter& p, const Shape& s, const std::string& c) {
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

void Binder::inOutParameter(const Parameter& p) {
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

void Binder::callerAllocated(const Parameter& p, const Shape& s) {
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
    statements_.push_back("const " + s.cpp + " " + wrapper + " = Lumo::Base::callerRecord<" + s.cpp + ">();");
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
std::string Binder::ownAllocation(const EntityRef* entity) {
  if (!entity || entity->kind != EntityRef::Kind::Record) return "";
  const Record& record = entity->record();
  if (!Types::isReferenceCounted(record)) return "";
  for (const Callable& constructor : record.constructors) {
    if (constructor.parameters.empty() && constructor.result.transfer == Transfer::Full) return constructor.cIdentifier;
  }
  return "";
}

// A list GTK writes into a cell: its cells (and elements, as the transfer
// says) are released once read.
void Binder::outList(const Parameter& p) {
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

void Binder::outArray(const Parameter& p) {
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

}  // namespace LumoGen::Marshal

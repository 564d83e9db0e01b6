// The forward direction of a callback shape: a C++ caller of a C pointer of
// that shape, which converts its arguments to C, calls the pointer and
// converts what it gives back.
#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CallbackConversions.hpp"
#include "CallbackMarshal.hpp"
#include "Locals.hpp"
#include "Naming.hpp"
#include "Text.hpp"

namespace LumoGen::CallbackMarshal {

// Writes, as text, the parts of a generated C++ function that calls a C function pointer: its
// parameters, its result type and its body. The body is made in one walk over the arguments, which
// gathers conversion statements and the C call's arguments in order; then come the function
// pointers, the call, the releases and the conversion of what came back. The parameter list and
// the body must agree: Hidden, Out and Error arguments get no parameter, so the body has to supply
// them itself. Result type and body share one test for a trailing error argument, which drops the
// C result.
std::string Shape::callerParameters() const {
  std::string out;
  for (const Argument& a : arguments) {
    std::string type;
    switch (a.role) {
      case Argument::Role::Value:
        // Text comes in as a view, which need not end in a zero byte, so callerBody makes a string
        // from it and gives C that string's pointer.
        if (a.value.kind == Kind::Text) {
          type = a.value.nullable ? "std::optional<std::string_view>" : "std::string_view";
        } else {
          type = handlerParameterType(a.value);
        }
        break;
      // Taken by value: the caller's variable is not written to, and the changed value comes back
      // among the returned ones.
      case Argument::Role::InOut:
        type = valueType(a.value);
        break;
      case Argument::Role::UserData:
        type = "gpointer";
        break;
      default:
        continue;
    }
    // The comma leads even the first parameter, so this text has to follow a parameter already
    // written.
    out += ", " + type + " " + a.name;
  }
  return out;
}

namespace {
// Only the last argument counts as the error cell; the empty test comes first because back() needs
// an element.
bool throwsError(const Shape& s) {
  return !s.arguments.empty() && s.arguments.back().role == Argument::Role::Error;
}
}  // namespace

// A function that reports failure through a GError gives nothing else: its
// truth value is not looked at, the error alone decides.
std::string Shape::callerResultType() const { return throwsError(*this) ? "void" : handlerResultType(); }

// The text of function is put as it stands before the opening bracket, while operation only names
// the operation in checks and error messages. The statements come back without enclosing braces.
std::string Shape::callerBody(const std::string& function, const std::string& operation) const {
  std::ostringstream body;
  std::vector<std::string> after;  // statements once the call has returned
  std::vector<std::string> cArguments;
  // Function pointers are made once every other argument is converted: a
  // conversion that throws (a released wrapper) would leave one made before it.
  std::vector<std::string> pointers;
  // Settled before the walk, because an object argument may stand ahead of the function pointer
  // that changes how it must be written.
  const bool makesPointers = std::any_of(arguments.begin(), arguments.end(), [](const Argument& a) {
    return a.role == Argument::Role::Value && a.value.kind == Kind::FunctionPointer;
  });
  for (const Argument& a : arguments) {
    const ValueKind& v = a.value;
    // The locals made for the argument: named apart from every argument.
    const auto own = [&a](const char* what) { return Locals::of(what, a.name); };
    // Roles other than Value are finished here and go on to the next argument; only Value falls
    // out to the switch on kinds below.
    switch (a.role) {
      case Argument::Role::UserData:
        cArguments.push_back(a.name);
        continue;
      case Argument::Role::Hidden:
        if (a.lengthOf == -2) {
          // The length of the result's bytes, read after the call.
          body << v.cType << " " << own("cell") << "{};\n";
          // An array result finds this cell again by the same name, through the index in its
          // length field.
          cArguments.push_back("&" + own("cell"));
        } else if (a.optionalCell) {
          // The count cell is declared with its array.
          const Argument& array = arguments[a.lengthOf];
          // Only the address is named here. The whole call is written after the walk, so the count
          // may stand before its array in the argument list. An absent array gives a null count
          // pointer too.
          cArguments.push_back(array.value.nullable ? array.name + " ? &" + Locals::of("count", array.name) + " : nullptr"
                                                    : "&" + Locals::of("count", array.name));
        } else {
          // The length is not asked of the caller but read from the array. A nullable array
          // "items" with a guint length gives static_cast<guint>((items ? items->size() : 0)), so
          // an absent one counts as zero.
          const Argument& array = arguments[a.lengthOf];
          const std::string size = array.value.nullable ? "(" + array.name + " ? " + array.name + "->size() : 0)"
                                                        : array.name + ".size()";
          cArguments.push_back("static_cast<" + v.cType + ">(" + size + ")");
        }
        continue;
      case Argument::Role::Error:
        // This name is the parameter of the lambda that the finished call is wrapped in further
        // down.
        cArguments.push_back(Locals::error);
        continue;
      case Argument::Role::Out:
        if (a.callerAllocates && isGValue(v)) {
          // The runtime's GValue holds its C value in place: the function fills it there.
          body << "Lumo::Base::GValue " << own("cell") << ";\n";
          cArguments.push_back(own("cell") + ".cValue()");
          continue;
        }
        if (a.callerAllocates) {
          // A zero-filled structure, adopted by the result's wrapper.
          body << "auto* " << own("cell") << " = static_cast<" << v.cType << ">(g_malloc0(sizeof(::" << v.cStruct
               << ")));\n";
          cArguments.push_back(own("cell"));
          continue;
        }
        // The braces zero the cell, so reading it afterwards is defined even if the function
        // leaves it unset.
        body << v.cType << " " << own("cell") << "{};\n";
        cArguments.push_back("&" + own("cell"));
        continue;
      case Argument::Role::InOut:
        // The cell starts with the caller's value in its C type, and the same cell is read back
        // after the call.
        body << v.cType << " " << own("cell") << " = " << toC(v, a.name, v.cType) << ";\n";
        cArguments.push_back("&" + own("cell"));
        continue;
      case Argument::Role::Value:
        break;
    }
    switch (v.kind) {
      case Kind::Scalar:
        cArguments.push_back(a.name);
        break;
      // The converted expression goes straight into the call: a Boolean named "on" becomes on ?
      // TRUE : FALSE.
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
        cArguments.push_back(toC(v, a.name, v.cType));
        break;
      case Kind::Text:
        if (v.byteLength >= 0) {
          // A copy of the bytes as they are, for the length the caller gives.
          body << "const auto " << own("bytes") << " = Lumo::Base::bytesArgument(" << Text::quote(operation) << ", "
               << a.name << ", " << arguments[v.byteLength].name << ");\n";
          // The bytes are held in a named local so that the pointer stays valid throughout the
          // call; an empty holder becomes a null pointer.
          cArguments.push_back(own("bytes") + " ? reinterpret_cast<" + a.cType + ">(" + own("bytes") + "->c_str()) : nullptr");
        } else if (v.qualified == "utf8") {
          body << "const auto " << own("text") << " = Lumo::Base::textArgument(" << Text::quote(operation) << ", " << a.name
               << ");\n";
          cArguments.push_back(asGivenText(
              a.cType, v.nullable ? own("text") + " ? " + own("text") + "->c_str() : nullptr" : own("text") + ".c_str()"));
        } else if (v.nullable) {
          body << "const auto " << own("text") << " = " << a.name << " ? std::optional<std::string>(*" << a.name
               << ") : std::nullopt;\n";
          cArguments.push_back(asGivenText(a.cType, own("text") + " ? " + own("text") + "->c_str() : nullptr"));
        } else {
          body << "const std::string " << own("text") << "(" << a.name << ");\n";
          cArguments.push_back(asGivenText(a.cType, own("text") + ".c_str()"));
        }
        break;
      // The vector holds pointers only, so the caller's strings must stay unchanged during the
      // call. The closing null marks the end, and an empty list is thus one null cell, not a null
      // pointer.
      case Kind::TextArray:
        body << "std::vector<const ::gchar*> " << own("texts") << ";\n";
        body << "for (const std::string& text : " << a.name << ") " << own("texts") << ".push_back("
             << textElement(v.element ? *v.element : v, operation, "text") << ");\n";
        body << own("texts") << ".push_back(nullptr);\n";
        cArguments.push_back("const_cast<::gchar**>(" + own("texts") + ".data())");
        break;
      case Kind::Object:
      case Kind::LentRecord:
      case Kind::CopiedRecord: {
        // A nullable argument is an optional; the dereference is only reached behind the presence
        // test added below.
        const std::string value = v.nullable ? "*" + a.name : a.name;
        // The runtime's GError is an exception owning its C error.
        const std::string held =
            v.qualified == "GLib.Error" ? "(" + value + ").get()" : "Lumo::Base::unsafeManagedPtrCastPtr(" + value + ")";
        const std::string pointer = "reinterpret_cast<" + a.cType + ">(" + held + ")";
        const std::string converted = v.nullable ? a.name + " ? " + pointer + " : nullptr" : pointer;
        // Left inside the call, the cast would run after the function pointers are made, and a
        // throw from it would skip their release. As a local in the body it runs before them.
        if (makesPointers) {
          body << "const auto " << own("instance") << " = " << converted << ";\n";
          cArguments.push_back(own("instance"));
        } else {
          cArguments.push_back(converted);
        }
        break;
      }
      case Kind::Array: {
        const ValueKind& e = *v.element;
        const std::string value = v.nullable ? "*" + a.name : a.name;
        if (e.kind == Kind::Scalar) {
          // The caller's elements are the C block; an empty one is still no NULL.
          const std::string data = "Lumo::Base::callerBlock(" + value + ")";
          cArguments.push_back(v.nullable ? a.name + " ? " + data + " : nullptr" : data);
          break;
        }
        if (e.kind == Kind::Text) {
          // Cells over the caller's own texts: what the function rearranges is
          // its business, and nothing here needs freeing.
          const Argument& length = arguments[v.length];
          // The argument is tested as an optional here. Two texts give a count of 2 but three
          // cells, as the closing null is not counted. Count and array are locals of their own
          // because the function gets the address of both and may change them.
          body << length.value.cType << " " << own("count") << " = " << a.name << " ? static_cast<" << length.value.cType
               << ">(" << a.name << "->size()) : 0;\n";
          body << "std::vector<::gchar*> " << own("texts") << ";\n";
          body << "if (" << a.name << ") {\n";
          body << "  for (const std::string& text : *" << a.name << ") " << own("texts")
               << ".push_back(const_cast<::gchar*>(" << textElement(e, operation, "text") << "));\n";
          body << "  " << own("texts") << ".push_back(nullptr);\n}\n";
          body << "::gchar** " << own("array") << " = " << a.name << " ? " << own("texts") << ".data() : nullptr;\n";
          cArguments.push_back(a.name + " ? &" + own("array") + " : nullptr");
          break;
        }
        if (v.visibleLength) {
          // The count is the caller's own argument: it must say how many there are.
          const Argument& count = arguments[v.length];
          // A count of 3 with a list of 2 throws before the call, so C never reads past the block.
          // The test also precedes the making of function pointers.
          body << "if (" << count.name << " != " << a.name << ".size()) throw Lumo::Base::Error(\"dynamic_"
               << Naming::upperFirst(operation) << "\", \"" << count.name << " differs from the number of " << a.name
               << "\");\n";
        }
        // A block of the C elements, for the call's length.
        const std::string elementType = v.pointerElements ? e.cType : "::" + e.cStruct;
        body << "std::vector<" << elementType << "> " << own("block") << ";\n";
        // The test guards the whole loop, whose range would otherwise dereference an absent list.
        if (v.nullable) body << "if (" << a.name << ") ";
        body << "for (const auto& element : " << value << ") " << own("block") << ".push_back("
             << (v.pointerElements ? "reinterpret_cast<" + e.cType + ">(Lumo::Base::unsafeManagedPtrCastPtr(element))"
                                   : "*Lumo::Base::unsafeManagedPtrCastPtr(element)")
             << ");\n";
        // A present but empty list is a valid block of no elements, never NULL.
        const std::string address = "Lumo::Base::blockAddress(" + own("block") + ")";
        cArguments.push_back(v.nullable ? a.name + " ? " + address + " : nullptr" : address);
        break;
      }
      case Kind::FunctionPointer:
        // A pointer for the call's length, released once it returns.
        pointers.push_back("const auto " + own("pointer") + " = " + familyMember(v, "mk_") + "(" +
                           familyMember(v, "wrap_") + "(nullptr, " + a.name + "));");
        cArguments.push_back(own("pointer"));
        after.push_back("Lumo::Base::safeFreeFunPtr(reinterpret_cast<void*>(" + own("pointer") + "));");
        break;
      // The exception is raised while the text is being made, not by the generated code.
      case Kind::ObjectList:
        // Lists are arguments of signals only, which GTK alone emits.
        throw std::logic_error("no caller of a C function pointer takes a list (" + a.girName + ")");
      case Kind::Void:
        break;
    }
  }
  // Written after the whole body and right before the call, so no argument's conversion statement
  // stands between the making of a pointer and its use.
  for (const std::string& statement : pointers) body << statement << "\n";
  std::string call = function + "(";
  for (std::size_t i = 0; i < cArguments.size(); ++i) call += (i ? ", " : "") + cArguments[i];
  call += ")";
  const bool throws = throwsError(*this);
  // The lambda captures by reference to reach the locals above, and drops the C result because the
  // call is a plain statement in it.
  if (throws) call = "Lumo::Base::propagateGError([&](::GError** " + std::string(Locals::error) + ") { " + call + "; })";

  std::vector<std::string> values;
  static const ValueKind none;
  const ValueKind& r = throws ? none : result;
  std::ostringstream full;
  full << body.str();
  if (r.kind == Kind::Void) full << call << ";\n";
  const std::string cResult = Locals::result;
  const std::string returned = Locals::returned;
  // The result is kept in a local because the releases must run between the call and its
  // conversion.
  if (r.kind != Kind::Void) full << "const auto " << cResult << " = " << call << ";\n";
  // Releasing before the result is converted means that a failing check or conversion below cannot
  // skip it.
  for (const std::string& statement : after) full << statement << "\n";
  if (r.kind != Kind::Void) {
    switch (r.kind) {
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
      case Kind::Scalar:
        values.push_back(fromC(r, cResult));
        break;
      case Kind::Text:
        // The text is copied before the C string is freed. Where null is not allowed, the check
        // comes before the copy, since a std::string must not be built from a null pointer. For a
        // nullable result g_free may get null, which it accepts.
        if (r.nullable) {
          full << "std::optional<std::string> " << returned << ";\n";
          full << "if (" << cResult << " != nullptr) " << returned << ".emplace(" << cResult << ");\n";
        } else {
          full << "Lumo::Base::checkUnexpectedReturnNULL(\"" << operation << "\", " << cResult << ");\n";
          full << "std::string " << returned << "(" << cResult << ");\n";
        }
        if (resultTransfer != Transfer::None) full << "g_free(const_cast<::gchar*>(" << cResult << "));\n";
        values.push_back(returned);
        break;
      // The bytes run from the result up to the result plus the count in the hidden cell. They are
      // copied and then freed whatever the transfer says, so such a block must be the caller's to
      // free. Null leaves the optional empty, unlike a block of length zero.
      case Kind::Array: {
        const std::string count = Locals::of("cell", arguments[r.length].name);
        full << "std::optional<std::vector<std::uint8_t>> " << returned << ";\n";
        full << "if (" << cResult << " != nullptr) {\n";
        full << "  " << returned << ".emplace(" << cResult << ", " << cResult << " + " << count << ");\n";
        full << "  g_free(" << cResult << ");\n}\n";
        values.push_back(returned);
        break;
      }
      case Kind::Object:
      case Kind::LentRecord: {
        // The transfer picks the wrapper for an object: newObject takes a reference of its own for
        // a lent result, wrapObject takes over the one handed out.
        const std::string adopt = r.kind == Kind::LentRecord ? "wrapBoxed"
                                  : resultTransfer == Transfer::None ? "newObject"
                                                                     : "wrapObject";
        std::string make = "Lumo::Base::" + adopt + "<" + r.cppType + ">(" +
                           asWrapperPointer(r, r.cType, cResult) + ")";
        // For an owned result the wrapper is made before the unref: in the other order the last
        // reference could go while the object is still needed.
        if (!r.make.empty()) {
          // A runtime wrapper takes a reference of its own; an owned result gives its own back.
          make = resultTransfer == Transfer::None
                     ? r.make + "(" + cResult + ")"
                     : "[&] { auto wrapper = " + r.make + "(" + cResult + "); " + r.unref + "(" + cResult + "); return wrapper; }()";
        }
        // The wrapper is made inside the conditional, so null never reaches it; a result that may
        // not be null is checked in a statement before the return.
        if (r.nullable) {
          values.push_back(cResult + " ? std::optional<" + r.cppType + ">(" + make + ") : std::nullopt");
        } else {
          full << "Lumo::Base::checkUnexpectedReturnNULL(\"" << operation << "\", " << cResult << ");\n";
          values.push_back(make);
        }
        break;
      }
      default:
        break;
    }
  }
  // The count covers Out and InOut only. Hidden length cells are not returned, as the vectors
  // carry their own sizes.
  std::size_t outs = 0;
  for (const Argument& a : arguments) outs += a.role == Argument::Role::Out || a.role == Argument::Role::InOut;
  // A sole GValue cell is returned by its plain name, which lets the compiler move or elide it. In
  // a braced list a name would be copied, hence the explicit move there.
  const bool alone = values.empty() && outs == 1;
  // Cells follow the result in argument order, which fixes the order of the members in the
  // returned aggregate.
  for (const Argument& a : arguments) {
    if (a.callerAllocates && isGValue(a.value)) {
      values.push_back(alone ? Locals::of("cell", a.name) : "std::move(" + Locals::of("cell", a.name) + ")");
    } else if (a.callerAllocates) {
      // The wrapper takes over the zero-filled block allocated before the call, so nothing here
      // frees it.
      values.push_back("Lumo::Base::wrapBoxed<" + a.value.cppType + ">(" + Locals::of("cell", a.name) + ")");
    } else if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) {
      values.push_back(fromC(a.value, Locals::of("cell", a.name)));
    }
  }
  // With no values no return is written, which suits a void function. One value is returned bare,
  // and more go into a braced list: a Boolean result with one Out cell gives two entries, the
  // result first.
  if (values.size() == 1) {
    full << "return " << values[0] << ";\n";
  } else if (values.size() > 1 && values[0] == returned) {
    // Inside braces the local text or byte vector would be copied, so it is moved; it is not used
    // again after this.
    values[0] = "std::move(" + returned + ")";
    full << "return {";
    for (std::size_t i = 0; i < values.size(); ++i) full << (i ? ", " : "") << values[i];
    full << "};\n";
  } else if (values.size() > 1) {
    full << "return {";
    for (std::size_t i = 0; i < values.size(); ++i) full << (i ? ", " : "") << values[i];
    full << "};\n";
  }
  return full.str();
}

}  // namespace LumoGen::CallbackMarshal

/*
 * Writes the C++ source text of the glue between a C callback and its C++ handler: prototypes,
 * pointer and function types, cell entry points and the converting lambda. Each method reads a
 * Shape, whose argument list stays in C order, and returns text or adds to the caller's set; none
 * changes the Shape. The handler's signature, the call the lambda makes and the unpacking of its
 * result are built by separate loops over that list, so they must agree on which roles take part
 * and in what order. Indexes stored in a value, such as its length argument, point into the same
 * list.
 */
#include "CallbackMarshal.hpp"

#include <sstream>
#include <string>
#include <vector>

#include "CallbackConversions.hpp"
#include "Locals.hpp"
#include "Text.hpp"

namespace LumoGen::CallbackMarshal {

namespace {

// Puts the prefix before each line that has text and leaves blank lines bare, so the generated
// source gets no trailing spaces. Each line comes back with a newline, even a last one that had
// none; empty text stays empty.
std::string indent(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) out += line.empty() ? "\n" : prefix + line + "\n";
  return out;
}

}  // namespace

std::string Shape::cParameterList() const {
  std::string out = "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    out += arguments[i].cType + " " + arguments[i].cName;
  }
  return out + ")";
}

// Not noexcept: the program's handler may end its thread, whose unwinding
// passes the entry point (Lumo::Base::runHandlerCell).
std::string Shape::cellEntryPrototype(const std::string& symbol) const {
  return "extern \"C\" " + cResultType() + " " + symbol + cParameterList();
}

// Needs a shape with user data, since userData is used as an index here without a test for -1.
std::string Shape::cellEntryDefinition(const std::string& symbol, const std::string& handler) const {
  std::string forwarded;
  // The user data goes into the call twice: once on its own as the cell to run, and again at its
  // place among the forwarded arguments. For (cWidget, cData) with userData 1, the call receives
  // the quoted symbol, cData, cWidget, cData.
  for (const Argument& a : arguments) forwarded += ", " + a.cName;
  return cellEntryPrototype(symbol) + " {\n  return Lumo::Base::runHandlerCell<" + handler + ">(" + Text::quote(symbol) +
         ", " + arguments[userData].cName + forwarded + ");\n}\n\n";
}

// Same order and separators as cParameterList, but with the types alone, because the text serves
// as a type and not as a declaration.
std::string Shape::cPointerType() const {
  std::string out = cResultType() + " (*)(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i) out += ", ";
    out += arguments[i].cType;
  }
  return out + ")";
}

namespace {

// The order here, the C result first and then Out and InOut cells in C order, is the order in
// which marshallerLambda names the parts of the handler's answer. Those names bind by position, so
// a change here needs the same change there.
std::vector<std::string> resultValueTypes(const Shape& s) {
  std::vector<std::string> types;
  if (s.result.kind != Kind::Void) types.push_back(valueType(s.result));
  for (const Argument& a : s.arguments) {
    if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) types.push_back(valueType(a.value));
  }
  return types;
}

// An InOut argument counts on both sides: the handler receives its current value, and
// resultValueTypes lists it again for the new one.
bool isHandlerArgument(const Argument& a) {
  return a.role == Argument::Role::Value || a.role == Argument::Role::InOut;
}

}  // namespace

// No value gives void and a single value stays bare; a tuple starts at two. A gboolean result with
// one out cell therefore makes a tuple of two types, while a void function with one out cell
// returns just that cell's type.
std::string Shape::handlerResultType() const {
  const auto types = resultValueTypes(*this);
  if (types.empty()) return "void";
  if (types.size() == 1) return types[0];
  std::string out = "std::tuple<";
  for (std::size_t i = 0; i < types.size(); ++i) out += (i ? ", " : "") + types[i];
  return out + ">";
}

// Arguments keep their C order, user data included, which matches the order in which
// marshallerLambda fills its call. InOut uses the plain value type, because the lambda hands over
// a converted local and not the C cell.
std::string Shape::handlerFunctionType(bool withUserData) const {
  std::string out = handlerResultType() + "(";
  bool first = true;
  for (const Argument& a : arguments) {
    if (!isHandlerArgument(a) && !(withUserData && a.role == Argument::Role::UserData)) continue;
    if (!first) out += ", ";
    // Tracked apart from the loop position, since skipped arguments may come before the first one
    // written.
    first = false;
    out += a.role == Argument::Role::InOut ? valueType(a.value) : handlerParameterType(a.value);
  }
  return out + ")";
}

// Collects the lambda's body as statements in the order they must run: prologue, call chain,
// conversions, handler call, write-back of cells, release of the one-shot cell, return. Each
// conversion adds a local and puts the expression for it in callArguments, so the call can be
// assembled once all arguments have been seen. The locals belong to the whole body, so wrappers
// made for the run still exist while the result is converted.
std::string Shape::marshallerLambda(const LambdaOptions& options) const {
  std::ostringstream body;
  if (!options.prologue.empty()) body << options.prologue << "\n";
  if (!options.site.empty()) {
    body << "const Lumo::Base::NewCallChain " << Locals::chain << "(" << options.site << ");\n";
  }
  std::vector<std::string> callArguments;
  for (const Argument& a : arguments) {
    const ValueKind& v = a.value;
    // A continue here moves on to the next argument; only the Value role breaks out and reaches
    // the conversion by kind below.
    switch (a.role) {
      case Argument::Role::UserData:
        if (userData >= 0) callArguments.push_back(a.cName);
        continue;
      case Argument::Role::Hidden:
      case Argument::Role::Out:
      case Argument::Role::Error:
        continue;
      case Argument::Role::InOut:
        // A NULL cell reads as a default-constructed value, so the handler can run either way; the
        // write-back after the call tests the same pointer again.
        body << "const " << v.cppType << " " << a.name << " = " << a.cName << " ? "
             << fromC(v, "*" + a.cName) << " : " << v.cppType << "{};\n";
        callArguments.push_back(a.name);
        continue;
      case Argument::Role::Value:
        break;
    }
    switch (v.kind) {
      case Kind::Scalar:
        callArguments.push_back(a.cName);
        break;
      case Kind::Boolean:
      case Kind::Character:
      case Kind::Enumeration:
      case Kind::Flags:
        body << "const auto " << a.name << " = " << fromC(v, a.cName) << ";\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Text:
        // Built from pointer and length, so zero bytes inside the data are kept and no terminator
        // is needed. This branch yields an optional whatever nullable says: NULL becomes nullopt,
        // and a non-null pointer with length 0 becomes an empty string.
        if (v.byteLength >= 0) {
          const std::string bytes = "std::string(reinterpret_cast<const char*>(" + a.cName + "), " +
                                    arguments[v.byteLength].cName + ")";
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<std::string>(" << bytes
               << ") : std::nullopt;\n";
        } else {
          const std::string text = textFromC(v, a.cName, arguments);
          if (v.nullable) {
            body << "const auto " << a.name << " = " << a.cName << " ? std::optional<std::string>(" << text
                 << ") : std::nullopt;\n";
          } else {
            body << "const std::string " << a.name << " = " << text << ";\n";
          }
        }
        callArguments.push_back(a.name);
        break;
      case Kind::TextArray:
        body << "std::vector<std::string> " << a.name << ";\n";
        // Both the array pointer and each entry are tested, so a NULL array gives an empty vector
        // and the walk stops at the terminating NULL.
        body << "for (::gchar** " << Locals::text << " = " << a.cName << "; " << Locals::text << " != nullptr && *"
             << Locals::text << " != nullptr; ++" << Locals::text << ") " << a.name << ".emplace_back(*" << Locals::text
             << ");\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Object: {
        // The Borrowed object is a named local, not a temporary, so that what optional() or get()
        // returns stays backed by it for the whole handler call.
        if (isBorrowed(a)) {
          body << "const Lumo::Base::Borrowed<" << v.cppType << "> " << a.name << "("
               << asWrapperPointer(v, a.cType, a.cName) << ");\n";
          callArguments.push_back(a.name + (v.nullable ? ".optional()" : ".get()"));
          break;
        }
        const std::string make = wrapperOf(v, asWrapperPointer(v, a.cType, a.cName));
        if (v.nullable) {
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<" << v.cppType << ">(" << make
               << ") : std::nullopt;\n";
        } else {
          body << "const auto " << a.name << " = " << make << ";\n";
        }
        callArguments.push_back(a.name);
        break;
      }
      case Kind::ObjectList: {
        const ValueKind& e = *v.element;
        body << v.cppType << " " << a.name << ";\n";
        const std::string cell = Locals::cell;
        // NULL is GLib's empty list, so the vector then simply stays empty. The walk only reads:
        // neither the list cells nor their data are freed here.
        body << "for (const ::GList* " << cell << " = " << a.cName << "; " << cell << " != nullptr; " << cell << " = "
             << cell << "->next) " << a.name << ".push_back("
             << lentWrapperOf(e, "static_cast<::" + e.cStruct + "*>(" + cell + "->data)") << ");\n";
        callArguments.push_back(a.name);
        break;
      }
      case Kind::LentRecord:
        if (isGValue(v)) {
          // GTK's own value, seen as the runtime's: what the handler sets goes there.
          body << "const Lumo::Base::GValue& " << a.name << " = Lumo::Base::GValue::lent("
               << asWrapperPointer(v, a.cType, a.cName) << ");\n";
          callArguments.push_back(a.name);
          break;
        }
        // Both wrapper templates are used through the same two accessors, so the choice between
        // them does not affect the call argument below.
        body << "const Lumo::Base::" << (isBorrowed(a) ? "Borrowed<" : "Transient<") << v.cppType << "> " << a.name
             << "(" << asWrapperPointer(v, a.cType, a.cName) << ");\n";
        callArguments.push_back(a.name + (v.nullable ? ".optional()" : ".get()"));
        break;
      case Kind::CopiedRecord: {
        const std::string make = "Lumo::Base::newPtr<" + v.cppType + ">(" + asRecordPointer(v, a.cType, a.cName) + ")";
        if (v.nullable) {
          body << "const auto " << a.name << " = " << a.cName << " ? std::optional<" << v.cppType << ">(" << make
               << ") : std::nullopt;\n";
        } else {
          body << "const auto " << a.name << " = " << make << ";\n";
        }
        callArguments.push_back(a.name);
        break;
      }
      case Kind::Array: {
        const Argument& length = arguments[v.length];
        // The length argument is either the count itself or, as an optional cell, a pointer to it.
        // A NULL cell counts as 0, so the loop then does not run.
        const std::string count =
            length.optionalCell ? "static_cast<std::size_t>(" + length.cName + " != nullptr ? *" + length.cName + " : 0)"
                                : "static_cast<std::size_t>(" + length.cName + ")";
        const ValueKind& e = *v.element;
        const std::string i = Locals::index;
        const std::string loop = "for (std::size_t " + i + " = 0; " + i + " < " + count + "; ++" + i + ") ";
        // Here the C argument points at the array of strings, one level deeper than in the other
        // cases, so both the cell and the array are tested before use. The emplace separates a
        // present but empty array from none, and a NULL entry becomes an empty string so that the
        // positions still match.
        if (e.kind == Kind::Text) {
          body << valueType(v) << " " << a.name << ";\n";
          body << "if (" << a.cName << " != nullptr && *" << a.cName << " != nullptr) {\n";
          body << "  " << a.name << ".emplace();\n";
          body << "  " << loop << a.name << "->emplace_back((*" << a.cName << ")[" << i << "] != nullptr ? (*"
               << a.cName << ")[" << i << "] : \"\");\n";
          body << "}\n";
          callArguments.push_back(a.name);
          break;
        }
        // The order of these tests matters: a wrapping operation of the element's own comes before
        // the general newPtr, and GValue before the boxed records. Elements held as pointers are
        // passed as they are, while structures lying in the array itself are passed by address.
        std::string element;
        if (e.kind == Kind::Scalar) {
          element = a.cName + "[" + i + "]";
        } else if (v.pointerElements && !e.make.empty()) {
          element = e.make + "(" + a.cName + "[" + i + "])";
        } else if (v.pointerElements) {
          element = "Lumo::Base::newPtr<" + e.cppType + ">(" + asWrapperPointer(e, e.cType, a.cName + "[" + i + "]") + ")";
        } else if (isGValue(e)) {
          element = "Lumo::Base::newGValueFromPtr(&" + a.cName + "[" + i + "])";
        } else {
          element = std::string("Lumo::Base::") + (e.kind == Kind::LentRecord ? "newBoxed<" : "newPtr<") + e.cppType +
                    ">(&" + a.cName + "[" + i + "])";
        }
        // A nullable array is an optional container, so it is created first and filled through the
        // arrow: NULL leaves it without a value. A non-nullable one is filled directly, and NULL
        // leaves it empty.
        const std::string target = v.nullable ? a.name + "->" : a.name + ".";
        body << valueType(v) << " " << a.name << ";\n";
        body << "if (" << a.cName << " != nullptr) {\n";
        if (v.nullable) body << "  " << a.name << ".emplace();\n";
        body << "  " << loop << target << "push_back(" << element << ");\n";
        body << "}\n";
        callArguments.push_back(a.name);
        break;
      }
      case Kind::FunctionPointer:
        // GTK's pointer with its data, as a callable over its caller.
        body << "const " << v.cppType << " " << a.name << " = [" << a.cName << "](auto&&... arguments) {\n"
             << "  return " << dynamicOf(v) << "(" << a.cName << ", arguments...);\n};\n";
        callArguments.push_back(a.name);
        break;
      case Kind::Void:
        break;
    }
  }

  std::string call = options.handler + "(";
  for (std::size_t i = 0; i < callArguments.size(); ++i) call += (i ? ", " : "") + callArguments[i];
  call += ")";

  // What the handler gives back: the result, then the cells' values.
  std::vector<std::string> names;
  // These names must follow the order of resultValueTypes. A result and two cells give three
  // names, unpacked from a three-part tuple; a single name takes the bare value, and with none the
  // call stands as a plain statement.
  const std::string returned = Locals::returned;
  if (result.kind != Kind::Void) names.push_back(returned);
  std::vector<const Argument*> cells;
  for (const Argument& a : arguments) {
    if (a.role == Argument::Role::Out || a.role == Argument::Role::InOut) {
      cells.push_back(&a);
      names.push_back(Locals::of("out", a.name));
    }
  }
  if (names.empty()) {
    body << call << ";\n";
  } else if (names.size() == 1) {
    body << "const auto " << names[0] << " = " << call << ";\n";
  } else {
    body << "const auto [";
    for (std::size_t i = 0; i < names.size(); ++i) body << (i ? ", " : "") << names[i];
    body << "] = " << call << ";\n";
  }
  // Cells are written before any return statement is emitted, because several result kinds below
  // leave early with nullptr and would otherwise skip them. A cell the caller passed as NULL is
  // left out and the handler's value for it is dropped.
  for (const Argument* a : cells) {
    body << "if (" << a->cName << " != nullptr) *" << a->cName << " = " << toC(a->value, Locals::of("out", a->name), a->value.cType)
         << ";\n";
  }
  // Placed after the handler's run and the write-back, yet ahead of the result, since the
  // statements that follow may return.
  if (!options.oneShotCell.empty()) body << "Lumo::Base::maybeReleaseFunPtr(" << options.oneShotCell << ");\n";

  const ValueKind& r = result;
  switch (r.kind) {
    case Kind::Void:
      break;
    case Kind::Boolean:
    case Kind::Character:
    case Kind::Enumeration:
    case Kind::Flags:
    case Kind::Scalar:
      // The answered expression, when given, takes the place of the handler's result before
      // conversion, so it must yield the C++ type that toC expects and not the C one.
      body << "return " << toC(r, options.answered.empty() ? returned : options.answered, r.cType) << ";\n";
      break;
    case Kind::Text: {
      // A text GTK keeps without owning it is interned: one copy per distinct text.
      const std::string copy = resultTransfer == Transfer::None ? "g_intern_string" : "g_strdup";
      // g_intern_string returns a const pointer, which the const_cast fits to the result type. The
      // bare parenthesis in the other case keeps the brackets balanced, as both share the same
      // closing text.
      const std::string cast = resultTransfer == Transfer::None ? "const_cast<" + r.cType + ">(" : "(";
      // The result goes to GTK as the bytes it is, as a C handler's would:
      // a check of it as UTF-8 could only refuse inside GTK's call, where no
      // program can catch it, and would end a program that C runs on (GTK
      // or Pango warn of text that is not UTF-8 as they do in C).
      const std::string pointer = r.nullable ? returned + "->c_str()" : returned + ".c_str()";
      if (r.nullable) {
        body << "return " << returned << " ? " << cast << copy << "(" << pointer << ")) : nullptr;\n";
      } else {
        body << "return " << cast << copy << "(" << pointer << "));\n";
      }
      break;
    }
    case Kind::Object: {
      const std::string value = r.nullable ? "*" + returned : returned;
      std::string pointer = "Lumo::Base::unsafeManagedPtrCastPtr(" + value + ")";
      // Emitted ahead of the code that dereferences the optional. For a transfer-none result it
      // also returns before the instance's data is touched, so an object kept from an earlier run
      // stays there.
      if (r.nullable) body << "if (!" << returned << ") return nullptr;\n";
      if (resultTransfer == Transfer::None) {
        // GTK borrows the object: the instance keeps a reference until the next result replaces it.
        const Argument& instance = arguments[0];
        // g_object_ref and g_object_unref are the defaults; a value with its own pair of functions
        // names them in ref and unref, and the two must match.
        const std::string ref = r.ref.empty() ? "g_object_ref" : r.ref;
        const std::string unref = r.unref.empty() ? "g_object_unref" : r.unref;
        const std::string object = Locals::object;
        body << "auto* " << object << " = " << pointer << ";\n";
        // The new reference is taken while the arguments are evaluated, before GLib drops the old
        // one through its destroy notify, so a handler may return the same object each time. There
        // is one slot per key and instance: results that must live side by side need different
        // keys. The first C argument has to be a GObject for this to work.
        body << "g_object_set_qdata_full(reinterpret_cast<::GObject*>(" << instance.cName << "), g_quark_from_static_string("
             << "\"" << options.keepAliveKey << "\"), " << ref << "(" << object << "), reinterpret_cast<::GDestroyNotify>("
             << unref << "));\n";
        body << "return reinterpret_cast<" << r.cType << ">(" << object << ");\n";
      } else {
        // GTK takes a reference of its own; the handler's wrapper keeps its own.
        body << "return reinterpret_cast<" << r.cType << ">(" << (r.ref.empty() ? "g_object_ref" : r.ref) << "("
             << pointer << "));\n";
      }
      break;
    }
    case Kind::LentRecord: {
      const std::string value = r.nullable ? "*" + returned : returned;
      if (r.nullable) body << "if (!" << returned << ") return nullptr;\n";
      // GTK receives a boxed copy, separate from the structure behind the handler's wrapper, which
      // may go away when the lambda ends. g_boxed_copy works by GType, hence the lookup in the
      // emitted call.
      body << "return static_cast<" << r.cType << ">(g_boxed_copy(" << r.cppType
           << "::gtypeLookup(), Lumo::Base::unsafeManagedPtrCastPtr(" << value << ")));\n";
      break;
    }
    case Kind::Array: {
      // Bytes in GLib's allocator for GTK, their count in the length cell.
      const std::string cell = arguments[r.length].cName;
      const std::string bytes = Locals::bytes;
      // The count is written before the early return, so the caller reads 0 when there is no
      // value.
      body << "if (" << cell << " != nullptr) *" << cell << " = " << returned << " ? " << returned << "->size() : 0;\n";
      body << "if (!" << returned << ") return nullptr;\n";
      // g_malloc(0) returns NULL, so the extra byte keeps an empty result distinct from no result.
      // Three bytes give a count of 3, an allocation of 4 and a copy of 3.
      body << "auto* " << bytes << " = static_cast<::guint8*>(g_malloc(" << returned << "->size() + 1));\n";
      body << "std::copy(" << returned << "->begin(), " << returned << "->end(), " << bytes << ");\n";
      body << "return " << bytes << ";\n";
      break;
    }
    case Kind::CopiedRecord:
    case Kind::TextArray:
    case Kind::FunctionPointer:
    case Kind::ObjectList:
      break;  // refused by analyse
  }

  std::string captures;
  if (!options.oneShotCell.empty()) captures = options.oneShotCell + ", ";
  // The capture reuses the handler's name, so the call text in the body works unchanged. The move
  // leaves the enclosing variable spent, and as the lambda is not mutable, the handler must be
  // callable as const.
  captures += options.handler + " = std::move(" + options.handler + ")";
  std::ostringstream out;
  // The return type is spelled out because a body may return both nullptr and a typed pointer,
  // from which the compiler could not deduce one type.
  out << "[" << captures << "]" << cParameterList() << " -> " << cResultType() << " {\n";
  out << indent(body.str(), "  ");
  out << "}";
  return out.str();
}

// Looks through an array or list to its element, since that is the type a header has to name.
// Values with a runtime header are left to collectRuntimeHeaders, so a value never lands in both
// sets.
void Shape::collectDeclarations(EntitySet& wrappers) const {
  auto add = [&](const ValueKind& v) {
    const ValueKind& named = v.element ? *v.element : v;
    if (!named.runtimeHeader.empty()) return;
    if (named.kind == Kind::Object || named.kind == Kind::LentRecord || named.kind == Kind::CopiedRecord) {
      wrappers.insert(named.entity);
    }
  };
  for (const Argument& a : arguments) add(a.value);
  add(result);
}

// Covers the arguments of every role and the result; the set folds repeated headers into one.
void Shape::collectRuntimeHeaders(std::set<std::string>& headers) const {
  auto add = [&](const ValueKind& v) {
    const ValueKind& named = v.element ? *v.element : v;
    if (!named.runtimeHeader.empty()) headers.insert(named.runtimeHeader);
  };
  for (const Argument& a : arguments) add(a.value);
  add(result);
}

}  // namespace LumoGen::CallbackMarshal

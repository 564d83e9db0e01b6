#include "CallbackConversions.hpp"

#include <cctype>
#include <string>
#include <vector>

#include "Naming.hpp"
#include "Text.hpp"

namespace LumoGen::CallbackMarshal {

// "const GtkTextIter*" -> "const ::GtkTextIter*"; glib's own names need no
// prefix but take it without harm; C's keywords ("const char*") take none.
std::string qualifyCType(const std::string& cType) {
  std::string out;
  std::size_t i = 0;
  while (i < cType.size()) {
    const char c = cType[i];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < cType.size() && (std::isalnum(static_cast<unsigned char>(cType[j])) || cType[j] == '_')) ++j;
      const std::string word = cType.substr(i, j - i);
      if (Naming::isCTypeKeyword(word) || word == "gpointer" || word == "gconstpointer") {
        out += word;
      } else {
        out += "::" + word;
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

namespace {

// "const PangoFontFace*" -> "PangoFontFace"
std::string structOf(const std::string& cType) {
  std::string s = cType;
  if (s.rfind("const ", 0) == 0) s = s.substr(6);
  while (!s.empty() && (s.back() == '*' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

bool isConst(const std::string& cType) { return cType.rfind("const ", 0) == 0; }

// A copy of a text given to a C function that declares it without const
// ("char* x"): the copy is the call's own, so the function may take it so.
std::string asGivenText(const std::string& cType, const std::string& copy) {
  return isConst(cType) || cType.empty() ? copy : "const_cast<" + cType + ">(" + copy + ")";
}

// The C value of a converted C++ value (a C++ expression) for a C slot of `cType`.
std::string toC(const ValueKind& v, const std::string& expr, const std::string& cType) {
  switch (v.kind) {
    case Kind::Boolean: return expr + " ? TRUE : FALSE";
    case Kind::Character: return "static_cast<::gunichar>(" + expr + ")";
    case Kind::Enumeration: return "static_cast<" + cType + ">(" + expr + ".fromEnum())";
    case Kind::Flags:
      return "static_cast<" + cType + ">(Lumo::Base::gflagsToWord(std::span<const " + v.cppType + ">(" + expr + ")))";
    default: return expr;
  }
}

// The C++ value of a C expression for the simple kinds (cells, scalar results).
std::string fromC(const ValueKind& v, const std::string& expr) {
  switch (v.kind) {
    case Kind::Boolean: return expr + " != FALSE";
    case Kind::Character: return "static_cast<char32_t>(" + expr + ")";
    case Kind::Enumeration: return v.cppType + "::toEnum(static_cast<std::int32_t>(" + expr + "))";
    case Kind::Flags: return "Lumo::Base::wordToGFlags<" + v.cppType + ">(static_cast<::guint>(" + expr + "))";
    default: return expr;
  }
}

// The wrapper's own C pointer type from a C argument of another spelling
// (gpointer items, const structures).
std::string asWrapperPointer(const ValueKind& v, const std::string& cType, const std::string& expr) {
  const std::string own = "::" + v.cStruct + "*";
  if (cType == own) return expr;
  if (cType == "gpointer") return "static_cast<" + own + ">(" + expr + ")";
  if (isConst(cType) && structOf(cType).substr(2) == v.cStruct) return "const_cast<" + own + ">(" + expr + ")";
  return "reinterpret_cast<" + own + ">(" + expr + ")";
}

// A record GTK hands to be copied, as the copy reads it: GTK may give it as
// an untyped pointer (a signal's gpointer).
std::string asRecordPointer(const ValueKind& v, const std::string& cType, const std::string& expr) {
  if (cType == "gpointer" || cType == "gconstpointer") return "static_cast<const ::" + v.cStruct + "*>(" + expr + ")";
  return expr;
}

// A copy of a text GTK hands to a handler, through the runtime's checked
// conversions; beside a length it is exactly that much of the C string.
std::string textFromC(const ValueKind& v, const std::string& cText, const std::vector<Argument>& arguments) {
  if (v.textLength < 0) return "Lumo::Base::cstringToText(" + cText + ")";
  const std::string& length = arguments[v.textLength].cName;
  if (v.lengthInCharacters) return "Lumo::Base::cstringToTextOfCharacters(" + cText + ", " + length + ")";
  return "Lumo::Base::cstringToTextOfLength(" + cText + ", " + length + ")";
}

// An element of a text list handed to C in place: a text is checked as UTF-8
// as every operation checks its texts, a file name is bytes as they are.
std::string textElement(const ValueKind& element, const std::string& operation, const std::string& text) {
  if (element.qualified != "utf8") return text + ".c_str()";
  return "Lumo::Base::textPointer(" + Text::quote(operation) + ", " + text + ")";
}

// "Lumo::Gtk::Callback" -> "Lumo::Gtk::dynamic_Callback" and its kin.
std::string familyMember(const ValueKind& v, const std::string& member) {
  const auto split = v.cStruct.rfind("::");
  return v.cStruct.substr(0, split + 2) + member + v.cStruct.substr(split + 2);
}
std::string dynamicOf(const ValueKind& v) { return familyMember(v, "dynamic_"); }

// A wrapper of an object with a reference of its own.
std::string wrapperOf(const ValueKind& v, const std::string& pointer) {
  if (!v.make.empty()) return v.make + "(" + pointer + ")";
  return "Lumo::Base::newObject<" + v.cppType + ">(" + pointer + ")";
}

// The same for an object GTK lends: a plain reference, so that one GTK still
// floats stays GTK's to hand on.
std::string lentWrapperOf(const ValueKind& v, const std::string& pointer) {
  if (!v.make.empty()) return v.make + "(" + pointer + ")";
  return "Lumo::Base::refObject<" + v.cppType + ">(" + pointer + ")";
}

bool isGValue(const ValueKind& v) { return v.qualified == "GObject.Value"; }

// An object or boxed record GTK lends for the call: the handler gets a
// borrowed wrapper, which takes no reference unless it is copied. The
// runtime's own GLib values keep their own wrapping.
bool isBorrowed(const Argument& a) {
  const ValueKind& v = a.value;
  if (a.transfer != Transfer::None || !v.make.empty()) return false;
  return v.kind == Kind::Object || (v.kind == Kind::LentRecord && !isGValue(v));
}

std::string handlerParameterType(const ValueKind& v) {
  if (v.kind == Kind::Flags) return valueType(v) + " const&";
  const bool byReference = v.kind == Kind::Text || v.kind == Kind::Object || v.kind == Kind::LentRecord ||
                           v.kind == Kind::CopiedRecord || v.kind == Kind::TextArray || v.kind == Kind::Flags ||
                           v.kind == Kind::FunctionPointer || v.kind == Kind::Array || v.kind == Kind::ObjectList;
  std::string type = v.cppType;
  if (v.nullable && v.kind != Kind::Scalar) type = "std::optional<" + type + ">";
  return byReference ? type + " const&" : type;
}

std::string valueType(const ValueKind& v) {
  if (v.kind == Kind::Flags) return "std::vector<" + v.cppType + ">";
  if (v.nullable && v.kind != Kind::Scalar) return "std::optional<" + v.cppType + ">";
  return v.cppType;
}

}  // namespace LumoGen::CallbackMarshal

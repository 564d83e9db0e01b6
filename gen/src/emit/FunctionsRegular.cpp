// Namespace functions that follow the common rules: arguments converted in
// order, one GTK call, the result checked and converted, out cells read in
// parameter order, every temporary released by its owner on every path.
#include <map>
#include <sstream>
#include <vector>

#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"
#include "Functions.hpp"

namespace LumoGen::Functions {

namespace {

enum class Kind { Bool, Number, Text, FileName, Enum, Flags, Object, Boxed, Plain };

// How one GIR type appears on both sides of the call.
struct Shape {
  Kind kind;
  std::string cpp;        // "std::int32_t", "Widget", "StateType"
  std::string cType;      // "::GtkStateType", "::gint"; entities: the C structure
  std::string qualified;  // entities only
};

const std::map<std::string, std::pair<std::string, std::string>>& numbers() {
  static const std::map<std::string, std::pair<std::string, std::string>> table = {
      {"gint", {"std::int32_t", "::gint"}},       {"gint32", {"std::int32_t", "::gint32"}},
      {"guint", {"std::uint32_t", "::guint"}},    {"guint32", {"std::uint32_t", "::guint32"}},
      {"gint64", {"std::int64_t", "::gint64"}},   {"guint64", {"std::uint64_t", "::guint64"}},
      {"gdouble", {"double", "::gdouble"}},       {"gfloat", {"float", "::gfloat"}},
      {"guint16", {"std::uint16_t", "::guint16"}}, {"guint8", {"std::uint8_t", "::guint8"}},
      {"GType", {"::GType", "::GType"}},
  };
  return table;
}

std::optional<Shape> shapeOf(const Model& model, const TypeRef& written, const Available& available) {
  if (written.kind != TypeRef::Kind::Named) return std::nullopt;
  const TypeRef& type = model.resolveAlias(written);
  if (type.name == "gboolean") return Shape{Kind::Bool, "bool", "::gboolean", ""};
  if (auto n = numbers().find(type.name); n != numbers().end()) {
    return Shape{Kind::Number, n->second.first, n->second.second, ""};
  }
  if (type.name == "utf8") return Shape{Kind::Text, "std::string", "char", ""};
  if (type.name == "filename") return Shape{Kind::FileName, "std::string", "char", ""};
  auto entity = model.lookup(type.name);
  if (!entity || !available.has(type.name)) return std::nullopt;
  const std::string cpp = cppTypeName(type.name);
  switch (entity->kind) {
    case EntityRef::Kind::Enumeration:
      return Shape{Kind::Enum, cpp, "::" + entity->enumeration().cType, type.name};
    case EntityRef::Kind::Bitfield:
      return Shape{Kind::Flags, cpp, "::" + entity->enumeration().cType, type.name};
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface:
      return Shape{Kind::Object, cpp, "::" + entity->object().cType, type.name};
    case EntityRef::Kind::Record: {
      const Record& record = entity->record();
      if (record.cType.empty()) return std::nullopt;
      return Shape{record.getType.empty() ? Kind::Plain : Kind::Boxed, cpp, "::" + record.cType, type.name};
    }
    default:
      return std::nullopt;
  }
}

bool isWrapper(Kind kind) { return kind == Kind::Object || kind == Kind::Boxed || kind == Kind::Plain; }

// The C++ parameter type of an in-argument.
std::string inType(const Shape& shape, bool nullable) {
  switch (shape.kind) {
    case Kind::Text:
    case Kind::FileName:
      return nullable ? "std::optional<std::string_view>" : "std::string_view";
    case Kind::Flags:
      return "const std::vector<" + shape.cpp + ">&";
    case Kind::Object:
    case Kind::Boxed:
    case Kind::Plain:
      return nullable ? "const std::optional<" + shape.cpp + ">&" : "const " + shape.cpp + "&";
    default:
      return shape.cpp;
  }
}

// The C++ type of a value handed back (a result or an out cell).
std::string outType(const Shape& shape, bool nullable) {
  std::string type = shape.kind == Kind::Flags ? "std::vector<" + shape.cpp + ">" : shape.cpp;
  const bool pointer = shape.kind == Kind::Text || shape.kind == Kind::FileName || isWrapper(shape.kind);
  return nullable && pointer ? "std::optional<" + type + ">" : type;
}

// The C expression that passes the in-argument `name`. Texts are copied into
// a local `std::string` first (see `textCopy`).
std::string cArgument(const Shape& shape, const std::string& name, bool nullable) {
  switch (shape.kind) {
    case Kind::Bool:
      return name + " ? TRUE : FALSE";
    case Kind::Number:
      return name;
    case Kind::Text:
    case Kind::FileName:
      return nullable ? name + "C ? " + name + "C->c_str() : nullptr" : name + "C.c_str()";
    case Kind::Enum:
      return "static_cast<" + shape.cType + ">(" + name + ".fromEnum())";
    case Kind::Flags:
      return "static_cast<" + shape.cType + ">(Lumo::Base::gflagsToWord<" + shape.cpp + ">(" + name + "))";
    case Kind::Object:
    case Kind::Boxed:
    case Kind::Plain:
      return nullable ? name + " ? Lumo::Base::unsafeManagedPtrCastPtr(*" + name + ") : nullptr"
                      : "Lumo::Base::unsafeManagedPtrCastPtr(" + name + ")";
  }
  return name;
}

std::string textCopy(const std::string& name, bool nullable) {
  if (!nullable) return "  const std::string " + name + "C(" + name + ");\n";
  return "  const std::optional<std::string> " + name + "C = " + name + " ? std::optional<std::string>(*" + name +
         ") : std::nullopt;\n";
}

// The wrapping of a C pointer `p` GTK handed back with `transfer`.
std::string wrap(const Shape& shape, Transfer transfer, const std::string& p) {
  const bool own = transfer != Transfer::None;
  switch (shape.kind) {
    case Kind::Object:
      return std::string("Lumo::Base::") + (own ? "wrapObject" : "newObject") + "<" + shape.cpp + ">(" + p + ")";
    case Kind::Boxed:
      return std::string("Lumo::Base::") + (own ? "wrapBoxed" : "newBoxed") + "<" + shape.cpp + ">(" + p + ")";
    case Kind::Plain:
      return std::string("Lumo::Base::") + (own ? "wrapPtr" : "newPtr") + "<" + shape.cpp + ">(" + p + ")";
    default:
      return p;
  }
}

// The conversion of a C value `c` to its C++ form; pointer kinds are
// non-NULL here.
std::string fromC(const Shape& shape, Transfer transfer, const std::string& c) {
  switch (shape.kind) {
    case Kind::Bool:
      return c + " != FALSE";
    case Kind::Number:
      return c;
    case Kind::Enum:
      return shape.cpp + "::toEnum(static_cast<std::int32_t>(" + c + "))";
    case Kind::Flags:
      return "Lumo::Base::wordToGFlags<" + shape.cpp + ">(static_cast<::guint>(" + c + "))";
    case Kind::Text:
    case Kind::FileName:
      return "std::string(" + c + ")";
    default:
      return wrap(shape, transfer, c);
  }
}

struct Out {
  const Parameter* parameter;
  Shape shape;
  std::string name;
};

class RegularFunction {
 public:
  RegularFunction(const Model& model, const Callable& function, const Available& available)
      : model_(model), function_(function), available_(available), name_(Naming::functionName(function.name)) {}

  std::optional<Bound> bind() {
    if (!arguments() || !result()) return std::nullopt;
    Bound bound;
    bound.name = name_;
    bound.types = types_;
    const std::string signature = this->signature();
    bound.declaration = signature + ";\n";
    bound.definition = signature + " {\n" + body() + "}\n";
    return bound;
  }

 private:
  bool arguments() {
    for (const Parameter& p : function_.parameters) {
      if (p.type.kind != TypeRef::Kind::Named) return false;
      auto shape = shapeOf(model_, p.type, available_);
      if (!shape) return false;
      const std::string name = Naming::escape(Naming::lowerCamel(p.name));
      if (!shape->qualified.empty()) types_.insert(shape->qualified);
      if (p.direction == Direction::In) {
        parameters_.push_back(inType(*shape, p.nullable) + " " + name);
        if (shape->kind == Kind::Text || shape->kind == Kind::FileName) prelude_ += textCopy(name, p.nullable);
        cArguments_.push_back(cArgument(*shape, name, p.nullable));
      } else if (p.direction == Direction::Out) {
        if (!outCell(p, *shape, name)) return false;
      } else {
        return false;
      }
    }
    if (function_.throws) cArguments_.push_back("error");
    return true;
  }

  // Scalars and records the caller allocates live on the stack, value
  // initialised; pointer results get a NULL cell.
  bool outCell(const Parameter& p, const Shape& shape, const std::string& name) {
    const std::string cell = name + "Cell";
    if (shape.kind == Kind::Text || shape.kind == Kind::FileName) return false;
    if (isWrapper(shape.kind) && p.callerAllocates) {
      if (shape.kind != Kind::Boxed) return false;
      prelude_ += "  " + shape.cType + " " + cell + "{};\n";
    } else if (isWrapper(shape.kind)) {
      prelude_ += "  " + shape.cType + "* " + cell + " = nullptr;\n";
    } else {
      prelude_ += "  " + shape.cType + " " + cell + "{};\n";
    }
    cArguments_.push_back("&" + cell);
    outs_.push_back({&p, shape, name});
    return true;
  }

  bool result() {
    const Parameter& r = function_.result;
    if (r.type.isNone()) return true;
    if (r.type.kind != TypeRef::Kind::Named) return false;
    auto shape = shapeOf(model_, r.type, available_);
    if (!shape) return false;
    if (!shape->qualified.empty()) types_.insert(shape->qualified);
    // A function that reports failure through a GError returns normally on
    // success: its boolean says nothing more.
    if (function_.throws && shape->kind == Kind::Bool) return true;
    result_ = shape;
    return true;
  }

  // The declarator, with one parameter per line when they do not fit on one.
  std::string signature() const {
    const std::string head = returnType() + " " + name_ + "(";
    const std::string oneLine = join(parameters_);
    if (head.size() + oneLine.size() + 3 <= lineWidth) return head + oneLine + ")";
    std::string text = head;
    const std::string indent(head.size(), ' ');
    for (std::size_t i = 0; i < parameters_.size(); ++i) text += (i == 0 ? "" : ",\n" + indent) + parameters_[i];
    return text + ")";
  }

  std::vector<std::string> values() const {
    std::vector<std::string> types;
    if (result_) types.push_back(outType(*result_, function_.result.nullable));
    for (const Out& o : outs_) types.push_back(outType(o.shape, o.parameter->nullable && !o.parameter->callerAllocates));
    return types;
  }

  std::string returnType() const {
    const auto types = values();
    if (types.empty()) return "void";
    if (types.size() == 1) return types.front();
    return "std::tuple<" + join(types) + ">";
  }

  // The GTK call as it follows `lead` on its line: arguments one per line,
  // aligned, when they do not fit on it.
  std::string call(const std::string& lead) const {
    const std::string head = "::" + function_.cIdentifier + "(";
    const std::string oneLine = join(cArguments_);
    if (lead.size() + head.size() + oneLine.size() + 3 <= lineWidth) return head + oneLine + ")";
    std::string text = head;
    const std::string indent(lead.size() + head.size(), ' ');
    for (std::size_t i = 0; i < cArguments_.size(); ++i) text += (i == 0 ? "" : ",\n" + indent) + cArguments_[i];
    return text + ")";
  }

  static constexpr std::size_t lineWidth = 110;

  std::string body() const {
    std::ostringstream s;
    s << "  static constexpr Lumo::Base::CallSite site" << callSite(name_) << ";\n";
    s << "  const Lumo::Base::CallFrame frame(site);\n";
    s << prelude_;
    const bool keepsResult = result_.has_value();
    const std::string cResultType = keepsResult ? cResult() : "";
    if (function_.throws) {
      const std::string lead = std::string("  ") + (keepsResult ? "auto* result = " : "") +
                               "Lumo::Base::propagateGError([&](::GError** error) { return ";
      s << lead << call(lead) << "; });\n";
    } else {
      const std::string lead = keepsResult ? "  " + cResultType + " result = " : "  ";
      s << lead << call(lead) << ";\n";
    }
    std::vector<std::string> returned;
    if (keepsResult) returned.push_back(resultValue(s));
    for (const Out& o : outs_) returned.push_back(outValue(o));
    if (returned.size() == 1) {
      s << "  return " << returned.front() << ";\n";
    } else if (!returned.empty()) {
      s << "  return {" << join(returned) << "};\n";
    }
    return s.str();
  }

  std::string cResult() const {
    if (result_->kind == Kind::Text || result_->kind == Kind::FileName) {
      return function_.result.transfer == Transfer::None ? "const char*" : "char*";
    }
    if (isWrapper(result_->kind)) return "auto*";
    return result_->cType;
  }

  // Writes the checks and releases the result needs; gives the expression
  // that returns it.
  std::string resultValue(std::ostringstream& s) const {
    const Shape& shape = *result_;
    const Parameter& r = function_.result;
    const bool pointer = shape.kind == Kind::Text || shape.kind == Kind::FileName || isWrapper(shape.kind);
    if (!pointer) return fromC(shape, r.transfer, "result");
    if (shape.kind == Kind::Text || shape.kind == Kind::FileName) {
      if (r.transfer != Transfer::None) s << "  const OwnedCString owned(result, ::g_free);\n";
      if (r.nullable) return "result != nullptr ? std::optional<std::string>(result) : std::nullopt";
      s << "  Lumo::Base::checkUnexpectedReturnNULL(" << Text::quote(name_) << ", result);\n";
      return "std::string(result)";
    }
    if (r.nullable) {
      return "Lumo::Base::convertIfNonNull(result, [](auto* p) { return " + wrap(shape, r.transfer, "p") + "; })";
    }
    s << "  Lumo::Base::checkUnexpectedReturnNULL(" << Text::quote(name_) << ", result);\n";
    return wrap(shape, r.transfer, "result");
  }

  std::string outValue(const Out& o) const {
    const std::string cell = o.name + "Cell";
    const Parameter& p = *o.parameter;
    if (isWrapper(o.shape.kind) && p.callerAllocates) return wrap(o.shape, Transfer::None, "&" + cell);
    if (isWrapper(o.shape.kind)) {
      return "Lumo::Base::convertIfNonNull(" + cell + ", [](auto* p) { return " + wrap(o.shape, p.transfer, "p") +
             "; })";
    }
    return fromC(o.shape, p.transfer, cell);
  }

  static std::string join(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
  }

  const Model& model_;
  const Callable& function_;
  const Available& available_;
  std::string name_;
  std::vector<std::string> parameters_;
  std::vector<std::string> cArguments_;
  std::string prelude_;
  std::optional<Shape> result_;
  std::vector<Out> outs_;
  std::set<std::string> types_;
};

}  // namespace

std::optional<Bound> bindRegular(const Model& model, const Callable& function, const Available& available) {
  return RegularFunction(model, function, available).bind();
}

}  // namespace LumoGen::Functions

#include "ObjectsProperties.hpp"

#include <optional>
#include <set>
#include <sstream>

#include "../Diagnostics.hpp"
#include "../Guards.hpp"
#include "../Irregular.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "../Types.hpp"
#include "Records.hpp"

namespace LumoGen::Properties {

namespace {

// How a property's value travels through the runtime's property operations.
struct ValueKind {
  std::string runtime;  // "Bool", "String", "Object" ...: the runtime's operation suffix
  std::string cpp;      // the C++ value type (the present value for pointer kinds)
  const EntityRef* entity = nullptr;  // the enumeration, class or record
  bool pointer = false;  // texts, arrays, objects, records: may be NULL
};

std::optional<ValueKind> kindOf(const Model& model, const TypeRef& raw, const Marshal::Available& available) {
  const TypeRef& t = model.resolveAlias(raw);
  if (t.isArray()) {
    if (!t.elements.empty() && t.element().name == "utf8" && t.zeroTerminated) {
      return ValueKind{"StringArray", "std::vector<std::string>", nullptr, true};
    }
    return std::nullopt;
  }
  if (t.name == "gboolean") return ValueKind{"Bool", "bool", nullptr, false};
  if (t.name == "gint" || t.name == "gint32") return ValueKind{"Int32", "std::int32_t", nullptr, false};
  if (t.name == "guint" || t.name == "guint32") return ValueKind{"UInt32", "std::uint32_t", nullptr, false};
  if (t.name == "gfloat") return ValueKind{"Float", "float", nullptr, false};
  if (t.name == "gdouble") return ValueKind{"Double", "double", nullptr, false};
  if (t.name == "utf8" || t.name == "filename") return ValueKind{"String", "std::string", nullptr, true};
  // GLib's value types the runtime wraps itself.
  if (t.name == "GLib.Variant") return ValueKind{"Variant", "Lumo::Base::GVariant", nullptr, true};
  if (t.name == "GObject.Closure") return ValueKind{"Closure", "Lumo::Base::GClosure", nullptr, true};
  // A value boxed in a value: the runtime reads no property so.
  if (t.name == "GObject.Value") return std::nullopt;
  const EntityRef* entity = t.entity();
  if (!entity || !available(t.name, *entity)) return std::nullopt;
  const std::string cpp = Types::cppName(t.name);
  switch (entity->kind) {
    case EntityRef::Kind::Enumeration:
    case EntityRef::Kind::Bitfield:
      // The runtime boxes enumerations through their GType.
      if (entity->enumeration().getType.empty()) return std::nullopt;
      if (entity->kind == EntityRef::Kind::Enumeration) return ValueKind{"Enum", cpp, entity, false};
      return ValueKind{"Flags", "std::vector<" + cpp + ">", entity, false};
    case EntityRef::Kind::Class:
    case EntityRef::Kind::Interface: {
      const Types::Holding h = Types::holdingOf(*entity);
      if (h != Types::Holding::Object && h != Types::Holding::Interface) return std::nullopt;
      return ValueKind{"Object", cpp, entity, true};
    }
    case EntityRef::Kind::Record:
      if (Types::holdingOf(*entity) != Types::Holding::Boxed) return std::nullopt;
      return ValueKind{"Boxed", cpp, entity, true};
    default: return std::nullopt;
  }
}

const Callable* methodNamed(const ObjectType& type, const std::string& name) {
  if (name.empty()) return nullptr;
  for (const Callable& m : type.methods) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

bool sameType(const Model& model, const TypeRef& a, const TypeRef& b) {
  const TypeRef& x = model.resolveAlias(a);
  const TypeRef& y = model.resolveAlias(b);
  if (x.isArray() || y.isArray()) return x.isArray() && y.isArray();
  return x.name == y.name;
}

// The accessor methods that decide a property's shape: a getter counts only
// when it takes nothing and lends its result, a setter only when it is
// introspectable and returns nothing (one that reports success, or gives a
// value of its own, does something besides storing).
const Callable* propertyGetter(const ObjectType& type, const Property& p) {
  const Callable* getter = methodNamed(type, p.getter);
  if (getter == nullptr || !getter->parameters.empty() || getter->result.transfer != Transfer::None) return nullptr;
  return getter;
}

const Callable* propertySetter(const ObjectType& type, const Property& p) {
  const Callable* setter = methodNamed(type, p.setter);
  if (setter == nullptr || !setter->introspectable || !setter->result.type.isNone()) return nullptr;
  return setter;
}

}  // namespace

bool readNullable(const Model& model, const ObjectType& type, const Property& p) {
  const Callable* getter = propertyGetter(type, p);
  if (getter == nullptr || getter->result.type.isNone()) return true;
  if (!sameType(model, getter->result.type, p.type)) return true;
  return Irregular::resultOptional(*getter);
}

namespace {

// A pointer-kind property takes absent (a clear) unless its setter's one
// value argument has its type and refuses NULL.
bool writeNullable(const Model& model, const ObjectType& type, const Property& p) {
  const Callable* setter = propertySetter(type, p);
  if (setter == nullptr || setter->parameters.size() != 1) return true;
  const Parameter& value = setter->parameters[0];
  if (!sameType(model, value.type, p.type)) return true;
  return value.nullable;
}

class PropertyWriter {
 public:
  PropertyWriter(const Model& model, const ObjectType& type, const std::string& qualified, const Settings& settings,
                 const Marshal::Available& available, Glue::UnitText& unit)
      : model_(model), type_(type), qualified_(qualified), settings_(settings), available_(available), unit_(unit) {
    owner_ = Naming::typeName(type.name);
    for (const Callable& m : type.methods) methodNames_.insert(Naming::operationName(owner_, m.name));
  }

  void run() {
    std::vector<std::string> infos;
    for (const Property& p : type_.properties) {
      if (!p.introspectable) {
        leaveOut("property " + qualified_ + ":" + p.name, "not introspectable");
        continue;
      }
      auto kind = kindOf(model_, p.type, available_);
      infos.push_back(kind ? property(p, *kind) : descriptorOnly(p));
    }
    if (infos.empty()) return;
    std::string list;
    for (const std::string& info : infos) list += (list.empty() ? "" : ", ") + unit_.cppNamespace() + "::" + info;
    unit_.headerAfter << "template <>\nstruct Lumo::Base::OwnAttributes<" << Types::cppName(qualified_)
                      << "> {\n  using type = Lumo::Base::TypeList<" << list << ">;\n};\n";
  }

 private:
  // The read of a property fails as its getter method does: where the table
  // says how to ask first for that method's NULL, the message says it too
  // (the argument to append to the check, empty where there is none).
  std::string answerOfGetter(const Property& p) const {
    const Callable* method = propertyGetter(type_, p);
    if (method == nullptr) return "";
    const std::string& answer = Irregular::of(method->cIdentifier).resultNullFails;
    return answer.empty() ? "" : ", " + Text::quote(answer);
  }

  // A read that gives no value on an object of GTK's own, which GTK may have
  // destroyed, says so, as its getter method does.
  bool gtkReceiver() const { return Types::namespaceOf(qualified_) == "Gtk"; }
  std::string checkOfRead() {
    if (!gtkReceiver()) return "Lumo::Base::checkUnexpectedNothing";
    unit_.includeInSource(Guards::header);
    return "Guards::checkUnexpectedNothing";
  }
  std::string receiverOfRead() const { return gtkReceiver() ? "object, " : ""; }

  std::string property(const Property& p, const ValueKind& kind) {
    property_ = p.name;
    // Read by value, and stored by value in the descriptor's adaptation.
    if (kind.entity) unit_.useType(*kind.entity, true);
    // The construction templates take enumeration values by value.
    if (kind.runtime == "Enum" || kind.runtime == "Flags") unit_.includeInHeader(Types::headerOf(*kind.entity));
    const std::string label = Naming::lowerCamel(p.name);
    const std::string P = Naming::upperFirst(label);
    const std::string selfType = "const " + owner_ + "&";
    const std::string self = selfType + " object";
    const std::string gtkName = Text::quote(p.name);
    const bool canRead = p.readable;
    const bool canSet = p.writable && !p.constructOnly;
    const bool canConstruct = p.writable || p.constructOnly;
    const bool checked = kind.pointer && canRead && !readNullable(model_, type_, p);
    const bool canClear = kind.pointer && canSet && writeNullable(model_, type_, p);
    const std::string readType = kind.pointer && !checked ? "std::optional<" + kind.cpp + ">" : kind.cpp;
    const std::string argType = argumentType(kind);
    std::ostream& h = unit_.header;
    std::ostream& s = unit_.source;
    h << "// property " << gtkName << " of " << Types::cTypeOf(unit_.entity()) << "\n";

    if (canRead) {
      const std::string getter = "get" + owner_ + P;
      const std::string declaration = readType + " " + getter + "(" + self + ");\n";
      h << declaration;
      unit_.offerCheck(declaration, kind.entity && kind.entity->name != qualified_ &&
                                        Types::holdingOf(*kind.entity) != Types::Holding::Unbound);
      s << readType << " " << getter << "(" << self << ") {\n";
      const std::string read = "Lumo::Base::getObjectProperty" + kind.runtime + typeArgument(kind) + "(object, " +
                               gtkName + ")";
      if (checked) {
        // A property accessor is not given its caller's chain.
        s << "  static constexpr Lumo::Base::CallSite lumoSite" << unit_.callSite("checkUnexpectedNothing") << ";\n";
        s << "  const Lumo::Base::NewCallChain lumoChain(lumoSite);\n";
        s << "  return " << checkOfRead() << "(" << Text::quote(getter) << ", " << receiverOfRead() << "[&] { return "
          << read << "; }" << answerOfGetter(p) << ");\n}\n\n";
      } else {
        s << "  return " << read << ";\n}\n\n";
      }
    }
    // The setter's refusals are registered with the runtime as well, which
    // runs them on a write by name; the typed accessors, which ran their
    // own, mark their write so that it skips them.
    const std::string guarded = type_.cType + ":" + property_;
    std::vector<std::string> byName =
        canSet ? Guards::propertyValueCalls(guarded, "operation", Guards::Access::Setting) : std::vector<std::string>{};
    if (std::string running = runningRefusal(p, "operation", "value"); canSet && !running.empty()) {
      byName.push_back(std::move(running));
    }
    const std::vector<std::string> constructedByName =
        canConstruct ? Guards::propertyValueCalls(guarded, "operation", Guards::Access::Constructing)
                     : std::vector<std::string>{};
    const std::string refusalsRun = byName.empty() ? "" : "  const Lumo::Base::AccessorRefusalsRun lumoRefusalsRun;\n";
    if (!byName.empty() || !constructedByName.empty()) {
      const std::string refuse = refusal("refuse" + owner_ + P + "Value", "a write", byName);
      const std::string refuseConstructing =
          refusal("refuse" + owner_ + P + "Construction", "a construction", constructedByName);
      s << "[[maybe_unused]] static const bool " << Naming::lowerFirst(owner_) << P
        << "Refused = (Lumo::Base::refusePropertyValueWith(\n    ::" << type_.getType << ", " << gtkName << ", "
        << refuse << ", " << refuseConstructing << "), true);\n\n";
    }
    if (canSet) {
      const std::string setter = "set" + owner_ + P;
      h << "void " << setter << "(" << self << ", " << argType << " value);\n";
      s << "void " << setter << "(" << self << ", " << argType << " value) {\n";
      for (const std::string& guard : guards(setter, Guards::Access::Setting)) s << "  " << guard << "\n";
      if (const std::string running = runningRefusal(p, Text::quote(setter), "value"); !running.empty()) {
        s << "  " << running << "\n";
      }
      s << refusalsRun;
      s << "  Lumo::Base::setObjectProperty" << kind.runtime << "(object, " << gtkName << ", " << storedValue(kind)
        << ");\n";
      s << "}\n\n";
    }
    if (canConstruct) {
      h << "template <class O>\nLumo::Base::ConstructionValue<O> construct" << owner_ << P << "(" << argType
        << " value) {\n";
      for (const std::string& guard : guards("construct" + owner_ + P, Guards::Access::Constructing)) h << "  " << guard << "\n";
      const std::string construction = "Lumo::Base::constructObjectProperty" + kind.runtime + constructArguments(kind) +
                                       "(" + gtkName + ", " + storedValue(kind) + ")";
      if (constructedByName.empty()) {
        h << "  return " << construction << ";\n}\n";
      } else {
        // Its refusals ran here: the construction skips them.
        h << "  auto lumoValue = " << construction << ";\n  lumoValue.refusalsRun = true;\n  return lumoValue;\n}\n";
      }
    }
    if (const std::string keeper = Guards::keeperOf(type_.cType + ":" + property_); !keeper.empty()) {
      // Registered with the runtime, whose every write and construction of
      // the property (typed or by name) then keeps the object.
      unit_.includeInSource(Guards::header);
      s << "// What GTK needs kept when " << gtkName << " is written is kept, however the\n"
        << "// program writes it.\n";
      s << "[[maybe_unused]] static const bool " << Naming::lowerFirst(owner_) << P
        << "Kept = (Lumo::Base::keepPropertyObjectWith(\n    ::" << type_.getType << ", " << gtkName << ", "
        << keeper << "), true);\n\n";
    }
    if (canClear) {
      const std::string clear = "clear" + owner_ + P;
      h << "void " << clear << "(" << self << ");\n";
      s << "void " << clear << "(" << self << ") {\n";
      const std::vector<std::string> refusals = guards(clear, Guards::Access::Clearing);
      for (const std::string& guard : refusals) s << "  " << guard << "\n";
      if (const std::string running = runningRefusal(p, Text::quote(clear), "nullptr"); !running.empty()) {
        s << "  " << running << "\n";
      }
      const std::string absent = kind.runtime == "Boxed" ? "std::optional<" + kind.cpp + ">()" : "std::nullopt";
      if (!Guards::refusesEveryClear(type_.cType + ":" + property_)) {
        s << refusalsRun;
        s << "  Lumo::Base::setObjectProperty" << kind.runtime << "(object, " << gtkName << ", " << absent << ");\n";
      }
      s << "}\n\n";
    }

    // The descriptor and the label. A clear accessor GTK always turns away
    // resets nothing.
    const bool canReset = canClear && !Guards::refusesEveryClear(type_.cType + ":" + property_);
    const std::string info = owner_ + P + "PropertyInfo";
    h << "struct " << info << " {\n";
    h << "  static constexpr std::string_view label = " << Text::quote(label) << ";\n";
    h << "  static constexpr bool canRead = " << flag(canRead) << ", canWrite = " << flag(canSet)
      << ", canReset = " << flag(canReset) << ", canConstruct = " << flag(canConstruct) << ";\n";
    // Members that name other wrappers by value are defined in the source,
    // where those wrappers are complete. A slot the property does not allow
    // is a placeholder: its can... flag is false, and called all the same it
    // fails.
    const std::string scope = info + "::";
    if (canRead) {
      h << "  static " << readType << " attributeRead(" << self << ");\n";
      s << readType << " " << scope << "attributeRead(" << self << ") { return get" << owner_ << P << "(object); }\n";
    } else {
      placeholder(info, "attributeRead(" + selfType + ")");
    }
    if (canSet) {
      h << "  static void attributeWrite(" << self << ", " << argType << " value);\n";
      s << "void " << scope << "attributeWrite(" << self << ", " << argType << " value) { set" << owner_ << P
        << "(object, value); }\n";
    } else {
      placeholder(info, "attributeWrite(" + selfType + ", " + argType + ")");
    }
    if (canClear) {
      h << "  static void attributeReset(" << self << ");\n";
      s << "void " << scope << "attributeReset(" << self << ") { clear" << owner_ << P << "(object); }\n";
    } else {
      placeholder(info, "attributeReset(" + selfType + ")");
    }
    if (canConstruct) {
      h << "  template <class O>\n  static Lumo::Base::ConstructionValue<O> attributeInitialValue(" << argType
        << " value) {\n    return construct" << owner_ << P << "<O>(value);\n  }\n";
      h << "  static " << kind.cpp << " attributeValueAdapt(" << argType << " value);\n";
      s << kind.cpp << " " << scope << "attributeValueAdapt(" << argType << " value) { return "
        << (kind.runtime == "Object" ? Naming::cppNamespace(Types::namespaceOf(kind.entity->name)) + "::to" +
                                           Naming::typeName(Types::entityOf(kind.entity->name)) + "(value)"
                                     : kind.cpp + "(value)")
        << "; }\n";
    } else {
      placeholder(info, "attributeInitialValue(" + argType + ")");
      placeholder(info, "attributeValueAdapt(" + argType + ")");
    }
    s << "\n";
    h << "  static const Lumo::Base::ResolvedSymbolInfo& attributeDocRecord();\n};\n\n";
    s << Records::docRecordDefinition(scope + "attributeDocRecord", unit_.unitName() + "." + label,
                                      Naming::documentationLink(settings_.docHost, unit_.unitName(), "g:attr:" + label));
    attributeLabel(label, P);
    return info;
  }

  // The refusal of a write of `p` inside the runs its setter method is
  // refused in (GTK's write calls the setter), for `operation` (a C++
  // expression); empty for none.
  std::string runningRefusal(const Property& p, const std::string& operation, const std::string& value) {
    const Callable* setter = propertySetter(type_, p);
    if (setter == nullptr) return "";
    std::string call = Guards::runningRefusal(setter->cIdentifier, operation, value);
    if (!call.empty()) unit_.includeInHeader(Guards::header);
    return call;
  }

  // A function of the unit that runs `calls` on an instance and a value, for
  // the runtime to call on `what` by name; "nullptr" for no calls.
  std::string refusal(const std::string& function, const std::string& what, const std::vector<std::string>& calls) {
    if (calls.empty()) return "nullptr";
    std::ostream& s = unit_.source;
    s << "// The refusals of " << Text::quote(property_) << " for " << what << " by name.\n";
    s << "static void " << function << "(std::string_view operation, [[maybe_unused]] ::GObject* object,\n"
      << "    [[maybe_unused]] const ::GValue* value) {\n";
    for (const std::string& call : calls) s << "  " << call << "\n";
    s << "}\n";
    return function;
  }

  // The guard calls of the accessor `accessor` of the property being
  // written; the header that declares them is included where there are any.
  std::vector<std::string> guards(const std::string& accessor, Guards::Access access) {
    std::vector<std::string> calls = Guards::propertyCalls(type_.cType + ":" + property_, accessor, access);
    if (!calls.empty()) unit_.includeInHeader(Guards::header);
    return calls;
  }

  // A property whose value kind has no property operations (a hash table):
  // its descriptor and label, every slot a placeholder, no documentation
  // record, and no accessors.
  std::string descriptorOnly(const Property& p) {
    const std::string label = Naming::lowerCamel(p.name);
    const std::string P = Naming::upperFirst(label);
    const std::string info = owner_ + P + "PropertyInfo";
    const std::string selfType = "const " + owner_ + "&";
    std::ostream& h = unit_.header;
    leaveOut("accessors of property " + qualified_ + ":" + p.name,
             "a " + model_.resolveAlias(p.type).name + " value has no property operations (the descriptor is given)");
    h << "// property " << Text::quote(p.name) << " of " << Types::cTypeOf(unit_.entity())
      << ": no value kind to read or write it as\n";
    h << "struct " << info << " {\n";
    h << "  static constexpr std::string_view label = " << Text::quote(label) << ";\n";
    h << "  static constexpr bool canRead = false, canWrite = false, canReset = false, canConstruct = false;\n";
    placeholder(info, "attributeRead(" + selfType + ")");
    placeholder(info, "attributeWrite(" + selfType + ", std::nullptr_t)");
    placeholder(info, "attributeReset(" + selfType + ")");
    placeholder(info, "attributeInitialValue(std::nullptr_t)");
    placeholder(info, "attributeValueAdapt(std::nullptr_t)");
    unit_.source << "\n";
    h << "  static std::optional<Lumo::Base::ResolvedSymbolInfo> attributeDocRecord() { return std::nullopt; }\n};\n\n";
    attributeLabel(label, P);
    return info;
  }

  void attributeLabel(const std::string& label, const std::string& P) {
    unit_.attributeLabels.push_back(label);
    const std::string proxy = Naming::lowerFirst(owner_) + P;
    if (methodNames_.count(proxy) == 0) {
      unit_.labels << "inline constexpr Lumo::Base::AttrLabelProxy<" << Text::quote(label) << "> " << proxy << "{};\n";
    }
  }

  // A slot of `info` the property does not allow: declared [[noreturn]], it
  // looks at nothing and fails on a new chain whose one record names
  // "undefined".
  void placeholder(const std::string& info, const std::string& signature) {
    unit_.header << "  [[noreturn]] static void " << signature << ";\n";
    std::ostream& s = unit_.source;
    s << "void " << info << "::" << signature << " {\n";
    s << "  static constexpr Lumo::Base::CallSite lumoSite" << unit_.callSite("undefined") << ";\n";
    s << "  const Lumo::Base::NewCallChain lumoChain(lumoSite);\n";
    s << "  Lumo::Base::undefined();\n}\n";
  }

  static std::string flag(bool value) { return value ? "true" : "false"; }

  static std::string argumentType(const ValueKind& kind) {
    if (kind.runtime == "Bool" || kind.runtime == "Int32" || kind.runtime == "UInt32" || kind.runtime == "Float" ||
        kind.runtime == "Double" || kind.runtime == "Enum") {
      return kind.cpp;
    }
    if (kind.runtime == "String") return "std::string_view";
    return "const " + kind.cpp + "&";
  }

  static std::string typeArgument(const ValueKind& kind) {
    if (kind.runtime == "Object" || kind.runtime == "Boxed" || kind.runtime == "Enum") return "<" + kind.cpp + ">";
    if (kind.runtime == "Flags") return "<" + Types::cppName(kind.entity->name) + ">";
    return "";
  }

  static std::string constructArguments(const ValueKind& kind) {
    if (kind.runtime == "Object" || kind.runtime == "Boxed") return "<O, " + kind.cpp + ">";
    if (kind.runtime == "Flags") return "<O, " + Types::cppName(kind.entity->name) + ">";
    if (kind.runtime == "Enum") return "<O, " + kind.cpp + ">";
    return "<O>";
  }

  static std::string storedValue(const ValueKind& kind) {
    if (kind.runtime == "String") return "std::optional<std::string_view>(value)";
    if (kind.runtime == "StringArray") return "std::optional<std::vector<std::string>>(value)";
    return "value";
  }

  const Model& model_;
  const ObjectType& type_;
  const std::string& qualified_;
  const Settings& settings_;
  const Marshal::Available& available_;
  Glue::UnitText& unit_;
  std::string owner_;
  std::string property_;  // the GTK name of the property being written
  std::set<std::string> methodNames_;
};

}  // namespace

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          const Marshal::Available& available, Glue::UnitText& unit) {
  if (type.properties.empty()) return;
  unit.includeInHeader("Lumo/Base/Attributes.hpp");
  unit.includeInHeader("Lumo/Base/Properties.hpp");
  PropertyWriter(model, type, qualifiedName, settings, available, unit).run();
}

}  // namespace LumoGen::Properties

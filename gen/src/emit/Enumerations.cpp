// Enumerations and flag types: one value class per type, with its member
// table, the C-value switch, type identity and, for error enumerations, the
// domain and the catch/handle operations.
#include <limits>
#include <set>
#include <sstream>

#include "../Diagnostics.hpp"
#include "../Emitters.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"

namespace LumoGen {

namespace {

// Both the member table and the switch of indexOf take their values from here, so they agree on
// the signed form. Values from INT32_MIN to UINT32_MAX are accepted; one outside stops the
// generator with an InputError at the enumeration's place.
std::int32_t cValue(const Enumeration& e, const Member& m) {
  // Flag words are unsigned in C; the binding carries every value as the
  // signed 32-bit word with the same bits.
  if (m.value < INT32_MIN || m.value > UINT32_MAX) {
    throw InputError(e.place, "member '" + m.name + "' of '" + e.name + "' does not fit 32 bits");
  }
  // The step through the unsigned type keeps the low 32 bits: 2147483648 becomes INT32_MIN,
  // 4294967295 becomes -1, and -1 stays -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m.value));
}

// In C++ a minus sign is an operator applied to 2147483648, which does not fit a 32-bit int. The
// macro comes from <cstdint>, which valueTypeHeader includes.
std::string literal(std::int32_t value) {
  // INT32_MIN has no literal of its own.
  if (value == INT32_MIN) return "INT32_MIN";
  return std::to_string(value);
}

// A member's position in e.members is its index everywhere: in the Member enum, in memberTable, in
// the results of indexOf and in the fromIndex calls. The loops must therefore walk the members in
// the same order and skip none, or names and values come apart.
std::string valueClass(const Enumeration& e) {
  const std::string type = Naming::typeName(e.name);
  std::ostringstream out;
  if (!e.doc.empty()) out << Text::comment(e.doc);
  out << "class " << type << " final : public Lumo::Base::EnumValue<" << type << "> {\n";
  out << " public:\n";
  out << "  enum class Member : std::uint16_t {\n";
  for (const Member& m : e.members) out << "    " << Naming::memberName(type, m.name) << ",\n";
  // Placed last so that its number equals the count of members, which is what the default branch
  // of indexOf returns. With three members they are 0 to 2 and the catch-all is 3.
  out << "    " << Naming::catchAllName(type) << ",\n";
  out << "  };\n\n";
  out << "  static constexpr std::string_view typeName = " << Text::quote(type) << ";\n";
  out << "  static constexpr bool isFlags = " << (e.isFlags ? "true" : "false") << ";\n";
  if (!e.errorDomain.empty()) {
    out << "  static constexpr std::string_view errorDomain = " << Text::quote(e.errorDomain) << ";\n";
  }
  out << "  static constexpr std::array<Lumo::Base::EnumMemberInfo, " << e.members.size() << "> memberTable = {{\n";
  for (const Member& m : e.members) {
    out << "      {" << Text::quote(Naming::memberName(type, m.name)) << ", " << literal(cValue(e, m)) << "},\n";
  }
  out << "  }};\n\n";
  out << "  // The member index of a C value; a value that no member has gives the catch-all's.\n";
  out << "  static constexpr std::uint16_t indexOf(std::int32_t value) noexcept {\n";
  out << "    switch (value) {\n";
  // Two equal case labels do not compile, so repeats are dropped after the conversion to 32 bits.
  // For A = 0, B = 1, C = 1 the switch maps 1 to index 1, while C keeps its own table row and its
  // constant with index 2.
  std::set<std::int32_t> seen;
  for (std::size_t i = 0; i < e.members.size(); ++i) {
    const std::int32_t value = cValue(e, e.members[i]);
    if (!seen.insert(value).second) continue;  // an alias: the first member keeps the value
    out << "      case " << literal(value) << ":\n        return " << i << ";\n";
  }
  out << "      default:\n        return " << e.members.size() << ";\n";
  out << "    }\n  }\n\n";
  // typeIdentity defines gtypeLookup under the same condition; the two must change together.
  if (!e.getType.empty()) {
    out << "  // The GType of " << e.cType << ", asked of GTK on every call.\n";
    out << "  static ::GType gtypeLookup();\n\n";
  }
  out << "  constexpr Member member() const noexcept { return static_cast<Member>(memberIndex()); }\n\n";
  out << " private:\n";
  out << "  friend Lumo::Base::EnumValue<" << type << ">;\n";
  out << "  using EnumValue::EnumValue;\n";
  out << "};\n\n";
  // The constants follow the closing brace because a constexpr object needs its class to be
  // complete.
  for (std::size_t i = 0; i < e.members.size(); ++i) {
    out << "inline constexpr " << type << " " << Naming::memberName(type, e.members[i].name) << " = " << type
        << "::fromIndex(" << i << ");\n";
  }
  out << "constexpr " << type << " " << Naming::catchAllName(type) << "(std::int32_t value) noexcept {\n";
  out << "  return " << type << "::another(value);\n}\n";
  // These templates need std::forward and the GError helpers, which valueTypeHeader includes under
  // the same condition. The two differ in argument order: catch takes the action first, handle the
  // handler first.
  if (!e.errorDomain.empty()) {
    out << "\n// Runs `action`; a GError of the " << Text::quote(e.errorDomain)
        << " domain goes to handler(code, message).\n";
    out << "template <class Action, class Handler>\n";
    out << "decltype(auto) catch" << type << "(Action&& action, Handler&& handler) {\n";
    out << "  return Lumo::Base::catchGErrorJustDomain<" << type
        << ">(std::forward<Action>(action), std::forward<Handler>(handler));\n}\n";
    out << "template <class Handler, class Action>\n";
    out << "decltype(auto) handle" << type << "(Handler&& handler, Action&& action) {\n";
    out << "  return Lumo::Base::handleGErrorJustDomain<" << type
        << ">(std::forward<Handler>(handler), std::forward<Action>(action));\n}\n";
  }
  out << "\n";
  return out.str();
}

// The assertions are checked when the generated source is compiled against the C headers, so a
// value that differs from the header's stops that build. Members without a C identifier have
// nothing to compare with and are passed over.
std::string typeIdentity(const Enumeration& e) {
  const std::string type = Naming::typeName(e.name);
  std::ostringstream out;
  if (!e.getType.empty()) out << "::GType " << type << "::gtypeLookup() { return " << e.getType << "(); }\n";
  for (const Member& m : e.members) {
    if (m.cIdentifier.empty()) continue;
    // This tests the value as described, not the result of cValue, which would already be
    // negative. 2147483648 is compared as an unsigned word; negative values take the plain
    // comparison below.
    if (m.value > std::numeric_limits<std::int32_t>::max()) {
      // A flag of the top bit: C may hold it as a negative int (GObject's
      // (gint) (1u << 31)); the two agree as words.
      out << "static_assert(static_cast<::guint>(" << m.cIdentifier << ") == " << m.value << "u);\n";
      continue;
    }
    out << "static_assert(" << m.cIdentifier << " == " << m.value << ");\n";
  }
  out << "\n";
  return out.str();
}

// One header per type, so that a header naming a few of them pays for those
// only.
Unit valueTypeHeader(const Namespace& ns, const Enumeration& e, const char* family) {
  const std::string type = Naming::typeName(e.name);
  const std::string cppNs = Naming::cppNamespace(ns.name);
  const bool withErrors = !e.errorDomain.empty();
  std::ostringstream header;
  header << Text::banner(Naming::unitName(ns.name, family, type)) << "#pragma once\n\n";
  header << "#include <array>\n#include <cstdint>\n#include <string_view>\n";
  if (withErrors) header << "#include <utility>\n";
  header << "\n#include \"Lumo/Base/Enum.hpp\"\n";
  if (withErrors) header << "#include \"Lumo/Base/GError.hpp\"\n";
  header << "\nnamespace " << cppNs << " {\ninline namespace " << family << " {\n\n";
  header << valueClass(e);
  header << "}  // namespace " << family << "\n}  // namespace " << cppNs << "\n";
  // The unit has no source text of its own: gtypeLookup is defined in the family's source, written
  // by emitValueTypes.
  return {Naming::unitName(ns.name, family, type), Naming::headerPath(ns.name, family, type), header.str()};
}

// The family's header includes every type's; the family's one source holds
// the type identities of all of them.
void emitValueTypes(const Namespace& ns, const std::vector<Enumeration>& types, const char* family, Output& out) {
  const std::string unit = Naming::unitName(ns.name, family, "");
  const std::string cppNs = Naming::cppNamespace(ns.name);
  std::ostringstream header;
  header << Text::banner(unit) << "#pragma once\n\n";
  for (const Enumeration& e : types) {
    Unit typeUnit = valueTypeHeader(ns, e, family);
    header << "#include \"" << typeUnit.headerPath << "\"\n";
    // The header path is read before this line because the move may leave typeUnit empty.
    out.add(std::move(typeUnit));
  }

  std::ostringstream source;
  source << Text::banner(unit) << "#include \"" << Naming::headerPath(ns.name, family, "") << "\"\n\n";
  // The C headers declare the get-type functions and the identifiers that typeIdentity names, so
  // they must precede its output.
  for (const std::string& include : ns.cIncludes) source << "#include <" << include << ">\n";
  source << "\nnamespace " << cppNs << "::" << family << " {\n\n";
  for (const Enumeration& e : types) source << typeIdentity(e);
  source << "}  // namespace " << cppNs << "::" << family << "\n";

  out.add({unit, Naming::headerPath(ns.name, family, ""), header.str(), source.str()});
}

}  // namespace

void emitEnumerations(const Model&, const Namespace& ns, Output& out) {
  emitValueTypes(ns, ns.enumerations, "Enums", out);
}

void emitFlags(const Model&, const Namespace& ns, Output& out) {
  emitValueTypes(ns, ns.bitfields, "Flags", out);
}

// `used` holds names qualified by namespace, such as "Gdk.EventType". The chosen types keep their
// order in the namespace.
void emitSiblingValueTypes(const Namespace& ns, const std::set<std::string>& used, Output& out) {
  auto chosen = [&](const std::vector<Enumeration>& all) {
    std::vector<Enumeration> subset;
    for (const Enumeration& e : all) {
      if (used.count(ns.name + "." + e.name) != 0) subset.push_back(e);
    }
    return subset;
  };
  const std::vector<Enumeration> enums = chosen(ns.enumerations);
  const std::vector<Enumeration> flags = chosen(ns.bitfields);
  // A family with no chosen type gets no header or source at all, whereas emitEnumerations and
  // emitFlags write theirs even for an empty list.
  if (!enums.empty()) emitValueTypes(ns, enums, "Enums", out);
  if (!flags.empty()) emitValueTypes(ns, flags, "Flags", out);
}

}  // namespace LumoGen

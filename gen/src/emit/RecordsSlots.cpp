// The function-pointer slots of the class records (WidgetClass,
// ContainerClass, ActionableInterface) in GTK's own C form. Their types are
// GTK's C prototypes, so they live in headers of their own that need GTK's C
// headers ("Lumo/Gtk/Structs/WidgetClassSlots.hpp"), which the umbrella
// header does not include: code that fills in a class in class_init uses
// GTK's C types anyway.
#include <sstream>

#include "../Emitters.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"
#include "Records.hpp"

namespace LumoGen {
namespace Records {
namespace {

// A field that fails one of these four tests is skipped without a message, so it gets no accessors
// in the slot header.
bool isSlot(const Field& f) { return f.callback && !f.isPrivate && f.readable && f.introspectable; }

// Writes the declarations to the header and the matching bodies to the source in one pass, so both
// must spell each signature alike. For type WidgetClass and a field named draw, the three
// functions are getWidgetClassDraw, setWidgetClassDraw and clearWidgetClassDraw.
void slotAccessors(const BoundRecord& r, const Field& f, std::ostringstream& header, std::ostringstream& source) {
  const std::string F = Naming::upperCamel(f.name);
  // Taking the pointer type from the structure member saves spelling out the C prototype, but it
  // needs the complete C structure, hence the gtk/gtk.h include in the generated header.
  const std::string fp = "decltype(" + r.cName() + "::" + f.name + ")";
  const std::string arg = "const " + r.type + "& record";
  // Each generated body opens with its own site and frame, declared before the withManagedPtr call
  // they describe. The __LINE__ is written out as text, so it expands to a line of the generated
  // source.
  auto frame = [&] {
    source << "  static constexpr auto site = " << r.siteHelper() << "Slot(\"withManagedPtr\", __LINE__);\n";
    source << "  Lumo::Base::CallFrame frame(site);\n";
  };
  header << fp << " get" << r.type << F << "(" << arg << ");\n";
  header << "void set" << r.type << F << "(" << arg << ", " << fp << " value);\n";
  header << "void clear" << r.type << F << "(" << arg << ");\n";

  source << fp << " get" << r.type << F << "(" << arg << ") {\n";
  frame();
  source << "  return Lumo::Base::withManagedPtr(record, [](" << r.cName() << "* p) { return p->" << f.name
         << "; });\n}\n\n";
  source << "void set" << r.type << F << "(" << arg << ", " << fp << " value) {\n";
  frame();
  source << "  Lumo::Base::withManagedPtr(record, [value](" << r.cName() << "* p) { p->" << f.name
         << " = value; });\n}\n\n";
  source << "void clear" << r.type << F << "(" << arg << ") {\n";
  frame();
  source << "  Lumo::Base::withManagedPtr(record, [](" << r.cName() << "* p) { p->" << f.name
         << " = nullptr; });\n}\n\n";
}

void slotUnit(const Namespace& ns, const BoundRecord& r, Output& out) {
  const std::string entity = r.type + "Slots";
  const std::string unit = Naming::unitName(ns.name, "Structs", entity);
  const std::string headerPath = Naming::headerPath(ns.name, "Structs", entity);
  std::ostringstream header;
  std::ostringstream source;
  header << Text::banner(unit) << "#pragma once\n\n#include <gtk/gtk.h>\n\n#include \"" << r.header << "\"\n\n";
  // The inline namespace lets callers leave out Structs. The source can reopen it without the
  // keyword because it includes this header first.
  header << "namespace Lumo::Gtk {\ninline namespace Structs {\n\n";
  header << "// The slots of " << r.cType << ", read, replaced and cleared in the structure: the\n"
         << "// C function pointer is stored as it is, and nothing releases it.\n";
  source << Text::banner(unit) << "#include \"" << headerPath << "\"\n\n#include \"Lumo/Base/CallStack.hpp\"\n\n";
  source << "namespace Lumo::Gtk::Structs {\n\n";
  // The accessor bodies initialise static constexpr sites from this helper, so it has to be
  // constexpr and come before them in the source.
  source << "static constexpr Lumo::Base::CallSite " << r.siteHelper()
         << "Slot(std::string_view callee, std::uint32_t line) {\n";
  source << "  return {callee, " << Text::quote(r.unit) << ", " << Text::quote(r.sourcePath) << ", line, 3};\n}\n\n";
  for (const Field& f : r.record->fields) {
    if (isSlot(f)) slotAccessors(r, f, header, source);
  }
  header << "\n}  // namespace Structs\n}  // namespace Lumo::Gtk\n";
  source << "}  // namespace Lumo::Gtk::Structs\n";
  out.add({unit, headerPath, header.str(), source.str()});
}

}  // namespace
}  // namespace Records

void emitRecordSlots(const Model&, const Namespace& ns, Output& out) {
  for (const Records::BoundRecord& r : Records::boundRecords(ns)) {
    // Only records marked forceVisible get a slot unit, and they get one even if no field passes
    // isSlot.
    if (r.record->forceVisible) Records::slotUnit(ns, r, out);
  }
}

}  // namespace LumoGen

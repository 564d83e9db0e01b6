// The overrides text the library was generated with, exported line by line
// from the same file the generator applied.
#include <sstream>

#include "../Emitters.hpp"
#include "../Handwritten.hpp"
#include "../Naming.hpp"
#include "../Text.hpp"

namespace LumoGen {

// Writes one unit of two texts: a header that declares overrides(), and a source that holds the
// overrides as a table of lines and joins them again on the first call. The splitting loop below
// and the joining loop in the generated source must agree: the line feed is dropped here and put
// back there.
void emitConfig(const Settings& settings, const Namespace& ns, Output& out) {
  const std::string unit = Naming::unitName(ns.name, "Config", "");
  const std::string cppNs = Naming::cppNamespace(ns.name);
  const std::string headerPath = Naming::headerPath(ns.name, "Config", "");

  std::ostringstream header;
  header << Text::banner(unit) << "#pragma once\n\n#include <string>\n\n";
  header << "namespace " << cppNs << " {\ninline namespace Config {\n\n";
  header << "// The overrides text the binding was generated with: every line followed by\n";
  header << "// one line feed. Built on first use; the same text on every call.\n";
  header << "[[nodiscard]] const std::string& overrides();\n\n";
  header << "}  // namespace Config\n}  // namespace " << cppNs << "\n";

  std::vector<std::string> lines;
  std::string line;
  // Size in bytes of the joined text, one line feed per line included; it becomes the argument of
  // the generated reserve(). The text "ab\n\nc" gives 3 + 1 + 2 = 6.
  std::size_t length = 0;
  for (char c : settings.overridesText) {
    // A blank line is pushed as an empty entry, so blank lines keep their place in the joined
    // text.
    if (c == '\n') {
      lines.push_back(line);
      length += line.size() + 1;
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  // A last line without a line feed is still waiting here, and gains one in the joined text. Text
  // that ends in a line feed leaves nothing over, so no extra blank line appears.
  if (!line.empty()) {
    lines.push_back(line);
    length += line.size() + 1;
  }

  std::ostringstream source;
  source << Text::banner(unit) << "#include \"" << headerPath << "\"\n\n#include <string_view>\n\n"
         << "#include \"Lumo/Base/NeverDestroyed.hpp\"\n\n";
  source << "namespace " << cppNs << "::Config {\n\nnamespace {\n\n";
  source << "constexpr std::string_view overridesLines[] = {\n";
  for (const std::string& l : lines) source << "    " << Text::quote(l) << ",\n";
  source << "};\n\n}  // namespace\n\n";
  source << "const std::string& overrides() {\n";
  source << "  // Never destroyed: a program's static may read it at exit.\n";
  source << "  static const Lumo::Base::NeverDestroyed<std::string> text([] {\n";
  source << "    std::string joined;\n";
  source << "    joined.reserve(" << length << ");\n";
  source << "    for (std::string_view line : overridesLines) {\n";
  source << "      joined.append(line);\n";
  source << "      joined.push_back('\\n');\n";
  source << "    }\n";
  source << "    return joined;\n";
  source << "  }());\n";
  source << "  return *text;\n}\n\n";
  source << "}  // namespace " << cppNs << "::Config\n";

  out.add({unit, headerPath, header.str(), source.str()});
}

namespace {

// "Lumo/Gtk/Enums/WindowType.hpp": a header that its family's header
// ("Lumo/Gtk/Enums.hpp") already includes.
bool inFamilyHeader(const std::string& headerPath) {
  // The slash after the family name matters: "Lumo/Gtk/Enums/WindowType.hpp" matches, while the
  // family header "Lumo/Gtk/Enums.hpp" does not and so stays in the umbrella.
  for (const char* family : {"/Enums/", "/Flags/", "/Callbacks/"}) {
    if (headerPath.find(family) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Builds the umbrella from the units already in `out`, so it has to run after the emitters whose
// headers it should include; a unit added later is not listed.
void emitUmbrella(const Namespace& ns, Output& out) {
  const std::string folder = Naming::folderOf(ns.name);
  std::ostringstream header;
  header << Text::banner("Lumo." + folder) << "#pragma once\n\n";
  // The method descriptors headers (Lumo/Gtk/Labels/) are for programs that
  // name methods by label: they have an umbrella of their own.
  const std::string labels = "Lumo/" + folder + "/Labels/";
  for (const Unit& unit : out.units()) {
    // rfind with position 0 can match only at the start, so these are prefix tests.
    if (unit.headerPath.rfind("Lumo/" + folder + "/", 0) == 0 && unit.headerPath.rfind(labels, 0) != 0 &&
        !inFamilyHeader(unit.headerPath)) {
      header << "#include \"" << unit.headerPath << "\"\n";
    }
  }
  for (const std::string& handwritten : Handwritten::headers()) {
    if (handwritten.rfind("Lumo/" + folder + "/", 0) == 0) header << "#include \"" << handwritten << "\"\n";
  }
  // The sibling wrappers GTK's API hands out and takes (Gdk::Event,
  // GLib::Scanner ...), so that what the umbrella declares is complete.
  for (const Unit& unit : out.units()) {
    // Position 5 is just past "Lumo/". No further slash, as in "Lumo/Gtk.hpp", marks an umbrella,
    // which is not included from another one.
    const bool umbrella = unit.headerPath.find('/', 5) == std::string::npos;
    if (!umbrella && unit.headerPath.rfind("Lumo/" + folder + "/", 0) != 0 && !inFamilyHeader(unit.headerPath)) {
      header << "#include \"" << unit.headerPath << "\"\n";
    }
  }
  out.add({"Lumo." + folder, "Lumo/" + folder + ".hpp", header.str(), ""});
}

}  // namespace LumoGen

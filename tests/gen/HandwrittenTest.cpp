// The callables written by hand: every header the generator's table names is
// in the library's hand-written folder, the generated units include those
// headers in place of bindings of their own, and no such callable is listed
// as left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Fixture.hpp"
#include "Handwritten.hpp"

namespace {

std::string contentOf(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

bool includes(const std::string& header, const std::string& included) {
  return header.find("#include \"" + included + "\"\n") != std::string::npos;
}

}  // namespace

TEST(Handwritten, EveryHeaderTheTableNamesIsInTheHandWrittenFolder) {
  ASSERT_FALSE(LumoGen::Handwritten::headers().empty());
  for (const std::string& header : LumoGen::Handwritten::headers()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(LUMO_HANDWRITTEN_INCLUDE_DIR) / header))
        << header;
  }
}

TEST(Handwritten, TheGeneratedUnitsIncludeTheHeadersInPlaceOfBindings) {
  const ScratchFolder folder;
  const std::filesystem::path out = folder.path() / "out";
  const GeneratorRun run = runGenerator(
      folder, {"--gir-dir", LUMO_GIR_DIR, "--overrides", LUMO_OVERRIDES_FILE, "--out", out.string(), "--shards", "4"});
  ASSERT_EQ(run.status, 0) << run.output;

  const std::string umbrella = contentOf(out / "include/Lumo/Gtk.hpp");
  for (const std::string& header : LumoGen::Handwritten::headers()) EXPECT_TRUE(includes(umbrella, header)) << header;

  struct Case {
    const char* unit;
    const char* header;
    const char* declaration;  // of a hand-written callable
    const char* entity;       // as the list of left-out entities would name it
  };
  const Case cases[] = {
      {"include/Lumo/Gtk/Functions.hpp", "Lumo/Gtk/Startup.hpp", " init(const std::optional", "function Gtk.init"},
      {"include/Lumo/Gtk/Functions.hpp", "Lumo/Gtk/SelectionTargets.hpp", " targetTableNewFromList(",
       "function Gtk.target_table_new_from_list"},
      {"include/Lumo/Gtk/Structs/WidgetClass.hpp", "Lumo/Gtk/ClassProperties.hpp",
       "void widgetClassInstallStyleProperty(", "callable Gtk.WidgetClass.install_style_property"},
  };
  const std::string sources = contentOf(out / "src/Lumo/Gtk/Functions.cpp");
  for (const Case& c : cases) {
    const std::string unit = contentOf(out / c.unit);
    EXPECT_TRUE(includes(unit, c.header)) << c.unit << " " << c.header;
    EXPECT_EQ(unit.find(c.declaration), std::string::npos) << c.unit << " declares" << c.declaration;
    EXPECT_EQ(sources.find(c.declaration), std::string::npos) << "Functions.cpp defines" << c.declaration;
    EXPECT_EQ(run.output.find(std::string("    ") + c.entity + "\n"), std::string::npos) << c.entity;
  }
}

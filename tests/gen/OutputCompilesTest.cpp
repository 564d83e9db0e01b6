// Valid input the generator accepts gives C++ that compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Compile.hpp"
#include "Fixture.hpp"

namespace {

// Generates `root` from `girDir` into the folder, and gives the compiler's
// messages on each shard (none when all compile).
std::string generateAndCompile(const ScratchFolder& folder, const std::string& girDir, const std::string& root,
                               const std::vector<std::string>& flags) {
  const std::string dir = folder.path().string();
  folder.write("empty.overrides", "");
  const GeneratorRun run = runGenerator(
      folder, {"--gir-dir", girDir, "--root", root, "--overrides", dir + "/empty.overrides", "--out", dir + "/out",
               "--shards", "1"});
  if (run.status != 0) return "lumo-gen failed:\n" + run.output;
  if (run.output.find(": warning: ") != std::string::npos) return "lumo-gen warned:\n" + run.output;
  std::vector<std::string> words = {"-I" + dir + "/out/include"};
  words.insert(words.end(), flags.begin(), flags.end());
  return syntaxErrors(dir + "/out/shards/shard-0.cpp", words);
}

}  // namespace

// GModule's file describes its module as a disguised record given by
// pointer (GModule*), which is no pointer typedef (as GdkAtom is).
TEST(OutputCompiles, TheInstalledGModuleFile) {
  const ScratchFolder folder;
  EXPECT_EQ(generateAndCompile(folder, LUMO_GIR_DIR, "GModule-2.0", {}), "");
}

TEST(OutputCompiles, ADisguisedRecordGivenByPointerToACallback) {
  const ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "gir");
  std::filesystem::create_directories(folder.path() / "c" / "mini");
  folder.write("gir/Mini-1.0.gir", R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0" xmlns:c="http://www.gtk.org/introspection/c/1.0">
  <c:include name="mini/mini.h"/>
  <namespace name="Mini" version="1.0" c:symbol-prefixes="mini">
    <record name="Module" c:type="MiniModule" disguised="1"/>
    <callback name="Unload" c:type="MiniUnload"><return-value><type name="none" c:type="void"/></return-value>
      <parameters><parameter name="module"><type name="Module" c:type="MiniModule*"/></parameter></parameters>
    </callback>
  </namespace>
</repository>
)");
  folder.write("c/mini/mini.h", "#include <glib.h>\ntypedef struct _MiniModule MiniModule;\n"
                                "typedef void (*MiniUnload)(MiniModule* module);\n");
  const std::string headers = "-I" + (folder.path() / "c").string();
  EXPECT_EQ(generateAndCompile(folder, (folder.path() / "gir").string(), "Mini-1.0", {headers}), "");
}

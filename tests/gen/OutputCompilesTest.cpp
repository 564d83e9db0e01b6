// Valid input the generator accepts gives C++ that compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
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

// A file including every header the generator wrote into `out`, so that
// those no unit includes (Constants.hpp) are compiled as well.
std::string everyHeader(const ScratchFolder& folder, const std::filesystem::path& out) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out / "include")) {
    if (entry.path().extension() == ".hpp") text += "#include \"" + entry.path().string() + "\"\n";
  }
  return folder.write("every-header.cpp", text);
}

// "Mini-1.0" of a GIR file's <namespace name="Mini" version="1.0">.
std::string rootOf(const std::string& gir) {
  std::smatch match;
  const std::regex pattern("<namespace name=\"([^\"]+)\" version=\"([^\"]+)\"");
  return std::regex_search(gir, match, pattern) ? match[1].str() + "-" + match[2].str() : "";
}

// What a run of the generator must end with when it refuses: its own
// message, with a file and a line.
bool refusedWithPlace(const GeneratorRun& run) {
  return run.status == 1 && std::regex_search(run.output, std::regex("lumo-gen: [^:\n]+:[0-9]+: "));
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

// Inputs the fuzzing of the generator found accepted with output that did
// not compile: each is refused with a file and a line, or its output, every
// header with it, compiles against the C declarations of mini.h. One file
// names mini.h as its C header, so that its functions are bound.
TEST(OutputCompiles, EveryReproducerIsRefusedWithAPlaceOrCompiles) {
  const std::filesystem::path reproducers = LUMO_GEN_REPRODUCERS;
  int compiled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(reproducers)) {
    if (entry.path().extension() != ".gir") continue;
    const std::string gir = contentsOf(entry.path().string());
    const std::string root = rootOf(gir);
    const ScratchFolder folder;
    const std::filesystem::path girDir = folder.path() / "gir";
    std::filesystem::create_directories(girDir);
    for (const auto& installed : std::filesystem::directory_iterator(LUMO_GIR_DIR)) {
      if (installed.path().stem() != root) std::filesystem::create_symlink(installed.path(), girDir / installed.path().filename());
    }
    folder.write("gir/" + root + ".gir", gir);
    folder.write("empty.overrides", "");
    const std::string dir = folder.path().string();
    const GeneratorRun run = runGenerator(folder, {"--gir-dir", girDir.string(), "--root", root, "--overrides",
                                                   dir + "/empty.overrides", "--out", dir + "/out", "--shards", "1"});
    const std::string name = entry.path().filename().string();
    if (run.status != 0) {
      EXPECT_TRUE(refusedWithPlace(run)) << name << "\n" << run.output;
      continue;
    }
    ++compiled;
    // mini.h holds the C side: named by the file, or given to the compiler.
    std::vector<std::string> flags = {"-I" + dir + "/out/include", "-I" + reproducers.string()};
    if (gir.find("<c:include") == std::string::npos) flags.insert(flags.end(), {"-include", "mini.h"});
    EXPECT_EQ(syntaxErrors(dir + "/out/shards/shard-0.cpp", flags), "") << name;
    EXPECT_EQ(syntaxErrors(everyHeader(folder, folder.path() / "out"), flags), "") << name;
  }
  EXPECT_GT(compiled, 0);
}

// A function whose parameters are named like the locals a generated body
// declares, and one that throws, so that its body declares them all.
TEST(OutputCompiles, ParametersNamedLikeTheLocalsOfTheBody) {
  const ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "gir");
  std::filesystem::create_directories(folder.path() / "c" / "mini");
  const std::string parameters =
      "<parameter name=\"c_result\"><type name=\"gint\" c:type=\"int\"/></parameter>"
      "<parameter name=\"lumo_site\"><type name=\"gint\" c:type=\"int\"/></parameter>"
      "<parameter name=\"lumo_frame\"><type name=\"gint\" c:type=\"int\"/></parameter>"
      "<parameter name=\"lumo_error\"><type name=\"gint\" c:type=\"int\"/></parameter>"
      "<parameter name=\"results\"><type name=\"gint\" c:type=\"int\"/></parameter>";
  folder.write("gir/Mini-1.0.gir", R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0" xmlns:c="http://www.gtk.org/introspection/c/1.0">
  <c:include name="mini/mini.h"/>
  <namespace name="Mini" version="1.0" c:symbol-prefixes="mini">
    <function name="f" c:identifier="mini_f" throws="1"><return-value><type name="gint" c:type="int"/></return-value>
      <parameters>)" + parameters + R"(</parameters>
    </function>
    <function name="names" c:identifier="mini_names">
      <return-value transfer-ownership="full"><array c:type="gchar**"><type name="utf8" c:type="gchar*"/></array></return-value>
      <parameters>)" + parameters + R"(</parameters>
    </function>
  </namespace>
</repository>
)");
  folder.write("c/mini/mini.h", "#include <glib.h>\nint mini_f(int a, int b, int c, int d, int e, GError** error);\n"
                                "gchar** mini_names(int a, int b, int c, int d, int e);\n");
  const std::string headers = "-I" + (folder.path() / "c").string();
  EXPECT_EQ(generateAndCompile(folder, (folder.path() / "gir").string(), "Mini-1.0", {headers}), "");
}

// Every installed GIR file as the namespace bound: refused with a file and a
// line (a constant of a type the binding has no form for, a C function and
// no C header named), or its output compiles. GTK's own the build compiles, with the overrides text.
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRoot) {
  // Files whose output does not compile yet, and why.
  const std::map<std::string, std::string> left = {
      {"Gtk-3.0", "compiled by the build"},
      {"GIRepository-2.0", "its header is outside the library's flags"},
      {"GdkPixbuf-2.0", "values of gdk-pixbuf-io.h, which its C header does not include"},
      {"Atspi-2.0", "class units include GTK's headers only"},
      // The units declare C types ahead as struct _X, which the C headers
      // declare otherwise.
      {"cairo-1.0", "C types declared ahead"}, {"GdkX11-3.0", "C types declared ahead"},
      {"PangoFT2-1.0", "C types declared ahead"}, {"PangoFc-1.0", "C types declared ahead"},
      {"PangoXft-1.0", "C types declared ahead"},
  };
  struct Accepted {
    std::string root;
    std::string dir;  // where its output is
  };
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<Accepted> accepted;
  int refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LUMO_GIR_DIR)) {
    const std::string root = entry.path().stem().string();
    if (entry.path().extension() != ".gir" || left.count(root) != 0) continue;
    folders.push_back(std::make_unique<ScratchFolder>());
    const ScratchFolder& folder = *folders.back();
    const std::string dir = folder.path().string();
    folder.write("empty.overrides", "");
    const GeneratorRun run = runGenerator(folder, {"--gir-dir", LUMO_GIR_DIR, "--root", root, "--overrides",
                                                   dir + "/empty.overrides", "--out", dir + "/out", "--shards", "1"});
    if (run.status != 0) {
      EXPECT_TRUE(refusedWithPlace(run)) << root << "\n" << run.output;
      ++refused;
      continue;
    }
    EXPECT_EQ(run.output.find(": warning: "), std::string::npos) << root << "\n" << run.output;
    accepted.push_back({root, dir});
  }
  // The compilers run four at a time, syntax only.
  std::map<pid_t, const Accepted*> running;
  auto finishOne = [&] {
    int wait = 0;
    const pid_t pid = waitpid(-1, &wait, 0);
    const auto done = running.find(pid);
    if (done == running.end()) return;
    EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0)
        << done->second->root << "\n" << contentsOf(done->second->dir + "/compile.log");
    running.erase(done);
  };
  for (const Accepted& a : accepted) {
    if (running.size() == 4) finishOne();
    const pid_t pid =
        startSyntaxCheck({a.dir + "/out/shards/shard-0.cpp"}, {"-I" + a.dir + "/out/include"}, a.dir + "/compile.log");
    running.emplace(pid, &a);
  }
  while (!running.empty()) finishOne();
  EXPECT_GT(accepted.size(), 0u);
  RecordProperty("compiled", static_cast<int>(accepted.size()));
  RecordProperty("refused", refused);
}

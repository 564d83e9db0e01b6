// Valid input the generator accepts gives C++ that compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Compile.hpp"
#include "Fixture.hpp"
#include "GirReader.hpp"
#include "Model.hpp"
#include "Types.hpp"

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

// Values the file gives a scalar type while C gives a pointer (an array it
// does not describe): a field, a result, an argument, each left out; and a
// slot whose function throws, which has no handler form.
TEST(OutputCompiles, ScalarsThatCGivesAsPointersAndSlotsThatThrow) {
  const ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "gir");
  std::filesystem::create_directories(folder.path() / "c" / "mini");
  folder.write("gir/Mini-1.0.gir", R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0" xmlns:c="http://www.gtk.org/introspection/c/1.0">
  <c:include name="mini/mini.h"/>
  <namespace name="Mini" version="1.0" c:symbol-prefixes="mini">
    <callback name="Load" c:type="MiniLoad" throws="1"><return-value><type name="gint" c:type="int"/></return-value>
      <parameters><parameter name="data"><type name="gpointer" c:type="gpointer"/></parameter></parameters>
    </callback>
    <record name="Set" c:type="MiniSet">
      <field name="codes" writable="1"><type name="guint" c:type="guint*"/></field>
      <field name="names" writable="1"><type name="utf8" c:type="gchar**"/></field>
      <field name="load" writable="1"><type name="Load" c:type="MiniLoad"/></field>
      <field name="size" writable="1"><type name="gint" c:type="int"/></field>
    </record>
    <function name="pixels" c:identifier="mini_pixels"><return-value><type name="guint8" c:type="const guint8*"/></return-value></function>
    <function name="take" c:identifier="mini_take"><return-value><type name="none" c:type="void"/></return-value>
      <parameters><parameter name="codes"><type name="guint" c:type="guint*"/></parameter></parameters>
    </function>
  </namespace>
</repository>
)");
  folder.write("c/mini/mini.h", "#pragma once\n#include <glib.h>\ntypedef int (*MiniLoad)(gpointer data, GError** error);\n"
                                "typedef struct _MiniSet { guint* codes; gchar** names; MiniLoad load; int size; } MiniSet;\n"
                                "const guint8* mini_pixels(void);\nvoid mini_take(guint* codes);\n");
  const std::string headers = "-I" + (folder.path() / "c").string();
  EXPECT_EQ(generateAndCompile(folder, (folder.path() / "gir").string(), "Mini-1.0", {headers}), "");
}

// Every C type of the namespaces GTK's API is made of that the generator
// declares ahead, declared so after the C headers of all of them: each
// declaration agrees with the real one (a pointer typedef or an untagged
// structure declared ahead as "struct _X" would conflict).
TEST(OutputCompiles, EveryCTypeDeclaredAheadAgreesWithItsHeader) {
  const auto documents = LumoGen::loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
  LumoGen::Model model;
  model.primary = documents.front()->namespaceName();
  for (const auto& doc : documents) model.namespaces[doc->namespaceName()] = LumoGen::readNamespace(*doc);
  model.index();
  model.link();
  std::set<std::string> headers;
  std::string declarations;
  int declared = 0;
  for (const auto& [name, ns] : model.namespaces) {
    headers.insert(ns->cIncludes.begin(), ns->cIncludes.end());
    auto declare = [&](const LumoGen::EntityRef& entity) {
      const std::string forward = LumoGen::Types::cForwardDeclaration(entity);
      if (forward.empty()) return;
      declarations += forward + "  // " + entity.name + "\n";
      ++declared;
    };
    for (const auto& type : ns->classes) declare(LumoGen::entityRef(*ns, type));
    for (const auto& type : ns->interfaces) declare(LumoGen::entityRef(*ns, type));
    for (const auto& record : ns->records) declare(LumoGen::entityRef(*ns, record));
  }
  std::string text;
  for (const std::string& header : headers) text += "#include <" + header + ">\n";
  const ScratchFolder folder;
  const std::string file = folder.write("declared-ahead.cpp", text + declarations);
  EXPECT_EQ(syntaxErrors(file, {}), "");
  EXPECT_GT(declared, 1000);
}

namespace {

// The compiler flags of the pkg-config packages a GIR file names
// (<package name="...">), one word each: its C headers may lie outside
// GTK's flags (girepository.h).
std::vector<std::string> packageFlags(const ScratchFolder& folder, const std::string& gir) {
  std::vector<std::string> words = {"pkg-config", "--cflags"};
  const std::regex package("<package name=\"([^\"]+)\"");
  for (std::sregex_iterator it(gir.begin(), gir.end(), package), end; it != end; ++it) words.push_back((*it)[1]);
  if (words.size() == 2) return {};
  const std::string log = (folder.path() / "pkg-config.log").string();
  int wait = 0;
  waitpid(startLogged(words, log), &wait, 0);
  if (!WIFEXITED(wait) || WEXITSTATUS(wait) != 0) return {};  // a package not installed: GTK's flags alone
  std::istringstream flags(contentsOf(log));
  return {std::istream_iterator<std::string>(flags), std::istream_iterator<std::string>()};
}

// The installed files whose description disagrees with their C headers,
// with the overrides text that amends them, as a program binding them would.
const std::map<std::string, std::string> amendments = {
    // Its file declares cairo_image_surface_create without the format,
    // width and height its C header takes.
    {"cairo-1.0", "namespace cairo\nignore image_surface_create\n"},
};

// The installed files whose description needs a macro of their C headers
// defined, as the scanner that made the file had it.
const std::map<std::string, std::string> definitions = {
    // Its file describes the module interface of gdk-pixbuf-io.h (the
    // format flags, the module and format structures), which that header
    // shows only to modules.
    {"GdkPixbuf-2.0", "-DGDK_PIXBUF_ENABLE_BACKEND"},
};

// Every installed GIR file whose name sorts within [first, last) as the
// namespace bound: refused with a file and a line (a constant of a type the
// binding has no form for, a C name and no C header named to declare it), or
// its output compiles against the C headers of its packages. GTK's own the
// build compiles, with the overrides text.
void everyInstalledFileFrom(const std::string& first, const std::string& last) {
  const std::string compiledByTheBuild = "Gtk-3.0";
  struct Accepted {
    std::string root;
    std::string dir;  // where its output is
    std::vector<std::string> flags;
  };
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<Accepted> accepted;
  for (const auto& entry : std::filesystem::directory_iterator(LUMO_GIR_DIR)) {
    const std::string root = entry.path().stem().string();
    if (entry.path().extension() != ".gir" || root < first || root >= last || root == compiledByTheBuild) continue;
    folders.push_back(std::make_unique<ScratchFolder>());
    const ScratchFolder& folder = *folders.back();
    const std::string dir = folder.path().string();
    const auto amended = amendments.find(root);
    folder.write("root.overrides", amended == amendments.end() ? "" : amended->second);
    const GeneratorRun run = runGenerator(folder, {"--gir-dir", LUMO_GIR_DIR, "--root", root, "--overrides",
                                                   dir + "/root.overrides", "--out", dir + "/out", "--shards", "1"});
    if (run.status != 0) {
      EXPECT_TRUE(refusedWithPlace(run)) << root << "\n" << run.output;
      continue;
    }
    EXPECT_EQ(run.output.find(": warning: "), std::string::npos) << root << "\n" << run.output;
    std::vector<std::string> flags = {"-I" + dir + "/out/include"};
    const std::vector<std::string> own = packageFlags(folder, contentsOf(entry.path().string()));
    flags.insert(flags.end(), own.begin(), own.end());
    if (const auto defined = definitions.find(root); defined != definitions.end()) flags.push_back(defined->second);
    accepted.push_back({root, dir, flags});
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
    running.emplace(startSyntaxCheck({a.dir + "/out/shards/shard-0.cpp"}, a.flags, a.dir + "/compile.log"), &a);
  }
  while (!running.empty()) finishOne();
}

}  // namespace

// Two shards by name, each well within a test's time.
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRootFromAToG) { everyInstalledFileFrom("", "H"); }
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRootFromH) { everyInstalledFileFrom("H", "~"); }

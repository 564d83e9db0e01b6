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

// A folder "gir" in `folder` holding `gir` as the file of `root`, beside
// links to every other installed GIR file; gives the folder.
std::filesystem::path girFolderWith(const ScratchFolder& folder, const std::string& root, const std::string& gir) {
  const std::filesystem::path girDir = folder.path() / "gir";
  std::filesystem::create_directories(girDir);
  for (const auto& installed : std::filesystem::directory_iterator(LUMO_GIR_DIR)) {
    if (installed.path().stem() != root) std::filesystem::create_symlink(installed.path(), girDir / installed.path().filename());
  }
  folder.write("gir/" + root + ".gir", gir);
  return girDir;
}

// What a run of the generator must end with when it refuses: its own
// message, with a file and a line.
bool refusedWithPlace(const GeneratorRun& run) {
  return run.status == 1 && std::regex_search(run.output, std::regex("lumo-gen: [^:\n]+:[0-9]+: "));
}

// One compile of what a run wrote: `source` with `flags`, its messages into
// the folder `dir`.
struct SyntaxCheck {
  std::string name;  // for the failure's message
  std::string dir;
  std::string source;
  std::vector<std::string> flags;
};

// Runs the compilers four at a time, syntax only: each must compile.
void expectEachCompiles(const std::vector<SyntaxCheck>& checks) {
  std::map<pid_t, const SyntaxCheck*> running;
  auto finishOne = [&] {
    int wait = 0;
    const pid_t pid = waitpid(-1, &wait, 0);
    const auto done = running.find(pid);
    if (done == running.end()) return;
    EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0)
        << done->second->name << "\n" << contentsOf(done->second->dir + "/compile.log");
    running.erase(done);
  };
  for (const SyntaxCheck& check : checks) {
    if (running.size() == 4) finishOne();
    running.emplace(startSyntaxCheck({check.source}, check.flags, check.dir + "/compile.log"), &check);
  }
  while (!running.empty()) finishOne();
}

// Generates Mini-1.0 from `base`.gir, with `base`.h as its C header
// mini/mini.h, in a folder of its own kept in `folders`; when it is
// accepted, the compile of its shard with every header in one unit joins
// `checks`.
GeneratorRun generateWithItsHeader(const std::filesystem::path& base,
                                   std::vector<std::unique_ptr<ScratchFolder>>& folders,
                                   std::vector<SyntaxCheck>& checks) {
  folders.push_back(std::make_unique<ScratchFolder>());
  const ScratchFolder& folder = *folders.back();
  const std::string dir = folder.path().string();
  const std::filesystem::path girDir = girFolderWith(folder, "Mini-1.0", contentsOf(base.string() + ".gir"));
  std::filesystem::create_directories(folder.path() / "c" / "mini");
  std::filesystem::copy_file(base.string() + ".h", folder.path() / "c" / "mini" / "mini.h");
  folder.write("empty.overrides", "");
  const GeneratorRun run = runGenerator(folder, {"--gir-dir", girDir.string(), "--root", "Mini-1.0", "--overrides",
                                                 dir + "/empty.overrides", "--out", dir + "/out", "--shards", "1"});
  if (run.status != 0) return run;
  folder.write("all.cpp", "#include \"" + dir + "/out/shards/shard-0.cpp\"\n#include \"" +
                              everyHeader(folder, folder.path() / "out") + "\"\n");
  checks.push_back({base.filename().string(), dir, dir + "/all.cpp", {"-I" + dir + "/out/include", "-I" + dir + "/c"}});
  return run;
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
    const std::filesystem::path girDir = girFolderWith(folder, root, gir);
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

// Arguments named like what the generated code names itself where it
// converts them: each file (reproducers/named-apart/NAME.gir, its C side in
// NAME.h as mini/mini.h) is accepted, and its output with every header
// compiles. Before, each met a local or a name of the body or marshaller.
TEST(OutputCompiles, ArgumentsNamedLikeTheNamesTheGeneratedCodeGivesItself) {
  const std::pair<const char*, const char*> rows[] = {
      {"cstr", "c_x beside a text x: the text's C copy"},
      {"c-beside-out", "c_x beside an out x: its cell"},
      {"c-beside-inout", "c_x beside an in-out x: its cell"},
      {"values-beside-outlist", "values_x beside an out list x: the list read"},
      {"values-beside-outarray", "values_x beside an out array x: the array read"},
      {"out-beside-calleralloc-value", "out_x beside a caller-allocated GValue x: the value"},
      {"cb-c-beside-text", "a callback's c_x beside a text x: the marshaller's C parameter"},
      {"cb-param-named-x-and-cx-object", "a callback's c_x beside an object x"},
      {"cb-xout-beside-out", "a callback's x_out beside an out x: the handler's value for the cell"},
      {"rec-xcell-beside-out", "a record slot's x_cell beside an out x: the caller's cell"},
      {"rec-xcell-beside-inout", "a record slot's x_cell beside an in-out x"},
      {"cb-returned-text", "a callback's returned: the handler's result"},
      {"cb-returned-bool", "a callback's returned with a truth value result"},
      {"cb-site", "a callback's lumo_chain, handler and site: the marshaller's own"},
      {"fixed-names", "function and frame of a caller, cells and element of a list, i of an array"},
      {"sig-self-instance", "a signal's self, object and c_self: the emitter"},
      {"sig-handler-site", "a signal's handler, site and returned; user_data, data and closure"},
      {"interface-property", "a property of an interface with no prerequisite: converted through GObject"},
  };
  const std::filesystem::path named = std::filesystem::path(LUMO_GEN_REPRODUCERS) / "named-apart";
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<SyntaxCheck> accepted;
  for (const auto& [name, why] : rows) {
    const GeneratorRun run = generateWithItsHeader(named / name, folders, accepted);
    EXPECT_EQ(run.status, 0) << name << " (" << why << ")\n" << run.output;
  }
  expectEachCompiles(accepted);
}

// Files of the kinds other libraries' GIR files hold, whose C headers the
// build did not read: each (reproducers/other-libraries/NAME.gir, its C side
// in NAME.h as mini/mini.h) is accepted, and its output with every header
// compiles. Before, each was accepted with output that did not compile, or
// refused whole for one entity of valid GIR.
TEST(OutputCompiles, FilesOfOtherLibraries) {
  const std::pair<const char*, const char*> rows[] = {
      {"cb-ctype-const_charp", "a callback's text of C type const char*: no '::' before a C keyword"},
      {"cb-ctype-charp", "the same of char*: the copy given without const"},
      {"cb-ctype-int", "the same of int"},
      {"fundamental-no-ctype", "a fundamental class with no C type (GstFraction): left unbound, with its property"},
      {"func-macro-own-header", "a C function its own header defines as a function-like macro: called past it"},
      {"out-array-gpointer", "an out array of guint8 the C side types gpointer*: read as guint8"},
      {"arrays-one-length", "two arrays sharing one length outside Gtk: the guard named in full"},
      {"prop-gvalue", "a property and a result of type GObject.Value"},
      {"header-defines-fail", "a C header defining fail, which the C++ streams use: C++ headers first"},
      {"x11-names-with-xlib", "types named Status and CursorShape where the C header includes X11's"},
      {"x11-names-without-xlib", "the same where no header includes X11's"},
      {"constructs-without-form", "constants of guint, guint64, gboolean, gdouble and flags, names with a digit first"},
      {"private-class-no-ctype", "a class whose instance structure no header declares (SoupAuthBasic)"},
      {"out-text-as-array", "an out text the file describes as an array of texts (GstByteReader): left unbound"},
      {"cb-error-and-texts", "a GError given to a callback (Vte); a callback's text of C type gchar** (Dbusmenu)"},
      {"record-macro-functions", "a record's copy and constructor that are macros too, an enumeration field C gives as "
                                 "an array (GstCaps, GstAudioDownmixMeta)"},
      {"fields-without-ctype", "record fields of an enumeration and of flags the file gives no C type (Clutter)"},
      {"fields-cell-and-const", "a record field holding an object's cell (GInputMessage), a gconstpointer field, "
                                "untyped fields of no C type, one const in C (SoupBuffer)"},
      {"out-record-to-fill", "an out record the file says the callee allocates, C a structure to fill (GTypeInfo)"},
  };
  const std::filesystem::path others = std::filesystem::path(LUMO_GEN_REPRODUCERS) / "other-libraries";
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<SyntaxCheck> accepted;
  std::map<std::string, std::string> listings;
  for (const auto& [name, why] : rows) {
    const GeneratorRun run = generateWithItsHeader(others / name, folders, accepted);
    EXPECT_EQ(run.status, 0) << name << " (" << why << ")\n" << run.output;
    EXPECT_EQ(run.output.find(": warning: "), std::string::npos) << name << "\n" << run.output;
    listings[name] = run.output;
  }
  expectEachCompiles(accepted);
  // What has no form is listed with its reason, and its kin stay bound.
  const std::string& unbound = listings["constructs-without-form"];
  for (const char* entity : {"constant Mini.0\n", "constant Mini.INFINITE\n", "constant Mini.NONE\n",
                             "constant Mini.PROPAGATE\n", "constant Mini.PI\n", "constant Mini.COPY_ALL\n",
                             "method Mini.Matrix.2d\n", "function Mini.3d\n"}) {
    EXPECT_NE(unbound.find(entity), std::string::npos) << entity << "\n" << unbound;
  }
  EXPECT_EQ(unbound.find("constant Mini.LIMIT\n"), std::string::npos) << unbound;
  EXPECT_EQ(unbound.find("Mini.Matrix.scale_by"), std::string::npos) << unbound;
  EXPECT_NE(listings["fundamental-no-ctype"].find("class Mini.Fraction\n"), std::string::npos)
      << listings["fundamental-no-ctype"];
  EXPECT_NE(listings["fields-cell-and-const"].find("field Mini.Message.address\n"), std::string::npos)
      << listings["fields-cell-and-const"];
  EXPECT_NE(listings["out-record-to-fill"].find("function Mini.complete_info\n"), std::string::npos)
      << listings["out-record-to-fill"];
  EXPECT_EQ(listings["out-record-to-fill"].find("Mini.fill_info"), std::string::npos) << listings["out-record-to-fill"];
}

// Files naming C headers the build read (GLib's, GDK's, GTK's), which know
// what those headers declare: each (reproducers/gtk-headers/NAME.gir) is
// accepted and its output compiles, what they do not declare left unbound.
// Before, each was accepted with output that did not compile.
TEST(OutputCompiles, FilesNamingTheHeadersTheBuildRead) {
  const std::pair<const char*, const char*> rows[] = {
      {"functions-undeclared", "functions gio/gio.h does not declare (g_networking_init, a name no header has)"},
  };
  const std::filesystem::path here = std::filesystem::path(LUMO_GEN_REPRODUCERS) / "gtk-headers";
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<SyntaxCheck> accepted;
  std::map<std::string, std::string> listings;
  for (const auto& [name, why] : rows) {
    const GeneratorRun run = generateWithItsHeader(here / name, folders, accepted);
    EXPECT_EQ(run.status, 0) << name << " (" << why << ")\n" << run.output;
    EXPECT_EQ(run.output.find(": warning: "), std::string::npos) << name << "\n" << run.output;
    listings[name] = run.output;
  }
  expectEachCompiles(accepted);
  const std::string& undeclared = listings["functions-undeclared"];
  EXPECT_NE(undeclared.find("no header its file names declares its C function (2):\n"
                            "    function Mini.networking_init\n    function Mini.never_declared\n"),
            std::string::npos)
      << undeclared;
  EXPECT_EQ(undeclared.find("Mini.io_error_quark"), std::string::npos) << undeclared;
}

// A file whose umbrella header leaves out the header of an interface, its
// callback type and its interface structure (libsoup's password manager):
// the generator reads the headers the file names, installed beside it
// (PREFIX/include for PREFIX/share/gir-1.0), and leaves out what they do not
// declare, with what takes it; the rest is bound and compiles. Before, the
// output named the undeclared C types and did not compile.
TEST(OutputCompiles, AFileDescribingWhatItsHeadersDoNotDeclare) {
  const ScratchFolder folder;
  const std::filesystem::path reproducer = std::filesystem::path(LUMO_GEN_REPRODUCERS) / "header-left-out";
  const std::filesystem::path prefix = folder.path() / "prefix";
  const std::filesystem::path girDir = prefix / "share" / "gir-1.0";
  std::filesystem::create_directories(girDir);
  for (const auto& installed : std::filesystem::directory_iterator(LUMO_GIR_DIR)) {
    std::filesystem::create_symlink(installed.path(), girDir / installed.path().filename());
  }
  std::filesystem::copy_file(reproducer / "Mini-1.0.gir", girDir / "Mini-1.0.gir");
  std::filesystem::create_directories(prefix / "include");
  std::filesystem::copy(reproducer / "mini", prefix / "include" / "mini");
  folder.write("empty.overrides", "");
  const std::string dir = folder.path().string();
  const GeneratorRun run = runGenerator(folder, {"--gir-dir", girDir.string(), "--root", "Mini-1.0", "--overrides",
                                                 dir + "/empty.overrides", "--out", dir + "/out", "--shards", "1"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(": warning: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  not declared by the headers the GIR names: mini/mini.h (3):\n"
                            "    callback type Mini.ManagerCallback\n    interface Mini.Manager\n"
                            "    record Mini.ManagerInterface\n"),
            std::string::npos)
      << run.output;
  // What takes them: a method, a function, a signal, a property's accessors.
  for (const char* taking : {"    method Mini.Session.set_manager\n", "    function Mini.run_manager\n",
                             "    signal Mini.Session::lookup-done\n"}) {
    EXPECT_NE(run.output.find(taking), std::string::npos) << taking << run.output;
  }
  EXPECT_EQ(run.output.find("get_timeout"), std::string::npos) << run.output;
  EXPECT_NE(contentsOf(dir + "/out/include/Lumo/Mini/Objects/Session.hpp").find("sessionGetTimeout"),
            std::string::npos);
  folder.write("all.cpp", "#include \"" + dir + "/out/shards/shard-0.cpp\"\n#include \"" +
                              everyHeader(folder, folder.path() / "out") + "\"\n");
  expectEachCompiles({{"header-left-out", dir, dir + "/all.cpp",
                       {"-I" + dir + "/out/include", "-I" + (prefix / "include").string()}}});
}

// GDK's X11 header includes X11's, whose macros include None: the installed
// file with a class renamed so is taken, and its units, which set the macro
// aside, compile.
TEST(OutputCompiles, TheInstalledX11FileWithAClassNamedLikeAnX11Macro) {
  const ScratchFolder folder;
  const std::string root = "GdkX11-3.0";
  std::string gir = contentsOf(std::string(LUMO_GIR_DIR) + "/" + root + ".gir");
  const std::string renamed = "name=\"X11AppLaunchContext\"";
  ASSERT_NE(gir.find(renamed), std::string::npos);
  gir.replace(gir.find(renamed), renamed.size(), "name=\"None\"");
  const std::filesystem::path girDir = girFolderWith(folder, root, gir);
  folder.write("empty.overrides", "");
  const std::string dir = folder.path().string();
  const GeneratorRun run = runGenerator(folder, {"--gir-dir", girDir.string(), "--root", root, "--overrides",
                                                 dir + "/empty.overrides", "--out", dir + "/out", "--shards", "1"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(contentsOf(dir + "/out/include/Lumo/GdkX11/Objects/None.hpp").find("#undef None\n"), std::string::npos);
  EXPECT_EQ(syntaxErrors(dir + "/out/shards/shard-0.cpp", {"-I" + dir + "/out/include"}), "");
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
    // Its constants of unsigned and 64-bit types have no form in the
    // binding; without them its records name GLib's DestroyNotify, a
    // callback type the run does not write.
    {"Pango-1.0",
     "namespace Pango\ndelete-node Pango/ATTR_INDEX_FROM_TEXT_BEGINNING\ndelete-node Pango/ATTR_INDEX_TO_TEXT_END\n"
     "delete-node Pango/GLYPH_EMPTY\ndelete-node Pango/GLYPH_INVALID_INPUT\ndelete-node Pango/GLYPH_UNKNOWN_FLAG\n"},
};

// The installed files whose description needs a macro of their C headers
// defined, as the scanner that made the file had it.
const std::map<std::string, std::string> definitions = {
    // Its file describes the module interface of gdk-pixbuf-io.h (the
    // format flags, the module and format structures), which that header
    // shows only to modules.
    {"GdkPixbuf-2.0", "-DGDK_PIXBUF_ENABLE_BACKEND"},
};

// The installed files of GTK's own layers that are taken as root, their
// constants of other types left unbound, and whose output as root does not
// compile yet, for faults of their own.
const std::map<std::string, std::string> notCompiledYet = {
    {"GObject-2.0", "its own GValue, and CClosure's embedded GClosure, as records; GSignalGroup's notify callback"},
    {"Gio-2.0", "the class GSettingsBackend, whose headers declare it only with G_SETTINGS_ENABLE_BACKEND"},
};

// Every installed GIR file whose name sorts within [first, last) as the
// namespace bound: refused with a file and a line (a constant of a type the
// binding has no form for, a C name and no C header named to declare it), or
// its output compiles against the C headers of its packages. GTK's own the
// build compiles, with the overrides text.
void everyInstalledFileFrom(const std::string& first, const std::string& last) {
  const std::string compiledByTheBuild = "Gtk-3.0";
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<SyntaxCheck> accepted;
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
    if (notCompiledYet.count(root) != 0) continue;
    std::vector<std::string> flags = {"-I" + dir + "/out/include"};
    const std::vector<std::string> own = packageFlags(folder, contentsOf(entry.path().string()));
    flags.insert(flags.end(), own.begin(), own.end());
    if (const auto defined = definitions.find(root); defined != definitions.end()) flags.push_back(defined->second);
    accepted.push_back({root, dir, dir + "/out/shards/shard-0.cpp", flags});
  }
  expectEachCompiles(accepted);
}

}  // namespace

// Shards by name, each well within a test's time: GLib's, GDK's and GIO's
// files, the largest, in shards of their own.
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRootFromAToGObject) { everyInstalledFileFrom("", "Gd"); }
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRootFromGdkToGio) { everyInstalledFileFrom("Gd", "H"); }
TEST(OutputCompiles, EveryInstalledFileTheGeneratorTakesAsRootFromH) { everyInstalledFileFrom("H", "~"); }

// The generator as the build runs it, on input it must refuse: every case
// ends with one clear message and its exit status, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.hpp"

namespace {

// A GIR file whose lines 4 and on are `body`.
std::string miniGirWith(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n"
         "<repository version=\"1.2\" xmlns=\"http://www.gtk.org/introspection/core/1.0\">\n"
         "  <namespace name=\"Mini\" version=\"1.0\">\n" +
         body + "\n  </namespace>\n</repository>\n";
}

const std::string soundBody =
    "    <class name=\"Widget\" parent=\"Base\"><implements name=\"Shape\"/></class>\n"
    "    <class name=\"Base\"/>\n"
    "    <interface name=\"Shape\"/>";

// An aggregate, so callers write {gir, overrides} in this order; both members are strings, and
// swapping them would still compile.
struct Inputs {
  // The whole text of the file, XML declaration included, so a case can also pass text that is
  // empty, cut short or without a namespace.
  std::string gir;
  // May be empty: the file is written all the same, because the generator refuses a command line
  // without --overrides and a path that it cannot open.
  std::string overrides;
};

// Runs the generator on a folder holding Mini-1.0.gir and mini.overrides.
GeneratorRun generate(const ScratchFolder& folder, const Inputs& inputs) {
  // The name must be the value of --root below with .gir added, since the generator looks for a
  // namespace's file under that name in --gir-dir.
  folder.write("Mini-1.0.gir", inputs.gir);
  folder.write("mini.overrides", inputs.overrides);
  // Messages carry this path in front of the file name. A case therefore matches from the file
  // name on, or builds the full path from folder.path() where the message names a second file.
  const std::string dir = folder.path().string();
  // The GIR folder, the overrides and the output all lie in the one scratch folder, so a caller
  // that makes a new folder for a run shares no input or output with another run. The root is
  // fixed here, which is why tests about other namespaces, missing files or the command line call
  // runGenerator themselves.
  return runGenerator(folder, {"--gir-dir", dir, "--root", "Mini-1.0", "--overrides", dir + "/mini.overrides",
                               "--out", dir + "/out", "--shards", "2"});
}

// `count` elements <tag> nested in one another on one line, the innermost
// holding `core`.
std::string nested(const std::string& open, const std::string& close, int count, const std::string& core = "") {
  // With a count of 2, "<b>" and "</b>" give "<b><b></b></b>". No line break is added, so a fault
  // at any depth is reported on the line where the text starts. A count of 0 gives `core` alone.
  std::string text;
  for (int i = 0; i < count; ++i) text += open;
  text += core;
  for (int i = 0; i < count; ++i) text += close;
  return text;
}

// A class Widget whose parent is `parent`, and every kind of type beside it.
std::string widgetWithParent(const std::string& parent) {
  return miniGirWith("    <class name=\"Widget\" parent=\"" + parent +
                     "\"/>\n"
                     "    <alias name=\"Alias\"><type name=\"gint\"/></alias>\n"
                     "    <enumeration name=\"Enum\"><member name=\"a\" value=\"1\"/></enumeration>\n"
                     "    <callback name=\"Func\"><return-value><type name=\"none\"/></return-value></callback>\n"
                     "    <record name=\"Rect\"/>\n"
                     "    <interface name=\"Shape\"/>");
}

// The file naming the C header `header` on its line 3, before its namespace.
std::string withCInclude(std::string gir, const std::string& header) {
  gir.insert(gir.find('>', gir.find("<repository")) + 1, "\n  <c:include name=\"" + header + "\"/>");
  return gir;
}

// Checks a run that must fail. `message` may be any part of the output, and `input` serves only to
// tell in a failure which case it was. The checks are EXPECT and not ASSERT, so a caller that
// loops over a table goes on to its next case after a failure.
void expectRefused(const GeneratorRun& run, int status, const std::string& message, const std::string& input) {
  EXPECT_EQ(run.status, status) << input << "\n" << run.output;
  // The status alone would not do: inputs with different faults share status 1, and a case could
  // pass by being refused for something else.
  EXPECT_NE(run.output.find(message), std::string::npos) << "expected: " << message << "\n" << run.output;
  // This is what the C++ runtime of GCC prints when an exception leaves the program uncaught.
  // Looking for it separates a refusal from an abort that had already printed the expected words.
  EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
}

}  // namespace

// Line numbers in the expected messages follow from miniGirWith: the first line of a body is 4,
// and each "\n" in it adds one. Parameter indices count from 0, so with a single parameter
// closure="1" is already out of range. No row names a C header, yet only two expect that
// complaint; in a row that has a c:identifier and some other fault, the other fault must be found
// first. Moving the generator's header check forward would change what those rows report.
TEST(MalformedInput, GirFilesStopWithFileLineAndReason) {
  // The text after the file name is matched as a part of the output. Rows whose message ends in
  // "at" stop there because the place of the first definition follows, and it holds the path of
  // the scratch folder.
  struct Case {
    // Faults are written as XML: a line feed inside a name is a character reference, which the
    // parser turns into a real line feed and the message shows as a backslash and an n.
    std::string gir;
    std::string message;  // after "Mini-1.0.gir:"
  };
  const std::string sound = miniGirWith(soundBody);
  // Rows on clashing names compare the C++ names, not the GIR's: parameter n_items becomes nItems
  // and meets a parameter already called nItems. Enumerators carry their type's name in front, so
  // member a_b of E and member b of EA both become EAB although they stand in different types. A
  // C++ keyword gets an underscore, so class meets class_. The later of the two is blamed. When a
  // row is added, its text needs a single fault, or the one expected must be the one found first.
  const Case cases[] = {
      {sound.substr(0, sound.find("<class name=\"Base\"") + 10), "5: malformed XML"},
      {"", "1: malformed XML"},
      {"<?xml version=\"1.0\"?>\n<repository/>\n", "1: no <repository><namespace> element"},
      {miniGirWith("    <class c:type=\"MiniThing\"/>"), "4: <class> lacks the attribute 'name'"},
      {miniGirWith("    <function name=\"f\">\n      <parameters><parameter><type name=\"gint\"/></parameter>"
                   "</parameters>\n    </function>"),
       "5: <parameter> lacks the attribute 'name'"},
      {miniGirWith("    <enumeration name=\"E\"><member name=\"a\" value=\"one\"/></enumeration>"),
       "4: member value is not an integer: 'one'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"p\" direction=\"sideways\"><type name=\"gint\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: unknown direction 'sideways'"},
      {"<?xml version=\"1.0\"?>\n<repository>\n  <include name=\"Other\"/>\n  <namespace name=\"Mini\"/>\n"
       "</repository>\n",
       "3: <include> lacks the attribute 'version'"},
      {"<?xml version=\"1.0\"?>\n<repository>\n  <include name=\"Other\" version=\"9.0\"/>\n"
       "  <namespace name=\"Mini\"/>\n</repository>\n",
       "3: includes 'Other-9.0', but"},
      {miniGirWith("    <class name=\"Widget\" parent=\"Nowhere\"/>"),
       "4: <class> names the parent 'Nowhere', which no loaded GIR file defines"},
      {miniGirWith("    <class name=\"Widget\">\n      <implements name=\"Other.Shape\"/>\n    </class>"),
       "5: <implements> names the type 'Other.Shape', which no loaded GIR file defines"},
      {miniGirWith("    <interface name=\"Shape\"><prerequisite name=\"Thing\"/></interface>"),
       "4: <prerequisite> names the type 'Thing'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"r\"><type name=\"Rectangle\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <type> names the type 'Rectangle'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"v\"><array length=\"3\"><type name=\"gint\"/></array></parameter>\n"
                   "    </parameters></function>"),
       "5: 'length' names parameter 3, but the callable has 1"},
      {miniGirWith("    <callback name=\"Func\"><parameters>\n"
                   "      <parameter name=\"data\" closure=\"1\"><type name=\"gpointer\"/></parameter>\n"
                   "    </parameters></callback>"),
       "5: 'closure' names parameter 1, but the callable has 1"},
      // A parent, an interface or a prerequisite of another kind than it must be.
      {widgetWithParent("Alias"), "4: class 'Widget' names the parent 'Alias', which is an alias, not a class"},
      {widgetWithParent("Enum"), "4: class 'Widget' names the parent 'Enum', which is an enumeration, not a class"},
      {widgetWithParent("Func"), "4: class 'Widget' names the parent 'Func', which is a callback, not a class"},
      {widgetWithParent("Rect"), "4: class 'Widget' names the parent 'Rect', which is a record, not a class"},
      {widgetWithParent("Shape"), "4: class 'Widget' names the parent 'Shape', which is an interface, not a class"},
      {widgetWithParent("gint"), "4: class 'Widget' names the parent 'gint', which is a fundamental type, not a class"},
      {miniGirWith("    <class name=\"Widget\">\n      <implements name=\"Rect\"/>\n    </class>\n"
                   "    <record name=\"Rect\"/>"),
       "5: class 'Widget' implements 'Rect', which is a record, not an interface"},
      {miniGirWith("    <interface name=\"Shape\"><prerequisite name=\"Rect\"/></interface>\n"
                   "    <record name=\"Rect\"/>"),
       "4: interface 'Shape' names the prerequisite 'Rect', which is a record, not a class or an interface"},
      // Links the model follows as far as they go must not loop.
      {miniGirWith("    <interface name=\"Shape\"><prerequisite name=\"Shape\"/></interface>"),
       "4: interface 'Shape' leads back to itself through parents, interfaces, prerequisites or alias targets: "
       "Mini.Shape -> Mini.Shape"},
      {miniGirWith("    <class name=\"A\" parent=\"B\"/>\n    <class name=\"B\" parent=\"A\"/>"),
       "4: class 'A' leads back to itself through parents, interfaces, prerequisites or alias targets: "
       "Mini.A -> Mini.B -> Mini.A"},
      {miniGirWith("    <class name=\"Widget\"><implements name=\"Shape\"/></class>\n"
                   "    <interface name=\"Shape\"><prerequisite name=\"Widget\"/></interface>"),
       "5: interface 'Shape' leads back to itself through parents, interfaces, prerequisites or alias targets: "
       "Mini.Shape -> Mini.Widget -> Mini.Shape"},
      {miniGirWith("    <alias name=\"Loop\"><type name=\"Other\"/></alias>\n"
                   "    <alias name=\"Other\"><array><type name=\"Loop\"/></array></alias>"),
       "4: alias 'Loop' leads back to itself"},
      // Nesting past the bound, refused once the file is loaded.
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"p\">" +
                   nested("<type name=\"GLib.List\">", "</type>", 50000) +
                   "</parameter>\n    </parameters></function>"),
       "5: elements nest deeper than 64 levels"},
      {miniGirWith("    <record name=\"Rect\">\n      <doc>" + nested("<b>", "</b>", 100000) + "</doc>\n    </record>"),
       "5: elements nest deeper than 64 levels"},
      // A name defined twice in one namespace.
      {miniGirWith("    <record name=\"Rect\"/>\n    <class name=\"Rect\"/>"),
       "5: 'Rect' is defined twice in the namespace 'Mini', first at "},
      {miniGirWith("    <function name=\"f\"/>\n    <constant name=\"C\" value=\"1\"><type name=\"gint\"/></constant>\n"
                   "    <function name=\"f\"/>"),
       "6: 'f' is defined twice in the namespace 'Mini', first at "},
      // Names that would become file names.
      {miniGirWith("    <class name=\"" + std::string(300, 'W') + "\"/>"), "4: <class> has the name 'WWW"},
      {miniGirWith("    <record name=\"../../Escape\"/>"), "4: <record> has the name '../../Escape': a name is"},
      {"<?xml version=\"1.0\"?>\n<repository>\n  <include name=\"" + std::string(300, 'O') +
           "\" version=\"1.0\"/>\n  <namespace name=\"Mini\"/>\n</repository>\n",
       "3: <include> has the name 'OOO"},
      // Names written into the C++ as they stand: none may carry a line, a
      // blank, a quote or a '#' of its own into it.
      {miniGirWith("    <function name=\"f&#10;#error INJECTED\" c:identifier=\"mini_f\"/>"),
       "4: <function> has the name 'f\\n#error INJECTED': it must be a letter or '_', then letters, digits and '_'"},
      {miniGirWith("    <function name=\"f\" c:identifier=\"mini_f&#10;#error INJECTED\"/>"),
       "4: <function> has the c:identifier 'mini_f\\n#error INJECTED'"},
      {miniGirWith("    <function name=\"a b\" c:identifier=\"mini_f\"/>"), "4: <function> has the name 'a b'"},
      {miniGirWith("    <class name=\"Widget\">\n      <method name=\"do#it\" c:identifier=\"mini_do_it\"/>\n"
                   "    </class>"),
       "5: <method> has the name 'do#it'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"a&quot;b\"><type name=\"gint\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <parameter> has the name 'a\"b'"},
      {miniGirWith("    <record name=\"Rect\">\n      <field name=\"x y\"><type name=\"gint\"/></field>\n    </record>"),
       "5: <field> has the name 'x y'"},
      {miniGirWith("    <class name=\"Widget\">\n      <property name=\"title&#10;#error\"><type name=\"utf8\"/></property>\n"
                   "    </class>"),
       "5: <property> has the name 'title\\n#error': it must be a letter, then letters, digits, '-' and '_'"},
      {miniGirWith("    <class name=\"Widget\">\n      <glib:signal name=\"changed now\"/>\n    </class>"),
       "5: <glib:signal> has the name 'changed now'"},
      {miniGirWith("    <class name=\"Widget\" glib:get-type=\"mini_widget_get_type();&#10;#error\"/>"),
       "4: <class> has the glib:get-type 'mini_widget_get_type();\\n#error'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"p\"><type name=\"gint\" c:type=\"gint&#10;#error\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <type> has the c:type 'gint\\n#error'"},
      // Names the binding would write twice.
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"v\"><type name=\"gint\"/></parameter>"
                   "<parameter name=\"v\"><type name=\"gint\"/></parameter>\n    </parameters></function>"),
       "5: <parameter> 'v' of 'f' takes the C++ name 'v' of 'v' at "},
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"n_items\"><type name=\"gint\"/></parameter>\n"
                   "      <parameter name=\"nItems\"><type name=\"gint\"/></parameter>\n    </parameters></function>"),
       "6: <parameter> 'nItems' of 'f' takes the C++ name 'nItems' of 'n_items' at "},
      {miniGirWith("    <class name=\"Widget\">\n      <method name=\"do_it\" c:identifier=\"mini_widget_do_it\"/>\n"
                   "      <method name=\"doIt\" c:identifier=\"mini_widget_do_it2\"/>\n    </class>"),
       "6: <method> 'doIt' of 'Widget' takes the C++ name 'widgetDoIt' of 'do_it' at "},
      {miniGirWith("    <function name=\"do_it\" c:identifier=\"mini_do_it\"/>\n"
                   "    <function name=\"doIt\" c:identifier=\"mini_do_it2\"/>"),
       "5: <function> 'doIt' takes the C++ name 'doIt' of 'do_it' at "},
      // Names the C++ cannot hold where the binding writes them: macros of
      // the headers the output includes, names the generated code gives or
      // names unqualified itself, names the naming rule leaves empty.
      {miniGirWith("    <record name=\"TRUE\"/>"),
       "4: <record> 'TRUE' takes the C++ name 'TRUE', which is a macro of the headers the binding includes"},
      {miniGirWith("    <record name=\"errno\"/>"), "4: <record> 'errno' takes the C++ name 'errno', which is a macro"},
      {miniGirWith("    <callback name=\"g_new\"/>"), "4: <callback> 'g_new' takes the C++ name 'g_new', which is a macro"},
      {miniGirWith("    <class name=\"G_DEPRECATED\"/>"), "4: <class> 'G_DEPRECATED' takes the C++ name 'G_DEPRECATED'"},
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"stdout\"><type name=\"gint\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <parameter> 'stdout' takes the C++ name 'stdout', which is a macro"},
      {miniGirWith("    <record name=\"INT_MAX\"/>"), "4: <record> 'INT_MAX' takes the C++ name 'INT_MAX', which is a macro"},
      // Macros GCC predefines in its GNU modes, which CMake gives a consumer
      // by default.
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"linux\"><type name=\"gint\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <parameter> 'linux' takes the C++ name 'linux', which is a macro of the headers the binding includes"},
      {miniGirWith("    <function name=\"unix\" c:identifier=\"mini_unix\"/>"),
       "4: <function> 'unix' takes the C++ name 'unix', which is a macro"},
      // A value's C type that is a macro, which its casts would expand.
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"p\"><type name=\"gpointer\" "
                   "c:type=\"NULL\"/></parameter>\n    </parameters></function>"),
       "5: <type> has the c:type 'NULL': 'NULL' is a macro of the headers the binding includes"},
      {miniGirWith("    <function name=\"f\"><return-value><array c:type=\"const TRUE*\"><type name=\"gint\"/></array>"
                   "</return-value></function>"),
       "4: <array> has the c:type 'const TRUE*': 'TRUE' is a macro"},
      {miniGirWith("    <constant name=\"TRUE\" value=\"1\"><type name=\"gint\"/></constant>"),
       "4: <constant> 'TRUE' takes the C++ name 'TRUE', which is a macro"},
      {miniGirWith("    <record name=\"Lumo\"/>"),
       "4: <record> 'Lumo' takes the C++ name 'Lumo', which the generated code names itself"},
      {miniGirWith("    <class name=\"std\"/>"), "4: <class> 'std' takes the C++ name 'std', which the generated code"},
      {miniGirWith("    <enumeration name=\"Structs\"/>\n    <record name=\"R\"/>"),
       "4: <enumeration> 'Structs' takes the C++ name 'Structs', which the generated code names itself"},
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"_\"><type name=\"gint\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: <parameter> has the name '_': a name needs a letter or a digit besides '_'"},
      {miniGirWith("    <function name=\"__\"/>"), "4: <function> has the name '__': a name needs a letter or a digit"},
      {miniGirWith("    <enumeration name=\"E\"><member name=\"_\" value=\"0\"/></enumeration>"),
       "4: <member> has the name '_': a name needs a letter or a digit"},
      {miniGirWith("    <constant name=\"a b\" value=\"1\"><type name=\"gint\"/></constant>"),
       "4: <constant> has the name 'a b': it must be a letter or '_', then letters, digits and '_'"},
      {miniGirWith("    <enumeration name=\"E\"><member name=\"a b\" value=\"0\"/></enumeration>"),
       "4: <member> has the name 'a b': it must be letters, digits and '_'"},
      // Names the binding would write twice into one scope.
      {miniGirWith("    <enumeration name=\"E\">\n      <member name=\"a_b\" value=\"0\"/>\n"
                   "      <member name=\"aB\" value=\"1\"/>\n    </enumeration>"),
       "6: <member> 'aB' takes the C++ name 'EAB' of 'a_b' at "},
      {miniGirWith("    <enumeration name=\"E\"><member name=\"a_b\" value=\"0\"/></enumeration>\n"
                   "    <bitfield name=\"EA\"><member name=\"b\" value=\"1\"/></bitfield>"),
       "5: <member> 'b' takes the C++ name 'EAB' of 'a_b' at "},
      {miniGirWith("    <record name=\"_R\"/>\n    <record name=\"R_\"/>"),
       "5: <record> 'R_' takes the C++ name 'R_' of '_R' at "},
      {miniGirWith("    <record name=\"class\"/>\n    <class name=\"class_\"/>"),
       "5: <class> 'class_' takes the C++ name 'class_' of 'class' at "},
      {miniGirWith("    <constant name=\"class\" value=\"1\"><type name=\"gint\"/></constant>\n"
                   "    <constant name=\"class_\" value=\"2\"><type name=\"gint\"/></constant>"),
       "5: <constant> 'class_' takes the C++ name 'class_' of 'class' at "},
      {miniGirWith("    <record name=\"R\">\n      <field name=\"a\"><type name=\"gint\"/></field>\n"
                   "      <field name=\"A\"><type name=\"gint\"/></field>\n    </record>"),
       "6: <field> 'A' of 'R' takes the C++ name 'a' of 'a' at "},
      {miniGirWith("    <class name=\"W\">\n      <property name=\"page-size\"><type name=\"gint\"/></property>\n"
                   "      <property name=\"page_size\"><type name=\"gint\"/></property>\n    </class>"),
       "6: <property> 'page_size' of 'W' takes the C++ name 'pageSize' of 'page-size' at "},
      {miniGirWith("    <class name=\"W\">\n      <glib:signal name=\"changed\"/>\n      <glib:signal name=\"Changed\"/>\n"
                   "    </class>"),
       "6: <glib:signal> 'Changed' of 'W' takes the C++ name 'changed' of 'changed' at "},
      {miniGirWith("    <class name=\"W\">\n      <glib:signal name=\"a-b\"/>\n      <glib:signal name=\"a_b\"/>\n    </class>"),
       "6: <glib:signal> 'a_b' of 'W' takes the C++ name 'aB' of 'a-b' at "},
      {miniGirWith("    <class name=\"W\">\n      <glib:signal name=\"changed\"/>\n      <glib:signal name=\"changed\"/>\n"
                   "    </class>"),
       "6: <glib:signal> 'changed' of 'W' takes the C++ name 'changed' of 'changed' at "},
      // The C types of GLib's fundamental types, which the generated code
      // names unqualified beside the arguments and the namespace's types.
      {miniGirWith("    <function name=\"f\"><parameters>\n      <parameter name=\"gpointer\"><type name=\"gint\"/></parameter>\n"
                   "      <parameter name=\"data\"><type name=\"gpointer\"/></parameter>\n    </parameters></function>"),
       "5: <parameter> 'gpointer' takes the C++ name 'gpointer', which the generated code names itself"},
      {miniGirWith("    <record name=\"gint\"/>"), "4: <record> 'gint' takes the C++ name 'gint', which the generated code"},
      {miniGirWith("    <class name=\"gpointer\"/>"), "4: <class> 'gpointer' takes the C++ name 'gpointer', which the"},
      // What the output writes after "::": a type function, a type's own C name.
      {miniGirWith("    <class name=\"W\" glib:get-type=\"\"/>"),
       "4: <class> has the glib:get-type '': it must be a letter or '_', then letters, digits and '_'"},
      {miniGirWith("    <record name=\"R\" c:type=\"struct _MiniR\"/>"),
       "4: <record> 'R' has the c:type 'struct _MiniR': a type's own C name is a letter or '_'"},
      {miniGirWith("    <record name=\"R\" c:type=\"const GList*\"/>"), "4: <record> 'R' has the c:type 'const GList*': a"},
      {miniGirWith("    <record name=\"R\" c:type=\"G_TYPE_INT\"/>"),
       "4: <record> 'R' has the c:type 'G_TYPE_INT': it is a macro of the headers the binding includes"},
      // Hand-written C++ of the departures table names arguments the
      // function described here does not have.
      {miniGirWith("    <class name=\"W\">\n      <method name=\"reorder\" c:identifier=\"gtk_tree_model_rows_reordered_with_length\">\n"
                   "        <parameters><instance-parameter name=\"w\"><type name=\"W\"/></instance-parameter>"
                   "<parameter name=\"parent\" nullable=\"1\"><type name=\"gpointer\"/></parameter>"
                   "<parameter name=\"order\"><array length=\"2\"><type name=\"gint\"/></array></parameter>"
                   "<parameter name=\"length\"><type name=\"gint\"/></parameter></parameters>\n"
                   "      </method>\n    </class>"),
       "5: gtk_tree_model_rows_reordered_with_length has no parameter 'iter', which the departures row of "
       "gtk_tree_model_rows_reordered_with_length names"},
      // Nothing declares the C the output would name.
      {miniGirWith("    <function name=\"f\" c:identifier=\"mini_f\"/>"),
       "4: <function> names the C mini_f, but the file names no C header (<c:include>) that declares it"},
      {miniGirWith("    <enumeration name=\"E\"><member name=\"a\" value=\"0\" c:identifier=\"MINI_E_A\"/></enumeration>"),
       "4: <member> names the C MINI_E_A, but the file names no C header"},
      // Indices that name a parameter which cannot be what they say.
      {miniGirWith("    <function name=\"h\"><parameters>\n"
                   "      <parameter name=\"values\"><array length=\"0\"><type name=\"gint\"/></array></parameter>\n"
                   "    </parameters></function>"),
       "5: 'length' names parameter 0, the parameter itself"},
      {miniGirWith("    <callback name=\"Func\"><parameters>\n      <parameter name=\"data\" closure=\"0\">"
                   "<type name=\"gpointer\"/></parameter>\n    </parameters></callback>\n"
                   "    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"func\" closure=\"1\"><type name=\"Func\"/></parameter>\n"
                   "      <parameter name=\"count\"><type name=\"gint\"/></parameter>\n    </parameters></function>"),
       "8: 'closure' names parameter 1 ('count'), which cannot be a user data pointer"},
      {miniGirWith("    <callback name=\"Func\"><parameters>\n      <parameter name=\"data\" closure=\"0\">"
                   "<type name=\"gpointer\"/></parameter>\n    </parameters></callback>\n"
                   "    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"func\" closure=\"0\"><type name=\"Func\"/></parameter>\n"
                   "    </parameters></function>"),
       "8: 'closure' names parameter 0 ('func'), which cannot be a user data pointer"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"data\" destroy=\"1\"><type name=\"gpointer\"/></parameter>\n"
                   "      <parameter name=\"count\"><type name=\"gint\"/></parameter>\n    </parameters></function>"),
       "5: 'destroy' names parameter 1 ('count'), which cannot be a destroy notification"},
      {miniGirWith("    <function name=\"f\"><parameters>\n"
                   "      <parameter name=\"notify\" destroy=\"0\"><type name=\"gpointer\"/></parameter>\n"
                   "    </parameters></function>"),
       "5: 'destroy' names parameter 0, the parameter itself"},
      // A guard written for a GTK function that the file describes without
      // the argument it guards.
      {miniGirWith("    <function name=\"row_inserted\" c:identifier=\"gtk_tree_model_row_inserted\">\n"
                   "      <return-value><type name=\"none\" c:type=\"void\"/></return-value>\n"
                   "      <parameters><parameter name=\"p\"><type name=\"gint\" c:type=\"gint\"/></parameter></parameters>\n"
                   "    </function>"),
       "4: gtk_tree_model_row_inserted has no parameter 'path', which the guard of gtk_tree_model_row_inserted "
       "refuses on"},
      // Constants whose value is not of their type.
      {miniGirWith("    <constant name=\"BIG\" value=\"4294967296\"><type name=\"gint\"/></constant>"),
       "4: constant BIG is not a 32-bit integer: '4294967296'"},
      {miniGirWith("    <constant name=\"ONE\" value=\"\"><type name=\"gint\"/></constant>"),
       "4: constant ONE is not a 32-bit integer: ''"},
  };
  // The rows do not depend on one another, so their order in the table is free and new ones can go
  // beside others of their kind.
  for (const Case& c : cases) {
    // Made anew for each row, so no file of an earlier row, output included, can affect this one.
    const ScratchFolder folder;
    expectRefused(generate(folder, {c.gir, ""}), 1, "Mini-1.0.gir:" + c.message, c.gir);
  }
  // The same file without the fault goes through, with a C header to
  // declare its types.
  const ScratchFolder folder;
  // A generator that refused the skeleton common to most rows would be noticed here. The header is
  // needed because a file that names C without any <c:include> is refused; withCInclude shifts the
  // body down by one line, which does not matter where no line number is checked.
  const GeneratorRun accepted = generate(folder, {withCInclude(sound, "mini/mini.h"), ""});
  EXPECT_EQ(accepted.status, 0) << accepted.output;
}

// The C headers a file names are written into every unit as #include lines.
TEST(MalformedInput, CHeadersThatAreNoHeaderNames) {
  // The third header holds a line feed once the XML is parsed. Written into an #include line as it
  // is, it would end that line and start a directive of its own.
  for (const std::string header : {"", "  ", "mini/mini.h&#10;#error injected by the GIR"}) {
    const ScratchFolder folder;
    // What the message is expected to show: the blank and the empty name appear as they are, while
    // the parsed line feed appears as a backslash and an n. The character reference of the input
    // is gone by then, so `header` itself could not be searched for in the third case.
    const std::string shown = header == "  " ? header : header.empty() ? "" : "mini/mini.h\\n#error injected by the GIR";
    expectRefused(generate(folder, {withCInclude(miniGirWith(soundBody), header), ""}), 1,
                  "Mini-1.0.gir:3: <c:include> has the name '" + shown + "': a C header's name is", header);
  }
}

// A C header's name is looked up below the include folders: one that
// names a file of its own (a device, a secret) or climbs out is refused,
// where it would be read into every unit; a name with dots stays taken.
TEST(MalformedInput, CHeadersOutsideTheIncludeFolders) {
  // The first three are absolute. "mini/../../x.h" goes down one folder and up two, so it ends
  // above the include folder although it does not start with dots; "mini/.." ends at the include
  // folder itself and names no file below it.
  for (const std::string header : {"/dev/zero", "/etc/passwd", "/proc/self/environ", "../mini.h", "mini/../../x.h",
                                   "mini/.."}) {
    const ScratchFolder folder;
    // The whole reason is matched, not just the start as for names that are blank or hold a line
    // feed, because those are refused with a different one.
    expectRefused(generate(folder, {withCInclude(miniGirWith(soundBody), header), ""}), 1,
                  "Mini-1.0.gir:3: <c:include> has the name '" + header +
                      "': a C header's name is relative and stays below the include folders",
                  header);
  }
  // Dots alone are no ground for refusal: "." stays in the same folder, and the two dots in
  // "mini..h" are part of a longer name. A check that searched the text for ".." would wrongly
  // refuse the last one.
  for (const std::string header : {"mini/mini.h", "mini/./mini.h", "mini..h/mini.h"}) {
    const ScratchFolder folder;
    // None of these headers is written to the scratch folder, so the name has to be accepted on
    // its form, without the file being there.
    const GeneratorRun accepted = generate(folder, {withCInclude(miniGirWith(soundBody), header), ""});
    EXPECT_EQ(accepted.status, 0) << header << "\n" << accepted.output;
  }
}

// X11's headers define macros with the names of types (None, Status,
// DestroyNotify): where a C header the binding cannot see into may include
// them (GDK's X11 header does), the units set them aside, so the names are
// taken as they are with any header.
TEST(MalformedInput, NamesThatAreX11MacrosAreTakenWhateverTheCHeaders) {
  // Xlib and X.h define these as macros. They must go through where TRUE, errno or INT_MAX as the
  // name of a record is refused, so the generator has to treat them apart from the other macros.
  for (const std::string name : {"None", "Status", "Bool", "DestroyNotify", "Always", "LockMask"}) {
    const std::string gir = miniGirWith("    <record name=\"" + name + "\"/>");
    const ScratchFolder folder;
    // The first of two runs with the same record: mini/mini.h is a header the test does not
    // provide, so the generator cannot know what it includes.
    const GeneratorRun unseen = generate(folder, {withCInclude(gir, "mini/mini.h"), ""});
    EXPECT_EQ(unseen.status, 0) << name << "\n" << unseen.output;
    // A second folder, so the run with gtk/gtk.h does not find the output that the first run left.
    const ScratchFolder read;
    const GeneratorRun accepted = generate(read, {withCInclude(gir, "gtk/gtk.h"), ""});
    EXPECT_EQ(accepted.status, 0) << name << "\n" << accepted.output;
  }
}

// Covers the four attributes that hold an index or a size: length, closure, destroy and
// fixed-size. A prefix that happens to be a number must not count as the value.
TEST(MalformedInput, NumbersAreReadWhole) {
  // Each was read as the number it starts with (0x1 as 0), or not refused.
  for (const std::string number : {"1e3", "1.5", "+1", "1,2", "1abc", "0x1", " 1", "", "99999999999"}) {
    // The parameter n has index 1 and is an integer, hence a valid length. If "1e3", "1.5" or
    // "1abc" were read as 1, the file would name n and the fault would go unnoticed; "0x1" read as
    // 0 would be refused, but for naming the parameter itself. The last number has digits only and
    // is too large for 32 bits.
    const std::string gir = miniGirWith("    <function name=\"h\"><parameters>\n"
                                        "      <parameter name=\"values\"><array length=\"" + number +
                                        "\"><type name=\"gint\"/></array></parameter>\n"
                                        "      <parameter name=\"n\"><type name=\"gint\"/></parameter>\n"
                                        "    </parameters></function>");
    const ScratchFolder folder;
    expectRefused(generate(folder, {gir, ""}), 1,
                  "Mini-1.0.gir:5: attribute 'length' is not an integer: '" + number + "'", number);
  }
  // The other indices and sizes, on the parameter or on its array.
  const std::pair<std::string, std::string> attributes[] = {
      {"closure=\"+1\"", "fixed-size=\"2\""}, {"destroy=\"1.0\"", "fixed-size=\"2\""}, {"", "fixed-size=\"4x\""}};
  // The first two rows pair a bad index on the parameter with a sound fixed-size on the array; the
  // third leaves the parameter bare and spoils the size. So one attribute per row is at fault.
  for (const auto& [onParameter, onArray] : attributes) {
    const std::string gir = miniGirWith("    <function name=\"h\"><parameters>\n"
                                        "      <parameter name=\"values\" " + onParameter + "><array " + onArray +
                                        "><type name=\"gint\"/></array></parameter>\n"
                                        "      <parameter name=\"n\"><type name=\"gint\"/></parameter>\n"
                                        "    </parameters></function>");
    const ScratchFolder folder;
    // The message stops before the attribute's name because that differs from row to row. It still
    // tells a number that was not read from an index that was read and found out of range, whose
    // message starts with the attribute in quotes and has no word in front.
    expectRefused(generate(folder, {gir, ""}), 1, "Mini-1.0.gir:5: attribute '", onParameter + onArray);
  }
}

// Faults in the overrides show at two times: some when the text is read or a directive applied,
// others when the amended GIR is checked. The second kind is blamed on the directive if it set or
// added the faulty name, and on the GIR line if a reference no longer leads to a type of the right
// kind.
TEST(MalformedInput, OverridesStopWithFileLineAndReason) {
  struct Case {
    // Lines count from 1, and comments count as well. A path that starts with the namespace, such
    // as Mini/Widget, needs no `namespace` line before it, while `ignore` does.
    std::string overrides;
    // Includes the file name, unlike in the table for GIR files, since a row may expect the blame
    // on either file.
    std::string message;
  };
  const Case cases[] = {
      {"namespace Mini\nfrobnicate Mini/Widget\n", "mini.overrides:2: unknown directive 'frobnicate'"},
      {"set-attr Mini/Widget nullable\n", "mini.overrides:1: 'set-attr' takes 3 operand(s), found 2"},
      {"# the block is never closed\nif osx\nignore Widget\n", "mini.overrides:2: 'if' without 'endif'"},
      {"endif\n", "mini.overrides:1: 'endif' without 'if'"},
      {"if osx\nif linux\nendif\nendif\n", "mini.overrides:2: nested 'if' is not supported"},
      {"if beos\nendif\n", "mini.overrides:1: unknown condition 'beos'"},
      {"ignore Widget\n", "mini.overrides:1: 'ignore' before any 'namespace' line"},
      {"set-attr Mini//Widget nullable 1\n", "mini.overrides:1: malformed path 'Mini//Widget'"},
      {"delete-node Mini\n", "mini.overrides:1: path 'Mini' names no element"},
      {"add-node Mini/Widget @array\n", "mini.overrides:1: 'add-node': '@array' is not an element kind"},
      {"set-attr Mini/Widget 1st 0\n", "mini.overrides:1: 'set-attr': '1st' is not an attribute name"},
      // An amendment that leaves a dangling name is caught where the name stands.
      {"set-attr Mini/Widget parent Nowhere\n", "Mini-1.0.gir:4: <class> names the parent 'Nowhere'"},
      {"set-attr Mini/Widget parent Shape\n", "Mini-1.0.gir:4: class 'Widget' names the parent 'Shape', which is an"},
      // A name or a number the overrides set is blamed on the line that set it.
      {"namespace Mini\nset-attr Mini/Widget name Base\n",
       "mini.overrides:2: 'Base' is defined twice in the namespace 'Mini', also at "},
      {"namespace Mini\nset-attr Mini/Shape name Widget\n",
       "mini.overrides:2: 'Widget' is defined twice in the namespace 'Mini', first at "},
      {"namespace Mini\nset-attr Mini/Base name ../../Escape\n",
       "mini.overrides:2: <class> has the name '../../Escape': a name is"},
      {"set-attr Mini/Widget glib:get-type a;b\n", "mini.overrides:1: <class> has the glib:get-type 'a;b'"},
      {"namespace Mini\nadd-node Mini/Widget method\nset-attr Mini/Widget/@method name do\"it\n",
       "mini.overrides:3: <method> has the name 'do\"it'"},
      {"namespace Mini\ndelete-attr Mini/Base name\n", "mini.overrides:2: <class> lacks the attribute 'name'"},
      // What the overrides add is blamed on the line that added it.
      {"namespace Mini\nadd-node Mini/Widget method\n", "mini.overrides:2: <method> lacks the attribute 'name'"},
      {"add-node Mini/Widget implements\n", "mini.overrides:1: <implements> lacks the attribute 'name'"},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    // The GIR text is the same sound one for each row, so what differs between the runs is the
    // overrides alone.
    expectRefused(generate(folder, {miniGirWith(soundBody), c.overrides}), 1, c.message, c.overrides);
  }
}

// A namespace's name becomes part of a C++ namespace below Lumo, so it has limits of its own
// beside those for the names of types.
TEST(MalformedInput, NamespacesTheOutputCannotName) {
  // Inside a namespace Lumo::Lumo, C++ looks up an unqualified Lumo and finds the inner one first,
  // so code there that means the outer namespace would no longer reach it. EOF would be replaced
  // by the preprocessor before the compiler saw a name at all.
  const std::pair<std::string, std::string> cases[] = {
      {"EOF", "takes the C++ name 'EOF', which is a macro of the headers the binding includes"},
      {"Lumo", "its C++ namespace Lumo::Lumo is one the generated code names itself"},
      {"Base", "its C++ namespace Lumo::Base is one the generated code names itself"},
  };
  for (const auto& [name, reason] : cases) {
    const ScratchFolder folder;
    const std::string dir = folder.path().string();
    folder.write(name + "-1.0.gir", "<?xml version=\"1.0\"?>\n<repository version=\"1.2\">\n  <namespace name=\"" +
                                        name + "\" version=\"1.0\"/>\n</repository>\n");
    folder.write("mini.overrides", "");
    // Called directly because generate() fixes the root at Mini-1.0.
    const GeneratorRun run = runGenerator(folder, {"--gir-dir", dir, "--root", name + "-1.0", "--overrides",
                                                   dir + "/mini.overrides", "--out", dir + "/out"});
    // Place and reason are checked apart on the same run, so the test does not settle the words
    // that stand between them.
    expectRefused(run, 1, name + "-1.0.gir:3: <namespace> ", name);
    expectRefused(run, 1, reason, name);
  }
}

TEST(MalformedInput, ATypeTheOverridesTakeAwayIsBlamedOnThem) {
  // A parameter still names the record the overrides delete or rename.
  const std::string gir = miniGirWith("    <record name=\"R\"/>\n    <function name=\"f\"><parameters>\n"
                                      "      <parameter name=\"r\"><type name=\"R\"/></parameter>\n"
                                      "    </parameters></function>");
  // The first pair spells out its type because the list takes its element type from there; the
  // second, a bare pair of braces, is converted to it.
  for (const auto& [directive, how] : {std::pair<std::string, std::string>{"delete-node Mini/R", "deletes"},
                                       {"set-attr Mini/R name Q", "renames"}}) {
    const ScratchFolder folder;
    const GeneratorRun run = generate(folder, {gir, "namespace Mini\n" + directive + "\n"});
    expectRefused(run, 1,
                  "mini.overrides:2: the overrides text " + how + " the type 'Mini.R', which <type> at " +
                      folder.path().string() + "/Mini-1.0.gir:6 still names",
                  directive);
  }
}

TEST(MalformedInput, NestingIsBoundedBeforeAndAfterTheOverrides) {
  // A file too deep is refused before the overrides remove anything of it.
  const ScratchFolder deep;
  // The x elements have no name, so the directive reaches them by kind, as @x. It would take away
  // the whole deep tree; the refusal must come first because applying it already means walking the
  // tree. A walk that called itself once per level would go a million calls deep here.
  expectRefused(generate(deep, {miniGirWith("    " + nested("<x>", "</x>", 1000000)), "delete-node Mini/@x\n"}),
                1, "Mini-1.0.gir:4: elements nest deeper than 64 levels", "delete-node of a deep element");

  // Elements x inside one another from the namespace's child down to the
  // deepest level a file may hold.
  const int levels = 64 - 2;
  // The repository is level 1 and the namespace level 2, so 62 nested x elements fill levels 3 to
  // 64. The path names them one by one by their name attribute: Mini, then 62 times "/x".
  std::string path = "Mini";
  for (int i = 0; i < levels; ++i) path += "/x";
  const std::string gir = miniGirWith("    " + nested("<x name=\"x\">", "</x>", levels));
  const ScratchFolder folder;
  expectRefused(generate(folder, {gir, "# one level too deep\nadd-node " + path + " y\n"}), 1,
                "mini.overrides:2: 'add-node' nests <y> deeper than 64 levels", "add-node past the bound");
  const ScratchFolder within;
  // Cutting two characters drops the last "/x", so y goes into the x at level 63 and lands on
  // level 64, the deepest one allowed. Deleting the outermost x then takes the whole tree away and
  // leaves an empty namespace, which the generator accepts without a C header.
  const GeneratorRun accepted = generate(within, {gir, "add-node " + path.substr(0, path.size() - 2) + " y\n"
                                                       "delete-node Mini/x\n"});
  EXPECT_EQ(accepted.status, 0) << accepted.output;
}

// The three runs share one folder and build on one another: the overrides file is missing in the
// first and is written before the second, so that the second gets as far as the GIR file.
TEST(MalformedInput, MissingFilesNameTheFile) {
  const ScratchFolder folder;
  const std::string dir = folder.path().string();
  expectRefused(runGenerator(folder, {"--gir-dir", dir, "--overrides", dir + "/none.overrides", "--out", dir}), 1,
                dir + "/none.overrides: cannot open the file", "no overrides file");
  // An empty overrides file is enough to get past the fault of the first run.
  folder.write("mini.overrides", "");
  expectRefused(runGenerator(folder, {"--gir-dir", dir, "--root", "Mini-1.0", "--overrides", dir + "/mini.overrides",
                                      "--out", dir}),
                1, dir + "/Mini-1.0.gir: cannot open the file", "no GIR file");
  // On Linux a folder can be opened for reading and fails only when it is read, so a test of
  // whether the file opened would not notice it. That is why it has a message of its own.
  std::filesystem::create_directory(folder.path() / "folder.overrides");
  expectRefused(runGenerator(folder, {"--gir-dir", dir, "--overrides", dir + "/folder.overrides", "--out", dir}), 1,
                dir + "/folder.overrides: is a folder, not a file", "a folder as the overrides file");
}

// A namespace is known by the name inside the file, not by the file's name, so two files with
// different names can still collide.
TEST(MalformedInput, TwoFilesDefiningOneNamespace) {
  const ScratchFolder folder;
  folder.write("Other-1.0.gir", miniGirWith(""));
  const std::string gir = "<?xml version=\"1.0\"?>\n<repository>\n  <include name=\"Other\" version=\"1.0\"/>\n"
                          "  <namespace name=\"Mini\"/>\n</repository>\n";
  // The blame falls on the included file, and the root is named as the other definition. Only the
  // second path is built in full, because the first is matched from its file name on.
  expectRefused(generate(folder, {gir, ""}), 1,
                "Other-1.0.gir:3: the namespace 'Mini' is defined by " + folder.path().string() +
                    "/Mini-1.0.gir as well",
                gir);
}

// Status 2 tells a wrong command line from status 1, which the other tests expect for faulty input
// files.
TEST(MalformedInput, BadCommandLinesGiveTheUsageAndStatus2) {
  struct Case {
    // Passed to the generator as they are, with no defaults added; an empty list is a case too.
    std::vector<std::string> arguments;
    std::string reason;
  };
  // Relative names of files that the test does not create. A case must be refused for its options
  // before either is used, or it would end with status 1 for the missing overrides file.
  const std::vector<std::string> required = {"--overrides", "x.overrides", "--out", "out"};
  // Puts the required options in front, so that `extra` ends the command line. This matters for a
  // lone --shards: with anything after it, the next word could be taken as its value. `extra` is a
  // copy and can be changed freely.
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), required.begin(), required.end());
    return extra;
  };
  // Builds the message from the same text it passes, so the value is expected back as written,
  // "12x" and not 12.
  auto shards = [&](const std::string& value) {
    return Case{with({"--shards", value}), "'--shards' takes a whole number from 1 to 1024, not '" + value + "'"};
  };
  // 0 and 1025 lie just outside the range of 1 to 1024. 2147483647 is the largest 32-bit integer,
  // so it can be read and must fail on the range, while 99999999999 does not fit 32 bits at all.
  // An empty --root counts as having no value, and giving only one of the two required options
  // draws the same message as giving neither.
  const Case cases[] = {
      shards("abc"),
      shards("12x"),
      shards("0"),
      shards("-4"),
      shards("99999999999"),
      shards("1025"),
      shards("2147483647"),
      {with({"--shards"}), "'--shards' takes a value"},
      {with({"--root", ""}), "'--root' takes a value"},
      {with({"--colour", "blue"}), "unknown option '--colour'"},
      {{"--out", "out"}, "'--overrides' and '--out' are required"},
      {{}, "'--overrides' and '--out' are required"},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    const GeneratorRun run = runGenerator(folder, c.arguments);
    // The prefix is the program's name, not a file and line, since no file is at fault.
    expectRefused(run, 2, "lumo-gen: " + c.reason, c.reason);
    // The usage must come along with the reason, and its place in the output is left open.
    EXPECT_NE(run.output.find("usage: lumo-gen"), std::string::npos) << run.output;
  }
}

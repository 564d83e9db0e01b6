// Mutated inputs through the generator built under the sanitizers: from a
// fixed seed, a few thousand small GIR files and overrides texts, each
// slightly broken, must each end with exit status 0, 1 or 2 and no sanitizer
// report, never a crash or a hang. A sample of the mutants it accepts must
// compile.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Compile.hpp"
#include "Fixture.hpp"
#include "../support/ProcessProgress.hpp"

namespace {

// The namespace the mutants start from: one of each kind of entity, the
// references between them and to an included namespace, and callables with
// arrays, lengths, closures, out values and callbacks.
const char* seedGir = R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0" xmlns:glib="http://www.gtk.org/introspection/glib/1.0">
  <include name="GLib" version="2.0"/>
  <include name="Other" version="1.0"/>
  <c:include name="mini/mini.h"/>
  <namespace name="Mini" version="1.0" shared-library="libmini.so" c:symbol-prefixes="mini">
    <alias name="Size" c:type="MiniSize"><type name="guint" c:type="guint"/></alias>
    <constant name="LIMIT" value="12" c:type="MINI_LIMIT"><type name="gint" c:type="gint"/></constant>
    <constant name="TITLE" value="mini" c:type="MINI_TITLE"><type name="utf8" c:type="gchar*"/></constant>
    <enumeration name="Mode" c:type="MiniMode" glib:get-type="mini_mode_get_type" glib:error-domain="mini-error">
      <member name="off" value="0" c:identifier="MINI_MODE_OFF" glib:nick="off"/>
      <member name="on" value="1" c:identifier="MINI_MODE_ON" glib:nick="on"/>
    </enumeration>
    <bitfield name="Hints" c:type="MiniHints" glib:get-type="mini_hints_get_type">
      <member name="wide" value="1" c:identifier="MINI_HINTS_WIDE"/>
      <member name="tall" value="2" c:identifier="MINI_HINTS_TALL"/>
    </bitfield>
    <callback name="Visit" c:type="MiniVisit">
      <return-value transfer-ownership="none"><type name="gboolean" c:type="gboolean"/></return-value>
      <parameters>
        <parameter name="widget" transfer-ownership="none"><type name="Widget" c:type="MiniWidget*"/></parameter>
        <parameter name="data" transfer-ownership="none" closure="1"><type name="gpointer" c:type="gpointer"/></parameter>
      </parameters>
    </callback>
    <record name="Rect" c:type="MiniRect" glib:get-type="mini_rect_get_type">
      <field name="x" writable="1"><type name="gint" c:type="int"/></field>
      <field name="name" writable="1"><type name="utf8" c:type="char*"/></field>
      <field name="next" writable="1"><type name="Rect" c:type="MiniRect*"/></field>
      <constructor name="new" c:identifier="mini_rect_new">
        <return-value transfer-ownership="full"><type name="Rect" c:type="MiniRect*"/></return-value>
      </constructor>
      <method name="copy" c:identifier="mini_rect_copy">
        <return-value transfer-ownership="full"><type name="Rect" c:type="MiniRect*"/></return-value>
        <parameters><instance-parameter name="rect"><type name="Rect" c:type="const MiniRect*"/></instance-parameter></parameters>
      </method>
    </record>
    <union name="Event" c:type="MiniEvent">
      <field name="type" writable="1"><type name="Mode" c:type="MiniMode"/></field>
      <field name="area" writable="1"><type name="Rect" c:type="MiniRect"/></field>
    </union>
    <interface name="Shape" c:type="MiniShape" glib:get-type="mini_shape_get_type" glib:type-struct="ShapeIface">
      <prerequisite name="Other.Thing"/>
      <method name="area" c:identifier="mini_shape_area">
        <return-value transfer-ownership="none"><type name="gdouble" c:type="gdouble"/></return-value>
        <parameters><instance-parameter name="shape"><type name="Shape" c:type="MiniShape*"/></instance-parameter></parameters>
      </method>
      <property name="sides" writable="1" transfer-ownership="none"><type name="gint" c:type="gint"/></property>
    </interface>
    <class name="Widget" c:type="MiniWidget" parent="Other.Thing" glib:get-type="mini_widget_get_type" glib:type-struct="WidgetClass">
      <implements name="Shape"/>
      <constructor name="new" c:identifier="mini_widget_new">
        <return-value transfer-ownership="none"><type name="Widget" c:type="MiniWidget*"/></return-value>
        <parameters>
          <parameter name="mode" transfer-ownership="none"><type name="Mode" c:type="MiniMode"/></parameter>
        </parameters>
      </constructor>
      <method name="intersect" c:identifier="mini_widget_intersect">
        <return-value transfer-ownership="none"><type name="gboolean" c:type="gboolean"/></return-value>
        <parameters>
          <instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter>
          <parameter name="area" transfer-ownership="none" nullable="1"><type name="Rect" c:type="MiniRect*"/></parameter>
          <parameter name="intersection" direction="out" caller-allocates="1" transfer-ownership="none">
            <type name="Rect" c:type="MiniRect*"/>
          </parameter>
        </parameters>
      </method>
      <method name="set_names" c:identifier="mini_widget_set_names" throws="1">
        <return-value transfer-ownership="none"><type name="none" c:type="void"/></return-value>
        <parameters>
          <instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter>
          <parameter name="names" transfer-ownership="none"><array length="1" c:type="gchar**"><type name="utf8"/></array></parameter>
          <parameter name="n_names" transfer-ownership="none"><type name="gint" c:type="gint"/></parameter>
        </parameters>
      </method>
      <method name="get_children" c:identifier="mini_widget_get_children">
        <return-value transfer-ownership="container"><type name="GLib.List" c:type="GList*"><type name="Widget"/></type></return-value>
        <parameters><instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter></parameters>
      </method>
      <method name="visit" c:identifier="mini_widget_visit">
        <return-value transfer-ownership="none"><type name="none" c:type="void"/></return-value>
        <parameters>
          <instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter>
          <parameter name="func" transfer-ownership="none" scope="notified" closure="1" destroy="2"><type name="Visit" c:type="MiniVisit"/></parameter>
          <parameter name="data" transfer-ownership="none"><type name="gpointer" c:type="gpointer"/></parameter>
          <parameter name="notify" transfer-ownership="none" scope="async"><type name="Other.Notify" c:type="GDestroyNotify"/></parameter>
        </parameters>
      </method>
      <method name="get_size" c:identifier="mini_widget_get_size">
        <return-value transfer-ownership="none"><type name="none" c:type="void"/></return-value>
        <parameters>
          <instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter>
          <parameter name="width" direction="out" caller-allocates="0" transfer-ownership="full" optional="1"><type name="gint" c:type="gint*"/></parameter>
          <parameter name="hints" direction="inout" transfer-ownership="full"><type name="Hints" c:type="MiniHints*"/></parameter>
        </parameters>
      </method>
      <virtual-method name="draw" invoker="intersect">
        <return-value transfer-ownership="none"><type name="gboolean" c:type="gboolean"/></return-value>
        <parameters><instance-parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></instance-parameter></parameters>
      </virtual-method>
      <property name="title" writable="1" construct="1" transfer-ownership="none"><type name="utf8" c:type="gchar*"/></property>
      <property name="mode" readable="1" writable="1" transfer-ownership="none"><type name="Mode" c:type="MiniMode"/></property>
      <glib:signal name="changed" when="last" action="1">
        <return-value transfer-ownership="none"><type name="gboolean" c:type="gboolean"/></return-value>
        <parameters>
          <parameter name="area" transfer-ownership="none"><type name="Rect" c:type="MiniRect*"/></parameter>
          <parameter name="text" transfer-ownership="none"><type name="utf8" c:type="gchar*"/></parameter>
        </parameters>
      </glib:signal>
      <field name="parent_instance"><type name="Other.Thing" c:type="OtherThing"/></field>
    </class>
    <record name="WidgetClass" c:type="MiniWidgetClass" glib:is-gtype-struct-for="Widget">
      <field name="draw"><callback name="draw"><return-value><type name="gboolean"/></return-value>
        <parameters><parameter name="widget"><type name="Widget" c:type="MiniWidget*"/></parameter></parameters></callback></field>
    </record>
    <function name="helper" c:identifier="mini_helper">
      <return-value transfer-ownership="full"><type name="utf8" c:type="gchar*"/></return-value>
      <parameters>
        <parameter name="values" transfer-ownership="none"><array length="1" zero-terminated="0" c:type="gint*"><type name="gint"/></array></parameter>
        <parameter name="n" transfer-ownership="none"><type name="gint" c:type="gint"/></parameter>
        <parameter name="fixed" transfer-ownership="none"><array fixed-size="4" c:type="gdouble*"><type name="gdouble"/></array></parameter>
        <parameter name="rest" transfer-ownership="none"><varargs/></parameter>
      </parameters>
    </function>
    <function name="open_file" c:identifier="mini_open_file" shadows="helper">
      <return-value transfer-ownership="none"><type name="Size" c:type="MiniSize"/></return-value>
      <parameters>
        <parameter name="path" transfer-ownership="none"><type name="filename" c:type="const gchar*"/></parameter>
        <parameter name="table" transfer-ownership="none"><type name="GLib.HashTable" c:type="GHashTable*"><type name="utf8"/><type name="Other.Thing"/></type></parameter>
      </parameters>
    </function>
  </namespace>
</repository>
)";

// The included namespace the seed refers to; the seed's C header declares it too.
const char* otherGir = R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0" xmlns:glib="http://www.gtk.org/introspection/glib/1.0">
  <c:include name="mini/mini.h"/>
  <namespace name="Other" version="1.0" c:symbol-prefixes="other">
    <class name="Thing" c:type="OtherThing" glib:get-type="other_thing_get_type"/>
    <callback name="Notify" c:type="GDestroyNotify">
      <return-value><type name="none" c:type="void"/></return-value>
      <parameters><parameter name="data"><type name="gpointer" c:type="gpointer"/></parameter></parameters>
    </callback>
  </namespace>
</repository>
)";

// The few GLib types the seed names, as GLib's own file defines them.
const char* glibGir = R"(<?xml version="1.0"?>
<repository version="1.2" xmlns="http://www.gtk.org/introspection/core/1.0"
            xmlns:c="http://www.gtk.org/introspection/c/1.0" xmlns:glib="http://www.gtk.org/introspection/glib/1.0">
  <namespace name="GLib" version="2.0" c:symbol-prefixes="g">
    <record name="List" c:type="GList"><field name="data" writable="1"><type name="gpointer" c:type="gpointer"/></field></record>
    <record name="HashTable" c:type="GHashTable" glib:get-type="g_hash_table_get_type"/>
    <record name="Error" c:type="GError" glib:get-type="g_error_get_type"/>
  </namespace>
</repository>
)";

// The C side of the seed, as its functions and types are declared in C.
const char* seedHeader = R"(#pragma once
#include <glib-object.h>
G_BEGIN_DECLS
typedef guint MiniSize;
#define MINI_LIMIT 12
#define MINI_TITLE "mini"
typedef enum { MINI_MODE_OFF = 0, MINI_MODE_ON = 1 } MiniMode;
GType mini_mode_get_type(void);
typedef enum { MINI_HINTS_WIDE = 1, MINI_HINTS_TALL = 2 } MiniHints;
GType mini_hints_get_type(void);
typedef struct _OtherThing { GObject parent; } OtherThing;
GType other_thing_get_type(void);
typedef struct _MiniWidget { OtherThing parent_instance; } MiniWidget;
typedef gboolean (*MiniVisit)(MiniWidget* widget, gpointer data);
typedef struct _MiniRect MiniRect;
struct _MiniRect { int x; char* name; MiniRect* next; };
GType mini_rect_get_type(void);
MiniRect* mini_rect_new(void);
MiniRect* mini_rect_copy(const MiniRect* rect);
typedef union _MiniEvent { MiniMode type; MiniRect area; } MiniEvent;
typedef struct _MiniShape MiniShape;
GType mini_shape_get_type(void);
gdouble mini_shape_area(MiniShape* shape);
GType mini_widget_get_type(void);
MiniWidget* mini_widget_new(MiniMode mode);
gboolean mini_widget_intersect(MiniWidget* widget, MiniRect* area, MiniRect* intersection);
void mini_widget_set_names(MiniWidget* widget, gchar** names, gint n_names, GError** error);
GList* mini_widget_get_children(MiniWidget* widget);
void mini_widget_visit(MiniWidget* widget, MiniVisit func, gpointer data, GDestroyNotify notify);
void mini_widget_get_size(MiniWidget* widget, gint* width, MiniHints* hints);
typedef struct _MiniWidgetClass { GObjectClass parent_class; gboolean (*draw)(MiniWidget* widget); } MiniWidgetClass;
gchar* mini_helper(gint* values, gint n, gdouble* fixed, ...);
MiniSize mini_open_file(const gchar* path, GHashTable* table);
G_END_DECLS
)";

const char* seedOverrides = R"(# Amendments of the mini namespace.
namespace Mini
C-docs-url Mini https://example.org/mini/
ignore Widget.get_size
set-attr Mini/Widget/intersect/@parameters/area nullable 1
delete-attr Mini/Widget/visit/@parameters/func scope
add-node Mini/Rect/copy doc
delete-node Mini/Widget/draw
if linux
set-attr Mini/helper/@parameters/values transfer-ownership full
endif
if osx
ignore helper
endif
)";

// Words a mutant puts where another stood: names that exist and names of
// the wrong kind, numbers at and past the edges, and odd texts.
const std::vector<std::string> values = {
    "", "0", "1", "-1", "2", "3", "99", "2147483647", "2147483648", "-2147483649", "4294967296", "99999999999",
    "x", "none", "gint", "guint8", "utf8", "filename", "gpointer", "GType", "gboolean", "gdouble", "va_list",
    "Widget", "Shape", "Rect", "Event", "Mode", "Hints", "Visit", "Size", "WidgetClass", "Other.Thing",
    "Mini.Widget", "GLib.Error", "Other.Notify", "GLib.List", "Mini", "Other", "a.b.c", ".", "..",
    "../x", "full", "container", "out", "inout", "call", "async", "notified", "forever", "true", "false",
    "draw", "helper", "intersect", "new", "changed", "title", "Widget.draw", "Mini/Widget", "@method",
    std::string(300, 'L'), "\xc3\xa9t\xc3\xa9", "&amp;", "&#0;", "gchar**", "const MiniRect*"};

// Attributes a mutant adds to an element.
const std::vector<std::string> attributes = {
    "introspectable=\"0\"", "nullable=\"1\"", "allow-none=\"1\"", "optional=\"1\"",
    "transfer-ownership=\"full\"", "transfer-ownership=\"container\"", "direction=\"out\"",
    "direction=\"inout\"", "caller-allocates=\"1\"", "closure=\"0\"", "closure=\"2\"", "destroy=\"1\"",
    "destroy=\"-1\"", "scope=\"call\"", "scope=\"notified\"", "length=\"0\"", "length=\"5\"",
    "zero-terminated=\"1\"", "fixed-size=\"0\"", "fixed-size=\"4\"", "shadows=\"draw\"", "shadowed-by=\"helper\"",
    "moved-to=\"helper\"", "throws=\"1\"", "deprecated=\"1\"", "abstract=\"1\"", "final=\"1\"", "writable=\"1\"",
    "construct-only=\"1\"", "readable=\"0\"", "glib:get-type=\"intern\"", "c:type=\"gchar**\"", "disguised=\"1\"",
    "opaque=\"1\"", "foreign=\"1\"", "private=\"1\"", "bits=\"3\"", "parent=\"Rect\"", "parent=\"Widget\"",
    "name=\"Widget\"", "invoker=\"nothing\"", "glib:is-gtype-struct-for=\"Rect\"", "skip=\"1\"", "detailed=\"1\"",
    "getter=\"get_title\"", "setter=\"set_title\"", "lumo-gen-force-visible=\"1\"", "version=\"9.9\""};

// Elements a mutant inserts between lines.
const std::vector<std::string> elements = {
    "<varargs/>", "<type name=\"Widget\"/>", "<type name=\"GLib.List\"><type name=\"Rect\"/></type>",
    "<array><type name=\"utf8\"/></array>", "<array length=\"9\"/>", "<array fixed-size=\"2\"><type/></array>",
    "<parameters><parameter name=\"q\"><type name=\"gint\"/></parameter></parameters>",
    "<parameter name=\"q\" direction=\"out\"><type name=\"Widget\"/></parameter>",
    "<instance-parameter name=\"self\"><type name=\"Rect\"/></instance-parameter>",
    "<return-value transfer-ownership=\"full\"><type name=\"Shape\"/></return-value>",
    "<field name=\"extra\"><type name=\"Widget\"/></field>", "<field name=\"cb\"><callback name=\"cb\"/></field>",
    "<implements name=\"Shape\"/>", "<implements name=\"Widget\"/>", "<prerequisite name=\"Widget\"/>",
    "<member name=\"big\" value=\"-1\"/>", "<member name=\"on\" value=\"1\"/>",
    "<method name=\"extra\" c:identifier=\"mini_extra\"/>",
    "<constructor name=\"new\" c:identifier=\"mini_new\"><return-value><type name=\"Widget\"/></return-value>"
    "</constructor>",
    "<glib:signal name=\"changed\"/>", "<property name=\"title\"><type name=\"utf8\"/></property>",
    "<virtual-method name=\"draw\"/>", "<class name=\"Base\" parent=\"Widget\"/>", "<record name=\"Rect\"/>",
    "<interface name=\"Shape\"/>", "<alias name=\"Loop\"><type name=\"Loop\"/></alias>",
    "<constant name=\"LIMIT\" value=\"1\"><type name=\"gint\"/></constant>", "<callback name=\"Visit\"/>",
    "<function name=\"helper\" c:identifier=\"mini_helper2\"/>", "<doc xml:space=\"preserve\">text</doc>",
    "<include name=\"Other\" version=\"1.0\"/>", "<include name=\"Nowhere\" version=\"1.0\"/>"};

// Overrides lines a mutant inserts.
const std::vector<std::string> directives = {
    "namespace Mini", "namespace Other", "namespace Nowhere", "ignore Widget", "ignore Rect.copy", "ignore helper",
    "ignore Widget.intersect", "set-attr Mini/Widget parent Rect", "set-attr Mini/Widget parent Other.Thing",
    "set-attr Mini/@class name Rect", "set-attr Mini/Rect/@field name x",
    "set-attr Mini/Widget/intersect/@parameters/area direction out",
    "set-attr Mini/Widget/set_names/@parameters/names/@array length 7",
    "set-attr Mini/helper/@parameters/values/@array zero-terminated 1", "set-attr Mini/LIMIT value 4294967296",
    "set-attr Mini/Mode/on value 99999999999", "delete-attr Mini/Widget/intersect/@parameters/area name",
    "delete-attr Mini/@enumeration name", "delete-attr Mini/Widget/@implements name", "add-node Mini/Widget method",
    "add-node Mini/Widget/intersect/@parameters parameter", "add-node Mini/helper/@return-value array",
    "add-node Mini class", "add-node Mini/Rect field", "delete-node Mini/Widget", "delete-node Mini/Rect",
    "delete-node Mini/Widget/@implements", "delete-node Mini/@class", "delete-node Mini/Other.Thing",
    "delete-node Other/Thing", "if linux", "if osx", "endif", "C-docs-url Other https://example.org/other/",
    "set-attr Mini/Widget//x y", "delete-node Mini/@", "add-node Mini/Widget 9", "set-attr Other/Thing parent Thing"};

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  std::string gir(std::string text) {
    const int count = 1 + below(4);
    for (int i = 0; i < count; ++i) mutateGir(text);
    return text;
  }

  std::string overrides(std::string text) {
    const int count = below(4);
    for (int i = 0; i < count; ++i) mutateOverrides(text);
    return text;
  }

 private:
  int below(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)); }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

  // The offsets at which `what` stands in `text`.
  static std::vector<std::size_t> occurrences(const std::string& text, const std::string& what) {
    std::vector<std::size_t> found;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) found.push_back(at);
    return found;
  }

  // The start of each line.
  static std::vector<std::size_t> lineStarts(const std::string& text) {
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '\n') starts.push_back(i + 1);
    }
    return starts;
  }

  std::pair<std::size_t, std::size_t> someLine(const std::string& text) {
    const std::vector<std::size_t> starts = lineStarts(text);
    const std::size_t start = pick(starts);
    const std::size_t end = text.find('\n', start);
    return {start, end == std::string::npos ? text.size() : end + 1};
  }

  void replaceValue(std::string& text) {
    const std::vector<std::size_t> quotes = occurrences(text, "=\"");
    if (quotes.empty()) return;
    const std::size_t start = pick(quotes) + 2;
    const std::size_t end = text.find('"', start);
    if (end != std::string::npos) text.replace(start, end - start, pick(values));
  }

  void mutateGir(std::string& text) {
    switch (below(9)) {
      case 0:
      case 1:
        replaceValue(text);
        break;
      case 2: {  // a line goes
        const auto [start, end] = someLine(text);
        text.erase(start, end - start);
        break;
      }
      case 3: {  // a line twice
        const auto [start, end] = someLine(text);
        text.insert(end, text.substr(start, end - start));
        break;
      }
      case 4: {  // an attribute goes
        const std::vector<std::size_t> quotes = occurrences(text, "=\"");
        if (quotes.empty()) break;
        const std::size_t at = pick(quotes);
        const std::size_t start = text.rfind(' ', at);
        const std::size_t end = text.find('"', at + 2);
        if (start != std::string::npos && end != std::string::npos) text.erase(start, end + 1 - start);
        break;
      }
      case 5: {  // an attribute more
        const std::vector<std::size_t> tags = occurrences(text, "<");
        const std::size_t at = text.find_first_of(" />", pick(tags) + 1);
        if (at != std::string::npos) text.insert(at, " " + pick(attributes));
        break;
      }
      case 6: {  // an element more
        const auto [start, end] = someLine(text);
        text.insert(end, pick(elements) + "\n");
        break;
      }
      case 7: {  // one byte changed, added or removed
        const std::size_t at = below(text.size());
        const char byte = "<>/\"=&; \nabz0\x80\xff"[below(16)];
        switch (below(3)) {
          case 0:
            text[at] = byte;
            break;
          case 1:
            text.insert(at, 1, byte);
            break;
          default:
            text.erase(at, 1);
        }
        break;
      }
      default: {  // two lines swap
        const auto first = someLine(text);
        const std::string line = text.substr(first.first, first.second - first.first);
        text.erase(first.first, line.size());
        const auto second = someLine(text);
        text.insert(second.first, line);
      }
    }
  }

  void mutateOverrides(std::string& text) {
    switch (below(4)) {
      case 0: {
        const auto [start, end] = someLine(text);
        text.insert(end, pick(directives) + "\n");
        break;
      }
      case 1: {
        const auto [start, end] = someLine(text);
        text.erase(start, end - start);
        break;
      }
      case 2: {  // a word replaced
        const std::vector<std::size_t> spaces = occurrences(text, " ");
        if (spaces.empty()) break;
        const std::size_t start = pick(spaces) + 1;
        const std::size_t end = text.find_first_of(" \n", start);
        text.replace(start, end == std::string::npos ? std::string::npos : end - start, pick(values));
        break;
      }
      default: {
        const auto [start, end] = someLine(text);
        text.insert(end, text.substr(start, end - start));
      }
    }
  }

  std::mt19937 random_;
};

// One mutant: its folder, its inputs, and the generator running on them.
struct Mutant {
  std::unique_ptr<ScratchFolder> folder;
  std::string gir;
  std::string overrides;
  pid_t pid = 0;
  LumoTest::ProgressWatch watch{0};
};

// The sanitizers stop at the first report with a status of their own, and
// memory past a bound counts as a fault too.
std::vector<std::string> environment() {
  std::vector<std::string> words;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*entry, "UBSAN_OPTIONS=", 14) != 0) {
      words.emplace_back(*entry);
    }
  }
  words.emplace_back("ASAN_OPTIONS=exitcode=86:detect_leaks=1:hard_rss_limit_mb=2048:detect_stack_use_after_return=0");
  words.emplace_back("UBSAN_OPTIONS=exitcode=87:print_stacktrace=1:halt_on_error=1");
  return words;
}

constexpr rlim_t runProcessorSeconds = 60;

pid_t start(const Mutant& mutant, std::vector<std::string>& env) {
  const ScratchFolder& folder = *mutant.folder;
  folder.write("Mini-1.0.gir", mutant.gir);
  folder.write("Other-1.0.gir", otherGir);
  folder.write("GLib-2.0.gir", glibGir);
  folder.write("mini.overrides", mutant.overrides);
  const std::string dir = folder.path().string();
  std::vector<std::string> words = {LUMO_GEN_PROGRAM, "--gir-dir", dir,          "--root",   "Mini-1.0",
                                    "--overrides",    dir + "/mini.overrides", "--out", dir + "/out",
                                    "--shards",       "2"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string log = dir + "/lumo-gen.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
  // A run that loops uses up its processor time, which a busy machine does
  // not shorten; an ordinary run uses a few seconds of it.
  const rlimit processorTime{runProcessorSeconds, runProcessorSeconds};
  prlimit(pid, RLIMIT_CPU, &processorTime, nullptr);
  return pid;
}

// What went wrong with a finished run, or an empty text.
std::string faultOf(const Mutant& mutant, int wait) {
  std::ostringstream text;
  text << std::ifstream(mutant.folder->path() / "lumo-gen.log").rdbuf();
  const std::string output = text.str();
  for (const char* report : {"Sanitizer", "runtime error:", "terminate called"}) {
    if (output.find(report) != std::string::npos) return output;
  }
  if (WIFSIGNALED(wait)) return "killed by signal " + std::to_string(WTERMSIG(wait)) + "\n" + output;
  if (WEXITSTATUS(wait) > 2) return "exit status " + std::to_string(WEXITSTATUS(wait)) + "\n" + output;
  // A refused input is named with the file and line that hold the fault.
  static const std::regex placed("lumo-gen: [^\n]*\\.(gir|overrides):[0-9]+: [^\n]*\n$");
  if (WEXITSTATUS(wait) == 1 && !std::regex_search(output, placed)) return "refused without a place\n" + output;
  return {};
}

// Keeps a failing mutant's inputs beside the test, so it can be run again.
std::string keep(const Mutant& mutant, int index) {
  const std::filesystem::path folder = std::filesystem::current_path() / "mutants" / std::to_string(index);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Mini-1.0.gir", std::ios::binary) << mutant.gir;
  std::ofstream(folder / "Other-1.0.gir", std::ios::binary) << otherGir;
  std::ofstream(folder / "GLib-2.0.gir", std::ios::binary) << glibGir;
  std::ofstream(folder / "mini.overrides", std::ios::binary) << mutant.overrides;
  return folder.string();
}

// What the C side sees of a GIR file: C names and types, the kinds and
// directions of arguments, the layout of structures, the types named. A
// mutant that changes none of it still describes the seed's C header, and
// what the generator writes for it must compile against that header; one
// that changes it describes another C library.
std::multiset<std::string> cFacts(const std::string& gir) {
  static const std::regex fact(
      " (c:identifier|c:type|glib:get-type|glib:type-struct|glib:is-gtype-struct-for|direction|caller-allocates|"
      "throws|fixed-size|zero-terminated|length|value|bits|parent|disguised|opaque|foreign|private)=\"[^\"]*\"|"
      "<(type|array|implements|prerequisite|include|c:include|field) name=\"[^\"]*\"|"
      "</?(varargs|array|type|parameter|instance-parameter|parameters|return-value|field|member|callback|record|"
      "union|class|interface|enumeration|bitfield|alias|constant|function|method|constructor|namespace)\\b");
  std::multiset<std::string> facts;
  for (auto it = std::sregex_iterator(gir.begin(), gir.end(), fact); it != std::sregex_iterator(); ++it) {
    facts.insert(it->str());
  }
  return facts;
}

// The names a GIR file gives, which the generator turns into C++ names.
std::multiset<std::string> namesIn(const std::string& gir) {
  static const std::regex name(" name=\"[^\"]*\"");
  std::multiset<std::string> names;
  for (auto it = std::sregex_iterator(gir.begin(), gir.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert(it->str());
  }
  return names;
}

// Overrides that leave the C side as the seed's describe it: no nodes added
// or removed, no C-facing attribute or name set, but by the seed's own lines.
bool keepsCSide(const std::string& overrides) {
  static const std::regex amendsC(
      "^(add-node|delete-node) |^(set-attr|delete-attr) \\S+ (name|c:identifier|c:type|glib:get-type|"
      "glib:type-struct|glib:is-gtype-struct-for|direction|caller-allocates|throws|fixed-size|zero-terminated|"
      "length|value|bits|parent|disguised|opaque|foreign|private)( |$)");
  static const std::set<std::string> seedLines = [] {
    std::set<std::string> lines;
    std::istringstream text(seedOverrides);
    for (std::string line; std::getline(text, line);) lines.insert(line);
    return lines;
  }();
  std::istringstream lines(overrides);
  for (std::string line; std::getline(lines, line);) {
    if (seedLines.count(line) == 0 && std::regex_search(line, amendsC)) return false;
  }
  return true;
}

// The seed's C header where its c:include finds it, and the compiler's
// flags for the output: the units of a namespace other than GTK's rely on
// its C header coming first, as GTK's units do on <gtk/gtk.h>.
std::vector<std::string> compileSetUp(const ScratchFolder& folder) {
  std::filesystem::create_directories(folder.path() / "c" / "mini");
  folder.write("c/mini/mini.h", seedHeader);
  return {"-I" + (folder.path() / "out" / "include").string(), "-I" + (folder.path() / "c").string(), "-include",
          "mini/mini.h"};
}

std::vector<std::string> shardsOf(const ScratchFolder& folder) {
  std::vector<std::string> shards;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "out" / "shards")) {
    shards.push_back(entry.path().string());
  }
  return shards;
}

// Runs the mutants, a few at once, and counts how each ended.
class MutantRun {
 public:
  static constexpr std::size_t atOnce = 6;
  // A run hangs that has made no progress at all (used no processor time,
  // waited for none) for this many looks, one each tenth of a second; one
  // that loops ends on its processor time (start()).
  static constexpr unsigned stillLooksAllowed = 600;
  // The accepted mutants compiled: the first this many that change names
  // of the seed's GIR file but not its C side. The compiler takes far
  // longer than the generator.
  static constexpr int compileSample = 8;

  // The run's share `shard` of `shards`: every mutant is made, in the same
  // order from the same seed, and those whose index falls in the share are
  // run, so that the shards together run the very mutants of one run.
  MutantRun(int count, int shard, int shards)
      : count_(count), shard_(shard), shards_(shards), mutator_(20261227), environment_(environment()) {
    skipOthersShares();
  }

  // The mutants this share runs.
  int share() const noexcept { return (count_ - shard_ + shards_ - 1) / shards_; }

  void run() {
    while (next_ < count_ || !running_.empty() || !compiling_.empty()) {
      while (next_ < count_ && running_.size() + compiling_.size() < atOnce) startNext();
      int wait = 0;
      const pid_t done = waitpid(-1, &wait, WNOHANG);
      if (done > 0) {
        finish(done, wait);
      } else {
        stopOverdue();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }

  int faults() const noexcept { return faults_; }
  int compiled() const noexcept { return compiled_; }
  int endedWith(int status) const {
    auto found = statuses_.find(status);
    return found == statuses_.end() ? 0 : found->second;
  }

 private:
  void startNext() {
    Mutant mutant;
    mutant.folder = std::make_unique<ScratchFolder>();
    // Every tenth mutant keeps the GIR file and mutates the overrides only.
    mutant.gir = next_ % 10 == 0 ? std::string(seedGir) : mutator_.gir(seedGir);
    mutant.overrides = mutator_.overrides(seedOverrides);
    const pid_t pid = start(mutant, environment_);
    mutant.watch = LumoTest::ProgressWatch(pid);
    running_.emplace(pid, std::make_pair(next_++, std::move(mutant)));
    skipOthersShares();
  }

  // Makes and drops the mutants up to the next of this share, which keeps
  // the mutator's sequence that of a whole run.
  void skipOthersShares() {
    for (; next_ < count_ && next_ % shards_ != shard_; ++next_) {
      if (next_ % 10 != 0) mutator_.gir(seedGir);
      mutator_.overrides(seedOverrides);
    }
  }

  void finish(pid_t pid, int wait) {
    if (auto compiled = compiling_.find(pid); compiled != compiling_.end()) {
      finishCompile(compiled->second, wait);
      compiling_.erase(compiled);
      return;
    }
    auto found = running_.find(pid);
    if (found == running_.end()) return;
    auto& [index, mutant] = found->second;
    if (const std::string fault = faultOf(mutant, wait); !fault.empty()) {
      report(mutant, index, fault);
    } else {
      ++statuses_[WEXITSTATUS(wait)];
      if (WEXITSTATUS(wait) == 0 && sampled(mutant)) startCompile(index, std::move(mutant));
    }
    running_.erase(found);
  }

  void report(const Mutant& mutant, int index, const std::string& fault) {
    if (++faults_ <= 5) ADD_FAILURE() << "mutant " << index << " (" << keep(mutant, index) << "):\n" << fault;
  }

  bool sampled(const Mutant& mutant) const {
    // The sample is shared out between the shares: the first ones take one
    // more where it does not divide.
    const int sample = compileSample / shards_ + (shard_ < compileSample % shards_ ? 1 : 0);
    return compiled_ < std::max(sample, 1) && keepsCSide(mutant.overrides) && namesIn(mutant.gir) != seedNames_ &&
           cFacts(mutant.gir) == seedFacts_;
  }

  void startCompile(int index, Mutant mutant) {
    ++compiled_;
    const std::vector<std::string> includes = compileSetUp(*mutant.folder);
    const std::string log = (mutant.folder->path() / "compile.log").string();
    const pid_t pid = startSyntaxCheck(shardsOf(*mutant.folder), includes, log);
    compiling_.emplace(pid, std::make_pair(index, std::move(mutant)));
  }

  void finishCompile(const std::pair<int, Mutant>& entry, int wait) {
    if (WIFEXITED(wait) && WEXITSTATUS(wait) == 0) return;
    const auto& [index, mutant] = entry;
    report(mutant, index, "accepted, but what it wrote does not compile:\n" +
                              contentsOf((mutant.folder->path() / "compile.log").string()));
  }

  // A run that hangs is stopped, and counts as a fault.
  void stopOverdue() {
    if (++rounds_ % 50 != 0) return;
    for (auto& [pid, entry] : running_) {
      LumoTest::ProgressWatch& watch = entry.second.watch;
      watch.look();
      if (watch.lockedForGood() || watch.stillLooks() >= stillLooksAllowed) kill(pid, SIGKILL);
    }
  }

  const int count_;
  const int shard_;
  const int shards_;
  Mutator mutator_;
  std::vector<std::string> environment_;
  unsigned rounds_ = 0;                                // the run's rounds of 2 ms waits, for stopOverdue
  std::map<pid_t, std::pair<int, Mutant>> running_;  // by process: the mutant's index and the mutant
  std::map<pid_t, std::pair<int, Mutant>> compiling_;  // by compiler process
  std::map<int, int> statuses_;                        // exit status -> mutants
  const std::multiset<std::string> seedFacts_ = cFacts(seedGir);
  const std::multiset<std::string> seedNames_ = namesIn(seedGir);
  int next_ = 0;
  int faults_ = 0;
  int compiled_ = 0;
};

}  // namespace

TEST(Mutation, TheGeneratorRunsUnderTheSanitizers) {
  // Without the sanitizers built in, the mutation run would pass for nothing.
  const ScratchFolder folder;
  const GeneratorRun run = [&] {
    setenv("ASAN_OPTIONS", "help=1", 1);
    GeneratorRun result = runGenerator(folder, {});
    unsetenv("ASAN_OPTIONS");
    return result;
  }();
  EXPECT_NE(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
}

TEST(Mutation, TheSeedCompiles) {
  // The check of the accepted mutants' output holds only if the seed's does.
  Mutant seed;
  seed.folder = std::make_unique<ScratchFolder>();
  seed.gir = seedGir;
  seed.overrides = seedOverrides;
  std::vector<std::string> env = environment();
  int wait = 0;
  waitpid(start(seed, env), &wait, 0);
  ASSERT_EQ(faultOf(seed, wait), "");
  ASSERT_EQ(WEXITSTATUS(wait), 0);
  const std::vector<std::string> includes = compileSetUp(*seed.folder);
  for (const std::string& shard : shardsOf(*seed.folder)) EXPECT_EQ(syntaxErrors(shard, includes), "") << shard;
}

// The run's share as CMake gives it to each of the tests that run it side
// by side (LUMO_MUTATION_SHARD="index/count"); without it, the whole run.
std::pair<int, int> mutationShard() {
  const char* text = std::getenv("LUMO_MUTATION_SHARD");
  if (text == nullptr) return {0, 1};
  int index = 0, count = 0;
  char rest = 0;
  if (std::sscanf(text, "%d/%d%c", &index, &count, &rest) != 2 || count <= 0 || index < 0 || index >= count) {
    ADD_FAILURE() << "LUMO_MUTATION_SHARD takes index/count (0/3 to 2/3, say), not '" << text << "'";
    return {0, 1};
  }
  return {index, count};
}

TEST(Mutation, EveryMutantEndsWithAStatusAndNoSanitizerReport) {
  constexpr int mutantCount = 2000;
  const auto [shard, shards] = mutationShard();
  MutantRun run(mutantCount, shard, shards);
  run.run();
  EXPECT_EQ(run.faults(), 0);
  // The mutants reach past the reader and the checks: some are accepted whole.
  EXPECT_GT(run.endedWith(0), run.share() / 20);
  EXPECT_GT(run.endedWith(1), run.share() / 4);
  // Some of the accepted ones give names of their own and are compiled.
  RecordProperty("compiled", run.compiled());
  EXPECT_GT(run.compiled(), 0);
}

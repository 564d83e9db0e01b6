// The GIR reader: names are qualified against their namespace, and a broken
// file stops with its line.
#include <gtest/gtest.h>

#include "Diagnostics.hpp"
#include "Fixture.hpp"
#include "GirReader.hpp"

using namespace LumoGen;

// Names the namespace declares get its prefix, and basic types such as gboolean stay bare. Widget
// names its parent Base before Base is declared in the file, so qualifying must not depend on the
// order of declarations.
TEST(GirReader, QualifiesTheNamespacesOwnNamesOnly) {
  const ScratchFolder folder;
  GirDocument doc(folder.write("Mini-1.0.gir", miniGir));
  auto ns = readNamespace(doc);
  ASSERT_EQ(ns->classes.size(), 2u);
  EXPECT_EQ(ns->classes[0].parent, "Mini.Base");
  const Callable& intersect = ns->classes[0].methods[0];
  EXPECT_EQ(intersect.instance->type.name, "Mini.Widget");
  // The instance is kept apart from the parameters, so index 0 is `area` and index 1 is
  // `intersection`.
  EXPECT_EQ(intersect.parameters[0].type.name, "Mini.Rect");
  EXPECT_EQ(intersect.result.type.name, "gboolean");
  EXPECT_EQ(intersect.parameters[1].direction, Direction::Out);
  EXPECT_TRUE(intersect.parameters[1].callerAllocates);
  const TypeRef& values = ns->functions[0].parameters[0].type;
  EXPECT_TRUE(values.isArray());
  // The array's length attribute counts parameters from zero, so 1 points at `n`, the one after
  // `values`.
  EXPECT_EQ(values.lengthIndex, 1);
  EXPECT_FALSE(values.zeroTerminated);
  EXPECT_EQ(ns->records[0].fields[0].name, "x");
  EXPECT_TRUE(ns->records[0].fields[0].writable);
}

TEST(GirReader, BrokenFilesStopWithTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<repository>\n  <namespace name=\"X\">\n</repository>\n", 4, "malformed XML"},
      {"<?xml version=\"1.0\"?>\n<repository/>\n", 1, "no <repository><namespace>"},
      {"<repository><namespace name=\"X\">\n<enumeration name=\"E\">\n<member name=\"a\" value=\"x1\"/>"
       "</enumeration></namespace></repository>",
       3, "not an integer"},
      {"<repository><namespace name=\"X\">\n\n<class c:type=\"XThing\"/></namespace></repository>", 3,
       "lacks the attribute 'name'"},
  };
  for (const Case& c : cases) {
    const ScratchFolder folder;
    const std::string path = folder.write("Broken.gir", c.text);
    try {
      // Opening and reading both stand inside the try, so the error may come from either step.
      GirDocument doc(path);
      readNamespace(doc);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(GirReader, LoadsTheIncludedNamespacesOnce) {
  auto documents = loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
  ASSERT_FALSE(documents.empty());
  EXPECT_EQ(documents.front()->namespaceName(), "Gtk");
  std::set<std::string> names;
  // Several namespaces include the same ones, GObject for example, so a namespace loaded twice
  // would make insert() report false here.
  for (auto& d : documents) EXPECT_TRUE(names.insert(d->namespaceName()).second) << d->namespaceName();
  for (const char* needed : {"Gdk", "GObject", "GLib", "Gio", "Pango", "cairo", "Atk", "GdkPixbuf"}) {
    EXPECT_TRUE(names.count(needed)) << needed;
  }
}

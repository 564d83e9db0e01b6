// The overrides applier: each directive on a small GIR tree, the order of
// lines, conditions, and the errors that stop the generator.
#include <gtest/gtest.h>

#include <map>

#include "Diagnostics.hpp"
#include "Fixture.hpp"
#include "GirReader.hpp"
#include "Overrides.hpp"

using namespace LumoGen;

namespace {

struct Applied {
  std::unique_ptr<GirDocument> document;
  std::unique_ptr<Namespace> ns;
};

Applied apply(const std::string& overrides) {
  Applied result;
  const ScratchFolder folder;
  result.document = std::make_unique<GirDocument>(folder.write("Mini-1.0.gir", miniGir));
  Overrides::parse(overrides, "test.overrides").apply({{"Mini", result.document.get()}});
  result.ns = readNamespace(*result.document);
  return result;
}

const Parameter& intersection(const Namespace& ns) { return ns.classes[0].methods[0].parameters[1]; }

}  // namespace

TEST(Overrides, SetAttrAndDeleteAttr) {
  const Applied a = apply(
      "namespace Mini\n"
      "set-attr Mini/Widget/intersect/@parameters/area nullable 1\n"
      "delete-attr Mini/Widget/intersect/@parameters/intersection direction\n"
      "delete-attr Mini/Widget/intersect/@parameters/intersection caller-allocates\n"
      "set-attr Mini/Widget/intersect/@return-value transfer-ownership full\n");
  const Callable& method = a.ns->classes[0].methods[0];
  EXPECT_TRUE(method.parameters[0].nullable);
  EXPECT_EQ(intersection(*a.ns).direction, Direction::In);
  EXPECT_FALSE(intersection(*a.ns).callerAllocates);
  EXPECT_EQ(method.result.transfer, Transfer::Full);
}

TEST(Overrides, LaterLinesWinAndRepeatsChangeNothing) {
  const Applied a = apply(
      "set-attr Mini/Widget/intersect/@parameters/intersection nullable 0\n"
      "set-attr Mini/Widget/intersect/@parameters/intersection nullable 1\n"
      "set-attr Mini/Widget/intersect/@parameters/intersection nullable 1\n");
  EXPECT_TRUE(intersection(*a.ns).nullable);
  const Applied b = apply(
      "set-attr Mini/Widget/intersect/@parameters/intersection nullable 1\n"
      "set-attr Mini/Widget/intersect/@parameters/intersection nullable 0\n");
  EXPECT_FALSE(intersection(*b.ns).nullable);
}

TEST(Overrides, PathsApplyToEveryMatchingElement) {
  // "draw" names both a method and a signal.
  const Applied a = apply("set-attr Mini/Widget/draw introspectable 0\n");
  EXPECT_FALSE(a.ns->classes[0].methods[1].introspectable);
  ASSERT_EQ(a.ns->classes[0].signals.size(), 1u);
  EXPECT_FALSE(a.ns->classes[0].signals[0].introspectable);
}

TEST(Overrides, AddNodeAndDeleteNode) {
  const Applied a = apply(
      "delete-node Mini/helper/@parameters/values/@array\n"
      "add-node Mini/helper/@parameters/values array\n"
      "set-attr Mini/helper/@parameters/values/@array zero-terminated 1\n"
      "add-node Mini/helper/@parameters/values/@array type\n"
      "set-attr Mini/helper/@parameters/values/@array/@type name utf8\n");
  const TypeRef& type = a.ns->functions[0].parameters[0].type;
  ASSERT_TRUE(type.isArray());
  EXPECT_TRUE(type.zeroTerminated);
  EXPECT_EQ(type.lengthIndex, -1);
  EXPECT_EQ(type.element().name, "utf8");
}

TEST(Overrides, IgnoreLeavesCallablesOut) {
  const Applied a = apply("namespace Mini\nignore Widget.intersect\nignore helper\n");
  EXPECT_FALSE(a.ns->classes[0].methods[0].introspectable);
  EXPECT_TRUE(a.ns->classes[0].methods[1].introspectable);
  EXPECT_FALSE(a.ns->functions[0].introspectable);
}

TEST(Overrides, ConditionalBlocksFollowThePlatform) {
  const Applied a = apply(
      "if osx\n"
      "    set-attr Mini/Widget/intersect/@parameters/area nullable 1\n"
      "endif\n"
      "if linux\n"
      "set-attr Mini/helper/@return-value nullable 1\n"
      "endif\n");
  EXPECT_FALSE(a.ns->classes[0].methods[0].parameters[0].nullable);
  EXPECT_TRUE(a.ns->functions[0].result.nullable);
}

TEST(Overrides, CommentsEmptyLinesAndDocsUrl) {
  const Overrides o = Overrides::parse("# a comment\n\nnamespace Mini\nC-docs-url Mini https://example.org/mini\n",
                                       "test.overrides");
  EXPECT_EQ(o.cDocsUrls().at("Mini"), "https://example.org/mini");
  EXPECT_EQ(o.directives().size(), 2u);
}

TEST(Overrides, MalformedLinesStopWithFileAndLine) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"namespace Mini\nfrobnicate Mini/Widget\n", 2, "unknown directive"},
      {"set-attr Mini/Widget nullable\n", 1, "takes 3 operand"},
      {"\n\nif beos\nendif\n", 3, "unknown condition"},
      {"if osx\nset-attr Mini/Widget a b\n", 1, "without 'endif'"},
      {"endif\n", 1, "without 'if'"},
      {"if osx\nif linux\nendif\nendif\n", 2, "nested"},
  };
  for (const Case& c : cases) {
    try {
      Overrides::parse(c.text, "bad.overrides");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& e) {
      EXPECT_EQ(e.file(), "bad.overrides");
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  const ScratchFolder folder;
  GirDocument doc(folder.write("Mini-1.0.gir", miniGir));
  EXPECT_THROW(Overrides::parse("set-attr Mini//x a b\n", "bad.overrides").apply({{"Mini", &doc}}), InputError);
}

TEST(Overrides, PathsThatNameNothingAreWarnings) {
  const int before = warningCount();
  const Applied a = apply(
      "set-attr Mini/Widget/no_such_method/@return-value nullable 1\n"
      "set-attr Other/Widget nullable 1\n");
  EXPECT_EQ(warningCount(), before + 2);
}

TEST(Overrides, TheShippedFileAppliesToTheInstalledGir) {
  const Overrides o = Overrides::load(LUMO_OVERRIDES_FILE);
  // 1053 directives; if, endif and the two lines of the macOS block are not kept.
  EXPECT_EQ(o.directives().size(), 1049u);
  auto documents = loadWithIncludes(LUMO_GIR_DIR, "Gtk-3.0");
  std::map<std::string, GirDocument*> byName;
  for (auto& d : documents) byName[d->namespaceName()] = d.get();
  const int before = warningCount();
  o.apply(byName);
  // Two lines name entities this GTK does not have.
  EXPECT_EQ(warningCount(), before + 2);
  EXPECT_NO_THROW(checkReferences(documents));
  auto gtk = readNamespace(*byName.at("Gtk"));
  for (const ObjectType& c : gtk->classes) {
    if (c.name != "Overlay") continue;
    for (const Callable& s : c.signals) {
      if (s.name != "get-child-position") continue;
      EXPECT_EQ(s.parameters.at(1).direction, Direction::In);
      EXPECT_FALSE(s.parameters.at(1).callerAllocates);
    }
  }
}

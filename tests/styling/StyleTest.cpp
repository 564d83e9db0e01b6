// CSS providers, style contexts and widget paths: CSS loaded and applied,
// classes and regions kept per saved state, paths built and read back, and
// the legacy style refusing a type it cannot look a property up in.
#include "StylingFixture.hpp"

#include <glib/gstdio.h>

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(CssProvider, LoadsCssAndPrintsItBack) {
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes(".lumo { color: rgb(255, 0, 0); }"));
  EXPECT_NE(Gtk::cssProviderToString(provider).find(".lumo"), std::string::npos);
  Gtk::cssProviderLoadFromData(provider, bytes("* {}"));
  EXPECT_EQ(Gtk::cssProviderToString(provider).find(".lumo"), std::string::npos);
}

TEST(CssProvider, InvalidCssRaisesTheCssError) {
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  for (const char* css : {"* { color: nonsense-colour; }", "* { no-such-property: 1px; }", "{{{"}) {
    SCOPED_TRACE(css);
    EXPECT_THROW(Gtk::cssProviderLoadFromData(provider, bytes(css)), Lumo::Base::GError);
  }
}

// GTK drops every rule of a sheet with an error when asked for the error; a
// C program that passes none keeps the rules that parse. So does each loader
// here, and it still raises the first error the sheet has.
TEST(CssProvider, ASheetWithAnErrorKeepsTheRulesThatParseAndRaisesTheFirstError) {
  const std::string css =
      ".first { color: rgb(255, 0, 0); }\n* { no-such-property: 1px; }\n"
      ".second { color: nonsense-colour; }\n.third { margin: 2px; }\n";
  gchar* path = nullptr;
  const int file = g_file_open_tmp("lumo-css-XXXXXX.css", &path, nullptr);
  ASSERT_GE(file, 0);
  close(file);
  ASSERT_TRUE(g_file_set_contents(path, css.c_str(), -1, nullptr));
  const std::vector<std::pair<const char*, std::function<void(const Gtk::CssProvider&)>>> loaders = {
      {"data", [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromData(p, bytes(css)); }},
      {"path", [&](const Gtk::CssProvider& p) { Gtk::cssProviderLoadFromPath(p, path); }},
  };
  for (const auto& [name, load] : loaders) {
    SCOPED_TRACE(name);
    const Gtk::CssProvider provider = Gtk::cssProviderNew();
    try {
      load(provider);
      ADD_FAILURE() << "the error was not raised";
    } catch (const Lumo::Base::GError& e) {
      EXPECT_EQ(e.domain(), GTK_CSS_PROVIDER_ERROR);
      EXPECT_EQ(e.code(), GTK_CSS_PROVIDER_ERROR_NAME) << e.gerrorMessage();
      EXPECT_NE(e.gerrorMessage().find("no-such-property"), std::string::npos) << e.gerrorMessage();
    }
    const std::string kept = Gtk::cssProviderToString(provider);
    EXPECT_NE(kept.find(".first"), std::string::npos) << kept;
    EXPECT_NE(kept.find(".third"), std::string::npos) << kept;
  }
  g_unlink(path);
  g_free(path);
  // A sheet without an error loads as before and replaces the last. (A file
  // that cannot be read is not tried: GTK leaks the error of its read.)
  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes(".zeroth { padding: 1px; }"));
  EXPECT_NO_THROW(Gtk::cssProviderLoadFromData(provider, bytes(".fourth { padding: 1px; }")));
  const std::string loaded = Gtk::cssProviderToString(provider);
  EXPECT_NE(loaded.find(".fourth"), std::string::npos);
  EXPECT_EQ(loaded.find(".zeroth"), std::string::npos);
}

TEST(CssProvider, SharedProvidersAreGtksOwn) {
  const Gtk::CssProvider first = Gtk::cssProviderGetDefault();
  const Gtk::CssProvider second = Gtk::cssProviderGetDefault();
  EXPECT_EQ(cOf(first), cOf(second));
  const Gtk::CssProvider named = Gtk::cssProviderGetNamed("Adwaita", std::nullopt);
  EXPECT_FALSE(Gtk::cssProviderToString(named).empty());
}

TEST(StyleContext, ProviderStylesTheContextByClass) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_LABEL);
  Gtk::styleContextSetPath(context, path);

  const Gtk::CssProvider provider = Gtk::cssProviderNew();
  Gtk::cssProviderLoadFromData(provider, bytes("label.lumo { color: rgb(0, 0, 255); }"));
  const unsigned before = refCount(cOf(provider));
  Gtk::styleContextAddProvider(context, provider, GTK_STYLE_PROVIDER_PRIORITY_USER);
  EXPECT_EQ(refCount(cOf(provider)), before + 1);  // the context's own

  Gtk::styleContextAddClass(context, "lumo");
  EXPECT_TRUE(Gtk::styleContextHasClass(context, "lumo"));
  const std::vector<Gtk::StateFlags> state = Gtk::styleContextGetState(context);
  EXPECT_DOUBLE_EQ(cOf(Gtk::styleContextGetColor(context, state))->blue, 1.0);

  Gtk::styleContextRemoveProvider(context, provider);
  EXPECT_EQ(refCount(cOf(provider)), before);
}

TEST(StyleContext, SaveAndRestoreKeepClassesAndState) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  Gtk::styleContextAddClass(context, "outer");
  const std::vector<Gtk::StateFlags> saved = Gtk::styleContextGetState(context);
  Gtk::styleContextSave(context);
  Gtk::styleContextAddClass(context, "inner");
  Gtk::styleContextSetState(context, {Gtk::StateFlagsActive, Gtk::StateFlagsPrelight});
  const std::vector<Gtk::StateFlags> state{Gtk::StateFlagsActive, Gtk::StateFlagsPrelight};
  EXPECT_EQ(Gtk::styleContextGetState(context), state);
  EXPECT_NE(saved, state);
  std::vector<std::string> classes = Gtk::styleContextListClasses(context);
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::string>{"inner", "outer"}));
  Gtk::styleContextRestore(context);
  EXPECT_EQ(Gtk::styleContextListClasses(context), std::vector<std::string>{"outer"});
  EXPECT_EQ(Gtk::styleContextGetState(context), saved);
  Gtk::styleContextRemoveClass(context, "outer");
  EXPECT_TRUE(Gtk::styleContextListClasses(context).empty());
}

TEST(StyleContext, ChangedRunsTheHandlerAndLookupsAnswerFalse) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  int changes = 0;
  Gtk::onStyleContextChanged(context, [&](const Gtk::StyleContext&) { ++changes; });
  Gtk::styleContextSetScale(context, 2);
  Gtk::styleContextInvalidate(context);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(Gtk::styleContextGetScale(context), 2);
  EXPECT_FALSE(std::get<0>(Gtk::styleContextLookupColor(context, "no_such_colour_lumo")));
  EXPECT_FALSE(Gtk::styleContextLookupIconSet(context, "no-such-stock-lumo").has_value());
  EXPECT_FALSE(Gtk::styleContextGetSection(context, "color").has_value());
}

TEST(StyleContext, ParentIsHeldAndCleared) {
  const Gtk::StyleContext child = Gtk::styleContextNew();
  const Gtk::StyleContext parent = Gtk::styleContextNew();
  const unsigned before = refCount(cOf(parent));
  Gtk::styleContextSetParent(child, parent);
  EXPECT_EQ(Gtk::styleContextGetParent(child), parent);
  EXPECT_EQ(refCount(cOf(parent)), before + 1);
  Gtk::styleContextSetParent(child, std::nullopt);
  EXPECT_FALSE(Gtk::styleContextGetParent(child).has_value());
  EXPECT_EQ(refCount(cOf(parent)), before);
}

TEST(WidgetPath, BuildsPositionsAndReadsThemBack) {
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  EXPECT_EQ(Gtk::widgetPathAppendType(path, GTK_TYPE_WINDOW), 0);
  EXPECT_EQ(Gtk::widgetPathAppendType(path, GTK_TYPE_BUTTON), 1);
  Gtk::widgetPathPrependType(path, GTK_TYPE_BOX);
  EXPECT_EQ(Gtk::widgetPathLength(path), 3);
  EXPECT_EQ(Gtk::widgetPathGetObjectType(path), GTK_TYPE_BUTTON);
  EXPECT_EQ(Gtk::widgetPathIterGetObjectType(path, 0), GTK_TYPE_BOX);
  EXPECT_TRUE(Gtk::widgetPathIsType(path, GTK_TYPE_BIN));
  EXPECT_TRUE(Gtk::widgetPathHasParent(path, GTK_TYPE_WINDOW));

  Gtk::widgetPathIterAddClass(path, -1, "suggested");
  Gtk::widgetPathIterAddClass(path, -1, "flat");
  EXPECT_TRUE(Gtk::widgetPathIterHasClass(path, 2, "flat"));
  EXPECT_EQ(Gtk::widgetPathIterListClasses(path, 2).size(), 2u);
  Gtk::widgetPathIterRemoveClass(path, 2, "flat");
  EXPECT_FALSE(Gtk::widgetPathIterHasClass(path, 2, "flat"));
  Gtk::widgetPathIterClearClasses(path, 2);
  EXPECT_TRUE(Gtk::widgetPathIterListClasses(path, 2).empty());

  EXPECT_FALSE(Gtk::widgetPathIterGetName(path, 1).has_value());
  Gtk::widgetPathIterSetName(path, 1, "main");
  EXPECT_EQ(Gtk::widgetPathIterGetName(path, 1), "main");
  EXPECT_TRUE(Gtk::widgetPathIterHasName(path, 1, "main"));
  Gtk::widgetPathIterSetObjectName(path, 1, "window");
  EXPECT_EQ(Gtk::widgetPathIterGetObjectName(path, 1), "window");
  Gtk::widgetPathIterSetObjectName(path, 1, std::nullopt);
  EXPECT_FALSE(Gtk::widgetPathIterGetObjectName(path, 1).has_value());

  Gtk::widgetPathIterSetState(path, 0, {Gtk::StateFlagsSelected});
  EXPECT_EQ(Gtk::widgetPathIterGetState(path, 0), std::vector<Gtk::StateFlags>{Gtk::StateFlagsSelected});
}

TEST(WidgetPath, CopiesAreApartAndReleasedOnce) {
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_LABEL);
  const Gtk::WidgetPath copy = Gtk::widgetPathCopy(path);
  Gtk::widgetPathAppendType(copy, GTK_TYPE_ENTRY);
  EXPECT_EQ(Gtk::widgetPathLength(path), 1);
  EXPECT_EQ(Gtk::widgetPathLength(copy), 2);
  const Gtk::WidgetPath shared = Gtk::widgetPathRef(path);
  EXPECT_EQ(cOf(shared), cOf(path));
  Gtk::widgetPathFree(copy);
  EXPECT_THROW(Gtk::widgetPathLength(copy), Lumo::Base::ManagedPtrError);
}

TEST(WidgetPath, SiblingsAreKeptWithTheirIndex) {
  const Gtk::WidgetPath siblings = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(siblings, GTK_TYPE_LABEL);
  Gtk::widgetPathAppendType(siblings, GTK_TYPE_ENTRY);
  const Gtk::WidgetPath path = Gtk::widgetPathNew();
  Gtk::widgetPathAppendType(path, GTK_TYPE_BOX);
  EXPECT_EQ(Gtk::widgetPathAppendWithSiblings(path, siblings, 1), 1);
  EXPECT_EQ(Gtk::widgetPathIterGetObjectType(path, 1), GTK_TYPE_ENTRY);
  EXPECT_EQ(Gtk::widgetPathIterGetSiblingIndex(path, 1), 1u);
  EXPECT_EQ(Gtk::widgetPathLength(Gtk::widgetPathIterGetSiblings(path, 1)), 2);
}

TEST(Style, LegacyStyleCopiesAndLooksUpColours) {
  const Gtk::Style style = Gtk::styleNew();
  EXPECT_FALSE(std::get<0>(Gtk::styleLookupColor(style, "no_such_colour_lumo")));
  const Gtk::Style copy = Gtk::styleCopy(style);
  EXPECT_NE(cOf(copy), cOf(style));
}

TEST(Style, StylePropertyOfATypeThatIsNoWidgetIsRefused) {
  // GTK would read the class of a type that has none through NULL.
  const Gtk::Style style = Gtk::styleNew();
  for (const GType type : {G_TYPE_INT, G_TYPE_INVALID, G_TYPE_OBJECT, GTK_TYPE_EDITABLE}) {
    SCOPED_TRACE(g_type_name(type) ? g_type_name(type) : "invalid");
    try {
      Gtk::styleGetStyleProperty(style, type, "focus-line-width");
      ADD_FAILURE() << "no failure";
    } catch (const Lumo::Base::Error& e) {
      EXPECT_EQ(e.operation(), "styleGetStyleProperty");
    }
  }
}

}  // namespace

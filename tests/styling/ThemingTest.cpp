// The legacy theming records: symbolic colours and gradients in their text
// form, resolved against style properties and a style context, referenced
// and handed back; style properties that map colour names; theming engines
// made by type and looked up by name; and a widget's style properties read
// through the widget, its class and its style context.
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// Channels run from 0 to 1, so rgba(1, 0, 0, 1) is opaque red, which the text form writes as
// rgb(255,0,0).
Lumo::Gdk::RGBA rgba(double red, double green, double blue, double alpha) {
  GdkRGBA colour{red, green, blue, alpha};
  return Lumo::Base::newBoxed<Lumo::Gdk::RGBA>(&colour);
}

TEST(SymbolicColor, EachKindWritesItsTextForm) {
  const Gtk::SymbolicColor red = Gtk::symbolicColorNewLiteral(rgba(1, 0, 0, 1));
  const Gtk::SymbolicColor accent = Gtk::symbolicColorNewName("accent");
  // Shade, alpha and mix write out the colours they are made from, so the same two inputs serve
  // several rows. Factors outside 0 to 1, such as 1.5 and -2, are expected as given, not clamped.
  const std::vector<std::pair<Gtk::SymbolicColor, std::string>> cases = {
      {red, "rgb(255,0,0)"},
      {accent, "@accent"},
      {Gtk::symbolicColorNewName(""), "@"},
      {Gtk::symbolicColorNewShade(accent, 1.5), "shade(@accent, 1.5)"},
      {Gtk::symbolicColorNewAlpha(red, 0.5), "alpha(rgb(255,0,0), 0.5)"},
      {Gtk::symbolicColorNewMix(red, red, -2), "mix(rgb(255,0,0), rgb(255,0,0), -2)"},  // one colour twice
      {Gtk::symbolicColorNewWin32("button", -5), "-gtk-win32-color(button, -5)"},
  };
  for (const auto& [colour, text] : cases) {
    EXPECT_EQ(Gtk::symbolicColorToString(colour), text);
  }
  EXPECT_NE(Gtk::symbolicColorNewLiteral(rgba(1, 0, 0, 1)), red);  // separate structures
}

TEST(SymbolicColor, ResolvesAsGtkDoesWithAndWithoutProperties) {
  const Gtk::SymbolicColor red = Gtk::symbolicColorNewLiteral(rgba(1, 0, 0, 1));
  const Gtk::SymbolicColor accent = Gtk::symbolicColorNewName("accent");
  const Gtk::StyleProperties props = Gtk::stylePropertiesNew();

  // GTK's answer for the same colour and properties, read the C way.
  auto resolvedByGtk = [](const Gtk::SymbolicColor& colour, GtkStyleProperties* properties) {
    // Zeroed first, so that an unresolved colour still yields defined numbers to compare.
    GdkRGBA out{};
    const bool resolved = gtk_symbolic_color_resolve(cOf(colour), properties, &out) != FALSE;
    return std::make_tuple(resolved, out.red, out.alpha);
  };
  // Gives a tuple of the same shape as the lambda above, so that one comparison covers the answer,
  // the red and the alpha.
  auto resolvedByBinding = [](const Gtk::SymbolicColor& colour, const std::optional<Gtk::StyleProperties>& properties) {
    const auto [resolved, out] = Gtk::symbolicColorResolve(colour, properties);
    return std::make_tuple(resolved, cOf(out)->red, cOf(out)->alpha);
  };

  // A literal carries its own channels and resolves with no properties at all; nullopt here is the
  // null pointer on GTK's side.
  EXPECT_EQ(resolvedByBinding(red, std::nullopt), resolvedByGtk(red, nullptr));
  EXPECT_FALSE(std::get<0>(resolvedByBinding(accent, std::nullopt)));
  // Has to come before the mapping below: the properties exist but do not know the name yet.
  EXPECT_FALSE(std::get<0>(resolvedByBinding(accent, props)));
  Gtk::stylePropertiesMapColor(props, "accent", red);
  // Checked apart from the comparison that follows, which would also hold if both sides failed to
  // resolve.
  EXPECT_TRUE(std::get<0>(resolvedByBinding(accent, props)));
  EXPECT_EQ(resolvedByBinding(accent, props), resolvedByGtk(accent, GTK_STYLE_PROPERTIES(cOf(props))));
  // The lookup gives the colour the name was mapped to, hence the literal's text and not
  // "@accent".
  EXPECT_EQ(Gtk::symbolicColorToString(Gtk::stylePropertiesLookupColor(props, "accent")), "rgb(255,0,0)");
}

TEST(SymbolicColor, ARefSharesTheColourAndAHandedBackWrapperIsRefused) {
  const Gtk::SymbolicColor red = Gtk::symbolicColorNewLiteral(rgba(1, 0, 0, 1));
  const Gtk::SymbolicColor shared = Gtk::symbolicColorRef(red);
  EXPECT_EQ(shared, red);
  // Taken while the second wrapper is still usable, to show at the end that red outlives the unref
  // unchanged.
  const std::string text = Gtk::symbolicColorToString(shared);
  // Gives back the reference this wrapper held. From here the wrapper throws on reading and on a
  // second unref alike, while red keeps its own reference.
  Gtk::symbolicColorUnref(shared);
  EXPECT_THROW(Gtk::symbolicColorToString(shared), Lumo::Base::ManagedPtrError);
  EXPECT_THROW(Gtk::symbolicColorUnref(shared), Lumo::Base::ManagedPtrError);
  EXPECT_EQ(Gtk::symbolicColorToString(red), text);
}

TEST(StyleProperties, AMissingColourIsReportedAndASetPropertyReadsBack) {
  const Gtk::StyleProperties props = Gtk::stylePropertiesNew();
  Styling::expectEachFails<Lumo::Base::NullResultError>({
      {"stylePropertiesLookupColor", [&] { Gtk::stylePropertiesLookupColor(props, "nothing"); }},
  });
  const Lumo::Base::GValue red = Lumo::Base::newGValue(GDK_TYPE_RGBA);
  GdkRGBA redColour{1, 0, 0, 1};
  // g_value_set_boxed copies the structure, so the value does not depend on the local colour.
  g_value_set_boxed(static_cast<GValue*>(cOf(red)), &redColour);
  Gtk::stylePropertiesSetProperty(props, "color", {Gtk::StateFlagsPrelight}, red);
  // Read under the same state it was set for; the flag tells whether a value was found, and the
  // value comes back beside it.
  const auto [set, read] = Gtk::stylePropertiesGetProperty(props, "color", {Gtk::StateFlagsPrelight});
  EXPECT_TRUE(set);
  EXPECT_DOUBLE_EQ(static_cast<const GdkRGBA*>(g_value_get_boxed(static_cast<const GValue*>(cOf(read))))->red, 1.0);
  Gtk::stylePropertiesUnsetProperty(props, "color", {Gtk::StateFlagsPrelight});
  const Gtk::StyleProperties merged = Gtk::stylePropertiesNew();
  // The merges and the clear carry no expectation of their own: they only have to return, the
  // merge of a set into itself included.
  Gtk::stylePropertiesMerge(merged, props, true);
  Gtk::stylePropertiesMerge(merged, merged, false);
  Gtk::stylePropertiesClear(merged);
}

TEST(Gradient, TextFormNamesItsPointsAndStops) {
  const Gtk::Gradient linear = Gtk::gradientNewLinear(1, 2, 3, 4);
  const Gtk::SymbolicColor red = Gtk::symbolicColorNewLiteral(rgba(1, 0, 0, 1));
  Gtk::gradientAddColorStop(linear, 0, red);
  Gtk::gradientAddColorStop(linear, 1, Gtk::symbolicColorNewName("accent"));  // the stop keeps its colour
  // An x of 1 is written "right", while 2, 3 and 4 stay numbers. The stop at 0 becomes "from" and
  // the one at 1 becomes "to"; another offset, like the 2 below, is written as "color-stop".
  EXPECT_EQ(Gtk::gradientToString(linear), "-gtk-gradient (linear, right 2, 3 4, from (rgb(255,0,0)), to (@accent))");

  // The arguments are x, y and radius of one circle, then of the other; the negative radius is
  // expected in the text as it stands.
  const Gtk::Gradient radial = Gtk::gradientNewRadial(1, 2, -3, 4, 5, 6);
  Gtk::gradientAddColorStop(radial, 2, red);
  EXPECT_EQ(Gtk::gradientToString(radial), "-gtk-gradient (radial, right 2, -3, 4 5, 6, color-stop (2, rgb(255,0,0)))");
  EXPECT_NE(Gtk::gradientNewLinear(1, 2, 3, 4), linear);
}

TEST(Gradient, ResolutionAnswersFalseForAnUnknownColourAndMayGiveNoPattern) {
  const Gtk::Gradient gradient = Gtk::gradientNewLinear(0, 0, 10, 10);
  Gtk::gradientAddColorStop(gradient, 0, Gtk::symbolicColorNewName("accent"));
  const Gtk::StyleProperties props = Gtk::stylePropertiesNew();
  // Nothing maps "accent" yet, so the gradient's only stop cannot be resolved.
  const auto [unresolved, none] = Gtk::gradientResolve(gradient, props);
  EXPECT_FALSE(unresolved);
  EXPECT_FALSE(none.has_value());

  Gtk::stylePropertiesMapColor(props, "accent", Gtk::symbolicColorNewLiteral(rgba(0, 0, 1, 1)));
  // Starts null so that it shows afterwards whether GTK wrote a pattern, which the caller would
  // then own.
  cairo_pattern_t* byGtk = nullptr;
  const bool resolvedByGtk = gtk_gradient_resolve(cOf(gradient), GTK_STYLE_PROPERTIES(cOf(props)), &byGtk);
  const auto [resolved, pattern] = Gtk::gradientResolve(gradient, props);
  EXPECT_EQ(resolved, resolvedByGtk);
  EXPECT_EQ(pattern.has_value(), byGtk != nullptr);  // this GTK answers true and writes no pattern
  if (byGtk != nullptr) cairo_pattern_destroy(byGtk);

  const Gtk::StyleContext context = Gtk::widgetGetStyleContext(Gtk::labelNew("x"));
  // This call has no flag to answer with, and a usable pattern is expected although "accent" was
  // mapped in the properties only.
  const Lumo::Cairo::Pattern forContext = Gtk::gradientResolveForContext(gradient, context);
  EXPECT_EQ(cairo_pattern_status(cOf(forContext)), CAIRO_STATUS_SUCCESS);
  // The wrapper is the pattern's sole owner; a count of 2 would mean a reference left over.
  EXPECT_EQ(cairo_pattern_get_reference_count(cOf(forContext)), 1u);
}

TEST(Gradient, ARefSharesTheGradientAndAHandedBackWrapperIsRefused) {
  const Gtk::Gradient gradient = Gtk::gradientNewLinear(0, 0, 1, 1);
  const Gtk::Gradient shared = Gtk::gradientRef(gradient);
  EXPECT_EQ(shared, gradient);
  Gtk::gradientUnref(shared);
  EXPECT_THROW(Gtk::gradientToString(shared), Lumo::Base::ManagedPtrError);
  EXPECT_FALSE(Gtk::gradientToString(gradient).empty());
}

TEST(ThemingEngine, LoadingAnUnknownEngineGivesNoneAndTheNameReadsBack) {
  // A missing engine is an empty optional, not the NullResultError that a missing colour raises.
  EXPECT_FALSE(Gtk::themingEngineLoad("lumo-no-such-engine").has_value());
  EXPECT_FALSE(Gtk::themingEngineLoad("").has_value());
  const Gtk::ThemingEngine named =
      Lumo::Base::constructObject<Gtk::ThemingEngine>({Gtk::constructThemingEngineName<Gtk::ThemingEngine>("lumo")});
  EXPECT_EQ(Gtk::getThemingEngineName(named), "lumo");
  // Construction leaves the one reference that the wrapper holds.
  EXPECT_EQ(refCount(cOf(named)), 1u);
  const Gtk::ThemingEngine unnamed = Lumo::Base::constructObject<Gtk::ThemingEngine>({});
  EXPECT_FALSE(Gtk::getThemingEngineName(unnamed).has_value());
  EXPECT_EQ(Gtk::toThemingEngine(named), named);
}

using StyleProperty = ::testing::Test;

TEST_F(StyleProperty, WidgetClassAndContextAgreeOnAStylePropertysValue) {
  const Gtk::Button button = Gtk::buttonNew();
  const Lumo::Base::GValue throughWidget = Lumo::Base::newGValue(G_TYPE_INT);
  // Only has to accept a boxed type; the border it gives is not looked at.
  Gtk::widgetStyleGetProperty(button, "inner-border", Lumo::Base::newGValue(GTK_TYPE_BORDER));
  Gtk::widgetStyleGetProperty(button, "image-spacing", throughWidget);
  // A fresh int GValue holds 0, so starting at -1 makes the comparison fail if neither call writes
  // anything.
  gint byGtk = -1;
  gtk_widget_style_get(GTK_WIDGET(cOf(button)), "image-spacing", &byGtk, nullptr);
  EXPECT_EQ(g_value_get_int(static_cast<const GValue*>(cOf(throughWidget))), byGtk);

  const Lumo::Base::GValue throughContext = Lumo::Base::newGValue(G_TYPE_INT);
  Gtk::styleContextGetStyleProperty(Gtk::widgetGetStyleContext(button), "image-spacing", throughContext);
  EXPECT_EQ(g_value_get_int(static_cast<const GValue*>(cOf(throughContext))), byGtk);

  // A transformable type takes the value converted, as GTK converts it.
  const Lumo::Base::GValue asText = Lumo::Base::newGValue(G_TYPE_STRING);
  Gtk::widgetStyleGetProperty(button, "image-spacing", asText);
  EXPECT_EQ(std::string(g_value_get_string(static_cast<const GValue*>(cOf(asText)))), std::to_string(byGtk));

  // The class structure belongs to the type and not to the caller, so it is viewed and no
  // reference is taken.
  const Gtk::WidgetClass buttonClass =
      Lumo::Base::viewPtr<Gtk::WidgetClass>(GTK_WIDGET_GET_CLASS(cOf(button)));
  const Lumo::Base::GParamSpec spacing = Gtk::widgetClassFindStyleProperty(buttonClass, "image-spacing");
  EXPECT_EQ(G_PARAM_SPEC_VALUE_TYPE(static_cast<GParamSpec*>(cOf(spacing))), G_TYPE_INT);
  // Asking the class for an unknown name throws, whereas reading it through a widget, as in the
  // next test, does not.
  Styling::expectEachFails<Lumo::Base::NullResultError>({
      {"widgetClassFindStyleProperty", [&] { Gtk::widgetClassFindStyleProperty(buttonClass, "no-such-property"); }},
  });
}

TEST_F(StyleProperty, AnUnknownNameLeavesTheValueAsItWas) {
  const Gtk::Label label = Gtk::labelNew("x");
  const Lumo::Base::GValue value = Lumo::Base::newGValue(G_TYPE_INT);
  // Any number but a fresh value's 0 would do: a reset would then be noticed as well as a write.
  g_value_set_int(static_cast<GValue*>(cOf(value)), 7);
  Gtk::widgetStyleGetProperty(label, "no-such-property", value);  // GTK warns and writes nothing
  EXPECT_EQ(g_value_get_int(static_cast<const GValue*>(cOf(value))), 7);
}

}  // namespace

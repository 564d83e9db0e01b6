// Settings, icon themes, icon factories, icon sets and sources, numerable
// icons: values set and read back, lookups that find nothing answering
// absent (or failing where GTK's NULL is specified as a failure), and the
// records released once.
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// gdk_pixbuf_new returns a reference that belongs to the caller, and it is handed to the wrapper.
// The pixels are never filled in, so a test should look at the size and not at the image.
Lumo::GdkPixbuf::Pixbuf squarePixbuf(int size) {
  return Lumo::Base::wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
}

TEST(Settings, TypedSettersAndResetReachTheProperty) {
  const std::optional<Gtk::Settings> settings = Gtk::settingsGetDefault();
  ASSERT_TRUE(settings.has_value());
  // gdk_screen_get_default lends its reference, so the screen is wrapped with newObject here, not
  // with wrapObject as the newly made pixbuf above is.
  EXPECT_EQ(Gtk::settingsGetForScreen(Lumo::Base::newObject<Lumo::Gdk::Screen>(gdk_screen_get_default())), *settings);

  Gtk::setSettingsGtkCursorBlinkTime(*settings, 900);
  EXPECT_EQ(Gtk::getSettingsGtkCursorBlinkTime(*settings), 900);
  // The generic setters take a property by name and are checked through the typed getters, so both
  // routes have to reach the same property. The double 98304.0 below reads back as the integer
  // 98304.
  Gtk::settingsSetLongProperty(*settings, "gtk-cursor-blink-time", 700, "lumo-test");
  EXPECT_EQ(Gtk::getSettingsGtkCursorBlinkTime(*settings), 700);
  Gtk::settingsSetStringProperty(*settings, "gtk-theme-name", "Adwaita", "lumo-test");
  EXPECT_EQ(Gtk::getSettingsGtkThemeName(*settings), "Adwaita");
  Gtk::settingsSetDoubleProperty(*settings, "gtk-xft-dpi", 98304.0, "lumo-test");
  EXPECT_EQ(Gtk::getSettingsGtkXftDpi(*settings), 98304);
  // These settings belong to the whole process, so the changes are undone here; otherwise later
  // tests would run with them. The final check expects 1200, which is neither of the values set
  // above.
  for (const char* name : {"gtk-cursor-blink-time", "gtk-theme-name", "gtk-xft-dpi"}) {
    Gtk::settingsResetProperty(*settings, name);
  }
  EXPECT_EQ(Gtk::getSettingsGtkCursorBlinkTime(*settings), 1200);
}

TEST(IconTheme, SearchPathIsSetAndReadBack) {
  const Gtk::IconTheme theme = Gtk::iconThemeNew();
  const std::vector<std::string> path{"/nonexistent/lumo-a", "/nonexistent/lumo-b"};
  // Replaces the whole path, including the default directories a new theme starts with, so the
  // list read back is exactly the one given. The directories need not exist to be listed.
  Gtk::iconThemeSetSearchPath(theme, path);
  EXPECT_EQ(Gtk::iconThemeGetSearchPath(theme), path);
  Gtk::iconThemeAppendSearchPath(theme, "/nonexistent/lumo-c");
  Gtk::iconThemePrependSearchPath(theme, "/nonexistent/lumo-0");
  const std::vector<std::string> grown = Gtk::iconThemeGetSearchPath(theme);
  // Two entries, one appended and one prepended make four, in the order 0, a, b, c; the front and
  // the back show which end each call used.
  ASSERT_EQ(grown.size(), 4u);
  EXPECT_EQ(grown.front(), "/nonexistent/lumo-0");
  EXPECT_EQ(grown.back(), "/nonexistent/lumo-c");
  Gtk::iconThemeSetSearchPath(theme, {});
  EXPECT_TRUE(Gtk::iconThemeGetSearchPath(theme).empty());
}

TEST(IconTheme, BuiltinIconsAreFoundAndUnknownNamesAreAbsent) {
  // Builtin icons are registered for the process and not for one theme, which is why no theme is
  // passed, and this has to happen before the lookup below.
  Gtk::iconThemeAddBuiltinIcon("lumo-builtin", 16, squarePixbuf(16));
  const Gtk::IconTheme theme = Gtk::iconThemeGetDefault();
  EXPECT_EQ(Gtk::iconThemeGetDefault(), theme);
  EXPECT_TRUE(Gtk::iconThemeHasIcon(theme, "lumo-builtin"));
  EXPECT_FALSE(Gtk::iconThemeHasIcon(theme, "lumo-no-such-icon"));

  // GTK's own resources hold this icon whatever theme is installed.
  const std::optional<Gtk::IconInfo> info = Gtk::iconThemeLookupIcon(theme, "image-missing", 16, {});
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(Gtk::iconInfoGetBaseSize(*info), 16);
  const Lumo::GdkPixbuf::Pixbuf loaded = Gtk::iconInfoLoadIcon(*info);
  EXPECT_EQ(gdk_pixbuf_get_width(cOf(loaded)), 16);

  EXPECT_FALSE(Gtk::iconThemeLookupIcon(theme, "lumo-no-such-icon", 16, {}).has_value());
  // The names are tried in order, so the unknown first one falls through to the second. With no
  // names at all, the next line gets absent, not an error.
  EXPECT_TRUE(Gtk::iconThemeChooseIcon(theme, {"lumo-no-such-icon", "image-missing"}, 16, {}).has_value());
  EXPECT_FALSE(Gtk::iconThemeChooseIcon(theme, {}, 16, {}).has_value());
  // Loading reports a missing icon as an error, while looking it up a few lines above answers
  // absent for the same name.
  EXPECT_THROW(Gtk::iconThemeLoadIcon(theme, "lumo-no-such-icon", 16, {}), Lumo::Base::GError);
  EXPECT_TRUE(Gtk::iconThemeGetIconSizes(theme, "lumo-no-such-icon").empty());
}

TEST(IconTheme, ChangedRunsItsHandler) {
  const Gtk::IconTheme theme = Gtk::iconThemeNew();
  int changes = 0;
  Gtk::onIconThemeChanged(theme, [&](const Gtk::IconTheme&) { ++changes; });
  Gtk::iconThemeSetCustomTheme(theme, "Adwaita");
  EXPECT_EQ(changes, 0);  // GTK announces the change from its main loop
  // Emits the signal by hand, so the handler can be checked without running the main loop that
  // GTK's own announcement waits for.
  g_signal_emit_by_name(cOf(theme), "changed");
  EXPECT_EQ(changes, 1);
}

TEST(IconInfo, ForAPixbufKeepsIt) {
  const Lumo::GdkPixbuf::Pixbuf pixbuf = squarePixbuf(24);
  const Gtk::IconInfo info = Gtk::iconInfoNewForPixbuf(Gtk::iconThemeGetDefault(), pixbuf);
  EXPECT_EQ(Gtk::iconInfoGetBaseScale(info), 1);
  // This info was made from a pixbuf in memory, so there is no file to name and the answer is
  // absent.
  EXPECT_FALSE(Gtk::iconInfoGetFilename(info).has_value());
  EXPECT_EQ(gdk_pixbuf_get_width(cOf(Gtk::iconInfoLoadIcon(info))), 24);
}

TEST(IconFactory, SetsAreFoundByStockIdAndMissingOnesFail) {
  const Gtk::IconFactory factory = Gtk::iconFactoryNew();
  const Gtk::IconSet set = Gtk::iconSetNewFromPixbuf(squarePixbuf(16));
  Gtk::iconFactoryAdd(factory, "lumo-stock", set);
  // Equal C pointers show that the factory hands back the set it was given, not a copy.
  EXPECT_EQ(cOf(Gtk::iconFactoryLookup(factory, "lumo-stock")), cOf(set));

  // Default factories are a list for the whole process. The lookup on the next line passes no
  // factory and finds the set through that list.
  Gtk::iconFactoryAddDefault(factory);
  EXPECT_EQ(cOf(Gtk::iconFactoryLookupDefault("lumo-stock")), cOf(set));
  // Takes the factory off the list again, so the same default lookup that just succeeded has to
  // fail below, and other tests do not find the id.
  Gtk::iconFactoryRemoveDefault(factory);
  Styling::expectEachFails<Lumo::Base::NullResultError>({
      {"iconFactoryLookup", [&] { Gtk::iconFactoryLookup(factory, "lumo-no-such-stock"); }},
      {"iconFactoryLookupDefault", [] { Gtk::iconFactoryLookupDefault("lumo-stock"); }},
  });
}

TEST(IconSet, SourcesSizesAndRendering) {
  const Gtk::IconSet set = Gtk::iconSetNew();
  const Gtk::IconSource source = Gtk::iconSourceNew();
  Gtk::iconSourceSetPixbuf(source, squarePixbuf(32));
  Gtk::iconSourceSetSize(source, GTK_ICON_SIZE_DND);
  // A source with a wildcarded size serves every size, and the set would then list them all.
  // Turning the wildcard off leaves the one size expected below. GTK copies a source when it is
  // added, so these settings have to come first.
  Gtk::iconSourceSetSizeWildcarded(source, false);
  Gtk::iconSetAddSource(set, source);
  EXPECT_EQ(Gtk::iconSetGetSizes(set), std::vector<std::int32_t>{GTK_ICON_SIZE_DND});

  const Gtk::Label label = Gtk::labelNew("x");
  // The drag-and-drop size is 32 pixels, the same as the source pixbuf, so the image comes out 32
  // wide without scaling.
  const Lumo::GdkPixbuf::Pixbuf rendered =
      Gtk::iconSetRenderIconPixbuf(set, Gtk::widgetGetStyleContext(label), GTK_ICON_SIZE_DND);
  EXPECT_EQ(gdk_pixbuf_get_width(cOf(rendered)), 32);

  const Gtk::IconSet copy = Gtk::iconSetCopy(set);
  EXPECT_NE(cOf(copy), cOf(set));
  // Takes a second reference to the same set. Unref gives it back and empties that wrapper, so
  // using it again raises ManagedPtrError, while the original wrapper still works.
  const Gtk::IconSet shared = Gtk::iconSetRef(set);
  Gtk::iconSetUnref(shared);
  EXPECT_THROW(Gtk::iconSetGetSizes(shared), Lumo::Base::ManagedPtrError);
  EXPECT_EQ(Gtk::iconSetGetSizes(set).size(), 1u);
}

TEST(IconSource, SettersAndGettersAgree) {
  const Gtk::IconSource source = Gtk::iconSourceNew();
  Gtk::iconSourceSetIconName(source, "lumo-name");
  EXPECT_EQ(Gtk::iconSourceGetIconName(source), "lumo-name");
  Gtk::iconSourceSetDirection(source, Gtk::TextDirectionRtl);
  // A value and its wildcard flag are separate: setting the direction does not clear its flag, so
  // this call does. The state below is set without such a call, and its flag stays true.
  Gtk::iconSourceSetDirectionWildcarded(source, false);
  EXPECT_EQ(Gtk::iconSourceGetDirection(source), Gtk::TextDirectionRtl);
  EXPECT_FALSE(Gtk::iconSourceGetDirectionWildcarded(source));
  Gtk::iconSourceSetState(source, Gtk::StateTypeInsensitive);
  EXPECT_EQ(Gtk::iconSourceGetState(source), Gtk::StateTypeInsensitive);
  EXPECT_TRUE(Gtk::iconSourceGetStateWildcarded(source));

  // This source was given a name and neither a file nor a pixbuf, so GTK returns NULL for both and
  // the getters turn that into errors naming themselves.
  Styling::expectEachFails<Lumo::Base::NullResultError>({
      {"iconSourceGetFilename", [&] { Gtk::iconSourceGetFilename(source); }},
      {"iconSourceGetPixbuf", [&] { Gtk::iconSourceGetPixbuf(source); }},
  });
  const Gtk::IconSource copy = Gtk::iconSourceCopy(source);
  EXPECT_EQ(Gtk::iconSourceGetIconName(copy), "lumo-name");
  // Frees the copied record and empties its wrapper, so the next use raises ManagedPtrError
  // instead of reading freed memory.
  Gtk::iconSourceFree(copy);
  EXPECT_THROW(Gtk::iconSourceGetIconName(copy), Lumo::Base::ManagedPtrError);
}

TEST(NumerableIcon, CountAndLabelAreKept) {
  const Lumo::Gio::Icon base = Lumo::Base::wrapObject<Lumo::Gio::Icon>(g_themed_icon_new("lumo-base"));
  const Lumo::Gio::Icon icon = Gtk::numerableIconNew(base);
  // The constructor returns the general icon type, so the same C object is wrapped again under its
  // own type to reach the count and label. The second wrapper adds a reference, which makes the
  // two expected below.
  const Gtk::NumerableIcon numerable = Lumo::Base::newObject<Gtk::NumerableIcon>(GTK_NUMERABLE_ICON(cOf(icon)));
  EXPECT_EQ(refCount(cOf(icon)), 2u);
  Gtk::numerableIconSetCount(numerable, 200);
  EXPECT_EQ(Gtk::numerableIconGetCount(numerable), 99);  // GTK clamps the count
  Gtk::numerableIconSetLabel(numerable, "new");
  EXPECT_EQ(Gtk::numerableIconGetLabel(numerable), "new");
}

}  // namespace

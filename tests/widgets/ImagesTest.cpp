// Images from every source with the storage type GTK gives each, what an
// image hands out (its own reference or copy, valid after the image lets go),
// clearing, and the indicators: arrows, spinners, progress and level bars.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "WidgetsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gio = Lumo::Gio;
namespace GdkPixbuf = Lumo::GdkPixbuf;
using namespace Widgets;

// A 4 by 4 image with 8 bits per sample and no alpha. The wrapper takes over the reference
// gdk_pixbuf_new returns, so a fresh one counts 1. GdkPixbuf does not clear the pixels, so tests
// must not rely on their values.
GdkPixbuf::Pixbuf newPixbuf() {
  return Lumo::Base::wrapObject<GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
}

// An animation of one frame, 4 by 4, at two frames a second. The animation takes its own hold on
// the frame, so the caller's wrapper stays valid and the frame's count goes up.
GdkPixbuf::PixbufAnimation newAnimation(const GdkPixbuf::Pixbuf& frame) {
  GdkPixbufSimpleAnim* animation = gdk_pixbuf_simple_anim_new(4, 4, 2);
  gdk_pixbuf_simple_anim_add_frame(animation, cOf(frame));
  // The simple animation is cast to its base type, which is what images accept and hand out.
  return Lumo::Base::wrapObject<GdkPixbuf::PixbufAnimation>(GDK_PIXBUF_ANIMATION(animation));
}

// A cairo surface is not a GObject but has its own reference count, so it goes through wrapBoxed
// and not wrapObject.
Lumo::Cairo::Surface newSurface() {
  return Lumo::Base::wrapBoxed<Lumo::Cairo::Surface>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
}

TEST(Image, EachSourceGivesItsStorageType) {
  const GdkPixbuf::Pixbuf pixbuf = newPixbuf();
  const Gio::Icon icon = Lumo::Base::wrapObject<Gio::Icon>(g_themed_icon_new("edit-copy"));
  struct Case {
    const char* source;
    // A function and not a finished image, so that each image is built inside its own trace and a
    // failure names its source.
    std::function<Gtk::Image()> make;
    Gtk::ImageType type;
  };
  // The lambdas refer to the pixbuf and the icon above, which outlive the table. The numbers 99
  // and -3 are no named GTK icon sizes and do not change the storage type. The rows without a
  // source must give an empty image and not an error.
  const Case cases[] = {
      {"nothing", [] { return Gtk::imageNew(); }, Gtk::ImageTypeEmpty},
      {"no pixbuf", [] { return Gtk::imageNewFromPixbuf(std::nullopt); }, Gtk::ImageTypeEmpty},
      {"no icon name", [] { return Gtk::imageNewFromIconName(std::nullopt, GTK_ICON_SIZE_MENU); }, Gtk::ImageTypeEmpty},
      {"pixbuf", [&] { return Gtk::imageNewFromPixbuf(pixbuf); }, Gtk::ImageTypePixbuf},
      {"stock", [] { return Gtk::imageNewFromStock(GTK_STOCK_OK, GTK_ICON_SIZE_BUTTON); }, Gtk::ImageTypeStock},
      {"icon set", [&] { return Gtk::imageNewFromIconSet(Gtk::iconSetNewFromPixbuf(pixbuf), 99); },
       Gtk::ImageTypeIconSet},
      {"animation", [&] { return Gtk::imageNewFromAnimation(newAnimation(pixbuf)); }, Gtk::ImageTypeAnimation},
      {"icon name", [] { return Gtk::imageNewFromIconName("edit-copy", -3); }, Gtk::ImageTypeIconName},
      {"icon", [&] { return Gtk::imageNewFromGicon(icon, GTK_ICON_SIZE_DIALOG); }, Gtk::ImageTypeGicon},
      {"surface", [] { return Gtk::imageNewFromSurface(newSurface()); }, Gtk::ImageTypeSurface},
      {"no surface", [] { return Gtk::imageNewFromSurface(std::nullopt); }, Gtk::ImageTypeEmpty},
      // What GTK cannot load it shows as the icon for a missing image.
      {"missing file", [] { return Gtk::imageNewFromFile("/nonexistent/é.png"); }, Gtk::ImageTypeIconName},
      {"missing resource", [] { return Gtk::imageNewFromResource("/nonexistent"); }, Gtk::ImageTypeIconName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Gtk::Image image = c.make();
    EXPECT_EQ(Gtk::imageGetStorageType(image), c.type);
    EXPECT_EQ(Gtk::getImageStorageType(image), c.type);
    // Clearing must lead to the empty type from any source in the table, including the rows that
    // were empty already.
    Gtk::imageClear(image);
    EXPECT_EQ(Gtk::imageGetStorageType(image), Gtk::ImageTypeEmpty);
  }
}

TEST(Image, QueriesGiveWhatTheImageShowsWithTheSizeAsGiven) {
  const Gtk::Image image = Gtk::imageNewFromIconName("edit-copy", 99);
  // Name and size come back together. 99 is returned as it was given and not replaced by a size
  // that GTK knows.
  EXPECT_EQ(Gtk::imageGetIconName(image), std::make_tuple(std::string("edit-copy"), 99));
  EXPECT_EQ(Gtk::getImageIconName(image), std::optional<std::string>("edit-copy"));
  EXPECT_EQ(Gtk::getImageIconSize(image), 99);

  // A new source replaces the old one, so the icon name must be gone afterwards. -1 is passed on
  // as the size just like 99 was.
  Gtk::imageSetFromStock(image, GTK_STOCK_CANCEL, -1);
  EXPECT_EQ(Gtk::imageGetStock(image), std::make_tuple(std::string(GTK_STOCK_CANCEL), -1));
  EXPECT_FALSE(Gtk::getImageIconName(image).has_value());

  const Gio::Icon icon = Lumo::Base::wrapObject<Gio::Icon>(g_themed_icon_new("edit-paste"));
  Gtk::imageSetFromGicon(image, icon, GTK_ICON_SIZE_MENU);
  // The size is a plain int in the tuple, which is why the enum constant is cast before it is
  // compared.
  const auto [shown, size] = Gtk::imageGetGicon(image);
  EXPECT_EQ(shown, icon);
  EXPECT_EQ(size, static_cast<int>(GTK_ICON_SIZE_MENU));

  // Setting no name counts as removing the source: the image turns empty although a size is given.
  Gtk::imageSetFromIconName(image, std::nullopt, GTK_ICON_SIZE_MENU);
  EXPECT_EQ(Gtk::imageGetStorageType(image), Gtk::ImageTypeEmpty);
  // A negative pixel size is passed through too; the binding neither refuses it nor changes it to
  // -1, GTK's value for unset.
  Gtk::imageSetPixelSize(image, -5);
  EXPECT_EQ(Gtk::imageGetPixelSize(image), -5);
}

TEST(Image, PixbufsAndAnimationsHandedOutOutliveTheImagesHold) {
  const GdkPixbuf::Pixbuf pixbuf = newPixbuf();
  // Held in an optional so that the image itself can be destroyed further down.
  std::optional<Gtk::Image> image = Gtk::imageNewFromPixbuf(pixbuf);
  // One reference is this test's wrapper and one is the image's.
  EXPECT_EQ(countOf(pixbuf), 2u);
  std::optional<GdkPixbuf::Pixbuf> shown = Gtk::imageGetPixbuf(*image);
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, pixbuf);
  // The wrapper handed out adds a third reference, so it does not borrow the image's.
  EXPECT_EQ(countOf(pixbuf), 3u);
  EXPECT_EQ(Gtk::getImagePixbuf(*image), shown);
  // A still picture is not an animation, so asking for one gives nothing.
  EXPECT_FALSE(Gtk::imageGetAnimation(*image).has_value());

  Gtk::imageClear(*image);
  EXPECT_FALSE(Gtk::imageGetPixbuf(*image).has_value());
  // The image has let go and the wrapper read from it has not: 3 becomes 2, and resetting that
  // wrapper leaves 1.
  EXPECT_EQ(countOf(pixbuf), 2u);
  shown.reset();
  EXPECT_EQ(countOf(pixbuf), 1u);

  // The animation holds the pixbuf as its frame from here on, so the pixbuf's count is no longer
  // compared; the animation's own count is checked instead.
  const GdkPixbuf::PixbufAnimation animation = newAnimation(pixbuf);
  Gtk::imageSetFromAnimation(*image, animation);
  const std::optional<GdkPixbuf::PixbufAnimation> running = Gtk::imageGetAnimation(*image);
  EXPECT_EQ(running, std::optional<GdkPixbuf::PixbufAnimation>(animation));
  // The property and the method must hand out the same object. The temporary made here is released
  // before the count at the end.
  EXPECT_EQ(Gtk::getImagePixbufAnimation(*image), running);
  // Destroys the image while the animation read from it is still in use.
  image.reset();
  EXPECT_EQ(countOf(animation), 2u);  // this wrapper and the one read back
}

TEST(Image, IconSetsComeBackWithAHoldOfTheirOwn) {
  // The wrapper of the icon set is a temporary and is gone after this statement, which leaves the
  // image as the holder until the query below takes a reference of its own.
  const Gtk::Image image = Gtk::imageNewFromIconSet(Gtk::iconSetNewFromPixbuf(newPixbuf()), GTK_ICON_SIZE_BUTTON);
  const auto [first, size] = Gtk::imageGetIconSet(image);
  EXPECT_EQ(size, static_cast<int>(GTK_ICON_SIZE_BUTTON));
  Gtk::imageClear(image);
  // Read after the image dropped the set: a set the wrapper did not hold
  // would be freed memory here.
  GtkIconSize* sizes = nullptr;
  // GTK allocates the array for the caller, who frees it with g_free. The test uses just the
  // count.
  int count = 0;
  gtk_icon_set_get_sizes(cOf(first), &sizes, &count);
  g_free(sizes);
  // A set made from a pixbuf offers at least one size, so 0 would mean that the set was not
  // intact.
  EXPECT_GT(count, 0);
}

TEST(Image, PropertiesHoldNothingUntilSet) {
  const Gtk::Image image = Gtk::imageNew();
  // Each property that can be null reads as an empty optional, whether it holds a string, an
  // object or a boxed value.
  EXPECT_FALSE(Gtk::getImageFile(image).has_value());
  EXPECT_FALSE(Gtk::getImageGicon(image).has_value());
  EXPECT_FALSE(Gtk::getImageStock(image).has_value());
  EXPECT_FALSE(Gtk::getImageResource(image).has_value());
  EXPECT_FALSE(Gtk::getImageSurface(image).has_value());
  EXPECT_FALSE(Gtk::getImageIconSet(image).has_value());

  // Writing the property selects the source just as the method does, so the storage type changes
  // with it.
  Gtk::setImageIconName(image, "edit-copy");
  EXPECT_EQ(Gtk::imageGetStorageType(image), Gtk::ImageTypeIconName);
  Gtk::clearImageIconName(image);
  EXPECT_FALSE(Gtk::getImageIconName(image).has_value());
  // No file name means no image. This differs from the name of a file that cannot be loaded, which
  // gives the icon for a missing image.
  Gtk::imageSetFromFile(image, std::nullopt);
  EXPECT_EQ(Gtk::imageGetStorageType(image), Gtk::ImageTypeEmpty);
  Gtk::setImageUseFallback(image, true);
  EXPECT_TRUE(Gtk::getImageUseFallback(image));
}

TEST(Arrow, TypesAreSetAtConstructionAndChangedTogether) {
  const Gtk::Arrow arrow = Gtk::arrowNew(Gtk::ArrowTypeDown, Gtk::ShadowTypeEtchedIn);
  EXPECT_EQ(Gtk::getArrowArrowType(arrow), Gtk::ArrowTypeDown);
  EXPECT_EQ(Gtk::getArrowShadowType(arrow), Gtk::ShadowTypeEtchedIn);
  // Both types change in one call, and both are checked again in case one of them was left behind
  // or the two were swapped.
  Gtk::arrowSet(arrow, Gtk::ArrowTypeNone, Gtk::ShadowTypeNone);
  EXPECT_EQ(Gtk::getArrowArrowType(arrow), Gtk::ArrowTypeNone);
  EXPECT_EQ(Gtk::getArrowShadowType(arrow), Gtk::ShadowTypeNone);
  // The property changes the arrow type on its own.
  Gtk::setArrowArrowType(arrow, Gtk::ArrowTypeLeft);
  EXPECT_EQ(Gtk::getArrowArrowType(arrow), Gtk::ArrowTypeLeft);
}

TEST(Spinner, StartsAndStops) {
  const Gtk::Spinner spinner = Gtk::spinnerNew();
  EXPECT_FALSE(Gtk::getSpinnerActive(spinner));
  // Start and stop have no result of their own; their effect is read from the active property,
  // which can also be written directly.
  Gtk::spinnerStart(spinner);
  EXPECT_TRUE(Gtk::getSpinnerActive(spinner));
  Gtk::spinnerStop(spinner);
  EXPECT_FALSE(Gtk::getSpinnerActive(spinner));
  Gtk::setSpinnerActive(spinner, true);
  EXPECT_TRUE(Gtk::getSpinnerActive(spinner));
}

TEST(ProgressBar, TextIsAbsentEmptyOrPresent) {
  const Gtk::ProgressBar bar = Gtk::progressBarNew();
  // A new bar has no text, which is not the same as an empty text. The three states must stay
  // distinct through both the methods and the properties.
  EXPECT_FALSE(Gtk::progressBarGetText(bar).has_value());
  Gtk::progressBarSetText(bar, "");
  EXPECT_EQ(Gtk::progressBarGetText(bar), std::optional<std::string>(""));
  Gtk::setProgressBarText(bar, "half way ½");
  // Read before the text is removed and compared after it, so the string has to be a copy and not
  // a pointer into the bar.
  const std::optional<std::string> read = Gtk::getProgressBarText(bar);
  Gtk::progressBarSetText(bar, std::nullopt);
  EXPECT_EQ(read, std::optional<std::string>("half way ½"));
  EXPECT_FALSE(Gtk::getProgressBarText(bar).has_value());
  // Sets a text again first; without that, clearing would have nothing to remove and the check
  // would prove nothing.
  Gtk::setProgressBarText(bar, "again");
  Gtk::clearProgressBarText(bar);
  EXPECT_FALSE(Gtk::progressBarGetText(bar).has_value());
}

TEST(ProgressBar, FractionStepsAndFlagsRoundTrip) {
  const Gtk::ProgressBar bar = Gtk::progressBarNew();
  // The values are compared exactly. 0.1 has no exact binary form, but an unchanged double is
  // still equal to itself, while a detour through float would not be.
  for (const double fraction : {0.0, 0.1, 1.0}) {
    Gtk::progressBarSetFraction(bar, fraction);
    EXPECT_EQ(Gtk::progressBarGetFraction(bar), fraction);
  }
  Gtk::progressBarSetFraction(bar, 1.5);  // GTK clamps
  EXPECT_EQ(Gtk::getProgressBarFraction(bar), 1.0);
  Gtk::progressBarSetPulseStep(bar, 0.25);
  EXPECT_EQ(Gtk::progressBarGetPulseStep(bar), 0.25);
  // Pulsing gives back nothing that could be compared, so these calls show that it can be done
  // repeatedly without failing.
  Gtk::progressBarPulse(bar);
  Gtk::progressBarPulse(bar);

  // Both flags are written by method; one is read through its property and the other by method.
  for (const bool flag : {true, false}) {
    Gtk::progressBarSetInverted(bar, flag);
    Gtk::progressBarSetShowText(bar, flag);
    EXPECT_EQ(Gtk::getProgressBarInverted(bar), flag);
    EXPECT_EQ(Gtk::progressBarGetShowText(bar), flag);
  }
  Gtk::progressBarSetEllipsize(bar, Lumo::Pango::EllipsizeModeEnd);
  EXPECT_EQ(Gtk::getProgressBarEllipsize(bar), Lumo::Pango::EllipsizeModeEnd);
}

TEST(LevelBar, ValueAndRangeAreGivenToGtkUnchanged) {
  const Gtk::LevelBar bar = Gtk::levelBarNewForInterval(0, 10);
  EXPECT_EQ(std::make_tuple(Gtk::levelBarGetMinValue(bar), Gtk::levelBarGetMaxValue(bar)), std::make_tuple(0.0, 10.0));
  // The value is given as it is, with no rounding and no scaling to the range 0 to 10.
  Gtk::levelBarSetValue(bar, 0.1);
  EXPECT_EQ(Gtk::levelBarGetValue(bar), 0.1);
  // The range moves from 0..10 to 5..20. The value is still 0.1 at that point and so falls below
  // the new minimum.
  Gtk::levelBarSetMaxValue(bar, 20);
  Gtk::setLevelBarMinValue(bar, 5);
  EXPECT_EQ(Gtk::getLevelBarMaxValue(bar), 20.0);
  EXPECT_EQ(Gtk::levelBarGetValue(bar), 5.0);  // GTK keeps the value inside the range

  // 7 is no named mode and must survive the round trip. Continuous is the default, so it comes
  // last, when a different mode is stored.
  for (const Gtk::LevelBarMode mode : {Gtk::LevelBarModeDiscrete, Gtk::AnotherLevelBarMode(7), Gtk::LevelBarModeContinuous}) {
    Gtk::levelBarSetMode(bar, mode);
    EXPECT_EQ(Gtk::levelBarGetMode(bar), mode);
  }
  Gtk::levelBarSetInverted(bar, true);
  EXPECT_TRUE(Gtk::getLevelBarInverted(bar));
}

TEST(LevelBar, OffsetsAreNamedAndSignalledByTheirName) {
  const Gtk::LevelBar bar = Gtk::levelBarNewForInterval(0, 10);
  std::vector<std::string> any;
  std::vector<std::string> half;
  // Without a name the handler hears the changes of all offsets. The one below is bound to the
  // name half and must not hear the others. Both are connected before an offset is added, since
  // adding is what emits the signal.
  Gtk::onLevelBarOffsetChanged(bar, std::nullopt, [&](const std::string& name) { any.push_back(name); });
  Gtk::afterLevelBarOffsetChanged(bar, "half", [&](const Gtk::LevelBar& emitter, const std::string& name) {
    EXPECT_EQ(emitter, bar);
    half.push_back(name);
  });
  Gtk::levelBarAddOffsetValue(bar, "half", 5);
  Gtk::levelBarAddOffsetValue(bar, "", 1);
  // The first part of the tuple says whether the offset exists. An empty string is a name like
  // others and finds its own value, 1.
  EXPECT_EQ(Gtk::levelBarGetOffsetValue(bar, "half"), std::make_tuple(true, 5.0));
  EXPECT_EQ(Gtk::levelBarGetOffsetValue(bar, ""), std::make_tuple(true, 1.0));
  // A name that is not there gives false with 0, so the number has a meaning just when the first
  // part is true. No name at all is treated the same way.
  EXPECT_EQ(Gtk::levelBarGetOffsetValue(bar, "none"), std::make_tuple(false, 0.0));
  EXPECT_EQ(Gtk::levelBarGetOffsetValue(bar, std::nullopt), std::make_tuple(false, 0.0));
  // Two offsets were added, so the general handler has both names in order, while the handler for
  // half has one.
  EXPECT_EQ(any, (std::vector<std::string>{"half", ""}));
  EXPECT_EQ(half, std::vector<std::string>{"half"});

  Gtk::levelBarRemoveOffsetValue(bar, "half");
  // Removing without a name must be accepted as well; what is checked afterwards is the removal of
  // half.
  Gtk::levelBarRemoveOffsetValue(bar, std::nullopt);
  EXPECT_FALSE(std::get<0>(Gtk::levelBarGetOffsetValue(bar, "half")));
}

}  // namespace

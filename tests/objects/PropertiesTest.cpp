// Property accessors of each value kind on real widgets, construct-only
// values, NULL (absent, cleared, and the checked getters), label resolution
// and the descriptors' documentation records.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "GtkFixture.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::wrapObject;

// Drives the generated property accessors against live GTK widgets and checks the results from two
// sides: through the matching getter and, in places, through GTK's own C function on the pointer
// that peek lends. Where ownership matters, a test compares refCount around a wrapper's scope.
// What a label resolves to and what a property permits are settled at compile time by
// static_asserts between the tests, so a wrong answer there stops the build. The tests share no
// widgets.
class PropertiesTest : public GtkTest {};

TEST_F(PropertiesTest, PlainKindsRoundTripThroughGtk) {
  Gtk::Label label = Gtk::labelNew("x");
  GtkWidget* raw = static_cast<GtkWidget*>(label.managedPtr().peek());

  Gtk::setWidgetVisible(label, true);
  EXPECT_TRUE(gtk_widget_get_visible(raw));
  EXPECT_TRUE(Gtk::getWidgetVisible(label));
  Gtk::setWidgetMarginStart(label, -0 + 17);
  EXPECT_EQ(gtk_widget_get_margin_start(raw), 17);
  // 0.25 * 255 is 63.75, which no 8-bit step holds. The neighbouring steps 63 and 64 read back as
  // about 0.247 and 0.251, both within the tolerance of one step.
  Gtk::setWidgetOpacity(label, 0.25);
  EXPECT_NEAR(Gtk::getWidgetOpacity(label), 0.25, 1.0 / 255);  // GTK keeps 8 bits
  Gtk::setLabelXalign(label, 0.75f);
  EXPECT_FLOAT_EQ(Gtk::getLabelXalign(label), 0.75f);
  Gtk::setWidgetHalign(label, Gtk::AlignEnd);
  EXPECT_EQ(gtk_widget_get_halign(raw), GTK_ALIGN_END);
  EXPECT_EQ(Gtk::getWidgetHalign(label), Gtk::AlignEnd);
  // GTK takes an event mask only while the widget is not realized, which holds here because the
  // box is never shown.
  Gtk::EventBox events = Gtk::eventBoxNew();
  Gtk::setWidgetEvents(events, {Lumo::Gdk::EventMaskKeyPressMask, Lumo::Gdk::EventMaskScrollMask});
  EXPECT_EQ(gtk_widget_get_events(static_cast<GtkWidget*>(events.managedPtr().peek())),
            GDK_KEY_PRESS_MASK | GDK_SCROLL_MASK);
  EXPECT_EQ(Gtk::getWidgetEvents(events),
            (std::vector<Lumo::Gdk::EventMask>{Lumo::Gdk::EventMaskKeyPressMask, Lumo::Gdk::EventMaskScrollMask}));

  // The box starts out vertical, so the horizontal value read back at the end can only come from
  // the setter.
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::setContainerBorderWidth(box, 9u);
  EXPECT_EQ(Gtk::getContainerBorderWidth(box), 9u);
  // An interface's property on an implementor.
  Gtk::setOrientableOrientation(box, Gtk::OrientationHorizontal);
  EXPECT_EQ(Gtk::getOrientableOrientation(box), Gtk::OrientationHorizontal);
}

TEST_F(PropertiesTest, TextsAbsentPresentAndCleared) {
  Gtk::Label label = Gtk::labelNew("x");
  EXPECT_EQ(Gtk::getWidgetTooltipText(label), std::nullopt);
  Gtk::setWidgetTooltipText(label, "tip");
  EXPECT_EQ(Gtk::getWidgetTooltipText(label), "tip");
  Gtk::clearWidgetTooltipText(label);
  // Clearing has to bring back the absent state. An empty string would be a present value and
  // would not equal nullopt.
  EXPECT_EQ(Gtk::getWidgetTooltipText(label), std::nullopt);

  Gtk::AboutDialog about = Gtk::aboutDialogNew();
  Gtk::setAboutDialogAuthors(about, {"Ann", "Bo"});
  EXPECT_EQ(Gtk::getAboutDialogAuthors(about), (std::vector<std::string>{"Ann", "Bo"}));
  // A dialog is a toplevel, which GTK itself holds a reference to. Letting the wrapper go would
  // not end it, so it is destroyed by hand.
  Gtk::widgetDestroy(about);
}

// A new button has no label, so the getter meets NULL. It has no absent result to give, and throws
// an error carrying its own name instead.
TEST_F(PropertiesTest, CheckedGetterFailsOnNullNamingTheGetter) {
  Gtk::Button button = Gtk::buttonNew();
  try {
    (void)Gtk::getButtonLabel(button);
    FAIL() << "a button without a label gave one";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "getButtonLabel");
  }
  Gtk::setButtonLabel(button, "ok");
  EXPECT_EQ(Gtk::getButtonLabel(button), "ok");
}

TEST_F(PropertiesTest, ObjectsReadAsTheDeclaredClassWithTheirOwnReference) {
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::Button button = Gtk::buttonNew();
  Gtk::Image image = Gtk::imageNew();
  void* rawImage = image.managedPtr().peek();

  Gtk::setButtonImage(button, image);
  // Taken after the button has got the image, so GTK's own reference is already counted and the
  // difference seen below belongs to the getter's wrapper.
  const unsigned held = refCount(rawImage);
  {
    std::optional<Gtk::Widget> read = Gtk::getButtonImage(button);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == image);
    EXPECT_EQ(refCount(rawImage), held + 1);
  }
  EXPECT_EQ(refCount(rawImage), held);
  Gtk::clearButtonImage(button);
  EXPECT_EQ(Gtk::getButtonImage(button), std::nullopt);

  EXPECT_EQ(Gtk::getWidgetParent(button), std::nullopt);
  Gtk::setWidgetParent(button, box);
  std::optional<Gtk::Container> parent = Gtk::getWidgetParent(button);  // the declared class
  ASSERT_TRUE(parent.has_value());
  EXPECT_TRUE(*parent == box);
}

TEST_F(PropertiesTest, BoxedValuesAreCopies) {
  Gtk::ColorButton color = Gtk::colorButtonNew();
  GdkRGBA red{1, 0, 0, 1};
  // red is a local on the stack that no wrapper could free, so the wrapper has to hold a copy. The
  // comparison below is therefore by content, not by address.
  Gtk::setColorButtonRgba(color, Lumo::Base::newBoxed<Lumo::Gdk::RGBA>(&red));
  std::optional<Lumo::Gdk::RGBA> read = Gtk::getColorButtonRgba(color);
  ASSERT_TRUE(read.has_value());
  const auto* value = static_cast<const GdkRGBA*>(read->managedPtr().peek());
  EXPECT_TRUE(gdk_rgba_equal(value, &red));
}

TEST_F(PropertiesTest, ConstructOnlyValuesAndLabels) {
  auto combo = Lumo::Base::newWithAttributes<Gtk::ComboBox>(Gtk::comboBoxHasEntry = true,
                                                            Gtk::widgetName = std::string_view("made"));
  EXPECT_TRUE(Gtk::getComboBoxHasEntry(combo));
  EXPECT_EQ(Gtk::getWidgetName(combo), "made");
  // A new widget starts with one floating reference. A count of one shows that the wrapper took
  // that one over and added none beside it.
  EXPECT_EQ(refCount(combo.managedPtr().peek()), 1u);
  // Labels resolve on the wrapper's type, inherited ones included.
  Lumo::Base::set(combo, Gtk::widgetMarginTop = 4, Gtk::containerBorderWidth = 3u);
  EXPECT_EQ(Lumo::Base::get(combo, Gtk::widgetMarginTop), 4);
  EXPECT_EQ(Lumo::Base::get(combo, Gtk::containerBorderWidth), 3u);
}

TEST_F(PropertiesTest, ConstructedWindowKeepsGtksReferenceBesideTheWrappers) {
  GtkWidget* raw = nullptr;
  {
    auto window = Lumo::Base::newWithAttributes<Gtk::Window>(Gtk::windowTitle = std::string_view("made"));
    raw = static_cast<GtkWidget*>(window.managedPtr().peek());
    // One reference in GTK's list of toplevels, one the wrapper's.
    EXPECT_EQ(refCount(raw), 2u);
    EXPECT_EQ(Gtk::windowGetTitle(window), std::optional<std::string>("made"));
  }
  // raw is still valid because GTK's own reference outlives the wrapper. The weak pointer makes
  // GObject write nullptr into raw when the window is disposed, which is what the last check looks
  // for.
  g_object_add_weak_pointer(G_OBJECT(raw), reinterpret_cast<gpointer*>(&raw));
  gtk_widget_destroy(raw);
  EXPECT_EQ(raw, nullptr);
}

// The nearest declaration of a label wins: Label's own "xalign" over Misc's.
static_assert(std::is_same_v<Lumo::Base::AttrInfoFor<Gtk::Label, "xalign">, Gtk::LabelXalignPropertyInfo>);
static_assert(std::is_same_v<Lumo::Base::AttrInfoFor<Gtk::Image, "xalign">, Gtk::MiscXalignPropertyInfo>);
// Read-only and construct-only properties refuse what they do not allow.
static_assert(!Gtk::WidgetScaleFactorPropertyInfo::canWrite && !Gtk::WidgetScaleFactorPropertyInfo::canConstruct);
// Writing and constructing are separate permissions: a window's type can be given while the window
// is built, but not changed afterwards.
static_assert(!Gtk::WindowTypePropertyInfo::canWrite && Gtk::WindowTypePropertyInfo::canConstruct);
static_assert(Gtk::WidgetTooltipTextPropertyInfo::canReset && !Gtk::ButtonLabelPropertyInfo::canReset);

TEST_F(PropertiesTest, DocumentationRecords) {
  const Lumo::Base::ResolvedSymbolInfo& focus = Gtk::WidgetFocusOnClickPropertyInfo::attributeDocRecord();
  EXPECT_EQ(focus.qualifiedName, "Lumo.Gtk.Objects.Widget.focusOnClick");
  // The page name is the unit with its dots turned into hyphens, so Lumo.Gtk.Objects.Widget
  // becomes Lumo-Gtk-Objects-Widget.html, and the property follows as the anchor.
  EXPECT_EQ(focus.documentationLink,
            "https://lumo-gtk.example.org/package/lumo-gtk-3.0.43/docs/Lumo-Gtk-Objects-Widget.html#g:attr:focusOnClick");
  EXPECT_EQ(Gtk::OrientableOrientationPropertyInfo::attributeDocRecord().qualifiedName,
            "Lumo.Gtk.Interfaces.Orientable.orientation");
}

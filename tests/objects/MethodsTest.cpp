// Methods, constructors and static functions: argument and result kinds,
// out-parameters, arrays and lists, GError, result checks, and the
// reference counts around them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "GtkFixture.hpp"
#include "Lumo/Gdk/Objects/Window.hpp"
#include "Lumo/GdkPixbuf/Objects/Pixbuf.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;
using Lumo::Base::newObject;
using Lumo::Base::wrapObject;

class MethodsTest : public GtkTest {};

TEST_F(MethodsTest, ConstructorSinksTheFloatingReferenceAndTextsRoundTrip) {
  Gtk::Button button = Gtk::buttonNewWithLabel("Hello");
  EXPECT_EQ(refCount(button.managedPtr().peek()), 1u);
  EXPECT_FALSE(g_object_is_floating(button.managedPtr().peek()));
  EXPECT_EQ(Gtk::buttonGetLabel(button), "Hello");
  Gtk::buttonSetLabel(button, "");
  EXPECT_EQ(Gtk::buttonGetLabel(button), "");
  // A descendant binds to the ancestor's and the interface's methods.
  Gtk::widgetSetName(button, "named");
  EXPECT_EQ(Gtk::widgetGetName(button), "named");
  Gtk::actionableSetActionName(button, "app.quit");
  EXPECT_EQ(Gtk::actionableGetActionName(button), "app.quit");
  Gtk::actionableSetActionName(button, std::nullopt);
  EXPECT_EQ(Gtk::actionableGetActionName(button), std::nullopt);
}

TEST_F(MethodsTest, EnumerationsAndInterfaceMethods) {
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 3);
  Gtk::orientableSetOrientation(box, Gtk::OrientationVertical);
  EXPECT_EQ(Gtk::orientableGetOrientation(box), Gtk::OrientationVertical);
  EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(box.managedPtr().peek())), GTK_ORIENTATION_VERTICAL);

  Gtk::Entry entry = Gtk::entryNew();
  Gtk::entrySetText(entry, "abcdef");
  EXPECT_EQ(Gtk::editableGetChars(entry, 1, 3), "bc");  // a text GTK hands over
  EXPECT_EQ(Gtk::editableGetChars(entry, 0, -1), "abcdef");
}

TEST_F(MethodsTest, OutParametersComeBackAfterTheResult) {
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypePopup);
  Gtk::Fixed fixed = Gtk::fixedNew();
  Gtk::Label label = Gtk::labelNew("x");
  Gtk::containerAdd(window, fixed);
  Gtk::fixedPut(fixed, label, 7, 9);
  Gtk::widgetShowAll(window);
  while (gtk_events_pending()) gtk_main_iteration();

  const auto [ok, x, y] = Gtk::widgetTranslateCoordinates(label, fixed, 1, 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 11);
  const auto [unrelatedOk, ux, uy] = Gtk::widgetTranslateCoordinates(label, Gtk::labelNew("free"), 0, 0);
  EXPECT_FALSE(unrelatedOk);
  Gtk::widgetDestroy(window);
}

TEST_F(MethodsTest, ArraysOfTexts) {
  // With a length argument (hidden), both ways.
  auto theme = wrapObject<Gtk::IconTheme>(gtk_icon_theme_new());
  Gtk::iconThemeSetSearchPath(theme, {"/a", "", "/b c"});
  EXPECT_EQ(Gtk::iconThemeGetSearchPath(theme), (std::vector<std::string>{"/a", "", "/b c"}));
  Gtk::iconThemeSetSearchPath(theme, {});
  EXPECT_TRUE(Gtk::iconThemeGetSearchPath(theme).empty());

  // Zero-terminated, GTK keeping the strings.
  Gtk::AboutDialog about = Gtk::aboutDialogNew();
  Gtk::aboutDialogSetAuthors(about, {"Ann", "Bo"});
  EXPECT_EQ(Gtk::aboutDialogGetAuthors(about), (std::vector<std::string>{"Ann", "Bo"}));
  Gtk::widgetDestroy(about);
}

TEST_F(MethodsTest, ListResultsHoldTheirOwnReferences) {
  Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::Label first = Gtk::labelNew("1");
  Gtk::Label second = Gtk::labelNew("2");
  Gtk::containerAdd(box, first);
  Gtk::containerAdd(box, second);
  void* raw = first.managedPtr().peek();
  EXPECT_EQ(refCount(raw), 2u);  // ours and the box's
  {
    const std::vector<Gtk::Widget> children = Gtk::containerGetChildren(box);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(children[0] == first);
    EXPECT_TRUE(children[1] == second);
    EXPECT_EQ(refCount(raw), 3u);
  }
  EXPECT_EQ(refCount(raw), 2u);
  const Gtk::Widget parent = *Gtk::widgetGetParent(first);
  EXPECT_TRUE(parent == box);
  EXPECT_EQ(Gtk::widgetGetParent(box), std::nullopt);
}

TEST_F(MethodsTest, GErrorIsRaisedUnchanged) {
  auto builder = wrapObject<Gtk::Builder>(gtk_builder_new());
  try {
    Gtk::builderAddFromString(builder, "<interface><object class='NoSuchClass'/></interface>", -1);
    FAIL() << "no error";
  } catch (const Lumo::Base::GError& e) {
    EXPECT_EQ(e.domain(), GTK_BUILDER_ERROR);
    EXPECT_NE(std::string(e.what()).find("NoSuchClass"), std::string::npos);
  }
  EXPECT_EQ(Gtk::builderAddFromString(builder, "<interface/>", -1), 1u);
}

TEST_F(MethodsTest, UnexpectedNullResultNamesTheOperation) {
  // An unrealized button has no event window, though the GIR says it always has.
  Gtk::Button button = Gtk::buttonNew();
  try {
    (void)Gtk::buttonGetEventWindow(button);
    FAIL() << "no failure";
  } catch (const Lumo::Base::NullResultError& e) {
    EXPECT_EQ(e.operation(), "buttonGetEventWindow");
    ASSERT_EQ(e.callChain().size(), 2u);
    EXPECT_EQ(e.callChain()[0].callee, "checkUnexpectedReturnNULL");
    EXPECT_EQ(e.callChain()[1].callee, "buttonGetEventWindow");
  }
}

// Where GTK's NULL stays a failure because the program can ask first, the
// message says after the failure what the NULL means and how to ask: on an
// object, through the property's getter, on a record, with an argument.
TEST_F(MethodsTest, AKeptNullFailureSaysHowToAskFirst) {
  const Gtk::Button button = Gtk::buttonNew();
  const std::string label =
      "nothing set; the program keeps what it set, or asks first by reading the \"label\" property by name (a "
      "Lumo::Base::getObjectProperty reader), which answers an optional";
  const struct {
    const char* operation;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"buttonGetLabel", [&] { Gtk::buttonGetLabel(button); }, "unexpected NULL result: " + label},
      {"getButtonLabel", [&] { Gtk::getButtonLabel(button); }, "the read gave no value: " + label},
      {"iconSourceGetFilename", [] { Gtk::iconSourceGetFilename(Gtk::iconSourceNew()); },
       "unexpected NULL result: nothing set by iconSourceSetFilename; the program keeps what it set"},
      {"printSettingsGet", [] { Gtk::printSettingsGet(Gtk::printSettingsNew(), "absent"); },
       "unexpected NULL result: a setting never chosen; ask printSettingsHasKey first"},
  };
  for (const auto& [operation, call, message] : cases) {
    try {
      call();
      ADD_FAILURE() << operation << ": no failure";
    } catch (const Lumo::Base::NullResultError& e) {
      EXPECT_EQ(e.what(), std::string(operation) + ": " + message);
    }
  }
}

TEST_F(MethodsTest, ObjectGtkTakesOverKeepsTheWrapperValid) {
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.width = attributes.height = 10;
  auto window = wrapObject<Lumo::Gdk::Window>(gdk_window_new(nullptr, &attributes, 0));
  GdkWindow* raw = static_cast<GdkWindow*>(window.managedPtr().peek());
  const unsigned before = refCount(raw);
  Gtk::DrawingArea area = Gtk::drawingAreaNew();
  Gtk::widgetSetHasWindow(area, true);
  Gtk::widgetSetWindow(area, window);
  // GTK got a reference of its own; ours stays usable.
  EXPECT_EQ(refCount(raw), before + 1);
  EXPECT_TRUE(window.managedPtr().isUsable());
  EXPECT_TRUE(*Gtk::widgetGetWindow(area) == window);
}

// GTK copies the default icon list although its description hands the list
// over: the binding frees its cells (the sanitized run reports them otherwise).
TEST_F(MethodsTest, ListsGtkOnlyCopiesAreFreed) {
  const auto icon = wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2));
  Gtk::windowSetDefaultIconList({icon, icon});
  EXPECT_EQ(Gtk::windowGetDefaultIconList().size(), 2u);
  Gtk::windowSetDefaultIconList({});
  EXPECT_TRUE(Gtk::windowGetDefaultIconList().empty());
}

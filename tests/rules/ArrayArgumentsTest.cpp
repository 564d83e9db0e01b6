// Lists handed to GTK: a present but empty list reaches GTK as a valid block
// of no elements, apart from an absent list (NULL); where GTK cannot take an
// empty list at all, the call is refused before GTK sees it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "RulesSupport.hpp"

namespace Gdk = Lumo::Gdk;
namespace Gtk = Lumo::Gtk;
using RulesSupport::failingOperation;
using RulesSupport::GtkComplaints;

namespace {

const Gdk::Atom primary = Lumo::Base::viewPtr<Gdk::Atom>(GDK_SELECTION_PRIMARY);

struct EmptyList {
  const char* operation;
  std::function<void()> call;
};

// Calls GTK asserts a non-NULL block for, each with an empty list.
std::vector<EmptyList> emptyLists() {
  return {
      {"cssProviderLoadFromData", [] { Gtk::cssProviderLoadFromData(Gtk::cssProviderNew(), {}); }},
      {"padControllerSetActionEntries",
       [] {
         const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
         const auto group = Lumo::Base::wrapObject<Lumo::Gio::ActionGroup>(G_ACTION_GROUP(g_simple_action_group_new()));
         Gtk::padControllerSetActionEntries(Gtk::padControllerNew(window, group, std::nullopt), {});
         Gtk::widgetDestroy(window);
       }},
      {"stockAdd", [] { Gtk::stockAdd({}); }},
      {"selectionAddTargets",
       [] {
         const Gtk::Button button = Gtk::buttonNew();
         Gtk::selectionAddTargets(button, primary, {});
         Gtk::selectionClearTargets(button, primary);  // GTK frees them itself only on unrealize
       }},
  };
}

// The swatches a colour chooser shows.
void countSwatches(GtkWidget* widget, gpointer count) {
  if (g_str_equal(G_OBJECT_TYPE_NAME(widget), "GtkColorSwatch")) ++*static_cast<int*>(count);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), countSwatches, count);
}

int swatches(const Gtk::ColorChooserWidget& chooser) {
  int count = 0;
  gtk_container_forall(GTK_CONTAINER(RulesSupport::cOf(chooser)), countSwatches, &count);
  return count;
}

std::vector<Gdk::RGBA> colours(int n) {
  std::vector<Gdk::RGBA> out;
  for (int i = 0; i < n; ++i) {
    const GdkRGBA colour{i / 4.0, 0.5, 0.25, 1.0};
    out.push_back(Lumo::Base::newBoxed<Gdk::RGBA>(&colour));
  }
  return out;
}

}  // namespace

TEST(ArrayArguments, AnEmptyListIsABlockGtkAccepts) {
  for (const EmptyList& c : emptyLists()) {
    SCOPED_TRACE(c.operation);
    const GtkComplaints complaints;
    c.call();
    EXPECT_EQ(complaints.count(), 0);
  }
}

TEST(ArrayArguments, AnEmptyPaletteKeepsTheCustomOnesAndAnAbsentOneRemovesThem) {
  const Gtk::ColorChooserWidget chooser = Gtk::colorChooserWidgetNew();
  Gtk::colorChooserAddPalette(chooser, Gtk::OrientationHorizontal, 3, colours(3));
  const int withPalette = swatches(chooser);

  Gtk::colorChooserAddPalette(chooser, Gtk::OrientationHorizontal, 3, std::vector<Gdk::RGBA>{});
  EXPECT_EQ(swatches(chooser), withPalette);

  Gtk::colorChooserAddPalette(chooser, Gtk::OrientationHorizontal, 3, std::nullopt);
  EXPECT_EQ(swatches(chooser), withPalette - 3);
}

TEST(ArrayArguments, APresentEmptyTargetListStaysPresent) {
  const Gtk::Button button = Gtk::buttonNew();
  Gtk::widgetDragDestSet(button, {}, std::vector<Gtk::TargetEntry>{}, {Gdk::DragActionCopy});
  const std::optional<Gtk::TargetList> targets = Gtk::widgetDragDestGetTargetList(button);
  ASSERT_TRUE(targets.has_value());
  // A list of no targets: GTK makes no table of it.
  EXPECT_EQ(failingOperation([&] { Gtk::targetTableNewFromList(*targets); }), "targetTableNewFromList");

  const Gtk::Button withoutTargets = Gtk::buttonNew();
  Gtk::widgetDragDestSet(withoutTargets, {}, std::nullopt, {Gdk::DragActionCopy});
  EXPECT_EQ(Gtk::widgetDragDestGetTargetList(withoutTargets), std::nullopt);
}

TEST(ArrayArguments, AScaleButtonWithoutIconsIsRefused) {
  // GTK 3.24 crashes on an icon array holding only its end marker.
  EXPECT_EQ(failingOperation<Lumo::Base::Error>([] { Gtk::scaleButtonNew(4, 0, 100, 2, std::vector<std::string>{}); }),
            "scaleButtonNew");
  const Gtk::ScaleButton button = Gtk::scaleButtonNew(4, 0, 100, 2, std::nullopt);
  EXPECT_EQ(failingOperation<Lumo::Base::Error>([&] { Gtk::scaleButtonSetIcons(button, {}); }),
            "scaleButtonSetIcons");
  Gtk::scaleButtonSetIcons(button, {"audio-volume-muted", "audio-volume-high"});
  const Gtk::ScaleButton withIcons = Gtk::scaleButtonNew(4, 0, 100, 2, std::vector<std::string>{"audio-volume-low"});
  EXPECT_EQ(RulesSupport::refCount(RulesSupport::cOf(withIcons)), 1u);
}

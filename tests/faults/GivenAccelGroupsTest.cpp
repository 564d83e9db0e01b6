// A group given to a widget (an accelerator, an accel path, a menu's group)
// is kept only while an accel label is connected to it, never for the
// accelerator alone: a long-lived widget given a new group per document
// lets each group go as C does, as soon as the program has, and holds none
// of them after. A menu item's own label, which still shows the group
// after its menu's was taken away, keeps it until it shows another.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GClosure.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/Finalisation.hpp"
#include "../support/GtkMessages.hpp"

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;

namespace {

const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};

// The long-lived widgets of a document window: a menu and its item, whose
// label shows the item's accelerators.
struct Window {
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::Menu menu = Gtk::menuNew();
  Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Open");
  Window() { Gtk::menuShellAppend(menu, item); }
  ~Window() {
    Gtk::widgetDestroy(menu);
    Gtk::widgetDestroy(window);
  }
};

struct Shape {
  const char* name;
  // Gives the document's group to the window's widgets, and takes it back.
  std::function<void(const Window&, const Gtk::AccelGroup&)> document;
  bool goesAtOnce;  // as C lets it go: when the program does
};

const Shape shapes[] = {
    {"an accelerator added, then removed",
     [](const Window& w, const Gtk::AccelGroup& group) {
       Gtk::widgetAddAccelerator(w.item, "activate", group, GDK_KEY_o, control, {Gtk::AccelFlagsVisible});
       EXPECT_TRUE(Gtk::widgetRemoveAccelerator(w.item, group, GDK_KEY_o, control));
     },
     true},
    {"an accel path set, then cleared",
     [](const Window& w, const Gtk::AccelGroup& group) {
       Gtk::accelMapAddEntry("<GivenAccelGroups>/Open", GDK_KEY_o, control);
       Gtk::widgetSetAccelPath(w.item, "<GivenAccelGroups>/Open", group);
       Gtk::widgetSetAccelPath(w.item, std::nullopt, std::nullopt);
     },
     true},
    {"a menu's group set, then unset",
     [](const Window& w, const Gtk::AccelGroup& group) {
       Gtk::menuSetAccelGroup(w.menu, group);
       Gtk::menuSetAccelGroup(w.menu, std::nullopt);
     },
     true},
    {"a menu's group set, then another one's",
     [](const Window& w, const Gtk::AccelGroup& group) {
       Gtk::menuSetAccelGroup(w.menu, group);
       Gtk::menuSetAccelGroup(w.menu, Gtk::accelGroupNew());
     },
     true},
    // The item's label goes on showing the group after the menu's is unset
    // (in C the group goes then, and the label reads it at its next change).
    {"a menu's group set for an item with an accel path, then unset",
     [](const Window& w, const Gtk::AccelGroup& group) {
       Gtk::accelMapAddEntry("<GivenAccelGroups>/Item", GDK_KEY_o, control);
       Gtk::menuSetAccelGroup(w.menu, group);
       Gtk::menuItemSetAccelPath(w.item, "<GivenAccelGroups>/Item");
       Gtk::menuSetAccelGroup(w.menu, std::nullopt);
     },
     false},
};

}  // namespace

TEST(GivenAccelGroups, AGroupGivenAndTakenBackPerDocumentGoesAsTheProgramLetsItGo) {
  constexpr int documents = 20;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const GtkMessages messages;
    std::vector<std::unique_ptr<Finalisation>> ends;
    {
      const Window w;
      for (int i = 0; i < documents; ++i) {
        std::optional<Gtk::AccelGroup> group = Gtk::accelGroupNew();
        ends.push_back(std::make_unique<Finalisation>(cOf(*group)));
        Gtk::windowAddAccelGroup(w.window, *group);
        shape.document(w, *group);
        Gtk::windowRemoveAccelGroup(w.window, *group);
        group.reset();
        if (shape.goesAtOnce) {
          EXPECT_TRUE(ends.back()->finalised()) << "document " << i;
        }
      }
      // Each group but the one a label still shows is gone while the widgets live.
      int left = 0;
      for (const auto& end : ends) left += end->finalised() ? 0 : 1;
      EXPECT_LE(left, shape.goesAtOnce ? 0 : 1);
    }
    for (const auto& end : ends) EXPECT_TRUE(end->finalised());
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
}

// A group the widget still has stays while the widget lives, whoever else
// lets it go, and goes with the widget.
TEST(GivenAccelGroups, AGroupTheWidgetStillHasStaysWithIt) {
  const GtkMessages messages;
  std::optional<Finalisation> end;
  {
    const Window w;
    {
      const Gtk::AccelGroup group = Gtk::accelGroupNew();
      end.emplace(cOf(group));
      Gtk::widgetAddAccelerator(w.item, "activate", group, GDK_KEY_o, control, {Gtk::AccelFlagsVisible});
      Gtk::widgetAddAccelerator(w.item, "activate", group, GDK_KEY_p, control, {Gtk::AccelFlagsVisible});
      // One of its two accelerators taken away: the item still has the group.
      EXPECT_TRUE(Gtk::widgetRemoveAccelerator(w.item, group, GDK_KEY_p, control));
    }
    EXPECT_FALSE(end->finalised());
  }
  EXPECT_TRUE(end->finalised());
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

// A menu rebuilt per document with its items' paths in the document's
// group, and a label shown a new group's closure per document: each group
// goes as its holders do, and GTK says nothing.
TEST(GivenAccelGroups, MenusRebuiltAndLabelsShownANewGroupPerDocumentLeaveNothing) {
  constexpr int documents = 20;
  const GtkMessages messages;
  std::vector<std::unique_ptr<Finalisation>> ends;
  const Gtk::AccelLabel shown = Gtk::accelLabelNew("Quit");
  Gtk::accelMapAddEntry("<GivenAccelGroups>/Menu/Open", GDK_KEY_o, control);
  for (int i = 0; i < documents; ++i) {
    const Gtk::AccelGroup group = Gtk::accelGroupNew();
    ends.push_back(std::make_unique<Finalisation>(cOf(group)));
    const Gtk::Menu menu = Gtk::menuNew();
    Gtk::menuSetAccelGroup(menu, group);
    Gtk::menuSetAccelPath(menu, "<GivenAccelGroups>/Menu");
    const Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Open");
    Gtk::menuShellAppend(menu, item);
    Gtk::widgetAddAccelerator(item, "activate", group, GDK_KEY_q, control, {Gtk::AccelFlagsVisible});
    Gtk::accelLabelSetAccelClosure(shown, Gtk::widgetListAccelClosures(item).front());
    Gtk::widgetDestroy(menu);
  }
  Gtk::accelLabelSetAccelClosure(shown, std::nullopt);
  for (const auto& end : ends) EXPECT_TRUE(end->finalised());
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

namespace {

// A long-lived widget of the main window given an accelerator in each
// document window's new group, as an editor gives its "Close" item the
// document's shortcut; the document window then destroyed, as C programs
// destroy it.
struct LongLivedShape {
  const char* name;
  bool labelled;  // the item shows its accelerators in a label of GTK's
  void (*beforeClose)(GtkWidget* item, GtkAccelGroup* group, GtkWidget* window);  // done in C
  int kept;       // the groups left while the item lives: the one its label is connected to
};

const LongLivedShape longLived[] = {
    {"the accelerator left on", true, nullptr, 1},
    {"the accelerator left on, an item with no label", false, nullptr, 0},
    {"the accelerator removed by a C part", true,
     [](GtkWidget* item, GtkAccelGroup* group, GtkWidget*) {
       gtk_widget_remove_accelerator(item, group, GDK_KEY_w, GDK_CONTROL_MASK);
     },
     0},
    {"the group taken from the window by a C part", true,
     [](GtkWidget*, GtkAccelGroup* group, GtkWidget* window) {
       gtk_window_remove_accel_group(GTK_WINDOW(window), group);
     },
     1},
};

}  // namespace

// Every document's group goes as its window does, but for the one group
// the item's label is connected to, which goes as the label shows
// another; an accelerator in a group keeps nothing. None is left once the
// item goes, and GTK says nothing (C reads that label's group freed as the
// main window is destroyed).
TEST(GivenAccelGroups, ALongLivedWidgetsAcceleratorKeepsNoDocumentsGroup) {
  constexpr int documents = 20;
  for (const LongLivedShape& shape : longLived) {
    SCOPED_TRACE(shape.name);
    const GtkMessages messages;
    std::vector<std::unique_ptr<Finalisation>> ends;
    {
      const Gtk::Window main = Gtk::windowNew(Gtk::WindowTypeToplevel);
      const Gtk::MenuBar bar = Gtk::menuBarNew();
      const Gtk::MenuItem item = shape.labelled ? Gtk::menuItemNewWithLabel("Close") : Gtk::menuItemNew();
      Gtk::menuShellAppend(bar, item);
      Gtk::containerAdd(main, bar);
      for (int i = 0; i < documents; ++i) {
        const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
        std::optional<Gtk::AccelGroup> group = Gtk::accelGroupNew();
        ends.push_back(std::make_unique<Finalisation>(cOf(*group)));
        Gtk::windowAddAccelGroup(window, *group);
        Gtk::widgetAddAccelerator(item, "activate", *group, GDK_KEY_w, control, {Gtk::AccelFlagsVisible});
        if (shape.beforeClose != nullptr) shape.beforeClose(GTK_WIDGET(cOf(item)), cOf(*group), GTK_WIDGET(cOf(window)));
        group.reset();
        Gtk::widgetDestroy(window);
        int left = 0;
        for (const auto& end : ends) left += end->finalised() ? 0 : 1;
        EXPECT_LE(left, shape.kept) << "document " << i;
      }
      Gtk::widgetDestroy(main);
    }
    for (const auto& end : ends) EXPECT_TRUE(end->finalised());
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
}

// A property written by name meets the refusals of its typed setter: the
// runtime asks the property, not the form of the call, so a cycle, an
// adoption, a destroyed receiver or a value GTK cannot take is refused with
// the typed setter's message, and what GTK takes cleanly (the widget it
// holds there given again) still passes. GTK hangs or crashes on some of
// these, so those refusals run in a child process with a time limit (the
// others in the test's own, as a child shares the parent's connections to
// the display and the session bus, which a file chooser writes to). A
// construction value given by name meets the typed one's refusals alike.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// The message a typed call is refused with, in this process.
std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const lb::Error& e) {
    return e.message();
  }
  return "(taken)";
}

struct ByNameCase {
  const char* property;
  bool hangsOrCrashes;  // in GTK, unrefused: run in a child
  // The misuse, through the typed setter and by name, each on fresh objects.
  std::function<void()> typed;
  std::function<void()> byName;
  // What GTK takes cleanly, by name.
  std::function<void()> twin;
};

Gtk::Box boxHolding(const Gtk::Widget& widget) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(box, widget);
  return box;
}

// A column appended to a view that a box holds, and that box.
struct ColumnInHeldView {
  Gtk::TreeView view = Gtk::treeViewNew();
  Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::Box holder;
  ColumnInHeldView() : holder(boxHolding(view)) { Gtk::treeViewAppendColumn(view, column); }
};

// An image already held by a box, and an item to show it.
struct HeldImage {
  Gtk::ImageMenuItem item = Gtk::imageMenuItemNew();
  Gtk::Image image = Gtk::imageNew();
  Gtk::Box holder = boxHolding(image);
};

Gtk::Expander destroyedExpander() {
  const Gtk::Expander expander = Gtk::expanderNew("more");
  Gtk::widgetDestroy(expander);
  return expander;
}

// A file chooser widget (which overrides the chooser interface's
// property) and a label already held by a box.
struct HeldExtra {
  Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  Gtk::Label extra = Gtk::labelNew("extra");
  Gtk::Box holder = boxHolding(extra);
};

const std::vector<ByNameCase>& cases() {
  static const std::vector<ByNameCase> all{
      {"GtkTreeViewColumn:widget", true,
       [] {
         const ColumnInHeldView f;
         Gtk::setTreeViewColumnWidget(f.column, f.holder);
       },
       [] {
         const ColumnInHeldView f;
         lb::setObjectPropertyObject(f.column, "widget", f.holder);
       },
       [] {
         const ColumnInHeldView f;
         const Gtk::Label header = Gtk::labelNew("header");
         lb::setObjectPropertyObject(f.column, "widget", header);
         lb::setObjectPropertyObject(f.column, "widget", header);
         EXPECT_EQ(gtk_tree_view_column_get_widget(cOf(f.column)), GTK_WIDGET(cOf(header)));
       }},
      {"GtkImageMenuItem:image", false,
       [] {
         const HeldImage f;
         Gtk::setImageMenuItemImage(f.item, f.image);
       },
       [] {
         const HeldImage f;
         lb::setObjectPropertyObject(f.item, "image", f.image);
       },
       [] {
         const Gtk::ImageMenuItem item = Gtk::imageMenuItemNew();
         const Gtk::Image image = Gtk::imageNew();
         lb::setObjectPropertyObject(item, "image", image);
         lb::setObjectPropertyObject(item, "image", image);
         EXPECT_EQ(gtk_image_menu_item_get_image(cOf(item)), GTK_WIDGET(cOf(image)));
       }},
      {"GtkImageMenuItem:image, constructed", false,
       [] {
         const HeldImage f;
         lb::constructObject<Gtk::ImageMenuItem>({Gtk::constructImageMenuItemImage<Gtk::ImageMenuItem>(f.image)});
       },
       [] {
         const HeldImage f;
         lb::constructObject<Gtk::ImageMenuItem>({lb::constructObjectPropertyObject<Gtk::ImageMenuItem>("image", f.image)});
       },
       [] {
         const Gtk::Image image = Gtk::imageNew();
         const auto item = lb::constructObject<Gtk::ImageMenuItem>(
             {lb::constructObjectPropertyObject<Gtk::ImageMenuItem>("image", image)});
         EXPECT_EQ(gtk_image_menu_item_get_image(cOf(item)), GTK_WIDGET(cOf(image)));
       }},
      {"GtkExpander:expanded", true, [] { Gtk::setExpanderExpanded(destroyedExpander(), true); },
       [] { lb::setObjectPropertyBool(destroyedExpander(), "expanded", true); },
       [] {
         const Gtk::Expander expander = Gtk::expanderNew("more");
         for (bool expanded : {true, false}) {
           lb::setObjectPropertyBool(expander, "expanded", expanded);
           EXPECT_EQ(gtk_expander_get_expanded(cOf(expander)), expanded);
         }
       }},
      {"GtkScaleButton:icons", false,
       [] { Gtk::setScaleButtonIcons(Gtk::scaleButtonNew(0, 0.0, 100.0, 2.0, std::nullopt), {}); },
       [] {
         lb::setObjectPropertyStringArray(Gtk::scaleButtonNew(0, 0.0, 100.0, 2.0, std::nullopt), "icons",
                                          std::vector<std::string>{});
       },
       [] {
         const Gtk::ScaleButton button = Gtk::scaleButtonNew(0, 0.0, 100.0, 2.0, std::nullopt);
         lb::setObjectPropertyStringArray(button, "icons", std::vector<std::string>{"audio-volume-muted"});
       }},
      {"GtkFileChooser:extra-widget", false,
       [] {
         const HeldExtra f;
         Gtk::setFileChooserExtraWidget(f.chooser, f.extra);
       },
       [] {
         const HeldExtra f;
         lb::setObjectPropertyObject(f.chooser, "extra-widget", f.extra);
       },
       [] {
         const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
         const Gtk::Label extra = Gtk::labelNew("extra");
         lb::setObjectPropertyObject(chooser, "extra-widget", extra);
         lb::setObjectPropertyObject(chooser, "extra-widget", extra);
       }},
  };
  return all;
}

}  // namespace

TEST(ByNameTest, AWriteByNameIsRefusedAsTheTypedSetterIs) {
  for (const ByNameCase& c : cases()) {
    SCOPED_TRACE(c.property);
    const auto outcome = c.hangsOrCrashes ? refusalInChild : refusal;
    const std::string typed = outcome(c.typed);
    ASSERT_NE(typed.front(), '(') << typed;
    EXPECT_EQ(outcome(c.byName), typed);
  }
}

TEST(ByNameTest, WhatGtkTakesIsTakenByName) {
  for (const ByNameCase& c : cases()) {
    SCOPED_TRACE(c.property);
    EXPECT_EQ(refusal(c.twin), "(taken)");
  }
}

// A realized window reads the startup id it is given as a text: its clear
// by name is refused there (GTK crashed on it), and taken on a window not
// yet shown; a new id is taken either way.
TEST(ByNameTest, AShownWindowsStartupIdIsNotClearedByName) {
  for (const bool dialog : {false, true}) {
    const Gtk::Window window = dialog ? Gtk::Window(Gtk::colorSelectionDialogNew("colour")) : Gtk::windowNew(Gtk::WindowTypeToplevel);
    lb::setObjectPropertyString(window, "startup-id", std::nullopt);
    Gtk::widgetShow(window);
    while (gtk_events_pending()) gtk_main_iteration();
    lb::setObjectPropertyString(window, "startup-id", "program_TIME0");
    EXPECT_EQ(refusalInChild([&] { lb::setObjectPropertyString(window, "startup-id", std::nullopt); }),
              "the window is realized: GTK reads the startup id it clears; clear it before the window is realized");
    Gtk::widgetDestroy(window);
  }
}

// What a receiver already holds, given to it again, and cycles through a
// parent of the receiver's own kind: GTK takes the widget it holds in a
// place again, and moves a member within the receiver, without a critical,
// so the adoption guard lets those through; a parent that is the receiver
// or lies under it GTK loops on, so that is refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "InChild.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/NamedCalls.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

GtkWidget* parentOf(const Gtk::Widget& widget) { return gtk_widget_get_parent(cOf(widget)); }

// Each call sets a widget, sets it again or moves it, and checks where it
// is held; none may be refused.
void expectTaken(const NamedCalls& calls) {
  for (const auto& [operation, call] : calls) {
    SCOPED_TRACE(operation);
    try {
      call();
    } catch (const lb::Error& e) {
      ADD_FAILURE() << "refused: " << e.what();
    }
  }
}

guint childProperty(const Gtk::Widget& container, const Gtk::Widget& child, const char* name) {
  guint value = 0;
  gtk_container_child_get(GTK_CONTAINER(cOf(container)), cOf(child), name, &value, nullptr);
  return value;
}

}  // namespace

// A drag-motion handler highlights the same item at every motion.
TEST(TwinsTest, TheDropHighlightMovesWithTheDrag) {
  const Gtk::Toolbar toolbar = Gtk::toolbarNew();
  for (int i = 0; i < 2; ++i) Gtk::toolbarInsert(toolbar, Gtk::toolButtonNew(std::nullopt, "item"), -1);
  const Gtk::ToolButton highlight = Gtk::toolButtonNew(std::nullopt, "dragged");
  expectTaken({{"toolbarSetDropHighlightItem", [&] {
                  for (int index : {0, 1, 2, 1}) Gtk::toolbarSetDropHighlightItem(toolbar, highlight, index);
                  EXPECT_EQ(parentOf(highlight), GTK_WIDGET(cOf(toolbar)));
                  Gtk::toolbarSetDropHighlightItem(toolbar, std::nullopt, 0);
                }}});
}

// A menu's own item is attached to other cells, and each setter that shows
// one widget takes the one it shows again.
TEST(TwinsTest, WhatTheReceiverHoldsIsTakenAgain) {
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuItem cell = Gtk::menuItemNew();
  const Gtk::Notebook notebook = Gtk::notebookNew();
  Gtk::notebookPopupEnable(notebook);
  const Gtk::Label page = Gtk::labelNew("page");
  const Gtk::Label menuLabel = Gtk::labelNew("menu label");
  Gtk::notebookAppendPage(notebook, page, std::nullopt);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  const Gtk::Label header = Gtk::labelNew("header");
  const Gtk::ImageMenuItem imageItem = Gtk::imageMenuItemNew();
  const Gtk::Image image = Gtk::imageNew();
  const Gtk::MenuToolButton menuTool = Gtk::menuToolButtonNew(std::nullopt, "tool");
  const Gtk::Menu toolMenu = Gtk::menuNew();
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  const Gtk::Label extra = Gtk::labelNew("extra");
  const Gtk::Label preview = Gtk::labelNew("preview");
  const auto dialog = lb::constructObject<Gtk::MessageDialog>({});
  const Gtk::Image dialogImage = Gtk::imageNew();
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  const Gtk::Label first = Gtk::labelNew("1");
  const Gtk::Label second = Gtk::labelNew("2");
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::HeaderBar titlebar = Gtk::headerBarNew();
  const Gtk::Box from = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Box to = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Label moved = Gtk::labelNew("moved");
  Gtk::containerAdd(from, moved);

  expectTaken({
      {"menuAttach",
       [&] {
         Gtk::menuAttach(menu, cell, 0, 1, 0, 1);
         Gtk::menuAttach(menu, cell, 1, 2, 2, 3);
         EXPECT_EQ(parentOf(cell), GTK_WIDGET(cOf(menu)));
         EXPECT_EQ(childProperty(menu, cell, "left-attach"), 1u);
         EXPECT_EQ(childProperty(menu, cell, "top-attach"), 2u);
       }},
      {"notebookSetMenuLabel",
       [&] {
         for (int twice = 0; twice < 2; ++twice) Gtk::notebookSetMenuLabel(notebook, page, menuLabel);
         EXPECT_EQ(gtk_notebook_get_menu_label(cOf(notebook), GTK_WIDGET(cOf(page))), GTK_WIDGET(cOf(menuLabel)));
       }},
      {"treeViewColumnSetWidget",
       [&] {
         Gtk::treeViewColumnSetWidget(column, header);
         Gtk::treeViewColumnSetWidget(column, header);
         Gtk::setTreeViewColumnWidget(column, header);
         EXPECT_EQ(gtk_tree_view_column_get_widget(cOf(column)), GTK_WIDGET(cOf(header)));
       }},
      {"imageMenuItemSetImage",
       [&] {
         Gtk::imageMenuItemSetImage(imageItem, image);
         Gtk::imageMenuItemSetImage(imageItem, image);
         Gtk::setImageMenuItemImage(imageItem, image);
         EXPECT_EQ(parentOf(image), GTK_WIDGET(cOf(imageItem)));
       }},
      {"menuToolButtonSetMenu",
       [&] {
         Gtk::menuToolButtonSetMenu(menuTool, toolMenu);
         Gtk::menuToolButtonSetMenu(menuTool, toolMenu);
         Gtk::setMenuToolButtonMenu(menuTool, toolMenu);
         EXPECT_EQ(gtk_menu_tool_button_get_menu(cOf(menuTool)), GTK_WIDGET(cOf(toolMenu)));
       }},
      {"fileChooserSetExtraWidget",
       [&] {
         Gtk::fileChooserSetExtraWidget(chooser, extra);
         Gtk::fileChooserSetExtraWidget(chooser, extra);
         Gtk::setFileChooserExtraWidget(chooser, extra);
         Gtk::fileChooserSetPreviewWidget(chooser, preview);
         Gtk::fileChooserSetPreviewWidget(chooser, preview);
         Gtk::setFileChooserPreviewWidget(chooser, preview);
         EXPECT_EQ(gtk_file_chooser_get_extra_widget(GTK_FILE_CHOOSER(cOf(chooser))), GTK_WIDGET(cOf(extra)));
         EXPECT_EQ(gtk_file_chooser_get_preview_widget(GTK_FILE_CHOOSER(cOf(chooser))), GTK_WIDGET(cOf(preview)));
       }},
      {"messageDialogSetImage",
       [&] {
         Gtk::messageDialogSetImage(dialog, dialogImage);
         Gtk::messageDialogSetImage(dialog, dialogImage);
         Gtk::setMessageDialogImage(dialog, dialogImage);
         EXPECT_EQ(gtk_message_dialog_get_image(cOf(dialog)), GTK_WIDGET(cOf(dialogImage)));
       }},
      {"panedAdd1",
       [&] {
         Gtk::panedAdd1(paned, first);
         Gtk::panedPack1(paned, first, true, true);
         Gtk::panedAdd2(paned, second);
         Gtk::panedPack2(paned, second, false, true);
         EXPECT_EQ(gtk_paned_get_child1(cOf(paned)), GTK_WIDGET(cOf(first)));
         EXPECT_EQ(gtk_paned_get_child2(cOf(paned)), GTK_WIDGET(cOf(second)));
       }},
      {"windowSetTitlebar",
       [&] {
         Gtk::windowSetTitlebar(window, titlebar);
         Gtk::windowSetTitlebar(window, titlebar);
         EXPECT_EQ(gtk_window_get_titlebar(cOf(window)), GTK_WIDGET(cOf(titlebar)));
       }},
      {"widgetReparent",
       [&] {
         Gtk::widgetReparent(moved, to);
         Gtk::widgetReparent(moved, to);
         EXPECT_EQ(parentOf(moved), GTK_WIDGET(cOf(to)));
       }},
  });
  gtk_widget_destroy(GTK_WIDGET(cOf(dialog)));
  gtk_widget_destroy(GTK_WIDGET(cOf(window)));
}

// A widget the receiver holds in another place, or another receiver's, is
// no twin: GTK would list it twice. Nor is a notebook's action widget given
// again, which GTK turns away.
TEST(TwinsTest, WhatTheReceiverHoldsElsewhereIsStillRefused) {
  const Gtk::Toolbar toolbar = Gtk::toolbarNew();
  const Gtk::ToolButton item = Gtk::toolButtonNew(std::nullopt, "item");
  Gtk::toolbarInsert(toolbar, item, -1);
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::Menu otherMenu = Gtk::menuNew();
  const Gtk::MenuItem otherItem = Gtk::menuItemNew();
  Gtk::menuShellAppend(otherMenu, otherItem);
  const Gtk::MenuToolButton first = Gtk::menuToolButtonNew(std::nullopt, "first");
  const Gtk::MenuToolButton second = Gtk::menuToolButtonNew(std::nullopt, "second");
  const Gtk::Menu shown = Gtk::menuNew();
  Gtk::menuToolButtonSetMenu(first, shown);
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::panedAdd1(paned, child);
  const Gtk::Notebook notebook = Gtk::notebookNew();
  const Gtk::Label action = Gtk::labelNew("action");
  Gtk::notebookSetActionWidget(notebook, action, Gtk::PackTypeEnd);
  expectEachFails<lb::Error>({
      {"notebookSetActionWidget", [&] { Gtk::notebookSetActionWidget(notebook, action, Gtk::PackTypeEnd); }},
      {"toolbarSetDropHighlightItem", [&] { Gtk::toolbarSetDropHighlightItem(toolbar, item, 0); }},
      {"menuAttach", [&] { Gtk::menuAttach(menu, otherItem, 0, 1, 0, 1); }},
      {"menuToolButtonSetMenu", [&] { Gtk::menuToolButtonSetMenu(second, shown); }},
      {"panedAdd2", [&] { Gtk::panedAdd2(paned, child); }},
  });
  EXPECT_EQ(parentOf(otherItem), GTK_WIDGET(cOf(otherMenu)));
  EXPECT_EQ(gtk_menu_tool_button_get_menu(cOf(second)), nullptr);
}

// GTK selects a region only in a selectable label: elsewhere it does
// nothing with the offsets, past the text or not.
TEST(TwinsTest, ARegionPastTheTextIsRefusedOnlyWhereGtkSelects) {
  const Gtk::Label plain = Gtk::labelNew("abc");
  Gtk::labelSelectRegion(plain, 0, 10);
  Gtk::labelSelectRegion(plain, 20, 30);
  const Gtk::Label selectable = Gtk::labelNew("abc");
  Gtk::labelSetSelectable(selectable, true);
  Gtk::labelSelectRegion(selectable, 1, 3);
  expectEachFails<lb::Error>({{"labelSelectRegion", [&] { Gtk::labelSelectRegion(selectable, 0, 10); }}});
}

// A menu popped up from itself, a window attached to a window attached to
// it, a menu attached to its own item: GTK climbs each cycle for ever.
TEST(TwinsTest, AWidgetThatLeadsBackToTheReceiverIsRefused) {
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuItem item = Gtk::menuItemNew();
  Gtk::menuShellAppend(menu, item);
  const Gtk::Window first = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Window second = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::windowSetAttachedTo(first, second);
  expectEachFails<lb::Error>({
      {"menuPopup", [&] { Gtk::menuPopup(menu, menu, std::nullopt, std::nullopt, 0, 0); }},
      {"menuPopupForDevice",
       [&] { Gtk::menuPopupForDevice(menu, std::nullopt, item, std::nullopt, std::nullopt, 0, 0); }},
      {"windowSetAttachedTo", [&] { Gtk::windowSetAttachedTo(second, first); }},
      {"setWindowAttachedTo", [&] { Gtk::setWindowAttachedTo(second, second); }},
      {"setMenuAttachWidget", [&] { Gtk::setMenuAttachWidget(menu, item); }},
  });
  EXPECT_EQ(gtk_window_get_attached_to(cOf(second)), nullptr);
  EXPECT_EQ(gtk_menu_get_attach_widget(cOf(menu)), nullptr);
  // A window elsewhere it takes.
  Gtk::windowSetAttachedTo(second, Gtk::labelNew("elsewhere"));
  gtk_widget_destroy(GTK_WIDGET(cOf(first)));
  gtk_widget_destroy(GTK_WIDGET(cOf(second)));
}

// A style context that would be its own parent, directly or through
// another, and a chooser's extra widget that holds the chooser: GTK loops
// on each for ever.
TEST(TwinsTest, AParentThatLeadsBackToTheReceiverIsRefused) {
  const Gtk::StyleContext context = Gtk::styleContextNew();
  const Gtk::StyleContext child = Gtk::styleContextNew();
  const Gtk::StyleContext grandchild = Gtk::styleContextNew();
  Gtk::styleContextSetParent(child, context);
  Gtk::setStyleContextParent(grandchild, child);
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(box, chooser);
  expectEachFails<lb::Error>({
      {"styleContextSetParent", [&] { Gtk::styleContextSetParent(context, context); }},
      {"styleContextSetParent", [&] { Gtk::styleContextSetParent(context, grandchild); }},
      {"setStyleContextParent", [&] { Gtk::setStyleContextParent(context, child); }},
      {"fileChooserSetExtraWidget", [&] { Gtk::fileChooserSetExtraWidget(chooser, box); }},
      {"fileChooserSetPreviewWidget", [&] { Gtk::fileChooserSetPreviewWidget(chooser, box); }},
      {"setFileChooserExtraWidget", [&] { Gtk::setFileChooserExtraWidget(chooser, box); }},
  });
  EXPECT_EQ(gtk_style_context_get_parent(cOf(context)), nullptr);
  GdkRGBA colour;
  gtk_style_context_get_color(cOf(grandchild), GTK_STATE_FLAG_NORMAL, &colour);
  // A parent elsewhere in the tree is taken.
  Gtk::styleContextSetParent(grandchild, context);
  EXPECT_EQ(gtk_style_context_get_parent(cOf(grandchild)), cOf(context));
}

// A column's widget is placed in its tree view's header: a box that holds
// the view makes a cycle GTK climbs for ever, whichever form sets it. A box
// elsewhere, and the widget the column shows given again, it takes.
TEST(TwinsTest, AColumnWidgetThatHoldsTheColumnsViewIsRefused) {
  const Gtk::TreeView view = Gtk::treeViewNew();
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewAppendColumn(view, column);
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(holder, view);
  expectEachFails<lb::Error>({
      {"treeViewColumnSetWidget", [&] { Gtk::treeViewColumnSetWidget(column, holder); }},
      {"setTreeViewColumnWidget", [&] { Gtk::setTreeViewColumnWidget(column, holder); }},
      {"setTreeViewColumnWidget", [&] { lb::set(column, Gtk::treeViewColumnWidget = holder); }},
  });
  EXPECT_EQ(gtk_tree_view_column_get_widget(cOf(column)), nullptr);
  const Gtk::Box elsewhere = Gtk::boxNew(Gtk::OrientationVertical, 0);
  expectTaken({{"treeViewColumnSetWidget", [&] {
                  Gtk::treeViewColumnSetWidget(column, elsewhere);
                  Gtk::treeViewColumnSetWidget(column, elsewhere);
                  Gtk::setTreeViewColumnWidget(column, elsewhere);
                  EXPECT_EQ(gtk_tree_view_column_get_widget(cOf(column)), GTK_WIDGET(cOf(elsewhere)));
                }}});
}

// The other order: a box that holds the view is the column's widget before
// the column is in the view, set by the typed setter, written by name or
// given by name at construction, and the cycle closes when the column goes into the view,
// however it goes (the view's own calls or its buildable's). GTK hangs
// there, so each refusal runs in a child. A column whose widget holds
// another view, or whose box no longer holds this one, goes in.
TEST(TwinsTest, AColumnWhoseWidgetHoldsTheViewIsNotAddedToIt) {
  struct Made {
    Gtk::TreeView view;
    Gtk::TreeViewColumn column;
    Gtk::Box box;
  };
  const std::function<Made()> makers[] = {
      [] {
        Made m{Gtk::treeViewNew(), Gtk::treeViewColumnNew(), Gtk::boxNew(Gtk::OrientationVertical, 0)};
        Gtk::treeViewColumnSetWidget(m.column, m.box);
        Gtk::containerAdd(m.box, m.view);
        return m;
      },
      [] {
        Made m{Gtk::treeViewNew(), Gtk::treeViewColumnNew(), Gtk::boxNew(Gtk::OrientationVertical, 0)};
        lb::setObjectPropertyObject(m.column, "widget", m.box);
        Gtk::containerAdd(m.box, m.view);
        return m;
      },
      [] {
        const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
        const auto column = lb::constructObject<Gtk::TreeViewColumn>(
            {lb::constructObjectPropertyObject<Gtk::TreeViewColumn>("widget", box)});
        Made m{Gtk::treeViewNew(), column, box};
        Gtk::containerAdd(m.box, m.view);
        return m;
      },
  };
  const std::pair<const char*, std::function<void(const Made&)>> additions[] = {
      {"treeViewAppendColumn", [](const Made& m) { Gtk::treeViewAppendColumn(m.view, m.column); }},
      {"treeViewInsertColumn", [](const Made& m) { Gtk::treeViewInsertColumn(m.view, m.column, 0); }},
      {"treeViewInsertColumn", [](const Made& m) { Gtk::treeViewInsertColumn(m.view, m.column, -1); }},
      {"buildableAddChild",
       [](const Made& m) { Gtk::buildableAddChild(m.view, Gtk::builderNew(), m.column, std::nullopt); }},
  };
  for (const auto& make : makers) {
    for (const auto& [operation, add] : additions) {
      SCOPED_TRACE(operation);
      EXPECT_EQ(refusalInChild([&] { add(make()); }), "the column's widget holds the receiver");
      // Taken once the box no longer holds the view, and with a box that
      // holds another.
      const Made free = make();
      Gtk::containerRemove(free.box, free.view);
      Gtk::containerAdd(free.box, Gtk::treeViewNew());
      add(free);
      EXPECT_EQ(gtk_tree_view_column_get_tree_view(cOf(free.column)), GTK_WIDGET(cOf(free.view)));
    }
  }
}

// Widgets GTK has destroyed: the operations GTK crashes in on one are
// refused, naming the operation and the destruction, while the same calls on
// a widget that lives go through; the accessible of a destroyed tree view is
// refused alike.
#include <gtest/gtest.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/NamedCalls.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// One receiver of each class with such operations, and the calls GTK crashes
// in once it is destroyed.
struct Receivers {
  Gtk::ActionBar bar = Gtk::actionBarNew();
  Gtk::AppChooserDialog appChooser = Gtk::appChooserDialogNewForContentType(std::nullopt, {}, "text/plain");
  Gtk::ApplicationWindow window = lb::constructObject<Gtk::ApplicationWindow>(
      std::vector<lb::ConstructionValue<Gtk::ApplicationWindow>>{});
  Gtk::Assistant assistant = Gtk::assistantNew();
  Gtk::Expander expander = Gtk::expanderNew("expander");
  Gtk::FileChooserButton fileChooser = Gtk::fileChooserButtonNew("files", Gtk::FileChooserActionOpen);
  Gtk::FontChooserWidget fontChooser = Gtk::fontChooserWidgetNew();
  Gtk::Menu menu = Gtk::menuNew();
  Gtk::MessageDialog message =
      lb::constructObject<Gtk::MessageDialog>(std::vector<lb::ConstructionValue<Gtk::MessageDialog>>{});
  Gtk::ModelButton modelButton = Gtk::modelButtonNew();
  Gtk::TextView text = Gtk::textViewNew();
  Gtk::Label anchor = Gtk::labelNew("anchor");

  NamedCalls calls() {
    return {
        {"actionBarGetCenterWidget", [&] { Gtk::actionBarGetCenterWidget(bar); }},
        {"actionBarSetCenterWidget", [&] { Gtk::actionBarSetCenterWidget(bar, Gtk::labelNew("centre")); }},
        {"appChooserGetAppInfo", [&] { Gtk::appChooserGetAppInfo(appChooser); }},
        {"appChooserRefresh", [&] { Gtk::appChooserRefresh(appChooser); }},
        {"applicationWindowSetHelpOverlay", [&] { Gtk::applicationWindowSetHelpOverlay(window, std::nullopt); }},
        {"assistantNextPage", [&] { Gtk::assistantNextPage(assistant); }},
        {"expanderSetLabel", [&] { Gtk::expanderSetLabel(expander, "label"); }},
        {"expanderSetLabelWidget", [&] { Gtk::expanderSetLabelWidget(expander, Gtk::labelNew("label")); }},
        {"setExpanderExpanded", [&] { Gtk::setExpanderExpanded(expander, true); }},
        {"fileChooserSetUri", [&] { Gtk::fileChooserSetUri(fileChooser, "file:///tmp"); }},
        {"fontChooserSetFont", [&] { Gtk::fontChooserSetFont(fontChooser, "Sans 12"); }},
        {"menuPopup", [&] { Gtk::menuPopup(menu, std::nullopt, std::nullopt, std::nullopt, 0, 0); }},
        {"menuPopupAtWidget",
         [&] { Gtk::menuPopupAtWidget(menu, anchor, Lumo::Gdk::GravitySouth, Lumo::Gdk::GravityNorth, std::nullopt); }},
        {"setMessageDialogUseMarkup", [&] { Gtk::setMessageDialogUseMarkup(message, true); }},
        {"setModelButtonText", [&] { Gtk::setModelButtonText(modelButton, "text"); }},
        {"textViewMoveMarkOnscreen",
         [&] { Gtk::textViewMoveMarkOnscreen(text, Gtk::textBufferGetInsert(Gtk::textViewGetBuffer(text))); }},
        {"textViewPlaceCursorOnscreen", [&] { Gtk::textViewPlaceCursorOnscreen(text); }},
    };
  }

  void destroyAll() {
    for (const Gtk::Widget& widget : std::initializer_list<Gtk::Widget>{
             bar, appChooser, window, assistant, expander, fileChooser, fontChooser, menu, message, modelButton, text}) {
      Gtk::widgetDestroy(widget);
    }
  }
};

void expectDestroyedRefused(const NamedCalls& calls) {
  for (const auto& [operation, call] : calls) {
    SCOPED_TRACE(operation);
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const lb::Error& e) {
      EXPECT_EQ(e.operation(), operation);
      EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
    }
  }
}

// A tree view with a row, its accessible seen as a cell parent, and the
// accessible of its one cell.
struct TreeViewCell {
  Gtk::TreeView view = Gtk::treeViewNew();
  Gtk::CellAccessibleParent parent;
  Gtk::CellAccessible cell;

  static Gtk::TreeView furnished(const Gtk::TreeView& view) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    gtk_tree_view_set_model(cOf(view), GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "column", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    return view;
  }
  static Gtk::CellAccessible firstCell(const Gtk::CellAccessibleParent& parent) {
    AtkObject* accessible = ATK_OBJECT(cOf(parent));
    for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i) {
      AtkObject* child = atk_object_ref_accessible_child(accessible, i);
      if (GTK_IS_CELL_ACCESSIBLE(child)) return lb::wrapObject<Gtk::CellAccessible>(GTK_CELL_ACCESSIBLE(child));
      g_object_unref(child);
    }
    throw std::logic_error("the tree view's accessible has no cell");
  }

  TreeViewCell()
      : parent(Gtk::widgetGetAccessible(furnished(view)).managedPtr()),
        cell(firstCell(parent)) {}
};

}  // namespace

TEST(DestroyedReceivers, OperationsGtkCrashesInOnADestroyedWidgetAreRefused) {
  Receivers receivers;
  receivers.destroyAll();
  expectDestroyedRefused(receivers.calls());
}

// GTK takes every one of these calls on a widget that lives, and a widget of
// a watched class is refused only once it is destroyed.
TEST(DestroyedReceivers, TheSameCallsOnLiveWidgetsGoThrough) {
  Receivers receivers;
  for (const auto& [operation, call] : receivers.calls()) {
    SCOPED_TRACE(operation);
    EXPECT_NO_THROW(call());
  }
  gtk_menu_popdown(cOf(receivers.menu));
  receivers.destroyAll();
}

TEST(DestroyedReceivers, TheAccessibleOfADestroyedTreeViewIsRefused) {
  TreeViewCell tree;
  EXPECT_NO_THROW(Gtk::cellAccessibleParentGetChildIndex(tree.parent, tree.cell));
  Gtk::widgetDestroy(tree.view);
  expectDestroyedRefused({
      {"cellAccessibleParentActivate", [&] { Gtk::cellAccessibleParentActivate(tree.parent, tree.cell); }},
      {"cellAccessibleParentGetChildIndex", [&] { Gtk::cellAccessibleParentGetChildIndex(tree.parent, tree.cell); }},
      {"cellAccessibleParentGetRendererState",
       [&] { Gtk::cellAccessibleParentGetRendererState(tree.parent, tree.cell); }},
  });
}

// Widgets made one after the other, often at the address the last one had:
// each is watched as its own, and refused once destroyed.
TEST(DestroyedReceivers, EachWidgetIsWatchedWhereverItIsMade) {
  for (int i = 0; i < 4; ++i) {
    const Gtk::Expander expander = Gtk::expanderNew("expander");
    const Gtk::Expander again = lb::unsafeCastTo<Gtk::Expander>(Gtk::Widget(expander));
    EXPECT_NO_THROW(Gtk::expanderSetLabel(again, "label"));
    Gtk::widgetDestroy(expander);
    expectDestroyedRefused({{"expanderSetLabel", [&] { Gtk::expanderSetLabel(again, "label"); }}});
  }
}

// Each kind of misuse GTK cannot survive is refused by one guard of the
// library, on every operation it concerns: the widgets GTK is to adopt, the
// members of another container, empty tree paths, states with nothing to
// work on, property accessors, clear accessors GTK turns away, and results
// GTK does not hand over.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <glib/gstdio.h>
#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "Wrapped.hpp"
#include "../support/NamedCalls.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Runs each call, which must fail with Error naming its operation.
void expectRefused(const NamedCalls& calls) { expectEachFails<lb::Error>(calls); }

GtkWidget* parentOf(const Gtk::Widget& widget) { return gtk_widget_get_parent(cOf(widget)); }

}  // namespace

// A widget with a parent already, a toplevel window, the receiver itself
// and a widget holding the receiver: GTK would list the widget twice (and
// read it freed once either side lets it go), list a window, abort, or loop
// for ever on the cycle.
TEST(GuardsTest, WidgetsGtkCannotAdoptAreRefused) {
  const Gtk::Box owner = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Button held = Gtk::buttonNew();
  Gtk::containerAdd(owner, held);
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Box inner = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(box, inner);
  const Gtk::Box root = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::containerAdd(root, box);

  const Gtk::Dialog dialog = Gtk::dialogNew();
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::Menu otherMenu = Gtk::menuNew();
  const Gtk::MenuItem item = Gtk::menuItemNew();
  Gtk::menuShellAppend(otherMenu, item);
  const Gtk::MenuItem inMenu = Gtk::menuItemNew();
  Gtk::menuShellAppend(menu, inMenu);
  const Gtk::Toolbar toolbar = Gtk::toolbarNew();
  const Gtk::Toolbar otherToolbar = Gtk::toolbarNew();
  const Gtk::ToolButton tool = Gtk::toolButtonNew(std::nullopt, "tool");
  Gtk::toolbarInsert(otherToolbar, tool, -1);
  const Gtk::ToolButton loose = Gtk::toolButtonNew(std::nullopt, "loose");
  const Gtk::ToolItemGroup group = Gtk::toolItemGroupNew("group");
  const Gtk::Assistant assistant = Gtk::assistantNew();
  const Gtk::TextView view = Gtk::textViewNew();
  const Gtk::Notebook notebook = Gtk::notebookNew();

  expectRefused({
      // Already in a container.
      {"dialogAddActionWidget", [&] { Gtk::dialogAddActionWidget(dialog, held, 1); }},
      {"menuShellAppend", [&] { Gtk::menuShellAppend(menu, item); }},
      {"menuShellPrepend", [&] { Gtk::menuShellPrepend(menu, item); }},
      {"menuShellInsert", [&] { Gtk::menuShellInsert(menu, item, 0); }},
      {"toolbarInsert", [&] { Gtk::toolbarInsert(toolbar, tool, 0); }},
      {"assistantAppendPage", [&] { Gtk::assistantAppendPage(assistant, held); }},
      {"assistantPrependPage", [&] { Gtk::assistantPrependPage(assistant, held); }},
      {"assistantInsertPage", [&] { Gtk::assistantInsertPage(assistant, held, 0); }},
      {"containerAdd", [&] { Gtk::containerAdd(box, held); }},
      // A toplevel window.
      {"containerAdd", [&] { Gtk::containerAdd(box, window); }},
      {"boxPackStart", [&] { Gtk::boxPackStart(box, window, false, false, 0); }},
      {"notebookAppendPage", [&] { Gtk::notebookAppendPage(notebook, window, std::nullopt); }},
      {"dialogAddActionWidget", [&] { Gtk::dialogAddActionWidget(dialog, window, 1); }},
      {"widgetSetParent", [&] { Gtk::widgetSetParent(window, box); }},
      // The receiver itself, or a widget that holds it.
      {"widgetSetParent", [&] { Gtk::widgetSetParent(root, inner); }},
      {"widgetReparent", [&] { Gtk::widgetReparent(box, inner); }},
      {"toolButtonSetLabelWidget", [&] { Gtk::toolButtonSetLabelWidget(loose, loose); }},
      {"toolButtonSetIconWidget", [&] { Gtk::toolButtonSetIconWidget(loose, loose); }},
      {"toolItemGroupSetLabelWidget", [&] { Gtk::toolItemGroupSetLabelWidget(group, group); }},
      {"menuItemSetSubmenu", [&] { Gtk::menuItemSetSubmenu(inMenu, menu); }},
      {"textViewAddChildInWindow", [&] { Gtk::textViewAddChildInWindow(view, view, Gtk::TextWindowTypeText, 0, 0); }},
      {"containerAdd", [&] { Gtk::containerAdd(inner, root); }},
  });
  // Nothing reached GTK.
  EXPECT_EQ(parentOf(held), GTK_WIDGET(cOf(owner)));
  EXPECT_EQ(parentOf(item), GTK_WIDGET(cOf(otherMenu)));
  EXPECT_EQ(parentOf(tool), GTK_WIDGET(cOf(otherToolbar)));
  EXPECT_EQ(Gtk::assistantGetNPages(assistant), 0);
  EXPECT_EQ(parentOf(window), nullptr);
  EXPECT_EQ(parentOf(root), nullptr);
  EXPECT_EQ(Gtk::menuItemGetSubmenu(inMenu), std::nullopt);
  gtk_widget_destroy(GTK_WIDGET(cOf(window)));
}

// Property setters and menus that attach go through the same guard: a menu
// attached elsewhere would be popped up by two widgets, and a submenu that
// holds its own item makes a cycle.
TEST(GuardsTest, PropertySettersAndMenusAdoptByTheSameRule) {
  const Gtk::Box holder = Gtk::boxNew(Gtk::OrientationVertical, 0);
  const Gtk::Image image = Gtk::imageNew();
  Gtk::containerAdd(holder, image);
  const Gtk::Button button = Gtk::buttonNew();
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuButton first = Gtk::menuButtonNew();
  Gtk::menuButtonSetPopup(first, menu);
  const Gtk::MenuButton second = Gtk::menuButtonNew();
  const Gtk::Menu ownMenu = Gtk::menuNew();
  const Gtk::MenuItem ownItem = Gtk::menuItemNew();
  Gtk::menuShellAppend(ownMenu, ownItem);
  expectRefused({
      {"setButtonImage", [&] { Gtk::setButtonImage(button, image); }},
      {"setContainerChild", [&] { Gtk::setContainerChild(holder, holder); }},
      {"menuButtonSetPopup", [&] { Gtk::menuButtonSetPopup(second, menu); }},
      {"setMenuItemSubmenu", [&] { Gtk::setMenuItemSubmenu(ownItem, ownMenu); }},
      {"menuAttachToWidget", [&] { Gtk::menuAttachToWidget(ownMenu, ownItem, std::nullopt); }},
  });
  EXPECT_EQ(gtk_menu_get_attach_widget(cOf(menu)), GTK_WIDGET(cOf(first)));
  EXPECT_EQ(parentOf(image), GTK_WIDGET(cOf(holder)));
  // The popup it has already, and the image it shows, it takes again.
  Gtk::menuButtonSetPopup(first, menu);
  EXPECT_EQ(gtk_menu_get_attach_widget(cOf(menu)), GTK_WIDGET(cOf(first)));
  const Gtk::Image shown = Gtk::imageNew();
  Gtk::setButtonImage(button, shown);
  Gtk::setButtonImage(button, shown);
  EXPECT_EQ(gtk_button_get_image(cOf(button)), GTK_WIDGET(cOf(shown)));
}

// Where GTK takes the widget it holds in that place again unchanged, the
// current one is accepted; any other widget with a parent is not.
TEST(GuardsTest, TheCurrentWidgetIsAcceptedAgain) {
  const Gtk::ListBox list = Gtk::listBoxNew();
  const Gtk::Label placeholder = Gtk::labelNew("none");
  Gtk::listBoxSetPlaceholder(list, placeholder);
  Gtk::listBoxSetPlaceholder(list, placeholder);
  EXPECT_EQ(parentOf(placeholder), GTK_WIDGET(cOf(list)));

  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  const Gtk::Label centre = Gtk::labelNew("centre");
  Gtk::boxSetCenterWidget(box, centre);
  Gtk::boxSetCenterWidget(box, centre);
  EXPECT_EQ(parentOf(centre), GTK_WIDGET(cOf(box)));

  const Gtk::HeaderBar bar = Gtk::headerBarNew();
  const Gtk::Label title = Gtk::labelNew("title");
  Gtk::headerBarSetCustomTitle(bar, title);
  Gtk::headerBarSetCustomTitle(bar, title);
  EXPECT_EQ(parentOf(title), GTK_WIDGET(cOf(bar)));

  const Gtk::Notebook notebook = Gtk::notebookNew();
  const Gtk::Label page = Gtk::labelNew("page");
  const Gtk::Label tab = Gtk::labelNew("tab");
  Gtk::notebookAppendPage(notebook, page, tab);
  Gtk::notebookSetTabLabel(notebook, page, tab);
  EXPECT_EQ(gtk_notebook_get_tab_label(cOf(notebook), GTK_WIDGET(cOf(page))), GTK_WIDGET(cOf(tab)));

  const Gtk::ToolButton tool = Gtk::toolButtonNew(std::nullopt, std::nullopt);
  const Gtk::Label toolLabel = Gtk::labelNew("label");
  Gtk::toolButtonSetLabelWidget(tool, toolLabel);
  Gtk::toolButtonSetLabelWidget(tool, toolLabel);
  EXPECT_EQ(gtk_tool_button_get_label_widget(cOf(tool)), GTK_WIDGET(cOf(toolLabel)));

  // A row of the list box is no placeholder, and another page's tab label
  // is no tab label of this page.
  Gtk::containerAdd(list, Gtk::labelNew("row"));
  const auto row = Gtk::listBoxGetRowAtIndex(list, 0);
  ASSERT_TRUE(row);
  const Gtk::Label otherPage = Gtk::labelNew("other");
  Gtk::notebookAppendPage(notebook, otherPage, std::nullopt);
  expectRefused({
      {"listBoxSetPlaceholder", [&] { Gtk::listBoxSetPlaceholder(list, *row); }},
      {"notebookSetTabLabel", [&] { Gtk::notebookSetTabLabel(notebook, otherPage, tab); }},
      {"boxSetCenterWidget", [&] { Gtk::boxSetCenterWidget(Gtk::boxNew(Gtk::OrientationHorizontal, 0), centre); }},
  });
}

// GTK selects a child of another flow box in that other box, and removes
// it from there; a fixed finds no place of a stranger to move (a crash),
// and a container keeps a focus child it does not hold, unreferenced.
TEST(GuardsTest, AMemberOfAnotherContainerIsRefused) {
  const Gtk::FlowBox mine = Gtk::flowBoxNew();
  const Gtk::FlowBox other = Gtk::flowBoxNew();
  Gtk::flowBoxInsert(mine, Gtk::labelNew("a"), -1);
  Gtk::flowBoxInsert(other, Gtk::labelNew("b"), -1);
  const auto foreign = Gtk::flowBoxGetChildAtIndex(other, 0);
  const auto own = Gtk::flowBoxGetChildAtIndex(mine, 0);
  ASSERT_TRUE(foreign && own);
  expectRefused({{"flowBoxSelectChild", [&] { Gtk::flowBoxSelectChild(mine, *foreign); }}});
  EXPECT_FALSE(gtk_flow_box_child_is_selected(cOf(*foreign)));
  Gtk::flowBoxSelectChild(mine, *own);
  EXPECT_TRUE(gtk_flow_box_child_is_selected(cOf(*own)));

  const Gtk::Fixed fixed = Gtk::fixedNew();
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  const Gtk::Label inFixed = Gtk::labelNew("in the fixed");
  const Gtk::Label inBox = Gtk::labelNew("in the box");
  Gtk::fixedPut(fixed, inFixed, 0, 0);
  Gtk::containerAdd(box, inBox);
  expectRefused({
      {"fixedMove", [&] { Gtk::fixedMove(fixed, inBox, 5, 5); }},
      {"containerSetFocusChild", [&] { Gtk::containerSetFocusChild(fixed, inBox); }},
      {"containerRemove", [&] { Gtk::containerRemove(mine, *foreign); }},
      {"containerRemove", [&] { Gtk::containerRemove(fixed, inBox); }},
  });
  EXPECT_EQ(gtk_flow_box_get_child_at_index(cOf(other), 0), cOf(*foreign));
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(cOf(inBox))), GTK_WIDGET(cOf(box)));
  // The receiver's own members, and a widget inside one of its children,
  // go as asked.
  Gtk::fixedMove(fixed, inFixed, 5, 5);
  Gtk::containerSetFocusChild(fixed, inFixed);
  Gtk::containerSetFocusChild(fixed, std::nullopt);
  Gtk::containerRemove(other, *Gtk::binGetChild(*foreign));
  EXPECT_EQ(gtk_flow_box_get_child_at_index(cOf(other), 0), nullptr);
}

namespace {

// A list box with its rows, or a flow box with its children, seen alike.
struct SelectingBox {
  const char* unselectOperation;
  std::function<Gtk::Container()> make;
  std::function<void(const Gtk::Container& box, GtkSelectionMode mode)> setMode;
  std::function<Gtk::Widget()> makeMember;  // in no box
  std::function<void(const Gtk::Container& box, const Gtk::Widget& member)> select;
  std::function<bool(const Gtk::Widget& member)> selected;
  std::function<void(const Gtk::Container& box, const Gtk::Widget& member)> unselect;

  // A new member of `box`, selected there when asked.
  Gtk::Widget memberOf(const Gtk::Container& box, bool selecting) const {
    const Gtk::Widget member = makeMember();
    Gtk::containerAdd(box, member);
    if (selecting) select(box, member);
    return member;
  }
};

const std::vector<SelectingBox>& selectingBoxes() {
  static const std::vector<SelectingBox> kinds = {
      {"listBoxUnselectRow", [] { return Gtk::Container(Gtk::listBoxNew()); },
       [](const Gtk::Container& box, GtkSelectionMode mode) { gtk_list_box_set_selection_mode(GTK_LIST_BOX(cOf(box)), mode); },
       [] { return Gtk::Widget(Gtk::listBoxRowNew()); },
       [](const Gtk::Container& box, const Gtk::Widget& row) {
         gtk_list_box_select_row(GTK_LIST_BOX(cOf(box)), GTK_LIST_BOX_ROW(cOf(row)));
       },
       [](const Gtk::Widget& row) { return gtk_list_box_row_is_selected(GTK_LIST_BOX_ROW(cOf(row))) != FALSE; },
       [](const Gtk::Container& box, const Gtk::Widget& row) {
         Gtk::listBoxUnselectRow(lb::unsafeCastTo<Gtk::ListBox>(box), lb::unsafeCastTo<Gtk::ListBoxRow>(row));
       }},
      {"flowBoxUnselectChild", [] { return Gtk::Container(Gtk::flowBoxNew()); },
       [](const Gtk::Container& box, GtkSelectionMode mode) { gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(cOf(box)), mode); },
       [] { return Gtk::Widget(Gtk::flowBoxChildNew()); },
       [](const Gtk::Container& box, const Gtk::Widget& child) {
         gtk_flow_box_select_child(GTK_FLOW_BOX(cOf(box)), GTK_FLOW_BOX_CHILD(cOf(child)));
       },
       [](const Gtk::Widget& child) { return gtk_flow_box_child_is_selected(GTK_FLOW_BOX_CHILD(cOf(child))) != FALSE; },
       [](const Gtk::Container& box, const Gtk::Widget& child) {
         Gtk::flowBoxUnselectChild(lb::unsafeCastTo<Gtk::FlowBox>(box), lb::unsafeCastTo<Gtk::FlowBoxChild>(child));
       }},
  };
  return kinds;
}

}  // namespace

// Unselecting a row or child that is not the box's own but says it is
// selected (in another box, or removed from a box while selected): in
// single mode GTK clears the receiver's own selection, in multiple mode it
// unselects the other box's member and tells the receiver. Refused; the
// receiver's own member is unselected as asked, in either mode.
TEST(GuardsTest, AMemberOfAnotherBoxIsNotUnselected) {
  for (const SelectingBox& kind : selectingBoxes()) {
    for (const GtkSelectionMode mode : {GTK_SELECTION_SINGLE, GTK_SELECTION_MULTIPLE}) {
      SCOPED_TRACE(mode == GTK_SELECTION_SINGLE ? "single" : "multiple");
      const Gtk::Container mine = kind.make(), other = kind.make();
      kind.setMode(mine, mode);
      kind.setMode(other, mode);
      const Gtk::Widget removedFromOther = kind.memberOf(other, true);
      Gtk::containerRemove(other, removedFromOther);
      const Gtk::Widget removedFromMine = kind.memberOf(mine, true);
      Gtk::containerRemove(mine, removedFromMine);
      const Gtk::Widget own = kind.memberOf(mine, true), foreign = kind.memberOf(other, true);
      expectRefused({
          {kind.unselectOperation, [&] { kind.unselect(mine, foreign); }},
          {kind.unselectOperation, [&] { kind.unselect(mine, removedFromOther); }},
          {kind.unselectOperation, [&] { kind.unselect(mine, removedFromMine); }},
      });
      EXPECT_TRUE(kind.selected(own));
      EXPECT_TRUE(kind.selected(foreign));
      kind.unselect(mine, own);
      EXPECT_FALSE(kind.selected(own));
    }
  }
}

// A row or child that says it is not selected GTK passes by, wherever it
// lies (in no box, in another box, removed from one), and so does a box
// that selects nothing, whatever it is given: the calls are taken and
// change nothing.
TEST(GuardsTest, AMemberThatIsNotSelectedIsPassedBy) {
  for (const SelectingBox& kind : selectingBoxes()) {
    for (const GtkSelectionMode mode : {GTK_SELECTION_SINGLE, GTK_SELECTION_MULTIPLE}) {
      SCOPED_TRACE(std::string(kind.unselectOperation) + (mode == GTK_SELECTION_SINGLE ? ", single" : ", multiple"));
      const Gtk::Container mine = kind.make(), other = kind.make(), selectingNothing = kind.make();
      kind.setMode(mine, mode);
      kind.setMode(other, mode);
      const Gtk::Widget own = kind.memberOf(mine, true), foreign = kind.memberOf(other, true);
      const Gtk::Widget removed = kind.memberOf(other, false);
      Gtk::containerRemove(other, removed);
      kind.setMode(selectingNothing, GTK_SELECTION_NONE);
      kind.unselect(mine, kind.makeMember());
      kind.unselect(mine, kind.memberOf(other, false));
      kind.unselect(mine, removed);
      kind.unselect(mine, kind.memberOf(mine, false));
      kind.unselect(selectingNothing, foreign);
      EXPECT_TRUE(kind.selected(own));
      EXPECT_TRUE(kind.selected(foreign));
    }
  }
}

// Numbers that are no value of their enumeration: GTK indexes tables by
// them, or stops the process.
TEST(GuardsTest, UndefinedEnumerationValuesAreRefused) {
  const Gtk::ComboBox combo = Gtk::comboBoxNew();
  const Gtk::TextView view = Gtk::textViewNew();
  const Gtk::InfoBar bar = Gtk::infoBarNew();
  const Gtk::Entry entry = Gtk::entryNew();
  expectRefused({
      {"comboBoxSetButtonSensitivity",
       [&] { Gtk::comboBoxSetButtonSensitivity(combo, Gtk::AnotherSensitivityType(16383)); }},
      {"textViewSetJustification", [&] { Gtk::textViewSetJustification(view, Gtk::AnotherJustification(-1)); }},
      {"infoBarSetMessageType", [&] { Gtk::infoBarSetMessageType(bar, Gtk::AnotherMessageType(5)); }},
      {"entryGetIconArea", [&] { (void)Gtk::entryGetIconArea(entry, Gtk::AnotherEntryIconPosition(2)); }},
  });
  // Every value the enumeration defines goes through.
  Gtk::textViewSetJustification(view, Gtk::JustificationFill);
  EXPECT_EQ(gtk_text_view_get_justification(cOf(view)), GTK_JUSTIFY_FILL);
  Gtk::infoBarSetMessageType(bar, Gtk::MessageTypeOther);
  EXPECT_EQ(gtk_info_bar_get_message_type(cOf(bar)), GTK_MESSAGE_OTHER);
}

// A negative page is the last one, as GTK documents, which GTK 3.24 reads
// from the list's cell instead of its data.
TEST(GuardsTest, ANegativeAssistantPageIsTheLastOne) {
  const Gtk::Assistant assistant = Gtk::assistantNew();
  Gtk::assistantSetCurrentPage(assistant, -1);  // no page to go to
  for (const char* title : {"first", "second", "third"}) Gtk::assistantAppendPage(assistant, Gtk::labelNew(title));
  Gtk::assistantSetCurrentPage(assistant, -5);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(assistant), 2);
  Gtk::assistantSetCurrentPage(assistant, 0);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(assistant), 0);
  Gtk::assistantSetCurrentPage(assistant, 7);  // past the last page: nothing is done
  EXPECT_EQ(Gtk::assistantGetCurrentPage(assistant), 0);
}

// A list store deletes the row of an empty path by reading its first index.
TEST(GuardsTest, AnEmptyPathIsRefusedWhereGtkIndexesIt) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  Gtk::listStoreAppend(store);
  Gtk::listStoreAppend(store);
  expectRefused({
      {"treeDragSourceDragDataDelete", [&] { Gtk::treeDragSourceDragDataDelete(store, Gtk::treePathNew()); }},
      {"treeRowReferenceInserted", [&] { Gtk::treeRowReferenceInserted(store, Gtk::treePathNew()); }},
  });
  EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), 2);
  EXPECT_TRUE(Gtk::treeDragSourceDragDataDelete(store, Gtk::treePathNewFromIndices({1})));
  EXPECT_EQ(Gtk::treeModelIterNChildren(store, std::nullopt), 1);
}

// A gesture that has seen no event has no centre: GTK would read the event
// through NULL.
TEST(GuardsTest, AGestureWithoutEventsHasNoBoundingBoxCentre) {
  const Gtk::Label label = Gtk::labelNew("x");
  const Gtk::GestureMultiPress gesture = Gtk::gestureMultiPressNew(label);
  EXPECT_FALSE(std::get<0>(Gtk::gestureGetBoundingBoxCenter(gesture)));
}

// An anchor whose text was deleted has no place for a child.
TEST(GuardsTest, ADeletedAnchorTakesNoChild) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  const Gtk::TextChildAnchor anchor = Gtk::textBufferCreateChildAnchor(buffer, Gtk::textBufferGetStartIter(buffer));
  Gtk::textBufferDelete(buffer, Gtk::textBufferGetStartIter(buffer), Gtk::textBufferGetEndIter(buffer));
  ASSERT_TRUE(Gtk::textChildAnchorGetDeleted(anchor));
  const Gtk::Label child = Gtk::labelNew("child");
  expectRefused({{"textViewAddChildAtAnchor", [&] { Gtk::textViewAddChildAtAnchor(view, child, anchor); }}});
  EXPECT_EQ(parentOf(child), nullptr);
  // A live anchor takes it.
  const Gtk::TextChildAnchor live = Gtk::textBufferCreateChildAnchor(buffer, Gtk::textBufferGetStartIter(buffer));
  Gtk::textViewAddChildAtAnchor(view, child, live);
  EXPECT_EQ(parentOf(child), GTK_WIDGET(cOf(view)));
}

// After an export the status stays at "generating data", but the run has
// returned: there is no print context left to finish a page on.
TEST(GuardsTest, AFinishedExportDrawsNoMorePages) {
  gchar* folder = g_dir_make_tmp("lumo-guards-XXXXXX", nullptr);
  ASSERT_NE(folder, nullptr);
  const std::string file = std::string(folder) + "/out.pdf";
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  Gtk::printOperationSetNPages(operation, 1);
  Gtk::printOperationSetExportFilename(operation, file);
  int drawn = 0;
  Gtk::onPrintOperationDrawPage(operation, [&](const Gtk::PrintContext&, std::int32_t) { ++drawn; });
  EXPECT_EQ(Gtk::printOperationRun(operation, Gtk::PrintOperationActionExport, std::nullopt),
            Gtk::PrintOperationResultApply);
  EXPECT_EQ(drawn, 1);
  expectRefused({{"printOperationDrawPageFinish", [&] { Gtk::printOperationDrawPageFinish(operation); }},
                 {"printOperationPreviewRenderPage", [&] { Gtk::printOperationPreviewRenderPage(operation, 0); }}});
  g_remove(file.c_str());
  g_rmdir(folder);
  g_free(folder);
}

// The icons property refuses through its accessors what its method refuses:
// GTK reads the first icon of a list of none.
TEST(GuardsTest, PropertyAccessorsRefuseWhatTheirMethodRefuses) {
  const Gtk::ScaleButton button = Gtk::scaleButtonNew(GTK_ICON_SIZE_BUTTON, 0, 1, 0.1, std::vector<std::string>{"a"});
  expectRefused({
      {"scaleButtonSetIcons", [&] { Gtk::scaleButtonSetIcons(button, {}); }},
      {"setScaleButtonIcons", [&] { Gtk::setScaleButtonIcons(button, {}); }},
      {"constructScaleButtonIcons", [&] { Gtk::constructScaleButtonIcons<Gtk::ScaleButton>({}); }},
  });
  EXPECT_EQ(Gtk::getScaleButtonIcons(button), std::vector<std::string>{"a"});
  Gtk::setScaleButtonIcons(button, {"b", "c"});
  EXPECT_EQ(Gtk::getScaleButtonIcons(button), (std::vector<std::string>{"b", "c"}));
}

// GTK turns NULL away from these properties with a critical and keeps the
// value: the clear accessor reports it instead of returning as if cleared
// (the status icon's are tested beside the other status icon tests).
TEST(GuardsTest, ClearAccessorsGtkTurnsAwayFail) {
  const GdkRGBA red{1, 0, 0, 1};
  const Gtk::ColorButton colour = Gtk::colorButtonNewWithRgba(lb::newBoxed<Lumo::Gdk::RGBA>(&red));
  const Gtk::FontButton font = Gtk::fontButtonNewWithFont("Sans 12");
  const Gtk::ModelButton model = Gtk::modelButtonNew();
  g_object_set(cOf(model), "text", "text", nullptr);
  const Gtk::CellView cell = Gtk::cellViewNew();
  const Gtk::EntryBuffer entryText = Gtk::entryBufferNew("text", -1);
  expectRefused({
      {"clearCellViewBackgroundGdk", [&] { Gtk::clearCellViewBackgroundGdk(cell); }},
      {"clearEntryBufferText", [&] { Gtk::clearEntryBufferText(entryText); }},
      {"clearColorButtonRgba", [&] { Gtk::clearColorButtonRgba(colour); }},
      {"clearFontButtonFontName", [&] { Gtk::clearFontButtonFontName(font); }},
      {"clearModelButtonText", [&] { Gtk::clearModelButtonText(model); }},
  });
  EXPECT_EQ(Gtk::getFontButtonFontName(font), "Sans 12");
  EXPECT_EQ(Gtk::getModelButtonText(model), "text");
  EXPECT_EQ(Gtk::entryBufferGetText(entryText), "text");
  const auto kept = Gtk::getColorButtonRgba(colour);
  ASSERT_TRUE(kept);
  EXPECT_EQ(cOf(*kept)->red, 1.0);
}

// The same clears by name, of properties with a clear accessor and of those
// the typed API gives none because their setter takes no NULL (GTK crashes on
// a colour button's colour), and a construction given NULL for one: refused,
// and nothing changes. A clear GTK takes, and a value that is no clear, still
// reach it.
TEST(GuardsTest, ClearsByNameGtkTurnsAwayFail) {
  const Gtk::TextBuffer buffer = Gtk::textBufferNew(std::nullopt);
  Gtk::textBufferSetText(buffer, "kept", -1);
  const Gtk::Entry entry = Gtk::entryNew();
  Gtk::entrySetText(entry, "kept");
  const Gtk::ColorButton colour = Gtk::colorButtonNew();
  const Gtk::Stack stack = Gtk::stackNew();
  const Gtk::Label child = Gtk::labelNew("child");
  Gtk::widgetShow(child);
  Gtk::containerAdd(stack, child);
  expectRefused({
      {"setObjectPropertyString", [&] { lb::setObjectPropertyString(buffer, "text", std::nullopt); }},
      {"setObjectPropertyString", [&] { lb::setObjectPropertyString(entry, "text", std::nullopt); }},
      {"setObjectPropertyBoxed",
       [&] { lb::setObjectPropertyBoxed(colour, "color", std::optional<Lumo::Gdk::Color>()); }},
      {"setObjectPropertyObject", [&] { lb::clearObjectPropertyObject(stack, "visible-child"); }},
      {"constructObject",
       [&] {
         lb::constructObject<Gtk::TextBuffer>(
             {lb::constructObjectPropertyString<Gtk::TextBuffer>("text", std::nullopt)});
       }},
  });
  EXPECT_EQ(Gtk::entryGetText(entry), "kept");
  EXPECT_EQ(lb::getObjectPropertyString(buffer, "text"), "kept");
  EXPECT_TRUE(Gtk::stackGetVisibleChild(stack) == std::optional<Gtk::Widget>(child));

  lb::setObjectPropertyString(buffer, "text", "given");
  EXPECT_EQ(lb::getObjectPropertyString(buffer, "text"), "given");
  const Gtk::Label label = Gtk::labelNew("text");
  lb::setObjectPropertyString(label, "label", std::nullopt);
  EXPECT_EQ(Gtk::labelGetLabel(label), "");
}

// GTK hands out the chooser's font map without a reference of its own: each
// read takes the binding's, and the chooser keeps using the map.
TEST(GuardsTest, TheFontMapReadKeepsTheChoosersReference) {
  const Gtk::FontChooserWidget chooser = Gtk::fontChooserWidgetNew();
  const auto fonts = lb::wrapObject<Lumo::Pango::FontMap>(pango_cairo_font_map_new());
  Gtk::fontChooserSetFontMap(chooser, fonts);
  const unsigned held = refCount(cOf(fonts));
  for (int read = 0; read < 2; ++read) {
    const auto got = Gtk::fontChooserGetFontMap(chooser);
    ASSERT_TRUE(got);
    EXPECT_EQ(cOf(*got), cOf(fonts));
  }
  EXPECT_EQ(refCount(cOf(fonts)), held);
}

// GTK clamps both positions to the text before it copies: only a start that
// still lies after the end is refused. A negative start, which GTK would
// read back from before the text, is the text's start.
TEST(GuardsTest, EditableRangesAreClampedFirst) {
  const Gtk::Entry entry = Gtk::entryNew();
  gtk_entry_set_text(cOf(entry), "abc");
  EXPECT_EQ(Gtk::editableGetChars(entry, 10, 5), "");
  EXPECT_EQ(Gtk::editableGetChars(entry, 1, 10), "bc");
  EXPECT_EQ(Gtk::editableGetChars(entry, 3, -1), "");
  EXPECT_EQ(Gtk::editableGetChars(entry, -1, 2), "ab");
  EXPECT_EQ(Gtk::editableGetChars(entry, -2147483647, -1), "abc");
  expectRefused({{"editableGetChars", [&] { Gtk::editableGetChars(entry, 2, 1); }}});
}

// The guards on their own, as the generated operations call them.
TEST(GuardsTest, GuardsNameTheOperation) {
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  try {
    Gtk::Guards::refuseUnadoptableWidget("someOperation", GTK_WIDGET(cOf(box)), GTK_WIDGET(cOf(box)));
    ADD_FAILURE() << "accepted";
  } catch (const lb::Error& e) {
    EXPECT_EQ(e.operation(), "someOperation");
    EXPECT_EQ(e.message(), "the widget is the container or holds it");
  }
  Gtk::Guards::refuseUnadoptableWidget("someOperation", GTK_WIDGET(cOf(box)), nullptr);
  Gtk::Guards::refuseEmptyPath("someOperation", nullptr);
}

// Accessible objects of a tree view in an offscreen window: the cells it
// answers for, the cells it refuses, and the cell and page accessibles that
// are made on their own.
#include <gtest/gtest.h>
#include <gtk/gtk-a11y.h>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "../choosers/ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

// A shown tree view of one text column and one row, in a window of its own.
class OneRowView : public ::testing::Test {
 protected:
  OneRowView() {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    view_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "Column", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view_);
    gtk_widget_show_all(window_);
    while (gtk_events_pending()) gtk_main_iteration();
  }
  ~OneRowView() override { gtk_widget_destroy(window_); }

  Gtk::TreeViewAccessible parent() const {
    return lb::newObject<Gtk::TreeViewAccessible>(GTK_TREE_VIEW_ACCESSIBLE(gtk_widget_get_accessible(view_)));
  }
  // The accessible of the row's one cell, its last child.
  Gtk::CellAccessible rowCell() const {
    AtkObject* accessible = gtk_widget_get_accessible(view_);
    const int last = atk_object_get_n_accessible_children(accessible) - 1;
    return lb::wrapObject<Gtk::CellAccessible>(GTK_CELL_ACCESSIBLE(atk_object_ref_accessible_child(accessible, last)));
  }

 private:
  GtkWidget* window_ = gtk_offscreen_window_new();
  GtkWidget* view_ = nullptr;
};

TEST_F(OneRowView, TheViewAnswersForItsOwnCell) {
  const Gtk::TreeViewAccessible view = parent();
  const Gtk::CellAccessible cell = rowCell();
  EXPECT_EQ(Gtk::cellAccessibleParentGetCellPosition(view, cell), std::make_tuple(0, 0));
  EXPECT_GT(Gtk::cellAccessibleParentGetChildIndex(view, cell), 0);
  const std::vector<Lumo::Atk::Object> headers = Gtk::cellAccessibleParentGetColumnHeaderCells(view, cell);
  ASSERT_EQ(headers.size(), 1u);
  // The header's accessible keeps the reference the array handed over, and
  // nothing more.
  const unsigned held = refCount(cOf(headers[0]));
  EXPECT_EQ(refCount(cOf(Gtk::cellAccessibleParentGetColumnHeaderCells(view, cell)[0])), held + 1);
  EXPECT_EQ(refCount(cOf(headers[0])), held);
  // A tree view has no row headers: GTK's NULL is the empty list.
  EXPECT_TRUE(Gtk::cellAccessibleParentGetRowHeaderCells(view, cell).empty());
}

TEST_F(OneRowView, ACellOfAnotherParentIsRefused) {
  const Gtk::TreeViewAccessible view = parent();
  // Inside a container cell of its own it still leads to no view.
  const Gtk::CellAccessible stray = Gtk::rendererCellAccessibleNew(lb::newObject<Gtk::CellRenderer>(
      GTK_CELL_RENDERER(gtk_cell_renderer_text_new())));
  const Gtk::ContainerCellAccessible container = Gtk::containerCellAccessibleNew();
  Gtk::containerCellAccessibleAddChild(container, stray);
  // GTK would climb from the cell towards the view for ever.
  expectEachFails<lb::Error>({
      {"cellAccessibleParentActivate", [&] { Gtk::cellAccessibleParentActivate(view, stray); }},
      {"cellAccessibleParentEdit", [&] { Gtk::cellAccessibleParentEdit(view, stray); }},
      {"cellAccessibleParentExpandCollapse", [&] { Gtk::cellAccessibleParentExpandCollapse(view, stray); }},
      {"cellAccessibleParentGetCellArea", [&] { Gtk::cellAccessibleParentGetCellArea(view, stray); }},
      {"cellAccessibleParentGetCellExtents",
       [&] { Gtk::cellAccessibleParentGetCellExtents(view, stray, Lumo::Atk::CoordTypeScreen); }},
      {"cellAccessibleParentGetCellPosition", [&] { Gtk::cellAccessibleParentGetCellPosition(view, stray); }},
      {"cellAccessibleParentGetChildIndex", [&] { Gtk::cellAccessibleParentGetChildIndex(view, stray); }},
      {"cellAccessibleParentGetColumnHeaderCells",
       [&] { Gtk::cellAccessibleParentGetColumnHeaderCells(view, stray); }},
      {"cellAccessibleParentGetRendererState", [&] { Gtk::cellAccessibleParentGetRendererState(view, stray); }},
      {"cellAccessibleParentGrabFocus", [&] { Gtk::cellAccessibleParentGrabFocus(view, stray); }},
  });
  // The view's own cell still passes.
  EXPECT_EQ(Gtk::cellAccessibleParentGetCellPosition(view, rowCell()), std::make_tuple(0, 0));
  // A child holds its container as its parent: removing it ends the cycle.
  Gtk::containerCellAccessibleRemoveChild(container, stray);
}

TEST(ContainerCellAccessible, ChildrenComeBackInOrderWithReferencesOfTheirOwn) {
  const Gtk::ContainerCellAccessible container = Gtk::containerCellAccessibleNew();
  EXPECT_EQ(refCount(cOf(container)), 1u);
  EXPECT_TRUE(Gtk::containerCellAccessibleGetChildren(container).empty());
  const auto renderer = lb::newObject<Gtk::CellRenderer>(GTK_CELL_RENDERER(gtk_cell_renderer_toggle_new()));
  const Gtk::RendererCellAccessible first = Gtk::rendererCellAccessibleNew(renderer);
  const Gtk::RendererCellAccessible second = Gtk::rendererCellAccessibleNew(renderer);
  EXPECT_EQ(refCount(cOf(first)), 1u);
  EXPECT_EQ(cOf(*Gtk::getRendererCellAccessibleRenderer(first)), cOf(renderer));
  Gtk::containerCellAccessibleAddChild(container, first);
  Gtk::containerCellAccessibleAddChild(container, second);
  const unsigned held = refCount(cOf(first));
  {
    const std::vector<Gtk::CellAccessible> children = Gtk::containerCellAccessibleGetChildren(container);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(cOf(children[0]), static_cast<void*>(cOf(first)));
    EXPECT_EQ(cOf(children[1]), static_cast<void*>(cOf(second)));
    EXPECT_EQ(refCount(cOf(first)), held + 1);
  }
  EXPECT_EQ(refCount(cOf(first)), held);
  Gtk::containerCellAccessibleRemoveChild(container, first);
  EXPECT_EQ(Gtk::containerCellAccessibleGetChildren(container).size(), 1u);
  EXPECT_EQ(refCount(cOf(first)), 1u);
  // Each child holds its container as its parent: removing it ends the cycle.
  Gtk::containerCellAccessibleRemoveChild(container, second);
  EXPECT_EQ(refCount(cOf(container)), 1u);
}

TEST(NotebookPageAccessible, MadeForAChildAndInvalidated) {
  GtkWidget* notebook = g_object_ref_sink(gtk_notebook_new());
  GtkWidget* child = gtk_label_new("page");
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), child, nullptr);
  const auto accessible = lb::newObject<Gtk::NotebookAccessible>(
      GTK_NOTEBOOK_ACCESSIBLE(gtk_widget_get_accessible(notebook)));
  // GTK's page holds a second reference, from the child's accessible that
  // takes it as its parent; the wrapper adds none to those.
  AtkObject* madeInC = gtk_notebook_page_accessible_new(GTK_NOTEBOOK_ACCESSIBLE(cOf(accessible)), child);
  const unsigned fromC = refCount(madeInC);
  g_object_unref(madeInC);
  const Gtk::NotebookPageAccessible page =
      Gtk::notebookPageAccessibleNew(accessible, lb::newObject<Gtk::Widget>(child));
  EXPECT_EQ(refCount(cOf(page)), fromC);
  Gtk::notebookPageAccessibleInvalidate(page);
  gtk_widget_destroy(notebook);
  g_object_unref(notebook);
}

}  // namespace

// A tree view or an icon view made inline into its container has no rows
// of its own as its only wrapper goes; GTK gives it some later there (a
// tree view's top row as it is laid out, an icon view's row to scroll to),
// and the container gives its reference back without destroying it as the
// view leaves. In C the view is then left holding only itself: a tree view
// is freed by GTK inside its store's next "row-deleted" and read on (C,
// under valgrind: 8 invalid reads and 4 criticals, the notebook's page
// removed), an icon view stays with its store for good. The library
// judges such a view as any loose view once it has left: the view and its
// store are finalized as the program goes on, and GTK says nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/Finalisation.hpp"
#include "../support/ShownSized.hpp"
#include "../support/GtkMessages.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::expectStoreFinalised;
using WatchedViews::expectViewFinalised;
using WatchedViews::fruit;
using WatchedViews::StoreEnding;
using WatchedViews::turnMainContext;

namespace {

// A view of the store with no rows of its own yet.
Gtk::Widget viewOver(bool tree, const Gtk::ListStore& store) {
  if (tree) {
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    return view;
  }
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  Gtk::iconViewSetTextColumn(view, 0);
  return view;
}

// The ways a view is given its container and leaves it: `put` gives the
// parent its view (the view's only wrapper, which goes as `put` returns),
// `take` takes it out again without destroying it, by the library or by a
// C part.
struct Leaving {
  const char* name;
  Gtk::Container (*parent)();
  void (*put)(const Gtk::Container& parent, const Gtk::Widget& view);
  void (*take)(const Gtk::Container& parent, GtkWidget* view);
};

Gtk::Container notebook() { return Gtk::notebookNew(); }
Gtk::Container box() { return Gtk::boxNew(Gtk::OrientationVertical, 0); }
Gtk::Container stack() { return Gtk::stackNew(); }
Gtk::Container paned() { return Gtk::panedNew(Gtk::OrientationHorizontal); }

Gtk::Notebook asNotebook(const Gtk::Container& parent) { return Lumo::Base::unsafeCastTo<Gtk::Notebook>(parent); }

void asPage(const Gtk::Container& parent, const Gtk::Widget& view) {
  Gtk::notebookAppendPage(asNotebook(parent), view, Gtk::labelNew("fruit"));
}
void added(const Gtk::Container& parent, const Gtk::Widget& view) { Gtk::containerAdd(parent, view); }
void named(const Gtk::Container& parent, const Gtk::Widget& view) {
  Gtk::stackAddNamed(Lumo::Base::unsafeCastTo<Gtk::Stack>(parent), view, "fruit");
}
void first(const Gtk::Container& parent, const Gtk::Widget& view) {
  Gtk::panedAdd1(Lumo::Base::unsafeCastTo<Gtk::Paned>(parent), view);
}

const Leaving leavings[] = {
    {"a notebook's page removed by notebookRemovePage", notebook, asPage,
     [](const Gtk::Container& parent, GtkWidget*) { Gtk::notebookRemovePage(asNotebook(parent), 0); }},
    {"a notebook's page removed by a C part", notebook, asPage,
     [](const Gtk::Container& parent, GtkWidget*) { gtk_notebook_remove_page(GTK_NOTEBOOK(cOf(parent)), 0); }},
    {"a box's child removed by containerRemove, a wrapper of it got back", box, added,
     [](const Gtk::Container& parent, GtkWidget*) {
       Gtk::containerRemove(parent, Gtk::containerGetChildren(parent).at(0));
     }},
    {"a box's child removed by a C part", box, added,
     [](const Gtk::Container& parent, GtkWidget* view) { gtk_container_remove(GTK_CONTAINER(cOf(parent)), view); }},
    {"a stack's page removed by containerRemove", stack, named,
     [](const Gtk::Container& parent, GtkWidget*) {
       Gtk::containerRemove(parent, *Gtk::stackGetChildByName(Lumo::Base::unsafeCastTo<Gtk::Stack>(parent), "fruit"));
     }},
    {"a stack's page removed by a C part", stack, named,
     [](const Gtk::Container& parent, GtkWidget* view) { gtk_container_remove(GTK_CONTAINER(cOf(parent)), view); }},
    {"a paned's first child removed by containerRemove", paned, first,
     [](const Gtk::Container& parent, GtkWidget*) {
       Gtk::containerRemove(parent, *Gtk::panedGetChild1(Lumo::Base::unsafeCastTo<Gtk::Paned>(parent)));
     }},
    {"a paned's first child removed by a C part", paned, first,
     [](const Gtk::Container& parent, GtkWidget* view) { gtk_container_remove(GTK_CONTAINER(cOf(parent)), view); }},
};

// Whether GTK keeps row references on the view as their proxy: those it
// made for the view's own use once it was laid out or used.
bool holdsRowsOfItsOwn(GtkWidget* view) { return g_object_get_data(G_OBJECT(view), "gtk-tree-row-refs") != nullptr; }

// GTK gives the view rows of its own in its container: a tree view its
// top row as its window is shown and laid out; an icon view, on a page
// not shown yet, the row it is to scroll to as a C part sets its cursor
// (laid out, it scrolls at once and keeps none).
void givenRowsOfItsOwn(const Gtk::Window& window, GtkWidget* view) {
  if (GTK_IS_TREE_VIEW(view)) {
    Gtk::widgetShowAll(window);
    LumoTest::drawnByItsWindow(GTK_WIDGET(cOf(window)));
    turnMainContext();
    return;
  }
  GtkTreePath* path = gtk_tree_path_new_from_string("1");
  gtk_icon_view_set_cursor(GTK_ICON_VIEW(view), path, nullptr, FALSE);
  gtk_tree_path_free(path);
}

// What the program does once the view left: goes on with the store
// (removals of its first row, the tree view's top row among them, then
// the store let go) or lets the store go at once.
const StoreEnding endings[] = {{.removals = 2}, {.removals = 0}};

}  // namespace

// The view let go in its container, given rows of its own there, then
// taken out: it goes as GTK lets go of it, and its store after it, however
// it left.
TEST(LeavingParents, AViewGivenRowsOfItsOwnInItsContainerGoesOnceItLeaves) {
  for (const bool tree : {true, false}) {
    for (const Leaving& leaving : leavings) {
      for (const StoreEnding& ending : endings) {
        SCOPED_TRACE(std::string(tree ? "tree view, " : "icon view, ") + leaving.name +
                     (ending.removals > 0 ? ", the store's rows removed" : ", the store let go"));
        const GtkMessages messages;
        std::optional<Gtk::ListStore> store = fruit();
        const Finalisation storeEnd(cOf(*store));
        const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
        const Gtk::Container parent = leaving.parent();
        Gtk::containerAdd(window, parent);
        GtkWidget* raw = nullptr;
        {
          const Gtk::Widget view = viewOver(tree, *store);
          raw = cOf(view);
          leaving.put(parent, view);
        }
        const Finalisation viewEnd(raw);
        ASSERT_FALSE(holdsRowsOfItsOwn(raw));
        givenRowsOfItsOwn(window, raw);
        ASSERT_TRUE(holdsRowsOfItsOwn(raw));
        leaving.take(parent, raw);
        // Let go at once where the program's wrapper of it was the last.
        ASSERT_TRUE(viewEnd.finalised() || gtk_widget_get_parent(raw) == nullptr);
        (void)Gtk::labelNew("status");
        turnMainContext();
        expectViewFinalised(viewEnd, raw);
        expectStoreFinalised(store, storeEnd, ending);
        expectNoGtkMessage(messages);
        Gtk::widgetDestroy(window);
      }
    }
  }
}

// The same view let go in its container while it has no rows of its own
// and leaving it with none: it goes as it leaves, or as the program goes
// on, its store after it; one whose window is destroyed goes with it.
TEST(LeavingParents, AViewWithNoRowsOfItsOwnGoesAsItLeavesOrWithItsWindow) {
  for (const bool tree : {true, false}) {
    for (const bool destroyed : {false, true}) {
      SCOPED_TRACE(std::string(tree ? "tree view, " : "icon view, ") +
                   (destroyed ? "its window destroyed" : "taken out of its box by a C part"));
      const GtkMessages messages;
      std::optional<Gtk::ListStore> store = fruit();
      const Finalisation storeEnd(cOf(*store));
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      const Gtk::Container parent = box();
      Gtk::containerAdd(window, parent);
      GtkWidget* raw = nullptr;
      {
        const Gtk::Widget view = viewOver(tree, *store);
        raw = cOf(view);
        Gtk::containerAdd(parent, view);
      }
      const Finalisation viewEnd(raw);
      if (destroyed) {
        Gtk::widgetDestroy(window);
        EXPECT_TRUE(viewEnd.finalised());
      } else {
        gtk_container_remove(GTK_CONTAINER(cOf(parent)), raw);
        (void)Gtk::labelNew("status");
      }
      expectViewFinalised(viewEnd, raw);
      expectStoreFinalised(store, storeEnd, {.removals = 2});
      expectNoGtkMessage(messages);
      if (!destroyed) Gtk::widgetDestroy(window);
    }
  }
}

// A laid-out view that leaves its notebook beside many views the library
// holds in their containers is found at once, not in its turn among them:
// as the library's notebookRemovePage ends, or at the release after a C
// part's removal.
TEST(LeavingParents, ALaidOutViewThatLeavesIsFoundAtOnceHoweverManyAreHeld) {
  for (const bool byLibrary : {true, false}) {
    SCOPED_TRACE(byLibrary ? "notebookRemovePage" : "a C part's gtk_notebook_remove_page");
    const GtkMessages messages;
    std::optional<Gtk::ListStore> store = fruit();
    const Finalisation storeEnd(cOf(*store));
    std::vector<GtkWidget*> boxes;
    for (int i = 0; i < 200; ++i) {
      boxes.push_back(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))));
      Gtk::containerAdd(Lumo::Base::refObject<Gtk::Box>(GTK_BOX(boxes.back())), viewOver(true, *store));
    }
    const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
    const Gtk::Notebook notebook = Gtk::notebookNew();
    Gtk::containerAdd(window, notebook);
    Gtk::widgetShowAll(window);
    turnMainContext();
    GtkWidget* raw = nullptr;
    {
      const Gtk::Widget view = viewOver(true, *store);
      raw = cOf(view);
      Gtk::widgetShow(view);
      Gtk::notebookAppendPage(notebook, view, Gtk::labelNew("fruit"));
    }
    const Finalisation viewEnd(raw);
    // Laid out as the window is next drawn.
    LumoTest::drawnByItsWindow(GTK_WIDGET(cOf(window)));
    turnMainContext();
    ASSERT_TRUE(holdsRowsOfItsOwn(raw));
    if (byLibrary) {
      Gtk::notebookRemovePage(notebook, 0);
    } else {
      gtk_notebook_remove_page(GTK_NOTEBOOK(cOf(notebook)), 0);
      (void)Gtk::labelNew("status");
    }
    expectViewFinalised(viewEnd, raw);
    for (GtkWidget* box : boxes) {
      gtk_widget_destroy(box);
      g_object_unref(box);
    }
    expectStoreFinalised(store, storeEnd, {.removals = 2});
    expectNoGtkMessage(messages);
    Gtk::widgetDestroy(window);
  }
}

// A filter shows the rows of its store its visible column or function lets
// through: a row it stops showing is, to a tree view over the filter, a row
// removed. Inside the view's expansion or collapse of all rows, hiding the
// row the walk goes on from, or one above it, frees what GTK reads next;
// hiding a row the walk has passed or not reached, showing a hidden row, or
// writing a column the filter does not read is taken, as in C.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// How the filter decides which rows it shows: by a column, by a function of
// the program, or by a function over a sort model of the store.
enum class By { Column, Function, FunctionOverSort };

// The rows below row 1: one child with a child, or three children, each
// with a child that has a child.
enum class Shape { Narrow, Wide };

// Three top-level rows, each with a child that has a child, named by their
// paths, and a hidden second child "2:1"; column 1 says whether a row is
// shown, or a function of the program hides the rows it names.
struct Shown {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  std::shared_ptr<std::set<std::string>> hidden = std::make_shared<std::set<std::string>>();
  Gtk::TreeModelFilter filter;
  Gtk::TreeView view;

  explicit Shown(By by, Shape shape = Shape::Narrow)
      : filter(lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(
            by == By::FunctionOverSort ? Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store)) : Gtk::TreeModel(store),
            std::nullopt))),
        view(Gtk::treeViewNewWithModel(filter)) {
    for (const char* top : {"0", "1", "2"}) {
      const Gtk::TreeIter row = add(std::nullopt, top, true);
      add(add(row, std::string(top) + ":0", true), std::string(top) + ":0:0", true);
      if (shape == Shape::Narrow || std::string(top) != "1") continue;
      add(std::get<1>(Gtk::treeModelGetIter(store, Gtk::treePathNewFromString("1:0:0"))), "1:0:0:0", true);
      for (const std::string child : {"1:1", "1:2"}) {
        add(add(add(row, child, true), child + ":0", true), child + ":0:0", true);
      }
    }
    add(std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 2)), "2:1", false);
    hidden->insert("2:1");
    if (by == By::Column) {
      Gtk::treeModelFilterSetVisibleColumn(filter, 1);
    } else {
      Gtk::treeModelFilterSetVisibleFunc(filter, [hidden = hidden](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
        return !hidden->contains(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 0)));
      });
    }
  }

  Gtk::TreeIter add(const std::optional<Gtk::TreeIter>& parent, const std::string& name, bool visible) const {
    const Gtk::TreeIter row = Gtk::treeStoreAppend(store, parent);
    Gtk::treeStoreSet(store, row, {0, 1}, {lb::toGValue(name), lb::toGValue(visible)});
    return row;
  }
};

Gtk::TreeIter storeRow(const Shown& shown, const char* path) {
  return std::get<1>(Gtk::treeModelGetIter(shown.store, Gtk::treePathNewFromString(path)));
}

// What the program's handler does to the row at `row` of the store.
enum class Change {
  SetFalse,       // treeStoreSet of the visible column to false
  SetValueFalse,  // treeStoreSetValue of the same
  SetTrue,        // the visible column set true (a hidden row shown)
  Rename,         // another column written
  Refilter,       // the function's own set changed, then a refilter
  Unhide,         // the function's set no longer names it, then a refilter
  RowChanged,     // the function's set changed, then the row told changed
  Remove,         // the row removed from the store
  SetAndRefilter, // the visible column set false (the function's set changed too), then a refilter
};

void change(const Shown& shown, Change how, const char* path) {
  const Gtk::TreeIter row = storeRow(shown, path);
  switch (how) {
    case Change::SetFalse: Gtk::treeStoreSet(shown.store, row, {1}, {lb::toGValue(false)}); return;
    case Change::SetValueFalse: Gtk::treeStoreSetValue(shown.store, row, 1, lb::toGValue(false)); return;
    case Change::SetTrue: Gtk::treeStoreSet(shown.store, row, {1}, {lb::toGValue(true)}); return;
    case Change::Rename: Gtk::treeStoreSet(shown.store, row, {0}, {lb::toGValue(std::string("renamed"))}); return;
    case Change::Refilter:
      shown.hidden->insert(path);
      Gtk::treeModelFilterRefilter(shown.filter);
      return;
    case Change::Unhide:
      shown.hidden->erase(path);
      Gtk::treeModelFilterRefilter(shown.filter);
      return;
    case Change::RowChanged:
      shown.hidden->insert(path);
      Gtk::treeModelRowChanged(shown.store, Gtk::treePathNewFromString(path), row);
      return;
    case Change::Remove: Gtk::treeStoreRemove(shown.store, row); return;
    case Change::SetAndRefilter:
      // The store tells the row changed: the filter asks of it again, and
      // a function of the program hides it there already.
      shown.hidden->insert(path);
      Gtk::treeStoreSet(shown.store, row, {1}, {lb::toGValue(false)});
      Gtk::treeModelFilterRefilter(shown.filter);
      return;
  }
}

// The view's runs; the rows expanded by `treeViewExpandRow` are row 1 and,
// opening all, those below it, as are those the view opens itself for the
// user's order to open all below its cursor on row 1 (the "*" key, shift
// and the right arrow).
enum class Run { ExpandAll, CollapseAll, MapExpanded, ExpandRow, ExpandRowOpeningAll, OpenAllAtCursor };

struct Case {
  Run run;
  const char* signal;  // none for the walk's own function
  const char* at;      // the view's path the signal tells, or the walk is at
  By by;
  Change how;
  const char* changed;  // the store's path of the row changed
  Names refused;
  Shape shape = Shape::Narrow;
};

// The view in a window that has the focus, its cursor on row 1, told to
// open all below it as the keys bound to that order tell it.
void openAllAtCursor(const Shown& shown) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, shown.view);
  Gtk::widgetShowAll(window);
  Gtk::treeViewSetCursor(shown.view, Gtk::treePathNewFromString("1"), std::nullopt, false);
  GtkWidget* view = GTK_WIDGET(cOf(shown.view));
  gtk_widget_grab_focus(view);
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(cOf(window)))));
  focus->focus_change.in = TRUE;
  focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(GTK_WIDGET(cOf(window)), focus);
  gdk_event_free(focus);
  gboolean handled = FALSE;
  g_signal_emit_by_name(view, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
  EXPECT_TRUE(handled);
  Gtk::containerRemove(window, shown.view);
  Gtk::widgetDestroy(window);
}

// Runs `c.run` with the handler of `c.signal` (or the walk's function)
// changing the row at its first call for `c.at`: what that is refused as.
Names refusedIn(const Case& c) {
  const Shown shown(c.by, c.shape);
  if (c.run == Run::CollapseAll || c.run == Run::MapExpanded) Gtk::treeViewExpandAll(shown.view);
  OnceRefusing handler;
  const auto act = [&](const Gtk::TreePath& path) {
    if (Gtk::treePathToString(path) == c.at) handler([&] { change(shown, c.how, c.changed); });
  };
  const std::string signal = c.signal;
  if (signal == "test-expand-row") {
    Gtk::onTreeViewTestExpandRow(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      act(path);
      return false;
    });
  } else if (signal == "test-collapse-row") {
    Gtk::onTreeViewTestCollapseRow(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      act(path);
      return false;
    });
  } else if (signal == "row-expanded") {
    Gtk::afterTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) { act(path); });
  } else if (signal == "row-collapsed") {
    Gtk::afterTreeViewRowCollapsed(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) { act(path); });
  }
  if (c.run == Run::ExpandAll) Gtk::treeViewExpandAll(shown.view);
  if (c.run == Run::CollapseAll) Gtk::treeViewCollapseAll(shown.view);
  if (c.run == Run::ExpandRow || c.run == Run::ExpandRowOpeningAll) {
    Gtk::treeViewExpandRow(shown.view, Gtk::treePathNewFromString("1"), c.run == Run::ExpandRowOpeningAll);
  }
  if (c.run == Run::MapExpanded) {
    Gtk::treeViewMapExpandedRows(shown.view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) { act(path); });
  }
  if (c.run == Run::OpenAllAtCursor) openAllAtCursor(shown);
  EXPECT_TRUE(handler.ran);
  return handler.refused;
}

}  // namespace

// Each as C under valgrind: a hide of the row the walk goes on from or of
// one above it reads freed memory (or crashes); the others are clean, and
// GTK says nothing of them, but for a child of the row about to be
// collapsed: hidden, it makes the filter's iterators stale, and GTK
// abandons the collapse with its criticals, freeing nothing. (An earlier
// top-level row hidden is taken too, but GTK's walk meets it with
// criticals, in C alike, and leaves nodes of its own unfreed: not tried
// here.)
TEST(FilterHides, AHiddenRowIsARemovedRowToTheViewsWalk) {
  const Names set{"treeStoreSet"}, refilter{"treeModelFilterRefilter"};
  const std::vector<Case> cases = {
      // Refused: the row the walk goes on from, or one above it.
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::SetValueFalse, "1", {"treeStoreSetValue"}},
      {Run::ExpandAll, "test-expand-row", "1:0", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandAll, "test-expand-row", "1", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandAll, "test-expand-row", "1:0", By::Function, Change::Refilter, "1:0", refilter},
      {Run::ExpandAll, "row-expanded", "1", By::Function, Change::RowChanged, "1", {"treeModelRowChanged"}},
      {Run::CollapseAll, "test-collapse-row", "1", By::Column, Change::SetFalse, "1", set},
      {Run::CollapseAll, "row-collapsed", "1", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandRowOpeningAll, "row-expanded", "1", By::Column, Change::SetFalse, "1", set},
      {Run::CollapseAll, "row-collapsed", "1", By::Function, Change::Refilter, "1", refilter},
      {Run::MapExpanded, "", "1:0", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandRowOpeningAll, "test-expand-row", "1:0", By::Function, Change::Refilter, "1", refilter},
      // Taken: rows passed or not reached, a hidden row shown, other cells.
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::SetFalse, "0:0", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::SetFalse, "2", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Function, Change::Refilter, "2:0", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Function, Change::RowChanged, "0:0", {}},
      {Run::ExpandAll, "row-expanded", "2", By::Column, Change::SetTrue, "2:1", {}},
      {Run::ExpandAll, "row-expanded", "2", By::Function, Change::Unhide, "2:1", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::Rename, "1", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Function, Change::Rename, "1", {}},
      {Run::ExpandAll, "row-expanded", "1", By::Column, Change::Refilter, "1", {}},
      {Run::CollapseAll, "row-collapsed", "1", By::Column, Change::SetFalse, "2", {}},
      // A child hidden from "test-collapse-row": the filter's iterators go
      // stale and GTK abandons the collapse with its criticals.
      {Run::CollapseAll, "test-collapse-row", "1", By::Column, Change::SetFalse, "1:0", {}},
      {Run::CollapseAll, "test-collapse-row", "1", By::Function, Change::Refilter, "1:0", {}},
      {Run::CollapseAll, "test-collapse-row", "1", By::Function, Change::RowChanged, "1:0", {}},
      {Run::MapExpanded, "", "1", By::Column, Change::SetFalse, "2", {}},
      {Run::MapExpanded, "", "1", By::Column, Change::SetFalse, "1:0", {}},
      // Not going on from its row once told it expanded: the row itself.
      {Run::ExpandRow, "row-expanded", "1", By::Column, Change::SetFalse, "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at " + c.at + ", row " + c.changed + " changed");
    EXPECT_EQ(refusedIn(c), c.refused);
  }
}

// Opening all below a row R, GTK tells R expanded, then each row below it
// it has opened, in the order of its own tree of rows, and returns: once it
// has told the last of them, it reads that row and the rows between it and
// R, but nothing of R or above it (a row removed or hidden loses the view's
// rows of its children, which stay readable). Each case as C under
// valgrind: "1:0" is the last row told below row 1; in the wide shape the
// view tells "1:1" (and "1:1:0") first, then "1:0", "1:0:0", "1:2" and
// last "1:2:0".
TEST(FilterHides, OpeningAllReadsNothingAboveTheRowItOpenedOnceItHasToldTheLast) {
  const Names set{"treeStoreSet"};
  const std::vector<Case> cases = {
      // Taken: R itself, or a row above it, from the last row told.
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::SetFalse, "1", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::Remove, "1", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Function, Change::Refilter, "1", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Column, Change::SetFalse, "1", {}, Shape::Wide},
      {Run::OpenAllAtCursor, "row-expanded", "1:0", By::Column, Change::SetFalse, "1", {}},
      // Taken as before: a sibling the last row's walk has passed.
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Column, Change::SetFalse, "1:1", {}, Shape::Wide},
      // Refused: the last row itself, a row between it and R, R from a row
      // told before the last, R from its own "row-expanded", and R from the
      // last row of an expansion of all, which steps on from R.
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::SetFalse, "1:0", set},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::Remove, "1:0", {"treeStoreRemove"}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Column, Change::SetFalse, "1:2", set, Shape::Wide},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0:0", By::Column, Change::SetFalse, "1", set, Shape::Wide},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2", By::Column, Change::SetFalse, "1", set, Shape::Wide},
      {Run::ExpandRowOpeningAll, "row-expanded", "1", By::Column, Change::SetFalse, "1", set},
      {Run::ExpandAll, "row-expanded", "1:0", By::Column, Change::SetFalse, "1", set},
      {Run::OpenAllAtCursor, "row-expanded", "1:0", By::Column, Change::SetFalse, "1:0", set},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at " + c.at + ", row " + c.changed + " changed");
    EXPECT_EQ(refusedIn(c), c.refused);
  }
}

// The program's common way to hide a row, "update the model, then
// refilter": the write already takes R out of the view, the paths below it
// shift, and the refilter then hides nothing GTK reads. Whether the walk is
// at the last row it tells is settled before that. Each as C under
// valgrind, by a column or a function: R from the last row clean, the last
// row itself 3 invalid reads, a row between it and R 2, R from a row told
// before the last 4.
TEST(FilterHides, HidingTheOpenedRowThenRefilteringFromTheLastRowToldIsTaken) {
  const Names set{"treeStoreSet"}, refilter{"treeModelFilterRefilter"};
  const std::vector<Case> cases = {
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::SetAndRefilter, "1", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Function, Change::SetAndRefilter, "1", {}},
      {Run::OpenAllAtCursor, "row-expanded", "1:0", By::Column, Change::SetAndRefilter, "1", {}},
      {Run::OpenAllAtCursor, "row-expanded", "1:0", By::Function, Change::SetAndRefilter, "1", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Column, Change::SetAndRefilter, "1", {}, Shape::Wide},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Function, Change::SetAndRefilter, "1", {}, Shape::Wide},
      // Refused at the write of the visible column. (A function's hide at the
      // same write the library cannot tell: it breaks in C, taken.)
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::Column, Change::SetAndRefilter, "1:0", set},
      {Run::OpenAllAtCursor, "row-expanded", "1:0", By::Column, Change::SetAndRefilter, "1:0", set},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:2:0", By::Column, Change::SetAndRefilter, "1:2", set, Shape::Wide},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0:0", By::Column, Change::SetAndRefilter, "1", set, Shape::Wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at " + c.at + ", row " + c.changed + " changed");
    EXPECT_EQ(refusedIn(c), c.refused);
  }
}

// A filter over a sort model of the store is asked of the sort model's
// rows: a refilter that stops showing the row a walk goes on from, or one
// above it, is refused as over the store; one that hides another row is
// taken. Each as C under valgrind (3 to 6 invalid reads where refused).
TEST(FilterHides, AFilterOverASortModelIsAskedOfTheRowsItShows) {
  const Names refilter{"treeModelFilterRefilter"};
  const std::vector<Case> cases = {
      {Run::ExpandAll, "row-expanded", "1", By::FunctionOverSort, Change::Refilter, "1", refilter},
      {Run::ExpandAll, "test-expand-row", "1:0", By::FunctionOverSort, Change::Refilter, "1", refilter},
      {Run::ExpandRowOpeningAll, "row-expanded", "1", By::FunctionOverSort, Change::Refilter, "1", refilter},
      {Run::OpenAllAtCursor, "row-expanded", "1", By::FunctionOverSort, Change::Refilter, "1", refilter},
      {Run::ExpandAll, "row-expanded", "1", By::FunctionOverSort, Change::Refilter, "2:0", {}},
      {Run::ExpandRowOpeningAll, "row-expanded", "1:0", By::FunctionOverSort, Change::Refilter, "1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at " + c.at + ", row " + c.changed + " changed");
    EXPECT_EQ(refusedIn(c), c.refused);
  }
}

// An icon view's walk of its selection over a filter of a list store, at
// item 1 of five, all selected: the item it is at hidden (read freed in C
// under valgrind) is refused; an item passed or not reached is taken.
TEST(FilterHides, AnIconViewsSelectionWalkStandsOnTheItemItIsAt) {
  struct Hide {
    int item;
    bool byRefilter;  // a visible function's set changed and a refilter, or the visible column set false
    Names refused;
  };
  const std::vector<Hide> hides = {
      {1, false, {"listStoreSet"}}, {1, true, {"treeModelFilterRefilter"}}, {0, false, {}}, {2, true, {}}};
  for (const Hide& h : hides) {
    SCOPED_TRACE("item " + std::to_string(h.item) + (h.byRefilter ? " by a refilter" : " by its column"));
    const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    for (int i = 0; i < 5; ++i) {
      Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0, 1}, {lb::toGValue(std::to_string(i)), lb::toGValue(true)});
    }
    const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
    const auto hidden = std::make_shared<std::set<std::string>>();
    if (h.byRefilter) {
      Gtk::treeModelFilterSetVisibleFunc(filter, [hidden](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
        return !hidden->contains(lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 0)));
      });
    } else {
      Gtk::treeModelFilterSetVisibleColumn(filter, 1);
    }
    const Gtk::IconView view = Gtk::iconViewNewWithModel(filter);
    Gtk::iconViewSetTextColumn(view, 0);
    Gtk::iconViewSetSelectionMode(view, Gtk::SelectionModeMultiple);
    Gtk::iconViewSelectAll(view);
    OnceRefusing handler;
    Gtk::iconViewSelectedForeach(view, [&](const Gtk::IconView&, const Gtk::TreePath& path) {
      if (Gtk::treePathToString(path) != "1") return;
      handler([&] {
        const Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, h.item));
        if (h.byRefilter) {
          hidden->insert(std::to_string(h.item));
          Gtk::treeModelFilterRefilter(filter);
        } else {
          Gtk::listStoreSet(store, row, {1}, {lb::toGValue(false)});
        }
      });
    });
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, h.refused);
    // GTK's icon view, finalized before the filter it shows, leaves the
    // filter a pointer to its cells: the model goes first.
    Gtk::iconViewSetModel(view, std::nullopt);
  }
}

// Rows hidden while opening all leave fewer to tell: the row told last is
// the last of those the view still shows expanded below R. In the wide
// shape, "1:2" (and "1:2:0") hidden from "1:1", the first row told, the
// view tells "1:1:0", "1:0" and last "1:0:0": R hidden from there is taken,
// from "1:0" refused, each as C under valgrind (clean; 2 invalid reads).
TEST(FilterHides, ARowHiddenWhileOpeningAllLeavesTheLastRowToldEarlier) {
  struct Hidden {
    const char* at;  // where R is hidden
    Names refused;
  };
  const Hidden cases[] = {{"1:0:0", {}}, {"1:0", {"treeStoreSet"}}};
  for (const Hidden& c : cases) {
    SCOPED_TRACE(std::string("R hidden at ") + c.at);
    const Shown shown(By::Column, Shape::Wide);
    OnceRefusing sibling, opened;
    Gtk::afterTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      const std::string at = Gtk::treePathToString(path);
      if (at == "1:1") sibling([&] { change(shown, Change::SetFalse, "1:2"); });
      if (at == c.at && sibling.ran) opened([&] { change(shown, Change::SetFalse, "1"); });
    });
    Gtk::treeViewExpandRow(shown.view, Gtk::treePathNewFromString("1"), true);
    EXPECT_TRUE(sibling.ran && opened.ran);
    EXPECT_EQ(sibling.refused, Names{});
    EXPECT_EQ(opened.refused, c.refused);
  }
}

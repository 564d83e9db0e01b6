// Every change a tree store takes, made by the program's handler of the
// store's "row-has-child-toggled" connected before a listener was given the
// store, for each listener that then has yet to be told of the row: a tree
// view (its rows expanded), an icon view, a combo box, a filter or a sort
// model a tree view shows, and a filter over a sort model or a sort model
// over a filter a tree view shows. The store holds three rows, "b", "d" and
// "f"; the second is told as it is given its first child, or as its one
// child is taken out. The handler's change names the store's rows by their
// index at the top level.
//
// Each case was run in C, the same program step for step (the window shown
// and drawn, the models walked, the child put in or taken out, the change
// made from the handler, the window drawn again and the listener's model
// walked, then the store emptied row by row from the top, the window drawn
// and the model walked after each), under valgrind with GLib's slices from
// malloc. C broke on one change alone: the removal of the told row, with a
// row after it, before a tree view (its path then names that row, and the
// view reads the freed one: an invalid read as it is told). Every other case
// was clean throughout, GTK's messages aside: the listeners have heard of
// the child put in or taken out before the row is told, and a tree view, a
// filter and a sort model find the told row by its path.
//
// The same removal before a filter (alone, or under a sort model) is judged
// by a census of its own: levels of one, two, three and eight rows, each
// row of them told, at the top level and one level down, the filter shown
// in a tree view or not, walked or not, the view's rows expanded or not,
// its cursor on the told row or not. The filter finds the row that follows
// by the told path and asks the store, with the freed iterator it was told,
// whether the row has children where it holds that row with no level of its
// children and more than one reference on it: the row that becomes the
// first of a level a view shows (the filter keeps a reference of its own on
// each level's first row), or the one the view's cursor moves to from the
// told row. C broke there alone (1 invalid read as it is told); the library
// refuses those and takes the rest. A filter under a sort model walked,
// whose level of one row goes, breaks in C as the sort model is walked
// after, handler or not: that shape is not run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "HandlerChanges.hpp"
#include "../support/ListenerOrders.hpp"

namespace Orders = LumoTest::ListenerOrders;

namespace {

using namespace HandlerChanges;

// How the second row comes to be told.
enum class Toggle { ChildPutIn, LastChildTakenOut };

// A level of the census of the told row's removal: its rows, the place of
// the told row among them, whether they are the second top-level row's
// children, and how the listener stands: walked, shown in the window, the
// view's rows expanded, its cursor set on the told row. A listener not
// shown has no view: the filter, or the sort model over it, alone.
struct Level {
  int rows;
  int told;
  bool under;
  bool walked;
  bool shown;
  bool expanded;
  bool cursor;
};

struct Case {
  Listener listener;
  Change change;
  Toggle toggle;
  std::optional<Level> level;  // none: the told row the second of the top level's three
};

std::string nameOf(const Case& c) {
  std::string name = std::string(c.toggle == Toggle::ChildPutIn ? "the told row given a child, "
                                                                 : "the told row's one child taken out, ") +
                     nameOf(c.listener) + ", ";
  if (!c.level) return name + nameOf(c.change);
  const Level& l = *c.level;
  return name + "the told row removed, row " + std::to_string(l.told) + " of " + std::to_string(l.rows) +
         (l.under ? " under the second row" : " at the top level") + (l.walked ? ", walked" : "") +
         (l.shown ? ", shown" : ", no view") + (l.expanded ? ", expanded" : "") +
         (l.cursor ? ", the cursor on it" : "");
}

// The filter, or the sort model over it, that no view shows.
GtkTreeModel* unshownModel(Listener listener, GtkTreeModel* store) {
  GtkTreeModel* filter = gtk_tree_model_filter_new(store, nullptr);
  if (listener != Listener::SortOverFilter) return filter;
  GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(filter);
  g_object_unref(filter);
  return sort;
}

// The told row's level, filled: the top level's three rows, or under the
// second of them.
std::optional<Gtk::TreeIter> fillLevel(const Store& store, const Level& level) {
  std::optional<Gtk::TreeIter> parent;
  if (level.under) {
    parent = store.nth(1);
  } else {
    while (store.count() > 0) store.remove(store.nth(0));
  }
  for (int i = 0; i < level.rows; ++i) {
    Gtk::treeStoreInsertWithValues(*store.tree, parent, -1, {0}, {lb::toGValue(std::string("r"))});
  }
  return parent;
}

// The case through the library: what it refused (the operation's name, or
// "-"), the program going on as in C.
std::string run(const Case& c) {
  const Store store(LumoTest::EitherStore(true, {G_TYPE_STRING}));
  const Level level = c.level.value_or(Level{3, 1, false, true, true, true, false});
  const std::optional<Gtk::TreeIter> parent = c.level ? fillLevel(store, level) : std::nullopt;
  const auto toldRow = [&] { return std::get<1>(Gtk::treeModelIterNthChild(store.model(), parent, level.told)); };
  const auto childOfTold = [&] {
    Gtk::treeStoreInsertWithValues(*store.tree, toldRow(), -1, {0}, {lb::toGValue(std::string("c"))});
  };
  if (c.toggle == Toggle::LastChildTakenOut) childOfTold();
  std::string refused = "-";
  bool armed = false, done = false;
  Gtk::onTreeModelRowHasChildToggled(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& told) {
    if (!armed || done) return;
    done = true;
    try {
      if (c.level) store.remove(Gtk::treeIterCopy(told));
      else make(store, c.change);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  GtkTreeModel* walked = nullptr;
  GtkWidget* listener = level.shown ? listening(c.listener, store.c(), walked) : nullptr;
  if (!level.shown) walked = unshownModel(c.listener, store.c());
  if (c.listener != Listener::IconView && level.walked) walk(walked, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (level.shown) {
    gtk_container_add(GTK_CONTAINER(window), listener);
    gtk_widget_show_all(window);
  }
  if (GTK_IS_TREE_VIEW(listener) && level.expanded) gtk_tree_view_expand_all(GTK_TREE_VIEW(listener));
  if (level.cursor) {
    GtkTreePath* path =
        level.under ? gtk_tree_path_new_from_indices(1, level.told, -1) : gtk_tree_path_new_from_indices(level.told, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(listener), path, nullptr, FALSE);
    gtk_tree_path_free(path);
  }
  Orders::turn();
  Orders::drawNow(window);
  armed = true;
  if (c.toggle == Toggle::ChildPutIn) {
    childOfTold();
  } else {
    store.remove(std::get<1>(Gtk::treeModelIterChildren(store.model(), toldRow())));
  }
  armed = false;
  readAgain(window, walked);
  emptyRead(store, window, walked);
  gtk_widget_destroy(window);
  if (!level.shown) g_object_unref(walked);
  Orders::turn();
  if (!done) return "the handler did not run";
  return refused;
}

}  // namespace

TEST(ToggledChanges, EveryChangeBeforeAListenerIsToldOfTheRowIsJudgedAsCDoes) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Listener listener : {Listener::TreeView, Listener::IconView, Listener::ComboBox, Listener::Filter,
                                  Listener::SortModel, Listener::FilterOverSort, Listener::SortOverFilter}) {
    for (int change = 0; change <= static_cast<int>(Change::Sort); ++change) {
      // The binding reorders no tree store's level.
      if (static_cast<Change>(change) == Change::Reorder) continue;
      for (const Toggle toggle : {Toggle::ChildPutIn, Toggle::LastChildTakenOut}) {
        cases.push_back({listener, static_cast<Change>(change), toggle, std::nullopt});
        const bool brokeInC = listener == Listener::TreeView && static_cast<Change>(change) == Change::RemoveSecond;
        expected.push_back(brokeInC ? operationOf(Change::RemoveSecond, true) : "-");
      }
    }
  }
  // The census of the told row's removal before a filter, alone and under
  // a sort model: C broke where a row followed the told one, in a level a
  // view shows, and it was the level's first or the view's cursor was on it.
  for (const Listener listener : {Listener::Filter, Listener::SortOverFilter}) {
    for (const int rows : {1, 2, 3, 8}) {
      for (int told = 0; told < rows; ++told) {
        for (const bool under : {false, true}) {
          for (const Toggle toggle : {Toggle::ChildPutIn, Toggle::LastChildTakenOut}) {
            const Level levels[] = {{rows, told, under, false, false, false, false},
                                    {rows, told, under, true, false, false, false},
                                    {rows, told, under, false, true, false, false},
                                    {rows, told, under, true, true, true, false},
                                    {rows, told, under, true, true, true, true}};
            for (const Level& level : levels) {
              if (listener == Listener::SortOverFilter && under && rows == 1 && level.walked) continue;
              cases.push_back({listener, Change::RemoveSecond, toggle, level});
              const bool levelShown = level.shown && (!under || level.expanded);
              const bool brokeInC = told + 1 < rows && levelShown && (told == 0 || level.cursor);
              expected.push_back(brokeInC ? operationOf(Change::RemoveSecond, true) : "-");
            }
          }
        }
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

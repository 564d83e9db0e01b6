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
// filter and a sort model find the told row by its path. The library
// refuses that removal and takes every other change, but for the same
// removal before a filter (alone, or under a sort model): C is clean here,
// the told row the second of three, and breaks where it is the first of its
// level or the middle one of eight told as a filter made through the
// library is shown (JoinedListeners), which the judgement does not tell
// apart: it refuses them all.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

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

struct Case {
  Listener listener;
  Change change;
  Toggle toggle;
};

std::string nameOf(const Case& c) {
  return std::string(c.toggle == Toggle::ChildPutIn ? "the second row given a child, "
                                                    : "the second row's one child taken out, ") +
         nameOf(c.listener) + ", " + nameOf(c.change);
}

// The case through the library: what it refused (the operation's name, or
// "-"), the program going on as in C.
std::string run(const Case& c) {
  const Store store(LumoTest::EitherStore(true, {G_TYPE_STRING}));
  const auto childOfSecond = [&] {
    Gtk::treeStoreInsertWithValues(*store.tree, store.nth(1), -1, {0}, {lb::toGValue(std::string("c"))});
  };
  if (c.toggle == Toggle::LastChildTakenOut) childOfSecond();
  std::string refused = "-";
  bool armed = false, done = false;
  Gtk::onTreeModelRowHasChildToggled(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (!armed || done) return;
    done = true;
    try {
      make(store, c.change);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  GtkTreeModel* walked = nullptr;
  GtkWidget* listener = listening(c.listener, store.c(), walked);
  if (c.listener != Listener::IconView) walk(walked, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), listener);
  gtk_widget_show_all(window);
  if (GTK_IS_TREE_VIEW(listener)) gtk_tree_view_expand_all(GTK_TREE_VIEW(listener));
  Orders::turn();
  Orders::drawNow(window);
  armed = true;
  if (c.toggle == Toggle::ChildPutIn) {
    childOfSecond();
  } else {
    store.remove(std::get<1>(Gtk::treeModelIterChildren(store.model(), store.nth(1))));
  }
  armed = false;
  Orders::turn();
  Orders::drawNow(window);
  walk(walked, nullptr);
  while (store.count() > 0) {
    store.remove(store.nth(0));
    Orders::turn();
    Orders::drawNow(window);
    walk(walked, nullptr);
  }
  gtk_widget_destroy(window);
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
        cases.push_back({listener, static_cast<Change>(change), toggle});
        const bool toldRemoved = static_cast<Change>(change) == Change::RemoveSecond;
        const bool brokeInC = listener == Listener::TreeView && toldRemoved;
        const bool refusedAsAnother = (listener == Listener::Filter || listener == Listener::SortOverFilter) && toldRemoved;
        expected.push_back(brokeInC || refusedAsAnother ? operationOf(Change::RemoveSecond, true) : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

// Every change a store takes, made by the program's handler of the store's
// "rows-reordered" (a builder's, connected through the binding: the binding
// connects none of that signal itself) connected before a listener was
// given the store, for each listener that then has yet to hear of the new
// order: a tree view, an icon view, a combo box, a filter or a sort model a
// tree view shows, and a filter over a sort model or a sort model over a
// filter a tree view shows. The store holds three rows, "b", "d" and "f";
// it is reordered by a sort (descending, by the text), by a write of the
// text of a store sorted by it (the first row's, which moves it last), by
// a swap of its ends, by a move of its first row last or of its last row
// first, or by a reordering (every row reversed). The handler's change
// names the store's rows by their index as it sees them, reordered.
//
// Each case was run in C, the same program step for step (the window shown
// and drawn, the models walked, the store reordered, the change made from
// the handler, the window drawn again and the listener's model walked,
// then the store emptied row by row from the top, the window drawn and the
// model walked after each), under valgrind with GLib's slices from malloc,
// the cases of one store, listener and reordering in a process until one
// broke, which ended it: the table holds what C did, 'B' where it broke (a
// read of freed memory, an abort, a crash) by the walk, 'E' where it was
// clean there and broke as the store was emptied, '.' where it was clean
// throughout, GTK's messages aside; 'L' where C broke as the store was
// emptied and the judgement cannot tell (a sort or a write that moves its
// row reorders the rows by GTK's comparison of them): taken, the program
// going on here until the walk, as C did cleanly. The library refuses
// where C broke, 'B' or 'E', and takes every other case.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "HandlerChanges.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
namespace Orders = LumoTest::ListenerOrders;

namespace {

using namespace HandlerChanges;

// How the store is reordered, as the table's columns run.
enum class Reordering { Sort, SortedWrite, Swap, MoveBefore, MoveAfter, Reorder };
constexpr Reordering reorderings[] = {Reordering::Sort,       Reordering::SortedWrite, Reordering::Swap,
                                      Reordering::MoveBefore, Reordering::MoveAfter,   Reordering::Reorder};

const char* nameOf(Reordering reordering) {
  static const char* const names[] = {"sorted",         "its sorted first row written", "its ends swapped",
                                      "its first moved last", "its last moved first",  "reversed"};
  return names[static_cast<int>(reordering)];
}

// The store of a builder's description, its "rows-reordered" handled by
// the builder's handler "onReordered", connected to run after GTK's
// listeners or not.
Gtk::Builder describedStore(bool tree, bool after) {
  std::string description = "<interface><object class=\"";
  description += tree ? "GtkTreeStore" : "GtkListStore";
  description += "\" id=\"store\"><columns><column type=\"gchararray\"/></columns>";
  description += "<signal name=\"rows-reordered\" handler=\"onReordered\"";
  if (after) description += " after=\"yes\"";
  description += "/></object></interface>";
  return Gtk::builderNewFromString(description, -1);
}

// The builder's store, of either kind.
Store builtStore(const Gtk::Builder& builder, bool tree) {
  if (tree) return Store(LumoTest::EitherStore(lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "store"))));
  return Store(LumoTest::EitherStore(lb::unsafeCastTo<Gtk::ListStore>(*Gtk::builderGetObject(builder, "store"))));
}

void reorder(const Store& store, Reordering reordering) {
  switch (reordering) {
    case Reordering::Sort: store.sortDescending(); return;
    case Reordering::SortedWrite: store.setText(store.nth(0), "z"); return;
    case Reordering::Swap: store.swap(store.nth(0), store.nth(2)); return;
    case Reordering::MoveBefore: store.moveBefore(store.nth(0)); return;
    case Reordering::MoveAfter: store.moveAfter(store.nth(2)); return;
    case Reordering::Reorder: store.reverse(); return;
  }
}

struct Case {
  bool tree;
  Listener listener;
  Change change;
  Reordering reordering;
  bool after = false;        // the handler connected with "after": every listener has heard
  bool stopsAtWalk = false;  // taken where C breaks as the store is emptied ('L')
};

std::string nameOf(const Case& c) {
  return std::string(c.tree ? "tree" : "list") + " store " + nameOf(c.reordering) + ", " + nameOf(c.listener) + ", " +
         nameOf(c.change) + (c.after ? ", the handler connected after" : "");
}

// The case through the library: what it refused (the operation's name, or
// "-"), the program going on as in C.
std::string run(const Case& c) {
  const Gtk::Builder builder = describedStore(c.tree, c.after);
  const Store store = builtStore(builder, c.tree);
  if (c.reordering == Reordering::SortedWrite) {
    if (store.list) Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeAscending);
    else Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeAscending);
  }
  std::string refused = "-";
  bool armed = false, done = false;
  Gtk::builderAddCallbackSymbol(builder, "onReordered", [&] {
    if (!armed || done) return;
    done = true;
    try {
      make(store, c.change);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  // Connected before the listener is given the store, as a program builds
  // its stores first.
  int data = 0;
  Gtk::builderConnectSignals(builder, &data);
  GtkTreeModel* walked = nullptr;
  GtkWidget* listener = listening(c.listener, store.c(), walked);
  if (c.listener != Listener::IconView) walk(walked, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), listener);
  gtk_widget_show_all(window);
  Orders::turn();
  Orders::drawNow(window);
  armed = true;
  reorder(store, c.reordering);
  armed = false;
  readAgain(window, walked);
  if (!c.stopsAtWalk) emptyRead(store, window, walked);
  gtk_widget_destroy(window);
  Orders::turn();
  if (!done) return "the handler did not run";
  return refused;
}

// A row of the table: for one store, listener and change, what C did with
// the store sorted, its sorted first row written, its ends swapped, its
// first moved last, its last moved first, and reversed: 'B' broke by the
// walk, 'E' as the store was emptied, '.' clean, 'L' as 'E' where the
// judgement cannot tell (taken).
struct Expected {
  bool tree;
  Listener listener;
  Change change;
  const char* brokeBy;
};

void expectAsC(const std::vector<Expected>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Expected& row : rows) {
    for (const Reordering reordering : reorderings) {
      // The binding reorders no tree store's level.
      if (row.tree && row.change == Change::Reorder) continue;
      const char brokeBy = row.brokeBy[static_cast<int>(reordering)];
      cases.push_back({row.tree, row.listener, row.change, reordering, false, brokeBy == 'L'});
      expected.push_back(brokeBy == 'B' || brokeBy == 'E' ? operationOf(row.change, row.tree) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

TEST(ReorderChanges, EveryChangeBeforeAListenerHasHeardOfTheNewOrderIsJudgedAsCDoes) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, TreeView, InsertAt0, "BBBBBB"},
      {false, TreeView, InsertAt1, "BBBBBB"},
      {false, TreeView, Append, "BBBBBB"},
      {false, TreeView, Prepend, "BBBBBB"},
      {false, TreeView, InsertBefore, "BBBBBB"},
      {false, TreeView, InsertAfter, "BBBBBB"},
      {false, TreeView, RemoveFirst, "BBBBBB"},
      {false, TreeView, RemoveSecond, "BBBBBB"},
      {false, TreeView, RemoveLast, "BBBBBB"},
      {false, TreeView, Clear, "......"},
      {false, TreeView, SetFirst, "......"},
      {false, TreeView, SetLast, "......"},
      {false, TreeView, Swap, "......"},
      {false, TreeView, MoveToEnd, "......"},
      {false, TreeView, MoveToTop, "......"},
      {false, TreeView, Reorder, "......"},
      {false, TreeView, Sort, "......"},
      {false, IconView, InsertAt0, "BBBBBB"},
      {false, IconView, InsertAt1, "BBBBBB"},
      {false, IconView, Append, "BBBBBB"},
      {false, IconView, Prepend, "BBBBBB"},
      {false, IconView, InsertBefore, "BBBBBB"},
      {false, IconView, InsertAfter, "BBBBBB"},
      {false, IconView, RemoveFirst, "BBBBBB"},
      {false, IconView, RemoveSecond, "BBBBBB"},
      {false, IconView, RemoveLast, "BBBBBB"},
      {false, IconView, Clear, "......"},
      {false, IconView, SetFirst, "......"},
      {false, IconView, SetLast, "......"},
      {false, IconView, Swap, "......"},
      {false, IconView, MoveToEnd, "......"},
      {false, IconView, MoveToTop, "......"},
      {false, IconView, Reorder, "......"},
      {false, IconView, Sort, "......"},
      {false, ComboBox, InsertAt0, "......"},
      {false, ComboBox, InsertAt1, "......"},
      {false, ComboBox, Append, "......"},
      {false, ComboBox, Prepend, "......"},
      {false, ComboBox, InsertBefore, "......"},
      {false, ComboBox, InsertAfter, "......"},
      {false, ComboBox, RemoveFirst, "......"},
      {false, ComboBox, RemoveSecond, "......"},
      {false, ComboBox, RemoveLast, ".B...."},
      {false, ComboBox, Clear, "......"},
      {false, ComboBox, SetFirst, "......"},
      {false, ComboBox, SetLast, "......"},
      {false, ComboBox, Swap, "......"},
      {false, ComboBox, MoveToEnd, "......"},
      {false, ComboBox, MoveToTop, "......"},
      {false, ComboBox, Reorder, "......"},
      {false, ComboBox, Sort, "......"},
      {false, Filter, InsertAt0, "BBBBBB"},
      {false, Filter, InsertAt1, "BBBBBB"},
      {false, Filter, Append, "BBBBBB"},
      {false, Filter, Prepend, "BBBBBB"},
      {false, Filter, InsertBefore, "BBBBBB"},
      {false, Filter, InsertAfter, "BBBBBB"},
      {false, Filter, RemoveFirst, "BBBBBB"},
      {false, Filter, RemoveSecond, "BBBBBB"},
      {false, Filter, RemoveLast, "BBBBBB"},
      {false, Filter, Clear, ".B...."},
      {false, Filter, SetFirst, ".L...."},
      {false, Filter, SetLast, "L....."},
      {false, Filter, Swap, "...EE."},
      {false, Filter, MoveToEnd, "..E..E"},
      {false, Filter, MoveToTop, "..E..E"},
      {false, Filter, Reorder, "...EE."},
      {false, Filter, Sort, ".L.LL."},
      {false, SortModel, InsertAt0, "BBBBBB"},
      {false, SortModel, InsertAt1, "BBBBBB"},
      {false, SortModel, Append, "BBBBBB"},
      {false, SortModel, Prepend, "BBBBBB"},
      {false, SortModel, InsertBefore, "BBBBBB"},
      {false, SortModel, InsertAfter, "BBBBBB"},
      {false, SortModel, RemoveFirst, "BBBBBB"},
      {false, SortModel, RemoveSecond, "BBBBBB"},
      {false, SortModel, RemoveLast, "BBBBBB"},
      {false, SortModel, Clear, ".B...."},
      {false, SortModel, SetFirst, ".L...."},
      {false, SortModel, SetLast, "L....."},
      {false, SortModel, Swap, "...EE."},
      {false, SortModel, MoveToEnd, "..E..E"},
      {false, SortModel, MoveToTop, "..E..E"},
      {false, SortModel, Reorder, "...EE."},
      {false, SortModel, Sort, ".L.LL."},
      {false, FilterOverSort, InsertAt0, "BBBBBB"},
      {false, FilterOverSort, InsertAt1, "BBBBBB"},
      {false, FilterOverSort, Append, "BBBBBB"},
      {false, FilterOverSort, Prepend, "BBBBBB"},
      {false, FilterOverSort, InsertBefore, "BBBBBB"},
      {false, FilterOverSort, InsertAfter, "BBBBBB"},
      {false, FilterOverSort, RemoveFirst, "BBBBBB"},
      {false, FilterOverSort, RemoveSecond, "BBBBBB"},
      {false, FilterOverSort, RemoveLast, "BBBBBB"},
      {false, FilterOverSort, Clear, ".B...."},
      {false, FilterOverSort, SetFirst, ".L...."},
      {false, FilterOverSort, SetLast, "L....."},
      {false, FilterOverSort, Swap, "...EE."},
      {false, FilterOverSort, MoveToEnd, "..E..E"},
      {false, FilterOverSort, MoveToTop, "..E..E"},
      {false, FilterOverSort, Reorder, "...EE."},
      {false, FilterOverSort, Sort, ".L.LL."},
      {false, SortOverFilter, InsertAt0, "BBBBBB"},
      {false, SortOverFilter, InsertAt1, "BBBBBB"},
      {false, SortOverFilter, Append, "BBBBBB"},
      {false, SortOverFilter, Prepend, "BBBBBB"},
      {false, SortOverFilter, InsertBefore, "BBBBBB"},
      {false, SortOverFilter, InsertAfter, "BBBBBB"},
      {false, SortOverFilter, RemoveFirst, "BBBBBB"},
      {false, SortOverFilter, RemoveSecond, "BBBBBB"},
      {false, SortOverFilter, RemoveLast, "BBBBBB"},
      {false, SortOverFilter, Clear, ".B...."},
      {false, SortOverFilter, SetFirst, ".L...."},
      {false, SortOverFilter, SetLast, "L....."},
      {false, SortOverFilter, Swap, "...EE."},
      {false, SortOverFilter, MoveToEnd, "..E..E"},
      {false, SortOverFilter, MoveToTop, "..E..E"},
      {false, SortOverFilter, Reorder, "...EE."},
      {false, SortOverFilter, Sort, ".L.LL."},
      {true, TreeView, InsertAt0, "BBBBBB"},
      {true, TreeView, InsertAt1, "BBBBBB"},
      {true, TreeView, Append, "BBBBBB"},
      {true, TreeView, Prepend, "BBBBBB"},
      {true, TreeView, InsertBefore, "BBBBBB"},
      {true, TreeView, InsertAfter, "BBBBBB"},
      {true, TreeView, RemoveFirst, "BBBBBB"},
      {true, TreeView, RemoveSecond, "BBBBBB"},
      {true, TreeView, RemoveLast, "BBBBBB"},
      {true, TreeView, Clear, "......"},
      {true, TreeView, SetFirst, "......"},
      {true, TreeView, SetLast, "......"},
      {true, TreeView, Swap, "......"},
      {true, TreeView, MoveToEnd, "......"},
      {true, TreeView, MoveToTop, "......"},
      {true, TreeView, Sort, "......"},
      {true, IconView, InsertAt0, "..BBBB"},
      {true, IconView, InsertAt1, "..BBBB"},
      {true, IconView, Append, "..BBBB"},
      {true, IconView, Prepend, "..BBBB"},
      {true, IconView, InsertBefore, "..BBBB"},
      {true, IconView, InsertAfter, "..BBBB"},
      {true, IconView, RemoveFirst, "..BBBB"},
      {true, IconView, RemoveSecond, "..BBBB"},
      {true, IconView, RemoveLast, ".BBBBB"},
      {true, IconView, Clear, "......"},
      {true, IconView, SetFirst, "......"},
      {true, IconView, SetLast, "......"},
      {true, IconView, Swap, "......"},
      {true, IconView, MoveToEnd, "......"},
      {true, IconView, MoveToTop, "......"},
      {true, IconView, Sort, "......"},
      {true, ComboBox, InsertAt0, "......"},
      {true, ComboBox, InsertAt1, "......"},
      {true, ComboBox, Append, "......"},
      {true, ComboBox, Prepend, "......"},
      {true, ComboBox, InsertBefore, "......"},
      {true, ComboBox, InsertAfter, "......"},
      {true, ComboBox, RemoveFirst, "......"},
      {true, ComboBox, RemoveSecond, "......"},
      {true, ComboBox, RemoveLast, ".B...."},
      {true, ComboBox, Clear, "......"},
      {true, ComboBox, SetFirst, "......"},
      {true, ComboBox, SetLast, "......"},
      {true, ComboBox, Swap, "......"},
      {true, ComboBox, MoveToEnd, "......"},
      {true, ComboBox, MoveToTop, "......"},
      {true, ComboBox, Sort, "......"},
      {true, Filter, InsertAt0, "BBBBBB"},
      {true, Filter, InsertAt1, "BBBBBB"},
      {true, Filter, Append, "BBBBBB"},
      {true, Filter, Prepend, "BBBBBB"},
      {true, Filter, InsertBefore, "BBBBBB"},
      {true, Filter, InsertAfter, "BBBBBB"},
      {true, Filter, RemoveFirst, "BBBBBB"},
      {true, Filter, RemoveSecond, "BBBBBB"},
      {true, Filter, RemoveLast, "BBBBBB"},
      {true, Filter, Clear, "......"},
      {true, Filter, SetFirst, ".L...."},
      {true, Filter, SetLast, "L....."},
      {true, Filter, Swap, ".E.EE."},
      {true, Filter, MoveToEnd, "..E..E"},
      {true, Filter, MoveToTop, "..E..E"},
      {true, Filter, Sort, ".L.LL."},
      {true, SortModel, InsertAt0, "BBBBBB"},
      {true, SortModel, InsertAt1, "BBBBBB"},
      {true, SortModel, Append, "BBBBBB"},
      {true, SortModel, Prepend, "BBBBBB"},
      {true, SortModel, InsertBefore, "BBBBBB"},
      {true, SortModel, InsertAfter, "BBBBBB"},
      {true, SortModel, RemoveFirst, "BBBBBB"},
      {true, SortModel, RemoveSecond, "BBBBBB"},
      {true, SortModel, RemoveLast, "BBBBBB"},
      {true, SortModel, Clear, "......"},
      {true, SortModel, SetFirst, ".L...."},
      {true, SortModel, SetLast, "L....."},
      {true, SortModel, Swap, ".E.EE."},
      {true, SortModel, MoveToEnd, "..E..E"},
      {true, SortModel, MoveToTop, "..E..E"},
      {true, SortModel, Sort, ".L.LL."},
      {true, FilterOverSort, InsertAt0, "BBBBBB"},
      {true, FilterOverSort, InsertAt1, "BBBBBB"},
      {true, FilterOverSort, Append, "BBBBBB"},
      {true, FilterOverSort, Prepend, "BBBBBB"},
      {true, FilterOverSort, InsertBefore, "BBBBBB"},
      {true, FilterOverSort, InsertAfter, "BBBBBB"},
      {true, FilterOverSort, RemoveFirst, "BBBBBB"},
      {true, FilterOverSort, RemoveSecond, "BBBBBB"},
      {true, FilterOverSort, RemoveLast, "BBBBBB"},
      {true, FilterOverSort, Clear, "......"},
      {true, FilterOverSort, SetFirst, ".L...."},
      {true, FilterOverSort, SetLast, "L....."},
      {true, FilterOverSort, Swap, ".E.EE."},
      {true, FilterOverSort, MoveToEnd, "..E..E"},
      {true, FilterOverSort, MoveToTop, "..E..E"},
      {true, FilterOverSort, Sort, ".L.LL."},
      {true, SortOverFilter, InsertAt0, "BBBBBB"},
      {true, SortOverFilter, InsertAt1, "BBBBBB"},
      {true, SortOverFilter, Append, "BBBBBB"},
      {true, SortOverFilter, Prepend, "BBBBBB"},
      {true, SortOverFilter, InsertBefore, "BBBBBB"},
      {true, SortOverFilter, InsertAfter, "BBBBBB"},
      {true, SortOverFilter, RemoveFirst, "BBBBBB"},
      {true, SortOverFilter, RemoveSecond, "BBBBBB"},
      {true, SortOverFilter, RemoveLast, "BBBBBB"},
      {true, SortOverFilter, Clear, "......"},
      {true, SortOverFilter, SetFirst, ".L...."},
      {true, SortOverFilter, SetLast, "L....."},
      {true, SortOverFilter, Swap, ".E.EE."},
      {true, SortOverFilter, MoveToEnd, "..E..E"},
      {true, SortOverFilter, MoveToTop, "..E..E"},
      {true, SortOverFilter, Sort, ".L.LL."},
  });
}

// Connected with "after", the handler runs once every listener has heard:
// C broke on none of the changes but the removal of the row a write of a
// sorted store moved, whichever the listener: the write goes on to tell
// the row changed, its path read from the freed row.
TEST(ReorderChanges, EveryChangeOnceTheListenersHaveHeardIsTakenButTheWrittenRowsRemoval) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const bool tree : {false, true}) {
    for (const Listener listener : {Listener::TreeView, Listener::IconView, Listener::ComboBox, Listener::Filter,
                                    Listener::SortModel, Listener::FilterOverSort, Listener::SortOverFilter}) {
      for (int change = 0; change <= static_cast<int>(Change::Sort); ++change) {
        if (tree && static_cast<Change>(change) == Change::Reorder) continue;
        for (const Reordering reordering : {Reordering::SortedWrite, Reordering::Swap, Reordering::MoveBefore}) {
          cases.push_back({tree, listener, static_cast<Change>(change), reordering, true});
          const bool written = reordering == Reordering::SortedWrite && static_cast<Change>(change) == Change::RemoveLast;
          expected.push_back(written ? operationOf(Change::RemoveLast, tree) : "-");
        }
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

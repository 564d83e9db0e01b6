// Every change a store takes, made by the program's handler of the store's
// "row-inserted" or "row-changed" connected before a listener was given the
// store (the order a program writes: the store, its handlers, then the
// views), for each listener that then has yet to hear of the new or written
// row: a tree view, an icon view, a combo box, a filter or a sort model a
// tree view shows, and a filter over a sort model or a sort model over a
// filter a tree view shows. The store holds three rows; the new row is
// appended, prepended or put in at 1 (the row written is the last, the
// first or the second), and the handler's change names the store's rows by
// their index as it sees them.
//
// Each case was run in C, the same program step for step (the window shown
// and drawn, the models walked, the row put in or written, the change made
// from the handler, the window drawn again and the listener's model walked,
// then the store emptied row by row, from the top in one run and from the
// end in another, the window drawn and the model walked after each), some
// tens to a process under valgrind, a case that broke ending its process:
// the table holds what C did, 'B' where it broke (a read of freed memory,
// an abort, a crash) by the walk, 'E' where it was clean there and broke as
// the store was emptied, '.' where it was clean throughout, GTK's messages
// aside. A filter or a sort model keeps each row's iterator with its index
// in the store: a row put in or taken out before it has heard of the new
// row (a swap, for a filter) leaves two of its rows at each other's index,
// or the new row one index past the store's, all live, which it reads
// cleanly as the view draws and the model is walked; the removal of either
// row, as a program goes on, leaves it the freed row, which it then reads
// (2 to 7 invalid reads, or a crash): 'E'. The library refuses where C
// broke, 'B' or 'E', and takes every other case, whose run goes on here as
// in C, the store emptied from the top.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "HandlerChanges.hpp"
#include "Wrapped.hpp"
#include "../support/EitherStore.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
namespace Orders = LumoTest::ListenerOrders;

namespace {

using HandlerChanges::Listener;
using HandlerChanges::listening;
using HandlerChanges::nameOf;
using HandlerChanges::walk;

// How the new row goes in among the store's three.
enum class NewRow { Appended, Prepended, InsertedAt1 };

// What the handler does, once, to the store of four rows (the new one
// among them).
enum class Change {
  InsertAt,   // a row with its text put in at `index` (4: after the last)
  RemoveAt,   // the row at `index`
  Clear,
  Swap,       // of the first and the last rows
  Sort,       // by the text, descending
  Set,        // the new row's text, through the iterator told
  SetFirst,   // the first row's text
  SetLast,    // the last row's text
  MoveToEnd,  // the first row moved before none
  MoveToTop,  // the last row moved after none
  Reorder     // every row reversed (a list store's)
};

// The handler's signal.
enum class Signal { Inserted, Changed };

struct Step {
  Change change;
  int index = 0;
};

std::string nameOf(Step step) {
  static const char* const changes[] = {"a row inserted at ", "the row removed at ", "the store cleared",
                                        "the first and last rows swapped", "the store sorted",
                                        "the new row's text set", "the first row's text set",
                                        "the last row's text set", "the first row moved to the end",
                                        "the last row moved to the top", "the rows reversed"};
  std::string name = changes[static_cast<int>(step.change)];
  if (step.change == Change::InsertAt || step.change == Change::RemoveAt) name += std::to_string(step.index);
  return name;
}

// The operation the library names as it refuses the step.
std::string operationOf(Change change, bool tree) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::InsertAt: return tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Change::RemoveAt: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::Swap: return store + "Swap";
    case Change::Sort: return "treeSortableSetSortColumnId";
    case Change::Set:
    case Change::SetFirst:
    case Change::SetLast: return store + "Set";
    case Change::MoveToEnd: return store + "MoveBefore";
    case Change::MoveToTop: return store + "MoveAfter";
    case Change::Reorder: return "listStoreReorder";
  }
  return "";
}

// A list or a tree store of three rows of a text, changed through the
// library.
struct Store : LumoTest::EitherStore {
  explicit Store(bool isTree) : EitherStore(isTree, {G_TYPE_STRING}) {
    for (const char* text : {"b", "d", "f"}) insertWithValues(-1, text);
  }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  void putIn(NewRow row) const {
    if (row == NewRow::Appended) return insertWithValues(-1, "x");
    const int at = row == NewRow::Prepended ? 0 : 1;
    if (list) Gtk::listStoreInsert(*list, at);
    else Gtk::treeStoreInsert(*tree, std::nullopt, at);
  }
  // The last, the first or the second row written, as `row` names them.
  void write(NewRow row) const {
    const Gtk::TreeIter written = nth(row == NewRow::Appended ? 2 : row == NewRow::Prepended ? 0 : 1);
    const lb::GValue text = lb::toGValue(std::string("e"));
    if (list) Gtk::listStoreSet(*list, written, {0}, {text});
    else Gtk::treeStoreSet(*tree, written, {0}, {text});
  }
};

void make(const Store& store, Step step, const Gtk::TreeIter& told) {
  const std::optional<Gtk::ListStore>& list = store.list;
  const std::optional<Gtk::TreeStore>& tree = store.tree;
  const int last = store.count() - 1;
  switch (step.change) {
    case Change::InsertAt: store.insertWithValues(step.index, "n"); return;
    case Change::RemoveAt: store.remove(store.nth(step.index)); return;
    case Change::Clear:
      if (list) Gtk::listStoreClear(*list);
      else Gtk::treeStoreClear(*tree);
      return;
    case Change::Swap:
      if (list) Gtk::listStoreSwap(*list, store.nth(0), store.nth(last));
      else Gtk::treeStoreSwap(*tree, store.nth(0), store.nth(last));
      return;
    case Change::Sort:
      if (list) Gtk::treeSortableSetSortColumnId(*list, 0, Gtk::SortTypeDescending);
      else Gtk::treeSortableSetSortColumnId(*tree, 0, Gtk::SortTypeDescending);
      return;
    case Change::Set:
    case Change::SetFirst:
    case Change::SetLast: {
      const lb::GValue text = lb::toGValue(std::string("s"));
      const Gtk::TreeIter row = step.change == Change::Set ? told : store.nth(step.change == Change::SetFirst ? 0 : last);
      if (list) Gtk::listStoreSet(*list, row, {0}, {text});
      else Gtk::treeStoreSet(*tree, row, {0}, {text});
      return;
    }
    case Change::MoveToEnd:
      if (list) Gtk::listStoreMoveBefore(*list, store.nth(0), std::nullopt);
      else Gtk::treeStoreMoveBefore(*tree, store.nth(0), std::nullopt);
      return;
    case Change::MoveToTop:
      if (list) Gtk::listStoreMoveAfter(*list, store.nth(last), std::nullopt);
      else Gtk::treeStoreMoveAfter(*tree, store.nth(last), std::nullopt);
      return;
    case Change::Reorder: {
      std::vector<std::int32_t> order;
      for (int i = last; i >= 0; --i) order.push_back(i);
      Gtk::listStoreReorder(*list, order);
      return;
    }
  }
}

struct Case {
  Signal signal;
  bool tree;
  Listener listener;
  Step step;
  NewRow newRow;
};

std::string nameOf(const Case& c) {
  static const char* const put[] = {"the new row appended", "the new row prepended", "the new row put in at 1"};
  static const char* const written[] = {"the last row written", "the first row written", "the second row written"};
  const char* const* rows = c.signal == Signal::Inserted ? put : written;
  return std::string(c.tree ? "tree" : "list") + " store, " + nameOf(c.listener) + ", " +
         rows[static_cast<int>(c.newRow)] + ", " + nameOf(c.step);
}

// The case through the library: what it refused (the operation's name, or
// "-"), the program going on as in C.
std::string run(const Case& c) {
  const Store store(c.tree);
  std::string refused = "-";
  bool done = false;
  const auto handler = [&](const Gtk::TreePath&, const Gtk::TreeIter& told) {
    if (done) return;
    done = true;
    try {
      make(store, c.step, told);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  };
  if (c.signal == Signal::Inserted) Gtk::onTreeModelRowInserted(store.model(), handler);
  else Gtk::onTreeModelRowChanged(store.model(), handler);
  GtkTreeModel* walked = nullptr;
  GtkWidget* listener = listening(c.listener, store.c(), walked);
  if (c.listener != Listener::IconView) walk(walked, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), listener);
  gtk_widget_show_all(window);
  Orders::turn();
  Orders::drawNow(window);
  if (c.signal == Signal::Inserted) store.putIn(c.newRow);
  else store.write(c.newRow);
  HandlerChanges::readAgain(window, walked);
  HandlerChanges::emptyRead(store, window, walked);
  gtk_widget_destroy(window);
  Orders::turn();
  return refused;
}

// A row of the table: for one store, listener and change, what C did with
// the new row appended, prepended and put in at 1 (the last, the first and
// the second row written): 'B' broke by the walk, 'E' as the store was
// emptied, '.' clean.
struct Expected {
  bool tree;
  Listener listener;
  Step step;
  const char* brokeAt;
};

void expectAsC(Signal signal, const std::vector<Expected>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Expected& row : rows) {
    for (const NewRow newRow : {NewRow::Appended, NewRow::Prepended, NewRow::InsertedAt1}) {
      cases.push_back({signal, row.tree, row.listener, row.step, newRow});
      expected.push_back(row.brokeAt[static_cast<int>(newRow)] == '.' ? "-" : operationOf(row.step.change, row.tree));
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

TEST(InsertionChanges, EveryChangeBeforeAListenerHasHeardOfTheNewRowIsJudgedAsCDoes) {
  using enum Listener;
  using enum Change;
  expectAsC(Signal::Inserted, {
      {false, TreeView, {InsertAt, 0}, "..."},
      {false, TreeView, {InsertAt, 1}, "..."},
      {false, TreeView, {InsertAt, 2}, "..."},
      {false, TreeView, {InsertAt, 3}, "..."},
      {false, TreeView, {InsertAt, 4}, "BBB"},
      {false, TreeView, {RemoveAt, 0}, "B.."},
      {false, TreeView, {RemoveAt, 1}, "B.."},
      {false, TreeView, {RemoveAt, 2}, "B.."},
      {false, TreeView, {RemoveAt, 3}, "..."},
      {false, TreeView, {Clear}, "..."},
      {false, TreeView, {Swap}, "..."},
      {false, TreeView, {Sort}, "..."},
      {false, TreeView, {Set}, "..."},
      {false, TreeView, {SetFirst}, "..."},
      {false, TreeView, {SetLast}, "..."},
      {false, TreeView, {MoveToEnd}, "..."},
      {false, TreeView, {MoveToTop}, "..."},
      {false, TreeView, {Reorder}, "..."},
      {false, IconView, {InsertAt, 0}, "..."},
      {false, IconView, {InsertAt, 1}, "..."},
      {false, IconView, {InsertAt, 2}, "..."},
      {false, IconView, {InsertAt, 3}, "..."},
      {false, IconView, {InsertAt, 4}, "BBB"},
      {false, IconView, {RemoveAt, 0}, "B.."},
      {false, IconView, {RemoveAt, 1}, "B.."},
      {false, IconView, {RemoveAt, 2}, "B.."},
      {false, IconView, {RemoveAt, 3}, "BBB"},
      {false, IconView, {Clear}, "BBB"},
      {false, IconView, {Swap}, "BBB"},
      {false, IconView, {Sort}, "BBB"},
      {false, IconView, {Set}, "..."},
      {false, IconView, {SetFirst}, "..."},
      {false, IconView, {SetLast}, "..."},
      {false, IconView, {MoveToEnd}, "BBB"},
      {false, IconView, {MoveToTop}, "BBB"},
      {false, IconView, {Reorder}, "BBB"},
      {false, ComboBox, {InsertAt, 0}, "..."},
      {false, ComboBox, {InsertAt, 1}, "..."},
      {false, ComboBox, {InsertAt, 2}, "..."},
      {false, ComboBox, {InsertAt, 3}, "..."},
      {false, ComboBox, {InsertAt, 4}, "..."},
      {false, ComboBox, {RemoveAt, 0}, ".B."},
      {false, ComboBox, {RemoveAt, 1}, "..B"},
      {false, ComboBox, {RemoveAt, 2}, "..."},
      {false, ComboBox, {RemoveAt, 3}, "B.."},
      {false, ComboBox, {Clear}, "..."},
      {false, ComboBox, {Swap}, "..."},
      {false, ComboBox, {Sort}, "..."},
      {false, ComboBox, {Set}, "..."},
      {false, ComboBox, {SetFirst}, "..."},
      {false, ComboBox, {SetLast}, "..."},
      {false, ComboBox, {MoveToEnd}, "..."},
      {false, ComboBox, {MoveToTop}, "..."},
      {false, ComboBox, {Reorder}, "..."},
      {false, Filter, {InsertAt, 0}, "EEE"},
      {false, Filter, {InsertAt, 1}, "EEE"},
      {false, Filter, {InsertAt, 2}, "EEE"},
      {false, Filter, {InsertAt, 3}, "EEE"},
      {false, Filter, {InsertAt, 4}, "EEE"},
      {false, Filter, {RemoveAt, 0}, "EBE"},
      {false, Filter, {RemoveAt, 1}, "EBB"},
      {false, Filter, {RemoveAt, 2}, "EBB"},
      {false, Filter, {RemoveAt, 3}, "BBB"},
      {false, Filter, {Clear}, "..."},
      {false, Filter, {Swap}, "EEE"},
      {false, Filter, {Sort}, "EEE"},
      {false, Filter, {Set}, "E.."},
      {false, Filter, {SetFirst}, "..."},
      {false, Filter, {SetLast}, "EEE"},
      {false, Filter, {MoveToEnd}, "EEE"},
      {false, Filter, {MoveToTop}, "EEE"},
      {false, Filter, {Reorder}, "EEE"},
      {false, SortModel, {InsertAt, 0}, "EEE"},
      {false, SortModel, {InsertAt, 1}, "EEE"},
      {false, SortModel, {InsertAt, 2}, "EEE"},
      {false, SortModel, {InsertAt, 3}, "EEE"},
      {false, SortModel, {InsertAt, 4}, "EEE"},
      {false, SortModel, {RemoveAt, 0}, "EBE"},
      {false, SortModel, {RemoveAt, 1}, "EBB"},
      {false, SortModel, {RemoveAt, 2}, "EBB"},
      {false, SortModel, {RemoveAt, 3}, "BBB"},
      {false, SortModel, {Clear}, "..."},
      {false, SortModel, {Swap}, "BBB"},
      {false, SortModel, {Sort}, "BBB"},
      {false, SortModel, {Set}, "..."},
      {false, SortModel, {SetFirst}, "..."},
      {false, SortModel, {SetLast}, "..."},
      {false, SortModel, {MoveToEnd}, "BBB"},
      {false, SortModel, {MoveToTop}, "BBB"},
      {false, SortModel, {Reorder}, "BBB"},
      {false, FilterOverSort, {InsertAt, 0}, "EEE"},
      {false, FilterOverSort, {InsertAt, 1}, "EEE"},
      {false, FilterOverSort, {InsertAt, 2}, "EEE"},
      {false, FilterOverSort, {InsertAt, 3}, "EEE"},
      {false, FilterOverSort, {InsertAt, 4}, "EEE"},
      {false, FilterOverSort, {RemoveAt, 0}, "EBE"},
      {false, FilterOverSort, {RemoveAt, 1}, "EBB"},
      {false, FilterOverSort, {RemoveAt, 2}, "EBB"},
      {false, FilterOverSort, {RemoveAt, 3}, "BBB"},
      {false, FilterOverSort, {Clear}, "..."},
      {false, FilterOverSort, {Swap}, "BBB"},
      {false, FilterOverSort, {Sort}, "BBB"},
      {false, FilterOverSort, {Set}, "..."},
      {false, FilterOverSort, {SetFirst}, "..."},
      {false, FilterOverSort, {SetLast}, "..."},
      {false, FilterOverSort, {MoveToEnd}, "BBB"},
      {false, FilterOverSort, {MoveToTop}, "BBB"},
      {false, FilterOverSort, {Reorder}, "BBB"},
      {false, SortOverFilter, {InsertAt, 0}, "EEE"},
      {false, SortOverFilter, {InsertAt, 1}, "EEE"},
      {false, SortOverFilter, {InsertAt, 2}, "EEE"},
      {false, SortOverFilter, {InsertAt, 3}, "EEE"},
      {false, SortOverFilter, {InsertAt, 4}, "EEE"},
      {false, SortOverFilter, {RemoveAt, 0}, "EBE"},
      {false, SortOverFilter, {RemoveAt, 1}, "EBB"},
      {false, SortOverFilter, {RemoveAt, 2}, "EBB"},
      {false, SortOverFilter, {RemoveAt, 3}, "BBB"},
      {false, SortOverFilter, {Clear}, "..."},
      {false, SortOverFilter, {Swap}, "EEE"},
      {false, SortOverFilter, {Sort}, "EEE"},
      {false, SortOverFilter, {Set}, "E.."},
      {false, SortOverFilter, {SetFirst}, "..."},
      {false, SortOverFilter, {SetLast}, "EEE"},
      {false, SortOverFilter, {MoveToEnd}, "EEE"},
      {false, SortOverFilter, {MoveToTop}, "EEE"},
      {false, SortOverFilter, {Reorder}, "EEE"},
      {true, TreeView, {InsertAt, 0}, "..."},
      {true, TreeView, {InsertAt, 1}, "..."},
      {true, TreeView, {InsertAt, 2}, "..."},
      {true, TreeView, {InsertAt, 3}, "..."},
      {true, TreeView, {InsertAt, 4}, "BBB"},
      {true, TreeView, {RemoveAt, 0}, "B.."},
      {true, TreeView, {RemoveAt, 1}, "B.."},
      {true, TreeView, {RemoveAt, 2}, "B.."},
      {true, TreeView, {RemoveAt, 3}, "..."},
      {true, TreeView, {Clear}, "..."},
      {true, TreeView, {Swap}, "..."},
      {true, TreeView, {Sort}, "..."},
      {true, TreeView, {Set}, "..."},
      {true, TreeView, {SetFirst}, "..."},
      {true, TreeView, {SetLast}, "..."},
      {true, TreeView, {MoveToEnd}, "..."},
      {true, TreeView, {MoveToTop}, "..."},
      {true, IconView, {InsertAt, 0}, "..."},
      {true, IconView, {InsertAt, 1}, "..."},
      {true, IconView, {InsertAt, 2}, "..."},
      {true, IconView, {InsertAt, 3}, "..."},
      {true, IconView, {InsertAt, 4}, "BBB"},
      {true, IconView, {RemoveAt, 0}, "B.."},
      {true, IconView, {RemoveAt, 1}, "B.."},
      {true, IconView, {RemoveAt, 2}, "B.."},
      {true, IconView, {RemoveAt, 3}, "BBB"},
      {true, IconView, {Clear}, "BBB"},
      {true, IconView, {Swap}, "BBB"},
      {true, IconView, {Sort}, "..."},
      {true, IconView, {Set}, "..."},
      {true, IconView, {SetFirst}, "..."},
      {true, IconView, {SetLast}, "..."},
      {true, IconView, {MoveToEnd}, "BBB"},
      {true, IconView, {MoveToTop}, "BBB"},
      {true, ComboBox, {InsertAt, 0}, "..."},
      {true, ComboBox, {InsertAt, 1}, "..."},
      {true, ComboBox, {InsertAt, 2}, "..."},
      {true, ComboBox, {InsertAt, 3}, "..."},
      {true, ComboBox, {InsertAt, 4}, "..."},
      {true, ComboBox, {RemoveAt, 0}, ".B."},
      {true, ComboBox, {RemoveAt, 1}, "..B"},
      {true, ComboBox, {RemoveAt, 2}, "..."},
      {true, ComboBox, {RemoveAt, 3}, "B.."},
      {true, ComboBox, {Clear}, "..."},
      {true, ComboBox, {Swap}, "..."},
      {true, ComboBox, {Sort}, "..."},
      {true, ComboBox, {Set}, "..."},
      {true, ComboBox, {SetFirst}, "..."},
      {true, ComboBox, {SetLast}, "..."},
      {true, ComboBox, {MoveToEnd}, "..."},
      {true, ComboBox, {MoveToTop}, "..."},
      {true, Filter, {InsertAt, 0}, "EEE"},
      {true, Filter, {InsertAt, 1}, "EEE"},
      {true, Filter, {InsertAt, 2}, "EEE"},
      {true, Filter, {InsertAt, 3}, "EEE"},
      {true, Filter, {InsertAt, 4}, "EEE"},
      {true, Filter, {RemoveAt, 0}, "EBE"},
      {true, Filter, {RemoveAt, 1}, "EBB"},
      {true, Filter, {RemoveAt, 2}, "EBB"},
      {true, Filter, {RemoveAt, 3}, "BBB"},
      {true, Filter, {Clear}, "..."},
      {true, Filter, {Swap}, "EEE"},
      {true, Filter, {Sort}, "EEE"},
      {true, Filter, {Set}, "E.."},
      {true, Filter, {SetFirst}, "..."},
      {true, Filter, {SetLast}, "EEE"},
      {true, Filter, {MoveToEnd}, "EEE"},
      {true, Filter, {MoveToTop}, "EEE"},
      {true, SortModel, {InsertAt, 0}, "EEE"},
      {true, SortModel, {InsertAt, 1}, "EEE"},
      {true, SortModel, {InsertAt, 2}, "EEE"},
      {true, SortModel, {InsertAt, 3}, "EEE"},
      {true, SortModel, {InsertAt, 4}, "EEE"},
      {true, SortModel, {RemoveAt, 0}, "EBE"},
      {true, SortModel, {RemoveAt, 1}, "EBB"},
      {true, SortModel, {RemoveAt, 2}, "EBB"},
      {true, SortModel, {RemoveAt, 3}, "BBB"},
      {true, SortModel, {Clear}, "..."},
      {true, SortModel, {Swap}, "BBB"},
      {true, SortModel, {Sort}, "BBB"},
      {true, SortModel, {Set}, "..."},
      {true, SortModel, {SetFirst}, "..."},
      {true, SortModel, {SetLast}, "..."},
      {true, SortModel, {MoveToEnd}, "BBB"},
      {true, SortModel, {MoveToTop}, "BBB"},
      {true, FilterOverSort, {InsertAt, 0}, "EEE"},
      {true, FilterOverSort, {InsertAt, 1}, "EEE"},
      {true, FilterOverSort, {InsertAt, 2}, "EEE"},
      {true, FilterOverSort, {InsertAt, 3}, "EEE"},
      {true, FilterOverSort, {InsertAt, 4}, "EEE"},
      {true, FilterOverSort, {RemoveAt, 0}, "EBE"},
      {true, FilterOverSort, {RemoveAt, 1}, "EBB"},
      {true, FilterOverSort, {RemoveAt, 2}, "EBB"},
      {true, FilterOverSort, {RemoveAt, 3}, "BBB"},
      {true, FilterOverSort, {Clear}, "..."},
      {true, FilterOverSort, {Swap}, "BBB"},
      {true, FilterOverSort, {Sort}, "BBB"},
      {true, FilterOverSort, {Set}, "..."},
      {true, FilterOverSort, {SetFirst}, "..."},
      {true, FilterOverSort, {SetLast}, "..."},
      {true, FilterOverSort, {MoveToEnd}, "BBB"},
      {true, FilterOverSort, {MoveToTop}, "BBB"},
      {true, SortOverFilter, {InsertAt, 0}, "EEE"},
      {true, SortOverFilter, {InsertAt, 1}, "EEE"},
      {true, SortOverFilter, {InsertAt, 2}, "EEE"},
      {true, SortOverFilter, {InsertAt, 3}, "EEE"},
      {true, SortOverFilter, {InsertAt, 4}, "EEE"},
      {true, SortOverFilter, {RemoveAt, 0}, "EBE"},
      {true, SortOverFilter, {RemoveAt, 1}, "EBB"},
      {true, SortOverFilter, {RemoveAt, 2}, "EBB"},
      {true, SortOverFilter, {RemoveAt, 3}, "BBB"},
      {true, SortOverFilter, {Clear}, "..."},
      {true, SortOverFilter, {Swap}, "EEE"},
      {true, SortOverFilter, {Sort}, "EEE"},
      {true, SortOverFilter, {Set}, "E.."},
      {true, SortOverFilter, {SetFirst}, "..."},
      {true, SortOverFilter, {SetLast}, "EEE"},
      {true, SortOverFilter, {MoveToEnd}, "EEE"},
      {true, SortOverFilter, {MoveToTop}, "EEE"},
  });
}

TEST(WrittenRowChanges, EveryChangeBeforeAListenerIsToldOfTheWrittenRowIsJudgedAsCDoes) {
  using enum Listener;
  using enum Change;
  expectAsC(Signal::Changed, {
      {false, TreeView, {InsertAt, 0}, "..."},
      {false, TreeView, {InsertAt, 1}, "..."},
      {false, TreeView, {InsertAt, 2}, "..."},
      {false, TreeView, {InsertAt, 3}, "..."},
      {false, TreeView, {RemoveAt, 0}, "..."},
      {false, TreeView, {RemoveAt, 1}, "..."},
      {false, TreeView, {RemoveAt, 2}, "..."},
      {false, TreeView, {Clear}, "..."},
      {false, TreeView, {Swap}, "..."},
      {false, TreeView, {Sort}, "..."},
      {false, TreeView, {Set}, "..."},
      {false, TreeView, {MoveToEnd}, "..."},
      {false, TreeView, {MoveToTop}, "..."},
      {false, TreeView, {Reorder}, "..."},
      {false, IconView, {InsertAt, 0}, "..."},
      {false, IconView, {InsertAt, 1}, "..."},
      {false, IconView, {InsertAt, 2}, "..."},
      {false, IconView, {InsertAt, 3}, "..."},
      {false, IconView, {RemoveAt, 0}, "..."},
      {false, IconView, {RemoveAt, 1}, "..."},
      {false, IconView, {RemoveAt, 2}, "..."},
      {false, IconView, {Clear}, "..."},
      {false, IconView, {Swap}, "..."},
      {false, IconView, {Sort}, "..."},
      {false, IconView, {Set}, "..."},
      {false, IconView, {MoveToEnd}, "..."},
      {false, IconView, {MoveToTop}, "..."},
      {false, IconView, {Reorder}, "..."},
      {false, ComboBox, {InsertAt, 0}, "..."},
      {false, ComboBox, {InsertAt, 1}, "..."},
      {false, ComboBox, {InsertAt, 2}, "..."},
      {false, ComboBox, {InsertAt, 3}, "..."},
      {false, ComboBox, {RemoveAt, 0}, "..."},
      {false, ComboBox, {RemoveAt, 1}, "..."},
      {false, ComboBox, {RemoveAt, 2}, "..."},
      {false, ComboBox, {Clear}, "..."},
      {false, ComboBox, {Swap}, "..."},
      {false, ComboBox, {Sort}, "..."},
      {false, ComboBox, {Set}, "..."},
      {false, ComboBox, {MoveToEnd}, "..."},
      {false, ComboBox, {MoveToTop}, "..."},
      {false, ComboBox, {Reorder}, "..."},
      {false, Filter, {InsertAt, 0}, "..."},
      {false, Filter, {InsertAt, 1}, "..."},
      {false, Filter, {InsertAt, 2}, "..."},
      {false, Filter, {InsertAt, 3}, "..."},
      {false, Filter, {RemoveAt, 0}, "..."},
      {false, Filter, {RemoveAt, 1}, "..."},
      {false, Filter, {RemoveAt, 2}, "..."},
      {false, Filter, {Clear}, "..."},
      {false, Filter, {Swap}, "..."},
      {false, Filter, {Sort}, "..."},
      {false, Filter, {Set}, "..."},
      {false, Filter, {MoveToEnd}, "..."},
      {false, Filter, {MoveToTop}, "..."},
      {false, Filter, {Reorder}, "..."},
      {false, SortModel, {InsertAt, 0}, "..."},
      {false, SortModel, {InsertAt, 1}, "..."},
      {false, SortModel, {InsertAt, 2}, "..."},
      {false, SortModel, {InsertAt, 3}, "..."},
      {false, SortModel, {RemoveAt, 0}, "..."},
      {false, SortModel, {RemoveAt, 1}, "..."},
      {false, SortModel, {RemoveAt, 2}, "..."},
      {false, SortModel, {Clear}, "..."},
      {false, SortModel, {Swap}, "..."},
      {false, SortModel, {Sort}, "..."},
      {false, SortModel, {Set}, "..."},
      {false, SortModel, {MoveToEnd}, "..."},
      {false, SortModel, {MoveToTop}, "..."},
      {false, SortModel, {Reorder}, "..."},
      {false, FilterOverSort, {InsertAt, 0}, "..."},
      {false, FilterOverSort, {InsertAt, 1}, "..."},
      {false, FilterOverSort, {InsertAt, 2}, "..."},
      {false, FilterOverSort, {InsertAt, 3}, "..."},
      {false, FilterOverSort, {RemoveAt, 0}, "..."},
      {false, FilterOverSort, {RemoveAt, 1}, "..."},
      {false, FilterOverSort, {RemoveAt, 2}, "..."},
      {false, FilterOverSort, {Clear}, "..."},
      {false, FilterOverSort, {Swap}, "..."},
      {false, FilterOverSort, {Sort}, "..."},
      {false, FilterOverSort, {Set}, "..."},
      {false, FilterOverSort, {MoveToEnd}, "..."},
      {false, FilterOverSort, {MoveToTop}, "..."},
      {false, FilterOverSort, {Reorder}, "..."},
      {false, SortOverFilter, {InsertAt, 0}, "..."},
      {false, SortOverFilter, {InsertAt, 1}, "..."},
      {false, SortOverFilter, {InsertAt, 2}, "..."},
      {false, SortOverFilter, {InsertAt, 3}, "..."},
      {false, SortOverFilter, {RemoveAt, 0}, "..."},
      {false, SortOverFilter, {RemoveAt, 1}, "..."},
      {false, SortOverFilter, {RemoveAt, 2}, "..."},
      {false, SortOverFilter, {Clear}, "..."},
      {false, SortOverFilter, {Swap}, "..."},
      {false, SortOverFilter, {Sort}, "..."},
      {false, SortOverFilter, {Set}, "..."},
      {false, SortOverFilter, {MoveToEnd}, "..."},
      {false, SortOverFilter, {MoveToTop}, "..."},
      {false, SortOverFilter, {Reorder}, "..."},
      {true, TreeView, {InsertAt, 0}, "..."},
      {true, TreeView, {InsertAt, 1}, "..."},
      {true, TreeView, {InsertAt, 2}, "..."},
      {true, TreeView, {InsertAt, 3}, "..."},
      {true, TreeView, {RemoveAt, 0}, "..."},
      {true, TreeView, {RemoveAt, 1}, "..."},
      {true, TreeView, {RemoveAt, 2}, "..."},
      {true, TreeView, {Clear}, "..."},
      {true, TreeView, {Swap}, "..."},
      {true, TreeView, {Sort}, "..."},
      {true, TreeView, {Set}, "..."},
      {true, TreeView, {MoveToEnd}, "..."},
      {true, TreeView, {MoveToTop}, "..."},
      {true, IconView, {InsertAt, 0}, "..."},
      {true, IconView, {InsertAt, 1}, "..."},
      {true, IconView, {InsertAt, 2}, "..."},
      {true, IconView, {InsertAt, 3}, "..."},
      {true, IconView, {RemoveAt, 0}, "..."},
      {true, IconView, {RemoveAt, 1}, "..."},
      {true, IconView, {RemoveAt, 2}, "..."},
      {true, IconView, {Clear}, "..."},
      {true, IconView, {Swap}, "..."},
      {true, IconView, {Sort}, "..."},
      {true, IconView, {Set}, "..."},
      {true, IconView, {MoveToEnd}, "..."},
      {true, IconView, {MoveToTop}, "..."},
      {true, ComboBox, {InsertAt, 0}, "..."},
      {true, ComboBox, {InsertAt, 1}, "..."},
      {true, ComboBox, {InsertAt, 2}, "..."},
      {true, ComboBox, {InsertAt, 3}, "..."},
      {true, ComboBox, {RemoveAt, 0}, "..."},
      {true, ComboBox, {RemoveAt, 1}, "..."},
      {true, ComboBox, {RemoveAt, 2}, "..."},
      {true, ComboBox, {Clear}, "..."},
      {true, ComboBox, {Swap}, "..."},
      {true, ComboBox, {Sort}, "..."},
      {true, ComboBox, {Set}, "..."},
      {true, ComboBox, {MoveToEnd}, "..."},
      {true, ComboBox, {MoveToTop}, "..."},
      {true, Filter, {InsertAt, 0}, "..."},
      {true, Filter, {InsertAt, 1}, "..."},
      {true, Filter, {InsertAt, 2}, "..."},
      {true, Filter, {InsertAt, 3}, "..."},
      {true, Filter, {RemoveAt, 0}, ".B."},
      {true, Filter, {RemoveAt, 1}, "..B"},
      {true, Filter, {RemoveAt, 2}, "..."},
      {true, Filter, {Clear}, "..."},
      {true, Filter, {Swap}, "..."},
      {true, Filter, {Sort}, "..."},
      {true, Filter, {Set}, "..."},
      {true, Filter, {MoveToEnd}, "..."},
      {true, Filter, {MoveToTop}, "..."},
      {true, SortModel, {InsertAt, 0}, "..."},
      {true, SortModel, {InsertAt, 1}, "..."},
      {true, SortModel, {InsertAt, 2}, "..."},
      {true, SortModel, {InsertAt, 3}, "..."},
      {true, SortModel, {RemoveAt, 0}, "..."},
      {true, SortModel, {RemoveAt, 1}, "..."},
      {true, SortModel, {RemoveAt, 2}, "..."},
      {true, SortModel, {Clear}, "..."},
      {true, SortModel, {Swap}, "..."},
      {true, SortModel, {Sort}, "..."},
      {true, SortModel, {Set}, "..."},
      {true, SortModel, {MoveToEnd}, "..."},
      {true, SortModel, {MoveToTop}, "..."},
      {true, FilterOverSort, {InsertAt, 0}, "..."},
      {true, FilterOverSort, {InsertAt, 1}, "..."},
      {true, FilterOverSort, {InsertAt, 2}, "..."},
      {true, FilterOverSort, {InsertAt, 3}, "..."},
      {true, FilterOverSort, {RemoveAt, 0}, "..."},
      {true, FilterOverSort, {RemoveAt, 1}, "..."},
      {true, FilterOverSort, {RemoveAt, 2}, "..."},
      {true, FilterOverSort, {Clear}, "..."},
      {true, FilterOverSort, {Swap}, "..."},
      {true, FilterOverSort, {Sort}, "..."},
      {true, FilterOverSort, {Set}, "..."},
      {true, FilterOverSort, {MoveToEnd}, "..."},
      {true, FilterOverSort, {MoveToTop}, "..."},
      {true, SortOverFilter, {InsertAt, 0}, "..."},
      {true, SortOverFilter, {InsertAt, 1}, "..."},
      {true, SortOverFilter, {InsertAt, 2}, "..."},
      {true, SortOverFilter, {InsertAt, 3}, "..."},
      {true, SortOverFilter, {RemoveAt, 0}, ".B."},
      {true, SortOverFilter, {RemoveAt, 1}, "..B"},
      {true, SortOverFilter, {RemoveAt, 2}, "..."},
      {true, SortOverFilter, {Clear}, "..."},
      {true, SortOverFilter, {Swap}, "..."},
      {true, SortOverFilter, {Sort}, "..."},
      {true, SortOverFilter, {Set}, "..."},
      {true, SortOverFilter, {MoveToEnd}, "..."},
      {true, SortOverFilter, {MoveToTop}, "..."},

  });
}

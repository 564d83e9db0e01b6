// A store's rows moved, sorted or written from inside an icon view's walk of
// its selected items (iconViewSelectedForeach: "mark every selected item
// done"), below each chain of models the view may show: the store, the store
// sorted by its text, a sort model over it sorted by its text or not, and a
// filter over each of those. The view's items are its top-level rows in their
// order: a reordering it hears has it rebuild its list of items, freeing the
// list its walk steps along. Each case was run in C under valgrind, each in a
// process of its own (2 invalid reads where it broke); a case C breaks on is
// refused, every other taken. The cases run some tens to a child, each child
// starting GTK on a display connection of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "ShownWindow.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Chain {
  Store,
  SortedStore,
  SortModel,
  SortedSortModel,
  FilterOverStore,
  FilterOverSortedStore,
  FilterOverSortModel,
  FilterOverSortedSortModel
};
constexpr int chains = 8;

const char* nameOf(Chain chain) {
  static const char* const names[] = {"the store",
                                      "the store sorted",
                                      "a sort model",
                                      "a sort model sorted",
                                      "a filter over the store",
                                      "a filter over the store sorted",
                                      "a filter over a sort model",
                                      "a filter over a sort model sorted"};
  return names[static_cast<int>(chain)];
}

// The change the walk's function makes at the first selected item: the first
// and last rows swapped, the last moved before the first, the first after the
// last, the rows reversed (a list store's), the store sorted by its text
// descending, the first row's text written past every other (by the setter of
// one cell, or of several), written as it stands, its number written (one
// cell, or several), and a sort function given for the column the store
// sorts by now (its text; unsorted, for its text).
enum class Change {
  Swap,
  MoveBefore,
  MoveAfter,
  Reorder,
  SortColumn,
  SetText,
  SetTexts,
  SetSameText,
  SetNumber,
  SortFunction,
  SetNumbers
};
constexpr int changes = 11;

const char* nameOf(Change change) {
  static const char* const names[] = {"swap",           "move before",           "move after",
                                      "reorder",        "sort column set",       "sort text written (one cell)",
                                      "sort text written (cells)", "same text written", "number written (one cell)",
                                      "sort function given", "number written (cells)"};
  return names[static_cast<int>(change)];
}

struct Case {
  bool tree;
  Chain chain;
  Change change;
};

std::string nameOf(const Case& c) {
  return std::string(c.tree ? "tree store, " : "list store, ") + nameOf(c.chain) + ", " + nameOf(c.change);
}

std::string operationOf(const Case& c) {
  const std::string store = c.tree ? "treeStore" : "listStore";
  switch (c.change) {
    case Change::Swap: return store + "Swap";
    case Change::MoveBefore: return store + "MoveBefore";
    case Change::MoveAfter: return store + "MoveAfter";
    case Change::Reorder: return "listStoreReorder";
    case Change::SortColumn: return "treeSortableSetSortColumnId";
    case Change::SetText:
    case Change::SetSameText:
    case Change::SetNumber: return store + "SetValue";
    case Change::SetTexts:
    case Change::SetNumbers: return store + "Set";
    case Change::SortFunction: return "treeSortableSetSortFunc";
  }
  return "";
}

struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  Gtk::TreeSortable sortable() const { return list ? Gtk::TreeSortable(*list) : Gtk::TreeSortable(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(lb::unsafeManagedPtrGetPtr(model())); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  void set(const Gtk::TreeIter& row, int column, const lb::GValue& value, bool cells) const {
    if (cells && list) Gtk::listStoreSet(*list, row, {column}, {value});
    else if (cells) Gtk::treeStoreSet(*tree, row, {column}, {value});
    else if (list) Gtk::listStoreSetValue(*list, row, column, value);
    else Gtk::treeStoreSetValue(*tree, row, column, value);
  }
};

std::int32_t byTextDescending(const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
  const std::string x = lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, a, 0));
  const std::string y = lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, b, 0));
  return y.compare(x);
}

void make(const Store& store, Change change) {
  const int n = store.count();
  const Gtk::TreeIter first = store.nth(0), last = store.nth(n - 1);
  switch (change) {
    case Change::Swap:
      if (store.tree) Gtk::treeStoreSwap(*store.tree, first, last);
      else Gtk::listStoreSwap(*store.list, first, last);
      return;
    case Change::MoveBefore:
      if (store.tree) Gtk::treeStoreMoveBefore(*store.tree, last, first);
      else Gtk::listStoreMoveBefore(*store.list, last, first);
      return;
    case Change::MoveAfter:
      if (store.tree) Gtk::treeStoreMoveAfter(*store.tree, first, last);
      else Gtk::listStoreMoveAfter(*store.list, first, last);
      return;
    case Change::Reorder: {
      std::vector<std::int32_t> order;
      for (int i = n - 1; i >= 0; --i) order.push_back(i);
      Gtk::listStoreReorder(*store.list, order);
      return;
    }
    case Change::SortColumn: Gtk::treeSortableSetSortColumnId(store.sortable(), 0, Gtk::SortTypeDescending); return;
    case Change::SetText:
    case Change::SetTexts: store.set(first, 0, lb::toGValue(std::string("zzz")), change == Change::SetTexts); return;
    case Change::SetSameText: store.set(first, 0, Gtk::treeModelGetValue(store.model(), first, 0), false); return;
    case Change::SetNumber:
    case Change::SetNumbers: store.set(first, 1, lb::toGValue(42), change == Change::SetNumbers); return;
    case Change::SortFunction: {
      int column = 0;
      GtkSortType order;
      gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(store.c()), &column, &order);
      Gtk::treeSortableSetSortFunc(store.sortable(), column < 0 ? 0 : column, byTextDescending);
      return;
    }
  }
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The case through the library: what it refused (the operation's name, or
// "-"); the view and its models then used on.
std::string run(const Case& c) {
  Store store;
  if (c.tree) store.tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT});
  else store.list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_INT});
  int number = 0;
  for (const char* text : {"b", "d", "a", "c", "e"}) {
    const std::vector<lb::GValue> cells{lb::toGValue(std::string(text)), lb::toGValue(number++)};
    if (store.list) Gtk::listStoreInsertWithValuesv(*store.list, -1, {0, 1}, cells);
    else Gtk::treeStoreInsertWithValues(*store.tree, std::nullopt, -1, {0, 1}, cells);
  }
  const int base = static_cast<int>(c.chain) % 4;
  if (base == 1) Gtk::treeSortableSetSortColumnId(store.sortable(), 0, Gtk::SortTypeAscending);
  GtkTreeModel* shown = GTK_TREE_MODEL(g_object_ref(store.c()));
  if (base >= 2) {
    GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(shown);
    g_object_unref(shown);
    shown = sort;
    if (base == 3) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(sort), 0, GTK_SORT_ASCENDING);
  }
  if (static_cast<int>(c.chain) >= 4) {
    GtkTreeModel* filter = gtk_tree_model_filter_new(shown, nullptr);
    g_object_unref(shown);
    shown = filter;
  }
  GtkWidget* view = gtk_icon_view_new_with_model(shown);
  g_object_unref(shown);
  gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
  gtk_icon_view_set_selection_mode(GTK_ICON_VIEW(view), GTK_SELECTION_MULTIPLE);
  const auto icons = lb::wrapObject<Gtk::IconView>(GTK_ICON_VIEW(g_object_ref_sink(view)));
  ShownWindow window;
  window.show(icons);
  turn();
  gtk_icon_view_select_all(GTK_ICON_VIEW(view));
  std::string refused = "-";
  bool done = false;
  Gtk::iconViewSelectedForeach(icons, [&](const Gtk::IconView&, const Gtk::TreePath&) {
    if (std::exchange(done, true)) return;
    try {
      make(store, c.change);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  turn();
  gtk_icon_view_unselect_all(GTK_ICON_VIEW(view));
  return refused;
}

// What C did, a row for each store and chain: for each change in the order
// of Change, 'B' broke, '.' clean, '-' not made (a tree store has no
// reorder of the list store's).
struct Row {
  bool tree;
  Chain chain;
  const char* broke;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int i = 0; i < changes; ++i) {
      if (row.broke[i] == '-') continue;
      const Case c{row.tree, row.chain, static_cast<Change>(i)};
      cases.push_back(c);
      expected.push_back(row.broke[i] == 'B' ? operationOf(c) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

// A list store tells each move, sort and write that moves a row with no
// parent iterator; a sorted store turns moves away (GTK's criticals); a sort
// model that sorts keeps its own order, telling nothing of the store's, and
// moves the written row itself; a filter passes each on.
TEST(IconViewOrder, AListStoresChangeInsideTheSelectionsWalkIsJudgedByWhatTheViewHears) {
  using enum Chain;
  static_assert(chains == 8);
  expectAsC({
      {false, Store, "BBBBB......"},
      {false, SortedStore, "....BBB..B."},
      {false, SortModel, "BBBBB......"},
      {false, SortedSortModel, ".....BB...."},
      {false, FilterOverStore, "BBBBB......"},
      {false, FilterOverSortedStore, "....BBB..B."},
      {false, FilterOverSortModel, "BBBBB......"},
      {false, FilterOverSortedSortModel, ".....BB...."},
  });
}

// A tree store tells a swap and a move of its top level with no parent
// iterator, but a sort (a sort column, a sort function, a write moving a
// row of the store sorted) with its root's, which an icon view over the
// store passes by and a filter or a sort model over it tells on as a
// reordering of the top level. A sorted tree store takes a swap.
TEST(IconViewOrder, ATreeStoresChangeInsideTheSelectionsWalkIsJudgedByWhatTheViewHears) {
  using enum Chain;
  expectAsC({
      {true, Store, "BBB-......."},
      {true, SortedStore, "B..-......."},
      {true, SortModel, "BBB-B......"},
      {true, SortedSortModel, "...-.BB...."},
      {true, FilterOverStore, "BBB-B......"},
      {true, FilterOverSortedStore, "B..-BBB..B."},
      {true, FilterOverSortModel, "BBB-B......"},
      {true, FilterOverSortedSortModel, "...-.BB...."},
  });
}

// Every change a store takes, made by the program's "row-deleted" handler
// connected before a listener was given the store (the order a program
// writes: the store, its handlers, then the views), for each listener that
// then has yet to hear of the removal: an icon view, a tree view, a combo
// box, a filter or a sort model a tree view shows, and a filter over a sort
// model or a sort model over a filter a tree view shows (each case of
// these run in C under valgrind alone, GLib's slices from malloc). The row
// removed is the first, the sixth (as a program putting a placeholder where
// a removed row was) or the last of eight; a change names its row by its
// place among the seven left: the first, the second, the one before the
// removed row's index, the one now at it, the one after, the last.
//
// Each case was run once in C, the same program step for step (the window
// shown and drawn, the models walked, the row put in taken out as a
// placeholder goes, a row appended, the first removed, the store cleared),
// each in a process of its own built with ASan (which sees the crashes and
// GTK's aborts, not the reads of freed memory inside GTK and GLib), and
// those it found clean again under valgrind, some tens to a process, each
// case's errors told by valgrind's own count: the table holds what C did,
// 'B' where it broke (a read of freed memory, a crash, an abort, a hang),
// '.' where it was clean, GTK's messages aside. The library refuses where C
// broke and takes every other case. A filter or a sort model keeps each
// row's iterator at its index in the store: a row put in at or before the
// removed row's index before it has heard leaves it holding the removed row
// in place of a live one, which it reads as the view draws ('B'). One put
// in after that index it holds, live, one place before the row it follows:
// C is clean as the view draws and the model is walked, each case run alone
// under valgrind up to there, and breaks once the row put in is taken out
// as the placeholder goes ('L'). The library takes it, as C does, and the
// model holds the rows as C's does; the program stops there, as the
// placeholder's removal would read the freed row through the library too.
// The cases run some tens to a child, each child starting GTK on a display
// connection of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "Wrapped.hpp"
#include "../support/EitherStore.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr int storeRows = 8;

enum class Listener { IconView, TreeView, ComboBox, Filter, SortModel, FilterOverSort, SortOverFilter };

const char* nameOf(Listener listener) {
  static const char* const names[] = {"an icon view",
                                      "a tree view",
                                      "a combo box",
                                      "a filter shown in a tree view",
                                      "a sort model shown in a tree view",
                                      "a filter over a sort model shown in a tree view",
                                      "a sort model over a filter shown in a tree view"};
  return names[static_cast<int>(listener)];
}

// A row among those left once the removal is told: the first, the second,
// the one before the removed row's index (the first where it was the
// first), the one now at that index, the one after it, the last (each kept
// within the rows left); none (a sibling or a place not given); as a place
// to put a row in at, the end.
enum class Row { First, Second, BeforeRemoved, AtRemoved, AfterRemoved, Last, None, End };

// What the handler does. Each insertion but those with their values given
// puts an empty row in and sets its text, as a program fills the row it
// was handed.
enum class Change {
  Insert,            // at the place of `at`
  InsertWithValues,  // at the place of `at`
  InsertBefore,      // before the sibling `at`
  InsertAfter,       // after the sibling `at`
  Prepend,
  Append,
  SetValue,  // of `at`'s text
  SetCells,  // of `at`'s two cells
  Remove,    // of `at`
  Clear,
  Swap,        // of `at` and `with`
  MoveBefore,  // of `at` before `with`
  MoveAfter,   // of `at` after `with`
  Reorder,     // every row reversed (a list store's)
  Sort,        // by the text, descending
  InsertChild  // a first child put in under `at` (a tree store's)
};

struct Step {
  Change change;
  Row at = Row::None;
  Row with = Row::None;
};

std::string nameOf(Step step) {
  static const char* const changes[] = {"insert",       "insert with values", "insert before", "insert after",
                                        "prepend",      "append",             "set value",     "set cells",
                                        "remove",       "clear",              "swap",          "move before",
                                        "move after",   "reorder",            "sort",          "insert child"};
  static const char* const rows[] = {"first", "second", "before removed", "at removed", "after removed",
                                     "last",  "none",   "end"};
  std::string name = changes[static_cast<int>(step.change)];
  if (step.at != Row::None || step.with != Row::None) name += std::string(" ") + rows[static_cast<int>(step.at)];
  if (step.with != Row::None) name += std::string(", ") + rows[static_cast<int>(step.with)];
  return name;
}

// The operation the library names as it refuses the step.
std::string operationOf(Change change, bool tree) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::Insert: return store + "Insert";
    case Change::InsertWithValues: return tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Change::InsertBefore: return store + "InsertBefore";
    case Change::InsertAfter: return store + "InsertAfter";
    case Change::Prepend: return store + "Prepend";
    case Change::Append: return store + "Append";
    case Change::SetValue: return store + "SetValue";
    case Change::SetCells: return store + "Set";
    case Change::Remove: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::Swap: return store + "Swap";
    case Change::MoveBefore: return store + "MoveBefore";
    case Change::MoveAfter: return store + "MoveAfter";
    case Change::Reorder: return "listStoreReorder";
    case Change::Sort: return "treeSortableSetSortColumnId";
    case Change::InsertChild: return "treeStoreInsertWithValues";
  }
  return "";
}

// A list or a tree store of eight rows of a text and a number, changed
// through the library.
struct Store : LumoTest::EitherStore {
  explicit Store(bool isTree) : EitherStore(isTree, {G_TYPE_STRING, G_TYPE_INT}) {
    for (int i = 0; i < storeRows; ++i) insertWithValues(-1, "r" + std::to_string(i));
  }
  std::optional<Gtk::TreeIter> sibling(int n) const {
    if (n < 0) return std::nullopt;
    return nth(n);
  }
  void setText(const Gtk::TreeIter& row, const std::string& text) const {
    const lb::GValue value = lb::toGValue(text);
    if (list) Gtk::listStoreSetValue(*list, row, 0, value);
    else Gtk::treeStoreSetValue(*tree, row, 0, value);
  }
  void clear() const {
    if (list) Gtk::listStoreClear(*list);
    else Gtk::treeStoreClear(*tree);
  }
};

// The index `row` names among the store's rows now, the removed row's
// index being `removed`: a place to put a row in at (-1 the end), or a row
// kept within those there are (-1 none).
int placeOf(Row row, int removed, int count) {
  switch (row) {
    case Row::First: return 0;
    case Row::Second: return 1;
    case Row::BeforeRemoved: return removed > 0 ? removed - 1 : 0;
    case Row::AtRemoved: return removed;
    case Row::AfterRemoved: return removed + 1;
    case Row::Last: return count - 1;
    case Row::None:
    case Row::End: return -1;
  }
  return -1;
}

int rowOf(Row row, int removed, int count) {
  if (row == Row::None) return -1;
  const int index = placeOf(row, removed, count);
  return index >= count ? count - 1 : index;
}

void make(const Store& store, Step step, int removed) {
  const int n = store.count();
  const int at = rowOf(step.at, removed, n), with = rowOf(step.with, removed, n);
  const bool putsIn = step.change == Change::Insert || step.change == Change::InsertWithValues ||
                      step.change == Change::InsertBefore || step.change == Change::InsertAfter ||
                      step.change == Change::Prepend || step.change == Change::Append;
  if (n == 0 && !putsIn && step.change != Change::Clear && step.change != Change::Sort) return;
  const std::optional<Gtk::ListStore>& list = store.list;
  const std::optional<Gtk::TreeStore>& tree = store.tree;
  switch (step.change) {
    case Change::Insert: {
      const int place = placeOf(step.at, removed, n);
      store.setText(list ? Gtk::listStoreInsert(*list, place) : Gtk::treeStoreInsert(*tree, std::nullopt, place), "n");
      return;
    }
    case Change::InsertWithValues: store.insertWithValues(placeOf(step.at, removed, n), "n"); return;
    case Change::InsertBefore:
      store.setText(list ? Gtk::listStoreInsertBefore(*list, store.sibling(at))
                         : Gtk::treeStoreInsertBefore(*tree, std::nullopt, store.sibling(at)),
                    "n");
      return;
    case Change::InsertAfter:
      store.setText(list ? Gtk::listStoreInsertAfter(*list, store.sibling(at))
                         : Gtk::treeStoreInsertAfter(*tree, std::nullopt, store.sibling(at)),
                    "n");
      return;
    case Change::Prepend:
      store.setText(list ? Gtk::listStorePrepend(*list) : Gtk::treeStorePrepend(*tree, std::nullopt), "n");
      return;
    case Change::Append:
      store.setText(list ? Gtk::listStoreAppend(*list) : Gtk::treeStoreAppend(*tree, std::nullopt), "n");
      return;
    case Change::SetValue: store.setText(store.nth(at), "set"); return;
    case Change::SetCells: {
      const lb::GValue text = lb::toGValue(std::string("cells")), number = lb::toGValue(std::int32_t{7});
      if (list) Gtk::listStoreSet(*list, store.nth(at), {0, 1}, {text, number});
      else Gtk::treeStoreSet(*tree, store.nth(at), {0, 1}, {text, number});
      return;
    }
    case Change::Remove: store.remove(store.nth(at)); return;
    case Change::Clear: store.clear(); return;
    case Change::Swap:
      if (list) Gtk::listStoreSwap(*list, store.nth(at), store.nth(with));
      else Gtk::treeStoreSwap(*tree, store.nth(at), store.nth(with));
      return;
    case Change::MoveBefore:
      if (list) Gtk::listStoreMoveBefore(*list, store.nth(at), store.sibling(with));
      else Gtk::treeStoreMoveBefore(*tree, store.nth(at), store.sibling(with));
      return;
    case Change::MoveAfter:
      if (list) Gtk::listStoreMoveAfter(*list, store.nth(at), store.sibling(with));
      else Gtk::treeStoreMoveAfter(*tree, store.nth(at), store.sibling(with));
      return;
    case Change::Reorder: {
      std::vector<std::int32_t> order;
      for (int i = n - 1; i >= 0; --i) order.push_back(i);
      Gtk::listStoreReorder(*list, order);
      return;
    }
    case Change::Sort:
      if (list) Gtk::treeSortableSetSortColumnId(*list, 0, Gtk::SortTypeDescending);
      else Gtk::treeSortableSetSortColumnId(*tree, 0, Gtk::SortTypeDescending);
      return;
    case Change::InsertChild:
      Gtk::treeStoreInsertWithValues(*tree, store.nth(at), 0, {0}, {lb::toGValue(std::string("child"))});
      return;
  }
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Every row, each row's text read, as a view reads what it shows.
void walk(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok; ok = gtk_tree_model_iter_next(model, &child)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &child, 0, &text, -1);
    g_free(text);
    walk(model, &child);
  }
}

std::string textAt(GtkTreeModel* model, int index) {
  GtkTreeIter row;
  gchar* text = nullptr;
  if (gtk_tree_model_iter_nth_child(model, &row, nullptr, index)) gtk_tree_model_get(model, &row, 0, &text, -1);
  std::string read = text != nullptr ? text : "";
  g_free(text);
  return read;
}

// The model a tree view shows over the store: the store itself, a filter
// or a sort model over it, or one over the other (the store's listener is
// then the inner one, which only the outer one shows).
GtkTreeModel* chainOver(Listener listener, GtkTreeModel* store) {
  switch (listener) {
    case Listener::Filter: return gtk_tree_model_filter_new(store, nullptr);
    case Listener::SortModel: return gtk_tree_model_sort_new_with_model(store);
    case Listener::FilterOverSort:
    case Listener::SortOverFilter: {
      const bool sortInside = listener == Listener::FilterOverSort;
      GtkTreeModel* inner = sortInside ? gtk_tree_model_sort_new_with_model(store) : gtk_tree_model_filter_new(store, nullptr);
      GtkTreeModel* outer = sortInside ? gtk_tree_model_filter_new(inner, nullptr) : gtk_tree_model_sort_new_with_model(inner);
      g_object_unref(inner);
      return outer;
    }
    default: return GTK_TREE_MODEL(g_object_ref(store));
  }
}

// The listener, made in C as a C part of the program makes it: the widget
// a window holds, and the model a tree view shows (null for the others).
GtkWidget* listening(Listener listener, GtkTreeModel* store, int removed, GtkTreeModel*& walked) {
  walked = nullptr;
  switch (listener) {
    case Listener::TreeView:
    case Listener::Filter:
    case Listener::SortModel:
    case Listener::FilterOverSort:
    case Listener::SortOverFilter: {
      walked = chainOver(listener, store);
      GtkWidget* view = gtk_tree_view_new_with_model(walked);
      g_object_unref(walked);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
      walk(walked, nullptr);
      return view;
    }
    case Listener::IconView: {
      GtkWidget* view = gtk_icon_view_new_with_model(store);
      gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
      return view;
    }
    case Listener::ComboBox: {
      GtkWidget* box = gtk_combo_box_new_with_model(store);
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(box), text, TRUE);
      gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(box), text, "text", 0);
      gtk_combo_box_set_active(GTK_COMBO_BOX(box), removed);
      return box;
    }
  }
  return nullptr;
}

enum class Place { Top, Sixth, End };

int indexOf(Place place) { return place == Place::Top ? 0 : place == Place::Sixth ? 5 : storeRows - 1; }

struct Case {
  bool tree;
  Listener listener;
  Step step;
  Place place;
  // C holds the row put in one place before the row it follows, clean
  // until either is taken out ('L').
  bool heldOnePlaceEarly = false;
};

std::string nameOf(const Case& c) {
  static const char* const places[] = {"the first row removed", "the sixth row removed", "the last row removed"};
  return std::string(c.tree ? "tree" : "list") + " store, " + nameOf(c.listener) + ", " +
         places[static_cast<int>(c.place)] + ", " + nameOf(c.step);
}

// The texts of the top-level rows of `model`, in its order.
std::vector<std::string> textsOf(GtkTreeModel* model) {
  std::vector<std::string> texts;
  for (int i = 0; i < gtk_tree_model_iter_n_children(model, nullptr); ++i) texts.push_back(textAt(model, i));
  return texts;
}

// Whether `shown` holds the store's rows `stored` with the row put in one
// place before where the store has it, as C leaves a filter or a sort model
// that heard of it before the removal.
bool heldOnePlaceEarly(const std::vector<std::string>& stored, const std::vector<std::string>& shown) {
  std::vector<std::string> early = stored;
  const auto put = std::find(early.begin(), early.end(), "n");
  if (put == early.end() || put == early.begin()) return false;
  std::iter_swap(put, put - 1);
  return shown == early;
}

// The case through the library: what it refused (the operation's name, or
// "-"), the program going on as in C.
std::string run(const Case& c) {
  const Store store(c.tree);
  auto* model = GTK_TREE_MODEL(cOf(store.model()));
  const int removed = indexOf(c.place);
  std::string refused = "-";
  bool armed = false, done = false;
  Gtk::onTreeModelRowDeleted(store.model(), [&](const Gtk::TreePath&) {
    if (!armed || done) return;
    done = true;
    try {
      make(store, c.step, removed);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkTreeModel* walked = nullptr;
  gtk_container_add(GTK_CONTAINER(window), listening(c.listener, model, removed, walked));
  gtk_widget_show_all(window);
  turn();
  armed = true;
  store.remove(store.nth(removed));
  turn();
  if (walked != nullptr) walk(walked, nullptr);
  if (c.heldOnePlaceEarly) {
    // Taken as C takes it, the model holding the rows as C's holds them;
    // the row put in stays, as its removal breaks GTK alike.
    const bool asC = walked != nullptr && heldOnePlaceEarly(textsOf(model), textsOf(walked));
    gtk_widget_destroy(window);
    turn();
    if (refused == "-" && !asC) return "taken, the model holding the rows otherwise than C's";
    return refused;
  }
  // The row the handler put in goes, as a placeholder does once the row it
  // stood for comes.
  for (int i = 0; i < store.count(); ++i) {
    if (textAt(model, i) != "n") continue;
    store.remove(store.nth(i));
    turn();
    if (walked != nullptr) walk(walked, nullptr);
    break;
  }
  store.insertWithValues(-1, "later");
  turn();
  if (store.count() > 0) store.remove(store.nth(0));
  turn();
  if (walked != nullptr) walk(walked, nullptr);
  store.clear();
  turn();
  gtk_widget_destroy(window);
  turn();
  return refused;
}

// A row of the table: for one store, listener and change, what C did with
// the first, the sixth and the last row removed: 'B' broke, '.' clean, 'L'
// clean until the row put in goes.
struct Expected {
  bool tree;
  Listener listener;
  Step step;
  const char* brokeAt;
};

void expectAsC(const std::vector<Expected>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Expected& row : rows) {
    for (const Place place : {Place::Top, Place::Sixth, Place::End}) {
      const char brokeAt = row.brokeAt[static_cast<int>(place)];
      cases.push_back({row.tree, row.listener, row.step, place, brokeAt == 'L'});
      expected.push_back(brokeAt == 'B' ? operationOf(row.step.change, row.tree) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

// What C did with each change before a listener of the store, as the table
// of the file's head says.
std::vector<Expected> censusRows() {
  using enum Listener;
  using enum Change;
  using enum Row;
  return {
      {false, IconView, {Insert, First}, "..."},
      {false, IconView, {Insert, Second}, "..."},
      {false, IconView, {Insert, AtRemoved}, "..."},
      {false, IconView, {Insert, AfterRemoved}, "..."},
      {false, IconView, {Insert, End}, "..."},
      {false, IconView, {InsertWithValues, First}, "..."},
      {false, IconView, {InsertWithValues, AtRemoved}, "..."},
      {false, IconView, {InsertWithValues, AfterRemoved}, "..."},
      {false, IconView, {InsertWithValues, End}, "..."},
      {false, IconView, {InsertBefore, First}, "..."},
      {false, IconView, {InsertBefore, AtRemoved}, "..."},
      {false, IconView, {InsertBefore, None}, "..."},
      {false, IconView, {InsertAfter, None}, "..."},
      {false, IconView, {InsertAfter, BeforeRemoved}, "..."},
      {false, IconView, {InsertAfter, AtRemoved}, "..."},
      {false, IconView, {Prepend}, "..."},
      {false, IconView, {Append}, "..."},
      {false, IconView, {SetValue, First}, "..."},
      {false, IconView, {SetValue, AtRemoved}, "..."},
      {false, IconView, {SetValue, Last}, "..."},
      {false, IconView, {SetCells, First}, "..."},
      {false, IconView, {SetCells, AtRemoved}, "..."},
      {false, IconView, {Remove, First}, "B.B"},
      {false, IconView, {Remove, BeforeRemoved}, "B.B"},
      {false, IconView, {Remove, AtRemoved}, "BBB"},
      {false, IconView, {Remove, Last}, "..B"},
      {false, IconView, {Clear}, "BBB"},
      {false, IconView, {Swap, First, Last}, "BBB"},
      {false, IconView, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {false, IconView, {MoveBefore, Last, First}, "BBB"},
      {false, IconView, {MoveAfter, First, Last}, "BBB"},
      {false, IconView, {MoveBefore, First, None}, "BBB"},
      {false, IconView, {MoveAfter, Last, None}, "BBB"},
      {false, IconView, {MoveBefore, First, Second}, "BBB"},
      {false, IconView, {Reorder}, "BBB"},
      {false, IconView, {Sort}, "BBB"},
      {false, TreeView, {Insert, First}, "..."},
      {false, TreeView, {Insert, Second}, "..."},
      {false, TreeView, {Insert, AtRemoved}, "..."},
      {false, TreeView, {Insert, AfterRemoved}, "..."},
      {false, TreeView, {Insert, End}, "..."},
      {false, TreeView, {InsertWithValues, First}, "..."},
      {false, TreeView, {InsertWithValues, AtRemoved}, "..."},
      {false, TreeView, {InsertWithValues, AfterRemoved}, "..."},
      {false, TreeView, {InsertWithValues, End}, "..."},
      {false, TreeView, {InsertBefore, First}, "..."},
      {false, TreeView, {InsertBefore, AtRemoved}, "..."},
      {false, TreeView, {InsertBefore, None}, "..."},
      {false, TreeView, {InsertAfter, None}, "..."},
      {false, TreeView, {InsertAfter, BeforeRemoved}, "..."},
      {false, TreeView, {InsertAfter, AtRemoved}, "..."},
      {false, TreeView, {Prepend}, "..."},
      {false, TreeView, {Append}, "..."},
      {false, TreeView, {SetValue, First}, "..."},
      {false, TreeView, {SetValue, AtRemoved}, "..."},
      {false, TreeView, {SetValue, Last}, "..."},
      {false, TreeView, {SetCells, First}, "..."},
      {false, TreeView, {SetCells, AtRemoved}, "..."},
      {false, TreeView, {Remove, First}, "B.."},
      {false, TreeView, {Remove, BeforeRemoved}, "B.."},
      {false, TreeView, {Remove, AtRemoved}, "BB."},
      {false, TreeView, {Remove, Last}, "..."},
      {false, TreeView, {Clear}, "BB."},
      {false, TreeView, {Swap, First, Last}, "..."},
      {false, TreeView, {Swap, BeforeRemoved, AtRemoved}, "..."},
      {false, TreeView, {MoveBefore, Last, First}, "..."},
      {false, TreeView, {MoveAfter, First, Last}, "..."},
      {false, TreeView, {MoveBefore, First, None}, "..."},
      {false, TreeView, {MoveAfter, Last, None}, "..."},
      {false, TreeView, {MoveBefore, First, Second}, "..."},
      {false, TreeView, {Reorder}, "..."},
      {false, TreeView, {Sort}, "..."},
      {false, ComboBox, {Insert, First}, "..."},
      {false, ComboBox, {Insert, Second}, "..."},
      {false, ComboBox, {Insert, AtRemoved}, "..."},
      {false, ComboBox, {Insert, AfterRemoved}, "..."},
      {false, ComboBox, {Insert, End}, "..."},
      {false, ComboBox, {InsertWithValues, First}, "..."},
      {false, ComboBox, {InsertWithValues, AtRemoved}, "..."},
      {false, ComboBox, {InsertWithValues, AfterRemoved}, "..."},
      {false, ComboBox, {InsertWithValues, End}, "..."},
      {false, ComboBox, {InsertBefore, First}, "..."},
      {false, ComboBox, {InsertBefore, AtRemoved}, "..."},
      {false, ComboBox, {InsertBefore, None}, "..."},
      {false, ComboBox, {InsertAfter, None}, "..."},
      {false, ComboBox, {InsertAfter, BeforeRemoved}, "..."},
      {false, ComboBox, {InsertAfter, AtRemoved}, "..."},
      {false, ComboBox, {Prepend}, "..."},
      {false, ComboBox, {Append}, "..."},
      {false, ComboBox, {SetValue, First}, "..."},
      {false, ComboBox, {SetValue, AtRemoved}, "..."},
      {false, ComboBox, {SetValue, Last}, "..."},
      {false, ComboBox, {SetCells, First}, "..."},
      {false, ComboBox, {SetCells, AtRemoved}, "..."},
      {false, ComboBox, {Remove, First}, "B.."},
      {false, ComboBox, {Remove, BeforeRemoved}, "B.."},
      {false, ComboBox, {Remove, AtRemoved}, "BB."},
      {false, ComboBox, {Remove, Last}, "..."},
      {false, ComboBox, {Clear}, "BB."},
      {false, ComboBox, {Swap, First, Last}, "..."},
      {false, ComboBox, {Swap, BeforeRemoved, AtRemoved}, "..."},
      {false, ComboBox, {MoveBefore, Last, First}, "..."},
      {false, ComboBox, {MoveAfter, First, Last}, "..."},
      {false, ComboBox, {MoveBefore, First, None}, "..."},
      {false, ComboBox, {MoveAfter, Last, None}, "..."},
      {false, ComboBox, {MoveBefore, First, Second}, "..."},
      {false, ComboBox, {Reorder}, "..."},
      {false, ComboBox, {Sort}, "..."},
      {false, Filter, {Insert, First}, "BBB"},
      {false, Filter, {Insert, Second}, "LBB"},
      {false, Filter, {Insert, AtRemoved}, "BBB"},
      {false, Filter, {Insert, AfterRemoved}, "LLB"},
      {false, Filter, {Insert, End}, "LLB"},
      {false, Filter, {InsertWithValues, First}, "BBB"},
      {false, Filter, {InsertWithValues, AtRemoved}, "BBB"},
      {false, Filter, {InsertWithValues, AfterRemoved}, "LLB"},
      {false, Filter, {InsertWithValues, End}, "LLB"},
      {false, Filter, {InsertBefore, First}, "BBB"},
      {false, Filter, {InsertBefore, AtRemoved}, "BBB"},
      {false, Filter, {InsertBefore, None}, "LLB"},
      {false, Filter, {InsertAfter, None}, "BBB"},
      {false, Filter, {InsertAfter, BeforeRemoved}, "LBB"},
      {false, Filter, {InsertAfter, AtRemoved}, "LLB"},
      {false, Filter, {Prepend}, "BBB"},
      {false, Filter, {Append}, "LLB"},
      {false, Filter, {SetValue, First}, "..."},
      {false, Filter, {SetValue, AtRemoved}, "..."},
      {false, Filter, {SetValue, Last}, "..."},
      {false, Filter, {SetCells, First}, "..."},
      {false, Filter, {SetCells, AtRemoved}, "..."},
      {false, Filter, {Remove, First}, "BBB"},
      {false, Filter, {Remove, BeforeRemoved}, "BBB"},
      {false, Filter, {Remove, AtRemoved}, "BBB"},
      {false, Filter, {Remove, Last}, "BBB"},
      {false, Filter, {Clear}, "BBB"},
      {false, Filter, {Swap, First, Last}, "BBB"},
      {false, Filter, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {false, Filter, {MoveBefore, Last, First}, "BBB"},
      {false, Filter, {MoveAfter, First, Last}, "BBB"},
      {false, Filter, {MoveBefore, First, None}, "BBB"},
      {false, Filter, {MoveAfter, Last, None}, "BBB"},
      {false, Filter, {MoveBefore, First, Second}, "BBB"},
      {false, Filter, {Reorder}, "BBB"},
      {false, Filter, {Sort}, "BBB"},
      {false, SortModel, {Insert, First}, "BBB"},
      {false, SortModel, {Insert, Second}, "LBB"},
      {false, SortModel, {Insert, AtRemoved}, "BBB"},
      {false, SortModel, {Insert, AfterRemoved}, "LLB"},
      {false, SortModel, {Insert, End}, "LLB"},
      {false, SortModel, {InsertWithValues, First}, "BBB"},
      {false, SortModel, {InsertWithValues, AtRemoved}, "BBB"},
      {false, SortModel, {InsertWithValues, AfterRemoved}, "LLB"},
      {false, SortModel, {InsertWithValues, End}, "LLB"},
      {false, SortModel, {InsertBefore, First}, "BBB"},
      {false, SortModel, {InsertBefore, AtRemoved}, "BBB"},
      {false, SortModel, {InsertBefore, None}, "LLB"},
      {false, SortModel, {InsertAfter, None}, "BBB"},
      {false, SortModel, {InsertAfter, BeforeRemoved}, "LBB"},
      {false, SortModel, {InsertAfter, AtRemoved}, "LLB"},
      {false, SortModel, {Prepend}, "BBB"},
      {false, SortModel, {Append}, "LLB"},
      {false, SortModel, {SetValue, First}, "..."},
      {false, SortModel, {SetValue, AtRemoved}, "..."},
      {false, SortModel, {SetValue, Last}, "..."},
      {false, SortModel, {SetCells, First}, "..."},
      {false, SortModel, {SetCells, AtRemoved}, "..."},
      {false, SortModel, {Remove, First}, "BBB"},
      {false, SortModel, {Remove, BeforeRemoved}, "BBB"},
      {false, SortModel, {Remove, AtRemoved}, "BBB"},
      {false, SortModel, {Remove, Last}, "BBB"},
      {false, SortModel, {Clear}, "BBB"},
      {false, SortModel, {Swap, First, Last}, "BBB"},
      {false, SortModel, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {false, SortModel, {MoveBefore, Last, First}, "BBB"},
      {false, SortModel, {MoveAfter, First, Last}, "BBB"},
      {false, SortModel, {MoveBefore, First, None}, "BBB"},
      {false, SortModel, {MoveAfter, Last, None}, "BBB"},
      {false, SortModel, {MoveBefore, First, Second}, "BBB"},
      {false, SortModel, {Reorder}, "BBB"},
      {false, SortModel, {Sort}, "BBB"},
      {true, IconView, {Insert, First}, "..."},
      {true, IconView, {Insert, Second}, "..."},
      {true, IconView, {Insert, AtRemoved}, "..."},
      {true, IconView, {Insert, AfterRemoved}, "..."},
      {true, IconView, {Insert, End}, "..."},
      {true, IconView, {InsertWithValues, First}, "..."},
      {true, IconView, {InsertWithValues, AtRemoved}, "..."},
      {true, IconView, {InsertWithValues, AfterRemoved}, "..."},
      {true, IconView, {InsertWithValues, End}, "..."},
      {true, IconView, {InsertBefore, First}, "..."},
      {true, IconView, {InsertBefore, AtRemoved}, "..."},
      {true, IconView, {InsertBefore, None}, "..."},
      {true, IconView, {InsertAfter, None}, "..."},
      {true, IconView, {InsertAfter, BeforeRemoved}, "..."},
      {true, IconView, {InsertAfter, AtRemoved}, "..."},
      {true, IconView, {Prepend}, "..."},
      {true, IconView, {Append}, "..."},
      {true, IconView, {SetValue, First}, "..."},
      {true, IconView, {SetValue, AtRemoved}, "..."},
      {true, IconView, {SetValue, Last}, "..."},
      {true, IconView, {SetCells, First}, "..."},
      {true, IconView, {SetCells, AtRemoved}, "..."},
      {true, IconView, {Remove, First}, "..B"},
      {true, IconView, {Remove, BeforeRemoved}, "..B"},
      {true, IconView, {Remove, AtRemoved}, "..B"},
      {true, IconView, {Remove, Last}, "..B"},
      {true, IconView, {Clear}, ".BB"},
      {true, IconView, {Swap, First, Last}, "BBB"},
      {true, IconView, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {true, IconView, {MoveBefore, Last, First}, "BBB"},
      {true, IconView, {MoveAfter, First, Last}, "BBB"},
      {true, IconView, {MoveBefore, First, None}, "BBB"},
      {true, IconView, {MoveAfter, Last, None}, "BBB"},
      {true, IconView, {MoveBefore, First, Second}, "..."},
      {true, IconView, {Sort}, "..."},
      {true, IconView, {InsertChild, First}, "..."},
      {true, IconView, {InsertChild, AtRemoved}, "..."},
      {true, TreeView, {Insert, First}, "..."},
      {true, TreeView, {Insert, Second}, "..."},
      {true, TreeView, {Insert, AtRemoved}, "..."},
      {true, TreeView, {Insert, AfterRemoved}, "..."},
      {true, TreeView, {Insert, End}, "..."},
      {true, TreeView, {InsertWithValues, First}, "..."},
      {true, TreeView, {InsertWithValues, AtRemoved}, "..."},
      {true, TreeView, {InsertWithValues, AfterRemoved}, "..."},
      {true, TreeView, {InsertWithValues, End}, "..."},
      {true, TreeView, {InsertBefore, First}, "..."},
      {true, TreeView, {InsertBefore, AtRemoved}, "..."},
      {true, TreeView, {InsertBefore, None}, "..."},
      {true, TreeView, {InsertAfter, None}, "..."},
      {true, TreeView, {InsertAfter, BeforeRemoved}, "..."},
      {true, TreeView, {InsertAfter, AtRemoved}, "..."},
      {true, TreeView, {Prepend}, "..."},
      {true, TreeView, {Append}, "..."},
      {true, TreeView, {SetValue, First}, "..."},
      {true, TreeView, {SetValue, AtRemoved}, "..."},
      {true, TreeView, {SetValue, Last}, "..."},
      {true, TreeView, {SetCells, First}, "..."},
      {true, TreeView, {SetCells, AtRemoved}, "..."},
      {true, TreeView, {Remove, First}, "..."},
      {true, TreeView, {Remove, BeforeRemoved}, "..."},
      {true, TreeView, {Remove, AtRemoved}, "..."},
      {true, TreeView, {Remove, Last}, "..."},
      {true, TreeView, {Clear}, "..."},
      {true, TreeView, {Swap, First, Last}, "..."},
      {true, TreeView, {Swap, BeforeRemoved, AtRemoved}, "..."},
      {true, TreeView, {MoveBefore, Last, First}, "..."},
      {true, TreeView, {MoveAfter, First, Last}, "..."},
      {true, TreeView, {MoveBefore, First, None}, "..."},
      {true, TreeView, {MoveAfter, Last, None}, "..."},
      {true, TreeView, {MoveBefore, First, Second}, "..."},
      {true, TreeView, {Sort}, "..."},
      {true, TreeView, {InsertChild, First}, "..."},
      {true, TreeView, {InsertChild, AtRemoved}, "..."},
      {true, ComboBox, {Insert, First}, "..."},
      {true, ComboBox, {Insert, Second}, "..."},
      {true, ComboBox, {Insert, AtRemoved}, "..."},
      {true, ComboBox, {Insert, AfterRemoved}, "..."},
      {true, ComboBox, {Insert, End}, "..."},
      {true, ComboBox, {InsertWithValues, First}, "..."},
      {true, ComboBox, {InsertWithValues, AtRemoved}, "..."},
      {true, ComboBox, {InsertWithValues, AfterRemoved}, "..."},
      {true, ComboBox, {InsertWithValues, End}, "..."},
      {true, ComboBox, {InsertBefore, First}, "..."},
      {true, ComboBox, {InsertBefore, AtRemoved}, "..."},
      {true, ComboBox, {InsertBefore, None}, "..."},
      {true, ComboBox, {InsertAfter, None}, "..."},
      {true, ComboBox, {InsertAfter, BeforeRemoved}, "..."},
      {true, ComboBox, {InsertAfter, AtRemoved}, "..."},
      {true, ComboBox, {Prepend}, "..."},
      {true, ComboBox, {Append}, "..."},
      {true, ComboBox, {SetValue, First}, "..."},
      {true, ComboBox, {SetValue, AtRemoved}, "..."},
      {true, ComboBox, {SetValue, Last}, "..."},
      {true, ComboBox, {SetCells, First}, "..."},
      {true, ComboBox, {SetCells, AtRemoved}, "..."},
      {true, ComboBox, {Remove, First}, "..."},
      {true, ComboBox, {Remove, BeforeRemoved}, "..."},
      {true, ComboBox, {Remove, AtRemoved}, "..."},
      {true, ComboBox, {Remove, Last}, "..."},
      {true, ComboBox, {Clear}, "..."},
      {true, ComboBox, {Swap, First, Last}, "..."},
      {true, ComboBox, {Swap, BeforeRemoved, AtRemoved}, "..."},
      {true, ComboBox, {MoveBefore, Last, First}, "..."},
      {true, ComboBox, {MoveAfter, First, Last}, "..."},
      {true, ComboBox, {MoveBefore, First, None}, "..."},
      {true, ComboBox, {MoveAfter, Last, None}, "..."},
      {true, ComboBox, {MoveBefore, First, Second}, "..."},
      {true, ComboBox, {Sort}, "..."},
      {true, ComboBox, {InsertChild, First}, "..."},
      {true, ComboBox, {InsertChild, AtRemoved}, "..."},
      {true, Filter, {Insert, First}, "BBB"},
      {true, Filter, {Insert, Second}, "LBB"},
      {true, Filter, {Insert, AtRemoved}, "BBB"},
      {true, Filter, {Insert, AfterRemoved}, "LLB"},
      {true, Filter, {Insert, End}, "LLB"},
      {true, Filter, {InsertWithValues, First}, "BBB"},
      {true, Filter, {InsertWithValues, AtRemoved}, "BBB"},
      {true, Filter, {InsertWithValues, AfterRemoved}, "LLB"},
      {true, Filter, {InsertWithValues, End}, "LLB"},
      {true, Filter, {InsertBefore, First}, "BBB"},
      {true, Filter, {InsertBefore, AtRemoved}, "BBB"},
      {true, Filter, {InsertBefore, None}, "LLB"},
      {true, Filter, {InsertAfter, None}, "BBB"},
      {true, Filter, {InsertAfter, BeforeRemoved}, "LBB"},
      {true, Filter, {InsertAfter, AtRemoved}, "LLB"},
      {true, Filter, {Prepend}, "BBB"},
      {true, Filter, {Append}, "LLB"},
      {true, Filter, {SetValue, First}, "..."},
      {true, Filter, {SetValue, AtRemoved}, "..."},
      {true, Filter, {SetValue, Last}, "..."},
      {true, Filter, {SetCells, First}, "..."},
      {true, Filter, {SetCells, AtRemoved}, "..."},
      {true, Filter, {Remove, First}, ".BB"},
      {true, Filter, {Remove, BeforeRemoved}, ".BB"},
      {true, Filter, {Remove, AtRemoved}, "..B"},
      {true, Filter, {Remove, Last}, "BBB"},
      {true, Filter, {Clear}, ".BB"},
      {true, Filter, {Swap, First, Last}, "BBB"},
      {true, Filter, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {true, Filter, {MoveBefore, Last, First}, "BBB"},
      {true, Filter, {MoveAfter, First, Last}, "BBB"},
      {true, Filter, {MoveBefore, First, None}, "BBB"},
      {true, Filter, {MoveAfter, Last, None}, "BBB"},
      {true, Filter, {MoveBefore, First, Second}, "..."},
      {true, Filter, {Sort}, "BBB"},
      {true, Filter, {InsertChild, First}, "B.."},
      {true, Filter, {InsertChild, AtRemoved}, "BB."},
      {true, SortModel, {Insert, First}, "BBB"},
      {true, SortModel, {Insert, Second}, "LBB"},
      {true, SortModel, {Insert, AtRemoved}, "BBB"},
      {true, SortModel, {Insert, AfterRemoved}, "LLB"},
      {true, SortModel, {Insert, End}, "LLB"},
      {true, SortModel, {InsertWithValues, First}, "BBB"},
      {true, SortModel, {InsertWithValues, AtRemoved}, "BBB"},
      {true, SortModel, {InsertWithValues, AfterRemoved}, "LLB"},
      {true, SortModel, {InsertWithValues, End}, "LLB"},
      {true, SortModel, {InsertBefore, First}, "BBB"},
      {true, SortModel, {InsertBefore, AtRemoved}, "BBB"},
      {true, SortModel, {InsertBefore, None}, "LLB"},
      {true, SortModel, {InsertAfter, None}, "BBB"},
      {true, SortModel, {InsertAfter, BeforeRemoved}, "LBB"},
      {true, SortModel, {InsertAfter, AtRemoved}, "LLB"},
      {true, SortModel, {Prepend}, "BBB"},
      {true, SortModel, {Append}, "LLB"},
      {true, SortModel, {SetValue, First}, "..."},
      {true, SortModel, {SetValue, AtRemoved}, "..."},
      {true, SortModel, {SetValue, Last}, "..."},
      {true, SortModel, {SetCells, First}, "..."},
      {true, SortModel, {SetCells, AtRemoved}, "..."},
      {true, SortModel, {Remove, First}, ".BB"},
      {true, SortModel, {Remove, BeforeRemoved}, ".BB"},
      {true, SortModel, {Remove, AtRemoved}, "..B"},
      {true, SortModel, {Remove, Last}, "BBB"},
      {true, SortModel, {Clear}, ".BB"},
      {true, SortModel, {Swap, First, Last}, "BBB"},
      {true, SortModel, {Swap, BeforeRemoved, AtRemoved}, ".B."},
      {true, SortModel, {MoveBefore, Last, First}, "BBB"},
      {true, SortModel, {MoveAfter, First, Last}, "BBB"},
      {true, SortModel, {MoveBefore, First, None}, "BBB"},
      {true, SortModel, {MoveAfter, Last, None}, "BBB"},
      {true, SortModel, {MoveBefore, First, Second}, "..."},
      {true, SortModel, {Sort}, "BBB"},
      {true, SortModel, {InsertChild, First}, "B.."},
      {true, SortModel, {InsertChild, AtRemoved}, "BB."},
  };
}

}  // namespace

TEST(RemovalChanges, EveryChangeBeforeAListenerHasHeardOfTheRemovalIsJudgedAsCDoes) { expectAsC(censusRows()); }

// A filter over a sort model and a sort model over a filter a tree view
// shows: the store's listener is the inner model, which C breaks on as on
// the sort model a view shows, every change alike (the census of the
// chains' 438 cases, as the table's), but for a tree store's write of the
// row now at the removed row's index before a filter over a sort model,
// which the sort model tells the filter of by the removed row, read freed.
TEST(RemovalChanges, AChainOverTheStoreBreaksAsTheSortModelButOnTheWriteItTellsTheFilterOfTheRemovedRow) {
  std::vector<Expected> rows;
  for (const Expected& row : censusRows()) {
    if (row.listener != Listener::SortModel) continue;
    for (const Listener chain : {Listener::FilterOverSort, Listener::SortOverFilter}) {
      const bool write = row.step.change == Change::SetValue || row.step.change == Change::SetCells;
      const bool telling = row.tree && chain == Listener::FilterOverSort && write;
      const char* brokeAt = row.brokeAt;
      if (telling && row.step.at == Row::First) brokeAt = "B..";
      if (telling && row.step.at == Row::AtRemoved) brokeAt = "BB.";
      rows.push_back({row.tree, chain, row.step, brokeAt});
    }
  }
  expectAsC(rows);
}


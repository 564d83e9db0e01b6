// A change of a store from inside one of its row signals ("row-deleted",
// "row-changed", "row-has-child-toggled"), made through the library while a
// listener of the store has yet to hear of it: the program's handler of the
// store connected before the listener was given the store, or a listener's
// own signal ("changed" of a combo box or of a tree selection, emitted as it
// hears a removal, of the store or of models over it) heard before another
// listener of the same store. Each
// case holds what GTK does in C with the same program, run under valgrind: a
// change C breaks on (a crash, an abort, a hang, a read of freed memory) is
// refused, every other is taken, as is every change from a handler connected
// once the listeners have the store. The cases run some tens to a child,
// which starts GTK on a display connection of its own (the censuses' batched
// runs); one that misbehaves runs again alone.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "BatchedCases.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr int storeRows = 8;

// The listener of the store that hears the removal after the program's
// handler runs; for a listener's own signal, the listener whose signal runs
// the handler, an icon view over the same store beside it.
enum class Listener {
  TreeView,
  IconView,
  ComboBox,
  Filter,
  SortModel,
  Completion,
  ComboThenIcons,
  SelectionThenIcons,
  ComboOverSortThenIcons,
  SelectionOverChainThenIcons,
  FilterOverSort,
  SortOverFilter,
  FilterOverFilter,
  SortOverSort,
  LibrarysIconView
};

const char* nameOf(Listener listener) {
  static const char* const names[] = {"a tree view",
                                      "an icon view",
                                      "a combo box",
                                      "a filter shown in a tree view",
                                      "a sort model shown in a tree view",
                                      "an entry's completion",
                                      "a combo box's \"changed\" before an icon view",
                                      "a tree selection's \"changed\" before an icon view",
                                      "the \"changed\" of a combo box over a sort model before an icon view",
                                      "the \"changed\" of a tree selection over a sort model over a filter before an icon view",
                                      "a filter over a sort model shown in a tree view",
                                      "a sort model over a filter shown in a tree view",
                                      "a filter over a filter shown in a tree view",
                                      "a sort model over a sort model shown in a tree view",
                                      "an icon view the library made"};
  return names[static_cast<int>(listener)];
}

bool ownSignal(Listener listener) {
  return listener == Listener::ComboThenIcons || listener == Listener::SelectionThenIcons ||
         listener == Listener::ComboOverSortThenIcons || listener == Listener::SelectionOverChainThenIcons;
}

// The model a listener of its own signal hears: the store, or models over
// it that keep its order (made as the listener is, after or before the
// icon view's).
GtkTreeModel* heardModel(Listener listener, GtkTreeModel* store) {
  switch (listener) {
    case Listener::ComboOverSortThenIcons: return gtk_tree_model_sort_new_with_model(store);
    case Listener::SelectionOverChainThenIcons: {
      GtkTreeModel* filter = gtk_tree_model_filter_new(store, nullptr);
      GtkTreeModel* sorted = gtk_tree_model_sort_new_with_model(filter);
      g_object_unref(filter);
      return sorted;
    }
    default: return GTK_TREE_MODEL(g_object_ref(store));
  }
}

// The change the handler makes: rows moved (the first and last swapped, the
// last moved before the first, the first after the last, all reversed), a
// row put in first or appended, the first row's cell set, the first or the
// last row removed, the store cleared, sorted by its column, the cell set of
// the row at the told row's index (none where it was the last).
enum class Change {
  Swap,
  MoveBefore,
  MoveAfter,
  Reorder,
  InsertFirst,
  Append,
  Set,
  RemoveFirst,
  RemoveLast,
  Clear,
  SortColumn,
  SetAtTold
};

const char* nameOf(Change change) {
  static const char* const names[] = {"the first and last rows swapped", "the last row moved before the first",
                                      "the first row moved after the last", "the rows reversed",
                                      "a row put in first",               "a row appended",
                                      "the first row's cell set",         "the first row removed",
                                      "the last row removed",             "the store cleared",
                                      "the store sorted",                 "the cell set of the row at the told index"};
  return names[static_cast<int>(change)];
}

// The row signal the store emits as the case begins, whose handler (or a
// listener's signal inside it) makes the change: the row at the place
// removed, its cell set, a first child put in under it.
enum class Signal { Deleted, Changed, Toggled };

const char* nameOf(Signal signal) {
  static const char* const names[] = {"row-deleted", "row-changed", "row-has-child-toggled"};
  return names[static_cast<int>(signal)];
}

// The place of the row the signal tells among the store's eight.
enum class Place { Top, Middle, End };

int indexOf(Place place) { return place == Place::Top ? 0 : place == Place::Middle ? storeRows / 2 : storeRows - 1; }

const char* nameOf(Place place) {
  static const char* const names[] = {"the first row told", "the middle row told", "the last row told"};
  return names[static_cast<int>(place)];
}

// A list or a tree store of eight text rows, changed through the library.
struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  explicit Store(bool isTree) {
    if (isTree) tree = Gtk::treeStoreNew({G_TYPE_STRING});
    else list = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < storeRows; ++i) insert(-1, "r" + std::to_string(i));
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  void insert(int at, const std::string& text) const {
    const lb::GValue value = lb::toGValue(text);
    if (list) Gtk::listStoreInsertWithValuesv(*list, at, {0}, {value});
    else Gtk::treeStoreInsertWithValues(*tree, std::nullopt, at, {0}, {value});
  }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
  void clear() const {
    if (list) Gtk::listStoreClear(*list);
    else Gtk::treeStoreClear(*tree);
  }
};

// The operation a change calls, as a refusal names it.
std::string operationOf(Change change, bool tree) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::Swap: return store + "Swap";
    case Change::MoveBefore: return store + "MoveBefore";
    case Change::MoveAfter: return store + "MoveAfter";
    case Change::Reorder: return "listStoreReorder";
    case Change::InsertFirst:
    case Change::Append: return tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Change::Set:
    case Change::SetAtTold: return store + "SetValue";
    case Change::RemoveFirst:
    case Change::RemoveLast: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::SortColumn: return "treeSortableSetSortColumnId";
  }
  return "";
}

void make(const Store& store, Change change, int told) {
  const int n = store.count();
  const bool tree = store.tree.has_value();
  switch (change) {
    case Change::Swap:
      if (tree) Gtk::treeStoreSwap(*store.tree, store.nth(0), store.nth(n - 1));
      else Gtk::listStoreSwap(*store.list, store.nth(0), store.nth(n - 1));
      return;
    case Change::MoveBefore:
      if (tree) Gtk::treeStoreMoveBefore(*store.tree, store.nth(n - 1), store.nth(0));
      else Gtk::listStoreMoveBefore(*store.list, store.nth(n - 1), store.nth(0));
      return;
    case Change::MoveAfter:
      if (tree) Gtk::treeStoreMoveAfter(*store.tree, store.nth(0), store.nth(n - 1));
      else Gtk::listStoreMoveAfter(*store.list, store.nth(0), store.nth(n - 1));
      return;
    case Change::Reorder: {
      std::vector<std::int32_t> order;
      for (int i = n - 1; i >= 0; --i) order.push_back(i);
      Gtk::listStoreReorder(*store.list, order);
      return;
    }
    case Change::InsertFirst: store.insert(0, "new first"); return;
    case Change::Append: store.insert(-1, "new last"); return;
    case Change::Set:
    case Change::SetAtTold: {
      const int at = change == Change::Set ? 0 : told;
      if (at >= n) return;
      const lb::GValue text = lb::toGValue(std::string("set"));
      if (tree) Gtk::treeStoreSetValue(*store.tree, store.nth(at), 0, text);
      else Gtk::listStoreSetValue(*store.list, store.nth(at), 0, text);
      return;
    }
    case Change::RemoveFirst: store.remove(store.nth(0)); return;
    case Change::RemoveLast: store.remove(store.nth(n - 1)); return;
    case Change::Clear: store.clear(); return;
    case Change::SortColumn:
      if (tree) Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending);
      else Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeDescending);
      return;
  }
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

void walk(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok; ok = gtk_tree_model_iter_next(model, &child)) {
    walk(model, &child);
  }
}

GtkWidget* textTreeView(GtkTreeModel* model) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  return view;
}

GtkWidget* iconViewOf(GtkTreeModel* store) {
  GtkWidget* view = gtk_icon_view_new_with_model(store);
  gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
  return view;
}

GtkWidget* comboBoxOf(GtkTreeModel* store, int active) {
  GtkWidget* box = gtk_combo_box_new_with_model(store);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(box), text, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(box), text, "text", 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(box), active);
  return box;
}

// The listener, made in C as a C part of the program makes it and put in a
// window shown: the widget the window holds. `walked` is the model a view
// shows between it and the store, if any.
GtkWidget* listening(Listener listener, GtkTreeModel* store, int removed, GtkTreeModel*& walked) {
  walked = nullptr;
  switch (listener) {
    case Listener::TreeView:
    case Listener::Filter:
    case Listener::SortModel: {
      walked = listener == Listener::Filter ? gtk_tree_model_filter_new(store, nullptr)
               : listener == Listener::SortModel ? gtk_tree_model_sort_new_with_model(store)
                                            : store;
      GtkWidget* view = textTreeView(walked);
      if (walked != store) g_object_unref(walked);
      gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
      walk(walked, nullptr);
      return view;
    }
    case Listener::FilterOverSort:
    case Listener::SortOverFilter:
    case Listener::FilterOverFilter:
    case Listener::SortOverSort: {
      // The store's listener is the inner model, which only the outer one
      // shows.
      const bool innerSort = listener == Listener::FilterOverSort || listener == Listener::SortOverSort;
      const bool outerSort = listener == Listener::SortOverFilter || listener == Listener::SortOverSort;
      GtkTreeModel* inner = innerSort ? gtk_tree_model_sort_new_with_model(store) : gtk_tree_model_filter_new(store, nullptr);
      walked = outerSort ? gtk_tree_model_sort_new_with_model(inner) : gtk_tree_model_filter_new(inner, nullptr);
      g_object_unref(inner);
      GtkWidget* view = textTreeView(walked);
      g_object_unref(walked);
      gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
      walk(walked, nullptr);
      return view;
    }
    case Listener::IconView: return iconViewOf(store);
    case Listener::LibrarysIconView: {
      // Made and given the store through the library, held by a box of
      // the window's once the library lets it go.
      const Gtk::IconView view =
          Gtk::iconViewNewWithModel(lb::wrapObject<Gtk::TreeModel>(GTK_TREE_MODEL(g_object_ref(store))));
      Gtk::iconViewSetTextColumn(view, 0);
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(box), GTK_WIDGET(cOf(view)));
      return box;
    }
    case Listener::ComboBox: return comboBoxOf(store, removed);
    case Listener::Completion: {
      GtkWidget* entry = gtk_entry_new();
      GtkEntryCompletion* completion = gtk_entry_completion_new();
      gtk_entry_completion_set_model(completion, store);
      gtk_entry_completion_set_text_column(completion, 0);
      gtk_entry_completion_set_minimum_key_length(completion, 0);
      gtk_entry_set_completion(GTK_ENTRY(entry), completion);
      g_object_unref(completion);
      gtk_entry_completion_complete(completion);
      return entry;
    }
    case Listener::ComboThenIcons:
    case Listener::SelectionThenIcons:
    case Listener::ComboOverSortThenIcons:
    case Listener::SelectionOverChainThenIcons: break;
  }
  return nullptr;
}

struct Case {
  Signal signal;
  bool tree;
  Listener listener;
  Change change;
  Place place;
  bool before;  // the handler heard before the listener
};

std::string nameOf(const Case& c) {
  return std::string(nameOf(c.signal)) + ", " + (c.tree ? "tree" : "list") + " store, " + nameOf(c.listener) + ", " + nameOf(c.place) + ", " +
         nameOf(c.change) + (c.before ? ", before the listener" : ", after the listener");
}

// The store's change that emits the case's signal for the row at `told`.
void tell(const Store& store, Signal signal, int told) {
  const Gtk::TreeIter row = store.nth(told);
  switch (signal) {
    case Signal::Deleted: store.remove(row); return;
    case Signal::Changed: {
      const lb::GValue text = lb::toGValue(std::string("changed"));
      if (store.tree) Gtk::treeStoreSetValue(*store.tree, row, 0, text);
      else Gtk::listStoreSetValue(*store.list, row, 0, text);
      return;
    }
    case Signal::Toggled:
      Gtk::treeStoreInsertWithValues(*store.tree, row, -1, {0}, {lb::toGValue(std::string("child"))});
      return;
  }
}

// The case through the library: what it refused (the operation's name, or
// "-"), the store then used on as a program goes on.
std::string run(const Case& c) {
  const Store store(c.tree);
  GtkTreeModel* model = store.c();
  const int removed = indexOf(c.place);
  std::string refused = "-";
  bool armed = false, done = false;
  const auto change = [&] {
    if (!armed || done) return;
    done = true;
    try {
      make(store, c.change, removed);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  };
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkTreeModel* walked = nullptr;
  if (ownSignal(c.listener)) {
    // The listener whose signal runs the handler, and an icon view given
    // the store after it (before it: the icon view has heard).
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    if (!c.before) gtk_container_add(GTK_CONTAINER(box), iconViewOf(model));
    GtkTreeModel* heard = heardModel(c.listener, model);
    if (c.listener == Listener::ComboThenIcons || c.listener == Listener::ComboOverSortThenIcons) {
      GtkWidget* combo = comboBoxOf(heard, removed);
      gtk_container_add(GTK_CONTAINER(box), combo);
      Gtk::onComboBoxChanged(lb::wrapObject<Gtk::ComboBox>(GTK_COMBO_BOX(g_object_ref(combo))), change);
    } else {
      GtkWidget* view = textTreeView(heard);
      GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
      GtkTreePath* path = gtk_tree_path_new_from_indices(removed, -1);
      gtk_tree_selection_select_path(selection, path);
      gtk_tree_path_free(path);
      gtk_container_add(GTK_CONTAINER(box), view);
      Gtk::onTreeSelectionChanged(lb::wrapObject<Gtk::TreeSelection>(GTK_TREE_SELECTION(g_object_ref(selection))),
                                  change);
    }
    g_object_unref(heard);
    if (c.before) gtk_container_add(GTK_CONTAINER(box), iconViewOf(model));
    gtk_container_add(GTK_CONTAINER(window), box);
  } else {
    const auto connect = [&] {
      const auto told = [&](const Gtk::TreePath&, const Gtk::TreeIter&) { change(); };
      switch (c.signal) {
        case Signal::Deleted: Gtk::onTreeModelRowDeleted(store.model(), [&](const Gtk::TreePath&) { change(); }); return;
        case Signal::Changed: Gtk::onTreeModelRowChanged(store.model(), told); return;
        case Signal::Toggled: Gtk::onTreeModelRowHasChildToggled(store.model(), told); return;
      }
    };
    if (c.before) connect();
    gtk_container_add(GTK_CONTAINER(window), listening(c.listener, model, removed, walked));
    if (!c.before) connect();
  }
  gtk_widget_show_all(window);
  turn();
  armed = true;
  tell(store, c.signal, removed);
  turn();
  if (walked != nullptr) walk(walked, nullptr);
  store.insert(-1, "later");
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
// the row at the top, in the middle and at the end removed from a handler
// heard before the listener, and with the middle one from a handler heard
// after it: 'B' broke, '.' clean (GTK's messages aside). A handler heard
// after the listeners breaks only GTK's own removal, which reads the row
// after the removed one once its handlers have run.
struct Row {
  bool tree;
  Listener listener;
  Change change;
  const char* brokeAt;
};

void expectAsC(const std::vector<Row>& rows, Signal signal = Signal::Deleted) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (const Place place : {Place::Top, Place::Middle, Place::End}) {
      cases.push_back({signal, row.tree, row.listener, row.change, place, true});
      expected.push_back(row.brokeAt[static_cast<int>(place)] == 'B' ? operationOf(row.change, row.tree) : "-");
    }
    cases.push_back({signal, row.tree, row.listener, row.change, Place::Middle, false});
    expected.push_back(row.brokeAt[3] == 'B' ? operationOf(row.change, row.tree) : "-");
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

// A tree view and a combo box take any change while they have yet to hear
// of a removal; an icon view breaks on a move of its rows, a list store's
// sort, and a removal or a clear that leaves it told of an item past those
// it holds. A list store's own removal reads the row after the removed one
// once its handlers have run: a clear, or the removal of that row, breaks
// it whoever listens.
TEST(RemovalListeners, AViewThatHasNotHeardOfTheRemovalIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, ComboBox, Swap, "...."},
      {false, ComboBox, MoveBefore, "...."},
      {false, ComboBox, MoveAfter, "...."},
      {false, ComboBox, Reorder, "...."},
      {false, ComboBox, InsertFirst, "...."},
      {false, ComboBox, Append, "...."},
      {false, ComboBox, Set, "...."},
      {false, ComboBox, RemoveFirst, "B..."},
      {false, ComboBox, RemoveLast, "...."},
      {false, ComboBox, Clear, "BB.B"},
      {false, ComboBox, SortColumn, "...."},
      {true, ComboBox, Swap, "...."},
      {true, ComboBox, MoveBefore, "...."},
      {true, ComboBox, MoveAfter, "...."},
      {true, ComboBox, InsertFirst, "...."},
      {true, ComboBox, Append, "...."},
      {true, ComboBox, Set, "...."},
      {true, ComboBox, RemoveFirst, "...."},
      {true, ComboBox, RemoveLast, "...."},
      {true, ComboBox, Clear, "...."},
      {true, ComboBox, SortColumn, "...."},
      {false, IconView, Swap, "BBB."},
      {false, IconView, MoveBefore, "BBB."},
      {false, IconView, MoveAfter, "BBB."},
      {false, IconView, Reorder, "BBB."},
      {false, IconView, InsertFirst, "...."},
      {false, IconView, Append, "...."},
      {false, IconView, Set, "...."},
      {false, IconView, RemoveFirst, "B.B."},
      {false, IconView, RemoveLast, "..B."},
      {false, IconView, Clear, "BBBB"},
      {false, IconView, SortColumn, "BBB."},
      {true, IconView, Swap, "BBB."},
      {true, IconView, MoveBefore, "BBB."},
      {true, IconView, MoveAfter, "BBB."},
      {true, IconView, InsertFirst, "...."},
      {true, IconView, Append, "...."},
      {true, IconView, Set, "...."},
      {true, IconView, RemoveFirst, "..B."},
      {true, IconView, RemoveLast, "..B."},
      {true, IconView, Clear, ".BB."},
      {true, IconView, SortColumn, "...."},
      {false, TreeView, Swap, "...."},
      {false, TreeView, MoveBefore, "...."},
      {false, TreeView, MoveAfter, "...."},
      {false, TreeView, Reorder, "...."},
      {false, TreeView, InsertFirst, "...."},
      {false, TreeView, Append, "...."},
      {false, TreeView, Set, "...."},
      {false, TreeView, RemoveFirst, "B..."},
      {false, TreeView, RemoveLast, "...."},
      {false, TreeView, Clear, "BB.B"},
      {false, TreeView, SortColumn, "...."},
      {true, TreeView, Swap, "...."},
      {true, TreeView, MoveBefore, "...."},
      {true, TreeView, MoveAfter, "...."},
      {true, TreeView, InsertFirst, "...."},
      {true, TreeView, Append, "...."},
      {true, TreeView, Set, "...."},
      {true, TreeView, RemoveFirst, "...."},
      {true, TreeView, RemoveLast, "...."},
      {true, TreeView, Clear, "...."},
      {true, TreeView, SortColumn, "...."},
  });
}

// A sort model and a filter a tree view shows keep each row's iterator at
// its index in the store: a move or a sort, a row put in at or before the
// removed row's index, or the removal of a row but the one now at that
// index leaves them out of step (a filter loops, its memory growing), and
// so does a clear but where the first row was removed. A row appended with
// the first or the middle row removed they hold one place before the row it
// follows, which nothing here takes out again: clean, and taken (the census
// of every change, RemovalChanges, holds the later removal that breaks it).
// An entry completion's filter, which refilters before it reads its rows,
// breaks on the moves alone. A clear with the last row removed (a tree
// store's middle row too), C ran clean through this program alone: it
// breaks once the program reads the model's rows (RemovalChanges), and it
// is held refused here as there.
TEST(RemovalListeners, AModelThatHasNotHeardOfTheRemovalIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, Completion, Swap, "BBB."},
      {false, Completion, MoveBefore, "BBB."},
      {false, Completion, MoveAfter, "BBB."},
      {false, Completion, Reorder, "BBB."},
      {false, Completion, InsertFirst, "...."},
      {false, Completion, Append, "...."},
      {false, Completion, Set, "...."},
      {false, Completion, RemoveFirst, "B..."},
      {false, Completion, RemoveLast, "...."},
      {false, Completion, Clear, "BB.B"},
      {false, Completion, SortColumn, "BBB."},
      {true, Completion, Swap, "BBB."},
      {true, Completion, MoveBefore, "BBB."},
      {true, Completion, MoveAfter, "BBB."},
      {true, Completion, InsertFirst, "...."},
      {true, Completion, Append, "...."},
      {true, Completion, Set, "...."},
      {true, Completion, RemoveFirst, "...."},
      {true, Completion, RemoveLast, "...."},
      {true, Completion, Clear, "...."},
      {true, Completion, SortColumn, "BBB."},
      {false, Filter, Swap, "BBB."},
      {false, Filter, MoveBefore, "BBB."},
      {false, Filter, MoveAfter, "BBB."},
      {false, Filter, Reorder, "BBB."},
      {false, Filter, InsertFirst, "BBB."},
      {false, Filter, Append, "..B."},
      {false, Filter, Set, "...."},
      {false, Filter, RemoveFirst, "BBB."},
      {false, Filter, RemoveLast, "BBB."},
      {false, Filter, Clear, "BBBB"},
      {false, Filter, SortColumn, "BBB."},
      {true, Filter, Swap, "BBB."},
      {true, Filter, MoveBefore, "BBB."},
      {true, Filter, MoveAfter, "BBB."},
      {true, Filter, InsertFirst, "BBB."},
      {true, Filter, Append, "..B."},
      {true, Filter, Set, "...."},
      {true, Filter, RemoveFirst, ".BB."},
      {true, Filter, RemoveLast, "BBB."},
      {true, Filter, Clear, ".BB."},
      {true, Filter, SortColumn, "BBB."},
      {false, SortModel, Swap, "BBB."},
      {false, SortModel, MoveBefore, "BBB."},
      {false, SortModel, MoveAfter, "BBB."},
      {false, SortModel, Reorder, "BBB."},
      {false, SortModel, InsertFirst, "BBB."},
      {false, SortModel, Append, "..B."},
      {false, SortModel, Set, "...."},
      {false, SortModel, RemoveFirst, "BBB."},
      {false, SortModel, RemoveLast, "BBB."},
      {false, SortModel, Clear, "BBBB"},
      {false, SortModel, SortColumn, "BBB."},
      {true, SortModel, Swap, "BBB."},
      {true, SortModel, MoveBefore, "BBB."},
      {true, SortModel, MoveAfter, "BBB."},
      {true, SortModel, InsertFirst, "BBB."},
      {true, SortModel, Append, "..B."},
      {true, SortModel, Set, "...."},
      {true, SortModel, RemoveFirst, ".BB."},
      {true, SortModel, RemoveLast, "BBB."},
      {true, SortModel, Clear, ".BB."},
      {true, SortModel, SortColumn, "BBB."},
  });
}

// A filter or a sort model over another that listens to the store shows
// what the inner one holds: judged by the inner model, as C breaks on the
// same changes. A tree store's inner model still holds the removed row at
// its index and tells a filter over it of a write of the row now there by
// the removed one, which that filter reads. A row appended and a clear are
// judged as for a model shown alone.
TEST(RemovalListeners, AModelOverAModelThatHasNotHeardIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, FilterOverSort, Swap, "BBB."},
      {false, FilterOverSort, MoveBefore, "BBB."},
      {false, FilterOverSort, MoveAfter, "BBB."},
      {false, FilterOverSort, Reorder, "BBB."},
      {false, FilterOverSort, InsertFirst, "BBB."},
      {false, FilterOverSort, Append, "..B."},
      {false, FilterOverSort, Set, "...."},
      {false, FilterOverSort, RemoveFirst, "BBB."},
      {false, FilterOverSort, RemoveLast, "BBB."},
      {false, FilterOverSort, Clear, "BBBB"},
      {false, FilterOverSort, SortColumn, "BBB."},
      {false, FilterOverSort, SetAtTold, "...."},
      {true, FilterOverSort, Swap, "BBB."},
      {true, FilterOverSort, MoveBefore, "BBB."},
      {true, FilterOverSort, MoveAfter, "BBB."},
      {true, FilterOverSort, InsertFirst, "BBB."},
      {true, FilterOverSort, Append, "..B."},
      {true, FilterOverSort, Set, "B..."},
      {true, FilterOverSort, RemoveFirst, ".BB."},
      {true, FilterOverSort, RemoveLast, "BBB."},
      {true, FilterOverSort, Clear, ".BB."},
      {true, FilterOverSort, SortColumn, "BBB."},
      {true, FilterOverSort, SetAtTold, "BB.."},
      {false, SortOverFilter, Swap, "BBB."},
      {false, SortOverFilter, MoveBefore, "BBB."},
      {false, SortOverFilter, MoveAfter, "BBB."},
      {false, SortOverFilter, Reorder, "BBB."},
      {false, SortOverFilter, InsertFirst, "BBB."},
      {false, SortOverFilter, Append, "..B."},
      {false, SortOverFilter, Set, "...."},
      {false, SortOverFilter, RemoveFirst, "BBB."},
      {false, SortOverFilter, RemoveLast, "BBB."},
      {false, SortOverFilter, Clear, "BBBB"},
      {false, SortOverFilter, SortColumn, "BBB."},
      {false, SortOverFilter, SetAtTold, "...."},
      {true, SortOverFilter, Swap, "BBB."},
      {true, SortOverFilter, MoveBefore, "BBB."},
      {true, SortOverFilter, MoveAfter, "BBB."},
      {true, SortOverFilter, InsertFirst, "BBB."},
      {true, SortOverFilter, Append, "..B."},
      {true, SortOverFilter, Set, "...."},
      {true, SortOverFilter, RemoveFirst, ".BB."},
      {true, SortOverFilter, RemoveLast, "BBB."},
      {true, SortOverFilter, Clear, ".BB."},
      {true, SortOverFilter, SortColumn, "BBB."},
      {true, SortOverFilter, SetAtTold, "...."},
      {false, FilterOverFilter, Swap, "BBB."},
      {false, FilterOverFilter, MoveBefore, "BBB."},
      {false, FilterOverFilter, MoveAfter, "BBB."},
      {false, FilterOverFilter, Reorder, "BBB."},
      {false, FilterOverFilter, InsertFirst, "BBB."},
      {false, FilterOverFilter, Append, "..B."},
      {false, FilterOverFilter, Set, "...."},
      {false, FilterOverFilter, RemoveFirst, "BBB."},
      {false, FilterOverFilter, RemoveLast, "BBB."},
      {false, FilterOverFilter, Clear, "BBBB"},
      {false, FilterOverFilter, SortColumn, "BBB."},
      {false, FilterOverFilter, SetAtTold, "...."},
      {true, FilterOverFilter, Swap, "BBB."},
      {true, FilterOverFilter, MoveBefore, "BBB."},
      {true, FilterOverFilter, MoveAfter, "BBB."},
      {true, FilterOverFilter, InsertFirst, "BBB."},
      {true, FilterOverFilter, Append, "..B."},
      {true, FilterOverFilter, Set, "B..."},
      {true, FilterOverFilter, RemoveFirst, ".BB."},
      {true, FilterOverFilter, RemoveLast, "BBB."},
      {true, FilterOverFilter, Clear, ".BB."},
      {true, FilterOverFilter, SortColumn, "BBB."},
      {true, FilterOverFilter, SetAtTold, "BB.."},
      {false, SortOverSort, Swap, "BBB."},
      {false, SortOverSort, MoveBefore, "BBB."},
      {false, SortOverSort, MoveAfter, "BBB."},
      {false, SortOverSort, Reorder, "BBB."},
      {false, SortOverSort, InsertFirst, "BBB."},
      {false, SortOverSort, Append, "..B."},
      {false, SortOverSort, Set, "...."},
      {false, SortOverSort, RemoveFirst, "BBB."},
      {false, SortOverSort, RemoveLast, "BBB."},
      {false, SortOverSort, Clear, "BBBB"},
      {false, SortOverSort, SortColumn, "BBB."},
      {false, SortOverSort, SetAtTold, "...."},
      {true, SortOverSort, Swap, "BBB."},
      {true, SortOverSort, MoveBefore, "BBB."},
      {true, SortOverSort, MoveAfter, "BBB."},
      {true, SortOverSort, InsertFirst, "BBB."},
      {true, SortOverSort, Append, "..B."},
      {true, SortOverSort, Set, "...."},
      {true, SortOverSort, RemoveFirst, ".BB."},
      {true, SortOverSort, RemoveLast, "BBB."},
      {true, SortOverSort, Clear, ".BB."},
      {true, SortOverSort, SortColumn, "BBB."},
      {true, SortOverSort, SetAtTold, "...."},
  });
}

// An icon view the library made and gave the store is found and judged as
// one a C part made.
TEST(RemovalListeners, AnIconViewTheLibraryMadeIsJudgedAsOneMadeInC) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, LibrarysIconView, Swap, "BBB."},
      {false, LibrarysIconView, MoveBefore, "BBB."},
      {false, LibrarysIconView, MoveAfter, "BBB."},
      {false, LibrarysIconView, Reorder, "BBB."},
      {false, LibrarysIconView, InsertFirst, "...."},
      {false, LibrarysIconView, Append, "...."},
      {false, LibrarysIconView, Set, "...."},
      {false, LibrarysIconView, RemoveFirst, "B.B."},
      {false, LibrarysIconView, RemoveLast, "..B."},
      {false, LibrarysIconView, Clear, "BBBB"},
      {false, LibrarysIconView, SortColumn, "BBB."},
  });
}

// A listener's own signal emitted as it hears the removal (a combo box's
// "changed" as its active row goes, a tree selection's as its selected row
// goes) runs the program's handler while an icon view given the store after
// it has yet to hear: judged as the store's own handler before that view.
TEST(RemovalListeners, AListenersSignalBeforeAnotherListenerHasHeardIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC({
      {false, ComboThenIcons, Swap, "BBB."},
      {false, ComboThenIcons, MoveBefore, "BBB."},
      {false, ComboThenIcons, MoveAfter, "BBB."},
      {false, ComboThenIcons, Reorder, "BBB."},
      {false, ComboThenIcons, InsertFirst, "...."},
      {false, ComboThenIcons, Append, "...."},
      {false, ComboThenIcons, Set, "...."},
      {false, ComboThenIcons, RemoveFirst, "B.B."},
      {false, ComboThenIcons, RemoveLast, "..B."},
      {false, ComboThenIcons, Clear, "BBBB"},
      {false, ComboThenIcons, SortColumn, "BBB."},
      {true, ComboThenIcons, Swap, "BBB."},
      {true, ComboThenIcons, MoveBefore, "BBB."},
      {true, ComboThenIcons, MoveAfter, "BBB."},
      {true, ComboThenIcons, InsertFirst, "...."},
      {true, ComboThenIcons, Append, "...."},
      {true, ComboThenIcons, Set, "...."},
      {true, ComboThenIcons, RemoveFirst, "..B."},
      {true, ComboThenIcons, RemoveLast, "..B."},
      {true, ComboThenIcons, Clear, ".BB."},
      {true, ComboThenIcons, SortColumn, "...."},
      {false, SelectionThenIcons, Swap, "BBB."},
      {false, SelectionThenIcons, MoveBefore, "BBB."},
      {false, SelectionThenIcons, MoveAfter, "BBB."},
      {false, SelectionThenIcons, Reorder, "BBB."},
      {false, SelectionThenIcons, InsertFirst, "...."},
      {false, SelectionThenIcons, Append, "...."},
      {false, SelectionThenIcons, Set, "...."},
      {false, SelectionThenIcons, RemoveFirst, "B.B."},
      {false, SelectionThenIcons, RemoveLast, "..B."},
      {false, SelectionThenIcons, Clear, "BBBB"},
      {false, SelectionThenIcons, SortColumn, "BBB."},
      {true, SelectionThenIcons, Swap, "BBB."},
      {true, SelectionThenIcons, MoveBefore, "BBB."},
      {true, SelectionThenIcons, MoveAfter, "BBB."},
      {true, SelectionThenIcons, InsertFirst, "...."},
      {true, SelectionThenIcons, Append, "...."},
      {true, SelectionThenIcons, Set, "...."},
      {true, SelectionThenIcons, RemoveFirst, "..B."},
      {true, SelectionThenIcons, RemoveLast, "..B."},
      {true, SelectionThenIcons, Clear, ".BB."},
      {true, SelectionThenIcons, SortColumn, "...."},
  });
}

// A sort model or a filter tells a store's removal on before it lets go of
// its own record of the row: a listener over them hears inside the handler
// of the model nearest the store, and the listeners of the store connected
// after that model have yet to hear, as C breaks them.
TEST(RemovalListeners, AListenersSignalThroughModelsOverTheStoreIsJudgedAsGtkBreaks) {
  using enum Change;
  std::vector<Row> rows;
  for (const Listener listener : {Listener::ComboOverSortThenIcons, Listener::SelectionOverChainThenIcons}) {
    const std::vector<Row> asC = {
        {false, listener, Swap, "BBB."},       {false, listener, MoveBefore, "BBB."},
        {false, listener, MoveAfter, "BBB."},  {false, listener, Reorder, "BBB."},
        {false, listener, InsertFirst, "...."}, {false, listener, Append, "...."},
        {false, listener, Set, "...."},        {false, listener, RemoveFirst, "B.B."},
        {false, listener, RemoveLast, "..B."}, {false, listener, Clear, "BBBB"},
        {false, listener, SortColumn, "BBB."}, {true, listener, Swap, "BBB."},
        {true, listener, MoveBefore, "BBB."},  {true, listener, MoveAfter, "BBB."},
        {true, listener, InsertFirst, "...."}, {true, listener, Append, "...."},
        {true, listener, Set, "...."},         {true, listener, RemoveFirst, "..B."},
        {true, listener, RemoveLast, "..B."},  {true, listener, Clear, ".BB."},
        {true, listener, SortColumn, "...."},
    };
    rows.insert(rows.end(), asC.begin(), asC.end());
  }
  expectAsC(rows);
}

namespace {

// A store's rows for one listener: every change the store takes, as C took
// it under valgrind, but those `broke` names with where C broke on them.
std::vector<Row> takenBut(bool tree, Listener listener, std::vector<std::pair<Change, const char*>> broke) {
  using enum Change;
  std::vector<Row> rows;
  for (const Change change :
       {Swap, MoveBefore, MoveAfter, Reorder, InsertFirst, Append, Set, RemoveFirst, RemoveLast, Clear, SortColumn}) {
    if (tree && change == Reorder) continue;
    const char* at = "....";
    for (const auto& [which, where] : broke) {
      if (which == change) at = where;
    }
    rows.push_back({tree, listener, change, at});
  }
  return rows;
}

std::vector<Row> joined(std::vector<std::vector<Row>> parts) {
  std::vector<Row> rows;
  for (const std::vector<Row>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

}  // namespace

// GLib hands every handler of a "row-changed" the one iterator of the
// changed row. A listener told after the handler removed that row is told
// of the freed row: a tree store's filter reads it where the row's path
// still names a row (a row followed it), an entry completion's filter
// calls its function with it (which reads it, after a clear too). The
// views and a sort model find the row by its path: taken, as is every
// change that frees no told row.
TEST(RowToldListeners, AChangedRowFreedBeforeAListenerIsToldIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC(joined({
                takenBut(false, TreeView, {}),
                takenBut(false, IconView, {}),
                takenBut(false, ComboBox, {}),
                takenBut(false, Filter, {}),
                takenBut(false, SortModel, {}),
                takenBut(false, Completion, {{RemoveFirst, "B..."}, {RemoveLast, "..B."}, {Clear, "BBB."}}),
                takenBut(true, TreeView, {}),
                takenBut(true, IconView, {}),
                takenBut(true, ComboBox, {}),
                takenBut(true, Filter, {{RemoveFirst, "B..."}}),
                takenBut(true, SortModel, {}),
                takenBut(true, Completion, {{RemoveFirst, "B..."}, {RemoveLast, "..B."}, {Clear, "BBB."}}),
            }),
            Signal::Changed);
}

// A tree store's first child put in under a row tells the row as having
// gained one: a tree view and a filter (an entry completion's among them)
// told of it after the handler removed it read the freed row where its
// path still names one of their rows. A clear stamps the store's rows
// anew, and GTK's checks turn the told row away (GTK's criticals alone).
TEST(RowToldListeners, ARowWithANewChildFreedBeforeAListenerIsToldIsJudgedAsGtkBreaks) {
  using enum Listener;
  using enum Change;
  expectAsC(joined({
                takenBut(true, TreeView, {{RemoveFirst, "B..."}}),
                takenBut(true, IconView, {}),
                takenBut(true, ComboBox, {}),
                takenBut(true, Filter, {{RemoveFirst, "B..."}}),
                takenBut(true, SortModel, {}),
                takenBut(true, Completion, {{RemoveFirst, "B..."}}),
            }),
            Signal::Toggled);
}

namespace {

// The removals of a model over a model that listens to the store, as C
// took them under valgrind: freeing the told row breaks only where the
// inner model is a tree store's filter and a row followed the told one.
std::vector<Row> nestedRemovals(bool withListStore) {
  using enum Listener;
  using enum Change;
  std::vector<Row> rows;
  for (const bool tree : {false, true}) {
    if (!tree && !withListStore) continue;
    for (const Listener listener : {FilterOverSort, SortOverFilter, FilterOverFilter, SortOverSort}) {
      const bool filterInside = listener == SortOverFilter || listener == FilterOverFilter;
      rows.push_back({tree, listener, RemoveFirst, tree && filterInside ? "B..." : "...."});
      rows.push_back({tree, listener, RemoveLast, "...."});
      rows.push_back({tree, listener, Clear, "...."});
    }
  }
  return rows;
}

}  // namespace

// A filter or a sort model over another that listens to the store is told
// of the changed row by the inner one: judged by the inner model.
TEST(RowToldListeners, AChangedRowFreedBeforeAModelOverAModelIsToldIsJudgedByTheInnerModel) {
  expectAsC(nestedRemovals(true), Signal::Changed);
}

TEST(RowToldListeners, ARowWithANewChildFreedBeforeAModelOverAModelIsToldIsJudgedByTheInnerModel) {
  expectAsC(nestedRemovals(false), Signal::Toggled);
}

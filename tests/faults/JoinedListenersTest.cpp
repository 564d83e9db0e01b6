// Who has heard a store's row signal, by the one rule every signal's
// judgement shares: a listener whose handler ran before the program's has
// heard, and so has one that joined the store after the emission began
// (made over it, given it, given it again inside the program's handler),
// which GLib does not call for the emission under way and which took in the
// store's rows as they stood. The same listener given the store between the
// handler's connection and the emission has yet to hear, and a change that
// breaks it there is refused. An entry completion no key was typed in and
// a filter that shows rows by its visible column are judged by what they
// read next. Each case was run in C under valgrind: the joined listeners'
// cases are clean there (a view shown on demand, the detach-and-reattach
// idiom of bulk loads), those refused broke (a crash, an abort, a hang or a
// read of freed memory). The cases run some tens to a child, each child
// starting GTK on a display connection of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "ShownWindow.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr int storeRows = 8;
constexpr int toldAt = storeRows / 2;

// The row signal whose handler makes the change: the row at `toldAt`
// removed, its text set, a first child put in under it.
enum class Signal { Deleted, Changed, Toggled };

const char* nameOf(Signal signal) {
  static const char* const names[] = {"row-deleted", "row-changed", "row-has-child-toggled"};
  return names[static_cast<int>(signal)];
}

// The listener, in a window shown.
enum class Listener {
  TreeView,
  IconView,
  IconViewOfCPart,
  Filter,
  FilterByColumn,
  Sort,
  ComboBox,
  Completion,
  UnkeyedCompletion
};

const char* nameOf(Listener listener) {
  static const char* const names[] = {"a tree view",
                                      "an icon view",
                                      "an icon view a C part makes and shows",
                                      "a filter shown in a tree view",
                                      "a filter by its visible column shown in a tree view",
                                      "a sort model shown in a tree view",
                                      "a combo box",
                                      "an entry's completion that has completed",
                                      "an entry's completion no key was typed in"};
  return names[static_cast<int>(listener)];
}

// When the listener comes to the store: before the program's handler is
// connected, between its connection and the emission, inside the handler
// before its change, or given the store before the handler and given none
// and the store again inside it (a view alone).
enum class Joins { Before, Between, Inside, Again };

const char* nameOf(Joins joins) {
  static const char* const names[] = {"joined before the handler", "joined between the handler and the emission",
                                      "joined inside the emission", "given the store again inside the emission"};
  return names[static_cast<int>(joins)];
}

// The change the handler makes. The store is sorted by its text before the
// handler is connected for a sort function given for that column, or for
// another, and by a default function of its own for a default one.
enum class Change {
  Swap,
  SortColumn,
  InsertFirst,
  RemoveFirst,
  RemoveTold,
  Clear,
  SortFunction,
  SortFunctionOfAnother,
  DefaultSortFunction,
  DragDeleteFirst,
  DragDropFirst
};

const char* nameOf(Change change) {
  static const char* const names[] = {"the first and last rows swapped",
                                      "the store sorted",
                                      "a row put in first",
                                      "the first row removed",
                                      "the told row removed",
                                      "the store cleared",
                                      "a sort function given for the column it sorts by",
                                      "a sort function given for another column",
                                      "a default sort function given while it sorts by its default",
                                      "the first row deleted by a drag from the store",
                                      "a copy of the second row dropped first by a drag within the store"};
  return names[static_cast<int>(change)];
}

// GTK's order of the rows' texts, turned (`reversed`) or not.
Gtk::TreeIterCompareFunc byText(bool reversed) {
  return [reversed](const Gtk::TreeModel& model, const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
    const std::string x = lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, a, 0));
    const std::string y = lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, b, 0));
    const int order = x < y ? -1 : y < x ? 1 : 0;
    return reversed ? -order : order;
  };
}

// A list or a tree store of eight rows of a text and a shown flag (set), as
// a to-do list keeps them, changed through the library.
struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  explicit Store(bool isTree) {
    if (isTree) tree = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    else list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    for (int i = 0; i < storeRows; ++i) insert(-1, "r" + std::to_string(i));
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  Gtk::TreeSortable sortable() const { return list ? Gtk::TreeSortable(*list) : Gtk::TreeSortable(*tree); }
  Gtk::TreeDragSource dragSource() const { return list ? Gtk::TreeDragSource(*list) : Gtk::TreeDragSource(*tree); }
  Gtk::TreeDragDest dragDest() const { return list ? Gtk::TreeDragDest(*list) : Gtk::TreeDragDest(*tree); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  void insert(int at, const std::string& text) const {
    const std::vector<lb::GValue> values{lb::toGValue(text), lb::toGValue(true)};
    if (list) Gtk::listStoreInsertWithValuesv(*list, at, {0, 1}, values);
    else Gtk::treeStoreInsertWithValues(*tree, std::nullopt, at, {0, 1}, values);
  }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
};

// The listener of a case, made through the library in a window of its
// own, shown.
class Listening {
 public:
  explicit Listening(Listener listener) : listener_(listener) {
    box_ = Gtk::boxNew(Gtk::OrientationVertical, 0);
    window_.show(*box_);
  }

  void join(const Gtk::TreeModel& store) {
    switch (listener_) {
      case Listener::TreeView: show(Gtk::treeViewNewWithModel(store)); break;
      case Listener::IconView: {
        icons_ = Gtk::iconViewNewWithModel(store);
        Gtk::iconViewSetTextColumn(*icons_, 0);
        show(*icons_);
        break;
      }
      case Listener::IconViewOfCPart: {
        GtkWidget* icons = gtk_icon_view_new_with_model(GTK_TREE_MODEL(lb::unsafeManagedPtrCastPtr(store)));
        gtk_icon_view_set_text_column(GTK_ICON_VIEW(icons), 0);
        gtk_container_add(GTK_CONTAINER(lb::unsafeManagedPtrCastPtr(*box_)), icons);
        gtk_widget_show_all(icons);
        break;
      }
      case Listener::Filter:
      case Listener::FilterByColumn: {
        const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store, std::nullopt);
        if (listener_ == Listener::FilterByColumn) {
          Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter), 1);
        }
        show(Gtk::treeViewNewWithModel(filter));
        break;
      }
      case Listener::Sort: show(Gtk::treeViewNewWithModel(Gtk::TreeModel(Gtk::treeModelSortNewWithModel(store)))); break;
      case Listener::ComboBox: {
        const Gtk::ComboBox box = Gtk::comboBoxNewWithModel(store);
        Gtk::comboBoxSetActive(box, toldAt);
        show(box);
        break;
      }
      case Listener::Completion:
      case Listener::UnkeyedCompletion: {
        const Gtk::Entry entry = Gtk::entryNew();
        const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
        Gtk::entryCompletionSetModel(completion, store);
        Gtk::entryCompletionSetTextColumn(completion, 0);
        Gtk::entryCompletionSetMinimumKeyLength(completion, 0);
        Gtk::entrySetCompletion(entry, completion);
        show(entry);
        if (listener_ == Listener::Completion) Gtk::entryCompletionComplete(completion);
        break;
      }
    }
  }
  // An icon view given none and the store again: it connects anew.
  void joinAgain(const Gtk::TreeModel& store) {
    Gtk::iconViewSetModel(*icons_, std::nullopt);
    Gtk::iconViewSetModel(*icons_, store);
  }

 private:
  void show(const Gtk::Widget& widget) {
    Gtk::containerAdd(*box_, widget);
    Gtk::widgetShowAll(widget);
  }

  Listener listener_;
  std::optional<Gtk::Box> box_;
  std::optional<Gtk::IconView> icons_;
  ShownWindow window_;  // last, so that it is destroyed before the wrappers above go
};

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The library sees views come to windows from its first look at a store's
// listeners on (the windows' first walk takes those it finds as there
// before): a first judged change inside a removal, once a child.
void haveTheLibraryLook() {
  static bool looked = false;
  if (std::exchange(looked, true)) return;
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string("r"))});
  const Gtk::TreeModel model(store);
  Gtk::onTreeModelRowDeleted(model, [&](const Gtk::TreePath&) {
    Gtk::listStoreSwap(store, std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, 0)),
                       std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, 1)));
  });
  Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, 2)));
}

struct Case {
  Signal signal;
  bool tree;
  Listener listener;
  Joins joins;
  Change change;
};

std::string nameOf(const Case& c) {
  return std::string(nameOf(c.signal)) + ", " + (c.tree ? "tree" : "list") + " store, " + nameOf(c.listener) + " " +
         nameOf(c.joins) + ", " + nameOf(c.change);
}

// The operation a change calls, as a refusal names it.
std::string operationOf(Change change, bool tree) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::Swap: return store + "Swap";
    case Change::SortColumn: return "treeSortableSetSortColumnId";
    case Change::InsertFirst: return tree ? "treeStoreInsertWithValues" : "listStoreInsertWithValuesv";
    case Change::RemoveFirst:
    case Change::RemoveTold: return store + "Remove";
    case Change::Clear: return store + "Clear";
    case Change::SortFunction:
    case Change::SortFunctionOfAnother: return "treeSortableSetSortFunc";
    case Change::DefaultSortFunction: return "treeSortableSetDefaultSortFunc";
    case Change::DragDeleteFirst: return "treeDragSourceDragDataDelete";
    case Change::DragDropFirst: return "treeDragDestDragDataReceived";
  }
  return "";
}

void giveSecondRow(GtkClipboard*, GtkSelectionData* data, guint, gpointer model) {
  GtkTreePath* second = gtk_tree_path_new_from_indices(1, -1);
  gtk_tree_set_row_drag_data(data, GTK_TREE_MODEL(model), second);
  gtk_tree_path_free(second);
}

// The data a drag of the store's second row carries, as its destination is
// given it: the row's model and path, received through the X server, on a
// selection of the child's own (the children share the server).
Gtk::SelectionData secondRowDragged(const Store& store) {
  GtkTargetEntry row{const_cast<gchar*>("GTK_TREE_MODEL_ROW"), GTK_TARGET_SAME_APP, 0};
  const std::string selection = "LUMO_DRAGGED_ROW_" + std::to_string(getpid());
  GtkClipboard* clipboard = gtk_clipboard_get(gdk_atom_intern(selection.c_str(), FALSE));
  gtk_clipboard_set_with_data(clipboard, &row, 1, giveSecondRow, nullptr, lb::unsafeManagedPtrGetPtr(store.model()));
  GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string(row.target));
  gtk_clipboard_clear(clipboard);
  return lb::wrapBoxed<Gtk::SelectionData>(data);
}

void make(const Store& store, Change change, const std::optional<Gtk::TreeIter>& told,
          const std::optional<Gtk::SelectionData>& dragged) {
  const int n = store.count();
  switch (change) {
    case Change::Swap:
      if (store.tree) Gtk::treeStoreSwap(*store.tree, store.nth(0), store.nth(n - 1));
      else Gtk::listStoreSwap(*store.list, store.nth(0), store.nth(n - 1));
      return;
    case Change::SortColumn:
      if (store.tree) Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending);
      else Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeDescending);
      return;
    case Change::InsertFirst: store.insert(0, "new first"); return;
    case Change::RemoveFirst: store.remove(store.nth(0)); return;
    case Change::RemoveTold:
      if (told) store.remove(*told);
      return;
    case Change::Clear:
      if (store.tree) Gtk::treeStoreClear(*store.tree);
      else Gtk::listStoreClear(*store.list);
      return;
    case Change::SortFunction: Gtk::treeSortableSetSortFunc(store.sortable(), 0, byText(true)); return;
    case Change::SortFunctionOfAnother: Gtk::treeSortableSetSortFunc(store.sortable(), 1, byText(true)); return;
    case Change::DefaultSortFunction: Gtk::treeSortableSetDefaultSortFunc(store.sortable(), byText(true)); return;
    case Change::DragDeleteFirst: Gtk::treeDragSourceDragDataDelete(store.dragSource(), Gtk::treePathNewFirst()); return;
    case Change::DragDropFirst:
      Gtk::treeDragDestDragDataReceived(store.dragDest(), Gtk::treePathNewFirst(), *dragged);
      return;
  }
}

// The order the store has before the handler is connected.
void sortFor(const Store& store, Change change) {
  if (change == Change::SortFunction || change == Change::SortFunctionOfAnother) {
    Gtk::treeSortableSetSortColumnId(store.sortable(), 0, Gtk::SortTypeAscending);
  } else if (change == Change::DefaultSortFunction) {
    Gtk::treeSortableSetDefaultSortFunc(store.sortable(), byText(false));
    Gtk::treeSortableSetSortColumnId(store.sortable(), GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, Gtk::SortTypeAscending);
  }
}

// The case through the library: what it refused (the operation's name, or
// "-"), the store then used on as a program goes on.
std::string run(const Case& c) {
  haveTheLibraryLook();
  const Store store(c.tree);
  sortFor(store, c.change);
  std::optional<Gtk::SelectionData> dragged;
  if (c.change == Change::DragDropFirst) dragged = secondRowDragged(store);
  Listening listening(c.listener);
  std::string refused = "-";
  bool armed = false, done = false;
  const auto change = [&](const std::optional<Gtk::TreeIter>& told) {
    if (!armed || done) return;
    done = true;
    try {
      if (c.joins == Joins::Inside) listening.join(store.model());
      if (c.joins == Joins::Again) listening.joinAgain(store.model());
      make(store, c.change, told, dragged);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  };
  if (c.joins == Joins::Before || c.joins == Joins::Again) listening.join(store.model());
  const auto told = [&](const Gtk::TreePath&, const Gtk::TreeIter& row) { change(Gtk::treeIterCopy(row)); };
  switch (c.signal) {
    case Signal::Deleted: Gtk::onTreeModelRowDeleted(store.model(), [&](const Gtk::TreePath&) { change(std::nullopt); }); break;
    case Signal::Changed: Gtk::onTreeModelRowChanged(store.model(), told); break;
    case Signal::Toggled: Gtk::onTreeModelRowHasChildToggled(store.model(), told); break;
  }
  if (c.joins == Joins::Between) listening.join(store.model());
  turn();
  armed = true;
  const Gtk::TreeIter row = store.nth(toldAt);
  switch (c.signal) {
    case Signal::Deleted: store.remove(row); break;
    case Signal::Changed: {
      const lb::GValue text = lb::toGValue(std::string("done"));
      if (store.tree) Gtk::treeStoreSetValue(*store.tree, row, 0, text);
      else Gtk::listStoreSetValue(*store.list, row, 0, text);
      break;
    }
    case Signal::Toggled:
      Gtk::treeStoreInsertWithValues(*store.tree, row, -1, {0, 1}, {lb::toGValue(std::string("child")), lb::toGValue(true)});
      break;
  }
  turn();
  store.insert(-1, "later");
  turn();
  if (store.count() > 0) store.remove(store.nth(0));
  if (store.count() > 0) store.remove(store.nth(store.count() - 1));
  turn();
  return refused;
}

// A row of the table: for one signal, store, listener and change, whether C
// broke with the listener given the store between the handler and the
// emission; with it joined before the handler, inside the emission, or
// given the store again there (an icon view), C was clean.
struct Row {
  Signal signal;
  bool tree;
  Listener listener;
  Change change;
  bool brokeBetween;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (const Joins joins : {Joins::Before, Joins::Between, Joins::Inside, Joins::Again}) {
      if (joins == Joins::Again && row.listener != Listener::IconView) continue;
      cases.push_back({row.signal, row.tree, row.listener, joins, row.change});
      const bool refused = joins == Joins::Between && row.brokeBetween;
      expected.push_back(refused ? operationOf(row.change, row.tree) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

// Inside a removal's "row-deleted": an icon view, a filter and a sort model
// that joined take the moves, the sort and the rows put in or taken out
// (in C: clean), and break on them given the store before the emission; a
// tree view and a combo box take each. An icon view a C part makes and
// shows is told of no join: the library meets it first as it comes to its
// window inside the emission.
TEST(JoinedListeners, AListenerThatJoinedInsideARemovalHasHeardIt) {
  using enum Listener;
  using enum Change;
  constexpr Signal deleted = Signal::Deleted;
  std::vector<Row> rows;
  for (const bool tree : {false, true}) {
    rows.push_back({deleted, tree, IconView, Swap, true});
    rows.push_back({deleted, tree, IconView, SortColumn, !tree});
    rows.push_back({deleted, tree, IconViewOfCPart, Swap, true});
    rows.push_back({deleted, tree, IconViewOfCPart, SortColumn, !tree});
    rows.push_back({deleted, tree, Filter, Swap, true});
    rows.push_back({deleted, tree, Filter, InsertFirst, true});
    rows.push_back({deleted, tree, FilterByColumn, RemoveFirst, true});
    rows.push_back({deleted, tree, Sort, SortColumn, true});
    rows.push_back({deleted, tree, Sort, InsertFirst, true});
    rows.push_back({deleted, tree, Completion, Swap, true});
    rows.push_back({deleted, tree, TreeView, Swap, false});
    rows.push_back({deleted, tree, ComboBox, InsertFirst, false});
  }
  expectAsC(rows);
}

// A sort function given for the column the store sorts by, or a default
// one while it sorts by its default, has GTK sort the store at once, the
// same code as a sort column given: inside "row-deleted" it breaks an icon
// view over a list store (2 invalid reads and a crash in C), a sort model
// (23 to 27 invalid reads and a crash) and a filter (a hang, the memory
// growing) that have yet to hear. One given for another column moves no
// row.
TEST(JoinedListeners, ASortFunctionThatSortsTheStoreIsJudgedAsTheSortItMakes) {
  using enum Listener;
  using enum Change;
  constexpr Signal deleted = Signal::Deleted;
  std::vector<Row> rows;
  for (const bool tree : {false, true}) {
    for (const Change change : {SortFunction, DefaultSortFunction}) {
      rows.push_back({deleted, tree, IconView, change, !tree});
      rows.push_back({deleted, tree, Sort, change, true});
      rows.push_back({deleted, tree, Filter, change, true});
      rows.push_back({deleted, tree, TreeView, change, false});
    }
    rows.push_back({deleted, tree, IconView, SortFunctionOfAnother, false});
    rows.push_back({deleted, tree, Sort, SortFunctionOfAnother, false});
  }
  expectAsC(rows);
}

// A store's own drag, from it and onto it, removes and puts in its rows by
// the store's own removal and insertion: inside "row-deleted" the row a drag
// deletes or the copy a drag drops first breaks a filter (by its visible
// column too) and a sort model yet to hear as those do (in C: 6 to 12
// invalid reads, and criticals over a list store), and an icon view, a tree
// view and a combo box take it.
TEST(JoinedListeners, AStoresOwnDragChangesItsRowsAsItsRemovalAndInsertionDo) {
  using enum Listener;
  using enum Change;
  constexpr Signal deleted = Signal::Deleted;
  std::vector<Row> rows;
  for (const bool tree : {false, true}) {
    for (const Change change : {DragDeleteFirst, DragDropFirst}) {
      for (const Listener listener : {Filter, FilterByColumn, Sort}) rows.push_back({deleted, tree, listener, change, true});
      for (const Listener listener : {IconView, TreeView, ComboBox}) rows.push_back({deleted, tree, listener, change, false});
    }
  }
  expectAsC(rows);
}

// Inside "row-changed", the told row removed: a filter by its visible
// column reads the told row before it finds it by its path (a to-do list
// that drops the done row: 2 invalid reads in C), as a completion that has
// completed calls its function with it; one no key was typed in reads
// nothing. A clear stamps the rows anew: GTK's checks turn the column's
// read away. Joined inside, each has heard. Inside "row-has-child-toggled"
// a tree view reads the told row once removed; a filter that shows every
// row reads it only where the row that follows is the first of its level
// or the view's cursor moves to it (ToggledChanges), neither here: the
// fifth of eight rows told, the cursor on the first (in C: clean).
TEST(JoinedListeners, AListenerThatJoinedInsideARowToldHasHeardItAndAFilterByColumnReadsTheRow) {
  using enum Listener;
  using enum Change;
  constexpr Signal changed = Signal::Changed;
  std::vector<Row> rows;
  for (const bool tree : {false, true}) {
    rows.push_back({changed, tree, FilterByColumn, RemoveTold, true});
    rows.push_back({changed, tree, FilterByColumn, Clear, false});
    rows.push_back({changed, tree, Completion, RemoveTold, true});
    rows.push_back({changed, tree, UnkeyedCompletion, RemoveTold, false});
    rows.push_back({changed, tree, UnkeyedCompletion, Clear, false});
    rows.push_back({changed, tree, Filter, RemoveTold, tree});
    rows.push_back({changed, tree, IconView, RemoveTold, false});
    rows.push_back({changed, tree, Sort, RemoveTold, false});
  }
  rows.push_back({Signal::Toggled, true, TreeView, RemoveTold, true});
  rows.push_back({Signal::Toggled, true, Filter, RemoveTold, false});
  rows.push_back({Signal::Toggled, true, IconView, RemoveTold, false});
  expectAsC(rows);
}

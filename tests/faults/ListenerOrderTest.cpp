// A store's "row-inserted" handler the program connected before GTK's
// listener of the store (the view made after, or given the store later) runs
// before the listener has taken the new row in: a change of the store there
// that breaks the listener is refused; the same change from a handler
// connected after the listener, which has heard by then, is taken as in C.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "ListenerOrderCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"
#include "../support/GtkMessages.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::ListenerOrderCases;

namespace {

// What the handler, connected before or after the listener, refused of its
// one change when the new row went in; the store is then used on.
std::vector<std::string> run(const Case& c, bool before) {
  const Store store(c.tree);
  std::vector<std::string> refused;
  bool done = false;
  const auto connect = [&] {
    Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
      if (done) return;
      done = true;
      const Gtk::TreeIter added = row;
      try {
        make(store, c, row, added);
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
  };
  if (before) connect();
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = Orders::listening(c.listener, store.c(), walked);
  if (!before) connect();
  putIn(store, c.newRow);
  Orders::turn();
  if (walked != nullptr) Orders::walk(walked, nullptr);
  store.append();
  store.remove(store.nth(0));
  Orders::turn();
  Orders::release(window);
  return refused;
}

void expectRefusals(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c));
    const std::vector<std::string> expected = c.refused ? std::vector<std::string>{operationOf(c)}
                                                        : std::vector<std::string>{};
    EXPECT_EQ(run(c, true), expected) << "connected before the listener";
    EXPECT_EQ(run(c, false), std::vector<std::string>{}) << "connected after the listener";
  }
}

}  // namespace

// A tree view and an icon view take each row at the index they are told:
// a change at a place among the rows they hold is clean, an insertion past
// them, a removal of one they lack, or the new row then told past them
// breaks them. (The store has three rows before the new one.)
TEST(ListenerOrder, AViewTakesAChangeAtAPlaceItHoldsAndBreaksPastIt) {
  using enum Listener;
  using enum NewRow;
  using enum Entry;
  const std::vector<Case> cases = {
      // The tree view's tree aborts on a node put in past its last.
      {TreeView, false, Appended, Change, insertAt(4), true},
      {TreeView, true, Appended, Change, insertAt(4), true},
      {TreeView, false, Prepended, Change, insertAt(4), true},
      {TreeView, false, Appended, Append, {}, true},
      {TreeView, false, Appended, Change, insertAt(3), false},
      {TreeView, true, Appended, Change, insertAt(0), false},
      {TreeView, false, Appended, BeforeNew, {}, false},
      {TreeView, true, Appended, BeforeNew, {}, false},
      {TreeView, false, Prepended, Prepend, {}, false},
      {TreeView, false, Appended, WithValues, {}, false},
      {TreeView, true, Prepended, AfterNew, {}, false},
      // ... and on the new row told past the rows it has left.
      {TreeView, false, Appended, Change, removeAt(0), true},
      {TreeView, true, Appended, Change, removeAt(1), true},
      {TreeView, false, InsertedAt1, Change, removeAt(0), false},
      {TreeView, true, InsertedAt1, Change, removeAt(0), false},
      {TreeView, false, Prepended, Change, removeAt(0), false},
      {TreeView, false, Appended, Change, whole(Kind::Set), false},
      // The icon view traps on an item put in past its last, and crashes on
      // a removal of an item it lacks or a reordering of the store's count.
      {IconView, false, Appended, Change, insertAt(4), true},
      {IconView, true, InsertedAt1, Append, {}, true},
      {IconView, false, Appended, Change, insertAt(3), false},
      {IconView, false, Prepended, Prepend, {}, false},
      {IconView, true, Appended, BeforeNew, {}, false},
      {IconView, false, Appended, WithValues, {}, false},
      {IconView, false, Prepended, Change, removeAt(0), false},
      {IconView, false, InsertedAt1, Change, removeAt(1), false},
      {IconView, false, Prepended, Change, removeAt(3), true},
      {IconView, true, Appended, Change, removeAt(0), true},
      {IconView, false, Appended, Change, removeAt(3), true},
      {IconView, true, Prepended, Change, whole(Kind::Clear), true},
      {IconView, false, Appended, Change, whole(Kind::Swap), true},
      {IconView, false, Appended, Change, whole(Kind::Sort), true},
      {IconView, false, Prepended, Change, whole(Kind::Sort), true},
      // A tree store tells its sort of the top level under the root's row,
      // which the icon view takes for a branch's and passes by.
      {IconView, true, Prepended, Change, whole(Kind::Sort), false},
      {IconView, false, Appended, Change, whole(Kind::Set), false},
  };
  expectRefusals(cases);
}

// A sort model keeps each row's iterator at its index: what leaves it
// holding a freed row, or rows out of step with the store's (whose removal
// later reads freed memory), breaks it. A filter and a combo box ask the
// store of the new row they are told of: its removal breaks them, and the
// filter's other rows are what its visible function makes them (a
// completion's shows none before a key): taken.
TEST(ListenerOrder, AModelOrAComboBoxBreaksOnWhatItHoldsOfTheNewRow) {
  using enum Listener;
  using enum NewRow;
  using enum Entry;
  const std::vector<Case> cases = {
      {Sort, false, Prepended, Change, removeAt(1), true},
      {Sort, true, InsertedAt1, Change, removeAt(0), true},
      {Sort, false, Appended, Change, removeAt(3), true},
      {Sort, false, Prepended, Change, insertAt(0), true},
      {Sort, false, Appended, Change, whole(Kind::Swap), true},
      // The oldest row trimmed, or a total row appended: the new row, or
      // the total row, stands one index past the store's, and its removal
      // later reads freed memory (2 or 3 invalid reads).
      {Sort, false, Appended, Change, removeAt(0), true},
      {Sort, true, Appended, Append, {}, true},
      {Sort, false, Prepended, Change, whole(Kind::Clear), false},
      {Filter, false, Appended, Change, removeAt(3), true},
      {Filter, true, Prepended, Change, removeAt(0), true},
      // The oldest row trimmed before a filter showing it and the others:
      // the new row stands one index past the store's, as in a sort model.
      {Filter, false, Appended, Change, removeAt(0), true},
      {Completion, false, Appended, Change, removeAt(3), true},
      {Completion, false, Prepended, Change, removeAt(1), false},
      {Completion, false, Appended, Change, whole(Kind::Swap), false},
      {ComboBox, true, Appended, Change, removeAt(3), true},
      {ComboBox, false, Prepended, Change, removeAt(0), true},
      {ComboBox, false, Appended, Change, removeAt(0), false},
  };
  expectRefusals(cases);
}

// A sorted list store sorts a row anew once it is written (one cell alone,
// or several with the sort column among them) and tells a move as a
// reordering of its rows, which an icon view that has yet to hear of the new
// row takes by the store's count of rows, one more than its items: a write
// that moves a row is refused there; one that leaves it in its place, taken.
TEST(ListenerOrder, AWriteThatMovesARowOfASortedStoreBreaksAnIconViewThatHasNotHeard) {
  struct Write {
    NewRow newRow;
    int column;
    const char* text;
    bool alone;  // listStoreSetValue, or listStoreSet
    bool refused;
  };
  const std::vector<Write> writes = {
      {NewRow::Appended, 0, "a", true, true},      {NewRow::Appended, 0, "a", false, true},
      {NewRow::Appended, 0, "z", true, false},     {NewRow::Prepended, 0, "a", false, false},
      {NewRow::Prepended, 0, "e", true, true},     {NewRow::InsertedAt1, 0, "c", true, false},
      {NewRow::InsertedAt1, 0, "e", false, true},  {NewRow::Appended, 1, "q", true, true},
      {NewRow::Appended, 1, "q", false, false},    {NewRow::Prepended, 1, "q", true, false},
  };
  for (const Write& w : writes) {
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string("the new row ") + Orders::nameOf(w.newRow) + ", column " + std::to_string(w.column) +
                   " written \"" + w.text + (w.alone ? "\" alone" : "\" with listStoreSet") +
                   (before ? ", the handler before the icon view" : ", the handler after it"));
      const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
      for (const char* text : {"b", "d", "f"}) {
        Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(text))});
      }
      Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
      std::vector<std::string> refused;
      bool done = false;
      const auto connect = [&] {
        Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
          if (done) return;
          done = true;
          const lb::GValue text = lb::toGValue(std::string(w.text));
          try {
            if (w.alone) Gtk::listStoreSetValue(store, row, w.column, text);
            else Gtk::listStoreSet(store, row, {w.column}, {text});
          } catch (const lb::Error& e) {
            refused.push_back(e.operation());
          }
        });
      };
      if (before) connect();
      GtkTreeModel* walked = nullptr;
      GtkWidget* window = Orders::listening(Listener::IconView, GTK_TREE_MODEL(cOf(store)), walked);
      if (!before) connect();
      if (w.newRow == NewRow::Appended) Gtk::listStoreAppend(store);
      else if (w.newRow == NewRow::Prepended) Gtk::listStorePrepend(store);
      else Gtk::listStoreInsert(store, 1);
      Orders::turn();
      Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 0)));
      Orders::turn();
      Orders::release(window);
      const std::string operation = w.alone ? "listStoreSetValue" : "listStoreSet";
      EXPECT_EQ(refused, before && w.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
    }
  }
}

// A sorted list store sorts a row filled as it goes in (its sort column
// among the values) into its place, whatever position it is given: before
// a view that has yet to hear, a row that sorts first is taken, one that
// sorts past the rows the view holds is refused. The store's new row put
// in empty stands last, out of the store's order: GTK's search of the
// sorted place goes by the rows as they stand, and a row that sorts past
// every one of them lands past the rows the view holds all the same (C
// aborts in the view's tree).
TEST(ListenerOrder, AFilledRowGoesInWhereTheSortedStoreSortsIt) {
  struct Filled {
    Listener listener;
    const char* text;
    int position;
    bool refused;
    bool newRowEmpty = false;
  };
  const std::vector<Filled> rows = {
      {Listener::TreeView, "a", -1, false}, {Listener::TreeView, "z", 0, true}, {Listener::TreeView, "c", 9, false},
      {Listener::IconView, "a", -1, false}, {Listener::IconView, "z", -1, true},
      {Listener::TreeView, "z", -1, true, true},
  };
  for (const Filled& f : rows) {
    SCOPED_TRACE(std::string(Orders::nameOf(f.listener)) + ", \"" + f.text + "\" put in at " +
                 std::to_string(f.position) + (f.newRowEmpty ? ", the new row empty" : ""));
    const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
    const auto fill = [&](const char* text, int position) {
      return Gtk::listStoreInsertWithValuesv(store, position, {0}, {lb::toGValue(std::string(text))});
    };
    for (const char* text : {"b", "d", "f"}) fill(text, -1);
    Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (done) return;
      done = true;
      try {
        fill(f.text, f.position);
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* walked = nullptr;
    GtkWidget* window = Orders::listening(f.listener, GTK_TREE_MODEL(cOf(store)), walked);
    if (f.newRowEmpty) Gtk::listStoreAppend(store);
    else fill("e", -1);
    Orders::turn();
    Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 0)));
    Orders::turn();
    Orders::release(window);
    EXPECT_EQ(refused, f.refused ? std::vector<std::string>{"listStoreInsertWithValuesv"} : std::vector<std::string>{});
  }
}

// A view in no window (not packed yet, or given the store while out of any)
// listens all the same: a view the library made or gave a model is searched
// wherever it is, and a change that breaks it is refused as in a window.
TEST(ListenerOrder, AViewInNoWindowIsFoundWhereverTheLibraryMadeIt) {
  enum class Given { Made, Setter, ByName };
  for (const bool icons : {false, true}) {
    for (const Given given : {Given::Made, Given::Setter, Given::ByName}) {
      for (const bool append : {true, false}) {
        static const char* const ways[] = {" made with the store", " given the store", " given the store by name"};
        SCOPED_TRACE(std::string(icons ? "an icon view" : "a tree view") + ways[static_cast<int>(given)] +
                     (append ? ", a row appended" : ", a row prepended"));
        const Store store(false);
        std::vector<std::string> refused;
        bool done = false;
        Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
          if (done) return;
          done = true;
          try {
            if (append) store.append();
            else Gtk::listStorePrepend(*store.list);
          } catch (const lb::Error& e) {
            refused.push_back(e.operation());
          }
        });
        std::optional<Gtk::Widget> view;
        if (icons) {
          const Gtk::IconView made =
              given == Given::Made ? Gtk::iconViewNewWithModel(store.model()) : Gtk::iconViewNew();
          if (given == Given::Setter) Gtk::iconViewSetModel(made, store.model());
          view = made;
        } else {
          const Gtk::TreeView made =
              given == Given::Made ? Gtk::treeViewNewWithModel(store.model()) : Gtk::treeViewNew();
          if (given == Given::Setter) Gtk::treeViewSetModel(made, store.model());
          view = made;
        }
        if (given == Given::ByName) lb::setObjectPropertyObject(*view, "model", store.model());
        store.append();
        Orders::turn();
        store.remove(store.nth(0));
        EXPECT_EQ(refused, append ? std::vector<std::string>{"listStoreAppend"} : std::vector<std::string>{});
        EXPECT_EQ(store.count(), append ? 3 : 4);
      }
    }
  }
}

// The program's own "row-deleted" of a path the store lacks: an icon view
// looks its item up and crashes, where a tree view passes it by.
TEST(ListenerOrder, AnOwnDeletionOfATopLevelPathTheStoreLacksIsRefusedWhereAnIconViewListens) {
  for (const bool tree : {false, true}) {
    for (const bool empty : {true, false}) {
      SCOPED_TRACE(std::string(tree ? "tree" : "list") + (empty ? " store, empty" : " store, a path past its end"));
      const Store store(tree);
      if (empty) {
        while (store.count() > 0) store.remove(store.nth(0));
      }
      const Gtk::TreePath lacking = Gtk::treePathNewFromString(empty ? "0" : "3");
      GtkTreeModel* walked = nullptr;
      GtkWidget* icons = Orders::listening(Listener::IconView, store.c(), walked);
      EXPECT_THROW(Gtk::treeModelRowDeleted(store.model(), lacking), lb::Error);
      // The icon view passes a deeper path by, whether or not its top-level
      // row is there: taken (clean in C under valgrind).
      if (tree) {
        for (const char* deeper : {"3:0", "0:5", "5:1:0"}) {
          Gtk::treeModelRowDeleted(store.model(), Gtk::treePathNewFromString(deeper));
        }
      }
      Orders::release(icons);
      GtkWidget* view = Orders::listening(Listener::TreeView, store.c(), walked);
      Gtk::treeModelRowDeleted(store.model(), lacking);
      store.append();
      Orders::turn();
      EXPECT_EQ(store.count(), empty ? 1 : 4);
      Orders::release(view);
    }
  }
}

// An insertion before or after a row tells its new row as an append does:
// the new row removed from a handler connected before a sort model the
// view shows is refused there (1 or 2 invalid reads in C under valgrind, a
// list and a tree store alike), and taken from a handler connected after.
TEST(ListenerOrder, AnInsertionBesideARowIsJudgedByWhoHasHeardItAsEveryInsertionIs) {
  for (const bool tree : {false, true}) {
    for (const bool before : {true, false}) {
      for (const bool beside : {true, false}) {
        std::string what = tree ? "a tree store" : "a list store";
        what += before ? ", inserted before " : ", inserted after ";
        what += beside ? "its second row" : "no row";
        SCOPED_TRACE(what);
        for (const bool handlerFirst : {true, false}) {
          const Store store(tree);
          std::vector<std::string> refused;
          bool done = false;
          const auto connect = [&] {
            Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
              if (done) return;
              done = true;
              const Gtk::TreeIter added = row;
              try {
                store.remove(added);
              } catch (const lb::Error& e) {
                refused.push_back(e.operation());
              }
            });
          };
          if (handlerFirst) connect();
          GtkTreeModel* walked = nullptr;
          GtkWidget* window = Orders::listening(Listener::Sort, store.c(), walked);
          if (!handlerFirst) connect();
          const std::optional<Gtk::TreeIter> sibling = beside ? std::optional(store.nth(1)) : std::nullopt;
          if (tree) {
            if (before) Gtk::treeStoreInsertBefore(*store.tree, std::nullopt, sibling);
            else Gtk::treeStoreInsertAfter(*store.tree, std::nullopt, sibling);
          } else {
            if (before) Gtk::listStoreInsertBefore(*store.list, sibling);
            else Gtk::listStoreInsertAfter(*store.list, sibling);
          }
          Orders::release(window);
          const std::string removal = tree ? "treeStoreRemove" : "listStoreRemove";
          EXPECT_EQ(refused, handlerFirst ? std::vector<std::string>{removal}
                                          : std::vector<std::string>{})
              << (handlerFirst ? "connected before the sort model" : "connected after the sort model");
          EXPECT_EQ(store.count(), handlerFirst ? 4 : 3);
        }
      }
    }
  }
}

// What applications do from a store's "row-inserted" handler connected
// before its view, on the store's top level (a day separator put in before
// the new row, a pinned row kept on top, the oldest line of a log trimmed)
// or on another level than the new row's (a folder added at the top for a
// message put in under an expanded one), judged as C runs it: GTK prints
// nothing for these (checked in C under valgrind: no message, no invalid
// read), and the judgement of the change asks GTK nothing its checks would
// turn away. A change that breaks the view is refused, as quietly (a
// separator before a filter or a sort model that shows every row: both
// hold it and the new row at each other's index, and read the freed one in
// C once the store's rows are removed).
TEST(ListenerOrder, AJudgedChangeOfAnyLevelAddsNoGtkMessage) {
  enum class Does { Separator, Pinned, Trim, FolderAtTop, AppendPast };
  struct Shape {
    Listener listener;
    bool tree;
    Does does;
    bool refused;
  };
  static const char* const doings[] = {"a separator inserted before the new row", "the pinned row moved on top",
                                       "the oldest row trimmed", "a folder appended at the top level",
                                       "a row appended after the new one"};
  using enum Listener;
  using enum Does;
  const std::vector<Shape> shapes = {
      {TreeView, false, Separator, false}, {TreeView, true, Separator, false},  {IconView, false, Separator, false},
      {ComboBox, false, Separator, false}, {Filter, false, Separator, true},    {Sort, false, Separator, true},
      {ComboBox, false, Pinned, false},    {ComboBox, true, Pinned, false},     {Filter, false, Trim, true},
      {ComboBox, false, Trim, false},      {TreeView, true, FolderAtTop, false}, {TreeView, false, AppendPast, true},
      {IconView, false, Pinned, true},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::string(Orders::nameOf(s.listener)) + " of a " + (s.tree ? "tree" : "list") + " store, " +
                 doings[static_cast<int>(s.does)]);
    const Store store(s.tree);
    // The mail folders: two messages in the first folder, shown expanded.
    if (s.does == FolderAtTop) {
      for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(*store.tree, store.nth(0));
    }
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
      if (done) return;
      done = true;
      const Gtk::TreeIter added = row;
      try {
        switch (s.does) {
          case Separator:
            if (s.tree) Gtk::treeStoreInsertBefore(*store.tree, std::nullopt, added);
            else Gtk::listStoreInsertBefore(*store.list, added);
            break;
          case Pinned:
            if (s.tree) Gtk::treeStoreMoveAfter(*store.tree, store.nth(1), std::nullopt);
            else Gtk::listStoreMoveAfter(*store.list, store.nth(1), std::nullopt);
            break;
          case Trim:
            if (store.count() > 3) store.remove(store.nth(0));
            break;
          case FolderAtTop: Gtk::treeStoreAppend(*store.tree, std::nullopt); break;
          case AppendPast: store.append(); break;
        }
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* walked = nullptr;
    GtkWidget* window = Orders::listening(s.listener, store.c(), walked);
    GtkMessages messages;
    if (s.does == FolderAtTop) Gtk::treeStoreAppend(*store.tree, store.nth(0));
    else if (s.does == Pinned) putIn(store, NewRow::Prepended);
    else store.append();
    Orders::turn();
    if (walked != nullptr) Orders::walk(walked, nullptr);
    // The rows used on: one put in, and the last taken out (not the
    // expanded folder, whose level of children GTK loses in C as well).
    store.append();
    store.remove(store.nth(store.count() - 1));
    Orders::turn();
    Orders::release(window);
    EXPECT_EQ(messages.texts, std::vector<std::string>{});
    EXPECT_EQ(refused.size(), s.refused ? 1U : 0U);
  }
}

// A store sorted by an order of the program's under a sort column id past
// its columns (GTK takes any id a function is given for) has no cell of
// that column to read: a write of the new row from a handler before its
// view is judged by none (its place is the program's function's), and
// asks the store of no such column (GTK's checks turn it away with a
// critical). Written last in the order, as here, C runs it cleanly.
TEST(ListenerOrder, AStoreSortedByAnOrderOfTheProgramsPastItsColumnsIsAskedForNoSuchCell) {
  for (const Listener listener : {Listener::TreeView, Listener::IconView}) {
    for (const bool alone : {true, false}) {
      SCOPED_TRACE(std::string(Orders::nameOf(listener)) + (alone ? ", listStoreSetValue" : ", listStoreSet"));
      const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
      for (const char* text : {"b", "d", "f"}) {
        Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(text))});
      }
      const auto textOf = [](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
        return lb::fromGValue<std::string>(Gtk::treeModelGetValue(model, row, 0));
      };
      Gtk::treeSortableSetSortFunc(store, 5, [&](const Gtk::TreeModel& model, const Gtk::TreeIter& a,
                                                 const Gtk::TreeIter& b) {
        return textOf(model, a).compare(textOf(model, b));
      });
      Gtk::treeSortableSetSortColumnId(store, 5, Gtk::SortTypeAscending);
      std::vector<std::string> refused;
      bool done = false;
      Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
        if (done) return;
        done = true;
        const lb::GValue text = lb::toGValue(std::string("z"));
        try {
          if (alone) Gtk::listStoreSetValue(store, row, 0, text);
          else Gtk::listStoreSet(store, row, {0}, {text});
        } catch (const lb::Error& e) {
          refused.push_back(e.operation());
        }
      });
      GtkTreeModel* walked = nullptr;
      GtkWidget* window = Orders::listening(listener, GTK_TREE_MODEL(cOf(store)), walked);
      GtkMessages messages;
      Gtk::listStoreAppend(store);
      Orders::turn();
      Gtk::listStoreRemove(store, std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, 0)));
      Orders::turn();
      Orders::release(window);
      EXPECT_EQ(messages.texts, std::vector<std::string>{});
      EXPECT_EQ(refused, std::vector<std::string>{});
    }
  }
}

namespace {

// How the program's handler leaves its own emission before its change.
enum class Leaves { Stays, BlocksItself, DisconnectsItself };

// The handler of a capturing kind and the one of a handler holding nothing
// (its id and what it needs kept outside it, as a C program keeps them):
// the binding runs the one from a cell of its own, the other from the cell
// every such handler of its type shares.
struct OneShot {
  OneShot(Leaves leaves, const Store& store, Listener listener) : leaves(leaves), store(&store), listener(listener) {}

  Leaves leaves;
  const Store* store;
  Listener listener;
  lb::SignalHandlerId id = 0;
  std::vector<std::string> refused;
  bool done = false;

  void run() {
    if (done) return;
    done = true;
    if (leaves == Leaves::BlocksItself) g_signal_handler_block(store->c(), id);
    if (leaves == Leaves::DisconnectsItself) g_signal_handler_disconnect(store->c(), id);
    try {
      // A tree view breaks on a row put in past its rows, a combo box on the
      // removal of the new row (the last) it is told of next.
      if (listener == Listener::ComboBox) store->remove(store->nth(store->count() - 1));
      else store->append();
    } catch (const lb::Error& e) {
      refused.push_back(e.operation());
    }
  }
};

OneShot* heldOutside = nullptr;

}  // namespace

// A handler of the store's "row-inserted" that blocks or disconnects itself
// at its top (a one-shot handler) still runs the rest of its call before
// the listeners connected after it have heard: GLib no longer names a
// handler disconnected, the binding knows the one it runs all the same, and
// its change is judged as that of the handler that stays (C aborts in the
// tree view's tree, gtkrbtree.c:471, either way; clean once the listener
// came first).
TEST(ListenerOrder, AHandlerThatLeavesItsOwnEmissionFirstIsJudgedAsTheOneThatStays) {
  for (const Listener listener : {Listener::TreeView, Listener::ComboBox}) {
    for (const Leaves leaves : {Leaves::Stays, Leaves::BlocksItself, Leaves::DisconnectsItself}) {
      for (const bool capturing : {true, false}) {
        for (const bool before : {true, false}) {
          static const char* const ways[] = {"stays", "blocks itself", "disconnects itself"};
          SCOPED_TRACE(std::string(Orders::nameOf(listener)) + ", a handler that " + ways[static_cast<int>(leaves)] +
                       (capturing ? ", capturing" : ", holding nothing") +
                       (before ? ", connected before the listener" : ", connected after it"));
          const Store store(false);
          OneShot shot(leaves, store, listener);
          const auto connect = [&] {
            if (capturing) {
              shot.id = Gtk::onTreeModelRowInserted(
                  store.model(), [&shot](const Gtk::TreePath&, const Gtk::TreeIter&) { shot.run(); });
            } else {
              heldOutside = &shot;
              shot.id = Gtk::onTreeModelRowInserted(
                  store.model(), [](const Gtk::TreePath&, const Gtk::TreeIter&) { heldOutside->run(); });
            }
          };
          if (before) connect();
          GtkTreeModel* walked = nullptr;
          GtkWidget* window = Orders::listening(listener, store.c(), walked);
          if (!before) connect();
          const int rows = store.count();
          store.append();
          Orders::turn();
          // The store used on: the rows the view holds agree with its own.
          store.append();
          store.remove(store.nth(0));
          Orders::turn();
          Orders::release(window);
          const std::string operation = listener == Listener::ComboBox ? "listStoreRemove" : "listStoreAppend";
          EXPECT_EQ(shot.refused, before ? std::vector<std::string>{operation} : std::vector<std::string>{});
          // A refused change leaves the store as it was; a taken one is made.
          const int made = before ? 0 : listener == Listener::ComboBox ? -1 : 1;
          EXPECT_EQ(store.count(), rows + 1 + made);
          if (leaves != Leaves::DisconnectsItself) g_signal_handler_disconnect(store.c(), shot.id);
          heldOutside = nullptr;
        }
      }
    }
  }
}

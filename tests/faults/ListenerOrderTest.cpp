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
      {Filter, false, Appended, Change, removeAt(0), false},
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
// sorts past the rows the view holds is refused.
TEST(ListenerOrder, AFilledRowGoesInWhereTheSortedStoreSortsIt) {
  struct Filled {
    Listener listener;
    const char* text;
    int position;
    bool refused;
  };
  const std::vector<Filled> rows = {
      {Listener::TreeView, "a", -1, false}, {Listener::TreeView, "z", 0, true}, {Listener::TreeView, "c", 9, false},
      {Listener::IconView, "a", -1, false}, {Listener::IconView, "z", -1, true},
  };
  for (const Filled& f : rows) {
    SCOPED_TRACE(std::string(Orders::nameOf(f.listener)) + ", \"" + f.text + "\" put in at " +
                 std::to_string(f.position));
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
    fill("e", -1);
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
// turn away. A change that breaks the view is refused, as quietly.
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
      {ComboBox, false, Separator, false}, {Filter, false, Separator, false},   {Sort, false, Separator, true},
      {ComboBox, false, Pinned, false},    {ComboBox, true, Pinned, false},     {Filter, false, Trim, false},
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

// The new row removed from a handler before a filter or a sort model
// (sorted or not) a view shows: the deletion the model hears first takes
// the row at the new row's index from its level, and the new row it is then
// told of is the freed one, which it keeps where other rows stay beside it
// (3 to 5 invalid reads in C under valgrind, by a copy of the told
// iterator). Where the level then holds none (no row but the new one, or
// one the new row was put in before), the model drops the level and builds
// it again from the store's rows: clean in C at every such count.
TEST(ListenerOrder, AModelTakesTheNewRowsRemovalWhereItsLevelIsLeftEmpty) {
  enum class Model { Filter, Sort, Sorted };
  struct Held {
    int rows;
    NewRow newRow;
    bool refused;
  };
  const std::vector<Held> counts = {
      {0, NewRow::Prepended, false}, {0, NewRow::Appended, false},   {1, NewRow::Prepended, false},
      {1, NewRow::Appended, true},   {1, NewRow::InsertedAt1, true}, {2, NewRow::Prepended, true},
      {2, NewRow::InsertedAt1, true}, {3, NewRow::Prepended, true},  {3, NewRow::Appended, true},
  };
  for (const Model model : {Model::Filter, Model::Sort, Model::Sorted}) {
    for (const bool tree : {false, true}) {
      for (const Held& h : counts) {
        static const char* const models[] = {"a filter", "a sort model", "a sorted sort model"};
        SCOPED_TRACE(std::string(models[static_cast<int>(model)]) + " of a " + (tree ? "tree" : "list") +
                     " store holding " + std::to_string(h.rows) + " rows, the new row " + Orders::nameOf(h.newRow));
        Store store(tree);
        while (store.count() > h.rows) store.remove(store.nth(0));
        std::vector<std::string> refused;
        bool done = false;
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
        GtkTreeModel* walked = nullptr;
        GtkWidget* window = Orders::listening(model == Model::Filter ? Listener::Filter : Listener::Sort, store.c(), walked);
        if (model == Model::Sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
        putIn(store, h.newRow);
        Orders::turn();
        Orders::walk(walked, nullptr);
        // What a refusal left in the store is taken out again, as C leaves it.
        if (!refused.empty()) store.remove(store.nth(h.newRow == NewRow::Prepended ? 0 : h.rows == 0 ? 0 : 1));
        store.append();
        Orders::walk(walked, nullptr);
        while (store.count() > 0) store.remove(store.nth(0));
        Orders::turn();
        Orders::release(window);
        EXPECT_EQ(refused, h.refused ? std::vector<std::string>{tree ? "treeStoreRemove" : "listStoreRemove"}
                                     : std::vector<std::string>{});
      }
    }
  }
}

// A move of the new row to where it already is (a log shown newest first,
// each prepended line moved to the top) is told all the same, as a
// reordering that leaves every row in its place: a sort model that has yet
// to hear of the new row takes it (clean in C under valgrind, sorted or
// not), and any other move breaks it (7 to 12 invalid reads). An icon view
// takes every reordering by the store's count of rows: refused there.
TEST(ListenerOrder, AMoveThatLeavesTheOrderAsItIsIsTakenByASortModel) {
  enum class Move { ToTop, ToEnd, AfterPrevious, BeforeNext };
  struct Moving {
    Listener listener;
    bool sorted;
    NewRow newRow;
    Move move;
    bool refused;
  };
  using enum Move;
  const std::vector<Moving> moves = {
      {Listener::Sort, true, NewRow::Prepended, ToTop, false},      {Listener::Sort, true, NewRow::Appended, ToEnd, false},
      {Listener::Sort, false, NewRow::Prepended, ToTop, false},     {Listener::Sort, true, NewRow::InsertedAt1, AfterPrevious, false},
      {Listener::Sort, true, NewRow::InsertedAt1, BeforeNext, false}, {Listener::Sort, true, NewRow::Prepended, ToEnd, true},
      {Listener::Sort, false, NewRow::Appended, ToTop, true},       {Listener::Sort, true, NewRow::Prepended, BeforeNext, false},
      {Listener::IconView, false, NewRow::Prepended, ToTop, true},  {Listener::TreeView, false, NewRow::Prepended, ToEnd, false},
  };
  static const char* const named[] = {"moved to the top", "moved to the end", "moved after the row before it",
                                      "moved before the row after it"};
  for (const Moving& m : moves) {
    for (const bool tree : {false, true}) {
      SCOPED_TRACE(std::string(Orders::nameOf(m.listener)) + (m.sorted ? ", sorted by its column," : "") + " of a " +
                   (tree ? "tree" : "list") + " store, the new row " + Orders::nameOf(m.newRow) + ", " +
                   named[static_cast<int>(m.move)]);
      const Store store(tree);
      std::vector<std::string> refused;
      bool done = false;
      Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath& path, const Gtk::TreeIter& row) {
        if (done) return;
        done = true;
        const int at = Gtk::treePathGetIndices(path).value().at(0);
        const bool after = m.move == ToTop || m.move == AfterPrevious;
        const std::optional<Gtk::TreeIter> position = m.move == AfterPrevious ? std::optional(store.nth(at - 1))
                                                      : m.move == BeforeNext  ? std::optional(store.nth(at + 1))
                                                                              : std::nullopt;
        try {
          if (tree && after) Gtk::treeStoreMoveAfter(*store.tree, row, position);
          else if (tree) Gtk::treeStoreMoveBefore(*store.tree, row, position);
          else if (after) Gtk::listStoreMoveAfter(*store.list, row, position);
          else Gtk::listStoreMoveBefore(*store.list, row, position);
        } catch (const lb::Error& e) {
          refused.push_back(e.operation());
        }
      });
      GtkTreeModel* walked = nullptr;
      GtkWidget* window = Orders::listening(m.listener, store.c(), walked);
      if (m.sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
      putIn(store, m.newRow);
      Orders::turn();
      if (walked != nullptr) Orders::walk(walked, nullptr);
      store.append();
      while (store.count() > 0) store.remove(store.nth(store.count() / 2));
      Orders::turn();
      Orders::release(window);
      const std::string operation = std::string(tree ? "treeStore" : "listStore") +
                                    (m.move == ToTop || m.move == AfterPrevious ? "MoveAfter" : "MoveBefore");
      EXPECT_EQ(refused, m.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
    }
  }
}

// A sort model, sorted by a column or not, that has yet to hear of the new
// row takes any row put in, taken out, sorted or moved into rows out of
// step with the store's (a total row appended, the oldest line trimmed,
// the store's sort column set: 2 to 11 invalid reads in C under valgrind
// once those rows are removed, or the view's tree aborts), on a level below
// the top too where it has built it for a view that shows the parent
// expanded (a sorted model's path of the parent is not known without
// converting it: taken there, though it breaks in C as well).
TEST(ListenerOrder, ASortModelSortedOrNotBreaksOnEveryChangeOfTheRowsItHolds) {
  enum class Does { TotalRow, TrimOldest, SortStore, TrimOldestChild, FirstChildRemoved };
  struct Shape {
    bool sorted;
    Does does;
    bool refused;
  };
  using enum Does;
  const std::vector<Shape> shapes = {
      {true, TotalRow, true},          {false, TotalRow, true},
      {true, TrimOldest, true},        {false, TrimOldest, true},
      {true, SortStore, true},         {false, SortStore, true},
      {false, TrimOldestChild, true},  {false, FirstChildRemoved, true},
  };
  static const char* const doings[] = {"a total row appended", "the oldest row trimmed", "the store's sort column set",
                                       "the oldest child trimmed", "the first child removed"};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::string(s.sorted ? "a sorted" : "an unsorted") + " sort model, " + doings[static_cast<int>(s.does)]);
    const Store store(true);
    const bool child = s.does == TrimOldestChild || s.does == FirstChildRemoved;
    const Gtk::TreeIter parent = store.nth(0);
    const auto level = [&]() { return child ? std::optional(parent) : std::nullopt; };
    const auto nthIn = [&](int n) { return std::get<1>(Gtk::treeModelIterNthChild(store.model(), level(), n)); };
    const auto countIn = [&]() { return Gtk::treeModelIterNChildren(store.model(), level()); };
    if (child) {
      for (int i = 0; i < 3; ++i) Gtk::treeStoreAppend(*store.tree, parent);
    }
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (done) return;
      done = true;
      try {
        switch (s.does) {
          case TotalRow: Gtk::treeStoreAppend(*store.tree, std::nullopt); break;
          case TrimOldest: store.remove(store.nth(0)); break;
          case SortStore: Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending); break;
          case TrimOldestChild: store.remove(nthIn(countIn() - 1)); break;
          case FirstChildRemoved: store.remove(nthIn(1)); break;
        }
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* walked = nullptr;
    GtkWidget* window = Orders::listening(Listener::Sort, store.c(), walked);
    if (s.sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
    // The new row goes in appended, or a new child prepended under the
    // first row.
    if (child) Gtk::treeStorePrepend(*store.tree, parent);
    else store.append();
    Orders::turn();
    Orders::walk(walked, nullptr);
    while (countIn() > 0) store.remove(nthIn(countIn() - 1));
    Orders::walk(walked, nullptr);
    Orders::release(window);
    const std::string operation = s.does == TotalRow ? "treeStoreAppend"
                                  : s.does == SortStore ? "treeSortableSetSortColumnId"
                                                        : "treeStoreRemove";
    EXPECT_EQ(refused, s.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
  }
}

// An entry completion asks its visible function of the new row it is told
// of, which reads the row only once the completion has completed a text
// (typed, or asked of it): before any has been, the new row's removal from
// a handler before the completion is clean in C under valgrind at every
// place, then and as keys are typed later; after one has (here the empty
// text, which every row's text matches), it reads the freed row (3 invalid
// reads): refused.
TEST(ListenerOrder, ACompletionThatHasMatchedNoKeyYetTakesTheNewRowsRemoval) {
  for (const bool completed : {false, true}) {
    for (const NewRow newRow : {NewRow::Appended, NewRow::Prepended, NewRow::InsertedAt1}) {
      SCOPED_TRACE(std::string(completed ? "a completion that has completed the empty text"
                                         : "a completion no text has been completed by") +
                   ", the new row " + Orders::nameOf(newRow));
      const Store store(false);
      for (int i = 0; i < 3; ++i) Gtk::listStoreSetValue(*store.list, store.nth(i), 0, lb::toGValue(std::string("row")));
      std::vector<std::string> refused;
      bool done = false;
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
      GtkWidget* entry = gtk_entry_new();
      GtkEntryCompletion* completion = gtk_entry_completion_new();
      gtk_entry_completion_set_model(completion, store.c());
      gtk_entry_completion_set_text_column(completion, 0);
      gtk_entry_completion_set_minimum_key_length(completion, 0);
      gtk_entry_set_completion(GTK_ENTRY(entry), completion);
      g_object_unref(completion);
      if (completed) gtk_entry_completion_complete(completion);
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_container_add(GTK_CONTAINER(window), entry);
      gtk_widget_show_all(window);
      Orders::turn();
      putIn(store, newRow);
      Orders::turn();
      if (refused.empty()) {
        // Keys typed later match the store's rows as they are.
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        gtk_entry_completion_complete(completion);
        store.append();
        store.remove(store.nth(0));
        gtk_entry_completion_complete(completion);
      }
      Orders::turn();
      Orders::release(window);
      EXPECT_EQ(refused, completed ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
    }
  }
}

// A filter or a sort model the library made listens to its store whether a
// view shows it or not: walked once (its top level built) or never, it
// takes a top-level row told by index, and an insertion before the new row
// is told leaves it holding a row twice or two rows at each other's index
// (3 invalid reads and a crash in C under valgrind, once the store's rows
// are removed from the last, each shape walked or not): refused. A removal,
// a swap or the store's sort breaks it only where its level was built,
// which its own state alone tells: taken, as is what breaks neither.
TEST(ListenerOrder, AFilterOrASortModelNoViewShowsIsFoundWhereTheLibraryMadeIt) {
  enum class Made { Filter, FilterWithFunction, FilterByName, Sort, SortByName, FilterUnderRow };
  struct Unshown {
    Made made;
    bool walked;
    bool tree;
    NewRow newRow;
    Entry entry;
    Orders::Change change;
    bool refused;
  };
  using enum Made;
  using enum NewRow;
  using enum Entry;
  const std::vector<Unshown> cases = {
      // A pinned row kept on top, a total row after the new one, a row put
      // in beside it.
      {Filter, false, false, Prepended, Change, insertAt(0), true},
      {Filter, true, true, Prepended, Prepend, {}, true},
      {FilterWithFunction, true, false, Appended, Append, {}, true},
      {FilterWithFunction, false, false, Appended, Change, insertAt(4), true},
      {FilterByName, true, false, InsertedAt1, BeforeNew, {}, true},
      {Sort, false, false, Appended, Change, insertAt(0), true},
      {Sort, true, true, Prepended, Change, insertAt(0), true},
      {Sort, true, false, Appended, Append, {}, true},
      {SortByName, false, true, InsertedAt1, AfterNew, {}, true},
      {SortByName, true, false, Prepended, WithValues, {}, true},
      // What a model never walked takes, and what neither breaks.
      {Filter, false, false, Appended, Change, removeAt(3), false},
      {FilterWithFunction, false, true, Prepended, Change, removeAt(2), false},
      {Filter, false, false, Appended, Change, whole(Kind::Swap), false},
      {Sort, false, false, Prepended, Change, removeAt(0), false},
      {SortByName, false, true, InsertedAt1, Change, whole(Kind::Sort), false},
      {Filter, true, false, Appended, Change, whole(Kind::Clear), false},
      {Sort, true, true, Prepended, Change, whole(Kind::Clear), false},
      // A filter under a virtual root does not show the store's top level.
      {FilterUnderRow, false, true, Prepended, Change, insertAt(0), false},
      {FilterUnderRow, true, true, Appended, Append, {}, false},
  };
  static const char* const kinds[] = {"a filter", "a filter with a visible function", "a filter made by name",
                                      "a sort model", "a sort model made by name", "a filter under the second row"};
  for (const Unshown& u : cases) {
    const Case c{Listener::Filter, u.tree, u.newRow, u.entry, u.change, u.refused};
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string(kinds[static_cast<int>(u.made)]) + (u.walked ? ", walked once, " : ", never walked, ") +
                   nameOf(c) + (before ? ", the handler before it" : ", the handler after it"));
      const Store store(u.tree);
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
      std::optional<Gtk::TreeModel> model;
      switch (u.made) {
        case Filter: model = Gtk::treeModelFilterNew(store.model(), std::nullopt); break;
        case FilterWithFunction: {
          const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store.model(), std::nullopt);
          Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter),
                                             [](const Gtk::TreeModel&, const Gtk::TreeIter&) { return true; });
          model = filter;
          break;
        }
        case FilterByName:
          model = lb::constructObject<Gtk::TreeModelFilter>(
              {Gtk::constructTreeModelFilterChildModel<Gtk::TreeModelFilter>(store.model())});
          break;
        case Sort: model = Gtk::treeModelSortNewWithModel(store.model()); break;
        case SortByName:
          model = lb::constructObject<Gtk::TreeModelSort>(
              {Gtk::constructTreeModelSortModel<Gtk::TreeModelSort>(store.model())});
          break;
        case FilterUnderRow: model = Gtk::treeModelFilterNew(store.model(), Gtk::treePathNewFromString("1")); break;
      }
      GtkTreeModel* walked = GTK_TREE_MODEL(cOf(*model));
      if (u.walked) Orders::walk(walked, nullptr);
      if (!before) connect();
      putIn(store, u.newRow);
      // The store's rows removed from the last, the model walked after each:
      // a model out of step with the store is left a freed row.
      Orders::walk(walked, nullptr);
      for (int rows = store.count(); rows > 0; --rows) {
        store.remove(store.nth(rows - 1));
        Orders::walk(walked, nullptr);
      }
      const std::vector<std::string> expected =
          before && u.refused ? std::vector<std::string>{operationOf(c)} : std::vector<std::string>{};
      EXPECT_EQ(refused, expected);
    }
  }
}

// A filter the library made, shown in a tree view that holds every row but
// the new one (its visible function shows every row the store had), keeps
// each row at the index it had before the new row: a change told past the
// new row's index (a row put in between it and the last, the oldest row
// trimmed after a prepend, a row removed before it where rows follow it, a
// swap of a row at or past it) leaves its rows out of step with the store's
// (3 invalid reads, SIGSEGV in C under valgrind, whether it then shows the
// new row and the row put in or hides them): refused. What breaks it only
// where it shows those rows (a pinned row prepended, a total row appended,
// a trim of the first row after an append), and what a filter showing none
// of the store's rows or an entry completion's filter takes, is taken.
TEST(ListenerOrder, AShownFilterHoldingEveryRowBreaksOnAChangeToldPastTheNewRow) {
  enum class Shows { Every, NoEmpty, None, Completion };
  struct Held {
    Shows shows;
    bool tree;
    NewRow newRow;
    Entry entry;
    Orders::Change change;
    bool refused;
  };
  using enum Shows;
  using enum NewRow;
  using enum Entry;
  const std::vector<Held> cases = {
      {Every, false, Prepended, Change, insertAt(1), true},
      {NoEmpty, false, Prepended, Change, insertAt(3), true},
      {NoEmpty, true, InsertedAt1, Change, insertAt(2), true},
      {Every, false, InsertedAt1, AfterNew, {}, true},
      {NoEmpty, false, Prepended, Change, removeAt(3), true},
      {Every, true, Prepended, Change, removeAt(1), true},
      {NoEmpty, false, InsertedAt1, Change, removeAt(0), true},
      {NoEmpty, false, Appended, Change, whole(Kind::Swap), true},
      {Every, true, InsertedAt1, Change, whole(Kind::Swap), true},
      // Broken or not by what the filter shows of the rows: taken.
      {NoEmpty, false, Prepended, Change, insertAt(0), false},
      {NoEmpty, false, Prepended, Prepend, {}, false},
      {NoEmpty, false, Appended, Change, insertAt(4), false},
      {NoEmpty, true, Appended, Append, {}, false},
      {NoEmpty, false, Appended, Change, removeAt(0), false},
      {NoEmpty, false, InsertedAt1, BeforeNew, {}, false},
      {None, false, Prepended, Change, removeAt(3), false},
      {None, false, Prepended, Change, insertAt(1), false},
      {Completion, false, Prepended, Change, removeAt(3), false},
      {Completion, false, InsertedAt1, Change, removeAt(0), false},
      {Every, false, Appended, Change, whole(Kind::Clear), false},
  };
  static const char* const shows[] = {"a filter showing every row", "a filter hiding empty rows",
                                      "a filter showing none", "an entry completion's filter, a key typed"};
  for (const Held& h : cases) {
    const Case c{Listener::Filter, h.tree, h.newRow, h.entry, h.change, h.refused};
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string(shows[static_cast<int>(h.shows)]) + ", " + nameOf(c) +
                   (before ? ", the handler before it" : ", the handler after it"));
      const Store store(h.tree);
      for (int i = 0; i < 3; ++i) {
        const lb::GValue text = lb::toGValue(std::string("row"));
        if (store.tree) Gtk::treeStoreSetValue(*store.tree, store.nth(i), 0, text);
        else Gtk::listStoreSetValue(*store.list, store.nth(i), 0, text);
      }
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
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      GtkTreeModel* walked = nullptr;
      std::optional<Gtk::TreeModel> filter;
      if (h.shows == Completion) {
        GtkWidget* entry = gtk_entry_new();
        GtkEntryCompletion* completion = gtk_entry_completion_new();
        gtk_entry_completion_set_model(completion, store.c());
        gtk_entry_completion_set_text_column(completion, 0);
        gtk_entry_completion_set_minimum_key_length(completion, 0);
        gtk_entry_set_completion(GTK_ENTRY(entry), completion);
        g_object_unref(completion);
        gtk_entry_completion_complete(completion);
        gtk_container_add(GTK_CONTAINER(window), entry);
      } else {
        filter = Gtk::treeModelFilterNew(store.model(), std::nullopt);
        walked = GTK_TREE_MODEL(cOf(*filter));
        if (h.shows != Every) {
          gtk_tree_model_filter_set_visible_func(
              GTK_TREE_MODEL_FILTER(walked),
              [](GtkTreeModel* model, GtkTreeIter* row, gpointer none) -> gboolean {
                if (none != nullptr) return FALSE;
                gchar* text = nullptr;
                gtk_tree_model_get(model, row, 0, &text, -1);
                const bool shown = text != nullptr;
                g_free(text);
                return shown;
              },
              h.shows == None ? GINT_TO_POINTER(1) : nullptr, nullptr);
        }
        GtkWidget* view = gtk_tree_view_new_with_model(walked);
        gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                    0, nullptr);
        gtk_container_add(GTK_CONTAINER(window), view);
      }
      gtk_widget_show_all(window);
      Orders::turn();
      if (!before) connect();
      putIn(store, h.newRow);
      Orders::turn();
      for (int rows = store.count(); rows > 0; --rows) {
        store.remove(store.nth(rows - 1));
        if (walked != nullptr) Orders::walk(walked, nullptr);
        Orders::turn();
      }
      gtk_widget_destroy(window);
      Orders::turn();
      const std::vector<std::string> expected =
          before && h.refused ? std::vector<std::string>{operationOf(c)} : std::vector<std::string>{};
      EXPECT_EQ(refused, expected);
    }
  }
}

namespace {

// How the handler's change is made inside its own calls: a write of the
// new row whose "row-changed" handler makes it, a walk of the store whose
// function makes it at the first row, or an insertion into another store
// whose "row-inserted" handler makes it.
enum class Via { RowChanged, Walk, OtherStore };
// The change made there.
enum class Made { Append, Prepend, Sorting };
// When the store's "row-inserted" handler was connected: before the
// listener, after it, or before it to run after the handlers connected
// without "after" (the listener's among them).
enum class Order { Before, AfterListener, RunAfter };

struct Nested {
  Listener listener;
  bool tree;
  Via via;
  Made made;
  bool refused;  // connected before the listener
};

std::string nameOf(const Nested& c) {
  static const char* const vias[] = {"the write's \"row-changed\" handler", "a walk's function",
                                     "another store's \"row-inserted\" handler"};
  static const char* const made[] = {"a row appended", "a row prepended", "the store sorted"};
  return std::string(Orders::nameOf(c.listener)) + " of a " + (c.tree ? "tree" : "list") + " store, from " + vias[static_cast<int>(c.via)] + ", " +
         made[static_cast<int>(c.made)];
}

// What a store's handler of the new row's "row-inserted", connected
// in `order`, had refused of the change made inside its own call (each
// refusal caught where it was thrown: the C frames between hold no
// exception), the store used on after. A change taken where it breaks
// crashes the test, as the program.
std::string madeInside(const Nested& c, Order order) {
  const Store store(c.tree);
  const lb::GValue text = lb::toGValue(std::string("set"));
  const Gtk::ListStore other = Gtk::listStoreNew({G_TYPE_STRING});
  std::optional<lb::Error> refusal;
  const auto change = [&] {
    try {
      switch (c.made) {
        case Made::Append: store.append(); break;
        case Made::Prepend:
          if (c.tree) Gtk::treeStorePrepend(*store.tree, std::nullopt);
          else Gtk::listStorePrepend(*store.list);
          break;
        case Made::Sorting:
          if (c.tree) Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending);
          else Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeDescending);
          break;
      }
    } catch (const lb::Error& e) {
      refusal = e;
    }
  };
  bool changing = false;
  Gtk::onTreeModelRowChanged(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (changing) change();
  });
  Gtk::onTreeModelRowInserted(other, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { change(); });
  bool done = false;
  const auto handler = [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (done) return;
    done = true;
    switch (c.via) {
      case Via::RowChanged:
        changing = true;
        if (c.tree) Gtk::treeStoreSetValue(*store.tree, row, 0, text);
        else Gtk::listStoreSetValue(*store.list, row, 0, text);
        changing = false;
        break;
      case Via::Walk:
        Gtk::treeModelForeach(store.model(), [&](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) {
          change();
          return true;
        });
        break;
      case Via::OtherStore: Gtk::listStoreAppend(other); break;
    }
  };
  if (order == Order::Before) Gtk::onTreeModelRowInserted(store.model(), handler);
  if (order == Order::RunAfter) Gtk::afterTreeModelRowInserted(store.model(), handler);
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = Orders::listening(c.listener, store.c(), walked);
  if (order == Order::AfterListener) Gtk::onTreeModelRowInserted(store.model(), handler);
  store.append();
  Orders::turn();
  if (walked != nullptr) Orders::walk(walked, nullptr);
  store.append();
  store.remove(store.nth(0));
  Orders::turn();
  Orders::release(window);
  return refusal ? refusal->message() : std::string("(taken)");
}

}  // namespace

// A change the handler makes inside its own calls reaches the listeners
// before the new row as the same change made from the handler itself does,
// and is judged as that one: by the listeners the handler runs before,
// though the innermost emission on the store is a write's, or the code
// runs from another store's handler or a walk's function. Where every
// listener has heard, as C does, it is taken.
TEST(ListenerOrder, AChangeMadeInsideTheHandlersOwnCallsIsJudgedAsTheHandlersOwn) {
  using enum Listener;
  using enum Via;
  using enum Made;
  const std::vector<Nested> cases = {
      // The tree view's tree aborts on a node put in past its last.
      {TreeView, false, RowChanged, Append, true},
      {TreeView, false, Walk, Append, true},
      {TreeView, false, OtherStore, Append, true},
      {TreeView, false, RowChanged, Prepend, false},
      {TreeView, false, Walk, Prepend, false},
      {TreeView, false, OtherStore, Prepend, false},
      {TreeView, false, RowChanged, Sorting, false},
      // The icon view crashes on a reordering of the store's count, and a
      // sort model on any insertion or sort of the rows it holds.
      {IconView, false, RowChanged, Sorting, true},
      {IconView, false, Walk, Sorting, true},
      {IconView, false, OtherStore, Sorting, true},
      {IconView, false, Walk, Prepend, false},
      {Sort, false, RowChanged, Sorting, true},
      {Sort, false, Walk, Append, true},
      {Sort, false, OtherStore, Prepend, true},
      // The same at a tree store's top level.
      {TreeView, true, Walk, Prepend, false},
      {Sort, true, OtherStore, Append, true},
  };
  for (const Nested& c : cases) {
    SCOPED_TRACE(nameOf(c));
    const std::string before = madeInside(c, Order::Before);
    if (c.refused) EXPECT_NE(before.find("has heard of the new row"), std::string::npos) << before;
    else EXPECT_EQ(before, "(taken)");
    EXPECT_EQ(madeInside(c, Order::AfterListener), "(taken)") << "connected after the listener";
    EXPECT_EQ(madeInside(c, Order::RunAfter), "(taken)") << "connected to run after the listener";
  }
}

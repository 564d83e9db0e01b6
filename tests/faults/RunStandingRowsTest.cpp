// The rows a run stands on once they have moved or gone, and rows that are
// not the store's: a tree store's new row wherever it now is, the rows a
// map walk holds once an earlier row has gone, the iterator an insertion
// hands back once its handler removed the row, and a row the store turns
// away, of which the judgement asks nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "RunStanding.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::RunStanding;

// A row removed already (GTK turned its iterator invalid at the removal)
// given again: GTK would print its one critical and change nothing; the
// iterator names no row, which the library refuses before GTK or a
// judgement sees it, outside a run as inside a walk of the store or of a
// filter over it, so that no message is printed and nothing changes.
TEST(RunStanding, AJudgementAsksNothingOfARowThatIsNotTheStores) {
  enum class Where { Outside, StoreWalk, FilterWalk };
  for (const Where where : {Where::Outside, Where::StoreWalk, Where::FilterWalk}) {
    SCOPED_TRACE(where == Where::Outside     ? "outside any run"
                 : where == Where::StoreWalk ? "inside a walk of the store"
                                             : "inside a walk of a filter over it");
    const Gtk::ListStore list = listOf({"a", "b", "c"});
    const Gtk::TreeStore tree = treeOfThree();
    const Gtk::TreeIter lastOfList = rowAt(list, "2"), lastOfTree = rowAt(tree, "2");
    Gtk::listStoreRemove(list, lastOfList);
    Gtk::treeStoreRemove(tree, lastOfTree);
    const std::vector<std::tuple<Gtk::TreeModel, std::string, std::function<void()>>> removals = {
        {list, "listStoreRemove", [&] { Gtk::listStoreRemove(list, lastOfList); }},
        {tree, "treeStoreRemove", [&] { Gtk::treeStoreRemove(tree, lastOfTree); }},
    };
    for (const auto& [model, operation, remove] : removals) {
      const GtkMessages messages;
      Names refused;
      if (where == Where::Outside) {
        refused = refusedOf({remove});
      } else {
        walkedWith(where == Where::StoreWalk ? model : Gtk::treeModelFilterNew(model, std::nullopt), "0", remove, refused);
      }
      EXPECT_EQ(messages.count, 0);
      EXPECT_EQ(refused, Names{operation});
    }
    EXPECT_EQ(rowsOf(list), 2);
    EXPECT_EQ(rowsOf(tree), 2);
  }
}

// A tree store's insertion under a parent reads the new row once its
// "row-inserted" handlers return, wherever the row now is: a handler that
// trims the level (its first row, then the row after the new one) is taken;
// the new row itself is refused, even once a row before it has gone. A
// sorted store puts the row by its order, not by the position given.
TEST(RunStanding, ATreeStoreInsertionUnderAParentStandsOnTheNewRowWhereverItIs) {
  struct Insertion {
    const char* what;
    bool sorted;
    std::function<void(const Gtk::TreeStore&, const Gtk::TreeIter&)> insert;
  };
  const auto insertingAt = [](int position) {
    return [position](const Gtk::TreeStore& store, const Gtk::TreeIter& parent) {
      Gtk::treeStoreInsert(store, parent, position);
    };
  };
  const auto insertingValuesAt = [](int position) {
    return [position](const Gtk::TreeStore& store, const Gtk::TreeIter& parent) {
      Gtk::treeStoreInsertWithValues(store, parent, position, {0}, {lb::toGValue(std::string("r1a"))});
    };
  };
  const std::vector<Insertion> insertions = {
      {"insert at 1", false, insertingAt(1)},
      {"insert at 2", false, insertingAt(2)},
      {"insert with values at 1", false, insertingValuesAt(1)},
      {"insert with values at 2", false, insertingValuesAt(2)},
      {"insert with values at 3 into a sorted store, which puts it after r1", true, insertingValuesAt(3)},
  };
  struct Trim {
    const char* what;
    bool newRow;  // the second removal: the new row, or the row after it
    Names refused;
  };
  const std::vector<Trim> trims = {{"the row after the new one", false, {}},
                                   {"the new row", true, {"treeStoreRemove"}}};
  for (const Insertion& insertion : insertions) {
    for (const Trim& trim : trims) {
      SCOPED_TRACE(std::string(insertion.what) + ", the first row removed, then " + trim.what);
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
      const Gtk::TreeIter parent = Gtk::treeStoreAppend(store, std::nullopt);
      for (const char* text : {"r0", "r1", "r2", "r3"}) {
        Gtk::treeStoreInsertWithValues(store, parent, -1, {0}, {lb::toGValue(std::string(text))});
      }
      if (insertion.sorted) Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
      const Gtk::TreeView view = expandedView(store);
      Names refused;
      bool trimmed = false;
      const lb::SignalHandlerId id =
          Gtk::afterTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
            if (trimmed) return;
            trimmed = true;
            const Gtk::TreeIter added = inserted;
            const Gtk::TreePath after = Gtk::treeModelGetPath(store, inserted);
            Gtk::treePathNext(after);
            const Gtk::TreeIter next = std::get<1>(Gtk::treeModelGetIter(store, after));
            refused = refusedOf({[&] { Gtk::treeStoreRemove(store, rowAt(store, "0:0")); },
                                 [&] { Gtk::treeStoreRemove(store, trim.newRow ? added : next); }});
          });
      insertion.insert(store, parent);
      g_signal_handler_disconnect(cOf(store), id);
      EXPECT_EQ(refused, trim.refused);
      EXPECT_EQ(Gtk::treeModelIterNChildren(store, parent), trim.newRow ? 4 : 3);
    }
  }
}

// An insertion before or after a sibling reads the new row once it has told
// it inserted when the row has a parent, given or the sibling's: a removal
// of the new row, of its parent or a clear is refused there (2 invalid reads
// in C under valgrind, a sorted store alike); at the top level GTK reads
// nothing more, and every other change is taken, as in C.
TEST(RunStanding, ATreeStoreInsertionBesideASiblingStandsOnTheNewRowUnderItsParent) {
  struct Shape {
    const char* what;
    bool parent;          // the parent given
    const char* sibling;  // the sibling's path, if one is given
    bool underParent;     // where the new row goes
  };
  const std::vector<Shape> shapes = {
      {"under a parent, beside its child", true, "1:1", true},
      {"under a parent, no sibling", true, nullptr, true},
      {"beside a child, no parent given", false, "1:1", true},
      {"at the top level, no sibling", false, nullptr, false},
      {"beside a top-level row", false, "2", false},
  };
  enum class Change { NewRow, Clear, Parent, Sibling, Other, SetNewRow };
  struct Trim {
    const char* what;
    Change change;
    const char* refusedUnderParent;
  };
  const std::vector<Trim> trims = {
      {"the new row removed", Change::NewRow, "treeStoreRemove"},
      {"the store cleared", Change::Clear, "treeStoreClear"},
      {"the parent removed", Change::Parent, "treeStoreRemove"},
      {"the sibling removed", Change::Sibling, nullptr},
      {"another row removed", Change::Other, nullptr},
      {"the new row's value set", Change::SetNewRow, nullptr},
  };
  for (const Shape& shape : shapes) {
    for (const bool before : {true, false}) {
      for (const bool sorted : {false, true}) {
        for (const Trim& trim : trims) {
          SCOPED_TRACE(std::string(before ? "before, " : "after, ") + shape.what + (sorted ? ", sorted, " : ", ") +
                       trim.what);
          // t0; t1 with c0, c1, c2; t2.
          const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
          for (const char* top : {"t0", "t1", "t2"}) {
            const Gtk::TreeIter row =
                Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {lb::toGValue(std::string(top))});
            if (std::string(top) != "t1") continue;
            for (const char* child : {"c0", "c1", "c2"}) {
              Gtk::treeStoreInsertWithValues(store, row, -1, {0}, {lb::toGValue(std::string(child))});
            }
          }
          if (sorted) Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeAscending);
          const Gtk::TreeView view = expandedView(store);
          const Gtk::TreeIter parent = rowAt(store, "1");
          const std::optional<Gtk::TreeIter> sibling =
              shape.sibling != nullptr ? std::optional(rowAt(store, shape.sibling)) : std::nullopt;
          const Gtk::TreeIter other = rowAt(store, shape.underParent ? "1:2" : "0");
          const Gtk::TreeIter siblingRow = sibling.value_or(rowAt(store, "1:1"));  // a child of t1 where none is given
          Names refused;
          bool changed = false;
          const lb::SignalHandlerId id =
              Gtk::afterTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
                if (changed) return;
                changed = true;
                const Gtk::TreeIter added = inserted;
                refused = refusedOf({[&] {
                  switch (trim.change) {
                    case Change::NewRow: Gtk::treeStoreRemove(store, added); break;
                    case Change::Clear: Gtk::treeStoreClear(store); break;
                    case Change::Parent: Gtk::treeStoreRemove(store, parent); break;
                    case Change::Sibling: Gtk::treeStoreRemove(store, siblingRow); break;
                    case Change::Other: Gtk::treeStoreRemove(store, other); break;
                    case Change::SetNewRow:
                      Gtk::treeStoreSetValue(store, added, 0, lb::toGValue(std::string("zz")));
                      break;
                  }
                }});
              });
          const std::optional<Gtk::TreeIter> given = shape.parent ? std::optional(parent) : std::nullopt;
          if (before) Gtk::treeStoreInsertBefore(store, given, sibling);
          else Gtk::treeStoreInsertAfter(store, given, sibling);
          g_signal_handler_disconnect(cOf(store), id);
          const bool refusable = shape.underParent && trim.refusedUnderParent != nullptr;
          EXPECT_EQ(refused, refusable ? Names{trim.refusedUnderParent} : Names{});
        }
      }
    }
  }
}

// An append or a prepend under a parent with no children puts in its first
// child and then reads nothing of the new row, handing the parent's path and
// iterator to "row-has-child-toggled" (a view of the store finds the row
// after a removed parent at that path, and reads the parent's iterator as
// its own: 1 invalid read in C under valgrind). So a clear or the new row's
// removal from a handler of its "row-inserted" is taken, with no message, as
// in C; the parent's removal, or a row's above it, is refused where the
// parent's path then names a row the view holds (t1 gone, c0's path 1:0
// names none: taken, clean in C). Under a parent with children GTK reads
// the new row (2 invalid reads in C): refused alike.
TEST(RunStanding, AParentsFirstChildAppendedStandsOnTheParentAlone) {
  enum class Change { Clear, NewRow, Parent, AboveParent, BesideParent };
  struct Case {
    const char* what;
    const char* parent;  // of t0 (none below), t1 (with c0, c1) and t2; c0 has none below
    Change change;
    const char* refused;
    int rowsAfter;  // the store's top-level rows after the insertion
  };
  const std::vector<Case> cases = {
      {"t0 with none below, the store cleared", "0", Change::Clear, nullptr, 0},
      {"t0 with none below, the new row removed", "0", Change::NewRow, nullptr, 3},
      {"t0 with none below, t0 removed", "0", Change::Parent, "treeStoreRemove", 3},
      {"t0 with none below, t2 beside it removed", "0", Change::BesideParent, nullptr, 2},
      {"c0 with none below, the store cleared", "1:0", Change::Clear, nullptr, 0},
      {"c0 with none below, the new row removed", "1:0", Change::NewRow, nullptr, 3},
      {"c0 with none below, c0 removed", "1:0", Change::Parent, "treeStoreRemove", 3},
      {"c0 with none below, t1 above it removed", "1:0", Change::AboveParent, nullptr, 2},
      {"c0 with none below, c1 beside it removed", "1:0", Change::BesideParent, nullptr, 3},
      {"t1 with children, the store cleared", "1", Change::Clear, "treeStoreClear", 3},
      {"t1 with children, the new row removed", "1", Change::NewRow, "treeStoreRemove", 3},
  };
  for (const bool append : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(append ? "append under " : "prepend under ") + c.what);
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
      for (const char* top : {"t0", "t1", "t2"}) {
        const Gtk::TreeIter row =
            Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {lb::toGValue(std::string(top))});
        if (std::string(top) != "t1") continue;
        for (const char* child : {"c0", "c1"}) {
          Gtk::treeStoreInsertWithValues(store, row, -1, {0}, {lb::toGValue(std::string(child))});
        }
      }
      const Gtk::TreeView view = expandedView(store);
      const Gtk::TreeIter parent = rowAt(store, c.parent);
      const Gtk::TreeIter above = rowAt(store, "1");
      // (A row with expanded children removed there leaves GTK's view
      // leaking their nodes, in C alike: one without any.)
      const Gtk::TreeIter beside = rowAt(store, std::string(c.parent) == "0" ? "2" : "1:1");
      Names refused;
      bool changed = false;
      const lb::SignalHandlerId id =
          Gtk::afterTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
            if (changed) return;
            changed = true;
            const Gtk::TreeIter added = inserted;
            refused = refusedOf({[&] {
              switch (c.change) {
                case Change::Clear: Gtk::treeStoreClear(store); break;
                case Change::NewRow: Gtk::treeStoreRemove(store, added); break;
                case Change::Parent: Gtk::treeStoreRemove(store, parent); break;
                case Change::AboveParent: Gtk::treeStoreRemove(store, above); break;
                case Change::BesideParent: Gtk::treeStoreRemove(store, beside); break;
              }
            }});
          });
      const GtkMessages messages;
      if (append) Gtk::treeStoreAppend(store, parent);
      else Gtk::treeStorePrepend(store, parent);
      g_signal_handler_disconnect(cOf(store), id);
      EXPECT_EQ(refused, c.refused != nullptr ? Names{c.refused} : Names{});
      EXPECT_EQ(messages.count, 0);
      EXPECT_EQ(rowsOf(store), c.rowsAfter);
    }
  }
}

// Which listeners read the parent's iterator GTK hands "row-has-child-toggled"
// once a handler of its first child's "row-inserted" removed the parent or a
// row above it, as C under valgrind shows: each finds a row by the path
// first, so the removal breaks only where the parent's path names a row
// then, and a listener reads it there: a tree view holding a node at it (a
// top-level row; below, under a row expanded), a filter deciding by its
// visible column. A filter deciding by nothing, a sort model, a combo box
// and no listener at all read nothing of it.
TEST(RunStanding, AParentsFirstChildsRemovedParentIsJudgedByWhoReadsItsPath) {
  enum class Listener { None, View, ExpandedView, Filter, FilterByColumn, SortModel, ComboBox };
  constexpr int listeners = 7;
  struct Case {
    const char* what;
    const char* parent;       // of four top-level rows (each with c0, which has a child, and c1), then two leaves
    bool removesAbove;        // the parent's parent removed, not the parent
    const char* refusedWhere;  // per listener, in the order above: 'R' refused (C broke), '.' taken (clean in C)
  };
  const std::vector<Case> cases = {
      {"the last top-level row, its path then naming none", "5", false, "......."},
      {"a top-level row with one after it", "4", false, ".RR.R.."},
      {"a row's last child, its path then naming none", "0:1", false, "......."},
      {"the row above a last child, a row with children after it", "0:1", true, "..R.R.."},
      {"the row above a last child, a leaf after it", "3:1", true, "......."},
  };
  for (const bool append : {true, false}) {
    for (const Case& c : cases) {
      for (int l = 0; l < listeners; ++l) {
        const auto listener = static_cast<Listener>(l);
        SCOPED_TRACE(std::string(append ? "append: " : "prepend: ") + c.what + ", listener " + std::to_string(l));
        const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
        const auto put = [&](const std::optional<Gtk::TreeIter>& under) {
          return Gtk::treeStoreInsertWithValues(store, under, -1, {0, 1},
                                                {lb::toGValue(std::string("row")), lb::toGValue(true)});
        };
        for (int i = 0; i < 4; ++i) {
          const Gtk::TreeIter top = put(std::nullopt);
          put(put(top));
          put(top);
        }
        put(std::nullopt);
        put(std::nullopt);
        std::optional<Gtk::TreeModel> shown;
        std::optional<Gtk::Widget> widget;
        switch (listener) {
          case Listener::None: break;
          case Listener::View:
          case Listener::ExpandedView: shown = store; break;
          case Listener::Filter:
          case Listener::FilterByColumn: {
            const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
            if (listener == Listener::FilterByColumn) Gtk::treeModelFilterSetVisibleColumn(filter, 1);
            shown = filter;
            break;
          }
          case Listener::SortModel: shown = Gtk::treeModelSortNewWithModel(store); break;
          case Listener::ComboBox: widget = Gtk::comboBoxNewWithModel(store); break;
        }
        if (shown) {
          const Gtk::TreeView view = Gtk::treeViewNewWithModel(*shown);
          if (listener != Listener::View) Gtk::treeViewExpandAll(view);
          widget = view;
        }
        const Gtk::TreeIter parent = rowAt(store, c.parent);
        const Gtk::TreeIter removed = c.removesAbove ? std::get<1>(Gtk::treeModelIterParent(store, parent)) : parent;
        Names refused;
        bool changed = false;
        const lb::SignalHandlerId id =
            Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
              if (std::exchange(changed, true)) return;
              refused = refusedOf({[&] { Gtk::treeStoreRemove(store, removed); }});
            });
        const GtkMessages messages;
        if (append) Gtk::treeStoreAppend(store, parent);
        else Gtk::treeStorePrepend(store, parent);
        g_signal_handler_disconnect(cOf(store), id);
        EXPECT_EQ(refused, c.refusedWhere[l] == 'R' ? Names{"treeStoreRemove"} : Names{});
        EXPECT_EQ(messages.count, 0);
      }
    }
  }
}

// Once the handler has removed the parent (taken: its path named no row),
// GTK still tells the freed parent by that path after the handler returns:
// a row put in there has the view read the freed parent (1 invalid read in
// C under valgrind), a clear or a write of an unsorted store leaves the path
// naming none (clean). A later removal may bring a row there: refused too.
TEST(RunStanding, AFirstChildsParentRemovedLeavesItsPathJudged) {
  enum class Then { Append, Clear, Write, RemoveFirst };
  struct Case {
    const char* what;
    Then then;
    Names refused;
  };
  const std::vector<Case> cases = {
      {"a top-level row appended, at the parent's path", Then::Append, {"treeStoreAppend"}},
      {"the store cleared", Then::Clear, {}},
      {"the first row's cell written", Then::Write, {}},
      {"the first row removed", Then::RemoveFirst, {"treeStoreRemove"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 3; ++i) Gtk::treeStoreAppend(store, std::nullopt);
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
    const Gtk::TreeIter parent = rowAt(store, "2");
    Names refused;
    bool changed = false;
    const lb::SignalHandlerId id = Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (std::exchange(changed, true)) return;
      refused = refusedOf({[&] { Gtk::treeStoreRemove(store, parent); },
                           [&] {
                             switch (c.then) {
                               case Then::Append: Gtk::treeStoreAppend(store, std::nullopt); break;
                               case Then::Clear: Gtk::treeStoreClear(store); break;
                               case Then::Write:
                                 Gtk::treeStoreSetValue(store, rowAt(store, "0"), 0, lb::toGValue(std::string("w")));
                                 break;
                               case Then::RemoveFirst: Gtk::treeStoreRemove(store, rowAt(store, "0")); break;
                             }
                           }});
    });
    const GtkMessages messages;
    Gtk::treeStoreAppend(store, parent);
    g_signal_handler_disconnect(cOf(store), id);
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(messages.count, 0);
  }
}

// A tree store's append or prepend under a parent reads the new row's links
// to its siblings once its "row-inserted" returns (and, for a first child,
// tells the parent's path): a handler that moves the new row first or last,
// swaps it with the first or the last child, or sorts the store keeps every
// row in the store, and C is clean under valgrind with each, the parent
// holding no child before or three. Each is taken, the rows ending where C
// leaves them (the new row named "N" once the insertion has returned).
TEST(RunStanding, AReorderingInsideATreeStoresInsertionUnderAParentIsTaken) {
  enum class Reorder { MoveFirst, MoveEnd, MoveAfterLast, MoveStart, SwapFirst, SwapLast, Sort };
  struct Case {
    bool append;
    Reorder reorder;
    int children;
    const char* rows;  // as C leaves them
  };
  using enum Reorder;
  const std::vector<Case> cases = {
      {true, MoveFirst, 0, "p(N)q"},      {true, MoveFirst, 3, "p(Nabc)q"},   {true, MoveEnd, 0, "p(N)q"},
      {true, MoveEnd, 3, "p(abcN)q"},     {true, MoveAfterLast, 0, "p(N)q"},  {true, MoveAfterLast, 3, "p(abcN)q"},
      {true, MoveStart, 0, "p(N)q"},      {true, MoveStart, 3, "p(Nabc)q"},   {true, SwapFirst, 0, "p(N)q"},
      {true, SwapFirst, 3, "p(Nbca)q"},   {true, SwapLast, 0, "p(N)q"},       {true, SwapLast, 3, "p(abcN)q"},
      {true, Sort, 0, "qp(N)"},           {true, Sort, 3, "qp(cbaN)"},        {false, MoveFirst, 0, "p(N)q"},
      {false, MoveFirst, 3, "p(Nabc)q"},  {false, MoveEnd, 0, "p(N)q"},       {false, MoveEnd, 3, "p(abcN)q"},
      {false, MoveAfterLast, 0, "p(N)q"}, {false, MoveAfterLast, 3, "p(abcN)q"}, {false, MoveStart, 0, "p(N)q"},
      {false, MoveStart, 3, "p(Nabc)q"},  {false, SwapFirst, 0, "p(N)q"},     {false, SwapFirst, 3, "p(Nabc)q"},
      {false, SwapLast, 0, "p(N)q"},      {false, SwapLast, 3, "p(cabN)q"},   {false, Sort, 0, "qp(N)"},
      {false, Sort, 3, "qp(cbaN)"},
  };
  static const char* const names[] = {"moved first", "moved to the end", "moved after the last child",
                                      "moved to the start", "swapped with the first child",
                                      "swapped with the last child", "the store sorted"};
  const std::function<std::string(const Gtk::TreeStore&, std::optional<Gtk::TreeIter>)> rowsUnder =
      [&](const Gtk::TreeStore& store, std::optional<Gtk::TreeIter> parent) {
        std::string rows;
        for (int i = 0; i < Gtk::treeModelIterNChildren(store, parent); ++i) {
          const Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store, parent, i));
          rows += textOf(store, row);
          if (Gtk::treeModelIterHasChild(store, row)) rows += "(" + rowsUnder(store, row) + ")";
        }
        return rows;
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.append ? "appended" : "prepended") + " under a parent of " +
                 std::to_string(c.children) + " children, " + names[static_cast<int>(c.reorder)]);
    const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
    const Gtk::TreeIter parent =
        Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {lb::toGValue(std::string("p"))});
    for (int i = 0; i < c.children; ++i) {
      Gtk::treeStoreInsertWithValues(store, parent, -1, {0}, {lb::toGValue(std::string(1, char('a' + i)))});
    }
    Gtk::treeStoreInsertWithValues(store, std::nullopt, -1, {0}, {lb::toGValue(std::string("q"))});
    const Gtk::TreeView view = expandedView(store);
    Names refused;
    bool reordered = false;
    const lb::SignalHandlerId id = Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
      if (std::exchange(reordered, true)) return;
      const Gtk::TreeIter added = inserted;
      const int count = Gtk::treeModelIterNChildren(store, parent);
      const Gtk::TreeIter first = std::get<1>(Gtk::treeModelIterNthChild(store, parent, 0));
      const Gtk::TreeIter last = std::get<1>(Gtk::treeModelIterNthChild(store, parent, count - 1));
      refused = refusedOf({[&] {
        switch (c.reorder) {
          case MoveFirst: Gtk::treeStoreMoveBefore(store, added, first); break;
          case MoveEnd: Gtk::treeStoreMoveBefore(store, added, std::nullopt); break;
          case MoveAfterLast: Gtk::treeStoreMoveAfter(store, added, last); break;
          case MoveStart: Gtk::treeStoreMoveAfter(store, added, std::nullopt); break;
          case SwapFirst: Gtk::treeStoreSwap(store, added, first); break;
          case SwapLast: Gtk::treeStoreSwap(store, added, last); break;
          case Sort: Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeDescending); break;
        }
      }});
    });
    const GtkMessages messages;
    const Gtk::TreeIter added = c.append ? Gtk::treeStoreAppend(store, parent) : Gtk::treeStorePrepend(store, parent);
    g_signal_handler_disconnect(cOf(store), id);
    Gtk::treeStoreSetValue(store, added, 0, lb::toGValue(std::string("N")));
    EXPECT_EQ(refused, Names{});
    EXPECT_EQ(messages.count, 0);
    EXPECT_EQ(rowsUnder(store, std::nullopt), c.rows);
  }
}

// A tree view's walk of its expanded rows goes on by its own steps from the
// rows it holds on each level, and tells each by the path it counts: once
// an earlier row has gone, that path names the row after the one the walk
// is at. The walk's row and those above it are refused, wherever they now
// are; a row it has passed, or one it goes on to, is taken.
TEST(RunStanding, AMapWalkOfExpandedRowsHoldsItsRowsOnceAnEarlierRowHasGone) {
  struct Case {
    const char* what;
    int depth;          // of each of four top-level rows
    const char* visit;  // the path the walk tells, once top-level row 0 went at its "1"
    int removed;        // the top-level row removed there, by its place in the store now
    Names refused;
  };
  const std::vector<Case> cases = {
      {"a row the walk has passed", 2, "2", 0, {}},
      {"the walk's row, told as 2", 2, "2", 1, {"treeStoreRemove"}},
      {"the row the walk goes on to, which 2 names now", 2, "2", 2, {}},
      {"the row above the walk's, told as 1:0", 3, "1:0", 0, {"treeStoreRemove"}},
      {"the row above the walk's, told as 2:0:0", 4, "2:0:0", 1, {"treeStoreRemove"}},
      {"a row past the walk's, told as 2:0:0", 4, "2:0:0", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 4; ++i) {
      std::optional<Gtk::TreeIter> row = std::nullopt;
      for (int level = 0; level < c.depth; ++level) row = Gtk::treeStoreAppend(store, row);
    }
    const Gtk::TreeView view = expandedView(store);
    Names refused;
    const auto removeTop = [&](int place) { Gtk::treeStoreRemove(store, rowAt(store, std::to_string(place).c_str())); };
    Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
      const std::string told = Gtk::treePathToString(path);
      if (told == "1") removeTop(0);
      if (told == c.visit) {
        for (const std::string& name : refusedOf({[&] { removeTop(c.removed); }})) refused.push_back(name);
      }
    });
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(rowsOf(store), c.refused.empty() ? 2 : 3);
  }
}

// A store's insertion hands back the iterator GTK filled with its new row.
// A handler of its "row-inserted" that removes that row is taken (GTK reads
// nothing of the row once it has told it), and the iterator would then name
// freed memory, which the program's next use of it reads (a crash or a hang
// in C): it comes back marked as GTK marks an iterator of no row, which the
// library refuses, and GTK's checks would turn away, reading nothing. The handlers
// are told GLib's copy of the iterator, made as the emission starts, so
// that a removal by the told one moves only that copy on. An iterator whose
// row is still there comes back as it is.
TEST(RunStanding, AnInsertionWhoseNewRowItsHandlerRemovedHandsBackAnIteratorOfNoRow) {
  struct Insertion {
    const char* what;
    bool tree;
    int position;  // where the new row goes, among three rows
    std::function<Gtk::TreeIter(const Gtk::TreeModel&)> insert;
  };
  const auto list = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::ListStore>(model); };
  const auto tree = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::TreeStore>(model); };
  const lb::GValue text = lb::toGValue(std::string("new"));
  const std::vector<Insertion> insertions = {
      {"listStoreAppend", false, 3, [&](const Gtk::TreeModel& m) { return Gtk::listStoreAppend(list(m)); }},
      {"listStorePrepend", false, 0, [&](const Gtk::TreeModel& m) { return Gtk::listStorePrepend(list(m)); }},
      {"listStoreInsert at 1", false, 1, [&](const Gtk::TreeModel& m) { return Gtk::listStoreInsert(list(m), 1); }},
      {"listStoreInsertWithValuesv at the end", false, 3,
       [&](const Gtk::TreeModel& m) { return Gtk::listStoreInsertWithValuesv(list(m), -1, {0}, {text}); }},
      {"treeStoreAppend at the top", true, 3,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStoreAppend(tree(m), std::nullopt); }},
      {"treeStorePrepend at the top", true, 0,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStorePrepend(tree(m), std::nullopt); }},
      {"treeStoreInsertWithValues at the top, at 1", true, 1,
       [&](const Gtk::TreeModel& m) { return Gtk::treeStoreInsertWithValues(tree(m), std::nullopt, 1, {0}, {text}); }},
  };
  enum class Removal { NewRow, OtherRow, NewRowByTheToldIterator };
  for (const Insertion& insertion : insertions) {
    for (const Removal removal : {Removal::NewRow, Removal::OtherRow, Removal::NewRowByTheToldIterator}) {
      const char* removed = removal == Removal::NewRow     ? "the new row by its path"
                            : removal == Removal::OtherRow ? "another row"
                                                           : "the new row by the iterator it was told";
      SCOPED_TRACE(std::string(insertion.what) + ", its handler removing " + removed);
      const Gtk::TreeModel model = insertion.tree ? Gtk::TreeModel(Gtk::treeStoreNew({G_TYPE_STRING}))
                                                  : Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_STRING}));
      const auto remove = [&](const Gtk::TreeIter& row) {
        if (insertion.tree) Gtk::treeStoreRemove(tree(model), row);
        else Gtk::listStoreRemove(list(model), row);
      };
      const auto set = [&](const Gtk::TreeIter& row, const char* value) {
        if (insertion.tree) Gtk::treeStoreSetValue(tree(model), row, 0, lb::toGValue(std::string(value)));
        else Gtk::listStoreSetValue(list(model), row, 0, lb::toGValue(std::string(value)));
      };
      for (const char* row : {"r0", "r1", "r2"}) {
        set(insertion.tree ? Gtk::treeStoreAppend(tree(model), std::nullopt) : Gtk::listStoreAppend(list(model)), row);
      }
      const int other = insertion.position == 0 ? 3 : 0;
      bool removedOnce = false;
      const auto handler = [&](const Gtk::TreePath& path, const Gtk::TreeIter& inserted) {
        if (removedOnce) return;
        removedOnce = true;
        if (removal == Removal::NewRowByTheToldIterator) return remove(inserted);
        remove(rowAt(model, (removal == Removal::OtherRow ? std::to_string(other) : Gtk::treePathToString(path)).c_str()));
      };
      const lb::SignalHandlerId id = Gtk::onTreeModelRowInserted(model, handler);
      const Gtk::TreeIter added = insertion.insert(model);
      g_signal_handler_disconnect(cOf(model), id);
      // The rows as C leaves them, and the one the handed-back iterator
      // names (none: -1).
      Names expected = {"r0", "r1", "r2"};
      expected.insert(expected.begin() + insertion.position, "new");
      int held = insertion.position;
      expected.erase(expected.begin() + (removal == Removal::OtherRow ? other : insertion.position));
      if (removal == Removal::OtherRow) held -= other < held ? 1 : 0;
      if (removal != Removal::OtherRow) held = -1;
      if (held >= 0) expected[static_cast<std::size_t>(held)] = "later";
      if (held < 0) {
        EXPECT_EQ(Gtk::getTreeIterStamp(added), 0);
        // An iterator of freed memory is not handed to GTK here.
        if (Gtk::getTreeIterStamp(added) != 0) continue;
      }
      // An iterator of no row is refused before GTK, which would print its
      // critical; one of a row sets it.
      GtkMessages messages;
      const Names refused = refusedOf({[&] { set(added, "later"); }});
      EXPECT_EQ(refused, held < 0 ? Names{insertion.tree ? "treeStoreSetValue" : "listStoreSetValue"} : Names{});
      EXPECT_EQ(messages.count, 0);
      Names texts;
      for (int i = 0; i < rowsOf(model); ++i) texts.push_back(textOf(model, rowAt(model, std::to_string(i).c_str())));
      EXPECT_EQ(texts, expected);
    }
  }
}

// A store's operation given a row the store turns away (one kept from
// before the store was cleared, one of another store) meets GTK's critical
// and nothing more: the judgement asks nothing of such a row (neither a step
// past it nor its path or its parent), outside any run as inside each run
// that judges the call, and refuses nothing GTK turns away itself.
TEST(RunStanding, ARowTheStoreTurnsAwayMeetsGtksMessageAlone) {
  const auto list = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::ListStore>(model); };
  const auto tree = [](const Gtk::TreeModel& model) { return lb::unsafeCastTo<Gtk::TreeStore>(model); };
  const auto c = [](const auto& wrapper) { return static_cast<GtkTreeIter*>(cOf(wrapper)); };
  const lb::GValue one = lb::toGValue(1);
  GValue cOne = G_VALUE_INIT;
  g_value_set_int(g_value_init(&cOne, G_TYPE_INT), 1);
  // The library's form of a call, or C's, given the row turned away and a row of the store.
  using Call = std::function<void(const Gtk::TreeModel&, const Gtk::TreeIter& away, const Gtk::TreeIter& row, bool)>;
  struct Operation {
    const char* name;
    bool tree;
    Call call;
  };
  GtkTreeIter made;
  const std::vector<Operation> operations = {
      {"listStoreRemove", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreRemove(list(m), away);
         else gtk_list_store_remove(GTK_LIST_STORE(cOf(m)), c(away));
       }},
      {"listStoreSetValue", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreSetValue(list(m), away, 0, one);
         else gtk_list_store_set_value(GTK_LIST_STORE(cOf(m)), c(away), 0, &cOne);
       }},
      {"listStoreSet", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreSet(list(m), away, {0}, {one});
         else gtk_list_store_set(GTK_LIST_STORE(cOf(m)), c(away), 0, 1, -1);
       }},
      {"listStoreSwap", false, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::listStoreSwap(list(m), row, away);
         else gtk_list_store_swap(GTK_LIST_STORE(cOf(m)), c(row), c(away));
       }},
      {"listStoreMoveAfter", false, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::listStoreMoveAfter(list(m), row, away);
         else gtk_list_store_move_after(GTK_LIST_STORE(cOf(m)), c(row), c(away));
       }},
      {"listStoreInsertBefore", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreInsertBefore(list(m), away);
         else gtk_list_store_insert_before(GTK_LIST_STORE(cOf(m)), &made, c(away));
       }},
      {"listStoreInsertAfter", false, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::listStoreInsertAfter(list(m), away);
         else gtk_list_store_insert_after(GTK_LIST_STORE(cOf(m)), &made, c(away));
       }},
      {"treeModelRowChanged", false, [&](auto& m, auto& away, auto&, bool library) {
         const Gtk::TreePath path = Gtk::treePathNewFromString("0");
         if (library) Gtk::treeModelRowChanged(m, path, away);
         else gtk_tree_model_row_changed(GTK_TREE_MODEL(cOf(m)), static_cast<GtkTreePath*>(cOf(path)), c(away));
       }},
      {"treeStoreRemove", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreRemove(tree(m), away);
         else gtk_tree_store_remove(GTK_TREE_STORE(cOf(m)), c(away));
       }},
      {"treeStoreSet", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreSet(tree(m), away, {0}, {one});
         else gtk_tree_store_set(GTK_TREE_STORE(cOf(m)), c(away), 0, 1, -1);
       }},
      {"treeStoreSwap", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreSwap(tree(m), away, row);
         else gtk_tree_store_swap(GTK_TREE_STORE(cOf(m)), c(away), c(row));
       }},
      {"treeStoreMoveBefore", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreMoveBefore(tree(m), row, away);
         else gtk_tree_store_move_before(GTK_TREE_STORE(cOf(m)), c(row), c(away));
       }},
      {"treeStoreInsertAfter a sibling", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertAfter(tree(m), std::nullopt, away);
         else gtk_tree_store_insert_after(GTK_TREE_STORE(cOf(m)), &made, nullptr, c(away));
       }},
      {"treeStoreInsertBefore under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertBefore(tree(m), away, std::nullopt);
         else gtk_tree_store_insert_before(GTK_TREE_STORE(cOf(m)), &made, c(away), nullptr);
       }},
      {"treeStoreAppend under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreAppend(tree(m), away);
         else gtk_tree_store_append(GTK_TREE_STORE(cOf(m)), &made, c(away));
       }},
      {"treeStoreInsertWithValues under a parent", true, [&](auto& m, auto& away, auto&, bool library) {
         if (library) Gtk::treeStoreInsertWithValues(tree(m), away, 0, {0}, {one});
         else gtk_tree_store_insert_with_values(GTK_TREE_STORE(cOf(m)), &made, c(away), 0, 0, 1, -1);
       }},
      {"treeStoreIsAncestor", true, [&](auto& m, auto& away, auto& row, bool library) {
         if (library) Gtk::treeStoreIsAncestor(tree(m), away, row);
         else gtk_tree_store_is_ancestor(GTK_TREE_STORE(cOf(m)), c(away), c(row));
       }},
  };
  enum Run { None, Walk, Insertion, Removal, Expansion, SelectedWalk };
  static const char* const runNames[] = {"outside any run", "inside a walk of the store",
                                         "inside a row-inserted handler before a view",
                                         "inside a row-deleted handler of a removal",
                                         "inside test-expand-row of an opening of all",
                                         "inside a walk of the selected rows"};
  for (const Operation& operation : operations) {
    for (const Run run : {None, Walk, Insertion, Removal, Expansion, SelectedWalk}) {
      if (run == Expansion && !operation.tree) continue;
      for (const bool cleared : {true, false}) {
        SCOPED_TRACE(std::string(operation.name) + ", " + runNames[run] + ", " +
                     (cleared ? "a row kept from before the store was cleared" : "a row of another store"));
        // GTK's messages, the library's refusal if any, and the store's rows.
        const auto outcomeOf = [&](bool library) {
          const auto append = [&](const Gtk::TreeModel& model) {
            for (int i = 0; i < 4; ++i) {
              if (operation.tree) Gtk::treeStoreAppend(tree(model), Gtk::treeStoreAppend(tree(model), std::nullopt));
              else Gtk::listStoreAppend(list(model));
            }
          };
          const auto filled = [&] {
            const Gtk::TreeModel model = operation.tree ? Gtk::TreeModel(Gtk::treeStoreNew({G_TYPE_INT}))
                                                        : Gtk::TreeModel(Gtk::listStoreNew({G_TYPE_INT}));
            append(model);
            return model;
          };
          const Gtk::TreeModel store = filled(), other = filled();
          const Gtk::TreeIter away = rowAt(cleared ? store : other, "1");
          if (cleared) {
            if (operation.tree) Gtk::treeStoreClear(tree(store));
            else Gtk::listStoreClear(list(store));
            append(store);
          }
          const Gtk::TreeIter row = rowAt(store, "2");
          std::string refusal;
          bool called = false;
          const auto call = [&] {
            if (std::exchange(called, true)) return;
            try {
              operation.call(store, away, row, library);
            } catch (const std::exception& e) {
              refusal = e.what();
            }
          };
          const GtkMessages messages;
          switch (run) {
            case None: call(); break;
            case Walk:
              Gtk::treeModelForeach(store, [&](auto&&, auto&&, auto&&) {
                call();
                return false;
              });
              break;
            case Insertion: {
              Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { call(); });
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              if (operation.tree) Gtk::treeStoreAppend(tree(store), std::nullopt);
              else Gtk::listStoreAppend(list(store));
              break;
            }
            case Removal:
              Gtk::onTreeModelRowDeleted(store, [&](const Gtk::TreePath&) { call(); });
              if (operation.tree) Gtk::treeStoreRemove(tree(store), rowAt(store, "0"));
              else Gtk::listStoreRemove(list(store), rowAt(store, "0"));
              break;
            case Expansion: {
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              Gtk::onTreeViewTestExpandRow(view, [&](const Gtk::TreeIter&, const Gtk::TreePath&) {
                call();
                return false;
              });
              Gtk::treeViewExpandRow(view, Gtk::treePathNewFromString("0"), true);
              break;
            }
            case SelectedWalk: {
              const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
              const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
              Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
              Gtk::treeSelectionSelectAll(selection);
              Gtk::treeSelectionSelectedForeach(selection, [&](auto&&, auto&&, auto&&) { call(); });
              break;
            }
          }
          return std::tuple{messages.count, refusal, rowsOf(store)};
        };
        EXPECT_EQ(outcomeOf(true), outcomeOf(false));
      }
    }
  }
  g_value_unset(&cOne);
}

// The cases of the tables of changes from a store's "row-deleted" handler
// before its models have heard (RemovalChainChangesTest.cpp, whose header
// gives the table's letters, and RemovalChainRemovalsTest.cpp): a case as
// the twin's CASE gives it, the handler's change as the twin makes it, the
// case run through the library, and a table's rows held against what C did.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "RemovalChains.hpp"

namespace LumoTest::RemovalChainCases {

using namespace LumoTest::RemovalChains;

// A case as the twin's CASE gives it: the store (L, T), the removal (f, m,
// l, c), the chain innermost first (f, e, s, u), the models' state (u, w,
// v, x), where the change falls (a, b, 0, z) and the change (i, v, e, f,
// k), and what C did with it (a letter of the table's).
struct Case {
  std::string code;
  char c;
  char store() const { return code[0]; }
  char removal() const { return code[1]; }
  std::string chain() const { return code.substr(2, code.find('.') - 2); }
  char state() const { return code[code.find('.') + 1]; }
  char where() const { return code[code.find('.') + 2]; }
  char change() const { return code[code.find('.') + 3]; }
};

inline std::string nameOf(const Case& c) {
  std::string name = c.store() == 'L' ? "a list store" : c.store() == 'T' ? "a tree store's top level"
                                                                            : "a tree store below a parent";
  const char removal = c.removal();
  name += removal == 'f' ? ", the first row removed" : removal == 'm' ? ", the third row removed"
          : removal == 'l'                           ? ", the last row removed"
                                                     : ", the store cleared";
  name += modelsName(c.chain(), c.state());
  const char where = c.where();
  name += where == 'a'   ? ", at the removed index"
          : where == 'b' ? ", before it"
          : where == '0' ? ", at the start"
                         : ", at the end";
  const char change = c.change();
  name += change == 'i'   ? " a row put in, then set"
          : change == 'v' ? " a row put in with its values"
          : change == 'e' ? " a row put in before, then set"
          : change == 'f' ? " a row put in after the one before, then set"
          : change == 'k' ? " a child put in"
          : change == 'r' ? " the row removed"
          : change == 'w' ? " the row swapped"
          : change == 'A' ? " the row moved after the next"
          : change == 'B' ? " the row moved before the one before"
                          : " the level reversed";
  return name + " (" + c.code + ", C: " + c.c + ")";
}

// The handler's change, as the twin's: at `index` of the level (`n`
// rows left; at the end, `index` is `n`).
inline void changeAt(const Store& store, char change, int index, int n) {
  if (index < 0) return;
  const bool has = index < n;
  const std::optional<Gtk::TreeIter> row = has ? std::optional(store.nth(index)) : std::nullopt;
  const std::optional<Gtk::TreeIter> before = index > 0 ? std::optional(store.nth(index - 1)) : std::nullopt;
  const std::optional<Gtk::TreeIter> after = index + 1 < n ? std::optional(store.nth(index + 1)) : std::nullopt;
  // A new row sorts just before the row now at its index.
  const std::vector<lb::GValue> values = {text("n"), truth(true), number(index * 10 - 1)};
  const std::vector<std::int32_t> columns = {Text, Shown, Position};
  const auto set = [&](const Gtk::TreeIter& made) {
    if (store.list) Gtk::listStoreSet(*store.list, made, columns, values);
    else Gtk::treeStoreSet(*store.tree, made, columns, values);
  };
  switch (change) {
    case 'i':
      return set(store.list ? Gtk::listStoreInsert(*store.list, index)
                            : Gtk::treeStoreInsert(*store.tree, store.parent, index));
    case 'v':
      if (store.list) Gtk::listStoreInsertWithValuesv(*store.list, index, columns, values);
      else Gtk::treeStoreInsertWithValues(*store.tree, store.parent, index, columns, values);
      return;
    case 'e':
      return set(store.list ? Gtk::listStoreInsertBefore(*store.list, row)
                            : Gtk::treeStoreInsertBefore(*store.tree, store.parent, row));
    case 'f':
      return set(store.list ? Gtk::listStoreInsertAfter(*store.list, before)
                            : Gtk::treeStoreInsertAfter(*store.tree, store.parent, before));
    case 'k':
      if (store.tree && row) {
        Gtk::treeStoreInsertWithValues(*store.tree, row, -1, columns, {text("k"), truth(true), number(0)});
      }
      return;
    case 'r':
      if (row) store.remove(*row);
      return;
    case 'w':
      if (!row || n < 2) return;
      if (store.list) Gtk::listStoreSwap(*store.list, *row, store.nth(index + 1 < n ? index + 1 : 0));
      else Gtk::treeStoreSwap(*store.tree, *row, store.nth(index + 1 < n ? index + 1 : 0));
      return;
    case 'A':
      if (!row) return;
      if (store.list) Gtk::listStoreMoveAfter(*store.list, *row, after);
      else Gtk::treeStoreMoveAfter(*store.tree, *row, after);
      return;
    case 'B':
      if (!row) return;
      if (store.list) Gtk::listStoreMoveBefore(*store.list, *row, before);
      else Gtk::treeStoreMoveBefore(*store.tree, *row, before);
      return;
    case 'o': {
      // A tree store's reorder is not bound: a list store's alone.
      std::vector<std::int32_t> order;
      for (int i = n - 1; i >= 0; --i) order.push_back(i);
      if (store.list && n > 0) Gtk::listStoreReorder(*store.list, order);
      return;
    }
  }
}

// The case through the library: "refused" where it refused the handler's
// change, else "-"; a change taken that leaves a model's rows out of step
// with the store's says so.
inline std::string run(const Case& c) {
  Store store(c.store());
  bool armed = false;
  bool refused = false;
  Gtk::onTreeModelRowDeleted(store.model(), [&](const Gtk::TreePath& path) {
    if (!armed) return;
    armed = false;
    const std::vector<std::int32_t> indices = Gtk::treePathGetIndices(path).value_or(std::vector<std::int32_t>{});
    const int removed = indices.empty() ? 0 : indices.back();
    const int n = store.count();
    const char where = c.where();
    const int index = where == 'a' ? removed : where == 'b' ? removed - 1 : where == '0' ? 0 : n;
    try {
      changeAt(store, c.change(), index, n);
    } catch (const lb::Error&) {
      refused = true;
    }
  });
  if (store.below) store.parent = store.put(std::nullopt, "p", true, 0);
  static const char* const texts[] = {"r0", "r1", "r2", "r3", "r4"};
  for (int i = 0; i < 5; ++i) {
    const Gtk::TreeIter row = store.put(store.parent, texts[i], i != 3, i * 10);
    if (c.store() == 'T' && i == 3) store.put(row, "c3", true, 0);
  }
  if (store.below) store.put(store.put(std::nullopt, "q", true, 10), "c", true, 0);
  const Chain chain(store, c.chain(), c.state());
  armed = true;
  if (c.removal() == 'c') store.clear();
  else store.remove(store.nth(c.removal() == 'f' ? 0 : c.removal() == 'm' ? 2 : 4));
  armed = false;
  // A row an 'L' case puts in is held live beside the freed one: reading
  // the models' rows may meet it, in C as through the library, as the
  // memory's layout has it, so the case ends as the change is taken.
  if (c.c == 'L' && !refused) return "-";
  chain.turn();
  walk(chain.outer(), nullptr);
  if (!refused && !chain.holdsStoresRows(store)) return "taken, a model's rows out of step";
  emptyFromTheTop(store, chain, false, [&] {
    walk(chain.outer(), nullptr);
    return true;
  });
  return refused ? "refused" : "-";
}

// A row of a table: a shape as the twin's CASE gives it up to where the
// change falls, the changes tried there, and what C did with each.
struct Shape {
  const char* code;
  const char* changes;
  const char* c;
};

inline void expectAsC(const std::vector<Shape>& shapes) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Shape& shape : shapes) {
    for (std::size_t i = 0; shape.changes[i] != 0; ++i) {
      cases.push_back({std::string(shape.code) + shape.changes[i], shape.c[i]});
      const char c = shape.c[i];
      expected.push_back(c == 'B' || c == 'A' || c == 'H' ? "refused" : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}


}  // namespace LumoTest::RemovalChainCases

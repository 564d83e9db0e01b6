// A store's "row-deleted" handler, connected as the store is made, puts a
// row in, moves rows or removes one before the filters and sort models a
// program then makes over the store have heard of the removal: a log
// putting a placeholder where a line went, a list keeping its order by
// hand, a queue dropping the next entry. The store holds five rows, the
// fourth hidden by a filter by its visible column (a list store, a tree
// store's top level whose fourth row holds a child, or the children of a
// tree store's first row "p", beside a second top-level row "q" holding
// one); a row is removed (the first, the third, the last) or the store
// cleared; the models are one, or a chain of two or three, each a filter by
// its visible column or showing every row, or a sort model sorted by a
// position column or not sorted, not built, walked, or shown in a tree
// view (expanded).
//
// Each case was run in C under valgrind, GLib's slices from malloc, the
// same program step for step (RemovalChainChangesTwin.c, whose CASE the
// table's codes are), each model's rows compared with the store's right
// after the removal, then as the store was emptied from the top, the
// window drawn and the models read at each removal (cases whose program
// broke with no change made are left out). The table's letters:
//   'B' C read freed memory, printed GTK's critical, crashed, hung or held
//       other rows in a model than the store's by the time the removal was
//       heard;
//   'A' clean in the census's run, broken as 'B' where the rows lay
//       elsewhere in memory (the same change at the same index under
//       another code: a sort model that sorts compares the rows GLib's
//       sequence leads it to);
//   'H' clean as the removal was heard, broken as the store was emptied: a
//       model's record out of step that the change can be told from (a
//       level built at the change without the removed row, which then
//       takes out another; a sort model that sorts, told of the new row);
//   'L' clean as the removal was heard, broken as the store was emptied: a
//       row put in after the removed index, held live one place before the
//       row it follows, which no judgement at the change can tell from a
//       clean one (C takes it);
//   '.' clean throughout.
// The library refuses 'B', 'A' and 'H' and takes the others; an 'L' case
// stops once the removal is heard, as reading the models' rows or emptying
// the store may read the freed row through the library too.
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

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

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

std::string nameOf(const Case& c) {
  std::string name = c.store() == 'L' ? "a list store" : c.store() == 'T' ? "a tree store's top level"
                                                                            : "a tree store below a parent";
  const char removal = c.removal();
  name += removal == 'f' ? ", the first row removed" : removal == 'm' ? ", the third row removed"
          : removal == 'l'                           ? ", the last row removed"
                                                     : ", the store cleared";
  name += ", the models";
  for (const char model : c.chain()) {
    name += model == 'f'   ? " a filter by its column,"
            : model == 'e' ? " a filter of every row,"
            : model == 's' ? " a sort model sorting,"
                           : " a sort model not sorting,";
  }
  const char state = c.state();
  name += state == 'u' ? " not built" : state == 'w' ? " walked" : state == 'v' ? " shown" : " shown expanded";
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
void changeAt(const Store& store, char change, int index, int n) {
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
std::string run(const Case& c) {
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
  while (Gtk::treeModelIterNChildren(store.model(), std::nullopt) > 0) {
    Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store.model(), std::nullopt, 0));
    // The level's rows one by one first, then the rows holding them.
    if (const auto [has, child] = Gtk::treeModelIterChildren(store.model(), row); has) row = child;
    store.remove(row);
    chain.turn();
    walk(chain.outer(), nullptr);
  }
  return refused ? "refused" : "-";
}

// A row of a table: a shape as the twin's CASE gives it up to where the
// change falls, the changes tried there, and what C did with each.
struct Shape {
  const char* code;
  const char* changes;
  const char* c;
};

void expectAsC(const std::vector<Shape>& shapes) {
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

}  // namespace

// A row put in from the handler (put in, then set; with its values; before
// a row; after the one before; a child below a row) at the removed index,
// before it, at the start or at the end, before a model or a chain of two
// or three. A model yet to hear that holds no level builds it at the
// insertion from the store's rows, which no longer hold the removed one,
// and takes out another as it hears of the removal; a sort model that
// sorts, told of the new row by the store or by the filters between that
// show it, searches its place among the rows it holds, the removed one
// with them. Inside a list store's clear, which goes on to remove every
// row, only the latter breaks. A tree store's row put in with its values at
// the end, under a filter by its column with a sort model that sorts over
// it, is not in the table: the sort model's search may read the removed row,
// as the memory's layout has it, and the judgement, which does not see the
// values, takes it, as C does.
TEST(RemovalChainChanges, ARowPutInBeforeAModelHasHeardOfTheRemovalIsJudgedByWhatEachModelOfTheChainDoesWithIt) {
  expectAsC({
      // clang-format off
      {"Lce.u0", "ivef", "...."}, {"Lce.ua", "ivef", "...."}, {"Lce.uz", "ive", "..."},
      {"Lce.v0", "ivef", "...."}, {"Lce.va", "ivef", "...."}, {"Lce.vz", "v", "."},
      {"Lce.w0", "ivef", "...."}, {"Lce.wa", "ivef", "...."}, {"Lce.wz", "v", "."},
      {"Lcee.u0", "iv", ".."}, {"Lcee.ua", "iv", ".."}, {"Lcee.uz", "iv", ".."},
      {"Lcee.v0", "iv", ".."}, {"Lcee.va", "iv", ".."}, {"Lcee.vz", "v", "."},
      {"Lcef.u0", "iv", ".."}, {"Lcef.ua", "iv", ".."}, {"Lcef.uz", "iv", ".."},
      {"Lcef.v0", "iv", ".."}, {"Lcef.va", "iv", ".."}, {"Lcef.vz", "iv", ".."},
      {"Lces.u0", "iv", ".."}, {"Lces.ua", "iv", ".."}, {"Lces.uz", "iv", ".."},
      {"Lces.v0", "iv", "BB"}, {"Lces.va", "iv", "BB"}, {"Lces.vz", "iv", "BA"},
      {"Lceu.u0", "iv", ".."}, {"Lceu.ua", "iv", ".."}, {"Lceu.uz", "iv", ".."},
      {"Lceu.v0", "iv", ".."}, {"Lceu.va", "iv", ".."}, {"Lceu.vz", "v", "."},
      {"Lcf.u0", "ivef", "...."}, {"Lcf.ua", "ivef", "...."}, {"Lcf.uz", "ive", "..."},
      {"Lcf.v0", "ivef", "...."}, {"Lcf.va", "ivef", "...."}, {"Lcf.vz", "ive", "..."},
      {"Lcf.w0", "ivef", "...."}, {"Lcf.wa", "ivef", "...."}, {"Lcf.wz", "ive", "..."},
      {"Lcfe.u0", "iv", ".."}, {"Lcfe.ua", "iv", ".."}, {"Lcfe.uz", "iv", ".."},
      {"Lcfe.v0", "iv", ".."}, {"Lcfe.va", "iv", ".."}, {"Lcfe.vz", "iv", ".."},
      {"Lcff.u0", "iv", ".."}, {"Lcff.ua", "iv", ".."}, {"Lcff.uz", "iv", ".."},
      {"Lcff.v0", "v", "."}, {"Lcff.va", "v", "."}, {"Lcff.vz", "iv", ".."},
      {"Lcffs.v0", "iv", "BB"}, {"Lcffs.va", "iv", "BB"}, {"Lcffs.vz", "v", "B"},
      {"Lcfs.u0", "iv", ".."}, {"Lcfs.ua", "iv", ".."}, {"Lcfs.uz", "iv", ".."},
      {"Lcfs.v0", "v", "B"}, {"Lcfs.va", "v", "B"}, {"Lcfs.vz", "v", "A"},
      {"Lcfsf.v0", "v", "B"}, {"Lcfsf.va", "v", "B"}, {"Lcfsf.vz", "v", "B"},
      {"Lcfss.v0", "v", "B"}, {"Lcfss.va", "v", "B"}, {"Lcfss.vz", "v", "B"},
      {"Lcfsu.v0", "v", "B"}, {"Lcfsu.va", "v", "B"}, {"Lcfsu.vz", "v", "B"},
      {"Lcfu.u0", "iv", ".."}, {"Lcfu.ua", "iv", ".."}, {"Lcfu.uz", "iv", ".."},
      {"Lcfu.v0", "iv", ".."}, {"Lcfu.va", "iv", ".."}, {"Lcfu.vz", "iv", ".."},
      {"Lcs.u0", "v", "."}, {"Lcs.ua", "v", "."}, {"Lcs.uz", "v", "."},
      {"Lcs.v0", "ivef", "BBBB"}, {"Lcs.va", "ivef", "BBBB"}, {"Lcs.vz", "ive", "BAB"},
      {"Lcs.w0", "ivef", "BBBB"}, {"Lcs.wa", "ivef", "BBBB"}, {"Lcs.wz", "ive", "BBB"},
      {"Lcse.u0", "v", "."}, {"Lcse.ua", "v", "."}, {"Lcse.uz", "v", "."},
      {"Lcse.v0", "iv", "BB"}, {"Lcse.va", "iv", "BB"}, {"Lcse.vz", "iv", "BA"},
      {"Lcsf.u0", "v", "."}, {"Lcsf.ua", "v", "."}, {"Lcsf.uz", "v", "."},
      {"Lcsf.v0", "iv", "BB"}, {"Lcsf.va", "iv", "BB"}, {"Lcsf.vz", "iv", "BA"},
      {"Lcsff.v0", "iv", "BB"}, {"Lcsff.va", "iv", "BB"}, {"Lcsff.vz", "iv", "BB"},
      {"Lcsfs.v0", "iv", "BB"}, {"Lcsfs.va", "iv", "BB"}, {"Lcsfs.vz", "iv", "BA"},
      {"Lcss.u0", "v", "."}, {"Lcss.ua", "v", "."}, {"Lcss.uz", "v", "."},
      {"Lcss.v0", "iv", "BB"}, {"Lcss.va", "iv", "BB"}, {"Lcss.vz", "iv", "BB"},
      {"Lcssf.v0", "iv", "BB"}, {"Lcssf.va", "iv", "BB"}, {"Lcssf.vz", "iv", "BB"},
      {"Lcsu.u0", "v", "."}, {"Lcsu.ua", "v", "."}, {"Lcsu.uz", "v", "."},
      {"Lcsu.v0", "iv", "BB"}, {"Lcsu.va", "iv", "BB"}, {"Lcsu.vz", "iv", "BB"},
      {"Lcu.u0", "ivef", "...."}, {"Lcu.ua", "ivef", "...."}, {"Lcu.uz", "ive", "..."},
      {"Lcu.v0", "ivef", "...."}, {"Lcu.va", "ivef", "...."}, {"Lcu.vz", "v", "."},
      {"Lcu.w0", "ivef", "...."}, {"Lcu.wa", "ivef", "...."}, {"Lcu.wz", "v", "."},
      {"Lcue.u0", "iv", ".."}, {"Lcue.ua", "iv", ".."}, {"Lcue.uz", "iv", ".."},
      {"Lcue.v0", "iv", ".."}, {"Lcue.va", "iv", ".."}, {"Lcue.vz", "v", "."},
      {"Lcuf.u0", "iv", ".."}, {"Lcuf.ua", "iv", ".."}, {"Lcuf.uz", "iv", ".."},
      {"Lcuf.v0", "iv", ".."}, {"Lcuf.va", "iv", ".."}, {"Lcuf.vz", "iv", ".."},
      {"Lcus.u0", "iv", ".."}, {"Lcus.ua", "iv", ".."}, {"Lcus.uz", "iv", ".."},
      {"Lcus.v0", "iv", "BB"}, {"Lcus.va", "iv", "BB"}, {"Lcus.vz", "iv", "BA"},
      {"Lcusf.v0", "iv", "BB"}, {"Lcusf.va", "iv", "BB"}, {"Lcusf.vz", "iv", "BA"},
      {"Lcuu.u0", "iv", ".."}, {"Lcuu.ua", "iv", ".."}, {"Lcuu.uz", "iv", ".."},
      {"Lcuu.v0", "iv", ".."}, {"Lcuu.va", "iv", ".."}, {"Lcuu.vz", "v", "."},
      {"Lfe.u0", "ivef", "BBBB"}, {"Lfe.ua", "ivef", "BBBB"}, {"Lfe.uz", "ive", "BBB"},
      {"Lfe.v0", "ivef", "BBBB"}, {"Lfe.va", "ivef", "BBBB"}, {"Lfe.vz", "ive", "LLL"},
      {"Lfe.w0", "ivef", "BBBB"}, {"Lfe.wa", "ivef", "BBBB"}, {"Lfe.wz", "ive", "LLL"},
      {"Lfee.u0", "iv", "BB"}, {"Lfee.ua", "iv", "BB"}, {"Lfee.uz", "iv", "BB"},
      {"Lfee.v0", "iv", "BB"}, {"Lfee.va", "iv", "BB"}, {"Lfee.vz", "iv", "LL"},
      {"Lfef.u0", "iv", "BB"}, {"Lfef.ua", "iv", "BB"}, {"Lfef.uz", "iv", "BB"},
      {"Lfef.v0", "iv", "BB"}, {"Lfef.va", "iv", "BB"}, {"Lfef.vz", "iv", "LL"},
      {"Lfes.u0", "iv", "BB"}, {"Lfes.ua", "iv", "BB"}, {"Lfes.uz", "iv", "BB"},
      {"Lfes.v0", "iv", "BB"}, {"Lfes.va", "iv", "BB"}, {"Lfes.vz", "iv", "BH"},
      {"Lfeu.u0", "iv", "BB"}, {"Lfeu.ua", "iv", "BB"}, {"Lfeu.uz", "iv", "BB"},
      {"Lfeu.v0", "iv", "BB"}, {"Lfeu.va", "iv", "BB"}, {"Lfeu.vz", "iv", "LL"},
      {"Lff.u0", "ivef", "BBBB"}, {"Lff.ua", "ivef", "BBBB"}, {"Lff.uz", "ive", "BBB"},
      {"Lff.v0", "ivef", "BBBB"}, {"Lff.va", "ivef", "BBBB"}, {"Lff.vz", "v", "L"},
      {"Lff.w0", "ivef", "BBBB"}, {"Lff.wa", "ivef", "BBBB"}, {"Lff.wz", "v", "L"},
      {"Lffe.u0", "iv", "BB"}, {"Lffe.ua", "iv", "BB"}, {"Lffe.uz", "iv", "BB"},
      {"Lffe.v0", "iv", "BB"}, {"Lffe.va", "iv", "BB"}, {"Lffe.vz", "v", "L"},
      {"Lfff.u0", "iv", "BB"}, {"Lfff.ua", "iv", "BB"}, {"Lfff.uz", "iv", "BB"},
      {"Lfff.v0", "iv", "BB"}, {"Lfff.va", "iv", "BB"}, {"Lfff.vz", "v", "L"},
      {"Lfffs.v0", "iv", "BB"}, {"Lfffs.va", "iv", "BB"}, {"Lfffs.vz", "v", "B"},
      {"Lffs.u0", "iv", "BB"}, {"Lffs.ua", "iv", "BB"}, {"Lffs.uz", "iv", "BB"},
      {"Lffs.v0", "iv", "BB"}, {"Lffs.va", "iv", "BB"}, {"Lffs.vz", "v", "B"},
      {"Lffsf.v0", "iv", "BB"}, {"Lffsf.va", "iv", "BB"}, {"Lffsf.vz", "v", "H"},
      {"Lffss.v0", "iv", "BB"}, {"Lffss.va", "iv", "BB"}, {"Lffss.vz", "v", "B"},
      {"Lffsu.v0", "iv", "BB"}, {"Lffsu.va", "iv", "BB"}, {"Lffsu.vz", "v", "B"},
      {"Lffu.u0", "iv", "BB"}, {"Lffu.ua", "iv", "BB"}, {"Lffu.uz", "iv", "BB"},
      {"Lffu.v0", "iv", "BB"}, {"Lffu.va", "iv", "BB"}, {"Lffu.vz", "v", "L"},
      {"Lfs.u0", "ivef", "BBBB"}, {"Lfs.ua", "ivef", "BBBB"}, {"Lfs.uz", "ive", "BBB"},
      {"Lfs.v0", "ivef", "BBBB"}, {"Lfs.va", "ivef", "BBBB"}, {"Lfs.vz", "ive", "BAB"},
      {"Lfs.w0", "ivef", "BBBB"}, {"Lfs.wa", "ivef", "BBBB"}, {"Lfs.wz", "ive", "BHB"},
      {"Lfse.u0", "iv", "BB"}, {"Lfse.ua", "iv", "BB"}, {"Lfse.uz", "iv", "BB"},
      {"Lfse.v0", "iv", "BB"}, {"Lfse.va", "iv", "BB"}, {"Lfse.vz", "iv", "BB"},
      {"Lfsf.u0", "iv", "BB"}, {"Lfsf.ua", "iv", "BB"}, {"Lfsf.uz", "iv", "BB"},
      {"Lfsf.v0", "iv", "BB"}, {"Lfsf.va", "iv", "BB"}, {"Lfsf.vz", "iv", "BB"},
      {"Lfsff.v0", "iv", "BB"}, {"Lfsff.va", "iv", "BB"}, {"Lfsff.vz", "iv", "BB"},
      {"Lfsfs.v0", "iv", "BB"}, {"Lfsfs.va", "iv", "BB"}, {"Lfsfs.vz", "iv", "BB"},
      {"Lfss.u0", "iv", "BB"}, {"Lfss.ua", "iv", "BB"}, {"Lfss.uz", "iv", "BB"},
      {"Lfss.v0", "iv", "BB"}, {"Lfss.va", "iv", "BB"}, {"Lfss.vz", "iv", "BB"},
      {"Lfssf.v0", "iv", "BB"}, {"Lfssf.va", "iv", "BB"}, {"Lfssf.vz", "iv", "BB"},
      {"Lfsu.u0", "iv", "BB"}, {"Lfsu.ua", "iv", "BB"}, {"Lfsu.uz", "iv", "BB"},
      {"Lfsu.v0", "iv", "BB"}, {"Lfsu.va", "iv", "BB"}, {"Lfsu.vz", "iv", "BH"},
      {"Lfu.u0", "ivef", "BBBB"}, {"Lfu.ua", "ivef", "BBBB"}, {"Lfu.uz", "ive", "BBB"},
      {"Lfu.v0", "ivef", "BBBB"}, {"Lfu.va", "ivef", "BBBB"}, {"Lfu.vz", "ive", "LLL"},
      {"Lfu.w0", "ivef", "BBBB"}, {"Lfu.wa", "ivef", "BBBB"}, {"Lfu.wz", "ive", "LLL"},
      {"Lfue.u0", "iv", "BB"}, {"Lfue.ua", "iv", "BB"}, {"Lfue.uz", "iv", "BB"},
      {"Lfue.v0", "iv", "BB"}, {"Lfue.va", "iv", "BB"}, {"Lfue.vz", "iv", "LL"},
      {"Lfuf.u0", "iv", "BB"}, {"Lfuf.ua", "iv", "BB"}, {"Lfuf.uz", "iv", "BB"},
      {"Lfuf.v0", "iv", "BB"}, {"Lfuf.va", "iv", "BB"}, {"Lfuf.vz", "iv", "LL"},
      {"Lfus.u0", "iv", "BB"}, {"Lfus.ua", "iv", "BB"}, {"Lfus.uz", "iv", "BB"},
      {"Lfus.v0", "iv", "BB"}, {"Lfus.va", "iv", "BB"}, {"Lfus.vz", "iv", "BH"},
      {"Lfusf.v0", "iv", "BB"}, {"Lfusf.va", "iv", "BB"}, {"Lfusf.vz", "iv", "BB"},
      {"Lfuu.u0", "iv", "BB"}, {"Lfuu.ua", "iv", "BB"}, {"Lfuu.uz", "iv", "BB"},
      {"Lfuu.v0", "iv", "BB"}, {"Lfuu.va", "iv", "BB"}, {"Lfuu.vz", "iv", "LL"},
      {"Lle.u0", "ivef", "BBBB"}, {"Lle.ua", "ivef", "BBBB"}, {"Lle.ub", "ivef", "BBBB"},
      {"Lle.uz", "ive", "BBB"}, {"Lle.v0", "ivef", "BBBB"}, {"Lle.va", "ivef", "BBBB"},
      {"Lle.vb", "ivef", "BBBB"}, {"Lle.vz", "ive", "BBB"}, {"Lle.w0", "ivef", "BBBB"},
      {"Lle.wa", "ivef", "BBBB"}, {"Lle.wb", "ivef", "BBBB"}, {"Lle.wz", "ive", "BBB"},
      {"Llf.u0", "ivef", "...."}, {"Llf.ua", "ivef", "BBBB"}, {"Llf.ub", "ivef", "...."},
      {"Llf.uz", "ive", "BBB"}, {"Llf.v0", "ivef", "BBBB"},
      {"Llf.va", "ivef", "BBBB"}, {"Llf.vb", "ivef", "BBBB"}, {"Llf.vz", "ive", "BBB"},
      {"Llf.w0", "ivef", "BBBB"}, {"Llf.wa", "ivef", "BBBB"}, {"Llf.wb", "ivef", "BBBB"},
      {"Llf.wz", "ive", "BBB"}, {"Lls.u0", "ivef", "BBBB"}, {"Lls.ua", "ivef", "BBBB"},
      {"Lls.ub", "ivef", "BBBB"}, {"Lls.uz", "ive", "BBB"}, {"Lls.v0", "ivef", "BBBB"},
      {"Lls.va", "ivef", "BBBB"}, {"Lls.vb", "ivef", "BBBB"}, {"Lls.vz", "ive", "BBB"},
      {"Lls.w0", "ivef", "BBBB"}, {"Lls.wa", "ivef", "BBBB"}, {"Lls.wb", "ivef", "BBBB"},
      {"Lls.wz", "ive", "BBB"}, {"Llu.u0", "ivef", "BBBB"}, {"Llu.ua", "ivef", "BBBB"},
      {"Llu.ub", "ivef", "BBBB"}, {"Llu.uz", "ive", "BBB"}, {"Llu.v0", "ivef", "BBBB"},
      {"Llu.va", "ivef", "BBBB"}, {"Llu.vb", "ivef", "BBBB"}, {"Llu.vz", "ive", "BBB"},
      {"Llu.w0", "ivef", "BBBB"}, {"Llu.wa", "ivef", "BBBB"}, {"Llu.wb", "ivef", "BBBB"},
      {"Llu.wz", "ive", "BBB"}, {"Lme.u0", "ivef", "BBBB"}, {"Lme.ua", "ivef", "BBBB"},
      {"Lme.ub", "ivef", "BBBB"}, {"Lme.uz", "ive", "BBB"}, {"Lme.v0", "ivef", "BBBB"},
      {"Lme.va", "ivef", "BBBB"}, {"Lme.vb", "ivef", "BBBB"}, {"Lme.vz", "ive", "LLL"},
      {"Lme.w0", "ivef", "BBBB"}, {"Lme.wa", "ivef", "BBBB"}, {"Lme.wb", "ivef", "BBBB"},
      {"Lme.wz", "ive", "LLL"}, {"Lmee.u0", "iv", "BB"}, {"Lmee.ua", "iv", "BB"},
      {"Lmee.ub", "iv", "BB"}, {"Lmee.uz", "iv", "BB"}, {"Lmee.v0", "iv", "BB"},
      {"Lmee.va", "iv", "BB"}, {"Lmee.vb", "iv", "BB"}, {"Lmee.vz", "iv", "LL"},
      {"Lmef.u0", "iv", "BB"}, {"Lmef.ua", "iv", "BB"}, {"Lmef.ub", "iv", "BB"},
      {"Lmef.uz", "iv", "BB"}, {"Lmef.v0", "iv", "BB"}, {"Lmef.va", "iv", "BB"},
      {"Lmef.vb", "iv", "BB"}, {"Lmef.vz", "iv", "LL"}, {"Lmes.u0", "iv", "BB"},
      {"Lmes.ua", "iv", "BB"}, {"Lmes.ub", "iv", "BB"}, {"Lmes.uz", "iv", "BB"},
      {"Lmes.v0", "iv", "BB"}, {"Lmes.va", "iv", "BB"}, {"Lmes.vb", "iv", "BB"},
      {"Lmes.vz", "iv", "BB"}, {"Lmeu.u0", "iv", "BB"}, {"Lmeu.ua", "iv", "BB"},
      {"Lmeu.ub", "iv", "BB"}, {"Lmeu.uz", "iv", "BB"}, {"Lmeu.v0", "iv", "BB"},
      {"Lmeu.va", "iv", "BB"}, {"Lmeu.vb", "iv", "BB"}, {"Lmeu.vz", "iv", "LL"},
      {"Lmf.u0", "ivef", "BBBB"}, {"Lmf.ua", "ivef", "BBBB"}, {"Lmf.ub", "ivef", "BBBB"},
      {"Lmf.uz", "ive", "HHH"}, {"Lmf.v0", "ivef", "BBBB"}, {"Lmf.va", "ivef", "BBBB"},
      {"Lmf.vb", "ivef", "BBBB"}, {"Lmf.vz", "v", "L"}, {"Lmf.w0", "ivef", "BBBB"},
      {"Lmf.wa", "ivef", "BBBB"}, {"Lmf.wb", "ivef", "BBBB"}, {"Lmf.wz", "v", "L"},
      {"Lmfe.u0", "iv", "BB"}, {"Lmfe.ua", "iv", "BB"}, {"Lmfe.ub", "iv", "BB"},
      {"Lmfe.uz", "iv", "HH"}, {"Lmfe.v0", "iv", "BB"}, {"Lmfe.va", "iv", "BB"},
      {"Lmfe.vb", "iv", "BB"}, {"Lmfe.vz", "v", "L"}, {"Lmff.u0", "iv", "BB"},
      {"Lmff.ua", "iv", "BB"}, {"Lmff.ub", "iv", "BB"}, {"Lmff.uz", "iv", "HH"},
      {"Lmff.v0", "iv", "BB"}, {"Lmff.va", "iv", "BB"}, {"Lmff.vb", "iv", "BB"},
      {"Lmff.vz", "v", "L"}, {"Lmffs.v0", "iv", "BB"}, {"Lmffs.va", "iv", "BB"},
      {"Lmffs.vb", "iv", "BB"}, {"Lmffs.vz", "v", "B"}, {"Lmfs.u0", "iv", "BB"},
      {"Lmfs.ua", "iv", "BB"}, {"Lmfs.ub", "iv", "BB"}, {"Lmfs.uz", "iv", "HH"},
      {"Lmfs.v0", "iv", "BB"}, {"Lmfs.va", "iv", "BB"}, {"Lmfs.vb", "iv", "BB"},
      {"Lmfs.vz", "v", "B"}, {"Lmfsf.v0", "iv", "BB"}, {"Lmfsf.va", "iv", "BB"},
      {"Lmfsf.vb", "iv", "BB"}, {"Lmfsf.vz", "v", "B"}, {"Lmfss.v0", "iv", "BB"},
      {"Lmfss.va", "iv", "BB"}, {"Lmfss.vb", "iv", "BB"}, {"Lmfss.vz", "v", "B"},
      {"Lmfsu.v0", "iv", "BB"}, {"Lmfsu.va", "iv", "BB"}, {"Lmfsu.vb", "iv", "BB"},
      {"Lmfsu.vz", "v", "B"}, {"Lmfu.u0", "iv", "BB"}, {"Lmfu.ua", "iv", "BB"},
      {"Lmfu.ub", "iv", "BB"}, {"Lmfu.uz", "iv", "HH"}, {"Lmfu.v0", "iv", "BB"},
      {"Lmfu.va", "iv", "BB"}, {"Lmfu.vb", "iv", "BB"}, {"Lmfu.vz", "v", "L"},
      {"Lms.u0", "ivef", "BBBB"}, {"Lms.ua", "ivef", "BBBB"}, {"Lms.ub", "ivef", "BBBB"},
      {"Lms.uz", "ive", "BBB"}, {"Lms.v0", "ivef", "BBBB"}, {"Lms.va", "ivef", "BBBB"},
      {"Lms.vb", "ivef", "BBBB"}, {"Lms.vz", "ive", "BAB"}, {"Lms.w0", "ivef", "BBBB"},
      {"Lms.wa", "ivef", "BBBB"}, {"Lms.wb", "ivef", "BBBB"}, {"Lms.wz", "ive", "HHH"},
      {"Lmse.u0", "iv", "BB"}, {"Lmse.ua", "iv", "BB"}, {"Lmse.ub", "iv", "BB"},
      {"Lmse.uz", "iv", "BB"}, {"Lmse.v0", "iv", "BB"}, {"Lmse.va", "iv", "BB"},
      {"Lmse.vb", "iv", "BB"}, {"Lmse.vz", "iv", "BH"}, {"Lmsf.u0", "iv", "BB"},
      {"Lmsf.ua", "iv", "BB"}, {"Lmsf.ub", "iv", "BB"}, {"Lmsf.uz", "iv", "BB"},
      {"Lmsf.v0", "iv", "BB"}, {"Lmsf.va", "iv", "BB"}, {"Lmsf.vb", "iv", "BB"},
      {"Lmsf.vz", "iv", "BH"}, {"Lmsff.v0", "iv", "BB"}, {"Lmsff.va", "iv", "BB"},
      {"Lmsff.vb", "iv", "BB"}, {"Lmsff.vz", "iv", "BB"}, {"Lmsfs.v0", "iv", "BB"},
      {"Lmsfs.va", "iv", "BB"}, {"Lmsfs.vb", "iv", "BB"}, {"Lmsfs.vz", "iv", "BB"},
      {"Lmss.u0", "iv", "BB"}, {"Lmss.ua", "iv", "BB"}, {"Lmss.ub", "iv", "BB"},
      {"Lmss.uz", "iv", "BB"}, {"Lmss.v0", "iv", "BB"}, {"Lmss.va", "iv", "BB"},
      {"Lmss.vb", "iv", "BB"}, {"Lmss.vz", "iv", "BB"}, {"Lmssf.v0", "iv", "BB"},
      {"Lmssf.va", "iv", "BB"}, {"Lmssf.vb", "iv", "BB"}, {"Lmssf.vz", "iv", "BB"},
      {"Lmsu.u0", "iv", "BB"}, {"Lmsu.ua", "iv", "BB"}, {"Lmsu.ub", "iv", "BB"},
      {"Lmsu.uz", "iv", "BB"}, {"Lmsu.v0", "iv", "BB"}, {"Lmsu.va", "iv", "BB"},
      {"Lmsu.vb", "iv", "BB"}, {"Lmsu.vz", "iv", "BB"}, {"Lmu.u0", "ivef", "BBBB"},
      {"Lmu.ua", "ivef", "BBBB"}, {"Lmu.ub", "ivef", "BBBB"}, {"Lmu.uz", "ive", "BBB"},
      {"Lmu.v0", "ivef", "BBBB"}, {"Lmu.va", "ivef", "BBBB"}, {"Lmu.vb", "ivef", "BBBB"},
      {"Lmu.vz", "ive", "LLL"}, {"Lmu.w0", "ivef", "BBBB"}, {"Lmu.wa", "ivef", "BBBB"},
      {"Lmu.wb", "ivef", "BBBB"}, {"Lmu.wz", "ive", "LLL"}, {"Lmue.u0", "iv", "BB"},
      {"Lmue.ua", "iv", "BB"}, {"Lmue.ub", "iv", "BB"}, {"Lmue.uz", "iv", "BB"},
      {"Lmue.v0", "iv", "BB"}, {"Lmue.va", "iv", "BB"}, {"Lmue.vb", "iv", "BB"},
      {"Lmue.vz", "iv", "LL"}, {"Lmuf.u0", "iv", "BB"}, {"Lmuf.ua", "iv", "BB"},
      {"Lmuf.ub", "iv", "BB"}, {"Lmuf.uz", "iv", "BB"}, {"Lmuf.v0", "iv", "BB"},
      {"Lmuf.va", "iv", "BB"}, {"Lmuf.vb", "iv", "BB"}, {"Lmuf.vz", "iv", "LL"},
      {"Lmus.u0", "iv", "BB"}, {"Lmus.ua", "iv", "BB"}, {"Lmus.ub", "iv", "BB"},
      {"Lmus.uz", "iv", "BB"}, {"Lmus.v0", "iv", "BB"}, {"Lmus.va", "iv", "BB"},
      {"Lmus.vb", "iv", "BB"}, {"Lmus.vz", "iv", "BB"}, {"Lmusf.v0", "iv", "BB"},
      {"Lmusf.va", "iv", "BB"}, {"Lmusf.vb", "iv", "BB"}, {"Lmusf.vz", "iv", "BB"},
      {"Lmuu.u0", "iv", "BB"}, {"Lmuu.ua", "iv", "BB"}, {"Lmuu.ub", "iv", "BB"},
      {"Lmuu.uz", "iv", "BB"}, {"Lmuu.v0", "iv", "BB"}, {"Lmuu.va", "iv", "BB"},
      {"Lmuu.vb", "iv", "BB"}, {"Lmuu.vz", "iv", "LL"}, {"Tfe.u0", "ivkef", "BBBBB"},
      {"Tfe.ua", "ivkef", "BBBBB"}, {"Tfe.uz", "ive", "BBB"}, {"Tfe.v0", "ivkef", "BBBBB"},
      {"Tfe.va", "ivkef", "BBBBB"}, {"Tfe.vz", "ive", "LLL"}, {"Tfe.w0", "ivef", "BBBB"},
      {"Tfe.wa", "ivef", "BBBB"}, {"Tfe.wz", "ive", "LLL"}, {"Tfe.x0", "ivkef", "BBABB"},
      {"Tfe.xa", "ivkef", "BBBBB"}, {"Tfe.xz", "ive", "LLL"}, {"Tfee.u0", "ivk", "BBB"},
      {"Tfee.ua", "ivk", "BBB"}, {"Tfee.uz", "iv", "BB"}, {"Tfee.v0", "ivk", "BBA"},
      {"Tfee.va", "ivk", "BBB"}, {"Tfee.vz", "iv", "LL"}, {"Tfee.x0", "iv", "BB"},
      {"Tfee.xa", "iv", "BB"}, {"Tfee.xz", "iv", "LL"}, {"Tfef.u0", "ivk", "BBB"},
      {"Tfef.ua", "ivk", "BBB"}, {"Tfef.uz", "iv", "BB"}, {"Tfef.v0", "ivk", "BBB"},
      {"Tfef.va", "ivk", "BBB"}, {"Tfef.vz", "iv", "LL"}, {"Tfef.x0", "ivk", "BBB"},
      {"Tfef.xa", "ivk", "BBB"}, {"Tfef.xz", "iv", "LL"}, {"Tfes.x0", "ivk", "BBB"},
      {"Tfes.xa", "ivk", "BBB"}, {"Tfes.xz", "iv", "BH"}, {"Tfeu.x0", "ivk", "BBB"},
      {"Tfeu.xa", "ivk", "BBB"}, {"Tfeu.xz", "iv", "LL"}, {"Tff.u0", "ivkef", "BBBBB"},
      {"Tff.ua", "ivkef", "BBBBB"}, {"Tff.uz", "ive", "BBB"}, {"Tff.v0", "ivkef", "BBBBB"},
      {"Tff.va", "ivkef", "BBBBB"}, {"Tff.vz", "v", "L"}, {"Tff.w0", "ivef", "BBBB"},
      {"Tff.wa", "ivef", "BBBB"}, {"Tff.wz", "v", "L"}, {"Tff.x0", "ivkef", "BBBBB"},
      {"Tff.xa", "ivkef", "BBBBB"}, {"Tff.xz", "v", "L"}, {"Tffe.u0", "ivk", "BBB"},
      {"Tffe.ua", "ivk", "BBB"}, {"Tffe.uz", "iv", "BB"}, {"Tffe.v0", "ivk", "BBA"},
      {"Tffe.va", "ivk", "BBB"}, {"Tffe.vz", "v", "L"}, {"Tffe.x0", "iv", "BB"},
      {"Tffe.xa", "iv", "BB"}, {"Tffe.xz", "v", "L"}, {"Tfff.u0", "ivk", "BBB"},
      {"Tfff.ua", "ivk", "BBB"}, {"Tfff.uz", "iv", "BB"}, {"Tfff.v0", "ivk", "BBB"},
      {"Tfff.va", "ivk", "BBB"}, {"Tfff.vz", "v", "L"}, {"Tfff.x0", "ivk", "BBB"},
      {"Tfff.xa", "ivk", "BBB"}, {"Tfff.xz", "v", "L"}, {"Tfffs.v0", "ivk", "BBB"},
      {"Tfffs.va", "ivk", "BBB"}, {"Tfffs.x0", "ivk", "BBB"}, {"Tfffs.xa", "ivk", "BBB"},
      {"Tffs.u0", "ivk", "BBB"}, {"Tffs.ua", "ivk", "BBB"}, {"Tffs.uz", "iv", "BB"},
      {"Tffs.v0", "ivk", "BBB"}, {"Tffs.va", "ivk", "BBB"},
      {"Tffs.x0", "ivk", "BBB"}, {"Tffs.xa", "ivk", "BBB"}, {"Tffsf.v0", "ivk", "BBB"},
      {"Tffsf.va", "ivk", "BBB"}, {"Tffsf.x0", "ivk", "BBB"}, {"Tffsf.xa", "ivk", "BBB"},
      {"Tffss.v0", "ivk", "BBB"}, {"Tffss.va", "ivk", "BBB"},
      {"Tffss.x0", "ivk", "BBB"}, {"Tffss.xa", "ivk", "BBB"},
      {"Tffsu.v0", "ivk", "BBB"}, {"Tffsu.va", "ivk", "BBB"},
      {"Tffsu.x0", "ivk", "BBB"}, {"Tffsu.xa", "ivk", "BBB"}, {"Tffu.u0", "ivk", "BBB"},
      {"Tffu.ua", "ivk", "BBB"}, {"Tffu.uz", "iv", "BB"}, {"Tffu.v0", "ivk", "BBB"},
      {"Tffu.va", "ivk", "BBB"}, {"Tffu.vz", "v", "L"}, {"Tffu.x0", "ivk", "BBB"},
      {"Tffu.xa", "ivk", "BBB"}, {"Tffu.xz", "v", "L"}, {"Tfs.u0", "ivkef", "BBBBB"},
      {"Tfs.ua", "ivkef", "BBBBB"}, {"Tfs.uz", "ive", "BBB"}, {"Tfs.v0", "ivkef", "BBABB"},
      {"Tfs.va", "ivkef", "BBBBB"}, {"Tfs.vz", "ive", "BHB"}, {"Tfs.w0", "ivef", "BBBB"},
      {"Tfs.wa", "ivef", "BBBB"}, {"Tfs.wz", "ive", "HHH"}, {"Tfs.x0", "ivef", "BBBB"},
      {"Tfs.xa", "ivef", "BBBB"}, {"Tfs.xz", "ive", "BBB"}, {"Tfse.u0", "ivk", "BBB"},
      {"Tfse.ua", "ivk", "BBB"}, {"Tfse.uz", "iv", "BB"}, {"Tfse.v0", "ivk", "BBA"},
      {"Tfse.va", "ivk", "BBB"}, {"Tfse.vz", "iv", "BH"}, {"Tfse.x0", "iv", "BB"},
      {"Tfse.xa", "iv", "BB"}, {"Tfse.xz", "iv", "BH"}, {"Tfsf.u0", "ivk", "BBB"},
      {"Tfsf.ua", "ivk", "BBB"}, {"Tfsf.uz", "iv", "BB"}, {"Tfsf.v0", "ivk", "BBB"},
      {"Tfsf.va", "ivk", "BBB"}, {"Tfsf.vz", "iv", "BB"}, {"Tfsf.x0", "ivk", "BBB"},
      {"Tfsf.xa", "ivk", "BBB"}, {"Tfsf.xz", "iv", "BH"}, {"Tfsff.v0", "ivk", "BBB"},
      {"Tfsff.va", "ivk", "BBB"}, {"Tfsff.vz", "iv", "BH"}, {"Tfsff.x0", "ivk", "BBB"},
      {"Tfsff.xa", "ivk", "BBB"}, {"Tfsff.xz", "iv", "BH"}, {"Tfsfs.v0", "ivk", "BBB"},
      {"Tfsfs.va", "ivk", "BBB"}, {"Tfsfs.vz", "iv", "BB"}, {"Tfsfs.x0", "ivk", "BBB"},
      {"Tfsfs.xa", "ivk", "BBB"}, {"Tfsfs.xz", "iv", "BH"}, {"Tfss.u0", "ivk", "BBB"},
      {"Tfss.ua", "ivk", "BBB"}, {"Tfss.uz", "iv", "BB"}, {"Tfss.v0", "ivk", "BBA"},
      {"Tfss.va", "ivk", "BBB"}, {"Tfss.vz", "iv", "BB"}, {"Tfss.x0", "iv", "BB"},
      {"Tfss.xa", "iv", "BB"}, {"Tfss.xz", "iv", "BB"}, {"Tfssf.v0", "ivk", "BBB"},
      {"Tfssf.va", "ivk", "BBB"}, {"Tfssf.vz", "iv", "BH"}, {"Tfssf.x0", "ivk", "BBB"},
      {"Tfssf.xa", "ivk", "BBB"}, {"Tfssf.xz", "iv", "BB"}, {"Tfsu.u0", "ivk", "BBB"},
      {"Tfsu.ua", "ivk", "BBB"}, {"Tfsu.uz", "iv", "BB"}, {"Tfsu.v0", "iv", "BB"},
      {"Tfsu.va", "iv", "BB"}, {"Tfsu.vz", "iv", "BH"}, {"Tfsu.x0", "iv", "BB"},
      {"Tfsu.xa", "iv", "BB"}, {"Tfsu.xz", "iv", "BH"}, {"Tfu.u0", "ivkef", "BBBBB"},
      {"Tfu.ua", "ivkef", "BBBBB"}, {"Tfu.uz", "ive", "BBB"}, {"Tfu.v0", "ivkef", "BBABB"},
      {"Tfu.va", "ivkef", "BBBBB"}, {"Tfu.vz", "ive", "LLL"}, {"Tfu.w0", "ivef", "BBBB"},
      {"Tfu.wa", "ivef", "BBBB"}, {"Tfu.wz", "ive", "LLL"}, {"Tfu.x0", "ivef", "BBBB"},
      {"Tfu.xa", "ivef", "BBBB"}, {"Tfu.xz", "ive", "LLL"}, {"Tfue.u0", "ivk", "BBB"},
      {"Tfue.ua", "ivk", "BBB"}, {"Tfue.uz", "iv", "BB"}, {"Tfue.v0", "iv", "BB"},
      {"Tfue.va", "iv", "BB"}, {"Tfue.vz", "iv", "LL"}, {"Tfue.x0", "iv", "BB"},
      {"Tfue.xa", "iv", "BB"}, {"Tfue.xz", "iv", "LL"}, {"Tfuf.u0", "ivk", "BBB"},
      {"Tfuf.ua", "ivk", "BBB"}, {"Tfuf.uz", "iv", "BB"}, {"Tfuf.v0", "ivk", "BBB"},
      {"Tfuf.va", "ivk", "BBB"}, {"Tfuf.vz", "iv", "LL"}, {"Tfuf.x0", "ivk", "BBB"},
      {"Tfuf.xa", "ivk", "BBB"}, {"Tfuf.xz", "iv", "LL"}, {"Tfus.u0", "ivk", "BBB"},
      {"Tfus.ua", "ivk", "BBB"}, {"Tfus.uz", "iv", "BB"}, {"Tfus.v0", "iv", "BB"},
      {"Tfus.va", "iv", "BB"}, {"Tfus.vz", "iv", "BB"}, {"Tfus.x0", "iv", "BB"},
      {"Tfus.xa", "iv", "BB"}, {"Tfus.xz", "iv", "BH"}, {"Tfusf.v0", "ivk", "BBB"},
      {"Tfusf.va", "ivk", "BBB"}, {"Tfusf.vz", "iv", "BH"}, {"Tfusf.x0", "ivk", "BBB"},
      {"Tfusf.xa", "ivk", "BBB"}, {"Tfusf.xz", "iv", "BH"}, {"Tfuu.u0", "ivk", "BBB"},
      {"Tfuu.ua", "ivk", "BBB"}, {"Tfuu.uz", "iv", "BB"}, {"Tfuu.v0", "ivk", "BBA"},
      {"Tfuu.va", "ivk", "BBB"}, {"Tfuu.vz", "iv", "LL"}, {"Tfuu.x0", "iv", "BB"},
      {"Tfuu.xa", "iv", "BB"}, {"Tfuu.xz", "iv", "LL"}, {"Tme.u0", "ivkef", "BBBBB"},
      {"Tme.ua", "ivkef", "BBBBB"}, {"Tme.ub", "ivkef", "BBBBB"}, {"Tme.uz", "ive", "BBB"},
      {"Tme.v0", "ivkef", "BB.BB"}, {"Tme.va", "ivkef", "BBBBB"}, {"Tme.vb", "ivkef", "BB.BB"},
      {"Tme.vz", "ive", "LLL"}, {"Tme.w0", "ivkef", "BB.BB"}, {"Tme.wa", "ivkef", "BBBBB"},
      {"Tme.wb", "ivkef", "BB.BB"}, {"Tme.wz", "ive", "LLL"}, {"Tme.x0", "ivkef", "BB.BB"},
      {"Tme.xa", "ivkef", "BBBBB"}, {"Tme.xb", "ivkef", "BB.BB"}, {"Tme.xz", "ive", "LLL"},
      {"Tmee.u0", "ivk", "BBB"}, {"Tmee.ua", "ivk", "BBB"}, {"Tmee.ub", "ivk", "BBB"},
      {"Tmee.uz", "iv", "BB"}, {"Tmee.v0", "ivk", "BB."}, {"Tmee.va", "ivk", "BBB"},
      {"Tmee.vb", "ivk", "BB."}, {"Tmee.vz", "iv", "LL"}, {"Tmee.x0", "ivk", "BB."},
      {"Tmee.xa", "ivk", "BBB"}, {"Tmee.xb", "ivk", "BB."}, {"Tmee.xz", "iv", "LL"},
      {"Tmef.u0", "ivk", "BBB"}, {"Tmef.ua", "ivk", "BBB"}, {"Tmef.ub", "ivk", "BBB"},
      {"Tmef.uz", "iv", "BB"}, {"Tmef.v0", "ivk", "BB."}, {"Tmef.va", "ivk", "BBB"},
      {"Tmef.vb", "ivk", "BB."}, {"Tmef.vz", "iv", "LL"}, {"Tmef.x0", "ivk", "BB."},
      {"Tmef.xa", "ivk", "BBB"}, {"Tmef.xb", "ivk", "BB."}, {"Tmef.xz", "iv", "LL"},
      {"Tmes.x0", "ivk", "BBL"}, {"Tmes.xa", "ivk", "BBB"}, {"Tmes.xb", "ivk", "BBL"},
      {"Tmes.xz", "iv", "BH"}, {"Tmeu.x0", "ivk", "BBL"}, {"Tmeu.xa", "ivk", "BBB"},
      {"Tmeu.xb", "ivk", "BBL"}, {"Tmeu.xz", "iv", "LL"}, {"Tmf.u0", "ivkef", "BBHBB"},
      {"Tmf.ua", "ivkef", "BBHBB"}, {"Tmf.ub", "ivkef", "BBHBB"}, {"Tmf.uz", "ive", "HHH"},
      {"Tmf.v0", "ivkef", "BB.BB"}, {"Tmf.va", "ivkef", "BBBBB"}, {"Tmf.vb", "ivkef", "BB.BB"},
      {"Tmf.vz", "v", "L"}, {"Tmf.w0", "ivkef", "BB.BB"}, {"Tmf.wa", "ivef", "BBBB"},
      {"Tmf.wb", "ivkef", "BB.BB"}, {"Tmf.wz", "v", "L"}, {"Tmf.x0", "ivkef", "BB.BB"},
      {"Tmf.xa", "ivef", "BBBB"}, {"Tmf.xb", "ivkef", "BB.BB"}, {"Tmf.xz", "v", "L"},
      {"Tmfe.u0", "ivk", "BBH"}, {"Tmfe.ua", "ivk", "BBH"}, {"Tmfe.ub", "ivk", "BBH"},
      {"Tmfe.uz", "iv", "HH"}, {"Tmfe.v0", "ivk", "BB."}, {"Tmfe.va", "ivk", "BBB"},
      {"Tmfe.vb", "ivk", "BB."}, {"Tmfe.vz", "v", "L"}, {"Tmfe.x0", "ivk", "BB."},
      {"Tmfe.xa", "iv", "BB"}, {"Tmfe.xb", "ivk", "BB."}, {"Tmfe.xz", "v", "L"},
      {"Tmff.u0", "ivk", "BBH"}, {"Tmff.ua", "ivk", "BBH"}, {"Tmff.ub", "ivk", "BBH"},
      {"Tmff.uz", "iv", "HH"}, {"Tmff.v0", "ivk", "BB."}, {"Tmff.va", "ivk", "BBB"},
      {"Tmff.vb", "ivk", "BB."}, {"Tmff.vz", "v", "L"}, {"Tmff.x0", "ivk", "BB."},
      {"Tmff.xa", "ivk", "BBB"}, {"Tmff.xb", "ivk", "BB."}, {"Tmff.xz", "v", "L"},
      {"Tmffs.v0", "ivk", "BBL"}, {"Tmffs.va", "ivk", "BBB"}, {"Tmffs.vb", "ivk", "BBL"},
      {"Tmffs.x0", "ivk", "BBL"}, {"Tmffs.xa", "ivk", "BBB"}, {"Tmffs.xb", "ivk", "BBL"},
      {"Tmfs.u0", "ivk", "BBH"}, {"Tmfs.ua", "ivk", "BBH"}, {"Tmfs.ub", "ivk", "BBH"},
      {"Tmfs.uz", "iv", "HH"}, {"Tmfs.v0", "ivk", "BBL"}, {"Tmfs.va", "ivk", "BBB"},
      {"Tmfs.vb", "ivk", "BBL"}, {"Tmfs.x0", "ivk", "BBL"}, {"Tmfs.xa", "iv", "BB"},
      {"Tmfs.xb", "ivk", "BBL"}, {"Tmfsf.v0", "ivk", "BB."}, {"Tmfsf.va", "ivk", "BBB"},
      {"Tmfsf.vb", "ivk", "BB."}, {"Tmfsf.x0", "ivk", "BB."}, {"Tmfsf.xa", "ivk", "BBB"},
      {"Tmfsf.xb", "ivk", "BB."}, {"Tmfss.v0", "ivk", "BBL"}, {"Tmfss.va", "ivk", "BBB"},
      {"Tmfss.vb", "ivk", "BBL"}, {"Tmfss.x0", "ivk", "BBL"}, {"Tmfss.xa", "iv", "BB"},
      {"Tmfss.xb", "ivk", "BBL"}, {"Tmfsu.v0", "ivk", "BBL"}, {"Tmfsu.va", "ivk", "BBB"},
      {"Tmfsu.vb", "ivk", "BBL"}, {"Tmfsu.x0", "ivk", "BBL"}, {"Tmfsu.xa", "iv", "BB"},
      {"Tmfsu.xb", "ivk", "BBL"}, {"Tmfu.u0", "ivk", "BBH"}, {"Tmfu.ua", "ivk", "BBH"},
      {"Tmfu.ub", "ivk", "BBH"}, {"Tmfu.uz", "iv", "HH"}, {"Tmfu.v0", "ivk", "BBL"},
      {"Tmfu.va", "ivk", "BBB"}, {"Tmfu.vb", "ivk", "BBL"}, {"Tmfu.vz", "v", "L"},
      {"Tmfu.x0", "ivk", "BBL"}, {"Tmfu.xa", "iv", "BB"}, {"Tmfu.xb", "ivk", "BBL"},
      {"Tmfu.xz", "v", "L"}, {"Tms.u0", "ivkef", "BBBBB"}, {"Tms.ua", "ivkef", "BBBBB"},
      {"Tms.ub", "ivkef", "BBBBB"}, {"Tms.uz", "ive", "BBB"}, {"Tms.v0", "ivkef", "BB.BB"},
      {"Tms.va", "ivef", "BBBB"}, {"Tms.vb", "ivkef", "BB.BB"}, {"Tms.vz", "ive", "BHB"},
      {"Tms.w0", "ivkef", "BB.BB"}, {"Tms.wa", "ivef", "BBBB"}, {"Tms.wb", "ivkef", "BB.BB"},
      {"Tms.wz", "ive", "HHH"}, {"Tms.x0", "ivkef", "BB.BB"}, {"Tms.xa", "ivkef", "BBBBB"},
      {"Tms.xb", "ivkef", "BB.BB"}, {"Tms.xz", "ive", "BBB"}, {"Tmse.u0", "ivk", "BBB"},
      {"Tmse.ua", "ivk", "BBB"}, {"Tmse.ub", "ivk", "BBB"}, {"Tmse.uz", "iv", "BB"},
      {"Tmse.v0", "ivk", "BB."}, {"Tmse.va", "ivk", "BBB"}, {"Tmse.vb", "ivk", "BB."},
      {"Tmse.vz", "iv", "BH"}, {"Tmse.x0", "ivk", "BB."}, {"Tmse.xa", "ivk", "BBB"},
      {"Tmse.xb", "ivk", "BB."}, {"Tmse.xz", "iv", "BB"}, {"Tmsf.u0", "ivk", "BBB"},
      {"Tmsf.ua", "ivk", "BBB"}, {"Tmsf.ub", "ivk", "BBB"}, {"Tmsf.uz", "iv", "BB"},
      {"Tmsf.v0", "ivk", "BB."}, {"Tmsf.va", "iv", "BB"}, {"Tmsf.vb", "ivk", "BB."},
      {"Tmsf.vz", "iv", "BB"}, {"Tmsf.x0", "ivk", "BB."}, {"Tmsf.xa", "iv", "BB"},
      {"Tmsf.xb", "ivk", "BB."}, {"Tmsf.xz", "iv", "BB"}, {"Tmsff.v0", "ivk", "BB."},
      {"Tmsff.va", "iv", "BB"}, {"Tmsff.vb", "ivk", "BB."}, {"Tmsff.vz", "iv", "BB"},
      {"Tmsff.x0", "ivk", "BB."}, {"Tmsff.xa", "iv", "BB"}, {"Tmsff.xb", "ivk", "BB."},
      {"Tmsff.xz", "iv", "BB"}, {"Tmsfs.v0", "ivk", "BBL"}, {"Tmsfs.va", "iv", "BB"},
      {"Tmsfs.vb", "ivk", "BBL"}, {"Tmsfs.vz", "iv", "BB"}, {"Tmsfs.x0", "ivk", "BBL"},
      {"Tmsfs.xa", "iv", "BB"}, {"Tmsfs.xb", "ivk", "BBL"}, {"Tmsfs.xz", "iv", "BB"},
      {"Tmss.u0", "ivk", "BBB"}, {"Tmss.ua", "ivk", "BBB"}, {"Tmss.ub", "ivk", "BBB"},
      {"Tmss.uz", "iv", "BB"}, {"Tmss.v0", "ivk", "BB."}, {"Tmss.va", "iv", "BB"},
      {"Tmss.vb", "ivk", "BB."}, {"Tmss.vz", "iv", "BH"}, {"Tmss.x0", "ivk", "BB."},
      {"Tmss.xa", "ivk", "BBB"}, {"Tmss.xb", "ivk", "BB."}, {"Tmss.xz", "iv", "BB"},
      {"Tmssf.v0", "ivk", "BB."}, {"Tmssf.va", "iv", "BB"}, {"Tmssf.vb", "ivk", "BB."},
      {"Tmssf.vz", "iv", "BB"}, {"Tmssf.x0", "ivk", "BB."}, {"Tmssf.xa", "iv", "BB"},
      {"Tmssf.xb", "ivk", "BB."}, {"Tmssf.xz", "iv", "BB"}, {"Tmsu.u0", "ivk", "BBB"},
      {"Tmsu.ua", "ivk", "BBB"}, {"Tmsu.ub", "ivk", "BBB"}, {"Tmsu.uz", "iv", "BB"},
      {"Tmsu.v0", "ivk", "BB."}, {"Tmsu.va", "iv", "BB"}, {"Tmsu.vb", "ivk", "BB."},
      {"Tmsu.vz", "iv", "BB"}, {"Tmsu.x0", "ivk", "BB."}, {"Tmsu.xa", "ivk", "BBB"},
      {"Tmsu.xb", "ivk", "BB."}, {"Tmsu.xz", "iv", "BB"}, {"Tmu.u0", "ivkef", "BBBBB"},
      {"Tmu.ua", "ivkef", "BBBBB"}, {"Tmu.ub", "ivkef", "BBBBB"}, {"Tmu.uz", "ive", "BBB"},
      {"Tmu.v0", "ivkef", "BB.BB"}, {"Tmu.va", "ivef", "BBBB"}, {"Tmu.vb", "ivkef", "BB.BB"},
      {"Tmu.vz", "ive", "LLL"}, {"Tmu.w0", "ivkef", "BB.BB"}, {"Tmu.wa", "ivef", "BBBB"},
      {"Tmu.wb", "ivkef", "BB.BB"}, {"Tmu.wz", "ive", "LLL"}, {"Tmu.x0", "ivkef", "BB.BB"},
      {"Tmu.xa", "ivkef", "BBBBB"}, {"Tmu.xb", "ivkef", "BB.BB"}, {"Tmu.xz", "ive", "LLL"},
      {"Tmue.u0", "ivk", "BBB"}, {"Tmue.ua", "ivk", "BBB"}, {"Tmue.ub", "ivk", "BBB"},
      {"Tmue.uz", "iv", "BB"}, {"Tmue.v0", "ivk", "BB."}, {"Tmue.va", "ivk", "BBB"},
      {"Tmue.vb", "ivk", "BB."}, {"Tmue.vz", "iv", "LL"}, {"Tmue.x0", "ivk", "BB."},
      {"Tmue.xa", "ivk", "BBB"}, {"Tmue.xb", "ivk", "BB."}, {"Tmue.xz", "iv", "LL"},
      {"Tmuf.u0", "ivk", "BBB"}, {"Tmuf.ua", "ivk", "BBB"}, {"Tmuf.ub", "ivk", "BBB"},
      {"Tmuf.uz", "iv", "BB"}, {"Tmuf.v0", "ivk", "BB."}, {"Tmuf.va", "iv", "BB"},
      {"Tmuf.vb", "ivk", "BB."}, {"Tmuf.vz", "iv", "LL"}, {"Tmuf.x0", "ivk", "BB."},
      {"Tmuf.xa", "iv", "BB"}, {"Tmuf.xb", "ivk", "BB."}, {"Tmuf.xz", "iv", "LL"},
      {"Tmus.u0", "ivk", "BBB"}, {"Tmus.ua", "ivk", "BBB"}, {"Tmus.ub", "ivk", "BBB"},
      {"Tmus.uz", "iv", "BB"}, {"Tmus.v0", "ivk", "BB."}, {"Tmus.va", "iv", "BB"},
      {"Tmus.vb", "ivk", "BB."}, {"Tmus.vz", "iv", "BH"}, {"Tmus.x0", "ivk", "BB."},
      {"Tmus.xa", "ivk", "BBB"}, {"Tmus.xb", "ivk", "BB."}, {"Tmus.xz", "iv", "BB"},
      {"Tmusf.v0", "ivk", "BB."}, {"Tmusf.va", "iv", "BB"}, {"Tmusf.vb", "ivk", "BB."},
      {"Tmusf.vz", "iv", "BH"}, {"Tmusf.x0", "ivk", "BB."}, {"Tmusf.xa", "iv", "BB"},
      {"Tmusf.xb", "ivk", "BB."}, {"Tmusf.xz", "iv", "BB"}, {"Tmuu.u0", "ivk", "BBB"},
      {"Tmuu.ua", "ivk", "BBB"}, {"Tmuu.ub", "ivk", "BBB"}, {"Tmuu.uz", "iv", "BB"},
      {"Tmuu.v0", "ivk", "BB."}, {"Tmuu.va", "iv", "BB"}, {"Tmuu.vb", "ivk", "BB."},
      {"Tmuu.vz", "iv", "LL"}, {"Tmuu.x0", "ivk", "BB."}, {"Tmuu.xa", "ivk", "BBB"},
      {"Tmuu.xb", "ivk", "BB."}, {"Tmuu.xz", "iv", "LL"},
      // clang-format on
  });
}

// A row moved or the rows reordered from the handler inside a list store's
// clear: a filter or a sort model a view shows, yet to hear of the first
// row's removal, walks rows out of step at once, though the clear goes on
// to remove them all.
TEST(RemovalChainChanges, ARowMovedInsideAListStoresClearBeforeAModelHasHeardIsJudgedAsCBreaks) {
  expectAsC({
      // clang-format off
      {"Lce.u0", "wAB", "..."}, {"Lce.ua", "wABo", "...."}, {"Lce.v0", "wAB", "BBB"},
      {"Lce.va", "wABo", "BBBB"}, {"Lce.w0", "w", "B"}, {"Lce.wa", "w", "B"},
      {"Lcee.u0", "wAB", "..."}, {"Lcee.ua", "wABo", "...."}, {"Lcee.v0", "wAB", "BBB"},
      {"Lcee.va", "wABo", "BBBB"}, {"Lcef.u0", "wAB", "..."}, {"Lcef.ua", "wABo", "...."},
      {"Lcef.v0", "wAB", "BBB"}, {"Lcef.va", "wABo", "BBBB"}, {"Lces.u0", "wAB", "..."},
      {"Lces.ua", "wABo", "...."}, {"Lces.v0", "wAB", "BBB"}, {"Lces.va", "wABo", "BBBB"},
      {"Lceu.u0", "wAB", "..."}, {"Lceu.ua", "wABo", "...."}, {"Lceu.v0", "wAB", "BBB"},
      {"Lceu.va", "wABo", "BBBB"}, {"Lcf.u0", "wAB", "..."}, {"Lcf.ua", "wABo", "...."},
      {"Lcf.v0", "wAB", "BBB"}, {"Lcf.va", "wABo", "BBBB"}, {"Lcf.w0", "B", "B"},
      {"Lcf.wa", "wA", "BB"}, {"Lcfe.u0", "wAB", "..."}, {"Lcfe.ua", "wABo", "...."},
      {"Lcfe.v0", "wAB", "BBB"}, {"Lcfe.va", "wABo", "BBBB"}, {"Lcff.u0", "wAB", "..."},
      {"Lcff.ua", "wABo", "...."}, {"Lcff.v0", "wAB", "BBB"}, {"Lcff.va", "wABo", "BBBB"},
      {"Lcfs.u0", "wAB", "..."}, {"Lcfs.ua", "wABo", "...."}, {"Lcfs.v0", "wAB", "BBB"},
      {"Lcfs.va", "wABo", "BBBB"}, {"Lcfu.u0", "wAB", "..."}, {"Lcfu.ua", "wABo", "...."},
      {"Lcfu.v0", "wAB", "BBB"}, {"Lcfu.va", "wABo", "BBBB"}, {"Lcs.u0", "wAB", "..."},
      {"Lcs.ua", "wABo", "...."}, {"Lcs.va", "B", "B"}, {"Lcs.w0", "wAB", "BBB"},
      {"Lcs.wa", "wABo", "BBBB"}, {"Lcse.u0", "wAB", "..."}, {"Lcse.ua", "wABo", "...."},
      {"Lcse.v0", "A", "B"}, {"Lcse.va", "A", "B"}, {"Lcsf.u0", "wAB", "..."},
      {"Lcsf.ua", "wABo", "...."}, {"Lcsf.v0", "wAB", "BBB"}, {"Lcsf.va", "wA", "BB"},
      {"Lcss.u0", "wAB", "..."}, {"Lcss.ua", "wABo", "...."}, {"Lcss.v0", "wA", "BB"},
      {"Lcss.va", "A", "B"}, {"Lcsu.u0", "wAB", "..."}, {"Lcsu.ua", "wABo", "...."},
      {"Lcsu.v0", "A", "B"}, {"Lcsu.va", "A", "B"}, {"Lcu.u0", "wAB", "..."},
      {"Lcu.ua", "wABo", "...."}, {"Lcu.v0", "wAB", "BBB"}, {"Lcu.va", "wABo", "BBBB"},
      {"Lcu.w0", "wAB", "BBB"}, {"Lcu.wa", "wABo", "BBBB"}, {"Lcue.u0", "wAB", "..."},
      {"Lcue.ua", "wABo", "...."}, {"Lcue.v0", "wAB", "BBB"}, {"Lcue.va", "wABo", "BBBB"},
      {"Lcuf.u0", "wAB", "..."}, {"Lcuf.ua", "wABo", "...."}, {"Lcuf.v0", "wAB", "BBB"},
      {"Lcuf.va", "wABo", "BBBB"}, {"Lcus.u0", "wAB", "..."}, {"Lcus.ua", "wABo", "...."},
      {"Lcus.v0", "wAB", "BBB"}, {"Lcus.va", "wABo", "BBBB"}, {"Lcuu.u0", "wAB", "..."},
      {"Lcuu.ua", "wABo", "...."}, {"Lcuu.v0", "wAB", "BBB"}, {"Lcuu.va", "wABo", "BBBB"},
      // clang-format on
  });
}

// A store's "row-deleted" handler, connected as the store is made, writes
// a row before the filters and sort models a program then makes over the
// store have heard of the removal: a to-do list renumbering its tasks from
// the removed one's place on, a log moving its mark to the line now at the
// removed line's index, a folder's count written as a message goes. The
// store holds five rows, the fourth hidden by a filter by its visible
// column (a list store, a tree store's top level whose fourth row holds a
// child, or the children of a tree store's first row "p", beside a second
// top-level row "q" holding one); a row is removed (the first or the
// third) or the store cleared; the models are one, or a chain of two or
// three, each a filter by its visible column or showing every row, or a
// sort model sorted by a position column or not sorted, not built or shown
// in a tree view.
//
// Each case was run in C under valgrind, GLib's slices from malloc, the
// same program step for step (RemovalWritesTwin.c, whose CASE the table's
// codes are), each model's rows compared with the store's right after the
// removal, then as the store was emptied from the top, the window drawn
// and the models read at each removal: 'B' where C read freed memory,
// printed GTK's critical, crashed, or a model held other rows than the
// store's; '.' where it was clean. The library refuses where C broke and
// takes every other case. The store's rows are read by the same count
// through the library after the removal: a write taken that leaves a model
// out of step says so.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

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

// A case as the twin's CASE gives it: the store (L, T, U), the removal
// (f, m, l, c), the chain innermost first (f, e, s, u), the models' state
// (u, v, x), the row written (a, b, 0, z, p, o) and the write (n, t, h, s,
// r).
struct Case {
  std::string code;
  char c;  // what C did: 'B' or '.'
  char store() const { return code[0]; }
  char removal() const { return code[1]; }
  std::string chain() const { return code.substr(2, code.find('.') - 2); }
  char state() const { return code[code.find('.') + 1]; }
  char written() const { return code[code.find('.') + 2]; }
  char write() const { return code[code.find('.') + 3]; }
};

std::string nameOf(const Case& c) {
  std::string name = c.store() == 'L' ? "a list store" : c.store() == 'T' ? "a tree store's top level"
                                                                            : "a tree store below a parent";
  const char removal = c.removal();
  name += removal == 'f' ? ", the first row removed" : removal == 'm' ? ", the third row removed"
          : removal == 'l'                           ? ", the last row removed"
                                                     : ", the store cleared";
  name += modelsName(c.chain(), c.state());
  const char written = c.written();
  name += written == 'a'   ? ", the row now at the removed index"
          : written == 'b' ? ", the row before it"
          : written == '0' ? ", the first row"
          : written == 'z' ? ", the last row"
          : written == 'p' ? ", the removed row's parent"
                           : ", a row of another level";
  const char write = c.write();
  name += write == 'n'   ? " given its position"
          : write == 't' ? "'s text written"
          : write == 'h' ? " hidden"
          : write == 's' ? " shown"
                         : " and those after it renumbered";
  return name + " (" + c.code + ", C: " + c.c + ")";
}

void writeRow(const Store& store, char write, const Gtk::TreeIter& row, int index) {
  switch (write) {
    case 'n': return store.set(row, Position, number(index * 10));
    case 't': return store.set(row, Text, text("w"));
    case 'h': return store.set(row, Shown, truth(false));
    case 's': return store.set(row, Shown, truth(true));
  }
}

// The handler's write, as the twin's: of the row the case names, told the
// removed row's index.
void writeFromHandler(const Store& store, const Case& c, int removed) {
  const int n = store.count();
  if (c.write() == 'r') {
    for (int i = removed; i < n; ++i) store.set(store.nth(i), Position, number(i * 10));
    return;
  }
  const char written = c.written();
  if (written == 'p') return writeRow(store, c.write(), *store.parent, 0);
  if (written == 'o') {
    if (!store.below) {
      for (int i = 0; i < n; ++i) {
        const auto [has, child] = Gtk::treeModelIterChildren(store.model(), store.nth(i));
        if (has) writeRow(store, c.write(), child, 0);
      }
      return;
    }
    writeRow(store, c.write(), std::get<1>(Gtk::treeModelIterNthChild(store.model(), std::nullopt, 1)), 1);
    return;
  }
  const int index = written == 'a' ? removed : written == 'b' ? removed - 1 : written == '0' ? 0 : n - 1;
  if (index < 0 || index >= n) return;
  writeRow(store, c.write(), store.nth(index), index);
}

// The case through the library: the operation it refused, or "-"; a
// write taken that leaves a model's rows out of step with the store's
// says so.
std::string run(const Case& c) {
  Store store(c.store());
  bool armed = false;
  std::string refused = "-";
  Gtk::onTreeModelRowDeleted(store.model(), [&](const Gtk::TreePath& path) {
    if (!armed) return;
    armed = false;
    const std::vector<std::int32_t> indices = Gtk::treePathGetIndices(path).value_or(std::vector<std::int32_t>{});
    try {
      writeFromHandler(store, c, indices.empty() ? 0 : indices.back());
    } catch (const lb::Error& e) {
      refused = e.operation();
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
  chain.turn();
  walk(chain.outer(), nullptr);
  if (refused == "-" && !chain.holdsStoresRows(store)) return "taken, a model's rows out of step";
  emptyFromTheTop(store, chain, false, [&] {
    walk(chain.outer(), nullptr);
    return true;
  });
  return refused;
}

// A row of a table: a shape as the twin's CASE gives it up to the row
// written, the writes tried there, and what C did with each: 'B' broke,
// '.' clean, 'A' clean in the census's run but broken in C once the rows
// lay elsewhere in memory (the twin's PAD 1 to 13): a sort model that
// sorts searched the place of the row it was told of among rows it
// compared, the removed one among them in some shapes of GLib's sequence.
struct Shape {
  const char* code;
  const char* writes;
  const char* c;
};

void expectAsC(const std::vector<Shape>& shapes) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Shape& shape : shapes) {
    for (std::size_t i = 0; shape.writes[i] != 0; ++i) {
      const Case c{std::string(shape.code) + shape.writes[i], shape.c[i]};
      cases.push_back(c);
      expected.push_back(c.c == '.' ? "-" : c.store() == 'L' ? "listStoreSetValue" : "treeStoreSetValue");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

// A list store's row removed (the first, the third) or the store cleared,
// and a tree store's top-level row removed, before a model or a chain of
// two or three. A list store's clear goes on to take every
// row out: a filter holding other rows than the store's meanwhile holds
// none once it ends, as the store, and only a read of the removed row
// breaks there.
TEST(RemovalWrites, AWriteBeforeAModelHasHeardOfTheRemovalIsJudgedByWhatEachModelOfTheChainDoesWithIt) {
  expectAsC({
      {"Lcf.u0", "hnst", "...."},
      {"Lcf.ua", "hnrst", "....."},
      {"Lcf.uz", "hnst", "...."},
      {"Lcf.v0", "hnst", "...."},
      {"Lcf.va", "hnrst", "....."},
      {"Lcf.vz", "hnst", "...."},
      {"Lcfs.u0", "hnst", "...."},
      {"Lcfs.ua", "hnrst", "....."},
      {"Lcfs.uz", "hnst", "...."},
      {"Lcfs.v0", "hnst", ".BBB"},
      {"Lcfs.va", "hnrst", ".BBBB"},
      {"Lcfs.vz", "hnst", ".AAA"},
      {"Lcs.u0", "nt", ".."},
      {"Lcs.ua", "nrt", "..."},
      {"Lcs.uz", "nt", ".."},
      {"Lcs.v0", "nt", "BB"},
      {"Lcs.va", "nrt", "BBB"},
      {"Lcs.vz", "nt", ".B"},
      {"Lfe.u0", "nt", "BB"},
      {"Lfe.ua", "nrt", "BBB"},
      {"Lfe.uz", "nt", "BB"},
      {"Lfe.v0", "nt", ".."},
      {"Lfe.va", "nrt", "..."},
      {"Lfe.vz", "nt", ".."},
      {"Lfefs.v0", "hnst", "BBBB"},
      {"Lfefs.va", "hnst", "BBBB"},
      {"Lfefs.vz", "hnst", "B..."},
      {"Lff.u0", "hnst", ".BBB"},
      {"Lff.ua", "hnrst", ".BBBB"},
      {"Lff.uz", "hnst", ".BBB"},
      {"Lff.v0", "hnst", "B..."},
      {"Lff.va", "hnrst", "B.B.."},
      {"Lff.vz", "hnst", "BBBB"},
      {"Lfffs.v0", "hnst", "BBBB"},
      {"Lfffs.va", "hnst", "BBBB"},
      {"Lfffs.vz", "hnst", "BBBB"},
      {"Lffs.u0", "hnst", ".BBB"},
      {"Lffs.ua", "hnrst", ".BBBB"},
      {"Lffs.uz", "hnst", ".BBB"},
      {"Lffs.v0", "hnst", "BBBB"},
      {"Lffs.va", "hnrst", "BBBBB"},
      {"Lffs.vz", "hnst", "BBBB"},
      {"Lffsf.v0", "hnst", "BBBB"},
      {"Lffsf.va", "hnst", "BBBB"},
      {"Lffsf.vz", "hnst", "BBBB"},
      {"Lffus.v0", "hnst", "BBBB"},
      {"Lffus.va", "hnst", "BBBB"},
      {"Lffus.vz", "hnst", "BBBB"},
      {"Lfs.u0", "nt", ".."},
      {"Lfs.ua", "nrt", "..."},
      {"Lfs.uz", "nt", ".."},
      {"Lfs.v0", "nt", "BB"},
      {"Lfs.va", "nrt", "BBB"},
      {"Lfs.vz", "nt", ".B"},
      {"Lfsef.v0", "hnst", "BBBB"},
      {"Lfsef.va", "hnst", "BBBB"},
      {"Lfsef.vz", "hnt", "B.A"},
      {"Lfsf.u0", "hnst", "...."},
      {"Lfsf.ua", "hnrst", "....."},
      {"Lfsf.uz", "hnst", "...."},
      {"Lfsf.v0", "hnst", "BBBB"},
      {"Lfsf.va", "hnrst", "BBBBB"},
      {"Lfsf.vz", "hnst", "B.AA"},
      {"Lfsfs.v0", "hnst", "BBBB"},
      {"Lfsfs.va", "hnst", "BBBB"},
      {"Lfsfs.vz", "hnst", "B.AA"},
      {"Lfssf.v0", "hnst", "BBBB"},
      {"Lfssf.va", "hnst", "BBBB"},
      {"Lfssf.vz", "hnst", "B.BB"},
      {"Lfu.u0", "nt", ".."},
      {"Lfu.ua", "nrt", "..."},
      {"Lfu.uz", "nt", ".."},
      {"Lfu.v0", "nt", ".."},
      {"Lfu.va", "nrt", "..."},
      {"Lfu.vz", "nt", ".."},
      {"Lfufs.v0", "hnst", "BBBB"},
      {"Lfufs.va", "hnst", "BBBB"},
      {"Lfufs.vz", "hnst", "B..."},
      {"Lme.u0", "nt", "BB"},
      {"Lme.ua", "nrt", "BBB"},
      {"Lme.ub", "nt", "BB"},
      {"Lme.uz", "nt", "BB"},
      {"Lme.v0", "nt", ".."},
      {"Lme.va", "nrt", "..."},
      {"Lme.vb", "nt", ".."},
      {"Lme.vz", "nt", ".."},
      {"Lmefs.v0", "hnst", ".BBB"},
      {"Lmefs.va", "hnst", "BBBB"},
      {"Lmefs.vz", "hnst", "B..."},
      {"Lmf.u0", "hnst", "...."},
      {"Lmf.ua", "hnrst", "...B."},
      {"Lmf.ub", "hnst", "...."},
      {"Lmf.uz", "hnst", "...."},
      {"Lmf.v0", "hnst", "...."},
      {"Lmf.va", "hnrst", "..BB."},
      {"Lmf.vb", "hnst", "...."},
      {"Lmf.vz", "hnst", "BBBB"},
      {"Lmffs.v0", "hnst", ".BBB"},
      {"Lmffs.va", "hnst", "..B."},
      {"Lmffs.vz", "hnst", "BBBB"},
      {"Lmfs.u0", "hnst", "...."},
      {"Lmfs.ua", "hnrst", "...B."},
      {"Lmfs.ub", "hnst", "...."},
      {"Lmfs.uz", "hnst", "...."},
      {"Lmfs.v0", "hnst", ".BBB"},
      {"Lmfs.va", "hnrst", "..BB."},
      {"Lmfs.vb", "hnst", ".BBB"},
      {"Lmfs.vz", "hnst", "BBBB"},
      {"Lmfsf.v0", "hnst", ".AAA"},
      {"Lmfsf.va", "hnst", "..B."},
      {"Lmfsf.vz", "hnst", "BBBB"},
      {"Lmfus.v0", "hnst", ".BBB"},
      {"Lmfus.va", "hnst", "..B."},
      {"Lmfus.vz", "hnst", "BBBB"},
      {"Lms.u0", "nt", ".."},
      {"Lms.ua", "nrt", "..."},
      {"Lms.ub", "nt", ".."},
      {"Lms.uz", "nt", ".."},
      {"Lms.v0", "nt", "BB"},
      {"Lms.va", "nrt", "BBB"},
      {"Lms.vb", "nt", "BB"},
      {"Lms.vz", "nt", "BB"},
      {"Lmsef.v0", "hnst", "AAAA"},
      {"Lmsef.va", "hnst", "BBBB"},
      {"Lmsef.vz", "hnst", "BBBB"},
      {"Lmsf.u0", "hnst", "...."},
      {"Lmsf.ua", "hnrst", "....."},
      {"Lmsf.ub", "hnst", "...."},
      {"Lmsf.uz", "hnst", "...."},
      {"Lmsf.v0", "hnst", "BBBB"},
      {"Lmsf.va", "hnrst", "BBBBB"},
      {"Lmsf.vb", "hnst", "BBBB"},
      {"Lmsf.vz", "hnst", "BBBB"},
      {"Lmsfs.v0", "hnst", "ABBB"},
      {"Lmsfs.va", "hnst", "BBBB"},
      {"Lmsfs.vz", "hnst", "BBBB"},
      {"Lmssf.v0", "hnst", "BBBB"},
      {"Lmssf.va", "hnst", "BBBB"},
      {"Lmssf.vz", "hnst", "BBBB"},
      {"Lmu.u0", "nt", ".."},
      {"Lmu.ua", "nrt", "..."},
      {"Lmu.ub", "nt", ".."},
      {"Lmu.uz", "nt", ".."},
      {"Lmu.v0", "nt", ".."},
      {"Lmu.va", "nrt", "..."},
      {"Lmu.vb", "nt", ".."},
      {"Lmu.vz", "nt", ".."},
      {"Lmufs.v0", "hnst", ".AAA"},
      {"Lmufs.va", "hnst", "BBBB"},
      {"Lmufs.vz", "hnst", "B..."},
      {"Tfe.u0", "nt", "BB"},
      {"Tfe.ua", "nrt", "BBB"},
      {"Tfe.uo", "nt", "BB"},
      {"Tfe.uz", "nt", "BB"},
      {"Tfe.x0", "nt", ".."},
      {"Tfe.xa", "nrt", "..."},
      {"Tfe.xo", "nt", ".."},
      {"Tfe.xz", "nt", ".."},
      {"Tff.u0", "hnst", ".BBB"},
      {"Tff.ua", "hnrst", ".BBBB"},
      {"Tff.uo", "hnst", ".BBB"},
      {"Tff.uz", "hnst", ".BBB"},
      {"Tff.x0", "hnst", "B..."},
      {"Tff.xa", "hnrst", "B.B.."},
      {"Tff.xo", "hnst", ".BBB"},
      {"Tff.xz", "hnst", "BBBB"},
      {"Tffs.u0", "hnst", ".BBB"},
      {"Tffs.ua", "hnrst", ".BBBB"},
      {"Tffs.uo", "hnst", ".BBB"},
      {"Tffs.uz", "hnst", ".BBB"},
      {"Tffs.x0", "hnst", "BBBB"},
      {"Tffs.xa", "hnrst", "BBBBB"},
      {"Tffs.xo", "hnst", ".BBB"},
      {"Tffs.xz", "hnst", "BBBB"},
      {"Tfs.u0", "nt", ".."},
      {"Tfs.ua", "nrt", "..."},
      {"Tfs.uo", "nt", ".."},
      {"Tfs.uz", "nt", ".."},
      {"Tfs.x0", "nt", "BB"},
      {"Tfs.xa", "nrt", "BBB"},
      {"Tfs.xo", "nt", ".."},
      {"Tfs.xz", "nt", ".B"},
      {"Tfsf.u0", "hnst", "...."},
      {"Tfsf.ua", "hnrst", "....."},
      {"Tfsf.uo", "hnst", "...."},
      {"Tfsf.uz", "hnst", "...."},
      {"Tfsf.x0", "hnst", "BBBB"},
      {"Tfsf.xa", "hnrst", "BBBBB"},
      {"Tfsf.xo", "hnst", "...."},
      {"Tfsf.xz", "hnst", "B.AA"},
      {"Tfu.u0", "nt", ".."},
      {"Tfu.ua", "nrt", "..."},
      {"Tfu.uo", "nt", ".."},
      {"Tfu.uz", "nt", ".."},
      {"Tfu.x0", "nt", ".."},
      {"Tfu.xa", "nrt", "..."},
      {"Tfu.xo", "nt", ".."},
      {"Tfu.xz", "nt", ".."},
      {"Tme.u0", "nt", "BB"},
      {"Tme.ua", "nrt", "BBB"},
      {"Tme.ub", "nt", "BB"},
      {"Tme.uo", "nt", "BB"},
      {"Tme.uz", "nt", "BB"},
      {"Tme.x0", "nt", ".."},
      {"Tme.xa", "nrt", "BBB"},
      {"Tme.xb", "nt", ".."},
      {"Tme.xo", "nt", ".."},
      {"Tme.xz", "nt", ".."},
      {"Tmf.u0", "hnst", ".BBB"},
      {"Tmf.ua", "hnrst", "..BB."},
      {"Tmf.ub", "hnst", ".BBB"},
      {"Tmf.uo", "hnst", ".BBB"},
      {"Tmf.uz", "hnst", ".BBB"},
      {"Tmf.x0", "hnst", "...."},
      {"Tmf.xa", "hnrst", "..BB."},
      {"Tmf.xb", "hnst", "...."},
      {"Tmf.xo", "hnst", "...."},
      {"Tmf.xz", "hnst", "BBBB"},
      {"Tmfs.u0", "hnst", ".BBB"},
      {"Tmfs.ua", "hnrst", "..BB."},
      {"Tmfs.ub", "hnst", ".BBB"},
      {"Tmfs.uo", "hnst", ".BBB"},
      {"Tmfs.uz", "hnst", ".BBB"},
      {"Tmfs.x0", "hnst", ".AAA"},
      {"Tmfs.xa", "hnrst", "..BB."},
      {"Tmfs.xb", "hnst", ".BBB"},
      {"Tmfs.xo", "hnst", "...."},
      {"Tmfs.xz", "hnst", "BBBB"},
      {"Tms.u0", "nt", ".."},
      {"Tms.ua", "nrt", "..."},
      {"Tms.ub", "nt", ".."},
      {"Tms.uo", "nt", ".."},
      {"Tms.uz", "nt", ".."},
      {"Tms.x0", "nt", "BB"},
      {"Tms.xa", "nrt", "BBB"},
      {"Tms.xb", "nt", "BB"},
      {"Tms.xo", "nt", ".."},
      {"Tms.xz", "nt", "BB"},
      {"Tmsf.u0", "hnst", "...."},
      {"Tmsf.ua", "hnrst", "....."},
      {"Tmsf.ub", "hnst", "...."},
      {"Tmsf.uo", "hnst", "...."},
      {"Tmsf.uz", "hnst", "...."},
      {"Tmsf.x0", "hnst", "BBBB"},
      {"Tmsf.xa", "hnrst", "BBBBB"},
      {"Tmsf.xb", "hnst", "BBBB"},
      {"Tmsf.xo", "hnst", "...."},
      {"Tmsf.xz", "hnst", "BBBB"},
      {"Tmu.u0", "nt", ".."},
      {"Tmu.ua", "nrt", "..."},
      {"Tmu.ub", "nt", ".."},
      {"Tmu.uo", "nt", ".."},
      {"Tmu.uz", "nt", ".."},
      {"Tmu.x0", "nt", ".."},
      {"Tmu.xa", "nrt", "..."},
      {"Tmu.xb", "nt", ".."},
      {"Tmu.xo", "nt", ".."},
      {"Tmu.xz", "nt", ".."},
  });
}

// Below a parent, the removed row's parent written (a folder's count as a
// message goes): every model finds the parent where it is, and reads no
// row of the level it waits to hear of, shown, expanded, under any chain
// of one, two or three.
TEST(RemovalWrites, TheRemovedRowsParentWrittenIsTaken) {
  expectAsC({
      {"Ufe.xp", "nt", ".."},
      {"Uff.xp", "hnst", "...."},
      {"Uffs.xp", "hnst", "...."},
      {"Ufs.xp", "nt", ".."},
      {"Ufsf.xp", "hnst", "...."},
      {"Ufu.xp", "nt", ".."},
      {"Ume.xp", "nt", ".."},
      {"Umf.xp", "hnst", "...."},
      {"Umfs.xp", "hnst", "...."},
      {"Ums.xp", "nt", ".."},
      {"Umsf.xp", "hnst", "...."},
      {"Umu.xp", "nt", ".."},
      {"Ufefs.xp", "hnst", "...."},
      {"Ufffs.xp", "hnst", "...."},
      {"Uffsf.xp", "hnst", "...."},
      {"Uffus.xp", "hnst", "...."},
      {"Ufsef.xp", "hnst", "...."},
      {"Ufsfs.xp", "hnst", "...."},
      {"Ufssf.xp", "hnst", "...."},
      {"Ufufs.xp", "hnst", "...."},
      {"Umefs.xp", "hnst", "...."},
      {"Umffs.xp", "hnst", "...."},
      {"Umfsf.xp", "hnst", "...."},
      {"Umfus.xp", "hnst", "...."},
      {"Umsef.xp", "hnst", "...."},
      {"Umsfs.xp", "hnst", "...."},
      {"Umssf.xp", "hnst", "...."},
      {"Umufs.xp", "hnst", "...."},
  });
}

// Below a parent, a child of the tree store's first row removed (the first,
// the third): every model finds a written row of the removed row's level by
// its index among the children of the parent it holds, as at the top level,
// and a sort model that sorts searches its place among them; a filter not
// built builds the parent's children from the store's rows at a write it
// shows, the parent's own among them, and then takes out the row at the
// removed index. (A filter not built under a sort model breaks in C as the
// parent's children are read, written or not: those shapes are left out.)
TEST(RemovalWrites, BelowAParentAWriteIsJudgedByWhatEachModelDoesWithTheParentsChildren) {
  expectAsC({
      {"Ufe.u0", "nt", "BB"},
      {"Ufe.ua", "ntr", "BBB"},
      {"Ufe.uo", "nt", "BB"},
      {"Ufe.up", "nt", "BB"},
      {"Ufe.uz", "nt", "BB"},
      {"Ufe.x0", "nt", ".."},
      {"Ufe.xa", "ntr", "..."},
      {"Ufe.xo", "nt", ".."},
      {"Ufe.xz", "nt", ".."},
      {"Ufefs.x0", "hnst", "BBBB"},
      {"Ufefs.xa", "hnstr", "BBBBB"},
      {"Uff.u0", "hnst", ".BBB"},
      {"Uff.ua", "hnstr", ".BBBB"},
      {"Uff.uo", "hnst", ".BBB"},
      {"Uff.up", "hnst", ".BBB"},
      {"Uff.uz", "hnst", ".BBB"},
      {"Uff.x0", "hnst", "B..."},
      {"Uff.xa", "hnstr", "B...B"},
      {"Uff.xo", "hnst", "...."},
      {"Uff.xz", "hnst", "BBBB"},
      {"Ufffs.x0", "hnst", "BBBB"},
      {"Ufffs.xa", "hnstr", "BBBBB"},
      {"Uffs.x0", "hnst", "BBBB"},
      {"Uffs.xa", "hnstr", "BBBBB"},
      {"Uffs.xo", "hnst", "...."},
      {"Uffs.xz", "hnst", "BBBB"},
      {"Uffsf.x0", "hnst", "BBBB"},
      {"Uffsf.xa", "hnstr", "BBBBB"},
      {"Uffus.x0", "hnst", "BBBB"},
      {"Uffus.xa", "hnstr", "BBBBB"},
      {"Ufs.u0", "nt", ".."},
      {"Ufs.ua", "ntr", "..."},
      {"Ufs.uo", "nt", ".."},
      {"Ufs.up", "nt", ".."},
      {"Ufs.uz", "nt", ".."},
      {"Ufs.x0", "nt", "BB"},
      {"Ufs.xa", "ntr", "BBB"},
      {"Ufs.xo", "nt", ".."},
      {"Ufs.xz", "nt", ".A"},
      {"Ufsef.x0", "hnst", "BBBB"},
      {"Ufsef.xa", "hnstr", "BBBBB"},
      {"Ufsf.u0", "hnst", "...."},
      {"Ufsf.ua", "hnstr", "....."},
      {"Ufsf.uo", "hnst", "...."},
      {"Ufsf.up", "hnst", "...."},
      {"Ufsf.uz", "hnst", "...."},
      {"Ufsf.x0", "hnst", "BBBB"},
      {"Ufsf.xa", "hnstr", "BBBBB"},
      {"Ufsf.xo", "hnst", "...."},
      {"Ufsf.xz", "hnst", "B.AA"},
      {"Ufsfs.x0", "hnst", "BBBB"},
      {"Ufsfs.xa", "hnstr", "BBBBB"},
      {"Ufssf.x0", "hnst", "BBBB"},
      {"Ufssf.xa", "hnstr", "BBBBB"},
      {"Ufu.u0", "nt", ".."},
      {"Ufu.ua", "ntr", "..."},
      {"Ufu.uo", "nt", ".."},
      {"Ufu.up", "nt", ".."},
      {"Ufu.uz", "nt", ".."},
      {"Ufu.x0", "nt", ".."},
      {"Ufu.xa", "ntr", "..."},
      {"Ufu.xo", "nt", ".."},
      {"Ufu.xz", "nt", ".."},
      {"Ufufs.x0", "hnst", "BBBB"},
      {"Ufufs.xa", "hnstr", "BBBBB"},
      {"Ume.u0", "nt", "BB"},
      {"Ume.ua", "ntr", "BBB"},
      {"Ume.ub", "nt", "BB"},
      {"Ume.uo", "nt", "BB"},
      {"Ume.up", "nt", "BB"},
      {"Ume.uz", "nt", "BB"},
      {"Ume.x0", "nt", ".."},
      {"Ume.xa", "ntr", "..."},
      {"Ume.xb", "nt", ".."},
      {"Ume.xo", "nt", ".."},
      {"Ume.xz", "nt", ".."},
      {"Umefs.x0", "hnst", ".AAA"},
      {"Umefs.xa", "hnstr", "BBBBB"},
      {"Umf.u0", "hnst", "...."},
      {"Umf.ua", "hnstr", "..B.."},
      {"Umf.ub", "hnst", "...."},
      {"Umf.uo", "hnst", "...."},
      {"Umf.up", "hnst", "...."},
      {"Umf.uz", "hnst", "...."},
      {"Umf.x0", "hnst", "...."},
      {"Umf.xa", "hnstr", "..B.B"},
      {"Umf.xb", "hnst", "...."},
      {"Umf.xo", "hnst", "...."},
      {"Umf.xz", "hnst", "BBBB"},
      {"Umffs.x0", "hnst", ".AAB"},
      {"Umffs.xa", "hnstr", "..B.B"},
      {"Umfs.x0", "hnst", ".BAB"},
      {"Umfs.xa", "hnstr", "..B.B"},
      {"Umfs.xb", "hnst", ".BBB"},
      {"Umfs.xo", "hnst", "...."},
      {"Umfs.xz", "hnst", "BBBB"},
      {"Umfsf.x0", "hnst", ".BBB"},
      {"Umfsf.xa", "hnstr", "..B.B"},
      {"Umfus.x0", "hnst", ".ABA"},
      {"Umfus.xa", "hnstr", "..B.B"},
      {"Ums.u0", "nt", ".."},
      {"Ums.ua", "ntr", "..."},
      {"Ums.ub", "nt", ".."},
      {"Ums.uo", "nt", ".."},
      {"Ums.up", "nt", ".."},
      {"Ums.uz", "nt", ".."},
      {"Ums.x0", "nt", "AB"},
      {"Ums.xa", "ntr", "BBB"},
      {"Ums.xb", "nt", "BB"},
      {"Ums.xo", "nt", ".."},
      {"Ums.xz", "nt", "BB"},
      {"Umsef.x0", "hnst", "AABA"},
      {"Umsef.xa", "hnstr", "BBBBB"},
      {"Umsf.u0", "hnst", "...."},
      {"Umsf.ua", "hnstr", "....."},
      {"Umsf.ub", "hnst", "...."},
      {"Umsf.uo", "hnst", "...."},
      {"Umsf.up", "hnst", "...."},
      {"Umsf.uz", "hnst", "...."},
      {"Umsf.x0", "hnst", "AAAA"},
      {"Umsf.xa", "hnstr", "BBBBB"},
      {"Umsf.xb", "hnst", "BBBB"},
      {"Umsf.xo", "hnst", "...."},
      {"Umsf.xz", "hnst", "BBBB"},
      {"Umsfs.x0", "hnst", "BBBB"},
      {"Umsfs.xa", "hnstr", "BBBBB"},
      {"Umssf.x0", "hnst", "BBBB"},
      {"Umssf.xa", "hnstr", "BBBBB"},
      {"Umu.u0", "nt", ".."},
      {"Umu.ua", "ntr", "..."},
      {"Umu.ub", "nt", ".."},
      {"Umu.uo", "nt", ".."},
      {"Umu.up", "nt", ".."},
      {"Umu.uz", "nt", ".."},
      {"Umu.x0", "nt", ".."},
      {"Umu.xa", "ntr", "..."},
      {"Umu.xb", "nt", ".."},
      {"Umu.xo", "nt", ".."},
      {"Umu.xz", "nt", ".."},
      {"Umufs.x0", "hnst", ".AAA"},
      {"Umufs.xa", "hnstr", "BBBBB"},
  });
}

// A tree store's clear tells each row's removal in turn, the children of a
// row before the row: the handler writes at the first, a top-level row's or
// the first child's of "p". As a list store's clear, it goes on to remove
// every row, so that a filter holding other rows than the store's meanwhile
// is left holding none; what reads the removed row breaks.
TEST(RemovalWrites, ATreeStoresClearIsJudgedAtTheRemovalItTells) {
  expectAsC({
      {"Tce.u0", "nt", ".."},
      {"Tce.ua", "ntr", "..."},
      {"Tce.uo", "nt", ".."},
      {"Tce.uz", "nt", ".."},
      {"Tce.x0", "nt", ".."},
      {"Tce.xa", "ntr", "..."},
      {"Tce.xo", "nt", ".."},
      {"Tce.xz", "nt", ".."},
      {"Tcf.u0", "hnst", "...."},
      {"Tcf.ua", "hnstr", "....."},
      {"Tcf.uo", "hnst", "...."},
      {"Tcf.uz", "hnst", "...."},
      {"Tcf.x0", "hnst", "...."},
      {"Tcf.xa", "hnstr", "....."},
      {"Tcf.xo", "hnst", "...."},
      {"Tcf.xz", "hnst", "...."},
      {"Tcfs.u0", "hnst", "...."},
      {"Tcfs.ua", "hnstr", "....."},
      {"Tcfs.uo", "hnst", "...."},
      {"Tcfs.uz", "hnst", "...."},
      {"Tcfs.x0", "hnst", ".BBB"},
      {"Tcfs.xa", "hnstr", ".BBBB"},
      {"Tcfs.xo", "hnst", "...."},
      {"Tcfs.xz", "hnst", ".AAA"},
      {"Tcs.u0", "nt", ".."},
      {"Tcs.ua", "ntr", "..."},
      {"Tcs.uo", "nt", ".."},
      {"Tcs.uz", "nt", ".."},
      {"Tcs.x0", "nt", "BB"},
      {"Tcs.xa", "ntr", "BBB"},
      {"Tcs.xo", "nt", ".."},
      {"Tcs.xz", "nt", ".A"},
      {"Tcsf.u0", "hnst", "...."},
      {"Tcsf.ua", "hnstr", "....."},
      {"Tcsf.uo", "hnst", "...."},
      {"Tcsf.uz", "hnst", "...."},
      {"Tcsf.x0", "hnst", "BBBB"},
      {"Tcsf.xa", "hnstr", "BBBBB"},
      {"Tcsf.xo", "hnst", "...."},
      {"Tcsf.xz", "hnst", "B.AB"},
      {"Tcu.u0", "nt", ".."},
      {"Tcu.ua", "ntr", "..."},
      {"Tcu.uo", "nt", ".."},
      {"Tcu.uz", "nt", ".."},
      {"Tcu.x0", "nt", ".."},
      {"Tcu.xa", "ntr", "..."},
      {"Tcu.xo", "nt", ".."},
      {"Tcu.xz", "nt", ".."},
      {"Uce.u0", "nt", ".."},
      {"Uce.ua", "ntr", "..."},
      {"Uce.uo", "nt", ".."},
      {"Uce.up", "nt", ".."},
      {"Uce.uz", "nt", ".."},
      {"Uce.x0", "nt", ".."},
      {"Uce.xa", "ntr", "..."},
      {"Uce.xo", "nt", ".."},
      {"Uce.xp", "nt", ".."},
      {"Uce.xz", "nt", ".."},
      {"Ucf.u0", "hnst", "...."},
      {"Ucf.ua", "hnstr", "....."},
      {"Ucf.uo", "hnst", "...."},
      {"Ucf.up", "hnst", "...."},
      {"Ucf.uz", "hnst", "...."},
      {"Ucf.x0", "hnst", "...."},
      {"Ucf.xa", "hnstr", "....."},
      {"Ucf.xo", "hnst", "...."},
      {"Ucf.xp", "hnst", "...."},
      {"Ucf.xz", "hnst", "...."},
      {"Ucfs.u0", "hnst", "...."},
      {"Ucfs.ua", "hnstr", "....."},
      {"Ucfs.uo", "hnst", "...."},
      {"Ucfs.up", "hnst", "...."},
      {"Ucfs.uz", "hnst", "...."},
      {"Ucfs.x0", "hnst", ".BBB"},
      {"Ucfs.xa", "hnstr", ".BBBB"},
      {"Ucfs.xo", "hnst", "...."},
      {"Ucfs.xp", "hnst", "...."},
      {"Ucfs.xz", "hnst", ".BBB"},
      {"Ucs.u0", "nt", ".."},
      {"Ucs.ua", "ntr", "..."},
      {"Ucs.uo", "nt", ".."},
      {"Ucs.up", "nt", ".."},
      {"Ucs.uz", "nt", ".."},
      {"Ucs.x0", "nt", "BB"},
      {"Ucs.xa", "ntr", "BBB"},
      {"Ucs.xo", "nt", ".."},
      {"Ucs.xp", "nt", ".."},
      {"Ucs.xz", "nt", ".B"},
      {"Ucsf.u0", "hnst", "...."},
      {"Ucsf.ua", "hnstr", "....."},
      {"Ucsf.uo", "hnst", "...."},
      {"Ucsf.up", "hnst", "...."},
      {"Ucsf.uz", "hnst", "...."},
      {"Ucsf.x0", "hnst", "BBBB"},
      {"Ucsf.xa", "hnstr", "BBBBB"},
      {"Ucsf.xo", "hnst", "...."},
      {"Ucsf.xp", "hnst", "...."},
      {"Ucsf.xz", "hnst", "A.AA"},
      {"Ucu.u0", "nt", ".."},
      {"Ucu.ua", "ntr", "..."},
      {"Ucu.uo", "nt", ".."},
      {"Ucu.up", "nt", ".."},
      {"Ucu.uz", "nt", ".."},
      {"Ucu.x0", "nt", ".."},
      {"Ucu.xa", "ntr", "..."},
      {"Ucu.xo", "nt", ".."},
      {"Ucu.xp", "nt", ".."},
      {"Ucu.xz", "nt", ".."},
  });
}

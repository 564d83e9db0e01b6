// A tree store's "row-has-child-toggled" handler, connected as the store is
// made, writes a row or shows or hides one as a row gains its first child
// or loses its last (a folder's count written as its first message goes
// in, a folder hidden once it holds nothing), before the filters and sort
// models a program then makes over the store have heard of the toggle;
// they have all heard of the child put in or taken out, which the store
// tells in an emission of its own before. The store holds five rows "a" to
// "e" (the fourth hidden by a filter by its visible column, the positions
// sorting them backwards), at the top level, the first holding a child, or
// below a top-level row "p" beside a second one "q" holding a child; the
// toggled row is "b". The models are a chain of one to three, each a
// filter by its visible column or showing every row, or a sort model
// sorted by a position column or not sorted, not built, walked, or shown
// in a tree view with every row expanded.
//
// Each case was run in C under valgrind, GLib's slices from malloc, the
// same program step for step (ChildToggledWritesTwin.c, whose CASE the
// table's codes are), each model's rows compared with the store's right
// after the toggle, then as the store was emptied, each level's rows
// before the row holding them, the window drawn and the models read at
// each removal: 'B' where C read freed memory, printed GTK's critical,
// crashed, or a model held other rows than the store's; '.' where it was
// clean. Where C broke, the same was run with the handler connected to run
// after GTK's listeners (the twin's AFTER), once every model had heard:
// 'A' where it broke all the same, the write's own break and not the
// handler's moment, which the library takes as it takes the same write
// anywhere else (the case ends once it is taken). The library refuses
// where C broke ('B') and takes every other case; a case taken is read
// through to the end, its models' rows counted against the store's.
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

// A case as the twin's CASE gives it: the toggled row's level (T, U), the
// toggle (g, l), the chain innermost first (f, e, s, u), the models' state
// (u, w, x) and the write (t, s, h, c, a, z, f, l, X, Y, A, Z, D, F, L).
struct Case {
  std::string code;
  char c;  // what C did: 'B', '.', 'A' (broken with the write made once all heard) or 'G' (with none)
  char level() const { return code[0]; }
  bool gains() const { return code[1] == 'g'; }
  std::string chain() const { return code.substr(2, code.find('.') - 2); }
  char state() const { return code[code.find('.') + 1]; }
  char write() const { return code[code.find('.') + 2]; }
};

std::string nameOf(const Case& c) {
  std::string name = c.level() == 'T' ? "a tree store's top-level row" : "a tree store's row below a parent";
  name += c.gains() ? " gaining its first child" : " losing its last child";
  name += modelsName(c.chain(), c.state());
  const char write = c.write();
  name += write == 't'   ? ", the toggled row's text written"
          : write == 's' ? ", the toggled row shown"
          : write == 'h' ? ", the toggled row hidden"
          : write == 'c' ? ", the new child's text written"
          : write == 'a' ? ", the sibling before's text written"
          : write == 'z' ? ", the sibling after's text written"
          : write == 'f' ? ", the first top-level row's text written"
          : write == 'l' ? ", the last top-level row's text written"
          : write == 'X' ? ", the new child hidden"
          : write == 'Y' ? ", the new child shown"
          : write == 'A' ? ", the sibling before hidden"
          : write == 'Z' ? ", the sibling after hidden"
          : write == 'D' ? ", the hidden sibling shown"
          : write == 'F' ? ", the first top-level row hidden"
                         : ", the last top-level row hidden";
  return name + " (" + c.code + ", C: " + c.c + ")";
}

// The handler's write, as the twin's, told the toggled row: a row's text
// written (a lower-case letter) or the row shown or hidden.
void writeFromHandler(const Store& store, char write, const Gtk::TreeIter& told) {
  const Gtk::TreeModel model = store.model();
  const int top = Gtk::treeModelIterNChildren(model, std::nullopt);
  const auto topRow = [&](int index) { return std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, index)); };
  const auto child = [&] { return std::get<1>(Gtk::treeModelIterChildren(model, told)); };
  switch (write) {
    case 't': return store.set(told, Text, text("w"));
    case 's': return store.set(told, Shown, truth(true));
    case 'h': return store.set(told, Shown, truth(false));
    case 'c': return store.set(child(), Text, text("w"));
    case 'a': return store.set(store.nth(0), Text, text("w"));
    case 'z': return store.set(store.nth(2), Text, text("w"));
    case 'f': return store.set(topRow(0), Text, text("w"));
    case 'l': return store.set(topRow(top - 1), Text, text("w"));
    case 'X': return store.set(child(), Shown, truth(false));
    case 'Y': return store.set(child(), Shown, truth(true));
    case 'A': return store.set(store.nth(0), Shown, truth(false));
    case 'Z': return store.set(store.nth(2), Shown, truth(false));
    case 'D': return store.set(store.nth(3), Shown, truth(true));
    case 'F': return store.set(topRow(0), Shown, truth(false));
    case 'L': return store.set(topRow(top - 1), Shown, truth(false));
  }
}

// The case through the library: the operation it refused, or "-"; a
// write taken that leaves a model out of step says so.
std::string run(const Case& c) {
  Store store(c.level());
  bool armed = false;
  std::string refused = "-";
  Gtk::onTreeModelRowHasChildToggled(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& told) {
    if (!armed) return;
    armed = false;
    try {
      writeFromHandler(store, c.write(), told);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  if (store.below) store.parent = store.put(std::nullopt, "p", true, 20);
  static const char* const texts[] = {"a", "b", "c", "d", "e"};
  std::optional<Gtk::TreeIter> toggled;
  for (int i = 0; i < 5; ++i) {
    const bool shows = i == 1 ? c.write() != 's' : i != 3;
    const Gtk::TreeIter row = store.put(store.parent, texts[i], shows, 50 - i * 10);
    if (!store.below && i == 0) store.put(row, "k", true, 0);
    if (i == 1) toggled = row;
  }
  if (!c.gains()) store.put(toggled, "x", true, 0);
  if (store.below) store.put(store.put(std::nullopt, "q", true, 10), "qk", true, 0);
  const Chain chain(store, c.chain(), c.state() == 'x' ? 'x' : 'u');
  if (c.state() == 'w') walk(chain.outer(), nullptr);
  armed = true;
  if (c.gains()) store.put(toggled, "x", c.write() != 'Y', 0);
  else store.remove(std::get<1>(Gtk::treeModelIterChildren(store.model(), *toggled)));
  armed = false;
  if (refused == "-" && c.c != '.') return BatchedCases::takenBeforeBreak;
  chain.turn();
  if (refused == "-" && !chain.holdsStoresRows(store)) return "taken, a model's rows out of step";
  const bool inStep =
      emptyFromTheTop(store, chain, true, [&] { return refused != "-" || chain.holdsStoresRows(store); });
  return inStep ? refused : "taken, a model's rows out of step as emptied";
}

// A row of the table: a shape as the twin's CASE gives it up to the
// write, the writes tried there, and what C did with each.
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
      expected.push_back(c.c == '.' ? "-" : c.c == 'B' ? "treeStoreSetValue" : BatchedCases::takenBeforeBreak);
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

// The census: 13,608 writes over 1,008 shapes (a row at the top level and
// below a parent, a first child gained and a last one lost, the 84 chains
// of one to three models, three states), each beside the shape's own run
// with no write. 280 shapes break with no write at all: a sort model over
// a filter, outermost or under another sort model, as the store is emptied
// ('G', the case ending once the write is taken). The other 728 shapes'
// 9,744 writes ran under valgrind, every one with the handler run once the
// models had heard of the child; the clean ones under a sort model that
// sorts clean again with the rows laid out elsewhere (the twin's PAD 1 to
// 13). 66 break, all under a filter by its column over a sort model,
// sorting or not, over a filter showing every row, each a row hidden: one
// holding children (the toggled row that has just gained its first child,
// the first or last top-level row, the toggled row's parent), or the new
// child in some states. Each breaks the same with the handler run after
// GTK's listeners, once every model has heard ('A'): that chain breaks as
// such a row is hidden, whenever it is, and the handler's moment adds
// nothing. Without valgrind, every one of the 13,608 writes did the same
// with the handler run before and after the listeners. The library takes
// them all, as the same write made anywhere else.
TEST(ChildToggledWrites, AWriteBeforeTheModelsHaveHeardOfAChildGainedOrLostIsTakenAsTheSameWriteOnceTheyHave) {
  expectAsC({
      {"Tgesf.u", "tshcazflXYAZDFL", "..A.......A..A."}, {"Tgesf.w", "tshcazflXYAZDFL", "..A.....A.A..A."},
      {"Tgesf.x", "tshcazflXYAZDFL", "..A.......A..A."}, {"Tgeuf.u", "tshcazflXYAZDFL", "..A.......A..A."},
      {"Tgeuf.w", "tshcazflXYAZDFL", "..A.....A.A..A."}, {"Tgeuf.x", "tshcazflXYAZDFL", "..A.......A..A."},
      {"Ugesf.u", "tshcazflXYAZDFL", "..A.....A....AA"}, {"Ugesf.w", "tshcazflXYAZDFL", "..A.....A....AA"},
      {"Ugesf.x", "tshcazflXYAZDFL", "..A..........AA"}, {"Ugeuf.u", "tshcazflXYAZDFL", "..A.....A....AA"},
      {"Ugeuf.w", "tshcazflXYAZDFL", "..A.....A....AA"}, {"Ugeuf.x", "tshcazflXYAZDFL", "..A..........AA"},
      // The same chains as the row loses its last child.
      {"Tlesf.u", "tshazflAZDFL", ".......A..A."}, {"Tlesf.w", "tshazflAZDFL", ".......A..A."},
      {"Tlesf.x", "tshazflAZDFL", ".......A..A."}, {"Tleuf.u", "tshazflAZDFL", ".......A..A."},
      {"Tleuf.w", "tshazflAZDFL", ".......A..A."}, {"Tleuf.x", "tshazflAZDFL", ".......A..A."},
      {"Ulesf.u", "tshazflAZDFL", "..........AA"}, {"Ulesf.w", "tshazflAZDFL", "..........AA"},
      {"Ulesf.x", "tshazflAZDFL", "..........AA"}, {"Uleuf.u", "tshazflAZDFL", "..........AA"},
      {"Uleuf.w", "tshazflAZDFL", "..........AA"}, {"Uleuf.x", "tshazflAZDFL", "..........AA"},
      // Other chains ending in a filter by its column, and a spread of
      // the rest.
      {"Tgfsf.x", "tshcazflXYAZDFL", "..............."}, {"Ugssf.u", "tshcazflXYAZDFL", "..............."},
      {"Tgusf.w", "tshcazflXYAZDFL", "..............."}, {"Ugsef.x", "tshcazflXYAZDFL", "..............."},
      {"Tgeef.u", "tshcazflXYAZDFL", "..............."}, {"Tgef.x", "tshcazflXYAZDFL", "..............."},
      {"Ugsf.w", "tshcazflXYAZDFL", "..............."}, {"Ugfuf.x", "tshcazflXYAZDFL", "..............."},
      {"Tgf.u", "tshcazflXYAZDFL", "..............."}, {"Uge.x", "tshcazflXYAZDFL", "..............."},
      {"Tgs.w", "tshcazflXYAZDFL", "..............."}, {"Ugu.x", "tshcazflXYAZDFL", "..............."},
      {"Tgse.u", "tshcazflXYAZDFL", "..............."}, {"Tgsfe.w", "tshcazflXYAZDFL", "..............."},
      {"Ugeee.x", "tshcazflXYAZDFL", "..............."}, {"Tgsss.u", "tshcazflXYAZDFL", "..............."},
      {"Tguuu.x", "tshcazflXYAZDFL", "..............."}, {"Tlfsf.x", "tshazflAZDFL", "............"},
      {"Ulssf.w", "tshazflAZDFL", "............"}, {"Tlef.u", "tshazflAZDFL", "............"},
      {"Ulf.x", "tshazflAZDFL", "............"}, {"Tls.u", "tshazflAZDFL", "............"},
      // GTK breaks there with no write.
      {"Tges.u", "thXF", "GGGG"}, {"Tlseu.w", "tF", "GG"},
  });
}

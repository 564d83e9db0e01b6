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
// (u, w, x) and the write (t, s, h, c, a, z, f, l).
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
  name += c.gains() ? " gaining its first child, the models" : " losing its last child, the models";
  for (const char model : c.chain()) {
    name += model == 'f'   ? " a filter by its column,"
            : model == 'e' ? " a filter of every row,"
            : model == 's' ? " a sort model sorting,"
                           : " a sort model not sorting,";
  }
  name += c.state() == 'u' ? " not built" : c.state() == 'w' ? " walked" : " shown expanded";
  const char write = c.write();
  name += write == 't'   ? ", the toggled row's text written"
          : write == 's' ? ", the toggled row shown"
          : write == 'h' ? ", the toggled row hidden"
          : write == 'c' ? ", the new child's text written"
          : write == 'a' ? ", the sibling before's text written"
          : write == 'z' ? ", the sibling after's text written"
          : write == 'f' ? ", the first top-level row's text written"
                         : ", the last top-level row's text written";
  return name + " (" + c.code + ", C: " + c.c + ")";
}

// The handler's write, as the twin's, told the toggled row.
void writeFromHandler(const Store& store, char write, const Gtk::TreeIter& told) {
  const Gtk::TreeModel model = store.model();
  const int top = Gtk::treeModelIterNChildren(model, std::nullopt);
  switch (write) {
    case 't': return store.set(told, Text, text("w"));
    case 's': return store.set(told, Shown, truth(true));
    case 'h': return store.set(told, Shown, truth(false));
    case 'c': return store.set(std::get<1>(Gtk::treeModelIterChildren(model, told)), Text, text("w"));
    case 'a': return store.set(store.nth(0), Text, text("w"));
    case 'z': return store.set(store.nth(2), Text, text("w"));
    case 'f': return store.set(std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, 0)), Text, text("w"));
    case 'l': return store.set(std::get<1>(Gtk::treeModelIterNthChild(model, std::nullopt, top - 1)), Text, text("w"));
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
  if (c.gains()) store.put(toggled, "x", true, 0);
  else store.remove(std::get<1>(Gtk::treeModelIterChildren(store.model(), *toggled)));
  armed = false;
  if (refused == "-" && c.c != '.') return BatchedCases::takenBeforeBreak;
  chain.turn();
  if (refused == "-" && !chain.holdsStoresRows(store)) return "taken, a model's rows out of step";
  while (Gtk::treeModelIterNChildren(store.model(), std::nullopt) > 0) {
    Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store.model(), std::nullopt, 0));
    // The level's rows one by one first, then the rows holding them.
    for (auto [has, child] = Gtk::treeModelIterChildren(store.model(), row); has;
         std::tie(has, child) = Gtk::treeModelIterChildren(store.model(), row)) {
      row = child;
    }
    Gtk::treeStoreRemove(*store.tree, row);
    chain.turn();
    if (refused == "-" && !chain.holdsStoresRows(store)) return "taken, a model's rows out of step as emptied";
  }
  return refused;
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

// The census: 8,568 shapes (a row at the top level and below a parent, a
// first child gained and a last one lost, the 84 chains of one to three
// models, three states, the writes), 6,160 under valgrind, every one with
// the handler run once the models had heard of the child; the 3,036 clean
// ones under a sort model that sorts clean again with the rows laid out
// elsewhere (the twin's PAD 1 to 13). 280 shapes break with no write at
// all: a sort model over a filter, outermost or under another sort model,
// as the store is emptied ('G', the case ending once the write is taken).
// Of the rest, 12 break, all of one shape: the toggled row, which has just
// gained its first child, hidden by the write under a filter by its column
// over a sort model, sorting or not, over a filter showing every row, at
// the top level and below a parent, whatever the models had built. Each
// breaks the same with the handler run after GTK's listeners ('A'): that
// chain breaks as a row holding children is hidden, whenever it is, and
// the handler's moment adds nothing. The same write as the row loses its
// child, any other write there, and the same hide under any other chain
// are clean. No write from the handler breaks in C where the same write
// made once every model has heard is clean: the library takes them all.
TEST(ChildToggledWrites, AWriteBeforeTheModelsHaveHeardOfAChildGainedOrLostIsTakenAsTheSameWriteOnceTheyHave) {
  expectAsC({
      {"Tgesf.u", "tshcazfl", "..A....."}, {"Tgesf.w", "tshcazfl", "..A....."}, {"Tgesf.x", "tshcazfl", "..A....."},
      {"Tgeuf.u", "tshcazfl", "..A....."}, {"Tgeuf.w", "tshcazfl", "..A....."}, {"Tgeuf.x", "tshcazfl", "..A....."},
      {"Ugesf.u", "tshcazfl", "..A....."}, {"Ugesf.w", "tshcazfl", "..A....."}, {"Ugesf.x", "tshcazfl", "..A....."},
      {"Ugeuf.u", "tshcazfl", "..A....."}, {"Ugeuf.w", "tshcazfl", "..A....."}, {"Ugeuf.x", "tshcazfl", "..A....."},
      // The same chains as the row loses its last child.
      {"Tlesf.u", "tshazfl", "......."},   {"Tlesf.w", "tshazfl", "......."},   {"Tlesf.x", "tshazfl", "......."},
      {"Uleuf.u", "tshazfl", "......."},   {"Uleuf.w", "tshazfl", "......."},   {"Uleuf.x", "tshazfl", "......."},
      // Other chains ending in a filter by its column, and a spread of
      // the rest.
      {"Tgfsf.x", "tshcazfl", "........"}, {"Ugssf.u", "tshcazfl", "........"}, {"Tgusf.w", "tshcazfl", "........"},
      {"Ugsef.x", "tshcazfl", "........"}, {"Tgeef.u", "tshcazfl", "........"}, {"Tgef.x", "tshcazfl", "........"},
      {"Ugsf.w", "tshcazfl", "........"},  {"Ugfuf.x", "tshcazfl", "........"}, {"Tgf.u", "tshcazfl", "........"},
      {"Uge.x", "tshcazfl", "........"},   {"Tgs.w", "tshcazfl", "........"},   {"Ugu.x", "tshcazfl", "........"},
      {"Tgse.u", "tshcazfl", "........"},  {"Tgsfe.w", "tshcazfl", "........"}, {"Ugeee.x", "tshcazfl", "........"},
      {"Tgsss.u", "tshcazfl", "........"}, {"Tguuu.x", "tshcazfl", "........"}, {"Tlfsf.x", "tshazfl", "......."},
      {"Ulssf.w", "tshazfl", "......."},   {"Tlef.u", "tshazfl", "......."},    {"Ulf.x", "tshazfl", "......."},
      {"Tls.u", "tshazfl", "......."},
      // GTK breaks there with no write.
      {"Tges.u", "th", "GG"},              {"Tlseu.w", "tf", "GG"},
  });
}

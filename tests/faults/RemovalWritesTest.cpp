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
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
namespace Orders = LumoTest::ListenerOrders;

namespace {

enum Column { Text, Shown, Position };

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
  name += ", the models";
  for (const char model : c.chain()) {
    name += model == 'f'   ? " a filter by its column,"
            : model == 'e' ? " a filter of every row,"
            : model == 's' ? " a sort model sorting,"
                           : " a sort model not sorting,";
  }
  name += c.state() == 'u' ? " not built" : c.state() == 'v' ? " shown" : " shown expanded";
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

lb::GValue number(int n) { return lb::toGValue(std::int32_t{n}); }
lb::GValue truth(bool b) { return lb::toGValue(b); }
lb::GValue text(const char* t) { return lb::toGValue(std::string(t)); }

// The store, changed through the library, at its top level or below "p".
struct Store {
  bool below;
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;
  std::optional<Gtk::TreeIter> parent;

  explicit Store(char kind) : below(kind == 'U') {
    const std::vector<GType> columns = {G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT};
    if (kind == 'L') list = Gtk::listStoreNew(columns);
    else tree = Gtk::treeStoreNew(columns);
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  int count() const { return Gtk::treeModelIterNChildren(model(), parent); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), parent, n)); }
  Gtk::TreeIter put(const std::optional<Gtk::TreeIter>& above, const char* line, bool shown, int position) const {
    if (list) {
      return Gtk::listStoreInsertWithValuesv(*list, -1, {0, 1, 2}, {text(line), truth(shown), number(position)});
    }
    return Gtk::treeStoreInsertWithValues(*tree, above, -1, {0, 1, 2}, {text(line), truth(shown), number(position)});
  }
  void set(const Gtk::TreeIter& row, int column, const lb::GValue& value) const {
    if (list) Gtk::listStoreSetValue(*list, row, column, value);
    else Gtk::treeStoreSetValue(*tree, row, column, value);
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

void walk(GtkTreeModel* model, GtkTreeIter* above) {
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, above); ok; ok = gtk_tree_model_iter_next(model, &row)) {
    gchar* read = nullptr;
    gtk_tree_model_get(model, &row, Text, &read, -1);
    g_free(read);
    walk(model, &row);
  }
}

// The rows of `model` below `above` as the twin counts them: each row's
// text and its children's, the siblings sorted, the store's rows its
// filters hide left out where `filtered`.
std::string rowsOf(GtkTreeModel* model, GtkTreeIter* above, bool filtered) {
  std::vector<std::string> rows;
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, above); ok; ok = gtk_tree_model_iter_next(model, &row)) {
    gchar* read = nullptr;
    gboolean shows = FALSE;
    gtk_tree_model_get(model, &row, Text, &read, Shown, &shows, -1);
    if (!filtered || shows) {
      rows.push_back(std::string(read != nullptr ? read : "?") + "(" + rowsOf(model, &row, filtered) + ")");
    }
    g_free(read);
  }
  std::sort(rows.begin(), rows.end());
  std::string joined;
  for (const std::string& one : rows) joined += one + ",";
  return joined;
}

// The chain of models over the store, made through the library, and the
// window showing the outermost.
struct Chain {
  std::vector<Gtk::TreeModel> models;
  std::string kinds;
  GtkWidget* window = nullptr;

  Chain(const Store& store, const std::string& chain, char state) : kinds(chain) {
    Gtk::TreeModel below = store.model();
    for (const char kind : chain) {
      if (kind == 'f' || kind == 'e') {
        const Gtk::TreeModel filter = Gtk::treeModelFilterNew(below, std::nullopt);
        if (kind == 'f') Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter), Shown);
        models.push_back(filter);
      } else {
        const Gtk::TreeModelSort sort = Gtk::treeModelSortNewWithModel(below);
        if (kind == 's') Gtk::treeSortableSetSortColumnId(sort, Position, Gtk::SortTypeAscending);
        models.emplace_back(sort);
      }
      below = models.back();
    }
    if (state == 'u') return;
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(outer());
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", Text,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turn();
    if (state == 'x') gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turn();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() {
    if (window != nullptr) gtk_widget_destroy(window);
    Orders::turn();
  }
  GtkTreeModel* outer() const { return GTK_TREE_MODEL(cOf(models.back())); }
  void turn() const {
    Orders::turn();
    if (window != nullptr) Orders::drawNow(window);
  }
  // Whether each model holds the store's rows, those its filters hide left
  // out.
  bool holdsStoresRows(const Store& store) const {
    bool filtered = false;
    for (std::size_t i = 0; i < models.size(); ++i) {
      filtered = filtered || kinds[i] == 'f';
      if (rowsOf(GTK_TREE_MODEL(cOf(models[i])), nullptr, filtered) != rowsOf(store.c(), nullptr, filtered)) {
        return false;
      }
    }
    return true;
  }
};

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
  while (Gtk::treeModelIterNChildren(store.model(), std::nullopt) > 0) {
    Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store.model(), std::nullopt, 0));
    // The level's rows one by one first, then the rows holding them.
    if (const auto [has, child] = Gtk::treeModelIterChildren(store.model(), row); has) row = child;
    if (store.list) Gtk::listStoreRemove(*store.list, row);
    else Gtk::treeStoreRemove(*store.tree, row);
    chain.turn();
    walk(chain.outer(), nullptr);
  }
  return refused;
}

// A row of a table: a shape as the twin's CASE gives it up to the row
// written, the writes tried there, and what C did with each: 'B' broke,
// '.' clean, 'A' clean in the census's run but broken in C once the rows
// lay elsewhere in memory (the twin's PAD 1 to 13): a sort model that
// sorts searched the written row's place among rows it compared, the
// removed one among them in some shapes of GLib's sequence.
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
      {"Lcfs.vz", "hnst", "...."},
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
// row of the level it waits to hear of, shown, expanded, under any chain.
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
  });
}

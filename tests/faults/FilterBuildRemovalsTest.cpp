// A store's row removed through the library from a filter's visible
// function while a walk of the filter builds a level of its rows: the
// filter's walk (treeModelForeach, treeModelIterChildren,
// treeModelIterNthChild, a tree view given it shown,
// treeModelFilterConvertChildIterToIter, treeModelFilterRefilter before
// anything built it, the children of a row asked once the top level is
// built), the store a list store or a tree store, the row the function is
// asked of, the rows it hides, and the row removed: the one asked (through
// the iterator GTK handed over or a copy), one before it (held or hidden),
// one after it, another level's, the last child of a row of the level;
// the one asked through GTK's iterator and then another.
// Each case holds what GTK did in C with the same program under valgrind,
// the filter used on once the walk has returned (shown, expanded, walked,
// refiltered, rows put in and removed): a removal C breaks on is refused,
// every other taken. The same removals from a filter asked of a row put in,
// or refiltering a level it has built, are taken as C takes them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Walk { Foreach, Children, NthChild, View, Convert, Refilter, ChildOf, Appended, Rebuilt };

const char* nameOf(Walk walk) {
  static const char* const names[] = {"treeModelForeach on the filter",
                                      "treeModelIterChildren of the filter's top level",
                                      "treeModelIterNthChild of the filter's top level",
                                      "a tree view given the filter, shown",
                                      "treeModelFilterConvertChildIterToIter of the last row",
                                      "treeModelFilterRefilter before anything built the filter",
                                      "treeModelIterChildren of a row, the top level built",
                                      "a row put into the store, the top level built",
                                      "treeModelFilterRefilter of the top level built"};
  return names[static_cast<int>(walk)];
}

// The row the function is asked of as the removal is made, the row removed
// ("own": the one asked, through GTK's iterator; "copy": through a copy of
// it) and the rows the function hides, by their names: the store's rows
// r0 to r5 (a tree store's r1 with one child d0, r3 with c0 to c5, r4 with
// one child e0), and r6, the row put in.
struct Shape {
  const char* asked;
  const char* removed;
  std::vector<std::string> hidden;
};

struct Case {
  Walk walk;
  bool tree;
  Shape shape;
};

std::string nameOf(const Case& c) {
  std::string hidden;
  for (const std::string& name : c.shape.hidden) hidden += " " + name;
  return std::string(nameOf(c.walk)) + (c.tree ? ", a tree store" : ", a list store") + ", asked of " +
         c.shape.asked + ", removing " + c.shape.removed + (hidden.empty() ? "" : ", hiding" + hidden);
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    if (c.tree) tree_ = Gtk::treeStoreNew({G_TYPE_STRING});
    else list_ = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 6; ++i) {
      const Gtk::TreeIter row = add(std::nullopt, "r" + std::to_string(i));
      if (!c.tree) continue;
      if (i == 1) add(row, "d0");
      if (i == 4) add(row, "e0");
      if (i == 3) {
        for (int j = 0; j < 6; ++j) add(row, "c" + std::to_string(j));
      }
    }
    const Gtk::TreeModelFilter filter =
        lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(model(), std::nullopt));
    Gtk::treeModelFilterSetVisibleFunc(filter, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
      const auto name = lb::fromGValue<std::optional<std::string>>(Gtk::treeModelGetValue(m, row, 0));
      if (!name) return true;
      if (armed_ && !done_ && *name == c_.shape.asked) {
        done_ = true;
        remove(row);
      }
      for (const std::string& hidden : c_.shape.hidden) {
        if (*name == hidden) return false;
      }
      return true;
    });
    filter_ = filter;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
    view_ = gtk_tree_view_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view_);
  }
  ~Program() {
    gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused ("-": nothing), the filter used on as a
  // program goes on.
  std::string run() {
    auto* filter = GTK_TREE_MODEL(cOf(*filter_));
    const bool built = c_.walk == Walk::ChildOf || c_.walk == Walk::Appended || c_.walk == Walk::Rebuilt;
    if (built) Gtk::treeModelGetIterFirst(*filter_);
    armed_ = true;
    switch (c_.walk) {
      case Walk::Foreach:
        Gtk::treeModelForeach(*filter_, [](auto&&, auto&&, auto&&) { return false; });
        break;
      case Walk::Children: Gtk::treeModelIterChildren(*filter_, std::nullopt); break;
      case Walk::NthChild: Gtk::treeModelIterNthChild(*filter_, std::nullopt, 1); break;
      case Walk::View:
        gtk_widget_show_all(window_);
        Gtk::treeViewSetModel(lb::wrapObject<Gtk::TreeView>(GTK_TREE_VIEW(g_object_ref(view_))), *filter_);
        turn();
        break;
      case Walk::Convert: Gtk::treeModelFilterConvertChildIterToIter(*filter_, *named("r5")); break;
      case Walk::Refilter:
      case Walk::Rebuilt: Gtk::treeModelFilterRefilter(*filter_); break;
      case Walk::ChildOf: {
        const auto [shown, parent] = Gtk::treeModelFilterConvertChildIterToIter(*filter_, *named("r3"));
        if (shown) Gtk::treeModelIterChildren(*filter_, parent);
        break;
      }
      case Walk::Appended: add(std::nullopt, "r6"); break;
    }
    armed_ = false;
    if (!done_) return "not reached";
    // Used on in C, as a program goes on with what the walk built.
    if (c_.walk != Walk::View) {
      gtk_widget_show_all(window_);
      gtk_tree_view_set_model(GTK_TREE_VIEW(view_), filter);
    }
    turn();
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view_));
    turn();
    gtk_tree_model_foreach(filter, readEach, nullptr);
    gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter));
    turn();
    add(std::nullopt, "later");
    turn();
    for (const char* name : {"c5", "c1", "r5", "r1"}) {
      if (const std::optional<Gtk::TreeIter> row = named(name)) removeInC(*row);
      turn();
    }
    gtk_tree_model_foreach(filter, readEach, nullptr);
    return refused_;
  }

 private:
  Gtk::TreeModel model() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }

  Gtk::TreeIter add(const std::optional<Gtk::TreeIter>& parent, const std::string& name) const {
    if (list_) return Gtk::listStoreInsertWithValuesv(*list_, -1, {0}, {lb::toGValue(name)});
    return Gtk::treeStoreInsertWithValues(*tree_, parent, -1, {0}, {lb::toGValue(name)});
  }

  // The store's row of `name`, found by the store's own steps.
  std::optional<Gtk::TreeIter> named(const std::string& name) const {
    GtkTreeModel* store = GTK_TREE_MODEL(cOf(model()));
    GtkTreeIter found;
    if (!find(store, nullptr, name, found)) return std::nullopt;
    return lb::newBoxed<Gtk::TreeIter>(&found);
  }
  static bool find(GtkTreeModel* store, GtkTreeIter* parent, const std::string& name, GtkTreeIter& found) {
    GtkTreeIter row;
    if (!gtk_tree_model_iter_children(store, &row, parent)) return false;
    do {
      gchar* text = nullptr;
      gtk_tree_model_get(store, &row, 0, &text, -1);
      const bool same = text != nullptr && name == text;
      g_free(text);
      if (same) {
        found = row;
        return true;
      }
      if (find(store, &row, name, found)) return true;
    } while (gtk_tree_model_iter_next(store, &row));
    return false;
  }

  // At the function's call for the row asked: the row removed through the
  // library.
  void remove(const Gtk::TreeIter& asked) {
    const std::string removed = c_.shape.removed;
    try {
      if (removed == "own") return removeRow(asked);
      // The row asked removed through GTK's iterator, then another.
      if (removed.starts_with("own+")) {
        removeRow(asked);
        if (const std::optional<Gtk::TreeIter> then = named(removed.substr(4))) removeRow(*then);
        return;
      }
      const std::optional<Gtk::TreeIter> row = removed == "copy" ? Gtk::treeIterCopy(asked) : named(removed);
      if (row) removeRow(*row);
    } catch (const lb::Error& e) {
      // A refusal names the function's setter as the run, and the way round.
      const std::string why = e.what();
      const bool named = why.find("called while treeModelFilterSetVisibleFunc's function runs") != std::string::npos &&
                         why.find("from an idle (g_idle_add)") != std::string::npos;
      refused_ = named ? e.operation() : why;
    }
  }
  void removeRow(const Gtk::TreeIter& row) const {
    if (list_) Gtk::listStoreRemove(*list_, row);
    else Gtk::treeStoreRemove(*tree_, row);
  }

  void removeInC(const Gtk::TreeIter& row) const {
    auto* iter = static_cast<GtkTreeIter*>(cOf(row));
    if (list_) gtk_list_store_remove(GTK_LIST_STORE(cOf(*list_)), iter);
    else gtk_tree_store_remove(GTK_TREE_STORE(cOf(*tree_)), iter);
  }

  static gboolean readEach(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, row, 0, &text, -1);
    g_free(text);
    return FALSE;
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  std::optional<Gtk::TreeModelFilter> filter_;
  GtkWidget* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  bool armed_ = false, done_ = false;
  std::string refused_ = "-";
};

// A row of the table: for one walk over one store, what C did with each
// shape of `shapes`, in order: 'B' broke (reads of freed memory, a crash),
// '.' clean, ' ' not tried; 'R' clean, and refused: a refilter of a level
// built that holds none of the rows from the one asked on, not told from
// the filter building it.
struct Row {
  Walk walk;
  bool tree;
  const std::vector<Shape>* shapes;
  const char* broke;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (std::size_t i = 0; row.broke[i] != '\0'; ++i) {
      if (row.broke[i] == ' ') continue;
      cases.push_back({row.walk, row.tree, row.shapes->at(i)});
      const char mark = row.broke[i];
      expected.push_back(mark == 'B' || mark == 'R' ? (row.tree ? "treeStoreRemove" : "listStoreRemove") : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

// The filter's top level built, asked of r2 (or of r0, holding none yet):
// the last four a tree store's alone.
const std::vector<Shape> topLevel = {
    {"r2", "own", {}},         {"r2", "copy", {}},     {"r2", "r1", {}},  {"r2", "r1", {"r0"}},
    {"r2", "r0", {"r0"}},      {"r2", "r0", {}},       {"r2", "r4", {}},  {"r0", "r4", {}},
    {"r0", "r1", {}},          {"r2", "r1", {"r0", "r1"}},
    {"r2", "c1", {}},          {"r2", "d0", {}},       {"r2", "d0", {"r1"}}, {"r0", "d0", {}},
    {"r1", "d0", {"r0"}},      {"r2", "d0", {"r0", "r1"}}, {"r0", "e0", {}}, {"r4", "c1", {}},
};

// The level of r3's children built, asked of c2 (or of c0, holding none).
const std::vector<Shape> childLevel = {
    {"c2", "own", {}}, {"c2", "copy", {}}, {"c2", "c1", {}},       {"c2", "c0", {"c0"}}, {"c2", "c1", {"c0"}},
    {"c2", "c4", {}},  {"c0", "c4", {}},   {"c0", "c1", {}},       {"c2", "r3", {}},     {"c2", "r1", {"r1"}},
    {"c2", "r1", {}},  {"c2", "r5", {}},   {"c2", "d0", {}},       {"c0", "d0", {}},
};

// The row asked, r2, removed through GTK's iterator, then another row.
const std::vector<Shape> movedOn = {{"r2", "own+r0", {}}, {"r2", "own+r1", {}}, {"r2", "own+r4", {}}};

// A level built, asked of a row put in or refiltered.
const std::vector<Shape> builtLevel = {
    {"r6", "r1", {}},
    {"r6", "r0", {"r0"}},
    {"r6", "r5", {}},
    {"r2", "r1", {}},
    {"r5", "r1", {}},
    {"r2", "r1", {"r2", "r3", "r4", "r5"}},
    {"r2", "r0", {"r0", "r2", "r3", "r4", "r5"}},
};

}  // namespace

// Building its top level, the filter notes each row it shows with its
// place and steps on from the iterator it handed the function: a row
// before the one asked removed, held or hidden, leaves the places one out
// (a later removal or write frees the wrong row), or frees the level it
// fills where that was the one row it held; the row asked removed through
// a copy leaves GTK's iterator on the freed row. Through GTK's own
// iterator the store moves it on to the next row, and a later row, or
// another level's, is clean. As the filter holds none of the level yet,
// the last child of the row asked or of a later one removed has it told of
// a row it does not have (a crash); of an earlier one, clean. Refiltering
// before anything built it, the filter asks of the rows before the first
// it shows with no level built (a removal there is clean, and taken), and
// builds the level as it finds that one shown. Over a tree store it walks
// the store's rows, a row's children among them, asking of each: asked
// of a row's child, it builds the top level first, and the last child of
// an earlier row removed there is the row its walk is at, which breaks GTK
// in C alike and is not tried here.
TEST(GivenFunctions, AVisibleFunctionsRemovalIsJudgedByWhereItLiesInTheLevelBuilt) {
  using enum Walk;
  expectAsC({
      {Foreach, false, &topLevel, ".BBBBB...B"},
      {Children, false, &topLevel, ".BBBBB...B"},
      {NthChild, false, &topLevel, ".BBBBB...B"},
      {View, false, &topLevel, ".BBBBB...B"},
      {Convert, false, &topLevel, ".BBBBB...B"},
      {Refilter, false, &topLevel, ".BBBBB...."},
      {Foreach, true, &topLevel, ".BBBBB...B...BB.B."},
      {Children, true, &topLevel, ".BBBBB...B...BB.B."},
      {NthChild, true, &topLevel, ".BBBBB...B...BB.B."},
      {View, true, &topLevel, ".BBBBB...B...BB.B."},
      {Convert, true, &topLevel, ".BBBBB...B...BB.B."},
      {Refilter, true, &topLevel, ".BBBBB...B..... .."},
  });
}

// The row asked removed through the iterator GTK handed over, the store
// moves it on to the next row, which the filter's build then steps on
// from: a second removal in the same call is judged from there, an
// earlier row's breaking GTK as before, a later row's clean.
TEST(GivenFunctions, AVisibleFunctionsSecondRemovalIsJudgedFromTheRowGtkMovedOnTo) {
  using enum Walk;
  expectAsC({
      {Foreach, false, &movedOn, "BB."},
      {Children, false, &movedOn, "BB."},
      {View, false, &movedOn, "BB."},
      {Foreach, true, &movedOn, "BB."},
      {Children, true, &movedOn, "BB."},
      {View, true, &movedOn, "BB."},
  });
}

// A level of a row's children is judged as the top level: a row before
// the one asked removed, or the row above the level, breaks GTK; a later
// row, and a row of another level, is clean. A tree view shown builds the
// level of each row it shows as it asks whether it has children, in the
// middle of building its own rows: a row it shows removed there breaks the
// view in C alike, and is not tried here.
TEST(GivenFunctions, AVisibleFunctionsRemovalInAChildLevelIsJudgedAsInTheTopLevel) {
  using enum Walk;
  expectAsC({
      {ChildOf, true, &childLevel, ".BBBB...B....."},
      {Foreach, true, &childLevel, ".BBBB...B....."},
      {View, true, &childLevel, ".BBBB...B."},
  });
}

// A filter asked of a row put in, or refiltering a level it has built that
// holds a row after the one asked, takes every removal but the row asked
// (refused elsewhere); one that holds none from the row asked on is not
// told from the filter building the level ('R').
TEST(GivenFunctions, AVisibleFunctionsRemovalIsTakenAsCInALevelBuilt) {
  using enum Walk;
  expectAsC({
      {Appended, false, &builtLevel, "...    "},
      {Rebuilt, false, &builtLevel, "   ..RR"},
      {Appended, true, &builtLevel, "...    "},
      {Rebuilt, true, &builtLevel, "   ..RR"},
  });
}

namespace {

// A tree store four levels deep: four top-level rows, each with three
// children, each of those with two, each of those with one; rows named by
// their paths. The filter's function, asked of `asked` as a walk builds
// its level, removes `removed` through the library, once.
enum class DeepWalk { ChildrenOf, Foreach };

struct DeepCase {
  DeepWalk walk;
  const char* walked;  // ChildrenOf: the row whose children are asked of the filter
  const char* built;   // a row whose children the filter was asked of first ("": none)
  const char* asked;
  const char* removed;
};

std::string nameOf(const DeepCase& c) {
  const std::string walk = c.walk == DeepWalk::Foreach ? std::string("treeModelForeach on the filter")
                                                       : std::string("treeModelIterChildren of ") + c.walked;
  const std::string built = *c.built != '\0' ? std::string(", the children of ") + c.built + " built first" : "";
  return walk + built + ", asked of " + c.asked + ", removing " + c.removed;
}

class DeepProgram {
 public:
  explicit DeepProgram(const DeepCase& c) : c_(c) {
    addBelow(std::nullopt, "", 0);
    filter_ = lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store_, std::nullopt));
    Gtk::treeModelFilterSetVisibleFunc(*filter_, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
      if (armed_ && !done_ && Gtk::treeModelGetStringFromIter(m, row) == c_.asked) {
        done_ = true;
        try {
          Gtk::treeStoreRemove(store_, rowAt(c_.removed));
        } catch (const lb::Error& e) {
          const std::string why = e.what();
          const bool named = why.find("called while treeModelFilterSetVisibleFunc's function runs") !=
                                 std::string::npos &&
                             why.find("from an idle (g_idle_add)") != std::string::npos;
          refused_ = named ? e.operation() : why;
        }
      }
      return true;
    });
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view_ = gtk_tree_view_new();
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view_);
  }
  ~DeepProgram() {
    gtk_widget_destroy(window_);
    turn();
  }

  std::string run() {
    auto* filter = GTK_TREE_MODEL(cOf(*filter_));
    if (*c_.built != '\0') childrenOf(c_.built);
    armed_ = true;
    if (c_.walk == DeepWalk::Foreach) {
      Gtk::treeModelForeach(*filter_, [](auto&&, auto&&, auto&&) { return false; });
    } else {
      childrenOf(c_.walked);
    }
    armed_ = false;
    if (!done_) return "not reached";
    // Used on, as a program goes on with what the walk built.
    gtk_widget_show_all(window_);
    gtk_tree_view_set_model(GTK_TREE_VIEW(view_), filter);
    turn();
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view_));
    turn();
    gtk_tree_model_foreach(filter, readEach, nullptr);
    gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter));
    turn();
    for (const char* path : {"3:2", "1:0:1", "0"}) {
      GtkTreeIter row;
      if (gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(cOf(store_)), &row, path)) {
        gtk_tree_store_remove(GTK_TREE_STORE(cOf(store_)), &row);
      }
      turn();
    }
    gtk_tree_model_foreach(filter, readEach, nullptr);
    return refused_;
  }

 private:
  void addBelow(const std::optional<Gtk::TreeIter>& parent, const std::string& path, int depth) {
    static const int widths[] = {4, 3, 2, 1};
    if (depth == 4) return;
    for (int i = 0; i < widths[depth]; ++i) {
      const std::string name = path.empty() ? std::to_string(i) : path + ":" + std::to_string(i);
      const Gtk::TreeIter row = Gtk::treeStoreInsertWithValues(store_, parent, -1, {0}, {lb::toGValue(name)});
      addBelow(row, name, depth + 1);
    }
  }
  Gtk::TreeIter rowAt(const char* path) const {
    return std::get<1>(Gtk::treeModelGetIterFromString(store_, path));
  }
  // The filter asked of the children of its row at `path`.
  void childrenOf(const char* path) const {
    const auto [found, parent] = Gtk::treeModelGetIterFromString(*filter_, path);
    if (found) Gtk::treeModelIterChildren(*filter_, parent);
  }
  static gboolean readEach(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, row, 0, &text, -1);
    g_free(text);
    return FALSE;
  }

  DeepCase c_;
  Gtk::TreeStore store_ = Gtk::treeStoreNew({G_TYPE_STRING});
  std::optional<Gtk::TreeModelFilter> filter_;
  GtkWidget* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  bool armed_ = false, done_ = false;
  std::string refused_ = "-";
};

}  // namespace

// Building a level below a row of the second level or deeper (1:0's
// children, 1:0:0's), the filter's "row-deleted" of a row of another level
// it has built converts a row of the level it fills, freed under it (C
// reads freed memory in gtk_tree_model_filter_convert_iter_to_child_iter,
// a crash): the top level's rows, the rows beside the row above the level,
// those of a level the program had it build before (2's children). A row
// of a level it has not built, and a later row of the level it builds,
// are clean; building the level of a top-level row's children (1's), a
// row of every other level is clean. 'B' C broke, '.' clean, as above.
TEST(GivenFunctions, AVisibleFunctionsRemovalOfAnotherLevelsRowIsJudgedByTheLevelsTheFilterHolds) {
  using enum DeepWalk;
  const std::vector<std::pair<DeepCase, char>> table = {
      {{ChildrenOf, "1:0", "", "1:0:0", "2:1"}, '.'},   {{ChildrenOf, "1:0", "", "1:0:0", "0:1"}, '.'},
      {{ChildrenOf, "1:0", "", "1:0:0", "0"}, 'B'},     {{ChildrenOf, "1:0", "", "1:0:0", "2"}, 'B'},
      {{ChildrenOf, "1:0", "", "1:0:0", "1:1"}, 'B'},   {{ChildrenOf, "1:0", "", "1:0:0", "1:0:1"}, '.'},
      {{ChildrenOf, "1:0", "2", "1:0:0", "2:1"}, 'B'},  {{ChildrenOf, "1:0", "2", "1:0:0", "2:2"}, 'B'},
      {{ChildrenOf, "1:0", "2:1", "1:0:0", "2:1:0"}, 'B'},
      {{ChildrenOf, "1", "2", "1:0", "2:1"}, '.'},      {{ChildrenOf, "1", "2", "1:0", "0"}, '.'},
      {{ChildrenOf, "1", "2", "1:0", "2"}, '.'},        {{ChildrenOf, "1", "2", "1:0", "3"}, '.'},
      {{ChildrenOf, "1", "2", "1:0", "1:1"}, '.'},
      {{ChildrenOf, "1:0:0", "", "1:0:0:0", "0"}, 'B'}, {{ChildrenOf, "1:0:0", "", "1:0:0:0", "2"}, 'B'},
      {{ChildrenOf, "1:0:0", "", "1:0:0:0", "1:1"}, 'B'}, {{ChildrenOf, "1:0:0", "", "1:0:0:0", "1:0:1"}, 'B'},
      {{ChildrenOf, "1:0:0", "", "1:0:0:0", "2:1"}, '.'},
      {{Foreach, "", "", "1:0:0", "0:1"}, 'B'},         {{Foreach, "", "", "1:0:0", "1:1"}, 'B'},
      {{Foreach, "", "", "1:0:0", "0"}, 'B'},           {{Foreach, "", "", "1:0:0", "2:1"}, '.'},
      {{Foreach, "", "", "1:0:0", "3:1"}, '.'},
  };
  std::vector<DeepCase> cases;
  std::vector<std::string> expected;
  for (const auto& [c, mark] : table) {
    cases.push_back(c);
    expected.push_back(mark == 'B' ? "treeStoreRemove" : "-");
  }
  BatchedCases::expectReports(cases, expected, [](const DeepCase& c) { return DeepProgram(c).run(); },
                              [](const DeepCase& c) { return nameOf(c); });
}

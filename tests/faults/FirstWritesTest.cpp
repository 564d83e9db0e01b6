// A log viewer's "row-inserted" handler, connected as the store is made,
// writes a cell as each line goes in (marks it unread, stamps its text, or
// shows or hides it), before the filter a program then makes over the store
// has heard of the new line. Every shape of the filter's state is tried: the
// store empty or holding lines, the filter's level not built, walked, or
// shown in a tree view (alone, under a sort model, or over one), a list
// store, a tree store's top level and the level below a parent, the filter
// showing every row or those its visible column shows; the line appended,
// prepended or put in at 1; the first line the handler writes in, or the
// second, the first put in cleanly.
//
// Each case was run in C under valgrind, the same program step for step,
// the filter's and the sort model's rows compared with the store's right
// after the line, then as the store was emptied from the top, the window
// drawn and the models read at each removal: 'B' where the models then held
// other rows than the store's (the line twice, a line lost, a hidden one
// shown), 'E' where they broke as the store was emptied (reads of freed
// memory), '.' where clean throughout. A filter holding no level yet builds
// it from the store's rows at a write of a row it shows, the new line among
// them, and puts the line in again as it is told of it; one holding the
// level finds a row written at or past the new line's index by that index,
// which is the next row's until it is told. The first line broke where the
// second did not because the first's break left a stale row at the next
// line's index: once that break is refused, every line is judged alike.
// 'G' marks a case GTK breaks with no write at all (a sort model over a
// filter of a tree store, the parent's first child put in, as the store is
// emptied): the write there is taken. In that shape each case ends once
// the line is in.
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

enum class Level { List, TreeTop, BelowParent, BelowSecond };
enum class Put { Appended, Prepended, At1, At2 };
enum class Rule { EveryRow, ByColumn };
// The handler's write: the new line's text, the new line shown (put in
// hidden) or hidden, the first or the last line's text.
enum class Write { NewText, NewShown, NewHidden, FirstText, LastText };
// The filter's state as the line goes in: nothing built, walked once, or
// shown in a tree view, directly, under a sort model or over one.
enum class Models { Unbuilt, Walked, Shown, SortOverFilter, FilterOverSort };

struct Case {
  Level level;
  int held;  // lines before, 0 or 3 ("b" shown, "d" hidden, "f" shown)
  Put put;
  Rule rule;
  Write write;
  Models models;
  int line;  // 1: the handler's first write; 2: a line put in cleanly before
  char c;
};

// The filter's rule and state, as the cases' names give them.
std::string nameOf(Rule rule, Models models) {
  static const char* const rules[] = {"showing every row", "by its visible column"};
  static const char* const states[] = {"not built", "walked", "shown", "shown under a sort model",
                                       "shown over a sort model"};
  return std::string("a filter ") + rules[static_cast<int>(rule)] + " " + states[static_cast<int>(models)];
}

std::string nameOf(const Case& c) {
  static const char* const levels[] = {"a list store", "a tree store's top level", "a tree store below a parent",
                                       "a tree store below its second row"};
  static const char* const puts[] = {"appended", "prepended", "put in at 1", "put in at 2"};
  static const char* const writes[] = {"the new line's text", "the new line shown", "the new line hidden",
                                       "the first line's text", "the last line's text"};
  return std::string(levels[static_cast<int>(c.level)]) + " of " + std::to_string(c.held) + " lines, " +
         nameOf(c.rule, c.models) + ", line " +
         std::to_string(c.line) + " " + puts[static_cast<int>(c.put)] + ", " + writes[static_cast<int>(c.write)] +
         " written (C: " + c.c + ")";
}

// The log: a store of a text and whether the line is shown, changed
// through the library, at its top level or below the parent row "p" (the
// first) or "q" (the second).
struct Log {
  bool tree;
  bool below;
  int parentAt;  // the parent's index among the top-level rows, if below
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> store;
  std::optional<Gtk::TreeIter> parent;

  explicit Log(Level level)
      : tree(level != Level::List),
        below(level == Level::BelowParent || level == Level::BelowSecond),
        parentAt(level == Level::BelowSecond ? 1 : 0) {
    if (tree) store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    else list = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    if (below) {
      const auto topRow = [&](const char* name) {
        return Gtk::treeStoreInsertWithValues(*store, std::nullopt, -1, {0, 1}, {text(name), truth(true)});
      };
      const Gtk::TreeIter first = topRow("p");
      const Gtk::TreeIter second = topRow("q");
      parent = parentAt == 0 ? first : second;
    }
  }
  // The store a builder made, its lines at the top level.
  Log(const Gtk::Builder& builder, bool isTree) : tree(isTree), below(false), parentAt(0) {
    const auto made = *Gtk::builderGetObject(builder, "store");
    if (tree) store = lb::unsafeCastTo<Gtk::TreeStore>(made);
    else list = lb::unsafeCastTo<Gtk::ListStore>(made);
  }
  static lb::GValue text(const char* t) { return lb::toGValue(std::string(t)); }
  static lb::GValue truth(bool b) { return lb::toGValue(b); }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*store); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  int count() const { return Gtk::treeModelIterNChildren(model(), parent); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), parent, n)); }
  void put(int at, const char* line, bool shown) const {
    if (list) Gtk::listStoreInsertWithValuesv(*list, at, {0, 1}, {text(line), truth(shown)});
    else Gtk::treeStoreInsertWithValues(*store, parent, at, {0, 1}, {text(line), truth(shown)});
  }
  void set(const Gtk::TreeIter& row, int column, const lb::GValue& value) const {
    if (list) Gtk::listStoreSetValue(*list, row, column, value);
    else Gtk::treeStoreSetValue(*store, row, column, value);
  }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*store, row);
  }
};

void write(const Log& log, Write what, const Gtk::TreeIter& told) {
  switch (what) {
    case Write::NewText: return log.set(told, 0, Log::text("w"));
    case Write::NewShown: return log.set(told, 1, Log::truth(true));
    case Write::NewHidden: return log.set(told, 1, Log::truth(false));
    case Write::FirstText: return log.set(log.nth(0), 0, Log::text("w"));
    case Write::LastText: return log.set(log.nth(log.count() - 1), 0, Log::text("w"));
  }
}

// The handler's one write, made once armed, and what the library refused
// of it (the operation, or "-").
struct ArmedWrite {
  const Log& log;
  Write what;
  bool armed = false;
  std::string refused = "-";
  void operator()(const Gtk::TreeIter& told) {
    if (!armed) return;
    armed = false;
    try {
      write(log, what, told);
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  }
};

// The iterator of the level's parent in `model`, which holds it at the top,
// at `at`.
bool parentIn(GtkTreeModel* model, GtkTreeIter* row, int at) {
  return gtk_tree_model_iter_nth_child(model, row, nullptr, at);
}

void readAll(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, parent); ok; ok = gtk_tree_model_iter_next(model, &row)) {
    readAll(model, &row);
  }
}

// The level's rows read, below the top-level row at `parentAt` (-1: the
// top level's).
void readLevel(GtkTreeModel* model, int parentAt) {
  const bool below = parentAt >= 0;
  GtkTreeIter parent;
  if (below && !parentIn(model, &parent, parentAt)) return;
  GtkTreeIter row;
  for (gboolean ok = gtk_tree_model_iter_children(model, &row, below ? &parent : nullptr); ok;
       ok = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, 0, &text, -1);
    g_free(text);
  }
}

void turnDrawing(GtkWidget* window) {
  Orders::turn();
  if (window != nullptr) Orders::drawNow(window);
}

// The models the program makes over the log through the library, in the
// state the case asks, and the window that shows them.
struct Listening {
  std::optional<Gtk::TreeModel> filtered;
  std::optional<Gtk::TreeModel> sorted;
  GtkTreeModel* filter = nullptr;
  GtkTreeModel* sort = nullptr;
  GtkWidget* window = nullptr;
  bool below;
  int parentAt;  // -1: the top level's rows

  // `deep`: every level walked, or shown expanded (below a parent, the
  // parent's).
  Listening(const Log& log, Models models, Rule rule, bool deep = false)
      : below(log.below), parentAt(log.below ? log.parentAt : -1) {
    if (models == Models::FilterOverSort) {
      sorted = Gtk::TreeModel(Gtk::treeModelSortNewWithModel(log.model()));
      filtered = Gtk::treeModelFilterNew(*sorted, std::nullopt);
    } else {
      filtered = Gtk::treeModelFilterNew(log.model(), std::nullopt);
      if (models == Models::SortOverFilter) sorted = Gtk::TreeModel(Gtk::treeModelSortNewWithModel(*filtered));
    }
    if (rule == Rule::ByColumn) {
      Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(*filtered), 1);
    }
    filter = GTK_TREE_MODEL(cOf(*filtered));
    sort = sorted ? GTK_TREE_MODEL(cOf(*sorted)) : nullptr;
    if (models == Models::Walked) deep ? readAll(filter, nullptr) : readLevel(filter, parentAt);
    if (models == Models::Unbuilt || models == Models::Walked) return;
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(models == Models::SortOverFilter ? sort : filter);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turnDrawing(window);
    if (below || deep) gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turnDrawing(window);
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;
  ~Listening() {
    if (window != nullptr) gtk_widget_destroy(window);
    Orders::turn();
  }
  void turn() const { turnDrawing(window); }
  void read() const {
    readLevel(filter, parentAt);
    if (sort != nullptr) readLevel(sort, parentAt);
  }
  // The log emptied from the top, the models read at each removal.
  void readEmptying(const Log& log) const {
    while (log.count() > 0) {
      log.remove(log.nth(0));
      turn();
      read();
    }
  }
};

// The case through the library: the operation it refused, or "-".
std::string run(const Case& c) {
  const Log log(c.level);
  ArmedWrite handler{log, c.write};
  Gtk::onTreeModelRowInserted(log.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& told) { handler(told); });
  static const char* const lines[] = {"b", "d", "f"};
  for (int i = 0; i < c.held; ++i) log.put(-1, lines[i], i != 1);
  const Listening models(log, c.models, c.rule);
  const int at = c.put == Put::Appended ? -1 : c.put == Put::Prepended ? 0 : c.put == Put::At1 ? 1 : 2;
  if (c.line == 2) {
    log.put(at, "x1", true);
    models.turn();
  }
  handler.armed = true;
  log.put(at, c.line == 2 ? "x2" : "x1", c.write != Write::NewShown);
  models.turn();
  models.read();
  // GTK breaks in that shape as the store is emptied, written or not.
  if (c.level == Level::BelowParent && c.held == 0 && c.models == Models::SortOverFilter) {
    Census::reportAndEnd(handler.refused);
  }
  models.readEmptying(log);
  return handler.refused;
}

// A row of the table: one level, the lines before and where the line goes
// in, the rule and the write; what C did for each state of the models, line
// 1 then line 2: not built, walked, shown, under a sort model, over one.
struct Row {
  Level level;
  int held;
  Put put;
  Rule rule;
  Write write;
  const char* c;
};

// Each row's cases refused where C broke, and taken where it did not.
void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    int state = 0;
    for (const Models models :
         {Models::Unbuilt, Models::Walked, Models::Shown, Models::SortOverFilter, Models::FilterOverSort}) {
      for (const int line : {1, 2}) {
        const char c = row.c[state++];
        cases.push_back({row.level, row.held, row.put, row.rule, row.write, models, line, c});
        const std::string operation = row.level == Level::List ? "listStoreSetValue" : "treeStoreSetValue";
        expected.push_back(c == 'B' || c == 'E' ? operation : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

}  // namespace

TEST(FirstWrites, AWriteBeforeAFilterHasHeardOfTheNewLineIsJudgedByOneRuleWhicheverLineItIs) {
  using enum Level;
  using enum Put;
  using enum Rule;
  using enum Write;
  // The same for a list store, a tree store's top level and below a parent
  // but where the states differ there, given apart below.
  struct Shape {
    int held;
    Put put;
    Rule rule;
    Write write;
    const char* c;
  };
  const std::vector<Shape> shapes = {
      {0, Appended, EveryRow, NewText, "BBBBBBBB.."},   {0, Appended, EveryRow, FirstText, "B.B.B.B..."},
      {0, Appended, EveryRow, LastText, "BBBBBBBB.."},  {0, Appended, ByColumn, NewText, "BBBBBBBB.."},
      {0, Appended, ByColumn, NewShown, "BBBBBBBB.."},  {0, Appended, ByColumn, NewHidden, ".........."},
      {0, Appended, ByColumn, FirstText, "B.B.B.B..."}, {0, Appended, ByColumn, LastText, "BBBBBBBB.."},
      {3, Appended, EveryRow, NewText, "BBBBBBBB.."},   {3, Appended, EveryRow, FirstText, "B........."},
      {3, Appended, EveryRow, LastText, "BBBBBBBB.."},  {3, Appended, ByColumn, NewText, "BBBBBBBB.."},
      {3, Appended, ByColumn, NewShown, "BBBBBBBB.."},  {3, Appended, ByColumn, NewHidden, ".........."},
      {3, Appended, ByColumn, FirstText, "B........."}, {3, Appended, ByColumn, LastText, "BBBBBBBB.."},
      {3, Prepended, EveryRow, NewText, "B........."},  {3, Prepended, EveryRow, FirstText, "B........."},
      {3, Prepended, EveryRow, LastText, "BBBBBBBB.."}, {3, Prepended, ByColumn, NewText, "B........."},
      {3, Prepended, ByColumn, NewShown, "B........."}, {3, Prepended, ByColumn, NewHidden, ".BBBBBBB.."},
      {3, Prepended, ByColumn, FirstText, "B........."}, {3, Prepended, ByColumn, LastText, "BBBBBBBB.."},
      {3, At1, EveryRow, NewText, "B........."},        {3, At1, EveryRow, FirstText, "B........."},
      {3, At1, EveryRow, LastText, "BBBBBBBB.."},       {3, At1, ByColumn, NewText, "B.B.B.B..."},
      {3, At1, ByColumn, NewShown, "B.B.B.B..."},       {3, At1, ByColumn, NewHidden, ".B.B.B.B.."},
      {3, At1, ByColumn, FirstText, "B........."},      {3, At1, ByColumn, LastText, "BBBBBBBB.."},
  };
  // Below a parent that had no child before the first line, the filter
  // builds the parent's level only where it holds no level at all, or once
  // the first line is in and a view or its first child's telling asked.
  const std::vector<Row> belowFirstChild = {
      {BelowParent, 0, Appended, EveryRow, NewText, "BB...BGB.."},
      {BelowParent, 0, Appended, EveryRow, FirstText, "B.....GG.."},
      {BelowParent, 0, Appended, EveryRow, LastText, "BB...BGB.."},
      {BelowParent, 0, Appended, ByColumn, NewText, "BB...BGB.."},
      {BelowParent, 0, Appended, ByColumn, NewShown, "BB...BGB.."},
      {BelowParent, 0, Appended, ByColumn, NewHidden, ".......G.."},
      {BelowParent, 0, Appended, ByColumn, FirstText, "B.....GG.."},
      {BelowParent, 0, Appended, ByColumn, LastText, "BB...BGB.."},
  };
  std::vector<Row> rows;
  for (const Level level : {List, TreeTop, BelowParent}) {
    for (const Shape& shape : shapes) {
      if (level == BelowParent && shape.held == 0) continue;
      rows.push_back({level, shape.held, shape.put, shape.rule, shape.write, shape.c});
    }
  }
  rows.insert(rows.end(), belowFirstChild.begin(), belowFirstChild.end());
  expectAsC(rows);
}

// The written line placed beside the new one without counting the lines
// before it: a tree store's row found from the path the store told and
// its nodes' links, the filter's row of the parent found at the parent's
// told index. Each shape as C under valgrind: below a parent that is not
// the first row, as below the first; a line put in at 2, behind the hidden
// "d", whose filter holds "b" two rows before it, as one prepended.
TEST(FirstWrites, AWriteBesideTheNewLineIsJudgedAsWhereTheLinesBeforeItAreCounted) {
  using enum Level;
  using enum Put;
  using enum Rule;
  using enum Write;
  struct Shape {
    Put put;
    Rule rule;
    Write write;
    const char* c;
  };
  const std::vector<Shape> shapes = {
      {Appended, EveryRow, NewText, "BBBBBBBB.."},  {Appended, EveryRow, FirstText, "B........."},
      {Appended, EveryRow, LastText, "BBBBBBBB.."}, {Appended, ByColumn, NewText, "BBBBBBBB.."},
      {Appended, ByColumn, NewShown, "BBBBBBBB.."}, {Appended, ByColumn, NewHidden, ".........."},
      {Appended, ByColumn, FirstText, "B........."}, {Appended, ByColumn, LastText, "BBBBBBBB.."},
      {Prepended, EveryRow, NewText, "B........."}, {Prepended, EveryRow, FirstText, "B........."},
      {Prepended, EveryRow, LastText, "BBBBBBBB.."}, {Prepended, ByColumn, NewText, "B........."},
      {Prepended, ByColumn, NewShown, "B........."}, {Prepended, ByColumn, NewHidden, ".BBBBBBB.."},
      {Prepended, ByColumn, FirstText, "B........."}, {Prepended, ByColumn, LastText, "BBBBBBBB.."},
      {At1, EveryRow, NewText, "B........."},       {At1, EveryRow, FirstText, "B........."},
      {At1, EveryRow, LastText, "BBBBBBBB.."},      {At1, ByColumn, NewText, "B.B.B.B..."},
      {At1, ByColumn, NewShown, "B.B.B.B..."},      {At1, ByColumn, NewHidden, ".B.B.B.B.."},
      {At1, ByColumn, FirstText, "B........."},     {At1, ByColumn, LastText, "BBBBBBBB.."},
  };
  const std::vector<Shape> atTwo = {
      {At2, EveryRow, NewText, "B........."},  {At2, EveryRow, FirstText, "B........."},
      {At2, EveryRow, LastText, "BBBBBBBB.."}, {At2, ByColumn, NewText, "B........."},
      {At2, ByColumn, NewShown, "B........."}, {At2, ByColumn, NewHidden, ".BBBBBBB.."},
      {At2, ByColumn, FirstText, "B........."}, {At2, ByColumn, LastText, "BBBBBBBB.."},
  };
  std::vector<Row> rows;
  for (const Shape& shape : shapes) rows.push_back({BelowSecond, 3, shape.put, shape.rule, shape.write, shape.c});
  for (const Level level : {List, TreeTop, BelowParent, BelowSecond}) {
    for (const Shape& shape : atTwo) rows.push_back({level, 3, shape.put, shape.rule, shape.write, shape.c});
  }
  expectAsC(rows);
}

namespace {

// The same writes from a handler of the store's other row signals before
// the filter has heard: a line's "row-changed" as the program writes it
// (the second line's, the first written before), a tree store's
// "row-has-child-toggled" as a line gains its first child (the third's,
// the first's before), and "rows-reordered" as the lines are reversed (a
// builder's handler: the binding connects none of that signal itself; the
// second reversal, the first made before). The store holds the lines "b"
// (shown), "d" (hidden) and "f" (shown); the handler writes the row it is
// told of (its text, or whether it is shown) or the first or the last line.
enum class Signal { Changed, ChildToggled, Reordered };

struct SignalCase {
  Signal signal;
  bool tree;
  Rule rule;
  Write write;
  Models models;
  int event;
};

std::string nameOf(const SignalCase& c) {
  static const char* const signals[] = {"\"row-changed\"", "\"row-has-child-toggled\"", "\"rows-reordered\""};
  static const char* const writes[] = {"the told row's text", "the told row shown", "the told row hidden",
                                       "the first line's text", "the last line's text"};
  return std::string(c.tree ? "a tree store's " : "a list store's ") + signals[static_cast<int>(c.signal)] +
         " the " + (c.event == 1 ? "first" : "second") + " time, " + nameOf(c.rule, c.models) + ", " +
         writes[static_cast<int>(c.write)] + " written";
}

// The store of a builder's description, of a text and whether the line is
// shown, its "rows-reordered" handled by the builder's "onReordered".
Gtk::Builder describedLog(bool tree) {
  std::string description = "<interface><object class=\"";
  description += tree ? "GtkTreeStore" : "GtkListStore";
  description += "\" id=\"store\"><columns><column type=\"gchararray\"/><column type=\"gboolean\"/></columns>";
  description += "<signal name=\"rows-reordered\" handler=\"onReordered\"/></object></interface>";
  return Gtk::builderNewFromString(description, -1);
}

// The signal's event, the first or the second time.
void event(const Log& log, Signal signal, int time) {
  switch (signal) {
    case Signal::Changed: return log.set(log.nth(time), 0, Log::text(time == 1 ? "e" : "g"));
    case Signal::ChildToggled:
      Gtk::treeStoreInsertWithValues(*log.store, log.nth(time == 1 ? 0 : 2), -1, {0, 1},
                                     {Log::text("c"), Log::truth(true)});
      return;
    case Signal::Reordered:
      if (log.list) {
        Gtk::listStoreReorder(*log.list, {2, 1, 0});
      } else {
        gint order[] = {2, 1, 0};
        gtk_tree_store_reorder(GTK_TREE_STORE(log.c()), nullptr, order);
      }
      return;
  }
}

std::string runSignal(const SignalCase& c) {
  const Gtk::Builder builder = describedLog(c.tree);
  const Log log(builder, c.tree);
  ArmedWrite handle{log, c.write};
  if (c.signal == Signal::Changed) {
    Gtk::onTreeModelRowChanged(log.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& told) { handle(told); });
  } else if (c.signal == Signal::ChildToggled) {
    Gtk::onTreeModelRowHasChildToggled(log.model(),
                                       [&](const Gtk::TreePath&, const Gtk::TreeIter& told) { handle(told); });
  } else {
    Gtk::builderAddCallbackSymbol(builder, "onReordered", [&] { handle(log.nth(1)); });
    int data = 0;
    Gtk::builderConnectSignals(builder, &data);
  }
  static const char* const lines[] = {"b", "d", "f"};
  for (int i = 0; i < 3; ++i) log.put(-1, lines[i], i != 1);
  const Listening models(log, c.models, c.rule);
  if (c.event == 2) {
    event(log, c.signal, 1);
    models.turn();
  }
  handle.armed = true;
  event(log, c.signal, c.event);
  handle.armed = false;
  models.turn();
  models.read();
  models.readEmptying(log);
  return handle.refused;
}

}  // namespace

// As C under valgrind, the models' rows counted against the store's: a
// filter that has yet to hear of a line written or of a line's first child
// takes the handler's write as any other, whatever it holds (its rows stay
// in step with the store's: no row waits to be put in). Before it has
// heard of the lines reversed, a filter holding no level yet builds it at
// the write of a row it shows, in the new order, and then reverses it
// again: refused the first time and the second alike, as the reversal
// builds none. A filter walked or shown once has built its rows, and takes
// the write by the index it holds.
TEST(FirstWrites, AWriteFromAnotherRowSignalBeforeAFilterHasHeardIsTakenButWhereItBuildsAReorderedLevel) {
  std::vector<SignalCase> cases;
  std::vector<std::string> expected;
  for (const Signal signal : {Signal::Changed, Signal::ChildToggled, Signal::Reordered}) {
    for (const bool tree : {false, true}) {
      if (signal == Signal::ChildToggled && !tree) continue;
      for (const Rule rule : {Rule::EveryRow, Rule::ByColumn}) {
        for (const Write what : {Write::NewText, Write::NewShown, Write::NewHidden, Write::FirstText, Write::LastText}) {
          if (rule == Rule::EveryRow && (what == Write::NewShown || what == Write::NewHidden)) continue;
          for (const Models models :
               {Models::Unbuilt, Models::Walked, Models::Shown, Models::SortOverFilter, Models::FilterOverSort}) {
            for (const int time : {1, 2}) {
              cases.push_back({signal, tree, rule, what, models, time});
              // Reversed, the told row is "d", hidden by the column.
              const bool shows = rule == Rule::EveryRow || what == Write::NewShown || what == Write::FirstText ||
                                 what == Write::LastText;
              const bool breaks = signal == Signal::Reordered && models == Models::Unbuilt && shows;
              expected.push_back(breaks ? (tree ? "treeStoreSetValue" : "listStoreSetValue") : "-");
            }
          }
        }
      }
    }
  }
  BatchedCases::expectReports(cases, expected, runSignal, [](const SignalCase& c) { return nameOf(c); });
}

namespace {

// A line goes in at the top level of a tree store whose lines hold a
// child each; the handler writes the text of the child of the first or the
// last line put in before, found by the filter through the top level.
struct ChildCase {
  Put put;
  Rule rule;
  bool last;  // the last line's child, or the first's
  Models models;
  char c;
};

std::string nameOf(const ChildCase& c) {
  static const char* const puts[] = {"appended", "prepended", "put in at 1"};
  return std::string("a tree store of 3 lines with a child each, ") + nameOf(c.rule, c.models) + " to every level, " +
         "the line " + puts[static_cast<int>(c.put)] + ", the child of the " + (c.last ? "last" : "first") +
         " line before written (C: " + c.c + ")";
}

std::string runChild(const ChildCase& c) {
  const Log log(Level::TreeTop);
  std::string refused = "-";
  bool armed = false;
  Gtk::onTreeModelRowInserted(log.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (!armed) return;
    armed = false;
    const int first = c.put == Put::Prepended ? 1 : 0;
    const int last = c.put == Put::Appended ? log.count() - 2 : log.count() - 1;
    const Gtk::TreeIter child = std::get<1>(Gtk::treeModelIterChildren(log.model(), log.nth(c.last ? last : first)));
    try {
      log.set(child, 0, Log::text("w"));
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  static const char* const lines[] = {"b", "d", "f"};
  for (int i = 0; i < 3; ++i) {
    log.put(-1, lines[i], i != 1);
    Gtk::treeStoreInsertWithValues(*log.store, log.nth(i), -1, {0, 1}, {Log::text("c"), Log::truth(true)});
  }
  const Listening models(log, c.models, c.rule, true);
  armed = true;
  log.put(c.put == Put::Appended ? -1 : c.put == Put::Prepended ? 0 : 1, "x", true);
  models.turn();
  readAll(models.filter, nullptr);
  models.readEmptying(log);
  return refused;
}

}  // namespace

// As C under valgrind, the filter's rows counted against the store's: the
// filter finds a child of a line at or past the new line's index through
// the line at that index before it has heard, which is the next line's.
// Holding none there, it takes the written child's line in there where it
// shows the child, and then the new line moves it on: the line twice.
// Holding the next line there, it changes what it shows of that line's
// child at the written child's index, harmless where that agrees. A
// filter holding no level yet builds its levels at the write.
TEST(FirstWrites, AWriteOfAChildBelowALaterLineIsJudgedThroughTheLineAtItsIndex) {
  struct Row {
    Put put;
    Rule rule;
    bool last;
    const char* c;  // not built, walked, shown
  };
  using enum Put;
  using enum Rule;
  const std::vector<Row> rows = {
      {Appended, EveryRow, false, "B.."},  {Appended, EveryRow, true, "B.."},  {Prepended, EveryRow, false, "B.."},
      {Prepended, EveryRow, true, "BBB"},  {At1, EveryRow, false, "B.."},      {At1, EveryRow, true, "BBB"},
      {Appended, ByColumn, false, "B.."},  {Appended, ByColumn, true, "B.."},  {Prepended, ByColumn, false, "BBB"},
      {Prepended, ByColumn, true, "BBB"},  {At1, ByColumn, false, "B.."},      {At1, ByColumn, true, "BBB"},
  };
  std::vector<ChildCase> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    int state = 0;
    for (const Models models : {Models::Unbuilt, Models::Walked, Models::Shown}) {
      const char c = row.c[state++];
      cases.push_back({row.put, row.rule, row.last, models, c});
      expected.push_back(c == 'B' ? "treeStoreSetValue" : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, runChild, [](const ChildCase& c) { return nameOf(c); });
}

namespace {

// A line goes in as a line's child at the top level of a tree store, and
// the handler writes that line, the new line's parent.
enum class ParentWrite {
  Shown,             // a hidden line shown as its first child goes in
  Text,              // a shown line's text, as its first child goes in
  Hidden,            // a shown line hidden, as its first child goes in
  TextBesideChild,   // a shown line's text, as a second child goes in
};

struct ParentCase {
  ParentWrite write;
  Models models;
  char c;
};

std::string nameOf(const ParentCase& c) {
  static const char* const writes[] = {"a hidden line shown as its first child goes in",
                                       "a shown line's text written as its first child goes in",
                                       "a shown line hidden as its first child goes in",
                                       "a shown line's text written as its second child goes in"};
  return std::string("a tree store of 3 lines, ") + nameOf(Rule::ByColumn, c.models) + " to every level, " +
         writes[static_cast<int>(c.write)] + " (C: " + c.c + ")";
}

std::string runParent(const ParentCase& c) {
  const Log log(Level::TreeTop);
  std::string refused = "-";
  bool armed = false;
  Gtk::onTreeModelRowInserted(log.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& child) {
    if (!armed) return;
    armed = false;
    const Gtk::TreeIter line = std::get<1>(Gtk::treeModelIterParent(log.model(), child));
    try {
      if (c.write == ParentWrite::Shown || c.write == ParentWrite::Hidden) {
        log.set(line, 1, Log::truth(c.write == ParentWrite::Shown));
      } else {
        log.set(line, 0, Log::text("w"));
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  });
  static const char* const lines[] = {"b", "d", "f"};
  for (int i = 0; i < 3; ++i) log.put(-1, lines[i], i != 1);
  if (c.write == ParentWrite::TextBesideChild) {
    Gtk::treeStoreInsertWithValues(*log.store, log.nth(0), -1, {0, 1}, {Log::text("c"), Log::truth(true)});
  }
  const Listening models(log, c.models, Rule::ByColumn, true);
  armed = true;
  Gtk::treeStoreInsertWithValues(*log.store, log.nth(c.write == ParentWrite::Shown ? 1 : 0), -1, {0, 1},
                                 {Log::text("x"), Log::truth(true)});
  models.turn();
  readAll(models.filter, nullptr);
  models.readEmptying(log);
  return refused;
}

}  // namespace

// As C under valgrind, the filter's rows counted against the store's: a
// write of the new line's parent that the filter shows once written has it
// build the level of the parent's children where it holds none, from the
// store's rows, the new line among them, and it then takes the new line in
// again as it is told (a folder's count written as its first message goes
// in). A parent whose children's level it holds (walked or shown open), or
// one the write hides, is clean. A filter over a sort model, told of the
// parent by the sort model, has the sort model build the level of the
// parent's children, which it holds none of, from the store's rows, the
// new row among them, and the sort model takes the new row in again (a
// mail reader's thread's unread count written as its first message goes
// in, C: the message twice); a sort model over the filter, as the filter.
TEST(FirstWrites, AWriteOfTheNewRowsParentIsJudgedByTheLevelItBuilds) {
  struct Row {
    ParentWrite write;
    const char* c;  // not built, walked, shown, under a sort model, over one
  };
  const std::vector<Row> rows = {
      {ParentWrite::Shown, "BBBBB"},
      {ParentWrite::Text, "BBBBB"},
      {ParentWrite::Hidden, "....."},
      {ParentWrite::TextBesideChild, "B...."},
  };
  std::vector<ParentCase> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    int state = 0;
    for (const Models models :
         {Models::Unbuilt, Models::Walked, Models::Shown, Models::SortOverFilter, Models::FilterOverSort}) {
      const char c = row.c[state++];
      cases.push_back({row.write, models, c});
      expected.push_back(c == 'B' ? "treeStoreSetValue" : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, runParent, [](const ParentCase& c) { return nameOf(c); });
}

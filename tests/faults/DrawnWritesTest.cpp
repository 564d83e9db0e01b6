// A write of the store from a function GTK calls while a view draws its
// rows (a tree view column's, an icon view's and a combo box's cell data
// function, a tree view's row separator function), judged by every model
// in the view's chain: the store itself, a filter over it (showing rows by
// a visible column), a sort model over it that sorts or one that does not,
// a sort model over a filter, a filter over a sort model. Each row of the
// store is written the first time its function is called for it, as a
// program filling a column lazily does: a cell nothing sorts or filters by,
// the cell the sort model sorts by given its own value again or a value
// that moves the row, the visible column written false. Each case holds
// what GTK did in C with the same program under valgrind: a write C breaks
// on is refused, every other taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "DrawnAtOnce.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Function { ColumnCells, IconCells, ComboCells, ViewSeparators, Visible };
enum class Chain { Store, Filter, Sort, UnsortedSort, SortOverFilter, FilterOverSort };
enum class Write { Other, SortedSame, SortedMoving, Hiding };
// A view's first draw or a later one; for a filter's visible function, the
// filter building its top level as the view is given it, or refiltering
// once the view is shown.
enum class Moment { FirstDraw, LaterDraw, Build = FirstDraw, Refilter = LaterDraw };

struct Case {
  Function function;
  Chain chain;
  Write write;
  Moment moment = Moment::FirstDraw;
  bool tree = false;
  bool setValue = false;  // listStoreSetValue or treeStoreSetValue, not listStoreSet or treeStoreSet
};

std::string nameOf(const Case& c) {
  static const char* const functions[] = {"a column's cell data function", "an icon view's cell data function",
                                          "a combo box's cell data function", "a tree view's row separator function",
                                          "a filter's visible function"};
  static const char* const chains[] = {"the store", "a filter", "a sort model that sorts", "a sort model that does not",
                                       "a sort model over a filter", "a filter over a sort model"};
  static const char* const writes[] = {"a cell nothing reads", "the sorted cell given its own value",
                                       "the sorted cell given a value that moves the row", "the visible cell written false"};
  return std::string(functions[static_cast<int>(c.function)]) + " over " + chains[static_cast<int>(c.chain)] + ", " +
         writes[static_cast<int>(c.write)] +
         (c.moment == Moment::LaterDraw ? c.function == Function::Visible ? ", at a refilter" : ", at a later draw" : "") +
         (c.tree ? ", of a tree store" : "") + (c.setValue ? ", by the one-cell setter" : "");
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The program: a store of eight rows (the text sorted by, another text, the
// cell a filter shows rows by, all shown), the chain over it, and the view
// in a window shown.
class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    const std::vector<GType> types = {G_TYPE_STRING, G_TYPE_STRING, G_TYPE_BOOLEAN};
    if (c.tree) tree_ = Gtk::treeStoreNew(types);
    else list_ = Gtk::listStoreNew(types);
    for (int i = 0; i < 8; ++i) {
      const std::vector<int> columns = {0, 2};
      const std::vector<lb::GValue> values = {lb::toGValue("r" + std::to_string(7 - i)), lb::toGValue(true)};
      if (list_) Gtk::listStoreInsertWithValuesv(*list_, -1, columns, values);
      else Gtk::treeStoreInsertWithValues(*tree_, std::nullopt, -1, columns, values);
    }
    // The filter builds its top level as the view is given it.
    armed_ = c.function == Function::Visible && c.moment == Moment::Build;
    const Gtk::TreeModel shown = chained(c.chain);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
    build(shown);
    gtk_container_add(GTK_CONTAINER(window_), widget_);
    g_object_unref(widget_);
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused of the writes ("-": nothing).
  std::string run() {
    if (c_.function != Function::Visible) armed_ = c_.moment == Moment::FirstDraw;
    gtk_widget_show_all(window_);
    turn();
    redraw();
    if (c_.moment == Moment::LaterDraw) {
      armed_ = true;
      if (c_.function == Function::Visible) gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(filter_));
      else if (GTK_IS_TREE_VIEW(widget_)) gtk_tree_view_columns_autosize(GTK_TREE_VIEW(widget_));
      turn();
      redraw();
    }
    return refused_;
  }

 private:
  Gtk::TreeModel store() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }

  // Showing rows by the visible cell, read by the column or by the
  // program's visible function, which writes the row it is asked of.
  Gtk::TreeModel filterOver(const Gtk::TreeModel& child) {
    const Gtk::TreeModelFilter filter =
        lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(child, std::nullopt));
    if (c_.function != Function::Visible) {
      Gtk::treeModelFilterSetVisibleColumn(filter, 2);
    } else {
      Gtk::treeModelFilterSetVisibleFunc(filter, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
        const bool shown = lb::fromGValue<bool>(Gtk::treeModelGetValue(m, row, 2));
        at(m, row);
        return shown;
      });
    }
    filter_ = cOf(filter);
    return filter;
  }
  static Gtk::TreeModel sortOver(const Gtk::TreeModel& child, bool sorting) {
    const Gtk::TreeModelSort sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(Gtk::treeModelSortNewWithModel(child));
    if (sorting) Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
    return sorted;
  }
  Gtk::TreeModel chained(Chain chain) {
    switch (chain) {
      case Chain::Store: return store();
      case Chain::Filter: return filterOver(store());
      case Chain::Sort: return sortOver(store(), true);
      case Chain::UnsortedSort: return sortOver(store(), false);
      case Chain::SortOverFilter: return sortOver(filterOver(store()), true);
      case Chain::FilterOverSort: return filterOver(sortOver(store(), true));
    }
    return store();
  }

  // The store's row under `row` of `model`, through the library's own
  // conversions; none where the library turns the row away (GTK handed the
  // function a row a write has left stale: its reads are not what is held
  // here).
  std::optional<Gtk::TreeIter> storeRow(Gtk::TreeModel model, Gtk::TreeIter row) const {
    try {
      while (cOf(model) != cOf(store())) {
        if (GTK_IS_TREE_MODEL_FILTER(cOf(model))) {
          const auto filter = lb::unsafeCastTo<Gtk::TreeModelFilter>(model);
          row = Gtk::treeModelFilterConvertIterToChildIter(filter, row);
          model = Gtk::treeModelFilterGetModel(filter);
        } else {
          const auto sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(model);
          row = Gtk::treeModelSortConvertIterToChildIter(sorted, row);
          model = Gtk::treeModelSortGetModel(sorted);
        }
      }
      Gtk::treeModelGetValue(store(), row, 0);
    } catch (const lb::Error&) {
      return std::nullopt;
    }
    return row;
  }

  void set(const Gtk::TreeIter& row, int column, lb::GValue value) const {
    if (c_.setValue) {
      if (list_) Gtk::listStoreSetValue(*list_, row, column, value);
      else Gtk::treeStoreSetValue(*tree_, row, column, value);
    } else {
      if (list_) Gtk::listStoreSet(*list_, row, {column}, {std::move(value)});
      else Gtk::treeStoreSet(*tree_, row, {column}, {std::move(value)});
    }
  }

  // At the function's first call for a row of the store: the row written.
  void at(const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
    if (!armed_ || refused_ != "-") return;
    const std::optional<Gtk::TreeIter> stored = storeRow(model, row);
    if (!stored || !written_.insert(static_cast<GtkTreeIter*>(cOf(*stored))->user_data).second) return;
    try {
      switch (c_.write) {
        case Write::Other: set(*stored, 1, lb::toGValue(std::string("seen"))); break;
        case Write::SortedSame: set(*stored, 0, Gtk::treeModelGetValue(store(), *stored, 0)); break;
        case Write::SortedMoving: set(*stored, 0, lb::toGValue(std::string("zz"))); break;
        case Write::Hiding: set(*stored, 2, lb::toGValue(false)); break;
      }
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
  }

  void build(const Gtk::TreeModel& shown) {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    const auto cells = [this](auto&&, const Gtk::CellRenderer&, const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
      at(m, row);
    };
    switch (c_.function) {
      case Function::ColumnCells:
      case Function::ViewSeparators:
      case Function::Visible: {
        const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
        const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
        Gtk::treeViewColumnPackStart(column, text, true);
        Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
        if (c_.function == Function::ColumnCells) Gtk::treeViewColumnSetCellDataFunc(column, text, cells);
        else if (c_.function == Function::ViewSeparators) Gtk::treeViewSetRowSeparatorFunc(view, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
          at(m, row);
          return false;
        });
        Gtk::treeViewAppendColumn(view, column);
        widget_ = GTK_WIDGET(g_object_ref(cOf(view)));
        return;
      }
      case Function::IconCells: {
        const Gtk::IconView view = Gtk::iconViewNewWithModel(shown);
        Gtk::cellLayoutPackStart(view, text, true);
        Gtk::cellLayoutAddAttribute(view, text, "text", 0);
        Gtk::cellLayoutSetCellDataFunc(view, text, cells);
        widget_ = GTK_WIDGET(g_object_ref(cOf(view)));
        return;
      }
      case Function::ComboCells: {
        const Gtk::ComboBox box = Gtk::comboBoxNewWithModel(shown);
        Gtk::cellLayoutPackStart(box, text, true);
        Gtk::cellLayoutAddAttribute(box, text, "text", 0);
        Gtk::cellLayoutSetCellDataFunc(box, text, cells);
        Gtk::comboBoxSetActive(box, 2);
        widget_ = GTK_WIDGET(g_object_ref(cOf(box)));
        return;
      }
    }
  }

  void redraw() {
    if (window_ != nullptr && measureAndDraw(widget_)) turn();
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  GtkWidget* window_ = nullptr;
  GtkWidget* widget_ = nullptr;
  void* filter_ = nullptr;
  std::set<void*> written_;
  bool armed_ = false;
  std::string refused_ = "-";
};

std::string operationOf(const Case& c) {
  if (c.setValue) return c.tree ? "treeStoreSetValue" : "listStoreSetValue";
  return c.tree ? "treeStoreSet" : "listStoreSet";
}

// A row of the table: for one function over one chain, what C did with
// each write, in the order of Write: 'B' broke (a read of freed memory, a
// crash), '.' clean, 'c' clean but for GTK's criticals, ' ' not tried; 'R'
// clean but for GTK's criticals in this shape, and refused: a write the
// judgement does not tell from one that breaks there.
struct Row {
  Function function;
  Chain chain;
  const char* broke;
  Moment moment = Moment::FirstDraw;
  bool tree = false;
  bool setValue = false;
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int write = 0; row.broke[write] != '\0'; ++write) {
      if (row.broke[write] == ' ') continue;
      const Case c{row.function, row.chain, static_cast<Write>(write), row.moment, row.tree, row.setValue};
      cases.push_back(c);
      expected.push_back(row.broke[write] == 'B' || row.broke[write] == 'R' ? operationOf(c) : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

}  // namespace

// A tree view draws a row through a sort model that sorts with the
// iterator the sort model handed it: any write of a row the sort model
// holds stamps its rows anew, and GTK draws on with the stale row (its
// criticals, then the function reading the row it is handed reads freed
// memory), whether the write moves the row or not, over the store or over
// a filter; a sort model that does not sort, or a filter over the sort
// model (which hands the view rows of its own), keep their rows. A write
// that hides the row drawn through a filter's visible column takes it out
// of the view as GTK draws it, as its removal does. Over the store or a
// filter alone, every other write is taken.
TEST(DrawnWrites, AColumnsCellDataFunctionsWriteIsJudgedByEveryModelOfTheChain) {
  using enum Function;
  using enum Chain;
  expectAsC({
      {ColumnCells, Store, "...."},
      {ColumnCells, Filter, "...B"},
      {ColumnCells, Sort, "BBRB"},
      {ColumnCells, UnsortedSort, "...."},
      {ColumnCells, SortOverFilter, "BBBB"},
      {ColumnCells, FilterOverSort, "...B"},
      {ColumnCells, Store, "....", Moment::LaterDraw},
      {ColumnCells, Filter, "...B", Moment::LaterDraw},
      {ColumnCells, Sort, "BBRB", Moment::LaterDraw},
      {ColumnCells, SortOverFilter, "BBRB", Moment::LaterDraw},
      {ColumnCells, FilterOverSort, "...B", Moment::LaterDraw},
      {ColumnCells, Store, ".", Moment::FirstDraw, false, true},
      {ColumnCells, Sort, "B", Moment::FirstDraw, false, true},
      {ColumnCells, SortOverFilter, "B", Moment::FirstDraw, false, true},
      {ColumnCells, Store, ".", Moment::FirstDraw, true},
      {ColumnCells, Filter, ".", Moment::FirstDraw, true},
      {ColumnCells, Sort, "B", Moment::FirstDraw, true},
      {ColumnCells, SortOverFilter, "B", Moment::FirstDraw, true},
  });
}

// An icon view, a combo box and a tree view's separators read no row GTK
// handed them again once a sort model stamps its rows anew (GTK's
// criticals, taken as C takes them); a write that hides the row drawn
// through a filter breaks them as a column's, and an icon view breaks on a
// write that moves its item in a sorted chain.
TEST(DrawnWrites, AnIconViewsAComboBoxsAndASeparatorsWriteIsJudgedByEveryModelOfTheChain) {
  using enum Function;
  using enum Chain;
  expectAsC({
      {IconCells, Store, ". .."},
      {IconCells, Filter, ". cB"},
      {IconCells, Sort, "c Bc"},
      {IconCells, UnsortedSort, ". .."},
      {IconCells, SortOverFilter, "c cB"},
      {IconCells, FilterOverSort, "c BB"},
      {ComboCells, Store, ". .."},
      {ComboCells, Filter, ". .B"},
      {ComboCells, Sort, "c cc"},
      {ComboCells, UnsortedSort, ". .."},
      {ComboCells, SortOverFilter, "c cR"},
      {ComboCells, FilterOverSort, ". .B"},
      {ViewSeparators, Store, ". .."},
      {ViewSeparators, Filter, ". .B"},
      {ViewSeparators, Sort, "c cc"},
      {ViewSeparators, UnsortedSort, ". .."},
      {ViewSeparators, SortOverFilter, "c cB"},
      {ViewSeparators, FilterOverSort, ". cB"},
  });
}

// A filter builds its top level asking its visible function of each row
// in turn, the level in its record before it holds a row: a write of the
// store there, before the filter holds the first row shown, has the filter
// told of the row read a row of the level it does not have (its own row's
// write that hides it, which the filter is told leaves it out, taken by C,
// is refused: 'R'; so is one of a later row, which C takes with a row
// held). A refilter of a level built takes every write.
TEST(DrawnWrites, AVisibleFunctionsWriteIsJudgedByWhetherTheFilterHoldsItsLevel) {
  using enum Function;
  using enum Chain;
  expectAsC({
      {Visible, Filter, "B BR", Moment::Build},
      {Visible, SortOverFilter, "B BR", Moment::Build},
      {Visible, FilterOverSort, "B BR", Moment::Build},
      {Visible, Filter, ". cc", Moment::Refilter},
      {Visible, SortOverFilter, ". .c", Moment::Refilter},
      {Visible, FilterOverSort, "c cc", Moment::Refilter},
      {Visible, Filter, "B", Moment::Build, true},
      {Visible, Filter, "B", Moment::Build, false, true},
  });
}

// Once the filter building its top level holds a row, C takes a write of
// the store cleanly where the filter holds the row written, or shows it no
// more once written, and where another store is written: the filter, first
// walked, asked of the second of three rows (hiding the last), ends with
// the two rows it shows. The library takes these too.
TEST(DrawnWrites, AVisibleFunctionsWriteIsTakenAsTheBuildingFilterHoldsARow) {
  enum class Written { HeldRow, LaterHiddenRow, OtherStore };
  for (const Written written : {Written::HeldRow, Written::LaterHiddenRow, Written::OtherStore}) {
    const std::vector<GType> types = {G_TYPE_STRING, G_TYPE_BOOLEAN};
    const Gtk::ListStore store = Gtk::listStoreNew(types);
    const Gtk::ListStore other = Gtk::listStoreNew(types);
    for (const char* name : {"b", "c", "a"}) {
      for (const Gtk::ListStore& each : {store, other}) {
        Gtk::listStoreInsertWithValuesv(each, -1, {0, 1}, {lb::toGValue(std::string(name)), lb::toGValue(false)});
      }
    }
    const Gtk::TreeModelFilter filter =
        lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
    bool armed = true;
    std::string refused = "-";
    Gtk::treeModelFilterSetVisibleFunc(filter, [&](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
      const auto name = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, row, 0));
      if (armed && name == "c") {
        armed = false;
        try {
          switch (written) {
            case Written::HeldRow:
              Gtk::listStoreSet(store, std::get<1>(Gtk::treeModelGetIterFirst(m)), {1}, {lb::toGValue(true)});
              break;
            case Written::LaterHiddenRow:
              Gtk::listStoreSet(store, std::get<1>(Gtk::treeModelIterNthChild(m, std::nullopt, 2)), {1},
                                {lb::toGValue(true)});
              break;
            case Written::OtherStore:
              Gtk::listStoreSet(other, std::get<1>(Gtk::treeModelGetIterFirst(other)), {1}, {lb::toGValue(true)});
              break;
          }
        } catch (const lb::Error& e) {
          refused = e.operation();
        }
      }
      return name != "a";
    });
    Gtk::treeModelGetIterFirst(filter);
    EXPECT_EQ(refused, "-") << static_cast<int>(written);
    EXPECT_EQ(Gtk::treeModelIterNChildren(filter, std::nullopt), 2) << static_cast<int>(written);
  }
}

// A row of the store below a sort model removed from the sort model's sort
// function as it sorts anew a row the library's listStoreSetValue wrote: a
// list store of eight numbers 0, 10 ... 70 in their order, sorted by the
// sort model's function of the column and shown in a view (or not shown
// anywhere), the row at a place written with a new number, and at a given
// call of the function during the write one row removed through the
// library: the row written, the row it is compared with, the row before or
// after it, or the first row that is none of those; and the same as the
// sort model places a row put into the store. A tree store's rows below
// its second row alike, a row of another level removed too (its first). Each case holds what
// its C twin did under valgrind: a removal C breaks on is refused, every
// other taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Removed { Written, Compared, Before, After, Unrelated, OtherLevel };

struct Case {
  int written;  // the place of the row written, among 0 ... 7
  int value;    // the number written
  int call;     // the call of the sort function that removes, counted from the write
  Removed removed;
  bool shown = true;   // the sort model shown in a view
  bool put = false;    // the row put in at the end with the number instead (the row written: the new one)
  bool tree = false;   // a tree store, the rows below its second row written
};

std::string nameOf(const Case& c) {
  static const char* const removed[] = {"the row written", "the row compared with it", "the row before it",
                                        "the row after it", "a row neither compared nor beside it",
                                        "a row of another level"};
  return std::string(c.tree ? "a tree store's " : "") + (c.put ? "a row put in with " + std::to_string(c.value)
                : "row " + std::to_string(c.written) + " written " + std::to_string(c.value)) +
         (c.shown ? "" : " unshown") +
         ", at call " + std::to_string(c.call) + " " + removed[static_cast<int>(c.removed)] + " removed";
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

int valueOf(const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
  return lb::fromGValue<int>(Gtk::treeModelGetValue(model, row, 0));
}

class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    if (c.tree) {
      // Three rows 0, 100, 200, each with the eight numbers below it.
      tree_ = Gtk::treeStoreNew({G_TYPE_INT});
      for (int top = 0; top < 3; ++top) {
        const Gtk::TreeIter parent = Gtk::treeStoreAppend(*tree_, std::nullopt);
        Gtk::treeStoreSetValue(*tree_, parent, 0, lb::toGValue(top * 100));
        for (int i = 0; i < 8; ++i) {
          Gtk::treeStoreSetValue(*tree_, Gtk::treeStoreAppend(*tree_, parent), 0, lb::toGValue(i * 10));
        }
      }
      parent_ = std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, 1));
    } else {
      list_ = Gtk::listStoreNew({G_TYPE_INT});
      for (int i = 0; i < 8; ++i) Gtk::listStoreInsertWithValuesv(*list_, -1, {0}, {lb::toGValue(i * 10)});
    }
    const Gtk::TreeModelSort sorted = lb::unsafeCastTo<Gtk::TreeModelSort>(Gtk::treeModelSortNewWithModel(model()));
    sorted_.emplace(sorted);
    Gtk::treeSortableSetSortFunc(sorted, 0, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& a,
                                                   const Gtk::TreeIter& b) {
      const int x = valueOf(m, a), y = valueOf(m, b);
      if (armed_ && ++calls_ == c_.call) remove(a, b);
      return x < y ? -1 : y < x ? 1 : 0;
    });
    Gtk::treeSortableSetSortColumnId(sorted, 0, Gtk::SortTypeAscending);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (c.shown) {
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(sorted);
      const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
      const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
      Gtk::treeViewColumnPackStart(column, text, true);
      Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
      Gtk::treeViewAppendColumn(view, column);
      gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(cOf(view)));
      gtk_widget_show_all(window_);
      Gtk::treeViewExpandAll(view);
    } else {
      // The sort model builds its rows as they are first asked for.
      GtkTreeIter first;
      gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cOf(sorted)), &first);
    }
    turn();
  }
  ~Program() {
    gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused ("-": nothing), the rows shown on after.
  std::string run() {
    const Gtk::TreeIter row = nth(c_.written);
    armed_ = true;
    if (c_.put) put(c_.value);
    else if (list_) Gtk::listStoreSetValue(*list_, row, 0, lb::toGValue(c_.value));
    else Gtk::treeStoreSetValue(*tree_, row, 0, lb::toGValue(c_.value));
    armed_ = false;
    turn();
    put(35);
    turn();
    return calls_ >= c_.call ? refused_ : "not reached";
  }

 private:
  Gtk::TreeModel model() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }

  // The row at `n` of the level written: the list's, or the second
  // top-level row's children.
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), parent_, n)); }

  void put(int value) const {
    if (list_) Gtk::listStoreInsertWithValuesv(*list_, -1, {0}, {lb::toGValue(value)});
    else Gtk::treeStoreInsertWithValues(*tree_, parent_, -1, {0}, {lb::toGValue(value)});
  }

  void remove(const Gtk::TreeIter& a, const Gtk::TreeIter& b) {
    std::optional<Gtk::TreeIter> victim;
    switch (c_.removed) {
      case Removed::Written: victim = b; break;
      case Removed::Compared: victim = a; break;
      case Removed::Before: victim = nth(c_.written - 1); break;
      case Removed::After: victim = nth(c_.written + 1); break;
      case Removed::OtherLevel: victim = std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, 0)); break;
      case Removed::Unrelated:
        for (int i = 0; !victim; ++i) {
          const Gtk::TreeIter at = nth(i);
          if (cOf(at)->user_data != cOf(a)->user_data && cOf(at)->user_data != cOf(b)->user_data) victim = at;
        }
        break;
    }
    try {
      if (list_) Gtk::listStoreRemove(*list_, *victim);
      else Gtk::treeStoreRemove(*tree_, *victim);
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  std::optional<Gtk::TreeIter> parent_;
  std::optional<Gtk::TreeModelSort> sorted_;
  GtkWidget* window_ = nullptr;
  bool armed_ = false;
  int calls_ = 0;
  std::string refused_ = "-";
};

}  // namespace

// GLib sorts the written row anew by comparing it with the row before it,
// then with the row after it, which it noted first; where neither equals
// it, it takes the row out of the level and searches its place, warning of
// any removal from the level meanwhile ("Accessing a sequence while it is
// being sorted"). Comparing the row with its neighbours it takes the
// removal of any other row, but the row after it as it compares the row
// before (an invalid read), and any row before the row where that is the
// last, whose old place GTK then tells the view past its rows (C crashes;
// no view, no break). 'R': the row after, removed as the function is about
// to answer that the row equals the one before it: C stops there and takes
// it, which the library cannot know as the function runs. Placing a row put
// into the store, GLib breaks on any removal as it searches the new row's
// place (it warns of a sequence changed as it is searched). How many rows
// the search compares depends on the shape GLib's tree of the rows takes,
// which follows their addresses: the cases stay within the first search's
// comparison, which every search makes. In a tree store
// the same, and a removal of a row of another level breaks the sort model
// (its critical of a row unreferenced).
TEST(SortModelWrites, ARemovalInsideTheSortOfAWrittenRowIsJudgedAsGtkBreaks) {
  using enum Removed;
  struct Row {
    Case c;
    char broke;  // 'B' broke, '.' clean, 'R' clean but refused
  };
  const std::vector<Row> rows = {
      {{3, 75, 1, Written}, 'B'}, {{3, 75, 1, Compared}, '.'}, {{3, 75, 1, After}, 'B'}, {{3, 75, 1, Unrelated}, '.'},
      {{3, 75, 2, Written}, 'B'}, {{3, 75, 2, Compared}, '.'}, {{3, 75, 2, Before}, '.'},
      {{3, 75, 2, Unrelated}, '.'}, {{3, 75, 3, Compared}, 'B'}, {{3, 75, 3, Unrelated}, 'B'},
      {{3, 20, 1, Written}, 'B'}, {{3, 20, 1, After}, 'R'},
      {{3, 20, 1, Unrelated}, '.'}, {{0, 75, 1, Compared}, '.'}, {{0, 75, 1, Unrelated}, '.'},
      {{0, 75, 2, Unrelated}, 'B'}, {{7, -5, 1, Unrelated}, 'B'}, {{7, -5, 2, Unrelated}, 'B'},
      {{7, 75, 1, Compared}, 'B'}, {{7, 75, 1, Unrelated}, 'B'}, {{7, 75, 1, Unrelated, false}, '.'},
      {{3, 75, 1, After, false}, 'B'}, {{3, 75, 1, Unrelated, false}, '.'}, {{6, -5, 1, Unrelated}, '.'},
      {{0, 35, 1, Unrelated, true, true}, 'B'}, {{0, 35, 1, Written, true, true}, 'B'},
      {{0, 35, 1, Compared, true, true}, 'B'},
      {{0, -5, 1, Unrelated, true, true}, 'B'}, {{3, 33, 1, Unrelated}, '.'}, {{3, 33, 2, Unrelated}, '.'},
      {{3, 75, 1, Unrelated, true, false, true}, '.'}, {{3, 75, 1, Compared, true, false, true}, '.'},
      {{3, 75, 1, After, true, false, true}, 'B'},     {{3, 75, 1, Written, true, false, true}, 'B'},
      {{3, 75, 1, OtherLevel, true, false, true}, 'B'}, {{3, 75, 2, Unrelated, true, false, true}, '.'},
      {{3, 75, 2, Compared, true, false, true}, '.'},  {{3, 75, 3, Unrelated, true, false, true}, 'B'},
      {{7, 75, 1, Unrelated, true, false, true}, 'B'}, {{7, 75, 1, OtherLevel, true, false, true}, 'B'},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    cases.push_back(row.c);
    expected.push_back(row.broke == '.' ? "-" : row.c.tree ? "treeStoreRemove" : "listStoreRemove");
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); }, nameOf);
}

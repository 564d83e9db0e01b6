// A change made through the library from inside a tree view's row separator
// function while a collapse of the rows the view's cursor is on moves the
// cursor onto the collapsed row. GTK asks the function of that row twice:
// first before it has put the cursor there, its record of the cursor still
// naming the freed row, then as it selects the row with the cursor on it.
// Each case holds what GTK did in C with the same program under valgrind
// (a tree store of three rows, each with a child and a grandchild, every
// row expanded; the change made at the function's first or second call
// inside the collapse): a change C breaks on is refused, every other taken.
// The cases run some tens to a child (the censuses' batched runs).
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

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// How the rows are collapsed, or opened, as the function is counted.
enum class Collapse {
  All,
  Row,
  ChildRow,
  AfterAll,      // all collapsed, then opened again and drawn
  FromExpanded,  // the row collapsed from "row-expanded" of treeViewExpandRow of the first, collapsed before
  ExpandAll,     // all collapsed before, then opened by treeViewExpandAll
};
enum class Change {
  Write,          // treeStoreSetValue of the row's second column
  WriteSeveral,   // treeStoreSet of both columns
  WriteSortedBy,  // treeStoreSetValue of the first column, which a sorted store sorts by
  Told,           // treeModelRowChanged
  Remove,
  Insert,         // treeStoreInsertBefore
  InsertWritten,  // treeStoreInsertBefore, the new row written by the store's "row-inserted" handler
  AppendChild,
  MoveFirst,      // treeStoreMoveAfter with no position
  Sort,           // treeSortableSetSortColumnId
};

struct Case {
  Collapse collapse;
  const char* cursor;  // where the cursor is as the collapse begins
  int call;            // of the function, counted from the collapse's start
  Change change;
  const char* row;  // the store's row changed; nullptr: the row the function is asked of
  bool shown;
  bool sorted;       // the store sorted by its first column
  const char* refused;  // "-": taken; "not asked": the function is not called there
};

std::string nameOf(const Case& c) {
  static const char* const collapses[] = {"treeViewCollapseAll", "treeViewCollapseRow of 1",
                                          "treeViewCollapseRow of 1:0", "the draw of the rows opened again after treeViewCollapseAll",
                                          "treeViewCollapseRow of 1 from \"row-expanded\" of treeViewExpandRow of 0",
                                          "treeViewExpandAll"};
  static const char* const changes[] = {"a write", "a write of two cells", "a write of the column sorted by",
                                        "a row told changed", "a removal", "an insertion before",
                                        "an insertion its handler writes", "a child appended", "a move to the front",
                                        "a sort"};
  return std::string(changes[static_cast<int>(c.change)]) + " of " + (c.row != nullptr ? c.row : "the row asked") +
         " at the function's call " + std::to_string(c.call) + " inside " + collapses[static_cast<int>(c.collapse)] +
         ", the cursor at " + c.cursor + (c.shown ? ", shown" : "") + (c.sorted ? ", sorted" : "");
}

class CollapsingProgram {
 public:
  explicit CollapsingProgram(const Case& c)
      : c_(c), store_(Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_INT})), view_(Gtk::treeViewNewWithModel(store_)) {
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      const Gtk::TreeIter top = Gtk::treeStoreAppend(store_, std::nullopt);
      Gtk::treeStoreSet(store_, top, {0}, {lb::toGValue("t" + n)});
      const Gtk::TreeIter child = Gtk::treeStoreAppend(store_, top);
      Gtk::treeStoreSet(store_, child, {0}, {lb::toGValue("c" + n)});
      Gtk::treeStoreSet(store_, Gtk::treeStoreAppend(store_, child), {0}, {lb::toGValue("g" + n)});
    }
    if (c.sorted) Gtk::treeSortableSetSortColumnId(store_, 0, Gtk::SortTypeAscending);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view_)), -1, "", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    if (c.shown) {
      window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
      gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(cOf(view_)));
    }
  }
  ~CollapsingProgram() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused ("-": nothing).
  std::string run() {
    if (window_ != nullptr) gtk_widget_show_all(window_);
    turn();
    Gtk::treeViewExpandAll(view_);
    Gtk::treeViewSetCursor(view_, Gtk::treePathNewFromString(c_.cursor), std::nullopt, false);
    turn();
    Gtk::treeViewSetRowSeparatorFunc(view_, [this](const Gtk::TreeModel&, const Gtk::TreeIter& row) {
      if (counting_ && ++calls_ == c_.call) change(row);
      return false;
    });
    if (c_.collapse == Collapse::FromExpanded) {
      Gtk::treeViewCollapseRow(view_, Gtk::treePathNewFromString("0"));
      Gtk::onTreeViewRowExpanded(view_, [this](const Gtk::TreeIter&, const Gtk::TreePath&) {
        Gtk::treeViewCollapseRow(view_, Gtk::treePathNewFromString("1"));
      });
    }
    if (c_.collapse == Collapse::ExpandAll) Gtk::treeViewCollapseAll(view_);
    counting_ = true;
    switch (c_.collapse) {
      case Collapse::All: Gtk::treeViewCollapseAll(view_); break;
      case Collapse::Row: Gtk::treeViewCollapseRow(view_, Gtk::treePathNewFromString("1")); break;
      case Collapse::ChildRow: Gtk::treeViewCollapseRow(view_, Gtk::treePathNewFromString("1:0")); break;
      case Collapse::AfterAll:
        // The rows opened again are measured and drawn, each asked of.
        Gtk::treeViewCollapseAll(view_);
        Gtk::treeViewExpandAll(view_);
        turn();
        break;
      case Collapse::FromExpanded: Gtk::treeViewExpandRow(view_, Gtk::treePathNewFromString("0"), false); break;
      case Collapse::ExpandAll: Gtk::treeViewExpandAll(view_); break;
    }
    counting_ = false;
    turn();
    return done_ ? refused_ : "not asked";
  }

 private:
  Gtk::TreeIter rowAt(const char* path) const {
    return std::get<1>(Gtk::treeModelGetIter(store_, Gtk::treePathNewFromString(path)));
  }

  void change(const Gtk::TreeIter& asked) {
    done_ = true;
    const Gtk::TreeIter row = c_.row != nullptr ? rowAt(c_.row) : asked;
    try {
      switch (c_.change) {
        case Change::Write: Gtk::treeStoreSetValue(store_, row, 1, lb::toGValue(7)); break;
        case Change::WriteSeveral: Gtk::treeStoreSet(store_, row, {0, 1}, {lb::toGValue("w"), lb::toGValue(7)}); break;
        case Change::WriteSortedBy: Gtk::treeStoreSetValue(store_, row, 0, lb::toGValue("zzz")); break;
        case Change::Told: Gtk::treeModelRowChanged(store_, Gtk::treeModelGetPath(store_, row), row); break;
        case Change::Remove: Gtk::treeStoreRemove(store_, row); break;
        case Change::Insert: Gtk::treeStoreInsertBefore(store_, std::nullopt, row); break;
        case Change::InsertWritten:
          Gtk::onTreeModelRowInserted(store_, [this](const Gtk::TreePath&, const Gtk::TreeIter& inserted) {
            try {
              Gtk::treeStoreSetValue(store_, inserted, 1, lb::toGValue(9));
            } catch (const lb::Error& e) {
              noteRefusal(e);
            }
          });
          Gtk::treeStoreInsertBefore(store_, std::nullopt, row);
          break;
        case Change::AppendChild: Gtk::treeStoreAppend(store_, row); break;
        case Change::MoveFirst: Gtk::treeStoreMoveAfter(store_, row, std::nullopt); break;
        case Change::Sort: Gtk::treeSortableSetSortColumnId(store_, 0, Gtk::SortTypeDescending); break;
      }
    } catch (const lb::Error& e) {
      noteRefusal(e);
    }
  }

  // Naming the function's setter and the way round.
  void noteRefusal(const lb::Error& e) {
    const std::string said = e.what();
    const bool named = said.find("treeViewSetRowSeparatorFunc's function") != std::string::npos &&
                       said.find("from an idle (g_idle_add)") != std::string::npos;
    refused_ = e.operation() + (named ? "" : ", saying: " + said);
  }

  Case c_;
  Gtk::TreeStore store_;
  Gtk::TreeView view_;
  GtkWidget* window_ = nullptr;
  bool counting_ = false;
  int calls_ = 0;
  bool done_ = false;
  std::string refused_ = "-";
};

}  // namespace

// In C the first question, the cursor freed, breaks on any row told
// changed, whichever row, written through either setter, told by the
// program or written from the store's own handler (4 reads of freed
// memory), and on the removal of a row whose children the view shows (1);
// it takes the removal of a row shown without children or of one the
// collapse freed, insertions, moves and sorts. The second question, with
// the cursor on the collapsed row, takes every change but the removal of
// the row asked, refused as in any question of the function. A collapse
// that frees no row of the cursor's asks nothing, nor does an expansion, nor
// does the view's draw after the collapse break on any change. A collapse
// made from a handler of another expansion asks as one made alone.
TEST(GivenFunctions, AChangeAsACollapseMovesTheCursorIsJudgedAsCBreaksOnIt) {
  using enum Collapse;
  using enum Change;
  const std::vector<Case> cases = {
      {All, "1:0:0", 1, Write, nullptr, false, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, Write, "2", false, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, Write, "0:0", false, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, Write, "1:0:0", false, false, "treeStoreSetValue"},
      {All, "1:0", 1, Write, "2", false, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, WriteSeveral, "2:0", false, false, "treeStoreSet"},
      {All, "1:0:0", 1, Told, "2", false, false, "treeModelRowChanged"},
      {All, "1:0:0", 1, InsertWritten, "2", false, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, Remove, "2", false, false, "treeStoreRemove"},
      {All, "1:0:0", 1, Remove, "2:0", false, false, "treeStoreRemove"},
      {All, "1:0:0", 1, Remove, "2:0:0", false, false, "-"},
      {All, "1:0:0", 1, Remove, "1:0", false, false, "-"},
      {All, "1:0:0", 1, Remove, nullptr, false, false, "treeStoreRemove"},
      {All, "1:0:0", 1, Insert, "2", false, false, "-"},
      {All, "1:0:0", 1, Insert, "2:0:0", false, false, "-"},
      {All, "1:0:0", 1, AppendChild, "2:0:0", false, false, "-"},
      {All, "1:0:0", 1, MoveFirst, "2", false, false, "-"},
      {All, "1:0:0", 1, Sort, nullptr, false, false, "-"},
      {All, "1:0:0", 2, Write, nullptr, false, false, "-"},
      {All, "1:0:0", 2, Write, "2", false, false, "-"},
      {All, "1:0:0", 2, Told, "2", false, false, "-"},
      {All, "1:0:0", 2, Remove, "2", false, false, "-"},
      {All, "1:0:0", 2, Remove, nullptr, false, false, "treeStoreRemove"},
      {All, "1:0:0", 1, Write, "2", true, false, "treeStoreSetValue"},
      {All, "1:0:0", 1, Remove, "2:0", true, false, "treeStoreRemove"},
      {All, "1:0:0", 1, WriteSortedBy, "2", false, true, "treeStoreSetValue"},
      {All, "1:0:0", 1, Remove, "2", true, true, "treeStoreRemove"},
      {All, "1:0:0", 2, WriteSortedBy, "2", true, true, "-"},
      {Row, "1:0:0", 1, Write, "0", false, false, "treeStoreSetValue"},
      {Row, "1:0:0", 1, Remove, "0:0", false, false, "treeStoreRemove"},
      {Row, "1:0:0", 1, Remove, "1:0", false, false, "-"},
      {Row, "1:0:0", 1, Insert, "0", false, false, "-"},
      {Row, "1:0:0", 2, Write, "2", false, false, "-"},
      {Row, "1:0:0", 1, Write, "2", true, true, "treeStoreSetValue"},
      {ChildRow, "1:0:0", 1, Write, "2", false, false, "treeStoreSetValue"},
      {ChildRow, "1:0:0", 1, Remove, "2", false, false, "treeStoreRemove"},
      {ChildRow, "1:0:0", 2, Write, "2", false, false, "-"},
      {All, "1", 1, Write, "2", false, false, "not asked"},
      {Row, "1", 1, Write, "2", false, false, "not asked"},
      {Row, "2:0", 1, Write, "2", false, false, "not asked"},
      {FromExpanded, "1:0:0", 1, Write, "2", false, false, "treeStoreSetValue"},
      {FromExpanded, "1:0:0", 2, Write, "2", false, false, "-"},
      {ExpandAll, "1:0:0", 1, Write, "2", true, false, "not asked"},
      {AfterAll, "1:0:0", 3, Write, "2", true, false, "-"},
      {AfterAll, "1:0:0", 3, Remove, "2", true, false, "-"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.emplace_back(c.refused);
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return CollapsingProgram(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

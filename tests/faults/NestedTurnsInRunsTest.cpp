// A handler or a function of the program that lets the interface breathe
// (it handles the events pending, or runs a nested main loop, a dialog's)
// from inside one of GTK's runs the library judges runs whatever the main
// context and the user do meanwhile inside that run: an idle or a timer
// writing a cell, another run of the same kind on the same receiver, the
// view's own collapse of a row for the user's key, another signal of the
// same store or view whose handler writes a cell. None of it ends the run
// it is nested in, nor moves it onto other rows: GTK goes on with its run
// once the handler returns, as it would without the turn. The census holds
// each kind of run but the tree views' expansions (NestedTurnsTest.cpp): a
// store's row signals heard before a listener that breaks, the four walks
// that call a function of the program, and the functions given to GTK. The
// change each run refuses without a turn is refused after one, the change
// it takes taken: C does the same under valgrind with each turn as with
// none, but for one turn that changes what the view holds. The cases run
// some tens to a child, which starts GTK on a display connection of its
// own (the censuses' batched runs).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/ShownSized.hpp"
#include "BatchedCases.hpp"
#include "DrawnAtOnce.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "TreeRows.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Kind {
  RowDeleted,
  RowInserted,
  RowChanged,
  ModelForeach,
  SelectedForeach,
  IconSelectedForeach,
  MapExpandedRows,
  CellData,
  Select,
  Visible,
  Sort,
};

const char* nameOf(Kind run) {
  static const char* const names[] = {
      "a \"row-deleted\" handler before an icon view",
      "a \"row-inserted\" handler before a tree view",
      "a \"row-changed\" handler before an entry's completion",
      "treeModelForeach's function",
      "treeSelectionSelectedForeach's function",
      "iconViewSelectedForeach's function",
      "treeViewMapExpandedRows's function",
      "a column's cell data function while the view is drawn",
      "a selection's select function under treeSelectionSelectAll",
      "a filter's visible function under a refilter",
      "a sort function under a sort of all rows",
  };
  return names[static_cast<int>(run)];
}

// What the turn runs: nothing pending, an idle or a timer writing a cell,
// another run of the same kind on the same receiver, the user's key moving
// the view's cursor ("cursor-changed" writing a cell), an idle's write whose
// "row-changed" handler writes another cell, the user's key collapsing the
// cursor row (GTK's own run of the view, its "row-collapsed" writing a
// cell); or, in place of the events pending handled, a nested main loop
// (gtkMain's, a dialog's run) in which an idle writes a cell and ends it.
enum class Turned { Nothing, Idle, Timer, SameKind, ViewSignal, StoreSignal, OwnCollapse, NestedMain, DialogRun };

const char* nameOf(Turned turned) {
  static const char* const names[] = {"no turn",
                                      "an idle writing a cell",
                                      "a timer writing a cell",
                                      "another run of the same kind on the same receiver",
                                      "the cursor moved, \"cursor-changed\" writing a cell",
                                      "an idle's write, \"row-changed\" writing another cell",
                                      "the user's \"-\" on \"1\", \"row-collapsed\" writing a cell",
                                      "a nested Gtk::main(), an idle writing a cell and quitting it",
                                      "a dialog's run, an idle writing a cell and answering it"};
  return names[static_cast<int>(turned)];
}

struct Case {
  Kind run;
  Turned turned;
  bool breaking;  // the change GTK breaks on without a turn, or the one it takes
};

std::string nameOf(const Case& c) {
  return std::string(nameOf(c.run)) + ", " + nameOf(c.turned) + ", then " +
         (c.breaking ? "the change it refuses" : "the change it takes");
}

bool walksATree(Kind run) {
  return run == Kind::ModelForeach || run == Kind::SelectedForeach || run == Kind::MapExpandedRows;
}
bool showsIcons(Kind run) { return run == Kind::RowDeleted || run == Kind::IconSelectedForeach; }

// The turns each run meets: another run of the same kind on the same
// receiver, by the user's key where GTK has one (a select of all rows,
// Ctrl+A), else by an idle of the program's (the same walk, the view drawn
// again, the store sorted the other way, the filter refiltered, a row put
// in first). The idle's write nests a "row-changed" in "row-changed"; a
// removal nested in "row-deleted" before the icon view breaks GTK as the
// turn draws the view, in C alike, whatever the handler does next (as the
// guide's table of "row-deleted" says of a sort model). The cursor is a
// tree view's.
std::vector<Turned> turnsOf(Kind run) {
  std::vector<Turned> turns{Turned::Nothing, Turned::Idle, Turned::Timer};
  if (run != Kind::RowDeleted && run != Kind::RowChanged) {
    turns.push_back(Turned::SameKind);
  }
  if (!showsIcons(run)) turns.push_back(Turned::ViewSignal);
  turns.push_back(Turned::StoreSignal);
  if (walksATree(run)) turns.push_back(Turned::OwnCollapse);
  turns.push_back(Turned::NestedMain);
  turns.push_back(Turned::DialogRun);
  return turns;
}

void turnLoop() {
  while (Gtk::eventsPending()) Gtk::mainIteration();
}

// The program: a tree store of text rows in two columns (six top-level
// rows, or for a walk of a tree "0" with "0:0" (with "0:0:0") and "0:1",
// "1" with "1:0" (with "1:0:0"), and "2"), shown in a window by the widget
// the run is of, which has the focus; the run started, the turn and then
// the change made at the run's row.
class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    if (walksATree(c.run)) {
      const Gtk::TreeIter first = add(std::nullopt, "0");
      add(add(first, "0:0"), "0:0:0");
      add(first, "0:1");
      add(add(add(std::nullopt, "1"), "1:0"), "1:0:0");
      add(std::nullopt, "2");
    } else {
      // A sort meets its rows the other way round.
      for (int i = 0; i < 6; ++i) add(std::nullopt, "r" + std::to_string(c.run == Kind::Sort ? 5 - i : i));
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    // A store's handler is connected before the listener it runs ahead of.
    connectStoreRun();
    build();
    if (entry_ != nullptr) {
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(box), entry_);
      gtk_container_add(GTK_CONTAINER(box), widget_);
      gtk_container_add(GTK_CONTAINER(window_), box);
    } else {
      gtk_container_add(GTK_CONTAINER(window_), widget_);
    }
    g_object_unref(widget_);
    LumoTest::shownSized(window_, widget_);
    if (GTK_IS_TREE_VIEW(widget_)) {
      Gtk::treeViewSetCursor(view(), pathOf("1"), std::nullopt, false);
      Gtk::onTreeViewCursorChanged(view(), [this] {
        if (inTurn_) write(rowAt(store_, "0"), "cursor");
      });
      Gtk::afterTreeViewRowCollapsed(view(), [this](auto&&...) {
        if (inTurn_) write(rowAt(store_, "0"), "collapsed");
      });
    }
    gtk_widget_grab_focus(widget_);
    focusIn(window_);
    turnLoop();
    Gtk::afterTreeModelRowChanged(store_, [this](const Gtk::TreePath& path, const Gtk::TreeIter&) {
      if (c_.turned != Turned::StoreSignal || !inTurn_ || echoed_) return;
      echoed_ = true;
      write(rowAt(store_, Gtk::treePathToString(path).c_str()), "echo");
    });
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    turnLoop();
  }

  // What the library refused ("-": nothing), and what the turn left
  // undone; the store used on as a program goes on.
  std::string run() {
    armed_ = true;
    try {
      trigger();
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
    armed_ = false;
    turnLoop();
    add(std::nullopt, "later");
    redraw();
    turnLoop();
    if (!done_) return "the run's row not reached";
    if (c_.turned != Turned::Nothing && c_.turned != Turned::SameKind && !written_) {
      return refused_ + ", the turn wrote nothing";
    }
    if (c_.turned == Turned::StoreSignal && !echoed_) return refused_ + ", no \"row-changed\" wrote in the turn";
    if (c_.turned == Turned::SameKind && !nested_) return refused_ + ", the turn ran no run of the kind";
    if (!nestedRefused_.empty()) return refused_ + ", the nested run refused " + nestedRefused_;
    return refused_;
  }

 private:
  Gtk::TreeView view() const { return wrapped<Gtk::TreeView>(widget_); }

  template <class W>
  static W wrapped(void* object) {
    return lb::wrapObject<W>(static_cast<typename W::CType*>(g_object_ref(object)));
  }

  Gtk::TreeIter add(const std::optional<Gtk::TreeIter>& parent, const std::string& text) const {
    return Gtk::treeStoreInsertWithValues(store_, parent, -1, {0}, {lb::toGValue(text)});
  }

  // A cell GTK reads nothing by (no sort, no filter, no view): its write
  // is taken inside every run.
  void write(const Gtk::TreeIter& row, const std::string& text) {
    Gtk::treeStoreSetValue(store_, row, 1, lb::toGValue(text));
    written_ = true;
  }

  void connectStoreRun() {
    switch (c_.run) {
      case Kind::RowDeleted:
        Gtk::onTreeModelRowDeleted(store_, [this](const Gtk::TreePath&) {
          if (armed_) at();
        });
        return;
      case Kind::RowInserted:
        Gtk::onTreeModelRowInserted(store_, [this](const Gtk::TreePath&, const Gtk::TreeIter&) {
          if (armed_) at();
        });
        return;
      case Kind::RowChanged:
        Gtk::onTreeModelRowChanged(store_, [this](const Gtk::TreePath&, const Gtk::TreeIter&) {
          if (armed_) at();
        });
        return;
      default: return;
    }
  }

  void build() {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    switch (c_.run) {
      case Kind::RowDeleted:
      case Kind::IconSelectedForeach: {
        const Gtk::IconView icons = Gtk::iconViewNewWithModel(store_);
        Gtk::iconViewSetTextColumn(icons, 0);
        Gtk::iconViewSetSelectionMode(icons, Gtk::SelectionModeMultiple);
        widget_ = GTK_WIDGET(g_object_ref(cOf(icons)));
        break;
      }
      case Kind::RowChanged: {
        // The entry's completion filters the store by the program's
        // function, which reads each row it is told of.
        entry_ = gtk_entry_new();
        GtkEntryCompletion* completion = gtk_entry_completion_new();
        gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(cOf(store_)));
        gtk_entry_completion_set_text_column(completion, 0);
        gtk_entry_completion_set_minimum_key_length(completion, 0);
        gtk_entry_set_completion(GTK_ENTRY(entry_), completion);
        g_object_unref(completion);
        gtk_entry_completion_complete(completion);
        widget_ = textView(store_);
        break;
      }
      case Kind::CellData: {
        const Gtk::TreeView shown = Gtk::treeViewNewWithModel(store_);
        const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
        Gtk::treeViewColumnPackStart(column, text, true);
        Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
        Gtk::treeViewColumnSetCellDataFunc(column, text, [this](auto&&, auto&&, const Gtk::TreeModel&,
                                                                const Gtk::TreeIter& row) { atIfThird(row); });
        Gtk::treeViewAppendColumn(shown, column);
        widget_ = GTK_WIDGET(g_object_ref(cOf(shown)));
        break;
      }
      case Kind::Visible: {
        const Gtk::TreeModelFilter filter =
            lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store_, std::nullopt));
        Gtk::treeModelFilterSetVisibleFunc(filter, [this](const Gtk::TreeModel&, const Gtk::TreeIter& row) {
          atIfThird(row);
          return true;
        });
        filter_ = filter;
        widget_ = textView(filter);
        break;
      }
      case Kind::Sort:
        Gtk::treeSortableSetSortFunc(store_, 0, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& a,
                                                       const Gtk::TreeIter& b) {
          const std::string x = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, a, 0));
          const std::string y = lb::fromGValue<std::string>(Gtk::treeModelGetValue(m, b, 0));
          if (armed_) at();
          return x < y ? -1 : y < x ? 1 : 0;
        });
        widget_ = textView(store_);
        break;
      default: widget_ = textView(store_); break;
    }
    if (c_.run == Kind::Select || c_.run == Kind::SelectedForeach) {
      const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view());
      Gtk::treeSelectionSetMode(selection, Gtk::SelectionModeMultiple);
      if (c_.run == Kind::Select) {
        Gtk::treeSelectionSetSelectFunction(selection, [this](auto&&, const Gtk::TreeModel& m, const Gtk::TreePath& path,
                                                              bool) {
          if (inTurn_) nested_ = true;
          if (const auto [found, row] = Gtk::treeModelGetIter(m, path); found) atIfThird(row);
          return true;
        });
      }
    }
    if (walksATree(c_.run)) Gtk::treeViewExpandAll(view());
    g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  }

  static GtkWidget* textView(const Gtk::TreeModel& model) {
    const Gtk::TreeView view = Gtk::treeViewNewWithModel(model);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view)), -1, "text", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    return GTK_WIDGET(g_object_ref(cOf(view)));
  }

  // GTK's run, started by the program.
  void trigger() {
    switch (c_.run) {
      case Kind::RowDeleted: Gtk::treeStoreRemove(store_, rowAt(store_, "3")); return;
      case Kind::RowInserted: add(std::nullopt, "new"); return;
      case Kind::RowChanged: Gtk::treeStoreSetValue(store_, rowAt(store_, "0"), 0, lb::toGValue(std::string("told")));
        return;
      case Kind::ModelForeach:
        Gtk::treeModelForeach(store_, [this](const Gtk::TreeModel&, const Gtk::TreePath& path, const Gtk::TreeIter&) {
          if (Gtk::treePathToString(path) == "0:0") at();
          return false;
        });
        return;
      case Kind::SelectedForeach: {
        const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view());
        Gtk::treeSelectionSelectAll(selection);
        Gtk::treeSelectionSelectedForeach(selection, [this](const Gtk::TreeModel&, const Gtk::TreePath& path,
                                                            const Gtk::TreeIter&) {
          if (Gtk::treePathToString(path) == "0:0:0") at();
        });
        return;
      }
      case Kind::IconSelectedForeach: {
        const Gtk::IconView icons = wrapped<Gtk::IconView>(widget_);
        Gtk::iconViewSelectAll(icons);
        Gtk::iconViewSelectedForeach(icons, [this](const Gtk::IconView&, const Gtk::TreePath& path) {
          if (Gtk::treePathToString(path) == "2") at();
        });
        return;
      }
      case Kind::MapExpandedRows:
        Gtk::treeViewMapExpandedRows(view(), [this](const Gtk::TreeView&, const Gtk::TreePath& path) {
          if (Gtk::treePathToString(path) == "0") at();
        });
        return;
      // Every row measured again, as the view lays out its rows on the
      // frame clock's turn.
      case Kind::CellData:
        gtk_tree_view_columns_autosize(GTK_TREE_VIEW(widget_));
        redraw();
        turnLoop();
        return;
      case Kind::Select: Gtk::treeSelectionSelectAll(Gtk::treeViewGetSelection(view())); return;
      case Kind::Visible: Gtk::treeModelFilterRefilter(*filter_); return;
      case Kind::Sort: Gtk::treeSortableSetSortColumnId(store_, 0, Gtk::SortTypeAscending); return;
    }
  }

  void redraw() { measureAndDraw(widget_); }

  void atIfThird(const Gtk::TreeIter& row) {
    if (!armed_ || done_) return;
    const Gtk::TreePath path = Gtk::treeModelGetPath(store_, row);
    if (Gtk::treePathToString(path) == "2") at();
  }

  // At the run's row: the turn, then the change, once.
  void at() {
    if (done_) return;
    done_ = true;
    turn();
    try {
      change();
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
  }

  void turn() {
    inTurn_ = true;
    const auto writeFirst = [](gpointer data) -> gboolean {
      auto* program = static_cast<Program*>(data);
      program->write(rowAt(program->store_, "0"), "later");
      return G_SOURCE_REMOVE;
    };
    switch (c_.turned) {
      case Turned::Nothing: break;
      case Turned::Idle:
      case Turned::StoreSignal: g_idle_add(writeFirst, this); break;
      case Turned::Timer:
        g_timeout_add(0, writeFirst, this);
        // Due at once: the turn dispatches it.
        while (!g_main_context_pending(nullptr)) g_usleep(1000);
        break;
      case Turned::SameKind:
        if (c_.run == Kind::Select) {
          queueUserKey(window_, GDK_KEY_a, GDK_CONTROL_MASK);
        } else {
          g_idle_add(
              [](gpointer data) -> gboolean {
                static_cast<Program*>(data)->runAgain();
                return G_SOURCE_REMOVE;
              },
              this);
        }
        break;
      case Turned::ViewSignal: queueUserKey(window_, GDK_KEY_Up); break;
      case Turned::OwnCollapse: queueUserKey(window_, GDK_KEY_KP_Subtract); break;
      case Turned::NestedMain:
        g_idle_add(
            [](gpointer data) -> gboolean {
              auto* program = static_cast<Program*>(data);
              program->write(rowAt(program->store_, "0"), "later");
              Gtk::mainQuit();
              return G_SOURCE_REMOVE;
            },
            this);
        Gtk::main();
        inTurn_ = false;
        return;
      case Turned::DialogRun: {
        const Gtk::Dialog dialog = Gtk::dialogNew();
        gtk_window_set_transient_for(GTK_WINDOW(cOf(dialog)), GTK_WINDOW(window_));
        dialog_ = cOf(dialog);
        g_idle_add(
            [](gpointer data) -> gboolean {
              auto* program = static_cast<Program*>(data);
              program->write(rowAt(program->store_, "0"), "later");
              gtk_dialog_response(GTK_DIALOG(program->dialog_), GTK_RESPONSE_OK);
              return G_SOURCE_REMOVE;
            },
            this);
        Gtk::dialogRun(dialog);
        Gtk::widgetDestroy(dialog);
        inTurn_ = false;
        return;
      }
    }
    turnLoop();
    inTurn_ = false;
  }

  // Another run of the case's kind on the same receiver, nested in the
  // case's own: its function writes a cell once.
  void runAgain() {
    nested_ = true;
    bool once = false;
    const auto writeOnce = [&] {
      if (!std::exchange(once, true)) write(rowAt(store_, "0"), "again");
    };
    try {
      switch (c_.run) {
        case Kind::ModelForeach:
          Gtk::treeModelForeach(store_, [&](auto&&, auto&&, auto&&) {
            writeOnce();
            return false;
          });
          return;
        case Kind::SelectedForeach:
          Gtk::treeSelectionSelectedForeach(Gtk::treeViewGetSelection(view()), [&](auto&&...) { writeOnce(); });
          return;
        case Kind::IconSelectedForeach:
          Gtk::iconViewSelectedForeach(wrapped<Gtk::IconView>(widget_), [&](auto&&...) { writeOnce(); });
          return;
        case Kind::MapExpandedRows: Gtk::treeViewMapExpandedRows(view(), [&](auto&&...) { writeOnce(); }); return;
        case Kind::CellData: redraw(); return;
        case Kind::Sort: Gtk::treeSortableSetSortColumnId(store_, 0, Gtk::SortTypeDescending); return;
        case Kind::Visible: Gtk::treeModelFilterRefilter(*filter_); return;
        case Kind::RowInserted:
          Gtk::treeStoreInsertWithValues(store_, std::nullopt, 0, {0}, {lb::toGValue(std::string("first"))});
          return;
        default: return;
      }
    } catch (const lb::Error& e) {
      nestedRefused_ = e.operation();
    }
  }

  // The change: the one the run refuses without a turn (C breaks on it), or
  // the one it takes.
  void change() {
    const auto remove = [this](const char* path) { Gtk::treeStoreRemove(store_, rowAt(store_, path)); };
    switch (c_.run) {
      // The icon view has yet to hear of the removal of "3": a swap puts
      // its items out of the store's order; a write of a row it holds is
      // taken.
      case Kind::RowDeleted:
        if (c_.breaking) Gtk::treeStoreSwap(store_, rowAt(store_, "0"), rowAt(store_, "4"));
        else write(rowAt(store_, "0"), "set");
        return;
      // The view has yet to hear of the new last row: a removal leaves it
      // told of the new row past those it holds; a write is taken.
      case Kind::RowInserted:
        if (c_.breaking) remove("1");
        else write(rowAt(store_, "0"), "set");
        return;
      // The completion has yet to be told of the row changed, by GLib's
      // iterator of it: the row removed (by another), its filter reads it
      // freed; another row's removal is taken.
      case Kind::RowChanged:
        remove(c_.breaking ? "0" : "5");
        return;
      // The walk at "0:0" going on: GTK reads its row's children and next
      // once the function returns: removed, the walk is refused as it
      // returns; a row of another branch is taken.
      case Kind::ModelForeach: remove(c_.breaking ? "0:0" : "1"); return;
      // The walk at "0:0:0" goes on through its parent's node: collapsed,
      // it is freed; another branch's row removed is taken.
      case Kind::SelectedForeach:
        if (c_.breaking) Gtk::treeViewCollapseRow(view(), pathOf("0:0"));
        else remove("1:0:0");
        return;
      // The walk's item and the one GTK reads next: its row removed frees
      // it; another row's is taken.
      case Kind::IconSelectedForeach: remove(c_.breaking ? "2" : "0"); return;
      // The walk at "0" goes on to its children: removed, its node is
      // freed; all collapsed leaves it none to go to.
      case Kind::MapExpandedRows:
        if (c_.breaking) remove("0");
        else Gtk::treeViewCollapseAll(view());
        return;
      // A function of the row "2": its removal frees what GTK reads once
      // it returns; another row's is taken.
      case Kind::CellData:
      case Kind::Select:
      case Kind::Visible: remove(c_.breaking ? "2" : "0"); return;
      // A sort compares every row: any removed breaks it; a write of a
      // cell it does not read is taken.
      case Kind::Sort:
        if (c_.breaking) remove("2");
        else write(rowAt(store_, "2"), "set");
        return;
    }
  }

  Case c_;
  Gtk::TreeStore store_ = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  std::optional<Gtk::TreeModelFilter> filter_;
  GtkWidget* window_ = nullptr;
  GtkWidget* widget_ = nullptr;
  GtkWidget* entry_ = nullptr;
  void* dialog_ = nullptr;
  bool armed_ = false, done_ = false, inTurn_ = false, written_ = false, echoed_ = false, nested_ = false;
  std::string refused_ = "-", nestedRefused_;
};

// What each run refuses of its breaking change without a turn.
std::string refusalOf(Kind run) {
  switch (run) {
    case Kind::RowDeleted: return "treeStoreSwap";
    case Kind::SelectedForeach: return "treeViewCollapseRow";
    case Kind::ModelForeach: return "treeModelForeach";
    default: return "treeStoreRemove";
  }
}

}  // namespace

// The census: each kind of run, with each turn it meets, then the change
// it refuses or the one it takes. Each outcome is the run's without a turn,
// as in C, but where the turn changes what GTK holds as C shows (a row put
// in first inside "row-inserted"). Before, the user's collapse inside
// treeViewMapExpandedRows's function was taken for a signal of the walk,
// which it moved onto the collapsed row: the removal of the row the walk
// goes on to read was taken.
TEST(NestedTurnsInRuns, ARunIsJudgedAfterTheMainLoopItsHandlerTurnedAsWithoutIt) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Kind run : {Kind::RowDeleted, Kind::RowInserted, Kind::RowChanged, Kind::ModelForeach, Kind::SelectedForeach,
                        Kind::IconSelectedForeach, Kind::MapExpandedRows, Kind::CellData, Kind::Select, Kind::Visible,
                        Kind::Sort}) {
    for (const Turned turned : turnsOf(run)) {
      for (const bool breaking : {true, false}) {
        cases.push_back({run, turned, breaking});
        // A row put in first inside "row-inserted", which the view hears at
        // once, has it hold the rows the removal leaves it, the new row
        // then told at their end: C takes the removal after that turn.
        const bool heardFirst = run == Kind::RowInserted && turned == Turned::SameKind;
        expected.push_back(breaking && !heardFirst ? refusalOf(run) : "-");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

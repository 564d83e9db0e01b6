// Another model (or none) given from a column's cell data function as the
// library sets a tree view's cursor, at each call GTK makes of the function
// there. A list of five rows in three editable columns, each column's
// cells' data the program's function; one column's function makes the
// change, at the first of its calls inside the setting or at its last (the
// edit's own, where an edit starts), counted in a run of the same case that
// changes nothing.
//
// GTK calls a column's function three ways as it sets the cursor on a cell
// and starts its edit: the view's accessible updates the cells of the old
// and the new focus column as the cursor moves (once the accessible is
// there: a window with the focus, a row written); it sizes the row where it
// is not (every visible column, in order: a row just put in or written);
// and it sets the focus column's cells for the edit. C under valgrind reads
// freed memory after a change at the first two, and is clean at the third
// when the new model has a row at the cursor's path (with none, GTK prints
// its critical). Another column's function, or any where no edit starts,
// is the accessible's or the sizing's: refused. The focus column's, as an
// edit starts, nothing the library reads tells from theirs (the sizing runs
// as the view's own record of its rows says, the accessible as its own):
// taken, as C takes it, and where C breaks next the case ends there.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "UserInput.hpp"
#include "ViewModelChanges.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using BatchedCases::takenBeforeBreak;
using ViewModelChanges::giveModel;
using ViewModelChanges::listOf;

namespace {

enum class Window { Unfocused, Focused };
enum class Row { Sized, PutIn, Written };
enum class Call { First, Last };
enum class Entry { EditOnCell, Cursor };
enum class Given { None, Other };

enum class Setter { Column, Layout };  // treeViewColumnSetCellDataFunc, cellLayoutSetCellDataFunc

struct Shape {
  Window window;
  Row row;
  int focusColumn;
  int functionColumn;  // whose function makes the change
  Call call;
  Entry entry;
  int callsInC;  // of the function inside the setting, as C made them
  Setter setter = Setter::Column;
};

struct Case {
  Shape shape;
  Given given;
  bool breaksNext;  // in C, once the change is made
};


std::string nameOf(const Case& c) {
  static const char* const rows[] = {"a row sized", "a row just put in", "a row just written"};
  const Shape& s = c.shape;
  const char* entry = s.entry == Entry::EditOnCell ? "treeViewSetCursorOnCell starting an edit" : "treeViewSetCursor";
  return std::string(c.given == Given::None ? "no model" : "another model") + " given from column " +
         std::to_string(s.functionColumn) + "'s function" +
         (s.setter == Setter::Layout ? " (set as its cell layout's)" : "") + " at its " + (s.call == Call::First ? "first" : "last") +
         " call under " + entry +
         " on column " + std::to_string(s.focusColumn) + " and " + rows[static_cast<int>(s.row)] + ", in a window " +
         (s.window == Window::Focused ? "with" : "without") + " the focus";
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class Program {
 public:
  // `changeAt`: the call of the function inside the setting that makes
  // the change (0: none).
  Program(const Case& c, int changeAt)
      : c_(c), changeAt_(changeAt), store_(listOf(5)), view_(Gtk::treeViewNewWithModel(store_)) {
    for (int i = 0; i < 3; ++i) {
      const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
      g_object_set(cOf(text), "editable", TRUE, nullptr);
      columns_[i] = Gtk::treeViewColumnNew();
      Gtk::treeViewColumnPackStart(*columns_[i], text, true);
      const auto setCells = [this, i](const Gtk::CellRenderer& cell) {
        g_object_set(cOf(cell), "text", "row", nullptr);
        if (i == c_.shape.functionColumn) called();
      };
      if (c.shape.setter == Setter::Layout) {
        Gtk::cellLayoutSetCellDataFunc(*columns_[i], text,
                                       [setCells](const Gtk::CellLayout&, const Gtk::CellRenderer& cell,
                                                  const Gtk::TreeModel&, const Gtk::TreeIter&) { setCells(cell); });
      } else {
        Gtk::treeViewColumnSetCellDataFunc(*columns_[i], text,
                                           [setCells](const Gtk::TreeViewColumn&, const Gtk::CellRenderer& cell,
                                                      const Gtk::TreeModel&, const Gtk::TreeIter&) { setCells(cell); });
      }
      Gtk::treeViewAppendColumn(view_, *columns_[i]);
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(cOf(view_)));
    gtk_container_add(GTK_CONTAINER(window_), scrolled);
  }
  ~Program() {
    gtk_widget_destroy(window_);
    turn();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The calls of the function inside the setting, and what the library
  // refused at the change ("-": nothing).
  struct Report {
    int calls = 0;
    std::string refused = "-";
    bool focusAsAsked = false;
  };

  Report run() {
    const Shape& s = c_.shape;
    gtk_widget_show_all(window_);
    turn();
    if (s.window == Window::Focused) {
      gtk_window_present(GTK_WINDOW(window_));
      turn();
      focusIn(window_);
      gtk_widget_grab_focus(GTK_WIDGET(cOf(view_)));
    }
    turn();
    const Gtk::TreePath path = Gtk::treePathNewFromString(s.row == Row::PutIn ? "5" : "2");
    if (s.row == Row::PutIn) Gtk::listStoreInsertWithValuesv(store_, -1, {0}, {lb::toGValue(std::string("new"))});
    if (s.row == Row::Written) {
      const auto [found, row] = Gtk::treeModelGetIter(store_, path);
      Gtk::listStoreSet(store_, row, {0}, {lb::toGValue(std::string("written"))});
    }
    report_.focusAsAsked =
        (gtk_window_has_toplevel_focus(GTK_WINDOW(window_)) != FALSE) == (s.window == Window::Focused);
    armed_ = true;
    if (s.entry == Entry::EditOnCell) {
      Gtk::treeViewSetCursorOnCell(view_, path, *columns_[s.focusColumn], std::nullopt, true);
    } else {
      Gtk::treeViewSetCursor(view_, path, *columns_[s.focusColumn], false);
    }
    armed_ = false;
    turn();
    userKey(window_, GDK_KEY_Escape, GdkModifierType(0));
    turn();
    return report_;
  }

 private:
  void called() {
    if (!armed_) return;
    if (++report_.calls != changeAt_) return;
    // Another model has a row at every path the cursor is set to.
    const std::optional<Gtk::TreeModel> given =
        c_.given == Given::None ? std::nullopt : std::optional(Gtk::TreeModel(listOf(10)));
    report_.refused = giveModel(view_, given, c_.breaksNext);
  }

  Case c_;
  int changeAt_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  std::array<std::optional<Gtk::TreeViewColumn>, 3> columns_;
  GtkWidget* window_ = nullptr;
  bool armed_ = false;
  Report report_;
};

// What the library refused in a case, the change made at the call the case
// names ("(not entered)": GTK makes no such call there).
std::string verdict(const Case& c) {
  const Program::Report counted = Program(c, 0).run();
  if (!counted.focusAsAsked) return "(the window's focus not as the case asks)";
  if (counted.calls != c.shape.callsInC) {
    return "(GTK called the function " + std::to_string(counted.calls) + " times, in C " +
           std::to_string(c.shape.callsInC) + ")";
  }
  if (counted.calls == 0) return "(not entered)";
  return Program(c, c.shape.call == Call::First ? 1 : counted.calls).run().refused;
}

// A row of the table: a shape, what C did in it with no model and with
// another, in the order of Given ('B' broke: a crash, or reads of freed
// memory under valgrind; 'c' GTK printed its critical; '.' clean; '-' GTK
// does not call the function there), and what the library does ('R'
// refuses, 'T' takes).
struct CensusRow {
  Shape shape;
  const char* inC;
  const char* library;
};

}  // namespace

TEST(CellDataModelAtCursor, AnotherModelIsJudgedByTheColumnWhoseCellsGtkSets) {
  using enum Window;
  using enum Row;
  using enum Call;
  using enum Entry;
  const std::vector<CensusRow> rows = {
      // The edit's own call alone, on a row sized in a window without the
      // focus: the first call is the edit's.
      {{Unfocused, Sized, 0, 0, First, EditOnCell, 1}, "c.", "TT"},
      {{Unfocused, Sized, 1, 1, First, EditOnCell, 1}, "c.", "TT"},
      {{Unfocused, Sized, 1, 0, First, EditOnCell, 0}, "--", "--"},
      {{Unfocused, Sized, 0, 0, First, Cursor, 0}, "--", "--"},
      // GTK sizes the row first: every column's function, then the edit's.
      {{Unfocused, PutIn, 0, 0, First, EditOnCell, 2}, "BB", "TT"},
      {{Unfocused, PutIn, 0, 0, Last, EditOnCell, 2}, "c.", "TT"},
      {{Unfocused, PutIn, 0, 2, First, EditOnCell, 1}, "BB", "RR"},
      {{Unfocused, PutIn, 1, 0, First, EditOnCell, 1}, "BB", "RR"},
      {{Unfocused, PutIn, 1, 1, Last, EditOnCell, 2}, "c.", "TT"},
      {{Unfocused, PutIn, 0, 0, First, EditOnCell, 2, Setter::Layout}, "BB", "TT"},
      {{Unfocused, PutIn, 1, 0, First, EditOnCell, 1, Setter::Layout}, "BB", "RR"},
      {{Unfocused, PutIn, 1, 1, Last, EditOnCell, 2, Setter::Layout}, "c.", "TT"},
      // A row written: the accessible's update, the sizing, the edit's.
      {{Unfocused, Written, 0, 0, First, EditOnCell, 3}, "BB", "TT"},
      {{Unfocused, Written, 0, 0, Last, EditOnCell, 3}, "c.", "TT"},
      {{Unfocused, Written, 1, 1, First, Cursor, 1}, "BB", "RR"},
      // A window with the focus: the accessible's update of the old focus
      // column and the new, then the edit's.
      {{Focused, Sized, 0, 0, First, EditOnCell, 2}, "BB", "TT"},
      {{Focused, Sized, 0, 0, Last, EditOnCell, 2}, "c.", "TT"},
      {{Focused, Sized, 1, 1, First, EditOnCell, 2}, "BB", "TT"},
      {{Focused, Sized, 1, 1, Last, EditOnCell, 2}, "c.", "TT"},
      {{Focused, Sized, 1, 0, First, EditOnCell, 1}, "BB", "RR"},
      {{Focused, Sized, 0, 0, First, Cursor, 1}, "BB", "RR"},
      {{Focused, PutIn, 1, 1, Last, EditOnCell, 3}, "c.", "TT"},
      {{Focused, PutIn, 1, 2, First, EditOnCell, 1}, "BB", "RR"},
      {{Focused, Written, 0, 0, Last, EditOnCell, 3}, "c.", "TT"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const CensusRow& row : rows) {
    for (const Given given : {Given::None, Given::Other}) {
      const char inC = row.inC[static_cast<int>(given)];
      const char library = row.library[static_cast<int>(given)];
      cases.push_back({row.shape, given, inC == 'B'});
      expected.push_back(library == '-'   ? "(not entered)"
                         : library == 'R' ? "treeViewSetModel"
                         : inC == 'B'     ? takenBeforeBreak
                                          : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, verdict, [](const Case& c) { return nameOf(c); });
}

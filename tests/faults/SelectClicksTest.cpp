// Another model (or none) given from a tree selection's select function at
// each question GTK asks it as the user's click selects a row: a plain
// click, one with the control key held (toggling the row) and one with
// shift held (extending the selection), in a single, browse and multiple
// selection, with nothing selected before (no anchor), another row
// selected, the row pressed, or an anchor left on a row the selection does
// not hold; the Down key moving the cursor beside them.
// A shown list of five rows with the window's focus, the third row pressed
// (the key moving the cursor from the second), the change made at the
// function's call the case names inside the click. Each case holds what its
// C twin did under valgrind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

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
using ViewModelChanges::giveModel;
using ViewModelChanges::listOf;

namespace {

enum class Entry { Click, ControlClick, ShiftClick, DownKey };
enum class Before { Nothing, OtherRow, PressedRow, UnselectedAnchor };
enum class Given { None, Empty, Rows };

struct Case {
  GtkSelectionMode mode;
  Entry entry;
  Before before;
  int call;  // the call of the select function inside the click that makes the change
  Given given;
};

std::string nameOf(const Case& c) {
  static const char* const entries[] = {"a click", "a click with control held", "a click with shift held",
                                        "the Down key"};
  static const char* const befores[] = {"nothing selected", "another row selected", "the row pressed selected",
                                        "an anchor on a row it does not hold"};
  static const char* const givens[] = {"no model", "an empty model", "another model with rows"};
  const char* mode = c.mode == GTK_SELECTION_SINGLE ? "single" : c.mode == GTK_SELECTION_BROWSE ? "browse" : "multiple";
  return std::string(givens[static_cast<int>(c.given)]) + " given at the select function's call " +
         std::to_string(c.call) + " under " + entries[static_cast<int>(c.entry)] + " in a " + mode +
         " selection with " + befores[static_cast<int>(c.before)];
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class Program {
 public:
  explicit Program(const Case& c)
      : c_(c), store_(listOf(5)), view_(Gtk::treeViewNewWithModel(store_)), column_(Gtk::treeViewColumnNew()) {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    Gtk::treeViewColumnPackStart(column_, text, true);
    Gtk::treeViewColumnAddAttribute(column_, text, "text", 0);
    Gtk::treeViewAppendColumn(view_, column_);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(cOf(view_))), c.mode);
    Gtk::treeSelectionSetSelectFunction(Gtk::treeViewGetSelection(view_),
                                        [this](const Gtk::TreeSelection&, const Gtk::TreeModel&, const Gtk::TreePath&,
                                               bool) {
                                          called();
                                          return true;
                                        });
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(cOf(view_)));
  }
  ~Program() {
    gtk_widget_destroy(window_);
    turn();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // What the library refused ("-": nothing; "(not entered)": GTK made no
  // such call).
  std::string run() {
    GtkTreeView* view = GTK_TREE_VIEW(cOf(view_));
    gtk_widget_show_all(window_);
    turn();
    focusIn(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view));
    turn();
    // The model given again: no anchor, no cursor, nothing selected.
    Gtk::treeViewSetModel(view_, std::nullopt);
    Gtk::treeViewSetModel(view_, Gtk::TreeModel(store_));
    const Gtk::TreePath pressed = Gtk::treePathNewFromString("2");
    const Gtk::TreePath other = Gtk::treePathNewFromString(c_.entry == Entry::DownKey ? "1" : "0");
    if (c_.before == Before::OtherRow) Gtk::treeViewSetCursor(view_, other, std::nullopt, false);
    if (c_.before == Before::PressedRow) Gtk::treeViewSetCursor(view_, pressed, std::nullopt, false);
    if (c_.before == Before::UnselectedAnchor) {
      // A multiple selection toggling its first row on and off, made single
      // (or browse): the anchor stays on the row, which it does not hold.
      GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
      gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
      gtk_tree_selection_select_path(selection, cOf(other));
      gtk_tree_selection_unselect_path(selection, cOf(other));
      gtk_tree_selection_set_mode(selection, c_.mode);
    }
    if (c_.before == Before::Nothing && c_.entry == Entry::DownKey) {
      Gtk::treeViewSetCursor(view_, other, std::nullopt, false);
      gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(view));
    }
    turn();
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(view, cOf(pressed), cOf(column_), &cell);
    const double x = cell.x + cell.width / 2.0, y = cell.y + cell.height / 2.0;
    const GdkModifierType state = c_.entry == Entry::ControlClick ? GDK_CONTROL_MASK
                                  : c_.entry == Entry::ShiftClick ? GDK_SHIFT_MASK
                                                                  : GdkModifierType(0);
    armed_ = true;
    if (c_.entry == Entry::DownKey) {
      userKey(window_, GDK_KEY_Down, GdkModifierType(0));
    } else {
      for (const GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        userPointer(view, type, x, y, state);
      }
    }
    armed_ = false;
    turn();
    return calls_ >= c_.call ? refused_ : "(not entered)";
  }

 private:
  void called() {
    if (!armed_ || ++calls_ != c_.call) return;
    refused_ = giveModel(view_,
                         c_.given == Given::None
                             ? std::nullopt
                             : std::optional(Gtk::TreeModel(listOf(c_.given == Given::Empty ? 0 : 10))),
                         false);
  }

  Case c_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  Gtk::TreeViewColumn column_;
  GtkWidget* window_ = nullptr;
  bool armed_ = false;
  int calls_ = 0;
  std::string refused_ = "-";
};

// A row of the table: for one shape, what C did at each call of the
// function, three marks a call in the order of Given: '.' clean, 'B' broke
// (GTK asserts, reads freed memory under valgrind), 'R' clean but refused by
// the library, which does not tell it from a call where C breaks.
struct Row {
  GtkSelectionMode mode;
  Entry entry;
  Before before;
  const char* calls;
};

}  // namespace

// A single or browse selection with an anchor asks leave for the row
// pressed before it marks anything: another model is taken there, and at
// every later question, or with no anchor, refused. A click with control
// held goes on from the cursor's node, which C reads where the new model
// has no row there; a multiple selection marks a node at each question.
// A press on the row a browse selection holds asks of it twice alike. An
// anchor on a row the selection does not hold is not seen: GTK asks leave
// once and lets go of it, which C takes, and the library refuses as where
// there is no anchor. The Down key's questions come in no press, and are
// refused as before.
TEST(SelectClicks, AnotherModelIsJudgedByTheQuestionTheClickAsks) {
  constexpr GtkSelectionMode single = GTK_SELECTION_SINGLE, browse = GTK_SELECTION_BROWSE,
                             multiple = GTK_SELECTION_MULTIPLE;
  using enum Entry;
  using enum Before;
  const std::vector<Row> rows = {
      {single, Click, Nothing, "BBB"},
      {single, Click, OtherRow, "...BBBBBB"},
      {single, ControlClick, Nothing, "BBB"},
      {single, ControlClick, OtherRow, "BBRBBBBBB"},
      {single, ControlClick, PressedRow, "BBB"},
      {single, ShiftClick, Nothing, "BBB"},
      {single, ShiftClick, OtherRow, "...BBBBBB"},
      {single, Click, UnselectedAnchor, "RRR"},
      {browse, Click, UnselectedAnchor, "RRR"},
      {single, DownKey, Nothing, "BBBBBB"},
      {single, DownKey, OtherRow, "BBBRRRBBBBBB"},
      {single, DownKey, PressedRow, "BBBRRRBBBBBB"},
      {browse, Click, Nothing, "BBB"},
      {browse, Click, OtherRow, "...BBBBBB"},
      {browse, Click, PressedRow, "RRRBBBBBB"},
      {browse, ControlClick, Nothing, "BBB"},
      {browse, ControlClick, OtherRow, "BBRBBBBBB"},
      {browse, ControlClick, PressedRow, "BBRBBBBBB"},
      {browse, ShiftClick, Nothing, "BBB"},
      {browse, ShiftClick, OtherRow, "...BBBBBB"},
      {browse, ShiftClick, PressedRow, "RRRBBBBBB"},
      {browse, DownKey, Nothing, "BBBBBB"},
      {browse, DownKey, OtherRow, "BBBRRRBBBBBB"},
      {browse, DownKey, PressedRow, "BBBRRRBBBBBB"},
      {multiple, Click, Nothing, "BBB"},
      {multiple, Click, OtherRow, "BBBBBB"},
      {multiple, Click, PressedRow, "BBBBBB"},
      {multiple, ControlClick, Nothing, "BBB"},
      {multiple, ControlClick, OtherRow, "BBB"},
      {multiple, ControlClick, PressedRow, "BBB"},
      {multiple, ShiftClick, Nothing, "BBB"},
      {multiple, ShiftClick, OtherRow, "BBBBBBBBBBBB"},
      {multiple, ShiftClick, PressedRow, "BBBBBB"},
      {multiple, DownKey, Nothing, "BBBBBB"},
      {multiple, DownKey, OtherRow, "BBBBBBBBB"},
      {multiple, DownKey, PressedRow, "BBBBBBBBB"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (int call = 1; row.calls[(call - 1) * 3] != '\0'; ++call) {
      for (const Given given : {Given::None, Given::Empty, Given::Rows}) {
        cases.push_back({row.mode, row.entry, row.before, call, given});
        expected.push_back(row.calls[(call - 1) * 3 + static_cast<int>(given)] == '.' ? "-" : "treeViewSetModel");
      }
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

// Another model (or none) given to a tree view from inside a function of
// rows GTK calls from its work, under each way GTK enters it: the library's
// setting of the cursor, starting an edit of a cell or not, a draw, a
// search typed by the user, and the user's click on a cell. A shown list
// of five rows with one editable column whose cells' data, row separators,
// search and selection are the program's functions, the first call of the
// function the case names once the view is set up making the change. Each
// case holds what its C twin did under valgrind: a change C breaks on is
// refused but where the library cannot tell it from one C takes, every
// other taken.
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
using BatchedCases::takenBeforeBreak;

namespace {

enum class Function { Cells, Separators, Search, Select };
enum class Entry {
  EditOnCell,     // treeViewSetCursorOnCell starting an edit of a row laid out
  EditByCursor,   // treeViewSetCursor starting an edit of a row laid out
  Cursor,         // treeViewSetCursor, no edit
  Draw,           // the view drawn
  Typed,          // the user types a letter: the view's search
  Clicked,        // the user clicks a cell twice: its edit
  EditNewRow,     // treeViewSetCursorOnCell on a row just put in
  EditWrittenRow, // on a row just written
  EditUnsized,    // on a row the view has yet to size (shown below the others once a frame has passed)
};
enum class Given { None, Other };


struct Case {
  Function function;
  Entry entry;
  Given given;
  bool breaksNext;  // in C, once the change is made
};

std::string nameOf(const Case& c) {
  static const char* const functions[] = {"the cells' data function", "the row separator function",
                                          "the search equal function", "the select function"};
  static const char* const entries[] = {"treeViewSetCursorOnCell starting an edit",
                                        "treeViewSetCursor starting an edit",
                                        "treeViewSetCursor",
                                        "a draw",
                                        "the user's search",
                                        "the user's click on a cell",
                                        "treeViewSetCursorOnCell on a row just put in",
                                        "treeViewSetCursorOnCell on a row just written",
                                        "treeViewSetCursorOnCell on a row not yet sized"};
  return std::string(c.given == Given::None ? "no model" : "another model") + " given from " +
         functions[static_cast<int>(c.function)] + " under " + entries[static_cast<int>(c.entry)];
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

Gtk::ListStore listOf(int rows) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < rows; ++i) {
    Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(i == 3 ? "apple" : "row"))});
  }
  return store;
}

class Program {
 public:
  explicit Program(const Case& c)
      : c_(c), store_(listOf(c.entry == Entry::EditUnsized ? 305 : 5)), view_(Gtk::treeViewNewWithModel(store_)),
        column_(Gtk::treeViewColumnNew()) {
    const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
    g_object_set(cOf(text), "editable", TRUE, nullptr);
    Gtk::treeViewColumnPackStart(column_, text, true);
    Gtk::treeViewColumnSetCellDataFunc(column_, text, [this](const Gtk::TreeViewColumn&, const Gtk::CellRenderer& cell,
                                                             const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
      gchar* value = nullptr;
      gtk_tree_model_get(GTK_TREE_MODEL(cOf(model)), const_cast<GtkTreeIter*>(cOf(row)), 0, &value, -1);
      g_object_set(cOf(cell), "text", value, nullptr);
      g_free(value);
      if (c_.function == Function::Cells) change();
    });
    Gtk::treeViewAppendColumn(view_, column_);
    Gtk::treeViewSetRowSeparatorFunc(view_, [this](const Gtk::TreeModel&, const Gtk::TreeIter&) {
      if (c_.function == Function::Separators) change();
      return false;
    });
    Gtk::treeViewSetSearchColumn(view_, 0);
    Gtk::treeViewSetSearchEqualFunc(view_, [this](const Gtk::TreeModel&, std::int32_t, const std::string&,
                                                  const Gtk::TreeIter&) {
      if (c_.function == Function::Search) change();
      return true;
    });
    Gtk::treeSelectionSetSelectFunction(Gtk::treeViewGetSelection(view_),
                                        [this](const Gtk::TreeSelection&, const Gtk::TreeModel&, const Gtk::TreePath&,
                                               bool) {
                                          if (c_.function == Function::Select) change();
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

  // What the library refused ("-": nothing; "(not entered)": GTK called
  // no such function there).
  std::string run() {
    GtkTreeView* view = GTK_TREE_VIEW(cOf(view_));
    gtk_widget_show_all(window_);
    focusIn(window_);
    if (c_.entry == Entry::EditUnsized) {
      // One frame: GTK sizes the rows shown, and the others from an idle
      // that has yet to run.
      GdkFrameClock* clock = gtk_widget_get_frame_clock(window_);
      bool painted = false;
      const gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
      while (!painted) g_main_context_iteration(nullptr, TRUE);
      g_signal_handler_disconnect(clock, id);
    } else {
      turn();
      gtk_widget_grab_focus(GTK_WIDGET(view));
      turn();
    }
    const char* at = c_.entry == Entry::EditUnsized ? "290" : c_.entry == Entry::EditNewRow ? "5" : "2";
    const Gtk::TreePath path = Gtk::treePathNewFromString(at);
    if (c_.entry == Entry::EditNewRow) Gtk::listStoreInsertWithValuesv(store_, -1, {0}, {lb::toGValue(std::string("new"))});
    if (c_.entry == Entry::EditWrittenRow) {
      const auto [found, row] = Gtk::treeModelGetIter(store_, path);
      Gtk::listStoreSet(store_, row, {0}, {lb::toGValue(std::string("written"))});
    }
    armed_ = true;
    switch (c_.entry) {
      case Entry::EditOnCell:
      case Entry::EditNewRow:
      case Entry::EditWrittenRow:
      case Entry::EditUnsized: Gtk::treeViewSetCursorOnCell(view_, path, column_, std::nullopt, true); break;
      case Entry::EditByCursor: Gtk::treeViewSetCursor(view_, path, column_, true); break;
      case Entry::Cursor: Gtk::treeViewSetCursor(view_, path, std::nullopt, false); break;
      case Entry::Draw:
        gtk_widget_queue_draw(GTK_WIDGET(view));
        gdk_window_process_all_updates();
        break;
      case Entry::Typed: userKey(window_, GDK_KEY_a, GdkModifierType(0)); break;
      case Entry::Clicked: {
        GdkRectangle cell;
        gtk_tree_view_get_cell_area(view, cOf(path), cOf(column_), &cell);
        for (int i = 0; i < 2; ++i) {
          for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            userPointer(view, type, cell.x + cell.width / 2.0, cell.y + cell.height / 2.0);
          }
        }
        break;
      }
    }
    // What the entry leaves GTK to do in the turn after it is part of it,
    // as in the C twin.
    turn();
    armed_ = false;
    userKey(window_, GDK_KEY_Escape, GdkModifierType(0));
    turn();
    return entered_ ? refused_ : "(not entered)";
  }

 private:
  void change() {
    if (!armed_ || entered_) return;
    entered_ = true;
    refused_ = ViewModelChanges::giveModel(
        view_, c_.given == Given::None ? std::nullopt : std::optional(Gtk::TreeModel(listOf(5))), c_.breaksNext);
  }

  Case c_;
  Gtk::ListStore store_;
  Gtk::TreeView view_;
  Gtk::TreeViewColumn column_;
  GtkWidget* window_ = nullptr;
  bool armed_ = false;
  bool entered_ = false;
  std::string refused_ = "-";
};

// A row of the table: for one function and entry, what C did with no
// model and with another, in the order of Given: 'B' broke (a crash, or
// reads of freed memory under valgrind), 'T' broke but taken, where the
// library cannot tell GTK's work from the work C takes, '.' clean, 'R'
// clean but refused by the library, which cannot tell GTK's work there
// from the work that breaks, '-' GTK does not call the function there.
struct Row {
  Function function;
  Entry entry;
  const char* broke;
};

}  // namespace

// Inside the library's setting of the cursor GTK reads nothing of the
// view's rows once the selection's leave or the separators are asked: the
// new model is taken there, as C takes it. The cells' data it sets as the
// cursor moves (the view's accessible's update, in a window with the
// focus, as here) or for the sizing of a row (put in, written, or not yet
// shown), it reads on from, as from a draw's, the search's and the user's
// click; the focus column's there, as an edit starts, the library does not
// tell from the edit's own setting of them, which C takes, and takes
// (CellDataModelAtCursorTest.cpp). The user's click
// on another row than the one selected has the selection ask leave for it
// before it marks anything, where the new model is taken too
// (SelectClicksTest.cpp).
TEST(ModelInsideFunctions, AnotherModelIsJudgedByTheWayGtkEnteredTheFunction) {
  using enum Function;
  using enum Entry;
  const std::vector<Row> rows = {
      {Cells, EditOnCell, "TT"},      {Cells, EditByCursor, "TT"},       {Cells, Draw, "BB"},
      {Cells, Clicked, "RR"},         {Cells, EditNewRow, "TT"},         {Cells, EditWrittenRow, "TT"},
      {Cells, EditUnsized, "TT"},     {Separators, EditOnCell, ".."},    {Separators, EditByCursor, ".."},
      {Separators, Cursor, ".."},     {Separators, Draw, "BB"},          {Separators, Clicked, "BB"},
      {Separators, EditNewRow, ".."}, {Separators, EditWrittenRow, ".."}, {Separators, EditUnsized, ".."},
      {Separators, Typed, "BB"},      {Search, Typed, "BB"},             {Select, EditOnCell, ".."},
      {Select, EditByCursor, ".."},   {Select, Cursor, ".."},            {Select, Clicked, ".."},
      {Select, Typed, "BB"},          {Select, EditNewRow, ".."},        {Select, EditWrittenRow, ".."},
      {Select, EditUnsized, ".."},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (const Given given : {Given::None, Given::Other}) {
      const char mark = row.broke[static_cast<int>(given)];
      cases.push_back({row.function, row.entry, given, mark == 'T'});
      expected.push_back(mark == '-' ? "(not entered)" : mark == '.' ? "-" : mark == 'T' ? takenBeforeBreak : "treeViewSetModel");
    }
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

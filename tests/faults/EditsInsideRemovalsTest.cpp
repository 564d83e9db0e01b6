// A new edit started from a text renderer's "editing-canceled" (or
// "edited") under each cause of the end of the edit before: a row of the
// store removed (the row edited, another, a parent shown open, a row below
// the top level), through the library or a C part, the store cleared, the
// view given another model, a row written (the row edited, another), the
// store sorted, a sorted store's row edited written to another place, the
// focus given to another widget, cleared from the window or the window's
// own lost, Escape, Enter, the editor's activate, the program's own
// "edited", a press on the view's rows (on a row's expander, on a cell of
// either column), a collapse leaving the row edited shown, the library's
// destruction of the view or the window. A tree store of four rows each
// with a child, the first shown open, or a list store of four rows, in a
// view of two editable text columns; a cell of the first column edited, and
// the handler of its renderer (writing the row edited first, or not)
// starting the edit of a row (removed, shown, below a row shown open, below
// a row shown closed, past the rows) in the same column, the other one or
// none, by treeViewSetCursorOnCell or treeViewSetCursor.
// Each case holds
// what its C twin did under valgrind: a start C breaks on is refused, every
// other taken, but those the library cannot tell (marked).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Cause {
  Remove,
  RemoveInC,
  Clear,
  NewModel,
  Escape,
  Focus,
  Enter,
  FocusCleared,     // the window's focus set to none
  WindowLeft,       // the window's own focus lost
  Activated,        // the editor activated (gtk_widget_activate)
  Emitted,          // the program's own "edited" on the renderer, the edit open
  CollapseOther,    // the library's collapse of row 0, shown open
  CollapseAll,      // the library's collapse of every row
  ViewDestroyed,    // the library's destruction of the view
  WindowDestroyed,  // the library's destruction of the window
  WriteEdited,      // the library's write of the row edited
  WriteOther,       // the library's write of the row at `at`
  Sort,             // the library's sort of the store by its column, from the last row to the first
  WriteSorted,      // the library's write of the row edited of a sorted store, which moves it first
  ExpanderPressed,  // a click on the expander of the row at `at` (left of its cells)
  CellPressed,      // a click on the first column's cell of the row at `at`
  OtherCellPressed, // a click on the other column's cell of the row at `at`
};
enum class Column { Same, Other, None };
enum class Start { OnCell, Cursor };

struct Case {
  bool list;
  Cause cause;
  const char* edited;
  const char* at;       // the row a removal takes out, a write or a click falls on
  const char* target;   // the row the new edit is started on
  Column column;
  Start start;
  bool writes = false;  // the handler writes the row edited before it starts the new edit
};

std::string nameOf(const Case& c) {
  static const char* const causes[] = {"the library's removal of ",
                                       "a C part's removal of ",
                                       "a clear",
                                       "another model",
                                       "Escape",
                                       "the focus lost",
                                       "Enter",
                                       "the window's focus cleared",
                                       "the window's focus lost",
                                       "the editor's activate",
                                       "the program's \"edited\"",
                                       "the collapse of row 0",
                                       "the collapse of all",
                                       "the view's destruction",
                                       "the window's destruction",
                                       "the write of the row edited",
                                       "the write of ",
                                       "the store's sort",
                                       "the write of the sorted store's row edited to its first place",
                                       "a click on the expander of ",
                                       "a click on the first column's cell of ",
                                       "a click on the other column's cell of "};
  static const char* const columns[] = {"the same column", "the other column", "no column"};
  const bool named = c.cause == Cause::Remove || c.cause == Cause::RemoveInC || c.cause == Cause::WriteOther ||
                     c.cause == Cause::ExpanderPressed || c.cause == Cause::CellPressed ||
                     c.cause == Cause::OtherCellPressed;
  std::string name = c.list ? "a list store, row " : "a tree store, row ";
  name += c.edited;
  name += " edited, ended by ";
  name += causes[static_cast<int>(c.cause)];
  if (named) name += std::string("row ") + c.at;
  name += ", the new edit on row ";
  name += c.target;
  name += std::string(" in ") + columns[static_cast<int>(c.column)] + " by ";
  name += c.start == Start::OnCell ? "treeViewSetCursorOnCell" : "treeViewSetCursor";
  if (c.writes) name += ", the row edited written first";
  return name;
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

Gtk::TreeIter at(const Gtk::TreeModel& model, const char* path) {
  return std::get<1>(Gtk::treeModelGetIterFromString(model, path));
}

class Program {
 public:
  explicit Program(const Case& c) : c_(c) {
    // The top-level rows named "1" to "4" in their order, the children "c".
    if (c.list) {
      list_ = Gtk::listStoreNew({G_TYPE_STRING});
      for (int i = 0; i < 4; ++i) Gtk::listStoreInsertWithValuesv(*list_, -1, {0}, {lb::toGValue(std::to_string(i + 1))});
    } else {
      tree_ = Gtk::treeStoreNew({G_TYPE_STRING});
      for (int i = 0; i < 4; ++i) {
        const Gtk::TreeIter top = Gtk::treeStoreAppend(*tree_, std::nullopt);
        Gtk::treeStoreSetValue(*tree_, top, 0, lb::toGValue(std::to_string(i + 1)));
        Gtk::treeStoreSetValue(*tree_, Gtk::treeStoreAppend(*tree_, top), 0, lb::toGValue(std::string("c")));
      }
    }
    if (c.cause == Cause::WriteSorted) sort(Gtk::SortTypeAscending);
    windowOf_.emplace(Gtk::windowNew(Gtk::WindowTypeToplevel));
    window_ = GTK_WIDGET(cOf(*windowOf_));
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    other_ = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), other_, FALSE, FALSE, 0);
    view_.emplace(Gtk::treeViewNewWithModel(model()));
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(cOf(*view_)), TRUE, TRUE, 0);
    for (int i = 0; i < 2; ++i) {
      const Gtk::CellRenderer cell = Gtk::cellRendererTextNew();
      g_object_set(cOf(cell), "editable", TRUE, nullptr);
      columns_.push_back(Gtk::treeViewColumnNew());
      // Wide enough for the cells of a child row: where a click falls
      // follows from the rows, not from which GTK has sized yet.
      gtk_tree_view_column_set_min_width(cOf(columns_.back()), 100);
      Gtk::treeViewColumnPackStart(columns_.back(), cell, true);
      Gtk::treeViewColumnAddAttribute(columns_.back(), cell, "text", 0);
      Gtk::treeViewAppendColumn(*view_, columns_.back());
      if (i > 0) continue;
      cell_.emplace(cell);
      Gtk::onCellRendererEditingCanceled(cell, [this] { startNew(); });
      Gtk::onCellRendererTextEdited(lb::unsafeCastTo<Gtk::CellRendererText>(cell),
                                    [this](const std::string&, const std::string&) { startNew(); });
    }
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    turn();
  }

  // What the library refused ("-": nothing; "(not entered)": the end of
  // the edit did not run the handler).
  std::string run() {
    gtk_widget_show_all(window_);
    focusIn(window_);
    turn();
    GtkTreeView* view = GTK_TREE_VIEW(cOf(*view_));
    for (const char* open : {"0", c_.edited}) {
      GtkTreePath* path = gtk_tree_path_new_from_string(open);
      if (gtk_tree_path_get_depth(path) > 1) gtk_tree_path_up(path);
      if (!c_.list) gtk_tree_view_expand_row(view, path, FALSE);
      gtk_tree_path_free(path);
    }
    turn();
    gtk_widget_grab_focus(GTK_WIDGET(view));
    GtkTreePath* edited = gtk_tree_path_new_from_string(c_.edited);
    gtk_tree_view_set_cursor_on_cell(view, edited, cOf(columns_[0]), nullptr, TRUE);
    gtk_tree_path_free(edited);
    turn();
    end();
    turn();
    const bool endRan = entered_;
    if (c_.cause == Cause::WindowDestroyed) {
      window_ = nullptr;
      return endRan ? refused_ : "(not entered)";
    }
    // The user goes on: the edit now open ends.
    userKey(window_, GDK_KEY_Escape, GdkModifierType(0));
    turn();
    return endRan ? refused_ : "(not entered)";
  }

 private:
  Gtk::TreeModel model() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }

  void end() {
    switch (c_.cause) {
      case Cause::Remove: {
        const Gtk::TreeIter row = at(model(), c_.at);
        if (list_) Gtk::listStoreRemove(*list_, row);
        else Gtk::treeStoreRemove(*tree_, row);
        break;
      }
      case Cause::RemoveInC: {
        GtkTreeIter row;
        gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(cOf(model())), &row, c_.at);
        if (list_) gtk_list_store_remove(GTK_LIST_STORE(cOf(*list_)), &row);
        else gtk_tree_store_remove(GTK_TREE_STORE(cOf(*tree_)), &row);
        break;
      }
      case Cause::Clear:
        if (list_) Gtk::listStoreClear(*list_);
        else Gtk::treeStoreClear(*tree_);
        break;
      case Cause::NewModel: {
        const Gtk::TreeStore other = Gtk::treeStoreNew({G_TYPE_STRING});
        for (int i = 0; i < 4; ++i) Gtk::treeStoreAppend(other, std::nullopt);
        Gtk::treeViewSetModel(*view_, Gtk::TreeModel(other));
        break;
      }
      case Cause::Escape: userKey(window_, GDK_KEY_Escape, GdkModifierType(0)); break;
      case Cause::Focus: gtk_widget_grab_focus(other_); break;
      case Cause::Enter: userKey(window_, GDK_KEY_Return, GdkModifierType(0)); break;
      case Cause::FocusCleared: gtk_window_set_focus(GTK_WINDOW(window_), nullptr); break;
      case Cause::WindowLeft: focusOut(window_); break;
      case Cause::Activated: {
        GList* editors = gtk_container_get_children(GTK_CONTAINER(cOf(*view_)));
        if (editors != nullptr) gtk_widget_activate(GTK_WIDGET(editors->data));
        g_list_free(editors);
        break;
      }
      case Cause::Emitted: g_signal_emit_by_name(cOf(*cell_), "edited", "3", "typed"); break;
      case Cause::CollapseOther: Gtk::treeViewCollapseRow(*view_, Gtk::treePathNewFromString("0")); break;
      case Cause::CollapseAll: Gtk::treeViewCollapseAll(*view_); break;
      case Cause::ViewDestroyed: Gtk::widgetDestroy(*view_); break;
      case Cause::WindowDestroyed: Gtk::widgetDestroy(*windowOf_); break;
      case Cause::WriteEdited: write(c_.edited, "9"); break;
      case Cause::WriteOther: write(c_.at, "9"); break;
      case Cause::Sort: sort(Gtk::SortTypeDescending); break;
      case Cause::WriteSorted: write(c_.edited, "0"); break;
      case Cause::ExpanderPressed: clickExpanderOf(GTK_TREE_VIEW(cOf(*view_)), c_.at); break;
      case Cause::CellPressed: clickCellOf(0); break;
      case Cause::OtherCellPressed: clickCellOf(1); break;
    }
  }

  void sort(Gtk::SortType order) {
    if (list_) Gtk::treeSortableSetSortColumnId(*list_, 0, order);
    else Gtk::treeSortableSetSortColumnId(*tree_, 0, order);
  }

  // The row at `path` given the text `text`.
  void write(const char* path, const char* text) {
    const Gtk::TreeIter row = at(model(), path);
    if (list_) Gtk::listStoreSet(*list_, row, {0}, {lb::toGValue(std::string(text))});
    else Gtk::treeStoreSet(*tree_, row, {0}, {lb::toGValue(std::string(text))});
  }

  // A click amid the cell of `column` of the row at `at`.
  void clickCellOf(int column) {
    GtkTreeView* view = GTK_TREE_VIEW(cOf(*view_));
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(view, cOf(pathOf(c_.at)), cOf(columns_[column]), &cell);
    const double x = cell.x + cell.width / 2.0, y = cell.y + cell.height / 2.0;
    for (const GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) userPointer(view, type, x, y);
  }

  // The window's focus taken away, as the window manager takes it.
  static void focusOut(GtkWidget* window) {
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    focus->focus_change.in = FALSE;
    focus->focus_change.send_event = TRUE;
    gtk_widget_send_focus_change(window, focus);
    gdk_event_free(focus);
  }

  // The row edited, at the view's cursor, written.
  void writeEdited() {
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(cOf(*view_)), &cursor, nullptr);
    if (cursor == nullptr) return;
    gchar* at = gtk_tree_path_to_string(cursor);
    gtk_tree_path_free(cursor);
    const auto [found, row] = Gtk::treeModelGetIterFromString(model(), at);
    g_free(at);
    if (!found) return;
    const lb::GValue seven = lb::toGValue(std::string("7"));
    if (list_) Gtk::listStoreSet(*list_, row, {0}, {seven});
    else Gtk::treeStoreSet(*tree_, row, {0}, {seven});
  }

  void startNew() {
    if (entered_) return;
    entered_ = true;
    if (c_.writes) writeEdited();
    const Gtk::TreePath path = Gtk::treePathNewFromString(c_.target);
    std::optional<Gtk::TreeViewColumn> column;
    if (c_.column != Column::None) column = columns_[c_.column == Column::Same ? 0 : 1];
    try {
      if (c_.start == Start::OnCell) Gtk::treeViewSetCursorOnCell(*view_, path, column, std::nullopt, true);
      else Gtk::treeViewSetCursor(*view_, path, column, true);
    } catch (const lb::Error& e) {
      refused_ = e.operation();
    }
  }

  Case c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  std::optional<Gtk::Window> windowOf_;
  GtkWidget* window_ = nullptr;
  GtkWidget* other_ = nullptr;
  std::optional<Gtk::TreeView> view_;
  std::vector<Gtk::TreeViewColumn> columns_;
  std::optional<Gtk::CellRenderer> cell_;  // the first column's
  bool entered_ = false;
  std::string refused_ = "-";
};

}  // namespace

// Told a row it shows is deleted, the view cancels the edit and then takes
// the row out of its tree, which holds it as the handler runs: an edit of
// the same column breaks on the row removed or one below it (left on the
// freed row), and on a path past the rows the store has left (GTK reads a
// row it does not have); an edit of the other column on any row shown
// (GTK's critical, putting the cancelled editor away). A row below a row
// shown closed, or no column, starts no edit. A clear goes on to free the
// row of the new edit, another model every row the view showed. 'R': clean
// in C, refused by the library, which knows the row removed by its own
// removal alone, and a new model's cancel as a view's stop of the edit.
// Escape and the focus lost end the edit from its editor, which GTK has
// done with: taken. Told the row edited changed, or its rows reordered (a
// sort, a sorted store's row written to another place), the view stops the
// edit and then clears its column's record of it: an edit of the same
// column is left open on any row (clean), one of the other column on any
// row shown has the view put the ended editor away from a column it no
// longer edits (GTK's critical). The write of another row stops no edit:
// the handler runs at the user's Escape after, which C takes ('-').
TEST(EditsInsideRemovals, AnEditStartedFromTheEndOfAnotherIsJudgedByWhatEndedIt) {
  using enum Cause;
  using enum Column;
  using enum Start;
  struct Row {
    Case c;
    char broke;  // 'B' broke, '.' clean, 'R' clean but refused, '-' clean, the end ran no handler
  };
  const std::vector<Row> rows = {
      {{false, Remove, "1", "1", "1", Same, OnCell}, 'B'},    {{false, Remove, "1", "1", "1", Same, Cursor}, 'B'},
      {{false, Remove, "1", "1", "2", Same, OnCell}, '.'},    {{false, Remove, "1", "1", "2", Same, Cursor}, '.'},
      {{false, Remove, "1", "1", "0:0", Same, OnCell}, '.'},  {{false, Remove, "1", "1", "0:0", Same, Cursor}, '.'},
      {{false, Remove, "1", "1", "3:0", Same, OnCell}, '.'},  {{false, Remove, "1", "1", "3:0", Same, Cursor}, '.'},
      {{false, Remove, "1", "2", "1", Other, OnCell}, 'B'},   {{false, Remove, "1", "2", "0:0", Other, OnCell}, 'B'},
      {{false, Remove, "1", "1", "3:0", Other, Cursor}, '.'}, {{false, Remove, "1", "1", "1", None, OnCell}, '.'},
      {{false, Remove, "1", "1", "2", None, Cursor}, '.'},    {{false, Remove, "1", "2", "2", Same, OnCell}, 'B'},
      {{false, Remove, "1", "2", "1", Same, OnCell}, '.'},    {{false, Remove, "1", "0", "0:0", Same, OnCell}, 'B'},
      {{false, Remove, "1", "0", "0:0", Same, Cursor}, 'B'},  {{false, Remove, "1", "0", "2", Same, OnCell}, '.'},
      {{false, Remove, "0:0", "0:0", "0:0", Same, OnCell}, 'B'},
      {{false, Remove, "0:0", "0:0", "1", Same, OnCell}, '.'},
      {{false, Remove, "0:0", "0:0", "2", Same, OnCell}, '.'},
      {{false, RemoveInC, "1", "1", "1", Same, OnCell}, 'B'},
      {{false, RemoveInC, "1", "1", "2", Same, OnCell}, 'R'},
      {{false, RemoveInC, "1", "1", "3:0", Same, OnCell}, '.'},
      {{false, Clear, "1", "-", "1", Same, OnCell}, 'B'},        {{false, Clear, "1", "-", "3:0", Same, OnCell}, '.'},
      {{false, Clear, "1", "-", "3:0", Same, Cursor}, '.'},      {{false, NewModel, "1", "-", "1", Same, OnCell}, 'B'},
      {{false, NewModel, "1", "-", "3:0", Same, Cursor}, 'R'},   {{false, Escape, "1", "-", "2", Same, OnCell}, '.'},
      {{false, Escape, "1", "-", "1", Other, OnCell}, '.'},      {{false, Focus, "1", "-", "2", Same, Cursor}, '.'},
      {{false, Enter, "1", "-", "2", Same, OnCell}, '.'},        {{false, Enter, "1", "-", "2", Other, OnCell}, '.'},
      {{true, Remove, "1", "1", "1", Same, OnCell}, 'B'},        {{true, Remove, "1", "1", "2", Same, OnCell}, '.'},
      {{true, Remove, "1", "1", "0", Same, OnCell}, '.'},        {{true, Remove, "1", "1", "3", Same, OnCell}, 'B'},
      {{true, Remove, "1", "3", "3", Same, OnCell}, 'B'},        {{true, Remove, "1", "3", "2", Same, OnCell}, '.'},
      {{true, Remove, "1", "3", "1", Same, OnCell}, '.'},        {{true, Remove, "1", "1", "2", Other, OnCell}, 'B'},
      {{false, WriteEdited, "1", "-", "1", Same, OnCell}, '.'},  {{false, WriteEdited, "1", "-", "1", Same, Cursor}, '.'},
      {{false, WriteEdited, "1", "-", "1", Other, OnCell}, 'B'}, {{false, WriteEdited, "1", "-", "3", Same, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "3", Other, Cursor}, 'B'}, {{false, WriteEdited, "1", "-", "0:0", Same, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "0:0", Other, OnCell}, 'B'},
      {{false, WriteEdited, "1", "-", "2:0", Same, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "2:0", Other, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "4", Same, OnCell}, '.'},  {{false, WriteEdited, "1", "-", "4", Other, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "0:1", Other, OnCell}, '.'},
      {{false, WriteEdited, "1", "-", "1", Same, OnCell, true}, '.'},
      {{false, WriteEdited, "1", "-", "1", Other, OnCell, true}, 'B'},
      {{false, WriteOther, "1", "3", "1", Same, OnCell}, '-'},   {{false, WriteOther, "1", "3", "1", Other, OnCell}, '-'},
      {{false, WriteOther, "1", "3", "0:0", Other, Cursor}, '-'},
      {{false, Sort, "1", "-", "1", Same, OnCell}, '.'},         {{false, Sort, "1", "-", "1", Other, OnCell}, 'B'},
      {{false, Sort, "1", "-", "3", Same, Cursor}, '.'},         {{false, Sort, "1", "-", "3", Other, OnCell}, 'B'},
      {{false, Sort, "1", "-", "0:0", Same, OnCell}, '.'},       {{false, Sort, "1", "-", "0:0", Other, Cursor}, 'B'},
      {{false, Sort, "1", "-", "2:0", Other, OnCell}, '.'},      {{false, Sort, "1", "-", "4", Same, OnCell}, '.'},
      {{false, Sort, "1", "-", "4", Other, OnCell}, '.'},        {{false, Sort, "1", "-", "0:1", Other, OnCell}, '.'},
      {{false, Sort, "1", "-", "1", Same, OnCell, true}, '.'},
      {{false, WriteSorted, "1", "-", "1", Same, OnCell}, '.'},  {{false, WriteSorted, "1", "-", "1", Other, OnCell}, 'B'},
      {{false, WriteSorted, "1", "-", "3", Same, OnCell}, '.'},  {{false, WriteSorted, "1", "-", "3", Other, Cursor}, 'B'},
      {{false, WriteSorted, "1", "-", "0:0", Same, OnCell}, '.'},
      {{false, WriteSorted, "1", "-", "0:0", Other, OnCell}, 'B'},
      {{false, WriteSorted, "1", "-", "2:0", Same, OnCell}, '.'},
      {{false, WriteSorted, "1", "-", "2:0", Other, OnCell}, '.'},
      {{false, WriteSorted, "1", "-", "3", Same, OnCell, true}, '.'},
      {{true, WriteEdited, "1", "-", "1", Same, OnCell}, '.'},   {{true, WriteEdited, "1", "-", "3", Other, OnCell}, 'B'},
      {{true, WriteEdited, "1", "-", "4", Same, OnCell}, '.'},   {{true, WriteEdited, "1", "-", "4", Other, OnCell}, '.'},
      {{true, Sort, "1", "-", "0", Same, OnCell}, '.'},          {{true, Sort, "1", "-", "0", Other, OnCell}, 'B'},
      {{true, WriteSorted, "1", "-", "1", Same, OnCell}, '.'},   {{true, WriteSorted, "1", "-", "3", Same, OnCell}, '.'},
      {{true, WriteSorted, "1", "-", "0", Other, OnCell}, 'B'},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    cases.push_back(row.c);
    expected.push_back(row.broke == '.' ? "-"
                       : row.broke == '-' ? "(not entered)"
                       : row.c.start == OnCell ? "treeViewSetCursorOnCell"
                                               : "treeViewSetCursor");
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); }, nameOf);
}

// "edited" inside the view's stop of the edit at a press on its rows, which
// the view makes before it handles the press, and goes on with once the
// handlers return: an edit of the other column on any row shown has the
// view put the ended editor away from a column it no longer edits (GTK's
// critical); the press goes on, on a cell of the first column, to handle
// that cell, which a new edit there breaks (GLib's warnings), and on the
// expander of a row shown open, to collapse it, freeing the rows below it,
// where a new edit stays (reads of freed memory). Every other edit is left
// open, clean: of the same column on the row pressed (its expander, or the
// other column's cell), on a row the press leaves shown, on a row opened,
// and those GTK does not start. The row edited written first changes none
// of it. Row 1 edited (rows 0 and 1 shown open) but where said.
TEST(EditsInsideRemovals, AnEditStartedFromEditedAtAPressIsJudgedByWhatThePressGoesOnTo) {
  using enum Cause;
  using enum Column;
  using enum Start;
  struct Row {
    Case c;
    char broke;  // 'B' broke, '.' clean
  };
  const std::vector<Row> rows = {
      // Row 0's expander: the collapse hides row 0:0.
      {{false, ExpanderPressed, "1", "0", "1", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "1", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "0", "3", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "3", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "0", "0:0", Same, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "0", "0:0", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "0", "1:0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "2:0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "2:0", Other, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "2", None, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "4", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "4", Other, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0", "1", Same, Cursor}, '.'},
      {{false, ExpanderPressed, "1", "0", "1", Other, Cursor}, 'B'},
      {{false, ExpanderPressed, "1", "0", "0:0", Same, Cursor}, 'B'},
      {{false, ExpanderPressed, "1", "0", "1", Same, OnCell, true}, '.'},
      {{false, ExpanderPressed, "1", "0", "0:0", Same, OnCell, true}, 'B'},
      {{false, ExpanderPressed, "1", "0", "3", Other, OnCell, true}, 'B'},
      {{false, ExpanderPressed, "1", "0", "2:0", Other, OnCell, true}, '.'},
      // The edited row's own expander, row 2's (shown closed: it opens), row
      // 0:0's place (a row with no children: its indentation).
      {{false, ExpanderPressed, "1", "1", "1", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "1", "1:0", Same, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "1", "1:0", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "1", "3", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "1", "0:0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "2", "2", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "2", "2:0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "2", "3", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "1", "0:0", "0:0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0:0", "0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "1", "0:0", "1", Same, OnCell}, '.'},
      // Row 0:0 edited (row 0 alone shown open), row 0's expander pressed.
      {{false, ExpanderPressed, "0:0", "0", "0:0", Same, OnCell}, 'B'},
      {{false, ExpanderPressed, "0:0", "0", "0", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "0:0", "0", "1", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "0:0", "0", "3", Same, OnCell}, '.'},
      {{false, ExpanderPressed, "0:0", "0", "0", Other, OnCell}, 'B'},
      {{false, ExpanderPressed, "0:0", "0", "1", Other, OnCell}, 'B'},
      // A cell of the first column pressed.
      {{false, CellPressed, "1", "3", "3", Same, OnCell}, 'B'},
      {{false, CellPressed, "1", "3", "3", Other, OnCell}, 'B'},
      {{false, CellPressed, "1", "3", "1", Same, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "1", Other, OnCell}, 'B'},
      {{false, CellPressed, "1", "3", "0:0", Same, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "1:0", Same, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "2:0", Same, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "2:0", Other, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "4", Same, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "4", Other, OnCell}, '.'},
      {{false, CellPressed, "1", "3", "3", Same, Cursor}, 'B'},
      {{false, CellPressed, "1", "3", "3", Same, OnCell, true}, 'B'},
      {{false, CellPressed, "1", "3", "1", Same, OnCell, true}, '.'},
      {{false, CellPressed, "1", "3", "0:0", Other, OnCell, true}, 'B'},
      {{false, CellPressed, "1", "2", "2", Same, OnCell}, 'B'},
      {{false, CellPressed, "1", "0:0", "0:0", Same, OnCell}, 'B'},
      // A cell of the other column pressed.
      {{false, OtherCellPressed, "1", "3", "3", Same, OnCell}, '.'},
      {{false, OtherCellPressed, "1", "3", "1", Same, OnCell}, '.'},
      {{false, OtherCellPressed, "1", "3", "1", Other, OnCell}, 'B'},
      {{false, OtherCellPressed, "1", "3", "3", Other, OnCell}, 'B'},
      {{false, OtherCellPressed, "1", "3", "0:0", Same, OnCell}, '.'},
      {{false, OtherCellPressed, "1", "3", "3", Same, OnCell, true}, '.'},
      {{false, OtherCellPressed, "1", "3", "1", Other, OnCell, true}, 'B'},
      {{false, OtherCellPressed, "1", "1", "1", Same, OnCell}, '.'},
      {{false, OtherCellPressed, "1", "1", "1", Other, OnCell}, 'B'},
      {{false, OtherCellPressed, "1", "1", "3", Other, OnCell}, 'B'},
      {{false, OtherCellPressed, "1", "1", "1:0", Same, OnCell}, '.'},
      // A list store.
      {{true, CellPressed, "1", "3", "3", Same, OnCell}, 'B'},
      {{true, CellPressed, "1", "3", "2", Same, OnCell}, '.'},
      {{true, CellPressed, "1", "3", "2", Other, OnCell}, 'B'},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    cases.push_back(row.c);
    expected.push_back(row.broke == '.' ? "-"
                       : row.c.start == OnCell ? "treeViewSetCursorOnCell"
                                               : "treeViewSetCursor");
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); }, nameOf);
}

namespace {

// The new edits of the census of the other ends, on a tree store's row 1
// edited: the same row in the same column and in the other, another row in
// either, a child row shown (below row 0, shown open), a row not shown
// (below row 2, shown closed), a path past the top-level rows and one past
// row 0's children, and no column.
struct Target {
  const char* row;
  Column column;
};
constexpr Target endTargets[] = {{"1", Column::Same},   {"1", Column::Other}, {"3", Column::Same},
                                 {"3", Column::Other},  {"0:0", Column::Same}, {"2:0", Column::Same},
                                 {"4", Column::Same},   {"0:1", Column::Other}, {"2", Column::None}};
// Those started by treeViewSetCursor too.
constexpr int cursorTargets[] = {0, 3, 4};

}  // namespace

// Each end of an edit its editor makes (Escape, the focus given to another
// widget, the window's focus cleared, the window's own focus lost), each
// that emits "edited" (Enter, the editor's activate, the program's own
// emission with the edit open), and the
// collapses that leave the row edited shown, with the handler starting the
// new edit on each target, writing the row edited first or not. C under
// valgrind: every start clean. The collapses end no edit (the handler runs
// at the user's Escape after). The library's destruction of the view or
// the window ends the edit as the focus goes, and C breaks on every start
// there of an edit GTK starts (the editor is freed while the window keeps
// the focus on it): refused; a row not shown, a path past the rows and no
// column start none, and are taken. For each cause, what each target showed in the order of
// endTargets, without the write and then with it, then the starts by
// treeViewSetCursor: '.' clean and taken, 'B' broke and refused, '-' no
// handler run by the end.
TEST(EditsInsideRemovals, AnEditStartedFromAnEditorsEndIsTakenAsCTakesIt) {
  using enum Cause;
  struct Row {
    Cause cause;
    const char* inC;
  };
  const std::vector<Row> rows = {
      {Escape, "................................."},       {Focus, "................................."},
      {FocusCleared, "................................."}, {WindowLeft, "................................."},
      {Enter, "................................."},        {Activated, "................................."},
      {Emitted, "................................."},
      {CollapseOther, "---------------------------------"}, {CollapseAll, "---------------------------------"},
      {ViewDestroyed, "BBBBB....BBBBB....BBB"},           {WindowDestroyed, "BBBBB....BBBBB....BBB"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    int at = 0;
    const auto add = [&](const Target& target, Start start, bool writes) {
      const char inC = row.inC[at++];
      cases.push_back({false, row.cause, "1", "-", target.row, target.column, start, writes});
      expected.push_back(inC == '.' ? "-"
                         : inC == '-' ? "(not entered)"
                         : start == Start::OnCell ? "treeViewSetCursorOnCell"
                                                  : "treeViewSetCursor");
    };
    for (const bool writes : {false, true}) {
      for (const Target& target : endTargets) add(target, Start::OnCell, writes);
    }
    for (const int target : cursorTargets) add(endTargets[target], Start::Cursor, false);
  }
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); }, nameOf);
}

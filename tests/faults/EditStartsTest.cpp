// An edit of the next cell started from a handler of the end of the edit
// before, as a sheet of editable cells does: a tree view of twenty columns
// of text, spin or combo renderers, whose "edited" or "editing-canceled"
// handler writes the cell and starts editing the next column's
// (treeViewSetCursorOnCell or treeViewSetCursor with editing), the first
// edit ended by Enter, by the focus going to another widget, by a click on
// another cell, or by Escape. Each case holds what GTK did in C with the
// same program under valgrind: a start C breaks on is refused, every other
// taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/GrabTurns.hpp"
#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Renderer { Text, Spin, Combo };
enum class Signal { Edited, Canceled };
enum class Start { OnCell, Cursor };
enum class End { Enter, FocusLost, OtherCellClicked, Escape };

struct Case {
  Renderer renderer;
  Signal signal;
  Start start;
  End end;
};

std::string nameOf(const Case& c) {
  static const char* const renderers[] = {"a text renderer", "a spin renderer", "a combo renderer"};
  static const char* const signals[] = {"\"edited\"", "\"editing-canceled\""};
  static const char* const starts[] = {"treeViewSetCursorOnCell", "treeViewSetCursor"};
  static const char* const ends[] = {"Enter", "the focus lost", "another cell clicked", "Escape"};
  return std::string(renderers[static_cast<int>(c.renderer)]) + "'s " + signals[static_cast<int>(c.signal)] +
         " starting the next edit by " + starts[static_cast<int>(c.start)] + ", the edit ended by " +
         ends[static_cast<int>(c.end)];
}

constexpr int columns = 20;

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The main loop turned once the X server has done with every request made
// so far, the events they caused read: what a popup's grab or a window's map
// brings has come, in a known number of turns.
void settle() {
  turn();
  gdk_display_sync(gdk_display_get_default());
  turn();
}

class Program {
 public:
  explicit Program(const Case& c)
      : c_(c), store_(Gtk::listStoreNew(std::vector<GType>(columns, G_TYPE_STRING))),
        choices_(Gtk::listStoreNew({G_TYPE_STRING})) {
    for (int row = 0; row < 5; ++row) {
      std::vector<int> all;
      std::vector<lb::GValue> values;
      for (int column = 0; column < columns; ++column) {
        all.push_back(column);
        values.push_back(lb::toGValue(std::string("1")));
      }
      Gtk::listStoreInsertWithValuesv(store_, -1, all, values);
    }
    for (const char* choice : {"1", "2", "7"}) {
      Gtk::listStoreInsertWithValuesv(choices_, -1, {0}, {lb::toGValue(std::string(choice))});
    }
    windowOf_.emplace(Gtk::windowNew(Gtk::WindowTypeToplevel));
    window_ = GTK_WIDGET(cOf(*windowOf_));
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 300);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    other_ = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), other_, FALSE, FALSE, 0);
    view_.emplace(Gtk::treeViewNewWithModel(store_));
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(cOf(*view_)), TRUE, TRUE, 0);
    for (int column = 0; column < columns; ++column) addColumn(column);
  }
  ~Program() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    settle();
  }

  // What the library did with each edit started, in order ('.' taken, 'R'
  // refused; "(none)": none started), the window destroyed through the
  // library once the user has ended the edit left open.
  std::string run() {
    if (c_.renderer == Renderer::Combo) grabTurn_.emplace();
    gtk_widget_show_all(window_);
    focusIn(window_);
    turn();
    GtkTreeView* view = GTK_TREE_VIEW(cOf(*view_));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor_on_cell(view, first, gtk_tree_view_get_column(view, 0), nullptr, TRUE);
    gtk_tree_path_free(first);
    if (c_.renderer == Renderer::Combo && comboPopupRefused(view)) {
      return "the X server refused the combo box's popup its grab";
    }
    switch (c_.end) {
      case End::Enter: userKey(window_, GDK_KEY_Return, GdkModifierType(0)); break;
      case End::Escape: userKey(window_, GDK_KEY_Escape, GdkModifierType(0)); break;
      case End::FocusLost: gtk_widget_grab_focus(other_); break;
      case End::OtherCellClicked: {
        GdkRectangle cell;
        GtkTreePath* path = gtk_tree_path_new_from_indices(3, -1);
        gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 1), &cell);
        gtk_tree_path_free(path);
        const double x = cell.x + cell.width / 2.0, y = cell.y + cell.height / 2.0;
        for (const GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
          userPointer(view, type, x, y);
        }
        break;
      }
    }
    turn();
    // The user goes on: the edit now open ends, and the window goes.
    userKey(window_, GDK_KEY_Escape, GdkModifierType(0));
    turn();
    Gtk::widgetDestroy(*windowOf_);
    window_ = nullptr;
    settle();
    return verdicts_.empty() ? "(none)" : verdicts_;
  }

 private:
  // A combo renderer's editor pops its menu up from an idle, which asks the
  // X server for the menu's grab at once (the child's turn at it secured),
  // and the menu takes the keyboard and the pointer from then on: the
  // case's end is the user's with the menu shown. Where the server refused
  // the grab all the same, GTK leaves its own grab on a menu it never
  // showed, and the end never reaches the editor: the case says so rather
  // than judge an edit the user could not have ended that way.
  static bool comboPopupRefused(GtkTreeView* view) {
    settle();
    GtkWidget* editor = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(view));
    for (GList* child = children; child != nullptr; child = child->next) {
      if (GTK_IS_COMBO_BOX(child->data)) editor = GTK_WIDGET(child->data);
    }
    g_list_free(children);
    gboolean shown = FALSE;
    if (editor != nullptr) g_object_get(editor, "popup-shown", &shown, nullptr);
    return editor != nullptr && !shown;
  }

  void addColumn(int column) {
    Gtk::CellRenderer cell = [this] {
      switch (c_.renderer) {
        case Renderer::Spin: {
          const Gtk::CellRenderer spin = Gtk::cellRendererSpinNew();
          g_object_set(cOf(spin), "adjustment", gtk_adjustment_new(0, 0, 100, 1, 10, 0), nullptr);
          return spin;
        }
        case Renderer::Combo: {
          const Gtk::CellRenderer combo = Gtk::cellRendererComboNew();
          g_object_set(cOf(combo), "model", cOf(choices_), "text-column", 0, "has-entry", FALSE, nullptr);
          return combo;
        }
        case Renderer::Text: break;
      }
      return Gtk::CellRenderer(Gtk::cellRendererTextNew());
    }();
    g_object_set(cOf(cell), "editable", TRUE, nullptr);
    const auto text = lb::unsafeCastTo<Gtk::CellRendererText>(cell);
    if (c_.signal == Signal::Edited) {
      Gtk::onCellRendererTextEdited(text, [this, column](const std::string& path, const std::string&) {
        next(path, column);
      });
    } else {
      Gtk::onCellRendererEditingCanceled(cell, [this, column] {
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(GTK_TREE_VIEW(cOf(*view_)), &path, nullptr);
        gchar* text = path != nullptr ? gtk_tree_path_to_string(path) : g_strdup("0");
        gtk_tree_path_free(path);
        next(text, column);
        g_free(text);
      });
    }
    const Gtk::TreeViewColumn shown = Gtk::treeViewColumnNew();
    Gtk::treeViewColumnPackStart(shown, cell, true);
    Gtk::treeViewColumnAddAttribute(shown, cell, "text", column);
    Gtk::treeViewAppendColumn(*view_, shown);
  }

  // The cell written, and the next column's edit started.
  void next(const std::string& path, int column) {
    const auto [found, row] = Gtk::treeModelGetIterFromString(store_, path);
    if (!found || column + 1 >= columns || verdicts_.find('R') != std::string::npos) return;
    Gtk::listStoreSet(store_, row, {column}, {lb::toGValue(std::string("7"))});
    const Gtk::TreePath at = Gtk::treePathNewFromString(path);
    const Gtk::TreeViewColumn nextColumn = *Gtk::treeViewGetColumn(*view_, column + 1);
    try {
      if (c_.start == Start::OnCell) Gtk::treeViewSetCursorOnCell(*view_, at, nextColumn, std::nullopt, true);
      else Gtk::treeViewSetCursor(*view_, at, nextColumn, true);
      verdicts_ += '.';
    } catch (const lb::Error& e) {
      verdicts_ += e.operation() == (c_.start == Start::OnCell ? "treeViewSetCursorOnCell" : "treeViewSetCursor") ? 'R' : '?';
    }
  }

  Case c_;
  // Given back last, once the window and its menus have gone.
  std::optional<LumoTest::GrabTurn> grabTurn_;
  Gtk::ListStore store_;
  Gtk::ListStore choices_;
  std::optional<Gtk::Window> windowOf_;
  GtkWidget* window_ = nullptr;
  GtkWidget* other_ = nullptr;
  std::optional<Gtk::TreeView> view_;
  std::string verdicts_;
};

// A row of the table: for one renderer and signal, what the library did
// with the edits started (as Program::run tells them), for each end of the
// first edit in the order of End, for either way of starting the next.
struct Row {
  Renderer renderer;
  Signal signal;
  const char* verdicts[4];
};

void expectAsC(const std::vector<Row>& rows) {
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (const Start start : {Start::OnCell, Start::Cursor}) {
      for (int end = 0; end < 4; ++end) {
        cases.push_back({row.renderer, row.signal, start, static_cast<End>(end)});
        expected.push_back(row.verdicts[end]);
      }
    }
  }
  const LumoTest::GrabTurns grabTurns;
  BatchedCases::expectReports(cases, expected, [](const Case& c) { return Program(c).run(); },
                              [](const Case& c) { return nameOf(c); });
}

}  // namespace

// "edited" is emitted once GTK has done with the editor: every renderer
// takes the next edit started from it, however the edit ended, but a text
// renderer's as the view stops the edit at a click on another cell, which
// GTK goes on with: it puts the ended editor away from the column it ended
// it in, no longer the one edited (C: GTK's critical), refused. A text
// renderer's "editing-canceled" that its editor's own end emits (Escape,
// the focus lost) comes once the renderer has let go of the editor, the
// handler's write of the row making the view let go of it too: the next
// edit is taken, and so is the one the user's Escape then starts. As the
// window goes, its focus cleared, the edit open then ends too, and GTK
// frees the editor started from that cancel while the window keeps the
// focus on it (C: reads of freed memory as the window is finalized):
// refused, the library destroying the window. A combo renderer's cancel
// (Escape, the focus lost, a click on another cell) comes before GTK has
// done with the editor, whose menu is up: the next edit started there
// breaks it. A spin renderer's cancel takes it. Where the end emits no
// cancel (Enter), the handler starts nothing.
TEST(EditStarts, AnEditStartedFromTheEndOfAnotherIsJudgedAsGtkBreaks) {
  using enum Renderer;
  using enum Signal;
  expectAsC({
      {Text, Edited, {".", "(none)", "R", "(none)"}},
      {Spin, Edited, {".", ".", "..", "(none)"}},
      {Combo, Edited, {".", "(none)", "(none)", "(none)"}},
      {Text, Canceled, {"(none)", "..R", "(none)", "..R"}},
      {Spin, Canceled, {"(none)", "(none)", "(none)", ".."}},
      {Combo, Canceled, {"(none)", "R", "R", "R"}},
  });
}

namespace {

// The refusals name the call, the signal it is inside and the way round:
// an edit started as the view stops the edit (its store cleared, or a click
// on the cell of the row below, whose press GTK goes on to handle, the new
// edit that cell's), and one started as the editor loses the focus to the
// library's destruction of the view. The way round after the click, the
// edit started from an idle, is taken and leaves the cell edited.
enum class Stop { Cleared, Pressed, ViewDestroyed };

std::string refusalMessage(Stop stop) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* text : {"a", "b"}) Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(text))});
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  gtk_container_add(GTK_CONTAINER(cOf(window)), GTK_WIDGET(cOf(view)));
  const Gtk::CellRenderer cell = Gtk::cellRendererTextNew();
  g_object_set(cOf(cell), "editable", TRUE, nullptr);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewColumnPackStart(column, cell, true);
  Gtk::treeViewAppendColumn(view, column);
  // The first refusal's (the window's destruction ends the edit left open).
  std::string message = "not refused";
  Gtk::onCellRendererEditingCanceled(cell, [&] {
    try {
      Gtk::treeViewSetCursor(view, Gtk::treePathNewFirst(), column, true);
    } catch (const lb::Error& e) {
      if (message == "not refused") message = e.what();
    }
  });
  // The way round: the edit of the row pressed started from an idle.
  std::string idle = "not run";
  Gtk::onCellRendererTextEdited(lb::unsafeCastTo<Gtk::CellRendererText>(cell), [&](const std::string&,
                                                                                  const std::string&) {
    try {
      Gtk::treeViewSetCursor(view, Gtk::treePathNewFromString("1"), column, true);
    } catch (const lb::Error& e) {
      message = e.what();
    }
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* run = static_cast<std::pair<const Gtk::TreeView*, std::string*>*>(data);
          try {
            Gtk::treeViewSetCursor(*run->first, Gtk::treePathNewFromString("1"),
                                   *Gtk::treeViewGetColumn(*run->first, 0), true);
            *run->second = "taken";
          } catch (const lb::Error& e) {
            *run->second = e.what();
          }
          delete run;
          return G_SOURCE_REMOVE;
        },
        new std::pair<const Gtk::TreeView*, std::string*>(&view, &idle));
  });
  gtk_widget_show_all(GTK_WIDGET(cOf(window)));
  focusIn(GTK_WIDGET(cOf(window)));
  turn();
  gtk_widget_grab_focus(GTK_WIDGET(cOf(view)));
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(cOf(view)), cOf(Gtk::treePathNewFirst()), cOf(column), TRUE);
  turn();
  if (stop == Stop::Cleared) {
    Gtk::listStoreClear(store);
  } else if (stop == Stop::Pressed) {
    GtkTreeView* shown = GTK_TREE_VIEW(cOf(view));
    GdkRectangle below;
    gtk_tree_view_get_cell_area(shown, cOf(Gtk::treePathNewFromString("1")), cOf(column), &below);
    const double x = below.x + below.width / 2.0, y = below.y + below.height / 2.0;
    for (const GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
      userPointer(shown, type, x, y);
    }
  } else {
    Gtk::widgetDestroy(view);
  }
  turn();
  const bool editedBelow = stop == Stop::Pressed && idle == "taken" &&
                           gtk_widget_get_parent(gtk_window_get_focus(GTK_WINDOW(cOf(window)))) ==
                               GTK_WIDGET(cOf(view));
  Gtk::widgetDestroy(window);
  turn();
  const std::vector<const char*> said =
      stop == Stop::Cleared   ? std::vector<const char*>{"treeViewSetCursor", "\"editing-canceled\"",
                                                         "from an idle (g_idle_add)"}
      : stop == Stop::Pressed ? std::vector<const char*>{"treeViewSetCursor", "\"edited\"", "a press",
                                                         "from an idle (g_idle_add)"}
                              : std::vector<const char*>{"treeViewSetCursor", "\"editing-canceled\"", "destroyed",
                                                         "start no edit in a view going"};
  for (const char* part : said) {
    if (message.find(part) == std::string::npos) return message;
  }
  if (stop == Stop::Pressed && !editedBelow) return "the idle's edit: " + idle;
  return "named";
}

}  // namespace

TEST(EditStarts, ARefusalNamesTheSignalAndTheWayRound) {
  BatchedCases::expectReports(std::vector<Stop>{Stop::Cleared, Stop::Pressed, Stop::ViewDestroyed},
                              {"named", "named", "named"}, refusalMessage, [](Stop stop) {
                                return std::string(stop == Stop::Cleared   ? "the store cleared"
                                                   : stop == Stop::Pressed ? "the cell below clicked"
                                                                           : "the view destroyed");
                              });
}

namespace {

// A tree of three rows, each with a child that has a child, all expanded in
// a shown view, a cell of the row at `edited` being edited (started by
// treeViewSetCursorOnCell), and a collapse (of all, or of the row at
// `collapsed`): what the library refused ("-": nothing).
struct CollapseCase {
  const char* edited;
  const char* collapsed;  // nullptr: treeViewCollapseAll
};

std::string collapseWhileEditing(const CollapseCase& c) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 300);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
  g_object_set(cOf(text), "editable", TRUE, nullptr);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewColumnPackStart(column, text, true);
  Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
  Gtk::treeViewAppendColumn(view, column);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(cOf(view)));
  gtk_widget_show_all(window);
  turn();
  Gtk::treeViewExpandAll(view);
  turn();
  Gtk::treeViewSetCursorOnCell(view, Gtk::treePathNewFromString(c.edited), column, std::nullopt, true);
  turn();
  std::string refused = "-";
  try {
    if (c.collapsed == nullptr) {
      Gtk::treeViewCollapseAll(view);
    } else {
      Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString(c.collapsed));
    }
  } catch (const lb::Error& e) {
    refused = e.operation();
  }
  turn();
  gtk_widget_destroy(window);
  turn();
  return refused;
}

}  // namespace

// A collapse that hides the row being edited leaves GTK's editor on the
// row it frees, which the next layout reads (C: 4 invalid reads under
// valgrind, each); collapsing the edited row itself, or rows elsewhere, is
// clean. Refused where it hides the edited row: a collapse of all where
// that row lies below the top level, of a row above it otherwise.
TEST(EditStarts, ACollapseHidingTheEditedRowIsRefused) {
  struct Row {
    CollapseCase c;
    bool broke;
  };
  const std::vector<Row> rows = {
      {{"1", nullptr}, false},   {{"1", "1"}, false},       {{"1", "1:0"}, false},     {{"1", "2"}, false},
      {{"1:0", nullptr}, true},  {{"1:0", "1"}, true},      {{"1:0", "1:0"}, false},   {{"1:0", "2"}, false},
      {{"1:0:0", nullptr}, true}, {{"1:0:0", "1"}, true},   {{"1:0:0", "1:0"}, true},  {{"1:0:0", "2"}, false},
      {{"2:0:0", nullptr}, true}, {{"2:0:0", "1"}, false},  {{"2:0:0", "1:0"}, false}, {{"2:0:0", "2"}, true},
  };
  std::vector<CollapseCase> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    cases.push_back(row.c);
    expected.push_back(!row.broke ? "-" : row.c.collapsed == nullptr ? "treeViewCollapseAll" : "treeViewCollapseRow");
  }
  BatchedCases::expectReports(cases, expected, collapseWhileEditing, [](const CollapseCase& c) {
    return std::string("the row at ") + c.edited + " edited, " +
           (c.collapsed == nullptr ? std::string("all collapsed") : std::string("the row at ") + c.collapsed + " collapsed");
  });
}

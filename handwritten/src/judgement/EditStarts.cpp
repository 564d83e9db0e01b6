// An edit started from inside the end of another. A text renderer's cancel
// comes two ways, which C under valgrind tells apart. Its editor ends the
// edit itself (Escape, or the focus gone from it: given to another widget,
// cleared from the window, the window's own focus lost): the renderer
// emits "editing-canceled" from inside the editor's "editing-done", once
// it has let go of the editor, and GTK takes a new edit started there on
// any row and column, as after "edited". The view stops the edit (a row it
// shows deleted, the store cleared or sorted, a row written, another
// model): the cancel comes from the view's own run, which goes on with the
// editor it stops, and a new edit is judged by what stopped it
// (EditsInsideRemovals.cpp, EditsInsideViewStops.cpp). The focus an editor
// loses as the library destroys the view or a widget holding it is the
// destruction's: GTK frees the editor the new edit puts in while the window
// keeps the focus on it, where it starts one (a column given, a row shown).
// "edited" comes once GTK has done with the editor, but where the view
// stops the edit at a press on its rows (EditsInsideViewStops.cpp).
#include "Lumo/Gtk/EditStarts.hpp"

#include <gtk/gtk.h>

#include <string>

#include "FrameRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/DestroyedWidgets.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// How a cell ends its edit now: emitting "editing-canceled" or "edited".
enum class Ends { Nothing, Cancel, Edited };

// How `cell` ends an edit GTK may go on with: a text renderer's editor or a
// combo renderer's, made by GTK's own text renderer's start of an edit (a
// spin renderer's and an accel renderer's are their own, and take a new
// edit); a combo renderer's "edited" comes from its menu, which the press
// a view stops an edit at does not reach.
Ends endOf(GtkCellRenderer* cell) {
  static const guint canceled = g_signal_lookup("editing-canceled", GTK_TYPE_CELL_RENDERER);
  static const guint edited = g_signal_lookup("edited", GTK_TYPE_CELL_RENDERER_TEXT);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(cell);
  if (hint == nullptr || (hint->signal_id != canceled && hint->signal_id != edited)) return Ends::Nothing;
  if (!GTK_IS_CELL_RENDERER_TEXT(cell) || GTK_IS_CELL_RENDERER_SPIN(cell) || GTK_IS_CELL_RENDERER_ACCEL(cell)) {
    return Ends::Nothing;
  }
  if (hint->signal_id == canceled) return Ends::Cancel;
  return GTK_IS_CELL_RENDERER_COMBO(cell) ? Ends::Nothing : Ends::Edited;
}

// A renderer of one of a view's columns ending its edit so.
struct Ending {
  GtkTreeViewColumn* column = nullptr;
  GtkCellRenderer* cell = nullptr;
  Ends end = Ends::Nothing;
};

Ending endingCellOf(GtkTreeView* view) {
  Ending found;
  for (guint i = 0; found.cell == nullptr; ++i) {
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, static_cast<gint>(i));
    if (column == nullptr) break;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
    for (GList* cell = cells; cell != nullptr && found.cell == nullptr; cell = cell->next) {
      const Ends end = endOf(GTK_CELL_RENDERER(cell->data));
      if (end != Ends::Nothing) found = {column, GTK_CELL_RENDERER(cell->data), end};
    }
    g_list_free(cells);
  }
  return found;
}

// Whether the cancel is the text renderer's answer to its editor's own end.
// While the column's area holds the cell's editor, the editor tells: it
// emits "editing-done" then, and nothing as the view stops the edit. A
// handler that makes the view let go of the edit first (writing the row
// edited, whose "row-changed" the view stops the edit at) leaves the
// area empty: then a view's stop under way is known by its model's
// emission (a row deleted, written or sorted) or by the view's own
// destruction, and one a new model or a column's removal made is not told
// from the editor's end. A combo renderer's editor pops a menu up: its
// cancel is judged as the view's stop.
bool endedByItsEditor(GtkTreeView* view, const Ending& canceling) {
  static const guint done = g_signal_lookup("editing-done", GTK_TYPE_CELL_EDITABLE);
  if (GTK_IS_CELL_RENDERER_COMBO(canceling.cell)) return false;
  GtkCellArea* area = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(canceling.column));
  if (area == nullptr) return false;
  if (gtk_cell_area_get_edited_cell(area) == canceling.cell) {
    GtkCellEditable* editor = gtk_cell_area_get_edit_widget(area);
    const GSignalInvocationHint* hint = editor != nullptr ? g_signal_get_invocation_hint(editor) : nullptr;
    return hint != nullptr && hint->signal_id == done;
  }
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  const bool modelTells = model != nullptr && g_signal_get_invocation_hint(model) != nullptr;
  return !modelTells && !gtk_widget_in_destruction(GTK_WIDGET(view));
}

// Whether the library destroys `widget` or a widget holding it now.
bool destroyingAround(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    if (destroyedThroughLibrary(widget)) return true;
  }
  return false;
}

}  // namespace

void refuseEditStartedInsideEnd(std::string_view operation, GtkTreeView* view, GtkTreePath* path,
                                GtkTreeViewColumn* column, bool startEditing) {
  if (!startEditing || view == nullptr) return;
  const Ending ending = endingCellOf(view);
  if (ending.cell == nullptr) return;
  if (ending.end == Ends::Edited) {
    const char* broken = breakInsidePressStop(view, ending.cell, path, column);
    if (broken == nullptr) return;
    throw Lumo::Base::Error(std::string(operation),
                            std::string("called with editing started while a text cell of this view emits \"edited\" "
                                        "for the view's stop of the edit at a press on its rows: ") +
                                broken + "; note the cell and start its edit from an idle (g_idle_add) once the "
                                         "signal has returned");
  }
  if (endedByItsEditor(view, ending)) {
    if (!destroyingAround(GTK_WIDGET(view)) || !startsEdit(view, path, column)) return;
    throw Lumo::Base::Error(std::string(operation),
                            "called with editing started inside the \"editing-canceled\" of an edit whose editor "
                            "lost the focus as the view, or a widget holding it, is destroyed: GTK frees the editor "
                            "this starts while the window keeps the focus on it; start no edit in a view going");
  }
  if (takesEditInsideRemoval(view, ending.cell, path, column) ||
      takesEditInsideModelChange(view, ending.cell, path, column)) {
    return;
  }
  throw Lumo::Base::Error(std::string(operation),
                          "called with editing started while a cell of this view emits \"editing-canceled\" for "
                          "the view's stop of the edit: GTK goes on ending the edit it stops once the handlers "
                          "return, and frees the editor this starts while the window keeps the focus on it; note "
                          "the cell and start its edit from an idle (g_idle_add) once the signal has returned");
}

namespace {

// Whether a cell of `view` is being edited: the editor is the view's only
// kind of child (its column headers are internal).
bool editing(GtkTreeView* view) {
  bool any = false;
  gtk_container_foreach(
      GTK_CONTAINER(view), [](GtkWidget*, gpointer found) { *static_cast<bool*>(found) = true; }, &any);
  return any;
}

}  // namespace

void refuseCollapseAboveEdit(std::string_view operation, GtkTreeView* view, GtkTreePath* path) {
  if (view == nullptr || !editing(view)) return;
  GtkTreePath* edited = nullptr;
  gtk_tree_view_get_cursor(view, &edited, nullptr);
  if (edited == nullptr) return;
  const bool hidden = path == nullptr ? gtk_tree_path_get_depth(edited) > 1
                                      : gtk_tree_path_is_descendant(edited, path) &&
                                            gtk_tree_view_row_expanded(view, path);
  gtk_tree_path_free(edited);
  if (!hidden) return;
  throw Lumo::Base::Error(std::string(operation),
                          "called while a cell of a row it hides is being edited: GTK keeps the editor on the row "
                          "it frees and reads it at the next layout; end the edit first "
                          "(gtk_cell_editable_editing_done and gtk_cell_editable_remove_widget on the editor), or "
                          "collapse from an idle once the edit has ended");
}

void refuseCursorOfDestroyedView(std::string_view operation, GtkTreeView* view) {
  if (view == nullptr || !isDestroyed(G_OBJECT(view)) || gtk_tree_view_get_model(view) == nullptr) return;
  throw Lumo::Base::Error(std::string(operation),
                          "called on a tree view GTK has destroyed and given a model since: the destruction let go "
                          "of what GTK sets the cursor through; show the rows in a new view");
}

namespace {

// One of the library's settings of a view's cursor under way on this
// thread: the run on top as it began, the column whose cell it starts an
// edit of (none where it starts none), how often GTK has asked the view's
// separators and its selection's leave inside it so far, the separators'
// questions the selection's marking of its rows takes, and the column whose
// cells' data GTK sets now.
struct CursorSetting {
  ::GObject* view;
  const RunningCall* top;
  int mainDepth;
  GtkTreeViewColumn* editColumn;
  int separatorAsks = 0;
  int selectAsks = 0;
  int markingAsks = 0;
  GtkTreeViewColumn* cellsOf = nullptr;
};
using SettingCursor = OnFrame<CursorSetting>;

// Whether a run of `view` with `outer` outside it is inside `setting`:
// after it, on its view, in the same main loop's dispatch.
bool inside(::GObject* view, const RunningCall* outer, const CursorSetting& setting) {
  if (setting.view != view || setting.mainDepth != g_main_depth()) return false;
  if (setting.top == nullptr) return true;
  for (; outer != nullptr; outer = outer->outer()) {
    if (outer == setting.top) return true;
  }
  return false;
}

bool beganInside(const RunningCall& run, const CursorSetting& setting) {
  return inside(run.receiver(), run.outer(), setting);
}

}  // namespace

void treeViewSetCursorOnCell(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* focusColumn,
                             GtkCellRenderer* focusCell, int startEditing) {
  const SettingCursor setting{G_OBJECT(view), topRun(), g_main_depth(), startEditing ? focusColumn : nullptr};
  gtk_tree_view_set_cursor_on_cell(view, path, focusColumn, focusCell, startEditing);
}

void treeViewSetCursor(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* focusColumn, int startEditing) {
  const SettingCursor setting{G_OBJECT(view), topRun(), g_main_depth(), startEditing ? focusColumn : nullptr};
  gtk_tree_view_set_cursor(view, path, focusColumn, startEditing);
}

void Runs::forgetCursorSettingsLeft() noexcept {
  // Their records lie in frames that never return.
  SettingCursor::forgetAll();
}

namespace {

// The separators' questions GTK asks as it sets the cursor and marks the
// rows of the selection, from the first, before anything is marked: the
// cursor's row, a single or browse selection's ask for leave where it
// holds a row (its anchor), each row it lets go of, and the new one. A
// selection of none marks nothing (no count: its questions are not told).
int markingAsksOf(GtkTreeView* view) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  switch (gtk_tree_selection_get_mode(selection)) {
    case GTK_SELECTION_SINGLE:
    case GTK_SELECTION_BROWSE:
      return gtk_tree_selection_get_selected(selection, nullptr, nullptr) ? 4 : 2;
    case GTK_SELECTION_MULTIPLE:
      return 2 + gtk_tree_selection_count_selected_rows(selection);
    default:
      return G_MAXINT;
  }
}

[[gnu::noinline]] void noteAsk(::GObject* view, Runs::CursorAsk ask) noexcept {
  const RunningCall* outer = topRun();
  CursorSetting* setting =
      SettingCursor::find([view, outer](const CursorSetting& each) { return inside(view, outer, each); });
  if (setting == nullptr) return;
  ++(ask == Runs::CursorAsk::Separators ? setting->separatorAsks : setting->selectAsks);
  if (ask == Runs::CursorAsk::Separators && setting->separatorAsks == 1 && setting->editColumn != nullptr) {
    setting->markingAsks = markingAsksOf(reinterpret_cast<GtkTreeView*>(view));
  }
}

}  // namespace

// Asked of every row a view draws: with no setting under way, one look.
void Runs::noteAskInsideCursorSetting(::GObject* view, CursorAsk ask) noexcept {
  if (SettingCursor::none()) [[likely]] return;
  noteAsk(view, ask);
}

Runs::ColumnCellsInsideCursorSetting::ColumnCellsInsideCursorSetting(::GObject* view,
                                                                     GtkTreeViewColumn* column) noexcept {
  if (SettingCursor::none()) [[likely]] return;
  const RunningCall* outer = topRun();
  CursorSetting* setting =
      SettingCursor::find([view, outer](const CursorSetting& each) { return inside(view, outer, each); });
  if (setting == nullptr) return;
  slot_ = &setting->cellsOf;
  outer_ = setting->cellsOf;
  setting->cellsOf = column;
}

namespace {

// A single or browse selection with an anchor (the row last selected)
// selects the cursor's row in steps: it asks leave for the row first, and
// only then lets go of the anchor's row and selects the new one, each
// asking again (the separators, then the program's select function) and
// marking the row's node in the view once the answer returns. A multiple
// selection asks only in those marking steps, and so does a single one
// with no anchor. The anchor is told by the selection holding its row
// selected (gtk_tree_selection_get_selected, which reads the anchor and its
// node, asking the model nothing).
bool selectsInSteps(GtkTreeView* view) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  return (mode == GTK_SELECTION_SINGLE || mode == GTK_SELECTION_BROWSE) &&
         gtk_tree_selection_get_selected(selection, nullptr, nullptr);
}

}  // namespace

// GTK sets the cursor, asking the separators of its row first, then
// selects the row (asking the separators and the selection's leave), and
// starts the edit, sizing the row where it must (asking the separators
// again). Another model given at the first question, or at the selection's
// first ask for leave before it marks anything, leaves GTK finding the
// cursor's row in the new model; given at any later question it leaves GTK
// marking or sizing the node it has freed (C: GTK asserts, reads freed
// memory). The selection's first ask is the one before marking where the
// view has an anchor, in a single or browse selection. The separators'
// second question comes as the selection asks leave, and GTK reads the
// row's node for the program's select function after it: taken where the
// selection has none. As an edit starts, the separators are asked again
// once the selection has marked its rows: for the sizing of the row, where
// it must (C breaks), for the edit (clean in C), and once more after it (C
// breaks); nothing the library reads tells them apart, and they are taken,
// as C takes them.
//
// A column's cells' data GTK sets three ways there, and reads on from
// two: the view's accessible updating the cells of the old and the new
// focus column as the cursor moves, and the sizing of a row not yet sized,
// every visible column's in turn (C reads freed memory after another model
// given at either). The edit's own setting of the focus column's cells,
// which comes last, C takes where the new model has a row at the cursor's
// path (with none, GTK prints its critical). Another column's cells, or
// any where no edit starts, are the accessible's or the sizing's: refused.
// The focus column's, as an edit starts, nothing the library reads tells
// from theirs (the sizing runs as the view's own record of its rows says,
// the accessible as its own does): taken, as C takes them.
bool Runs::takesModelInsideCursorSetting(const RunningCall& run) {
  const CursorSetting* setting =
      SettingCursor::find([&run](const CursorSetting& each) { return beganInside(run, each); });
  if (setting == nullptr || !GTK_IS_TREE_VIEW(setting->view)) return false;
  auto* view = reinterpret_cast<GtkTreeView*>(setting->view);
  if (listed(run.kind(), {"gtk_tree_view_set_row_separator_func:func"})) {
    if (setting->separatorAsks == 1) return true;
    if (setting->editColumn != nullptr && setting->separatorAsks > setting->markingAsks) return true;
    return setting->separatorAsks == 2 && selectsInSteps(view) &&
           gtk_tree_selection_get_select_function(gtk_tree_view_get_selection(view)) == nullptr;
  }
  if (listed(run.kind(), {"gtk_tree_selection_set_select_function:func"})) {
    return setting->selectAsks == 1 && selectsInSteps(view);
  }
  if (listed(run.kind(), {"gtk_tree_view_column_set_cell_data_func:func", "gtk_cell_layout_set_cell_data_func:func"})) {
    return setting->editColumn != nullptr && setting->cellsOf == setting->editColumn;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards

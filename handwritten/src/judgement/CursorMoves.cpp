// A tree view's collapse of the rows its cursor is on, and the one question
// GTK asks the row separators' function inside it while its record of the
// cursor names a freed row.
//
// GTK collapses a row by freeing its children in its tree of rows, and then,
// where the cursor was on one of them, puts the cursor onto the collapsed
// row: it asks the separators' function whether that row is a separator
// first, and only after the answer finds the row in its tree. Until then the
// cursor is the freed row, which the view reads as it hears a row changed
// (any row, written or told) or removes a row whose children it shows (C:
// reads of freed memory). The function is asked of the same row again as
// GTK selects it, with the cursor on it: nothing is freed then. Writes and
// removals GTK's view hears through a filter or a sort model are not
// watched: which of them reach the view depends on the levels those
// models have built.

#include "CursorMoves.hpp"

#include <string>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/GivenFunctions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

namespace Runs {

constinit thread_local CursorMoveRecord* cursorMovesTop __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

// Whether `row` of `model`, the row the separators' function is asked of,
// is the one `move` puts the cursor onto: GTK asks by the path it collapsed,
// which for all is the index it counts beside the top-level rows.
bool movesOnto(const CursorMoveRecord& move, GtkTreeModel* model, const GtkTreeIter* row) {
  GtkTreePath* path = gtk_tree_model_get_path(model, const_cast<GtkTreeIter*>(row));
  if (path == nullptr) return false;
  const bool onto = move.collapsed != nullptr
                        ? gtk_tree_path_compare(path, move.collapsed) == 0
                        : gtk_tree_path_get_depth(path) == 1 && gtk_tree_path_get_indices(path)[0] == move.topLevel;
  gtk_tree_path_free(path);
  return onto;
}

}  // namespace

void CursorMove::note(GtkTreeView* view, const GtkTreePath* collapsed) {
  // Without a separators' function GTK asks nothing as it moves the cursor;
  // one set in C is not judged.
  if (gtk_tree_view_get_row_separator_func(view) == nullptr) return;
  GtkTreePath* cursor = nullptr;
  gtk_tree_view_get_cursor(view, &cursor, nullptr);
  if (cursor == nullptr) return;
  const int depth = gtk_tree_path_get_depth(cursor);
  const bool below = collapsed != nullptr ? gtk_tree_path_is_descendant(cursor, const_cast<GtkTreePath*>(collapsed))
                                          : depth > 1;
  const int topLevel = depth > 0 ? gtk_tree_path_get_indices(cursor)[0] : 0;
  gtk_tree_path_free(cursor);
  if (!below) return;
  record_ = {G_OBJECT(view), topRun(), collapsed, topLevel, g_main_depth(), true, false, cursorMovesTop};
  cursorMovesTop = &record_;
  recorded_ = true;
}

void CursorMove::forget() noexcept { cursorMovesTop = record_.outer; }

void CursorMoveAsk::mark(::GObject* view, GtkTreeModel* model, const GtkTreeIter* row) {
  if (row == nullptr || model == nullptr) return;
  // The innermost collapse of the view alone: one made inside it (from a
  // handler) moves the cursor first. Asked from GTK's own work in the
  // collapse, not from a run inside it, nor from a main loop a handler turns.
  for (CursorMoveRecord* move = cursorMovesTop; move != nullptr; move = move->outer) {
    if (move->view != view) continue;
    if (!move->pending || move->mainDepth != g_main_depth() || topRun() != move->walk) return;
    if (!movesOnto(*move, model, row)) return;
    move->pending = false;
    move->asking = true;
    asked_ = move;
    return;
  }
}

void forgetCursorMovesLeft() noexcept { cursorMovesTop = nullptr; }

bool cursorMovesUnderWay() noexcept { return cursorMovesTop != nullptr; }

namespace {

// The view of a question under way that moves its cursor and shows
// `model` itself, or nullptr.
GtkTreeView* viewMovingCursorOver(::GObject* model) {
  for (const CursorMoveRecord* move = cursorMovesTop; move != nullptr; move = move->outer) {
    if (!move->asking) continue;
    auto* view = GTK_TREE_VIEW(move->view);
    if (G_OBJECT(gtk_tree_view_get_model(view)) == model) return view;
  }
  return nullptr;
}

// Whether the view shows the children of `row` of `model`, its own model:
// GTK's removal of such a row looks for the cursor among them.
bool showsChildrenOf(GtkTreeView* view, GtkTreeModel* model, const GtkTreeIter* row) {
  GtkTreePath* path = gtk_tree_model_get_path(model, const_cast<GtkTreeIter*>(row));
  if (path == nullptr) return false;
  const bool shown = gtk_tree_view_row_expanded(view, path);
  gtk_tree_path_free(path);
  return shown;
}

void judgeChangeAsCursorMoves(std::string_view operation, ::GObject* model, const GtkTreeIter* removed) {
  if (model == nullptr) return;
  GtkTreeView* view = viewMovingCursorOver(model);
  if (view == nullptr) return;
  if (removed != nullptr && !showsChildrenOf(view, GTK_TREE_MODEL(model), removed)) return;
  const char* what = removed == nullptr ? " as a row changed" : " as it removes a row whose children it shows";
  throw Lumo::Base::Error(std::string(operation),
                          std::string("called while treeViewSetRowSeparatorFunc's function is asked of the row a "
                                      "collapse puts the view's cursor onto: GTK has freed the row the cursor was "
                                      "on, and the view reads it") +
                              what + "; note the change and make it " + Runs::laterWay(topRun(), "GTK's work"));
}

}  // namespace

}  // namespace Runs

void refuseChangeAsCursorMoves(std::string_view operation, ::GObject* model, const GtkTreeIter* removed) {
  if (!Runs::cursorMovesUnderWay()) return;
  Runs::judgeOutsideRunsLeft([&] { Runs::judgeChangeAsCursorMoves(operation, model, removed); });
}

}  // namespace Lumo::Gtk::Guards

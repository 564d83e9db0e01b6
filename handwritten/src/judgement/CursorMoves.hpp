// A tree view's cursor moved by a collapse of the rows it is on: GTK frees
// the collapsed row's children first, and only then puts the cursor onto the
// collapsed row, asking the row separators' function of that row while its
// record of the cursor still names the freed row. The library's collapses
// are watched for that one question (CursorMoves.cpp).
#pragma once

#include <gtk/gtk.h>

#include <atomic>

namespace Lumo::Gtk::Guards {
class RunningCall;
}

namespace Lumo::Gtk::Guards::Runs {

// The tree views' separators' functions the library has given GTK and GTK
// has not let go (GivenFunctions.cpp): a collapse where there are none asks
// nothing of its view. GTK may let go of one on another thread than the
// one that gave it.
extern std::atomic<long> viewSeparatorsGiven;

// One of the library's collapses of a view under way on this thread, on the
// stack of its call: the row it moves the cursor onto, if the cursor lies
// below a row it collapses.
struct CursorMoveRecord {
  ::GObject* view;
  const RunningCall* walk;       // the run on top as it began: the library's collapse
  const GtkTreePath* collapsed;  // the row collapsed, or nullptr for all
  int topLevel;                  // for all: the top-level row the cursor lies below
  int mainDepth;
  bool pending;    // the question of the row moved onto is still to come
  bool asking;     // the separators' function is being asked it now
  CursorMoveRecord* outer;
};

// The innermost of those records on this thread, or nullptr: a call of a
// separators' function asks nothing more where there is none.
extern constinit thread_local CursorMoveRecord* cursorMovesTop __attribute__((tls_model("initial-exec")));

// Made around GTK's collapse of `collapsed` (nullptr: of all) of `view`:
// notes where the cursor goes where the view has a row separators'
// function and its cursor lies below a collapsed row. Costs nothing while no
// view holds one the library gave.
class CursorMove {
 public:
  CursorMove(GtkTreeView* view, const GtkTreePath* collapsed) {
    if (viewSeparatorsGiven.load(std::memory_order_relaxed) > 0) [[unlikely]] note(view, collapsed);
  }
  ~CursorMove() {
    if (recorded_) [[unlikely]] forget();
  }
  CursorMove(const CursorMove&) = delete;
  CursorMove& operator=(const CursorMove&) = delete;

 private:
  void note(GtkTreeView* view, const GtkTreePath* collapsed);
  void forget() noexcept;

  CursorMoveRecord record_;
  bool recorded_ = false;
};

// Made around a call of a tree view's row separators' function: marks the
// call GTK makes as it puts the cursor onto `row` of `model`, the one
// question of a collapse watched, for as long as the function runs.
class CursorMoveAsk {
 public:
  CursorMoveAsk(::GObject* view, GtkTreeModel* model, const GtkTreeIter* row) {
    if (cursorMovesTop != nullptr) [[unlikely]] mark(view, model, row);
  }
  ~CursorMoveAsk() {
    if (asked_ != nullptr) [[unlikely]] asked_->asking = false;
  }
  CursorMoveAsk(const CursorMoveAsk&) = delete;
  CursorMoveAsk& operator=(const CursorMoveAsk&) = delete;

 private:
  void mark(::GObject* view, GtkTreeModel* model, const GtkTreeIter* row);

  CursorMoveRecord* asked_ = nullptr;
};

// Their records lie in frames that never return (RunsLeft.cpp).
void forgetCursorMovesLeft() noexcept;

// Whether one of the library's collapses moving a cursor is under way on
// this thread: most calls judged find none.
bool cursorMovesUnderWay() noexcept;

}  // namespace Lumo::Gtk::Guards::Runs

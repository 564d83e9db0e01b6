// What a run of GTK's stands on, and what a call made inside it touches:
// the records the guards' judgement of calls made inside runs reads
// (Guards.hpp).
// The macro guard as well as the pragma, as Guards.hpp's.
#pragma once
#ifndef LUMO_GTK_RUN_STANDINGS_HPP
#define LUMO_GTK_RUN_STANDINGS_HPP

#include <glib-object.h>

#include <cstdint>
#include <span>

#include "Lumo/Base/GValue.hpp"

typedef struct _GtkWidget GtkWidget;

namespace Lumo::Gtk::Guards {

// Operations that hand the program control (a callback they call, a handler
// of a signal they emit) while they walk a list or a tree GTK frees when the
// program runs certain operations there: a builder's signals, a UI
// manager's nodes, a list box's rows, a store's rows, a view's rows of the
// models it shows, a notebook's page being added, a status bar's message
// being pushed. Each such call is a run: made before its GTK call and kept
// for its extent, a `RunningCall` is pushed on the thread's stack of runs
// with what GTK still reads when the program's code returns (`Standing`),
// and popped however the call ends. An operation called inside a run is
// refused only when it frees, moves or replaces what the run stands on
// (`Touch`): everything else is taken, as in C.

// A row as GTK's GtkTreeIter holds it.
struct Row {
  int stamp = 0;
  void* userData = nullptr;
  void* userData2 = nullptr;
  void* userData3 = nullptr;
};

// What a run stands on.
enum class Stands : std::uint8_t {
  Everything,  // all of the receiver's content (a builder's signals, a UI manager's nodes)
               // (with `hasRow`: a sort model sorting anew the row of `model`, a store, whose userData is
               // `place`, which the library wrote, comparing it with `row`)
  Nothing,     // nothing GTK reads once the program's code returns
  Row,         // `row` of `model`, and for a tree the rows above it
  FirstRow,    // the model's first row, whichever it is then (a list store's clear removes from the front)
  NewRow,      // the row a tree store inserts under a parent (`place`), and the rows above it
  Walk,        // the row a walk is at (`row` once it has reached one), and the rows above it
  Lent,        // the row of `model` (a store) a walk has lent the program its own iterator of, and the
               // rows above it (`place`: the walk's record, which each removal inside it is told)
  Clearing,    // the rows a tree store's clear is at on each level and the row after each (`number`: its record)
  Page,        // the page `widget` being added
  Context,     // the message being pushed in status bar context `number`
  Compared,    // the rows of `model` (a store) a sort function compares, `row` and the one whose
               // userData is `place`: the sort of one row put in reads those and the new row alone
               // once the function returns, any other sort every row
};

// Where a tree view's walk is when the program's code runs, as the signal
// that runs it tells: what GTK reads of the row next differs.
enum class Moment : std::uint8_t {
  Walking,         // at the row (a walk's callback): the row and those above it
  BeforeExpand,    // "test-expand-row": the row and those above it
  Expanded,        // "row-expanded": nothing of the row, unless the run goes on from it
  BeforeCollapse,  // "test-collapse-row": the row, those above it and the level of its children
  Collapsed,       // "row-collapsed": nothing of the row, unless the run goes on from it
};

// Only what the kind reads is set: the mark writes nothing more.
struct Standing {
  Stands kind;
  bool hasRow;              // Row, Walk: `row` of `model` is set; NewRow: the new row is the first child of
                            // `row` of `model`, which GTK reads nothing of but its path and iterator
  Moment moment;            // Walk: where the walk is
  bool goesOn;              // Walk: GTK reads the row after telling it expanded or collapsed
  int number;               // Context: the context; Walk: the row's depth in a view (0: untold);
                            // Clearing: the record of the rows it is at (0: none yet); NewRow with
                            // `row`: 1 once a removal taken inside it freed that parent
  int calledDepth;          // Walk: the depth of the one row an expansion was called for, or GTK's own
                            // expansion asks leave to expand for itself (0: none, or rows below it;
                            // everyRowCalled: each row it asks for, one at a time)
  ::GObject* model;         // Row, Walk: the store under the models' chain `row` is of; NewRow: the store
  ::GObject* shown;         // Walk: the model the view showed as it told the row, whose iterator it goes on with
  const void* place;        // NewRow: the call's iterator GTK fills with the new row; Page: the page (a GtkWidget);
                            // Lent: the walk's record
  Row row;                  // Row, Walk: the store's iterator, taken when GTK handed the row over
  unsigned pushedMessage;   // Context: the number GTK gives the message pushed (0: not known)
};

struct StoreCells;

// What an operation does to what runs stand on.
struct Touch {
  enum class Kind : std::uint8_t {
    Everything,  // frees, moves or replaces all the rows or content of the receiver
    Nothing,     // nothing a run stands on
    Row,         // frees `row` of `model` and the rows below it
    Page,        // takes the page `widget` out of its notebook
    Context,     // frees the messages of status bar context `number`
    Widget,      // destroys or unparents `widget` and what lies inside it
    RowsBelow,   // frees the rows below `row` of `model` (a collapse), or with
               // `number` 1 those below every top-level row (a collapse of all)
    Cells,       // writes `cells` of `row` of `model` (a store): a filter showing
                 // rows by one of those columns may take the row out of its rows
    Shown,       // `model`, a filter, asks again which of its child's rows it shows
                 // (a refilter), or with `row` set which of that one row and its
                 // children (the row changed)
    Model,       // replaces the model a view shows, and all the rows it holds of it, with `model`
                 // (none: no model)
    Insertion,   // puts a new row into `model` (a tree store) under `row` (userData
                 // nullptr: the top level): beside `iter` (a GtkTreeIter), after it
                 // for `number` 1 and before it for 0, or with none at place `number`
                 // of that level (past its last row for `pastLast` or beyond)
    Reordering,  // moves rows of `model` (nullptr: the call's receiver) among their
                 // siblings: those beside `iter` (a GtkTreeIter; none: the top level)
                 // by a move (`number` moveOf) or a swap (swapOf), or those of every
                 // level by a sort (sortOf)
  };
  static constexpr unsigned moveOf = 0, swapOf = 1, sortOf = 2;
  // Everything with no `model`: a store cleared (0), or rows moved and
  // judged as every row changed (rowsMoved).
  static constexpr unsigned rowsMoved = 1;
  static constexpr unsigned pastLast = ~0u;
  Kind kind = Kind::Everything;
  unsigned number = 0;
  ::GObject* model = nullptr;
  Row row{};
  GtkWidget* widget = nullptr;
  unsigned message = allMessages;  // Context: the one message removed, the newest of the context, or all of it
  static constexpr unsigned allMessages = ~0u;
  static constexpr unsigned newestMessage = 0;  // GTK numbers no message 0
  const StoreCells* cells = nullptr;        // Cells: the columns written and their values
  const void* iter = nullptr;               // Row: the iterator the call was given (a GtkTreeIter), if any
};

// The cells a store's setter writes in one row (a GtkTreeIter), as a Cells
// touch reads them.
struct StoreCells {
  const void* row;
  std::span<const std::int32_t> columns;
  std::span<const Lumo::Base::GValue> values;
};
inline StoreCells cellsOf(const void* row, std::span<const std::int32_t> columns,
                          std::span<const Lumo::Base::GValue> values) {
  return {row, columns, values};
}
inline StoreCells cellOf(const void* row, const std::int32_t& column, const Lumo::Base::GValue& value) {
  return {row, {&column, 1}, {&value, 1}};
}

// A tree store's insertion beside `sibling` (a GtkTreeIter) under `parent`,
// as an Insertion touch reads it: either may be none.
struct RowBeside {
  const void* parent;
  const void* sibling;
};
inline RowBeside besideOf(const void* parent, const void* sibling) { return {parent, sibling}; }

// How a touch is made from the operation's arguments: only when a run is
// under way, so that a call outside any run pays nothing for it.
struct TouchOf {
  Touch (*make)(const void* first, const void* second, long number) = nullptr;  // none: Everything
  const void* first = nullptr;
  const void* second = nullptr;
  long number = 0;
};

}  // namespace Lumo::Gtk::Guards

#endif

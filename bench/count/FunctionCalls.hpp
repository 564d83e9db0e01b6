// The functions of rows a program gives GTK, each call of one a run of the
// library's, at two sizes of their rows whose extras over C must stay
// within 1.15 times and 200 instructions of each other (FunctionCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was; N is the
// store's rows, a call one call of the function:
//   cell-data-N        a tree view column's cell data function, doing
//                      nothing, asked of each row in turn as the view's
//                      drawing asks it;
//   cell-data-write-N  the same writing a cell of its row no sort and no
//                      filter reads (a judged call taken);
//   sort-N             a sort function, telling every two rows equal, of a
//                      sorted store a row is put in and taken out of again;
//   visible-N          a filter's visible function, showing every row, under
//                      refilters of a filter of the store;
//   select-N           a selection's select function, finding the row of
//                      the path it is asked of (as one reading a cell of it
//                      does) and allowing it, as a tree view's rows are
//                      selected one after the other.
// and, their extras at 10 and 100 within 1.15 times and 200 of that at 0,
// a judged write inside a function called inside N walks of other stores
// (gtk_tree_model_foreach of a one-row store, each from the function of the
// walk before), which it concerns in nothing:
//   cell-data-write-over-N  cell-data-write of a store of 100 rows;
//   sort-write-over-N       a sort function of a sorted store of 100 rows
//                           writing a cell of another store's row, as a
//                           row is put in and taken out;
//   visible-write-over-N    a visible function of a filter of a store of
//                           100 rows writing a cell of another store's row,
//                           under refilters.
// and, its extra at 100 and 1,000 within 1.15 times and 200 of that at 1,
// a judged write inside N walks of its own store:
//   nested-walk-write-N     N walks of a list store of one row
//                           (gtk_tree_model_foreach, each from the function
//                           of the one before), the innermost writing a
//                           cell of the row it stands at (a call one
//                           write, past a first one uncounted).
// and cell-data-write over N runs of other kinds on other views, each
// from inside the one before (a view of one folder, expanded and
// selected), whose extras at 10, 100 and 1,000 must stay within 1.15 times
// and 200 of that at 0:
//   cell-data-write-over-expanded-N   each view's walk of its expanded rows
//                                     (gtk_tree_view_map_expanded_rows);
//   cell-data-write-over-selected-N   each view's selection's walk of its
//                                     selected rows;
//   cell-data-write-over-functions-N  each view's column's cell data
//                                     function, asked of its row.
// and a first write of each stack of N runs of other models (KIND: stores,
// walks of other stores; or the views' expanded, selected or functions, as
// above), built and taken down once a call, a walk of a one-row store at its
// innermost writing the row it stands at, whose extra less the stack's own
// at 10 and 100 must stay within 1.15 times and 200 of that at 0:
//   stack-write-over-KIND-N   the stack with the write;
//   stack-over-KIND-N         the stack alone.
bool runFunctionRow(std::string_view row, bool c, long calls);

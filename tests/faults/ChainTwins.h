// What the C twins of a store's handlers before a chain of filters and
// sort models share: the store of three columns, the chain made over it
// from a CASE's letters and readied (walked, shown, expanded), the rows of
// each model compared with the store's, and a census's run of many cases
// a process.
#pragma once

#include <gtk/gtk.h>

// The store's columns: a text, the visible column of the chain's filters
// by their column, and the position the sort models that sort order by.
enum { TEXT, SHOWN, POSITION };

// A chain of one to three models over the store, innermost first, each
// named by a CASE's letter: f (a filter by its visible column), e (a
// filter showing every row), s (a sort model sorted by the position
// column), u (a sort model not sorted).
typedef struct {
  char kinds[4];
  int length;
  GtkTreeModel* models[3];
  GtkWidget* window;  // the window showing the outermost model, if any
} TwinChain;

// A list store or a tree store of the three columns.
GtkTreeModel* twinNewStore(gboolean tree);
// A row put in at `at` below `above` (a tree store's) with its values.
void twinPutRow(GtkTreeModel* store, GtkTreeIter* row, GtkTreeIter* above, int at, const char* text, gboolean shows,
                int position);
void twinRemove(GtkTreeModel* store, GtkTreeIter* row);
// One cell written as a store's set_value writes it (one "row-changed"):
// a number, the row shown or hidden, its text.
void twinSetInt(GtkTreeModel* store, GtkTreeIter* row, int column, int number);
void twinSetShown(GtkTreeModel* store, GtkTreeIter* row, gboolean shows);
void twinSetText(GtkTreeModel* store, GtkTreeIter* row, const char* text);

// Reads the chain's letters from `*code` up to and past its '.': FALSE
// where there is none.
gboolean twinReadChain(TwinChain* chain, const char** code);
// Makes the chain's models over `store`, then readies them as `state`
// says: w (the outermost walked), v (shown in a tree view), x (shown,
// every row expanded), u (left as made).
void twinMakeChain(TwinChain* chain, GtkTreeModel* store, char state);

// Lets GTK run what is pending and draws the window.
void twinTurn(const TwinChain* chain);
// Prints MISMATCH where a model holds other rows than the store's (those
// the chain's filters by their column below it hide left out).
void twinCompare(const TwinChain* chain, GtkTreeModel* store, const char* when);
// Removes the store's rows from the top, the window drawn and the models
// compared at each: each top-level row's first child before the row, or,
// `leavesFirst`, the first row holding none found down from it (the
// censuses' tables were taken in the order each twin empties its store).
void twinEmpty(const TwinChain* chain, GtkTreeModel* store, gboolean leavesFirst);

// Prints valgrind's count of errors so far, repeats included: valgrind
// prints an error once a process however often it recurs, so a census of
// many cases a process reads these counts at the lines that bound a case.
void twinErrors(void);
// Runs each CASE of the command line in turn in one process, after PAD
// small blocks taken from the heap (PAD in the environment moves the rows'
// nodes, and with them the shape of GLib's sequences a sort model searches
// a row's place through), each bounded by CASE and DONE lines. A case that
// hangs (a filter walking rows out of step loops) ends the process after
// ten seconds, two where FAST is in the environment (a run without
// valgrind). Returns the process's status: 2 for a CASE it cannot read.
int twinMain(int argc, char** argv, int (*runCase)(const char* code));

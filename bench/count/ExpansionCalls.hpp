// The rows of plain-calls that count what a tree view's expansion signals
// cost as the program around the view grows (ExpansionCalls.cpp):
//
//   connect-expanded-N    a handler of a view's "row-expanded" connected
//                         and disconnected (through the binding, or in C),
//                         the view made in C with N handlers of its
//                         "test-expand-row" connected in C first (a
//                         builder's or a C part's view)
//   heard-expansion-N     one folder of a view expanded and collapsed
//                         again, a handler of each of its four expansion
//                         signals connected (through the binding, or in
//                         C), beside N folders expanded (one call: the
//                         expansion and the collapse)
//   folder-icons-N        a folder of 10 folders opened all below and
//                         collapsed again, a handler of its "row-expanded"
//                         writing each row told an icon (through the
//                         binding, or in C), beside N folders expanded
//   folder-of-folders-N   the same for a folder of N folders, beside none
//   sorted-folder-of-folders-N
//                         the same in a store sorted by the folders' names
//   ordered-folder-of-folders-N, sorted-ordered-folder-of-folders-N
//                         the same two opened by the user's order ("*" at
//                         the folder, the view shown with the focus)
//   sort-model-ordered-folder-of-folders-N, filter-ordered-folder-of-folders-N
//                         the first of those with the store shown through a
//                         sort model sorting by the folders' names, or
//                         through a filter showing rows by its visible
//                         column
//   WORDS-folder-of-folders-N
//                         any of those words in any order (sorted-,
//                         ordered-, sort-model- or filter-), and named-: the
//                         handler writes the row's name, which the store
//                         and the sort model sort by, not its icon
//   write-in-WORDS-folder-of-folders-N
//                         one such opening, the middle row told written
//                         again once a call: a write inside the opening
//   nested-write-N        a row's cell written from a handler of its
//                         "row-expanded" inside N expansions under way,
//                         each made by the handler of the one it is in
//                         (through the binding, or in C)
//   expansion-handlers-N  a folder expanded and collapsed again through C,
//                         as the view does for the user, with N handlers
//                         of its "row-expanded" doing nothing (through the
//                         binding, or in C): one call, N handlers' runs
//   test-expand-handlers-N, test-collapse-handlers-N, collapse-handlers-N
//                         the same with N handlers of its "test-expand-row",
//                         "test-collapse-row" or "row-collapsed"
//   activation-handlers-N the same for a row activated, with N handlers of
//                         the view's "row-activated"
//   switch-page-handlers-N the same for a notebook switched to its other
//                         page through C, with N handlers of its "switch-page"
//   store-handlers-N      the same for a list store's row written through
//                         C, with N handlers of the store's "row-changed"
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runExpansionRow(std::string_view row, bool c, long calls);

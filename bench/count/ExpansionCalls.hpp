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
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runExpansionRow(std::string_view row, bool c, long calls);

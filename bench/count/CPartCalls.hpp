// The rows of plain-calls that count what a C part of a program does with
// widgets the binding never meets (CPartCalls.cpp): the same C calls in a
// program that has used the binding (form binding) and in one that never
// has (form c), so that the extra is what the binding's presence costs.
//
//   c-part-expand-N       one folder of a tree view (not shown)
//                         expanded and collapsed again, beside N folders
//                         expanded (one call: the expansion and the
//                         collapse)
//   c-part-expand-all-N   all the view's N folders expanded, then all
//                         collapsed (one call: a folder; CALLS a multiple
//                         of N)
//   c-part-panel          a panel of a shown window hidden and shown again
//   c-part-show-hide      a realized window of labels hidden, then shown
//                         with all inside it
//   c-part-labels         a label made into a box of a shown window, shown
//                         (and so mapped), hidden and taken out again
//   c-part-builder        a window GtkBuilder makes of a short description,
//                         destroyed
//   c-part-builder-expand-N  as c-part-expand-N, while the program's own
//                         view and store elsewhere have a builder's handler
//                         of each signal that tells a row, connected by GTK
//                         (form c) or by the binding
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runCPartRow(std::string_view row, bool c, long calls);

// The plainest calls on a widget a program makes, which every program pays
// for on each use (WidgetCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was:
//   guarded         an expander set expanded as it is: a call refused on a
//                   widget GTK destroyed, on a live one;
//   sensitive-same  a label set sensitive as it is already, which GTK
//                   returns from at once;
//   packed-life     a label's life: made, packed into a box and destroyed
//                   there, its wrapper let go;
//   boxed-labels-10 a box's life: made, ten labels made into it, their
//                   wrappers let go, and the box destroyed;
//   window-life     a window's life: made with a label in it, shown,
//                   destroyed, and the main loop run until it is idle.
//   destroyed-alive-N  one of N labels made and held by their wrappers, then
//                   each destroyed through the binding, then all let go (C:
//                   a reference taken of each, dropped once all are
//                   destroyed); CALLS a multiple of N, after a first
//                   round in every run.
// A life's rows count each life after a hundred, in the run without lives
// too: what a program pays once (GTK's theme read for the first widget of
// a class, the binding's first use) is no life's.
bool runWidgetRow(std::string_view row, bool c, long calls);

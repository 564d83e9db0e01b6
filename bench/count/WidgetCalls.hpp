// The plainest calls on a widget a program makes, which every program pays
// for on each use (WidgetCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was:
//   guarded         an expander set expanded as it is: a call refused on a
//                   widget GTK destroyed, on a live one;
//   sensitive-same  a label set sensitive as it is already, which GTK
//                   returns from at once;
//   destroyed-alive-N  one of N labels made and held by their wrappers, then
//                   each destroyed through the binding, then all let go (C:
//                   a reference taken of each, dropped once all are
//                   destroyed); CALLS a multiple of N, after a first
//                   round in every run.
bool runWidgetRow(std::string_view row, bool c, long calls);

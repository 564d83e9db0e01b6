// The rows of plain-calls that judge a store's change as the program
// around the store grows (ListenerCalls.cpp), a size ending the name:
//
//   packed-LABELS         an append to a log shown sorted and filtered in a
//                         window of LABELS labels, its handler connected
//                         first writing the new row, a notification label
//                         packed between two appends
//   filter-made-LABELS    the same, a search page given a new filter over
//                         another store between two appends
//   views-VIEWS           an append to a log shown by VIEWS tree views, its
//                         handler connected first writing the new row
//   first-judged-STORES   a conversation opened beside STORES others, each
//                         a store shown on a page of a stack: its first
//                         judged append
//   in-turn-STORES        STORES such stores appended to in turn
//   unowned-filter-MENUS  an append whose handler trims the oldest row, with
//                         a filter the binding made over the store, shown by
//                         no view, and MENUS menus never shown
//   page-between-STORES   an append to a conversation beside STORES others,
//                         each shown on a page of a stack, its own page
//                         made, shown and destroyed between two appends
//   handlers-between-HANDLERS-STORES
//                         an append to a log shown by a view beside STORES
//                         stores each shown by a view, HANDLERS handlers
//                         connected and disconnected elsewhere between two
//                         appends
//                         (the last two count the appends alone)
//   chat                  a message of a chat client of 50 conversations,
//                         shown by an iteration of the main loop
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runListenerRow(std::string_view row, bool c, long calls);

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
//   first-append-STORES   the same, its first judged append alone counted
//                         (its making, showing and letting go are not)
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
//   ids-issued-HANDLERS   an append to a log shown by a view, HANDLERS
//                         handlers connected in C to another object and
//                         kept before the appends
//   tab-beside-STORES     an append to a log shown by a view beside STORES
//                         stores each shown by a view, a handler of the
//                         log's "row-inserted" connected through the binding
//                         and kept between two appends (a tab opened, the
//                         last one closed)
//   tabs-open-TABS        the same beside no other store, TABS such handlers
//                         kept on the log at once
//   views-come-and-go-VIEWS
//                         an append to a log shown by a view, VIEWS tree
//                         views of it made in C, shown and destroyed between
//                         two appends
//   filters-come-and-go-FILTERS
//                         the same, FILTERS filters of it made through the
//                         binding and dropped between two appends
//                         (the last four count the appends alone)
//   c-view-life-VIEWS     a tree view of a judged log that VIEWS views show,
//                         made, shown and destroyed in C (its life alone)
//   emission-write-LISTENERS-ROWS
//                         a row's text written in a store of ROWS lines
//                         shown by LISTENERS tree views, its "row-changed"
//                         handler connected first stamping another row: a
//                         write judged inside the emission
//   deletion-write-LISTENERS-ROWS, insertion-write-LISTENERS-ROWS
//                         the same inside the store's "row-deleted" of a
//                         first row removed and put back, or its
//                         "row-inserted" of a row put in first and removed
//   kept-views-VIEWS      an append to a log shown by VIEWS tree views, its
//                         handler connected after them moving the new row to
//                         the top and trimming the oldest: a move and a
//                         removal judged inside the emission, all heard
//                         (the appends alone counted)
//   kept-short-views-VIEWS
//                         the same, the log trimmed past 10 lines
//   chat                  a message of a chat client of 50 conversations,
//                         shown by an iteration of the main loop
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runListenerRow(std::string_view row, bool c, long calls);

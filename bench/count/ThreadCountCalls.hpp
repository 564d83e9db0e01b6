// A mail folder's thread counts written as messages go in, through the
// binding beside C (ThreadCountCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was:
//   thread-count-N  one message put under one of N threads of a tree store
//                   a tree view shows through a filter by a visible column,
//                   every thread expanded; a "row-inserted" handler,
//                   connected before the filter, writes the new message's
//                   thread its count before the filter has heard (the write
//                   is judged and taken). The messages go under threads
//                   spread over the store, 200 before they are taken out
//                   again, uncounted.
//   thread-hidden-N  the same, the handler hiding the new message
//   thread-before-N  the same, the handler writing the message before the
//                   new one (the thread's first) its count
//   line-hidden-N   one top-level row appended to the N threads, as a log's
//                   line, the handler hiding it
//   line-before-N   the same, the handler writing the line before it
//   thread-count-gone-N  one message taken out of one of N threads of a
//                   tree store, each holding two, that a tree view shows
//                   through a filter by a visible column, every thread
//                   expanded; a "row-deleted" handler, connected before the
//                   filter, writes the thread its count before the filter
//                   has heard (the write is judged and taken). The messages
//                   go from threads spread over the store, and are put
//                   back, uncounted.
bool runThreadCountRow(std::string_view row, bool c, long calls);

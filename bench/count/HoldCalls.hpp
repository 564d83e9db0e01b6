// The calls whose cost what the binding holds for a widget must not make
// grow: the accel groups a long-lived widget was given before, and the row
// references a view holds (HoldCalls.cpp).
#pragma once

#include <string_view>

// Runs `row` where it is one of these, and tells whether it was:
//   given-groups-N  a document of a window whose menu item was given N groups
//                   before, one a document: a new group added to the window,
//                   an accelerator in it given to the item and taken away,
//                   the group taken from the window and let go;
//   left-accelerators-N  a document of a window whose new group the main
//                   window's long-lived menu item was given an accelerator
//                   in, N documents before: the window destroyed with the
//                   accelerator left on;
//   c-kept-views-N  a store made and let go while C parts keep N tree views
//                   with a cursor the program let go of (in C too);
//   bookmarks-N     a row reference on a store's row made with a tree view
//                   holding N of them as its proxy, and let go;
//   held-turn-N     a turn of the main loop with nothing to do while C
//                   parts keep N tree views the program let go of (in C,
//                   the same views kept by C);
//   bookmark-on-held-N  a row reference made and let go on a tree view the
//                   program let go of while a C part keeps it, beside N
//                   others on it;
//   view-release-beside-N  another wrapper of a loose tree view made and
//                   let go (in C, a reference taken and given back), beside
//                   N bookmarks on it;
//   closed-beside-N  a tree view a C part keeps after the program let go of
//                   it, closed by the C part's plain unref (in C, destroyed
//                   first), then a wrapper let go, beside N views C parts
//                   keep;
//   left-parent-beside-N  a tree view made into a box of a realized window,
//                   realized and let go there, taken out by a C part, then
//                   a wrapper let go (in C, the view finalized by the
//                   removal), beside N views let go in boxes of their own;
//   release-beside-held-N  a label's wrapper made and let go (in C, a
//                   reference taken and given back) beside N tree views let
//                   go in boxes of their own, which the library holds;
//   model-beside-held-N  treeViewGetModel's wrapper let go (in C, the model
//                   asked for, a reference taken and given back) beside
//                   the same.
bool runHoldRow(std::string_view row, bool c, long calls);

// The rows of plain-calls that count a builder's handlers, connected by
// GTK's own gtk_builder_connect_signals (form c) or by the binding's
// builderConnectSignals (form binding), the handler the same C function
// given with gtk_builder_add_callback_symbol (BuilderCalls.cpp):
//
//   builder-expansion-N   a folder of a tree view expanded and collapsed
//                         again through C, as the view does for the user,
//                         with N handlers of its "row-expanded" the
//                         builder connected: one call, N handlers' runs
//   builder-deletion-N    a row put into a list store and removed through
//                         C, with N handlers of the store's "row-deleted"
//                         the builder connected: one call, N handlers' runs
//   builder-window        a window of a box of three widgets read from a
//                         description by a new builder (gtk_builder_new_from_string,
//                         or builderNewFromString, which meets each widget
//                         the builder holds), destroyed, the builder let go
#pragma once

#include <string_view>

// Runs `row` in C's form or the binding's, `calls` times; false for a row
// it does not know.
bool runBuilderRow(std::string_view row, bool c, long calls);

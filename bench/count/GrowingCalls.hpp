// The calls whose judgement would grow with the program's rows: a row put
// in filled by a store's "row-inserted" handler into a sorted store of
// many rows, an opening of all below a row of many folders, and the view's
// own expansion of one folder beside many expanded, each with a handler
// that writes the row told. Each fixture's size is the rows, folders or
// expanded folders it holds (GrowingCalls.cpp).
#pragma once

namespace GrowingCalls {

// A sorted list store of `rows` rows that a tree view in a window shows;
// its handler, connected before the view, puts in a separator filled as it
// goes in. Each call puts in a row filled: one call, one separator. The
// two rows are taken out again uncounted.
void sortedSeparator(bool c, long rows, long calls);

// A folder of `folders` folders, each holding a file, that a tree view
// shows; a "row-expanded" handler writes each folder told its open icon.
// Each opening of all below the folder tells every folder below it, and is
// collapsed again uncounted: a call is one folder told, `calls` a multiple
// of `folders`. With `filtered`, the view shows a filter of the store by a
// visible column, and the handler writes the store's row of the one told.
void openAllBelow(bool c, bool filtered, long folders, long calls);

// `expanded` folders expanded and one closed, which the view expands as a
// click makes it (GTK's own expansion, by C), with the same handler. Each
// call is one expansion, collapsed again uncounted.
void ownExpansion(bool c, long expanded, long calls);

// A tree view in a box over a list store of `rows` rows, its cursor set on
// the last row and scrolled to it: the view holds row references on itself.
// Each call wraps the view as its column's getter returns it and lets the
// wrapper go, the box and the view's own references keeping it, as C takes
// and drops a reference of its own.
void heldView(bool c, long rows, long calls);

}  // namespace GrowingCalls

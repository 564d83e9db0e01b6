// The record arguments GTK moves in place. A record wrapper is a shared
// handle: every copy of it sees what GTK writes into its structure, where a
// C program's copy of the structure (`GtkTextIter end = start;`) keeps its
// own. The header comment of each operation that may move one says so.
#pragma once

#include <string>

#include "../Model.hpp"

namespace LumoGen::InPlace {

// Whether GTK may write into the record `parameter` points to. The GIR says
// so in two ways, either enough:
//  - the C type: GTK declares a record it only reads `const` where its own
//    getters take a `const` structure (GtkTextIter), so a non-const pointer
//    passed in is one GTK may move;
//  - the documentation, for records GTK never declares `const`
//    (GtkTreeIter): "Sets @iter to ...", "@iter is set to ...", "@iter will
//    be changed ...".
// Only records a C program copies by value count: a structure with its
// fields known, not a union, wrapped as a record of its own.
bool movesInPlace(const Callable& callable, const Parameter& parameter);

// The comment lines, "// ...\n" each, for the arguments of `callable` GTK
// may move in place; empty when none.
std::string notes(const Callable& callable);

// For the header of a record some operation of the bound namespace moves in
// place and that has a copy operation: the comment that shows the copy in
// place of C's `GtkTextIter end = start;`. Empty for any other record.
std::string copyNote(const Model& model, const EntityRef& record);

}  // namespace LumoGen::InPlace

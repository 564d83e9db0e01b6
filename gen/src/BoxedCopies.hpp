// How GLib copies each boxed record, asked of GLib: a record whose boxed copy
// gives back the pointer it was given is copied by a reference (cairo's
// context, surface and pattern: cairo_reference), its copies sharing one
// value, as an object's do; a record whose copy gives another pointer is
// copied by value. The GIR files do not say (cairo's describe no function
// of their records at all).
#pragma once

#include "Model.hpp"

namespace LumoGen::BoxedCopies {

// Sets Record::copiedByReference of each record with a get-type function
// GLib answers for. A child of the generator's loads the namespace's shared
// libraries (the generator runs none of their code), and in a child of its
// own for each record asks GLib for the boxed copy of a block that stands
// for an instance, every byte of it 1 for some way around the pointer: any
// count a reference function reads is positive, so it counts one more and
// gives the pointer back. A copy reads the block and makes another, or fails
// on a pointer in it; where it fails, a block of 0s is tried, which a copy
// takes and a reference function refuses (nullptr) or fails on. Another
// pointer is a copy by value. A child that dies, runs out of time or gets
// nullptr (a reference function that checks a mark of its own in the
// instance) tells nothing, nor a library that does not load: the record
// stays as its GIR file describes it (a ref method: copied by a reference).
void ask(Model& model);

}  // namespace LumoGen::BoxedCopies

// Which generated operations run without a call-chain frame of their own.
//
// A frame puts an operation's record on the calling thread's chain for its
// run, so that what fails inside names it. An operation that can run no
// handler fails only in its own conversions, and those can name its record
// when they raise; it pushes no frame, which spares every call the frame's
// thread-local read and two writes. Where GTK may run a handler (a callback
// argument, a signal it emits, a property notification) the frame stays.
//
// The rule has two halves. The marshalling decides the shape: a method with
// its receiver as the only argument, a boolean, number, enumeration or flag
// set for a result, no GError, no guard and no check of its own. This table
// decides the C function: it reads (its GIR name begins with get_, is_ or
// has_) and is not one of the reads that GTK's own code makes emit. What is
// applied is written out as frameless.tsv, one C identifier a line, for the
// census that calls each of them with every signal watched. Those whose C
// prototype names only GLib's scalar types and the receiver's own type are
// defined in their header (Binder::definableInHeader), where a program's
// call costs the receiver's check and GTK's call.
#pragma once

#include <string>

#include "Model.hpp"

namespace LumoGen::Frames {

// Whether the C function of the method `callable` only reads.
bool onlyReads(const Callable& callable);

// Records an operation written without a frame.
void recordFrameless(const std::string& cIdentifier);

// The operations written without a frame, a C identifier a line, in order.
std::string appliedTable();

}  // namespace LumoGen::Frames

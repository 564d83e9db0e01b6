// The calls through which an accel label comes to show a group, in a
// program of a given number of labels or widgets: what the binding keeps
// for them must not grow with it (AccelCalls.cpp).
#pragma once

namespace AccelCalls {

// `labels` accel labels, each showing a closure of one group; each call
// gives the next of them, in turn, the other of the group's two closures.
void shownClosure(bool c, long labels, long calls);

// `widgets` buttons, each with an accelerator in one group; each call gives
// the next of them, in turn, a second accelerator in the group, taken away
// again uncounted.
void addedAccelerator(bool c, long widgets, long calls);

// `labels` accel labels met, each given a button of its own as its accel
// widget, alive; each call makes a group with a handler of the program's on
// its "accel-changed", gives a button an accelerator in it, takes the
// accelerator back and lets the group go.
void groupLetGoBeside(bool c, long labels, long calls);

}  // namespace AccelCalls

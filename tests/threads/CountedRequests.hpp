// The largest request a thread makes of the program's allocation functions
// while it measures (CountedRequests.cpp replaces them all).
#pragma once

#include <cstddef>

namespace CountedRequests {

// Set by a thread around what it measures.
extern thread_local bool measuring;
// The largest size asked for while `measuring` was set on this thread.
extern thread_local std::size_t largest;

}  // namespace CountedRequests

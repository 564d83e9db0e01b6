// std::function, for the handler types of the public headers.
//
// libstdc++'s <functional> also brings the searchers, hash tables and
// algorithms, about a seventh of what a small application's compile costs;
// its own header of std::function alone is taken where there is one.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <version>

#if defined(__GLIBCXX__) && __has_include(<bits/std_function.h>)
#include <bits/std_function.h>
#else
#include <functional>
#endif

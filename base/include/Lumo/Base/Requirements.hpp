// What a program that includes the library's headers must be compiled with,
// checked before anything else is parsed: without it the compiler's first
// complaint comes thousands of lines into errors about names the older
// standard lacks. The missing header after each message ends the compile
// there (a failed include is fatal, an #error is not).
#pragma once

#if __cplusplus < 202002L
#error "lumo-gtk needs C++20: compile with -std=c++20 (pkg-config's flags do not carry the standard; CMake's Lumo::Gtk target does)"
#include <lumo-gtk-stops-here-compile-with-std-c++20>
#endif

#include <version>

#ifndef __cpp_lib_source_location
#error "lumo-gtk needs std::source_location, which this compiler's standard library does not give (as with Debian 12's clang 14): compile with GCC 12 or later"
#include <lumo-gtk-stops-here-no-std-source-location>
#endif

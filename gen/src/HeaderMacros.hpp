// The macros of the headers the generated units include (GTK's, the C and
// C++ libraries', the runtime's): a name the generator writes that is one
// of them would be expanded by the preprocessor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace LumoGen::HeaderMacros {

bool defines(std::string_view name);

// The macros the X11 headers add (None, Status, DestroyNotify): GTK's X11
// header includes them, and so may a C header the generator cannot see into.
bool x11Defines(std::string_view name);

// Whether the header named as C includes it ("gtk/gtkwidget.h") is one of
// those the macros above were read from, by way of GTK's own headers (or,
// for GTK's X11 header, with X11's).
bool read(std::string_view header);
// Whether each of the headers is.
bool readAll(const std::vector<std::string>& headers);

// Whether the headers read declare (or call) a function of that name; a C
// function of a file whose headers are all read that they do not declare
// cannot be called.
bool declaresFunction(std::string_view name);

}  // namespace LumoGen::HeaderMacros

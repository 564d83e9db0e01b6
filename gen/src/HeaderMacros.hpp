// The macros of the headers the generated units include (GTK's, the C and
// C++ libraries', the runtime's): a name the generator writes that is one
// of them would be expanded by the preprocessor.
#pragma once

#include <string_view>

namespace LumoGen::HeaderMacros {

bool defines(std::string_view name);

}  // namespace LumoGen::HeaderMacros

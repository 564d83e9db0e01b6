// The build's check that a header stands alone: a source that includes it
// first and calls one of its operations, so that every type the operation
// takes or gives by value must be complete after that one include.
#pragma once

#include <string>

namespace LumoGen::Checks {

// The check of `headerPath` calling the function `declaration` declares
// (a C++ declaration as the header writes it, comments before it allowed);
// with no declaration, the check includes the header alone. Empty when the
// declaration is not a plain function (a template, a definition).
std::string loneHeaderCheck(const std::string& headerPath, const std::string& cppNamespace,
                            const std::string& declaration);

}  // namespace LumoGen::Checks

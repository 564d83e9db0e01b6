/*
 * Fails every call with an Error that carries the operation's name; nothing returns.
 */
#include "Lumo/Base/Overloading.hpp"

#include <string>

#include "Lumo/Base/Exceptions.hpp"

namespace Lumo::Base {

void unsupportedMethod(std::string_view operation) {
  // The concatenation below needs a std::string, not a view.
  const std::string name(operation);
  throw Error(name, "The bindings for " + name + " could not be generated, function unsupported.");
}

}  // namespace Lumo::Base

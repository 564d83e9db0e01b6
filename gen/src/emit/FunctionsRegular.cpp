// Namespace functions that follow the common rules, bound through the
// forward marshalling every operation of the binding shares.
#include "../Marshal.hpp"
#include "../Naming.hpp"
#include "Functions.hpp"

namespace LumoGen::Functions {

std::optional<Bound> bindRegular(const Model& model, const Callable& function, const Available& available) {
  const std::string header = headerOf(model);
  const std::string sitePath = "./" + header.substr(0, header.size() - 4);  // "./Lumo/Gtk/Functions"
  const Marshal::Operation operation{&function, Naming::functionName(function.name), "", nullptr,
                                     Marshal::Role::Function, unitOf(model), sitePath};
  const Marshal::Bound marshalled = Marshal::bind(
      model, operation, [&available](const std::string&, const EntityRef& entity) { return available.has(entity); });
  if (!marshalled.ok()) return std::nullopt;
  return Bound{operation.name, marshalled.declaration, marshalled.definition, marshalled.types,
               marshalled.headers, {}};
}

}  // namespace LumoGen::Functions

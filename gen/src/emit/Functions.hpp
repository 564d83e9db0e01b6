// What the pieces of the functions unit share: the C++ text of one bound
// function, and which wrapper types the unit can name.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "../Model.hpp"
#include "../Output.hpp"

namespace LumoGen::Functions {

// The unit of the bound namespace's functions, "Lumo.Gtk.Functions", and its
// header, "Lumo/Gtk/Functions.hpp".
std::string unitOf(const Model& model);
std::string headerOf(const Model& model);

// The wrapper types whose headers the output holds: a function that names a
// type without a wrapper is left out of the unit until the wrapper exists.
class Available {
 public:
  explicit Available(const Output& out);
  bool has(const EntityRef& entity) const;

 private:
  const Output& out_;
  std::set<std::string> headers_;
};

// One function of the unit, as it appears in the header and in the source.
struct Bound {
  std::string name;          // "mainIteration"
  std::string declaration;   // the header lines, with their comment
  std::string definition;    // the source text
  EntitySet types;                // the wrapper types it names
  std::set<std::string> headers;  // the runtime's headers its declaration needs
  EntitySet byValue;              // those of `types` it takes or gives by value
};

// A function whose arguments and result follow the common rules (the shared
// forward marshalling), or nothing when one of its types cannot be bound yet.
std::optional<Bound> bindRegular(const Model& model, const Callable& function, const Available& available);

}  // namespace LumoGen::Functions

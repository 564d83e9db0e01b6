// The property accessors of a class or interface unit: getX P, setX P,
// constructX P and clearX P where the GIR and the accessor methods allow
// them, with the attribute labels and the property descriptors.
#pragma once

#include <string>

#include "../Emitters.hpp"
#include "../Marshal.hpp"
#include "../Model.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen::Properties {

// Whether a pointer-kind property reads as optional: unless its getter
// returns its type and its result is plain (the GIR says never NULL, and the
// table of departures does not make it optional). A getter accessor that is
// not optional fails on NULL, as its getter method does.
bool readNullable(const Model& model, const ObjectType& type, const Property& p);

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          const Marshal::Available& available, Glue::UnitText& unit);

}  // namespace LumoGen::Properties

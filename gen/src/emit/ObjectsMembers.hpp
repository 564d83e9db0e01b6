// The members of a GTK class or interface unit: properties, constructors,
// methods and static functions, with their descriptors.
#pragma once

#include <string>

#include "../Emitters.hpp"
#include "../Model.hpp"
#include "../Output.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen::Members {

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          Output& out, Glue::UnitText& unit);

}  // namespace LumoGen::Members

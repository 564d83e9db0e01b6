#include "ObjectsProperties.hpp"

namespace LumoGen::Properties {

void emit(const Model&, const ObjectType&, const std::string&, const Settings&, const Marshal::Available&,
          Glue::UnitText&) {}

}  // namespace LumoGen::Properties

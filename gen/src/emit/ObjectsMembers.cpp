#include "ObjectsMembers.hpp"

namespace LumoGen::Members {

void emit(const Model&, const ObjectType&, const std::string&, const Settings&, const Output&, Glue::UnitText&) {}

}  // namespace LumoGen::Members

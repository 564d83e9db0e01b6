// Record methods, constructors and static functions of the record units.
#pragma once

#include "Records.hpp"

namespace LumoGen::Records {

void emitMethods(const Availability& available, const BoundRecord& record, UnitText& text);

}  // namespace LumoGen::Records

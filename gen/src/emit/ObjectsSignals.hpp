// The signals of a class or interface unit: handler types, the connectors
// onXS / afterXS (with a detail where the signal takes one), the C entry
// points and marshallers, and the signal descriptors. A connector takes any
// handler invocable with the signal's arguments, with or without the emitter
// before them, typed as the connected object; the header only adapts it, and
// the descriptor's non-template connect makes the connection.
#pragma once

#include <string>

#include "../CallbackMarshal.hpp"
#include "../Emitters.hpp"
#include "../Model.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen::Signals {

// The signal as the C function GTK calls: the emitter first (of the qualified
// type `owner`, C type `cType`), then the signal's arguments, then the user data.
Callable asCallback(const Model& model, const Callable& signal, const std::string& owner, const std::string& cType);

void emit(const Model& model, const ObjectType& type, const std::string& qualifiedName, const Settings& settings,
          const CallbackMarshal::Available& available, Glue::UnitText& unit);

}  // namespace LumoGen::Signals

// The method descriptors header of a GTK class or interface
// ("Lumo/Gtk/Labels/Button.hpp"), and "Lumo/Gtk/Labels.hpp", which includes
// every descriptors header of the namespace.
#pragma once

#include <string>
#include <vector>

#include "../Emitters.hpp"
#include "../Model.hpp"
#include "../Output.hpp"
#include "MethodInfo.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen::MethodLabels {

// The descriptors of the class or interface `unit` writes.
void emit(const Model& model, const std::string& qualifiedName, const std::vector<MethodInfo::Method>& methods,
          const Settings& settings, const Glue::UnitText& unit, Output& out);

}  // namespace LumoGen::MethodLabels

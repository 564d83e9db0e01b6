// The method descriptors of GTK's classes and interfaces. They live in headers
// of their own, "Lumo/Gtk/Labels/Button.hpp", beside the class units, so that
// only programs that name methods by label parse them: each holds the
// descriptors of one class or interface with its OwnMethods table and
// includes the headers of its ancestors' descriptors, and "Lumo/Gtk/Labels.hpp"
// includes them all.
#pragma once

#include <string>
#include <vector>

#include "../Emitters.hpp"
#include "../Model.hpp"
#include "../Output.hpp"
#include "MethodInfo.hpp"
#include "ObjectsGlue.hpp"

namespace LumoGen::MethodLabels {

// "Lumo/Gtk/Labels/Button.hpp" for "Gtk.Button".
std::string headerPath(const std::string& qualifiedName);

// The descriptors header of the class or interface `unit` writes.
void emit(const Model& model, const std::string& qualifiedName, const std::vector<MethodInfo::Method>& methods,
          const Settings& settings, const Glue::UnitText& unit, Output& out);

}  // namespace LumoGen::MethodLabels

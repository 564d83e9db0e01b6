// Where every entity's wrapper lives: its C++ name, its header and family,
// and which entities of the sibling namespaces the GTK binding refers to.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "Model.hpp"

namespace LumoGen::Types {

enum class Family { Objects, Interfaces, Structs, Unions, Enums, Flags, Callbacks };

std::string familyFolder(Family family);  // "Objects", "Structs" ...
// The family of an entity; aliases have none.
std::optional<Family> familyOf(const EntityRef& entity);

// "Gtk.Button" -> "Lumo::Gtk::Button", "Gdk.Window" -> "Lumo::Gdk::Window",
// "Gtk._MountOperationHandlerIface" -> "Lumo::Gtk::MountOperationHandlerIface_".
std::string cppName(const std::string& qualifiedName);
// The header that declares the wrapper: "Lumo/Gtk/Objects/Button.hpp";
// enumerations, flags and callback types share one header per namespace.
std::string headerOf(const Model& model, const std::string& qualifiedName);
// The namespace part and the entity part of "Gtk.Button".
std::string namespaceOf(const std::string& qualifiedName);
std::string entityOf(const std::string& qualifiedName);

// Entities of namespaces other than the primary one that the primary
// namespace's API names (through types, parents and interfaces), closed over
// their own parents and interfaces.
std::set<std::string> siblingEntitiesUsed(const Model& model);

}  // namespace LumoGen::Types

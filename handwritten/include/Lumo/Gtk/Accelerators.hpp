// Accelerators whose C interface hands out arrays and lists GTK does or does
// not keep.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "Lumo/Gdk/Flags/ModifierType.hpp"

namespace Lumo::GObject { inline namespace Objects { class Object; } }
namespace Lumo::Gtk { inline namespace Objects { class AccelGroup; } }

namespace Lumo::Gtk {
inline namespace Functions {

// The key, the hardware key codes and the modifiers of an accelerator text.
std::tuple<std::uint32_t, std::vector<std::uint32_t>, std::vector<Gdk::ModifierType>>
// gtk_accelerator_parse_with_keycode
acceleratorParseWithKeycode(std::string_view accelerator);
// The accelerator groups attached to the object.
// gtk_accel_groups_from_object
std::vector<AccelGroup> accelGroupsFromObject(const GObject::Object& object);

}  // namespace Functions
}  // namespace Lumo::Gtk

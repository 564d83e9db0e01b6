// Sharing out extra space among sizes, where GTK rewrites the sizes it is
// given in place.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

namespace Lumo::Gtk { inline namespace Structs { class RequestedSize; } }

namespace Lumo::Gtk {
inline namespace Functions {

// The space left over, and new records with the distributed sizes; the
// given records stay as they are.
// gtk_distribute_natural_allocation
std::tuple<std::int32_t, std::vector<RequestedSize>> distributeNaturalAllocation(
    std::int32_t extraSpace, const std::vector<RequestedSize>& sizes);

}  // namespace Functions
}  // namespace Lumo::Gtk

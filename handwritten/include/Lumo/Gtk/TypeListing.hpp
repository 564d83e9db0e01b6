// The types GTK registered, for tests that walk all of them.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"

namespace Lumo::Gtk {
inline namespace Functions {

// Every type GTK registered, and the count GTK reports.
// gtk_test_list_all_types
std::tuple<std::vector<::GType>, std::uint32_t> testListAllTypes();

}  // namespace Functions
}  // namespace Lumo::Gtk

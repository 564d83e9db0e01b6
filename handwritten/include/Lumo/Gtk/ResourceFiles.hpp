// GTK's resource files: the list of default files, and the priority a
// resource file's scanner reads.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Lumo/Gtk/Enums/PathPriorityType.hpp"

namespace Lumo::GLib { inline namespace Structs { class Scanner; } }

namespace Lumo::Gtk {
inline namespace Functions {

// The files GTK reads at the end of init.
// gtk_rc_get_default_files
std::vector<std::string> rcGetDefaultFiles();
// Sets the files GTK reads at the end of init.
// gtk_rc_set_default_files
void rcSetDefaultFiles(const std::vector<std::string>& filenames);
// GTK reads the priority and stores the one it parsed: the token, then that
// priority.
// gtk_rc_parse_priority
std::tuple<std::uint32_t, PathPriorityType> rcParsePriority(const GLib::Scanner& scanner, PathPriorityType priority);

}  // namespace Functions
}  // namespace Lumo::Gtk

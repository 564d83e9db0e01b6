// Starting GTK with the program's arguments. GTK compacts the argument
// vector in place, removing the options it consumed: each function gives
// back the arguments GTK left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Lumo::GLib { inline namespace Structs { class OptionEntry; } }

namespace Lumo::Gtk {
inline namespace Functions {

// Starts GTK, ending the program when the display cannot be opened.
// gtk_init
std::optional<std::vector<std::string>> init(const std::optional<std::vector<std::string>>& argv);
// Starts GTK as init does, but reports a display it cannot open instead of
// ending the program.
// gtk_init_check
std::tuple<bool, std::optional<std::vector<std::string>>> initCheck(
    const std::optional<std::vector<std::string>>& argv);
// Parses GTK's options without opening the display.
// gtk_parse_args
std::tuple<bool, std::vector<std::string>> parseArgs(const std::vector<std::string>& argv);
// Starts GTK with options of the program's own. Throws Lumo::Base::GError,
// the error GTK reports, for bad options or a display it cannot open.
// gtk_init_with_args
std::optional<std::vector<std::string>> initWithArgs(const std::optional<std::vector<std::string>>& argv,
                                                     std::optional<std::string_view> parameterString,
                                                     const std::vector<GLib::OptionEntry>& entries,
                                                     std::optional<std::string_view> translationDomain);

}  // namespace Functions
}  // namespace Lumo::Gtk

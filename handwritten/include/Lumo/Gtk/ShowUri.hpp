// Showing a URI with the application the desktop chooses for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Lumo::Gdk { inline namespace Objects { class Screen; } }
namespace Lumo::Gtk { inline namespace Objects { class Window; } }

namespace Lumo::Gtk {
inline namespace Functions {

// Throws Lumo::Base::GError, the error GTK reports, when no application shows
// the URI.
// gtk_show_uri_on_window
void showUriOnWindow(const std::optional<Window>& parent, std::string_view uri, std::uint32_t timestamp);
// Throws Lumo::Base::GError, the error GTK reports, when no application shows
// the URI.
// gtk_show_uri
void showUri(const std::optional<Gdk::Screen>& screen, std::string_view uri, std::uint32_t timestamp);

}  // namespace Functions
}  // namespace Lumo::Gtk

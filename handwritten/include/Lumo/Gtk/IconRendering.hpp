// Rendering an icon source, whose size GTK takes as a GtkIconSize value or -1.
#pragma once

#include <cstdint>

namespace Lumo::GdkPixbuf { inline namespace Objects { class Pixbuf; } }
namespace Lumo::Gtk { inline namespace Objects { class StyleContext; } }
namespace Lumo::Gtk { inline namespace Structs { class IconSource; } }

namespace Lumo::Gtk {
inline namespace Functions {

// `size` is a GtkIconSize value, or -1 for the size of the source.
// gtk_render_icon_pixbuf
GdkPixbuf::Pixbuf renderIconPixbuf(const StyleContext& context, const IconSource& source, std::int32_t size);

}  // namespace Functions
}  // namespace Lumo::Gtk

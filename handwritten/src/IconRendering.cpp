/*
 * Renders an icon source at a given size in a style context through GTK, and returns the picture
 * as a wrapped pixbuf.
 */
#include "Lumo/Gtk/IconRendering.hpp"

#include <gtk/gtk.h>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Utils.hpp"
#include "Lumo/GdkPixbuf/Objects/Pixbuf.hpp"
#include "Lumo/Gtk/Objects/StyleContext.hpp"
#include "Lumo/Gtk/Structs/IconSource.hpp"

namespace Lumo::Gtk::Functions {

GdkPixbuf::Pixbuf renderIconPixbuf(const StyleContext& context, const IconSource& source, std::int32_t size) {
  static constexpr auto site = Lumo::Base::CallSite::here("renderIconPixbuf", "Lumo.Gtk.IconRendering");
  // Stays in scope to the end of the function, so the null check below runs inside it.
  const Lumo::Base::CallFrame frame(site);
  ::GdkPixbuf* result = ::gtk_render_icon_pixbuf(Lumo::Base::unsafeManagedPtrCastPtr(context),
                                                 Lumo::Base::unsafeManagedPtrCastPtr(source),
                                                 static_cast<::GtkIconSize>(size));
  // Comes before the wrapping, so that a missing picture is reported under this function's name.
  Lumo::Base::checkUnexpectedReturnNULL("renderIconPixbuf", result);
  return Lumo::Base::wrapObject<GdkPixbuf::Pixbuf>(result);
}

}  // namespace Lumo::Gtk::Functions

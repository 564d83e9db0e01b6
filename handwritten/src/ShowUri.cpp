/*
 * Two wrappers ask GTK to open a URI in the application registered for it, one taking a parent
 * window and the other a screen, and both pass the GError GTK fills in on failure to
 * propagateGError.
 */
#include "Lumo/Gtk/ShowUri.hpp"

#include <gtk/gtk.h>

#include <string>

#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/GError.hpp"
#include "Lumo/Gdk/Objects/Screen.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"

namespace Lumo::Gtk::Functions {

namespace {
constexpr std::string_view unit = "Lumo.Gtk.ShowUri";
}  // namespace

void showUriOnWindow(const std::optional<Window>& parent, std::string_view uri, std::uint32_t timestamp) {
  static constexpr auto site = Lumo::Base::CallSite::here("showUriOnWindow", unit);
  const Lumo::Base::CallFrame frame(site);
  // A string_view need not end in a NUL, which GTK's C string must; the copy supplies it and
  // outlives the call.
  const std::string uriC(uri);
  // Success is the normal return, failure the GError: the boolean says no more.
  Lumo::Base::propagateGError([&](::GError** error) {
    return ::gtk_show_uri_on_window(parent ? Lumo::Base::unsafeManagedPtrCastPtr(*parent) : nullptr, uriC.c_str(),
                                    timestamp, error);
  });
}

void showUri(const std::optional<Gdk::Screen>& screen, std::string_view uri, std::uint32_t timestamp) {
  static constexpr auto site = Lumo::Base::CallSite::here("showUri", unit);
  const Lumo::Base::CallFrame frame(site);
  const std::string uriC(uri);
  Lumo::Base::propagateGError([&](::GError** error) {
    // Without a screen GTK gets a null pointer and takes the default screen.
    return ::gtk_show_uri(screen ? Lumo::Base::unsafeManagedPtrCastPtr(*screen) : nullptr, uriC.c_str(), timestamp,
                          error);
  });
}

}  // namespace Lumo::Gtk::Functions

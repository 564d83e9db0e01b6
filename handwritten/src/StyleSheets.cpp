// GTK's CSS loaders, run so that a sheet keeps the rules that parse and its
// first error is still raised.
#include <gtk/gtk.h>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// As GTK's own loaders do when asked for the error: a deprecation is only
// warned of, and the first other error is kept.
extern "C" void keepFirstParsingError(GtkCssProvider*, GtkCssSection* section, const GError* error, gpointer cell) {
  if (g_error_matches(error, GTK_CSS_PROVIDER_ERROR, GTK_CSS_PROVIDER_ERROR_DEPRECATED)) {
    if (section == nullptr) {
      g_warning("Theme parsing error: %s", error->message);
    } else {
      g_warning("Theme parsing error: %u:%u: %s", gtk_css_section_get_start_line(section) + 1,
                gtk_css_section_get_start_position(section), error->message);
    }
    return;
  }
  auto** first = static_cast<GError**>(cell);
  if (*first == nullptr) *first = g_error_copy(error);
}

// Runs `load` (a loader given no GError cell) with the provider's errors
// collected meanwhile; the first goes to `error`.
template <class Load>
gboolean loadKeepingParsedRules(GtkCssProvider* provider, GError** error, Load&& load) {
  GError* first = nullptr;
  const gulong handler = g_signal_connect(provider, "parsing-error", G_CALLBACK(keepFirstParsingError), &first);
  load();
  g_signal_handler_disconnect(provider, handler);
  if (first == nullptr) return TRUE;
  g_propagate_error(error, first);
  return FALSE;
}

}  // namespace

gboolean cssProviderLoadFromData(GtkCssProvider* provider, const gchar* data, gssize length, GError** error) {
  return loadKeepingParsedRules(provider, error,
                                [&] { gtk_css_provider_load_from_data(provider, data, length, nullptr); });
}

gboolean cssProviderLoadFromFile(GtkCssProvider* provider, GFile* file, GError** error) {
  return loadKeepingParsedRules(provider, error, [&] { gtk_css_provider_load_from_file(provider, file, nullptr); });
}

gboolean cssProviderLoadFromPath(GtkCssProvider* provider, const gchar* path, GError** error) {
  return loadKeepingParsedRules(provider, error, [&] { gtk_css_provider_load_from_path(provider, path, nullptr); });
}

}  // namespace Lumo::Gtk::Guards

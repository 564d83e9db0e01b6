// GTK's CSS loaders, run so that a sheet keeps the rules that parse and its
// first error is still raised.
#include <gtk/gtk.h>

#include <string>

#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

namespace {

// What marks a provider while one of these loaders parses a sheet into it.
constexpr const char* loadingKey = "lumo-gtk-css-loading";

// Where a section ends, as GTK writes it: the file's display name or
// "<data>", then the line (from 1) and the column.
std::string placeOf(const GtkCssSection* section) {
  std::string place = "<data>";
  if (GFile* file = gtk_css_section_get_file(section)) {
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    place = info != nullptr ? g_file_info_get_display_name(info) : "<broken file>";
    if (info != nullptr) g_object_unref(info);
  }
  return place + ":" + std::to_string(gtk_css_section_get_end_line(section) + 1) + ":" +
         std::to_string(gtk_css_section_get_end_position(section));
}

// What one load collects: its handler of "parsing-error" and the first error.
struct Collected {
  gulong handler = 0;
  GError* first = nullptr;
};

// GTK's own handler warns of an error only when no handler of "parsing-error"
// is connected, blocked ones included: whether one is besides the loader's.
// The loader's runs after the others (connected after), so a handler found
// before it is another, and one after it is found unless it is blocked.
bool othersHandleErrors(GtkCssProvider* provider, gulong own) {
  const guint signal = g_signal_lookup("parsing-error", GTK_TYPE_CSS_PROVIDER);
  if (g_signal_handler_find(provider, G_SIGNAL_MATCH_ID, signal, 0, nullptr, nullptr, nullptr) != own) return true;
  g_signal_handler_block(provider, own);
  const bool others = g_signal_has_handler_pending(provider, signal, 0, FALSE);
  g_signal_handler_unblock(provider, own);
  return others;
}

// As GTK's own loaders do when asked for the error: a deprecation is only
// warned of, where GTK would warn, and the first other error is kept, with
// the place it ends at.
extern "C" void keepFirstParsingError(GtkCssProvider* provider, GtkCssSection* section, const GError* error,
                                      gpointer cell) {
  auto& collected = *static_cast<Collected*>(cell);
  const auto place = [section] { return section != nullptr ? placeOf(section) + ": " : std::string(); };
  if (g_error_matches(error, GTK_CSS_PROVIDER_ERROR, GTK_CSS_PROVIDER_ERROR_DEPRECATED)) {
    if (!othersHandleErrors(provider, collected.handler)) {
      // Logged as GTK logs its own warnings.
      g_log_structured_standard("Gtk", G_LOG_LEVEL_WARNING, __FILE__, G_STRINGIFY(__LINE__), G_STRFUNC,
                                "Theme parsing error: %s%s", place().c_str(), error->message);
    }
    return;
  }
  if (collected.first == nullptr) {
    collected.first = g_error_new(error->domain, error->code, "%s%s", place().c_str(), error->message);
  }
}

// The provider marked as loading for the length of one load.
class Loading {
 public:
  explicit Loading(GtkCssProvider* provider) : provider_(provider) {
    g_object_set_data(G_OBJECT(provider_), loadingKey, GINT_TO_POINTER(1));
  }
  ~Loading() { g_object_set_data(G_OBJECT(provider_), loadingKey, nullptr); }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;

  static bool underway(GtkCssProvider* provider) {
    return g_object_get_data(G_OBJECT(provider), loadingKey) != nullptr;
  }

 private:
  GtkCssProvider* provider_;
};

// Runs `load` (a loader given no GError cell) with the provider's errors
// collected meanwhile; the first goes to `error`. A load into a provider
// that is loading already (from its "parsing-error" handler) is refused: GTK
// would empty the provider under the sheet it is parsing and crash.
template <class Load>
gboolean loadKeepingParsedRules(GtkCssProvider* provider, GError** error, Load&& load) {
  if (Loading::underway(provider)) {
    // Raised as the loader's GError, which names the loader as its operation.
    g_set_error_literal(error, GTK_CSS_PROVIDER_ERROR, GTK_CSS_PROVIDER_ERROR_FAILED,
                        "the provider is loading another sheet (this load was started by its \"parsing-error\" "
                        "handler): load this one once that load has returned");
    return FALSE;
  }
  Collected collected;
  {
    const Loading loading(provider);
    collected.handler =
        g_signal_connect_after(provider, "parsing-error", G_CALLBACK(keepFirstParsingError), &collected);
    load();
    // A provider disposed by a handler of the load keeps none of its own.
    if (g_signal_handler_is_connected(provider, collected.handler)) {
      g_signal_handler_disconnect(provider, collected.handler);
    }
  }
  if (collected.first == nullptr) return TRUE;
  g_propagate_error(error, collected.first);
  return FALSE;
}

}  // namespace

gboolean cssProviderLoadFromData(GtkCssProvider* provider, const gchar* data, gssize length, GError** error) {
  return loadKeepingParsedRules(provider, error,
                                [&] { gtk_css_provider_load_from_data(provider, data, length, nullptr); });
}

gboolean cssProviderLoadFromFile(GtkCssProvider* provider, GFile* file, GError** error) {
  return loadKeepingParsedRules(provider, error,
                                [&] { gtk_css_provider_load_from_file(provider, file, nullptr); });
}

gboolean cssProviderLoadFromPath(GtkCssProvider* provider, const gchar* path, GError** error) {
  return loadKeepingParsedRules(provider, error,
                                [&] { gtk_css_provider_load_from_path(provider, path, nullptr); });
}

}  // namespace Lumo::Gtk::Guards

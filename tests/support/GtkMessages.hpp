// GTK's and GLib's criticals and warnings while a GtkMessages lives, kept
// (and kept quiet) for a test's assertions and its failure's message.
#pragma once

#include <glib.h>

#include <string>
#include <utility>
#include <vector>

struct GtkMessages {
  std::vector<std::string> texts;
  std::vector<std::pair<const char*, guint>> handlers;
  GtkMessages() {
    for (const char* domain : {"Gtk", "GLib-GObject", "GLib"}) {
      handlers.emplace_back(domain, g_log_set_handler(
                                        domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                        [](const gchar*, GLogLevelFlags, const gchar* text, gpointer kept) {
                                          static_cast<std::vector<std::string>*>(kept)->push_back(text);
                                        },
                                        &texts));
    }
  }
  GtkMessages(const GtkMessages&) = delete;
  GtkMessages& operator=(const GtkMessages&) = delete;
  ~GtkMessages() {
    for (const auto& [domain, id] : handlers) g_log_remove_handler(domain, id);
  }
};

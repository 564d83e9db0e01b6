/* A C program that does not link the binding: it loads a plugin built on the
 * binding through GModule and runs it, as an application loads an extension:
 * before GTK starts, or with "after-widgets" once GTK has started and made a
 * widget, so that the library comes after GtkWidget's class.
 *
 *   lumo-plugin-host PLUGIN [after-widgets]
 *
 * Exit 0 when the plugin loaded and its checks passed. */
#include <dlfcn.h>
#include <gmodule.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what, const char* why) {
  fprintf(stderr, "lumo-plugin-host: %s: %s\n", what, why != NULL ? why : "(no reason given)");
  return 1;
}

/* Whether GtkWidget's class exists yet. */
static gboolean widgetClassExists(void) {
  const GType widget = g_type_from_name("GtkWidget");
  return widget != 0 && g_type_class_peek(widget) != NULL;
}

/* The plugin, or NULL with the reason on stderr. */
static GModule* openPlugin(const char* path, gboolean* widgetClassFirst) {
  *widgetClassFirst = widgetClassExists();
  GModule* plugin = g_module_open(path, G_MODULE_BIND_LOCAL);
  if (plugin == NULL) fail("g_module_open", g_module_error());
  return plugin;
}

int main(int argc, char** argv) {
  if (argc < 2) return fail("usage", "lumo-plugin-host PLUGIN [after-widgets]");
  const char* path = argv[1];
  const gboolean afterWidgets = argc > 2 && strcmp(argv[2], "after-widgets") == 0;
  /* glibc's defaults: no tunable widens the static TLS block. */
  if (getenv("GLIBC_TUNABLES") != NULL) return fail("GLIBC_TUNABLES", "set; the host checks the defaults");
  if (dlopen("liblumo-base.so.0", RTLD_LAZY | RTLD_NOLOAD) != NULL ||
      dlopen("liblumo-gtk.so.0", RTLD_LAZY | RTLD_NOLOAD) != NULL) {
    return fail("the binding", "loaded before the plugin: the host must not link it");
  }

  /* GTK's start makes widget classes of its own: the plugin that comes
   * before any comes before GTK's start. */
  GModule* plugin = NULL;
  gboolean widgetClassFirst = FALSE;
  if (!afterWidgets && (plugin = openPlugin(path, &widgetClassFirst)) == NULL) return 1;
  if (!gtk_init_check(&argc, &argv)) return fail("gtk_init_check", "no display");
  if (afterWidgets) {
    GtkWidget* label = gtk_label_new("made by the host");
    g_object_ref_sink(label);
    gtk_widget_destroy(label);
    g_object_unref(label);
    if ((plugin = openPlugin(path, &widgetClassFirst)) == NULL) return 1;
  }
  if (widgetClassFirst != afterWidgets) return fail("GtkWidget's class", "not as the case needs it");

  int (*run)(void) = NULL;
  if (!g_module_symbol(plugin, "lumo_test_plugin_run", (gpointer*)&run) || run == NULL) {
    return fail("g_module_symbol", g_module_error());
  }
  const int failures = run();
  printf("lumo-plugin-host: plugin loaded %s GtkWidget's class, %d failed checks\n",
         widgetClassFirst ? "after" : "before", failures);
  return failures == 0 ? 0 : 1;
}

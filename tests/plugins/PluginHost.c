/* A C program that does not link the binding: it loads a plugin built on the
 * binding through GModule and runs it, as an application loads an extension:
 * before GTK starts (and uses the binding then), or with "after-widgets" once
 * GTK has started and made a widget, so that the library comes after
 * GtkWidget's class. A status bar of
 * the host's, with a message pushed through C, is made once the plugin has
 * run in the first case and before the plugin comes in the second, and
 * handed to the plugin.
 *
 *   lumo-plugin-host PLUGIN [after-widgets]
 *   lumo-plugin-host PLUGIN closing SECOND THIRD
 *   lumo-plugin-host PLUGIN beside-static-tls MODULE
 *   lumo-plugin-host PLUGIN unloaded
 *
 * With "beside-static-tls", a module holding words of the static TLS block
 * of its own is loaded first: the plugin, loaded before any widget, comes
 * beside it.
 *
 * With "closing", a second plugin built on the binding is loaded after the
 * first; a thread of each drops the last wrapper of an object that holds one
 * of its handlers, the host closes the second plugin, and GTK's main context
 * then turns, running the releases the binding let wait for it. A third,
 * which gives the binding a handler only for one call, is unloaded when the
 * host closes it.
 *
 * With "unloaded", the plugin (which gives the binding no handler to keep)
 * is the binding's only user: it uses the binding on GTK's thread and on a
 * thread of the host's, the host closes it, and then packs widgets, ends
 * that thread and returns from main, the binding's libraries loaded only
 * by it (run under valgrind: ../ends/CMakeLists.txt).
 *
 * Exit 0 when the plugin loaded and its checks passed. */
#include <dlfcn.h>
#include <pthread.h>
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

/* A function of the plugin's, or NULL with the reason on stderr. */
static gpointer pluginFunction(GModule* plugin, const char* name) {
  gpointer function = NULL;
  if (!g_module_symbol(plugin, name, &function) || function == NULL) fail("g_module_symbol", g_module_error());
  return function;
}

/* The number of failed checks of the plugin's run, or -1. */
static int runPlugin(GModule* plugin) {
  int (*run)(void) = (int (*)(void))pluginFunction(plugin, "lumo_test_plugin_run");
  return run != NULL ? run() : -1;
}

/* A status bar with a message pushed through C: its number in `older`. */
static GtkWidget* barWithAMessage(guint* older) {
  GtkWidget* bar = g_object_ref_sink(gtk_statusbar_new());
  GtkStatusbar* statusbar = GTK_STATUSBAR(bar);
  gtk_statusbar_push(statusbar, gtk_statusbar_get_context_id(statusbar, "other"), "other");
  *older = gtk_statusbar_push(statusbar, gtk_statusbar_get_context_id(statusbar, "host"), "older");
  return bar;
}

/* The plugin's failed checks once it has pushed on `bar` (which it lets go), or -1. */
static int pushOnBar(GModule* plugin, GtkWidget* bar, guint older, gboolean madeAfterFirstUse) {
  int (*push)(GtkStatusbar*, guint, int) =
      (int (*)(GtkStatusbar*, guint, int))pluginFunction(plugin, "lumo_test_plugin_push_on");
  const int failures = push != NULL ? push(GTK_STATUSBAR(bar), older, madeAfterFirstUse) : -1;
  g_object_unref(bar);
  return failures;
}

/* FALSE, with the reason on stderr. */
static gboolean failed(const char* what, const char* why) {
  fail(what, why);
  return FALSE;
}

/* Whether both plugins' handlers went at the main context's turn after the
 * second plugin was closed, the first still open. */
static gboolean handlersGoAfterTheSecondCloses(GModule* first, const char* secondPath) {
  gboolean widgetClassFirst = FALSE;
  GModule* second = openPlugin(secondPath, &widgetClassFirst);
  if (second == NULL || runPlugin(second) != 0) return FALSE;
  void (*dropFirst)(int*) = (void (*)(int*))pluginFunction(first, "lumo_test_plugin_drop_on_a_thread");
  void (*dropSecond)(int*) = (void (*)(int*))pluginFunction(second, "lumo_test_plugin_drop_on_a_thread");
  if (dropFirst == NULL || dropSecond == NULL) return FALSE;
  int destroyed = 0;
  dropFirst(&destroyed);
  dropSecond(&destroyed);
  if (destroyed != 0) return failed("the handlers", "went before the main context turned");
  if (!g_module_close(second)) return failed("g_module_close", g_module_error());
  while (g_main_context_iteration(NULL, FALSE)) continue;
  if (destroyed != 2) return failed("the handlers", "did not both go at the main context's turn");
  return TRUE;
}

/* Whether a plugin that gave the binding no handler to keep goes when the
 * host closes it. */
static gboolean unloadedWhenClosed(const char* path) {
  gboolean widgetClassFirst = FALSE;
  GModule* plugin = openPlugin(path, &widgetClassFirst);
  if (plugin == NULL) return FALSE;
  int (*count)(void) = (int (*)(void))pluginFunction(plugin, "lumo_test_plugin_count_children");
  if (count == NULL) return FALSE;
  if (count() != 2) return failed("the third plugin", "did not count the box's two children");
  if (!g_module_close(plugin)) return failed("g_module_close", g_module_error());
  if (dlopen(path, RTLD_LAZY | RTLD_NOLOAD) != NULL) return failed("the third plugin", "stayed loaded once closed");
  return TRUE;
}

/* A thread of the host's that uses the binding through the plugin, then
 * waits for the host to let it end. */
typedef struct {
  int (*values)(void);
  int failures;
  int ready;
  int go;
  pthread_mutex_t mutex;
  pthread_cond_t changed;
} Waiter;

static void* waitAfterValues(void* data) {
  Waiter* waiter = data;
  const int failures = waiter->values();
  pthread_mutex_lock(&waiter->mutex);
  waiter->failures = failures;
  waiter->ready = 1;
  pthread_cond_broadcast(&waiter->changed);
  while (!waiter->go) pthread_cond_wait(&waiter->changed, &waiter->mutex);
  pthread_mutex_unlock(&waiter->mutex);
  return NULL;
}

/* Whether the host goes on cleanly once it has closed the plugin, the
 * binding's only user, with a thread that used it still running. */
static gboolean goesOnOnceUnloaded(const char* path) {
  gboolean widgetClassFirst = FALSE;
  GModule* plugin = openPlugin(path, &widgetClassFirst);
  if (plugin == NULL) return FALSE;
  int (*count)(void) = (int (*)(void))pluginFunction(plugin, "lumo_test_plugin_count_children");
  Waiter waiter = {(int (*)(void))pluginFunction(plugin, "lumo_test_plugin_values_on_this_thread"), 0, 0, 0,
                   PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER};
  if (count == NULL || waiter.values == NULL) return FALSE;
  if (count() != 2) return failed("the plugin", "did not count the box's two children");
  pthread_t thread;
  if (pthread_create(&thread, NULL, waitAfterValues, &waiter) != 0) return failed("pthread_create", "failed");
  pthread_mutex_lock(&waiter.mutex);
  while (!waiter.ready) pthread_cond_wait(&waiter.changed, &waiter.mutex);
  pthread_mutex_unlock(&waiter.mutex);
  if (!g_module_close(plugin)) return failed("g_module_close", g_module_error());
  GtkWidget* box = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("packed once the plugin is closed"));
  gtk_widget_destroy(box);
  g_object_unref(box);
  pthread_mutex_lock(&waiter.mutex);
  waiter.go = 1;
  pthread_cond_broadcast(&waiter.changed);
  pthread_mutex_unlock(&waiter.mutex);
  pthread_join(thread, NULL);
  if (waiter.failures != 0) return failed("the plugin", "did not read back its values on the host's thread");
  return TRUE;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    return fail("usage", "lumo-plugin-host PLUGIN [after-widgets | closing SECOND THIRD | beside-static-tls MODULE | unloaded]");
  }
  const char* path = argv[1];
  const gboolean afterWidgets = argc > 2 && strcmp(argv[2], "after-widgets") == 0;
  const gboolean closing = argc > 4 && strcmp(argv[2], "closing") == 0;
  const gboolean besideStaticTls = argc > 3 && strcmp(argv[2], "beside-static-tls") == 0;
  const gboolean unloaded = argc > 2 && strcmp(argv[2], "unloaded") == 0;
  /* glibc's defaults: no tunable widens the static TLS block. */
  if (getenv("GLIBC_TUNABLES") != NULL) return fail("GLIBC_TUNABLES", "set; the host checks the defaults");
  if (dlopen("liblumo-base.so.0", RTLD_LAZY | RTLD_NOLOAD) != NULL ||
      dlopen("liblumo-gtk.so.0", RTLD_LAZY | RTLD_NOLOAD) != NULL) {
    return fail("the binding", "loaded before the plugin: the host must not link it");
  }
  if (besideStaticTls && dlopen(argv[3], RTLD_NOW | RTLD_LOCAL) == NULL) return fail("dlopen", dlerror());
  if (unloaded) {
    if (!gtk_init_check(&argc, &argv)) return fail("gtk_init_check", "no display");
    if (!goesOnOnceUnloaded(path)) return 1;
    printf("lumo-plugin-host: the plugin closed, the host went on\n");
    return 0;
  }

  /* GTK's start makes widget classes of its own: the plugin that comes
   * before any comes before GTK's start. */
  GModule* plugin = NULL;
  gboolean widgetClassFirst = FALSE;
  if (!afterWidgets && (plugin = openPlugin(path, &widgetClassFirst)) == NULL) return 1;
  if (!afterWidgets) {
    int (*use)(void) = (int (*)(void))pluginFunction(plugin, "lumo_test_plugin_use_before_start");
    if (use == NULL || use() != 0) return fail("the plugin", "could not use the binding before GTK started");
  }
  if (!gtk_init_check(&argc, &argv)) return fail("gtk_init_check", "no display");
  GtkWidget* bar = NULL;
  guint older = 0;
  if (afterWidgets) {
    GtkWidget* label = gtk_label_new("made by the host");
    g_object_ref_sink(label);
    gtk_widget_destroy(label);
    g_object_unref(label);
    /* A tree view's class, whose signals the library hooks, comes first too. */
    GtkWidget* view = gtk_tree_view_new();
    g_object_ref_sink(view);
    gtk_widget_destroy(view);
    g_object_unref(view);
    bar = barWithAMessage(&older);
    if ((plugin = openPlugin(path, &widgetClassFirst)) == NULL) return 1;
  }
  if (widgetClassFirst != afterWidgets) return fail("GtkWidget's class", "not as the case needs it");

  int failures = runPlugin(plugin);
  if (failures < 0) return 1;
  if (!afterWidgets) bar = barWithAMessage(&older);
  failures = pushOnBar(plugin, bar, older, !afterWidgets);
  if (failures < 0) return 1;
  if (closing) {
    if (failures != 0 || !handlersGoAfterTheSecondCloses(plugin, argv[3]) || !unloadedWhenClosed(argv[4])) return 1;
    printf("lumo-plugin-host: the second plugin closed, both plugins' handlers released, the third unloaded\n");
    return 0;
  }
  printf("lumo-plugin-host: plugin loaded %s GtkWidget's class, %d failed checks\n",
         widgetClassFirst ? "after" : "before", failures);
  return failures == 0 ? 0 : 1;
}

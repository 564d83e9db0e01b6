/* What GLib answers a program about GTK's widget classes, which a library
 * loaded with it must leave as they are. The variant says what it asks:
 *
 *   destroy-override-before-init, destroy-override-after-init
 *       overrides GtkWidget's "destroy" class handler (as a program or
 *       another library does to see every widget go), before GTK starts or
 *       after, and destroys a label: the override runs once for the
 *       destruction and once more for the label's last reference (GTK
 *       emits "destroy" from every dispose), and GLib warns of nothing
 *   pending-destroy
 *       whether a label's "destroy" has a handler pending: none before the
 *       program connects one, one after
 *   property-texts
 *       the nicks and blurbs of properties of the status bar's class and of
 *       the classes above it, and of a label's (made later either way): GTK
 *       translates them as it makes the class, under the locale gtk_init
 *       set; run under a translated locale (cases.txt)
 *   registered-types
 *       which of GTK's classes GLib knows by name once GTK has started,
 *       before the program names any: a type is registered by the first
 *       call of its type function. */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

static int overrides_run;

static void on_destroy_class(GtkWidget* widget) {
  ++overrides_run;
  g_signal_chain_from_overridden_handler(widget);
}

static void override_destroy(void) {
  g_signal_override_class_handler("destroy", GTK_TYPE_WIDGET, G_CALLBACK(on_destroy_class));
}

static void destroy_a_label(void) {
  GtkWidget* label = g_object_ref_sink(gtk_label_new("label"));
  gtk_widget_destroy(label);
  printf("  destroyed: the override ran %d times\n", overrides_run);
  g_object_unref(label);
  printf("  released: the override ran %d times\n", overrides_run);
}

static void on_destroy(GtkWidget* widget, gpointer data) { (void)widget, (void)data; }

static void print_texts(GType type, const char* property) {
  GObjectClass* klass = g_type_class_ref(type);
  GParamSpec* spec = g_object_class_find_property(klass, property);
  printf("  %s:%s \"%s\", \"%s\"\n", g_type_name(type), property, g_param_spec_get_nick(spec),
         g_param_spec_get_blurb(spec));
  g_type_class_unref(klass);
}

static void widget_class(const char* variant) {
  if (strcmp(variant, "destroy-override-before-init") == 0) {
    destroy_a_label();
  } else if (strcmp(variant, "destroy-override-after-init") == 0) {
    override_destroy();
    destroy_a_label();
  } else if (strcmp(variant, "pending-destroy") == 0) {
    const guint destroy = g_signal_lookup("destroy", GTK_TYPE_WIDGET);
    GtkWidget* label = g_object_ref_sink(gtk_label_new("label"));
    printf("  no handler: %d pending\n", g_signal_has_handler_pending(label, destroy, 0, FALSE));
    g_signal_connect(label, "destroy", G_CALLBACK(on_destroy), NULL);
    printf("  one handler: %d pending\n", g_signal_has_handler_pending(label, destroy, 0, FALSE));
    gtk_widget_destroy(label);
    g_object_unref(label);
  } else if (strcmp(variant, "registered-types") == 0) {
    static const char* const names[] = {"GtkWidget",      "GtkContainer",  "GtkWindow",         "GtkEntry",
                                        "GtkTreeView",    "GtkStatusbar",  "GtkTextView",       "GtkIconView",
                                        "GtkApplication", "GtkStatusIcon", "GtkPrintOperation", "GtkAction"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
      printf("  %s: %s\n", names[i], g_type_from_name(names[i]) != 0 ? "registered" : "unknown");
    }
  } else if (strcmp(variant, "property-texts") == 0) {
    print_texts(GTK_TYPE_STATUSBAR, "visible");
    print_texts(GTK_TYPE_WIDGET, "visible");
    print_texts(GTK_TYPE_CONTAINER, "border-width");
    print_texts(GTK_TYPE_BOX, "spacing");
    print_texts(GTK_TYPE_LABEL, "label");
  } else {
    printf("  no such variant\n");
  }
}

int main(int argc, char** argv) {
  /* Before GTK starts, the class is the program's to make. */
  if (argc == 2 && strcmp(argv[1], "destroy-override-before-init") == 0) {
    shapes_capture_messages();
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    override_destroy();
  }
  return shapes_main(argc, argv, widget_class);
}

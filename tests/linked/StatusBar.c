/* A status bar kept short from its own "text-pushed" handler. The variant
 * says how: "keep-short" removes a context's oldest message once it holds
 * more than three, "drop-hints" pops the hint (a message marked "~", pushed
 * in a context of hints) as soon as another message is pushed,
 * "errors-replace" removes every message of the progress context when an
 * error is pushed, and pushes "see the log" on top of the error. (Popping
 * the message just pushed, from its own "text-pushed", reads it freed in
 * gtk_statusbar_push.) */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

static const char* variant_of;
static guint progress, errors, hints;
static guint ids[64];
static int pushed;

static const char* context_name(guint context) {
  return context == progress ? "progress" : context == errors ? "errors" : "hints";
}

static const char* shown_text(GtkStatusbar* bar) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_statusbar_get_message_area(bar)));
  const char* text = children != NULL && GTK_IS_LABEL(children->data) ? gtk_label_get_text(children->data) : "?";
  g_list_free(children);
  return text;
}

static void on_text_pushed(GtkStatusbar* bar, guint context, const gchar* text, gpointer data) {
  (void)data;
  printf("  text-pushed %s: %s\n", context_name(context), text != NULL ? text : "(null)");
  if (strcmp(variant_of, "keep-short") == 0) {
    /* The messages of the context still on the bar, oldest first. */
    guint held[64];
    int count = 0;
    for (int i = 0; i < pushed; ++i) {
      if (ids[i] != 0) held[count++] = ids[i];
    }
    if (count > 3) {
      gtk_statusbar_remove(bar, context, held[0]);
      for (int i = 0; i < pushed; ++i) {
        if (ids[i] == held[0]) ids[i] = 0;
      }
    }
  } else if (strcmp(variant_of, "drop-hints") == 0) {
    if (context != hints) gtk_statusbar_pop(bar, hints);
  } else if (context == errors && text != NULL && strncmp(text, "error", 5) == 0) {
    gtk_statusbar_remove_all(bar, progress);
    gtk_statusbar_push(bar, errors, "see the log");
  }
}

static void on_text_popped(GtkStatusbar* bar, guint context, const gchar* text, gpointer data) {
  (void)bar, (void)data;
  printf("  text-popped %s: %s\n", context_name(context), text != NULL ? text : "(null)");
}

static void status_bar(const char* variant) {
  variant_of = variant;
  GtkWidget* bar = gtk_statusbar_new();
  GtkStatusbar* status = GTK_STATUSBAR(bar);
  progress = gtk_statusbar_get_context_id(status, "progress");
  errors = gtk_statusbar_get_context_id(status, "errors");
  hints = gtk_statusbar_get_context_id(status, "hints");
  g_signal_connect(bar, "text-pushed", G_CALLBACK(on_text_pushed), NULL);
  g_signal_connect(bar, "text-popped", G_CALLBACK(on_text_popped), NULL);
  GtkWidget* window = shapes_window_with(bar);

  static const char* const steps[] = {"loading", "~tip", "parsing", "error: bad line", "~tip", "saving",
                                      "indexing", "done", "pop", "error: disk full", "pop", "remove-all"};
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    shapes_step("%s", steps[i]);
    if (strcmp(steps[i], "pop") == 0) {
      gtk_statusbar_pop(status, progress);
    } else if (strcmp(steps[i], "remove-all") == 0) {
      gtk_statusbar_remove_all(status, progress);
      gtk_statusbar_remove_all(status, errors);
    } else {
      const guint context = strncmp(steps[i], "error", 5) == 0 ? errors : steps[i][0] == '~' ? hints : progress;
      /* Numbered before the push, so that its own handler knows it. */
      const int at = pushed++;
      ids[at] = 0;
      const guint id = gtk_statusbar_push(status, context, steps[i]);
      if (context == progress && strcmp(variant, "keep-short") == 0) ids[at] = id;
      printf("  pushed as the %s message %s\n", id != 0 ? "numbered" : "unnumbered", steps[i]);
    }
    shapes_flush();
    printf("  shows: %s\n", shown_text(status));
  }
  gtk_widget_destroy(window);
}

#ifndef LUMO_ALL_SHAPES
int main(int argc, char** argv) { return shapes_main(argc, argv, status_bar); }
#else
void shape_status_bar(const char* variant) { status_bar(variant); }
#endif

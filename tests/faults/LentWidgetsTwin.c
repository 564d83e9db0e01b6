// The C twin of a widget given to a container and what then becomes of it
// (DestroyedReceiversTest.cpp's lent widgets): the program holds a
// reference of its own, as its wrapper does, and a C part acts on the
// container or on the widget it finds there. After the shape it prints what
// GTK's and GLib's public reads say of the widget, then uses it:
//
//   valgrind ./faults-lent-widgets-twin expander removed-hidden-then-box
//   ./faults-lent-widgets-twin all    (the reads of every shape, one a line)
//
// shapes: destroyed-with-box, removed-hidden-then-box, removed-shown-then-box,
// destroyed-alone, destroyed-alone-box-later, reparented-then-box,
// held-then-box (a C holder of its own besides), in-window, box-lives.
// kinds: expander (the use is gtk_expander_set_label), label
// (gtk_label_set_text).
// Where GTK destroyed the expander (the box destroyed, the expander alone,
// held by the C part too, in a window), its use reads a label gone with it:
// valgrind's invalid read and a SIGSEGV in gtk_expander_set_label_widget.
// Taken out (hidden or shown), moved to another box, or in a box that lives,
// it is clean; a label's use is clean in every shape. The reads printed are
// the same for an expander GTK destroyed and one taken out while hidden.
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static const char* const shapes[] = {"destroyed-with-box", "removed-hidden-then-box", "removed-shown-then-box",
                                     "destroyed-alone",    "destroyed-alone-box-later", "reparented-then-box",
                                     "held-then-box",      "in-window",                 "box-lives"};

// The widget's first child by a C walk, as a C part finds it in its box.
static void firstChild(GtkWidget* child, gpointer found) {
  if (*(GtkWidget**)found == NULL) *(GtkWidget**)found = child;
}
static GtkWidget* foundIn(GtkWidget* box) {
  GtkWidget* found = NULL;
  gtk_container_foreach(GTK_CONTAINER(box), firstChild, &found);
  return found;
}

// Runs `shape` on a widget of `kind`; returns the widget, held once by the
// caller, and whether GTK destroyed it.
static GtkWidget* run(const char* shape, const char* kind, gboolean* destroyed, GtkWidget** other) {
  GtkWidget* made = !strcmp(kind, "label") ? gtk_label_new("made") : gtk_expander_new("made");
  g_object_ref_sink(made);
  GtkWidget* box = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(box), made);
  *destroyed = FALSE;
  *other = NULL;
  if (!strcmp(shape, "destroyed-with-box")) {
    gtk_widget_destroy(box);
    *destroyed = TRUE;
  } else if (!strcmp(shape, "removed-hidden-then-box")) {
    gtk_container_remove(GTK_CONTAINER(box), foundIn(box));
    gtk_widget_destroy(box);
  } else if (!strcmp(shape, "removed-shown-then-box")) {
    gtk_widget_show_all(box);
    gtk_container_remove(GTK_CONTAINER(box), foundIn(box));
    gtk_widget_destroy(box);
  } else if (!strcmp(shape, "destroyed-alone")) {
    gtk_widget_destroy(foundIn(box));
    *destroyed = TRUE;
    *other = g_object_ref(box);
  } else if (!strcmp(shape, "destroyed-alone-box-later")) {
    gtk_widget_destroy(foundIn(box));
    gtk_widget_destroy(box);
    *destroyed = TRUE;
  } else if (!strcmp(shape, "reparented-then-box")) {
    GtkWidget* second = g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    GtkWidget* child = g_object_ref(foundIn(box));
    gtk_container_remove(GTK_CONTAINER(box), child);
    gtk_container_add(GTK_CONTAINER(second), child);
    g_object_unref(child);
    gtk_widget_destroy(box);
    *other = second;
  } else if (!strcmp(shape, "held-then-box")) {
    *other = g_object_ref(foundIn(box));
    gtk_widget_destroy(box);
    *destroyed = TRUE;
  } else if (!strcmp(shape, "in-window")) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    gtk_widget_destroy(window);
    *destroyed = TRUE;
  } else if (!strcmp(shape, "box-lives")) {
    *other = g_object_ref(box);
  } else {
    return NULL;
  }
  g_object_unref(box);
  return made;
}

// What GTK's and GLib's public reads say of the widget, none of which makes
// an object or emits a signal.
static void printReads(const char* shape, GtkWidget* made, gboolean destroyed) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const gboolean defaultStyle = gtk_widget_get_style(made) == gtk_widget_get_default_style();
  G_GNUC_END_IGNORE_DEPRECATIONS
  const guint destroySignal = g_signal_lookup("destroy", GTK_TYPE_WIDGET);
  printf("%-26s destroyed=%d parent=%d visible=%d realized=%d mapped=%d child-visible=%d refs=%u "
         "in-destruction=%d toplevel-self=%d default-style=%d destroy-handlers=%d sensitive=%d\n",
         shape, destroyed, gtk_widget_get_parent(made) != NULL, gtk_widget_get_visible(made),
         gtk_widget_get_realized(made), gtk_widget_get_mapped(made), gtk_widget_get_child_visible(made),
         G_OBJECT(made)->ref_count, gtk_widget_in_destruction(made), gtk_widget_get_toplevel(made) == made,
         defaultStyle, g_signal_has_handler_pending(made, destroySignal, 0, TRUE), gtk_widget_get_sensitive(made));
}

static void use(GtkWidget* made) {
  if (GTK_IS_EXPANDER(made)) gtk_expander_set_label(GTK_EXPANDER(made), "label");
  else gtk_label_set_text(GTK_LABEL(made), "label");
}

static void finish(GtkWidget* made, GtkWidget* other) {
  g_object_unref(made);
  if (other != NULL) {
    if (GTK_IS_CONTAINER(other)) gtk_widget_destroy(other);
    g_object_unref(other);
  }
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc == 2 && !strcmp(argv[1], "all")) {
    for (int k = 0; k < 2; ++k) {
      const char* kind = k == 0 ? "expander" : "label";
      printf("%s\n", kind);
      for (size_t i = 0; i < G_N_ELEMENTS(shapes); ++i) {
        gboolean destroyed;
        GtkWidget* other;
        GtkWidget* made = run(shapes[i], kind, &destroyed, &other);
        printReads(shapes[i], made, destroyed);
        finish(made, other);
      }
    }
    return 0;
  }
  if (argc != 3) {
    g_printerr("usage: %s expander|label shape, or %s all\n", argv[0], argv[0]);
    return 2;
  }
  gboolean destroyed;
  GtkWidget* other;
  GtkWidget* made = run(argv[2], argv[1], &destroyed, &other);
  if (made == NULL) {
    g_printerr("no shape %s\n", argv[2]);
    return 2;
  }
  printReads(argv[2], made, destroyed);
  use(made);
  finish(made, other);
  return 0;
}

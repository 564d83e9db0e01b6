#include "Shapes.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The levels GLib's messages come in, and how many came of each. */
static const struct {
  GLogLevelFlags level;
  const char* name;
} levels[] = {{G_LOG_LEVEL_ERROR, "ERROR"},     {G_LOG_LEVEL_CRITICAL, "CRITICAL"}, {G_LOG_LEVEL_WARNING, "WARNING"},
              {G_LOG_LEVEL_MESSAGE, "Message"}, {G_LOG_LEVEL_INFO, "INFO"},         {G_LOG_LEVEL_DEBUG, "DEBUG"}};
#define LEVELS (sizeof levels / sizeof levels[0])
static unsigned counted[LEVELS];

/* The messages written since the step began. A tree view that draws rows
 * its model no longer has complains at each draw, and how many times GTK's
 * frame clock draws while a step runs the main loop depends on the time the
 * step takes: a message is written and counted once a step. */
static GHashTable* written_in_step;

static gboolean first_in_step(const char* line) {
  if (written_in_step == NULL) written_in_step = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, NULL);
  if (g_hash_table_contains(written_in_step, line)) return FALSE;
  g_hash_table_add(written_in_step, g_strdup(line));
  return TRUE;
}

/* The default writer prints the process number and the time, which differ
 * from run to run: the message is written without them. A debug message is
 * counted only if G_MESSAGES_DEBUG asks for it, as GLib shows it. */
static GLogWriterOutput write_message(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  (void)data;
  const char* domain = NULL;
  const char* message = NULL;
  for (gsize i = 0; i < count; ++i) {
    if (strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = fields[i].value;
    if (strcmp(fields[i].key, "MESSAGE") == 0) message = fields[i].value;
  }
  if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) != 0 && g_log_writer_default_would_drop(level, domain)) {
    return G_LOG_WRITER_HANDLED;
  }
  size_t at = LEVELS;
  for (size_t i = 0; i < LEVELS; ++i) {
    if ((level & levels[i].level) != 0) {
      at = i;
      break;
    }
  }
  char* line = g_strdup_printf("%s-%s: %s", domain != NULL ? domain : "(none)", at < LEVELS ? levels[at].name : "?",
                               message != NULL ? message : "(none)");
  if (first_in_step(line)) {
    if (at < LEVELS) ++counted[at];
    fprintf(stderr, "%s\n", line);
    printf("  ! %s\n", line);
  }
  g_free(line);
  return G_LOG_WRITER_HANDLED;
}

void shapes_capture_messages(void) {
  static gboolean captured = FALSE;
  if (captured) return;
  captured = TRUE;
  /* Line by line, so that a run that aborts leaves what it printed. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  g_log_set_writer_func(write_message, NULL, NULL);
  g_set_prgname("shape");
}

void shapes_begin(void) {
  shapes_capture_messages();
  gtk_init(NULL, NULL);
}

int shapes_end(void) {
  shapes_flush();
  printf("messages:");
  for (size_t i = 0; i < LEVELS; ++i) printf(" %s %u", levels[i].name, counted[i]);
  printf("\n");
  return 0;
}

static gboolean no_hook(GSignalInvocationHint* hint, guint count, const GValue* values, gpointer data) {
  (void)hint, (void)count, (void)values, (void)data;
  return TRUE;
}

int shapes_count_hooks(void) {
  shapes_begin();
  /* The classes whose signals take the hooks: a library may add them only
   * once a class is made. */
  g_type_class_unref(g_type_class_ref(GTK_TYPE_TREE_VIEW));
  g_type_class_unref(g_type_class_ref(GTK_TYPE_STATUSBAR));
  /* GLib numbers the emission hooks of the process in one sequence, from 1. */
  const guint signal = g_signal_lookup("row-expanded", GTK_TYPE_TREE_VIEW);
  const gulong id = g_signal_add_emission_hook(signal, 0, no_hook, NULL, NULL);
  g_signal_remove_emission_hook(signal, id);
  printf("emission hooks before the program's: %lu\n", id - 1);
  /* The library, loaded with the program or not. */
  printf("the library loaded: %s\n", dlopen("liblumo-gtk.so.0", RTLD_LAZY | RTLD_NOLOAD) != NULL ? "yes" : "no");
  return shapes_end();
}

int shapes_main(int argc, char** argv, ShapeRun run) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s VARIANT | --count-hooks\n", argv[0]);
    return 2;
  }
  if (strcmp(argv[1], "--count-hooks") == 0) return shapes_count_hooks();
  shapes_begin();
  run(argv[1]);
  return shapes_end();
}

static void note_painted(GdkFrameClock* clock, gpointer painted) {
  (void)clock;
  *(gboolean*)painted = TRUE;
}

/* The time the main loop has waited on its timers alone, as it asked: a wait
 * that ended with nothing ready while the X server had done with every
 * request. A busy machine lengthens no such wait as counted, and a wait for
 * the server is none of them. */
static GPollFunc glib_poll = NULL;
static gint64 waited_on_timers = 0;

static gint poll_counting_timer_waits(GPollFD* fds, guint count, gint timeout) {
  if (timeout <= 0) return glib_poll(fds, count, timeout);
  const gint ready = glib_poll(fds, count, 0);
  if (ready != 0) return ready;
  GdkDisplay* display = gdk_display_get_default();
  if (display != NULL) {
    gdk_display_sync(display);
    if (gdk_display_has_pending(display)) return 0;
  }
  const gint woken = glib_poll(fds, count, timeout);
  if (woken == 0) waited_on_timers += timeout;
  return woken;
}

/* Two minutes of the loop's waits on its timers with no paint. */
static gboolean give_up_painting(gpointer waited_out) {
  if (waited_on_timers < 120 * 1000) return G_SOURCE_CONTINUE;
  *(gboolean*)waited_out = TRUE;
  return G_SOURCE_REMOVE;
}

/* The main loop turned until the X server has done with every request made
 * so far and the events they caused are dispatched: a window's map and size,
 * which GTK paints only after, have come in a known number of turns. */
static void settle_display(void) {
  GdkDisplay* display = gdk_display_get_default();
  for (int round = 0; round < 20; ++round) {
    gdk_display_sync(display);
    gboolean dispatched = FALSE;
    for (int turn = 0; turn < 200 && gtk_events_pending(); ++turn) {
      gtk_main_iteration_do(FALSE);
      dispatched = TRUE;
    }
    if (!dispatched) return;
  }
}

/* Each window shown draws once: otherwise a step would draw as many times
 * as the frame clock's timer fires while it runs, none at all on a slow
 * machine. The paint is the clock's next, due at once; a window it never
 * paints ends the program, which would print other steps than without the
 * paint. */
static void paint_shown_windows(void) {
  settle_display();
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != NULL; window = window->next) {
    GtkWidget* widget = window->data;
    GdkFrameClock* clock = gtk_widget_get_mapped(widget) ? gtk_widget_get_frame_clock(widget) : NULL;
    if (clock == NULL) continue;
    gboolean painted = FALSE;
    gboolean waited_out = FALSE;
    const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(note_painted), &painted);
    glib_poll = g_main_context_get_poll_func(NULL);
    g_main_context_set_poll_func(NULL, poll_counting_timer_waits);
    waited_on_timers = 0;
    const guint timeout = g_timeout_add(100, give_up_painting, &waited_out);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    while (!painted && !waited_out) gtk_main_iteration();
    g_main_context_set_poll_func(NULL, glib_poll);
    if (waited_out) {
      fprintf(stderr, "a shown %s was never painted\n", G_OBJECT_TYPE_NAME(widget));
      exit(1);
    }
    g_source_remove(timeout);
    g_signal_handler_disconnect(clock, handler);
  }
  g_list_free(windows);
}

void shapes_flush(void) {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  paint_shown_windows();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void shapes_step(const char* format, ...) {
  if (written_in_step != NULL) g_hash_table_remove_all(written_in_step);
  va_list arguments;
  va_start(arguments, format);
  printf("# ");
  vprintf(format, arguments);
  printf("\n");
  va_end(arguments);
}

static void print_level(GtkTreeModel* model, GtkTreeView* view, GtkTreeIter* parent, int text_column, int depth) {
  GtkTreeIter iter;
  if (!gtk_tree_model_iter_children(model, &iter, parent)) return;
  do {
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    gchar* where = gtk_tree_path_to_string(path);
    gchar* text = NULL;
    gtk_tree_model_get(model, &iter, text_column, &text, -1);
    const gboolean open = view != NULL && gtk_tree_view_row_expanded(view, path);
    printf("  %*s%s %s%s\n", 2 * depth, "", where, text != NULL ? text : "(null)", open ? " [open]" : "");
    if (view == NULL || open) print_level(model, view, &iter, text_column, depth + 1);
    g_free(text);
    g_free(where);
    gtk_tree_path_free(path);
  } while (gtk_tree_model_iter_next(model, &iter));
}

void shapes_print_rows(GtkTreeModel* model, GtkTreeView* view, int text_column) {
  print_level(model, view, NULL, text_column, 0);
}

void shapes_print_line(const char* title, GtkTreeModel* model, int text_column) {
  printf("  %s:", title);
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = NULL;
    gtk_tree_model_get(model, &iter, text_column, &text, -1);
    printf(" %s", text != NULL ? text : "(null)");
    g_free(text);
  }
  printf("\n");
}

GtkWidget* shapes_window_with(GtkWidget* child) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 600);
  gtk_container_add(GTK_CONTAINER(window), child);
  gtk_widget_show_all(window);
  shapes_flush();
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = g_object_ref(gtk_widget_get_window(window));
  focus->focus_change.in = TRUE;
  focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(window, focus);
  gdk_event_free(focus);
  return window;
}

void shapes_key(GtkWidget* window, guint keyval, GdkModifierType state) {
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = g_object_ref(gtk_widget_get_window(window));
  key->key.keyval = keyval;
  key->key.state = state;
  GdkKeymapKey* keys = NULL;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count)) {
    key->key.hardware_keycode = (guint16)keys[0].keycode;
    key->key.group = (guint8)keys[0].group;
    g_free(keys);
  }
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(key);
  key->type = GDK_KEY_RELEASE;
  gtk_main_do_event(key);
  gdk_event_free(key);
}

static void pointer(GtkTreeView* view, GdkEventType type, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  GdkWindow* rows = gtk_tree_view_get_bin_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gdk_event_set_source_device(event, devices != NULL ? GDK_DEVICE(devices->data) : gdk_seat_get_pointer(seat));
  g_list_free(devices);
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = g_object_ref(rows);
    event->motion.x = x;
    event->motion.y = y;
  } else {
    event->button.window = g_object_ref(rows);
    event->button.x = x;
    event->button.y = y;
    event->button.button = GDK_BUTTON_PRIMARY;
  }
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void shapes_click_expander(GtkTreeView* view, const char* where) {
  GtkTreePath* path = gtk_tree_path_new_from_string(where);
  GdkRectangle cell;
  gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 0), &cell);
  gtk_tree_path_free(path);
  const double x = cell.x / 2.0, y = cell.y + cell.height / 2.0;
  pointer(view, GDK_MOTION_NOTIFY, x, y);
  pointer(view, GDK_BUTTON_PRESS, x, y);
  pointer(view, GDK_BUTTON_RELEASE, x, y);
}

GtkTreeModel* shapes_store_row(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* stored) {
  GtkTreeIter row = *iter;
  for (;;) {
    GtkTreeIter child;
    if (GTK_IS_TREE_MODEL_FILTER(model)) {
      gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(model), &child, &row);
      model = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
    } else if (GTK_IS_TREE_MODEL_SORT(model)) {
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(model), &child, &row);
      model = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
    } else {
      *stored = row;
      return model;
    }
    row = child;
  }
}

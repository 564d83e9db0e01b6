// The C twin of the view's stops of EditsInsideRemovalsTest.cpp: a tree
// store of four rows named "1" to "4", each with a child "c" (or a list
// store of four rows), in a view of two editable text columns at least 100
// pixels wide, rows 0 and the edited row's parent shown open; a cell of the
// first column edited and its renderer's "edited" or "editing-canceled"
// handler (writing the row at the cursor first, or not) starting a new
// edit. Run under valgrind with the test's lean theme:
//
//   sh tests/support/lean-theme.sh BUILD/tests/themes valgrind
//     BUILD/tests/faults/faults-edit-stops-twin LIST END EDITED TARGET COLUMN START WRITES
//
// LIST: 0 (the tree store) or 1; END: writeEdited, writeOther (row 3),
// sort (by the column, from the last row), writeSorted (the store sorted
// first, the row edited written to its first place), expander:ROW (a click
// left of the row's cells, at half their start), cell0:ROW or cell1:ROW (a
// click amid the row's cell of the first or the other column), escape,
// enter, focus; EDITED, TARGET: paths ("1", "0:0"); COLUMN: same, other or
// none; START: cell (gtk_tree_view_set_cursor_on_cell) or cursor
// (gtk_tree_view_set_cursor); WRITES: 1 or 0. The user's Escape then ends
// the edit left open, and the window goes. Where the test says C broke,
// GTK prints a critical or GLib's warnings, or valgrind reports reads of
// freed memory; where it says clean, none.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static GtkWidget *window, *other;
static GtkTreeView* view;
static GtkTreeModel* model;
static GtkTreeViewColumn* columns[2];
static int list, writes, byCursor;
static const char *end, *edited, *target, *column;
static int entered;

static void turn(void) {
  while (gtk_events_pending()) gtk_main_iteration();
}

static void pointer(GdkEventType type, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  GdkWindow* rows = gtk_tree_view_get_bin_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gdk_event_set_source_device(event, devices != NULL ? GDK_DEVICE(devices->data) : gdk_seat_get_pointer(seat));
  g_list_free(devices);
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = GDK_WINDOW(g_object_ref(rows));
    event->motion.x = x;
    event->motion.y = y;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(rows));
    event->button.x = x;
    event->button.y = y;
    event->button.button = GDK_BUTTON_PRIMARY;
  }
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// A click on the row at `row`: amid the cell of `shown`, or (-1) left of
// the first column's cell, at half its start.
static void click(const char* row, int shown) {
  GdkRectangle cell;
  GtkTreePath* path = gtk_tree_path_new_from_string(row);
  gtk_tree_view_get_cell_area(view, path, columns[shown < 0 ? 0 : shown], &cell);
  gtk_tree_path_free(path);
  const double x = shown < 0 ? cell.x / 2.0 : cell.x + cell.width / 2.0;
  const double y = cell.y + cell.height / 2.0;
  pointer(GDK_MOTION_NOTIFY, x, y);
  pointer(GDK_BUTTON_PRESS, x, y);
  pointer(GDK_BUTTON_RELEASE, x, y);
}

static void focusIn(void) {
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focus->focus_change.in = TRUE;
  focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(window, focus);
  gdk_event_free(focus);
}

static void key(guint keyval) {
  GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
  press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  press->key.keyval = keyval;
  GdkKeymapKey* keys = NULL;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count)) {
    press->key.hardware_keycode = (guint16)keys[0].keycode;
    press->key.group = (guint8)keys[0].group;
    g_free(keys);
  }
  gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(press);
  press->key.type = GDK_KEY_RELEASE;
  gtk_main_do_event(press);
  gdk_event_free(press);
}

static void writeRow(const char* path, const char* text) {
  GtkTreeIter row;
  if (!gtk_tree_model_get_iter_from_string(model, &row, path)) return;
  if (list) gtk_list_store_set(GTK_LIST_STORE(model), &row, 0, text, -1);
  else gtk_tree_store_set(GTK_TREE_STORE(model), &row, 0, text, -1);
}

static void startNew(void) {
  if (entered) return;
  entered = 1;
  if (writes) {
    GtkTreePath* cursor = NULL;
    gtk_tree_view_get_cursor(view, &cursor, NULL);
    if (cursor != NULL) {
      gchar* at = gtk_tree_path_to_string(cursor);
      writeRow(at, "7");
      g_free(at);
      gtk_tree_path_free(cursor);
    }
  }
  GtkTreePath* path = gtk_tree_path_new_from_string(target);
  GtkTreeViewColumn* shown = !strcmp(column, "none") ? NULL : columns[!strcmp(column, "same") ? 0 : 1];
  if (byCursor) gtk_tree_view_set_cursor(view, path, shown, TRUE);
  else gtk_tree_view_set_cursor_on_cell(view, path, shown, NULL, TRUE);
  gtk_tree_path_free(path);
}

static void onEdited(GtkCellRendererText* cell G_GNUC_UNUSED, gchar* path G_GNUC_UNUSED, gchar* text G_GNUC_UNUSED,
                     gpointer data G_GNUC_UNUSED) {
  startNew();
}

static void onCanceled(GtkCellRenderer* cell G_GNUC_UNUSED, gpointer data G_GNUC_UNUSED) { startNew(); }

static void endEdit(void) {
  if (!strcmp(end, "writeEdited")) writeRow(edited, "9");
  else if (!strcmp(end, "writeOther")) writeRow("3", "9");
  else if (!strcmp(end, "writeSorted")) writeRow(edited, "0");
  else if (!strcmp(end, "sort")) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model), 0, GTK_SORT_DESCENDING);
  else if (!strcmp(end, "escape")) key(GDK_KEY_Escape);
  else if (!strcmp(end, "enter")) key(GDK_KEY_Return);
  else if (!strcmp(end, "focus")) gtk_widget_grab_focus(other);
  else if (!strncmp(end, "expander:", 9)) click(end + 9, -1);
  else if (!strncmp(end, "cell0:", 6)) click(end + 6, 0);
  else if (!strncmp(end, "cell1:", 6)) click(end + 6, 1);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 8) {
    g_printerr("usage: %s list end edited target column start writes\n", argv[0]);
    return 2;
  }
  list = atoi(argv[1]);
  end = argv[2];
  edited = argv[3];
  target = argv[4];
  column = argv[5];
  byCursor = !strcmp(argv[6], "cursor");
  writes = atoi(argv[7]);
  char name[8];
  if (list) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < 4; ++i) {
      snprintf(name, sizeof name, "%d", i + 1);
      gtk_list_store_insert_with_values(store, NULL, -1, 0, name, -1);
    }
    model = GTK_TREE_MODEL(store);
  } else {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < 4; ++i) {
      GtkTreeIter top, child;
      snprintf(name, sizeof name, "%d", i + 1);
      gtk_tree_store_append(store, &top, NULL);
      gtk_tree_store_set(store, &top, 0, name, -1);
      gtk_tree_store_append(store, &child, &top);
      gtk_tree_store_set(store, &child, 0, "c", -1);
    }
    model = GTK_TREE_MODEL(store);
  }
  if (!strcmp(end, "writeSorted")) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model), 0, GTK_SORT_ASCENDING);
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 300);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  other = gtk_entry_new();
  gtk_box_pack_start(GTK_BOX(box), other, FALSE, FALSE, 0);
  view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(model));
  g_object_unref(model);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
  for (int i = 0; i < 2; ++i) {
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "editable", TRUE, NULL);
    columns[i] = gtk_tree_view_column_new();
    gtk_tree_view_column_set_min_width(columns[i], 100);
    gtk_tree_view_column_pack_start(columns[i], cell, TRUE);
    gtk_tree_view_column_add_attribute(columns[i], cell, "text", 0);
    gtk_tree_view_append_column(view, columns[i]);
    if (i > 0) continue;
    g_signal_connect(cell, "editing-canceled", G_CALLBACK(onCanceled), NULL);
    g_signal_connect(cell, "edited", G_CALLBACK(onEdited), NULL);
  }
  gtk_widget_show_all(window);
  focusIn();
  turn();
  const char* opened[] = {"0", edited};
  for (int i = 0; i < 2; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_string(opened[i]);
    if (gtk_tree_path_get_depth(path) > 1) gtk_tree_path_up(path);
    if (!list) gtk_tree_view_expand_row(view, path, FALSE);
    gtk_tree_path_free(path);
  }
  turn();
  gtk_widget_grab_focus(GTK_WIDGET(view));
  GtkTreePath* first = gtk_tree_path_new_from_string(edited);
  gtk_tree_view_set_cursor_on_cell(view, first, columns[0], NULL, TRUE);
  gtk_tree_path_free(first);
  turn();
  endEdit();
  turn();
  key(GDK_KEY_Escape);
  turn();
  printf("%s\n", entered ? "entered" : "not entered");
  gtk_widget_destroy(window);
  turn();
  return 0;
}

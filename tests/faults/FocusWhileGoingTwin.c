// The C twin of FocusWhileGoingTest.cpp: a focus given to a widget of a
// window from inside a run of the window's destruction, which C breaks in
// or takes. Run under valgrind, with the moment (a signal of the window, or
// of its first entry "a-" or its box "box-") and the call:
//
//   valgrind ./faults-focus-while-going-twin destroy grab
//   valgrind ./faults-focus-while-going-twin a-focus-out-event cursor
//
// calls: grab, setfocus, childfocus, mnemonic, cursor (an edit on the view's
// first row), other (an entry of another window). Where the library refuses,
// valgrind reports 20 invalid reads in gtk_window_set_focus as the window
// goes; where it takes the call, none.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
static GtkWidget *window, *box, *a, *b, *view, *other, *otherEntry;
static const char* call;
static void give(void) {
  if (!strcmp(call, "grab")) gtk_widget_grab_focus(b);
  else if (!strcmp(call, "setfocus")) gtk_window_set_focus(GTK_WINDOW(window), b);
  else if (!strcmp(call, "childfocus")) gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
  else if (!strcmp(call, "mnemonic")) gtk_widget_mnemonic_activate(b, FALSE);
  else if (!strcmp(call, "cursor")) {
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), first, gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0), TRUE);
    gtk_tree_path_free(first);
  }
  else if (!strcmp(call, "other")) gtk_widget_grab_focus(otherEntry);
}
static void on(GtkWidget* widget G_GNUC_UNUSED, gpointer data G_GNUC_UNUSED) { give(); }
static gboolean onEvent(GtkWidget* widget G_GNUC_UNUSED, GdkEvent* event G_GNUC_UNUSED, gpointer data G_GNUC_UNUSED) {
  give();
  return FALSE;
}
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 3) {
    g_printerr("usage: %s moment call\n", argv[0]);
    return 2;
  }
  const char* moment = argv[1];
  call = argv[2];
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  a = gtk_entry_new(); b = gtk_entry_new();
  gtk_box_pack_start(GTK_BOX(box), a, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  gtk_list_store_insert_with_values(store, NULL, -1, 0, "x", -1);
  view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  GtkCellRenderer* cell = gtk_cell_renderer_text_new();
  g_object_set(cell, "editable", TRUE, NULL);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "c", cell, "text", 0, NULL);
  gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
  other = gtk_window_new(GTK_WINDOW_TOPLEVEL); otherEntry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(other), otherEntry);
  GtkWidget* target = window; const char* signal = moment;
  if (!strncmp(moment, "a-", 2)) { target = a; signal = moment + 2; }
  if (!strncmp(moment, "box-", 4)) { target = box; signal = moment + 4; }
  if (!strcmp(signal, "focus-out-event")) g_signal_connect(target, signal, G_CALLBACK(onEvent), NULL);
  else g_signal_connect(target, signal, G_CALLBACK(on), NULL);
  gtk_widget_show_all(window);
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focus->focus_change.in = TRUE; focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(window, focus); gdk_event_free(focus);
  gtk_widget_grab_focus(a);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(window);
  while (gtk_events_pending()) gtk_main_iteration();
  gtk_widget_destroy(other);
  return 0;
}

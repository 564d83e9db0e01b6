// What the user does to a tree view shown in a window, as GDK delivers it:
// the window given the focus, a key pressed and released, a click on a
// row's expander.
#pragma once

#include <gtk/gtk.h>

#include "TreeRows.hpp"
#include "Wrapped.hpp"

// A pointer event at (x, y) of the view's rows, from the seat's pointer,
// with the modifiers held, if any.
inline void userPointer(GtkTreeView* view, GdkEventType type, double x, double y,
                        GdkModifierType state = GdkModifierType(0)) {
  GdkEvent* event = gdk_event_new(type);
  GdkWindow* rows = gtk_tree_view_get_bin_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gdk_event_set_source_device(event, devices != nullptr ? GDK_DEVICE(devices->data) : gdk_seat_get_pointer(seat));
  g_list_free(devices);
  if (type == GDK_MOTION_NOTIFY) {
    event->motion.window = GDK_WINDOW(g_object_ref(rows));
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = state;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(rows));
    event->button.x = x;
    event->button.y = y;
    event->button.button = GDK_BUTTON_PRIMARY;
    event->button.state = state;
  }
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// A click on the expander of `row`, left of its cell: the pointer moves over
// it first, as GTK takes a press there only then.
inline void clickExpanderOf(GtkTreeView* view, const char* row) {
  GdkRectangle cell;
  gtk_tree_view_get_cell_area(view, cOf(pathOf(row)), gtk_tree_view_get_column(view, 0), &cell);
  const double x = cell.x / 2.0, y = cell.y + cell.height / 2.0;
  for (const GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) userPointer(view, type, x, y);
}

// The focus given to `window`, as the window manager gives it.
inline void focusIn(GtkWidget* window) {
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focus->focus_change.in = TRUE;
  focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(window, focus);
  gdk_event_free(focus);
}

// A key press in `window` from the seat's keyboard, its keycode and group
// those the keymap gives the key.
inline GdkEvent* keyPress(GtkWidget* window, guint keyval, GdkModifierType state) {
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  key->key.keyval = keyval;
  key->key.state = state;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count)) {
    key->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    key->key.group = static_cast<guint8>(keys[0].group);
    g_free(keys);
  }
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  return key;
}

// A key pressed and released in `window`, from the seat's keyboard.
inline void userKey(GtkWidget* window, guint keyval, GdkModifierType state) {
  GdkEvent* key = keyPress(window, keyval, state);
  gtk_main_do_event(key);
  key->type = GDK_KEY_RELEASE;
  gtk_main_do_event(key);
  gdk_event_free(key);
}

// The same put in GDK's queue (with the modifiers held, if any): handled by
// the next turn of the main loop.
inline void queueUserKey(GtkWidget* window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  GdkEvent* key = keyPress(window, keyval, state);
  gdk_event_put(key);
  key->type = GDK_KEY_RELEASE;
  gdk_event_put(key);
  gdk_event_free(key);
}

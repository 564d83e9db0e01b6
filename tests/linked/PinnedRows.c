/* A list store whose "row-inserted" handler, connected before the views are
 * made, adds rows of its own: "separator-VIEW" inserts a day's separator
 * before the first message of each day; "pinned-VIEW" keeps a pinned row on
 * top of a list whose messages are prepended, newest first: a message put
 * above the pinned row trades places with it by value (moving or removing a
 * row before the views have heard of the new one breaks them, in C too).
 * VIEW names what shows the store: "tree-view", "icon-view", "combo-box", or
 * "stack" (a tree view and an icon view of it in a GtkStack, the list/icon
 * toggle switched at each step). */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

enum { TEXT, DAY, SEPARATOR, COLUMNS };

static gboolean separators;

static void on_row_inserted(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
  (void)data;
  GtkListStore* store = GTK_LIST_STORE(model);
  const int index = gtk_tree_path_get_indices(path)[0];
  gchar* text = NULL;
  int day = 0;
  gboolean separator = FALSE;
  gtk_tree_model_get(model, iter, TEXT, &text, DAY, &day, SEPARATOR, &separator, -1);
  printf("  row-inserted %d %s\n", index, text != NULL ? text : "(empty)");
  if (text == NULL || separator) {
    g_free(text);
    return;
  }
  if (separators) {
    /* The row above: a separator or a message of the same day needs none. */
    GtkTreeIter above;
    int above_day = -1;
    if (index > 0 && gtk_tree_model_iter_nth_child(model, &above, NULL, index - 1)) {
      gtk_tree_model_get(model, &above, DAY, &above_day, -1);
    }
    if (above_day != day) {
      char title[32];
      snprintf(title, sizeof title, "-- day %d --", day);
      GtkTreeIter line;
      gtk_list_store_insert_before(store, &line, iter);
      gtk_list_store_set(store, &line, TEXT, title, DAY, day, SEPARATOR, TRUE, -1);
    }
  } else if (index == 0 && strcmp(text, "pinned") != 0) {
    GtkTreeIter pinned;
    gchar* below = NULL;
    if (gtk_tree_model_iter_nth_child(model, &pinned, NULL, 1)) gtk_tree_model_get(model, &pinned, TEXT, &below, -1);
    if (below != NULL && strcmp(below, "pinned") == 0) {
      gtk_list_store_set(store, &pinned, TEXT, text, DAY, day, -1);
      gtk_list_store_set(store, iter, TEXT, "pinned", DAY, 0, -1);
    }
    g_free(below);
  }
  g_free(text);
}

static GtkWidget* tree_view_of(GtkTreeModel* model) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Message", gtk_cell_renderer_text_new(), "text",
                                              TEXT, NULL);
  return view;
}

static GtkWidget* icon_view_of(GtkTreeModel* model) {
  GtkWidget* view = gtk_icon_view_new_with_model(model);
  gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), TEXT);
  return view;
}

static void pinned_rows(const char* variant) {
  separators = strncmp(variant, "separator-", 10) == 0;
  const char* shown = strchr(variant, '-') + 1;
  GtkListStore* store = gtk_list_store_new(COLUMNS, G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN);
  g_signal_connect(store, "row-inserted", G_CALLBACK(on_row_inserted), NULL);
  GtkTreeModel* model = GTK_TREE_MODEL(store);
  GtkWidget* widget;
  GtkWidget* stack = NULL;
  if (strcmp(shown, "icon-view") == 0) {
    widget = icon_view_of(model);
  } else if (strcmp(shown, "combo-box") == 0) {
    widget = gtk_combo_box_new_with_model(model);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(widget), cell, TRUE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(widget), cell, "text", TEXT);
  } else if (strcmp(shown, "stack") == 0) {
    widget = stack = gtk_stack_new();
    gtk_stack_add_named(GTK_STACK(stack), tree_view_of(model), "list");
    gtk_stack_add_named(GTK_STACK(stack), icon_view_of(model), "icons");
  } else {
    widget = tree_view_of(model);
  }
  GtkWidget* window = shapes_window_with(widget);
  if (!separators) {
    GtkTreeIter row;
    gtk_list_store_insert_with_values(store, &row, -1, TEXT, "pinned", DAY, 0, SEPARATOR, FALSE, -1);
  }

  static const struct {
    int day;
    const char* text;
  } messages[] = {{1, "hello"}, {1, "lunch?"}, {2, "meeting"}, {2, "notes"}, {2, "bye"}, {4, "back"}, {5, "news"}};
  int step = 0;
  for (size_t i = 0; i < sizeof messages / sizeof messages[0]; ++i, ++step) {
    shapes_step("message %s of day %d", messages[i].text, messages[i].day);
    if (stack != NULL) gtk_stack_set_visible_child_name(GTK_STACK(stack), step % 2 == 0 ? "list" : "icons");
    GtkTreeIter row;
    /* Newest first above the pinned row, oldest first below the days; a
     * message of the days added in two steps, so that its handler sees an
     * empty row (and adds no separator). */
    const int at = separators ? -1 : 0;
    if (separators && i % 3 == 2) {
      gtk_list_store_insert(store, &row, at);
      gtk_list_store_set(store, &row, TEXT, messages[i].text, DAY, messages[i].day, SEPARATOR, FALSE, -1);
    } else {
      gtk_list_store_insert_with_values(store, &row, at, TEXT, messages[i].text, DAY, messages[i].day, SEPARATOR,
                                        FALSE, -1);
    }
    shapes_flush();
    shapes_print_line("rows", model, TEXT);
  }
  if (GTK_IS_COMBO_BOX(widget)) {
    shapes_step("first row chosen");
    gtk_combo_box_set_active(GTK_COMBO_BOX(widget), 0);
    shapes_flush();
    printf("  active: %d\n", gtk_combo_box_get_active(GTK_COMBO_BOX(widget)));
  }
  shapes_step("clear");
  gtk_list_store_clear(store);
  shapes_flush();
  shapes_print_line("rows", model, TEXT);

  gtk_widget_destroy(window);
  g_object_unref(store);
}

#ifndef LUMO_ALL_SHAPES
int main(int argc, char** argv) { return shapes_main(argc, argv, pinned_rows); }
#else
void shape_pinned_rows(const char* variant) { pinned_rows(variant); }
#endif

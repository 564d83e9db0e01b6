/* gtk_tree_model_foreach walks: one that prints each row it meets, one that
 * finds a row, removes it from the store and stops there, and one that
 * marks every row it meets. The variant names the model walked: "list" (a
 * list store), "tree" (a tree store), "filter" (a filter over the tree
 * store, hiding rows whose name starts with "x"), "sort" (a sort model over
 * the tree store, by name downwards). */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

enum { NAME, MARK, COLUMNS };

static gboolean print_row(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
  (void)data;
  gchar* where = gtk_tree_path_to_string(path);
  gchar* name = NULL;
  int mark = 0;
  gtk_tree_model_get(model, iter, NAME, &name, MARK, &mark, -1);
  printf("  %s %s %d\n", where, name, mark);
  g_free(name);
  g_free(where);
  return FALSE;
}

/* The row named `data` removed from the store below `model`, and the walk
 * stopped, as GTK asks of a walk that changes the model. */
static gboolean remove_found(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
  gchar* name = NULL;
  gtk_tree_model_get(model, iter, NAME, &name, -1);
  const gboolean found = name != NULL && strcmp(name, data) == 0;
  g_free(name);
  if (!found) return FALSE;
  gchar* where = gtk_tree_path_to_string(path);
  printf("  found %s at %s\n", (const char*)data, where);
  g_free(where);
  GtkTreeIter stored;
  GtkTreeModel* store = shapes_store_row(model, iter, &stored);
  if (GTK_IS_LIST_STORE(store)) {
    gtk_list_store_remove(GTK_LIST_STORE(store), &stored);
  } else {
    gtk_tree_store_remove(GTK_TREE_STORE(store), &stored);
  }
  return TRUE;
}

static gboolean mark_row(GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* iter, gpointer data) {
  (void)path;
  int* count = data;
  GtkTreeIter stored;
  GtkTreeModel* store = shapes_store_row(model, iter, &stored);
  if (GTK_IS_LIST_STORE(store)) {
    gtk_list_store_set(GTK_LIST_STORE(store), &stored, MARK, ++*count, -1);
  } else {
    gtk_tree_store_set(GTK_TREE_STORE(store), &stored, MARK, ++*count, -1);
  }
  return FALSE;
}

static gboolean not_x(GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  (void)data;
  gchar* name = NULL;
  gtk_tree_model_get(model, iter, NAME, &name, -1);
  const gboolean shown = name == NULL || name[0] != 'x';
  g_free(name);
  return shown;
}

static void model_walk(const char* variant) {
  static const char* const names[] = {"mail", "xspam", "news", "work", "home"};
  GtkTreeModel* walked;
  if (strcmp(variant, "list") == 0) {
    GtkListStore* list = gtk_list_store_new(COLUMNS, G_TYPE_STRING, G_TYPE_INT);
    for (size_t i = 0; i < 5; ++i) gtk_list_store_insert_with_values(list, NULL, -1, NAME, names[i], -1);
    walked = GTK_TREE_MODEL(list);
  } else {
    GtkTreeStore* tree = gtk_tree_store_new(COLUMNS, G_TYPE_STRING, G_TYPE_INT);
    for (size_t i = 0; i < 5; ++i) {
      GtkTreeIter parent;
      gtk_tree_store_insert_with_values(tree, &parent, NULL, -1, NAME, names[i], -1);
      for (size_t j = 0; j < 3; ++j) {
        char child[32];
        snprintf(child, sizeof child, "%s/%s", names[i], names[(i + j + 1) % 5]);
        gtk_tree_store_insert_with_values(tree, NULL, &parent, -1, NAME, child, -1);
      }
    }
    walked = GTK_TREE_MODEL(tree);
    if (strcmp(variant, "filter") == 0) {
      walked = gtk_tree_model_filter_new(GTK_TREE_MODEL(tree), NULL);
      gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(walked), not_x, NULL, NULL);
      g_object_unref(tree);
    } else if (strcmp(variant, "sort") == 0) {
      walked = gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(tree));
      gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), NAME, GTK_SORT_DESCENDING);
      g_object_unref(tree);
    }
  }
  shapes_step("rows");
  gtk_tree_model_foreach(walked, print_row, NULL);
  static const char* const removed[] = {"news", "work/mail", "mail", "home/news", "absent", "home"};
  for (size_t i = 0; i < sizeof removed / sizeof removed[0]; ++i) {
    shapes_step("remove %s", removed[i]);
    gtk_tree_model_foreach(walked, remove_found, (gpointer)removed[i]);
    gtk_tree_model_foreach(walked, print_row, NULL);
  }
  shapes_step("mark every row");
  int count = 0;
  gtk_tree_model_foreach(walked, mark_row, &count);
  gtk_tree_model_foreach(walked, print_row, NULL);
  g_object_unref(walked);
}

#ifndef LUMO_ALL_SHAPES
int main(int argc, char** argv) { return shapes_main(argc, argv, model_walk); }
#else
void shape_model_walk(const char* variant) { model_walk(variant); }
#endif

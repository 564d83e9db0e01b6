/*
 * Builds the stores and model chains that the twins' cases run on, and checks each model against
 * its store. A case reads its chain with twinReadChain, which also clears the window, then has
 * twinMakeChain stack the models over a filled store. After a change, twinTurn lets GTK catch up
 * and twinCompare turns the store and each model into text through rowsOf and prints where they
 * differ. twinEmpty repeats that pair after each removal. The chain struct carries the models and
 * the window between these calls.
 */
#include "ChainTwins.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

// The column types stand in the order of TEXT, SHOWN and POSITION, which the setters and readers
// use as column numbers.
GtkTreeModel* twinNewStore(gboolean tree) {
  return tree ? GTK_TREE_MODEL(gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT))
              : GTK_TREE_MODEL(gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_INT));
}

// The values go in with the row, so "row-inserted" handlers already see them. A list store has no
// parents and `above` is ignored there; an `at` of -1 appends.
void twinPutRow(GtkTreeModel* store, GtkTreeIter* row, GtkTreeIter* above, int at, const char* text, gboolean shows,
                int position) {
  if (GTK_IS_TREE_STORE(store)) {
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), row, above, at, TEXT, text, SHOWN, shows, POSITION,
                                      position, -1);
  } else {
    gtk_list_store_insert_with_values(GTK_LIST_STORE(store), row, at, TEXT, text, SHOWN, shows, POSITION, position,
                                      -1);
  }
}

void twinRemove(GtkTreeModel* store, GtkTreeIter* row) {
  if (GTK_IS_TREE_STORE(store)) gtk_tree_store_remove(GTK_TREE_STORE(store), row);
  else gtk_list_store_remove(GTK_LIST_STORE(store), row);
}

static void setCell(GtkTreeModel* store, GtkTreeIter* row, int column, GValue* value) {
  if (GTK_IS_TREE_STORE(store)) gtk_tree_store_set_value(GTK_TREE_STORE(store), row, column, value);
  else gtk_list_store_set_value(GTK_LIST_STORE(store), row, column, value);
}

void twinSetInt(GtkTreeModel* store, GtkTreeIter* row, int column, int number) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_INT);
  g_value_set_int(&value, number);
  setCell(store, row, column, &value);
}

void twinSetShown(GtkTreeModel* store, GtkTreeIter* row, gboolean shows) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_BOOLEAN);
  g_value_set_boolean(&value, shows);
  setCell(store, row, SHOWN, &value);
}

void twinSetText(GtkTreeModel* store, GtkTreeIter* row, const char* text) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  g_value_set_string(&value, text);
  setCell(store, row, TEXT, &value);
  // The value holds its own copy of the string, which has to be freed; the int and boolean values
  // above own no memory.
  g_value_unset(&value);
}

// Takes at most three letters, leaving room in `kinds` for the ending zero. "es.x" gives "es",
// length 2, and leaves `*code` at "x"; "esfu." stops at "u", finds no '.' and returns FALSE with
// `*code` unmoved.
gboolean twinReadChain(TwinChain* chain, const char** code) {
  const char* c = *code;
  chain->length = 0;
  chain->window = NULL;
  while (*c != '.' && *c != 0 && chain->length < 3) chain->kinds[chain->length++] = *c++;
  chain->kinds[chain->length] = 0;
  if (*c++ != '.' || chain->length == 0) return FALSE;
  *code = c;
  return TRUE;
}

// g_ptr_array_sort hands its function pointers to the elements.
static gint byText(gconstpointer a, gconstpointer b) { return g_strcmp0(*(char* const*)a, *(char* const*)b); }

// A canonical text of the rows of `model` below `above`: each row's text
// and its children's, the siblings sorted, those hidden by `filtered` (the
// store's rows by the chain's filters below the compared model) left out.
static gchar* rowsOf(GtkTreeModel* model, GtkTreeIter* above, gboolean filtered) {
  GPtrArray* rows = g_ptr_array_new_with_free_func(g_free);
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_iter_children(model, &row, above); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = NULL;
    gboolean shows = FALSE;
    gtk_tree_model_get(model, &row, TEXT, &text, SHOWN, &shows, -1);
    // A hidden row is dropped with its whole subtree, as a filter drops it. A row "a" holding "k",
    // beside "b", gives "a(k(),),b(),".
    if (!filtered || shows) {
      gchar* below = rowsOf(model, &row, filtered);
      g_ptr_array_add(rows, g_strdup_printf("%s(%s)", text != NULL ? text : "?", below));
      g_free(below);
    }
    g_free(text);
  }
  // Sort models reorder siblings, so sorting the texts makes the comparison one of which rows are
  // held and under which parent, not of their order.
  g_ptr_array_sort(rows, byText);
  GString* out = g_string_new(NULL);
  for (guint i = 0; i < rows->len; i++) {
    g_string_append(out, (const char*)g_ptr_array_index(rows, i));
    g_string_append_c(out, ',');
  }
  g_ptr_array_free(rows, TRUE);
  return g_string_free(out, FALSE);
}

void twinTurn(const TwinChain* chain) {
  while (gtk_events_pending()) gtk_main_iteration();
  if (chain->window != NULL) {
    gtk_widget_queue_draw(chain->window);
    gdk_window_process_updates(gtk_widget_get_window(chain->window), TRUE);
  }
}

void twinMakeChain(TwinChain* chain, GtkTreeModel* store, char state) {
  GtkTreeModel* below = store;
  for (int i = 0; i < chain->length; i++) {
    GtkTreeModel* model;
    if (chain->kinds[i] == 'f' || chain->kinds[i] == 'e') {
      model = gtk_tree_model_filter_new(below, NULL);
      if (chain->kinds[i] == 'f') gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(model), SHOWN);
    } else {
      model = gtk_tree_model_sort_new_with_model(below);
      if (chain->kinds[i] == 's') {
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model), POSITION, GTK_SORT_ASCENDING);
      }
    }
    // Each model wraps the one before: for "es", models[0] filters the store and models[1] sorts
    // models[0].
    chain->models[i] = below = model;
  }
  if (state == 'w') g_free(rowsOf(below, NULL, FALSE));
  // In the other states the window stays NULL, and twinTurn then only runs pending events.
  if (state != 'v' && state != 'x') return;
  chain->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_tree_view_new_with_model(below);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", TEXT,
                                              NULL);
  gtk_container_add(GTK_CONTAINER(chain->window), view);
  gtk_widget_show_all(chain->window);
  twinTurn(chain);
  if (state == 'x') gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
  twinTurn(chain);
}

void twinCompare(const TwinChain* chain, GtkTreeModel* store, const char* when) {
  gboolean filtered = FALSE;
  for (int i = 0; i < chain->length; i++) {
    // Once an 'f' is met, the models outside it lack the hidden rows too: for "sfe", model 0 is
    // held against all rows, models 1 and 2 against the shown ones.
    filtered = filtered || chain->kinds[i] == 'f';
    gchar* expected = rowsOf(store, NULL, filtered);
    gchar* holds = rowsOf(chain->models[i], NULL, FALSE);
    if (strcmp(holds, expected) != 0) printf("MISMATCH %s, model %d: [%s] for [%s]\n", when, i, holds, expected);
    g_free(expected);
    g_free(holds);
  }
}

void twinEmpty(const TwinChain* chain, GtkTreeModel* store, gboolean leavesFirst) {
  // Each pass starts again from the store's first row, as the removal changes the iterator. With
  // "p" holding "a" holding "k", leaves first removes "k", "a", "p"; otherwise "a" goes with its
  // "k", then "p".
  for (GtkTreeIter row; gtk_tree_model_iter_children(store, &row, NULL);) {
    for (GtkTreeIter child; gtk_tree_model_iter_children(store, &child, &row);) {
      row = child;
      if (!leavesFirst) break;
    }
    twinRemove(store, &row);
    twinTurn(chain);
    twinCompare(chain, store, "as the store is emptied");
  }
}

void twinErrors(void) { printf("ERRORS %u\n", (unsigned)VALGRIND_COUNT_ERRORS); }

int twinMain(int argc, char** argv, int (*runCase)(const char* code)) {
  // Unbuffered: a case may end in a crash.
  setvbuf(stdout, NULL, _IONBF, 0);
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  const char* pad = g_getenv("PAD");
  GSList* padding = NULL;
  // The blocks stay allocated until the last case has run, so they shift the heap for each one.
  for (int i = pad != NULL ? atoi(pad) : 0; i > 0; i--) padding = g_slist_prepend(padding, g_malloc(40));
  for (int i = 1; i < argc; i++) {
    twinErrors();
    printf("CASE %s\n", argv[i]);
    // Each call replaces the alarm before it, so the limit is per case; an expired one ends the
    // process by SIGALRM.
    alarm(getenv("FAST") != NULL ? 2 : 10);
    if (runCase(argv[i]) != 0) return 2;
    twinErrors();
    printf("DONE\n");
  }
  twinErrors();
  g_slist_free_full(padding, g_free);
  return 0;
}

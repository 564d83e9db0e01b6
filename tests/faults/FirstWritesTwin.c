// The C twin of FirstWritesTest.cpp: a store's row signal handler,
// connected before the models, writes a cell before they have heard; the
// filter's and the sort model's rows are compared with the store's right
// after, then as the store is emptied from the top, the window drawn and
// the models read at each removal. Run under valgrind:
//
//   valgrind BUILD/tests/faults/faults-first-writes-twin CASE
//
// CASE, a letter each: the signal, i ("row-inserted"), c ("row-changed"),
// t ("row-has-child-toggled") or r ("rows-reordered"); the store, L (a
// list store), T (a tree store's top level), U (below the tree store's
// first row), V (below its second), C (a tree store's top level whose lines before hold a child
// "c" each) or P (a tree store's top level where the new line goes in as a
// line's first child and the handler writes that line: of "d" to show it,
// s, else of "b"), U, V, C and P with "row-inserted" alone; for
// "row-inserted", the lines before (0 or 3) and where the line goes in (a
// appended, p prepended, 1 at 1, 2 at 2); the filter's rule, e (every row) or c (its visible
// column); the write, n (the told row's text), s (the told row shown; a new
// line then goes in hidden), h (the told row hidden), f or l (the first or
// the last line's text; in C, the text of the child of the first or the
// last line before the new one; in P, l writes the parent's text where it
// holds a child already), - (none); the models, u (not built), w
// (walked), v (the filter shown), o (a sort model over it shown), s (the
// filter over a sort model shown); the time, 1 or 2 (the event made once
// cleanly before). e.g. iL3acv2, rTecu1, iC3apfw1.
// It prints MISMATCH where the models hold other rows than the store's,
// and valgrind reports what reads freed memory.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char signal_, kind, rule, writing, models;
static int held, time_;
static char place;
static GtkTreeModel *store, *filter, *sort, *shown;
static GtkTreeIter parent;
static gboolean armed;
static GtkWidget* window;

static gboolean isTree(void) { return kind != 'L'; }
static gboolean isBelow(void) { return kind == 'U' || kind == 'V'; }
static GtkTreeIter* level(void) { return isBelow() ? &parent : NULL; }
static int count(void) { return gtk_tree_model_iter_n_children(store, level()); }
static void nth(GtkTreeIter* row, int n) { gtk_tree_model_iter_nth_child(store, row, level(), n); }

static void setText(GtkTreeIter* row, const char* text) {
  if (isTree()) gtk_tree_store_set(GTK_TREE_STORE(store), row, 0, text, -1);
  else gtk_list_store_set(GTK_LIST_STORE(store), row, 0, text, -1);
}
static void setShown(GtkTreeIter* row, gboolean shows) {
  if (isTree()) gtk_tree_store_set(GTK_TREE_STORE(store), row, 1, shows, -1);
  else gtk_list_store_set(GTK_LIST_STORE(store), row, 1, shows, -1);
}
static void putLine(int at, const char* text, gboolean shows) {
  GtkTreeIter row;
  if (isTree()) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &row, level(), at, 0, text, 1, shows, -1);
  else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), &row, at, 0, text, 1, shows, -1);
}

static void writeCell(GtkTreeIter* told) {
  if (!armed) return;
  armed = FALSE;
  GtkTreeIter row;
  // In P the handler writes the new line's parent: l as n, its text.
  if (kind == 'P') {
    gtk_tree_model_iter_parent(store, &row, told);
    if (writing == 'n' || writing == 'l') setText(&row, "w");
    else setShown(&row, writing == 's');
    return;
  }
  switch (writing) {
    case 'n': setText(told, "w"); break;
    case 's': setShown(told, TRUE); break;
    case 'h': setShown(told, FALSE); break;
    case 'f':
    case 'l':
      if (kind == 'C') {
        // The child of the first or the last line put in before.
        const int first = place == 'p' ? 1 : 0, last = place == 'a' ? count() - 2 : count() - 1;
        GtkTreeIter line;
        nth(&line, writing == 'f' ? first : last);
        gtk_tree_model_iter_children(store, &row, &line);
      } else {
        nth(&row, writing == 'f' ? 0 : count() - 1);
      }
      setText(&row, "w");
      break;
  }
}
static void onRow(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path G_GNUC_UNUSED, GtkTreeIter* told,
                  gpointer data G_GNUC_UNUSED) {
  writeCell(told);
}
static void onReordered(GtkTreeModel* model G_GNUC_UNUSED, GtkTreePath* path G_GNUC_UNUSED,
                        GtkTreeIter* at G_GNUC_UNUSED, gpointer order G_GNUC_UNUSED, gpointer data G_GNUC_UNUSED) {
  GtkTreeIter second;
  nth(&second, 1);
  writeCell(&second);
}

// The rows of `model` below `above`, each with its depth, joined; the
// store's by the filter's rule where `byRule`.
static void rowsOf(GtkTreeModel* model, GtkTreeIter* above, gboolean byRule, int depth, GString* out) {
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_iter_children(model, &row, above); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    gchar* text = NULL;
    gboolean shows = FALSE;
    gtk_tree_model_get(model, &row, 0, &text, 1, &shows, -1);
    if (!byRule || rule == 'e' || shows) {
      g_string_append_printf(out, "%d%s,", depth, text != NULL ? text : "?");
      rowsOf(model, &row, byRule, depth + 1, out);
    }
    g_free(text);
  }
}
// The level's rows in `model`, which holds the parent row first.
static void levelOf(GtkTreeModel* model, gboolean byRule, GString* out) {
  GtkTreeIter above;
  if (!isBelow()) rowsOf(model, NULL, byRule, 0, out);
  else if (gtk_tree_model_iter_nth_child(model, &above, NULL, kind == 'V')) rowsOf(model, &above, byRule, 0, out);
}
static void compare(const char* when) {
  GString* byRule = g_string_new(NULL);
  GString* every = g_string_new(NULL);
  levelOf(store, TRUE, byRule);
  levelOf(store, FALSE, every);
  GtkTreeModel* compared[] = {filter, sort};
  for (int i = 0; i < 2; i++) {
    if (compared[i] == NULL) continue;
    GString* holds = g_string_new(NULL);
    levelOf(compared[i], FALSE, holds);
    // A sort model under the filter holds every row.
    const GString* expected = compared[i] == sort && models == 's' ? every : byRule;
    if (strcmp(holds->str, expected->str) != 0) {
      printf("MISMATCH %s, the %s: [%s] for [%s]\n", when, compared[i] == filter ? "filter" : "sort model", holds->str,
             expected->str);
    }
    g_string_free(holds, TRUE);
  }
  g_string_free(byRule, TRUE);
  g_string_free(every, TRUE);
}
static void turn(void) {
  while (gtk_events_pending()) gtk_main_iteration();
  if (window != NULL) {
    gtk_widget_queue_draw(window);
    gdk_window_process_updates(gtk_widget_get_window(window), TRUE);
  }
}

// The signal's event, the first or the second time.
static void event(int time) {
  const int at = place == 'a' ? -1 : place == 'p' ? 0 : place == '2' ? 2 : 1;
  GtkTreeIter row;
  switch (signal_) {
    case 'i':
      if (kind == 'P') {
        // The first child of d, hidden (for s), or of b, shown.
        nth(&row, writing == 's' ? 1 : 0);
        gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), NULL, &row, -1, 0, "x", 1, TRUE, -1);
      } else {
        putLine(at, time == 1 ? "x1" : "x2", armed ? writing != 's' : TRUE);
      }
      break;
    case 'c': nth(&row, time); setText(&row, time == 1 ? "e" : "g"); break;
    case 't':
      nth(&row, time == 1 ? 0 : 2);
      gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), NULL, &row, -1, 0, "c", 1, TRUE, -1);
      break;
    case 'r': {
      gint order[] = {2, 1, 0};
      if (isTree()) gtk_tree_store_reorder(GTK_TREE_STORE(store), NULL, order);
      else gtk_list_store_reorder(GTK_LIST_STORE(store), order);
      break;
    }
  }
}

int main(int argc, char** argv) {
  // Unbuffered: a case may end in a crash.
  setvbuf(stdout, NULL, _IONBF, 0);
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  const char* c = argv[1];
  signal_ = *c++;
  kind = *c++;
  if (signal_ == 'i') {
    held = *c++ - '0';
    place = *c++;
  } else {
    held = 3;
  }
  rule = *c++;
  writing = *c++;
  models = *c++;
  time_ = *c - '0';
  store = isTree() ? GTK_TREE_MODEL(gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_BOOLEAN))
                   : GTK_TREE_MODEL(gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_BOOLEAN));
  const char* signals[] = {"row-inserted", "row-changed", "row-has-child-toggled"};
  if (signal_ == 'r') g_signal_connect(store, "rows-reordered", G_CALLBACK(onReordered), NULL);
  else g_signal_connect(store, signals[strchr("ict", signal_) - "ict"], G_CALLBACK(onRow), NULL);
  if (isBelow()) {
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), kind == 'U' ? &parent : NULL, NULL, -1, 0, "p", 1, TRUE,
                                      -1);
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), kind == 'V' ? &parent : NULL, NULL, -1, 0, "q", 1, TRUE,
                                      -1);
  }
  const char* lines[] = {"b", "d", "f"};
  for (int i = 0; i < held; i++) {
    putLine(-1, lines[i], i != 1);
    // C's lines hold a child each, and P's first line does where its parent's text is written last.
    if (kind != 'C' && !(kind == 'P' && writing == 'l' && i == 0)) continue;
    GtkTreeIter line;
    nth(&line, i);
    gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), NULL, &line, -1, 0, "c", 1, TRUE, -1);
  }
  if (models == 's') {
    sort = gtk_tree_model_sort_new_with_model(store);
    filter = gtk_tree_model_filter_new(sort, NULL);
  } else {
    filter = gtk_tree_model_filter_new(store, NULL);
    if (models == 'o') sort = gtk_tree_model_sort_new_with_model(filter);
  }
  shown = models == 'o' ? sort : filter;
  if (rule == 'c') gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(filter), 1);
  if (models == 'w') {
    GString* walked = g_string_new(NULL);
    levelOf(filter, FALSE, walked);
    g_string_free(walked, TRUE);
  }
  if (strchr("vos", models) != NULL) {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_tree_view_new_with_model(shown);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    turn();
    if (isBelow() || kind == 'C' || kind == 'P') gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
    turn();
  }
  if (time_ == 2) {
    event(1);
    turn();
  }
  armed = writing != '-';
  event(time_);
  armed = FALSE;
  turn();
  compare("after the event");
  while (count() > 0) {
    GtkTreeIter row;
    nth(&row, 0);
    if (isTree()) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
    else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
    turn();
    compare("as the store is emptied");
  }
  if (window != NULL) gtk_widget_destroy(window);
  return 0;
}

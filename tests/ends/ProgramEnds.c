/* The C twin of ProgramEnds.cpp: the same views kept to the end and the
 * same last work, done by an atexit handler (C's only code at a program's
 * end) or a thread's key destructor (C's only code at a thread's end). It
 * shows what GTK itself does at each end: nothing valgrind counts.
 *
 *   lumo-program-ends-c globals | exit-in-handler | worker-ends */
#include <gtk/gtk.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Builds GTK widgets and stores, then leaves by a route picked by the first argument, so that GTK
   calls run once more after main has returned, inside exit, or after a thread's function has
   finished. Whatever the route, main first fills these globals through viewsInGlobals. Two routes
   then fill lastWork with startWork, which does the work once, and register endWork to repeat it
   and let go. The third gives a thread stores of its own, which pass through a pthread key to
   workerEnded for the same last use. */
static GtkWidget* shownView;
static GtkWidget* boxedIcons;
static GtkWidget* documents[100];

typedef struct {
  GtkListStore* store;
  GtkWidget* view;
  GtkTreeViewColumn* column;
  GtkCellRenderer* text;
  GtkWidget* box;
  GtkWidget* button;
  GtkWidget* window;
  GtkTreeStore* tree;
  int clicks;
  int removals;
} LastWork;

static LastWork lastWork;

static void readCell(GtkTreeViewColumn* column, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* row,
                     gpointer data) {
  (void)column, (void)cell, (void)data;
  GValue value = G_VALUE_INIT;
  gtk_tree_model_get_value(model, row, 0, &value);
  g_value_unset(&value);
}

static void counted(GtkButton* button, gpointer work) {
  (void)button;
  ++((LastWork*)work)->clicks;
}

/* Each pass adds one child and one top-level row, so the clear has five rows to remove: the
   parent, two children and two more at the top. */
static void fillAndClear(GtkTreeStore* tree) {
  GtkTreeIter parent, row;
  gtk_tree_store_append(tree, &parent, NULL);
  for (int i = 0; i < 2; ++i) {
    gtk_tree_store_append(tree, &row, &parent);
    gtk_tree_store_append(tree, &row, NULL);
  }
  gtk_tree_store_clear(tree);
}

/* The counter comes as a bare int pointer, so LastWork and WorkersOwn can share this handler. */
static void removed(GtkTreeModel* model, GtkTreePath* path, gpointer removals) {
  (void)model, (void)path;
  ++*(int*)removals;
}

/* Needs the window's widgets alive. The tree ends empty, but the list row and the label stay, so a
   second run leaves two of each. */
static void work(LastWork* w) {
  fillAndClear(w->tree);
  GtkTreeIter row;
  gtk_list_store_append(w->store, &row);
  gtk_list_store_set(w->store, &row, 0, "row", -1);
  /* Loads the row into the column's renderer at once, which calls readCell without waiting for a
     draw. */
  gtk_tree_view_column_cell_set_cell_data(w->column, GTK_TREE_MODEL(w->store), &row, FALSE, FALSE);
  gtk_container_add(GTK_CONTAINER(w->box), gtk_label_new("packed"));
  gtk_button_clicked(GTK_BUTTON(w->button));
}

/* The containers take over the floating widgets, while the references to both stores stay with w.
   The handlers keep pointers into w, so it must outlive them. */
static void startWork(LastWork* w) {
  w->store = gtk_list_store_new(1, G_TYPE_STRING);
  w->view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(w->store));
  w->column = gtk_tree_view_column_new();
  w->text = gtk_cell_renderer_text_new();
  w->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  w->button = gtk_button_new_with_label("count");
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  w->tree = gtk_tree_store_new(1, G_TYPE_STRING);
  g_signal_connect(w->tree, "row-deleted", G_CALLBACK(removed), &w->removals);
  gtk_tree_view_column_pack_start(w->column, w->text, TRUE);
  gtk_tree_view_column_set_cell_data_func(w->column, w->text, readCell, NULL, NULL);
  gtk_tree_view_append_column(GTK_TREE_VIEW(w->view), w->column);
  gtk_container_add(GTK_CONTAINER(w->box), w->view);
  gtk_container_add(GTK_CONTAINER(w->box), w->button);
  gtk_container_add(GTK_CONTAINER(w->window), w->box);
  g_signal_connect(w->button, "clicked", G_CALLBACK(counted), w);
  work(w);
}

/* An atexit handler takes no argument, hence the file-scope lastWork. The work comes first because
   destroying the window takes the box, button and view with it. */
static void endWork(void) {
  work(&lastWork);
  gtk_widget_destroy(lastWork.window);
  g_object_unref(lastWork.store);
  g_object_unref(lastWork.tree);
}

/* The globals only borrow their pointers: the containers own the views, and no window is destroyed
   here. */
static void viewsInGlobals(void) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  shownView = gtk_tree_view_new();
  gtk_container_add(GTK_CONTAINER(window), shownView);
  gtk_widget_show_all(window);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  boxedIcons = gtk_icon_view_new();
  gtk_container_add(GTK_CONTAINER(box), boxedIcons);
  gtk_container_add(GTK_CONTAINER(gtk_window_new(GTK_WINDOW_TOPLEVEL)), box);

  GtkWidget* notebook = gtk_notebook_new();
  for (int i = 0; i < 100; ++i) {
    documents[i] = gtk_tree_view_new();
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), documents[i], NULL);
  }
  GtkWidget* third = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(third), notebook);
  gtk_widget_show_all(third);
}

static void quit(GtkButton* button, gpointer data) {
  (void)button, (void)data;
  /* exit runs endWork while this button's "clicked" emission is still on the stack. */
  exit(0);
}

static pthread_key_t workersEnd;

/* Lives on the heap because it must outlast the worker's function. */
typedef struct {
  GtkListStore* store;
  GtkTreeStore* tree;
  int removals;
} WorkersOwn;

static void workerWrites(WorkersOwn* own) {
  GtkTreeIter row;
  gtk_list_store_append(own->store, &row);
  gtk_list_store_set(own->store, &row, 0, "row", -1);
  fillAndClear(own->tree);
}

/* Called with the key's value once worker has returned. The free comes last, as the "row-deleted"
   handler writes into own. */
static void workerEnded(void* data) {
  WorkersOwn* own = data;
  workerWrites(own);
  g_object_unref(own->store);
  g_object_unref(own->tree);
  free(own);
}

static void* worker(void* given) {
  WorkersOwn* own = calloc(1, sizeof(WorkersOwn));
  own->store = gtk_list_store_new(1, G_TYPE_STRING);
  own->tree = gtk_tree_store_new(1, G_TYPE_STRING);
  g_signal_connect(own->tree, "row-deleted", G_CALLBACK(removed), &own->removals);
  for (int i = 0; i < 10; ++i) workerWrites(own);
  /* Without a non-null value here, the key's destructor would not run. */
  pthread_setspecific(workersEnd, own);
  /* Drops the reference main took for this thread; the view's window still holds its own. */
  g_object_unref(given);
  return NULL;
}

int main(int argc, char** argv) {
  /* Read before gtk_init_check, which may remove arguments from argv. */
  const char* shape = argc > 1 ? argv[1] : "";
  if (!gtk_init_check(&argc, &argv)) return 77;
  viewsInGlobals();
  if (strcmp(shape, "globals") == 0) {
    startWork(&lastWork);
    atexit(endWork);
  } else if (strcmp(shape, "exit-in-handler") == 0) {
    startWork(&lastWork);
    atexit(endWork);
    GtkWidget* button = g_object_ref_sink(gtk_button_new_with_label("quit"));
    g_signal_connect(button, "clicked", G_CALLBACK(quit), NULL);
    gtk_button_clicked(GTK_BUTTON(button));
    fprintf(stderr, "lumo-program-ends-c: the click did not end the program\n");
    return 1;
  } else if (strcmp(shape, "worker-ends") == 0) {
    /* The key must exist before the thread that sets it. */
    pthread_key_create(&workersEnd, workerEnded);
    pthread_t thread;
    if (pthread_create(&thread, NULL, worker, g_object_ref(shownView)) != 0) return 1;
    /* Returns only after workerEnded has finished, as key destructors are part of the thread's
       end. */
    pthread_join(thread, NULL);
    while (g_main_context_iteration(NULL, FALSE)) continue;
  } else {
    fprintf(stderr, "usage: lumo-program-ends-c globals | exit-in-handler | worker-ends\n");
    return 2;
  }
  return 0;
}

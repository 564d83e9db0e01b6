/* What the plain C programs of this folder share. Each is an application
 * shape written in C alone, built twice, once linked with the library (which
 * it never calls) and once without; the two builds must print the same.
 * Whatever the library installs as it is loaded must leave such a program as
 * it is. */
#ifndef LUMO_TESTS_LINKED_SHAPES_H
#define LUMO_TESTS_LINKED_SHAPES_H

#include <gtk/gtk.h>

/* One shape: runs the variant named, printing what it sees to stdout. */
typedef void (*ShapeRun)(const char* variant);

/* The program's main: `PROGRAM VARIANT` runs the shape's variant between
 * shapes_begin and shapes_end; `PROGRAM --count-hooks` prints what was
 * installed before the program's first line (see shapes_count_hooks). */
int shapes_main(int argc, char** argv, ShapeRun run);

/* GLib's messages from here written the same way by both builds (no
 * process number, no time) to stderr and, in their place among the steps,
 * to stdout, and counted by level, each message once a step (a view's
 * complaint at each draw comes as often as the frame clock draws); once,
 * whoever calls it first. */
void shapes_capture_messages(void);

/* Starts GTK with GLib's messages captured. */
void shapes_begin(void);

/* Prints the count of messages by level; the exit status. */
int shapes_end(void);

/* Prints what a library loaded with the program installed before it (the
 * emission hooks added in the process, counted by the number GLib gives the
 * next one) and whether the library is loaded. Unlinked, no hook and no
 * library. */
int shapes_count_hooks(void);

/* Runs every event GTK has pending, and draws each window shown once. */
void shapes_flush(void);

/* A step's title, on stdout. */
void shapes_step(const char* format, ...) G_GNUC_PRINTF(1, 2);

/* The rows of `model` the view shows: each row's path and its column
 * `text_column`, and the rows below the rows it shows expanded (all the
 * rows when `view` is NULL). */
void shapes_print_rows(GtkTreeModel* model, GtkTreeView* view, int text_column);

/* The model's rows as one line: "a b c" (top level only). */
void shapes_print_line(const char* title, GtkTreeModel* model, int text_column);

/* A toplevel window holding `child`, shown, with the focus as the window
 * manager gives it. */
GtkWidget* shapes_window_with(GtkWidget* child);

/* A key pressed and released in `window`'s focus widget. */
void shapes_key(GtkWidget* window, guint keyval, GdkModifierType state);

/* A click on the expander of the row at `path` of the view. */
void shapes_click_expander(GtkTreeView* view, const char* path);

/* The row of the store at the bottom of `model`'s chain of filters and sort
 * models that `iter` of `model` stands for. Returns the store. */
GtkTreeModel* shapes_store_row(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* stored);

#endif

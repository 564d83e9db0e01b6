/* The shapes of this folder that C runs without a GLib message, one after
 * the other in one process, to be run under G_DEBUG=fatal-criticals: a
 * critical or a warning the library's load-time code added would abort the
 * linked build where the plain one goes on. */
#include <stdio.h>
#include <string.h>

#include "Shapes.h"

void shape_lazy_tree(const char* variant);
void shape_log_window(const char* variant);
void shape_pinned_rows(const char* variant);
void shape_status_bar(const char* variant);
void shape_model_walk(const char* variant);

static const struct {
  ShapeRun run;
  const char* variant;
} clean[] = {{shape_lazy_tree, "store"},
             {shape_lazy_tree, "sort"},
             {shape_lazy_tree, "sort-filter"},
             {shape_log_window, "tree-view"},
             {shape_log_window, "icon-view"},
             {shape_log_window, "filter"},
             {shape_log_window, "sorted"},
             {shape_pinned_rows, "separator-tree-view"},
             {shape_pinned_rows, "separator-icon-view"},
             {shape_pinned_rows, "separator-combo-box"},
             {shape_pinned_rows, "separator-stack"},
             {shape_pinned_rows, "pinned-tree-view"},
             {shape_pinned_rows, "pinned-icon-view"},
             {shape_pinned_rows, "pinned-combo-box"},
             {shape_pinned_rows, "pinned-stack"},
             {shape_status_bar, "keep-short"},
             {shape_status_bar, "drop-hints"},
             {shape_status_bar, "errors-replace"},
             {shape_model_walk, "list"},
             {shape_model_walk, "tree"},
             {shape_model_walk, "filter"}};

static void all_shapes(const char* variant) {
  (void)variant;
  for (size_t i = 0; i < sizeof clean / sizeof clean[0]; ++i) {
    printf("## %s\n", clean[i].variant);
    clean[i].run(clean[i].variant);
  }
}

int main(int argc, char** argv) { return shapes_main(argc, argv, all_shapes); }

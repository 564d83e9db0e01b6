// The fixtures of the calls whose judgement would grow with the program's
// rows (GrowingCalls.hpp).
#include "GrowingCalls.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <optional>
#include <string>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace GrowingCalls {

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

// The name of the `index`th of a level's rows, in the order a store sorts
// them.
std::string numbered(const char* prefix, long index) {
  // Six digits padded with zeros make text order the same as number order up to 999999: 7 and 12
  // give "row 000007" and "row 000012". A name longer than 31 characters would be cut off.
  char name[32];
  std::snprintf(name, sizeof name, "%s %06ld", prefix, index);
  return name;
}

// Gives back the view, not its window, and the caller holds no reference of its own. The fixtures
// therefore take everything down through gtk_widget_get_toplevel(view). Pending events are run to
// the end before returning, so the first showing is done before a fixture begins its calls.
GtkWidget* shownInWindow(GtkTreeModel* model) {
  GtkWidget* view = gtk_tree_view_new_with_model(model);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration();
  return view;
}

// The separator sorts among the rows, past the first and before the last.
struct Separating {
  GtkListStore* store;
  std::string text;
  // Filled by each insertion in C's form; in the other form the loop copies the row into it.
  // Either way, the loop finds here the row to take out.
  GtkTreeIter separator{};
  // Set while the separator goes in, because its insertion emits "row-inserted" too; without it
  // the handler would call itself without end.
  bool inside = false;
};

extern "C" void separateInC(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer data) {
  auto* s = static_cast<Separating*>(data);
  if (s->inside) return;
  s->inside = true;
  gtk_list_store_insert_with_values(s->store, &s->separator, -1, 0, s->text.c_str(), -1);
  s->inside = false;
}

// The open-folder icon, written into the row told expanded.
constexpr const char* openIcon = "folder-open";

struct Folders {
  GtkTreeStore* store;
};

extern "C" void openIconInC(GtkTreeView* view, GtkTreeIter* row, GtkTreePath*, gpointer data) {
  GtkTreeModel* shown = gtk_tree_view_get_model(view);
  // This copy already serves when the view shows the store itself. Over a filter, the row told
  // belongs to the filter, and must be converted before the store can be written with it.
  GtkTreeIter stored = *row;
  if (GTK_IS_TREE_MODEL_FILTER(shown)) {
    gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(shown), &stored, row);
  }
  gtk_tree_store_set(static_cast<Folders*>(data)->store, &stored, 1, openIcon, -1);
}

// A folder holding a file, under `parent`.
void addFolder(GtkTreeStore* store, GtkTreeIter* parent, const std::string& name) {
  GtkTreeIter folder;
  gtk_tree_store_insert_with_values(store, &folder, parent, -1, 0, name.c_str(), 1, "folder", -1);
  // The file gives the folder something to open: a row with no children does not expand, and the
  // handler would never be told of it.
  gtk_tree_store_insert_with_values(store, nullptr, &folder, -1, 0, "file", 1, "text-x-generic", -1);
}

// The "row-expanded" handler writing the open icon, in the call's form.
void connectOpenIcon(bool c, const Gtk::TreeStore& store, const Gtk::TreeView& view, Folders& folders,
                     const std::optional<Gtk::TreeModelFilter>& filter = std::nullopt) {
  if (c) {
    // The handler keeps only the address of `folders`, so the caller's object must outlive the
    // view's signals; each fixture destroys the window while its own is still in scope.
    g_signal_connect(view.managedPtr().peek(), "row-expanded", G_CALLBACK(openIconInC), &folders);
    return;
  }
  // The icon's value is made once, at connection, and kept in the closure with the store and
  // filter, so no call pays for converting the text.
  Gtk::onTreeViewRowExpanded(view, [store, filter, icon = toGValue(std::string(openIcon))](const Gtk::TreeIter& row,
                                                                                          const Gtk::TreePath&) {
    if (filter) Gtk::treeStoreSetValue(store, Gtk::treeModelFilterConvertIterToChildIter(*filter, row), 1, icon);
    else Gtk::treeStoreSetValue(store, row, 1, icon);
  });
}

}  // namespace

void sortedSeparator(bool c, long rows, long calls) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(raw), 0, GTK_SORT_ASCENDING);
  // Filled before the handler is connected, so these rows bring no separators with them.
  for (long i = 0; i < rows; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, numbered("row", i).c_str(), -1);
  // With 100 rows the separator is "row 000050 separator", which sorts between rows 50 and 51; the
  // row each call adds, "row 000033 new", lands between rows 33 and 34.
  Separating separating{raw, numbered("row", rows / 2) + " separator"};
  const Lumo::Base::GValue separator = toGValue(separating.text);
  std::optional<Gtk::TreeIter> separatorRow;
  if (c) {
    // Being connected before the view, this runs ahead of the view's own handler: the view hears
    // of the separator, put in by the nested emission, before it hears of the row that set it off.
    g_signal_connect(raw, "row-inserted", G_CALLBACK(separateInC), &separating);
  } else {
    Gtk::onTreeModelRowInserted(store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (separating.inside) return;
      separating.inside = true;
      separatorRow = Gtk::listStoreInsertWithValuesv(store, -1, {0}, {separator});
      separating.inside = false;
    });
  }
  GtkWidget* view = shownInWindow(GTK_TREE_MODEL(raw));
  const std::string text = numbered("row", rows / 3) + " new";
  const Lumo::Base::GValue value = toGValue(text);
  for (long i = 0; i < calls; ++i) {
    GtkTreeIter added;
    if (c) {
      gtk_list_store_insert_with_values(raw, &added, -1, 0, text.c_str(), -1);
    } else {
      // The iter is copied out within this statement, while the temporary wrapper it is read from
      // still lives.
      added = *static_cast<const GtkTreeIter*>(
          Gtk::listStoreInsertWithValuesv(store, -1, {0}, {value}).managedPtr().peek());
      // The signal runs inside the insertion above, so `separatorRow` is already set for this
      // call.
      separating.separator = *static_cast<const GtkTreeIter*>(separatorRow->managedPtr().peek());
    }
    CALLGRIND_TOGGLE_COLLECT;
    // A list store's iters stay valid while their rows exist, so removing the first leaves the
    // second usable. With both gone, each call starts from `rows` rows again.
    gtk_list_store_remove(raw, &added);
    gtk_list_store_remove(raw, &separating.separator);
    CALLGRIND_TOGGLE_COLLECT;
  }
  gtk_widget_destroy(gtk_widget_get_toplevel(view));
}

void openAllBelow(bool c, bool filtered, long folders, long calls) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING, G_TYPE_BOOLEAN});
  auto* raw = GTK_TREE_STORE(store.managedPtr().peek());
  GtkTreeIter top;
  gtk_tree_store_insert_with_values(raw, &top, nullptr, -1, 0, "folders", 1, "folder", -1);
  for (long i = 0; i < folders; ++i) addFolder(raw, &top, numbered("folder", i));
  // The filter shows the rows its visible column says, set through the
  // library in both forms: every row, the column written true.
  std::optional<Gtk::TreeModelFilter> filter;
  if (filtered) {
    gtk_tree_model_foreach(
        GTK_TREE_MODEL(raw),
        [](GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer) {
          // A boolean never written reads FALSE, and the filter would hide that row. Returning
          // FALSE afterwards keeps the walk going.
          gtk_tree_store_set(GTK_TREE_STORE(model), row, 2, TRUE, -1);
          return FALSE;
        },
        nullptr);
    filter = Lumo::Base::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(store, std::nullopt));
    Gtk::treeModelFilterSetVisibleColumn(*filter, 2);
  }
  GtkWidget* shown =
      shownInWindow(filtered ? GTK_TREE_MODEL(filter->managedPtr().peek()) : GTK_TREE_MODEL(raw));
  const Gtk::TreeView view = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(shown));
  Folders held{raw};
  connectOpenIcon(c, store, view, held, filter);
  GtkTreePath* path = gtk_tree_path_new_first();
  const Gtk::TreePath opened = Gtk::treePathNewFirst();
  // One opening stands for `folders` calls: 1,000 calls over 100 folders make 10 openings.
  // `folders` must not be 0, and a remainder is dropped.
  for (long i = 0; i < calls / folders; ++i) {
    if (c) gtk_tree_view_expand_row(GTK_TREE_VIEW(shown), path, TRUE);
    else Gtk::treeViewExpandRow(view, opened, true);
    CALLGRIND_TOGGLE_COLLECT;
    // Without this the next expansion would find everything open and tell nothing. The icons are
    // not put back, so openings after the first write the same text again.
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(shown), path);
    CALLGRIND_TOGGLE_COLLECT;
  }
  gtk_tree_path_free(path);
  gtk_widget_destroy(gtk_widget_get_toplevel(shown));
}

void ownExpansion(bool c, long expanded, long calls) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  auto* raw = GTK_TREE_STORE(store.managedPtr().peek());
  // Makes one folder more than `expanded`: with 10, folders 0 to 9 are opened below and folder 10
  // is left for the calls.
  for (long i = 0; i <= expanded; ++i) addFolder(raw, nullptr, numbered("folder", i));
  GtkWidget* shown = shownInWindow(GTK_TREE_MODEL(raw));
  const Gtk::TreeView view = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(shown));
  Folders held{raw};
  connectOpenIcon(c, store, view, held);
  for (long i = 0; i < expanded; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(i), -1);
    gtk_tree_view_expand_row(GTK_TREE_VIEW(shown), path, FALSE);
    gtk_tree_path_free(path);
  }
  GtkTreePath* closed = gtk_tree_path_new_from_indices(static_cast<int>(expanded), -1);
  for (long i = 0; i < calls; ++i) {
    // Expanded through C in both forms; `c` chooses only the handler that answers.
    gtk_tree_view_expand_row(GTK_TREE_VIEW(shown), closed, FALSE);
    CALLGRIND_TOGGLE_COLLECT;
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(shown), closed);
    CALLGRIND_TOGGLE_COLLECT;
  }
  gtk_tree_path_free(closed);
  gtk_widget_destroy(gtk_widget_get_toplevel(shown));
}

void heldView(bool c, long rows, long calls) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* rawStore = GTK_LIST_STORE(store.managedPtr().peek());
  for (long i = 0; i < rows; ++i) gtk_list_store_insert_with_values(rawStore, nullptr, -1, 0, "row", -1);
  GtkTreeView* view = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(rawStore)));
  gtk_tree_view_insert_column_with_attributes(view, -1, "name", gtk_cell_renderer_text_new(), "text", 0, nullptr);
  // The box goes into no window, so its floating reference is taken here and dropped at the end,
  // after the destruction.
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  gtk_container_add(GTK_CONTAINER(box), GTK_WIDGET(view));
  // Needs at least one row, as the last is at `rows` - 1.
  GtkTreePath* last = gtk_tree_path_new_from_indices(static_cast<int>(rows - 1), -1);
  gtk_tree_view_set_cursor(view, last, nullptr, FALSE);
  // The view is never realized, so GTK keeps this scroll for later, following its row by a
  // reference.
  gtk_tree_view_scroll_to_cell(view, last, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(last);
  const Gtk::TreeViewColumn column = Lumo::Base::refObject<Gtk::TreeViewColumn>(gtk_tree_view_get_column(view, 0));
  GtkTreeViewColumn* rawColumn = gtk_tree_view_get_column(view, 0);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkWidget* held = gtk_tree_view_column_get_tree_view(rawColumn);
      g_object_ref(held);
      benchmark::DoNotOptimize(held);
      g_object_unref(held);
    } else {
      // The wrapper is a temporary that goes at the end of the statement, matching the unref in
      // C's form. Nothing is left to undo, so this loop never switches the counting.
      benchmark::DoNotOptimize(Gtk::treeViewColumnGetTreeView(column));
    }
  }
  gtk_widget_destroy(box);
  g_object_unref(box);
}

}  // namespace GrowingCalls

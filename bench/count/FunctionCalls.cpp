// The functions of rows a program gives GTK (FunctionCalls.hpp): the same
// GTK work in both forms, C's function or the program's through the
// library, which marks a run for each call.
#include "FunctionCalls.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/CellLayout.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeSelection.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

Gtk::ListStore storeOf(long rows) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
  for (long i = 0; i < rows; ++i) gtk_list_store_insert_with_values(raw, nullptr, -1, 0, "row", -1);
  return store;
}

extern "C" void setNothing(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer) {}
extern "C" void writeCache(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel* model, GtkTreeIter* row, gpointer) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  g_value_set_static_string(&value, "cached");
  gtk_list_store_set_value(GTK_LIST_STORE(model), row, 1, &value);
  g_value_unset(&value);
}

// Each call asks the column's cells of the next row, as the view's drawing
// does for each row it draws.
void cellData(bool c, bool write, long rows, long calls) {
  const Gtk::ListStore store = storeOf(rows);
  auto* model = GTK_TREE_MODEL(store.managedPtr().peek());
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  const Gtk::CellRenderer text = Gtk::cellRendererTextNew();
  Gtk::treeViewColumnPackStart(column, text, true);
  Gtk::treeViewAppendColumn(view, column);
  auto* rawColumn = GTK_TREE_VIEW_COLUMN(column.managedPtr().peek());
  auto* rawText = GTK_CELL_RENDERER(text.managedPtr().peek());
  const lb::GValue cached = lb::toGValue(std::string("cached"));
  if (c) {
    gtk_tree_view_column_set_cell_data_func(rawColumn, rawText, write ? writeCache : setNothing, nullptr, nullptr);
  } else if (write) {
    Gtk::treeViewColumnSetCellDataFunc(column, text, [&](auto&&, auto&&, auto&&, const Gtk::TreeIter& row) {
      Gtk::listStoreSetValue(store, row, 1, cached);
    });
  } else {
    Gtk::treeViewColumnSetCellDataFunc(column, text, [](auto&&, auto&&, auto&&, auto&&) {});
  }
  GtkTreeIter row;
  gtk_tree_model_get_iter_first(model, &row);
  for (long i = 0; i < calls; ++i) {
    gtk_tree_view_column_cell_set_cell_data(rawColumn, model, &row, FALSE, FALSE);
    if (!gtk_tree_model_iter_next(model, &row)) gtk_tree_model_get_iter_first(model, &row);
  }
}

long compared = 0;
extern "C" gint equalRows(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gpointer) {
  ++compared;
  return 0;
}

// Rows put in and taken out of a sorted store until the function has been
// called `calls` times (every insertion compares about as many rows in
// both forms).
void sort(bool c, long rows, long calls) {
  const Gtk::ListStore store = storeOf(rows);
  auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
  if (c) {
    gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(raw), 0, equalRows, nullptr, nullptr);
  } else {
    Gtk::treeSortableSetSortFunc(store, 0, [](auto&&, auto&&, auto&&) {
      ++compared;
      return 0;
    });
  }
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(raw), 0, GTK_SORT_ASCENDING);
  compared = 0;
  while (compared < calls) {
    GtkTreeIter row;
    gtk_list_store_insert_with_values(raw, &row, -1, 0, "new", -1);
    gtk_list_store_remove(raw, &row);
  }
}

long asked = 0;
extern "C" gboolean showRow(GtkTreeModel*, GtkTreeIter*, gpointer) {
  ++asked;
  return TRUE;
}

// Refilters until the function has been called `calls` times.
void visible(bool c, long rows, long calls) {
  const Gtk::ListStore store = storeOf(rows);
  const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store, std::nullopt);
  auto* raw = GTK_TREE_MODEL_FILTER(filter.managedPtr().peek());
  if (c) {
    gtk_tree_model_filter_set_visible_func(raw, showRow, nullptr, nullptr);
  } else {
    Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter), [](auto&&, auto&&) {
      ++asked;
      return true;
    });
  }
  GtkTreeIter first;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(raw), &first);
  asked = 0;
  while (asked < calls) gtk_tree_model_filter_refilter(raw);
}

long allowed = 0;
extern "C" gboolean allowRow(GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path, gboolean, gpointer) {
  ++allowed;
  GtkTreeIter row;
  return gtk_tree_model_get_iter(model, &row, path);
}

// Selects the rows of a view one after the other until the function has
// been called `calls` times: a selection of one row asks leave for the row
// it selects and for the one it unselects.
void selectRows(bool c, long rows, long calls) {
  const Gtk::ListStore store = storeOf(rows);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  const Gtk::TreeSelection selection = Gtk::treeViewGetSelection(view);
  auto* raw = GTK_TREE_SELECTION(selection.managedPtr().peek());
  if (c) {
    gtk_tree_selection_set_select_function(raw, allowRow, nullptr, nullptr);
  } else {
    Gtk::treeSelectionSetSelectFunction(selection, [](auto&&, const Gtk::TreeModel& model, const Gtk::TreePath& path,
                                                      bool) {
      ++allowed;
      return std::get<0>(Gtk::treeModelGetIter(model, path));
    });
  }
  allowed = 0;
  for (long i = 0; allowed < calls; i = (i + 1) % rows) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(i), -1);
    gtk_tree_selection_select_path(raw, path);
    gtk_tree_path_free(path);
  }
}

}  // namespace

bool runFunctionRow(std::string_view row, bool c, long calls) {
  if (const long rows = sizeAfter(row, "cell-data-write-"); rows > 0) {
    cellData(c, true, rows, calls);
  } else if (const long shown = sizeAfter(row, "cell-data-"); shown > 0) {
    cellData(c, false, shown, calls);
  } else if (const long sorted = sizeAfter(row, "sort-"); sorted > 0) {
    sort(c, sorted, calls);
  } else if (const long filtered = sizeAfter(row, "visible-"); filtered > 0) {
    visible(c, filtered, calls);
  } else if (const long selected = sizeAfter(row, "select-"); selected > 0) {
    selectRows(c, selected, calls);
  } else {
    return false;
  }
  return true;
}

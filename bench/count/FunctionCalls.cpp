// The functions of rows a program gives GTK (FunctionCalls.hpp): the same
// GTK work in both forms, C's function or the program's through the
// library, which marks a run for each call.
#include "FunctionCalls.hpp"

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/CellLayout.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/TreeModelFilter.hpp"
#include "Lumo/Gtk/Objects/TreeModelSort.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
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

// A row of a store of `rows` written (through the binding, or in C) until
// the sort function of a sort model over it has been called `calls` times:
// the sort model sorts the written row anew, comparing it with the row
// before it, which it equals, once a write.
void sortModelWrite(bool c, long rows, long calls) {
  const Gtk::ListStore store = storeOf(rows);
  auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
  const Gtk::TreeModel sorted = Gtk::treeModelSortNewWithModel(store);
  auto* rawSorted = GTK_TREE_SORTABLE(sorted.managedPtr().peek());
  if (c) {
    gtk_tree_sortable_set_sort_func(rawSorted, 0, equalRows, nullptr, nullptr);
  } else {
    Gtk::treeSortableSetSortFunc(lb::unsafeCastTo<Gtk::TreeModelSort>(sorted), 0, [](auto&&, auto&&, auto&&) {
      ++compared;
      return 0;
    });
  }
  gtk_tree_sortable_set_sort_column_id(rawSorted, 0, GTK_SORT_ASCENDING);
  GtkTreeIter first;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(rawSorted), &first);
  const Gtk::TreeIter row = std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, rows / 2));
  auto* rawRow = static_cast<GtkTreeIter*>(row.managedPtr().peek());
  const lb::GValue text = lb::toGValue(std::string("written"));
  GValue rawText = G_VALUE_INIT;
  g_value_init(&rawText, G_TYPE_STRING);
  g_value_set_static_string(&rawText, "written");
  compared = 0;
  while (compared < calls) {
    if (c) gtk_list_store_set_value(raw, rawRow, 0, &rawText);
    else Gtk::listStoreSetValue(store, row, 0, text);
  }
  g_value_unset(&rawText);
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

// The walks of other stores a row's calls are made inside (ROW-over-N):
// each of `stores` one-row stores walked by gtk_tree_model_foreach, the
// next walked from inside the function of the one before, in C or through
// the library (each walk a run of its own, beneath the function's), and
// `inside` run from the innermost.
template <class Inside>
void overWalks(bool c, const std::vector<Gtk::ListStore>& stores, std::size_t from, const Inside& inside) {
  if (from == stores.size()) {
    inside();
    return;
  }
  if (c) {
    struct Nesting {
      bool c;
      const std::vector<Gtk::ListStore>* stores;
      std::size_t next;
      const Inside* inside;
    } nesting{c, &stores, from + 1, &inside};
    gtk_tree_model_foreach(GTK_TREE_MODEL(stores[from].managedPtr().peek()),
                           +[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer data) -> gboolean {
                             const auto* given = static_cast<const Nesting*>(data);
                             overWalks(given->c, *given->stores, given->next, *given->inside);
                             return TRUE;
                           },
                           &nesting);
  } else {
    Gtk::treeModelForeach(stores[from], [&](auto&&, auto&&, auto&&) {
      overWalks(c, stores, from + 1, inside);
      return true;
    });
  }
}

void overWalks(bool c, long stores, const std::function<void()>& inside) {
  std::vector<Gtk::ListStore> walked;
  for (long i = 0; i < stores; ++i) walked.push_back(storeOf(1));
  overWalks(c, walked, 0, inside);
}

// The runs on other views a row's calls are made inside
// (ROW-over-KIND-N), each from inside the one before, in C or through the
// library, and `inside` run from the innermost: each view's walk of its
// expanded rows (one folder expanded), its selection's walk of its selected
// rows (one row selected), or its column's cell data function, asked of
// the view's one row.
enum class Beneath { Expanded, Selected, Functions };

struct OtherView {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::CellRenderer text = Gtk::cellRendererTextNew();
  GtkTreeIter row{};
  OtherView() {
    auto* raw = GTK_TREE_STORE(store.managedPtr().peek());
    gtk_tree_store_insert_with_values(raw, &row, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(raw, nullptr, &row, -1, 0, "file", -1);
    Gtk::treeViewColumnPackStart(column, text, true);
    Gtk::treeViewAppendColumn(view, column);
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_expand_row(rawView(), first, FALSE);
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(rawView()), first);
    gtk_tree_path_free(first);
  }
  GtkTreeView* rawView() const { return GTK_TREE_VIEW(view.managedPtr().peek()); }
};

struct Nesting {
  bool c;
  Beneath kind;
  std::vector<std::unique_ptr<OtherView>>* views;
  std::size_t next;
  const std::function<void()>* inside;
};

void overViews(const Nesting& at);

extern "C" void expandedNext(GtkTreeView*, GtkTreePath*, gpointer data) { overViews(*static_cast<Nesting*>(data)); }
extern "C" void selectedNext(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer data) {
  overViews(*static_cast<Nesting*>(data));
}
extern "C" void cellsNext(GtkTreeViewColumn*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer data) {
  overViews(*static_cast<Nesting*>(data));
}

void overViews(const Nesting& at) {
  if (at.next == at.views->size()) {
    (*at.inside)();
    return;
  }
  OtherView& other = *(*at.views)[at.next];
  Nesting next = at;
  ++next.next;
  switch (at.kind) {
    case Beneath::Expanded:
      if (at.c) {
        gtk_tree_view_map_expanded_rows(other.rawView(), expandedNext, &next);
      } else {
        Gtk::treeViewMapExpandedRows(other.view, [&](auto&&, auto&&) { overViews(next); });
      }
      break;
    case Beneath::Selected:
      if (at.c) {
        gtk_tree_selection_selected_foreach(gtk_tree_view_get_selection(other.rawView()), selectedNext, &next);
      } else {
        Gtk::treeSelectionSelectedForeach(Gtk::treeViewGetSelection(other.view),
                                          [&](auto&&, auto&&, auto&&) { overViews(next); });
      }
      break;
    case Beneath::Functions:
      // Given once, and asked of the view's row as its drawing asks it.
      if (at.c) {
        gtk_tree_view_column_set_cell_data_func(GTK_TREE_VIEW_COLUMN(other.column.managedPtr().peek()),
                                                GTK_CELL_RENDERER(other.text.managedPtr().peek()), cellsNext, &next,
                                                nullptr);
      } else {
        Gtk::treeViewColumnSetCellDataFunc(other.column, other.text,
                                           [&](auto&&, auto&&, auto&&, auto&&) { overViews(next); });
      }
      gtk_tree_view_column_cell_set_cell_data(GTK_TREE_VIEW_COLUMN(other.column.managedPtr().peek()),
                                              GTK_TREE_MODEL(other.store.managedPtr().peek()), &other.row, FALSE,
                                              FALSE);
      break;
  }
}

void overViews(bool c, Beneath kind, long count, const std::function<void()>& inside) {
  std::vector<std::unique_ptr<OtherView>> views;
  for (long i = 0; i < count; ++i) views.push_back(std::make_unique<OtherView>());
  overViews(Nesting{c, kind, &views, 0, &inside});
}

// A store another store's function writes a cell of (a filter's visible
// function cannot write the store it filters: the filter, told of the
// change, asks the function again).
struct Cache {
  Gtk::ListStore store = storeOf(1);
  GtkListStore* raw = GTK_LIST_STORE(store.managedPtr().peek());
  GtkTreeIter row{};
  lb::GValue value = lb::toGValue(std::string("cached"));
  Cache() { gtk_tree_model_get_iter_first(GTK_TREE_MODEL(raw), &row); }
};

// A cell data function writing its row's cell no sort and no filter reads,
// asked of the rows in turn inside `over` walks of other stores.
void cellDataWriteOver(bool c, long over, long calls) {
  overWalks(c, over, [&] { cellData(c, true, 100, calls); });
}

Cache* cached = nullptr;
long written = 0;
extern "C" gint writingSort(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*, gpointer) {
  ++written;
  gtk_list_store_set_value(cached->raw, &cached->row, 1, cached->value.cValue());
  return 0;
}

// A sort function of a sorted store of 100 rows writing a cell of another
// store's row, as a row is put in and taken out, inside `over` walks of
// other stores; a call is one call of the function.
void sortWriteOver(bool c, long over, long calls) {
  overWalks(c, over, [&] {
    const Gtk::ListStore store = storeOf(100);
    auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
    Cache cache;
    cached = &cache;
    const Gtk::TreeIter row = lb::newBoxed<Gtk::TreeIter>(&cache.row);
    if (c) {
      gtk_tree_sortable_set_sort_func(GTK_TREE_SORTABLE(raw), 0, writingSort, nullptr, nullptr);
    } else {
      Gtk::treeSortableSetSortFunc(store, 0, [&](auto&&, auto&&, auto&&) {
        ++written;
        Gtk::listStoreSetValue(cache.store, row, 1, cache.value);
        return 0;
      });
    }
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(raw), 0, GTK_SORT_ASCENDING);
    written = 0;
    while (written < calls) {
      GtkTreeIter put;
      gtk_list_store_insert_with_values(raw, &put, -1, 0, "new", -1);
      gtk_list_store_remove(raw, &put);
    }
  });
}

extern "C" gboolean showWriting(GtkTreeModel*, GtkTreeIter*, gpointer) {
  ++asked;
  gtk_list_store_set_value(cached->raw, &cached->row, 1, cached->value.cValue());
  return TRUE;
}

// A filter's visible function of a store of 100 rows writing a cell of
// another store's row, under refilters, inside `over` walks of other
// stores.
void visibleWriteOver(bool c, long over, long calls) {
  overWalks(c, over, [&] {
    const Gtk::ListStore store = storeOf(100);
    const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store, std::nullopt);
    auto* raw = GTK_TREE_MODEL_FILTER(filter.managedPtr().peek());
    Cache cache;
    cached = &cache;
    const Gtk::TreeIter row = lb::newBoxed<Gtk::TreeIter>(&cache.row);
    if (c) {
      gtk_tree_model_filter_set_visible_func(raw, showWriting, nullptr, nullptr);
    } else {
      Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter), [&](auto&&, auto&&) {
        ++asked;
        Gtk::listStoreSetValue(cache.store, row, 1, cache.value);
        return true;
      });
    }
    asked = 0;
    while (asked < calls) gtk_tree_model_filter_refilter(raw);
  });
}

// What each walk of nestedWalkWrite's C form is given.
struct WalkNesting {
  GtkListStore* store;
  GValue* value;
  long left;  // walks still to begin, this one's among them
  long calls;
};

// Walks the store again from inside its function, or writes the row it
// stands at from the innermost.
extern "C" gboolean walkNested(GtkTreeModel* model, GtkTreePath*, GtkTreeIter* row, gpointer data) {
  auto* nesting = static_cast<WalkNesting*>(data);
  if (--nesting->left > 0) {
    gtk_tree_model_foreach(model, walkNested, data);
    return TRUE;
  }
  for (long i = 0; i <= nesting->calls; ++i) gtk_list_store_set_value(nesting->store, row, 1, nesting->value);
  return TRUE;
}

// `depth` walks of one list store of one row (gtk_tree_model_foreach, each
// from the function of the one before, in C or through the library), the
// innermost writing a cell of the row it stands at, which every walk
// stands at, `calls` times: each write is judged inside `depth` runs on
// its own store. A first write, made at any count of calls, finds the
// walks beneath it once, as they stand for all the writes after it.
void nestedWalkWrite(bool c, long depth, long calls) {
  const Gtk::ListStore store = storeOf(1);
  auto* raw = GTK_LIST_STORE(store.managedPtr().peek());
  lb::GValue value = lb::toGValue(std::string("written"));
  if (c) {
    WalkNesting nesting{raw, const_cast<GValue*>(value.cValue()), depth, calls};
    gtk_tree_model_foreach(GTK_TREE_MODEL(raw), walkNested, &nesting);
    return;
  }
  long left = depth;
  std::function<void()> walk = [&] {
    Gtk::treeModelForeach(store, [&](auto&&, auto&&, const Gtk::TreeIter& row) {
      if (--left > 0) {
        walk();
        return true;
      }
      for (long i = 0; i <= calls; ++i) Gtk::listStoreSetValue(store, row, 1, value);
      return true;
    });
  };
  walk();
}

// What a walk of stackWrite's C form is given.
struct StackTop {
  Cache* cache;
  bool write;
};

extern "C" gboolean writeWalked(GtkTreeModel*, GtkTreePath*, GtkTreeIter* row, gpointer data) {
  const auto* top = static_cast<const StackTop*>(data);
  if (top->write) gtk_list_store_set_value(top->cache->raw, row, 1, top->cache->value.cValue());
  return TRUE;
}

// A stack of `over` runs of `kind` on other models (stores: walks of
// other stores; or the views' runs of Beneath), built and taken down
// `calls` times, a walk of a one-row store at its innermost writing the row
// it stands at once, or not at all (the stack alone): each write is the
// first of its stack, judged inside runs the judgement has not met before.
void stackWrite(bool c, std::string_view kind, long over, bool write, long calls) {
  Cache cache;
  StackTop top{&cache, write};
  const std::function<void()> inside = [&] {
    if (c) {
      gtk_tree_model_foreach(GTK_TREE_MODEL(cache.raw), writeWalked, &top);
      return;
    }
    Gtk::treeModelForeach(cache.store, [&](auto&&, auto&&, const Gtk::TreeIter& row) {
      if (write) Gtk::listStoreSetValue(cache.store, row, 1, cache.value);
      return true;
    });
  };
  if (kind == "stores") {
    std::vector<Gtk::ListStore> walked;
    for (long i = 0; i < over; ++i) walked.push_back(storeOf(1));
    for (long i = 0; i < calls; ++i) overWalks(c, walked, 0, inside);
    return;
  }
  const Beneath beneath = kind == "expanded" ? Beneath::Expanded
                          : kind == "selected" ? Beneath::Selected
                                               : Beneath::Functions;
  std::vector<std::unique_ptr<OtherView>> views;
  for (long i = 0; i < over; ++i) views.push_back(std::make_unique<OtherView>());
  for (long i = 0; i < calls; ++i) overViews(Nesting{c, beneath, &views, 0, &inside});
}

// Runs stack-write-over-KIND-N or stack-over-KIND-N where `row` is one.
bool runStackRow(std::string_view row, bool c, long calls) {
  for (const auto& [prefix, write] : {std::pair<std::string_view, bool>{"stack-write-over-", true},
                                      {"stack-over-", false}}) {
    if (!row.starts_with(prefix)) continue;
    const std::string_view rest = row.substr(prefix.size());
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos) return false;
    stackWrite(c, rest.substr(0, dash), sizeAfter(rest, rest.substr(0, dash + 1)), write, calls);
    return true;
  }
  return false;
}

}  // namespace

bool runFunctionRow(std::string_view row, bool c, long calls) {
  if (runStackRow(row, c, calls)) return true;
  for (const auto& [prefix, kind] : {std::pair<std::string_view, Beneath>{"cell-data-write-over-expanded-", Beneath::Expanded},
                                     {"cell-data-write-over-selected-", Beneath::Selected},
                                     {"cell-data-write-over-functions-", Beneath::Functions}}) {
    if (row.starts_with(prefix)) {
      overViews(c, kind, sizeAfter(row, prefix), [&] { cellData(c, true, 100, calls); });
      return true;
    }
  }
  using Row = void (*)(bool, long, long);
  for (const auto& [prefix, run] : {std::pair<std::string_view, Row>{"cell-data-write-over-", cellDataWriteOver},
                                    {"sort-write-over-", sortWriteOver},
                                    {"visible-write-over-", visibleWriteOver}}) {
    if (row.starts_with(prefix)) {
      run(c, sizeAfter(row, prefix), calls);
      return true;
    }
  }
  if (const long rows = sizeAfter(row, "cell-data-write-"); rows > 0) {
    cellData(c, true, rows, calls);
  } else if (const long shown = sizeAfter(row, "cell-data-"); shown > 0) {
    cellData(c, false, shown, calls);
  } else if (const long written = sizeAfter(row, "sort-model-write-"); written > 0) {
    sortModelWrite(c, written, calls);
  } else if (const long sorted = sizeAfter(row, "sort-"); sorted > 0) {
    sort(c, sorted, calls);
  } else if (const long filtered = sizeAfter(row, "visible-"); filtered > 0) {
    visible(c, filtered, calls);
  } else if (const long depth = sizeAfter(row, "nested-walk-write-"); depth > 0) {
    nestedWalkWrite(c, depth, calls);
  } else if (const long selected = sizeAfter(row, "select-"); selected > 0) {
    selectRows(c, selected, calls);
  } else {
    return false;
  }
  return true;
}

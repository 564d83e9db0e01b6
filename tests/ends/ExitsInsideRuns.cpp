// A program that ends from inside GTK's work: its code, called by GTK from
// inside one of the library's runs (a given function, a handler of a signal
// a guarded operation emits), calls exit(), quick_exit() or pthread_exit(),
// which never return into the run. What the program runs afterwards (a
// global's destructor, an atexit or at_quick_exit handler, a thread-local's
// destructor) then changes what the run stood on: it clears the store,
// removes the page, pops the message. C takes that clean; the library must
// judge it as outside the run, which can no longer resume, and the program
// ends as its C twin (ExitsInsideRuns.c) ends: status 0, nothing valgrind
// counts.
//
//   lumo-exits-inside-runs SHAPE [ENDING]
//
// SHAPE is the run the program leaves (the table below); ENDING is the code
// that runs afterwards: "global" (a global's destructor, the default),
// "atexit" (a handler registered once the run's objects are made), or
// "thread-local" (a thread-local made after the library's first run, whose
// destructor exit() runs before any atexit handler). "quick-exit" and
// "thread-end" end by their own ways.
#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Notebook.hpp"
#include "Lumo/Gtk/Objects/Statusbar.hpp"
#include "Lumo/Gtk/Objects/TreeModelSort.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

// What the program keeps to its end, and the last work it does there.
struct Kept {
  std::optional<Gtk::ListStore> store;
  std::optional<Gtk::TreeStore> tree;
  std::optional<Gtk::TreeView> view;
  std::optional<Gtk::TreeViewColumn> column;
  std::optional<Gtk::Notebook> notebook;
  std::optional<Gtk::Statusbar> bar;
  std::uint32_t context = 0;

  // The program's last work: what each run stood on, changed.
  void lastWork() {
    if (store) Gtk::listStoreClear(*store);
    if (tree) Gtk::treeStoreClear(*tree);
    if (notebook && Gtk::notebookGetNPages(*notebook) > 0) Gtk::notebookRemovePage(*notebook, 0);
    if (bar) Gtk::statusbarPop(*bar, context);
  }
};

Kept kept;

// Done by a global's destructor, after main's return or exit().
struct AtTheEnd {
  bool armed = false;
  ~AtTheEnd() {
    if (armed) kept.lastWork();
  }
};
AtTheEnd atTheEnd;

// Done by a thread-local's destructor: exit() runs the calling thread's
// first, before any atexit handler or static's destructor.
struct ThreadsEnd {
  ~ThreadsEnd() { kept.lastWork(); }
};

void leave() { std::exit(0); }

Gtk::ListStore storeOfRows(int rows) {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < rows; ++i) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {toGValue(std::string(1, char('c' - i)))});
  }
  return store;
}

Gtk::TreeIter firstRow(const Gtk::ListStore& store) { return std::get<1>(Gtk::treeModelGetIterFirst(store)); }

Gtk::TreeStore treeOfRows() {
  Gtk::TreeStore tree = Gtk::treeStoreNew({G_TYPE_STRING});
  const Gtk::TreeIter parent = Gtk::treeStoreAppend(tree, std::nullopt);
  Gtk::treeStoreAppend(tree, parent);
  Gtk::treeStoreAppend(tree, std::nullopt);
  return tree;
}

std::int32_t leaveComparing(const Gtk::TreeModel&, const Gtk::TreeIter&, const Gtk::TreeIter&) {
  leave();
  return 0;
}

// Each shape: it makes what the run stands on, keeps it, and enters the run
// whose code leaves.
void cellData() {
  kept.store = storeOfRows(2);
  kept.view = Gtk::treeViewNewWithModel(*kept.store);
  kept.column = Gtk::treeViewColumnNew();
  const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
  Gtk::treeViewColumnPackStart(*kept.column, text, true);
  Gtk::treeViewColumnSetCellDataFunc(*kept.column, text, [](const auto&, const auto&, const auto&, const auto&) {
    leave();
  });
  Gtk::treeViewAppendColumn(*kept.view, *kept.column);
  const Gtk::TreeIter row = firstRow(*kept.store);
  Gtk::treeViewColumnCellSetCellData(*kept.column, *kept.store, row, false, false);
}

void sortFunction() {
  kept.store = storeOfRows(3);
  Gtk::treeSortableSetSortFunc(*kept.store, 0, leaveComparing);
  Gtk::treeSortableSetSortColumnId(*kept.store, 0, Gtk::SortTypeAscending);
}

// The store's own sort: by its default function.
void storeSort() {
  kept.store = storeOfRows(3);
  Gtk::treeSortableSetDefaultSortFunc(*kept.store, leaveComparing);
  Gtk::treeSortableSetSortColumnId(*kept.store, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, Gtk::SortTypeAscending);
}

void sortModel() {
  kept.store = storeOfRows(3);
  static std::optional<Gtk::TreeModelSort> sorted;
  sorted = Gtk::treeModelSortNewWithModel(*kept.store);
  Gtk::treeSortableSetSortFunc(*sorted, 0, leaveComparing);
  Gtk::treeSortableSetSortColumnId(*sorted, 0, Gtk::SortTypeAscending);
  // Its rows are sorted as it builds its level of them.
  (void)Gtk::treeModelGetIterFirst(*sorted);
}

void mapExpandedRows() {
  kept.tree = treeOfRows();
  kept.view = Gtk::treeViewNewWithModel(*kept.tree);
  Gtk::treeViewExpandAll(*kept.view);
  Gtk::treeViewMapExpandedRows(*kept.view, [](const auto&, const auto&) { leave(); });
}

void rowDeleted() {
  kept.store = storeOfRows(2);
  Gtk::onTreeModelRowDeleted(*kept.store, [](const auto&) { leave(); });
  Gtk::listStoreRemove(*kept.store, firstRow(*kept.store));
}

void testExpandRow() {
  kept.tree = treeOfRows();
  kept.view = Gtk::treeViewNewWithModel(*kept.tree);
  Gtk::onTreeViewTestExpandRow(*kept.view, [](const auto&, const auto&) -> bool {
    leave();
    return false;
  });
  Gtk::treeViewExpandRow(*kept.view, Gtk::treePathNewFromString("0"), false);
}

void pageAdded() {
  kept.notebook = Gtk::notebookNew();
  Gtk::onNotebookPageAdded(*kept.notebook, [](const auto&, auto) { leave(); });
  Gtk::notebookAppendPage(*kept.notebook, Gtk::labelNew("page"), std::nullopt);
}

void textPushed() {
  kept.bar = Gtk::statusbarNew();
  kept.context = Gtk::statusbarGetContextId(*kept.bar, "program");
  Gtk::onStatusbarTextPushed(*kept.bar, [](auto, const auto&) { leave(); });
  Gtk::statusbarPush(*kept.bar, kept.context, "message");
}

// quick_exit from a sort function: only the at_quick_exit handlers run,
// the one registered as the program starts and one registered after the
// library's first run.
void quickExit() {
  std::at_quick_exit([] { kept.lastWork(); });
  kept.store = storeOfRows(3);
  Gtk::treeSortableSetSortFunc(*kept.store, 0, [](const auto&, const auto&, const auto&) -> std::int32_t {
    std::quick_exit(0);
  });
  std::at_quick_exit([] { kept.lastWork(); });
  Gtk::treeSortableSetSortColumnId(*kept.store, 0, Gtk::SortTypeAscending);
}

// A worker ends its thread from a sort function of its own store; its
// thread-local's destructor then clears the store.
void threadEnd() {
  std::thread worker([] {
    struct WorkersEnd {
      std::optional<Gtk::ListStore> store;
      ~WorkersEnd() {
        if (store) Gtk::listStoreClear(*store);
      }
    };
    thread_local WorkersEnd own;
    own.store = storeOfRows(3);
    Gtk::treeSortableSetSortFunc(*own.store, 0, [](const auto&, const auto&, const auto&) -> std::int32_t {
      pthread_exit(nullptr);
    });
    Gtk::treeSortableSetSortColumnId(*own.store, 0, Gtk::SortTypeAscending);
  });
  worker.join();
  std::exit(0);
}

struct Shape {
  std::string_view name;
  void (*enter)();
};

constexpr Shape shapes[] = {
    {"cell-data", cellData},
    {"sort-function", sortFunction},
    {"store-sort", storeSort},
    {"sort-model", sortModel},
    {"map-expanded-rows", mapExpandedRows},
    {"row-deleted", rowDeleted},
    {"test-expand-row", testExpandRow},
    {"page-added", pageAdded},
    {"text-pushed", textPushed},
    {"quick-exit", quickExit},
    {"thread-end", threadEnd},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view shape = argc > 1 ? argv[1] : "";
  const std::string_view ending = argc > 2 ? argv[2] : "global";
  if (!gtk_init_check(&argc, &argv)) return 77;
  for (const Shape& s : shapes) {
    if (s.name != shape) continue;
    // The library's first run, before the ending is registered.
    const Gtk::ListStore first = storeOfRows(2);
    Gtk::listStoreRemove(first, firstRow(first));
    if (ending == "atexit") {
      std::atexit([] { kept.lastWork(); });
    } else if (ending == "thread-local") {
      thread_local ThreadsEnd threadsEnd;
      (void)threadsEnd;
    } else {
      atTheEnd.armed = true;
    }
    s.enter();
    std::fprintf(stderr, "lumo-exits-inside-runs: %s did not end the program\n", argv[1]);
    return 1;
  }
  std::fprintf(stderr, "usage: lumo-exits-inside-runs SHAPE [global | atexit | thread-local]\n");
  return 2;
}

// A program of the binding run to its very end in one of the ways a program
// ends, with wrappers still held and work of its own left to do as it goes:
// what the library runs then (its emission hooks, its notifies, the
// functions it gives GTK, the release of a wrapper, its judgement) must find
// its tables whole. Run under valgrind, which counts every read of freed
// memory to the process's last instruction (CMakeLists.txt); ProgramEnds.c
// is its twin in C.
//
//   lumo-program-ends globals           views in globals, last work in a global's destructor, main returns
//   lumo-program-ends static            the same in a function's static, made once main runs
//   lumo-program-ends thread-local      the same in a thread-local of the main thread, made before any of the library's
//   lumo-program-ends exit-in-handler   views in globals, exit(0) from a button's "clicked" handler
//   lumo-program-ends worker-ends       a thread ends with the wrappers it held and last work in a thread-local
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/IconView.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Notebook.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

// A few rows, one with children, cleared as a program clears a tree.
void fillAndClear(const Gtk::TreeStore& tree) {
  const Gtk::TreeIter parent = Gtk::treeStoreAppend(tree, std::nullopt);
  for (int i = 0; i < 2; ++i) {
    Gtk::treeStoreAppend(tree, parent);
    Gtk::treeStoreAppend(tree, std::nullopt);
  }
  Gtk::treeStoreClear(tree);
}

// A tree store filled and cleared, heard by a handler; a list store written
// and a row's cells set through the function the program gave the view's
// column; a label packed; a click emitted to a handler: what
// a program does on any day, done once as the object is made (so that the
// library's tables are made then) and again as it goes, and then its window
// destroyed, with the view and the handlers in it.
class LastWork {
 public:
  LastWork() {
    Gtk::treeViewColumnPackStart(column_, text_, true);
    Gtk::treeViewColumnSetCellDataFunc(column_, text_, [](const auto&, const auto& cell, const auto& model, const auto& row) {
      (void)Gtk::treeModelGetValue(model, row, 0);
      (void)cell;
    });
    Gtk::treeViewAppendColumn(view_, column_);
    Gtk::containerAdd(box_, view_);
    Gtk::containerAdd(box_, button_);
    Gtk::containerAdd(window_, box_);
    Gtk::onButtonClicked(button_, [this] { ++clicks_; });
    Gtk::onTreeModelRowDeleted(tree_, [this](const auto&) { ++removals_; });
    work();
  }
  LastWork(const LastWork&) = delete;
  LastWork& operator=(const LastWork&) = delete;
  ~LastWork() {
    work();
    Gtk::widgetDestroy(window_);
  }

 private:
  void work() {
    fillAndClear(tree_);
    const Gtk::TreeIter row = Gtk::listStoreAppend(store_);
    Gtk::listStoreSet(store_, row, {0}, {toGValue(std::string("row"))});
    Gtk::treeViewColumnCellSetCellData(column_, store_, row, false, false);
    Gtk::containerAdd(box_, Gtk::labelNew("packed"));
    Gtk::buttonClicked(button_);
  }

  Gtk::ListStore store_ = Gtk::listStoreNew({G_TYPE_STRING});
  Gtk::TreeView view_ = Gtk::treeViewNewWithModel(store_);
  Gtk::TreeViewColumn column_ = Gtk::treeViewColumnNew();
  Gtk::CellRendererText text_ = Gtk::cellRendererTextNew();
  Gtk::Box box_ = Gtk::boxNew(Gtk::OrientationVertical, 0);
  Gtk::Button button_ = Gtk::buttonNewWithLabel("count");
  Gtk::Window window_ = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::TreeStore tree_ = Gtk::treeStoreNew({G_TYPE_STRING});
  int clicks_ = 0;
  int removals_ = 0;
};

// Constructed before main runs, destroyed after every thread-local of the
// main thread and after every function's static made once main runs.
std::optional<Gtk::TreeView> shownView;
std::optional<Gtk::IconView> boxedIcons;
std::vector<Gtk::TreeView> documents;
std::optional<LastWork> lastWorkOfAGlobal;

// A window that keeps a tree view, shown; an icon view in a box; a hundred
// documents, each a view on a notebook's page. The globals keep the views,
// and so do their containers: no wrapper of them is let go before the end.
void viewsInGlobals() {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  shownView = Gtk::treeViewNew();
  Gtk::containerAdd(window, *shownView);
  Gtk::widgetShowAll(window);

  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
  boxedIcons = Gtk::iconViewNew();
  Gtk::containerAdd(box, *boxedIcons);
  const Gtk::Window second = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(second, box);

  const Gtk::Notebook notebook = Gtk::notebookNew();
  documents.reserve(100);
  for (int i = 0; i < 100; ++i) {
    documents.push_back(Gtk::treeViewNew());
    Gtk::notebookAppendPage(notebook, documents.back(), std::nullopt);
  }
  const Gtk::Window third = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(third, notebook);
  Gtk::widgetShowAll(third);
}

// Views and last work kept by a function's static, made once main runs:
// destroyed before the globals, which were made before it.
void keptInAStatic() {
  static std::optional<Gtk::TreeView> view;
  static LastWork work;
  view = Gtk::treeViewNew();
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, *view);
}

// Views and last work kept by thread-locals, made before the library's own
// on the thread: destroyed as the thread ends, after them.
struct ThreadsOwn {
  std::optional<Gtk::TreeView> view;
  std::optional<LastWork> work;
};
ThreadsOwn& threadsOwn() {
  thread_local ThreadsOwn own;
  return own;
}

void keptInAThreadLocal() {
  threadsOwn().view = Gtk::treeViewNew();
  threadsOwn().work.emplace();
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, *threadsOwn().view);
}

// exit(0) from the handler of a click emitted as a program does, with views
// in globals.
[[noreturn]] void exitInHandler() {
  viewsInGlobals();
  lastWorkOfAGlobal.emplace();
  const Gtk::Button button = Gtk::buttonNewWithLabel("quit");
  Gtk::onButtonClicked(button, [] { std::exit(0); });
  Gtk::buttonClicked(button);
  std::fprintf(stderr, "lumo-program-ends: the click did not end the program\n");
  std::exit(1);
}

// Stores the worker writes and clears, again as its thread-local goes, and views of
// the main thread it holds in a thread-local and a local as it ends: their
// releases wait for GTK's main context, which the main thread turns after.
struct WorkersOwn {
  std::optional<Gtk::ListStore> store;
  std::optional<Gtk::TreeStore> tree;
  std::optional<Gtk::TreeView> view;
  int removals = 0;
  void write() {
    const Gtk::TreeIter row = Gtk::listStoreAppend(*store);
    Gtk::listStoreSet(*store, row, {0}, {toGValue(std::string("row"))});
    fillAndClear(*tree);
  }
  ~WorkersOwn() {
    if (store) write();
  }
};

void workerEnds() {
  viewsInGlobals();
  std::optional<Gtk::TreeView> given = Gtk::treeViewNew();
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, *given);
  std::thread worker([&given] {
    thread_local WorkersOwn own;
    own.store = Gtk::listStoreNew({G_TYPE_STRING});
    own.tree = Gtk::treeStoreNew({G_TYPE_STRING});
    Gtk::onTreeModelRowDeleted(*own.tree, [](const auto&) { ++own.removals; });
    for (int i = 0; i < 10; ++i) own.write();
    own.view = std::move(given);
    const std::optional<Gtk::TreeView> local = shownView;
  });
  worker.join();
  while (g_main_context_iteration(nullptr, FALSE)) continue;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view shape = argc > 1 ? argv[1] : "";
  if (shape == "thread-local") threadsOwn();  // before GTK and the library
  if (!gtk_init_check(&argc, &argv)) return 77;
  if (shape == "globals") {
    viewsInGlobals();
    lastWorkOfAGlobal.emplace();
  } else if (shape == "static") {
    keptInAStatic();
  } else if (shape == "thread-local") {
    keptInAThreadLocal();
  } else if (shape == "exit-in-handler") {
    exitInHandler();
  } else if (shape == "worker-ends") {
    workerEnds();
  } else {
    std::fprintf(stderr, "usage: lumo-program-ends globals | static | thread-local | exit-in-handler | worker-ends\n");
    return 2;
  }
  return 0;
}

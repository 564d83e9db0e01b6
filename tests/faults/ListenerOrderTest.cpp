// A store's "row-inserted" handler the program connected before GTK's
// listener of the store (the view made after, or given the store later) runs
// before the listener has taken the new row in: a change of the store there
// that breaks the listener is refused; the same change from a handler
// connected after the listener, which has heard by then, is taken as in C.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// A list or a tree store of three text rows, changed through the library.
struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  explicit Store(bool isTree) {
    if (isTree) tree = Gtk::treeStoreNew({G_TYPE_STRING});
    else list = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < 3; ++i) append();
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  Gtk::TreeIter append() const { return list ? Gtk::listStoreAppend(*list) : Gtk::treeStoreAppend(*tree, std::nullopt); }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
};

enum class Change { RemoveFirst, RemoveNew, Append, Clear, Swap, Set };

const char* nameOf(Change change) {
  switch (change) {
    case Change::RemoveFirst: return "the first row removed";
    case Change::RemoveNew: return "the new row removed";
    case Change::Append: return "a row appended";
    case Change::Clear: return "the store cleared";
    case Change::Swap: return "the first and last rows swapped";
    case Change::Set: return "the new row's value set";
  }
  return "";
}

// The operation a change calls, as a refusal names it.
std::string operationOf(bool tree, Change change) {
  const std::string store = tree ? "treeStore" : "listStore";
  switch (change) {
    case Change::RemoveFirst:
    case Change::RemoveNew: return store + "Remove";
    case Change::Append: return store + "Append";
    case Change::Clear: return store + "Clear";
    case Change::Swap: return store + "Swap";
    case Change::Set: return store + "SetValue";
  }
  return "";
}

void make(const Store& store, Change change, const Gtk::TreeIter& added) {
  const lb::GValue text = lb::toGValue(std::string("set"));
  switch (change) {
    case Change::RemoveFirst: store.remove(store.nth(0)); break;
    case Change::RemoveNew: store.remove(added); break;
    case Change::Append: store.append(); break;
    case Change::Clear:
      if (store.list) Gtk::listStoreClear(*store.list);
      else Gtk::treeStoreClear(*store.tree);
      break;
    case Change::Swap:
      if (store.list) Gtk::listStoreSwap(*store.list, store.nth(0), store.nth(store.count() - 1));
      else Gtk::treeStoreSwap(*store.tree, store.nth(0), store.nth(store.count() - 1));
      break;
    case Change::Set:
      if (store.list) Gtk::listStoreSetValue(*store.list, added, 0, text);
      else Gtk::treeStoreSetValue(*store.tree, added, 0, text);
      break;
  }
}

// GTK's listener of the store, in a window that shows it.
enum class Listener { TreeView, SortedView, IconView, ComboBox, Completion };

const char* nameOf(Listener listener) {
  switch (listener) {
    case Listener::TreeView: return "a tree view";
    case Listener::SortedView: return "a sort model shown in a tree view";
    case Listener::IconView: return "an icon view";
    case Listener::ComboBox: return "a combo box";
    case Listener::Completion: return "an entry's completion";
  }
  return "";
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

GtkWidget* shownIn(Listener listener, GtkTreeModel* model) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* widget = nullptr;
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  switch (listener) {
    case Listener::TreeView:
    case Listener::SortedView: {
      GtkTreeModel* shown = listener == Listener::SortedView ? gtk_tree_model_sort_new_with_model(model) : model;
      widget = gtk_tree_view_new_with_model(shown);
      if (shown != model) g_object_unref(shown);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, "", text, "text", 0, nullptr);
      break;
    }
    case Listener::IconView:
      g_object_ref_sink(text);
      g_object_unref(text);
      widget = gtk_icon_view_new_with_model(model);
      gtk_icon_view_set_text_column(GTK_ICON_VIEW(widget), 0);
      break;
    case Listener::ComboBox:
      widget = gtk_combo_box_new_with_model(model);
      gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(widget), text, TRUE);
      gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(widget), text, "text", 0);
      gtk_combo_box_set_active(GTK_COMBO_BOX(widget), 1);
      break;
    case Listener::Completion: {
      g_object_ref_sink(text);
      g_object_unref(text);
      widget = gtk_entry_new();
      GtkEntryCompletion* completion = gtk_entry_completion_new();
      gtk_entry_completion_set_model(completion, model);
      gtk_entry_completion_set_text_column(completion, 0);
      gtk_entry_completion_set_minimum_key_length(completion, 0);
      gtk_entry_set_completion(GTK_ENTRY(widget), completion);
      g_object_unref(completion);
      gtk_entry_completion_complete(completion);
      break;
    }
  }
  gtk_container_add(GTK_CONTAINER(window), widget);
  gtk_widget_show_all(window);
  turn();
  return window;
}

struct Case {
  Listener listener;
  bool tree;
  Change change;
  bool refusedBefore;  // from a handler connected before the listener
};

// What the handler, connected before or after the listener, refused of its
// one change when a row was appended; the store is then used on.
std::vector<std::string> run(const Case& c, bool before) {
  const Store store(c.tree);
  std::vector<std::string> refused;
  bool done = false;
  const auto connect = [&] {
    Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
      if (done) return;
      done = true;
      const Gtk::TreeIter added = row;
      try {
        make(store, c.change, added);
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
  };
  if (before) connect();
  GtkWidget* window = shownIn(c.listener, store.c());
  if (!before) connect();
  store.append();
  turn();
  store.append();
  store.remove(store.nth(0));
  turn();
  gtk_widget_destroy(window);
  turn();
  return refused;
}

}  // namespace

TEST(ListenerOrder, AChangeBeforeAListenerHasHeardIsRefusedWhereItBreaksIt) {
  using enum Change;
  using enum Listener;
  const std::vector<Case> cases = {
      // A tree view takes the new row after a node another row's change
      // moved: GTK aborts.
      {TreeView, false, RemoveFirst, true},
      {TreeView, true, RemoveFirst, true},
      {TreeView, false, Append, true},
      {TreeView, true, Append, true},
      {TreeView, false, Set, false},
      {TreeView, true, Set, false},
      // An icon view finds its new item by position: every change of the
      // rows crashes it.
      {IconView, false, RemoveFirst, true},
      {IconView, true, RemoveNew, true},
      {IconView, false, Append, true},
      {IconView, true, Clear, true},
      {IconView, false, Swap, true},
      {IconView, false, Set, false},
      // A sort model or a filter asks the store of the new row it has freed.
      {SortedView, false, RemoveNew, true},
      {SortedView, true, RemoveNew, true},
      {SortedView, false, Set, false},
      // A completion's filter shows the new row it no longer has; another
      // row removed, it passes by.
      {Completion, false, RemoveNew, true},
      {Completion, false, RemoveFirst, false},
      {Completion, false, Swap, false},
      // A combo box asks the store the path of the row it is told of.
      {ComboBox, true, RemoveNew, true},
      {ComboBox, false, RemoveNew, true},
      {ComboBox, true, RemoveFirst, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.listener)) + " of a " + (c.tree ? "tree" : "list") + " store, " +
                 nameOf(c.change));
    const std::vector<std::string> expected =
        c.refusedBefore ? std::vector<std::string>{operationOf(c.tree, c.change)} : std::vector<std::string>{};
    EXPECT_EQ(run(c, true), expected) << "connected before the listener";
    EXPECT_EQ(run(c, false), std::vector<std::string>{}) << "connected after the listener";
  }
}

// The program's own "row-deleted" of a path the store lacks: an icon view
// looks its item up and crashes, where a tree view passes it by.
TEST(ListenerOrder, AnOwnDeletionOfATopLevelPathTheStoreLacksIsRefusedWhereAnIconViewListens) {
  for (const bool tree : {false, true}) {
    for (const bool empty : {true, false}) {
      SCOPED_TRACE(std::string(tree ? "tree" : "list") + (empty ? " store, empty" : " store, a path past its end"));
      const Store store(tree);
      if (empty) {
        while (store.count() > 0) store.remove(store.nth(0));
      }
      const Gtk::TreePath lacking = Gtk::treePathNewFromString(empty ? "0" : "3");
      GtkWidget* icons = shownIn(Listener::IconView, store.c());
      EXPECT_THROW(Gtk::treeModelRowDeleted(store.model(), lacking), lb::Error);
      // The icon view passes a deeper path by, whether or not its top-level
      // row is there: taken (clean in C under valgrind).
      if (tree) {
        for (const char* deeper : {"3:0", "0:5", "5:1:0"}) {
          Gtk::treeModelRowDeleted(store.model(), Gtk::treePathNewFromString(deeper));
        }
      }
      gtk_widget_destroy(icons);
      turn();
      GtkWidget* view = shownIn(Listener::TreeView, store.c());
      Gtk::treeModelRowDeleted(store.model(), lacking);
      store.append();
      turn();
      EXPECT_EQ(store.count(), empty ? 1 : 4);
      gtk_widget_destroy(view);
      turn();
    }
  }
}

// An insertion before or after a row tells its new row as an append does:
// the new row removed from a handler connected before a sort model the
// view shows is refused there (1 or 2 invalid reads in C under valgrind, a
// list and a tree store alike), and taken from a handler connected after.
TEST(ListenerOrder, AnInsertionBesideARowIsJudgedByWhoHasHeardItAsEveryInsertionIs) {
  for (const bool tree : {false, true}) {
    for (const bool before : {true, false}) {
      for (const bool beside : {true, false}) {
        std::string what = tree ? "a tree store" : "a list store";
        what += before ? ", inserted before " : ", inserted after ";
        what += beside ? "its second row" : "no row";
        SCOPED_TRACE(what);
        for (const bool handlerFirst : {true, false}) {
          const Store store(tree);
          std::vector<std::string> refused;
          bool done = false;
          const auto connect = [&] {
            Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
              if (done) return;
              done = true;
              const Gtk::TreeIter added = row;
              try {
                make(store, Change::RemoveNew, added);
              } catch (const lb::Error& e) {
                refused.push_back(e.operation());
              }
            });
          };
          if (handlerFirst) connect();
          GtkWidget* window = shownIn(Listener::SortedView, store.c());
          if (!handlerFirst) connect();
          const std::optional<Gtk::TreeIter> sibling = beside ? std::optional(store.nth(1)) : std::nullopt;
          if (tree) {
            if (before) Gtk::treeStoreInsertBefore(*store.tree, std::nullopt, sibling);
            else Gtk::treeStoreInsertAfter(*store.tree, std::nullopt, sibling);
          } else {
            if (before) Gtk::listStoreInsertBefore(*store.list, sibling);
            else Gtk::listStoreInsertAfter(*store.list, sibling);
          }
          turn();
          gtk_widget_destroy(window);
          turn();
          EXPECT_EQ(refused, handlerFirst ? std::vector<std::string>{operationOf(tree, Change::RemoveNew)}
                                          : std::vector<std::string>{})
              << (handlerFirst ? "connected before the sort model" : "connected after the sort model");
          EXPECT_EQ(store.count(), handlerFirst ? 4 : 3);
        }
      }
    }
  }
}

// Runs GTK cannot enter again on the same receiver: a builder connecting its
// signals frees the list it walks when its connect function connects them
// again, and a UI manager's update frees the nodes it walks when an
// "add-widget" handler removes a description and updates; a box's children
// walked by its selection, a tree view's expanded rows and a store's rows
// being cleared are freed by a new model or another clear. Inside the run
// such a call is refused, naming it; after the run, and on another receiver
// during it, it is taken.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

constexpr std::string_view withSignals =
    "<interface><object class='GtkButton' id='first'><signal name='clicked' handler='a'/></object>"
    "<object class='GtkButton' id='second'><signal name='clicked' handler='b'/></object></interface>";

constexpr std::string_view menus =
    "<ui><menubar name='menubar'><menu action='File'><menuitem action='Quit'/></menu></menubar>"
    "<toolbar name='toolbar'><toolitem action='Quit'/></toolbar></ui>";

// A UI manager with a menu bar and a toolbar to make; `mergeId` is their
// description's. A removal inside its update (which each of its getters of
// widgets and actions runs first) is carried out by the next update, inside
// the one running.
struct Manager {
  Gtk::UIManager manager = Gtk::uIManagerNew();
  std::uint32_t mergeId = 0;
  Manager() {
    const Gtk::ActionGroup actions = Gtk::actionGroupNew("actions");
    for (const char* name : {"File", "Quit"}) {
      Gtk::actionGroupAddAction(actions, Gtk::actionNew(name, name, std::nullopt, std::nullopt));
    }
    Gtk::uIManagerInsertActionGroup(manager, actions, 0);
    mergeId = Gtk::uIManagerAddUiFromString(manager, menus, -1);
  }
};

}  // namespace

TEST(ReentryTest, ABuilderConnectsItsSignalsAgainOnlyOnceTheRunHasEnded) {
  const Gtk::Builder builder = Gtk::builderNewFromString(withSignals, -1);
  const Gtk::Builder other = Gtk::builderNewFromString(withSignals, -1);
  Names refused;
  int connected = 0, otherConnected = 0;
  Gtk::builderConnectSignalsFull(builder, [&](const Gtk::Builder& self, auto&&...) {
    ++connected;
    for (const std::string& name : refusedOf({[&] { Gtk::builderConnectSignalsFull(self, [](auto&&...) {}); },
                                              [&] {
                                                Gtk::builderConnectSignalsFull(
                                                    other, [&](auto&&...) { ++otherConnected; });
                                              }})) {
      refused.push_back(name);
    }
  });
  EXPECT_EQ(connected, 2);
  EXPECT_EQ(otherConnected, 2);
  EXPECT_EQ(refused, Names(2, "builderConnectSignalsFull"));
  // The run has ended: the builder takes the call again (it has nothing
  // left to connect).
  Gtk::builderAddFromString(builder, withSignals, -1);
  Gtk::builderConnectSignalsFull(builder, [&](auto&&...) { ++connected; });
  EXPECT_EQ(connected, 4);
}

TEST(ReentryTest, AUIManagerUpdatesAgainOnlyOnceItsUpdateHasEnded) {
  const Manager menusToMake;
  const Manager other;
  const Gtk::UIManager& manager = menusToMake.manager;
  Names refused;
  int added = 0;
  Gtk::onUIManagerAddWidget(manager, [&](const Gtk::Widget&) {
    ++added;
    const Names names = refusedOf({
        [&] { Gtk::uIManagerRemoveUi(manager, menusToMake.mergeId); },
        // Another manager is not in its update.
        [&] { Gtk::uIManagerRemoveUi(other.manager, other.mergeId); },
    });
    refused.insert(refused.end(), names.begin(), names.end());
  });
  Gtk::uIManagerEnsureUpdate(manager);
  EXPECT_EQ(added, 2);  // the menu bar and the toolbar
  EXPECT_EQ(refused, Names(2, "uIManagerRemoveUi"));
  EXPECT_FALSE(Gtk::uIManagerGetWidget(other.manager, "/menubar").has_value());
  // The update has ended: the manager takes the removal and the update.
  EXPECT_TRUE(Gtk::uIManagerGetWidget(manager, "/menubar").has_value());
  Gtk::uIManagerRemoveUi(manager, menusToMake.mergeId);
  Gtk::uIManagerEnsureUpdate(manager);
  EXPECT_FALSE(Gtk::uIManagerGetWidget(manager, "/menubar").has_value());
}

// The walks of a box's selected children, a tree view's expanded rows and
// a store's rows cleared: a new model or another clear from inside frees
// them.
TEST(ReentryTest, WhatARunWalksIsNotReplacedInsideIt) {
  const Gtk::FlowBox flowBox = Gtk::flowBoxNew();
  const Gtk::ListBox listBox = Gtk::listBoxNew();
  for (int i = 0; i < 2; ++i) {
    Gtk::containerAdd(flowBox, Gtk::labelNew("child"));
    Gtk::containerAdd(listBox, Gtk::labelNew("row"));
  }
  Gtk::flowBoxSetSelectionMode(flowBox, Gtk::SelectionModeMultiple);
  Gtk::flowBoxSelectAll(flowBox);
  Gtk::listBoxSetSelectionMode(listBox, Gtk::SelectionModeMultiple);
  Gtk::listBoxSelectAll(listBox);
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt));
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::treeViewExpandAll(view);
  const Gtk::TreeStore cleared = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(cleared, std::nullopt);
  const auto noWidget = [](const std::optional<Lumo::GObject::Object>&) { return Gtk::Widget(Gtk::labelNew("")); };
  Names refused;
  const auto refusing = [&](const std::function<void()>& call) {
    for (const std::string& name : refusedOf({call})) refused.push_back(name);
  };
  Gtk::flowBoxSelectedForeach(flowBox, [&](auto&&...) {
    refusing([&] { Gtk::flowBoxBindModel(flowBox, std::nullopt, noWidget); });
  });
  Gtk::listBoxSelectedForeach(listBox, [&](auto&&...) {
    refusing([&] { Gtk::listBoxBindModel(listBox, std::nullopt, std::nullopt); });
  });
  Gtk::treeViewMapExpandedRows(view, [&](auto&&...) { refusing([&] { Gtk::treeViewSetModel(view, std::nullopt); }); });
  Gtk::afterTreeModelRowDeleted(cleared, [&](auto&&...) { refusing([&] { Gtk::treeStoreClear(cleared); }); });
  Gtk::treeStoreClear(cleared);
  // The store's clear from its last removal finds no row left to free:
  // taken, as in C.
  EXPECT_EQ(refused, (Names{"flowBoxBindModel", "flowBoxBindModel", "listBoxBindModel", "listBoxBindModel",
                            "treeViewSetModel", "treeStoreClear"}));
  // The runs have ended: each call is taken.
  Gtk::flowBoxBindModel(flowBox, std::nullopt, noWidget);
  Gtk::listBoxBindModel(listBox, std::nullopt, std::nullopt);
  Gtk::treeViewSetModel(view, std::nullopt);
  EXPECT_EQ(gtk_tree_view_get_model(cOf(view)), nullptr);
  for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(cleared, std::nullopt);
  Gtk::treeStoreClear(cleared);
  EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(cOf(cleared)), nullptr), 0);
}

namespace {

// A tree store with a row holding a child holding a child, then a row with
// a child.
Gtk::TreeStore deepTreeStore() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)));
  Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt));
  return store;
}

Gtk::ListStore listStoreOf(int rows) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (int i = 0; i < rows; ++i) Gtk::listStoreAppend(store);
  return store;
}

Gtk::TreeIter firstRow(const Gtk::TreeModel& model) { return std::get<1>(Gtk::treeModelGetIterFirst(model)); }

Gtk::TreeIter firstChild(const Gtk::TreeModel& model) {
  return std::get<1>(Gtk::treeModelIterChildren(model, firstRow(model)));
}

int rowsOf(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// The first handler's run only: what it refuses inside the run.

}  // namespace

// A store's removal and clear emit "row-deleted" while they walk the rows:
// a removal or a clear of the same store from its handler frees what the
// walk reads next (GTK reads freed rows, in C too). Refused inside the run,
// naming the call; the store ends as the run leaves it, and takes the same
// calls once the run has ended.
TEST(ReentryTest, AStoreIsNotClearedOrRemovedFromInsideItsOwnRemoval) {
  const Gtk::TreeStore removedInClear = deepTreeStore(), clearedInRemove = deepTreeStore();
  const Gtk::ListStore listClearedInRemove = listStoreOf(3), listClearedInClear = listStoreOf(3);
  struct Case {
    const char* what;
    Gtk::TreeModel model;
    std::function<void()> outer, inner, refill;
    const char* refused;
  };
  const auto deep = [](const Gtk::TreeStore& store) {
    return [store] { Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt)); };
  };
  const auto rows = [](const Gtk::ListStore& store) { return [store] { Gtk::listStoreAppend(store); }; };
  const std::vector<Case> cases = {
      {"a tree store's row removed inside its clear", removedInClear, [&] { Gtk::treeStoreClear(removedInClear); },
       [&] { Gtk::treeStoreRemove(removedInClear, firstRow(removedInClear)); }, deep(removedInClear), "treeStoreRemove"},
      {"a tree store cleared inside its removal of a child", clearedInRemove,
       [&] { Gtk::treeStoreRemove(clearedInRemove, firstChild(clearedInRemove)); },
       [&] { Gtk::treeStoreClear(clearedInRemove); }, deep(clearedInRemove), "treeStoreClear"},
      {"a list store cleared inside its removal", listClearedInRemove,
       [&] { Gtk::listStoreRemove(listClearedInRemove, firstRow(listClearedInRemove)); },
       [&] { Gtk::listStoreClear(listClearedInRemove); }, rows(listClearedInRemove), "listStoreClear"},
      {"a list store cleared inside its own clear", listClearedInClear, [&] { Gtk::listStoreClear(listClearedInClear); },
       [&] { Gtk::listStoreClear(listClearedInClear); }, rows(listClearedInClear), "listStoreClear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnceRefusing handler;
    Gtk::afterTreeModelRowDeleted(c.model, [&](auto&&...) { handler(c.inner); });
    c.outer();
    EXPECT_EQ(handler.refused, Names{c.refused});
    // The run has ended: the store takes the call.
    c.refill();
    c.inner();
  }
  EXPECT_EQ(rowsOf(removedInClear), 0);
  EXPECT_EQ(rowsOf(clearedInRemove), 0);
  EXPECT_EQ(rowsOf(listClearedInClear), 0);
}

// A list store's clear reads the row after the one it has just removed: a
// clear from the "row-deleted" of its last row frees nothing it reads (GTK
// is clean there, in C too), and is taken, where one with rows left is
// refused (above).
TEST(ReentryTest, AListStoreClearedInsideItsOwnClearOfItsLastRowIsTaken) {
  for (const int rows : {1, 2}) {
    SCOPED_TRACE(rows);
    const Gtk::ListStore store = listStoreOf(rows);
    OnceRefusing handler;
    int deleted = 0;
    Gtk::afterTreeModelRowDeleted(store, [&](auto&&...) {
      if (++deleted == rows) handler([&] { Gtk::listStoreClear(store); });
    });
    Gtk::listStoreClear(store);
    EXPECT_EQ(handler.refused, Names{});
    EXPECT_EQ(rowsOf(store), 0);
  }
}

// A tree view's walk of its expanded rows, and its expansion of all rows,
// hand the program control while they walk the view's rows of its store:
// the store cleared, the rows collapsed or the model replaced from there
// free the rows the walk goes on to (GTK crashes, in C too). Refused inside
// the walk; the same calls after it are taken.
TEST(ReentryTest, ATreeViewsRowsAreNotFreedInsideItsWalkOfThem) {
  const Gtk::TreeStore store = deepTreeStore();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::treeViewExpandRow(view, Gtk::treePathNewFirst(), true);
  Names refused;
  int walked = 0;
  Gtk::treeViewMapExpandedRows(view, [&](auto&&...) {
    ++walked;
    // The second expanded row lies under the first: collapsing all there
    // frees the row the walk goes down from.
    for (const std::string& name : refusedOf({[&] { Gtk::treeStoreClear(store); },
                                              [&] { if (walked == 2) Gtk::treeViewCollapseAll(view); }})) {
      refused.push_back(name);
    }
  });
  EXPECT_EQ(walked, 2);
  EXPECT_EQ(refused, (Names{"treeStoreClear", "treeStoreClear", "treeViewCollapseAll"}));
  // The view's model, however the program sets it: by the method, the
  // property's accessors, or the property by name (GTK's write of it calls
  // the method).
  const Gtk::TreeStore other = deepTreeStore();
  const std::vector<std::function<void()>> settings = {
      [&] { Gtk::treeViewSetModel(view, std::nullopt); },
      [&] { Gtk::setTreeViewModel(view, other); },
      [&] { Gtk::clearTreeViewModel(view); },
      [&] { lb::setObjectPropertyObject(view, "model", other); },
  };
  Names expandedRefused;
  for (const std::function<void()>& setting : settings) {
    OnceRefusing expanded;
    const lb::SignalHandlerId id = Gtk::afterTreeViewRowExpanded(view, [&](auto&&...) { expanded(setting); });
    Gtk::treeViewCollapseAll(view);
    Gtk::treeViewExpandAll(view);
    g_signal_handler_disconnect(lb::unsafeManagedPtrCastPtr(view), id);
    for (const std::string& name : expanded.refused) expandedRefused.push_back(name);
  }
  EXPECT_EQ(expandedRefused,
            (Names{"treeViewSetModel", "setTreeViewModel", "clearTreeViewModel", "setObjectPropertyObject"}));
  // The runs have ended: each call is taken.
  Gtk::treeViewCollapseAll(view);
  Gtk::treeViewSetModel(view, std::nullopt);
  Gtk::treeStoreClear(store);
  EXPECT_EQ(rowsOf(store), 0);
}

// What GTK takes from a handler stays taken: a store cleared from a
// button's handler, another store cleared inside this one's clear, and the
// model read inside the view's walk of its expanded rows.
TEST(ReentryTest, WhatAHandlerMayDoInsideTheseRunsIsTaken) {
  const Gtk::ListStore clicked = listStoreOf(2);
  const Gtk::Button button = Gtk::buttonNew();
  Gtk::afterButtonClicked(button, [&](auto&&...) { Gtk::listStoreClear(clicked); });
  Gtk::buttonClicked(button);
  EXPECT_EQ(rowsOf(clicked), 0);

  const Gtk::ListStore first = listStoreOf(2), second = listStoreOf(2);
  Gtk::afterTreeModelRowDeleted(first, [&](auto&&...) { Gtk::listStoreClear(second); });
  Gtk::listStoreClear(first);
  EXPECT_EQ(rowsOf(first), 0);
  EXPECT_EQ(rowsOf(second), 0);

  const Gtk::TreeStore store = deepTreeStore();
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::treeViewExpandAll(view);
  std::vector<int> children;
  Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath& path) {
    const auto [found, row] = Gtk::treeModelGetIter(store, path);
    children.push_back(found ? Gtk::treeModelIterNChildren(store, row) : -1);
  });
  EXPECT_EQ(children, (std::vector<int>{1, 1, 1}));
}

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

#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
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

// Runs each call, and gives the operations named by those refused.
std::vector<std::string> refusedOf(const std::vector<std::function<void()>>& calls) {
  std::vector<std::string> refused;
  for (const auto& call : calls) {
    try {
      call();
    } catch (const lb::Error& e) {
      refused.push_back(e.operation());
    }
  }
  return refused;
}

using Names = std::vector<std::string>;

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
  EXPECT_EQ(refused, (Names{"flowBoxBindModel", "flowBoxBindModel", "listBoxBindModel", "listBoxBindModel",
                            "treeViewSetModel", "treeStoreClear", "treeStoreClear"}));
  // The runs have ended: each call is taken.
  Gtk::flowBoxBindModel(flowBox, std::nullopt, noWidget);
  Gtk::listBoxBindModel(listBox, std::nullopt, std::nullopt);
  Gtk::treeViewSetModel(view, std::nullopt);
  EXPECT_EQ(gtk_tree_view_get_model(cOf(view)), nullptr);
  for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(cleared, std::nullopt);
  Gtk::treeStoreClear(cleared);
  EXPECT_EQ(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(cOf(cleared)), nullptr), 0);
}

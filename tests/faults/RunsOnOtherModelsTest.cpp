// A call made inside runs is judged by the runs on its own models, found
// however many runs on other models lie between: a walk's row removed from
// inside walks of other stores, expanded-row and selection walks of other
// views and cell data functions of other views is refused as directly
// inside the walk, and a write of another store is taken, at each depth,
// as the runs between come and go.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "RunStanding.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::RunStanding;

namespace {

enum class Between { StoreWalks, ExpandedWalks, SelectionWalks, CellFunctions };

// A view of its own store of one folder, expanded and selected: each run
// between is on one of these.
struct Other {
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::CellRenderer text = Gtk::cellRendererTextNew();
  Other() {
    const Gtk::TreeIter folder = Gtk::treeStoreAppend(store, std::nullopt);
    Gtk::treeStoreAppend(store, folder);
    Gtk::treeViewColumnPackStart(column, text, true);
    Gtk::treeViewAppendColumn(view, column);
    const Gtk::TreePath first = Gtk::treePathNewFirst();
    Gtk::treeViewExpandRow(view, first, false);
    Gtk::treeSelectionSelectPath(Gtk::treeViewGetSelection(view), first);
  }
};

// Runs `inside` from within runs of `between` on `others` from `from` on,
// each inside the one before.
void nested(Between between, std::vector<std::unique_ptr<Other>>& others, std::size_t from,
            const std::function<void()>& inside) {
  if (from == others.size()) return inside();
  Other& other = *others[from];
  const auto next = [&] { nested(between, others, from + 1, inside); };
  switch (between) {
    case Between::StoreWalks:
      Gtk::treeModelForeach(other.store, [&](auto&&, auto&&, auto&&) {
        next();
        return true;
      });
      return;
    case Between::ExpandedWalks:
      Gtk::treeViewMapExpandedRows(other.view, [&](auto&&, auto&&) { next(); });
      return;
    case Between::SelectionWalks:
      Gtk::treeSelectionSelectedForeach(Gtk::treeViewGetSelection(other.view), [&](auto&&, auto&&, auto&&) { next(); });
      return;
    case Between::CellFunctions: {
      Gtk::treeViewColumnSetCellDataFunc(other.column, other.text, [&](auto&&, auto&&, auto&&, auto&&) { next(); });
      GtkTreeIter folder;
      gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cOf(other.store)), &folder);
      gtk_tree_view_column_cell_set_cell_data(GTK_TREE_VIEW_COLUMN(cOf(other.column)), GTK_TREE_MODEL(cOf(other.store)),
                                              &folder, FALSE, FALSE);
      return;
    }
  }
}

}  // namespace

TEST(RunsOnOtherModels, ACallIsJudgedByTheRunsOnItsModelsWhateverRunsOnOthersLieBetween) {
  const std::pair<const char*, Between> kinds[] = {{"walks of other stores", Between::StoreWalks},
                                                   {"expanded-row walks of other views", Between::ExpandedWalks},
                                                   {"selection walks of other views", Between::SelectionWalks},
                                                   {"cell data functions of other views", Between::CellFunctions}};
  for (const auto& [name, between] : kinds) {
    // Twenty runs between put their objects past what the lists first hold.
    for (const std::size_t depth : {0, 1, 3, 20}) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(depth) + " between");
      std::vector<std::unique_ptr<Other>> others;
      for (std::size_t i = 0; i < depth; ++i) others.push_back(std::make_unique<Other>());
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
      for (int i = 0; i < 2; ++i) Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, std::nullopt));
      const Gtk::TreeView view = expandedView(store);
      const Gtk::ListStore written = Gtk::listStoreNew({G_TYPE_STRING});
      const Gtk::TreeIter writtenRow = Gtk::listStoreAppend(written);
      const lb::GValue text = lb::toGValue(std::string("written"));
      std::vector<Names> refused;
      int told = 0;
      Gtk::treeViewMapExpandedRows(view, [&](const Gtk::TreeView&, const Gtk::TreePath&) {
        // The walk tells "0" first, then "1": at each, the runs between
        // are new, and the first judged call has found the others.
        const char* walked = told++ == 0 ? "0" : "1";
        nested(between, others, 0, [&] {
          refused.push_back(refusedOf({[&] { Gtk::listStoreSetValue(written, writtenRow, 0, text); },
                                       [&] { Gtk::treeStoreRemove(store, rowAt(store, walked)); }}));
        });
      });
      EXPECT_EQ(refused, (std::vector<Names>{{"treeStoreRemove"}, {"treeStoreRemove"}}));
    }
  }
}

// A change made inside a selection's select function that takes the
// function's row out of the view: hidden through a filter, or a row above
// it collapsed. Each case holds what GTK does in C with the same program,
// run under valgrind; the cases run some tens to a child (the censuses'
// batched runs).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "BatchedCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// GTK's pending work done.
void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// A selection asking leave to select a row holds the view's node of it
// and marks it selected once its select function returns: a change inside
// the function that takes the row out of the view frees that node. The
// select function's row is the store's third (a tree store's the second
// child of its third row, every row expanded), selected by its path or by
// its iterator in the view's model.
enum class Shown { Store, Filter, SortOverFilter, Sort };
enum class Leaves {
  HiddenByWrite,    // the filter's visible column written false
  HiddenByRefilter, // the visible function's answer changed, then a refilter
  HiddenByChange,   // the same, then the row told changed
  OtherHidden,      // another top-level row's visible column written false
  ParentCollapsed,
  AllCollapsed,
  OtherCollapsed,   // the first row collapsed
  TopLevelCollapsed, // every row collapsed, of a top-level row's function
  OwnCollapsed       // a top-level row's own children collapsed
};

struct SelectedRow {
  Shown shown;
  Leaves leaves;
  bool tree;
  bool byIter;
  const char* refused;  // "-": taken, as C takes it
};

std::string nameOf(const SelectedRow& c) {
  static const char* const shown[] = {"a store", "a filter", "a sort model over a filter", "a sort model"};
  static const char* const leaves[] = {"its row hidden by a write of the visible column",
                                       "its row hidden by a refilter",
                                       "its row hidden by a row told changed",
                                       "another row hidden",
                                       "its parent collapsed",
                                       "all collapsed",
                                       "another row collapsed",
                                       "all collapsed, of a top-level row",
                                       "its own children collapsed, of a top-level row"};
  return std::string("a select function of a view over ") + shown[static_cast<int>(c.shown)] +
         (c.tree ? " of a tree store" : " of a list store") + (c.byIter ? ", selected by iterator, " : ", ") +
         leaves[static_cast<int>(c.leaves)];
}

class SelectingProgram {
 public:
  explicit SelectingProgram(const SelectedRow& c) : c_(c) {
    if (c.tree) tree_ = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    else list_ = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
    GtkTreeModel* store = model();
    for (int i = 0; i < 6; ++i) {
      GtkTreeIter row;
      const std::string text = "r" + std::to_string(i);
      if (list_) gtk_list_store_insert_with_values(GTK_LIST_STORE(store), &row, -1, 0, text.c_str(), 1, TRUE, -1);
      else gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &row, nullptr, -1, 0, text.c_str(), 1, TRUE, -1);
      for (int j = 0; tree_ && j < 3; ++j) {
        gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), nullptr, &row, -1, 0, "c", 1, TRUE, -1);
      }
    }
    target_ = gtk_tree_path_new_from_string(target().c_str());
    GtkTreeModel* shown = store;
    if (c.shown == Shown::Filter || c.shown == Shown::SortOverFilter) {
      const Gtk::TreeModelFilter filter =
          lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(storeModel(), std::nullopt));
      if (c.leaves == Leaves::HiddenByRefilter || c.leaves == Leaves::HiddenByChange) {
        Gtk::treeModelFilterSetVisibleFunc(filter, [this](const Gtk::TreeModel& m, const Gtk::TreeIter& row) {
          const Gtk::TreePath path = Gtk::treeModelGetPath(m, row);
          return !hidden_ || gtk_tree_path_compare(static_cast<GtkTreePath*>(cOf(path)), target_) != 0;
        });
      } else {
        Gtk::treeModelFilterSetVisibleColumn(filter, 1);
      }
      filter_ = Gtk::TreeModel(filter);
      shown = GTK_TREE_MODEL(cOf(*filter_));
    }
    if (c.shown == Shown::Sort || c.shown == Shown::SortOverFilter) {
      sort_ = gtk_tree_model_sort_new_with_model(shown);
      shown = sort_;
    }
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 400);
    view_ = gtk_tree_view_new_with_model(shown);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view_), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
    gtk_container_add(GTK_CONTAINER(window_), view_);
  }
  ~SelectingProgram() {
    gtk_widget_destroy(window_);
    turn();
    if (sort_ != nullptr) g_object_unref(sort_);
    gtk_tree_path_free(target_);
  }

  // What the library refused ("-": nothing).
  std::string run() {
    gtk_widget_show_all(window_);
    turn();
    gtk_tree_view_expand_all(GTK_TREE_VIEW(view_));
    turn();
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view_));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
    Gtk::treeSelectionSetSelectFunction(wrapped<Gtk::TreeSelection>(selection),
                                        [this](auto&&, const Gtk::TreeModel& m, const Gtk::TreePath& path, bool) {
                                          if (!done_ && isTarget(m, path)) change(path);
                                          return true;
                                        });
    // The row, as the view's model holds it.
    GtkTreeModel* shown = gtk_tree_view_get_model(GTK_TREE_VIEW(view_));
    GtkTreePath* path = gtk_tree_path_copy(target_);
    if (filter_) swap(path, gtk_tree_model_filter_convert_child_path_to_path(filterOf(), path));
    if (sort_ != nullptr) swap(path, gtk_tree_model_sort_convert_child_path_to_path(GTK_TREE_MODEL_SORT(sort_), path));
    if (c_.byIter) {
      GtkTreeIter row;
      gtk_tree_model_get_iter(shown, &row, path);
      gtk_tree_selection_select_iter(selection, &row);
    } else {
      gtk_tree_selection_select_path(selection, path);
    }
    gtk_tree_path_free(path);
    gtk_widget_queue_draw(view_);
    turn();
    return done_ ? refused_ : "not reached";
  }

 private:
  GtkTreeModel* model() const { return GTK_TREE_MODEL(cOf(storeModel())); }
  Gtk::TreeModel storeModel() const { return list_ ? Gtk::TreeModel(*list_) : Gtk::TreeModel(*tree_); }
  GtkTreeModelFilter* filterOf() const { return GTK_TREE_MODEL_FILTER(cOf(*filter_)); }
  std::string target() const {
    return !tree_ || c_.leaves == Leaves::TopLevelCollapsed || c_.leaves == Leaves::OwnCollapsed ? "2" : "2:1";
  }
  static void swap(GtkTreePath*& path, GtkTreePath* converted) {
    gtk_tree_path_free(path);
    path = converted;
  }
  template <class W>
  static W wrapped(void* object) {
    return lb::wrapObject<W>(static_cast<typename W::CType*>(g_object_ref(object)));
  }

  // Whether the view's row at `path` is the store's row at target_.
  bool isTarget(const Gtk::TreeModel& m, const Gtk::TreePath& path) const {
    GtkTreeIter row;
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(cOf(m)), &row, static_cast<GtkTreePath*>(cOf(path)))) return false;
    if (sort_ != nullptr) {
      GtkTreeIter below;
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(sort_), &below, &row);
      row = below;
    }
    if (filter_) {
      GtkTreeIter below;
      gtk_tree_model_filter_convert_iter_to_child_iter(filterOf(), &below, &row);
      row = below;
    }
    GtkTreePath* found = gtk_tree_model_get_path(model(), &row);
    const bool same = gtk_tree_path_compare(found, target_) == 0;
    gtk_tree_path_free(found);
    return same;
  }

  void change(const Gtk::TreePath& path) {
    done_ = true;
    const Gtk::TreeView view = wrapped<Gtk::TreeView>(view_);
    const auto storeRow = [this](const std::string& at) {
      return std::get<1>(Gtk::treeModelGetIter(storeModel(), Gtk::treePathNewFromString(at)));
    };
    const auto hide = [&](const Gtk::TreeIter& row) {
      if (list_) Gtk::listStoreSetValue(*list_, row, 1, lb::toGValue(false));
      else Gtk::treeStoreSetValue(*tree_, row, 1, lb::toGValue(false));
    };
    try {
      switch (c_.leaves) {
        case Leaves::HiddenByWrite: hide(storeRow(target())); break;
        case Leaves::HiddenByRefilter:
          hidden_ = true;
          Gtk::treeModelFilterRefilter(lb::unsafeCastTo<Gtk::TreeModelFilter>(*filter_));
          break;
        case Leaves::HiddenByChange: {
          hidden_ = true;
          const Gtk::TreeIter row = storeRow(target());
          Gtk::treeModelRowChanged(storeModel(), Gtk::treeModelGetPath(storeModel(), row), row);
          break;
        }
        case Leaves::OtherHidden: hide(storeRow("4")); break;
        case Leaves::ParentCollapsed: {
          const Gtk::TreePath parent = Gtk::treePathCopy(path);
          Gtk::treePathUp(parent);
          Gtk::treeViewCollapseRow(view, parent);
          break;
        }
        case Leaves::AllCollapsed:
        case Leaves::TopLevelCollapsed: Gtk::treeViewCollapseAll(view); break;
        case Leaves::OtherCollapsed: Gtk::treeViewCollapseRow(view, Gtk::treePathNewFromString("0")); break;
        case Leaves::OwnCollapsed: Gtk::treeViewCollapseRow(view, path); break;
      }
    } catch (const lb::Error& e) {
      // Naming the function's setter and the way round.
      const std::string said = e.what();
      const bool named = said.find("treeSelectionSetSelectFunction's function") != std::string::npos &&
                         said.find("from an idle (g_idle_add)") != std::string::npos;
      refused_ = e.operation() + (named ? "" : ", saying: " + said);
    }
  }

  SelectedRow c_;
  std::optional<Gtk::ListStore> list_;
  std::optional<Gtk::TreeStore> tree_;
  std::optional<Gtk::TreeModel> filter_;
  GtkTreeModel* sort_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  GtkTreePath* target_ = nullptr;
  bool hidden_ = false;
  bool done_ = false;
  std::string refused_ = "-";
};

}  // namespace

// C under valgrind frees the node in every shape that takes the row out
// of the view (9 to 14 invalid reads), whether the row was selected by its
// path or its iterator, and takes another row hidden or collapsed, a
// collapse of the row's own children, and a collapse of all of a top-level
// row's function.
TEST(GivenFunctions, ASelectFunctionsRowTakenOutOfTheViewIsRefused) {
  using enum Shown;
  using enum Leaves;
  std::vector<SelectedRow> cases;
  for (const bool tree : {false, true}) {
    const char* write = tree ? "treeStoreSetValue" : "listStoreSetValue";
    for (const Shown shown : {Filter, SortOverFilter}) {
      cases.push_back({shown, HiddenByWrite, tree, false, write});
      cases.push_back({shown, HiddenByRefilter, tree, false, "treeModelFilterRefilter"});
      cases.push_back({shown, HiddenByChange, tree, true, "treeModelRowChanged"});
      cases.push_back({shown, OtherHidden, tree, false, "-"});
    }
  }
  for (const Shown shown : {Store, Filter, Sort}) {
    cases.push_back({shown, ParentCollapsed, true, false, "treeViewCollapseRow"});
    cases.push_back({shown, ParentCollapsed, true, true, "treeViewCollapseRow"});
    cases.push_back({shown, AllCollapsed, true, false, "treeViewCollapseAll"});
    cases.push_back({shown, OtherCollapsed, true, false, "-"});
    cases.push_back({shown, TopLevelCollapsed, true, false, "-"});
    cases.push_back({shown, OwnCollapsed, true, false, "-"});
  }
  std::vector<std::string> expected;
  for (const SelectedRow& c : cases) expected.emplace_back(c.refused);
  BatchedCases::expectReports(cases, expected, [](const SelectedRow& c) { return SelectingProgram(c).run(); },
                              [](const SelectedRow& c) { return nameOf(c); });
}

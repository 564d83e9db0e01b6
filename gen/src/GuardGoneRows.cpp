// The iterators of models that name no row any more, refused where the
// model checks them: each row names an operation, the iterator arguments
// GTK reads there, and the models that answer such an iterator with a
// critical at it (each store answers the others as any row: a list store
// has no children to check a parent for, a tree store counts the children
// of the row the iterator named last; a filter and a sort model check every
// iterator they are given). And the iterators given to a class that reads
// the rows of a model it holds or is given, which name no row of that one.
#include <string>
#include <tuple>
#include <vector>

#include "GuardTable.hpp"

namespace LumoGen::Guards {

namespace {

struct GoneRowSite {
  const char* identifier;
  std::vector<const char*> iterators;
  const char* stores;  // the C++ mask of Guards::GoneRowStores
};

// An operation of a class reading a model's rows, its iterator argument,
// and the model it reads them in.
struct ReaderSite {
  const char* identifier;
  const char* iterator;
  Operand model;
};

}  // namespace

void addGoneRows(std::vector<Guard>& table) {
  const char* models = "Guards::ListStoreRows | Guards::TreeStoreRows | Guards::FilterRows | Guards::SortRows";
  const char* list = "Guards::ListStoreRows | Guards::FilterRows | Guards::SortRows";
  const char* tree = "Guards::TreeStoreRows | Guards::FilterRows | Guards::SortRows";
  const char* layered = "Guards::FilterRows | Guards::SortRows";
  const char* listStore = "Guards::ListStoreRows";
  const char* treeStore = "Guards::TreeStoreRows";
  const std::vector<GoneRowSite> sites = {
      {"gtk_tree_model_get_path", {"iter"}, models},
      {"gtk_tree_model_get_string_from_iter", {"iter"}, models},
      {"gtk_tree_model_get_value", {"iter"}, models},
      {"gtk_tree_model_iter_next", {"iter"}, models},
      {"gtk_tree_model_iter_previous", {"iter"}, models},
      {"gtk_tree_model_iter_n_children", {"iter"}, list},
      {"gtk_tree_model_iter_children", {"parent"}, tree},
      {"gtk_tree_model_iter_nth_child", {"parent"}, layered},
      {"gtk_tree_model_iter_has_child", {"iter"}, tree},
      {"gtk_tree_model_iter_parent", {"child"}, tree},
      {"gtk_tree_model_ref_node", {"iter"}, layered},
      {"gtk_tree_model_unref_node", {"iter"}, layered},
      // Its length is checked against the count of the row's children.
      {"gtk_tree_model_rows_reordered_with_length", {"iter"}, list},
      {"gtk_tree_model_filter_convert_iter_to_child_iter", {"filter_iter"}, layered},
      {"gtk_tree_model_sort_convert_iter_to_child_iter", {"sorted_iter"}, layered},
      {"gtk_list_store_insert_after", {"sibling"}, listStore},
      {"gtk_list_store_insert_before", {"sibling"}, listStore},
      {"gtk_list_store_move_after", {"iter", "position"}, listStore},
      {"gtk_list_store_move_before", {"iter", "position"}, listStore},
      {"gtk_list_store_remove", {"iter"}, listStore},
      {"gtk_list_store_set_value", {"iter"}, listStore},
      {"gtk_list_store_set_valuesv", {"iter"}, listStore},
      {"gtk_list_store_swap", {"a", "b"}, listStore},
      {"gtk_tree_store_append", {"parent"}, treeStore},
      {"gtk_tree_store_prepend", {"parent"}, treeStore},
      {"gtk_tree_store_insert", {"parent"}, treeStore},
      {"gtk_tree_store_insert_after", {"parent", "sibling"}, treeStore},
      {"gtk_tree_store_insert_before", {"parent", "sibling"}, treeStore},
      {"gtk_tree_store_insert_with_valuesv", {"parent"}, treeStore},
      {"gtk_tree_store_is_ancestor", {"iter", "descendant"}, treeStore},
      {"gtk_tree_store_iter_depth", {"iter"}, treeStore},
      {"gtk_tree_store_move_after", {"iter", "position"}, treeStore},
      {"gtk_tree_store_move_before", {"iter", "position"}, treeStore},
      {"gtk_tree_store_remove", {"iter"}, treeStore},
      {"gtk_tree_store_reorder", {"parent"}, treeStore},
      {"gtk_tree_store_set_value", {"iter"}, treeStore},
      {"gtk_tree_store_set_valuesv", {"iter"}, treeStore},
      {"gtk_tree_store_swap", {"a", "b"}, treeStore},
  };
  for (const GoneRowSite& site : sites) {
    for (const char* iterator : site.iterators) {
      table.push_back({site.identifier, "gone-row", iterator, "refuseGoneRow",
                       {pointer("self", "GtkTreeModel"), pointer(iterator, "GtkTreeIter"), literal(site.stores)}});
    }
  }
  // A filter's and a sort model's conversion of a row of their child model
  // asks the child for its path.
  for (const auto& [identifier, cType, getter] :
       {std::tuple{"gtk_tree_model_filter_convert_child_iter_to_iter", "GtkTreeModelFilter",
                   "::gtk_tree_model_filter_get_model"},
        std::tuple{"gtk_tree_model_sort_convert_child_iter_to_iter", "GtkTreeModelSort",
                   "::gtk_tree_model_sort_get_model"}}) {
    table.push_back({identifier, "gone-row", "child_iter", "refuseGoneRow",
                     {call(getter, {pointer("self", cType)}), pointer("child_iter", "GtkTreeIter"), literal(models)}});
  }
  const std::vector<ReaderSite> readers = {
      {"gtk_combo_box_set_active_iter", "iter", call("::gtk_combo_box_get_model", {pointer("self", "GtkComboBox")})},
      {"gtk_tree_selection_iter_is_selected", "iter",
       call("Guards::modelOfSelection", {pointer("self", "GtkTreeSelection")})},
      {"gtk_tree_selection_select_iter", "iter", call("Guards::modelOfSelection", {pointer("self", "GtkTreeSelection")})},
      {"gtk_tree_selection_unselect_iter", "iter",
       call("Guards::modelOfSelection", {pointer("self", "GtkTreeSelection")})},
      {"gtk_cell_area_apply_attributes", "iter", pointer("tree_model", "GtkTreeModel")},
      {"gtk_tree_view_column_cell_set_cell_data", "iter", pointer("tree_model", "GtkTreeModel")},
  };
  for (const ReaderSite& site : readers) {
    table.push_back({site.identifier, "row-not-in-model", site.iterator, "refuseRowNotInModel",
                     {site.model, pointer(site.iterator, "GtkTreeIter")}});
  }
}

}  // namespace LumoGen::Guards

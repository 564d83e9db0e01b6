// The iterators of list and tree stores that name no row any more, refused
// where the store checks them: each row names an operation, the iterator
// arguments GTK reads there, and the stores that answer such an iterator
// with a critical at it (each answers the others as any row: a list store
// has no children to check a parent for, a tree store counts the children
// of the row the iterator named last).
#include <string>
#include <vector>

#include "GuardTable.hpp"

namespace LumoGen::Guards {

namespace {

struct GoneRowSite {
  const char* identifier;
  std::vector<const char*> iterators;
  const char* stores;  // the C++ mask of Guards::GoneRowStores
};

}  // namespace

void addGoneRows(std::vector<Guard>& table) {
  const char* both = "Guards::ListStoreRows | Guards::TreeStoreRows";
  const char* list = "Guards::ListStoreRows";
  const char* tree = "Guards::TreeStoreRows";
  const std::vector<GoneRowSite> sites = {
      {"gtk_tree_model_get_path", {"iter"}, both},
      {"gtk_tree_model_get_string_from_iter", {"iter"}, both},
      {"gtk_tree_model_get_value", {"iter"}, both},
      {"gtk_tree_model_iter_next", {"iter"}, both},
      {"gtk_tree_model_iter_previous", {"iter"}, both},
      {"gtk_tree_model_iter_n_children", {"iter"}, list},
      {"gtk_tree_model_iter_children", {"parent"}, tree},
      {"gtk_tree_model_iter_has_child", {"iter"}, tree},
      {"gtk_tree_model_iter_parent", {"child"}, tree},
      {"gtk_list_store_insert_after", {"sibling"}, list},
      {"gtk_list_store_insert_before", {"sibling"}, list},
      {"gtk_list_store_move_after", {"iter", "position"}, list},
      {"gtk_list_store_move_before", {"iter", "position"}, list},
      {"gtk_list_store_remove", {"iter"}, list},
      {"gtk_list_store_set_value", {"iter"}, list},
      {"gtk_list_store_set_valuesv", {"iter"}, list},
      {"gtk_list_store_swap", {"a", "b"}, list},
      {"gtk_tree_store_append", {"parent"}, tree},
      {"gtk_tree_store_prepend", {"parent"}, tree},
      {"gtk_tree_store_insert", {"parent"}, tree},
      {"gtk_tree_store_insert_after", {"parent", "sibling"}, tree},
      {"gtk_tree_store_insert_before", {"parent", "sibling"}, tree},
      {"gtk_tree_store_insert_with_valuesv", {"parent"}, tree},
      {"gtk_tree_store_is_ancestor", {"iter", "descendant"}, tree},
      {"gtk_tree_store_iter_depth", {"iter"}, tree},
      {"gtk_tree_store_move_after", {"iter", "position"}, tree},
      {"gtk_tree_store_move_before", {"iter", "position"}, tree},
      {"gtk_tree_store_remove", {"iter"}, tree},
      {"gtk_tree_store_reorder", {"parent"}, tree},
      {"gtk_tree_store_set_value", {"iter"}, tree},
      {"gtk_tree_store_set_valuesv", {"iter"}, tree},
      {"gtk_tree_store_swap", {"a", "b"}, tree},
  };
  for (const GoneRowSite& site : sites) {
    for (const char* iterator : site.iterators) {
      table.push_back({site.identifier, "gone-row", iterator, "refuseGoneRow",
                       {pointer("self", "GtkTreeModel"), pointer(iterator, "GtkTreeIter"), literal(site.stores)}});
    }
  }
}

}  // namespace LumoGen::Guards

// The kinds of run the library marks, each told by a number fixed as the
// program compiles: a run carries its kind's number, and each refusal the
// set of kinds it is made inside as bits, so that telling a run's kind
// apart, or which kinds are under way, compares no name.
#pragma once
#ifndef LUMO_GTK_RUN_KINDS_HPP
#define LUMO_GTK_RUN_KINDS_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Lumo::Gtk::Guards {

// Every kind of run, by GTK's name of what runs: the C identifier of the
// operation, a store's signal for a handler's run of the row it tells (a
// notebook's for a handler's run of the page it tells), or
// for a function a program gives GTK to call from its own work, the setter
// and the function's parameter (and the kind of widget whose work calls
// it, where GTK breaks apart), which come last. A name missing here stops
// the compilation of the code that names it.
inline constexpr std::array<std::string_view, 73> runIdentifiers{
    "gtk_builder_connect_signals_full",
    "gtk_flow_box_bind_model",
    "gtk_flow_box_selected_foreach",
    "gtk_flow_box_set_filter_func",
    "gtk_flow_box_set_sort_func",
    "gtk_icon_view_selected_foreach",
    "gtk_icon_view_unselect_path",
    "gtk_list_box_bind_model",
    "gtk_list_box_selected_foreach",
    "gtk_list_box_set_filter_func",
    "gtk_list_box_set_sort_func",
    "gtk_list_store_append",
    "gtk_list_store_clear",
    "gtk_list_store_insert",
    "gtk_list_store_insert_after",
    "gtk_list_store_insert_before",
    "gtk_list_store_insert_with_valuesv",
    "gtk_list_store_prepend",
    "gtk_list_store_remove",
    "gtk_menu_popup",
    "gtk_menu_popup_for_device",
    "gtk_notebook_append_page",
    "gtk_notebook_append_page_menu",
    "gtk_notebook_insert_page",
    "gtk_notebook_insert_page_menu",
    "gtk_notebook_prepend_page",
    "gtk_notebook_prepend_page_menu",
    "gtk_scale_get_layout",
    "gtk_statusbar_push",
    "gtk_tree_drag_source_drag_data_delete",
    "gtk_tree_model_foreach",
    "gtk_tree_selection_selected_foreach",
    "gtk_tree_store_append",
    "gtk_tree_store_clear",
    "gtk_tree_store_insert",
    "gtk_tree_store_insert_after",
    "gtk_tree_store_insert_before",
    "gtk_tree_store_insert_with_valuesv",
    "gtk_tree_store_prepend",
    "gtk_tree_store_remove",
    "gtk_tree_view_collapse_all",
    "gtk_tree_view_collapse_row",
    "gtk_tree_view_expand_all",
    "gtk_tree_view_expand_row",
    "gtk_tree_view_expand_to_path",
    "gtk_tree_view_map_expanded_rows",
    "gtk_ui_manager_ensure_update",
    "gtk_ui_manager_get_action",
    "gtk_ui_manager_get_ui",
    "gtk_ui_manager_get_widget",
    "gtk_tree_view_expand_collapse_cursor_row",
    "row-changed",
    "row-has-child-toggled",
    "rows-reordered",
    "switch-page",
    "page-added",
    "gtk_cell_layout_set_cell_data_func:func",
    "gtk_cell_layout_set_cell_data_func:func@GtkComboBox",
    "gtk_cell_layout_set_cell_data_func:func@GtkIconView",
    "gtk_combo_box_set_row_separator_func:func",
    "gtk_combo_box_set_row_separator_func:func@GtkComboBox-wrapped",
    "gtk_entry_completion_set_match_func:func",
    "gtk_tree_model_filter_set_visible_func:func",
    "gtk_tree_selection_set_select_function:func",
    "gtk_tree_sortable_set_default_sort_func:sort_func",
    "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort",
    "gtk_tree_sortable_set_default_sort_func:sort_func@GtkTreeModelSort-insertion",
    "gtk_tree_sortable_set_sort_func:sort_func",
    "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort",
    "gtk_tree_sortable_set_sort_func:sort_func@GtkTreeModelSort-insertion",
    "gtk_tree_view_column_set_cell_data_func:func",
    "gtk_tree_view_set_row_separator_func:func",
    "gtk_tree_view_set_search_equal_func:search_equal_func",
};

// The number of the first kind of run of a function given to GTK.
inline constexpr std::size_t firstGivenFunction = [] {
  std::size_t number = 0;
  while (number < runIdentifiers.size() && runIdentifiers[number].find(':') == std::string_view::npos) ++number;
  return number;
}();
static_assert([] {
  for (std::size_t number = firstGivenFunction; number < runIdentifiers.size(); ++number) {
    if (runIdentifiers[number].find(':') == std::string_view::npos) return false;
  }
  return true;
}(), "the runs of functions given to GTK come last");

// The bits of those kinds, as a set of kinds holds them.
inline constexpr std::array<std::uint64_t, 2> givenFunctionBits = [] {
  std::array<std::uint64_t, 2> bits{};
  for (std::size_t number = firstGivenFunction; number < runIdentifiers.size(); ++number) {
    bits[number / 64] |= std::uint64_t{1} << (number % 64);
  }
  return bits;
}();

class RunKind {
 public:
  consteval RunKind(const char* identifier) : number_(numberOf(identifier)) {}
  constexpr std::uint8_t number() const noexcept { return number_; }
  // GTK's name of the kind, NUL-terminated.
  const char* identifier() const noexcept { return runIdentifiers[number_].data(); }
  // Whether it is the run of a function the program gave GTK.
  constexpr bool isGivenFunction() const noexcept { return number_ >= firstGivenFunction; }
  friend constexpr bool operator==(RunKind, RunKind) = default;

 private:
  static consteval std::uint8_t numberOf(std::string_view identifier) {
    for (std::size_t number = 0; number < runIdentifiers.size(); ++number) {
      if (runIdentifiers[number] == identifier) return static_cast<std::uint8_t>(number);
    }
    throw "not a kind of run the library marks: name it in runIdentifiers";
  }

  std::uint8_t number_;
};

// A set of kinds of run, one bit a kind.
class RunKinds {
 public:
  constexpr RunKinds() noexcept = default;
  consteval RunKinds(std::initializer_list<RunKind> kinds) {
    for (const RunKind kind : kinds) words_[kind.number() / 64] |= bitOf(kind);
  }

  constexpr bool has(RunKind kind) const noexcept { return (words_[kind.number() / 64] & bitOf(kind)) != 0; }
  constexpr bool meets(const RunKinds& other) const noexcept {
    return ((words_[0] & other.words_[0]) | (words_[1] & other.words_[1])) != 0;
  }
  constexpr bool within(const RunKinds& other) const noexcept {
    return ((words_[0] & ~other.words_[0]) | (words_[1] & ~other.words_[1])) == 0;
  }
  constexpr RunKinds with(RunKind kind) const noexcept {
    RunKinds kinds = *this;
    kinds.words_[kind.number() / 64] |= bitOf(kind);
    return kinds;
  }
  // Every run of a function given to GTK.
  static constexpr RunKinds givenFunctions() noexcept {
    RunKinds kinds;
    kinds.words_[0] = givenFunctionBits[0];
    kinds.words_[1] = givenFunctionBits[1];
    return kinds;
  }
  // Whether all are runs of functions given to GTK.
  constexpr bool givenFunctionsAlone() const noexcept {
    return ((words_[0] & ~givenFunctionBits[0]) | (words_[1] & ~givenFunctionBits[1])) == 0;
  }
  constexpr RunKinds operator|(const RunKinds& other) const noexcept {
    RunKinds kinds = *this;
    kinds.words_[0] |= other.words_[0];
    kinds.words_[1] |= other.words_[1];
    return kinds;
  }

 private:
  static_assert(runIdentifiers.size() <= 128);
  static constexpr std::uint64_t bitOf(RunKind kind) noexcept { return std::uint64_t{1} << (kind.number() % 64); }

  std::uint64_t words_[2] = {0, 0};
};

}  // namespace Lumo::Gtk::Guards

#endif

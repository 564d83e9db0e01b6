// The first rows of the guards' table: the receivers GTK has destroyed, the
// widgets containers adopt, the menus attached and the cycles refused.
#include <string>
#include <vector>

#include "GuardMakers.hpp"
#include "GuardTable.hpp"

namespace LumoGen::Guards {

void addAdoptions(std::vector<Guard>& table) {
  static constexpr Row firstRows[] = {
      // Receivers GTK has destroyed, refused before any other guard reads
      // them.
      {Form::Destroyed, "gtk_action_bar_get_center_widget"},
      {Form::Destroyed, "gtk_action_bar_set_center_widget"},
      {Form::Destroyed, "gtk_app_chooser_get_app_info"},
      {Form::Destroyed, "gtk_app_chooser_refresh"},
      {Form::Destroyed, "gtk_app_chooser_dialog_get_widget"},
      {Form::Destroyed, "gtk_application_window_set_help_overlay"},
      {Form::Destroyed, "gtk_application_window_set_show_menubar"},
      {Form::Destroyed, "gtk_assistant_next_page"},
      {Form::Destroyed, "gtk_color_selection_dialog_get_color_selection"},
      {Form::Destroyed, "gtk_dialog_run"},
      {Form::Destroyed, "gtk_expander_set_expanded"},
      {Form::Destroyed, "gtk_expander_set_label"},
      {Form::Destroyed, "gtk_expander_set_label_widget"},
      {Form::Destroyed, "gtk_file_chooser_add_choice"},
      {Form::Destroyed, "gtk_file_chooser_get_choice"},
      {Form::Destroyed, "gtk_file_chooser_remove_choice"},
      {Form::Destroyed, "gtk_file_chooser_select_filename"},
      {Form::Destroyed, "gtk_file_chooser_select_uri"},
      {Form::Destroyed, "gtk_file_chooser_set_choice"},
      {Form::Destroyed, "gtk_file_chooser_set_filename"},
      {Form::Destroyed, "gtk_file_chooser_set_local_only"},
      {Form::Destroyed, "gtk_file_chooser_set_select_multiple"},
      {Form::Destroyed, "gtk_file_chooser_set_uri"},
      {Form::Destroyed, "gtk_font_chooser_set_font"},
      {Form::Destroyed, "gtk_font_chooser_set_font_desc"},
      {Form::Destroyed, "gtk_font_chooser_set_language"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_cancel_button"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_font_selection"},
      {Form::Destroyed, "gtk_font_selection_dialog_get_ok_button"},
      {Form::Destroyed, "gtk_font_selection_get_face_list"},
      {Form::Destroyed, "gtk_font_selection_get_family_list"},
      {Form::Destroyed, "gtk_font_selection_get_preview_entry"},
      {Form::Destroyed, "gtk_font_selection_get_size_entry"},
      {Form::Destroyed, "gtk_font_selection_get_size_list"},
      {Form::Destroyed, "gtk_menu_popup"},
      {Form::Destroyed, "gtk_menu_popup_at_widget"},
      {Form::Destroyed, "gtk_menu_popup_for_device"},
      {Form::Destroyed, "gtk_menu_set_tearoff_state"},
      {Form::Destroyed, "gtk_text_view_move_mark_onscreen"},
      {Form::Destroyed, "gtk_text_view_place_cursor_onscreen"},
      {Form::DestroyedValue, "GtkApplicationWindow:show-menubar"},
      {Form::DestroyedValue, "GtkExpander:expanded"},
      {Form::DestroyedValue, "GtkExpander:label"},
      {Form::DestroyedValue, "GtkExpander:label-widget"},
      {Form::DestroyedValue, "GtkFileChooser:local-only"},
      {Form::DestroyedValue, "GtkFileChooser:select-multiple"},
      {Form::DestroyedValue, "GtkFontChooser:font"},
      {Form::DestroyedValue, "GtkFontChooser:language"},
      {Form::DestroyedValue, "GtkMenu:tearoff-state"},
      {Form::DestroyedValue, "GtkMessageDialog:secondary-text"},
      {Form::DestroyedValue, "GtkMessageDialog:use-markup"},
      {Form::DestroyedValue, "GtkModelButton:icon"},
      {Form::DestroyedValue, "GtkModelButton:iconic"},
      {Form::DestroyedValue, "GtkModelButton:text"},
      {Form::DestroyedValue, "GtkModelButton:use-markup"},
      // An accessible of a tree view GTK destroyed: GTK asks it for the view.
      {Form::DestroyedOrOrphaned, "gtk_cell_accessible_parent_activate"},
      {Form::DestroyedOrOrphaned, "gtk_cell_accessible_parent_get_child_index"},
      {Form::DestroyedOrOrphaned, "gtk_cell_accessible_parent_get_renderer_state"},
      // Containers and the widgets they adopt.
      {Form::Adopt, "gtk_container_add", "widget"},
      {Form::Adopt, "gtk_box_pack_start", "child"},
      {Form::Adopt, "gtk_box_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_box_set_center_widget", "widget", "gtk_box_get_center_widget", "GtkBox"},
      {Form::Adopt, "gtk_fixed_put", "widget"},
      {Form::Adopt, "gtk_grid_attach", "child"},
      {Form::Adopt, "gtk_grid_attach_next_to", "child"},
      {Form::Adopt, "gtk_table_attach", "child"},
      {Form::Adopt, "gtk_table_attach_defaults", "widget"},
      {Form::Adopt, "gtk_layout_put", "child_widget"},
      {Form::AdoptAgainFrom, "gtk_paned_add1", "child", "gtk_paned_get_child1", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_add2", "child", "gtk_paned_get_child2", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_pack1", "child", "gtk_paned_get_child1", "GtkPaned"},
      {Form::AdoptAgainFrom, "gtk_paned_pack2", "child", "gtk_paned_get_child2", "GtkPaned"},
      {Form::Adopt, "gtk_overlay_add_overlay", "widget"},
      {Form::Adopt, "gtk_header_bar_pack_start", "child"},
      {Form::Adopt, "gtk_header_bar_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_header_bar_set_custom_title", "title_widget", "gtk_header_bar_get_custom_title",
       "GtkHeaderBar"},
      {Form::Adopt, "gtk_action_bar_pack_start", "child"},
      {Form::Adopt, "gtk_action_bar_pack_end", "child"},
      {Form::AdoptAgainFrom, "gtk_action_bar_set_center_widget", "center_widget", "gtk_action_bar_get_center_widget",
       "GtkActionBar"},
      {Form::Adopt, "gtk_frame_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_expander_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_scrolled_window_add_with_viewport", "child"},
      {Form::Adopt, "gtk_stack_add_named", "child"},
      {Form::Adopt, "gtk_stack_add_titled", "child"},
      {Form::Adopt, "gtk_list_box_insert", "child"},
      {Form::Adopt, "gtk_list_box_prepend", "child"},
      {.make = []() -> Guard {
        return adoptAgain("gtk_list_box_set_placeholder", "placeholder",
                          call("Guards::currentPlaceholder", {pointer("self", "GtkListBox"), widget("placeholder")}));
      }},
      // The list box gives a row's header its parent when it next updates
      // its headers, not in this call.
      {.make = []() -> Guard {
        return twice({"gtk_list_box_row_set_header",
                      "adopt-later",
                      "header",
                      "refuseUnadoptableWidget",
                      {widget("self"), widget("header"),
                       call("Guards::headerOfSameList", {pointer("self", "GtkListBoxRow"), widget("header")})}});
      }},
      {Form::Adopt, "gtk_flow_box_insert", "widget"},
      {Form::Adopt, "gtk_dialog_add_action_widget", "child"},
      {Form::Adopt, "gtk_menu_shell_append", "child"},
      {Form::Adopt, "gtk_menu_shell_prepend", "child"},
      {Form::Adopt, "gtk_menu_shell_insert", "child"},
      {Form::Adopt, "gtk_toolbar_insert", "item"},
      {Form::Adopt, "gtk_assistant_append_page", "page"},
      {Form::Adopt, "gtk_assistant_prepend_page", "page"},
      {Form::Adopt, "gtk_assistant_insert_page", "page"},
      {Form::AdoptAgainFrom, "gtk_tool_button_set_label_widget", "label_widget", "gtk_tool_button_get_label_widget",
       "GtkToolButton"},
      {Form::AdoptAgainFrom, "gtk_tool_button_set_icon_widget", "icon_widget", "gtk_tool_button_get_icon_widget",
       "GtkToolButton"},
      {Form::Adopt, "gtk_tool_item_group_set_label_widget", "label_widget"},
      {Form::Adopt, "gtk_text_view_add_child_in_window", "child"},
      {Form::Adopt, "gtk_text_view_add_child_at_anchor", "child"},
      {Form::Adopt, "gtk_info_bar_add_action_widget", "child"},
      {Form::Adopt, "gtk_assistant_add_action_widget", "child"},
      {Form::Adopt, "gtk_tool_item_group_insert", "item"},
      {Form::AdoptAgainFrom, "gtk_button_set_image", "image", "gtk_button_get_image", "GtkButton"},
      {Form::AdoptAgainFrom, "gtk_image_menu_item_set_image", "image", "gtk_image_menu_item_get_image",
       "GtkImageMenuItem"},
      {Form::AdoptAgainFrom, "gtk_message_dialog_set_image", "image", "gtk_message_dialog_get_image",
       "GtkMessageDialog"},
      {Form::AdoptAgainFrom, "gtk_window_set_titlebar", "titlebar", "gtk_window_get_titlebar", "GtkWindow"},
      // A menu's own item moves to the cells it is given.
      {.make = []() -> Guard {
        return adoptAgain("gtk_menu_attach", "child", call("Guards::currentMember", {widget("self"), widget("child")}));
      }},
      // A chooser may be no widget (the native one): a cycle only through
      // one that is.
      {Form::ChooserWidget, "gtk_file_chooser_set_extra_widget", "extra_widget", "gtk_file_chooser_get_extra_widget"},
      {Form::ChooserWidget, "gtk_file_chooser_set_preview_widget", "preview_widget",
       "gtk_file_chooser_get_preview_widget"},
      // A column's widget is placed in its tree view's header: one that
      // holds the view makes a cycle.
      {.make = []() -> Guard {
        return twice(
            refusal("gtk_tree_view_column_set_widget", "adopt", "widget", "refuseUnadoptableWidget",
                    {ownerOf("self", "GtkTreeViewColumn", "gtk_tree_view_column_get_tree_view"), widget("widget"),
                     call("::gtk_tree_view_column_get_widget", {pointer("self", "GtkTreeViewColumn")})}));
      }},
      // The other order: a column whose widget holds the view goes into it
      // (a tree view's buildable appends the columns it is given).
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_append_column", "cycle", "column", "refuseColumnHoldingReceiver",
                       {widget("self"), pointer("column", "GObject")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_tree_view_insert_column", "cycle", "column", "refuseColumnHoldingReceiver",
                       {widget("self"), pointer("column", "GObject")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_buildable_add_child", "cycle", "child", "refuseColumnHoldingReceiver",
                       {widgetIfOne("self"), pointer("child", "GObject")});
      }},
      // A drag over the toolbar moves the highlighted item at every motion.
      {.make = []() -> Guard {
        return adoptAgain("gtk_toolbar_set_drop_highlight_item", "tool_item",
                          call("Guards::currentDropHighlightItem", {widget("self"), widget("tool_item")}));
      }},
      // A tooltip is no widget; the custom widget it shows now it takes again.
      {.make = []() -> Guard {
        return twice(refusal(
            "gtk_tooltip_set_custom", "adopt", "custom_widget", "refuseUnadoptableWidget",
            {none(), widget("custom_widget"), call("Guards::currentTooltipWidget", {widget("custom_widget")})}));
      }},
      // The receiver is the widget adopted here, and the argument its new parent.
      {.make = []() -> Guard {
        return refusal("gtk_widget_set_parent", "adopt", "widget", "refuseUnadoptableWidget",
                       {widget("parent"), widget("self")});
      }},
      {.make = []() -> Guard {
        return twice(refusal("gtk_widget_reparent", "adopt", "widget", "refuseMoveIntoItself",
                             {widget("self"), widget("new_parent")}));
      }},
      // Menus are attached to the widget they pop up from; the menu tool
      // button attaches its menu to an arrow button of its own.
      {Form::AttachMenu, "gtk_menu_item_set_submenu", "submenu"},
      {Form::AttachMenu, "gtk_menu_button_set_popup", "menu"},
      {Form::AttachMenu, "gtk_menu_tool_button_set_menu", "menu", "gtk_menu_tool_button_get_menu", "GtkMenuToolButton"},
      {.make = []() -> Guard {
        return refusal("gtk_menu_attach_to_widget", "adopt", "menu", "refuseUnattachableMenu",
                       {widget("attach_widget"), widget("self")});
      }},
      // Widgets a menu pops up from, and a menu or a window is attached to.
      {.make = []() -> Guard {
        return refusal("gtk_menu_popup", "cycle", "parent_menu_shell", "refuseCycle",
                       {widget("self"), widget("parent_menu_shell")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_menu_popup_for_device", "cycle", "parent_menu_shell", "refuseCycle",
                       {widget("self"), widget("parent_menu_shell")});
      }},
      {.make = []() -> Guard {
        return refusal("gtk_window_set_attached_to", "cycle", "attach_widget", "refuseCycle",
                       {widget("self"), widget("attach_widget")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkWindow:attached-to", "cycle", "-", "refuseCycle", {widget("object"), widget("value")},
                     Placement::Setting};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkMenu:attach-widget", "cycle", "-", "refuseCycle", {widget("object"), widget("value")},
                     Placement::Setting};
      }},
      // A style context's parents, of its own kind.
      {.make = []() -> Guard {
        return refusal("gtk_style_context_set_parent", "cycle", "parent", "refuseStyleContextCycle",
                       {pointer("self", "GtkStyleContext"), pointer("parent", "GtkStyleContext")});
      }},
      {.make = []() -> Guard {
        return Guard{"GtkStyleContext:parent",
                     "cycle",
                     "-",
                     "refuseStyleContextCycle",
                     {pointer("object", "GtkStyleContext"), pointer("value", "GtkStyleContext")},
                     Placement::Setting};
      }},
      // Property setters and construction values that adopt.
      {Form::AdoptValue, "GtkContainer:child"},
      // A widget's "parent" is gtk_container_add on the value: the receiver
      // is the widget adopted.
      {.make = []() -> Guard {
        return Guard{"GtkWidget:parent", "cycle", "-", "refuseUnadoptableWidget", {widget("value"), widget("object")},
                     Placement::Setting};
      }},
      {Form::AdoptValue, "GtkButton:image", "gtk_button_get_image", "GtkButton"},
      {Form::AdoptValue, "GtkExpander:label-widget"},
      {Form::AdoptValue, "GtkFrame:label-widget"},
      {Form::AdoptValue, "GtkHeaderBar:custom-title", "gtk_header_bar_get_custom_title", "GtkHeaderBar"},
      {Form::AdoptValue, "GtkImageMenuItem:image", "gtk_image_menu_item_get_image", "GtkImageMenuItem"},
      {Form::AdoptValue, "GtkMessageDialog:image", "gtk_message_dialog_get_image", "GtkMessageDialog"},
      {Form::AdoptValue, "GtkToolButton:icon-widget", "gtk_tool_button_get_icon_widget", "GtkToolButton"},
      {Form::AdoptValue, "GtkToolButton:label-widget", "gtk_tool_button_get_label_widget", "GtkToolButton"},
      {Form::AdoptValue, "GtkToolItemGroup:label-widget"},
      {.make = []() -> Guard {
        return Guard{"GtkTreeViewColumn:widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {ownerOf("object", "GtkTreeViewColumn", "gtk_tree_view_column_get_tree_view"), widget("value"),
                      call("::gtk_tree_view_column_get_widget", {pointer("object", "GtkTreeViewColumn")})},
                     Placement::Setting,
                     true};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkFileChooser:extra-widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {widgetIfOne("object"), widget("value"),
                      call("::gtk_file_chooser_get_extra_widget", {pointer("object", "GtkFileChooser")})},
                     Placement::Setting,
                     true};
      }},
      {.make = []() -> Guard {
        return Guard{"GtkFileChooser:preview-widget",
                     "adopt",
                     "-",
                     "refuseUnadoptableWidget",
                     {widgetIfOne("object"), widget("value"),
                      call("::gtk_file_chooser_get_preview_widget", {pointer("object", "GtkFileChooser")})},
                     Placement::Setting,
                     true};
      }},
      {Form::AttachMenuValue, "GtkMenuItem:submenu"},
      {Form::AttachMenuValue, "GtkMenuButton:popup"},
      {Form::AttachMenuValue, "GtkMenuToolButton:menu", "gtk_menu_tool_button_get_menu", "GtkMenuToolButton"},
  };
  for (const Row& row : firstRows) table.push_back(guardOf(row));
  // A notebook's pages and their labels.
  for (const char* insertion : {"gtk_notebook_append_page", "gtk_notebook_insert_page", "gtk_notebook_prepend_page"}) {
    const std::string withMenu = std::string(insertion) + "_menu";
    for (const std::string& identifier : {std::string(insertion), withMenu}) {
      table.push_back(lodging(identifier, "child"));
      table.push_back(lodging(identifier, "tab_label"));
    }
    // A menu label the notebook only holds, with no popup menu to put it in.
    table.push_back(adopt(withMenu, "menu_label"));
  }
  // With the page menu on, a menu label's parent is the menu item GTK made
  // for it.
  table.push_back(adoptAgain("gtk_notebook_set_menu_label", "menu_label",
                             call("Guards::currentMenuLabel", {pointer("self", "GtkNotebook"), widget("child")})));
  table.push_back(adoptAgain("gtk_notebook_set_tab_label", "tab_label",
                             call("Guards::currentTabLabel", {pointer("self", "GtkNotebook"), widget("child")})));
  // GTK indexes its two action widgets by the pack type without a check.
  for (const char* identifier : {"gtk_notebook_get_action_widget", "gtk_notebook_set_action_widget"}) {
    table.push_back(undefinedValue(identifier, "pack_type", "gtk_pack_type_get_type"));
  }
  // GTK turns its own action widget away when it is given again; the
  // notebook's destruction takes it out, alive.
  table.push_back(adopt("gtk_notebook_set_action_widget", "widget"));
}

}  // namespace LumoGen::Guards

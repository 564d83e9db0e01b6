#include "Filled.hpp"

#include <initializer_list>

namespace Census {

namespace {

constexpr const char* builderDescription =
    "<interface><object class='GtkButton' id='first'><signal name='clicked' handler='a'/></object>"
    "<object class='GtkButton' id='second'><signal name='clicked' handler='b'/>"
    "<signal name='enter' handler='c'/></object></interface>";
constexpr const char* managerDescription =
    "<ui><menubar name='menubar'><menu action='File'><menuitem action='Quit'/></menu></menubar>"
    "<toolbar name='toolbar'><toolitem action='Quit'/></toolbar></ui>";

// Two rows, or for a tree store a row with a child, then a row; `deep`
// gives the child a child of its own, so that a walk of the expanded rows
// goes down twice, and the second row a child.
void fillStore(GtkTreeModel* model, bool deep = false) {
  if (GTK_IS_LIST_STORE(model)) {
    GType types[] = {G_TYPE_STRING};
    gtk_list_store_set_column_types(GTK_LIST_STORE(model), 1, types);
    for (int i = 0; i < 2; ++i) gtk_list_store_insert_with_values(GTK_LIST_STORE(model), nullptr, -1, 0, "row", -1);
  } else if (GTK_IS_TREE_STORE(model)) {
    GtkTreeStore* store = GTK_TREE_STORE(model);
    GType types[] = {G_TYPE_STRING};
    gtk_tree_store_set_column_types(store, 1, types);
    GtkTreeIter parent, child;
    gtk_tree_store_insert_with_values(store, &parent, nullptr, -1, 0, "row", -1);
    gtk_tree_store_insert_with_values(store, &child, &parent, -1, 0, "child", -1);
    if (deep) gtk_tree_store_insert_with_values(store, nullptr, &child, -1, 0, "grandchild", -1);
    gtk_tree_store_insert_with_values(store, &parent, nullptr, -1, 0, "row", -1);
    if (deep) gtk_tree_store_insert_with_values(store, nullptr, &parent, -1, 0, "child", -1);
  }
}

GtkTreeModel* filledListStore() {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  fillStore(GTK_TREE_MODEL(store));
  return GTK_TREE_MODEL(store);
}

}  // namespace

Content fill(GObject* receiver, GClosureMarshal accelerator) {
  Content content;
  if (GTK_IS_BUILDER(receiver)) {
    gtk_builder_add_from_string(GTK_BUILDER(receiver), builderDescription, -1, nullptr);
  } else if (GTK_IS_UI_MANAGER(receiver)) {
    GtkActionGroup* group = gtk_action_group_new("actions");
    const GtkActionEntry entries[] = {{"File", nullptr, "File", nullptr, nullptr, nullptr},
                                      {"Quit", nullptr, "Quit", nullptr, nullptr, nullptr}};
    gtk_action_group_add_actions(group, entries, 2, nullptr);
    gtk_ui_manager_insert_action_group(GTK_UI_MANAGER(receiver), group, 0);
    content.mergeId = gtk_ui_manager_add_ui_from_string(GTK_UI_MANAGER(receiver), managerDescription, -1, nullptr);
    content.path = "/menubar";
  } else if (GTK_IS_ACTION_GROUP(receiver)) {
    for (const char* name : {"first", "second"}) {
      gtk_action_group_add_action(GTK_ACTION_GROUP(receiver), gtk_action_new(name, name, nullptr, nullptr));
    }
  } else if (GTK_IS_TREE_MODEL(receiver)) {
    fillStore(GTK_TREE_MODEL(receiver));
  } else if (GTK_IS_TEXT_TAG_TABLE(receiver)) {
    for (const char* name : {"first", "second"}) gtk_text_tag_table_add(GTK_TEXT_TAG_TABLE(receiver), gtk_text_tag_new(name));
  } else if (GTK_IS_TEXT_BUFFER(receiver)) {
    gtk_text_buffer_set_text(GTK_TEXT_BUFFER(receiver), "first\nsecond", -1);
  } else if (GTK_IS_PRINT_SETTINGS(receiver)) {
    gtk_print_settings_set(GTK_PRINT_SETTINGS(receiver), "first", "1");
    gtk_print_settings_set(GTK_PRINT_SETTINGS(receiver), "second", "2");
  } else if (GTK_IS_ACCEL_GROUP(receiver)) {
    for (guint key : {GDK_KEY_a, GDK_KEY_b}) {
      GClosure* closure = g_closure_new_simple(sizeof(GClosure), nullptr);
      g_closure_set_marshal(closure, accelerator);
      gtk_accel_group_connect(GTK_ACCEL_GROUP(receiver), key, GDK_CONTROL_MASK, GtkAccelFlags(0), closure);
    }
  } else if (GTK_IS_CELL_AREA_BOX(receiver)) {
    for (int i = 0; i < 2; ++i) {
      gtk_cell_area_box_pack_start(GTK_CELL_AREA_BOX(receiver), gtk_cell_renderer_text_new(), TRUE, TRUE, TRUE);
    }
  } else if (GTK_IS_TREE_VIEW(receiver)) {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    fillStore(GTK_TREE_MODEL(store), true);
    gtk_tree_view_set_model(GTK_TREE_VIEW(receiver), GTK_TREE_MODEL(store));
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(receiver), -1, "text", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    // The first row expanded with all below it, the second not: a view
    // that expands or collapses them has rows to walk either way.
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_expand_row(GTK_TREE_VIEW(receiver), first, TRUE);
    gtk_tree_path_free(first);
  } else if (GTK_IS_ICON_VIEW(receiver)) {
    gtk_icon_view_set_model(GTK_ICON_VIEW(receiver), filledListStore());
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(receiver), 0);
    gtk_icon_view_set_selection_mode(GTK_ICON_VIEW(receiver), GTK_SELECTION_MULTIPLE);
    gtk_icon_view_select_all(GTK_ICON_VIEW(receiver));
  } else if (GTK_IS_CONTAINER(receiver) && !GTK_IS_WINDOW(receiver)) {
    for (int i = 0; i < 2 && gtk_container_child_type(GTK_CONTAINER(receiver)) != G_TYPE_NONE; ++i) {
      gtk_container_add(GTK_CONTAINER(receiver), gtk_label_new("child"));
    }
    if (GTK_IS_LIST_BOX(receiver)) {
      gtk_list_box_set_selection_mode(GTK_LIST_BOX(receiver), GTK_SELECTION_MULTIPLE);
      gtk_list_box_select_all(GTK_LIST_BOX(receiver));
    } else if (GTK_IS_FLOW_BOX(receiver)) {
      gtk_flow_box_set_selection_mode(GTK_FLOW_BOX(receiver), GTK_SELECTION_MULTIPLE);
      gtk_flow_box_select_all(GTK_FLOW_BOX(receiver));
    }
  }
  return content;
}

GtkTreeModel* shownModel(GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  if (GTK_IS_ICON_VIEW(receiver)) return gtk_icon_view_get_model(GTK_ICON_VIEW(receiver));
  return nullptr;
}

bool sharedSignals(GType type) {
  return type == G_TYPE_OBJECT || type == G_TYPE_INITIALLY_UNOWNED || type == GTK_TYPE_WIDGET ||
         type == GTK_TYPE_CONTAINER || type == GTK_TYPE_BIN || type == GTK_TYPE_WINDOW;
}

namespace {

void connectSignalsOf(GObject* object, GType type, GClosureMarshal marshal) {
  guint count = 0;
  guint* ids = g_signal_list_ids(type, &count);
  for (guint i = 0; i < count; ++i) {
    GClosure* closure = g_closure_new_simple(sizeof(GClosure), const_cast<char*>(g_signal_name(ids[i])));
    g_closure_set_marshal(closure, marshal);
    // After GTK's own handler: what a handler before it must leave alone
    // GTK documents.
    g_signal_connect_closure_by_id(object, ids[i], 0, closure, TRUE);
  }
  g_free(ids);
}

}  // namespace

void connectToOwnSignals(GObject* object, GClosureMarshal marshal) {
  for (GType type = G_OBJECT_TYPE(object); type != 0; type = g_type_parent(type)) {
    if (!sharedSignals(type)) connectSignalsOf(object, type, marshal);
  }
  guint count = 0;
  GType* interfaces = g_type_interfaces(G_OBJECT_TYPE(object), &count);
  for (guint i = 0; i < count; ++i) connectSignalsOf(object, interfaces[i], marshal);
  g_free(interfaces);
}

}  // namespace Census

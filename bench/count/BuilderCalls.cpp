// The rows of plain-calls that count a builder's handlers (BuilderCalls.hpp).
#include "BuilderCalls.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "FormWindow.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

void heard() {}

// A description of a tree store with one folder holding a message, a view
// of it, and a list store, with `handlers` handlers of the view's
// "row-expanded" (or of the list's "row-deleted").
std::string described(bool expansion, long handlers) {
  std::string signals;
  for (long i = 0; i < handlers; ++i) {
    signals += std::string("<signal name=\"") + (expansion ? "row-expanded" : "row-deleted") +
               "\" handler=\"heard\"/>";
  }
  return std::string(R"(<interface>
  <object class="GtkTreeStore" id="store"><columns><column type="gchararray"/></columns></object>
  <object class="GtkListStore" id="list"><columns><column type="gchararray"/></columns>)") +
         (expansion ? "" : signals) + R"(</object>
  <object class="GtkTreeView" id="view"><property name="model">store</property>)" +
         (expansion ? signals : "") + "</object>\n</interface>";
}

void builderHandlers(bool c, bool expansion, long handlers, long calls) {
  const std::string description = described(expansion, handlers);
  GtkBuilder* builder = gtk_builder_new_from_string(description.c_str(), -1);
  gtk_builder_add_callback_symbol(builder, "heard", G_CALLBACK(heard));
  if (c) {
    gtk_builder_connect_signals(builder, nullptr);
  } else {
    Gtk::builderConnectSignals(Lumo::Base::refObject<Gtk::Builder>(builder), nullptr);
  }
  GtkTreeStore* store = GTK_TREE_STORE(gtk_builder_get_object(builder, "store"));
  GtkListStore* list = GTK_LIST_STORE(gtk_builder_get_object(builder, "list"));
  GtkTreeView* view = GTK_TREE_VIEW(gtk_builder_get_object(builder, "view"));
  GtkTreeIter folder, message;
  gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, 0, "folder", -1);
  gtk_tree_store_insert_with_values(store, &message, &folder, -1, 0, "message", -1);
  gtk_tree_view_append_column(view, gtk_tree_view_column_new());
  GtkTreePath* first = gtk_tree_path_new_first();
  for (long i = 0; i < calls; ++i) {
    if (expansion) {
      gtk_tree_view_expand_row(view, first, FALSE);
      gtk_tree_view_collapse_row(view, first);
    } else {
      GtkTreeIter row;
      gtk_list_store_insert_with_values(list, &row, -1, 0, "row", -1);
      gtk_list_store_remove(list, &row);
    }
  }
  gtk_tree_path_free(first);
  g_object_unref(builder);
}

// The window read by a builder of C's or the binding's, destroyed, and the
// builder let go: the binding's meets each widget the builder holds.
void builtWindows(bool c, long calls) {
  for (long i = -1; i < calls; ++i) {
    if (c) {
      GtkBuilder* builder = gtk_builder_new_from_string(formWindow, -1);
      gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(builder, "window")));
      g_object_unref(builder);
    } else {
      const Gtk::Builder builder = Gtk::builderNewFromString(formWindow, -1);
      gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(Lumo::Base::unsafeManagedPtrCastPtr(builder), "window")));
    }
  }
}

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

}  // namespace

bool runBuilderRow(std::string_view row, bool c, long calls) {
  if (const long handlers = sizeAfter(row, "builder-expansion-"); handlers > 0) {
    builderHandlers(c, true, handlers, calls);
  } else if (const long handlers = sizeAfter(row, "builder-deletion-"); handlers > 0) {
    builderHandlers(c, false, handlers, calls);
  } else if (row == "builder-window") {
    builtWindows(c, calls);
  } else {
    return false;
  }
  return true;
}

// The orderings of a store's "row-inserted" handler and GTK's listeners of
// the store, shared by the census that asks GTK which changes from such a
// handler break a listener that has yet to hear and by the fault test that
// holds the library's refusals to it: the listeners, how the new row goes
// in, and the changes, each at every place of the store's rows.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace LumoTest::ListenerOrders {

// GTK's listener of the store, in a window that shows it, or in none.
enum class Listener { TreeView, IconView, Filter, Sort, ComboBox, Completion, SortedSort };

inline const char* nameOf(Listener listener) {
  static const char* const names[] = {"a tree view",
                                      "an icon view",
                                      "a filter shown in a tree view",
                                      "a sort model shown in a tree view",
                                      "a combo box",
                                      "an entry's completion",
                                      "a sort model sorted by its column shown in a tree view"};
  return names[static_cast<int>(listener)];
}

// How the new row goes into the store's rows (a tree store's top level).
enum class NewRow { Appended, Prepended, InsertedAt1 };

inline const char* nameOf(NewRow row) {
  static const char* const names[] = {"appended", "prepended", "inserted at 1"};
  return names[static_cast<int>(row)];
}

// The index the new row takes among `rows`.
inline int indexOf(NewRow row, int rows) {
  return row == NewRow::Appended ? rows : row == NewRow::Prepended ? 0 : (rows < 1 ? rows : 1);
}

// A change of the store the handler makes: a row put in at `index` of the
// store's rows as the handler sees them (the new row among them; past the
// last is after it), the row at `index` removed (through an iterator of the
// handler's own), the new row removed through the iterator the handler was
// told, or the whole store's.
enum class Kind { InsertAt, RemoveAt, Clear, Swap, Sort, Set, RemoveTold };

struct Change {
  Kind kind;
  int index = 0;
};

inline std::string nameOf(const Change& change) {
  switch (change.kind) {
    case Kind::InsertAt: return "a row inserted at " + std::to_string(change.index);
    case Kind::RemoveAt: return "the row at " + std::to_string(change.index) + " removed";
    case Kind::Clear: return "the store cleared";
    case Kind::Swap: return "the first and last rows swapped";
    case Kind::Sort: return "the store sorted";
    case Kind::Set: return "the new row's value set";
    case Kind::RemoveTold: return "the new row removed through the told iterator";
  }
  return "";
}

// Every change of a store of `rows` rows and the new one, at every index.
inline std::vector<Change> everyChange(int rows) {
  std::vector<Change> changes;
  for (int i = 0; i <= rows + 1; ++i) changes.push_back({Kind::InsertAt, i});
  for (int i = 0; i <= rows; ++i) changes.push_back({Kind::RemoveAt, i});
  for (const Kind kind : {Kind::Clear, Kind::Swap, Kind::Sort, Kind::Set, Kind::RemoveTold}) changes.push_back({kind});
  return changes;
}

inline void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// The window laid out and drawn now, whatever the frame clock would do: the
// views read the rows they hold as they lay them out and draw them, and a
// frame left to the clock comes or not as the X server answers.
inline void drawNow(GtkWidget* window) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(window, &allocation);
  gtk_widget_size_allocate(window, &allocation);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(window),
                                                        gtk_widget_get_allocated_height(window));
  cairo_t* context = cairo_create(surface);
  gtk_widget_draw(window, context);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

inline void walk(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok; ok = gtk_tree_model_iter_next(model, &child)) {
    walk(model, &child);
  }
}

// `entry` completing from the first column of `model`, a key of any length
// matching: the completion, which the entry holds.
inline GtkEntryCompletion* completeFrom(GtkWidget* entry, GtkTreeModel* model) {
  GtkEntryCompletion* completion = gtk_entry_completion_new();
  gtk_entry_completion_set_model(completion, model);
  gtk_entry_completion_set_text_column(completion, 0);
  gtk_entry_completion_set_minimum_key_length(completion, 0);
  gtk_entry_set_completion(GTK_ENTRY(entry), completion);
  g_object_unref(completion);
  return completion;
}

// The listener made for `store` and shown in a window (the window given
// back), or put in none (`inWindow` false: the widget given back, sunk);
// `walked` is the model between the listener and the view, if any.
inline GtkWidget* listening(Listener listener, GtkTreeModel* store, GtkTreeModel*& walked, bool inWindow = true) {
  GtkWidget* widget = nullptr;
  walked = nullptr;
  switch (listener) {
    case Listener::TreeView:
    case Listener::Filter:
    case Listener::Sort:
    case Listener::SortedSort: {
      const bool sort = listener == Listener::Sort || listener == Listener::SortedSort;
      walked = listener == Listener::Filter ? gtk_tree_model_filter_new(store, nullptr)
               : sort                       ? gtk_tree_model_sort_new_with_model(store)
                                            : store;
      if (listener == Listener::SortedSort) {
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
      }
      widget = gtk_tree_view_new_with_model(walked);
      if (walked != store) g_object_unref(walked);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      break;
    }
    case Listener::IconView:
      widget = gtk_icon_view_new_with_model(store);
      gtk_icon_view_set_text_column(GTK_ICON_VIEW(widget), 0);
      break;
    case Listener::ComboBox: {
      widget = gtk_combo_box_new_with_model(store);
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(widget), text, TRUE);
      gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(widget), text, "text", 0);
      gtk_combo_box_set_active(GTK_COMBO_BOX(widget), 1);
      break;
    }
    case Listener::Completion: {
      widget = gtk_entry_new();
      gtk_entry_completion_complete(completeFrom(widget, store));
      break;
    }
  }
  if (GTK_IS_TREE_VIEW(widget)) gtk_tree_view_expand_all(GTK_TREE_VIEW(widget));
  if (walked != nullptr) walk(walked, nullptr);
  if (!inWindow) {
    g_object_ref_sink(widget);
    turn();
    return widget;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), widget);
  gtk_widget_show_all(window);
  turn();
  drawNow(window);
  return window;
}

// The listener's end: its window destroyed, or the widget in none released.
inline void release(GtkWidget* made, bool inWindow = true) {
  if (inWindow) gtk_widget_destroy(made);
  else g_object_unref(made);
  turn();
}

}  // namespace LumoTest::ListenerOrders

// The rows of plain-calls that count a tree view's expansion signals as the
// program grows (ExpansionCalls.hpp). Each fixture is made in C; the calls
// are made in C's form or the binding's.
#include "ExpansionCalls.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

gboolean leaveGiven(GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer) { return FALSE; }
void told(GtkTreeView*, GtkTreeIter*, GtkTreePath*, gpointer) {}

// A tree store of `folders` folders, each with one message, and a view of
// it made in C.
GtkWidget* folderView(long folders, GtkTreeStore** made) {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  for (long i = 0; i < folders; ++i) {
    GtkTreeIter folder, message;
    gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, 0, "folder", -1);
    gtk_tree_store_insert_with_values(store, &message, &folder, -1, 0, "message", -1);
  }
  *made = store;
  return GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
}

void connectExpanded(bool c, long others, long calls) {
  GtkTreeStore* store = nullptr;
  GtkWidget* view = folderView(1, &store);
  for (long i = 0; i < others; ++i) g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveGiven), nullptr);
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  for (long i = 0; i < calls; ++i) {
    const gulong id = c ? g_signal_connect(view, "row-expanded", G_CALLBACK(told), nullptr)
                        : Gtk::onTreeViewRowExpanded(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
    g_signal_handler_disconnect(view, id);
  }
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

void heardExpansion(bool c, long expanded, long calls) {
  GtkTreeStore* store = nullptr;
  GtkWidget* view = folderView(expanded + 1, &store);
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  if (c) {
    g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveGiven), nullptr);
    g_signal_connect(view, "row-expanded", G_CALLBACK(told), nullptr);
    g_signal_connect(view, "test-collapse-row", G_CALLBACK(leaveGiven), nullptr);
    g_signal_connect(view, "row-collapsed", G_CALLBACK(told), nullptr);
  } else {
    Gtk::onTreeViewTestExpandRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
    Gtk::onTreeViewRowExpanded(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
    Gtk::onTreeViewTestCollapseRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
    Gtk::onTreeViewRowCollapsed(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {});
  }
  for (long i = 1; i <= expanded; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(i), -1);
    gtk_tree_view_expand_row(GTK_TREE_VIEW(view), path, FALSE);
    gtk_tree_path_free(path);
  }
  GtkTreePath* first = gtk_tree_path_new_first();
  const Gtk::TreePath firstPath = Gtk::treePathNewFirst();
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_tree_view_expand_row(GTK_TREE_VIEW(view), first, FALSE);
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), first);
    } else {
      Gtk::treeViewExpandRow(wrapped, firstPath, false);
      Gtk::treeViewCollapseRow(wrapped, firstPath);
    }
  }
  gtk_tree_path_free(first);
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

// How a call of folderIcons opens all below the last folder, and the
// store it shows.
struct Opening {
  bool sorted = false;   // the store sorted by its name column
  bool ordered = false;  // the user's order ("*" at the folder), not the program's call
  // The models the store is shown through, from the one over the store up:
  // a sort model sorting by the name column, a filter showing the rows its
  // visible column (the third, true in each) shows, a filter given no rule
  // (showing every row), or one whose visible function shows every row.
  // The handler writes the store's row its row is of.
  enum class Through { SortModel, Filter, PlainFilter, FunctionFilter };
  std::vector<Through> through;
  // The handler writes the row's name (the column the store and the sort
  // model sort by), not its icon: a sorted row told moves among its
  // siblings at each write.
  bool named = false;
  // The middle row told (the folder's own told first) written as many times
  // again in the opening's handler.
  long rewrites = 0;
};

// The model `through` shows `below` by, made in C and given its rule in the
// form of the calls (`c`, or the binding's).
GtkTreeModel* modelOver(GtkTreeModel* below, Opening::Through through, bool c) {
  if (through == Opening::Through::SortModel) {
    GtkTreeModel* sort = gtk_tree_model_sort_new_with_model(below);
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(sort), 0, GTK_SORT_ASCENDING);
    return sort;
  }
  GtkTreeModel* filter = gtk_tree_model_filter_new(below, nullptr);
  const auto wrapped = Lumo::Base::refObject<Gtk::TreeModelFilter>(GTK_TREE_MODEL_FILTER(filter));
  if (through == Opening::Through::Filter) {
    if (c) gtk_tree_model_filter_set_visible_column(GTK_TREE_MODEL_FILTER(filter), 2);
    else Gtk::treeModelFilterSetVisibleColumn(wrapped, 2);
  } else if (through == Opening::Through::FunctionFilter) {
    if (c) {
      gtk_tree_model_filter_set_visible_func(
          GTK_TREE_MODEL_FILTER(filter), [](GtkTreeModel*, GtkTreeIter*, gpointer) -> gboolean { return TRUE; },
          nullptr, nullptr);
    } else {
      Gtk::treeModelFilterSetVisibleFunc(wrapped, [](const Gtk::TreeModel&, const Gtk::TreeIter&) { return true; });
    }
  }
  return filter;
}

// `row` of `model` as the store under its chain holds it, in C.
GtkTreeIter storeRowInC(GtkTreeModel* model, GtkTreeIter row) {
  for (;;) {
    GtkTreeIter child;
    if (GTK_IS_TREE_MODEL_SORT(model)) {
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(model), &child, &row);
      model = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
    } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
      gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(model), &child, &row);
      model = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
    } else {
      return row;
    }
    row = child;
  }
}

// The conversions of a row down `chain` (from the top) through the
// binding, each model's wrapper made once.
using Conversion = std::function<Gtk::TreeIter(const Gtk::TreeIter&)>;
std::vector<Conversion> conversionsOf(const std::vector<GtkTreeModel*>& chain) {
  std::vector<Conversion> conversions;
  for (GtkTreeModel* model : chain) {
    if (GTK_IS_TREE_MODEL_SORT(model)) {
      const auto sort = Lumo::Base::refObject<Gtk::TreeModelSort>(GTK_TREE_MODEL_SORT(model));
      conversions.emplace_back([sort](const Gtk::TreeIter& row) { return Gtk::treeModelSortConvertIterToChildIter(sort, row); });
    } else {
      const auto filter = Lumo::Base::refObject<Gtk::TreeModelFilter>(GTK_TREE_MODEL_FILTER(model));
      conversions.emplace_back(
          [filter](const Gtk::TreeIter& row) { return Gtk::treeModelFilterConvertIterToChildIter(filter, row); });
    }
  }
  return conversions;
}

// The view shown in a window that has the focus, the cursor at `row`: the
// view takes the user's order only then.
GtkWidget* focusedAt(GtkWidget* view, GtkTreePath* row) {
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "text", gtk_cell_renderer_text_new(), "text",
                                              0, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), row, nullptr, FALSE);
  gtk_widget_grab_focus(view);
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  focus->focus_change.in = TRUE;
  focus->focus_change.send_event = TRUE;
  gtk_widget_send_focus_change(window, focus);
  gdk_event_free(focus);
  return window;
}

// A tree store of `expanded` folders the view shows expanded, each with one
// message, then a folder of `inner` folders, each with one message, with an
// icon column; the handler of "row-expanded" writes the icon of the row
// told, as a folder shown open. A call opens all below the last folder and
// collapses it again.
void folderIcons(bool c, long expanded, long inner, long calls, Opening opening = {}) {
  GtkTreeStore* store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_BOOLEAN);
  for (long i = 0; i <= expanded; ++i) {
    GtkTreeIter folder, message;
    gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, 0, "folder", 2, TRUE, -1);
    if (i == expanded) {
      for (long j = 0; j < inner; ++j) {
        GtkTreeIter sub;
        gtk_tree_store_insert_with_values(store, &sub, &folder, -1, 0, "folder", 2, TRUE, -1);
        gtk_tree_store_insert_with_values(store, &message, &sub, -1, 0, "message", 2, TRUE, -1);
      }
    } else {
      gtk_tree_store_insert_with_values(store, &message, &folder, -1, 0, "message", 2, TRUE, -1);
    }
  }
  if (opening.sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), 0, GTK_SORT_ASCENDING);
  GtkTreeModel* shown = GTK_TREE_MODEL(g_object_ref(store));
  // The models above the store, from the top: each holds the one below.
  std::vector<GtkTreeModel*> chain;
  for (const Opening::Through through : opening.through) {
    GtkTreeModel* over = modelOver(shown, through, c);
    g_object_unref(shown);
    shown = over;
    chain.insert(chain.begin(), over);
  }
  GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(shown)));
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  const Gtk::TreeStore wrappedStore = Lumo::Base::refObject<Gtk::TreeStore>(store);
  const int written = opening.named ? 0 : 1;
  const Lumo::Base::GValue open = Lumo::Base::toGValue(std::string(opening.named ? "open" : "folder-open"));
  // The writes of the row told: once, but for the middle one of the
  // folder's rows, written again `rewrites` times.
  struct Shown {
    GtkTreeStore* store;
    GtkTreeModel* model;
    int written;
    const char* value;
    long middle;
    long rewrites;
    long told = 0;
    long writes() { return ++told == middle ? 1 + rewrites : 1; }
  } shownStore{store, shown, written, opening.named ? "open" : "folder-open", inner / 2 + 1, opening.rewrites};
  if (c) {
    g_signal_connect(view, "row-expanded", G_CALLBACK(+[](GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer data) {
                       auto* shown = static_cast<Shown*>(data);
                       GtkTreeIter stored = storeRowInC(shown->model, *row);
                       for (long i = shown->writes(); i > 0; --i) {
                         gtk_tree_store_set(shown->store, &stored, shown->written, shown->value, -1);
                       }
                     }),
                     &shownStore);
  } else if (!chain.empty()) {
    Gtk::onTreeViewRowExpanded(wrapped, [&, conversions = conversionsOf(chain)](const Gtk::TreeIter& row,
                                                                                const Gtk::TreePath&) {
      Gtk::TreeIter stored = row;
      for (const Conversion& down : conversions) stored = down(stored);
      for (long i = shownStore.writes(); i > 0; --i) Gtk::treeStoreSetValue(wrappedStore, stored, written, open);
    });
  } else {
    Gtk::onTreeViewRowExpanded(wrapped, [&](const Gtk::TreeIter& row, const Gtk::TreePath&) {
      for (long i = shownStore.writes(); i > 0; --i) Gtk::treeStoreSetValue(wrappedStore, row, written, open);
    });
  }
  for (long i = 0; i < expanded; ++i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(i), -1);
    gtk_tree_view_expand_row(GTK_TREE_VIEW(view), path, FALSE);
    gtk_tree_path_free(path);
  }
  GtkTreePath* last = gtk_tree_path_new_from_indices(static_cast<int>(expanded), -1);
  const Gtk::TreePath lastPath = Gtk::treePathNewFromIndices({static_cast<int>(expanded)});
  GtkWidget* window = opening.ordered ? focusedAt(view, last) : nullptr;
  for (long i = 0; i < calls; ++i) {
    if (opening.ordered) {
      // The user's order is GTK's own run: given alike in both forms.
      gboolean handled = FALSE;
      g_signal_emit_by_name(view, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
      if (!handled) std::abort();
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), last);
    } else if (c) {
      gtk_tree_view_expand_row(GTK_TREE_VIEW(view), last, TRUE);
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), last);
    } else {
      Gtk::treeViewExpandRow(wrapped, lastPath, true);
      Gtk::treeViewCollapseRow(wrapped, lastPath);
    }
  }
  gtk_tree_path_free(last);
  gtk_widget_destroy(window != nullptr ? window : view);
  g_object_unref(view);
  g_object_unref(shown);
  g_object_unref(store);
}

// A tree store of one row at each of `depth` + 1 levels; a handler of the
// view's "row-expanded" expands the row below the one told (through the
// binding, or in C), down to the row at `depth`, whose handler writes its
// cell `calls` times: each write is judged inside `depth` expansions under
// way.
void nestedWrite(bool c, long depth, long calls) {
  GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
  GtkTreeIter parent;
  gtk_tree_store_insert_with_values(store, &parent, nullptr, -1, 0, "row", -1);
  for (long i = 0; i < depth; ++i) {
    GtkTreeIter child;
    gtk_tree_store_insert_with_values(store, &child, &parent, -1, 0, "row", -1);
    parent = child;
  }
  GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  const Gtk::TreeStore wrappedStore = Lumo::Base::refObject<Gtk::TreeStore>(store);
  const Lumo::Base::GValue written = Lumo::Base::toGValue(std::string("written"));
  struct Nesting {
    GtkTreeStore* store;
    long depth;
    long calls;
  } nesting{store, depth, calls};
  if (c) {
    g_signal_connect(view, "row-expanded", G_CALLBACK(+[](GtkTreeView* tree, GtkTreeIter* row, GtkTreePath* path,
                                                            gpointer data) {
                       const auto* given = static_cast<const Nesting*>(data);
                       if (gtk_tree_path_get_depth(path) < given->depth) {
                         GtkTreePath* below = gtk_tree_path_copy(path);
                         gtk_tree_path_down(below);
                         gtk_tree_view_expand_row(tree, below, FALSE);
                         gtk_tree_path_free(below);
                         return;
                       }
                       for (long i = 0; i < given->calls; ++i) gtk_tree_store_set(given->store, row, 0, "written", -1);
                     }),
                     &nesting);
  } else {
    Gtk::onTreeViewRowExpanded(wrapped, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      if (Gtk::treePathGetDepth(path) < depth) {
        const Gtk::TreePath below = Gtk::treePathCopy(path);
        Gtk::treePathDown(below);
        Gtk::treeViewExpandRow(wrapped, below, false);
        return;
      }
      for (long i = 0; i < calls; ++i) Gtk::treeStoreSetValue(wrappedStore, row, 0, written);
    });
  }
  GtkTreePath* top = gtk_tree_path_new_first();
  if (c) gtk_tree_view_expand_row(GTK_TREE_VIEW(view), top, FALSE);
  else Gtk::treeViewExpandRow(wrapped, Gtk::treePathNewFirst(), false);
  gtk_tree_path_free(top);
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

// The view's signal a row of handlersCalled connects its handlers to.
enum class Heard { TestExpand, Expanded, TestCollapse, Collapsed, Activated };

// A view of one folder with one message, `handlers` handlers of its
// "row-expanded" (or of another of its expansion signals, or of its
// "row-activated") connected, each doing nothing (through the binding, or
// in C). A call expands the folder and collapses it again through C, as
// the view does for the user (or activates the folder's row).
void handlersCalled(bool c, Heard heard, long handlers, long calls) {
  GtkTreeStore* store = nullptr;
  GtkWidget* view = folderView(1, &store);
  const Gtk::TreeView wrapped = Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
  const bool expansion = heard != Heard::Activated;
  for (long i = 0; i < handlers; ++i) {
    if (c) {
      switch (heard) {
        case Heard::TestExpand: g_signal_connect(view, "test-expand-row", G_CALLBACK(leaveGiven), nullptr); break;
        case Heard::Expanded: g_signal_connect(view, "row-expanded", G_CALLBACK(told), nullptr); break;
        case Heard::TestCollapse: g_signal_connect(view, "test-collapse-row", G_CALLBACK(leaveGiven), nullptr); break;
        case Heard::Collapsed: g_signal_connect(view, "row-collapsed", G_CALLBACK(told), nullptr); break;
        case Heard::Activated:
          g_signal_connect(view, "row-activated",
                           G_CALLBACK(+[](GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {}), nullptr);
          break;
      }
      continue;
    }
    switch (heard) {
      case Heard::TestExpand:
        Gtk::onTreeViewTestExpandRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
        break;
      case Heard::Expanded: Gtk::onTreeViewRowExpanded(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {}); break;
      case Heard::TestCollapse:
        Gtk::onTreeViewTestCollapseRow(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) { return false; });
        break;
      case Heard::Collapsed: Gtk::onTreeViewRowCollapsed(wrapped, [](const Gtk::TreeIter&, const Gtk::TreePath&) {}); break;
      case Heard::Activated:
        Gtk::onTreeViewRowActivated(wrapped,
                                    [](const Gtk::TreePath&, const std::optional<Gtk::TreeViewColumn>&) {});
        break;
    }
  }
  GtkTreeViewColumn* column = gtk_tree_view_column_new();
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
  GtkTreePath* first = gtk_tree_path_new_first();
  for (long i = 0; i < calls; ++i) {
    if (expansion) {
      gtk_tree_view_expand_row(GTK_TREE_VIEW(view), first, FALSE);
      gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), first);
    } else {
      gtk_tree_view_row_activated(GTK_TREE_VIEW(view), first, column);
    }
  }
  gtk_tree_path_free(first);
  gtk_widget_destroy(view);
  g_object_unref(view);
  g_object_unref(store);
}

// A list store of one row, `handlers` handlers of its "row-changed"
// connected, each doing nothing (through the binding, or in C; `model`:
// taking the model too, as a program's handler mostly does). A call writes
// the row's text through C, as a C part of the program does.
void storeHandlersCalled(bool c, long handlers, long calls, bool model = false) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkTreeIter row;
  gtk_list_store_insert_with_values(store, &row, -1, 0, "line", -1);
  const Gtk::ListStore wrapped = Lumo::Base::refObject<Gtk::ListStore>(store);
  for (long i = 0; i < handlers; ++i) {
    if (c) {
      g_signal_connect(store, "row-changed",
                       G_CALLBACK(+[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) {}), nullptr);
    } else if (model) {
      Gtk::onTreeModelRowChanged(wrapped, [](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) {});
    } else {
      Gtk::onTreeModelRowChanged(wrapped, [](const Gtk::TreePath&, const Gtk::TreeIter&) {});
    }
  }
  for (long i = 0; i < calls; ++i) gtk_list_store_set(store, &row, 0, "line", -1);
  g_object_unref(store);
}

// A notebook of two shown pages, `handlers` handlers of its "switch-page"
// connected, each doing nothing (through the binding, or in C). A call
// switches to the other page through C, as a click on its tab does: each
// handler of the binding puts the notebook's run on the stack for its run.
void switchHandlersCalled(bool c, long handlers, long calls) {
  GtkWidget* notebook = GTK_WIDGET(g_object_ref_sink(gtk_notebook_new()));
  for (int i = 0; i < 2; ++i) {
    GtkWidget* page = gtk_label_new("page");
    gtk_widget_show(page);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, nullptr);
  }
  const Gtk::Notebook wrapped = Lumo::Base::refObject<Gtk::Notebook>(GTK_NOTEBOOK(notebook));
  for (long i = 0; i < handlers; ++i) {
    if (c) {
      g_signal_connect(notebook, "switch-page", G_CALLBACK(+[](GtkNotebook*, GtkWidget*, guint, gpointer) {}),
                       nullptr);
    } else {
      Gtk::onNotebookSwitchPage(wrapped, [](const Gtk::Widget&, std::uint32_t) {});
    }
  }
  for (long i = 0; i < calls; ++i) gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), static_cast<int>(1 - i % 2));
  gtk_widget_destroy(notebook);
  g_object_unref(notebook);
}

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

// A row of a folder of N folders: the words of its opening before
// "folder-of-folders-N", in any order, and N.
std::optional<std::pair<long, Opening>> folderOfFolders(std::string_view row) {
  using Word = std::pair<std::string_view, void (*)(Opening&)>;
  static constexpr Word words[] = {
      {"named-", [](Opening& o) { o.named = true; }},
      {"sorted-", [](Opening& o) { o.sorted = true; }},
      {"ordered-", [](Opening& o) { o.ordered = true; }},
      {"sort-model-", [](Opening& o) { o.through.push_back(Opening::Through::SortModel); }},
      {"filter-", [](Opening& o) { o.through.push_back(Opening::Through::Filter); }},
      {"plain-filter-", [](Opening& o) { o.through.push_back(Opening::Through::PlainFilter); }},
      {"function-filter-", [](Opening& o) { o.through.push_back(Opening::Through::FunctionFilter); }},
  };
  Opening opening;
  for (;;) {
    if (const long folders = sizeAfter(row, "folder-of-folders-"); folders > 0) return {{folders, opening}};
    const auto word = std::find_if(std::begin(words), std::end(words),
                                   [row](const Word& w) { return row.starts_with(w.first); });
    if (word == std::end(words)) return std::nullopt;
    word->second(opening);
    row.remove_prefix(word->first.size());
  }
}

}  // namespace

bool runExpansionRow(std::string_view row, bool c, long calls) {
  if (const long others = sizeAfter(row, "connect-expanded-"); others > 0) {
    connectExpanded(c, others, calls);
  } else if (const long expanded = sizeAfter(row, "heard-expansion-"); expanded > 0) {
    heardExpansion(c, expanded, calls);
  } else if (const long beside = sizeAfter(row, "folder-icons-"); beside > 0) {
    folderIcons(c, beside, 10, calls);
  } else if (row.starts_with("write-in-")) {
    // One opening, its middle row's write made `calls` times again.
    auto folders = folderOfFolders(row.substr(std::string_view("write-in-").size()));
    if (!folders) return false;
    folders->second.rewrites = calls;
    folderIcons(c, 0, folders->first, 1, folders->second);
  } else if (const auto folders = folderOfFolders(row)) {
    folderIcons(c, 0, folders->first, calls, folders->second);
  } else if (const long depth = sizeAfter(row, "nested-write-"); depth > 0) {
    nestedWrite(c, depth, calls);
  } else if (const long expanded = sizeAfter(row, "expansion-handlers-"); expanded > 0) {
    handlersCalled(c, Heard::Expanded, expanded, calls);
  } else if (const long asked = sizeAfter(row, "test-expand-handlers-"); asked > 0) {
    handlersCalled(c, Heard::TestExpand, asked, calls);
  } else if (const long asked = sizeAfter(row, "test-collapse-handlers-"); asked > 0) {
    handlersCalled(c, Heard::TestCollapse, asked, calls);
  } else if (const long collapsed = sizeAfter(row, "collapse-handlers-"); collapsed > 0) {
    handlersCalled(c, Heard::Collapsed, collapsed, calls);
  } else if (const long activated = sizeAfter(row, "activation-handlers-"); activated > 0) {
    handlersCalled(c, Heard::Activated, activated, calls);
  } else if (const long changed = sizeAfter(row, "store-handlers-"); changed > 0) {
    storeHandlersCalled(c, changed, calls);
  } else if (const long switched = sizeAfter(row, "switch-page-handlers-"); switched > 0) {
    switchHandlersCalled(c, switched, calls);
  } else if (const long changed = sizeAfter(row, "store-model-handlers-"); changed > 0) {
    storeHandlersCalled(c, changed, calls, true);
  } else {
    return false;
  }
  return true;
}

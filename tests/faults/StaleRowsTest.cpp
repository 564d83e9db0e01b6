// A tree view tells "row-expanded" with the iterator it has held since it
// asked "test-expand-row", which a handler of the program may have left
// stale by then: a lazy tree loads a folder's rows as it is first expanded,
// in place of the placeholder it showed, and opening all below a folder
// loads the folders below it after the first folder was asked. Over a
// filter, a sort model or both, GTK's checks turn that iterator away with
// their criticals, in C too. The library's hooks of the view's
// signals, in place from the program's first use of it, only record what GTK hands over: a
// program linked with the library, whether it calls the library inside the
// expansion or not, meets GTK's messages and no more, and nothing reads
// what a conversion GTK turned away left unfilled.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"
#include "../support/GtkMessages.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

// GTK's conversions of a filter's and a sort model's rows, as this program
// sees them: each asked of a row GTK's own checks turn away is counted
// before GTK is called (the library's calls reach them here).
namespace {
int convertedStale = 0;

template <class F>
F realOf(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void gtk_tree_model_sort_convert_iter_to_child_iter(GtkTreeModelSort* sort, GtkTreeIter* child,
                                                               GtkTreeIter* sorted) {
  static const auto real = realOf<void (*)(GtkTreeModelSort*, GtkTreeIter*, GtkTreeIter*)>(
      "gtk_tree_model_sort_convert_iter_to_child_iter");
  if (GTK_IS_TREE_MODEL_SORT(sort) && sorted != nullptr) {
    GtkTreeIter asked = *sorted;
    if (!gtk_tree_model_sort_iter_is_valid(sort, &asked)) ++convertedStale;
  }
  real(sort, child, sorted);
}

extern "C" void gtk_tree_model_filter_convert_iter_to_child_iter(GtkTreeModelFilter* filter, GtkTreeIter* child,
                                                                 GtkTreeIter* filtered) {
  static const auto real = realOf<void (*)(GtkTreeModelFilter*, GtkTreeIter*, GtkTreeIter*)>(
      "gtk_tree_model_filter_convert_iter_to_child_iter");
  if (GTK_IS_TREE_MODEL_FILTER(filter) && filtered != nullptr) {
    GtkTreeIter first;
    if (!gtk_tree_model_get_iter_first(GTK_TREE_MODEL(filter), &first) || first.stamp != filtered->stamp) {
      ++convertedStale;
    }
  }
  real(filter, child, filtered);
}

namespace {

std::string listed(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += "\n  " + text;
  return list;
}

enum Column { Name, Hidden, Loaded, Open };

// The models a lazy tree is shown through: hidden files filtered out,
// hidden files filtered out of the rows sorted by name, or all rows sorted
// by name.
enum class Shape { Filter, FilterOverSort, Sort };

// Who the program's handlers call: GTK's C functions alone (a C program
// that only links the library), or the library.
enum class Calls { C, Library };

// How the folder's rows are opened all below it: the program's
// expansion of the first folder opening all, its expansion of all, the
// user's shift and right arrow or "*" at the cursor on the first folder,
// and the action those keys are bound to.
enum class Opening { ExpandRow, ExpandAll, ShiftRight, Star, Action };

// A directory tree loaded as it is expanded: three folders (".config"
// hidden), each showing a placeholder until its "test-expand-row" puts in
// its four entries (".cache" hidden; folders two levels deep), unloaded
// again as it collapses. Once a folder is told expanded, the top folder's
// "open" cell is set and the filter asked again (the program's "update,
// then refilter").
struct LazyTree {
  Shape shape;
  Calls calls;
  Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_BOOLEAN, G_TYPE_BOOLEAN});
  Gtk::TreeModelSort sort;
  Gtk::TreeModelFilter filter;
  Gtk::TreeView view;
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Names refused;

  LazyTree(Shape s, Calls c)
      : shape(s), calls(c), sort(Gtk::treeModelSortNewWithModel(store)),
        filter(lb::unsafeCastTo<Gtk::TreeModelFilter>(Gtk::treeModelFilterNew(
            s == Shape::FilterOverSort ? Gtk::TreeModel(sort) : Gtk::TreeModel(store), std::nullopt))),
        view(Gtk::treeViewNewWithModel(s == Shape::Sort ? Gtk::TreeModel(sort) : Gtk::TreeModel(filter))) {
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(cOf(sort)), Name, GTK_SORT_ASCENDING);
    gtk_tree_model_filter_set_visible_func(
        GTK_TREE_MODEL_FILTER(cOf(filter)),
        [](GtkTreeModel* model, GtkTreeIter* row, gpointer) -> gboolean {
          gboolean hidden = FALSE;
          gtk_tree_model_get(model, row, Hidden, &hidden, -1);
          return !hidden;
        },
        nullptr, nullptr);
    for (const char* folder : {"home", ".config", "etc"}) addFolder(nullptr, folder);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cOf(view)), -1, "name", gtk_cell_renderer_text_new(),
                                                "text", Name, nullptr);
    GtkWidget* v = GTK_WIDGET(cOf(view));
    g_signal_connect(v, "test-expand-row", G_CALLBACK(+[](GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer tree) {
                       static_cast<LazyTree*>(tree)->load(row);
                       return FALSE;
                     }),
                     this);
    g_signal_connect(v, "row-expanded", G_CALLBACK(+[](GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer tree) {
                       static_cast<LazyTree*>(tree)->opened(row);
                     }),
                     this);
    g_signal_connect(v, "row-collapsed", G_CALLBACK(+[](GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer tree) {
                       static_cast<LazyTree*>(tree)->unload(row);
                     }),
                     this);
    Gtk::containerAdd(window, view);
    gtk_widget_show_all(GTK_WIDGET(cOf(window)));
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(v), first, nullptr, FALSE);
    gtk_tree_path_free(first);
    gtk_widget_grab_focus(v);
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(cOf(window)))));
    focus->focus_change.in = TRUE;
    focus->focus_change.send_event = TRUE;
    gtk_widget_send_focus_change(GTK_WIDGET(cOf(window)), focus);
    gdk_event_free(focus);
  }
  ~LazyTree() { gtk_widget_destroy(GTK_WIDGET(cOf(window))); }
  LazyTree(const LazyTree&) = delete;
  LazyTree& operator=(const LazyTree&) = delete;

  GtkTreeStore* cStore() const { return GTK_TREE_STORE(cOf(store)); }

  // The store's row of a row the view told, converted as GTK handed it
  // over (fresh: the handler has changed nothing yet).
  GtkTreeIter storeRowOf(GtkTreeIter* told) const {
    GtkTreeIter row{}, below{};
    if (shape == Shape::Sort) {
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(cOf(sort)), &below, told);
      return below;
    }
    gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(cOf(filter)), &row, told);
    if (shape == Shape::Filter) return row;
    gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(cOf(sort)), &below, &row);
    return below;
  }

  void addFolder(GtkTreeIter* parent, const std::string& name) const {
    GtkTreeIter row, placeholder;
    gtk_tree_store_insert_with_values(cStore(), &row, parent, -1, Name, name.c_str(), Hidden, name[0] == '.', Loaded,
                                      FALSE, -1);
    gtk_tree_store_insert_with_values(cStore(), &placeholder, &row, -1, Name, "(loading)", -1);
  }

  void append(GtkTreeIter* parent, const std::string& name, bool folder) {
    if (calls == Calls::C) {
      if (folder) return addFolder(parent, name);
      gtk_tree_store_insert_with_values(cStore(), nullptr, parent, -1, Name, name.c_str(), Hidden, name[0] == '.',
                                        Loaded, TRUE, -1);
      return;
    }
    const auto held = lb::newBoxed<Gtk::TreeIter>(parent);
    const Gtk::TreeIter row = Gtk::treeStoreInsertWithValues(
        store, held, -1, {Name, Hidden, Loaded}, {lb::toGValue(name), lb::toGValue(name[0] == '.'), lb::toGValue(!folder)});
    if (folder) Gtk::treeStoreInsertWithValues(store, row, -1, {Name}, {lb::toGValue(std::string("(loading)"))});
  }

  void remove(GtkTreeIter* row) {
    if (calls == Calls::C) {
      gtk_tree_store_remove(cStore(), row);
      return;
    }
    Names names = refusedOf({[&] { Gtk::treeStoreRemove(store, lb::newBoxed<Gtk::TreeIter>(row)); }});
    refused.insert(refused.end(), names.begin(), names.end());
  }

  void load(GtkTreeIter* told) {
    GtkTreeIter row = storeRowOf(told), placeholder;
    gboolean loaded = FALSE;
    gchar* name = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(cStore()), &row, Loaded, &loaded, Name, &name, -1);
    const std::string folder = name;
    g_free(name);
    if (loaded) return;
    const bool deep = gtk_tree_store_iter_depth(cStore(), &row) == 0;
    for (const char* entry : {"zeta", ".cache", "alpha", "mid"}) append(&row, folder + "/" + entry, deep);
    gtk_tree_model_iter_children(GTK_TREE_MODEL(cStore()), &placeholder, &row);
    remove(&placeholder);
    gtk_tree_store_set(cStore(), &row, Loaded, TRUE, -1);
  }

  // The row GTK tells may be stale here: nothing is asked of it.
  void opened(GtkTreeIter*) {
    GtkTreeIter top;
    gtk_tree_model_get_iter_first(GTK_TREE_MODEL(cStore()), &top);
    if (calls == Calls::C) {
      gtk_tree_store_set(cStore(), &top, Open, TRUE, -1);
      gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(cOf(filter)));
      return;
    }
    Names names = refusedOf({[&] { Gtk::treeStoreSetValue(store, lb::newBoxed<Gtk::TreeIter>(&top), Open, lb::toGValue(true)); },
                             [&] { Gtk::treeModelFilterRefilter(filter); }});
    refused.insert(refused.end(), names.begin(), names.end());
  }

  void unload(GtkTreeIter* told) {
    GtkTreeIter row = storeRowOf(told), child;
    while (gtk_tree_model_iter_children(GTK_TREE_MODEL(cStore()), &child, &row)) remove(&child);
    GtkTreeIter placeholder;
    gtk_tree_store_insert_with_values(cStore(), &placeholder, &row, -1, Name, "(loading)", -1);
    gtk_tree_store_set(cStore(), &row, Loaded, FALSE, -1);
  }

  void key(guint keyval, GdkModifierType state) const { userKey(GTK_WIDGET(cOf(window)), keyval, state); }


  // Opens all below the first folder (all folders, for the expansion of
  // all), through the library where the program calls it.
  void open(Opening opening) const {
    GtkTreeView* v = GTK_TREE_VIEW(cOf(view));
    GtkTreePath* first = gtk_tree_path_new_first();
    gboolean handled = FALSE;
    switch (opening) {
      case Opening::ExpandRow:
        if (calls == Calls::Library) {
          Gtk::treeViewExpandRow(view, Gtk::treePathNewFirst(), true);
        } else {
          gtk_tree_view_expand_row(v, first, TRUE);
        }
        break;
      case Opening::ExpandAll:
        if (calls == Calls::Library) {
          Gtk::treeViewExpandAll(view);
        } else {
          gtk_tree_view_expand_all(v);
        }
        break;
      case Opening::ShiftRight: key(GDK_KEY_Right, GDK_SHIFT_MASK); break;
      case Opening::Star: key(GDK_KEY_KP_Multiply, GdkModifierType(0)); break;
      case Opening::Action:
        g_signal_emit_by_name(v, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
        break;
    }
    gtk_tree_path_free(first);
  }
};

struct Case {
  Shape shape;
  Opening opening;
  // GTK's own messages, as the same program prints them in C: the
  // program's C handlers run and GTK goes on with the iterators its
  // "test-expand-row" of a folder below left stale.
  std::size_t messages;
};

std::string nameOf(const Case& c, Calls calls) {
  static const char* const openings[] = {"ExpandRow", "ExpandAll", "ShiftRight", "Star", "Action"};
  static const char* const shapes[] = {"Filter", "FilterOverSort", "Sort"};
  return std::string(shapes[static_cast<int>(c.shape)]) + "/" +
         openings[static_cast<int>(c.opening)] + (calls == Calls::C ? "/C" : "/Library");
}

// Probed in C (valgrind-clean, G_SLICE=always-malloc): the same tree, its
// folder opened all below twice, all collapsed (and unloaded) between.
const Case cases[] = {
    {Shape::Filter, Opening::ExpandRow, 5},          {Shape::Filter, Opening::ExpandAll, 10},
    {Shape::Filter, Opening::ShiftRight, 5},         {Shape::Filter, Opening::Star, 5},
    {Shape::Filter, Opening::Action, 5},             {Shape::FilterOverSort, Opening::ExpandRow, 5},
    {Shape::FilterOverSort, Opening::ExpandAll, 10}, {Shape::FilterOverSort, Opening::ShiftRight, 5},
    {Shape::FilterOverSort, Opening::Star, 5},       {Shape::FilterOverSort, Opening::Action, 5},
    {Shape::Sort, Opening::ExpandRow, 5},            {Shape::Sort, Opening::ExpandAll, 15},
    {Shape::Sort, Opening::ShiftRight, 5},           {Shape::Sort, Opening::Star, 5},
    {Shape::Sort, Opening::Action, 5},
};

TEST(StaleRows, AViewsHooksAddNoMessageToALazyTreeOpenedAllBelowAFolder) {
  for (const Case& c : cases) {
    for (const Calls calls : {Calls::C, Calls::Library}) {
      LazyTree tree(c.shape, calls);
      convertedStale = 0;
      GtkMessages messages;
      for (int round = 0; round < 2; ++round) {
        tree.open(c.opening);
        gtk_tree_view_collapse_all(GTK_TREE_VIEW(cOf(tree.view)));
      }
      EXPECT_EQ(messages.texts.size(), c.messages) << nameOf(c, calls) << listed(messages.texts);
      EXPECT_EQ(convertedStale, 0) << nameOf(c, calls) << ": a conversion was asked of a stale row";
      EXPECT_EQ(tree.refused, Names{}) << nameOf(c, calls);
    }
  }
}

}  // namespace

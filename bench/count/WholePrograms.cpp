// Whole programs, each written in C and through the binding, run one after
// the other in one process for scripts/count-programs.sh to count under
// callgrind:
//
//   whole-programs PROGRAM [SIZE]
//
// The programs:
//   folders    a file manager's tree of SIZE folders (default 10,000), each
//              with three files, in a window's tree view of fixed height
//              rows (as a view of many rows is, which measures the cells of
//              one row, not of every row, and draws those shown): the store filled
//              row by row with their values, the window shown and drawn,
//              every folder expanded, every folder's children rewritten
//              (a name and a size each, found by walking the store), drawn
//              again and closed;
//   chat       a chat window of SIZE messages (default 10,000): a sidebar's
//              tree view of 50 conversations beside a list box of the
//              messages, each a label, kept in order by a sort function
//              reading the two rows' labels and filtered by a function
//              reading the row's; messages arrive out of order, then the
//              filter is asked again and the window drawn and closed;
//   chat-owned the chat, its C form reading each text as the binding's
//              results hold it: a copy the caller owns (a std::string) of
//              the label's text, read while the label is held by a
//              reference of the caller's. The binding's form is the chat's.
//
// Each form runs once small first (uncounted), so that what GTK sets up
// once is in neither count; then C's form, then the binding's, each counted
// alone between callgrind's client requests (collection off at the start):
// the run dumps C's count first and the binding's second.
#include <gtk/gtk.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk/Enums/Orientation.hpp"
#include "Lumo/Gtk/Enums/TreeViewColumnSizing.hpp"
#include "Lumo/Gtk/Enums/WindowType.hpp"
#include "Lumo/Gtk/Interfaces/TreeModel.hpp"
#include "Lumo/Gtk/Objects/Bin.hpp"
#include "Lumo/Gtk/Objects/CellRendererText.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
#include "Lumo/Gtk/Objects/ListBox.hpp"
#include "Lumo/Gtk/Objects/ListBoxRow.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Paned.hpp"
#include "Lumo/Gtk/Objects/ScrolledWindow.hpp"
#include "Lumo/Gtk/Objects/TreeStore.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/TreeViewColumn.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using Lumo::Base::toGValue;

void drawNow() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The same texts in both forms, made the same way.
std::string folderName(long folder) {
  char name[32];
  std::snprintf(name, sizeof name, "folder %05ld", folder);
  return name;
}
std::string fileName(long folder, int file, int round) {
  char name[48];
  std::snprintf(name, sizeof name, "file %05ld-%d.%s", folder, file, round == 0 ? "txt" : "bak");
  return name;
}
constexpr int filesPerFolder = 3;
enum FolderColumn { Name, Kind, Size };

// ---- the folders: C ----

void foldersInC(long folders) {
  GtkTreeStore* store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT64);
  for (long f = 0; f < folders; ++f) {
    GtkTreeIter folder, file;
    gtk_tree_store_insert_with_values(store, &folder, nullptr, -1, Name, folderName(f).c_str(), Kind, "folder", Size,
                                      gint64{0}, -1);
    for (int i = 0; i < filesPerFolder; ++i) {
      gtk_tree_store_insert_with_values(store, &file, &folder, -1, Name, fileName(f, i, 0).c_str(), Kind, "text",
                                        Size, gint64{f * 10 + i}, -1);
    }
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  for (const auto& [title, column] : {std::pair{"Name", Name}, std::pair{"Size", Size}}) {
    GtkTreeViewColumn* shown = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(shown, title);
    gtk_tree_view_column_set_sizing(shown, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(shown, 200);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(shown, text, TRUE);
    gtk_tree_view_column_add_attribute(shown, text, "text", column);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), shown);
  }
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), TRUE);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(window);
  drawNow();
  gtk_tree_view_expand_all(GTK_TREE_VIEW(view));
  drawNow();
  auto* model = GTK_TREE_MODEL(store);
  GtkTreeIter folder, file;
  long f = 0;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &folder); more;
       more = gtk_tree_model_iter_next(model, &folder), ++f) {
    int i = 0;
    for (gboolean child = gtk_tree_model_iter_children(model, &file, &folder); child;
         child = gtk_tree_model_iter_next(model, &file), ++i) {
      gtk_tree_store_set(store, &file, Name, fileName(f, i, 1).c_str(), Size, gint64{f * 10 + i + 1}, -1);
    }
  }
  drawNow();
  gtk_widget_destroy(window);
  drawNow();
}

// ---- the folders: through the binding ----

void foldersInBinding(long folders) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT64});
  for (long f = 0; f < folders; ++f) {
    const Gtk::TreeIter folder = Gtk::treeStoreInsertWithValues(
        store, std::nullopt, -1, {Name, Kind, Size}, {toGValue(folderName(f)), toGValue("folder"), toGValue(gint64{0})});
    for (int i = 0; i < filesPerFolder; ++i) {
      Gtk::treeStoreInsertWithValues(store, folder, -1, {Name, Kind, Size},
                                     {toGValue(fileName(f, i, 0)), toGValue("text"), toGValue(gint64{f * 10 + i})});
    }
  }
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::windowSetDefaultSize(window, 640, 480);
  const Gtk::ScrolledWindow scrolled = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  for (const auto& [title, column] : {std::pair{"Name", Name}, std::pair{"Size", Size}}) {
    const Gtk::TreeViewColumn shown = Gtk::treeViewColumnNew();
    Gtk::treeViewColumnSetTitle(shown, title);
    Gtk::treeViewColumnSetSizing(shown, Gtk::TreeViewColumnSizingFixed);
    Gtk::treeViewColumnSetFixedWidth(shown, 200);
    const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
    Gtk::treeViewColumnPackStart(shown, text, true);
    Gtk::treeViewColumnAddAttribute(shown, text, "text", column);
    Gtk::treeViewAppendColumn(view, shown);
  }
  Gtk::treeViewSetFixedHeightMode(view, true);
  Gtk::containerAdd(scrolled, view);
  Gtk::containerAdd(window, scrolled);
  Gtk::widgetShowAll(window);
  drawNow();
  Gtk::treeViewExpandAll(view);
  drawNow();
  long f = 0;
  for (auto [more, folder] = Gtk::treeModelGetIterFirst(store); more; more = Gtk::treeModelIterNext(store, folder), ++f) {
    int i = 0;
    for (auto [child, file] = Gtk::treeModelIterChildren(store, folder); child;
         child = Gtk::treeModelIterNext(store, file), ++i) {
      Gtk::treeStoreSet(store, file, {Name, Size}, {toGValue(fileName(f, i, 1)), toGValue(gint64{f * 10 + i + 1})});
    }
  }
  drawNow();
  Gtk::widgetDestroy(window);
  drawNow();
}

// ---- the chat ----

// Messages arrive out of order: message `n` of `count` comes as the
// (n * 7919 % count)-th, its text starting with its time.
std::string messageText(long n, long count) {
  const long at = n * 7919 % count;
  char text[96];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld %s: message %ld%s", at / 3600 % 24, at / 60 % 60, at % 60,
                at % 3 == 0 ? "Ada" : at % 3 == 1 ? "Grace" : "Barbara", at, at % 10 == 0 ? " #muted" : "");
  return text;
}

const char* rowText(GtkListBoxRow* row) { return gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(row)))); }

extern "C" gint byTime(GtkListBoxRow* a, GtkListBoxRow* b, gpointer) { return std::strcmp(rowText(a), rowText(b)); }
extern "C" gboolean notMuted(GtkListBoxRow* row, gpointer) { return std::strstr(rowText(row), "#muted") == nullptr; }

// A row's text as the binding's reading of it results: the caller's own
// copy, read while the caller holds the label.
std::string ownedRowText(GtkListBoxRow* row) {
  GtkWidget* label = GTK_WIDGET(g_object_ref(gtk_bin_get_child(GTK_BIN(row))));
  std::string text = gtk_label_get_text(GTK_LABEL(label));
  g_object_unref(label);
  return text;
}

extern "C" gint byTimeOwned(GtkListBoxRow* a, GtkListBoxRow* b, gpointer) {
  return ownedRowText(a).compare(ownedRowText(b));
}
extern "C" gboolean notMutedOwned(GtkListBoxRow* row, gpointer) {
  return ownedRowText(row).find("#muted") == std::string::npos;
}

constexpr long conversations = 50;

void chatInC(long messages, GtkListBoxSortFunc order, GtkListBoxFilterFunc shown) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* paned = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
  GtkListStore* people = gtk_list_store_new(1, G_TYPE_STRING);
  for (long i = 0; i < conversations; ++i) {
    gtk_list_store_insert_with_values(people, nullptr, -1, 0, folderName(i).c_str(), -1);
  }
  GtkWidget* sidebar = gtk_tree_view_new_with_model(GTK_TREE_MODEL(people));
  g_object_unref(people);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(sidebar), -1, "Conversation",
                                              gtk_cell_renderer_text_new(), "text", 0, nullptr);
  gtk_paned_pack1(GTK_PANED(paned), sidebar, FALSE, FALSE);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkWidget* box = gtk_list_box_new();
  gtk_list_box_set_sort_func(GTK_LIST_BOX(box), order, nullptr, nullptr);
  gtk_list_box_set_filter_func(GTK_LIST_BOX(box), shown, nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scrolled), box);
  gtk_paned_pack2(GTK_PANED(paned), scrolled, TRUE, FALSE);
  gtk_container_add(GTK_CONTAINER(window), paned);
  for (long n = 0; n < messages; ++n) {
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new(messageText(n, messages).c_str()));
  }
  gtk_widget_show_all(window);
  drawNow();
  gtk_list_box_invalidate_filter(GTK_LIST_BOX(box));
  gtk_list_box_invalidate_sort(GTK_LIST_BOX(box));
  drawNow();
  gtk_widget_destroy(window);
  drawNow();
}

void chatInC(long messages) { chatInC(messages, byTime, notMuted); }
void chatOwnedInC(long messages) { chatInC(messages, byTimeOwned, notMutedOwned); }

std::string rowText(const Gtk::ListBoxRow& row) {
  return Gtk::labelGetText(Lumo::Base::unsafeCastTo<Gtk::Label>(*Gtk::binGetChild(row)));
}

void chatInBinding(long messages) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::windowSetDefaultSize(window, 800, 600);
  const Gtk::Paned paned = Gtk::panedNew(Gtk::OrientationHorizontal);
  const Gtk::ListStore people = Gtk::listStoreNew({G_TYPE_STRING});
  for (long i = 0; i < conversations; ++i) Gtk::listStoreInsertWithValuesv(people, -1, {0}, {toGValue(folderName(i))});
  const Gtk::TreeView sidebar = Gtk::treeViewNewWithModel(people);
  const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
  Gtk::treeViewColumnSetTitle(column, "Conversation");
  const Gtk::CellRendererText text = Gtk::cellRendererTextNew();
  Gtk::treeViewColumnPackStart(column, text, true);
  Gtk::treeViewColumnAddAttribute(column, text, "text", 0);
  Gtk::treeViewAppendColumn(sidebar, column);
  Gtk::panedPack1(paned, sidebar, false, false);
  const Gtk::ScrolledWindow scrolled = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  const Gtk::ListBox box = Gtk::listBoxNew();
  Gtk::listBoxSetSortFunc(box, [](const Gtk::ListBoxRow& a, const Gtk::ListBoxRow& b) {
    return rowText(a).compare(rowText(b));
  });
  Gtk::listBoxSetFilterFunc(box, [](const Gtk::ListBoxRow& row) {
    return rowText(row).find("#muted") == std::string::npos;
  });
  Gtk::containerAdd(scrolled, box);
  Gtk::panedPack2(paned, scrolled, true, false);
  Gtk::containerAdd(window, paned);
  for (long n = 0; n < messages; ++n) Gtk::containerAdd(box, Gtk::labelNew(messageText(n, messages)));
  Gtk::widgetShowAll(window);
  drawNow();
  Gtk::listBoxInvalidateFilter(box);
  Gtk::listBoxInvalidateSort(box);
  drawNow();
  Gtk::widgetDestroy(window);
  drawNow();
}

struct Program {
  std::string_view name;
  void (*c)(long);
  void (*binding)(long);
};
constexpr Program programs[] = {
    {"folders", foldersInC, foldersInBinding},
    {"chat", chatInC, chatInBinding},
    {"chat-owned", chatOwnedInC, chatInBinding},
};

}  // namespace

int main(int argc, char** argv) {
  const Program* program = nullptr;
  for (const Program& p : programs) {
    if (argc >= 2 && p.name == argv[1]) program = &p;
  }
  if (program == nullptr) {
    std::fprintf(stderr, "usage: whole-programs folders|chat|chat-owned [SIZE]\n");
    return 2;
  }
  const long size = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 10000;
  gtk_init(nullptr, nullptr);
  program->c(100);
  program->binding(100);
  CALLGRIND_TOGGLE_COLLECT;
  program->c(size);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("c");
  CALLGRIND_TOGGLE_COLLECT;
  program->binding(size);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("binding");
  return 0;
}

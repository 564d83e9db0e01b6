// What a program of many documents keeps and takes, through GTK's C API and
// through the binding, in one run: the heap kept a document, the objects
// finalized, and the time.
//
//   kept-documents SHAPE DOCUMENTS
//
// The shapes:
//   view-HOLDER[-no-loop]  a document of a store and an outline view with a
//                   cursor, which another holder takes (HOLDER: reference,
//                   toggle, builder, task, worker, closure); the program
//                   lets the view go, the main loop turns, then the holder
//                   lets go. In C the view is destroyed first, as GTK lets
//                   go of its own. "-no-loop": no main loop ever turns, as
//                   in a tool that builds views offscreen.
//   left-accelerators      a document window with a new accel group, in
//                   which the main window's long-lived menu item is given
//                   an accelerator; the window destroyed with the
//                   accelerator left on, as C programs do. The item has no
//                   label: C reads the group of an item's label freed at
//                   the next accelerator given. The binding's run with a
//                   labelled item is printed after.
//   removed-accelerators   the same, a C part removing the accelerator
//                   before the window is destroyed.
//
// Prints, for C and the binding, the documents' objects finalized, the heap
// kept a document and the seconds taken, and the binding's time over C's.
// Run with G_SLICE=always-malloc, so that GLib's blocks come from the heap
// mallinfo2 counts; a first document of each kind is made before counting,
// so that what GTK sets up once is not counted. A probe, not a test: the
// figures depend on the machine.
#include <gtk/gtk.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Gtk/Functions.hpp"
#include "Lumo/Gtk/Objects/AccelGroup.hpp"
#include "Lumo/Gtk/Objects/Container.hpp"
#include "Lumo/Gtk/Objects/IconView.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/MenuBar.hpp"
#include "Lumo/Gtk/Objects/MenuItem.hpp"
#include "Lumo/Gtk/Objects/MenuShell.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"
#include "../../tests/support/PoolTasks.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;

int finalized = 0;

void countFinalized(GObject* object) {
  g_object_weak_ref(object, [](gpointer, GObject*) { ++finalized; }, nullptr);
}

void turnMainLoop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The holders a C part keeps a view by, each letting go by a plain unref
// of its own.
struct Holder {
  const char* name;
  gpointer (*take)(GtkWidget* view);
  void (*letGo)(gpointer held);
};

void toggled(gpointer, GObject*, gboolean) {}

const Holder holders[] = {
    {"reference", [](GtkWidget* view) -> gpointer { return g_object_ref(view); },
     [](gpointer view) { g_object_unref(view); }},
    {"toggle",
     [](GtkWidget* view) -> gpointer {
       g_object_add_toggle_ref(G_OBJECT(view), toggled, nullptr);
       return view;
     },
     [](gpointer view) { g_object_remove_toggle_ref(G_OBJECT(view), toggled, nullptr); }},
    {"builder",
     [](GtkWidget* view) -> gpointer {
       GtkBuilder* builder = gtk_builder_new();
       gtk_builder_expose_object(builder, "outline", G_OBJECT(view));
       return builder;
     },
     [](gpointer builder) { g_object_unref(builder); }},
    {"task", [](GtkWidget* view) -> gpointer { return g_task_new(view, nullptr, nullptr, nullptr); },
     [](gpointer task) {
       g_task_run_in_thread_sync(G_TASK(task), [](GTask* running, gpointer, gpointer, GCancellable*) {
         g_task_return_boolean(running, TRUE);
       });
       letGoOfTask(task);
     }},
    {"worker", [](GtkWidget* view) -> gpointer { return g_object_ref(view); },
     [](gpointer view) {
       g_thread_join(g_thread_new("holder", [](gpointer held) -> gpointer {
         g_object_unref(held);
         return nullptr;
       }, view));
     }},
    {"closure",
     [](GtkWidget* view) -> gpointer {
       GtkWidget* button = GTK_WIDGET(g_object_ref_sink(gtk_button_new()));
       g_signal_connect_data(button, "clicked", G_CALLBACK(gtk_widget_show), g_object_ref(view),
                             [](gpointer held, GClosure*) { g_object_unref(held); }, G_CONNECT_SWAPPED);
       return button;
     },
     [](gpointer button) { g_object_unref(button); }},
};

const Holder* holderNamed(std::string_view name) {
  for (const Holder& holder : holders) {
    if (name == holder.name) return &holder;
  }
  return nullptr;
}

// One document of a held view: its store and its view finalized, two
// objects a document.
void heldView(bool c, const Holder& holder, bool loop, long document) {
  const bool tree = document % 2 == 0;
  GtkTreePath* second = gtk_tree_path_new_from_string("1");
  if (c) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (const char* name : {"apple", "banana", "cherry", "date"}) {
      gtk_list_store_insert_with_values(store, nullptr, -1, 0, name, -1);
    }
    countFinalized(G_OBJECT(store));
    GtkWidget* view = tree ? gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))
                           : gtk_icon_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_ref_sink(view);
    countFinalized(G_OBJECT(view));
    if (tree) {
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), second, nullptr, FALSE);
    } else {
      gtk_icon_view_set_cursor(GTK_ICON_VIEW(view), second, nullptr, FALSE);
    }
    g_object_unref(store);
    gpointer held = holder.take(view);
    gtk_widget_destroy(view);
    g_object_unref(view);
    if (loop) turnMainLoop();
    holder.letGo(held);
  } else {
    gpointer held = nullptr;
    {
      const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
      auto* rawStore = static_cast<GtkListStore*>(store.managedPtr().peek());
      for (const char* name : {"apple", "banana", "cherry", "date"}) {
        gtk_list_store_insert_with_values(rawStore, nullptr, -1, 0, name, -1);
      }
      countFinalized(G_OBJECT(rawStore));
      const Gtk::TreePath path = Gtk::treePathNewFromString("1");
      std::optional<Gtk::Widget> view;
      if (tree) {
        const Gtk::TreeView outline = Gtk::treeViewNewWithModel(store);
        Gtk::treeViewSetCursor(outline, path, std::nullopt, false);
        view = outline;
      } else {
        const Gtk::IconView outline = Gtk::iconViewNewWithModel(store);
        Gtk::iconViewSetCursor(outline, path, std::nullopt, false);
        view = outline;
      }
      auto* rawView = static_cast<GtkWidget*>(view->managedPtr().peek());
      countFinalized(G_OBJECT(rawView));
      held = holder.take(rawView);
    }
    if (loop) turnMainLoop();
    holder.letGo(held);
  }
  gtk_tree_path_free(second);
}

// The main window's long-lived menu item, given an accelerator in each
// document window's new group: the group finalized, one object a document.
struct MainWindow {
  std::optional<Gtk::Window> window;
  std::optional<Gtk::MenuItem> item;
};

void leftAccelerator(bool c, MainWindow& main, bool removedInC) {
  auto* rawItem = static_cast<GtkWidget*>(main.item->managedPtr().peek());
  if (c) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkAccelGroup* group = gtk_accel_group_new();
    countFinalized(G_OBJECT(group));
    gtk_window_add_accel_group(GTK_WINDOW(window), group);
    g_object_unref(group);
    gtk_widget_add_accelerator(rawItem, "activate", group, GDK_KEY_w, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    if (removedInC) gtk_widget_remove_accelerator(rawItem, group, GDK_KEY_w, GDK_CONTROL_MASK);
    gtk_widget_destroy(window);
    return;
  }
  static const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  {
    const Gtk::AccelGroup group = Gtk::accelGroupNew();
    auto* rawGroup = static_cast<GtkAccelGroup*>(group.managedPtr().peek());
    countFinalized(G_OBJECT(rawGroup));
    Gtk::windowAddAccelGroup(window, group);
    Gtk::widgetAddAccelerator(*main.item, "activate", group, GDK_KEY_w, control, {Gtk::AccelFlagsVisible});
    if (removedInC) gtk_widget_remove_accelerator(rawItem, rawGroup, GDK_KEY_w, GDK_CONTROL_MASK);
  }
  Gtk::widgetDestroy(window);
}

struct Figures {
  int finalized;
  double bytes;
  double seconds;
};

Figures measure(long documents, const std::function<void(long)>& document) {
  document(-1);
  turnMainLoop();
  finalized = 0;
  const std::size_t before = mallinfo2().uordblks;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < documents; ++i) document(i);
  // The program goes on: a turn of the main loop, a wrapper let go.
  turnMainLoop();
  (void)Gtk::menuItemNew();
  const auto end = std::chrono::steady_clock::now();
  const std::size_t after = mallinfo2().uordblks;
  const double kept = after > before ? static_cast<double>(after - before) : -static_cast<double>(before - after);
  return {finalized, kept / static_cast<double>(documents), std::chrono::duration<double>(end - start).count()};
}

void print(const char* side, const Figures& figures, int objects) {
  std::printf("%-8s %d of %d finalized, %.1f bytes a document, %.3f s\n", side, figures.finalized, objects,
              figures.bytes, figures.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kept-documents view-HOLDER[-no-loop]|left-accelerators|removed-accelerators DOCUMENTS\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  const std::string shape = argv[1];
  const long documents = std::strtol(argv[2], nullptr, 10);
  if (documents <= 0) return 2;
  Figures c{};
  Figures binding{};
  int objects = 0;
  if (shape.starts_with("view-")) {
    std::string name = shape.substr(5);
    const bool loop = !name.ends_with("-no-loop");
    if (!loop) name.resize(name.size() - 8);
    const Holder* holder = holderNamed(name);
    if (holder == nullptr) return 2;
    c = measure(documents, [&](long i) { heldView(true, *holder, loop, i); });
    binding = measure(documents, [&](long i) { heldView(false, *holder, loop, i); });
    objects = static_cast<int>(2 * documents);
  } else if (shape == "left-accelerators" || shape == "removed-accelerators") {
    const bool removed = shape == "removed-accelerators";
    const auto mainWindow = [](bool labelled) {
      MainWindow main{Gtk::windowNew(Gtk::WindowTypeToplevel),
                      labelled ? Gtk::menuItemNewWithLabel("Close") : Gtk::menuItemNew()};
      const Gtk::MenuBar bar = Gtk::menuBarNew();
      Gtk::menuShellAppend(bar, *main.item);
      Gtk::containerAdd(*main.window, bar);
      return main;
    };
    {
      MainWindow main = mainWindow(false);
      c = measure(documents, [&](long) { leftAccelerator(true, main, removed); });
      binding = measure(documents, [&](long) { leftAccelerator(false, main, removed); });
      Gtk::widgetDestroy(*main.window);
    }
    objects = static_cast<int>(documents);
    MainWindow main = mainWindow(true);
    const Figures labelled = measure(documents, [&](long) { leftAccelerator(false, main, removed); });
    Gtk::widgetDestroy(*main.window);
    print("C", c, objects);
    print("binding", binding, objects);
    std::printf("time: %.2f of C's\n", binding.seconds / c.seconds);
    print("labelled", labelled, objects);
    return 0;
  } else {
    return 2;
  }
  print("C", c, objects);
  print("binding", binding, objects);
  std::printf("time: %.2f of C's\n", binding.seconds / c.seconds);
  return 0;
}

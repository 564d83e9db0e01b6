// The fixtures of the calls whose cost what the binding holds must not make
// grow (HoldCalls.hpp).
#include "HoldCalls.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk/Objects/AccelGroup.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/Menu.hpp"
#include "Lumo/Gtk/Objects/MenuItem.hpp"
#include "Lumo/Gtk/Objects/MenuShell.hpp"
#include "Lumo/Gtk/Objects/TreeView.hpp"
#include "Lumo/Gtk/Objects/Widget.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"
#include "Lumo/Gtk/Structs/TreePath.hpp"
#include "Lumo/Gtk/Structs/TreeRowReference.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gdk = Lumo::Gdk;

long sizeAfter(std::string_view row, std::string_view prefix) {
  if (!row.starts_with(prefix)) return 0;
  return std::strtol(std::string(row.substr(prefix.size())).c_str(), nullptr, 10);
}

void givenGroups(bool c, long before, long calls) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuItem item = Gtk::menuItemNewWithLabel("Open");
  Gtk::menuShellAppend(menu, item);
  GtkWindow* rawWindow = GTK_WINDOW(window.managedPtr().peek());
  GtkWidget* rawItem = GTK_WIDGET(item.managedPtr().peek());
  const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
  const auto document = [&] {
    if (c) {
      GtkAccelGroup* group = gtk_accel_group_new();
      gtk_window_add_accel_group(rawWindow, group);
      gtk_widget_add_accelerator(rawItem, "activate", group, GDK_KEY_o, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
      gtk_widget_remove_accelerator(rawItem, group, GDK_KEY_o, GDK_CONTROL_MASK);
      gtk_window_remove_accel_group(rawWindow, group);
      g_object_unref(group);
    } else {
      const Gtk::AccelGroup group = Gtk::accelGroupNew();
      Gtk::windowAddAccelGroup(window, group);
      Gtk::widgetAddAccelerator(item, "activate", group, GDK_KEY_o, control, {Gtk::AccelFlagsVisible});
      Gtk::widgetRemoveAccelerator(item, group, GDK_KEY_o, control);
      Gtk::windowRemoveAccelGroup(window, group);
    }
  };
  for (long i = 0; i < before; ++i) document();
  for (long i = 0; i < calls; ++i) document();
  Gtk::widgetDestroy(menu);
  Gtk::widgetDestroy(window);
}

// The main window's long-lived item given an accelerator in each document
// window's new group; the window destroyed with the accelerator left on.
// The item has no label: C reads the group of an item's label freed at the
// next accelerator given.
void leftAccelerators(bool c, long before, long calls) {
  const Gtk::Menu menu = Gtk::menuNew();
  const Gtk::MenuItem item = Gtk::menuItemNew();
  Gtk::menuShellAppend(menu, item);
  GtkWidget* rawItem = GTK_WIDGET(item.managedPtr().peek());
  const std::vector<Gdk::ModifierType> control{Gdk::ModifierTypeControlMask};
  const auto document = [&] {
    if (c) {
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      GtkAccelGroup* group = gtk_accel_group_new();
      gtk_window_add_accel_group(GTK_WINDOW(window), group);
      g_object_unref(group);
      gtk_widget_add_accelerator(rawItem, "activate", group, GDK_KEY_w, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
      gtk_widget_destroy(window);
    } else {
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      {
        const Gtk::AccelGroup group = Gtk::accelGroupNew();
        Gtk::windowAddAccelGroup(window, group);
        Gtk::widgetAddAccelerator(item, "activate", group, GDK_KEY_w, control, {Gtk::AccelFlagsVisible});
      }
      Gtk::widgetDestroy(window);
    }
  };
  for (long i = 0; i < before; ++i) document();
  for (long i = 0; i < calls; ++i) document();
  Gtk::widgetDestroy(menu);
}

// A store made and let go while C parts keep `held` views the program let
// go of, the same views in C.
void heldViews(bool c, long held, long calls) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* rawStore = GTK_LIST_STORE(store.managedPtr().peek());
  for (int i = 0; i < 4; ++i) gtk_list_store_insert_with_values(rawStore, nullptr, -1, 0, "row", -1);
  const Gtk::TreePath second = Gtk::treePathNewFromString("1");
  std::vector<GtkWidget*> registry;
  for (long i = 0; i < held; ++i) {
    if (c) {
      GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(rawStore))));
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), static_cast<GtkTreePath*>(second.managedPtr().peek()), nullptr,
                               FALSE);
      registry.push_back(GTK_WIDGET(g_object_ref(view)));
      g_object_unref(view);
    } else {
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
      Gtk::treeViewSetCursor(view, second, std::nullopt, false);
      registry.push_back(GTK_WIDGET(g_object_ref(view.managedPtr().peek())));
    }
  }
  // A first release looks at every view held, once: the calls count what
  // each release costs after that.
  (void)Gtk::listStoreNew({G_TYPE_STRING});
  for (long i = 0; i < calls; ++i) {
    if (c) {
      g_object_unref(gtk_list_store_new(1, G_TYPE_STRING));
    } else {
      const Gtk::ListStore other = Gtk::listStoreNew({G_TYPE_STRING});
    }
  }
  // The C parts let go: C destroys first, as GTK lets go of its own.
  for (GtkWidget* view : registry) {
    if (c) gtk_widget_destroy(view);
    g_object_unref(view);
  }
}

void bookmarks(bool c, long held, long calls) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkListStore* rawStore = GTK_LIST_STORE(store.managedPtr().peek());
  for (int i = 0; i < 10; ++i) gtk_list_store_insert_with_values(rawStore, nullptr, -1, 0, "row", -1);
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  GObject* rawView = G_OBJECT(view.managedPtr().peek());
  const Gtk::TreePath path = Gtk::treePathNewFromString("3");
  GtkTreePath* rawPath = static_cast<GtkTreePath*>(path.managedPtr().peek());
  std::vector<GtkTreeRowReference*> rawHeld;
  std::vector<Gtk::TreeRowReference> kept;
  for (long i = 0; i < held; ++i) {
    if (c) {
      rawHeld.push_back(gtk_tree_row_reference_new_proxy(rawView, GTK_TREE_MODEL(rawStore), rawPath));
    } else {
      kept.push_back(Gtk::treeRowReferenceNewProxy(view, store, path));
    }
  }
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_tree_row_reference_free(gtk_tree_row_reference_new_proxy(rawView, GTK_TREE_MODEL(rawStore), rawPath));
    } else {
      const Gtk::TreeRowReference bookmark = Gtk::treeRowReferenceNewProxy(view, store, path);
    }
  }
  for (GtkTreeRowReference* reference : rawHeld) gtk_tree_row_reference_free(reference);
}

}  // namespace

bool runHoldRow(std::string_view row, bool c, long calls) {
  if (const long before = sizeAfter(row, "given-groups-"); before > 0) {
    givenGroups(c, before, calls);
  } else if (const long left = sizeAfter(row, "left-accelerators-"); left > 0) {
    leftAccelerators(c, left, calls);
  } else if (const long views = sizeAfter(row, "c-kept-views-"); views > 0) {
    heldViews(c, views, calls);
  } else if (const long held = sizeAfter(row, "bookmarks-"); held > 0) {
    bookmarks(c, held, calls);
  } else {
    return false;
  }
  return true;
}

// The fixtures of the calls whose cost what the binding holds must not make
// grow (HoldCalls.hpp).
#include "HoldCalls.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk/Functions.hpp"
#include "Lumo/Gtk/Objects/AccelGroup.hpp"
#include "Lumo/Gtk/Objects/Box.hpp"
#include "Lumo/Gtk/Objects/Label.hpp"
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

// `held` tree views the program let go of while C parts keep them, each
// over a store of its own with its cursor set (in C, the same views kept
// by C).
struct KeptViews {
  std::vector<GtkWidget*> registry;
  KeptViews(bool c, long held) {
    for (long i = 0; i < held; ++i) registry.push_back(keptView(c));
  }
  static GtkWidget* keptView(bool c) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    GtkTreePath* second = gtk_tree_path_new_from_string("1");
    GtkWidget* kept = nullptr;
    if (c) {
      GtkWidget* view = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store))));
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), second, nullptr, FALSE);
      kept = GTK_WIDGET(g_object_ref(view));
      g_object_unref(view);
    } else {
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(Lumo::Base::wrapObject<Gtk::ListStore>(store));
      gtk_tree_view_set_cursor(GTK_TREE_VIEW(view.managedPtr().peek()), second, nullptr, FALSE);
      kept = GTK_WIDGET(g_object_ref(view.managedPtr().peek()));
      store = nullptr;  // the wrapper took the store's reference
    }
    if (store != nullptr) g_object_unref(store);
    gtk_tree_path_free(second);
    return kept;
  }
  // The C part lets go, destroying first in both runs, so that what the
  // library then does is the same whatever the calls counted did.
  static void close(bool, GtkWidget* view) {
    gtk_widget_destroy(view);
    g_object_unref(view);
  }
  void closeAll(bool c) {
    for (GtkWidget* view : registry) close(c, view);
    registry.clear();
  }
};

void turnMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// A turn of the main loop with nothing to do, beside `held` views.
void heldTurns(bool c, long held, long calls) {
  KeptViews kept(c, held);
  turnMainContext();
  (void)Gtk::labelNew("status");
  for (long i = 0; i < calls; ++i) g_main_context_iteration(nullptr, FALSE);
  kept.closeAll(c);
  turnMainContext();
}

// A document's view kept by a C part after the program let go of it, and
// closed by the C part's plain unref (in C, the same view made in C and
// destroyed first), then a wrapper let go, beside `held` views C parts
// keep: the closed view goes where the library finds it.
void closedBeside(bool c, long held, long calls) {
  KeptViews kept(c, held);
  (void)Gtk::labelNew("status");
  for (long i = 0; i < calls; ++i) {
    GtkWidget* view = KeptViews::keptView(c);
    if (c) {
      gtk_widget_destroy(view);
      g_object_unref(view);
      g_object_unref(g_object_ref_sink(gtk_label_new("status")));
    } else {
      g_object_unref(view);
      (void)Gtk::labelNew("status");
    }
  }
  kept.closeAll(c);
}

// `held` tree views let go in boxes of their own, each over a store of its
// own, the library holding each for its box (in C, the same views in C's
// boxes); and one more view made into a box of a realized window, realized
// and let go there, taken out by a C part, then a wrapper let go: the view
// that left goes where the library finds it (in C, at the removal).
struct ParentedViews {
  std::vector<GtkWidget*> boxes;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* shelf = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  ParentedViews(bool c, long held) {
    for (long i = 0; i < held; ++i) {
      boxes.push_back(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))));
      addView(c, boxes.back(), false);
    }
    gtk_container_add(GTK_CONTAINER(window), shelf);
    gtk_widget_realize(shelf);
  }
  static void addView(bool c, GtkWidget* box, bool realized) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_list_store_insert_with_values(store, nullptr, -1, 0, "row", -1);
    if (c) {
      GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
      gtk_container_add(GTK_CONTAINER(box), view);
      if (realized) gtk_widget_realize(view);
      g_object_unref(store);
    } else {
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(Lumo::Base::wrapObject<Gtk::ListStore>(store));
      Gtk::containerAdd(Lumo::Base::refObject<Gtk::Box>(GTK_BOX(box)), view);
      if (realized) gtk_widget_realize(GTK_WIDGET(view.managedPtr().peek()));
    }
  }
  void leave(bool c) const {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(shelf), box);
    addView(c, box, true);
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    gtk_container_remove(GTK_CONTAINER(box), GTK_WIDGET(children->data));
    g_list_free(children);
    gtk_widget_destroy(box);
    if (c) {
      g_object_unref(g_object_ref_sink(gtk_label_new("status")));
    } else {
      (void)Gtk::labelNew("status");
    }
  }
  ~ParentedViews() {
    for (GtkWidget* box : boxes) {
      gtk_widget_destroy(box);
      g_object_unref(box);
    }
    gtk_widget_destroy(window);
  }
  ParentedViews(const ParentedViews&) = delete;
  ParentedViews& operator=(const ParentedViews&) = delete;
};

// A view that left its box, beside `held` views let go in theirs. The
// releases after the calls, as many in every run, ask each view held three
// times over, so that any view that left and was not found at once is let
// go within the run.
void leftParentBeside(bool c, long held, long calls) {
  const ParentedViews parented(c, held);
  (void)Gtk::labelNew("status");
  for (long i = 0; i < calls; ++i) parented.leave(c);
  for (long i = 0; i < 3 * (held / 8 + 1); ++i) (void)Gtk::labelNew("status");
}

// A label's wrapper made and let go (in C, a reference taken and given
// back), beside `held` tree views let go in boxes of their own, which the
// library holds for their boxes (in C, the same views in C's boxes).
void releaseBesideHeld(bool c, long held, long calls) {
  const ParentedViews parented(c, held);
  GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_label_new("status")));
  auto* const typed = GTK_LABEL(label);  // cast once, as C casts none in the calls
  for (long i = 0; i < calls; ++i) {
    if (c) {
      g_object_unref(g_object_ref(label));
    } else {
      (void)Lumo::Base::refObject<Gtk::Label>(typed);
    }
  }
  gtk_widget_destroy(label);
  g_object_unref(label);
}

// A tree view's model asked for and its wrapper let go (in C, the model
// asked for, a reference taken and given back), beside `held` tree views
// let go in boxes of their own; the view asked is the program's, kept by
// its wrapper.
void modelBesideHeld(bool c, long held, long calls) {
  const ParentedViews parented(c, held);
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  GtkTreeView* rawView = GTK_TREE_VIEW(view.managedPtr().peek());
  for (long i = 0; i < calls; ++i) {
    if (c) {
      GtkTreeModel* model = gtk_tree_view_get_model(rawView);
      g_object_ref(model);
      benchmark::DoNotOptimize(model);
      g_object_unref(model);
    } else {
      benchmark::DoNotOptimize(Gtk::treeViewGetModel(view));
    }
  }
}

// A view with `marks` row references on it as their proxy, the program's
// (in C, C's); with `viewHeld`, the program let go of the view while a C
// part keeps it.
struct MarkedView {
  std::optional<Gtk::ListStore> store = Gtk::listStoreNew({G_TYPE_STRING});
  GtkWidget* raw = nullptr;  // with a reference of the C part's, or C's own
  std::optional<Gtk::TreeView> view;
  GtkTreePath* path = gtk_tree_path_new_from_string("3");
  std::vector<GtkTreeRowReference*> rawMarks;
  std::vector<Gtk::TreeRowReference> marks;
  bool c;
  MarkedView(bool c, long count, bool viewHeld) : c(c) {
    auto* rawStore = GTK_TREE_MODEL(store->managedPtr().peek());
    for (int i = 0; i < 10; ++i) {
      gtk_list_store_insert_with_values(GTK_LIST_STORE(rawStore), nullptr, -1, 0, "row", -1);
    }
    if (c) {
      raw = GTK_WIDGET(g_object_ref_sink(gtk_tree_view_new_with_model(rawStore)));
    } else {
      view = Gtk::treeViewNewWithModel(*store);
      raw = GTK_WIDGET(g_object_ref(view->managedPtr().peek()));
    }
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(raw), path, nullptr, FALSE);
    const Gtk::TreePath marked = Gtk::treePathNewFromString("3");
    for (long i = 0; i < count; ++i) {
      if (c) {
        rawMarks.push_back(gtk_tree_row_reference_new_proxy(G_OBJECT(raw), rawStore, path));
      } else {
        marks.push_back(Gtk::treeRowReferenceNewProxy(*view, *store, marked));
      }
    }
    if (viewHeld) view.reset();
    // A first wrapper let go, so that the library holds the view before
    // the calls counted as it does after the first of them.
    if (!c) (void)Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(raw));
    (void)Gtk::labelNew("status");
  }
  ~MarkedView() {
    // The newest first: GTK's list of them starts there.
    while (!rawMarks.empty()) {
      gtk_tree_row_reference_free(rawMarks.back());
      rawMarks.pop_back();
    }
    while (!marks.empty()) marks.pop_back();
    view.reset();
    KeptViews::close(c, raw);
    gtk_tree_path_free(path);
    (void)Gtk::labelNew("status");
  }
  MarkedView(const MarkedView&) = delete;
  MarkedView& operator=(const MarkedView&) = delete;
};

// A bookmark made and let go on a view the program let go of, beside
// `marks` others.
void bookmarkOnHeld(bool c, long marks, long calls) {
  const MarkedView marked(c, marks, true);
  GtkTreeModel* rawStore = GTK_TREE_MODEL(marked.store->managedPtr().peek());
  const Gtk::TreePath path = Gtk::treePathNewFromString("3");
  for (long i = 0; i < calls; ++i) {
    if (c) {
      gtk_tree_row_reference_free(gtk_tree_row_reference_new_proxy(G_OBJECT(marked.raw), rawStore, marked.path));
    } else {
      const Gtk::TreeRowReference bookmark =
          Gtk::treeRowReferenceNewProxy(Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(marked.raw)), *marked.store,
                                        path);
    }
  }
}

// Another wrapper of a loose view made and let go, beside `marks` bookmarks
// on it (in C, a reference taken and given back).
void viewReleaseBeside(bool c, long marks, long calls) {
  const MarkedView marked(c, marks, false);
  for (long i = 0; i < calls; ++i) {
    if (c) {
      g_object_unref(g_object_ref(marked.raw));
    } else {
      (void)Lumo::Base::refObject<Gtk::TreeView>(GTK_TREE_VIEW(marked.raw));
    }
  }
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
  } else if (const long turnsBeside = sizeAfter(row, "held-turn-"); row.starts_with("held-turn-")) {
    heldTurns(c, turnsBeside, calls);
  } else if (const long closedAmong = sizeAfter(row, "closed-beside-"); closedAmong > 0) {
    closedBeside(c, closedAmong, calls);
  } else if (const long leftAmong = sizeAfter(row, "left-parent-beside-"); leftAmong > 0) {
    leftParentBeside(c, leftAmong, calls);
  } else if (const long marksOnHeld = sizeAfter(row, "bookmark-on-held-"); marksOnHeld > 0) {
    bookmarkOnHeld(c, marksOnHeld, calls);
  } else if (row.starts_with("release-beside-held-")) {
    releaseBesideHeld(c, sizeAfter(row, "release-beside-held-"), calls);
  } else if (row.starts_with("model-beside-held-")) {
    modelBesideHeld(c, sizeAfter(row, "model-beside-held-"), calls);
  } else if (const long marksBeside = sizeAfter(row, "view-release-beside-"); marksBeside > 0) {
    viewReleaseBeside(c, marksBeside, calls);
  } else {
    return false;
  }
  return true;
}

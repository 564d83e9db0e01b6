// A widget whose last reference a wrapper lets go is let go as GTK lets go
// of the widgets it owns: an icon view's accessible, made as an item is
// selected or asked for, keeps a weak pointer on the view's store, which it
// takes away only when it hears "notify::model", and GLib holds that back in
// the dispose of a last unref. The census's shapes, made in the natural
// order (the store first) and dropped view first, leave no weak pointer
// on the store, where one left would be written through at the store's end
// into freed memory (GLib writes it, which no sanitizer sees); a "destroy"
// handler runs where it ran before, once; a widget another reference keeps
// is not disposed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "../support/RunUntil.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// GLib's record of an object's weak references (2.74), under its key: the
// object, their number, then each notification with its data.
// g_object_add_weak_pointer enters g_nullify_pointer with the location.
struct WeakReferences {
  ::GObject* object;
  guint count;
  struct {
    GWeakNotify notify;
    gpointer data;
  } entries[1];
};

// The weak pointers GLib would clear at the object's end.
std::size_t weakPointersOn(const void* object) {
  const auto* record = static_cast<const WeakReferences*>(
      g_object_get_qdata(G_OBJECT(object), g_quark_from_static_string("GObject-weak-references")));
  if (record == nullptr) return 0;
  std::size_t pointers = 0;
  for (guint i = 0; i < record->count; ++i) {
    if (reinterpret_cast<gpointer>(record->entries[i].notify) == reinterpret_cast<gpointer>(&g_nullify_pointer)) {
      ++pointers;
    }
  }
  return pointers;
}

AtkObject* accessibleOf(const Gtk::Widget& widget) { return gtk_widget_get_accessible(cOf(widget)); }

Gtk::ListStore fruit() {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* name : {"apple", "apricot", "banana"}) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {lb::toGValue(std::string(name))});
  }
  return store;
}

Gtk::IconView iconView(const Gtk::ListStore& store) {
  const Gtk::IconView view = Gtk::iconViewNewWithModel(store);
  Gtk::iconViewSetTextColumn(view, 0);
  return view;
}

void selectFirst(const Gtk::IconView& view) { Gtk::iconViewSelectPath(view, Gtk::treePathNewFirst()); }

// Shown in a window and given the focus, then taken out of the window.
void focusInWindow(const Gtk::Widget& widget) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::containerAdd(window, widget);
  Gtk::widgetShowAll(window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  Gtk::widgetGrabFocus(widget);
  Gtk::containerRemove(window, widget);
  Gtk::widgetDestroy(window);
}

// A program's own class derived from GtkIconView.
GType ownIconViewType() {
  static const GType type = g_type_register_static_simple(GTK_TYPE_ICON_VIEW, "LastReleaseOwnIconView",
                                                          sizeof(GtkIconViewClass), nullptr, sizeof(GtkIconView),
                                                          nullptr, GTypeFlags(0));
  return type;
}

// A widget over the store, after its uses; the store is made first.
struct Shape {
  std::string name;
  std::function<Gtk::Widget(const Gtk::ListStore&)> make;
};

const Shape shapes[] = {
    {"an icon view with an item selected",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       selectFirst(view);
       return view;
     }},
    {"an icon view whose accessible is asked for",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       accessibleOf(view);
       return view;
     }},
    {"an icon view selected and focused in a window, then taken out",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       selectFirst(view);
       focusInWindow(view);
       return view;
     }},
    {"an icon view destroyed, then given its store again by a C part, which asks for its accessible",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       Gtk::widgetDestroy(view);
       gtk_icon_view_set_model(cOf(view), GTK_TREE_MODEL(cOf(store)));
       accessibleOf(view);
       return view;
     }},
    {"an icon view of the program's own class with an item selected",
     [](const Gtk::ListStore& store) {
       const auto view = lb::wrapObject<Gtk::IconView>(
           GTK_ICON_VIEW(g_object_new(ownIconViewType(), "model", cOf(store), "text-column", 0, nullptr)));
       selectFirst(view);
       return view;
     }},
    {"a tree view with its accessible's rows asked for",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
       gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                                   nullptr);
       AtkObject* cell = atk_object_ref_accessible_child(accessibleOf(view), 1);
       EXPECT_NE(cell, nullptr);
       if (cell != nullptr) g_object_unref(cell);
       return view;
     }},
    // Classes the rule leaves to their last unref, which lets go cleanly.
    {"a combo box with its accessible asked for and an item made active",
     [](const Gtk::ListStore& store) {
       const Gtk::ComboBox box = Gtk::comboBoxNewWithModel(store);
       accessibleOf(box);
       Gtk::comboBoxSetActive(box, 1);
       return box;
     }},
    {"an entry completing from the store",
     [](const Gtk::ListStore& store) {
       const Gtk::Entry entry = Gtk::entryNew();
       const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
       Gtk::entryCompletionSetModel(completion, store);
       Gtk::entryCompletionSetTextColumn(completion, 0);
       Gtk::entrySetCompletion(entry, completion);
       accessibleOf(entry);
       Gtk::entrySetText(entry, "ap");
       Gtk::entryCompletionComplete(completion);
       return entry;
     }},
};

}  // namespace

// Two locals, the store made first, dropped in the reverse order: the
// widget's last reference goes first, and takes every pointer its uses put
// on the store with it.
TEST(LastRelease, AWidgetLetGoBeforeItsStoreLeavesNothingOnTheStore) {
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const Gtk::ListStore store = fruit();
    const std::size_t before = weakPointersOn(cOf(store));
    std::optional<Gtk::Widget> widget = shape.make(store);
    ASSERT_EQ(refCount(cOf(*widget)), 1u);
    widget.reset();
    EXPECT_EQ(weakPointersOn(cOf(store)), before);
  }
}

// The same when the last copy of the wrapper goes on another thread: GTK's
// main context lets the view go.
TEST(LastRelease, AnIconViewLetGoOnAnotherThreadLeavesNothingOnTheStore) {
  const Gtk::ListStore store = fruit();
  const std::size_t before = weakPointersOn(cOf(store));
  Gtk::IconView view = iconView(store);
  selectFirst(view);
  std::atomic<bool> ended = false;
  g_object_weak_ref(
      G_OBJECT(cOf(view)), [](gpointer ended, ::GObject*) { static_cast<std::atomic<bool>*>(ended)->store(true); },
      &ended);
  std::thread([dropped = std::move(view)] {}).join();
  LumoTest::runMainLoopUntil([&] { return ended.load(); }, "the end of the view let go on another thread");
  EXPECT_EQ(weakPointersOn(cOf(store)), before);
}

// A "destroy" handler runs as the last reference goes, as it did before the
// dispose was run first, and once; for a widget destroyed before, only then.
TEST(LastRelease, ADestroyHandlerRunsOnceWhereItRanBefore) {
  const Gtk::ListStore store = fruit();
  const std::pair<std::string, std::function<Gtk::Widget()>> widgets[] = {
      {"an icon view with an item selected",
       [&] {
         const Gtk::IconView view = iconView(store);
         selectFirst(view);
         return view;
       }},
      {"a label", [] { return Gtk::labelNew("label"); }},
  };
  for (const auto& [name, make] : widgets) {
    for (const bool destroyedFirst : {false, true}) {
      SCOPED_TRACE(name + (destroyedFirst ? ", destroyed first" : ""));
      int runs = 0;
      std::optional<Gtk::Widget> widget = make();
      Gtk::onWidgetDestroy(*widget, [&] { ++runs; });
      if (destroyedFirst) {
        Gtk::widgetDestroy(*widget);
        EXPECT_EQ(runs, 1);
      } else {
        EXPECT_EQ(runs, 0);
      }
      widget.reset();
      EXPECT_EQ(runs, 1);
    }
  }
}

// While a C part still holds the view, the wrapper's reference just goes:
// the view keeps its model, its accessible's pointer and its handlers.
TEST(LastRelease, AWidgetAnotherReferenceKeepsIsNotDisposed) {
  const Gtk::ListStore store = fruit();
  const std::size_t before = weakPointersOn(cOf(store));
  int runs = 0;
  GtkIconView* kept = nullptr;
  {
    const Gtk::IconView view = iconView(store);
    selectFirst(view);
    Gtk::onWidgetDestroy(view, [&] { ++runs; });
    kept = GTK_ICON_VIEW(g_object_ref(cOf(view)));
  }
  EXPECT_EQ(refCount(kept), 1u);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(gtk_icon_view_get_model(kept), GTK_TREE_MODEL(cOf(store)));
  EXPECT_EQ(weakPointersOn(cOf(store)), before + 1);
  // Let go as GTK lets go of it, the pointer with it.
  gtk_widget_destroy(GTK_WIDGET(kept));
  EXPECT_EQ(runs, 1);
  g_object_unref(kept);
  EXPECT_EQ(weakPointersOn(cOf(store)), before);
}

// A tree view or an icon view keeps row references with itself as their
// proxy (its cursor, anchor, top row, drag destination, the row it is to
// scroll to), and each holds a reference on the view until the view's
// dispose frees it. Where the wrapper the program lets go holds the last
// reference from outside the view, the view is let go as GTK lets go of it:
// its dispose runs, then the reference goes, and the view and its store are
// finalized. A plain unref would leave the view alive, and the store's next
// removal of such a row would have the view's own "row-deleted" handler
// drop its last reference and read on in the freed view. A view another
// holder keeps is not disposed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/GtkMessages.hpp"
#include "../support/RunUntil.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Set as its object is finalized (a weak reference would be told at the
// dispose already).
struct Finalized {
  std::atomic<bool> done = false;
  explicit Finalized(void* object) {
    g_object_set_data_full(G_OBJECT(object), "self-held-test-finalized", &done,
                           [](gpointer done) { static_cast<std::atomic<bool>*>(done)->store(true); });
  }
  Finalized(const Finalized&) = delete;
  Finalized& operator=(const Finalized&) = delete;
};

Gtk::ListStore fruit() {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* name : {"apple", "apricot", "banana", "cherry", "date", "fig"}) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {lb::toGValue(std::string(name))});
  }
  return store;
}

Gtk::TreePath second() { return Gtk::treePathNewFromString("1"); }

Gtk::TreeView treeView(const Gtk::TreeModel& model) {
  const Gtk::TreeView view = Gtk::treeViewNewWithModel(model);
  gtk_tree_view_insert_column_with_attributes(cOf(view), -1, "name", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  return view;
}

Gtk::IconView iconView(const Gtk::TreeModel& model) {
  const Gtk::IconView view = Gtk::iconViewNewWithModel(model);
  Gtk::iconViewSetTextColumn(view, 0);
  return view;
}

Gtk::TreeView withCursor(const Gtk::TreeView& view) {
  Gtk::treeViewSetCursor(view, second(), std::nullopt, false);
  return view;
}

// Shown and laid out in a scrolled window in a window, then taken out, as a
// view swapped for another is.
void shownThenTakenOut(const Gtk::Widget& widget) {
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::windowSetDefaultSize(window, 300, 300);
  const Gtk::ScrolledWindow scrolled = Gtk::scrolledWindowNew(std::nullopt, std::nullopt);
  Gtk::containerAdd(window, scrolled);
  Gtk::containerAdd(scrolled, widget);
  Gtk::widgetShowAll(window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  Gtk::widgetGrabFocus(widget);
  Gtk::containerRemove(scrolled, widget);
  Gtk::widgetDestroy(window);
}

// A view made over the store after its uses, and what else the program
// holds of it, let go after the view.
struct Made {
  std::optional<Gtk::Widget> view;
  std::vector<std::any> kept;
};

struct Shape {
  std::string name;
  std::function<Made(const Gtk::ListStore&)> make;
};

const Shape heldShapes[] = {
    {"a loose tree view with its cursor set", [](const Gtk::ListStore& store) { return Made{withCursor(treeView(store)), {}}; }},
    {"a loose tree view scrolled to a row",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = treeView(store);
       Gtk::treeViewScrollToCell(view, second(), std::nullopt, false, 0, 0);
       return Made{view, {}};
     }},
    {"a loose tree view with a row selected",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = treeView(store);
       Gtk::treeSelectionSelectPath(Gtk::treeViewGetSelection(view), second());
       return Made{view, {}};
     }},
    {"a tree view with a drag destination row",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = treeView(store);
       Gtk::treeViewSetDragDestRow(view, second(), Gtk::TreeViewDropPositionBefore);
       return Made{view, {}};
     }},
    {"a tree view shown in a scrolled window, taken out",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = treeView(store);
       shownThenTakenOut(view);
       return Made{view, {}};
     }},
    {"a tree view over a sort model over a filter, its column, renderer and selection held, shown and taken out",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeModelSort sort = Gtk::treeModelSortNewWithModel(Gtk::treeModelFilterNew(store, std::nullopt));
       const Gtk::TreeView view = Gtk::treeViewNewWithModel(sort);
       const Gtk::CellRendererText renderer = Gtk::cellRendererTextNew();
       const Gtk::TreeViewColumn column = Gtk::treeViewColumnNew();
       Gtk::cellLayoutPackStart(column, renderer, true);
       Gtk::cellLayoutAddAttribute(column, renderer, "text", 0);
       Gtk::treeViewAppendColumn(view, column);
       withCursor(view);
       Gtk::treeViewSetTooltipColumn(view, 0);
       Gtk::treeViewSetSearchColumn(view, 0);
       shownThenTakenOut(view);
       return Made{view, {column, renderer, Gtk::treeViewGetSelection(view), sort}};
     }},
    {"a tree view kept only by the copy a handler made of the view it was lent",
     [](const Gtk::ListStore& store) {
       // The handler copies the view it is first lent, and no other.
       struct Copied {
         std::optional<Gtk::TreeView> view;
         bool once = false;
       };
       const auto copied = std::make_shared<Copied>();
       {
         const Gtk::TreeView view = treeView(store);
         Gtk::onTreeViewCursorChanged(view, [copied](const Gtk::TreeView& lent) {
           if (std::exchange(copied->once, true)) return;
           copied->view = lent;
         });
         withCursor(view);
       }
       Made made{std::move(copied->view), {}};
       copied->view.reset();
       return made;
     }},
    {"a tree view destroyed, then given its store again and scrolled to a row by a C part",
     [](const Gtk::ListStore& store) {
       const Gtk::TreeView view = treeView(store);
       Gtk::widgetDestroy(view);
       gtk_tree_view_set_model(cOf(view), GTK_TREE_MODEL(cOf(store)));
       GtkTreePath* path = gtk_tree_path_new_from_string("1");
       gtk_tree_view_scroll_to_cell(cOf(view), path, nullptr, FALSE, 0, 0);
       gtk_tree_path_free(path);
       return Made{view, {}};
     }},
    {"a loose icon view with its cursor set",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       Gtk::iconViewSetCursor(view, second(), std::nullopt, false);
       return Made{view, {}};
     }},
    {"a loose icon view scrolled to an item",
     [](const Gtk::ListStore& store) {
       const Gtk::IconView view = iconView(store);
       Gtk::iconViewScrollToPath(view, second(), false, 0, 0);
       return Made{view, {}};
     }},
};

}  // namespace

// The store made first, the view let go before it, the store's rows
// removed after: the view goes with its wrapper, and the store at its end,
// and GTK says nothing.
TEST(SelfHeldViews, AViewKeptByItsOwnRowReferencesGoesWithItsLastWrapper) {
  for (const Shape& shape : heldShapes) {
    SCOPED_TRACE(shape.name);
    const GtkMessages messages;
    std::optional<Gtk::ListStore> store = fruit();
    const Finalized storeFinalized(cOf(*store));
    std::optional<Made> made = shape.make(*store);
    ASSERT_TRUE(made->view.has_value());
    GtkWidget* view = cOf(*made->view);
    const Finalized viewFinalized(view);
    // Held by itself beside the program's wrapper, or the shape shows nothing.
    ASSERT_GT(refCount(view), 1u);
    made->view.reset();
    EXPECT_TRUE(viewFinalized.done);
    // Let go as C lets go of it, so that a failure here ends cleanly.
    if (!viewFinalized.done) gtk_widget_destroy(view);
    Gtk::listStoreClear(*store);
    made.reset();
    store.reset();
    EXPECT_TRUE(storeFinalized.done);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  }
}

// Where another holder keeps the view, the wrapper's reference just goes:
// the view keeps its cursor, its store and its "destroy" handler, and is
// let go as its holder lets go.
TEST(SelfHeldViews, AViewAnotherHolderKeepsIsNotDisposed) {
  const Gtk::ListStore store = fruit();
  struct Holder {
    std::string name;
    std::function<std::function<void()>(const Gtk::TreeView&)> hold;  // answers the holder's letting go
  };
  const Holder holders[] = {
      {"a C part's reference",
       [](const Gtk::TreeView& view) {
         GtkWidget* held = GTK_WIDGET(g_object_ref(cOf(view)));
         return std::function<void()>([held] {
           gtk_widget_destroy(held);
           g_object_unref(held);
         });
       }},
      {"a box",
       [](const Gtk::TreeView& view) {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, view);
         return std::function<void()>([box] { Gtk::widgetDestroy(box); });
       }},
      {"another wrapper of the view",
       [](const Gtk::TreeView& view) {
         std::optional<Gtk::TreeView> other = lb::refObject<Gtk::TreeView>(cOf(view));
         return std::function<void()>([other]() mutable { other.reset(); });
       }},
      // GtkBuilder lets go of its objects by a plain unref: the program
      // destroys the view it took from it, as it would a window.
      {"a builder's objects",
       [](const Gtk::TreeView& view) {
         const Gtk::Builder builder = Gtk::builderNew();
         Gtk::builderExposeObject(builder, "view", view);
         GtkWidget* held = GTK_WIDGET(cOf(view));
         return std::function<void()>([builder, held] { gtk_widget_destroy(held); });
       }},
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    int destroys = 0;
    std::optional<std::function<void()>> letGo;
    GtkTreeView* raw = nullptr;
    {
      const Gtk::TreeView view = withCursor(treeView(store));
      Gtk::onWidgetDestroy(view, [&] { ++destroys; });
      letGo = holder.hold(view);
      raw = cOf(view);
    }
    EXPECT_EQ(destroys, 0);
    EXPECT_EQ(gtk_tree_view_get_model(raw), GTK_TREE_MODEL(cOf(store)));
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(raw, &cursor, nullptr);
    EXPECT_NE(cursor, nullptr);
    if (cursor != nullptr) gtk_tree_path_free(cursor);
    const Finalized viewFinalized(raw);
    (*letGo)();
    letGo.reset();
    EXPECT_EQ(destroys, 1);
    EXPECT_TRUE(viewFinalized.done);
  }
}

// A "destroy" handler of a view with its cursor set runs once, as its last
// wrapper goes, or where the program destroyed it.
TEST(SelfHeldViews, ADestroyHandlerRunsOnceWhereItRanBefore) {
  const Gtk::ListStore store = fruit();
  for (const bool destroyedFirst : {false, true}) {
    SCOPED_TRACE(destroyedFirst ? "destroyed first" : "let go");
    int runs = 0;
    std::optional<Gtk::TreeView> view = withCursor(treeView(store));
    Gtk::onWidgetDestroy(*view, [&] { ++runs; });
    if (destroyedFirst) Gtk::widgetDestroy(*view);
    EXPECT_EQ(runs, destroyedFirst ? 1 : 0);
    view.reset();
    EXPECT_EQ(runs, 1);
  }
}

// The last wrapper of a view with its cursor set goes on another thread:
// GTK's main context lets the view go, and the store's removal after is
// clean.
TEST(SelfHeldViews, AViewLetGoOnAnotherThreadGoesWithItsWrapper) {
  const GtkMessages messages;
  const Gtk::ListStore store = fruit();
  Gtk::TreeView view = withCursor(treeView(store));
  GtkWidget* raw = GTK_WIDGET(cOf(view));
  const Finalized viewFinalized(raw);
  const unsigned held = refCount(raw);
  std::thread([dropped = std::move(view)] {}).join();
  // Until the main context has run the release: the view gone, or its
  // count lower.
  LumoTest::runMainLoopUntil([&] { return viewFinalized.done.load() || refCount(raw) < held; },
                             "the release of the view let go on another thread");
  EXPECT_TRUE(viewFinalized.done);
  if (!viewFinalized.done) gtk_widget_destroy(raw);
  Gtk::listStoreClear(store);
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

namespace {

// The widgets of the kinds the library once made inside a release to learn
// how GTK lays out its records (a box and a label packed and destroyed, a
// tree view), counted as GLib constructs them, and the emissions a packing
// makes, heard by emission hooks of the test's own: what a C part's
// handlers and a program's hooks would hear inside the program's call.
struct MadeAndHeard {
  struct Counted {
    GType type;
    void (*constructed)(GObject*);
  };
  static inline std::vector<Counted> counted;
  static inline int made = 0;
  std::vector<std::string> heard;
  std::vector<std::pair<guint, gulong>> hooks;

  static void countedConstruction(GObject* object) {
    ++made;
    for (const Counted& kind : counted) {
      if (G_OBJECT_TYPE(object) == kind.type) return kind.constructed(object);
    }
  }
  static gboolean hear(GSignalInvocationHint* hint, guint, const GValue* values, gpointer data) {
    static_cast<MadeAndHeard*>(data)->heard.push_back(std::string(g_signal_name(hint->signal_id)) + " of " +
                                                      G_OBJECT_TYPE_NAME(g_value_get_object(&values[0])));
    return TRUE;
  }

  MadeAndHeard() {
    for (const GType type : {GTK_TYPE_BOX, GTK_TYPE_LABEL, GTK_TYPE_TREE_VIEW, GTK_TYPE_ICON_VIEW}) {
      auto* klass = G_OBJECT_CLASS(g_type_class_ref(type));
      counted.push_back({type, klass->constructed});
      klass->constructed = countedConstruction;
    }
    for (const auto& [type, name] : {std::pair{GTK_TYPE_CONTAINER, "add"}, {GTK_TYPE_CONTAINER, "remove"},
                                     {GTK_TYPE_WIDGET, "parent-set"}, {GTK_TYPE_WIDGET, "hierarchy-changed"}}) {
      const guint signal = g_signal_lookup(name, type);
      hooks.emplace_back(signal, g_signal_add_emission_hook(signal, 0, hear, this, nullptr));
    }
  }
  ~MadeAndHeard() {
    for (const auto& [signal, hook] : hooks) g_signal_remove_emission_hook(signal, hook);
    for (const Counted& kind : counted) {
      auto* klass = G_OBJECT_CLASS(g_type_class_peek(kind.type));
      klass->constructed = kind.constructed;
      g_type_class_unref(klass);
    }
    counted.clear();
  }
  MadeAndHeard(const MadeAndHeard&) = delete;
  MadeAndHeard& operator=(const MadeAndHeard&) = delete;

  // What `run` made and, with `emissions`, had emitted.
  std::string during(const std::function<void()>& run, bool emissions = true) {
    made = 0;
    heard.clear();
    run();
    std::string said = std::to_string(made) + " made";
    if (emissions) {
      for (const std::string& one : heard) said += ", " + one;
    }
    return said;
  }
};

}  // namespace

// The first releases of a view's wrappers the library holds, in a box or
// kept by a C part with rows of its own, and a release beside it, are
// where the library first reads a widget's parent and a view's own
// references (each test runs in a process of its own): they make no
// widget and emit nothing, as the same C calls; the view then goes as GTK
// lets go of it, making no widget either.
TEST(SelfHeldViews, AReleaseMakesNoWidgetAndEmitsNothing) {
  const GtkMessages messages;
  MadeAndHeard watch;
  const Gtk::ListStore store = fruit();
  GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
  GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_label_new("status")));
  const auto releaseBeside = [&] { (void)lb::refObject<Gtk::Label>(GTK_LABEL(label)); };
  for (const bool tree : {true, false}) {
    for (const bool inBox : {true, false}) {
      SCOPED_TRACE(std::string(tree ? "a tree view" : "an icon view") + (inBox ? " in a box" : " a C part keeps"));
      std::optional<Gtk::Widget> view;
      if (tree) {
        view = withCursor(treeView(store));
      } else {
        const Gtk::IconView icons = iconView(store);
        Gtk::iconViewSetCursor(icons, second(), std::nullopt, false);
        view = icons;
      }
      GtkWidget* raw = cOf(*view);
      const Finalized end(raw);
      if (inBox) {
        gtk_container_add(GTK_CONTAINER(box), raw);
      } else {
        g_object_ref(raw);
      }
      EXPECT_EQ(watch.during([&] {
        view.reset();
        releaseBeside();
      }), "0 made");
      if (inBox) {
        gtk_container_remove(GTK_CONTAINER(box), raw);
      } else {
        g_object_unref(raw);
      }
      // The view's dispose as GTK lets go of it, which takes its own
      // column headers out as in C.
      EXPECT_EQ(watch.during(releaseBeside, false), "0 made");
      EXPECT_TRUE(end.done);
      if (!end.done) gtk_widget_destroy(raw);
    }
  }
  gtk_widget_destroy(label);
  g_object_unref(label);
  gtk_widget_destroy(box);
  g_object_unref(box);
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
}

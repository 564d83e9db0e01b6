// A tree view or an icon view holds references on itself (its cursor and
// the like), and where only those are left it would free itself inside its
// own "row-deleted" at the store's next removal. The library lets such a
// view go as GTK lets go of it wherever its last reference from outside
// goes, and never while something else holds it: a row reference the
// program made with the view as its proxy holds it as C's does, and keeps
// following the view's rows; GLib, as it emits a signal of the view's whose
// handler let the last wrapper go; a builder that outlives the view's
// wrapper. Once that holder has let go, the view and its store are
// finalized and GTK says nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../support/Finalisation.hpp"
#include "../support/GtkMessages.hpp"
#include "../support/PoolTasks.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::expectStoreFinalised;
using WatchedViews::expectViewFinalised;
using WatchedViews::fruit;
using WatchedViews::modelOf;
using WatchedViews::pathOf;
using WatchedViews::removeFirst;
using WatchedViews::turnMainContext;
using WatchedViews::viewOf;
using WatchedViews::WatchedView;

namespace {

std::string pathText(const Gtk::TreeRowReference& reference) {
  const std::optional<Gtk::TreePath> path = Gtk::treeRowReferenceGetPath(reference);
  return path ? Gtk::treePathToString(*path) : "none";
}

// The ways the program comes to hold its bookmark on row 3 with the view as
// its proxy, and lets it go.
struct Bookmark {
  const char* name;
  std::function<Gtk::TreeRowReference(const Gtk::Widget& view, const Gtk::ListStore& store)> make;
  bool freed;  // let go by treeRowReferenceFree, not by its wrapper's end
};

Gtk::TreeRowReference madeOn(const Gtk::Widget& view, const Gtk::ListStore& store) {
  return Gtk::treeRowReferenceNewProxy(view, store, pathOf("3"));
}

const Bookmark bookmarks[] = {
    {"made", madeOn, false},
    {"made, freed by treeRowReferenceFree", madeOn, true},
    {"a copy, the one it was made from let go",
     [](const Gtk::Widget& view, const Gtk::ListStore& store) { return Gtk::treeRowReferenceCopy(madeOn(view, store)); },
     false},
    {"read back from a value",
     [](const Gtk::Widget& view, const Gtk::ListStore& store) {
       const lb::GValue value = lb::toGValue(std::optional<Gtk::TreeRowReference>(madeOn(view, store)));
       return *lb::fromGValue<std::optional<Gtk::TreeRowReference>>(value);
     },
     false},
};

}  // namespace

// The bookmark holds the view after its wrapper went: the view keeps its
// store, follows a removal as C's does (a tree view moves the bookmark up,
// an icon view leaves it), and goes as the bookmark does.
TEST(ViewHolders, AViewTheProgramsRowReferenceHoldsStaysUntilTheReferenceGoes) {
  for (const bool tree : {true, false}) {
    for (const Bookmark& bookmark : bookmarks) {
      SCOPED_TRACE(std::string(tree ? "tree view, " : "icon view, ") + bookmark.name);
      const GtkMessages messages;
      WatchedView watched(tree);
      auto& [store, storeEnd, view, raw, viewEnd] = watched;
      int destroys = 0;
      Gtk::onWidgetDestroy(*view, [&] { ++destroys; });
      std::optional<Gtk::TreeRowReference> marked = bookmark.make(*view, *store);
      view.reset();
      ASSERT_FALSE(viewEnd.finalised());
      EXPECT_EQ(destroys, 0);
      EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
      removeFirst(*store);
      EXPECT_EQ(pathText(*marked), tree ? "2" : "3");
      if (bookmark.freed) Gtk::treeRowReferenceFree(*marked);
      marked.reset();
      EXPECT_EQ(destroys, 1);
      watched.expectAllGone(messages, {.cleared = true});
    }
  }
}

namespace {

// The ways a bookmark on row 3 with the view as its proxy is kept past the
// wrapper it was made as: a copy GLib makes of it is the keeper's, as C's
// is. `path` reads where the bookmark points; `letGo` lets it go.
struct Kept {
  std::function<std::string()> path;
  std::function<void()> letGo;
};

struct Keeping {
  const char* name;
  Kept (*keep)(const Gtk::Widget& view, const Gtk::ListStore& store);
};

const Keeping keepings[] = {
    {"in a value",
     [](const Gtk::Widget& view, const Gtk::ListStore& store) {
       auto value = std::make_shared<std::optional<lb::GValue>>(
           lb::toGValue(std::optional<Gtk::TreeRowReference>(madeOn(view, store))));
       return Kept{[value] { return pathText(*lb::fromGValue<std::optional<Gtk::TreeRowReference>>(**value)); },
                   [value] { value->reset(); }};
     }},
    {"in a store's cell of type GtkTreeRowReference",
     [](const Gtk::Widget& view, const Gtk::ListStore& store) {
       const Gtk::ListStore marks = Gtk::listStoreNew({GTK_TYPE_TREE_ROW_REFERENCE});
       const Gtk::TreeIter row = Gtk::listStoreAppend(marks);
       Gtk::listStoreSet(marks, row, {0}, {lb::toGValue(std::optional<Gtk::TreeRowReference>(madeOn(view, store)))});
       return Kept{[marks, row] {
                     const lb::GValue cell = Gtk::treeModelGetValue(marks, row, 0);
                     return pathText(*lb::fromGValue<std::optional<Gtk::TreeRowReference>>(cell));
                   },
                   [marks] { Gtk::listStoreClear(marks); }};
     }},
    {"made by a C part",
     [](const Gtk::Widget& view, const Gtk::ListStore& store) {
       GtkTreePath* third = gtk_tree_path_new_from_string("3");
       GtkTreeRowReference* reference =
           gtk_tree_row_reference_new_proxy(G_OBJECT(cOf(view)), GTK_TREE_MODEL(cOf(store)), third);
       gtk_tree_path_free(third);
       return Kept{[reference] {
                     GtkTreePath* path = gtk_tree_row_reference_get_path(reference);
                     gchar* text = path != nullptr ? gtk_tree_path_to_string(path) : g_strdup("none");
                     std::string result(text);
                     g_free(text);
                     if (path != nullptr) gtk_tree_path_free(path);
                     return result;
                   },
                   [reference] { gtk_tree_row_reference_free(reference); }};
     }},
};

}  // namespace

// However the bookmark is kept, it holds the view as C's does: the view
// stays, follows a removal (3 -> 2 in a tree view), and goes as the program
// goes on after the bookmark went.
TEST(ViewHolders, ABookmarkKeptAnyWayHoldsTheViewAsCsDoes) {
  for (const bool tree : {true, false}) {
    for (const Keeping& keeping : keepings) {
      SCOPED_TRACE(std::string(tree ? "tree view, " : "icon view, ") + keeping.name);
      const GtkMessages messages;
      WatchedView watched(tree);
      auto& [store, storeEnd, view, raw, viewEnd] = watched;
      const Kept kept = keeping.keep(*view, *store);
      view.reset();
      ASSERT_FALSE(viewEnd.finalised());
      EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
      removeFirst(*store);
      EXPECT_EQ(kept.path(), tree ? "2" : "3");
      kept.letGo();
      (void)Gtk::labelNew("status");
      watched.expectAllGone(messages, {.cleared = true});
    }
  }
}

namespace {

// A chooser that lets go of its view as it is picked from: the last
// wrapper goes inside the view's own handler, while GLib holds the view for
// the emission. GTK makes the emission as the user picks, inside the
// program's run of the main loop through the library, or a C part makes
// it with no operation of the library's around it: the main loop's next
// turn ends the run.
struct Pick {
  const char* name;
  bool tree;
  std::function<void(const Gtk::Widget& view, std::function<void()> letGo)> connect;
  void (*emit)(GtkWidget* view);
};

void withSecond(void (*use)(GtkWidget* view, GtkTreePath* path), GtkWidget* view) {
  GtkTreePath* path = gtk_tree_path_new_from_string("1");
  use(view, path);
  gtk_tree_path_free(path);
}

const Pick picks[] = {
    {"cursor-changed", true,
     [](const Gtk::Widget& view, std::function<void()> letGo) {
       Gtk::onTreeViewCursorChanged(lb::unsafeCastTo<Gtk::TreeView>(view), [letGo] { letGo(); });
     },
     [](GtkWidget* view) {
       withSecond([](GtkWidget* v, GtkTreePath*) {
         GtkTreePath* third = gtk_tree_path_new_from_string("2");
         gtk_tree_view_set_cursor(GTK_TREE_VIEW(v), third, nullptr, FALSE);
         gtk_tree_path_free(third);
       }, view);
     }},
    {"row-activated", true,
     [](const Gtk::Widget& view, std::function<void()> letGo) {
       Gtk::onTreeViewRowActivated(lb::unsafeCastTo<Gtk::TreeView>(view),
                                   [letGo](const Gtk::TreePath&, const std::optional<Gtk::TreeViewColumn>&) { letGo(); });
     },
     [](GtkWidget* view) {
       withSecond([](GtkWidget* v, GtkTreePath* path) {
         gtk_tree_view_row_activated(GTK_TREE_VIEW(v), path, gtk_tree_view_get_column(GTK_TREE_VIEW(v), 0));
       }, view);
     }},
    {"item-activated of an icon view", false,
     [](const Gtk::Widget& view, std::function<void()> letGo) {
       Gtk::onIconViewItemActivated(lb::unsafeCastTo<Gtk::IconView>(view), [letGo](const Gtk::TreePath&) { letGo(); });
     },
     [](GtkWidget* view) {
       withSecond([](GtkWidget* v, GtkTreePath* path) { gtk_icon_view_item_activated(GTK_ICON_VIEW(v), path); }, view);
     }},
};


}  // namespace

TEST(ViewHolders, AViewLetGoInsideItsOwnHandlerGoesAsTheEmissionEnds) {
  for (const Pick& pick : picks) {
    for (const bool insideLibrarysLoop : {true, false}) {
      SCOPED_TRACE(std::string(pick.name) + (insideLibrarysLoop ? ", in the library's run of the main loop" : ", from C"));
      const GtkMessages messages;
      std::optional<Gtk::ListStore> store = fruit();
      const Finalisation storeEnd(cOf(*store));
      GtkWidget* raw = nullptr;
      std::optional<Finalisation> viewEnd;
      {
        // The chooser's state: the view's only wrapper, let go on a pick.
        auto chooser = std::make_shared<std::optional<Gtk::Widget>>(viewOf(pick.tree, *store));
        raw = cOf(**chooser);
        viewEnd.emplace(raw);
        pick.connect(**chooser, [weak = std::weak_ptr(chooser)] {
          if (auto held = weak.lock()) held->reset();
        });
        // Kept by the store from here on, as a program keeps its chooser.
        g_object_set_data_full(G_OBJECT(cOf(*store)), "chooser", new std::shared_ptr(chooser), [](gpointer kept) {
          delete static_cast<std::shared_ptr<std::optional<Gtk::Widget>>*>(kept);
        });
      }
      if (insideLibrarysLoop) {
        struct Emission {
          void (*emit)(GtkWidget*);
          GtkWidget* view;
        };
        static Emission emission;
        emission = {pick.emit, raw};
        g_idle_add_full(G_PRIORITY_HIGH, [](gpointer) -> gboolean {
          emission.emit(emission.view);
          return G_SOURCE_REMOVE;
        }, nullptr, nullptr);
        // The program's loop, run until nothing is pending.
        while (Gtk::eventsPending()) Gtk::mainIterationDo(false);
      } else {
        pick.emit(raw);
        turnMainContext();
      }
      expectViewFinalised(*viewEnd, raw);
      expectStoreFinalised(store, storeEnd, {.removals = 1, .cleared = true});
      expectNoGtkMessage(messages);
    }
  }
}

// The program keeps a builder beside the view it made and gave it: the
// builder's is the view's last reference from outside once the view's
// wrapper went, and the view goes with the builder.
TEST(ViewHolders, AViewABuilderOutlivesItsWrapperGoesWithTheBuilder) {
  for (const bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree view" : "icon view");
    const GtkMessages messages;
    std::optional<Gtk::ListStore> store = fruit();
    const Finalisation storeEnd(cOf(*store));
    std::optional<Gtk::Builder> builder = Gtk::builderNew();
    std::optional<Gtk::Widget> view = viewOf(tree, *store);
    GtkWidget* raw = cOf(*view);
    const Finalisation viewEnd(raw);
    Gtk::builderExposeObject(*builder, "view", *view);
    view.reset();
    EXPECT_FALSE(viewEnd.finalised());
    EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
    builder.reset();
    expectViewFinalised(viewEnd, raw);
    expectStoreFinalised(store, storeEnd, {.cleared = true});
    expectNoGtkMessage(messages);
  }
}

// Let go inside its handler while a C part holds it too: the view stays
// whole after the emission, with its store and cursor, and goes as the C
// part lets it go: destroyed, or by a plain unref the library follows when
// the program's bookmark on it goes last.
TEST(ViewHolders, AViewAnotherHolderKeepsAfterTheEmissionStaysWhole) {
  for (const bool destroying : {true, false}) {
    SCOPED_TRACE(destroying ? "the C part destroys it" : "the C part unrefs it, the bookmark goes last");
    const GtkMessages messages;
    const Gtk::ListStore store = fruit();
    std::optional<Gtk::Widget> view = viewOf(true, store);
    GtkWidget* raw = cOf(*view);
    const Finalisation viewEnd(raw);
    GtkWidget* cPart = GTK_WIDGET(g_object_ref(raw));
    std::optional<Gtk::TreeRowReference> bookmark;
    if (!destroying) bookmark = madeOn(*view, store);
    Gtk::onTreeViewCursorChanged(lb::unsafeCastTo<Gtk::TreeView>(*view), [&view] { view.reset(); });
    Gtk::treeViewSetCursor(lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(raw)), pathOf("2"), std::nullopt, false);
    EXPECT_FALSE(view.has_value());
    EXPECT_FALSE(viewEnd.finalised());
    EXPECT_EQ(gtk_tree_view_get_model(GTK_TREE_VIEW(raw)), GTK_TREE_MODEL(cOf(store)));
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(GTK_TREE_VIEW(raw), &cursor, nullptr);
    EXPECT_NE(cursor, nullptr);
    if (cursor != nullptr) gtk_tree_path_free(cursor);
    if (destroying) gtk_widget_destroy(cPart);
    g_object_unref(cPart);
    EXPECT_EQ(viewEnd.finalised(), destroying);
    bookmark.reset();
    expectViewFinalised(viewEnd, raw);
    Gtk::listStoreClear(store);
    expectNoGtkMessage(messages);
  }
}

namespace {

// The holders a program's C parts keep a view by, and the way each lets
// go: by a plain unref of its own, never destroying the view, as C code
// that did not make the view does.
struct Holder {
  const char* name;
  // Takes hold of the view; the result is what `letGo` needs.
  gpointer (*take)(GtkWidget* view);
  void (*letGo)(gpointer held);
};

void toggled(gpointer, GObject*, gboolean) {}

gpointer joined(gpointer view) {
  g_object_unref(view);
  return nullptr;
}

const Holder holders[] = {
    {"a C part's reference", [](GtkWidget* view) -> gpointer { return g_object_ref(view); },
     [](gpointer view) { g_object_unref(view); }},
    {"a toggle reference",
     [](GtkWidget* view) -> gpointer {
       g_object_add_toggle_ref(G_OBJECT(view), toggled, nullptr);
       return view;
     },
     [](gpointer view) { g_object_remove_toggle_ref(G_OBJECT(view), toggled, nullptr); }},
    {"a builder made in C",
     [](GtkWidget* view) -> gpointer {
       GtkBuilder* builder = gtk_builder_new();
       gtk_builder_expose_object(builder, "outline", G_OBJECT(view));
       return builder;
     },
     [](gpointer builder) { g_object_unref(builder); }},
    {"a task with the view as its source object, run in a thread",
     [](GtkWidget* view) -> gpointer { return g_task_new(view, nullptr, nullptr, nullptr); },
     [](gpointer task) {
       g_task_run_in_thread_sync(G_TASK(task), [](GTask* running, gpointer, gpointer, GCancellable*) {
         g_task_return_boolean(running, TRUE);
       });
       letGoOfTask(task);
     }},
    {"a worker thread's reference", [](GtkWidget* view) -> gpointer { return g_object_ref(view); },
     [](gpointer view) { g_thread_join(g_thread_new("holder", joined, view)); }},
    {"a closure's data",
     [](GtkWidget* view) -> gpointer {
       GtkWidget* button = GTK_WIDGET(g_object_ref_sink(gtk_button_new()));
       g_signal_connect_data(button, "clicked", G_CALLBACK(gtk_widget_show), g_object_ref(view),
                             [](gpointer held, GClosure*) { g_object_unref(held); }, G_CONNECT_SWAPPED);
       return button;
     },
     [](gpointer button) { g_object_unref(button); }},
};

// Where the program goes on after the holder let go: the library looks
// there again.
struct LaterPoint {
  const char* name;
  void (*reach)();
};

const LaterPoint laterPoints[] = {
    {"the main loop's next turn", turnMainContext},
    {"the program's main loop, the holder letting go inside it", nullptr},
    {"a wrapper let go, no main loop run", [] { (void)Gtk::labelNew("status"); }},
};

}  // namespace

// However another holder keeps the view after its last wrapper went, the
// view stays whole while it is held, with its store and cursor, and goes as
// GTK lets go of it at the first turn of the main loop or release of a
// wrapper after that holder let go: the store's next removals say nothing.
TEST(ViewHolders, AViewAnotherHolderKeepsGoesWhereverTheProgramGoesOnAfterItLetGo) {
  for (const Holder& holder : holders) {
    for (const LaterPoint& later : laterPoints) {
      for (const bool tree : {true, false}) {
        SCOPED_TRACE(std::string(holder.name) + ", " + later.name + (tree ? ", tree view" : ", icon view"));
        const GtkMessages messages;
        WatchedView watched(tree);
        auto& [store, storeEnd, view, raw, viewEnd] = watched;
        gpointer held = holder.take(raw);
        view.reset();
        turnMainContext();
        (void)Gtk::labelNew("status");
        ASSERT_FALSE(viewEnd.finalised());
        EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
        if (later.reach != nullptr) {
          holder.letGo(held);
          later.reach();
        } else {
          static struct {
            void (*letGo)(gpointer);
            gpointer held;
          } pending;
          pending = {holder.letGo, held};
          g_idle_add([](gpointer) -> gboolean {
            pending.letGo(pending.held);
            return G_SOURCE_REMOVE;
          }, nullptr);
          while (Gtk::eventsPending()) Gtk::mainIterationDo(false);
        }
        watched.expectAllGone(messages, {.removals = 1, .cleared = true});
      }
    }
  }
}

// A tool that runs no main loop makes a document after another, each view
// kept by a C part until the next document: every view goes as the tool
// goes on.
TEST(ViewHolders, AProgramThatRunsNoMainLoopLeavesNoViewBehind) {
  const GtkMessages messages;
  constexpr int documents = 20;
  int finalised = 0;
  gpointer previous = nullptr;
  for (int i = 0; i < documents; ++i) {
    const Gtk::ListStore store = fruit();
    std::optional<Gtk::Widget> view = viewOf(i % 2 == 0, store);
    g_object_weak_ref(G_OBJECT(cOf(*view)), [](gpointer count, GObject*) { ++*static_cast<int*>(count); }, &finalised);
    gpointer held = g_object_ref(cOf(*view));
    view.reset();
    if (previous != nullptr) g_object_unref(previous);
    previous = held;
  }
  g_object_unref(previous);
  (void)Gtk::labelNew("done");
  EXPECT_EQ(finalised, documents);
  expectNoGtkMessage(messages);
}

// A tool that runs no main loop keeps every document open at once, each
// view kept by a C part's registry after its wrapper went, and closes them
// in another order than it opened them, writing a status line after each.
// Halfway it lists the documents left, a label each: the views closed so
// far are gone then, and every one at the end.
TEST(ViewHolders, AProgramThatRunsNoMainLoopLetsGoOfEachOfManyHeldViewsAsItGoesOn) {
  const GtkMessages messages;
  constexpr int documents = 40;
  int finalised = 0;
  std::vector<gpointer> registry;
  std::vector<Gtk::ListStore> stores;
  for (int i = 0; i < documents; ++i) {
    stores.push_back(fruit());
    std::optional<Gtk::Widget> view = viewOf(i % 2 == 0, stores.back());
    g_object_weak_ref(G_OBJECT(cOf(*view)), [](gpointer count, GObject*) { ++*static_cast<int*>(count); }, &finalised);
    registry.push_back(g_object_ref(cOf(*view)));
  }
  // Every seventh document, round and round: each closed once.
  for (int closed = 0, i = 0; closed < documents; ++closed, i = (i + 7) % documents) {
    g_object_unref(registry[i]);
    (void)Gtk::labelNew("closed");
    if (closed + 1 == documents / 2) {
      for (int left = 0; left < documents / 2; ++left) (void)Gtk::labelNew("open");
      EXPECT_EQ(finalised, documents / 2);
    }
  }
  (void)Gtk::labelNew("done");
  EXPECT_EQ(finalised, documents);
  for (const Gtk::ListStore& store : stores) removeFirst(store);
  expectNoGtkMessage(messages);
}

// While a C part holds a view the program let go of, the main loop has
// nothing to do for it and sleeps: nothing is pending once it has turned,
// however the holders come and go, until the last of them lets go.
TEST(ViewHolders, AHeldViewLeavesTheMainLoopAsleep) {
  for (const bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree view" : "icon view");
    const GtkMessages messages;
    const Gtk::ListStore store = fruit();
    std::optional<Gtk::Widget> view = viewOf(tree, store);
    GtkWidget* raw = cOf(*view);
    const Finalisation viewEnd(raw);
    g_object_ref(raw);
    view.reset();
    turnMainContext();
    EXPECT_FALSE(g_main_context_pending(nullptr));
    g_object_ref(raw);
    turnMainContext();
    EXPECT_FALSE(g_main_context_pending(nullptr));
    g_object_unref(raw);
    turnMainContext();
    EXPECT_FALSE(g_main_context_pending(nullptr));
    ASSERT_FALSE(viewEnd.finalised());
    g_object_unref(raw);
    turnMainContext();
    expectViewFinalised(viewEnd, raw);
    EXPECT_FALSE(g_main_context_pending(nullptr));
    expectNoGtkMessage(messages);
  }
}

namespace {

// A C part's own class derived from GtkTreeView that keeps a bookmark on
// the view in a field of its own, freed at its dispose, and tells when it
// is finalized.
struct KeepingView {
  GtkTreeView parent;
  GtkTreeRowReference* mark;
};

GObjectClass* keepingParent = nullptr;
bool keepingFinalised = false;

GType keepingViewType() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_TREE_VIEW, "ViewHoldersKeepingView", sizeof(GtkTreeViewClass),
      [](gpointer klass, gpointer) {
        keepingParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
        G_OBJECT_CLASS(klass)->dispose = [](GObject* object) {
          auto* view = reinterpret_cast<KeepingView*>(object);
          if (view->mark != nullptr) gtk_tree_row_reference_free(view->mark);
          view->mark = nullptr;
          keepingParent->dispose(object);
        };
        G_OBJECT_CLASS(klass)->finalize = [](GObject* object) {
          keepingFinalised = true;
          keepingParent->finalize(object);
        };
      },
      sizeof(KeepingView), nullptr, GTypeFlags(0));
  return type;
}

}  // namespace

// A bookmark a C subclass keeps on the view in its own fields is not the
// view's own to the library, which cannot tell it from another holder's:
// the view stays whole through its store's removals after its last wrapper
// went, as in C, and is finalized as it is destroyed.
TEST(ViewHolders, AViewWhoseCSubclassKeepsABookmarkOnItStaysUntilDestroyed) {
  const GtkMessages messages;
  const Gtk::ListStore store = fruit();
  keepingFinalised = false;
  auto* raw = static_cast<KeepingView*>(g_object_new(keepingViewType(), "model", cOf(store), nullptr));
  GtkTreePath* third = gtk_tree_path_new_from_string("3");
  raw->mark = gtk_tree_row_reference_new_proxy(G_OBJECT(raw), GTK_TREE_MODEL(cOf(store)), third);
  gtk_tree_path_free(third);
  {
    const auto view = lb::wrapObject<Gtk::TreeView>(GTK_TREE_VIEW(raw));
    Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
  }
  turnMainContext();
  (void)Gtk::labelNew("status");
  EXPECT_FALSE(keepingFinalised);
  removeFirst(store);
  removeFirst(store);
  turnMainContext();
  EXPECT_FALSE(keepingFinalised);
  EXPECT_EQ(modelOf(GTK_WIDGET(raw)), GTK_TREE_MODEL(cOf(store)));
  gtk_widget_destroy(GTK_WIDGET(raw));
  EXPECT_TRUE(keepingFinalised);
  removeFirst(store);
  expectNoGtkMessage(messages);
}

namespace {

// The ways a held view is given a parent and taken back: by a C part's
// own box, or by the library with a C part taking it out, each after the
// program let its last wrapper go. `move` takes the view in and out, with
// the C part's reference `cPart` held throughout; `destroysView` where the
// box goes with the view in it, as GTK destroys a container's children.
struct ParentMove {
  const char* name;
  void (*move)(GtkWidget* view);
  bool destroysView;
};

const ParentMove parentMoves[] = {
    {"a C part's box, the view put in and taken out",
     [](GtkWidget* view) {
       GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
       gtk_container_add(GTK_CONTAINER(box), view);
       gtk_container_remove(GTK_CONTAINER(box), view);
       gtk_widget_destroy(box);
       g_object_unref(box);
     },
     false},
    {"a C part's box, the view put in, the main loop turned, taken out",
     [](GtkWidget* view) {
       GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
       gtk_container_add(GTK_CONTAINER(box), view);
       turnMainContext();
       (void)Gtk::labelNew("status");
       gtk_container_remove(GTK_CONTAINER(box), view);
       g_object_unref(box);
     },
     false},
    {"two C boxes in turn, a wrapper let go in each",
     [](GtkWidget* view) {
       for (int i = 0; i < 2; ++i) {
         GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
         gtk_container_add(GTK_CONTAINER(box), view);
         (void)lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view));
         turnMainContext();
         gtk_container_remove(GTK_CONTAINER(box), view);
         g_object_unref(box);
       }
     },
     false},
    {"the library's box, the view given through the library, taken out by a C part",
     [](GtkWidget* view) {
       {
         const Gtk::Box box = Gtk::boxNew(Gtk::OrientationVertical, 0);
         Gtk::containerAdd(box, lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(view)));
         turnMainContext();
         gtk_container_remove(GTK_CONTAINER(cOf(box)), view);
       }
     },
     false},
    {"a C part's box destroyed with the view in it",
     [](GtkWidget* view) {
       GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
       gtk_container_add(GTK_CONTAINER(box), view);
       turnMainContext();
       gtk_widget_destroy(box);
       g_object_unref(box);
     },
     true},
};

}  // namespace

// A C part holds a tree view the program let go of, gives it a parent and
// takes it back, then drops its reference: the library's hold follows the
// view through each parent, so that the view goes as GTK lets go of it as
// the program goes on, and the store's removal of the cursor's row after
// is clean (C destroying first is; a view left holding only itself is
// freed by GTK inside its own "row-deleted").
TEST(ViewHolders, AHeldViewGivenAParentAndTakenBackStillGoesAsGtkLetsGo) {
  for (const ParentMove& parent : parentMoves) {
    SCOPED_TRACE(parent.name);
    const GtkMessages messages;
    WatchedView watched(true);
    auto& [store, storeEnd, view, raw, viewEnd] = watched;
    gpointer cPart = watched.heldByACPartAlone();
    parent.move(raw);
    EXPECT_EQ(viewEnd.finalised(), parent.destroysView);
    if (!parent.destroysView) {
      EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
    }
    g_object_unref(cPart);
    (void)Gtk::labelNew("status");
    watched.expectAllGone(messages, {.removals = 2, .cleared = true});
  }
}

// The program lets go of a view while it is in a C part's box: the box is
// its holder, and a C part that takes it out and drops it leaves it to go
// as GTK lets go.
TEST(ViewHolders, AViewLetGoInACPartsBoxGoesAsTheBoxGivesItBack) {
  for (const bool tree : {true, false}) {
    SCOPED_TRACE(tree ? "tree view" : "icon view");
    const GtkMessages messages;
    WatchedView watched(tree);
    auto& [store, storeEnd, view, raw, viewEnd] = watched;
    GtkWidget* box = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
    gtk_container_add(GTK_CONTAINER(box), raw);
    view.reset();
    turnMainContext();
    ASSERT_FALSE(viewEnd.finalised());
    g_object_ref(raw);
    gtk_container_remove(GTK_CONTAINER(box), raw);
    g_object_unref(box);
    EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
    g_object_unref(raw);
    turnMainContext();
    watched.expectAllGone(messages, {.removals = 2});
  }
}

namespace {

// The functions a tree view is given with a caller's data, each given a C
// part's bookmark as that data, and given again without it.
struct GivenAsData {
  const char* name;
  void (*give)(GtkTreeView* view, gpointer data);
};

gboolean noSeparator(GtkTreeModel*, GtkTreeIter*, gpointer) { return FALSE; }
gboolean anyMatch(GtkTreeModel*, gint, const gchar*, GtkTreeIter*, gpointer) { return TRUE; }

const GivenAsData givenAsData[] = {
    {"a row separator function's", [](GtkTreeView* view, gpointer data) {
       gtk_tree_view_set_row_separator_func(view, noSeparator, data, nullptr);
     }},
    {"a search comparison's", [](GtkTreeView* view, gpointer data) {
       gtk_tree_view_set_search_equal_func(view, anyMatch, data, nullptr);
     }},
    {"a search position function's", [](GtkTreeView* view, gpointer data) {
       gtk_tree_view_set_search_position_func(view, [](GtkTreeView*, GtkWidget*, gpointer) {}, data, nullptr);
     }},
    {"a column drag function's", [](GtkTreeView* view, gpointer data) {
       gtk_tree_view_set_column_drag_function(
           view, [](GtkTreeView*, GtkTreeViewColumn*, GtkTreeViewColumn*, GtkTreeViewColumn*, gpointer) -> gboolean { return TRUE; },
           data, nullptr);
     }},
    {"a destroy count function's", [](GtkTreeView* view, gpointer data) {
       G_GNUC_BEGIN_IGNORE_DEPRECATIONS
       gtk_tree_view_set_destroy_count_func(view, [](GtkTreeView*, GtkTreePath*, gint, gpointer) {}, data, nullptr);
       G_GNUC_END_IGNORE_DEPRECATIONS
     }},
};

}  // namespace

// A bookmark a C part made on the view is the C part's however GTK is
// given it afterwards, as a function's data too: it holds the view after
// the program's last wrapper went, as C's does, and goes on following the
// view's rows (3 -> 2 as the first is removed); once the C part has taken
// it back and freed it, the view goes as the program goes on.
TEST(ViewHolders, ABookmarkGivenToTheViewAsAFunctionsDataIsTheGiversNotTheViews) {
  for (const GivenAsData& given : givenAsData) {
    SCOPED_TRACE(given.name);
    const GtkMessages messages;
    WatchedView watched(true);
    auto& [store, storeEnd, view, raw, viewEnd] = watched;
    GtkTreePath* third = gtk_tree_path_new_from_string("3");
    GtkTreeRowReference* bookmark =
        gtk_tree_row_reference_new_proxy(G_OBJECT(raw), GTK_TREE_MODEL(cOf(*store)), third);
    gtk_tree_path_free(third);
    given.give(GTK_TREE_VIEW(raw), bookmark);
    view.reset();
    turnMainContext();
    ASSERT_FALSE(viewEnd.finalised());
    EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
    removeFirst(*store);
    GtkTreePath* path = gtk_tree_row_reference_get_path(bookmark);
    gchar* text = path != nullptr ? gtk_tree_path_to_string(path) : g_strdup("none");
    EXPECT_STREQ(text, "2");
    g_free(text);
    if (path != nullptr) gtk_tree_path_free(path);
    given.give(GTK_TREE_VIEW(raw), nullptr);
    gtk_tree_row_reference_free(bookmark);
    (void)Gtk::labelNew("status");
    watched.expectAllGone(messages, {.cleared = true});
  }
}

namespace {

// C parts that hold the view and give their reference back as it is
// destroyed, as GTK asks a holder to, and whether GLib can say so: by
// g_object_unref itself connected to "destroy", or by a function of the
// C part's own, which may as well keep using the view.
struct DestroyWaiter {
  const char* name;
  void (*take)(GtkWidget* view);
  bool toldByGLib;
};

void ownDrop(GtkWidget* view, gpointer) { g_object_unref(view); }

const DestroyWaiter destroyWaiters[] = {
    {"g_object_unref connected to \"destroy\"",
     [](GtkWidget* view) { g_signal_connect(g_object_ref(view), "destroy", G_CALLBACK(g_object_unref), nullptr); },
     true},
    {"g_object_unref connected swapped, with the view as its data",
     [](GtkWidget* view) {
       g_signal_connect_swapped(g_object_ref(view), "destroy", G_CALLBACK(g_object_unref), view);
     },
     true},
    {"two such holders",
     [](GtkWidget* view) {
       for (int i = 0; i < 2; ++i) g_signal_connect(g_object_ref(view), "destroy", G_CALLBACK(g_object_unref), nullptr);
     },
     true},
    {"a function of the C part's own", [](GtkWidget* view) {
       g_signal_connect(g_object_ref(view), "destroy", G_CALLBACK(ownDrop), nullptr);
     },
     false},
};

}  // namespace

// A holder that waits for the view's destruction to let go has the view
// destroyed, then unreferenced, as the program lets its last wrapper go,
// where GLib says the holder waits so; beside a C part's plain reference,
// as that reference goes. A holder GLib cannot tell keeps the view whole
// until it is destroyed, as in C.
TEST(ViewHolders, AHolderThatWaitsForTheViewsDestructionDoesNotKeepItWhereGLibSaysSo) {
  for (const DestroyWaiter& waiter : destroyWaiters) {
    for (const bool besidePlainReference : {false, true}) {
      SCOPED_TRACE(std::string(waiter.name) + (besidePlainReference ? ", beside a C part's reference" : ""));
      const GtkMessages messages;
      WatchedView watched(true);
      auto& [store, storeEnd, view, raw, viewEnd] = watched;
      waiter.take(raw);
      gpointer plain = besidePlainReference ? g_object_ref(raw) : nullptr;
      view.reset();
      (void)Gtk::labelNew("status");
      const bool goesNow = waiter.toldByGLib && !besidePlainReference;
      EXPECT_EQ(viewEnd.finalised(), goesNow);
      if (!viewEnd.finalised()) {
        EXPECT_EQ(modelOf(raw), GTK_TREE_MODEL(cOf(*store)));
      }
      if (plain != nullptr) {
        g_object_unref(plain);
        (void)Gtk::labelNew("status");
        EXPECT_EQ(viewEnd.finalised(), waiter.toldByGLib);
      }
      if (!viewEnd.finalised()) gtk_widget_destroy(raw);
      EXPECT_TRUE(viewEnd.finalised());
      expectStoreFinalised(store, storeEnd, {.removals = 2});
      expectNoGtkMessage(messages);
    }
  }
}

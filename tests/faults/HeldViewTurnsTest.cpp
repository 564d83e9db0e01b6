// Where and when the library looks again at a view it holds for another
// holder: its look waits for the program's sources, a holder on another
// thread that lets go is found at the next turn, and a view whose own
// references GTK changes while it is held stays until its holders let go.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/GtkMessages.hpp"
#include "Lumo/Gtk.hpp"
#include "WatchedViews.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

using WatchedViews::expectNoGtkMessage;
using WatchedViews::expectViewFinalised;
using WatchedViews::removeFirst;
using WatchedViews::turnMainContext;
using WatchedViews::WatchedView;

// A C part lets go of a view the library holds, and the program has an
// idle of its own at each priority GLib names: the main loop's next turn
// runs the program's idle, as in C, and the view goes at a turn after.
TEST(HeldViewTurns, TheLookDelaysNoSourceOfTheProgramsOnceAHeldViewsCountMoved) {
  for (const int priority : {G_PRIORITY_HIGH, G_PRIORITY_DEFAULT, G_PRIORITY_HIGH_IDLE, G_PRIORITY_DEFAULT_IDLE,
                             G_PRIORITY_LOW}) {
    SCOPED_TRACE(priority);
    const GtkMessages messages;
    WatchedView watched(true);
    auto& [store, storeEnd, view, raw, viewEnd] = watched;
    g_object_unref(watched.heldByACPartAlone());
    bool ran = false;
    g_idle_add_full(priority, [](gpointer ran) -> gboolean {
      *static_cast<bool*>(ran) = true;
      return G_SOURCE_REMOVE;
    }, &ran, nullptr);
    g_main_context_iteration(nullptr, FALSE);
    EXPECT_TRUE(ran);
    turnMainContext();
    expectViewFinalised(viewEnd, raw);
    removeFirst(*store);
    removeFirst(*store);
    expectNoGtkMessage(messages);
  }
}

// The last holder of a view the program let go of is a worker thread's
// wrapper, let go on that thread while the main loop sleeps: the main
// context is woken, and its next turn lets the view go.
TEST(HeldViewTurns, AHolderThatLetsGoOnAnotherThreadWakesGtksMainContext) {
  const GtkMessages messages;
  WatchedView watched(true);
  auto& [store, storeEnd, view, raw, viewEnd] = watched;
  std::optional<Gtk::TreeView> workers = lb::refObject<Gtk::TreeView>(GTK_TREE_VIEW(raw));
  view.reset();
  turnMainContext();
  ASSERT_FALSE(viewEnd.finalised());
  EXPECT_FALSE(g_main_context_pending(nullptr));
  std::thread([held = std::move(workers)]() mutable { held.reset(); }).join();
  EXPECT_TRUE(g_main_context_pending(nullptr));
  g_main_context_iteration(nullptr, FALSE);
  expectViewFinalised(viewEnd, raw);
  removeFirst(*store);
  removeFirst(*store);
  expectNoGtkMessage(messages);
}

// The last holder is a worker thread's plain unref of C's, let go while
// the main loop is between turns: the next turn finds it and lets the view
// go.
TEST(HeldViewTurns, AHoldersPlainUnrefOnAnotherThreadIsFoundAtTheNextTurn) {
  const GtkMessages messages;
  WatchedView watched(true);
  auto& [store, storeEnd, view, raw, viewEnd] = watched;
  gpointer workers = watched.heldByACPartAlone();
  ASSERT_FALSE(viewEnd.finalised());
  EXPECT_FALSE(g_main_context_pending(nullptr));
  std::thread([workers] { g_object_unref(workers); }).join();
  EXPECT_TRUE(g_main_context_pending(nullptr));
  g_main_context_iteration(nullptr, FALSE);
  expectViewFinalised(viewEnd, raw);
  removeFirst(*store);
  removeFirst(*store);
  expectNoGtkMessage(messages);
}

namespace {

// What a C part does to a view it holds after the program let go of it,
// freeing some of the view's own references or making new ones, done in C.
struct OwnChange {
  const char* name;
  void (*change)(GtkWidget* view, GtkTreeModel* model);
};

void setModel(GtkWidget* view, GtkTreeModel* model) {
  if (GTK_IS_TREE_VIEW(view)) return gtk_tree_view_set_model(GTK_TREE_VIEW(view), model);
  gtk_icon_view_set_model(GTK_ICON_VIEW(view), model);
}

// The cursor set on `row` and the view scrolled to it. GTK's icon view
// loses its accessible's items as a cursor it had moves, in C as well: one
// that has a cursor is only scrolled.
void setCursor(GtkWidget* view, const char* row) {
  GtkTreePath* path = gtk_tree_path_new_from_string(row);
  if (GTK_IS_TREE_VIEW(view)) {
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), path, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
  } else {
    GtkTreePath* cursor = nullptr;
    if (!gtk_icon_view_get_cursor(GTK_ICON_VIEW(view), &cursor, nullptr)) {
      gtk_icon_view_set_cursor(GTK_ICON_VIEW(view), path, nullptr, FALSE);
    }
    if (cursor != nullptr) gtk_tree_path_free(cursor);
    gtk_icon_view_scroll_to_path(GTK_ICON_VIEW(view), path, FALSE, 0, 0);
  }
  gtk_tree_path_free(path);
}

void removeCursorRow(GtkTreeModel* model) {
  GtkTreeIter iter;
  gtk_tree_model_iter_nth_child(model, &iter, nullptr, 1);
  gtk_list_store_remove(GTK_LIST_STORE(model), &iter);
}

const OwnChange ownChanges[] = {
    {"its model unset", [](GtkWidget* view, GtkTreeModel*) { setModel(view, nullptr); }},
    {"its model unset and set again",
     [](GtkWidget* view, GtkTreeModel* model) {
       setModel(view, nullptr);
       setModel(view, model);
       setCursor(view, "2");
     }},
    {"its cursor moved (a tree view's) and scrolled to", [](GtkWidget* view, GtkTreeModel*) { setCursor(view, "3"); }},
    {"its cursor's row removed", [](GtkWidget*, GtkTreeModel* model) { removeCursorRow(model); }},
};

}  // namespace

// A C part holds the view after the program let go and changes it so that
// GTK frees some of the view's own references and makes others, with a
// second C part holding it or not: the view stays whole, neither destroyed
// nor finalized, through releases and turns, until its last holder lets
// go, and then goes at the next release.
TEST(HeldViewTurns, AViewWhoseOwnReferencesChangeWhileHeldStaysUntilItsHoldersLetGo) {
  for (const OwnChange& own : ownChanges) {
    for (const bool second : {false, true}) {
      for (const bool tree : {true, false}) {
        SCOPED_TRACE(std::string(own.name) + (second ? ", a second holder" : "") +
                     (tree ? ", tree view" : ", icon view"));
        const GtkMessages messages;
        WatchedView watched(tree);
        auto& [store, storeEnd, view, raw, viewEnd] = watched;
        int destroys = 0;
        g_signal_connect_swapped(raw, "destroy", G_CALLBACK(+[](int* count) { ++*count; }), &destroys);
        gpointer cPart = watched.heldByACPartAlone();
        gpointer other = second ? g_object_ref(raw) : nullptr;
        own.change(raw, GTK_TREE_MODEL(cOf(*store)));
        (void)Gtk::labelNew("status");
        turnMainContext();
        removeFirst(*store);
        (void)Gtk::labelNew("status");
        EXPECT_EQ(destroys, 0);
        ASSERT_FALSE(viewEnd.finalised());
        if (other != nullptr) {
          g_object_unref(other);
          (void)Gtk::labelNew("status");
          EXPECT_EQ(destroys, 0);
          ASSERT_FALSE(viewEnd.finalised());
        }
        g_object_unref(cPart);
        (void)Gtk::labelNew("status");
        EXPECT_EQ(destroys, 1);
        watched.expectAllGone(messages, {.removals = 2});
      }
    }
  }
}

namespace {

// The program's own poll function for GTK's main context, counting its
// calls.
int programsPolls = 0;
gint programsPoll(GPollFD* fds, guint count, gint timeout) {
  ++programsPolls;
  return g_poll(fds, count, timeout);
}

}  // namespace

// A program polls GTK's main context by a function of its own, set before
// the library holds a view or while it does: every turn still polls
// through it, and the context has the program's function after, as it had
// GLib's where the program set none. Set before, the library's asks first
// and the view goes at a turn once its holder let go; set while held, the
// program's takes the library's place, and the view goes at the next
// release of a wrapper.
TEST(HeldViewTurns, AProgramsOwnPollFunctionPollsEveryTurnAndStays) {
  const GPollFunc glibs = g_main_context_get_poll_func(nullptr);
  for (const bool whileHeld : {false, true}) {
    SCOPED_TRACE(whileHeld ? "set while the view is held" : "set before");
    const GtkMessages messages;
    WatchedView watched(true);
    auto& [store, storeEnd, view, raw, viewEnd] = watched;
    if (!whileHeld) g_main_context_set_poll_func(nullptr, programsPoll);
    gpointer cPart = watched.heldByACPartAlone();
    if (whileHeld) g_main_context_set_poll_func(nullptr, programsPoll);
    programsPolls = 0;
    g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(programsPolls, 1);
    ASSERT_FALSE(viewEnd.finalised());
    g_object_unref(cPart);
    turnMainContext();
    EXPECT_GT(programsPolls, 1);
    if (whileHeld) {
      EXPECT_FALSE(viewEnd.finalised());
      (void)Gtk::labelNew("status");
    }
    expectViewFinalised(viewEnd, raw);
    EXPECT_EQ(g_main_context_get_poll_func(nullptr), programsPoll);
    g_main_context_set_poll_func(nullptr, glibs);
    removeFirst(*store);
    removeFirst(*store);
    expectNoGtkMessage(messages);
  }
  // A program that holds no view keeps GLib's.
  {
    const WatchedView watched(true);
  }
  EXPECT_EQ(g_main_context_get_poll_func(nullptr), glibs);
}

// Where and when the library looks again at a view it holds for another
// holder: its look waits for the program's sources, and a holder on
// another thread that lets go through a wrapper wakes GTK's main context.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <thread>
#include <utility>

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

// GTK is single-threaded: a widget whose last wrapper a worker thread lets go
// while GTK's main loop runs is finalised on the main thread, by GTK's main
// context, never on the worker beside the running loop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "CountedRequests.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "../support/RunUntil.hpp"
#include "Lumo/Gtk.hpp"

namespace Gtk = Lumo::Gtk;

namespace {

// What a weak reference sees of a widget's end: the thread it ended on.
struct Ending {
  std::atomic<GThread*> thread{nullptr};
};

void recordEnding(gpointer data, ::GObject*) {
  static_cast<Ending*>(data)->thread.store(g_thread_self());
  g_main_context_wakeup(nullptr);
}

// Runs GTK's main context until every widget has ended.
template <std::size_t N>
void iterateUntilEnded(const std::array<Ending, N>& endings) {
  LumoTest::runMainLoopUntil([&] {
    for (const Ending& e : endings) {
      if (e.thread.load() == nullptr) return false;
    }
    return true;
  }, "the end of every widget let go on a worker");
}

}  // namespace

TEST(ReleaseOnOtherThreads, WidgetsLetGoOnAWorkerEndOnTheMainThread) {
  constexpr int rounds = 100;
  constexpr std::size_t perRound = 10;
  GThread* const mainThread = g_thread_self();
  int endedElsewhere = 0;
  int notEnded = 0;
  for (int round = 0; round < rounds; ++round) {
    std::array<Ending, perRound> endings;
    std::vector<Gtk::Label> labels;
    for (Ending& ending : endings) {
      labels.push_back(Gtk::labelNew("let go on a worker"));
      g_object_weak_ref(static_cast<::GObject*>(labels.back().managedPtr().peek()), recordEnding, &ending);
    }
    // The worker holds the only wrappers and drops them while the loop runs.
    std::thread worker([labels = std::move(labels)]() mutable { labels.clear(); });
    iterateUntilEnded(endings);
    worker.join();
    for (const Ending& ending : endings) {
      GThread* const thread = ending.thread.load();
      if (thread == nullptr) {
        ++notEnded;
      } else if (thread != mainThread) {
        ++endedElsewhere;
      }
    }
  }
  EXPECT_EQ(endedElsewhere, 0);
  EXPECT_EQ(notEnded, 0);
}

// On the main thread the release stays where it was: at once, in place.
TEST(ReleaseOnOtherThreads, AWidgetLetGoOnTheMainThreadEndsAtOnce) {
  Ending ending;
  {
    const Gtk::Label label = Gtk::labelNew("let go here");
    g_object_weak_ref(static_cast<::GObject*>(label.managedPtr().peek()), recordEnding, &ending);
  }
  EXPECT_EQ(ending.thread.load(), g_thread_self());
}

// A worker's releases wait for the main context without a queue that grows
// with their number: a buffer grown by each releasing thread in its own
// malloc arena and freed on the main thread kept the arenas from shrinking,
// so a program releasing from many threads grew every round. Letting go of
// many wrappers on a worker asks for no larger block than letting go of one.
TEST(ReleaseOnOtherThreads, WaitingReleasesTakeNoMemoryThatGrowsWithTheirNumber) {
  auto largestToLetGo = [](std::size_t count) {
    std::vector<Gtk::Adjustment> adjustments;
    for (std::size_t i = 0; i < count; ++i) adjustments.push_back(Gtk::adjustmentNew(1, 0, 10, 1, 1, 1));
    std::size_t largest = 0;
    std::thread worker([&] {
      CountedRequests::measuring = true;
      adjustments.clear();
      CountedRequests::measuring = false;
      largest = CountedRequests::largest;
    });
    worker.join();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return largest;
  };
  const std::size_t one = largestToLetGo(1);
  EXPECT_GT(one, 0u);
  EXPECT_LE(largestToLetGo(4000), one);
}

// The handler cells a worker frees wait in its cache for reuse and go back
// to the heap when the worker ends.
TEST(ReleaseOnOtherThreads, TheHandlerCellsAWorkerKeepsGoBackWhenItEnds) {
  const std::size_t before = Lumo::Base::detail::outstandingCells();
  int changes = 0;
  std::thread worker([&changes] {
    const Gtk::Adjustment adjustment = Gtk::adjustmentNew(1, 0, 10, 1, 1, 1);
    for (int i = 0; i < 100; ++i) {
      const Lumo::Base::SignalHandlerId id = Gtk::onAdjustmentValueChanged(adjustment, [&changes] { ++changes; });
      Gtk::adjustmentSetValue(adjustment, i % 2 == 0 ? 2 : 3);
      g_signal_handler_disconnect(adjustment.managedPtr().peek(), id);
    }
  });
  worker.join();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(changes, 100);
  EXPECT_EQ(Lumo::Base::detail::outstandingCells(), before);
}

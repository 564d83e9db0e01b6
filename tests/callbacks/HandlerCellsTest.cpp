// Handler cells of the generated operations. Released while it runs (a sort
// function replaced from inside the sort, a handler disconnecting itself), a
// cell stays whole until the operation whose C call ran it returns: GTK may
// go on using it for the rest of that call. A signal handler that holds
// nothing shares one cell with every connection of its type.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Callbacks.hpp"
#include "Lumo/Gtk/Enums/RecentSortType.hpp"
#include "Lumo/Gtk/Interfaces/RecentChooser.hpp"
#include "Lumo/Gtk/Enums/SortType.hpp"
#include "Lumo/Gtk/Interfaces/TreeSortable.hpp"
#include "Lumo/Gtk/Objects/Button.hpp"
#include "Lumo/Gtk/Objects/ListStore.hpp"
#include "Lumo/Gtk/Objects/RecentChooserWidget.hpp"
#include "Lumo/Gtk/Objects/RecentManager.hpp"
#include "Lumo/Gtk/Structs/RecentInfo.hpp"
#include "Lumo/Gtk/Structs/TreeIter.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

void turnMainContext() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

class HandlerCells : public ::testing::Test {
 protected:
  void SetUp() override {
    turnMainContext();
    live_ = lb::liveFunPtrCount();
  }
  void TearDown() override {
    turnMainContext();
    EXPECT_EQ(lb::liveFunPtrCount(), live_) << "a cell released in its run was never freed";
  }

 private:
  std::size_t live_ = 0;
};

// A registry of a few recent files, in a folder of its own.
class RecentFiles {
 public:
  explicit RecentFiles(int count) : folder_(g_dir_make_tmp("lumo-cells-XXXXXX", nullptr)) {
    std::string entries;
    for (int i = 0; i < count; ++i) {
      const std::string path = std::string(folder_) + "/file" + std::to_string(i) + ".txt";
      std::ofstream(path) << i;
      paths_.push_back(path);
      entries += "<bookmark href=\"file://" + path +
                 "\" added=\"2024-01-01T00:00:0" + std::to_string(i) + "Z\" modified=\"2024-01-01T00:00:00Z\" "
                 "visited=\"2024-01-01T00:00:00Z\"><info><metadata owner=\"http://freedesktop.org\">"
                 "<mime:mime-type type=\"text/plain\"/><bookmark:applications><bookmark:application name=\"lumo\" "
                 "exec=\"&apos;lumo %u&apos;\" modified=\"2024-01-01T00:00:00Z\" count=\"1\"/>"
                 "</bookmark:applications></metadata></info></bookmark>\n";
    }
    registry_ = std::string(folder_) + "/recent.xbel";
    std::ofstream(registry_) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                                "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                                "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             << entries << "</xbel>\n";
  }
  ~RecentFiles() {
    for (const std::string& path : paths_) std::remove(path.c_str());
    std::remove(registry_.c_str());
    std::remove(folder_);
    g_free(folder_);
  }
  RecentFiles(const RecentFiles&) = delete;
  RecentFiles& operator=(const RecentFiles&) = delete;

  Gtk::RecentManager manager() const {
    return lb::wrapObject<Gtk::RecentManager>(
        GTK_RECENT_MANAGER(g_object_new(GTK_TYPE_RECENT_MANAGER, "filename", registry_.c_str(), nullptr)));
  }

 private:
  gchar* folder_;
  std::string registry_;
  std::vector<std::string> paths_;
};

// GTK sorts with the function and data it read before the sort began, so a
// sort function replaced on its first comparison is called for the rest of
// the sort: its cell and captures must outlive the replacement, and go as
// the operation that ran the sort returns, with no main loop turning.
TEST_F(HandlerCells, ARecentSortFunctionReplacedInItsRunSortsToTheEnd) {
  const RecentFiles files(6);
  const Gtk::RecentChooserWidget chooser = Gtk::recentChooserWidgetNewForManager(files.manager());
  Gtk::recentChooserSetSortType(chooser, Gtk::RecentSortTypeCustom);
  auto comparisons = std::make_shared<std::vector<std::string>>();
  std::size_t compared = 0;
  Gtk::recentChooserSetSortFunc(chooser, [&chooser, &compared, comparisons](const Gtk::RecentInfo& a,
                                                                            const Gtk::RecentInfo& b) {
    if (comparisons->empty()) {
      Gtk::recentChooserSetSortFunc(chooser, [](const Gtk::RecentInfo&, const Gtk::RecentInfo&) { return 0; });
    }
    comparisons->push_back(Gtk::recentInfoGetUri(a) + Gtk::recentInfoGetUri(b));
    compared = comparisons->size();
    return Gtk::recentInfoGetUri(a).compare(Gtk::recentInfoGetUri(b));
  });
  std::weak_ptr<std::vector<std::string>> seen = comparisons;
  comparisons.reset();
  EXPECT_EQ(Gtk::recentChooserGetItems(chooser).size(), 6u);
  EXPECT_GT(compared, 1u) << "the sort left the replaced function after its first comparison";
  EXPECT_TRUE(seen.expired()) << "the replaced function outlived the sort that ran it";
}

Gtk::ListStore storeOfThreeRows() {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_INT});
  for (int i = 0; i < 3; ++i) {
    Gtk::listStoreSet(store, Gtk::listStoreAppend(store), {0}, {lb::toGValue(std::int32_t{i})});
  }
  return store;
}

// Gives the store a sort function that replaces itself on its first
// comparison; the answer watches its captures.
std::weak_ptr<bool> sortFunctionReplacedInItsFirstRun(const Gtk::ListStore& store) {
  auto captured = std::make_shared<bool>(false);
  Gtk::treeSortableSetSortFunc(store, 0, [&store, captured](const Gtk::TreeModel&, const Gtk::TreeIter&,
                                                            const Gtk::TreeIter&) {
    if (!std::exchange(*captured, true)) {
      Gtk::treeSortableSetSortFunc(store, 0, [](const Gtk::TreeModel&, const Gtk::TreeIter&,
                                                const Gtk::TreeIter&) { return 0; });
    }
    return 0;
  });
  return captured;
}

// A console tool turns no main loop: a sort function replaced from inside
// its run, again and again, leaves no cell behind once each sort returns.
TEST_F(HandlerCells, SortFunctionsReplacedInTheirRunGoWithTheirSortWhereNoMainLoopTurns) {
  const Gtk::ListStore store = storeOfThreeRows();
  std::vector<std::size_t> liveAfterEachSort;
  for (int round = 0; round < 4; ++round) {
    const std::weak_ptr<bool> watch = sortFunctionReplacedInItsFirstRun(store);
    Gtk::treeSortableSetSortColumnId(store, 0, round % 2 == 0 ? Gtk::SortTypeAscending : Gtk::SortTypeDescending);
    EXPECT_TRUE(watch.expired()) << "round " << round << ": the replaced function outlived its sort";
    liveAfterEachSort.push_back(lb::liveFunPtrCount());
  }
  EXPECT_EQ(liveAfterEachSort, std::vector<std::size_t>(4, liveAfterEachSort.front()))
      << "each round left a cell behind";
}

// A program that runs a loop on a main context of its own, never GTK's: a
// sort its loop dispatches (C code, no operation of the binding around it)
// replaces the sort function from inside its run, and that loop's next turn
// frees the replaced one.
struct SortOnOwnLoop {
  GtkListStore* store;
  GMainLoop* loop;
  int round;
};

gboolean sortOnOwnLoop(gpointer data) {
  auto* run = static_cast<SortOnOwnLoop*>(data);
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(run->store), 0,
                                       run->round % 2 == 0 ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
  return G_SOURCE_REMOVE;
}

gboolean quitOwnLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

void attachIdle(GMainContext* context, GSourceFunc function, gpointer data, gint priority) {
  GSource* idle = g_idle_source_new();
  g_source_set_priority(idle, priority);
  g_source_set_callback(idle, function, data, nullptr);
  g_source_attach(idle, context);
  g_source_unref(idle);
}

TEST_F(HandlerCells, SortFunctionsReplacedInARunALoopOfItsOwnDispatchedGoAtItsNextTurn) {
  const Gtk::ListStore store = storeOfThreeRows();
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::vector<std::size_t> liveAfterEachLoop;
  for (int round = 0; round < 4; ++round) {
    const std::weak_ptr<bool> watch = sortFunctionReplacedInItsFirstRun(store);
    SortOnOwnLoop run{GTK_LIST_STORE(lb::unsafeManagedPtrCastPtr(store)), loop, round};
    attachIdle(context, sortOnOwnLoop, &run, G_PRIORITY_DEFAULT);
    // Quits after every source of a higher priority the sort leaves behind.
    attachIdle(context, quitOwnLoop, loop, G_PRIORITY_LOW);
    g_main_loop_run(loop);
    EXPECT_TRUE(watch.expired()) << "round " << round << ": the replaced function outlived its loop's turn";
    liveAfterEachLoop.push_back(lb::liveFunPtrCount());
  }
  EXPECT_EQ(liveAfterEachLoop, std::vector<std::size_t>(4, liveAfterEachLoop.front()))
      << "each round left a cell behind";
  g_main_loop_unref(loop);
  g_main_context_unref(context);
}

// GLib lets go of a handler that disconnects itself once its emission has
// left it: its captures stay whole to the end of its run.
TEST_F(HandlerCells, ASignalHandlerDisconnectingItselfKeepsItsCapturesToTheEnd) {
  const Gtk::Button button = Gtk::buttonNew();
  auto log = std::make_shared<std::vector<std::string>>();
  std::weak_ptr<std::vector<std::string>> watch = log;
  auto id = std::make_shared<lb::SignalHandlerId>(0);
  *id = Gtk::onButtonClicked(button, [id, log](const Gtk::Button& self) {
    g_signal_handler_disconnect(lb::unsafeManagedPtrCastPtr(self), *id);
    log->push_back("clicked once");
  });
  log.reset();
  Gtk::buttonClicked(button);
  Gtk::buttonClicked(button);
  EXPECT_TRUE(watch.expired());
}

// Connections of handlers that hold nothing share one cell, made once and
// never counted as live; each connection runs and ends on its own. A handler
// with captures has a cell of its own.
int sharedRuns = 0;

TEST_F(HandlerCells, HandlersThatHoldNothingShareOneCell) {
  const Gtk::Button first = Gtk::buttonNew();
  const Gtk::Button second = Gtk::buttonNew();
  const std::size_t live = lb::liveFunPtrCount();
  sharedRuns = 0;
  auto connectCounting = [](const Gtk::Button& button) {
    return Gtk::onButtonClicked(button, [] { ++sharedRuns; });
  };
  const lb::SignalHandlerId one = connectCounting(first);
  connectCounting(first);
  connectCounting(second);
  Gtk::afterButtonClicked(second, [](const Gtk::Button& self) {
    sharedRuns += 10 * GTK_IS_BUTTON(lb::unsafeManagedPtrCastPtr(self));
  });
  EXPECT_EQ(lb::liveFunPtrCount(), live);
  Gtk::buttonClicked(first);
  Gtk::buttonClicked(second);
  EXPECT_EQ(sharedRuns, 13);
  g_signal_handler_disconnect(lb::unsafeManagedPtrCastPtr(first), one);
  Gtk::buttonClicked(first);
  EXPECT_EQ(sharedRuns, 14);

  int captured = 0;
  Gtk::onButtonClicked(first, [&captured] { ++captured; });
  EXPECT_EQ(lb::liveFunPtrCount(), live + 1);
  Gtk::buttonClicked(first);
  EXPECT_EQ(captured, 1);
  EXPECT_EQ(sharedRuns, 15);
}

}  // namespace

// What a handler of a tree view's expansion signals calls inside the
// library's treeViewExpandRow and treeViewCollapseRow is judged alike
// however the handler was connected: in C before the library first met the
// view (a builder's, a C part's), in C after, through the library, after C's
// own loop has removed every handler of the signal, or blocked by C's loop
// and given back by its id. The library holds nothing in the view's lists
// that a handler's order, a removal or a block could reach. C's behaviour
// of each case is that of the same calls in C, under valgrind: a clean run
// is taken, with C's end state; a read of what the call freed is refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "TreeRows.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

int topRows(const Gtk::TreeModel& model) { return Gtk::treeModelIterNChildren(model, std::nullopt); }

// Three top-level rows, each with two children that have a child each.
void fill(const Gtk::TreeStore& store) {
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < 2; ++j) Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, top));
  }
}

// How the program's handler comes to be connected.
enum class Connected {
  InCFirst,           // in C, to a view made in C, before the library meets it
  InCAfter,           // in C, to a view the library made and expanded before
  ThroughTheLibrary,  // with the library's connector
  InCAfterCsRemoval,  // in C, after a handler of each signal through the library and C's loop removing
                      // every handler of this one
  BlockedAndGivenBack,  // through the library, C's loop blocking every handler of the signal and
                        // unblocking the program's by its id
};

const char* nameOf(Connected connected) {
  switch (connected) {
    case Connected::InCFirst: return "connected in C first";
    case Connected::InCAfter: return "connected in C after the library's expansions";
    case Connected::ThroughTheLibrary: return "connected through the library";
    case Connected::InCAfterCsRemoval: return "connected in C after C's loop removed every handler";
    case Connected::BlockedAndGivenBack: return "blocked by C's loop and given back by its id";
  }
  return "";
}

struct Tree {
  Gtk::TreeStore store;
  Gtk::TreeView view;
};

// The store and its view, made through the library or in C.
Tree madeTree(bool inC) {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  if (!inC) return {store, Gtk::treeViewNewWithModel(store)};
  auto* view = GTK_TREE_VIEW(g_object_ref_sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(cOf(store)))));
  Tree tree{store, lb::refObject<Gtk::TreeView>(view)};
  g_object_unref(view);
  return tree;
}

// The row the handler is told, the program's call made with it once, what
// it was refused as, and how many times the handler ran.
struct Told {
  std::function<void(const Tree&, const Gtk::TreeIter&)> call;
  OnceRefusing once;
  int runs = 0;
  int callAt = 1;  // the run that calls
};

void runTold(Told& told, const Tree& tree, GtkTreeIter* row) {
  if (++told.runs != told.callAt) return;
  const Gtk::TreeIter held = lb::newBoxed<Gtk::TreeIter>(row);
  told.once([&] { told.call(tree, held); });
}

struct HandlerData {
  Told* told;
  const Tree* tree;
};

gboolean cAsking(GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer data) {
  auto* given = static_cast<HandlerData*>(data);
  runTold(*given->told, *given->tree, row);
  return FALSE;
}

void cTelling(GtkTreeView*, GtkTreeIter* row, GtkTreePath*, gpointer data) {
  auto* given = static_cast<HandlerData*>(data);
  runTold(*given->told, *given->tree, row);
}

void connectInC(GtkTreeView* view, const std::string& signal, HandlerData* data) {
  const bool asks = signal.rfind("test-", 0) == 0;
  g_signal_connect(view, signal.c_str(), asks ? G_CALLBACK(cAsking) : G_CALLBACK(cTelling), data);
}

gulong connectThroughTheLibrary(const Tree& tree, const std::string& signal, Told& told) {
  const auto asking = [&told, &tree](const Gtk::TreeIter& row, const Gtk::TreePath&) {
    runTold(told, tree, const_cast<GtkTreeIter*>(cOf(row)));
    return false;
  };
  const auto telling = [&told, &tree](const Gtk::TreeIter& row, const Gtk::TreePath&) {
    runTold(told, tree, const_cast<GtkTreeIter*>(cOf(row)));
  };
  if (signal == "test-expand-row") return Gtk::onTreeViewTestExpandRow(tree.view, asking);
  if (signal == "row-expanded") return Gtk::onTreeViewRowExpanded(tree.view, telling);
  if (signal == "test-collapse-row") return Gtk::onTreeViewTestCollapseRow(tree.view, asking);
  return Gtk::onTreeViewRowCollapsed(tree.view, telling);
}

// C's idiom: every handler of `signal` found and removed, or blocked.
std::vector<gulong> eachHandlerOf(GtkTreeView* view, const std::string& signal) {
  const guint id = g_signal_lookup(signal.c_str(), GTK_TYPE_TREE_VIEW);
  std::vector<gulong> found;
  const auto unblocked = GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
  while (const gulong handler = g_signal_handler_find(view, unblocked, id, 0, nullptr, nullptr, nullptr)) {
    g_signal_handler_block(view, handler);
    found.push_back(handler);
  }
  return found;
}

struct Case {
  const char* what;
  const char* signal;
  std::function<void(const Tree&)> run;  // the library's call the handler runs inside
  std::function<void(const Tree&, const Gtk::TreeIter&)> call;
  Names refused;
  int topRowsLeft;
  int callAt = 1;
};

const auto expandOne = [](const Tree& tree) { Gtk::treeViewExpandRow(tree.view, pathOf("1"), false); };
const auto expandThenCollapse = [](const Tree& tree) {
  Gtk::treeViewExpandRow(tree.view, pathOf("1"), false);
  Gtk::treeViewCollapseRow(tree.view, pathOf("1"));
};
const auto removeRow = [](const Tree& tree, const Gtk::TreeIter& row) { Gtk::treeStoreRemove(tree.store, row); };
const auto clearStore = [](const Tree& tree, const Gtk::TreeIter&) { Gtk::treeStoreClear(tree.store); };
const auto removeOpened = [](const Tree& tree, const Gtk::TreeIter&) {
  Gtk::treeStoreRemove(tree.store, rowAt(tree.store, "1"));
};
const auto unloadChildren = [](const Tree& tree, const Gtk::TreeIter& row) {
  while (Gtk::treeModelIterHasChild(tree.store, row)) {
    Gtk::treeStoreRemove(tree.store, std::get<1>(Gtk::treeModelIterChildren(tree.store, row)));
  }
  Gtk::treeStoreAppend(tree.store, row);
};

// Makes the tree and its view, connects the handler as `connected` says,
// fills the store and makes the case's call.
Told runCase(const Case& c, Connected connected) {
  Told told{c.call, {}, 0, c.callAt};
  Told none{[](const Tree&, const Gtk::TreeIter&) {}, {}, 0, 0};
  const Tree tree = madeTree(connected != Connected::InCAfter);
  auto* view = GTK_TREE_VIEW(cOf(tree.view));
  HandlerData data{&told, &tree};
  switch (connected) {
    case Connected::InCFirst: connectInC(view, c.signal, &data); break;
    case Connected::InCAfter:
      Gtk::treeStoreAppend(tree.store, Gtk::treeStoreAppend(tree.store, std::nullopt));
      Gtk::treeViewExpandAll(tree.view);
      Gtk::treeViewCollapseAll(tree.view);
      Gtk::treeStoreClear(tree.store);
      connectInC(view, c.signal, &data);
      break;
    case Connected::ThroughTheLibrary: connectThroughTheLibrary(tree, c.signal, told); break;
    case Connected::InCAfterCsRemoval: {
      for (const char* signal : {"test-expand-row", "row-expanded", "test-collapse-row", "row-collapsed"}) {
        connectThroughTheLibrary(tree, signal, none);
      }
      for (const gulong handler : eachHandlerOf(view, c.signal)) g_signal_handler_disconnect(view, handler);
      connectInC(view, c.signal, &data);
      break;
    }
    case Connected::BlockedAndGivenBack: {
      const gulong own = connectThroughTheLibrary(tree, c.signal, told);
      eachHandlerOf(view, c.signal);
      g_signal_handler_unblock(view, own);
      break;
    }
  }
  fill(tree.store);
  c.run(tree);
  EXPECT_EQ(topRows(tree.store), c.topRowsLeft);
  return told;
}

}  // namespace

// Each case of one handler's call, in C under valgrind: clean where taken,
// a crash or reads of freed rows where refused. Before, a handler connected
// before the library's own (first, by a builder or a C part, or after a C
// loop removed the library's) was judged at the signal before its own,
// and one the library's blocked handler left unheard was taken.
TEST(ExpansionOrder, AHandlersCallIsJudgedAlikeHoweverTheHandlerWasConnected) {
  const std::vector<Case> cases = {
      {"the expanded row removed from \"row-expanded\" (C: clean)", "row-expanded", expandOne, removeRow, {}, 2},
      {"the store cleared from \"row-expanded\" (C: clean)", "row-expanded", expandOne, clearStore, {}, 0},
      {"the opened row removed at the last row told opening all below it (C: clean)", "row-expanded",
       [](const Tree& tree) { Gtk::treeViewExpandRow(tree.view, pathOf("1"), true); }, removeOpened, {}, 2, 3},
      {"the collapsed row removed from \"row-collapsed\" (C: clean)", "row-collapsed", expandThenCollapse, removeRow,
       {}, 2},
      {"the row's children unloaded from \"test-collapse-row\" (C: SIGSEGV)", "test-collapse-row", expandThenCollapse,
       unloadChildren, {"treeStoreRemove"}, 3},
      {"the row asked about removed from \"test-expand-row\" (C: 25 invalid reads)", "test-expand-row", expandOne,
       removeRow, {"treeStoreRemove"}, 3},
  };
  for (const Case& c : cases) {
    for (const Connected connected : {Connected::InCFirst, Connected::InCAfter, Connected::ThroughTheLibrary,
                                      Connected::InCAfterCsRemoval, Connected::BlockedAndGivenBack}) {
      SCOPED_TRACE(std::string(c.what) + ", " + nameOf(connected));
      const Told told = runCase(c, connected);
      EXPECT_GE(told.runs, c.callAt);
      EXPECT_EQ(told.once.refused, c.refused);
    }
  }
}

// A builder's handler, given by name and taking no arguments, that clears
// the store from the view's "row-expanded": the program expands a row after
// connecting the builder's signals (C: clean, no row left).
TEST(ExpansionOrder, ABuildersHandlerConnectedBeforeTheLibraryMeetsTheViewIsJudgedAtItsOwnSignal) {
  const Gtk::Builder builder = Gtk::builderNewFromString(
      "<interface><object class=\"GtkTreeStore\" id=\"store\"><columns><column type=\"gchararray\"/></columns>"
      "</object><object class=\"GtkTreeView\" id=\"view\"><property name=\"model\">store</property>"
      "<signal name=\"row-expanded\" handler=\"onExpanded\"/></object></interface>",
      -1);
  const auto store = lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "store"));
  const auto view = lb::unsafeCastTo<Gtk::TreeView>(*Gtk::builderGetObject(builder, "view"));
  Names refused;
  int runs = 0;
  Gtk::builderAddCallbackSymbol(builder, "onExpanded", [&] {
    ++runs;
    for (const std::string& name : refusedOf({[&] { Gtk::treeStoreClear(store); }})) refused.push_back(name);
  });
  Gtk::builderConnectSignals(builder, nullptr);
  fill(store);
  Gtk::treeViewExpandRow(view, pathOf("1"), false);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(refused, Names{});
  EXPECT_EQ(topRows(store), 0);
}

// Opening all below a row tells many rows: a handler connected in C after
// the program's handler of the same signal connected through the library
// (first, not after) is judged on the row that handler heard in the same
// emission, as GLib runs the first handler first in each. The opened row
// removed at the first row told breaks in C (3 invalid reads), at the last
// it is clean. Where the library's handler runs after (connected after, or
// blocked), which row a C handler's emission tells is not known: taken, as
// C takes it (the guide names it; only the clean one is run here). Two
// handlers through the library hear each row once between them.
TEST(ExpansionOrder, AHandlerAfterTheProgramsFirstHandlerThroughTheLibraryIsJudgedOnTheRowItHeard) {
  struct OpeningCase {
    const char* what;
    int callAt;
    bool libraryFirst;
    bool libraryBlocked;
    Names refused;
    bool twoThroughTheLibrary = false;  // the call made by a second handler through the library instead
  };
  const std::vector<OpeningCase> cases = {
      {"at the first row told, the library's handler first", 1, true, false, {"treeStoreRemove"}},
      {"at the last row told, the library's handler first", 3, true, false, {}},
      {"at the last row told, the library's handler connected after", 3, false, false, {}},
      {"at the last row told, the library's handler first and blocked", 3, true, true, {}},
      {"at the last row told, by a second handler through the library", 3, true, false, {}, true},
      {"at the first row told, by a second handler through the library", 1, true, false, {"treeStoreRemove"}, true},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.what);
    Told told{removeOpened, {}, 0, c.callAt};
    const Tree tree = madeTree(true);
    auto* view = GTK_TREE_VIEW(cOf(tree.view));
    HandlerData data{&told, &tree};
    int heard = 0;
    const auto hear = [&heard](const Gtk::TreeIter&, const Gtk::TreePath&) { ++heard; };
    const gulong own = c.libraryFirst ? Gtk::onTreeViewRowExpanded(tree.view, hear)
                                      : Gtk::afterTreeViewRowExpanded(tree.view, hear);
    if (c.libraryBlocked) g_signal_handler_block(view, own);
    if (c.twoThroughTheLibrary) connectThroughTheLibrary(tree, "row-expanded", told);
    else connectInC(view, "row-expanded", &data);
    fill(tree.store);
    Gtk::treeViewExpandRow(tree.view, pathOf("1"), true);
    EXPECT_EQ(told.once.refused, c.refused);
    EXPECT_EQ(heard, c.libraryBlocked ? 0 : told.runs);
  }
}

// The same for a builder's handler connected first by builderConnectSignals,
// whatever the description's flags: a handler connected in C after it is
// judged on the row the builder's handler heard in the same emission, found
// among the view's handlers by its id (its data is the program's). Before,
// it was not found, the row was taken for unknown, and the removal at the
// first row told taken (C: 3 invalid reads).
TEST(ExpansionOrder, AHandlerAfterABuildersFirstHandlerIsJudgedOnTheRowItHeard) {
  struct OpeningCase {
    const char* what;
    int callAt;
    Names refused;
  };
  const std::vector<OpeningCase> cases = {
      {"at the first row told", 1, {"treeStoreRemove"}},
      {"at the last row told", 3, {}},
  };
  for (const OpeningCase& c : cases) {
    for (const char* flags : {"", "swapped=\"yes\"", "object=\"store\"", "object=\"store\" swapped=\"yes\""}) {
      SCOPED_TRACE(std::string(c.what) + ", " + flags);
      const Gtk::Builder builder = Gtk::builderNewFromString(
          std::string("<interface><object class=\"GtkTreeStore\" id=\"store\"><columns><column "
                      "type=\"gchararray\"/></columns></object><object class=\"GtkTreeView\" id=\"view\">"
                      "<property name=\"model\">store</property><signal name=\"row-expanded\" "
                      "handler=\"onExpanded\" ") +
              flags + "/></object></interface>",
          -1);
      const Tree tree{lb::unsafeCastTo<Gtk::TreeStore>(*Gtk::builderGetObject(builder, "store")),
                      lb::unsafeCastTo<Gtk::TreeView>(*Gtk::builderGetObject(builder, "view"))};
      int heard = 0;
      Gtk::builderAddCallbackSymbol(builder, "onExpanded", [&heard] { ++heard; });
      Gtk::builderConnectSignals(builder, nullptr);
      Told told{removeOpened, {}, 0, c.callAt};
      HandlerData data{&told, &tree};
      connectInC(GTK_TREE_VIEW(cOf(tree.view)), "row-expanded", &data);
      fill(tree.store);
      Gtk::treeViewExpandRow(tree.view, pathOf("1"), true);
      EXPECT_EQ(told.once.refused, c.refused);
      EXPECT_EQ(heard, told.runs);
    }
  }
}

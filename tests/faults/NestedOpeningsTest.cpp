// A tree view's runs nest: a handler of one expansion may open all below
// another row, or expand another row, and the run it is nested in goes on
// once it returns. Each is judged on its own: the rows it has told, the
// levels it builds, and the order of the user's that started it, which
// ends with the run that gave it. Each case is C's behaviour under
// valgrind: a clean run taken with C's end state, a break refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/RunUntil.hpp"
#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "TreeRows.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

int allRows(const Gtk::TreeStore& store) {
  int rows = 0;
  gtk_tree_model_foreach(
      GTK_TREE_MODEL(cOf(store)), [](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer counted) {
        ++*static_cast<int*>(counted);
        return FALSE;
      },
      &rows);
  return rows;
}

// Three top-level rows, each with two children that have a child each.
Gtk::TreeStore threeFolders() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    for (int j = 0; j < 2; ++j) Gtk::treeStoreAppend(store, Gtk::treeStoreAppend(store, top));
  }
  return store;
}

// The same rows in a store sorted by their names, put in out of order,
// with a column of icons.
Gtk::TreeStore sortedFolders() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
  gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(cOf(store)), 0, GTK_SORT_ASCENDING);
  for (const char* name : {"c", "a", "b"}) {
    const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
    Gtk::treeStoreSetValue(store, top, 0, lb::toGValue(std::string(name)));
    for (const char* child : {"1", "0"}) {
      const Gtk::TreeIter folder = Gtk::treeStoreAppend(store, top);
      Gtk::treeStoreSetValue(store, folder, 0, lb::toGValue(std::string(name) + child));
      Gtk::treeStoreAppend(store, folder);
    }
  }
  return store;
}

// The store shown in a window that has the focus, the cursor on row "1".
struct Shown {
  Gtk::TreeStore store;
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  GtkTreeView* tree = GTK_TREE_VIEW(cOf(view));

  explicit Shown(Gtk::TreeStore shown) : store(std::move(shown)) {
    gtk_tree_view_insert_column_with_attributes(tree, -1, "text", gtk_cell_renderer_text_new(), nullptr);
    Gtk::containerAdd(window, view);
    gtk_widget_show_all(GTK_WIDGET(cOf(window)));
    Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
    gtk_widget_grab_focus(GTK_WIDGET(tree));
    focusIn(GTK_WIDGET(cOf(window)));
  }
  ~Shown() { gtk_widget_destroy(GTK_WIDGET(cOf(window))); }

  // The user's order to open all below the cursor row, as "*" gives it.
  void openAllAtCursor() const {
    gboolean handled = FALSE;
    g_signal_emit_by_name(tree, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
    EXPECT_TRUE(handled);
  }
};

// Runs the default main context until `done`, set by the test's own idle
// or timeout.
void runUntil(const bool& done) {
  LumoTest::runMainLoopUntil([&] { return done; }, "the test's idle or timeout");
}

}  // namespace

// Opening all below "1", the handler of "row-expanded" opens all below "2"
// at the first row told, and removes "1" at the last row the outer opening
// tells ("1:1"): GTK reads nothing of "1" or above it then (C clean, 10 rows
// left). Refused before: the nested opening took the place of the record
// of the outer one.
TEST(NestedOpenings, AnOpeningOfAllNestedInAnotherLeavesTheOuterOneItsOwnRowsTold) {
  enum class Way { Call, FromAnIdle, AfterHandler, UsersOrder };
  for (const Way way : {Way::Call, Way::FromAnIdle, Way::AfterHandler, Way::UsersOrder}) {
    SCOPED_TRACE(way == Way::Call           ? "the program's call"
                 : way == Way::FromAnIdle   ? "the program's call from an idle"
                 : way == Way::AfterHandler ? "a handler connected after"
                                            : "the user's order");
    const Shown shown(threeFolders());
    bool nested = false;
    std::vector<std::string> told;
    OnceRefusing removal;
    const auto heard = [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      const std::string row = Gtk::treePathToString(path);
      told.push_back(row);
      if (row == "1" && !nested) {
        nested = true;
        Gtk::treeViewExpandRow(shown.view, pathOf("2"), true);
      } else if (row == "1:1") {
        removal([&] { Gtk::treeStoreRemove(shown.store, rowAt(shown.store, "1")); });
      }
    };
    if (way == Way::AfterHandler) Gtk::afterTreeViewRowExpanded(shown.view, heard);
    else Gtk::onTreeViewRowExpanded(shown.view, heard);
    if (way == Way::UsersOrder) {
      shown.openAllAtCursor();
    } else if (way == Way::FromAnIdle) {
      bool done = false;
      const auto open = [&] {
        Gtk::treeViewExpandRow(shown.view, pathOf("1"), true);
        done = true;
      };
      g_idle_add_full(
          G_PRIORITY_DEFAULT, [](gpointer call) {
            (*static_cast<decltype(open)*>(call))();
            return G_SOURCE_REMOVE;
          },
          const_cast<void*>(static_cast<const void*>(&open)), nullptr);
      runUntil(done);
    } else {
      Gtk::treeViewExpandRow(shown.view, pathOf("1"), true);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"1", "2", "2:0", "2:1", "1:0", "1:1"}));
    EXPECT_TRUE(removal.ran);
    EXPECT_EQ(removal.refused, Names{});
    EXPECT_EQ(allRows(shown.store), 10);
  }
}

// The user's order to open all given without an event ("*" activated from
// an idle), then an expansion of the cursor row alone GTK makes outside any
// event (from a timeout, as a drag's auto-expand does): the order's run
// ended as the call that gave it returned, and the expansion opens nothing
// below the row. Its "row-expanded" handler's removal of the row, or a
// clear, C takes cleanly (10 rows left, none). Refused before: an order and
// an expansion of no event were matched by their event time and type.
TEST(NestedOpenings, AnOrderGivenWithoutAnEventEndsWithTheRunThatGaveIt) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "the store cleared" : "the row removed");
    const Shown shown(threeFolders());
    bool later = false, done = false;
    OnceRefusing handler;
    Gtk::onTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      if (!later || Gtk::treePathToString(path) != "1") return;
      const Gtk::TreeIter expanded = row;
      handler([&] {
        if (clear) Gtk::treeStoreClear(shown.store);
        else Gtk::treeStoreRemove(shown.store, expanded);
      });
    });
    struct Steps {
      const Shown* shown;
      bool* later;
      bool* done;
    } steps{&shown, &later, &done};
    g_idle_add(
        [](gpointer data) {
          auto* given = static_cast<Steps*>(data);
          EXPECT_TRUE(Gtk::bindingsActivate(given->shown->view, GDK_KEY_asterisk, {}));
          EXPECT_TRUE(Gtk::treeViewRowExpanded(given->shown->view, pathOf("1:1")));
          g_timeout_add(
              1,
              [](gpointer data) {
                auto* given = static_cast<Steps*>(data);
                GtkTreeView* tree = given->shown->tree;
                gtk_tree_view_collapse_row(tree, cOf(pathOf("1")));
                *given->later = true;
                gtk_tree_view_expand_row(tree, cOf(pathOf("1")), FALSE);
                *given->done = true;
                return G_SOURCE_REMOVE;
              },
              given);
          return G_SOURCE_REMOVE;
        },
        &steps);
    runUntil(done);
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, Names{});
    EXPECT_EQ(allRows(shown.store), clear ? 0 : 10);
  }
}

// The user's order to open all below "1", whose handler of "row-expanded"
// lets the interface breathe as "1" is told (it turns the main loop, or
// asks a question in a modal dialog the user answers), and at "1:0", a
// later row of the same opening, removes that row or clears the store: GTK
// goes on with the rows freed, in C (3 and 5 invalid reads in GTK under
// valgrind, whichever loop is turned), as without the turn. Taken before,
// and GTK crashed: the turn ran the library's idle that ended the order's
// record, and the rest of the opening was judged as expansions of one row.
TEST(NestedOpenings, AnOrderOutlastsTheMainLoopsTurnedInsideIt) {
  enum class Order { StarKey, ShiftRight, Action };
  enum class Turn { PendingEvents, DialogRun, NestedLoop, NestedMain, ContextIterations };
  struct Case {
    const char* what;
    Order order;
    Turn turn;
    bool clear;
  };
  const Case cases[] = {
      {"\"*\", the events pending handled, the row removed", Order::StarKey, Turn::PendingEvents, false},
      {"... the store cleared", Order::StarKey, Turn::PendingEvents, true},
      {"\"*\", a modal dialog answered, the row removed", Order::StarKey, Turn::DialogRun, false},
      {"... the store cleared", Order::StarKey, Turn::DialogRun, true},
      {"\"*\", a main loop run inside, the row removed", Order::StarKey, Turn::NestedLoop, false},
      {"\"*\", GTK's main loop run inside, the store cleared", Order::StarKey, Turn::NestedMain, true},
      {"\"*\", the main context iterated by hand, the row removed", Order::StarKey, Turn::ContextIterations, false},
      {"shift and the right arrow, the events pending handled, the row removed", Order::ShiftRight,
       Turn::PendingEvents, false},
      {"the action emitted without an event, the events pending handled, the store cleared", Order::Action,
       Turn::PendingEvents, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown shown(threeFolders());
    bool turned = false;
    OnceRefusing change;
    const auto turn = [&] {
      switch (c.turn) {
        case Turn::PendingEvents:
          while (Gtk::eventsPending()) Gtk::mainIteration();
          break;
        case Turn::DialogRun: {
          const Gtk::Dialog question = Gtk::dialogNew();
          gtk_window_set_transient_for(GTK_WINDOW(cOf(question)), GTK_WINDOW(cOf(shown.window)));
          gtk_window_set_modal(GTK_WINDOW(cOf(question)), TRUE);
          g_idle_add(
              [](gpointer dialog) {
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
                return G_SOURCE_REMOVE;
              },
              cOf(question));
          EXPECT_EQ(Gtk::dialogRun(question), GTK_RESPONSE_OK);
          Gtk::widgetDestroy(question);
          break;
        }
        case Turn::NestedLoop: {
          GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
          g_idle_add(
              [](gpointer running) {
                g_main_loop_quit(static_cast<GMainLoop*>(running));
                return G_SOURCE_REMOVE;
              },
              loop);
          g_main_loop_run(loop);
          g_main_loop_unref(loop);
          break;
        }
        case Turn::NestedMain:
          g_idle_add(
              [](gpointer) {
                Gtk::mainQuit();
                return G_SOURCE_REMOVE;
              },
              nullptr);
          Gtk::main();
          break;
        case Turn::ContextIterations:
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          break;
      }
    };
    Gtk::afterTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      const std::string told = Gtk::treePathToString(path);
      if (told == "1" && !turned) {
        turned = true;
        turn();
      } else if (told == "1:0") {
        const Gtk::TreeIter expanded = row;
        change([&] {
          if (c.clear) Gtk::treeStoreClear(shown.store);
          else Gtk::treeStoreRemove(shown.store, expanded);
        });
      }
    });
    switch (c.order) {
      case Order::StarKey: userKey(GTK_WIDGET(cOf(shown.window)), GDK_KEY_KP_Multiply, GdkModifierType(0)); break;
      case Order::ShiftRight: userKey(GTK_WIDGET(cOf(shown.window)), GDK_KEY_Right, GDK_SHIFT_MASK); break;
      case Order::Action: shown.openAllAtCursor(); break;
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(change.ran);
    EXPECT_EQ(change.refused, Names{c.clear ? "treeStoreClear" : "treeStoreRemove"});
    EXPECT_EQ(allRows(shown.store), 15);
  }
}

// The program emits the user's order to open all itself, without an event,
// then collapses "1" and expands it again alone, in the same run, and the
// handler of that later "row-expanded" removes "1" or clears the store: C
// takes it cleanly (valgrind: no error; 10 rows left, or none), and so does
// the library, through GTK's calls or its own. Refused before: the order's
// record waited for the main context's next turn, and the later expansion
// was taken for part of it.
TEST(NestedOpenings, AnOrderGivenWithoutAnEventEndsAsItsEmissionReturns) {
  struct Case {
    const char* what;
    bool bindings;  // the order given by the key's binding, not by the signal
    bool library;   // the later collapse and expansion through the library
    bool clear;
  };
  const Case cases[] = {
      {"the signal emitted, the row expanded through C, the row removed", false, false, false},
      {"... the store cleared", false, false, true},
      {"the signal emitted, the row expanded through the library, the store cleared", false, true, true},
      {"the key's binding activated through C, the row expanded through C, the row removed", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown shown(threeFolders());
    bool later = false;
    OnceRefusing handler;
    Gtk::onTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      if (!later || Gtk::treePathToString(path) != "1") return;
      const Gtk::TreeIter expanded = row;
      handler([&] {
        if (c.clear) Gtk::treeStoreClear(shown.store);
        else Gtk::treeStoreRemove(shown.store, expanded);
      });
    });
    if (c.bindings) {
      EXPECT_TRUE(gtk_bindings_activate(G_OBJECT(shown.tree), GDK_KEY_asterisk, GdkModifierType(0)));
    } else {
      shown.openAllAtCursor();
    }
    EXPECT_TRUE(Gtk::treeViewRowExpanded(shown.view, pathOf("1:1")));
    if (c.library) {
      Gtk::treeViewCollapseRow(shown.view, pathOf("1"));
      later = true;
      Gtk::treeViewExpandRow(shown.view, pathOf("1"), false);
    } else {
      gtk_tree_view_collapse_row(shown.tree, cOf(pathOf("1")));
      later = true;
      gtk_tree_view_expand_row(shown.tree, cOf(pathOf("1")), FALSE);
    }
    EXPECT_TRUE(handler.ran);
    EXPECT_EQ(handler.refused, Names{});
    EXPECT_EQ(allRows(shown.store), c.clear ? 0 : 10);
  }
}

// Opening all below "1" of a store sorted by its names, by the program's
// call or the user's order, the handler of "row-expanded" writes the icon
// of each row told, then removes a row at one of them: "1" itself from the
// last row told ("1:1") is taken, as C runs it cleanly; "1" from a row told
// before the last, or the last row itself, is refused (C: 3 invalid reads
// each). The icons written move no row the view has told, and the count of
// the rows it has opened below "1" stands.
TEST(NestedOpenings, TheIconsWrittenWhileOpeningAllInASortedStoreLeaveTheLastRowToldKnown) {
  struct Case {
    const char* at;
    bool opened;  // "1", or the row told
    Names refused;
  };
  const Case cases[] = {
      {"1:1", true, {}},
      {"1:0", true, {"treeStoreRemove"}},
      {"1:1", false, {"treeStoreRemove"}},
  };
  for (const bool ordered : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ordered ? "the user's order" : "the program's call") + ", at " + c.at +
                   (c.opened ? ", \"1\" removed" : ", the row told removed"));
      const Shown shown(sortedFolders());
      OnceRefusing removal;
      Gtk::onTreeViewRowExpanded(shown.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
        Gtk::treeStoreSetValue(shown.store, row, 1, lb::toGValue(std::string("folder-open")));
        if (Gtk::treePathToString(path) != c.at) return;
        const Gtk::TreeIter told = row;
        removal([&] { Gtk::treeStoreRemove(shown.store, c.opened ? rowAt(shown.store, "1") : told); });
      });
      if (ordered) shown.openAllAtCursor();
      else Gtk::treeViewExpandRow(shown.view, pathOf("1"), true);
      EXPECT_TRUE(removal.ran);
      EXPECT_EQ(removal.refused, c.refused);
    }
  }
}

// The same through a sort model sorting by the names, or a filter showing
// every row (given no rule, or by a visible function the library set),
// over a store that keeps its rows in the order they were put in: the
// user's order opens all below the view's "1", the handler writes the icon
// of the store's row of each row told (C alike: 1:1 taken cleanly, 2 and
// 3 invalid reads for the others). The count of the rows opened is kept
// past each write through either filter.
TEST(NestedOpenings, TheIconsWrittenThroughASortModelOrAFilterWhileOpeningAllLeaveTheLastRowToldKnown) {
  struct Case {
    const char* at;
    bool opened;  // "1", or the row told
    Names refused;
  };
  const Case cases[] = {
      {"1:1", true, {}},
      {"1:0", true, {"treeStoreRemove"}},
      {"1:1", false, {"treeStoreRemove"}},
  };
  enum class Through { SortModel, Filter, FunctionFilter };
  for (const Through through : {Through::SortModel, Through::Filter, Through::FunctionFilter}) {
    const bool sorting = through == Through::SortModel;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sorting                       ? "a sort model"
                               : through == Through::Filter ? "a filter"
                                                            : "a filter by a visible function") +
                   ", at " + c.at +
                   (c.opened ? ", \"1\" removed" : ", the row told removed"));
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
      for (const char* name : {"c", "a", "b"}) {
        const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
        Gtk::treeStoreSetValue(store, top, 0, lb::toGValue(std::string(name)));
        for (const char* child : {"1", "0"}) {
          const Gtk::TreeIter folder = Gtk::treeStoreAppend(store, top);
          Gtk::treeStoreSetValue(store, folder, 0, lb::toGValue(std::string(name) + child));
          Gtk::treeStoreAppend(store, folder);
        }
      }
      GtkTreeModel* model = sorting ? gtk_tree_model_sort_new_with_model(GTK_TREE_MODEL(cOf(store)))
                                    : gtk_tree_model_filter_new(GTK_TREE_MODEL(cOf(store)), nullptr);
      if (sorting) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model), 0, GTK_SORT_ASCENDING);
      if (through == Through::FunctionFilter) {
        Gtk::treeModelFilterSetVisibleFunc(lb::refObject<Gtk::TreeModelFilter>(GTK_TREE_MODEL_FILTER(model)),
                                           [](const Gtk::TreeModel&, const Gtk::TreeIter&) { return true; });
      }
      const auto shown = lb::wrapObject<Gtk::TreeModel>(model);
      const auto stored = [&](const Gtk::TreeIter& row) {
        return sorting ? Gtk::treeModelSortConvertIterToChildIter(lb::refObject<Gtk::TreeModelSort>(GTK_TREE_MODEL_SORT(model)), row)
                       : Gtk::treeModelFilterConvertIterToChildIter(
                             lb::refObject<Gtk::TreeModelFilter>(GTK_TREE_MODEL_FILTER(model)), row);
      };
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(shown);
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      auto* tree = GTK_TREE_VIEW(cOf(view));
      gtk_tree_view_insert_column_with_attributes(tree, -1, "text", gtk_cell_renderer_text_new(), "text", 0, nullptr);
      Gtk::containerAdd(window, view);
      gtk_widget_show_all(GTK_WIDGET(cOf(window)));
      Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
      gtk_widget_grab_focus(GTK_WIDGET(tree));
      focusIn(GTK_WIDGET(cOf(window)));
      OnceRefusing removal;
      Gtk::onTreeViewRowExpanded(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
        const Gtk::TreeIter told = stored(row);
        Gtk::treeStoreSetValue(store, told, 1, lb::toGValue(std::string("folder-open")));
        if (Gtk::treePathToString(path) != c.at) return;
        removal([&] { Gtk::treeStoreRemove(store, c.opened ? stored(rowAt(shown, "1")) : told); });
      });
      gboolean handled = FALSE;
      g_signal_emit_by_name(tree, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
      EXPECT_TRUE(handled);
      EXPECT_TRUE(removal.ran);
      EXPECT_EQ(removal.refused, c.refused);
      gtk_widget_destroy(GTK_WIDGET(cOf(window)));
    }
  }
}

// Through a filter by a visible function, opening all below "1" by the
// program's call or the user's order: the handler of "row-expanded" of
// "1:0" hides "1:1", which the view has yet to tell, by writing its cell,
// and then removes "1". "1:0" is then the last row told, and C takes the
// removal cleanly (under valgrind); without the hide it is refused (C: 2
// invalid reads). A write of a row other than the one told may take out a
// row GTK was to tell: the rows opened are counted again after it.
TEST(NestedOpenings, ARowHiddenBeforeItIsToldLeavesTheRowToldBeforeItTheLast) {
  for (const bool ordered : {false, true}) {
    for (const bool hide : {true, false}) {
      SCOPED_TRACE(std::string(ordered ? "the user's order" : "the program's call") +
                   (hide ? ", \"1:1\" hidden first" : ", nothing hidden"));
      const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING, G_TYPE_STRING});
      for (const char* name : {"c", "a", "b"}) {
        const Gtk::TreeIter top = Gtk::treeStoreAppend(store, std::nullopt);
        Gtk::treeStoreSetValue(store, top, 0, lb::toGValue(std::string(name)));
        for (const char* child : {"1", "0"}) {
          const Gtk::TreeIter folder = Gtk::treeStoreAppend(store, top);
          Gtk::treeStoreSetValue(store, folder, 0, lb::toGValue(std::string(name) + child));
          Gtk::treeStoreAppend(store, folder);
        }
      }
      const auto filter = lb::wrapObject<Gtk::TreeModelFilter>(
          GTK_TREE_MODEL_FILTER(gtk_tree_model_filter_new(GTK_TREE_MODEL(cOf(store)), nullptr)));
      Gtk::treeModelFilterSetVisibleFunc(filter, [](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
        const auto icon = lb::fromGValue<std::optional<std::string>>(Gtk::treeModelGetValue(model, row, 1));
        return icon != "hidden";
      });
      const Gtk::TreeView view = Gtk::treeViewNewWithModel(filter);
      const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
      auto* tree = GTK_TREE_VIEW(cOf(view));
      gtk_tree_view_insert_column_with_attributes(tree, -1, "text", gtk_cell_renderer_text_new(), "text", 0, nullptr);
      Gtk::containerAdd(window, view);
      gtk_widget_show_all(GTK_WIDGET(cOf(window)));
      Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
      gtk_widget_grab_focus(GTK_WIDGET(tree));
      focusIn(GTK_WIDGET(cOf(window)));
      const auto stored = [&](const Gtk::TreeIter& row) { return Gtk::treeModelFilterConvertIterToChildIter(filter, row); };
      OnceRefusing removal;
      Gtk::onTreeViewRowExpanded(view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
        Gtk::treeStoreSetValue(store, stored(row), 1, lb::toGValue(std::string("folder-open")));
        if (Gtk::treePathToString(path) != "1:0") return;
        if (hide) Gtk::treeStoreSetValue(store, stored(rowAt(filter, "1:1")), 1, lb::toGValue(std::string("hidden")));
        removal([&] { Gtk::treeStoreRemove(store, stored(rowAt(filter, "1"))); });
      });
      if (ordered) {
        gboolean handled = FALSE;
        g_signal_emit_by_name(tree, "expand-collapse-cursor-row", FALSE, TRUE, TRUE, &handled);
        EXPECT_TRUE(handled);
      } else {
        Gtk::treeViewExpandRow(view, pathOf("1"), true);
      }
      EXPECT_TRUE(removal.ran);
      EXPECT_EQ(removal.refused, hide ? Names{} : Names{"treeStoreRemove"});
      gtk_widget_destroy(GTK_WIDGET(cOf(window)));
    }
  }
}

// While the view opens all below "1" (or all of its rows), the handler of
// "test-expand-row" for "1:0" expands "2" and then appends a row under
// "1", past the rows the view has built of that level: GTK aborts in C
// ("_gtk_rbtree_insert_after: assertion failed"), as without the nested
// expansion. Taken before, and GTK aborted: the nested expansion took the
// place of the record of the levels being built. The nested expansion's
// own rows, built whole before it returns, take a row anywhere.
TEST(NestedOpenings, ARowPutPastTheBuiltRowsAfterANestedExpansionIsRefused) {
  enum class Opening { ExpandAll, ExpandRowOpeningAll, UsersOrder };
  for (const Opening opening : {Opening::ExpandAll, Opening::ExpandRowOpeningAll, Opening::UsersOrder}) {
    SCOPED_TRACE(opening == Opening::ExpandAll             ? "expanding all"
                 : opening == Opening::ExpandRowOpeningAll ? "opening all below the row"
                                                           : "the user's order");
    const Shown shown(threeLevels());
    Names refused;
    bool ran = false;
    Gtk::onTreeViewTestExpandRow(shown.view, [&](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      if (Gtk::treePathToString(path) != "1:0" || ran) return false;
      ran = true;
      Gtk::treeViewExpandRow(shown.view, pathOf("2"), false);
      refused = refusedOf({[&] { Gtk::treeStoreAppend(shown.store, rowAt(shown.store, "2")); },
                           [&] { Gtk::treeStoreAppend(shown.store, rowAt(shown.store, "1")); }});
      return false;
    });
    switch (opening) {
      case Opening::ExpandAll: Gtk::treeViewExpandAll(shown.view); break;
      case Opening::ExpandRowOpeningAll: Gtk::treeViewExpandRow(shown.view, pathOf("1"), true); break;
      case Opening::UsersOrder: shown.openAllAtCursor(); break;
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(refused, Names{"treeStoreAppend"});
  }
}

namespace {

// What the handler below removes, and what it was refused: a handler that
// holds nothing reaches them here.
struct Removal {
  const Gtk::TreeStore* store = nullptr;
  Names refused;
  int runs = 0;
};
Removal* removal = nullptr;

}  // namespace

// The same handler, holding nothing, connected twice to the view's
// "row-expanded": each row opening all tells is heard once by the two, and
// removing the opened row at the last row told is taken, as with one
// handler (C clean, 10 rows left). Refused before: the two connections ran
// from one cell, and the second run of each emission was taken for a new
// emission telling the row again.
TEST(NestedOpenings, TheSameHandlerConnectedTwiceHearsEachRowOnce) {
  const Shown shown(threeFolders());
  Removal made{&shown.store, {}, 0};
  removal = &made;
  for (int connection = 0; connection < 2; ++connection) {
    Gtk::onTreeViewRowExpanded(shown.view, [](const Gtk::TreeIter&, const Gtk::TreePath& path) {
      if (Gtk::treePathToString(path) != "1:1" || removal->runs++ != 0) return;
      removal->refused = refusedOf({[] { Gtk::treeStoreRemove(*removal->store, rowAt(*removal->store, "1")); }});
    });
  }
  Gtk::treeViewExpandRow(shown.view, pathOf("1"), true);
  removal = nullptr;
  EXPECT_EQ(made.runs, 2);
  EXPECT_EQ(made.refused, Names{});
  EXPECT_EQ(allRows(shown.store), 10);
}

// A handler of a tree view's expansion signals that lets the interface
// breathe (it handles the events pending) runs whatever the user and the
// main context do meanwhile inside its run: the user's expansion of
// another row, the user's order to open all below another, the cursor moved
// (its "cursor-changed" handler writes a cell), an idle or a timer writing a
// cell. None of it ends the run it is nested in, nor moves it to other rows:
// GTK goes on with its own run once the handler returns, as it would
// without the turn. Each case is C's behaviour under valgrind, the same
// with each turn as with none: the removal of the row told refused where
// GTK goes on reading it (5 to 26 invalid reads, or a crash), taken where
// it does not.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "Lumo/Gtk.hpp"
#include "Refusing.hpp"
#include "TreeRows.hpp"
#include "UserInput.hpp"
#include "Wrapped.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Three top-level rows, each with two children that have a child each,
// each row named.
Gtk::TreeStore threeFolders() {
  const Gtk::TreeStore store = Gtk::treeStoreNew({G_TYPE_STRING});
  const auto named = [&store](const Gtk::TreeIter& row) {
    Gtk::treeStoreSetValue(store, row, 0, lb::toGValue(std::string("row")));
    return row;
  };
  for (int i = 0; i < 3; ++i) {
    const Gtk::TreeIter top = named(Gtk::treeStoreAppend(store, std::nullopt));
    for (int j = 0; j < 2; ++j) named(Gtk::treeStoreAppend(store, named(Gtk::treeStoreAppend(store, top))));
  }
  return store;
}

// The store shown in a window that has the focus, the cursor on row "1".
struct Shown {
  Gtk::TreeStore store = threeFolders();
  Gtk::TreeView view = Gtk::treeViewNewWithModel(store);
  Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  GtkTreeView* tree = GTK_TREE_VIEW(cOf(view));

  Shown() {
    gtk_tree_view_insert_column_with_attributes(tree, -1, "text", gtk_cell_renderer_text_new(), "text", 0, nullptr);
    Gtk::containerAdd(window, view);
    gtk_widget_show_all(GTK_WIDGET(cOf(window)));
    Gtk::treeViewSetCursor(view, pathOf("1"), std::nullopt, false);
    gtk_widget_grab_focus(GTK_WIDGET(tree));
    focusIn(GTK_WIDGET(cOf(window)));
    while (Gtk::eventsPending()) Gtk::mainIteration();
  }
  ~Shown() { gtk_widget_destroy(GTK_WIDGET(cOf(window))); }

  // What the turn ran wrote a cell.
  mutable bool written = false;

  // A cell of the cursor row written through the library.
  void writeCursorRow() const {
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(tree, &cursor, nullptr);
    if (cursor == nullptr) return;
    gchar* text = gtk_tree_path_to_string(cursor);
    Gtk::treeStoreSetValue(store, rowAt(store, text), 0, lb::toGValue(std::string("written")));
    written = true;
    g_free(text);
    gtk_tree_path_free(cursor);
  }
};

enum class Outer { ExpandAll, ExpandRowAll, ExpandToPath, StarKey, PlusKey };
enum class Turned { Nothing, PlusOnAnother, StarOnAnother, CursorMoved, Idle, Timer };

const char* nameOf(Outer outer) {
  switch (outer) {
    case Outer::ExpandAll: return "treeViewExpandAll";
    case Outer::ExpandRowAll: return "treeViewExpandRow(\"0\", true)";
    case Outer::ExpandToPath: return "treeViewExpandToPath(\"0:1:0\")";
    case Outer::StarKey: return "the user's \"*\" on \"1\"";
    case Outer::PlusKey: return "the user's \"+\" on \"1\"";
  }
  return "";
}

const char* nameOf(Turned turned) {
  switch (turned) {
    case Turned::Nothing: return "no turn";
    case Turned::PlusOnAnother: return "the user's \"+\" on \"2\"";
    case Turned::StarOnAnother: return "the user's \"*\" on \"2\"";
    case Turned::CursorMoved: return "the cursor moved up, \"cursor-changed\" writing a cell";
    case Turned::Idle: return "an idle writing a cell";
    case Turned::Timer: return "a timer writing a cell";
  }
  return "";
}

// What the removal of the row told, from `signal`'s handler after it has
// turned the main loop with `turned` to do, is refused as, inside `outer`.
// The handler writes a cell of each other row it hears inside the turn
// (a folder's open icon), a call judged inside the nested run.
Names removalAfterTurn(Outer outer, const std::string& signal, Turned turned) {
  const Shown shown;
  const char* first = outer == Outer::ExpandAll || outer == Outer::ExpandRowAll || outer == Outer::ExpandToPath ? "0"
                                                                                                                : "1";
  bool inTurn = false;
  OnceRefusing removal;
  const auto turn = [&] {
    inTurn = true;
    switch (turned) {
      case Turned::Nothing: break;
      case Turned::PlusOnAnother:
      case Turned::StarOnAnother:
        gtk_tree_view_set_cursor(shown.tree, cOf(pathOf("2")), nullptr, FALSE);
        queueUserKey(GTK_WIDGET(cOf(shown.window)),
                     turned == Turned::PlusOnAnother ? GDK_KEY_KP_Add : GDK_KEY_KP_Multiply);
        break;
      case Turned::CursorMoved: queueUserKey(GTK_WIDGET(cOf(shown.window)), GDK_KEY_Up); break;
      case Turned::Idle:
      case Turned::Timer: {
        const auto write = [](gpointer data) -> gboolean {
          static_cast<const Shown*>(data)->writeCursorRow();
          return G_SOURCE_REMOVE;
        };
        const gpointer data = const_cast<Shown*>(&shown);
        if (turned == Turned::Idle) {
          g_idle_add(write, data);
        } else {
          g_timeout_add(0, write, data);
          // Due at once: the turn dispatches it.
          while (!g_main_context_pending(nullptr)) g_usleep(1000);
        }
        break;
      }
    }
    while (Gtk::eventsPending()) Gtk::mainIteration();
    inTurn = false;
  };
  bool turnedOnce = false;
  const auto heard = [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
    const std::string told = Gtk::treePathToString(path);
    if (!turnedOnce && told == first) {
      turnedOnce = true;
      turn();
      const Gtk::TreeIter held = row;
      removal([&] { Gtk::treeStoreRemove(shown.store, held); });
    } else if (inTurn) {
      Gtk::treeStoreSetValue(shown.store, row, 0, lb::toGValue(std::string("open")));
      shown.written = true;
    }
  };
  if (signal == "row-expanded") {
    Gtk::afterTreeViewRowExpanded(shown.view, heard);
  } else {
    Gtk::onTreeViewTestExpandRow(shown.view, [&](const Gtk::TreeIter& row, const Gtk::TreePath& path) {
      heard(row, path);
      return false;
    });
  }
  Gtk::onTreeViewCursorChanged(shown.view, [&] {
    if (inTurn) shown.writeCursorRow();
  });
  switch (outer) {
    case Outer::ExpandAll: Gtk::treeViewExpandAll(shown.view); break;
    case Outer::ExpandRowAll: Gtk::treeViewExpandRow(shown.view, pathOf("0"), true); break;
    case Outer::ExpandToPath: Gtk::treeViewExpandToPath(shown.view, pathOf("0:1:0")); break;
    case Outer::StarKey: userKey(GTK_WIDGET(cOf(shown.window)), GDK_KEY_KP_Multiply, GdkModifierType(0)); break;
    case Outer::PlusKey: userKey(GTK_WIDGET(cOf(shown.window)), GDK_KEY_KP_Add, GdkModifierType(0)); break;
  }
  EXPECT_TRUE(removal.ran);
  EXPECT_EQ(shown.written, turned != Turned::Nothing);
  return removal.refused;
}

}  // namespace

// The census: each of the library's runs of a view's expansion (the
// program's walks, the view's own for the user's keys) at each of the two
// signals a handler may turn the main loop from, with each thing a turn can
// run inside it. GTK reads the row told again once "test-expand-row" has
// returned (it builds the row's children), and once "row-expanded" has
// where it opens all and goes on; an expansion down to a row, or of one
// row, reads nothing of it after "row-expanded". Before, the turn moved the
// program's walk onto the user's row, a nested expansion of the view or its
// "cursor-changed" dropped the view's own run, and the removal was taken.
TEST(NestedTurns, AHandlersRunIsJudgedAfterTheMainLoopItTurnedAsWithoutIt) {
  for (const Outer outer : {Outer::ExpandAll, Outer::ExpandRowAll, Outer::ExpandToPath, Outer::StarKey, Outer::PlusKey}) {
    for (const std::string signal : {"row-expanded", "test-expand-row"}) {
      const bool goesOn = signal == "test-expand-row" || outer == Outer::ExpandAll || outer == Outer::ExpandRowAll ||
                          outer == Outer::StarKey;
      for (const Turned turned : {Turned::Nothing, Turned::PlusOnAnother, Turned::StarOnAnother, Turned::CursorMoved,
                                  Turned::Idle, Turned::Timer}) {
        SCOPED_TRACE(std::string(nameOf(outer)) + ", its \"" + signal + "\" turning the loop with " + nameOf(turned));
        EXPECT_EQ(removalAfterTurn(outer, signal, turned), goesOn ? Names{"treeStoreRemove"} : Names{});
      }
    }
  }
}

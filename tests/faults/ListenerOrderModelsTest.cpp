// A filter, a sort model or an entry completion whose store's
// "row-inserted" handler runs before it has heard of the new row: what it
// keeps of the level it built, whether a view shows it or not, judges what
// the handler may change there.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ListenerOrderCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Properties.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::ListenerOrderCases;
using Orders::completeFrom;

// The new row removed from a handler before a filter or a sort model
// (sorted or not) a view shows: the deletion the model hears first takes
// the row at the new row's index from its level, and the new row it is then
// told of is the freed one, which it keeps where other rows stay beside it
// (3 to 5 invalid reads in C under valgrind, by a copy of the told
// iterator). Where the level then holds none (no row but the new one, or
// one the new row was put in before), the model drops the level and builds
// it again from the store's rows: clean in C at every such count.
TEST(ListenerOrder, AModelTakesTheNewRowsRemovalWhereItsLevelIsLeftEmpty) {
  enum class Model { Filter, Sort, Sorted };
  struct Held {
    int rows;
    NewRow newRow;
    bool refused;
  };
  const std::vector<Held> counts = {
      {0, NewRow::Prepended, false}, {0, NewRow::Appended, false},   {1, NewRow::Prepended, false},
      {1, NewRow::Appended, true},   {1, NewRow::InsertedAt1, true}, {2, NewRow::Prepended, true},
      {2, NewRow::InsertedAt1, true}, {3, NewRow::Prepended, true},  {3, NewRow::Appended, true},
  };
  for (const Model model : {Model::Filter, Model::Sort, Model::Sorted}) {
    for (const bool tree : {false, true}) {
      for (const Held& h : counts) {
        static const char* const models[] = {"a filter", "a sort model", "a sorted sort model"};
        SCOPED_TRACE(std::string(models[static_cast<int>(model)]) + " of a " + (tree ? "tree" : "list") +
                     " store holding " + std::to_string(h.rows) + " rows, the new row " + Orders::nameOf(h.newRow));
        Store store(tree);
        while (store.count() > h.rows) store.remove(store.nth(0));
        std::vector<std::string> refused;
        bool done = false;
        Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
          if (done) return;
          done = true;
          const Gtk::TreeIter added = row;
          try {
            store.remove(added);
          } catch (const lb::Error& e) {
            refused.push_back(e.operation());
          }
        });
        GtkTreeModel* walked = nullptr;
        GtkWidget* window = Orders::listening(model == Model::Filter ? Listener::Filter : Listener::Sort, store.c(), walked);
        if (model == Model::Sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
        putIn(store, h.newRow);
        Orders::turn();
        Orders::walk(walked, nullptr);
        // What a refusal left in the store is taken out again, as C leaves it.
        if (!refused.empty()) store.remove(store.nth(h.newRow == NewRow::Prepended ? 0 : h.rows == 0 ? 0 : 1));
        store.append();
        Orders::walk(walked, nullptr);
        while (store.count() > 0) store.remove(store.nth(0));
        Orders::turn();
        Orders::release(window);
        EXPECT_EQ(refused, h.refused ? std::vector<std::string>{tree ? "treeStoreRemove" : "listStoreRemove"}
                                     : std::vector<std::string>{});
      }
    }
  }
}

// A move of the new row to where it already is (a log shown newest first,
// each prepended line moved to the top) is told all the same, as a
// reordering that leaves every row in its place: a sort model that has yet
// to hear of the new row takes it (clean in C under valgrind, sorted or
// not), and any other move breaks it (7 to 12 invalid reads). An icon view
// takes every reordering by the store's count of rows: refused there.
TEST(ListenerOrder, AMoveThatLeavesTheOrderAsItIsIsTakenByASortModel) {
  enum class Move { ToTop, ToEnd, AfterPrevious, BeforeNext };
  struct Moving {
    Listener listener;
    bool sorted;
    NewRow newRow;
    Move move;
    bool refused;
  };
  using enum Move;
  const std::vector<Moving> moves = {
      {Listener::Sort, true, NewRow::Prepended, ToTop, false},      {Listener::Sort, true, NewRow::Appended, ToEnd, false},
      {Listener::Sort, false, NewRow::Prepended, ToTop, false},     {Listener::Sort, true, NewRow::InsertedAt1, AfterPrevious, false},
      {Listener::Sort, true, NewRow::InsertedAt1, BeforeNext, false}, {Listener::Sort, true, NewRow::Prepended, ToEnd, true},
      {Listener::Sort, false, NewRow::Appended, ToTop, true},       {Listener::Sort, true, NewRow::Prepended, BeforeNext, false},
      {Listener::IconView, false, NewRow::Prepended, ToTop, true},  {Listener::TreeView, false, NewRow::Prepended, ToEnd, false},
  };
  static const char* const named[] = {"moved to the top", "moved to the end", "moved after the row before it",
                                      "moved before the row after it"};
  for (const Moving& m : moves) {
    for (const bool tree : {false, true}) {
      SCOPED_TRACE(std::string(Orders::nameOf(m.listener)) + (m.sorted ? ", sorted by its column," : "") + " of a " +
                   (tree ? "tree" : "list") + " store, the new row " + Orders::nameOf(m.newRow) + ", " +
                   named[static_cast<int>(m.move)]);
      const Store store(tree);
      std::vector<std::string> refused;
      bool done = false;
      Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath& path, const Gtk::TreeIter& row) {
        if (done) return;
        done = true;
        const int at = Gtk::treePathGetIndices(path).value().at(0);
        const bool after = m.move == ToTop || m.move == AfterPrevious;
        const std::optional<Gtk::TreeIter> position = m.move == AfterPrevious ? std::optional(store.nth(at - 1))
                                                      : m.move == BeforeNext  ? std::optional(store.nth(at + 1))
                                                                              : std::nullopt;
        try {
          if (tree && after) Gtk::treeStoreMoveAfter(*store.tree, row, position);
          else if (tree) Gtk::treeStoreMoveBefore(*store.tree, row, position);
          else if (after) Gtk::listStoreMoveAfter(*store.list, row, position);
          else Gtk::listStoreMoveBefore(*store.list, row, position);
        } catch (const lb::Error& e) {
          refused.push_back(e.operation());
        }
      });
      GtkTreeModel* walked = nullptr;
      GtkWidget* window = Orders::listening(m.listener, store.c(), walked);
      if (m.sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
      putIn(store, m.newRow);
      Orders::turn();
      if (walked != nullptr) Orders::walk(walked, nullptr);
      store.append();
      while (store.count() > 0) store.remove(store.nth(store.count() / 2));
      Orders::turn();
      Orders::release(window);
      const std::string operation = std::string(tree ? "treeStore" : "listStore") +
                                    (m.move == ToTop || m.move == AfterPrevious ? "MoveAfter" : "MoveBefore");
      EXPECT_EQ(refused, m.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
    }
  }
}

// A sort model, sorted by a column or not, that has yet to hear of the new
// row takes any row put in, taken out, sorted or moved into rows out of
// step with the store's (a total row appended, the oldest line trimmed,
// the store's sort column set: 2 to 11 invalid reads in C under valgrind
// once those rows are removed, or the view's tree aborts), on a level below
// the top too where it has built it for a view that shows the parent
// expanded (a sorted model's path of the parent is not known without
// converting it: taken there, though it breaks in C as well).
TEST(ListenerOrder, ASortModelSortedOrNotBreaksOnEveryChangeOfTheRowsItHolds) {
  enum class Does { TotalRow, TrimOldest, SortStore, TrimOldestChild, FirstChildRemoved };
  struct Shape {
    bool sorted;
    Does does;
    bool refused;
  };
  using enum Does;
  const std::vector<Shape> shapes = {
      {true, TotalRow, true},          {false, TotalRow, true},
      {true, TrimOldest, true},        {false, TrimOldest, true},
      {true, SortStore, true},         {false, SortStore, true},
      {false, TrimOldestChild, true},  {false, FirstChildRemoved, true},
  };
  static const char* const doings[] = {"a total row appended", "the oldest row trimmed", "the store's sort column set",
                                       "the oldest child trimmed", "the first child removed"};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::string(s.sorted ? "a sorted" : "an unsorted") + " sort model, " + doings[static_cast<int>(s.does)]);
    const Store store(true);
    const bool child = s.does == TrimOldestChild || s.does == FirstChildRemoved;
    const Gtk::TreeIter parent = store.nth(0);
    const auto level = [&]() { return child ? std::optional(parent) : std::nullopt; };
    const auto nthIn = [&](int n) { return std::get<1>(Gtk::treeModelIterNthChild(store.model(), level(), n)); };
    const auto countIn = [&]() { return Gtk::treeModelIterNChildren(store.model(), level()); };
    if (child) {
      for (int i = 0; i < 3; ++i) Gtk::treeStoreAppend(*store.tree, parent);
    }
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (done) return;
      done = true;
      try {
        switch (s.does) {
          case TotalRow: Gtk::treeStoreAppend(*store.tree, std::nullopt); break;
          case TrimOldest: store.remove(store.nth(0)); break;
          case SortStore: Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending); break;
          case TrimOldestChild: store.remove(nthIn(countIn() - 1)); break;
          case FirstChildRemoved: store.remove(nthIn(1)); break;
        }
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* walked = nullptr;
    GtkWidget* window = Orders::listening(Listener::Sort, store.c(), walked);
    if (s.sorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(walked), 0, GTK_SORT_ASCENDING);
    // The new row goes in appended, or a new child prepended under the
    // first row.
    if (child) Gtk::treeStorePrepend(*store.tree, parent);
    else store.append();
    Orders::turn();
    Orders::walk(walked, nullptr);
    while (countIn() > 0) store.remove(nthIn(countIn() - 1));
    Orders::walk(walked, nullptr);
    Orders::release(window);
    const std::string operation = s.does == TotalRow ? "treeStoreAppend"
                                  : s.does == SortStore ? "treeSortableSetSortColumnId"
                                                        : "treeStoreRemove";
    EXPECT_EQ(refused, s.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
  }
}

// An entry completion asks its visible function of the new row it is told
// of, which reads the row only once the completion has completed a text
// (typed, or asked of it): before any has been, the new row's removal from
// a handler before the completion is clean in C under valgrind at every
// place, then and as keys are typed later; after one has (here the empty
// text, which every row's text matches), it reads the freed row (3 invalid
// reads): refused.
TEST(ListenerOrder, ACompletionThatHasMatchedNoKeyYetTakesTheNewRowsRemoval) {
  for (const bool completed : {false, true}) {
    for (const NewRow newRow : {NewRow::Appended, NewRow::Prepended, NewRow::InsertedAt1}) {
      SCOPED_TRACE(std::string(completed ? "a completion that has completed the empty text"
                                         : "a completion no text has been completed by") +
                   ", the new row " + Orders::nameOf(newRow));
      const Store store(false);
      for (int i = 0; i < 3; ++i) Gtk::listStoreSetValue(*store.list, store.nth(i), 0, lb::toGValue(std::string("row")));
      std::vector<std::string> refused;
      bool done = false;
      Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
        if (done) return;
        done = true;
        const Gtk::TreeIter added = row;
        try {
          store.remove(added);
        } catch (const lb::Error& e) {
          refused.push_back(e.operation());
        }
      });
      GtkWidget* entry = gtk_entry_new();
      GtkEntryCompletion* completion = completeFrom(entry, store.c());
      if (completed) gtk_entry_completion_complete(completion);
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_container_add(GTK_CONTAINER(window), entry);
      gtk_widget_show_all(window);
      Orders::turn();
      putIn(store, newRow);
      Orders::turn();
      if (refused.empty()) {
        // Keys typed later match the store's rows as they are.
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        gtk_entry_completion_complete(completion);
        store.append();
        store.remove(store.nth(0));
        gtk_entry_completion_complete(completion);
      }
      Orders::turn();
      Orders::release(window);
      EXPECT_EQ(refused, completed ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
    }
  }
}

// The completion owning a filter is found once and kept with the filter,
// and its key is read at each judgement: the same removal is taken while no
// text has been completed, then refused once one has.
TEST(ListenerOrder, ACompletionsKeyIsReadAtEachJudgementOfItsFilter) {
  const Store store(false);
  for (int i = 0; i < 3; ++i) Gtk::listStoreSetValue(*store.list, store.nth(i), 0, lb::toGValue(std::string("row")));
  std::vector<std::string> refused;
  bool removing = false;
  Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (!std::exchange(removing, false)) return;
    const Gtk::TreeIter added = row;
    try {
      store.remove(added);
    } catch (const lb::Error& e) {
      refused.push_back(e.operation());
    }
  });
  GtkWidget* entry = gtk_entry_new();
  GtkEntryCompletion* completion = completeFrom(entry, store.c());
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), entry);
  gtk_widget_show_all(window);
  Orders::turn();
  for (const bool completed : {false, false, true}) {
    if (completed) gtk_entry_completion_complete(completion);
    refused.clear();
    removing = true;
    store.append();
    Orders::turn();
    EXPECT_EQ(refused, completed ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
    if (!refused.empty()) store.remove(store.nth(store.count() - 1));
  }
  Orders::turn();
  Orders::release(window);
}

// A filter or a sort model the library made listens to its store whether a
// view shows it or not: walked once (its top level built) or never, it
// takes a top-level row told by index, and an insertion before the new row
// is told leaves it holding a row twice or two rows at each other's index
// (3 invalid reads and a crash in C under valgrind, once the store's rows
// are removed from the last, each shape walked or not): refused. A removal,
// a swap or the store's sort breaks it only where its level was built,
// which its own state alone tells: taken, as is what breaks neither.
TEST(ListenerOrder, AFilterOrASortModelNoViewShowsIsFoundWhereTheLibraryMadeIt) {
  enum class Made { Filter, FilterWithFunction, FilterByName, Sort, SortByName, FilterUnderRow };
  struct Unshown {
    Made made;
    bool walked;
    bool tree;
    NewRow newRow;
    Entry entry;
    Orders::Change change;
    bool refused;
  };
  using enum Made;
  using enum NewRow;
  using enum Entry;
  const std::vector<Unshown> cases = {
      // A pinned row kept on top, a total row after the new one, a row put
      // in beside it.
      {Filter, false, false, Prepended, Change, insertAt(0), true},
      {Filter, true, true, Prepended, Prepend, {}, true},
      {FilterWithFunction, true, false, Appended, Append, {}, true},
      {FilterWithFunction, false, false, Appended, Change, insertAt(4), true},
      {FilterByName, true, false, InsertedAt1, BeforeNew, {}, true},
      {Sort, false, false, Appended, Change, insertAt(0), true},
      {Sort, true, true, Prepended, Change, insertAt(0), true},
      {Sort, true, false, Appended, Append, {}, true},
      {SortByName, false, true, InsertedAt1, AfterNew, {}, true},
      {SortByName, true, false, Prepended, WithValues, {}, true},
      // What a model never walked takes, and what neither breaks.
      {Filter, false, false, Appended, Change, removeAt(3), false},
      {FilterWithFunction, false, true, Prepended, Change, removeAt(2), false},
      {Filter, false, false, Appended, Change, whole(Kind::Swap), false},
      {Sort, false, false, Prepended, Change, removeAt(0), false},
      {SortByName, false, true, InsertedAt1, Change, whole(Kind::Sort), false},
      {Filter, true, false, Appended, Change, whole(Kind::Clear), false},
      {Sort, true, true, Prepended, Change, whole(Kind::Clear), false},
      // A filter under a virtual root does not show the store's top level.
      {FilterUnderRow, false, true, Prepended, Change, insertAt(0), false},
      {FilterUnderRow, true, true, Appended, Append, {}, false},
  };
  static const char* const kinds[] = {"a filter", "a filter with a visible function", "a filter made by name",
                                      "a sort model", "a sort model made by name", "a filter under the second row"};
  for (const Unshown& u : cases) {
    const Case c{Listener::Filter, u.tree, u.newRow, u.entry, u.change, u.refused};
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string(kinds[static_cast<int>(u.made)]) + (u.walked ? ", walked once, " : ", never walked, ") +
                   nameOf(c) + (before ? ", the handler before it" : ", the handler after it"));
      const Store store(u.tree);
      std::vector<std::string> refused;
      bool done = false;
      const auto connect = [&] {
        Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
          if (done) return;
          done = true;
          const Gtk::TreeIter added = row;
          try {
            make(store, c, row, added);
          } catch (const lb::Error& e) {
            refused.push_back(e.operation());
          }
        });
      };
      if (before) connect();
      std::optional<Gtk::TreeModel> model;
      switch (u.made) {
        case Filter: model = Gtk::treeModelFilterNew(store.model(), std::nullopt); break;
        case FilterWithFunction: {
          const Gtk::TreeModel filter = Gtk::treeModelFilterNew(store.model(), std::nullopt);
          Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(filter),
                                             [](const Gtk::TreeModel&, const Gtk::TreeIter&) { return true; });
          model = filter;
          break;
        }
        case FilterByName:
          model = lb::constructObject<Gtk::TreeModelFilter>(
              {Gtk::constructTreeModelFilterChildModel<Gtk::TreeModelFilter>(store.model())});
          break;
        case Sort: model = Gtk::treeModelSortNewWithModel(store.model()); break;
        case SortByName:
          model = lb::constructObject<Gtk::TreeModelSort>(
              {Gtk::constructTreeModelSortModel<Gtk::TreeModelSort>(store.model())});
          break;
        case FilterUnderRow: model = Gtk::treeModelFilterNew(store.model(), Gtk::treePathNewFromString("1")); break;
      }
      GtkTreeModel* walked = GTK_TREE_MODEL(cOf(*model));
      if (u.walked) Orders::walk(walked, nullptr);
      if (!before) connect();
      putIn(store, u.newRow);
      // The store's rows removed from the last, the model walked after each:
      // a model out of step with the store is left a freed row.
      Orders::walk(walked, nullptr);
      for (int rows = store.count(); rows > 0; --rows) {
        store.remove(store.nth(rows - 1));
        Orders::walk(walked, nullptr);
      }
      const std::vector<std::string> expected =
          before && u.refused ? std::vector<std::string>{operationOf(c)} : std::vector<std::string>{};
      EXPECT_EQ(refused, expected);
    }
  }
}

// A filter the library made, shown in a tree view that holds every row but
// the new one (its visible function shows every row the store had), keeps
// each row at the index it had before the new row: a change told past the
// new row's index (a row put in between it and the last, the oldest row
// trimmed after a prepend, a row removed before it where rows follow it, a
// swap of a row at or past it) leaves its rows out of step with the store's
// (3 invalid reads, SIGSEGV in C under valgrind, whether it then shows the
// new row and the row put in or hides them): refused. What breaks it only
// where it shows those rows (a pinned row prepended, a total row appended,
// a trim of the first row after an append), and what a filter showing none
// of the store's rows or an entry completion's filter takes, is taken.
TEST(ListenerOrder, AShownFilterHoldingEveryRowBreaksOnAChangeToldPastTheNewRow) {
  enum class Shows { Every, NoEmpty, None, Completion };
  struct Held {
    Shows shows;
    bool tree;
    NewRow newRow;
    Entry entry;
    Orders::Change change;
    bool refused;
  };
  using enum Shows;
  using enum NewRow;
  using enum Entry;
  const std::vector<Held> cases = {
      {Every, false, Prepended, Change, insertAt(1), true},
      {NoEmpty, false, Prepended, Change, insertAt(3), true},
      {NoEmpty, true, InsertedAt1, Change, insertAt(2), true},
      {Every, false, InsertedAt1, AfterNew, {}, true},
      {NoEmpty, false, Prepended, Change, removeAt(3), true},
      {Every, true, Prepended, Change, removeAt(1), true},
      {NoEmpty, false, InsertedAt1, Change, removeAt(0), true},
      {NoEmpty, false, Appended, Change, whole(Kind::Swap), true},
      {Every, true, InsertedAt1, Change, whole(Kind::Swap), true},
      // Broken or not by what the filter shows of the rows: taken.
      {NoEmpty, false, Prepended, Change, insertAt(0), false},
      {NoEmpty, false, Prepended, Prepend, {}, false},
      {NoEmpty, false, Appended, Change, insertAt(4), false},
      {NoEmpty, true, Appended, Append, {}, false},
      {NoEmpty, false, Appended, Change, removeAt(0), false},
      {NoEmpty, false, InsertedAt1, BeforeNew, {}, false},
      {None, false, Prepended, Change, removeAt(3), false},
      {None, false, Prepended, Change, insertAt(1), false},
      {Completion, false, Prepended, Change, removeAt(3), false},
      {Completion, false, InsertedAt1, Change, removeAt(0), false},
      {Every, false, Appended, Change, whole(Kind::Clear), false},
  };
  static const char* const shows[] = {"a filter showing every row", "a filter hiding empty rows",
                                      "a filter showing none", "an entry completion's filter, a key typed"};
  for (const Held& h : cases) {
    const Case c{Listener::Filter, h.tree, h.newRow, h.entry, h.change, h.refused};
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string(shows[static_cast<int>(h.shows)]) + ", " + nameOf(c) +
                   (before ? ", the handler before it" : ", the handler after it"));
      const Store store(h.tree);
      for (int i = 0; i < 3; ++i) {
        const lb::GValue text = lb::toGValue(std::string("row"));
        if (store.tree) Gtk::treeStoreSetValue(*store.tree, store.nth(i), 0, text);
        else Gtk::listStoreSetValue(*store.list, store.nth(i), 0, text);
      }
      std::vector<std::string> refused;
      bool done = false;
      const auto connect = [&] {
        Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
          if (done) return;
          done = true;
          const Gtk::TreeIter added = row;
          try {
            make(store, c, row, added);
          } catch (const lb::Error& e) {
            refused.push_back(e.operation());
          }
        });
      };
      if (before) connect();
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      GtkTreeModel* walked = nullptr;
      std::optional<Gtk::TreeModel> filter;
      if (h.shows == Completion) {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_completion_complete(completeFrom(entry, store.c()));
        gtk_container_add(GTK_CONTAINER(window), entry);
      } else {
        filter = Gtk::treeModelFilterNew(store.model(), std::nullopt);
        walked = GTK_TREE_MODEL(cOf(*filter));
        if (h.shows != Every) {
          gtk_tree_model_filter_set_visible_func(
              GTK_TREE_MODEL_FILTER(walked),
              [](GtkTreeModel* model, GtkTreeIter* row, gpointer none) -> gboolean {
                if (none != nullptr) return FALSE;
                gchar* text = nullptr;
                gtk_tree_model_get(model, row, 0, &text, -1);
                const bool shown = text != nullptr;
                g_free(text);
                return shown;
              },
              h.shows == None ? GINT_TO_POINTER(1) : nullptr, nullptr);
        }
        GtkWidget* view = gtk_tree_view_new_with_model(walked);
        gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                    0, nullptr);
        gtk_container_add(GTK_CONTAINER(window), view);
      }
      gtk_widget_show_all(window);
      Orders::turn();
      if (!before) connect();
      putIn(store, h.newRow);
      Orders::turn();
      for (int rows = store.count(); rows > 0; --rows) {
        store.remove(store.nth(rows - 1));
        if (walked != nullptr) Orders::walk(walked, nullptr);
        Orders::turn();
      }
      gtk_widget_destroy(window);
      Orders::turn();
      const std::vector<std::string> expected =
          before && h.refused ? std::vector<std::string>{operationOf(c)} : std::vector<std::string>{};
      EXPECT_EQ(refused, expected);
    }
  }
}

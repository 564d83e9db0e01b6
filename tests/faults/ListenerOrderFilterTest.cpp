// A store's "row-inserted" handler connected before a filter of the store
// (an entry completion's own, or one the program made) has heard of the new
// row: what the filter shows, and who shows it, tells which changes there
// break it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "Wrapped.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
namespace Orders = LumoTest::ListenerOrders;
using Orders::NewRow;

namespace {

// A list store of names, changed through the library.
struct History {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});

  explicit History(int rows) {
    static const char* const names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < rows; ++i) set(Gtk::listStoreAppend(store), names[i % 3]);
  }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(store)); }
  void set(const Gtk::TreeIter& row, const char* text) const {
    Gtk::listStoreSetValue(store, row, 0, lb::toGValue(std::string(text)));
  }
  void putIn(NewRow row, const char* text) const {
    const int at = row == NewRow::Appended ? -1 : row == NewRow::Prepended ? 0 : 1;
    Gtk::listStoreInsertWithValuesv(store, at, {0}, {lb::toGValue(std::string(text))});
  }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, n)); }
  int count() const { return Gtk::treeModelIterNChildren(store, std::nullopt); }
};

// Connects a handler of the store's first "row-inserted" that removes the
// new row through a copy of its iterator (a repeat dropped), and gives back
// what it had refused.
std::shared_ptr<std::vector<std::string>> dropRepeat(const History& history) {
  auto refused = std::make_shared<std::vector<std::string>>();
  auto done = std::make_shared<bool>(false);
  Gtk::onTreeModelRowInserted(history.store, [&history, refused, done](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (*done) return;
    *done = true;
    try {
      Gtk::listStoreRemove(history.store, Gtk::treeIterCopy(row));
    } catch (const lb::Error& e) {
      refused->push_back(e.operation());
    }
  });
  return refused;
}

// Keys typed into `entry`, completed, and the rows taken out from the last
// with a key completed after each: a completion out of step with the store
// reads a freed row there.
void typeAndEmpty(const History& history, GtkEntry* entry, GtkEntryCompletion* completion) {
  for (const char* key : {"a", "al", "b", "", "g", "zz"}) {
    gtk_entry_set_text(entry, key);
    gtk_entry_completion_complete(completion);
    gtk_entry_completion_insert_prefix(completion);
    Orders::turn();
  }
  while (history.count() > 0) {
    Gtk::listStoreRemove(history.store, history.nth(history.count() - 1));
    gtk_entry_set_text(entry, "a");
    gtk_entry_completion_complete(completion);
    Orders::turn();
  }
}

}  // namespace

// A shared completion made and given the history before its dialog's entry
// exists, or one whose entry was destroyed while the program kept it, has
// matched no key: its visible function answers no without reading the row,
// and the repeat's removal from a handler before it is clean in C under
// valgrind wherever the repeat went in, then and as keys are typed once it
// has an entry again. Its filter is found as the completion's, through the
// completion the library gave the model.
TEST(ListenerOrder, ACompletionOnNoEntryThatHasMatchedNoKeyTakesTheNewRowsRemoval) {
  for (const bool destroyed : {false, true}) {
    for (const NewRow newRow : {NewRow::Appended, NewRow::Prepended, NewRow::InsertedAt1}) {
      SCOPED_TRACE(std::string(destroyed ? "a completion whose entry was destroyed" : "a completion given no entry yet") +
                   ", the repeat " + Orders::nameOf(newRow));
      const History history(3);
      const auto refused = dropRepeat(history);
      const Gtk::EntryCompletion completion = Gtk::entryCompletionNew();
      Gtk::entryCompletionSetModel(completion, Gtk::TreeModel(history.store));
      Gtk::entryCompletionSetTextColumn(completion, 0);
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(window), box);
      if (destroyed) {
        const Gtk::Entry first = Gtk::entryNew();
        gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(cOf(first)), FALSE, FALSE, 0);
        Gtk::entrySetCompletion(first, completion);
        gtk_widget_show_all(window);
        Orders::turn();
        gtk_widget_destroy(GTK_WIDGET(cOf(first)));
      }
      Orders::turn();
      history.putIn(newRow, "alpha");
      Orders::turn();
      GtkWidget* entry = gtk_entry_new();
      gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
      auto* c = GTK_ENTRY_COMPLETION(cOf(completion));
      gtk_entry_set_completion(GTK_ENTRY(entry), c);
      gtk_widget_show_all(window);
      Orders::turn();
      typeAndEmpty(history, GTK_ENTRY(entry), c);
      gtk_widget_destroy(window);
      Orders::turn();
      EXPECT_EQ(*refused, std::vector<std::string>{});
    }
  }
}

// A filter showing none of the rows it holds (a completion whose key
// matched nothing, with an entry or since without one, or a filter whose
// visible function hides every row, shown in a tree view) drops its level
// when the repeat it has yet to hear of is removed from the first place,
// and builds it again from the store: clean in C under valgrind at any
// count of rows. Put in anywhere else, the removed repeat is asked of its
// visible function (3 invalid reads, a crash), as it is where the filter
// shows rows (a key that matches two of five).
TEST(ListenerOrder, AFilterShowingNoRowTakesTheRemovalOfARepeatPutInFirst) {
  enum class Shows { CompletionNoMatch, CompletionNoMatchNoEntry, FilterHidingAll, CompletionTwoOfFive };
  struct Case {
    Shows shows;
    int rows;
    NewRow newRow;
    bool refused;
  };
  using enum Shows;
  const std::vector<Case> cases = {
      {CompletionNoMatch, 3, NewRow::Prepended, false},        {CompletionNoMatch, 5, NewRow::Prepended, false},
      {CompletionNoMatch, 1, NewRow::Prepended, false},        {CompletionNoMatchNoEntry, 3, NewRow::Prepended, false},
      {FilterHidingAll, 3, NewRow::Prepended, false},          {FilterHidingAll, 5, NewRow::Prepended, false},
      {CompletionNoMatch, 3, NewRow::Appended, true},          {CompletionNoMatch, 3, NewRow::InsertedAt1, true},
      {CompletionNoMatchNoEntry, 3, NewRow::Appended, true},   {FilterHidingAll, 3, NewRow::Appended, true},
      {CompletionTwoOfFive, 5, NewRow::Prepended, true},
  };
  static const char* const shows[] = {"a completion whose key matched nothing",
                                      "a completion whose key matched nothing, its entry since destroyed",
                                      "a filter hiding every row, shown in a tree view",
                                      "a completion whose key matched two rows of five"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(shows[static_cast<int>(c.shows)]) + ", " + std::to_string(c.rows) + " rows, the repeat " +
                 Orders::nameOf(c.newRow));
    const History history(c.rows);
    const auto refused = dropRepeat(history);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* entry = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    std::optional<Gtk::TreeModel> filter;
    GtkEntryCompletion* completion = nullptr;
    if (c.shows == FilterHidingAll) {
      filter = Gtk::treeModelFilterNew(history.store, std::nullopt);
      Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(*filter),
                                         [](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
                                           return lb::fromGValue<std::optional<std::string>>(
                                                      Gtk::treeModelGetValue(model, row, 0)) == "never";
                                         });
      GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(cOf(*filter)));
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
    } else {
      completion = gtk_entry_completion_new();
      gtk_entry_completion_set_model(completion, history.c());
      gtk_entry_completion_set_text_column(completion, 0);
      gtk_entry_set_completion(GTK_ENTRY(entry), completion);
      g_object_unref(completion);
    }
    gtk_widget_show_all(window);
    Orders::turn();
    if (completion != nullptr) {
      gtk_entry_set_text(GTK_ENTRY(entry), c.shows == CompletionTwoOfFive ? "a" : "zzz");
      gtk_entry_completion_complete(completion);
      Orders::turn();
    }
    if (c.shows == CompletionNoMatchNoEntry) {
      g_object_ref(completion);
      gtk_widget_destroy(entry);
      Orders::turn();
      entry = gtk_entry_new();
      gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    }
    history.putIn(c.newRow, "alpha");
    Orders::turn();
    if (c.shows == CompletionNoMatchNoEntry) {
      gtk_entry_set_completion(GTK_ENTRY(entry), completion);
      g_object_unref(completion);
      gtk_widget_show_all(window);
    }
    if (completion != nullptr) {
      // What a refusal left in the store is taken out again, as C leaves it.
      if (!refused->empty()) {
        const int at = c.newRow == NewRow::Prepended ? 0 : c.newRow == NewRow::Appended ? c.rows : 1;
        Gtk::listStoreRemove(history.store, history.nth(at));
      }
      typeAndEmpty(history, GTK_ENTRY(entry), completion);
    } else {
      while (history.count() > 0) {
        Gtk::listStoreRemove(history.store, history.nth(history.count() - 1));
        Orders::walk(GTK_TREE_MODEL(cOf(*filter)), nullptr);
        Orders::turn();
      }
    }
    gtk_widget_destroy(window);
    Orders::turn();
    EXPECT_EQ(*refused, c.refused ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
  }
}

namespace {

// A mail folder's messages (a subject and whether it is unread) and its
// "Unread" page: a filter the library made, showing rows by their unread
// cell, that no view shows yet.
struct Folder {
  Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING, G_TYPE_BOOLEAN});
  std::optional<Gtk::TreeModel> unread;

  Folder(int messages, const char* pattern) {
    for (int i = 0; i < messages; ++i) {
      const bool isUnread = pattern[0] == 'T' || (pattern[0] == 'M' && i % 2 == 0);
      put(-1, "message", isUnread);
    }
  }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(store)); }
  void put(int at, const char* subject, bool isUnread) const {
    Gtk::listStoreInsertWithValuesv(store, at, {0, 1},
                                    {lb::toGValue(std::string(subject)), lb::toGValue(isUnread)});
  }
  GtkTreeModel* page() {
    unread = Gtk::treeModelFilterNew(store, std::nullopt);
    Gtk::treeModelFilterSetVisibleColumn(lb::unsafeCastTo<Gtk::TreeModelFilter>(*unread), 1);
    return GTK_TREE_MODEL(cOf(*unread));
  }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, n)); }
  int count() const { return Gtk::treeModelIterNChildren(store, std::nullopt); }
  // Empties the folder from its last message, `page` walked after each.
  void emptyWalking(GtkTreeModel* page) const {
    while (count() > 0) {
      Gtk::listStoreRemove(store, nth(count() - 1));
      Orders::walk(page, nullptr);
      Orders::turn();
    }
  }
};

// A window shown with a tree view of `page`'s subjects: the page shown.
GtkWidget* shownInWindow(GtkTreeModel* page) {
  GtkWidget* view = gtk_tree_view_new_with_model(page);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  return window;
}

}  // namespace

// A filter the library made that no view shows yet (a mail folder's
// "Unread" page) hides the new message and the day separator its handler
// puts right before it, or the row it pins on top: it holds neither, and
// what it holds keeps its place where the new row went in last, or where it
// has built its top level and the new row went in at the top. Clean in C
// under valgrind, and right once the message is marked unread and shown.
// Where it has not built its top level, or rows follow the new one, or the
// folder was empty, it holds its rows out of step (3 invalid reads) or
// loses the message when shown; where it shows the new message, it reads a
// freed row: refused, as any row put in before such a filter has heard.
TEST(ListenerOrder, AnUnshownFilterTakesARowItHidesPutInRightBeforeTheNewRowItHides) {
  enum class Puts { SeparatorBefore, PinnedOnTop, FilledHidden, FilledShown };
  struct Case {
    Puts puts;
    NewRow newRow;
    int messages;
    const char* pattern;  // T: all unread, F: none, M: every other one
    bool walked;
    bool newUnread;
    bool refused;
  };
  using enum Puts;
  using enum NewRow;
  const std::vector<Case> cases = {
      {SeparatorBefore, Appended, 3, "M", false, false, false}, {SeparatorBefore, Appended, 3, "T", true, false, false},
      {SeparatorBefore, Appended, 1, "F", false, false, false}, {SeparatorBefore, InsertedAt1, 3, "T", true, false, false},
      {PinnedOnTop, Prepended, 3, "M", true, false, false},     {SeparatorBefore, Prepended, 1, "T", true, false, false},
      {SeparatorBefore, Appended, 0, "T", true, false, true},   {SeparatorBefore, InsertedAt1, 3, "T", false, false, true},
      {PinnedOnTop, Prepended, 3, "M", false, false, true},     {PinnedOnTop, Appended, 1, "T", true, false, true},
      {SeparatorBefore, Appended, 3, "M", true, true, true},    {FilledHidden, Appended, 3, "M", false, false, false},
      {FilledShown, Appended, 3, "M", false, false, true},
  };
  static const char* const puts[] = {"a separator before", "a row pinned on top of",
                                     "a separator filled read before", "a separator filled unread before"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(puts[static_cast<int>(c.puts)]) +
                 " the new message " + Orders::nameOf(c.newRow) + (c.newUnread ? " unread" : " read") + ", " +
                 std::to_string(c.messages) + " messages (" + c.pattern + "), the page " +
                 (c.walked ? "walked once" : "never walked"));
    Folder folder(c.messages, c.pattern);
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(folder.store, [&](const Gtk::TreePath& path, const Gtk::TreeIter& row) {
      if (done) return;
      done = true;
      try {
        if (c.puts == FilledHidden || c.puts == FilledShown) {
          folder.put(Gtk::treePathGetIndices(path).value().at(0), "separator", c.puts == FilledShown);
          return;
        }
        const Gtk::TreeIter put =
            c.puts == SeparatorBefore ? Gtk::listStoreInsertBefore(folder.store, row) : Gtk::listStorePrepend(folder.store);
        Gtk::listStoreSetValue(folder.store, put, 0, lb::toGValue(std::string("separator")));
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* page = folder.page();
    if (c.walked) Orders::walk(page, nullptr);
    folder.put(c.newRow == Appended ? -1 : c.newRow == Prepended ? 0 : 1, "new", c.newUnread);
    Orders::turn();
    // The message marked unread, the page shown, the folder emptied.
    for (int i = 0; i < folder.count(); ++i) {
      const std::optional<std::string> subject =
          lb::fromGValue<std::optional<std::string>>(Gtk::treeModelGetValue(folder.store, folder.nth(i), 0));
      if (subject == "new") Gtk::listStoreSetValue(folder.store, folder.nth(i), 1, lb::toGValue(true));
    }
    GtkWidget* window = shownInWindow(page);
    Orders::turn();
    folder.put(-1, "later", true);
    folder.emptyWalking(page);
    gtk_widget_destroy(window);
    Orders::turn();
    const std::string operation = c.puts == SeparatorBefore ? "listStoreInsertBefore"
                                  : c.puts == PinnedOnTop   ? "listStorePrepend"
                                                            : "listStoreInsertWithValuesv";
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
  }
}

// A mail folder's handler, connected before its "Unread" page (a filter the
// library made that no view shows yet) was given the store, pins a row on
// top (put in empty, then given its subject) for a message appended empty
// and then filled, which the page hides as it hides the pinned row. The
// pinned row moves the row before the new message to the index the filter
// then takes the message in at: where the filter holds no row there (the
// message before the new one is read, and is not the first row a level it
// shows none of keeps), it is clean in C under valgrind and right once the
// message is marked unread and the page shown. Where it holds one there, it
// holds it one index off and loses a row when shown: refused, as is every
// such row before a filter that has not built its rows while rows follow
// the new one.
TEST(ListenerOrder, AnUnshownFilterTakesAPinnedRowItHidesWhereItHoldsNoRowAtTheNewRowsIndex) {
  struct Case {
    const char* unread;  // whether each message is unread, oldest first
    bool walked;
    int newAt;  // -1: appended
    bool refused;
  };
  const std::vector<Case> cases = {
      {"000", true, -1, false}, {"000", false, -1, false}, {"110", true, -1, false}, {"1010", true, 2, false},
      {"0111", true, 1, false}, {"0", true, -1, true},     {"101", true, -1, true},  {"001", false, -1, true},
      {"0000", true, 1, true},  {"0111", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("messages ") + c.unread + " unread, the page " +
                 (c.walked ? "walked once" : "never walked") + ", the new message " +
                 (c.newAt < 0 ? "appended" : "put in at " + std::to_string(c.newAt)));
    Folder folder(0, "F");
    for (const char* unread = c.unread; *unread != '\0'; ++unread) folder.put(-1, "message", *unread == '1');
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(folder.store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (done) return;
      done = true;
      try {
        const Gtk::TreeIter pinned = Gtk::listStorePrepend(folder.store);
        Gtk::listStoreSetValue(folder.store, pinned, 0, lb::toGValue(std::string("pinned")));
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* page = folder.page();
    if (c.walked) Orders::walk(page, nullptr);
    const Gtk::TreeIter message = Gtk::listStoreInsert(folder.store, c.newAt);
    Gtk::listStoreSet(folder.store, message, {0, 1}, {lb::toGValue(std::string("new")), lb::toGValue(false)});
    Orders::turn();
    // The message marked unread, the page shown: it shows the unread
    // messages, in the folder's order.
    const auto shows = [&] {
      std::vector<std::string> unread, shown;
      for (int i = 0; i < folder.count(); ++i) {
        if (lb::fromGValue<bool>(Gtk::treeModelGetValue(folder.store, folder.nth(i), 1))) {
          unread.push_back(lb::fromGValue<std::string>(Gtk::treeModelGetValue(folder.store, folder.nth(i), 0)));
        }
      }
      GtkTreeIter row;
      for (gboolean ok = gtk_tree_model_get_iter_first(page, &row); ok; ok = gtk_tree_model_iter_next(page, &row)) {
        gchar* subject = nullptr;
        gtk_tree_model_get(page, &row, 0, &subject, -1);
        shown.emplace_back(subject != nullptr ? subject : "");
        g_free(subject);
      }
      EXPECT_EQ(shown, unread);
    };
    Gtk::listStoreSetValue(folder.store, message, 1, lb::toGValue(true));
    GtkWidget* window = shownInWindow(page);
    Orders::turn();
    shows();
    folder.put(-1, "later", true);
    shows();
    folder.emptyWalking(page);
    gtk_widget_destroy(window);
    Orders::turn();
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{"listStorePrepend"} : std::vector<std::string>{});
  }
}

// A to-do list's handler, connected first, stamps the new item's text or
// writes whether it is shown, before a filter by the shown cell that has
// yet to hear of the item and has built its top level (shown in a view, or
// walked): where the write leaves a row shown at or past the new item's
// index where the filter holds none (the item appended and shown, or put
// in before a hidden item and shown, or the last item shown), the filter
// takes it as a row it never held, and then the new item again: it shows
// the item twice, and its rows stand one off the store's (3 invalid reads,
// a crash, once the items are removed). A write of a row before the new
// one, or one that leaves the row hidden, or the new item's where the
// filter holds a row shown at its index, is clean in C, the filter's rows
// counted against the store's; so is any write before a filter that
// decides by a function, which the library cannot ask of a value not yet
// written: taken. Tree views of the store itself, shown
// before and after the filter's view, break on none of these writes: among
// them the filter is judged as alone.
TEST(ListenerOrder, AWriteLeavingTheLastRowShownBreaksAFilterByColumnThatHasNotHeard) {
  enum class Writes { Text, Shown, Hidden, TextAndShown, LastOldShown };
  enum class Filter { ShownByColumn, WalkedByColumn, ShownByFunction };
  struct Case {
    Filter filter;
    NewRow newRow;
    bool newShown;
    Writes writes;
    bool refused;
    bool besideViews = false;
  };
  using enum Writes;
  using enum Filter;
  using enum NewRow;
  const std::vector<Case> cases = {
      {ShownByColumn, Appended, true, Text, true},           {ShownByColumn, Appended, false, Shown, true},
      {WalkedByColumn, Appended, true, Text, true},          {ShownByColumn, Appended, false, TextAndShown, true},
      {ShownByColumn, Prepended, false, LastOldShown, true}, {ShownByColumn, Appended, false, Text, false},
      {ShownByColumn, Prepended, true, Text, false},         {ShownByColumn, InsertedAt1, true, Shown, true},
      {ShownByColumn, Appended, true, Hidden, false},        {ShownByFunction, Prepended, true, Text, false},
      {ShownByColumn, Appended, true, Text, true, true},     {WalkedByColumn, Appended, true, Text, true, true},
      {ShownByColumn, Appended, false, Text, false, true},
  };
  static const char* const writes[] = {"its text stamped", "shown", "hidden", "stamped and shown",
                                       "the last older item shown"};
  static const char* const filters[] = {"a filter by column shown in a view", "a filter by column walked once",
                                        "a filter by function shown in a view"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(filters[static_cast<int>(c.filter)]) + ", the new item " + Orders::nameOf(c.newRow) +
                 (c.newShown ? " shown" : " hidden") + ", " + writes[static_cast<int>(c.writes)] +
                 (c.besideViews ? ", beside tree views of the store" : ""));
    Folder list(3, "M");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    const auto addStoreViews = [&] {
      for (int i = 0; c.besideViews && i < 3; ++i) {
        gtk_box_pack_start(GTK_BOX(box), gtk_tree_view_new_with_model(list.c()), FALSE, FALSE, 0);
      }
    };
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(list.store, [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
      if (done) return;
      done = true;
      try {
        switch (c.writes) {
          case Text: Gtk::listStoreSetValue(list.store, row, 0, lb::toGValue(std::string("stamped"))); break;
          case Shown: Gtk::listStoreSetValue(list.store, row, 1, lb::toGValue(true)); break;
          case Hidden: Gtk::listStoreSetValue(list.store, row, 1, lb::toGValue(false)); break;
          case TextAndShown:
            Gtk::listStoreSet(list.store, row, {0, 1}, {lb::toGValue(std::string("stamped")), lb::toGValue(true)});
            break;
          case LastOldShown: Gtk::listStoreSetValue(list.store, list.nth(list.count() - 1), 1, lb::toGValue(true)); break;
        }
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkTreeModel* filter = nullptr;
    if (c.filter == ShownByFunction) {
      list.unread = Gtk::treeModelFilterNew(list.store, std::nullopt);
      Gtk::treeModelFilterSetVisibleFunc(lb::unsafeCastTo<Gtk::TreeModelFilter>(*list.unread),
                                         [](const Gtk::TreeModel& model, const Gtk::TreeIter& row) {
                                           return lb::fromGValue<bool>(Gtk::treeModelGetValue(model, row, 1));
                                         });
      filter = GTK_TREE_MODEL(cOf(*list.unread));
    } else {
      filter = list.page();
    }
    addStoreViews();
    if (c.filter == WalkedByColumn) {
      Orders::walk(filter, nullptr);
    } else {
      GtkWidget* view = gtk_tree_view_new_with_model(filter);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      gtk_box_pack_start(GTK_BOX(box), view, FALSE, FALSE, 0);
    }
    addStoreViews();
    gtk_widget_show_all(window);
    Orders::turn();
    list.put(c.newRow == Appended ? -1 : c.newRow == Prepended ? 0 : 1, "new", c.newShown);
    Orders::turn();
    Orders::walk(filter, nullptr);
    list.put(-1, "later", true);
    while (list.count() > 0) {
      Gtk::listStoreRemove(list.store, list.nth(list.count() - 1));
      Orders::walk(filter, nullptr);
      Orders::turn();
    }
    gtk_widget_destroy(window);
    Orders::turn();
    const std::string operation = c.writes == TextAndShown ? "listStoreSet" : "listStoreSetValue";
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{operation} : std::vector<std::string>{});
  }
}

// A URL bar's history, newest first, trimmed to its last lines by a
// "row-inserted" handler connected before the entry's completion was given
// the store: once a key is typed, the completion's filter holds the lines
// that match it, and a completion that completes inline reads them as the
// next key is typed, before it refilters. Trimming a line it shows leaves it
// a freed row (SIGSEGV in gtk_entry_completion_compute_prefix in C under
// valgrind); trimming one it does not show, or trimming before a completion
// that only pops up its matches (it refilters first), is clean.
TEST(ListenerOrder, TrimmingALineAnInlineCompletionShowsBeforeItHasHeardIsRefused) {
  struct Case {
    bool inlineCompletion;
    const char* oldest;
    bool refused;
  };
  const std::vector<Case> cases = {
      {true, "gtk.org", true}, {true, "debian.org", false}, {false, "gtk.org", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inlineCompletion ? "inline" : "popup only") + ", the oldest line " + c.oldest);
    const History history(0);
    for (int i = 0; i < 19; ++i) history.putIn(NewRow::Appended, i % 2 == 0 ? "gnome.org" : "example.org");
    history.putIn(NewRow::Appended, c.oldest);
    std::vector<std::string> refused;
    Gtk::onTreeModelRowInserted(history.store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (history.count() <= 20) return;
      try {
        Gtk::listStoreRemove(history.store, history.nth(history.count() - 1));
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkWidget* entry = gtk_entry_new();
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, history.c());
    gtk_entry_completion_set_text_column(completion, 0);
    gtk_entry_completion_set_inline_completion(completion, c.inlineCompletion);
    gtk_entry_set_completion(GTK_ENTRY(entry), completion);
    g_object_unref(completion);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), entry);
    gtk_widget_show_all(window);
    Orders::turn();
    // "g" typed and completed; "gt" put on top of the history as typed,
    // and completed inline (as GTK does as the key goes in) before the
    // completion refilters.
    gtk_entry_set_text(GTK_ENTRY(entry), "g");
    gtk_entry_completion_complete(completion);
    history.putIn(NewRow::Prepended, "gt");
    gtk_entry_set_text(GTK_ENTRY(entry), "gt");
    if (c.inlineCompletion) gtk_entry_completion_insert_prefix(completion);
    gtk_entry_completion_complete(completion);
    Orders::turn();
    gtk_widget_destroy(window);
    Orders::turn();
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
  }
}

// A URL bar's history, oldest first, whose "row-inserted" handler,
// connected before the completion (or a filter by the lines' shown cell) was
// given the store, trims a line before the new one as each line is appended
// (the oldest, or the line before the new one: a repeat). The filter holds
// the lines it shows at the index they had before the new one: where it
// shows the new line, it takes it in one past the store's last row, and
// reads it freed once it is trimmed in turn (SIGSEGV in
// gtk_entry_completion_compute_prefix, or in the walk of the filter, in C
// under valgrind). Clean where the filter does not show the new line, where
// it held the trimmed line alone (a filter showing none of a level's rows
// holds its first), which drops its level, or before a completion that only
// pops up its matches (it refilters first).
TEST(ListenerOrder, TrimmingALineBeforeTheAppendedOneAFilterShowsBreaksItUnlessItHeldThatLineAlone) {
  enum class Shows { Inline, PopupOnly, View };
  enum class Trims { Oldest, BeforeNew };
  struct Case {
    Shows shows;
    const char* lines;  // whether each of the five lines matches the key, oldest first
    Trims trims;
    bool newMatches;
    bool refused;
  };
  using enum Shows;
  using enum Trims;
  const std::vector<Case> cases = {
      {Inline, "11111", Oldest, true, true},     {Inline, "10000", Oldest, true, false},
      {Inline, "00000", Oldest, true, false},    {Inline, "11111", Oldest, false, false},
      {Inline, "00001", BeforeNew, true, true},  {Inline, "00000", BeforeNew, true, true},
      {PopupOnly, "11111", Oldest, true, false}, {View, "11111", Oldest, true, true},
      {View, "10000", Oldest, true, false},      {View, "00001", BeforeNew, true, false},
  };
  static const char* const shows[] = {"an inline completion", "a popup-only completion", "a filter in a view"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(shows[static_cast<int>(c.shows)]) + ", lines " + c.lines + ", the " +
                 (c.trims == Oldest ? "oldest" : "line before the new one") + " trimmed, the new line " +
                 (c.newMatches ? "matching" : "not matching"));
    const auto line = [](bool matches) { return matches ? "gnome.org" : "example.org"; };
    Folder history(0, "F");
    for (const char* matches = c.lines; *matches != '\0'; ++matches) {
      history.put(-1, line(*matches == '1'), *matches == '1');
    }
    std::vector<std::string> refused;
    bool done = false;
    Gtk::onTreeModelRowInserted(history.store, [&](const Gtk::TreePath& path, const Gtk::TreeIter&) {
      if (done) return;
      done = true;
      try {
        const int told = Gtk::treePathGetIndices(path).value().at(0);
        Gtk::listStoreRemove(history.store, history.nth(c.trims == Oldest ? 0 : told - 1));
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkEntryCompletion* completion = nullptr;
    GtkTreeModel* filter = nullptr;
    if (c.shows == View) {
      filter = history.page();
      GtkWidget* view = gtk_tree_view_new_with_model(filter);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      gtk_container_add(GTK_CONTAINER(window), view);
    } else {
      GtkWidget* entry = gtk_entry_new();
      completion = Orders::completeFrom(entry, history.c());
      gtk_entry_completion_set_minimum_key_length(completion, 1);
      gtk_entry_completion_set_inline_completion(completion, c.shows == Inline);
      gtk_container_add(GTK_CONTAINER(window), entry);
      gtk_entry_set_text(GTK_ENTRY(entry), "g");
      gtk_entry_completion_complete(completion);
    }
    gtk_widget_show_all(window);
    Orders::turn();
    history.put(-1, line(c.newMatches), c.newMatches);
    Orders::turn();
    // The lines taken out from the oldest, the filter read after each (the
    // inline completion's prefix before it refilters).
    while (history.count() > 0) {
      Gtk::listStoreRemove(history.store, history.nth(0));
      if (c.shows == Inline) gtk_entry_completion_insert_prefix(completion);
      if (completion != nullptr) gtk_entry_completion_complete(completion);
      else Orders::walk(filter, nullptr);
      Orders::turn();
    }
    gtk_widget_destroy(window);
    Orders::turn();
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
  }
}

// A log shown newest first trims its oldest line from its "row-inserted"
// handler, connected before the filter (the library's, showing every row)
// was given the store. The filter holds its rows at the index they had
// before the new line: the trim past it leaves it a freed row (3 invalid
// reads, SIGSEGV in C under valgrind) whether a view shows it directly,
// shows a sort model over it (sorted or not), or was destroyed while the
// program kept the filter, whose own record tells its rows are built. A
// filter no view ever showed nor walk built holds no row and takes it.
TEST(ListenerOrder, ALogTrimmedPastTheNewLineBreaksAFilterHoldingEveryRowWhoeverShowsIt) {
  enum class Shown { Directly, ThroughSort, ThroughSorted, ViewDestroyed, Never };
  struct Case {
    Shown shown;
    bool refused;
  };
  using enum Shown;
  const std::vector<Case> cases = {
      {Directly, true}, {ThroughSort, true}, {ThroughSorted, true}, {ViewDestroyed, true}, {Never, false}};
  static const char* const shown[] = {"a view shows it", "a view shows a sort model over it",
                                      "a view shows a sorted sort model over it", "its view was destroyed",
                                      "never shown nor walked"};
  for (const Case& c : cases) {
    SCOPED_TRACE(shown[static_cast<int>(c.shown)]);
    const History log(5);
    std::vector<std::string> refused;
    Gtk::onTreeModelRowInserted(log.store, [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
      if (log.count() <= 5) return;
      try {
        Gtk::listStoreRemove(log.store, log.nth(log.count() - 1));
      } catch (const lb::Error& e) {
        refused.push_back(e.operation());
      }
    });
    const Gtk::TreeModel filter = Gtk::treeModelFilterNew(log.store, std::nullopt);
    std::optional<Gtk::TreeModel> sort;
    GtkTreeModel* shownModel = GTK_TREE_MODEL(cOf(filter));
    if (c.shown == ThroughSort || c.shown == ThroughSorted) {
      sort = Gtk::treeModelSortNewWithModel(filter);
      shownModel = GTK_TREE_MODEL(cOf(*sort));
      if (c.shown == ThroughSorted) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(shownModel), 0, GTK_SORT_DESCENDING);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (c.shown != Never) {
      GtkWidget* view = gtk_tree_view_new_with_model(shownModel);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      gtk_container_add(GTK_CONTAINER(window), view);
    }
    gtk_widget_show_all(window);
    Orders::turn();
    if (c.shown == ViewDestroyed) gtk_widget_destroy(gtk_bin_get_child(GTK_BIN(window)));
    Orders::turn();
    log.putIn(NewRow::Prepended, "newest");
    Orders::turn();
    while (log.count() > 0) {
      Gtk::listStoreRemove(log.store, log.nth(log.count() - 1));
      Orders::walk(GTK_TREE_MODEL(cOf(filter)), nullptr);
      Orders::turn();
    }
    gtk_widget_destroy(window);
    Orders::turn();
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{"listStoreRemove"} : std::vector<std::string>{});
  }
}

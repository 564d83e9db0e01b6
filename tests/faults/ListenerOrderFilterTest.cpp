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

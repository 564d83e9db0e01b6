// A store's "row-inserted" handler connected before GTK's listener of the
// store that changes the store through what GTK told it: the iterator of
// the new row, which GLib hands every handler of the emission (the
// listener's too), and the order a reordering is given.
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
using Orders::Listener;
using Orders::NewRow;

namespace {

// A list or a tree store of `rows` text rows, changed through the library.
struct Store {
  std::optional<Gtk::ListStore> list;
  std::optional<Gtk::TreeStore> tree;

  Store(bool isTree, int rows) {
    if (isTree) tree = Gtk::treeStoreNew({G_TYPE_STRING});
    else list = Gtk::listStoreNew({G_TYPE_STRING});
    for (int i = 0; i < rows; ++i) set(append(), "row");
  }
  Gtk::TreeModel model() const { return list ? Gtk::TreeModel(*list) : Gtk::TreeModel(*tree); }
  GtkTreeModel* c() const { return GTK_TREE_MODEL(cOf(model())); }
  Gtk::TreeIter append() const { return list ? Gtk::listStoreAppend(*list) : Gtk::treeStoreAppend(*tree, std::nullopt); }
  Gtk::TreeIter putIn(NewRow row) const {
    switch (row) {
      case NewRow::Appended: return append();
      case NewRow::Prepended:
        return list ? Gtk::listStorePrepend(*list) : Gtk::treeStorePrepend(*tree, std::nullopt);
      case NewRow::InsertedAt1:
        return list ? Gtk::listStoreInsert(*list, 1) : Gtk::treeStoreInsert(*tree, std::nullopt, 1);
    }
    return append();
  }
  void set(const Gtk::TreeIter& row, const char* text) const {
    const lb::GValue value = lb::toGValue(std::string(text));
    if (list) Gtk::listStoreSetValue(*list, row, 0, value);
    else Gtk::treeStoreSetValue(*tree, row, 0, value);
  }
  Gtk::TreeIter nth(int n) const { return std::get<1>(Gtk::treeModelIterNthChild(model(), std::nullopt, n)); }
  int count() const { return Gtk::treeModelIterNChildren(model(), std::nullopt); }
  void remove(const Gtk::TreeIter& row) const {
    if (list) Gtk::listStoreRemove(*list, row);
    else Gtk::treeStoreRemove(*tree, row);
  }
  std::string removal() const { return list ? "listStoreRemove" : "treeStoreRemove"; }
};

// The operations a "row-inserted" handler connected before `listener` had
// refused of what `change` did with the new row's iterator, the new row put
// in as `newRow`; the store is then used on (rows put in, taken out from
// the last, the listener's model walked and keys completed after each).
std::vector<std::string> refusedBefore(Listener listener, const Store& store, NewRow newRow,
                                       const std::function<void(const Gtk::TreeIter&)>& change) {
  std::vector<std::string> refused;
  bool done = false;
  Gtk::onTreeModelRowInserted(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (done) return;
    done = true;
    try {
      change(row);
    } catch (const lb::Error& e) {
      refused.push_back(e.operation());
    }
  });
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = Orders::listening(listener, store.c(), walked);
  store.putIn(newRow);
  Orders::turn();
  GtkWidget* entry = gtk_bin_get_child(GTK_BIN(window));
  GtkEntryCompletion* completion = GTK_IS_ENTRY(entry) ? gtk_entry_get_completion(GTK_ENTRY(entry)) : nullptr;
  const auto use = [&] {
    if (walked != nullptr) Orders::walk(walked, nullptr);
    if (completion != nullptr) gtk_entry_completion_complete(completion);
    Orders::turn();
  };
  use();
  store.set(store.append(), "later");
  use();
  while (store.count() > 0) {
    store.remove(store.nth(store.count() - 1));
    use();
  }
  Orders::release(window);
  return refused;
}

}  // namespace

// A history or an address book drops a repeat from its "row-inserted"
// handler by removing the new row through the iterator it was told. GLib
// hands that one iterator to every handler of the emission, and the store's
// removal moves it on to the row after: a sort model (sorted or not), a
// filter holding every row, a combo box or an entry's completion with a key
// that has yet to hear of the new row takes the removal at the new row's
// index and is then told of that row, which it holds there: clean in C
// under valgrind, list and tree store alike. Where the new row was the last,
// no row follows, and they are told of the freed row (1 invalid read and a
// crash, the combo box GTK's criticals), as they are wherever the removal
// goes through a copy of the iterator (2 to 6 invalid reads, or a crash).
TEST(ListenerOrder, TheNewRowRemovedThroughTheToldIteratorIsTakenWhereARowFollowsIt) {
  for (const Listener listener :
       {Listener::Sort, Listener::SortedSort, Listener::Filter, Listener::ComboBox, Listener::Completion}) {
    for (const bool tree : {false, true}) {
      for (const NewRow newRow : {NewRow::Prepended, NewRow::InsertedAt1, NewRow::Appended}) {
        for (const bool told : {true, false}) {
          SCOPED_TRACE(std::string(Orders::nameOf(listener)) + " of a " + (tree ? "tree" : "list") +
                       " store, the new row " + Orders::nameOf(newRow) + ", removed through " +
                       (told ? "the iterator the handler was told" : "a copy of it"));
          const Store store(tree, 3);
          const std::vector<std::string> refused =
              refusedBefore(listener, store, newRow, [&](const Gtk::TreeIter& row) {
                if (told) store.remove(row);
                else store.remove(Gtk::treeIterCopy(row));
              });
          const bool taken = told && newRow != NewRow::Appended;
          EXPECT_EQ(refused, taken ? std::vector<std::string>{} : std::vector<std::string>{store.removal()});
        }
      }
    }
  }
}

// Once the handler has removed the new row through the told iterator, the
// row after it is the one GTK tells the listeners of at the new row's
// index, and the handler's later changes are judged by that row: removed
// through the told iterator again it is taken (clean in C), removed through
// a copy the listeners are told a freed row (3 to 5 invalid reads), and a
// row appended past it breaks a sort model as past any new row (3 invalid
// reads), a tree view as past the rows it holds (GTK's tree aborts).
TEST(ListenerOrder, TheRowAfterTheNewOneIsToldInItsPlaceOnceTheToldIteratorRemovedIt) {
  enum class Then { ToldAgain, Copy, Append };
  struct Case {
    Listener listener;
    Then then;
    bool refused;
  };
  using enum Then;
  const std::vector<Case> cases = {
      {Listener::Sort, ToldAgain, false},        {Listener::SortedSort, ToldAgain, false},
      {Listener::Completion, ToldAgain, false},  {Listener::Sort, Copy, true},
      {Listener::Filter, Copy, true},            {Listener::ComboBox, Copy, true},
      {Listener::Completion, Copy, true},        {Listener::Sort, Append, true},
      {Listener::SortedSort, Append, true},      {Listener::TreeView, Append, true},
  };
  static const char* const thens[] = {"removed through it again", "removed through a copy", "a row appended"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Orders::nameOf(c.listener)) + ", the new row prepended and removed through the told "
                 "iterator, then the row told in its place " + thens[static_cast<int>(c.then)]);
    const Store store(false, 3);
    std::string second;
    const std::vector<std::string> refused =
        refusedBefore(c.listener, store, NewRow::Prepended, [&](const Gtk::TreeIter& row) {
          store.remove(row);
          switch (c.then) {
            case ToldAgain: second = "listStoreRemove", store.remove(row); break;
            case Copy: second = "listStoreRemove", store.remove(Gtk::treeIterCopy(row)); break;
            case Append: second = "listStoreAppend", store.append(); break;
          }
        });
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{second} : std::vector<std::string>{});
  }
}

// A log shown newest first may put its rows back in the order they have
// from its "row-inserted" handler (`listStoreReorder` given each row's own
// index): a sort model that has yet to hear of the new row, sorted by its
// column or not, takes it (clean in C under valgrind; unsorted, GTK's own
// critical, as in C), wherever the new row went in. Any other order breaks
// it (3 invalid reads), and an icon view breaks on every reordering, the
// one the store has included (1 invalid read, a crash).
TEST(ListenerOrder, AReorderingIntoTheOrderTheStoreHasIsTakenByASortModel) {
  enum class Order { Same, Reversed };
  struct Case {
    Listener listener;
    NewRow newRow;
    Order order;
    bool refused;
  };
  using enum Order;
  const std::vector<Case> cases = {
      {Listener::SortedSort, NewRow::Prepended, Same, false},  {Listener::SortedSort, NewRow::Appended, Same, false},
      {Listener::SortedSort, NewRow::InsertedAt1, Same, false}, {Listener::Sort, NewRow::Prepended, Same, false},
      {Listener::SortedSort, NewRow::Prepended, Reversed, true}, {Listener::Sort, NewRow::Appended, Reversed, true},
      {Listener::IconView, NewRow::Prepended, Same, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Orders::nameOf(c.listener)) + ", the new row " + Orders::nameOf(c.newRow) + ", " +
                 (c.order == Same ? "the order the store has" : "the rows reversed"));
    const Store store(false, 3);
    const std::vector<std::string> refused = refusedBefore(c.listener, store, c.newRow, [&](const Gtk::TreeIter&) {
      std::vector<std::int32_t> order;
      const int rows = store.count();
      for (int i = 0; i < rows; ++i) order.push_back(c.order == Same ? i : rows - 1 - i);
      Gtk::listStoreReorder(*store.list, order);
    });
    EXPECT_EQ(refused, c.refused ? std::vector<std::string>{"listStoreReorder"} : std::vector<std::string>{});
  }
}

// A change a store's "row-inserted" handler makes inside its own calls (a
// write's "row-changed" handler, a walk's function, another store's
// handler), judged as the same change made from the handler itself.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "ListenerOrderCases.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "../support/ListenerOrders.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace LumoTest::ListenerOrderCases;

namespace {

// How the handler's change is made inside its own calls: a write of the
// new row whose "row-changed" handler makes it, a walk of the store whose
// function makes it at the first row, or an insertion into another store
// whose "row-inserted" handler makes it.
enum class Via { RowChanged, Walk, OtherStore };
// The change made there.
enum class Made { Append, Prepend, Sorting };
// When the store's "row-inserted" handler was connected: before the
// listener, after it, or before it to run after the handlers connected
// without "after" (the listener's among them).
enum class Order { Before, AfterListener, RunAfter };

struct Nested {
  Listener listener;
  bool tree;
  Via via;
  Made made;
  bool refused;  // connected before the listener
};

std::string nameOf(const Nested& c) {
  static const char* const vias[] = {"the write's \"row-changed\" handler", "a walk's function",
                                     "another store's \"row-inserted\" handler"};
  static const char* const made[] = {"a row appended", "a row prepended", "the store sorted"};
  return std::string(Orders::nameOf(c.listener)) + " of a " + (c.tree ? "tree" : "list") + " store, from " + vias[static_cast<int>(c.via)] + ", " +
         made[static_cast<int>(c.made)];
}

// What a store's handler of the new row's "row-inserted", connected
// in `order`, had refused of the change made inside its own call (each
// refusal caught where it was thrown: the C frames between hold no
// exception), the store used on after. A change taken where it breaks
// crashes the test, as the program.
std::string madeInside(const Nested& c, Order order) {
  const Store store(c.tree);
  const lb::GValue text = lb::toGValue(std::string("set"));
  const Gtk::ListStore other = Gtk::listStoreNew({G_TYPE_STRING});
  std::optional<lb::Error> refusal;
  const auto change = [&] {
    try {
      switch (c.made) {
        case Made::Append: store.append(); break;
        case Made::Prepend:
          if (c.tree) Gtk::treeStorePrepend(*store.tree, std::nullopt);
          else Gtk::listStorePrepend(*store.list);
          break;
        case Made::Sorting:
          if (c.tree) Gtk::treeSortableSetSortColumnId(*store.tree, 0, Gtk::SortTypeDescending);
          else Gtk::treeSortableSetSortColumnId(*store.list, 0, Gtk::SortTypeDescending);
          break;
      }
    } catch (const lb::Error& e) {
      refusal = e;
    }
  };
  bool changing = false;
  Gtk::onTreeModelRowChanged(store.model(), [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (changing) change();
  });
  Gtk::onTreeModelRowInserted(other, [&](const Gtk::TreePath&, const Gtk::TreeIter&) { change(); });
  bool done = false;
  const auto handler = [&](const Gtk::TreePath&, const Gtk::TreeIter& row) {
    if (done) return;
    done = true;
    switch (c.via) {
      case Via::RowChanged:
        changing = true;
        if (c.tree) Gtk::treeStoreSetValue(*store.tree, row, 0, text);
        else Gtk::listStoreSetValue(*store.list, row, 0, text);
        changing = false;
        break;
      case Via::Walk:
        Gtk::treeModelForeach(store.model(), [&](const Gtk::TreeModel&, const Gtk::TreePath&, const Gtk::TreeIter&) {
          change();
          return true;
        });
        break;
      case Via::OtherStore: Gtk::listStoreAppend(other); break;
    }
  };
  if (order == Order::Before) Gtk::onTreeModelRowInserted(store.model(), handler);
  if (order == Order::RunAfter) Gtk::afterTreeModelRowInserted(store.model(), handler);
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = Orders::listening(c.listener, store.c(), walked);
  if (order == Order::AfterListener) Gtk::onTreeModelRowInserted(store.model(), handler);
  store.append();
  Orders::turn();
  if (walked != nullptr) Orders::walk(walked, nullptr);
  store.append();
  store.remove(store.nth(0));
  Orders::turn();
  Orders::release(window);
  return refusal ? refusal->message() : std::string("(taken)");
}

}  // namespace

// A change the handler makes inside its own calls reaches the listeners
// before the new row as the same change made from the handler itself does,
// and is judged as that one: by the listeners the handler runs before,
// though the innermost emission on the store is a write's, or the code
// runs from another store's handler or a walk's function. Where every
// listener has heard, as C does, it is taken.
TEST(ListenerOrder, AChangeMadeInsideTheHandlersOwnCallsIsJudgedAsTheHandlersOwn) {
  using enum Listener;
  using enum Via;
  using enum Made;
  const std::vector<Nested> cases = {
      // The tree view's tree aborts on a node put in past its last.
      {TreeView, false, RowChanged, Append, true},
      {TreeView, false, Walk, Append, true},
      {TreeView, false, OtherStore, Append, true},
      {TreeView, false, RowChanged, Prepend, false},
      {TreeView, false, Walk, Prepend, false},
      {TreeView, false, OtherStore, Prepend, false},
      {TreeView, false, RowChanged, Sorting, false},
      // The icon view crashes on a reordering of the store's count, and a
      // sort model on any insertion or sort of the rows it holds.
      {IconView, false, RowChanged, Sorting, true},
      {IconView, false, Walk, Sorting, true},
      {IconView, false, OtherStore, Sorting, true},
      {IconView, false, Walk, Prepend, false},
      {Sort, false, RowChanged, Sorting, true},
      {Sort, false, Walk, Append, true},
      {Sort, false, OtherStore, Prepend, true},
      // The same at a tree store's top level.
      {TreeView, true, Walk, Prepend, false},
      {Sort, true, OtherStore, Append, true},
  };
  for (const Nested& c : cases) {
    SCOPED_TRACE(nameOf(c));
    const std::string before = madeInside(c, Order::Before);
    if (c.refused) EXPECT_NE(before.find("has heard of the new row"), std::string::npos) << before;
    else EXPECT_EQ(before, "(taken)");
    EXPECT_EQ(madeInside(c, Order::AfterListener), "(taken)") << "connected after the listener";
    EXPECT_EQ(madeInside(c, Order::RunAfter), "(taken)") << "connected to run after the listener";
  }
}

// A change of a store made inside one of its row signals that runs inside
// another: the program's "row-deleted" handler, connected before an icon
// view, a filter or a sort model was given the store, writes a cell or puts
// a row in, and the program's handler of that write's "row-changed" or of
// that insertion's "row-inserted" keeps the list in order (a swap, a sort, a
// row put in first). The listener has yet to hear of the removal, whatever
// it has heard of the inner signal: the change is judged by what the
// removal leaves it holding, and where it has yet to hear of both (an
// insertion inside the removal) by neither. Each case was run in C under
// valgrind, each in a process of its own: a case C breaks on (a read of
// freed memory, a hang, a crash) is refused, every other taken. The cases
// run some tens to a child, each child starting GTK on a display connection
// of its own.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "Lumo/Base/GValue.hpp"
#include "Lumo/Gtk.hpp"
#include "BatchedCases.hpp"
#include "ShownWindow.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

enum class Listener { IconView, Filter, SortModel };
enum class Inner { Write, Insertion };
enum class Change { Swap, Sort, Prepend };

struct Case {
  Listener listener;
  Inner inner;
  Change change;
  bool before;  // the "row-deleted" handler connected before the listener was given the store
  bool eitherRefused = false;  // reported as "refused" whichever change was refused
};

std::string nameOf(const Case& c) {
  static const char* const listeners[] = {"an icon view", "a filter shown in a tree view",
                                          "a sort model shown in a tree view"};
  static const char* const inners[] = {"a write's \"row-changed\"", "an insertion's \"row-inserted\""};
  static const char* const changes[] = {"a swap", "a sort", "a row put in first"};
  return std::string(changes[static_cast<int>(c.change)]) + " inside " + inners[static_cast<int>(c.inner)] +
         " inside \"row-deleted\", " + listeners[static_cast<int>(c.listener)] +
         (c.before ? ", the removal's handler before it" : ", the removal's handler after it");
}

std::string operationOf(Change change) {
  switch (change) {
    case Change::Swap: return "listStoreSwap";
    case Change::Sort: return "treeSortableSetSortColumnId";
    case Change::Prepend: return "listStoreInsertWithValuesv";
  }
  return "";
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

Gtk::TreeIter nth(const Gtk::ListStore& store, int n) {
  return std::get<1>(Gtk::treeModelIterNthChild(store, std::nullopt, n));
}

std::string run(const Case& c) {
  const Gtk::ListStore store = Gtk::listStoreNew({G_TYPE_STRING});
  for (const char* text : {"e", "b", "g", "a", "h", "c", "f", "d"}) {
    Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string(text))});
  }
  std::string refused = "-";
  bool armed = false, innerArmed = false;
  const auto removed = [&](const Gtk::TreePath&) {
    if (!std::exchange(armed, false)) return;
    try {
      if (c.inner == Inner::Write) Gtk::listStoreSetValue(store, nth(store, 0), 0, lb::toGValue(std::string("written")));
      else Gtk::listStoreInsertWithValuesv(store, 0, {0}, {lb::toGValue(std::string("put in"))});
    } catch (const lb::Error& e) {
      refused = "outer " + e.operation();
    }
  };
  const auto inner = [&](const Gtk::TreePath&, const Gtk::TreeIter&) {
    if (!std::exchange(innerArmed, false)) return;
    try {
      const int n = Gtk::treeModelIterNChildren(store, std::nullopt);
      switch (c.change) {
        case Change::Swap: Gtk::listStoreSwap(store, nth(store, 0), nth(store, n - 1)); break;
        case Change::Sort: Gtk::treeSortableSetSortColumnId(store, 0, Gtk::SortTypeDescending); break;
        case Change::Prepend: Gtk::listStoreInsertWithValuesv(store, 0, {0}, {lb::toGValue(std::string("new"))}); break;
      }
    } catch (const lb::Error& e) {
      refused = e.operation();
    }
  };
  if (c.before) Gtk::onTreeModelRowDeleted(store, removed);
  if (c.inner == Inner::Write) Gtk::onTreeModelRowChanged(store, inner);
  else Gtk::onTreeModelRowInserted(store, inner);
  auto* model = GTK_TREE_MODEL(lb::unsafeManagedPtrGetPtr(store));
  GtkWidget* view = nullptr;
  if (c.listener == Listener::IconView) {
    view = gtk_icon_view_new_with_model(model);
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(view), 0);
  } else {
    GtkTreeModel* over = c.listener == Listener::Filter ? gtk_tree_model_filter_new(model, nullptr)
                                                        : gtk_tree_model_sort_new_with_model(model);
    view = gtk_tree_view_new_with_model(over);
    g_object_unref(over);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                nullptr);
  }
  if (!c.before) Gtk::onTreeModelRowDeleted(store, removed);
  ShownWindow window;
  window.show(lb::wrapObject<Gtk::Widget>(GTK_WIDGET(g_object_ref_sink(view))));
  turn();
  armed = innerArmed = true;
  Gtk::listStoreRemove(store, nth(store, 4));
  turn();
  Gtk::listStoreInsertWithValuesv(store, -1, {0}, {lb::toGValue(std::string("later"))});
  Gtk::listStoreRemove(store, nth(store, 0));
  turn();
  Gtk::listStoreClear(store);
  return c.eitherRefused && refused != "-" ? "refused" : refused;
}

}  // namespace

// What C did with each change ('B' broke, '.' clean), in the order swap,
// sort, row put in first, from a removal's handler connected before the
// listener and, for the icon view, after it (it has then heard of the
// removal, and the insertion's handler alone is judged). A filter and a
// sort model yet to hear of the removal break on the row put in first from
// the removal's handler itself, and on each inner change: one of the two is
// refused.
TEST(NestedEmissions, AChangeInsideASignalInsideAnUnheardRemovalIsJudgedByEveryEmission) {
  struct Row {
    Listener listener;
    Inner inner;
    bool before;
    const char* broke;
  };
  const std::vector<Row> rows = {
      {Listener::IconView, Inner::Write, true, "BB."},       {Listener::IconView, Inner::Write, false, "..."},
      {Listener::Filter, Inner::Write, true, "BBB"},         {Listener::Filter, Inner::Write, false, "..."},
      {Listener::SortModel, Inner::Write, true, "BBB"},      {Listener::SortModel, Inner::Write, false, "..."},
      {Listener::IconView, Inner::Insertion, true, "..."},   {Listener::IconView, Inner::Insertion, false, "BB."},
      {Listener::Filter, Inner::Insertion, true, "OOO"},     {Listener::SortModel, Inner::Insertion, true, "OOO"},
  };
  std::vector<Case> cases;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    for (const Change change : {Change::Swap, Change::Sort, Change::Prepend}) {
      const char broke = row.broke[static_cast<int>(change)];
      cases.push_back({row.listener, row.inner, change, row.before, broke == 'O'});
      expected.push_back(broke == 'B' ? operationOf(change) : broke == 'O' ? "refused" : "-");
    }
  }
  BatchedCases::expectReports(cases, expected, run, [](const Case& c) { return nameOf(c); });
}

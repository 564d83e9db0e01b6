// Which of a model's row signals a program cannot emit on GTK's own stores:
// every method of the tree model interface that emits one of its signals
// (named as the signal) is called on a list store and a tree store that a
// filter and a sort model hold, shown in a tree view directly, through the
// filter or sorted, for a row the store has
// and for one it lacks, and the store is then used as a program goes on (a
// row added, one removed, the models walked, the store cleared). A GTK store
// tells its views of its changes itself: a signal whose second telling
// crashes or hangs GTK there is a site. The same emissions must pass cleanly
// on a model of the program's own, which tells its views only this way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "FreedPages.hpp"
#include "Introspection.hpp"
#include "../support/ForwardingModel.hpp"
#include "../support/ListenerOrders.hpp"

namespace {

using namespace Census;

// ---- A model of the program's own (LumoTest::ForwardingModel): the rows
// of a list store it keeps out of sight, told to its views only by the
// signals it emits itself.
using LumoTest::ForwardingModel;
using LumoTest::forwardingModelType;

// ---- The emissions

enum class Model { ListStore, TreeStore, Own };
const char* nameOf(Model model) {
  return model == Model::ListStore ? "list store" : model == Model::TreeStore ? "tree store" : "program's model";
}

// A signal method of the interface: its name is one of the signal's, or
// begins with it (a reordering given its length).
std::vector<const Operation*> signalSites() {
  guint count = 0;
  g_type_class_unref(g_type_class_ref(GTK_TYPE_LIST_STORE));
  guint* ids = g_signal_list_ids(GTK_TYPE_TREE_MODEL, &count);
  std::vector<std::string> signals;
  for (guint i = 0; i < count; ++i) {
    std::string name = g_signal_name(ids[i]);
    for (char& c : name) c = c == '-' ? '_' : c;
    signals.push_back(name);
  }
  g_free(ids);
  std::vector<const Operation*> found;
  for (const Operation& op : gtkOperations()) {
    if (!op.isMethod() || op.ownerType() != GTK_TYPE_TREE_MODEL) continue;
    const std::string name = g_base_info_get_name(op.info);
    for (const std::string& signal : signals) {
      if (name.rfind(signal, 0) == 0) {
        found.push_back(&op);
        break;
      }
    }
  }
  return found;
}

struct World {
  GtkTreeModel* model = nullptr;  // what the signal is emitted on
  GtkTreeModel* filter = nullptr;
  GtkTreeModel* sort = nullptr;
};

void walk(GtkTreeModel* model, GtkTreeIter* parent) {
  GtkTreeIter child;
  for (gboolean ok = gtk_tree_model_iter_children(model, &child, parent); ok; ok = gtk_tree_model_iter_next(model, &child)) {
    walk(model, &child);
  }
}

void turn() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Which of the models a tree view shows.
enum class View { Store, Filter, Sort };
const char* nameOf(View view) {
  return view == View::Store ? "shown" : view == View::Filter ? "shown through a filter" : "shown sorted";
}

// In the child: three rows (a tree store's each with a child) held by a
// filter and a sort model, both walked, one of the three shown expanded in
// a tree view.
World worldOf(Model kind, View view) {
  World world;
  GtkTreeIter row, child;
  if (kind == Model::TreeStore) {
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < 3; ++i) {
      gtk_tree_store_insert_with_values(store, &row, nullptr, -1, 0, "row", -1);
      gtk_tree_store_insert_with_values(store, &child, &row, -1, 0, "child", -1);
    }
    world.model = GTK_TREE_MODEL(store);
  } else {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < 3; ++i) gtk_list_store_insert_with_values(store, &row, -1, 0, "row", -1);
    world.model = GTK_TREE_MODEL(store);
    if (kind == Model::Own) {
      auto* own = static_cast<ForwardingModel*>(g_object_new(forwardingModelType(), nullptr));
      own->rows = store;
      world.model = GTK_TREE_MODEL(own);
    }
  }
  world.filter = gtk_tree_model_filter_new(world.model, nullptr);
  world.sort = gtk_tree_model_sort_new_with_model(world.model);
  GtkTreeModel* const shown = view == View::Store ? world.model : view == View::Filter ? world.filter : world.sort;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* tree = gtk_tree_view_new_with_model(shown);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(tree), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  gtk_container_add(GTK_CONTAINER(window), tree);
  gtk_widget_show_all(window);
  gtk_tree_view_expand_all(GTK_TREE_VIEW(tree));
  walk(world.filter, nullptr);
  walk(world.sort, nullptr);
  turn();
  LumoTest::ListenerOrders::drawNow(window);
  return world;
}

// What the program goes on to do with the store.
void useOn(const World& world, Model kind) {
  GtkTreeIter row;
  if (kind == Model::TreeStore) {
    GtkTreeStore* store = GTK_TREE_STORE(world.model);
    gtk_tree_store_insert_with_values(store, &row, nullptr, -1, 0, "added", -1);
    if (gtk_tree_model_get_iter_first(world.model, &row)) gtk_tree_store_remove(store, &row);
    walk(world.filter, nullptr);
    walk(world.sort, nullptr);
    turn();
    gtk_tree_store_clear(store);
  } else if (kind == Model::ListStore) {
    GtkListStore* store = GTK_LIST_STORE(world.model);
    gtk_list_store_insert_with_values(store, &row, -1, 0, "added", -1);
    if (gtk_tree_model_get_iter_first(world.model, &row)) gtk_list_store_remove(store, &row);
    walk(world.filter, nullptr);
    walk(world.sort, nullptr);
    turn();
    gtk_list_store_clear(store);
  } else {
    walk(world.filter, nullptr);
    walk(world.sort, nullptr);
  }
  turn();
}

// On the program's own model each emission tells a change it made first.
void changeOwnRows(const std::string& method, GtkTreeModel* model, GtkTreeIter* row) {
  GtkListStore* rows = reinterpret_cast<ForwardingModel*>(model)->rows;
  gtk_tree_model_get_iter_first(GTK_TREE_MODEL(rows), row);
  if (method == "row_deleted") {
    gtk_list_store_remove(rows, row);
  } else if (method == "row_inserted") {
    gtk_list_store_insert_with_values(rows, row, 0, 0, "added", -1);
  } else if (method.rfind("rows_reordered", 0) == 0) {
    gint order[] = {2, 1, 0};
    gtk_list_store_reorder(rows, order);
  } else if (method == "row_changed") {
    gtk_list_store_set(rows, row, 0, "changed", -1);
  }
}

struct Attempt {
  const Operation* op;
  Model model;
  View view;
  bool rowPresent;  // a row the store has (the first), or one past its last
};

std::string emit(const Attempt& a) {
  // A first world loads what GTK loads once (its theme, the classes, the
  // styles), which would take the pages of many thousands of blocks; from
  // the second on, a read of a row GTK has freed faults whatever the heap
  // held before, which another allocator's reuse of the block would hide.
  worldOf(a.model, a.view);
  armFreedPages();
  const World world = worldOf(a.model, a.view);
  const std::string method = g_base_info_get_name(a.op->info);
  GtkTreeIter row;
  if (a.model == Model::Own) {
    changeOwnRows(method, world.model, &row);
  } else {
    gtk_tree_model_get_iter_first(world.model, &row);
  }
  GtkTreePath* path = gtk_tree_path_new_from_string(a.rowPresent ? "0" : "3");
  GtkTreePath* top = gtk_tree_path_new();
  gint order[] = {2, 1, 0};
  gint length = 3;
  const Supply supply = [&](const Slot& slot, bool) -> std::optional<GIArgument> {
    GIArgument arg{};
    if (isRecordOf(slot.type, GTK_TYPE_TREE_PATH)) {
      // A reordering is of the top level, which every store has.
      arg.v_pointer = method.rfind("rows_reordered", 0) == 0 ? top : path;
    } else if (isRecordOf(slot.type, GTK_TYPE_TREE_ITER)) {
      arg.v_pointer = method.rfind("rows_reordered", 0) == 0 ? nullptr : &row;
    } else if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_ARRAY) {
      arg.v_pointer = order;
    } else if (slot.described || slot.name == "length") {
      arg.v_int32 = length;
    } else {
      return std::nullopt;
    }
    return arg;
  };
  callCounted(*a.op, world.model, supply);
  note("emitted");
  useOn(world, a.model);
  return "returned";
}

TEST(Census, OwnSignalGuardsEveryRowSignalGtkStoresEmitThemselves) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  const std::vector<const Operation*> sites = signalSites();
  std::vector<Attempt> attempts;
  for (const Operation* op : sites) {
    for (const View view : {View::Store, View::Filter, View::Sort}) {
      for (const Model model : {Model::ListStore, Model::TreeStore}) {
        for (const bool present : {true, false}) attempts.push_back({op, model, view, present});
      }
      attempts.push_back({op, Model::Own, view, true});
    }
  }
  const auto outcomes = runEach(attempts.size(), [&](std::size_t i) { return emit(attempts[i]); });
  Findings findings;
  findings.rule = "own-signal";
  findings.byOperation = true;
  std::map<Site, std::string> refusedWrongly, warnedOnly;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const Outcome& o = outcomes[i];
    const Site site{a.op->symbol, "-"};
    const std::string what = std::string(nameOf(a.model)) + " " + nameOf(a.view) +
                             (a.rowPresent ? ", a row it has: " : ", a row it lacks: ");
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (a.model == Model::Own) {
      if (o.misbehaved()) refusedWrongly[site] = what + o.describe();
    } else if (!o.finished()) {
      std::string& found = findings.misbehaving[site];
      found += (found.empty() ? "" : "; ") + what + o.describe();
    } else if (o.misbehaved()) {
      warnedOnly[site] += what + o.describe() + "; ";
    }
  }
  std::cout << "row signal sites: " << sites.size() << ", " << attempts.size() << " calls\n";
  printSites("sites GTK warns on but goes on", warnedOnly);
  printSites("sites a program's own model did not take cleanly", refusedWrongly);
  EXPECT_TRUE(refusedWrongly.empty());
  EXPECT_GE(sites.size(), 5u);
  expectAgreement(findings);
}

}  // namespace

// ---- Handlers that run before GTK's listeners have heard
//
// Which changes of a GTK store its "row-inserted" handlers cannot make while
// one of GTK's listeners of the store has yet to hear the new row: for each
// listener (a tree view, an icon view, a filter and a sort model each shown
// in a tree view, a combo box, an entry's completion), the program's handler
// of "row-inserted", connected before or after the listener, makes one change
// of the store while a row goes in appended, prepended or at 1: a row put in
// at each index of the store's rows, the row at each index removed (the new
// one among them), the store cleared, its ends swapped, the store sorted, the
// new row's sort column written (the store sorted by it, so that the row
// moves where it is not put in first); the store is then used on. The other
// row signals' handlers make some of the same changes (the middle row's).
// A change that crashes or hangs GTK from a "row-inserted" handler connected
// before the listener is a site of the rule; connected after it, every change
// must pass.
namespace {

namespace Orders = LumoTest::ListenerOrders;
using Orders::Kind;
using Orders::Listener;

enum class Signal { Inserted, Deleted, Changed, ChildToggled, Reordered };

const char* nameOf(Signal signal) {
  static const char* const names[] = {"row-inserted", "row-deleted", "row-changed", "row-has-child-toggled",
                                      "rows-reordered"};
  return names[static_cast<int>(signal)];
}

// The store's rows before the new one: distinct, so that a sort moves them.
constexpr int storeRows = 3;

struct Ordering {
  Signal signal;
  Listener listener;
  bool before;  // the handler connected before the listener
  Orders::Change change;
  Orders::NewRow newRow;  // how the row the "row-inserted" handler is told of goes in
  bool tree;
};

// The C identifier of the change's operation.
std::string identifierOf(Kind kind, bool tree) {
  if (kind == Kind::Sort) return "gtk_tree_sortable_set_sort_column_id";
  const std::string store = tree ? "gtk_tree_store_" : "gtk_list_store_";
  static const char* const names[] = {"insert", "remove", "clear", "swap", "", "set_value", "remove"};
  return store + names[static_cast<int>(kind)];
}

struct Told {
  const Ordering* ordering;
  GtkTreeModel* store;
  bool done;
};

void append(GtkTreeModel* store, GtkTreeIter* row, const char* text = "row") {
  if (GTK_IS_TREE_STORE(store)) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), row, nullptr, -1, 0, text, -1);
  else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), row, -1, 0, text, -1);
}

void removeRow(GtkTreeModel* store, GtkTreeIter* row) {
  if (GTK_IS_TREE_STORE(store)) gtk_tree_store_remove(GTK_TREE_STORE(store), row);
  else gtk_list_store_remove(GTK_LIST_STORE(store), row);
}

void change(Told& told, const GtkTreeIter* row) {
  if (told.done) return;
  told.done = true;
  GtkTreeModel* store = told.store;
  const bool tree = GTK_IS_TREE_STORE(store);
  const Orders::Change& change = told.ordering->change;
  GtkTreeIter first, last, other;
  const bool some = gtk_tree_model_get_iter_first(store, &first);
  switch (change.kind) {
    case Kind::InsertAt:
      if (tree) gtk_tree_store_insert(GTK_TREE_STORE(store), &other, nullptr, change.index);
      else gtk_list_store_insert(GTK_LIST_STORE(store), &other, change.index);
      break;
    case Kind::RemoveAt:
      if (gtk_tree_model_iter_nth_child(store, &other, nullptr, change.index)) removeRow(store, &other);
      break;
    case Kind::RemoveTold:
      // GLib's iterator of the emission, which every handler is told.
      if (row != nullptr) removeRow(store, const_cast<GtkTreeIter*>(row));
      break;
    case Kind::Clear:
      if (tree) gtk_tree_store_clear(GTK_TREE_STORE(store));
      else gtk_list_store_clear(GTK_LIST_STORE(store));
      break;
    case Kind::Swap: {
      const int count = gtk_tree_model_iter_n_children(store, nullptr);
      if (count < 2 || !gtk_tree_model_iter_nth_child(store, &last, nullptr, count - 1)) break;
      if (tree) gtk_tree_store_swap(GTK_TREE_STORE(store), &first, &last);
      else gtk_list_store_swap(GTK_LIST_STORE(store), &first, &last);
      break;
    }
    case Kind::Sort: gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), 0, GTK_SORT_DESCENDING); break;
    case Kind::Set: {
      // In the store sorted by the column: the row written moves to the top.
      other = row != nullptr ? *row : first;
      if (row == nullptr && !some) break;
      GValue text = G_VALUE_INIT;
      g_value_init(&text, G_TYPE_STRING);
      g_value_set_static_string(&text, "a");
      if (tree) gtk_tree_store_set_value(GTK_TREE_STORE(store), &other, 0, &text);
      else gtk_list_store_set_value(GTK_LIST_STORE(store), &other, 0, &text);
      g_value_unset(&text);
      break;
    }
  }
}

void onRow(GtkTreeModel*, GtkTreePath* path, GtkTreeIter* row, gpointer told) {
  if (gtk_tree_path_get_depth(path) == 1) change(*static_cast<Told*>(told), row);
}
void onDeleted(GtkTreeModel*, GtkTreePath*, gpointer told) { change(*static_cast<Told*>(told), nullptr); }
void onReordered(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer, gpointer told) {
  change(*static_cast<Told*>(told), nullptr);
}

void connectHandler(Told& told) {
  GObject* store = G_OBJECT(told.store);
  switch (told.ordering->signal) {
    case Signal::Inserted: g_signal_connect(store, "row-inserted", G_CALLBACK(onRow), &told); break;
    case Signal::Deleted: g_signal_connect(store, "row-deleted", G_CALLBACK(onDeleted), &told); break;
    case Signal::Changed: g_signal_connect(store, "row-changed", G_CALLBACK(onRow), &told); break;
    case Signal::ChildToggled: g_signal_connect(store, "row-has-child-toggled", G_CALLBACK(onRow), &told); break;
    case Signal::Reordered: g_signal_connect(store, "rows-reordered", G_CALLBACK(onReordered), &told); break;
  }
}

// The store's change that emits the signal: a row put in as the ordering
// says, the middle row removed or set, a child added to it, the ends swapped.
void tell(GtkTreeModel* store, const Ordering& o) {
  const bool tree = GTK_IS_TREE_STORE(store);
  GtkTreeIter row, other, child;
  gtk_tree_model_iter_nth_child(store, &row, nullptr, 1);
  const int at = Orders::indexOf(o.newRow, storeRows);
  switch (o.signal) {
    case Signal::Inserted:
      if (tree) gtk_tree_store_insert(GTK_TREE_STORE(store), &other, nullptr, at);
      else gtk_list_store_insert(GTK_LIST_STORE(store), &other, at);
      break;
    case Signal::Deleted: removeRow(store, &row); break;
    case Signal::Changed:
      if (tree) gtk_tree_store_set(GTK_TREE_STORE(store), &row, 0, "changed", -1);
      else gtk_list_store_set(GTK_LIST_STORE(store), &row, 0, "changed", -1);
      break;
    case Signal::ChildToggled:
      gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &child, &row, -1, 0, "child", -1);
      break;
    case Signal::Reordered:
      gtk_tree_model_get_iter_first(store, &row);
      gtk_tree_model_iter_nth_child(store, &other, nullptr, 2);
      if (tree) gtk_tree_store_swap(GTK_TREE_STORE(store), &row, &other);
      else gtk_list_store_swap(GTK_LIST_STORE(store), &row, &other);
      break;
  }
}

std::string order(const Ordering& o) {
  GtkTreeModel* store = o.tree ? GTK_TREE_MODEL(gtk_tree_store_new(1, G_TYPE_STRING))
                               : GTK_TREE_MODEL(gtk_list_store_new(1, G_TYPE_STRING));
  GtkTreeIter row;
  for (const char* text : {"b", "d", "f"}) append(store, &row, text);
  if (o.change.kind == Kind::Set) gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(store), 0, GTK_SORT_ASCENDING);
  Told told{&o, store, false};
  if (o.before) connectHandler(told);
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = Orders::listening(o.listener, store, walked);
  if (!o.before) connectHandler(told);
  armCriticals();
  tell(store, o);
  Orders::turn();
  Orders::drawNow(window);
  note("told");
  if (walked != nullptr) Orders::walk(walked, nullptr);
  append(store, &row);
  if (gtk_tree_model_get_iter_first(store, &row)) removeRow(store, &row);
  // The last row taken out as well: a listener out of step with the
  // store's rows past the new one reads a freed row there.
  const int rows = gtk_tree_model_iter_n_children(store, nullptr);
  if (rows > 0 && gtk_tree_model_iter_nth_child(store, &row, nullptr, rows - 1)) removeRow(store, &row);
  if (walked != nullptr) Orders::walk(walked, nullptr);
  Orders::turn();
  Orders::drawNow(window);
  Orders::release(window);
  disarmCriticals();
  return "returned";
}

std::vector<Ordering> orderings() {
  std::vector<Ordering> all;
  const std::vector<Listener> listeners = {Listener::TreeView, Listener::IconView,   Listener::Filter,
                                           Listener::Sort,     Listener::ComboBox,   Listener::Completion,
                                           Listener::SortedSort};
  // A row inserted, at every index the store's rows give a change.
  for (const Listener listener : listeners) {
    for (const bool before : {true, false}) {
      for (const Orders::NewRow newRow :
           {Orders::NewRow::Appended, Orders::NewRow::Prepended, Orders::NewRow::InsertedAt1}) {
        for (const Orders::Change& change : Orders::everyChange(storeRows)) {
          for (const bool tree : {false, true}) all.push_back({Signal::Inserted, listener, before, change, newRow, tree});
        }
      }
    }
  }
  // The other signals, at the places the middle row gives.
  const std::vector<Orders::Change> changes = {{Kind::RemoveAt, 0}, {Kind::RemoveAt, 1}, {Kind::InsertAt, 4},
                                               {Kind::Clear},       {Kind::Swap},        {Kind::Set}};
  for (const Signal signal : {Signal::Deleted, Signal::Changed, Signal::ChildToggled, Signal::Reordered}) {
    for (const Listener listener : listeners) {
      for (const bool before : {true, false}) {
        for (const Orders::Change& change : changes) {
          for (const bool tree : {false, true}) {
            if (signal == Signal::ChildToggled && !tree) continue;
            all.push_back({signal, listener, before, change, Orders::NewRow::Appended, tree});
          }
        }
      }
    }
  }
  return all;
}

}  // namespace

TEST(Census, UnheardGuardsChangesFromHandlersBeforeGtksListeners) {
  // A site's orderings all in one shard, so that it is judged whole.
  const std::vector<Ordering> all =
      thisShard(orderings(), [](const Ordering& o) { return identifierOf(o.change.kind, o.tree); });
  // A call takes some milliseconds (measured: at most 0.06 s of processor
  // time and 0.2 s on the clock on a busy machine): a hang shows within a
  // second, half of it in processor time.
  const auto outcomes = runEachBatched(all.size(), 48, [&](std::size_t i) { return order(all[i]); }, 1);
  Findings findings;
  findings.rule = "unheard";
  findings.byOperation = true;
  std::map<Site, std::string> afterBroke, warnedOnly, otherSignals;
  std::map<std::string, int> breaks;  // per signal and order
  std::map<std::string, int> byIndex;  // row-inserted before: per listener, change and the new row's place
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Ordering& o = all[i];
    const Outcome& outcome = outcomes[i];
    const Site site{identifierOf(o.change.kind, o.tree), "-"};
    const std::string what = std::string(nameOf(o.signal)) + " handler " + (o.before ? "before " : "after ") +
                             Orders::nameOf(o.listener) + ", " + (o.tree ? "tree" : "list") + " store, new row " +
                             Orders::nameOf(o.newRow) + ", " + Orders::nameOf(o.change) + ": " + outcome.describe();
    if (outcome.misbehaved()) ++breaks[std::string(nameOf(o.signal)) + (o.before ? " before" : " after")];
    if (!o.before) {
      if (!outcome.finished()) afterBroke[site] += what + "; ";
      continue;
    }
    if (o.signal != Signal::Inserted) {
      if (!outcome.finished()) otherSignals[site] += what + "; ";
      continue;
    }
    if (!outcome.finished()) {
      ++byIndex[std::string(Orders::nameOf(o.listener)) + ", new row " + Orders::nameOf(o.newRow) + ", " +
                Orders::nameOf(o.change)];
    }
    findings.covered.insert(site);
    if (outcome.misbehaved()) findings.troubled.insert(site);
    if (!outcome.finished()) {
      std::string& found = findings.misbehaving[site];
      found += (found.empty() ? "" : "; ") + what;
    } else if (outcome.misbehaved()) {
      warnedOnly[site] += what + "; ";
    }
  }
  std::cout << "orderings: " << all.size() << "\n";
  for (const auto& [kind, count] : breaks) std::cout << "  misbehaved, " << kind << ": " << count << "\n";
  std::cout << "crashed or hung from row-inserted before the listener, by place (of "
            << std::count_if(all.begin(), all.end(), [](const Ordering& o) { return o.signal == Signal::Inserted && o.before; })
            << "):\n";
  for (const auto& [place, count] : byIndex) std::cout << "  " << place << ": " << count << "\n";
  printSites("sites GTK warns on but goes on (row-inserted, before)", warnedOnly);
  printSites("sites that break from the other row signals' handlers before a listener (left taken)", otherSignals);
  printSites("sites that broke from a handler connected after the listener", afterBroke);
  EXPECT_TRUE(afterBroke.empty());
  expectAgreement(findings);
}

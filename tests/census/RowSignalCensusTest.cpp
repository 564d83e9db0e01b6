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

#include <map>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "Introspection.hpp"
#include "../support/ForwardingModel.hpp"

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
// row signal, each listener (a tree view, an icon view, a filter and a sort
// model each shown in a tree view, a combo box, an entry's completion), the
// program's handler connected before or after the listener makes one change
// of the store (removes its first row or the row it is told of, appends a
// row, clears the store, swaps its first and last rows, sets a value); the
// store is then used on. A change that crashes or hangs GTK from a
// "row-inserted" handler connected before the listener is a site of the
// rule; connected after it, every change must pass.
namespace {

enum class Signal { Inserted, Deleted, Changed, ChildToggled, Reordered };
enum class Listener { TreeView, IconView, Filter, Sort, ComboBox, Completion };
enum class Change { RemoveFirst, RemoveTold, Append, Clear, Swap, Set };

const char* nameOf(Signal signal) {
  static const char* const names[] = {"row-inserted", "row-deleted", "row-changed", "row-has-child-toggled",
                                      "rows-reordered"};
  return names[static_cast<int>(signal)];
}
const char* nameOf(Listener listener) {
  static const char* const names[] = {"a tree view", "an icon view", "a filter", "a sort model", "a combo box",
                                      "a completion"};
  return names[static_cast<int>(listener)];
}
const char* nameOf(Change change) {
  static const char* const names[] = {"the first row removed", "the told row removed", "a row appended",
                                      "the store cleared", "the ends swapped", "a value set"};
  return names[static_cast<int>(change)];
}

struct Ordering {
  Signal signal;
  Listener listener;
  bool before;  // the handler connected before the listener
  Change change;
  bool tree;
};

// The C identifier of the change's operation.
std::string identifierOf(Change change, bool tree) {
  const std::string store = tree ? "gtk_tree_store_" : "gtk_list_store_";
  static const char* const names[] = {"remove", "remove", "append", "clear", "swap", "set_value"};
  return store + names[static_cast<int>(change)];
}

struct Told {
  const Ordering* ordering;
  GtkTreeModel* store;
  bool done;
};

void append(GtkTreeModel* store, GtkTreeIter* row) {
  if (GTK_IS_TREE_STORE(store)) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), row, nullptr, -1, 0, "row", -1);
  else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), row, -1, 0, "row", -1);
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
  GtkTreeIter first, last, other;
  const bool some = gtk_tree_model_get_iter_first(store, &first);
  switch (told.ordering->change) {
    case Change::RemoveFirst:
      if (some) removeRow(store, &first);
      break;
    case Change::RemoveTold:
      if (row != nullptr) {
        other = *row;
        removeRow(store, &other);
      } else if (some) {
        removeRow(store, &first);
      }
      break;
    case Change::Append: append(store, &other); break;
    case Change::Clear:
      if (tree) gtk_tree_store_clear(GTK_TREE_STORE(store));
      else gtk_list_store_clear(GTK_LIST_STORE(store));
      break;
    case Change::Swap: {
      const int count = gtk_tree_model_iter_n_children(store, nullptr);
      if (count < 2 || !gtk_tree_model_iter_nth_child(store, &last, nullptr, count - 1)) break;
      if (tree) gtk_tree_store_swap(GTK_TREE_STORE(store), &first, &last);
      else gtk_list_store_swap(GTK_LIST_STORE(store), &first, &last);
      break;
    }
    case Change::Set:
      other = row != nullptr ? *row : first;
      if (row == nullptr && !some) break;
      if (tree) gtk_tree_store_set(GTK_TREE_STORE(store), &other, 0, "set", -1);
      else gtk_list_store_set(GTK_LIST_STORE(store), &other, 0, "set", -1);
      break;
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

// The listener in a window, shown; the model it walks is given back.
GtkWidget* listening(Listener listener, GtkTreeModel* store, GtkTreeModel*& walked) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* widget = nullptr;
  walked = nullptr;
  switch (listener) {
    case Listener::TreeView:
    case Listener::Filter:
    case Listener::Sort:
      walked = listener == Listener::Filter ? gtk_tree_model_filter_new(store, nullptr)
               : listener == Listener::Sort ? gtk_tree_model_sort_new_with_model(store)
                                            : store;
      widget = gtk_tree_view_new_with_model(walked);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, "", gtk_cell_renderer_text_new(), "text",
                                                  0, nullptr);
      break;
    case Listener::IconView:
      widget = gtk_icon_view_new_with_model(store);
      gtk_icon_view_set_text_column(GTK_ICON_VIEW(widget), 0);
      break;
    case Listener::ComboBox: {
      widget = gtk_combo_box_new_with_model(store);
      GtkCellRenderer* text = gtk_cell_renderer_text_new();
      gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(widget), text, TRUE);
      gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(widget), text, "text", 0);
      gtk_combo_box_set_active(GTK_COMBO_BOX(widget), 1);
      break;
    }
    case Listener::Completion: {
      widget = gtk_entry_new();
      GtkEntryCompletion* completion = gtk_entry_completion_new();
      gtk_entry_completion_set_model(completion, store);
      gtk_entry_completion_set_text_column(completion, 0);
      gtk_entry_completion_set_minimum_key_length(completion, 0);
      gtk_entry_set_completion(GTK_ENTRY(widget), completion);
      gtk_entry_completion_complete(completion);
      break;
    }
  }
  gtk_container_add(GTK_CONTAINER(window), widget);
  gtk_widget_show_all(window);
  if (GTK_IS_TREE_VIEW(widget)) gtk_tree_view_expand_all(GTK_TREE_VIEW(widget));
  if (walked != nullptr) walk(walked, nullptr);
  turn();
  return window;
}

// The store's change that emits the signal: a row appended, the middle row
// removed or set, a child added to it, the ends swapped.
void tell(GtkTreeModel* store, Signal signal) {
  const bool tree = GTK_IS_TREE_STORE(store);
  GtkTreeIter row, other, child;
  gtk_tree_model_iter_nth_child(store, &row, nullptr, 1);
  switch (signal) {
    case Signal::Inserted: append(store, &other); break;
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
  for (int i = 0; i < 3; ++i) append(store, &row);
  Told told{&o, store, false};
  if (o.before) connectHandler(told);
  GtkTreeModel* walked = nullptr;
  GtkWidget* window = listening(o.listener, store, walked);
  if (!o.before) connectHandler(told);
  armCriticals();
  tell(store, o.signal);
  turn();
  note("told");
  if (walked != nullptr) walk(walked, nullptr);
  append(store, &row);
  if (gtk_tree_model_get_iter_first(store, &row)) removeRow(store, &row);
  turn();
  gtk_widget_destroy(window);
  turn();
  disarmCriticals();
  return "returned";
}

}  // namespace

TEST(Census, UnheardGuardsChangesFromHandlersBeforeGtksListeners) {
  std::vector<Ordering> orderings;
  for (const Signal signal : {Signal::Inserted, Signal::Deleted, Signal::Changed, Signal::ChildToggled, Signal::Reordered}) {
    for (const Listener listener : {Listener::TreeView, Listener::IconView, Listener::Filter, Listener::Sort,
                                    Listener::ComboBox, Listener::Completion}) {
      for (const bool before : {true, false}) {
        for (const Change change : {Change::RemoveFirst, Change::RemoveTold, Change::Append, Change::Clear, Change::Swap,
                                    Change::Set}) {
          for (const bool tree : {false, true}) {
            if (signal == Signal::ChildToggled && !tree) continue;
            orderings.push_back({signal, listener, before, change, tree});
          }
        }
      }
    }
  }
  // A call takes some milliseconds: a hang shows in a few seconds.
  const auto outcomes = runEachBatched(orderings.size(), 16, [&](std::size_t i) { return order(orderings[i]); }, 3);
  Findings findings;
  findings.rule = "unheard";
  findings.byOperation = true;
  std::map<Site, std::string> afterBroke, warnedOnly, otherSignals;
  std::map<std::string, int> breaks;  // per signal and order
  for (std::size_t i = 0; i < orderings.size(); ++i) {
    const Ordering& o = orderings[i];
    const Outcome& outcome = outcomes[i];
    const Site site{identifierOf(o.change, o.tree), "-"};
    const std::string what = std::string(nameOf(o.signal)) + " handler " + (o.before ? "before " : "after ") +
                             nameOf(o.listener) + ", " + nameOf(o.change) + ": " + outcome.describe();
    if (outcome.misbehaved()) ++breaks[std::string(nameOf(o.signal)) + (o.before ? " before" : " after")];
    if (!o.before) {
      if (!outcome.finished()) afterBroke[site] += what + "; ";
      continue;
    }
    if (o.signal != Signal::Inserted) {
      if (!outcome.finished()) otherSignals[site] += what + "; ";
      continue;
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
  std::cout << "orderings: " << orderings.size() << "\n";
  for (const auto& [kind, count] : breaks) std::cout << "  misbehaved, " << kind << ": " << count << "\n";
  printSites("sites GTK warns on but goes on (row-inserted, before)", warnedOnly);
  printSites("sites that break from the other row signals' handlers before a listener (left taken)", otherSignals);
  printSites("sites that broke from a handler connected after the listener", afterBroke);
  EXPECT_TRUE(afterBroke.empty());
  expectAgreement(findings);
}

// Which operations change a store's rows under listeners that have yet to
// hear of the change under way: every operation whose receiver or argument
// is a tree model, a store, a sortable or a drag end of one is called, with
// arguments that name the store's rows, from the program's handler of the
// store's "row-deleted", "row-changed" or "row-inserted", connected before
// an icon view, a filter and a sort model (each shown), on a list store and
// a tree store unsorted, sorted by a column or by a default sort function;
// the store is then used on. An operation that crashes or hangs GTK there,
// and not when made once the emission has returned, is one the library must
// refuse inside such an emission; one that passes everywhere must be taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.hpp"
#include "Batches.hpp"
#include "CensusCheck.hpp"
#include "ForkedRuns.hpp"
#include "FreedPages.hpp"
#include "Introspection.hpp"
#include "../support/ListenerOrders.hpp"

namespace {

using namespace Census;
namespace Orders = LumoTest::ListenerOrders;

enum class Signal { Deleted, Changed, Inserted };
const char* nameOf(Signal signal) {
  static const char* const names[] = {"row-deleted", "row-changed", "row-inserted"};
  return names[static_cast<int>(signal)];
}

// How the store keeps its rows in order: a cell written or a row put in
// moves where it sorts, and a sort function given for the column or the
// default it sorts by has GTK sort it again.
enum class Sorting { Unsorted, ByColumn, ByDefault };
const char* nameOf(Sorting sorting) {
  static const char* const names[] = {"unsorted", "sorted by its column", "sorted by its default"};
  return names[static_cast<int>(sorting)];
}

// The store's types and the models and views of them an operation names.
bool namesAStore(GType type) {
  for (const GType store : {GTK_TYPE_TREE_MODEL, GTK_TYPE_LIST_STORE, GTK_TYPE_TREE_STORE, GTK_TYPE_TREE_SORTABLE,
                            GTK_TYPE_TREE_DRAG_DEST, GTK_TYPE_TREE_DRAG_SOURCE}) {
    if (type == store) return true;
  }
  return false;
}

bool storeReceives(const Operation& op) { return op.isMethod() && namesAStore(op.ownerType()); }

bool takesAStore(const Operation& op) {
  for (const Slot& slot : slotsOf(op)) {
    if (slot.objectType != G_TYPE_NONE && namesAStore(slot.objectType) &&
        g_arg_info_get_direction(slot.arg) == GI_DIRECTION_IN) {
      return true;
    }
  }
  return false;
}

std::string callbackName(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return "";
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const std::string name = g_base_info_get_type(iface) == GI_INFO_TYPE_CALLBACK ? g_base_info_get_name(iface) : "";
  g_base_info_unref(iface);
  return name;
}

bool isSortType(const Slot& slot) {
  if (g_type_info_get_tag(slot.type) != GI_TYPE_TAG_INTERFACE) return false;
  GIBaseInfo* iface = g_type_info_get_interface(slot.type);
  const bool sortType = typeOf(iface) == GTK_TYPE_SORT_TYPE;
  g_base_info_unref(iface);
  return sortType;
}

gint descending(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer) {
  gchar *left = nullptr, *right = nullptr;
  gtk_tree_model_get(model, a, 0, &left, -1);
  gtk_tree_model_get(model, b, 0, &right, -1);
  const gint order = g_strcmp0(right, left);
  g_free(left);
  g_free(right);
  return order;
}

gint ascending(GtkTreeModel* model, GtkTreeIter* a, GtkTreeIter* b, gpointer data) {
  return -descending(model, a, b, data);
}

gboolean firstOnly(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer) { return TRUE; }
gboolean everyRow(GtkTreeModel*, GtkTreeIter*, gpointer) { return TRUE; }

// GTK 3's selection data, opaque in its headers, whose target says what
// its data holds: a tree model's row.
struct SelectionDataFields {
  GdkAtom selection, target, type;
  gint format;
  guchar* data;
  gint length;
  GdkDisplay* display;
};

// What the program's call is given, made where it is called: the store's
// first and last rows, its first row's path, its top level (NULL) as the
// parent, a cell's value that sorts last, the reversed order of its rows, a sort function
// the other way round, and a drag's data naming its first row.
struct Arguments {
  GtkTreeModel* store = nullptr;
  GtkTreeIter first{}, last{};
  GtkTreePath* path = nullptr;
  GValue value = G_VALUE_INIT;
  std::vector<gint> order;
  gint column = 0;
  GType columnType = G_TYPE_STRING;
  SelectionDataFields selection{};

  void take(GtkTreeModel* model) {
    store = model;
    const int rows = gtk_tree_model_iter_n_children(store, nullptr);
    gtk_tree_model_get_iter_first(store, &first);
    if (rows > 0) gtk_tree_model_iter_nth_child(store, &last, nullptr, rows - 1);
    path = gtk_tree_path_new_first();
    g_value_init(&value, G_TYPE_STRING);
    g_value_set_static_string(&value, "z");
    for (int i = rows - 1; i >= 0; --i) order.push_back(i);
    selection.target = gdk_atom_intern_static_string("GTK_TREE_MODEL_ROW");
    gtk_tree_set_row_drag_data(reinterpret_cast<GtkSelectionData*>(&selection), store, path);
  }
};

std::optional<GIArgument> pointerArgument(gpointer p) {
  GIArgument a{};
  a.v_pointer = p;
  return a;
}

Supply supplyOf(Arguments& given) {
  return [&given](const Slot& slot, bool making) -> std::optional<GIArgument> {
    const auto point = [&](gpointer p) { return pointerArgument(making ? p : reinterpret_cast<gpointer>(1)); };
    GIArgument a{};
    if (slot.objectType != G_TYPE_NONE && namesAStore(slot.objectType)) return point(given.store);
    if (isRecordOf(slot.type, GTK_TYPE_TREE_ITER)) {
      if (slot.name == "parent") return pointerArgument(nullptr);
      return point(slot.name == "b" || slot.name == "position" ? &given.last : &given.first);
    }
    if (isRecordOf(slot.type, GTK_TYPE_TREE_PATH)) return point(given.path);
    if (isRecordOf(slot.type, G_TYPE_VALUE)) return point(&given.value);
    if (isRecordOf(slot.type, GTK_TYPE_SELECTION_DATA)) return point(&given.selection);
    if (isSortType(slot)) {
      a.v_int32 = GTK_SORT_DESCENDING;
      return a;
    }
    const std::string callback = callbackName(slot);
    if (callback == "TreeIterCompareFunc") return pointerArgument(reinterpret_cast<gpointer>(descending));
    if (callback == "TreeModelForeachFunc") return pointerArgument(reinterpret_cast<gpointer>(firstOnly));
    if (callback == "TreeModelFilterVisibleFunc") return pointerArgument(reinterpret_cast<gpointer>(everyRow));
    if (g_type_info_get_tag(slot.type) == GI_TYPE_TAG_ARRAY) {
      GITypeInfo* element = g_type_info_get_param_type(slot.type, 0);
      const GITypeTag tag = g_type_info_get_tag(element);
      const bool values = isRecordOf(element, G_TYPE_VALUE);
      g_base_info_unref(element);
      if (values) return point(&given.value);
      if (tag == GI_TYPE_TAG_GTYPE) return point(&given.columnType);
      if (slot.name == "new_order") return point(given.order.data());
      return point(&given.column);
    }
    // The length of the one cell's arrays, the store's column, its first row.
    const GITypeTag tag = g_type_info_get_tag(slot.type);
    if (slot.described && tag >= GI_TYPE_TAG_INT8 && tag <= GI_TYPE_TAG_UINT64) {
      a.v_int32 = 1;
      return a;
    }
    if (slot.name == "path_string") return pointerArgument(const_cast<char*>("0"));
    if (slot.name == "sort_column_id" || slot.name == "column" || slot.name == "index_") {
      a.v_int32 = 0;
      return a;
    }
    return std::nullopt;
  };
}

struct Attempt {
  const Operation* op;
  Signal signal;
  bool tree;
  Sorting sorting;
  bool inside;  // from the handler, or once the emission has returned (the control)
};

struct Handler {
  const Attempt* attempt;
  GtkTreeModel* store;
  bool done = false;
};

void callOperation(const Attempt& a, GtkTreeModel* store) {
  Arguments given;
  given.take(store);
  const Supply supply = supplyOf(given);
  GObject* receiver = nullptr;
  if (storeReceives(*a.op)) receiver = G_OBJECT(store);
  else if (a.op->isMethod()) receiver = makeInstance(instancesOf(a.op->ownerType(), 1).front());
  Prepared prepared = prepare(*a.op, supply);
  GIArgument result{};
  invoke(*a.op, receiver, prepared, result);
  note("called");
}

void atFirstEmission(Handler& handler) {
  if (handler.done) return;
  handler.done = true;
  callOperation(*handler.attempt, handler.store);
}

void onRow(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer handler) { atFirstEmission(*static_cast<Handler*>(handler)); }
void onDeleted(GtkTreeModel*, GtkTreePath*, gpointer handler) { atFirstEmission(*static_cast<Handler*>(handler)); }

// The store's change whose signal runs the handler: its middle row removed,
// written, or a row put in before it.
void tell(GtkTreeModel* store, Signal signal) {
  const bool tree = GTK_IS_TREE_STORE(store);
  GtkTreeIter row, added;
  gtk_tree_model_iter_nth_child(store, &row, nullptr, 1);
  switch (signal) {
    case Signal::Deleted:
      if (tree) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
      else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
      break;
    case Signal::Changed:
      if (tree) gtk_tree_store_set(GTK_TREE_STORE(store), &row, 0, "e", -1);
      else gtk_list_store_set(GTK_LIST_STORE(store), &row, 0, "e", -1);
      break;
    case Signal::Inserted:
      if (tree) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &added, nullptr, 1, 0, "c", -1);
      else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), &added, 1, 0, "c", -1);
      break;
  }
}

GtkTreeModel* storeOf(bool tree, Sorting sorting) {
  GtkTreeModel* store = tree ? GTK_TREE_MODEL(gtk_tree_store_new(1, G_TYPE_STRING))
                             : GTK_TREE_MODEL(gtk_list_store_new(1, G_TYPE_STRING));
  GtkTreeIter row;
  for (const char* text : {"b", "d", "f"}) {
    if (tree) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &row, nullptr, -1, 0, text, -1);
    else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), &row, -1, 0, text, -1);
  }
  GtkTreeSortable* sortable = GTK_TREE_SORTABLE(store);
  if (sorting == Sorting::ByColumn) gtk_tree_sortable_set_sort_column_id(sortable, 0, GTK_SORT_ASCENDING);
  if (sorting == Sorting::ByDefault) {
    gtk_tree_sortable_set_default_sort_func(sortable, ascending, nullptr, nullptr);
    gtk_tree_sortable_set_sort_column_id(sortable, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID, GTK_SORT_ASCENDING);
  }
  return store;
}

// The icon view, the filter and the sort model of `store`, shown in one
// window (a window each costs the X server as much again for nothing the
// census asks), and the models the program walks.
GtkWidget* listenersOf(GtkTreeModel* store, std::vector<GtkTreeModel*>& walked) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  for (const Orders::Listener listener : {Orders::Listener::IconView, Orders::Listener::Filter, Orders::Listener::Sort}) {
    GtkTreeModel* between = nullptr;
    GtkWidget* widget = Orders::listening(listener, store, between, false);
    gtk_box_pack_start(GTK_BOX(box), widget, TRUE, TRUE, 0);
    g_object_unref(widget);
    if (between != nullptr) walked.push_back(between);
  }
  gtk_widget_show_all(window);
  Orders::turn();
  return window;
}

// The store's rows and what its listeners hold of them lie on pages of
// their own, made unreadable as they are freed: a read of one GTK has freed
// faults whatever the heap held, which another block's reuse would hide.
// The views, and what they make as they draw, are made at glibc's cost,
// as what GTK loads once (its theme, the classes, the styles).
template <class Change>
void onPagesOfTheirOwn(const Change& change) {
  armFreedPages();
  change();
  disarmFreedPages();
}

void laidOutAndDrawn(GtkWidget* window) {
  Orders::turn();
  Orders::drawNow(window);
}

std::string attempt(const Attempt& a) {
  GtkTreeModel* store = nullptr;
  onPagesOfTheirOwn([&] { store = storeOf(a.tree, a.sorting); });
  Handler handler{&a, store};
  if (a.inside) {
    g_signal_connect(store, nameOf(a.signal), a.signal == Signal::Deleted ? G_CALLBACK(onDeleted) : G_CALLBACK(onRow),
                     &handler);
  }
  std::vector<GtkTreeModel*> walked;
  GtkWidget* window = listenersOf(store, walked);
  armCriticals();
  onPagesOfTheirOwn([&] {
    tell(store, a.signal);
    if (!a.inside) atFirstEmission(handler);
  });
  laidOutAndDrawn(window);
  note("told");
  // The store used on: a listener out of step with its rows reads a freed
  // row as the program walks, adds and removes rows.
  for (GtkTreeModel* model : walked) Orders::walk(model, nullptr);
  onPagesOfTheirOwn([&] {
    GtkTreeIter row;
    if (a.tree) gtk_tree_store_insert_with_values(GTK_TREE_STORE(store), &row, nullptr, -1, 0, "g", -1);
    else gtk_list_store_insert_with_values(GTK_LIST_STORE(store), &row, -1, 0, "g", -1);
    for (int end = 0; end < 2; ++end) {
      const int rows = gtk_tree_model_iter_n_children(store, nullptr);
      if (rows == 0 || !gtk_tree_model_iter_nth_child(store, &row, nullptr, end == 0 ? 0 : rows - 1)) break;
      if (a.tree) gtk_tree_store_remove(GTK_TREE_STORE(store), &row);
      else gtk_list_store_remove(GTK_LIST_STORE(store), &row);
    }
  });
  for (GtkTreeModel* model : walked) Orders::walk(model, nullptr);
  laidOutAndDrawn(window);
  Orders::release(window);
  g_signal_handlers_disconnect_by_data(store, &handler);
  g_object_unref(store);
  disarmCriticals();
  return "returned";
}

// The operations asked about, each with the stores it can be called with.
std::vector<const Operation*> operations() {
  std::vector<const Operation*> found;
  Arguments unused;
  const Supply supply = supplyOf(unused);
  for (const Operation& op : gtkOperations()) {
    if (!storeReceives(op) && !takesAStore(op)) continue;
    if (waitsForAnswer(op) || !callable(op, supply)) continue;
    if (op.isMethod() && !storeReceives(op) && instancesOf(op.ownerType(), 1).empty()) continue;
    found.push_back(&op);
  }
  return found;
}

bool takes(const Operation& op, bool tree) {
  if (!storeReceives(op)) return true;
  return g_type_is_a(tree ? GTK_TYPE_TREE_STORE : GTK_TYPE_LIST_STORE, op.ownerType());
}

std::string describe(const Attempt& a) {
  return std::string(nameOf(a.signal)) + " handler, " + (a.tree ? "tree" : "list") + " store " + nameOf(a.sorting);
}

}  // namespace

TEST(Census, StoreChangeGuardsEveryOperationThatMovesAStoresRowsBeforeItsListenersHeard) {
  ASSERT_NE(std::getenv("G_SLICE"), nullptr) << "the census runs with GLib's slices from malloc";
  const std::vector<const Operation*> every = operations();
  EXPECT_GE(every.size(), 30u);
  const std::vector<const Operation*> ops = thisShard(every, [](const Operation* op) { return op->symbol; });
  std::vector<Attempt> attempts;
  for (const Operation* op : ops) {
    for (const bool tree : {false, true}) {
      if (!takes(*op, tree)) continue;
      for (const Sorting sorting : {Sorting::Unsorted, Sorting::ByColumn, Sorting::ByDefault}) {
        for (const Signal signal : {Signal::Deleted, Signal::Changed, Signal::Inserted}) {
          attempts.push_back({op, signal, tree, sorting, true});
        }
      }
    }
  }
  // An operation's calls share a child, each on a store and views of its
  // own: a call that crashes or hangs ends it, and those after it go on in
  // another. A call takes some tens of milliseconds: a hang shows in two
  // seconds.
  const std::size_t perChild = 18;
  const auto outcomes = runBatched(attempts.size(), perChild, [&](std::size_t i) { attempt(attempts[i]); }, 2);
  Findings findings;
  findings.rule = "unheard";
  findings.byOperation = true;
  // A GTK store's own signals are refused whoever emits them.
  findings.insteadRules = {"own-signal"};
  std::vector<Attempt> controls;
  std::vector<Suspect> suspects;
  std::map<Site, std::string> warnedOnly;
  std::map<std::string, int> byShape;  // calls that crashed or hung, by handler and store
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const Attempt& a = attempts[i];
    const BatchedOutcome& o = outcomes[i];
    const Site site{a.op->symbol, "-"};
    if (!o.finished()) ++byShape[describe(a)];
    findings.covered.insert(site);
    if (o.misbehaved()) findings.troubled.insert(site);
    if (!o.finished() && std::none_of(suspects.begin(), suspects.end(), [&](const Suspect& s) { return s.site == site; })) {
      Attempt control = a;
      control.inside = false;
      controls.push_back(control);
      suspects.push_back({site, describe(a) + ": " + o.described});
    } else if (o.finished() && o.misbehaved()) {
      warnedOnly[site] += describe(a) + "; ";
    }
  }
  // An operation that breaks is held against its first break's shape made
  // once the emission has returned.
  const auto controlled = runBatched(controls.size(), perChild, [&](std::size_t i) { attempt(controls[i]); }, 2);
  const auto anyway = settleAgainstControls(findings, suspects, asControls(controlled));
  std::cout << "operations: " << ops.size() << ", " << attempts.size() << " calls, " << controls.size()
            << " controls\n";
  std::cout << "crashed or hung, by handler and store:\n";
  for (const auto& [shape, count] : byShape) std::cout << "  " << shape << ": " << count << "\n";
  printSites("operations GTK warns on but goes on", warnedOnly);
  printSites("operations that break outside the emission as well", anyway);
  expectAgreement(findings);
}

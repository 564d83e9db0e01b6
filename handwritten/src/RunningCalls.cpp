#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "FilterHides.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"

namespace Lumo::Gtk::Guards {

constinit thread_local RunningCall* runningTop __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

static_assert(sizeof(Row) == sizeof(GtkTreeIter));

Row rowOf(const GtkTreeIter& iter) { return std::bit_cast<Row>(iter); }

GtkTreeIter iterOf(const Row& row) { return std::bit_cast<GtkTreeIter>(row); }

// The model a view walks with its own rows: a tree view's or an icon view's.
GtkTreeModel* shownModel(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  if (GTK_IS_ICON_VIEW(receiver)) return gtk_icon_view_get_model(GTK_ICON_VIEW(receiver));
  return nullptr;
}

// The model a filter or a sort model shows the rows of, or nullptr.
GtkTreeModel* childModel(GtkTreeModel* model) {
  if (GTK_IS_TREE_MODEL_FILTER(model)) return gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
  if (GTK_IS_TREE_MODEL_SORT(model)) return gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
  return nullptr;
}

// The models a run on `receiver` walks, from the top: the receiver itself
// when it is one, or the model a view shows, and each model under it.
std::vector<GtkTreeModel*> modelsOf(::GObject* receiver) {
  std::vector<GtkTreeModel*> chain;
  GtkTreeModel* model = GTK_IS_TREE_MODEL(receiver) ? GTK_TREE_MODEL(receiver) : shownModel(receiver);
  for (; model != nullptr; model = childModel(model)) chain.push_back(model);
  return chain;
}

std::ptrdiff_t placeIn(const std::vector<GtkTreeModel*>& chain, ::GObject* model) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (G_OBJECT(chain[i]) == model) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// The store at the foot of a models' chain: a list store or a tree store of
// GTK, whose rows keep their iterators as long as they are in it.
bool isStore(::GObject* model) { return GTK_IS_LIST_STORE(model) || GTK_IS_TREE_STORE(model); }

// A row of `model` as the store under the chain holds it: each filter or
// sort model on the way gives the row of its child it shows. Asked only of a
// row GTK has just handed over (to a walk's function, a signal's handler),
// whose levels the model has built: the conversion reads them and builds
// nothing. A store's row keeps its iterator while it is in the store, so
// what is held survives any change of the models above it.
::GObject* storeRowOf(GtkTreeModel* model, GtkTreeIter& row) {
  for (;;) {
    GtkTreeIter child;
    if (GTK_IS_TREE_MODEL_SORT(model)) {
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(model), &child, &row);
    } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
      gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(model), &child, &row);
    } else {
      return G_OBJECT(model);
    }
    model = childModel(model);
    row = child;
  }
}

// Whether removing `freed` from `store` frees `stood` of it: the same row,
// or for a tree one above it. Both were taken of the store itself. Either
// may be of rows a clear has freed since, which the store's stamp (read
// from its first row) tells; past that, only the store's own parents of a
// row it still has are read. No iterator a change may have made stale goes
// to GTK, and nothing is built.
bool freesStoreRow(GtkTreeModel* store, const Row& freed, const Row& stood) {
  GtkTreeIter first;
  if (!gtk_tree_model_get_iter_first(store, &first)) return false;
  if (freed.stamp != first.stamp || stood.stamp != first.stamp) return false;
  if (freed.userData == stood.userData) return true;
  if (!GTK_IS_TREE_STORE(store)) return false;
  GtkTreeIter row = iterOf(stood), parent;
  for (; gtk_tree_model_iter_parent(store, &parent, &row); row = parent) {
    if (parent.user_data == freed.userData) return true;
  }
  return false;
}

// Whether `touch` (a row of a model of `chain`) frees `stood` of `store`.
// A row given of a filter or a sort model above the store would need the
// model's conversions, which build its levels: it is taken to free what
// any run of the chain stands on.
bool frees(const std::vector<GtkTreeModel*>& chain, const Touch& touch, ::GObject* store, const GtkTreeIter& stood) {
  if (touch.model == store && isStore(store)) return freesStoreRow(GTK_TREE_MODEL(store), touch.row, rowOf(stood));
  return placeIn(chain, touch.model) >= 0 && placeIn(chain, store) >= 0;
}

// The row a run stands on now, if any, and the store it is of.
bool stoodRow(const RunningCall& run, ::GObject*& model, GtkTreeIter& row) {
  const Standing& standing = run.standing();
  switch (standing.kind) {
    case Stands::Row:
    case Stands::Walk:
      model = standing.model;
      row = iterOf(standing.row);
      return standing.hasRow;
    case Stands::FirstRow:
      model = run.receiver();
      return gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &row);
    case Stands::NewRow: {
      // The new row is where GTK put it under its parent: at its position,
      // or last for a position past the end.
      model = run.receiver();
      GtkTreeIter parent = *static_cast<const GtkTreeIter*>(standing.place);
      const int count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(model), &parent);
      if (count == 0) return false;
      const int at = standing.number < 0 || standing.number >= count ? count - 1 : standing.number;
      return gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model), &row, &parent, at);
    }
    default:
      return false;
  }
}

// Whether GTK reads the row a run stands on once the program's code
// returns: a tree view's walk told the row is expanded or collapsed reads it
// no more, unless it goes on from it (to the rows below, or the next).
bool needsRow(const Standing& standing) {
  if (standing.kind != Stands::Walk) return true;
  const bool told = standing.moment == Moment::Expanded || standing.moment == Moment::Collapsed;
  return !told || standing.goesOn;
}

// A tree view about to collapse the row: it goes on to free the level of
// the row's children, which must still be there.
bool collapsing(const Standing& standing) {
  return standing.kind == Stands::Walk && standing.moment == Moment::BeforeCollapse;
}

bool hasFilter(const std::vector<GtkTreeModel*>& chain) {
  return std::any_of(chain.begin(), chain.end(), [](GtkTreeModel* m) { return GTK_IS_TREE_MODEL_FILTER(m); });
}

// Whether `row` of `store` lies below `above`, both rows the store still
// has (its stamp, read from its first row, tells a clear since).
bool liesBelow(GtkTreeModel* store, GtkTreeIter row, const Row& above) {
  GtkTreeIter first, parent;
  if (!gtk_tree_model_get_iter_first(store, &first) || row.stamp != first.stamp || above.stamp != first.stamp) return false;
  for (; gtk_tree_model_iter_parent(store, &parent, &row); row = parent) {
    if (parent.user_data == above.userData) return true;
  }
  return false;
}

// Whether removing `touch` (a row) empties the level of the children of
// `stood` of `store`, which a collapse about to start frees: it is its last
// child. A filter may hide the others from the view, and counting what it
// shows would make it build the level: under a filter, any child. A row
// given of another model of the chain is judged by `frees`.
bool freesChildLevel(const std::vector<GtkTreeModel*>& chain, const Touch& touch, ::GObject* store,
                     const GtkTreeIter& stood) {
  if (touch.model != store || !GTK_IS_TREE_STORE(store)) return false;
  GtkTreeIter freed = iterOf(touch.row), parent;
  if (!liesBelow(GTK_TREE_MODEL(store), freed, rowOf(stood))) return false;
  if (!gtk_tree_model_iter_parent(GTK_TREE_MODEL(store), &parent, &freed) || parent.user_data != stood.user_data) {
    return false;
  }
  GtkTreeIter row = stood;
  return hasFilter(chain) || gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), &row) == 1;
}

// Whether a collapse of a row (`touch`, RowsBelow) frees what a run standing
// on `stood` of `store` needs: the row (a collapse of a row above it), or
// about to be collapsed, the level of its children (the same row too).
bool collapses(const std::vector<GtkTreeModel*>& chain, const Touch& touch, const Standing& standing, ::GObject* store,
               const GtkTreeIter& stood) {
  const bool childLevel = collapsing(standing);
  if (touch.model != store) return placeIn(chain, touch.model) >= 0;
  if (childLevel && touch.row.userData == stood.user_data) return true;
  return liesBelow(GTK_TREE_MODEL(store), stood, touch.row);
}

// A tree store's clear removes its rows from the front, depth first. On
// each level down to the row it has just removed it holds the row it is at
// and the row after it, which it took when it reached that row: a row the
// program has put in between since is not the one it goes on to. Each of
// its removals records them from its "row-deleted", before the program's
// handlers run: the record the run names is what it holds now.
struct ClearRecord {
  const RunningCall* run;
  int number;
  std::vector<void*> at;     // the row on each level (nullptr on the last: the row just removed)
  std::vector<void*> after;  // the row after it when the clear reached it (nullptr: none)
};

thread_local std::vector<ClearRecord> clearRecords;
thread_local int lastClearRecord = 0;

const ClearRecord* recordOf(const RunningCall& run) {
  for (const ClearRecord& record : clearRecords) {
    if (record.run == &run && record.number == run.standing().number) return &record;
  }
  return nullptr;
}

// Whether the clear is at `row` (a node of the store) or goes on to it.
bool clearHolds(const ClearRecord& record, const void* row) {
  const auto held = [row](const std::vector<void*>& rows) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  return held(record.at) || held(record.after);
}

bool clearHoldsAny(const ClearRecord& record) {
  const auto some = [](const std::vector<void*>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const void* row) { return row != nullptr; });
  };
  return some(record.at) || some(record.after);
}

// Whether `touch` frees a row the clear of `run` goes on to. Before its
// first record (no handler has run yet), or for a row of another model,
// all of them.
bool clearReads(const RunningCall& run, const Touch& touch) {
  const ClearRecord* record = recordOf(run);
  if (record == nullptr) return true;
  if (touch.kind == Touch::Kind::Everything) return clearHoldsAny(*record);
  if (touch.model != run.receiver()) return true;
  return touch.row.userData != nullptr && clearHolds(*record, touch.row.userData);
}

// A row a filter of the chain stops showing is, to a view over the filter,
// removed from its rows: written cells that hide it are judged as its
// removal from the store, a refilter or a row change by what the filter
// answers now of the rows the run still needs.
bool cellsHideRow(const std::vector<GtkTreeModel*>& chain, const Touch& touch) {
  return std::any_of(chain.begin(), chain.end(), [&touch](GtkTreeModel* model) {
    return GTK_IS_TREE_MODEL_FILTER(model) && cellsHide(model, *touch.cells);
  });
}

// Whether `filter` (over `store`) asked again of `at` hides it; a row
// change (`touch.row` set) asks only of that row.
bool asksAndHides(GtkTreeModel* filter, GtkTreeModel* store, const Touch& touch, const GtkTreeIter& at) {
  if (touch.row.userData != nullptr && (touch.row.userData != at.user_data || touch.row.stamp != at.stamp)) return false;
  return hiddenNow(filter, store, at);
}

// Whether a filter of the chain asked again (`touch`) stops showing a row
// `stood` of `store` needs: the row, those above it, and about to be
// collapsed, its children. A filter is asked of its child's rows: one over
// another model than the store would be asked of that model's rows, which
// finding would build; it is not judged.
bool showsNoLonger(const std::vector<GtkTreeModel*>& chain, const Touch& touch, const Standing& standing,
                   ::GObject* store, const GtkTreeIter& stood) {
  GtkTreeIter first;
  auto* rows = GTK_TREE_MODEL(store);
  if (!isStore(store) || !gtk_tree_model_get_iter_first(rows, &first) || stood.stamp != first.stamp) return false;
  for (GtkTreeModel* model : chain) {
    if (!GTK_IS_TREE_MODEL_FILTER(model) || gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model)) != rows) continue;
    if (touch.row.userData == nullptr && G_OBJECT(model) != touch.model) continue;
    GtkTreeIter at = stood, parent;
    for (;; at = parent) {
      if (asksAndHides(model, rows, touch, at)) return true;
      if (!gtk_tree_model_iter_parent(rows, &parent, &at)) break;
    }
    if (!collapsing(standing)) continue;
    GtkTreeIter above = stood, child;
    for (bool more = gtk_tree_model_iter_children(rows, &child, &above); more; more = gtk_tree_model_iter_next(rows, &child)) {
      if (asksAndHides(model, rows, touch, child)) return true;
    }
  }
  return false;
}

bool breaks(const RunningCall& run, const Touch& touch);

// Whether a touch that may take rows out of a filter frees what `run`
// stands on.
bool hides(const RunningCall& run, const Touch& touch) {
  const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
  if (touch.kind == Touch::Kind::Cells) {
    if (touch.cells == nullptr || !cellsHideRow(chain, touch)) return false;
    return breaks(run, Touch{Touch::Kind::Row, 0, touch.model, touch.row});
  }
  const Standing& standing = run.standing();
  if (standing.kind == Stands::Everything) return true;
  ::GObject* model = nullptr;
  GtkTreeIter row;
  if (!needsRow(standing) || !stoodRow(run, model, row)) return false;
  return showsNoLonger(chain, touch, standing, model, row);
}

GtkWidget* pageOf(const Standing& standing) { return static_cast<GtkWidget*>(const_cast<void*>(standing.place)); }

bool isWithin(GtkWidget* widget, GtkWidget* container) {
  return widget == container || (GTK_IS_WIDGET(widget) && gtk_widget_is_ancestor(widget, container));
}

// Whether `touch` frees, moves or replaces what `run` stands on.
bool breaks(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  switch (touch.kind) {
    case Touch::Kind::Nothing:
      return false;
    case Touch::Kind::Widget: {
      GtkWidget* receiver = GTK_IS_WIDGET(run.receiver()) ? GTK_WIDGET(run.receiver()) : nullptr;
      return (receiver != nullptr && isWithin(receiver, touch.widget)) ||
             (standing.kind == Stands::Page && isWithin(pageOf(standing), touch.widget));
    }
    case Touch::Kind::Everything:
      if (standing.kind == Stands::Clearing) return clearReads(run, touch);
      return standing.kind != Stands::Nothing;
    case Touch::Kind::Page:
      return standing.kind == Stands::Everything || (standing.kind == Stands::Page && pageOf(standing) == touch.widget);
    case Touch::Kind::Context:
      // A number returned before the push began is an older message.
      return standing.kind == Stands::Everything ||
             (standing.kind == Stands::Context && static_cast<unsigned>(standing.number) == touch.number &&
              (touch.message == Touch::allMessages || touch.message > standing.lastBefore));
    case Touch::Kind::Row: {
      if (standing.kind == Stands::Everything) return true;
      if (standing.kind == Stands::Clearing) return clearReads(run, touch);
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (!needsRow(standing) || !stoodRow(run, model, row)) return false;
      const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
      return frees(chain, touch, model, row) || (collapsing(standing) && freesChildLevel(chain, touch, model, row));
    }
    case Touch::Kind::Cells:
    case Touch::Kind::Shown:
      return hides(run, touch);
    case Touch::Kind::RowsBelow: {
      if (standing.kind == Stands::Everything) return true;
      if (!needsRow(standing)) return false;
      // A collapse of all frees by depth: the view told the row's.
      if (touch.number == 1) return standing.kind == Stands::Walk && (collapsing(standing) || standing.number > 1);
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (!stoodRow(run, model, row)) return false;
      return collapses(modelsOf(run.receiver()), touch, standing, model, row);
    }
  }
  return false;
}

// Whether a call on `object` that does `touch` reaches what `run` walks:
// the run's receiver or a model it walks; a widget destroyed or taken out
// is judged by where it lies.
bool concerns(const RunningCall& run, ::GObject* object, const Touch& touch) {
  if (touch.kind == Touch::Kind::Widget) return true;
  if (object == run.receiver()) return true;
  if (touch.kind == Touch::Kind::Page || touch.kind == Touch::Kind::Context) return false;
  return placeIn(modelsOf(run.receiver()), touch.kind == Touch::Kind::Row ? touch.model : object) >= 0;
}

// The signal a tree view's walk runs the program's code from, as a
// refusal names it.
std::string momentOf(const Standing& standing) {
  if (standing.kind != Stands::Walk) return "";
  switch (standing.moment) {
    case Moment::BeforeExpand: return " (from its \"test-expand-row\")";
    case Moment::Expanded: return " (from its \"row-expanded\")";
    case Moment::BeforeCollapse: return " (from its \"test-collapse-row\")";
    case Moment::Collapsed: return " (from its \"row-collapsed\")";
    case Moment::Walking: break;
  }
  return "";
}

bool listed(const char* identifier, std::initializer_list<const char*> runs) {
  for (const char* run : runs) {
    if (std::strcmp(run, identifier) == 0) return true;
  }
  return false;
}

}  // namespace

void RunningCall::standOn(::GObject* model, const Row& row) noexcept {
  GtkTreeIter stored = iterOf(row);
  standing_.model = storeRowOf(GTK_TREE_MODEL(model), stored);
  standing_.row = rowOf(stored);
  standing_.hasRow = true;
}

void refuseInsideRunsUnderWay(std::string_view operation, ::GObject* object, std::initializer_list<const char*> runs,
                              const TouchOf& touchOf) {
  if (object == nullptr) return;
  bool made = false;
  Touch touch;
  for (const RunningCall* running = runningTop; running != nullptr; running = running->outer()) {
    if (!listed(running->cIdentifier(), runs)) continue;
    // What the call touches is worked out only inside a run it may break.
    if (!made && touchOf.make != nullptr) touch = touchOf.make(touchOf.first, touchOf.second, touchOf.number);
    made = true;
    if (!concerns(*running, object, touch) || !breaks(*running, touch)) continue;
    const char* where = running->receiver() == object ? " runs on the same receiver" : " runs on what it touches";
    throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running->operation()) + where +
                                                        momentOf(running->standing()) +
                                                        ": GTK would read what this frees, moves or replaces");
  }
}

// What runs stand on.

namespace {

// A row of a store, as the run holds it.
Standing standingOnStoreRow(GtkTreeModel* store, const GtkTreeIter& row) {
  Standing standing = standingOn(Stands::Row);
  standing.hasRow = true;
  // A store is an object: no cast check on the removal's path.
  standing.model = reinterpret_cast<::GObject*>(store);
  standing.row = rowOf(row);
  return standing;
}

// A row of `model` GTK has just handed over, as the run holds it: the row
// of the store under the chain.
Standing standingOnRow(GtkTreeModel* model, const GtkTreeIter& row) {
  GtkTreeIter stored = row;
  ::GObject* store = storeRowOf(model, stored);
  return standingOnStoreRow(GTK_TREE_MODEL(store), stored);
}

using IterNext = gboolean (*)(GtkTreeModel*, GtkTreeIter*);

// The list store's own step to the next row, looked up once: the removal of
// a row, where programs empty their stores, asks for it on every call.
struct StoreStep {
  GType type;
  IterNext next;
};

const StoreStep& listStoreStep() {
  static const StoreStep step = [] {
    const GType type = GTK_TYPE_LIST_STORE;
    gpointer klass = g_type_class_ref(type);
    auto* iface = static_cast<GtkTreeModelIface*>(g_type_interface_peek(klass, GTK_TYPE_TREE_MODEL));
    const StoreStep found{type, iface->iter_next};
    g_type_class_unref(klass);
    return found;
  }();
  return step;
}

bool nextRow(GtkTreeModel* model, GtkTreeIter* row) {
  const StoreStep& step = listStoreStep();
  if (G_TYPE_FROM_INSTANCE(model) == step.type) return step.next(model, row);
  return gtk_tree_model_iter_next(model, row);
}

}  // namespace

Standing standingOnRowAfter(GtkTreeModel* model, const void* row) {
  if (row == nullptr) return standingOn(Stands::Nothing);
  GtkTreeIter next = *static_cast<const GtkTreeIter*>(row);
  if (!nextRow(model, &next)) return standingOn(Stands::Nothing);
  return standingOnStoreRow(model, next);
}

Standing standingOnParentOf(GtkTreeModel* model, const void* row) {
  if (row == nullptr) return standingOn(Stands::Nothing);
  GtkTreeIter parent;
  if (!gtk_tree_model_iter_parent(model, &parent, const_cast<GtkTreeIter*>(static_cast<const GtkTreeIter*>(row)))) {
    return standingOn(Stands::Nothing);
  }
  return standingOnStoreRow(model, parent);
}

Standing standingAfterRemovalOf(GtkTreeModel* model, GtkTreePath* path) {
  // Another model's rows by path are found through its conversions.
  if (model != nullptr && !isStore(G_OBJECT(model))) return standingOnEverything();
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  if (GTK_IS_LIST_STORE(model)) return standingOnRowAfter(model, &row);
  return standingOnParentOf(model, &row);
}

namespace {

// The last message number a push of a status bar returned: GTK numbers a
// bar's messages in one rising sequence.
GQuark lastPushedQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-last-pushed-message");
  return quark;
}

}  // namespace

Standing standingOnContext(::GObject* statusbar, unsigned context) {
  Standing standing = standingOn(Stands::Context);
  standing.number = static_cast<int>(context);
  standing.lastBefore = GPOINTER_TO_UINT(g_object_get_qdata(statusbar, lastPushedQuark()));
  return standing;
}

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  g_object_set_qdata(G_OBJECT(statusbar), lastPushedQuark(), GUINT_TO_POINTER(message));
}

Standing standingOnPath(::GObject* view, GtkTreePath* path) {
  GtkTreeModel* model = shownModel(view);
  GtkTreeIter row;
  if (model == nullptr || path == nullptr || !gtk_tree_model_get_iter(model, &row, path)) {
    return standingOn(Stands::Nothing);
  }
  return standingOnRow(model, row);
}

namespace {

// The innermost walk on `receiver` under way on this thread.
RunningCall* walkOn(::GObject* receiver) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == receiver && running->standing().kind == Stands::Walk) return running;
  }
  return nullptr;
}

// A tree view's signals that tell the row it expands or collapses, and the
// moment of its walk each stands for (looked up once).
struct TreeViewSignal {
  const char* name;
  Moment moment;
};
constexpr TreeViewSignal treeViewSignals[] = {{"test-expand-row", Moment::BeforeExpand},
                                              {"row-expanded", Moment::Expanded},
                                              {"test-collapse-row", Moment::BeforeCollapse},
                                              {"row-collapsed", Moment::Collapsed}};

// Their first argument is the row: the walk that emits them is at that row,
// at the moment the signal tells.
gboolean noteExpandedRow(GSignalInvocationHint*, guint count, const GValue* values, gpointer moment) {
  if (count < 2) return TRUE;
  ::GObject* view = static_cast<::GObject*>(g_value_get_object(&values[0]));
  const auto* row = static_cast<const GtkTreeIter*>(g_value_get_boxed(&values[1]));
  RunningCall* walk = view != nullptr && row != nullptr ? walkOn(view) : nullptr;
  if (walk == nullptr) return TRUE;
  auto* path = count > 2 ? static_cast<GtkTreePath*>(g_value_get_boxed(&values[2])) : nullptr;
  walk->standOn(G_OBJECT(gtk_tree_view_get_model(GTK_TREE_VIEW(view))), rowOf(*row));
  walk->standAt(static_cast<const TreeViewSignal*>(moment)->moment, path != nullptr ? gtk_tree_path_get_depth(path) : 0);
  return TRUE;
}

bool hookTreeViewRows() {
  gpointer klass = g_type_class_ref(GTK_TYPE_TREE_VIEW);
  for (const TreeViewSignal& signal : treeViewSignals) {
    g_signal_add_emission_hook(g_signal_lookup(signal.name, GTK_TYPE_TREE_VIEW), 0, noteExpandedRow,
                               const_cast<TreeViewSignal*>(&signal), nullptr);
  }
  g_type_class_unref(klass);
  return true;
}

Standing walking(bool goesOn) {
  Standing standing = standingOn(Stands::Walk);
  standing.moment = Moment::Walking;
  standing.goesOn = goesOn;
  standing.number = 0;
  return standing;
}

}  // namespace

Standing standingOnWalk(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) {
    static const bool hooked = hookTreeViewRows();
    (void)hooked;
  }
  return walking(true);
}

Standing standingOnExpansion(::GObject* view, bool goesOn) {
  Standing standing = standingOnWalk(view);
  standing.goesOn = goesOn;
  return standing;
}

namespace {

bool underWay(const RunningCall* run) {
  for (const RunningCall* running = runningTop; running != nullptr; running = running->outer()) {
    if (running == run) return true;
  }
  return false;
}

// The innermost run on `receiver` under way on this thread.
RunningCall* innermostOn(const ::GObject* receiver) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == receiver) return running;
  }
  return nullptr;
}

// What the clear holds once it has removed the row at `path` of `store`,
// from what it held at its previous removal: a level whose row it is still
// at keeps the row it took after it; on a level it has reached since
// (none before its first removal), no program code has run since it took
// the row after it, which is the store's now (on the last level, the row
// now where the removed one was). Only the store's own rows are read.
ClearRecord clearRecordAt(GtkTreeModel* store, GtkTreePath* path, const ClearRecord* previous) {
  const int depth = gtk_tree_path_get_depth(path);
  const int* indices = gtk_tree_path_get_indices(path);
  ClearRecord record{nullptr, 0, std::vector<void*>(depth), std::vector<void*>(depth)};
  bool sameLevels = previous != nullptr;
  GtkTreeIter parent;
  for (int level = 0; level < depth; ++level) {
    GtkTreeIter row;
    const bool found = gtk_tree_model_iter_nth_child(store, &row, level == 0 ? nullptr : &parent, indices[level]);
    const bool last = level + 1 == depth;
    if (!last) record.at[level] = found ? row.user_data : nullptr;
    // On the last level the clear was at the removed row at its previous
    // removal when that one lay below it.
    sameLevels = sameLevels && static_cast<std::size_t>(level) < previous->at.size() &&
                 (last ? previous->at.size() > static_cast<std::size_t>(depth)
                       : record.at[level] != nullptr && previous->at[level] == record.at[level]);
    if (sameLevels) {
      record.after[level] = previous->after[level];
    } else if (found) {
      GtkTreeIter after = row;
      if (last) record.after[level] = row.user_data;
      else if (gtk_tree_model_iter_next(store, &after)) record.after[level] = after.user_data;
    }
    if (!found) break;
    parent = row;
  }
  return record;
}

// A tree store's "row-deleted": from the store's clear itself (not from a
// removal the program makes inside it, a run of its own), the record of
// where the clear is.
gboolean noteClearedRow(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (runningTop == nullptr || count < 2) return TRUE;
  auto* store = static_cast<::GObject*>(g_value_peek_pointer(&values[0]));
  RunningCall* clear = innermostOn(store);
  auto* path = static_cast<GtkTreePath*>(g_value_get_boxed(&values[1]));
  if (clear == nullptr || clear->standing().kind != Stands::Clearing || path == nullptr) return TRUE;
  std::erase_if(clearRecords, [](const ClearRecord& record) { return !underWay(record.run); });
  const auto previous = std::find_if(clearRecords.begin(), clearRecords.end(), [clear](const ClearRecord& record) {
    return record.run == clear && record.number == clear->standing().number;
  });
  ClearRecord record = clearRecordAt(GTK_TREE_MODEL(store), path, previous == clearRecords.end() ? nullptr : &*previous);
  record.run = clear;
  record.number = ++lastClearRecord;
  if (previous != clearRecords.end()) clearRecords.erase(previous);
  clearRecords.push_back(std::move(record));
  clear->standOnRecord(lastClearRecord);
  return TRUE;
}

bool hookClearedRows() {
  gpointer iface = g_type_default_interface_ref(GTK_TYPE_TREE_MODEL);
  g_signal_add_emission_hook(g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL), 0, noteClearedRow, nullptr, nullptr);
  g_type_default_interface_unref(iface);
  return true;
}

}  // namespace

Standing standingOnTreeClear() {
  static const bool hooked = hookClearedRows();
  (void)hooked;
  Standing standing = standingOn(Stands::Clearing);
  standing.number = 0;
  return standing;
}

// What operations touch.

Touch touchingRow(const void* model, const void* row, long) {
  if (model == nullptr || row == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Row, 0, G_OBJECT(model), rowOf(*static_cast<const GtkTreeIter*>(row))};
}

Touch touchingPath(const void* model, const void* path, long) {
  // A filter's or a sort model's row by path is found through its
  // conversions, which build levels: judged as a row of the model alone.
  if (model != nullptr && path != nullptr && !isStore(G_OBJECT(model))) return {Touch::Kind::Row, 0, G_OBJECT(model)};
  GtkTreeIter row;
  if (model == nullptr || path == nullptr ||
      !gtk_tree_model_get_iter(GTK_TREE_MODEL(model), &row, static_cast<GtkTreePath*>(const_cast<void*>(path)))) {
    return {Touch::Kind::Nothing};
  }
  return {Touch::Kind::Row, 0, G_OBJECT(model), rowOf(row)};
}

Touch touchingCollapse(const void* view, const void* path, long) {
  GtkTreeModel* model = GTK_IS_TREE_VIEW(view) ? gtk_tree_view_get_model(GTK_TREE_VIEW(view)) : nullptr;
  if (model == nullptr) return {Touch::Kind::Nothing};
  if (path == nullptr) return {Touch::Kind::RowsBelow, 1, G_OBJECT(model)};
  // A row the view does not show expanded has nothing below it to free;
  // one it does has its levels built in every model of the chain, which
  // finding it reads and builds nothing.
  auto* collapsed = static_cast<GtkTreePath*>(const_cast<void*>(path));
  GtkTreeIter row;
  if (!gtk_tree_view_row_expanded(GTK_TREE_VIEW(view), collapsed) || !gtk_tree_model_get_iter(model, &row, collapsed)) {
    return {Touch::Kind::Nothing};
  }
  ::GObject* store = storeRowOf(model, row);
  return {Touch::Kind::RowsBelow, 0, store, rowOf(row)};
}

Touch touchingPage(const void* notebook, const void*, long pageNumber) {
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), static_cast<int>(pageNumber));
  if (page == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Page, 0, nullptr, {}, page};
}

Touch touchingChild(const void*, const void* widget, long) {
  if (widget == nullptr) return {Touch::Kind::Nothing};
  return {Touch::Kind::Widget, 0, nullptr, {}, GTK_WIDGET(widget)};
}

Touch touchingWidget(const void* widget, const void*, long) { return touchingChild(nullptr, widget, 0); }

Touch touchingContext(const void*, const void*, long context) {
  return {Touch::Kind::Context, static_cast<unsigned>(context)};
}

Touch touchingMessage(const void*, const void* message, long context) {
  Touch touch{Touch::Kind::Context, static_cast<unsigned>(context)};
  touch.message = *static_cast<const unsigned*>(message);
  return touch;
}

Touch touchingModel(const void* view, const void* model, long) {
  // GTK compares the model with the one it shows first (NULL with NULL too).
  const void* shown = shownModel(G_OBJECT(view));
  return {shown == model ? Touch::Kind::Nothing : Touch::Kind::Everything};
}

Touch touchingProperty(const void* object, const void* named, long) {
  const auto* write = static_cast<const NamedValue*>(named);
  if (write == nullptr || write->name != "model" || !(GTK_IS_TREE_VIEW(object) || GTK_IS_ICON_VIEW(object))) {
    return {Touch::Kind::Nothing};
  }
  const bool holdsObject = write->value != nullptr && G_VALUE_HOLDS_OBJECT(write->value);
  return touchingModel(object, holdsObject ? g_value_get_object(write->value) : nullptr, 0);
}

Touch touchingSortFunction(const void* sortable, const void*, long column) {
  int sorted = 0;
  GtkSortType order;
  if (!GTK_IS_TREE_SORTABLE(sortable)) return {Touch::Kind::Nothing};
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sortable), &sorted, &order);
  return {sorted == column ? Touch::Kind::Everything : Touch::Kind::Nothing};
}

Touch touchingDefaultSortFunction(const void* sortable, const void*, long) {
  return touchingSortFunction(sortable, nullptr, GTK_TREE_SORTABLE_DEFAULT_SORT_COLUMN_ID);
}

Touch touchingCells(const void* store, const void* cells, long) {
  const auto* written = static_cast<const StoreCells*>(cells);
  if (store == nullptr || written == nullptr || written->row == nullptr) return {Touch::Kind::Nothing};
  Touch touch{Touch::Kind::Cells, 0, G_OBJECT(store), rowOf(*static_cast<const GtkTreeIter*>(written->row))};
  touch.cells = written;
  return touch;
}

Touch touchingRefilter(const void* filter, const void*, long) {
  if (!GTK_IS_TREE_MODEL_FILTER(filter)) return {Touch::Kind::Nothing};
  return {Touch::Kind::Shown, 0, G_OBJECT(filter)};
}

Touch touchingRowChange(const void* store, const void* row, long) {
  if (store == nullptr || row == nullptr || !isStore(G_OBJECT(store))) return {Touch::Kind::Nothing};
  return {Touch::Kind::Shown, 0, G_OBJECT(store), rowOf(*static_cast<const GtkTreeIter*>(row))};
}

// GTK's walks that call a function of the program.

namespace {

// The run of `cIdentifier` on `receiver` the binding has just pushed, if it
// is the innermost.
RunningCall* justPushed(const void* receiver, const char* cIdentifier) {
  RunningCall* run = runningTop;
  if (run == nullptr || run->receiver() != receiver || std::strcmp(run->cIdentifier(), cIdentifier) != 0) return nullptr;
  return run;
}

template <class Function>
struct Walk {
  Function function;
  gpointer data;
  RunningCall* run;
};

// A view's walk at `path` of the model it shows.
void standOnPath(RunningCall* run, GtkTreeModel* model, GtkTreePath* path) {
  GtkTreeIter row;
  if (run != nullptr && model != nullptr && gtk_tree_model_get_iter(model, &row, path)) {
    run->standOn(G_OBJECT(model), rowOf(row));
  }
}

}  // namespace

void treeModelForeach(GtkTreeModel* model, gboolean (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer),
                      gpointer data) {
  using Function = decltype(func);
  Walk<Function> walk{func, data, justPushed(model, "gtk_tree_model_foreach")};
  // GTK's walk finds its row again by its path after each call when the
  // model's iterators do not last (a filter's, a sort model's): it holds no
  // row of them the program's code could free.
  if (walk.run != nullptr && (gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_ITERS_PERSIST) == 0) walk.run = nullptr;
  gtk_tree_model_foreach(
      model,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) -> gboolean {
        auto* w = static_cast<Walk<Function>*>(step);
        if (w->run != nullptr) w->run->standOn(G_OBJECT(walked), rowOf(*row));
        return w->function(walked, path, row, w->data);
      },
      &walk);
}

namespace {

// A view's walk over paths of the model it shows (`modelOf` answers it),
// told at each path where it stands.
template <class View, GtkTreeModel* (*modelOf)(View*),
          void (*walkPaths)(View*, void (*)(View*, GtkTreePath*, gpointer), gpointer)>
void walkViewPaths(View* view, const char* cIdentifier, void (*func)(View*, GtkTreePath*, gpointer), gpointer data) {
  using Function = decltype(func);
  Walk<Function> walk{func, data, justPushed(view, cIdentifier)};
  walkPaths(
      view,
      [](View* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<Walk<Function>*>(step);
        standOnPath(w->run, modelOf(walked), path);
        if (w->run != nullptr) w->run->standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace

void iconViewSelectedForeach(GtkIconView* view, void (*func)(GtkIconView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkIconView, gtk_icon_view_get_model, gtk_icon_view_selected_foreach>(
      view, "gtk_icon_view_selected_foreach", func, data);
}

void treeViewMapExpandedRows(GtkTreeView* view, void (*func)(GtkTreeView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkTreeView, gtk_tree_view_get_model, gtk_tree_view_map_expanded_rows>(
      view, "gtk_tree_view_map_expanded_rows", func, data);
}

}  // namespace Lumo::Gtk::Guards

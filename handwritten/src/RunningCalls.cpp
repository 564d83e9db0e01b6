#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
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

// The tree view a tree selection selects rows of, or nullptr.
::GObject* selectionsView(::GObject* receiver) {
  if (!GTK_IS_TREE_SELECTION(receiver)) return nullptr;
  return reinterpret_cast<::GObject*>(gtk_tree_selection_get_tree_view(GTK_TREE_SELECTION(receiver)));
}

// The model a view walks with its own rows: a tree view's (or its
// selection's) or an icon view's.
GtkTreeModel* shownModel(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(receiver));
  if (GTK_IS_ICON_VIEW(receiver)) return gtk_icon_view_get_model(GTK_ICON_VIEW(receiver));
  if (::GObject* view = selectionsView(receiver)) return gtk_tree_view_get_model(GTK_TREE_VIEW(view));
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

// The store's first row, if it has one (defined with the list store's
// own steps).
bool firstRow(GtkTreeModel* store, GtkTreeIter* first);

// Whether `row` is one of `store`'s rows as GTK's own checks of a store's
// row find it, before anything is asked of it: a node, stamped with the
// store's stamp (read from its first row; an empty store has no row). A row
// that is not GTK turns away with its own critical, changing nothing.
bool isStoresRow(GtkTreeModel* store, const Row& row) {
  GtkTreeIter first;
  return row.userData != nullptr && firstRow(store, &first) && first.stamp == row.stamp;
}

// Whether removing `freed` from `store` frees `stood` of it: the same row,
// or for a tree one above it. Both were taken of the store itself. Either
// may be of rows a clear has freed since, which the store's stamp (read
// from its first row) tells; past that, only the store's own parents of a
// row it still has are read. No iterator a change may have made stale goes
// to GTK, and nothing is built.
bool freesStoreRow(GtkTreeModel* store, const Row& freed, const Row& stood) {
  if (!isStoresRow(store, freed) || stood.stamp != freed.stamp || stood.userData == nullptr) return false;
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
    case Stands::NewRow:
      // Unfilled (no row yet) until GTK has made the row.
      model = run.receiver();
      row = *static_cast<const GtkTreeIter*>(standing.place);
      return row.user_data != nullptr;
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
  GtkTreeIter parent;
  if (!isStoresRow(store, rowOf(row)) || above.stamp != row.stamp || above.userData == nullptr) return false;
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

// Whether `touch` frees the message a status bar's push `run` makes
// (defined with the bar's count of pushes).
bool freesPushedMessage(const RunningCall& run, const Touch& touch);

// Whether `touch` frees, moves or replaces what `run` stands on.
bool breaks(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  // A tree view's walk that has told the program its row is expanded or
  // collapsed and goes on from nothing reads nothing more: not its rows, its
  // model or the view.
  if (!needsRow(standing)) return false;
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
      return standing.kind == Stands::Everything || (standing.kind == Stands::Context && freesPushedMessage(run, touch));
    case Touch::Kind::Row: {
      if (standing.kind == Stands::Everything) return true;
      if (standing.kind == Stands::Clearing) return clearReads(run, touch);
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (!stoodRow(run, model, row)) return false;
      const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
      return frees(chain, touch, model, row) || (collapsing(standing) && freesChildLevel(chain, touch, model, row));
    }
    case Touch::Kind::Cells:
    case Touch::Kind::Shown:
      return hides(run, touch);
    case Touch::Kind::RowsBelow: {
      if (standing.kind == Stands::Everything) return true;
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
// the run's receiver (or a selection's view) or a model it walks; a widget
// destroyed or taken out is judged by where it lies.
bool concerns(const RunningCall& run, ::GObject* object, const Touch& touch) {
  if (touch.kind == Touch::Kind::Widget) return true;
  if (object == run.receiver()) return true;
  if (touch.kind == Touch::Kind::RowsBelow && object == selectionsView(run.receiver())) return true;
  if (touch.kind == Touch::Kind::Page || touch.kind == Touch::Kind::Context) return false;
  return placeIn(modelsOf(run.receiver()), touch.kind == Touch::Kind::Row ? touch.model : object) >= 0;
}

// Runs GTK starts itself: a tree view expanding or collapsing a row for the
// user (a key, a click on an expander, a drag hovering over a row) goes
// through the same steps as the program's treeViewExpandRow or
// treeViewCollapseRow, and reads the same rows after each signal. No call
// of the program marks them: the view's signals do. Each signal GTK emits
// for a run of its own puts a run on the thread's stack, standing where a
// run of the program would. Nothing tells when the emission ends (a
// handler of a "test-" signal may end it there): the run is judged only
// while the view's innermost emission is still the one it was put there
// for, and it is dropped from the top of the stack once it is not. A call
// outside any run pays nothing more: only the judgement asks GLib.
constexpr const char ownExpansion[] = "the tree view's own expansion of a row";
constexpr const char ownCollapse[] = "the tree view's own collapse of a row";

bool isOwnRun(const RunningCall& run) { return run.operation() == ownExpansion || run.operation() == ownCollapse; }

// A run GTK started, as the stack holds it: made in place, and never
// destroyed there (its destructor would pop the stack).
struct OwnRun {
  union {
    RunningCall call;
  };
  ::GObject* view = nullptr;  // a weak pointer: nullptr once the view is finalized
  const GSignalInvocationHint* emission = nullptr;
  guint signal = 0;

  OwnRun() {}
  ~OwnRun() { watch(nullptr); }
  OwnRun(const OwnRun&) = delete;
  OwnRun& operator=(const OwnRun&) = delete;

  // A record is taken again mostly for the same view: its weak pointer stays.
  void watch(::GObject* watched) {
    if (watched == view) return;
    if (view != nullptr) g_object_remove_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
    view = watched;
    if (view != nullptr) g_object_add_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
  }
};

thread_local std::vector<std::unique_ptr<OwnRun>> ownRuns;

OwnRun* ownRunOf(const RunningCall* run) {
  for (const std::unique_ptr<OwnRun>& own : ownRuns) {
    if (&own->call == run) return own.get();
  }
  return nullptr;
}

bool underWay(const RunningCall* run);

// Whether the view is still in the emission the run was put there for: a
// later emission at the same place would have noted itself first.
bool stillEmitting(const RunningCall& run) {
  const OwnRun* own = ownRunOf(&run);
  if (own == nullptr || own->view == nullptr) return false;
  const GSignalInvocationHint* innermost = g_signal_get_invocation_hint(own->view);
  return innermost != nullptr && innermost == own->emission && innermost->signal_id == own->signal;
}

void dropEndedOwnRuns() {
  while (runningTop != nullptr && isOwnRun(*runningTop) && !stillEmitting(*runningTop)) {
    runningTop = const_cast<RunningCall*>(runningTop->outer());
  }
}

// An emission of the program's run at the place a run of GTK's was: that
// one has ended.
void forgetOwnRunsAt(const GSignalInvocationHint* emission) {
  for (const std::unique_ptr<OwnRun>& own : ownRuns) {
    if (own->emission == emission) own->emission = nullptr;
  }
}

OwnRun& freeOwnRun() {
  for (const std::unique_ptr<OwnRun>& own : ownRuns) {
    if (!underWay(&own->call)) return *own;
  }
  return *ownRuns.emplace_back(std::make_unique<OwnRun>());
}

// The row GTK's own expansion last asked leave to expand ("test-expand-row")
// on this thread: a "row-expanded" of another row is one of the rows below
// that opening all expanded silently, which GTK goes on from.
struct AskedExpansion {
  ::GObject* view = nullptr;
  Row row{};
};
thread_local AskedExpansion lastAskedExpansion;

bool sameRow(const Row& a, const Row& b) {
  return a.stamp == b.stamp && a.userData == b.userData && a.userData2 == b.userData2 && a.userData3 == b.userData3;
}

// Whether a row told expanded has a child the view shows expanded already:
// only opening all expands the rows below with it, and GTK goes on to them.
// Its level is built (GTK has just built the view's rows of it).
bool opensAll(GtkTreeView* view, GtkTreeModel* model, const GtkTreeIter& row, GtkTreePath* path) {
  GtkTreeIter parent = row;
  const int children = gtk_tree_model_iter_n_children(model, &parent);
  GtkTreePath* child = gtk_tree_path_copy(path);
  gtk_tree_path_append_index(child, 0);
  bool expanded = false;
  for (int i = 0; i < children && !expanded; ++i, gtk_tree_path_next(child)) {
    expanded = gtk_tree_view_row_expanded(view, child) != FALSE;
  }
  gtk_tree_path_free(child);
  return expanded;
}

// The user's last order on this thread to expand the row at a view's
// cursor and all below it (the "*" key, shift and the right arrow: the
// view's "expand-collapse-cursor-row"), with the event that gave it. Rows
// with no children below them show nothing of it once expanded: the order
// tells, while the same event is being handled, for its row and those
// below it.
struct OpeningAll {
  ::GObject* view = nullptr;
  std::string cursor;  // the path of the row at the cursor
  guint32 time = 0;
  GdkEventType type = GDK_NOTHING;
};
thread_local OpeningAll lastOpeningAll;

GdkEventType currentEventType() {
  GdkEvent* event = gtk_get_current_event();
  const GdkEventType type = event != nullptr ? event->type : GDK_NOTHING;
  if (event != nullptr) gdk_event_free(event);
  return type;
}

gboolean noteOpeningAll(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 4) return TRUE;
  auto* view = static_cast<::GObject*>(g_value_get_object(&values[0]));
  if (view == nullptr || !GTK_IS_TREE_VIEW(view)) return TRUE;
  const bool logical = g_value_get_boolean(&values[1]) != FALSE;
  const bool mirrored = !logical && gtk_widget_get_direction(GTK_WIDGET(view)) == GTK_TEXT_DIR_RTL;
  const bool expand = (g_value_get_boolean(&values[2]) != FALSE) != mirrored;
  GtkTreePath* cursor = nullptr;
  if (expand && g_value_get_boolean(&values[3])) gtk_tree_view_get_cursor(GTK_TREE_VIEW(view), &cursor, nullptr);
  if (cursor == nullptr) {
    if (lastOpeningAll.view == view) lastOpeningAll = {};
    return TRUE;
  }
  gchar* text = gtk_tree_path_to_string(cursor);
  lastOpeningAll = {view, text, gtk_get_current_event_time(), currentEventType()};
  g_free(text);
  gtk_tree_path_free(cursor);
  return TRUE;
}

bool openingAllOrdered(::GObject* view, GtkTreePath* path) {
  if (lastOpeningAll.view != view || path == nullptr || lastOpeningAll.time != gtk_get_current_event_time() ||
      lastOpeningAll.type != currentEventType()) {
    return false;
  }
  GtkTreePath* cursor = gtk_tree_path_new_from_string(lastOpeningAll.cursor.c_str());
  const bool below =
      cursor != nullptr && (gtk_tree_path_compare(cursor, path) == 0 || gtk_tree_path_is_descendant(path, cursor));
  if (cursor != nullptr) gtk_tree_path_free(cursor);
  return below;
}

// Whether GTK's own expansion goes on from the row once it has told it
// expanded, as the program's treeViewExpandRow opening all does: it was
// ordered to open all, or it told a row it did not ask leave for (one below
// that it expanded with it), or the rows below show it.
bool ownExpansionGoesOn(GtkTreeView* view, GtkTreeModel* model, const GtkTreeIter& row, GtkTreePath* path) {
  const bool asked = lastAskedExpansion.view == G_OBJECT(view) && sameRow(lastAskedExpansion.row, rowOf(row));
  return !asked || openingAllOrdered(G_OBJECT(view), path) || (path != nullptr && opensAll(view, model, row, path));
}

void startOwnRun(::GObject* view, const GSignalInvocationHint* emission, Moment moment, const GtkTreeIter& row,
                 GtkTreePath* path) {
  dropEndedOwnRuns();
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  if (model == nullptr) return;
  const bool expanding = moment == Moment::BeforeExpand || moment == Moment::Expanded;
  if (moment == Moment::BeforeExpand) lastAskedExpansion = {view, rowOf(row)};
  // A collapse reads nothing of its row once it has told it collapsed.
  const bool goesOn = moment == Moment::Expanded && ownExpansionGoesOn(GTK_TREE_VIEW(view), model, row, path);
  OwnRun& own = freeOwnRun();
  own.watch(view);
  own.emission = emission;
  own.signal = emission->signal_id;
  new (&own.call) RunningCall(expanding ? ownExpansion : ownCollapse,
                              expanding ? "gtk_tree_view_expand_row" : "gtk_tree_view_collapse_row", view,
                              standingOnExpansion(view, goesOn));
  own.call.standOn(G_OBJECT(model), rowOf(row));
  own.call.standAt(moment, path != nullptr ? gtk_tree_path_get_depth(path) : 0);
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
  dropEndedOwnRuns();
  bool made = false;
  Touch touch;
  for (const RunningCall* running = runningTop; running != nullptr; running = running->outer()) {
    if (!listed(running->cIdentifier(), runs)) continue;
    if (isOwnRun(*running) && !stillEmitting(*running)) continue;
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
using IterChildren = gboolean (*)(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*);

// The list store's own steps to its first row and to the next row, looked
// up once: the removal of a row, where programs empty their stores, asks
// for both on every call.
struct StoreStep {
  GType type;
  IterNext next;
  IterChildren children;
};

const StoreStep& listStoreStep() {
  static const StoreStep step = [] {
    const GType type = GTK_TYPE_LIST_STORE;
    gpointer klass = g_type_class_ref(type);
    auto* iface = static_cast<GtkTreeModelIface*>(g_type_interface_peek(klass, GTK_TYPE_TREE_MODEL));
    const StoreStep found{type, iface->iter_next, iface->iter_children};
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

bool firstRow(GtkTreeModel* store, GtkTreeIter* first) {
  const StoreStep& step = listStoreStep();
  if (G_TYPE_FROM_INSTANCE(store) == step.type) return step.children(store, first, nullptr);
  return gtk_tree_model_iter_children(store, first, nullptr);
}

}  // namespace

Standing standingOnRowAfter(GtkTreeModel* model, const void* row) {
  // A list store's step checks the row's stamp alone, which GTK sets to 0
  // on a row it has taken out or stepped past the end: read on every
  // removal, the store's own stamp would cost more than the step itself.
  const auto* removed = static_cast<const GtkTreeIter*>(row);
  const bool listRow = removed != nullptr && G_TYPE_FROM_INSTANCE(model) == listStoreStep().type;
  if (removed == nullptr || (listRow ? removed->stamp == 0 || removed->user_data == nullptr
                                     : !isStoresRow(model, rowOf(*removed)))) {
    return standingOn(Stands::Nothing);
  }
  GtkTreeIter next = *static_cast<const GtkTreeIter*>(row);
  if (!nextRow(model, &next)) return standingOn(Stands::Nothing);
  return standingOnStoreRow(model, next);
}

Standing standingOnParentOf(GtkTreeModel* model, const void* row) {
  if (row == nullptr || !isStoresRow(model, rowOf(*static_cast<const GtkTreeIter*>(row)))) {
    return standingOn(Stands::Nothing);
  }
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

// A bar's pushes as "text-pushed" tells them: each push takes the next
// number and emits the signal once, so a push's number is the count at its
// emission and a difference the bar keeps, learnt from the number a push
// of the library returns.
struct PushCount {
  unsigned seen = 0;
  int offset = 0;
  bool known = false;
};

GQuark pushCountQuark() {
  static const GQuark quark = g_quark_from_static_string("lumo-gtk-push-count");
  return quark;
}

PushCount* pushCountOf(::GObject* statusbar) {
  return static_cast<PushCount*>(g_object_get_qdata(statusbar, pushCountQuark()));
}

// The library's push on `statusbar` under way innermost, if the innermost
// run on the bar is one.
RunningCall* pushUnderWay(::GObject* statusbar) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() != statusbar) continue;
    return running->standing().kind == Stands::Context ? running : nullptr;
  }
  return nullptr;
}

// Every push of a bar, the library's or not, before the program's
// handlers hear of it: counted, and the library's push told its count.
gboolean notePush(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 1) return TRUE;
  auto* statusbar = static_cast<::GObject*>(g_value_get_object(&values[0]));
  if (statusbar == nullptr) return TRUE;
  PushCount* pushes = pushCountOf(statusbar);
  if (pushes == nullptr) {
    pushes = new PushCount;
    g_object_set_qdata_full(statusbar, pushCountQuark(), pushes,
                            [](gpointer counted) { delete static_cast<PushCount*>(counted); });
  }
  ++pushes->seen;
  RunningCall* push = pushUnderWay(statusbar);
  if (push != nullptr && push->standing().pushedAt == 0) push->standOnPush(pushes->seen);
  return TRUE;
}

bool hookPushes() {
  gpointer klass = g_type_class_ref(GTK_TYPE_STATUSBAR);
  g_signal_add_emission_hook(g_signal_lookup("text-pushed", GTK_TYPE_STATUSBAR), 0, notePush, nullptr, nullptr);
  g_type_class_unref(klass);
  return true;
}

// The number of the message `run` (a push) made, or 0 where the bar's
// numbering is not known yet (no push of the library has returned on it).
unsigned pushedMessage(const RunningCall& run) {
  const PushCount* pushes = pushCountOf(run.receiver());
  if (pushes == nullptr || !pushes->known || run.standing().pushedAt == 0) return 0;
  return static_cast<unsigned>(static_cast<int>(run.standing().pushedAt) + pushes->offset);
}

// Whether removing `touch` (a context's messages, or one by number) frees
// the message `run` pushes, which GTK reads once its handlers return. An
// older message is left; so is one pushed inside the run, or a number no
// push has returned, which GTK passes by. Where the bar's numbering is not
// known, every number newer than the older messages is taken to be it.
bool freesPushedMessage(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  if (static_cast<unsigned>(standing.number) != touch.number) return false;
  if (touch.message == Touch::allMessages) return true;
  if (touch.message <= standing.lastBefore) return false;
  // Counted from the last number returned before the run: a push through C
  // alone in between leaves its message judged as this one.
  const unsigned pushed = pushedMessage(run);
  return pushed == 0 || touch.message <= pushed;
}

}  // namespace

Standing standingOnContext(::GObject* statusbar, unsigned context) {
  static const bool hooked = hookPushes();
  (void)hooked;
  Standing standing = standingOn(Stands::Context);
  standing.number = static_cast<int>(context);
  standing.lastBefore = GPOINTER_TO_UINT(g_object_get_qdata(statusbar, lastPushedQuark()));
  standing.pushedAt = 0;
  return standing;
}

void notePushedMessage(GtkStatusbar* statusbar, unsigned message) {
  g_object_set_qdata(G_OBJECT(statusbar), lastPushedQuark(), GUINT_TO_POINTER(message));
  // The push's own run is still the innermost: its count and its number
  // give the bar's numbering.
  const RunningCall* push = pushUnderWay(G_OBJECT(statusbar));
  PushCount* pushes = pushCountOf(G_OBJECT(statusbar));
  if (message == 0 || push == nullptr || pushes == nullptr || push->standing().pushedAt == 0) return;
  pushes->offset = static_cast<int>(message) - static_cast<int>(push->standing().pushedAt);
  pushes->known = true;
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

// The innermost walk on `receiver` the program started, under way on this
// thread.
RunningCall* walkOn(::GObject* receiver) {
  for (RunningCall* running = runningTop; running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == receiver && running->standing().kind == Stands::Walk && !isOwnRun(*running)) {
      return running;
    }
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

// A tree view's expansion or collapse of all steps along its top-level
// rows counting a path beside them: once the program has removed or
// inserted a top-level row before the one it is at, the path it tells (and
// the row found by it) is off by as many rows, while the row it is at is
// still the one it stepped to from the row it was at before. Each such walk
// holds the top-level row it was told last and its index: a told index
// beyond it is as many steps along the store from that row. The row held
// is one the program cannot have removed since (the walk stood on it, or
// on a row below it), and a store's clear, which changes its stamp, leaves
// the told row. A view over another model than a store is told its row.
struct TopLevelRecord {
  const RunningCall* run;
  int index;
  Row row;
};

thread_local std::vector<TopLevelRecord> topLevelRecords;

bool stepsTopLevel(const RunningCall& walk) {
  return listed(walk.cIdentifier(), {"gtk_tree_view_collapse_all", "gtk_tree_view_expand_all"});
}

bool underWay(const RunningCall* run);

Row topLevelRowHeld(const RunningCall& walk, GtkTreeModel* model, GtkTreePath* path, const GtkTreeIter& told) {
  if (path == nullptr || gtk_tree_path_get_depth(path) != 1 || !stepsTopLevel(walk) || !isStore(G_OBJECT(model))) {
    return rowOf(told);
  }
  const int index = gtk_tree_path_get_indices(path)[0];
  std::erase_if(topLevelRecords, [](const TopLevelRecord& record) { return !underWay(record.run); });
  const auto record = std::find_if(topLevelRecords.begin(), topLevelRecords.end(),
                                   [&walk](const TopLevelRecord& r) { return r.run == &walk; });
  // A walk told nothing yet is at the row told first: a record of the same
  // address is of an earlier walk.
  if (record == topLevelRecords.end() || !walk.standing().hasRow) {
    if (record != topLevelRecords.end()) topLevelRecords.erase(record);
    topLevelRecords.push_back({&walk, index, rowOf(told)});
    return rowOf(told);
  }
  GtkTreeIter first, held = iterOf(record->row);
  bool found = gtk_tree_model_get_iter_first(model, &first) && held.stamp == first.stamp;
  for (int step = record->index; found && step < index; ++step) found = gtk_tree_model_iter_next(model, &held);
  *record = {&walk, index, found ? rowOf(held) : rowOf(told)};
  return record->row;
}

// Their first argument is the row: the walk that emits them is at that row,
// at the moment the signal tells.
gboolean noteExpandedRow(GSignalInvocationHint* emission, guint count, const GValue* values, gpointer moment) {
  if (count < 2) return TRUE;
  ::GObject* view = static_cast<::GObject*>(g_value_get_object(&values[0]));
  const auto* row = static_cast<const GtkTreeIter*>(g_value_get_boxed(&values[1]));
  if (view == nullptr || row == nullptr) return TRUE;
  auto* path = count > 2 ? static_cast<GtkTreePath*>(g_value_get_boxed(&values[2])) : nullptr;
  const Moment at = static_cast<const TreeViewSignal*>(moment)->moment;
  RunningCall* walk = walkOn(view);
  if (walk == nullptr) {
    startOwnRun(view, emission, at, *row, path);
    return TRUE;
  }
  forgetOwnRunsAt(emission);
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  walk->standOn(G_OBJECT(model), topLevelRowHeld(*walk, model, path, *row));
  walk->standAt(at, path != nullptr ? gtk_tree_path_get_depth(path) : 0);
  return TRUE;
}

bool hookTreeViewRows() {
  gpointer klass = g_type_class_ref(GTK_TYPE_TREE_VIEW);
  for (const TreeViewSignal& signal : treeViewSignals) {
    g_signal_add_emission_hook(g_signal_lookup(signal.name, GTK_TYPE_TREE_VIEW), 0, noteExpandedRow,
                               const_cast<TreeViewSignal*>(&signal), nullptr);
  }
  g_signal_add_emission_hook(g_signal_lookup("expand-collapse-cursor-row", GTK_TYPE_TREE_VIEW), 0, noteOpeningAll,
                             nullptr, nullptr);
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

void watchTreeViewRuns() {
  static const bool hooked = hookTreeViewRows();
  (void)hooked;
}

Standing standingOnWalk(::GObject* receiver) {
  if (GTK_IS_TREE_VIEW(receiver)) watchTreeViewRuns();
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

guint rowDeletedSignal() {
  static const guint signal = [] {
    gpointer iface = g_type_default_interface_ref(GTK_TYPE_TREE_MODEL);
    const guint found = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
    g_type_default_interface_unref(iface);
    return found;
  }();
  return signal;
}

// The hook on "row-deleted" is there only while a tree store's clear is
// under way in the process, so that no other removal pays for it: the
// first clear to start adds it, the last to return takes it away. Hooks
// are the process's, and clears may run on more than one thread.
struct ClearedRowsHook {
  GMutex lock;
  int clears;
  gulong id;
};
constinit ClearedRowsHook clearedRowsHook{};

// Holds the hook for the extent of one clear, however the clear ends.
class ClearedRowsHold {
 public:
  ClearedRowsHold() {
    const guint signal = rowDeletedSignal();
    g_mutex_lock(&clearedRowsHook.lock);
    if (clearedRowsHook.clears++ == 0) {
      clearedRowsHook.id = g_signal_add_emission_hook(signal, 0, noteClearedRow, nullptr, nullptr);
    }
    g_mutex_unlock(&clearedRowsHook.lock);
  }
  ~ClearedRowsHold() {
    g_mutex_lock(&clearedRowsHook.lock);
    if (--clearedRowsHook.clears == 0) {
      g_signal_remove_emission_hook(rowDeletedSignal(), clearedRowsHook.id);
      clearedRowsHook.id = 0;
    }
    g_mutex_unlock(&clearedRowsHook.lock);
  }
  ClearedRowsHold(const ClearedRowsHold&) = delete;
  ClearedRowsHold& operator=(const ClearedRowsHold&) = delete;
};

}  // namespace

void treeStoreClear(GtkTreeStore* store) {
  const ClearedRowsHold hold;
  gtk_tree_store_clear(store);
}

Standing standingOnTreeClear() {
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

Touch touchingSwap(const void* a, const void* b, long) {
  // Compared as GTK compares them, asking it nothing: rows it turns away
  // it changes nothing for either.
  if (a == nullptr || b == nullptr) return {Touch::Kind::Nothing};
  const bool same = static_cast<const GtkTreeIter*>(a)->user_data == static_cast<const GtkTreeIter*>(b)->user_data;
  return {same ? Touch::Kind::Nothing : Touch::Kind::Everything};
}

Touch touchingSortColumn(const void* sortable, const void* order, long column) {
  int sorted = 0;
  GtkSortType current;
  if (!GTK_IS_TREE_SORTABLE(sortable) || order == nullptr) return {Touch::Kind::Everything};
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(sortable), &sorted, &current);
  const bool same = sorted == column && static_cast<std::int32_t>(current) == *static_cast<const std::int32_t*>(order);
  return {same ? Touch::Kind::Nothing : Touch::Kind::Everything};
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

// The filters and sort models a walk's rows are converted down to the
// store's, worked out once for the walk: the models a walk goes through do
// not change under it (a view's new model is refused inside its walks, and a
// filter's or a sort model's child is fixed when it is made), so each row
// pays for its conversions alone, and a store's row for none.
class Descent {
 public:
  explicit Descent(GtkTreeModel* model) {
    for (;;) {
      if (GTK_IS_TREE_MODEL_SORT(model)) {
        steps_.push_back({model, true});
        model = gtk_tree_model_sort_get_model(GTK_TREE_MODEL_SORT(model));
      } else if (GTK_IS_TREE_MODEL_FILTER(model)) {
        steps_.push_back({model, false});
        model = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
      } else {
        break;
      }
    }
    // A store is an object: no cast check on every row.
    store_ = reinterpret_cast<::GObject*>(model);
  }

  // `row` of the walk's model, which GTK has just handed over, held by
  // `run` as the store's row (as RunningCall::standOn holds it).
  void standOn(RunningCall& run, GtkTreeIter row) const {
    for (const Step& step : steps_) {
      GtkTreeIter child;
      if (step.sort) {
        gtk_tree_model_sort_convert_iter_to_child_iter(reinterpret_cast<GtkTreeModelSort*>(step.model), &child, &row);
      } else {
        gtk_tree_model_filter_convert_iter_to_child_iter(reinterpret_cast<GtkTreeModelFilter*>(step.model), &child,
                                                         &row);
      }
      row = child;
    }
    run.standOnStoreRow(store_, rowOf(row));
  }

 private:
  struct Step {
    GtkTreeModel* model;
    bool sort;  // a sort model, or else a filter
  };
  std::vector<Step> steps_;
  ::GObject* store_;
};

template <class Function>
struct Walk {
  Function function;
  gpointer data;
  RunningCall& run;
  Descent descent;
};

}  // namespace

void treeModelForeach(GtkTreeModel* model, gboolean (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer),
                      gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(model, "gtk_tree_model_foreach");
  // GTK's walk finds its row again by its path after each call when the
  // model's iterators do not last (a filter's, a sort model's): it holds no
  // row of them the program's code could free, and the walk is GTK's alone.
  if (run == nullptr || (gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_ITERS_PERSIST) == 0) {
    gtk_tree_model_foreach(model, func, data);
    return;
  }
  Walk<Function> walk{func, data, *run, Descent(model)};
  gtk_tree_model_foreach(
      model,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) -> gboolean {
        auto* w = static_cast<Walk<Function>*>(step);
        w->descent.standOn(w->run, *row);
        return w->function(walked, path, row, w->data);
      },
      &walk);
}

namespace {

// A view's walk over paths of the model it shows (`modelOf` answers it, the
// same for the whole walk), told at each path where it stands.
template <class View, GtkTreeModel* (*modelOf)(View*),
          void (*walkPaths)(View*, void (*)(View*, GtkTreePath*, gpointer), gpointer)>
void walkViewPaths(View* view, const char* cIdentifier, void (*func)(View*, GtkTreePath*, gpointer), gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(view, cIdentifier);
  GtkTreeModel* model = run != nullptr ? modelOf(view) : nullptr;
  if (model == nullptr) {
    walkPaths(view, func, data);
    return;
  }
  struct ViewWalk : Walk<Function> {
    GtkTreeModel* model;
  } walk{{func, data, *run, Descent(model)}, model};
  walkPaths(
      view,
      [](View* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<ViewWalk*>(step);
        GtkTreeIter row;
        if (gtk_tree_model_get_iter(w->model, &row, path)) w->descent.standOn(w->run, row);
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace

void iconViewSelectedForeach(GtkIconView* view, void (*func)(GtkIconView*, GtkTreePath*, gpointer), gpointer data) {
  walkViewPaths<GtkIconView, gtk_icon_view_get_model, gtk_icon_view_selected_foreach>(
      view, "gtk_icon_view_selected_foreach", func, data);
}

void treeSelectionSelectedForeach(GtkTreeSelection* selection,
                                  void (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer), gpointer data) {
  using Function = decltype(func);
  RunningCall* run = justPushed(selection, "gtk_tree_selection_selected_foreach");
  // A single or a browse selection calls the function once, for its row,
  // and reads nothing after: the run stands on nothing.
  const GtkSelectionMode mode = gtk_tree_selection_get_mode(selection);
  GtkTreeView* view = gtk_tree_selection_get_tree_view(selection);
  GtkTreeModel* model = view != nullptr ? gtk_tree_view_get_model(view) : nullptr;
  if (run == nullptr || model == nullptr || mode == GTK_SELECTION_SINGLE || mode == GTK_SELECTION_BROWSE) {
    gtk_tree_selection_selected_foreach(selection, func, data);
    return;
  }
  Walk<Function> walk{func, data, *run, Descent(model)};
  gtk_tree_selection_selected_foreach(
      selection,
      [](GtkTreeModel* walked, GtkTreePath* path, GtkTreeIter* row, gpointer step) {
        auto* w = static_cast<Walk<Function>*>(step);
        w->descent.standOn(w->run, *row);
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, row, w->data);
      },
      &walk);
}

namespace {

// A tree view's walk of its expanded rows holds the row it is at on each
// level and goes on from it by its own steps, calling the program's
// function for each row with children before it goes down into it. The
// path it tells counts its steps on each level: once an earlier row has
// gone, or one was put in before, it names another row than the walk's.
// Between two calls nothing of the program runs, so the walk's rows are
// found again from those of the previous call: the same on the levels
// whose count has not moved, then the steps it has taken on the first
// level that moved, then down from the first row of each level below. A
// store's rows keep their iterators while they are in it (and the walk's
// are refused to any removal): a view of another model, whose iterators do
// not last, or of a model given since, is found by the path.
struct ExpandedRowsWalk {
  void (*function)(GtkTreeView*, GtkTreePath*, gpointer);
  gpointer data;
  RunningCall& run;
  GtkTreeModel* model;            // the view's model, the same for the whole walk
  Descent descent;                // its rows down to the store's
  GtkTreeModel* store;            // the store whose rows `held` are (none: found by the path)
  std::vector<int> told;          // the path of the previous call
  std::vector<GtkTreeIter> held;  // the walk's row on each level then
};

// The walk's row on `level` of the path it tells now (`told`), from the
// rows of the previous call; `moved`: a level above has moved.
bool heldRowAt(ExpandedRowsWalk& walk, std::size_t level, const int* told, bool& moved) {
  GtkTreeModel* store = walk.store;
  const bool same = !moved && level < walk.told.size();
  if (same && walk.told[level] == told[level]) return true;  // the same row
  GtkTreeIter row;
  if (same) {
    // The first level that moved: the steps from the row it was at.
    if (told[level] < walk.told[level]) return false;
    row = walk.held[level];
    for (int step = walk.told[level]; step < told[level]; ++step) {
      if (!gtk_tree_model_iter_next(store, &row)) return false;
    }
  } else {
    GtkTreeIter* parent = level == 0 ? nullptr : &walk.held[level - 1];
    if (!gtk_tree_model_iter_nth_child(store, &row, parent, told[level])) return false;
  }
  moved = true;
  walk.held.resize(level + 1);
  walk.held[level] = row;
  return true;
}

// The walk's rows at the path it tells now; false when they cannot be
// followed from the previous call's.
bool followHeldRows(ExpandedRowsWalk& walk, GtkTreePath* path) {
  if (walk.store == nullptr) return false;
  int depth = 0;
  const int* told = gtk_tree_path_get_indices_with_depth(path, &depth);
  bool moved = false;
  for (std::size_t level = 0; level < static_cast<std::size_t>(depth); ++level) {
    if (!heldRowAt(walk, level, told, moved)) {
      walk.store = nullptr;
      return false;
    }
  }
  walk.held.resize(depth);
  walk.told.assign(told, told + depth);
  return depth > 0;
}

}  // namespace

void treeViewMapExpandedRows(GtkTreeView* view, void (*func)(GtkTreeView*, GtkTreePath*, gpointer), gpointer data) {
  RunningCall* run = justPushed(view, "gtk_tree_view_map_expanded_rows");
  GtkTreeModel* model = run != nullptr ? gtk_tree_view_get_model(view) : nullptr;
  if (model == nullptr) {
    gtk_tree_view_map_expanded_rows(view, func, data);
    return;
  }
  ExpandedRowsWalk walk{func, data, *run, model, Descent(model), isStore(G_OBJECT(model)) ? model : nullptr, {}, {}};
  gtk_tree_view_map_expanded_rows(
      view,
      [](GtkTreeView* walked, GtkTreePath* path, gpointer step) {
        auto* w = static_cast<ExpandedRowsWalk*>(step);
        GtkTreeIter row;
        if (followHeldRows(*w, path)) {
          w->run.standOnStoreRow(G_OBJECT(w->store), rowOf(w->held.back()));
        } else if (gtk_tree_model_get_iter(w->model, &row, path)) {
          w->descent.standOn(w->run, row);
        }
        w->run.standAt(Moment::Walking, gtk_tree_path_get_depth(path));
        w->function(walked, path, w->data);
      },
      &walk);
}

}  // namespace Lumo::Gtk::Guards

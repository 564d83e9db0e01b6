// The thread's stack of runs and the judgement of a call made inside one:
// whether what the call touches frees, moves or replaces what a run stands on.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FilterHides.hpp"
#include "FilterRecords.hpp"
#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "RunJudgement.hpp"
#include "SelectClicks.hpp"

namespace Lumo::Gtk::Guards {

constinit thread_local RunningCall* runningTop __attribute__((tls_model("initial-exec"))) = nullptr;
constinit thread_local std::uint64_t runsStarted __attribute__((tls_model("initial-exec"))) = 0;

namespace Runs {

namespace {

// Whether GTK's own checks of `model`'s conversion (a filter's or a sort
// model's) take `row`, asked quietly: the row carries the model's stamp,
// which its first row tells (a model with no row has none), in a few steps
// whatever the model's size. A sort model changes its stamp as a row of a
// level it has built goes, or one comes, or it sorts again: each row it
// handed over before is then turned away, as GTK's checks turn it away. A
// level it has not built frees none of its rows; the rows a view shows it
// holds for the view, which no clear of its cache frees. (Its own check of
// a row's place among its levels walks them all: linear in its rows, at
// each judged call.)
bool convertsQuietly(GtkTreeModel* model, const GtkTreeIter& row) {
  GtkTreeIter first;
  return row.user_data != nullptr && gtk_tree_model_get_iter_first(model, &first) && first.stamp == row.stamp;
}

// `checked`: each row is asked of its model's checks before its conversion.
::GObject* convertedDown(GtkTreeModel* model, GtkTreeIter& row, Row* sorted, bool checked) {
  for (bool filterPassed = false;;) {
    const bool sort = GTK_IS_TREE_MODEL_SORT(model);
    if (!sort && !GTK_IS_TREE_MODEL_FILTER(model)) return G_OBJECT(model);
    if (checked && !convertsQuietly(model, row)) return nullptr;
    // Filled by the conversion; GTK's checks, turning a row away, would
    // leave it naming no row.
    GtkTreeIter child{};
    if (sort) {
      gtk_tree_model_sort_convert_iter_to_child_iter(GTK_TREE_MODEL_SORT(model), &child, &row);
    } else {
      gtk_tree_model_filter_convert_iter_to_child_iter(GTK_TREE_MODEL_FILTER(model), &child, &row);
      if (sorted != nullptr && !filterPassed && GTK_IS_TREE_MODEL_SORT(childModel(model))) *sorted = rowOf(child);
      filterPassed = true;
    }
    model = childModel(model);
    row = child;
  }
}

}  // namespace

::GObject* storeRowOf(GtkTreeModel* model, GtkTreeIter& row, Row* sorted) {
  return convertedDown(model, row, sorted, false);
}

::GObject* toldStoreRowOf(GtkTreeModel* model, GtkTreeIter& row, Row* sorted) {
  return convertedDown(model, row, sorted, true);
}

bool isStoresRow(GtkTreeModel* store, const Row& row) {
  GtkTreeIter first;
  return row.userData != nullptr && firstRow(store, &first) && first.stamp == row.stamp;
}

bool underWay(const RunningCall* run) {
  for (const RunningCall* running = topRun(); running != nullptr; running = running->outer()) {
    if (running == run) return true;
  }
  return false;
}

RunningCall* innermostOnModel(const ::GObject* model) {
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    if (running->receiver() == model) return const_cast<RunningCall*>(running);
  }
  return nullptr;
}

// Both rows were taken of the store itself. Either may be of rows a clear
// has freed since, which the store's stamp (read from its first row)
// tells; past that, only the store's own parents of a row it still has are
// read. No iterator a change may have made stale goes to GTK, and nothing
// is built.
bool freesStoreRow(GtkTreeModel* store, const Row& freed, const Row& stood, int above) {
  if (!isStoresRow(store, freed) || stood.stamp != freed.stamp || stood.userData == nullptr) return false;
  if (freed.userData == stood.userData) return true;
  if (!GTK_IS_TREE_STORE(store)) return false;
  GtkTreeIter row = iterOf(stood), parent;
  for (; above != 0 && gtk_tree_model_iter_parent(store, &parent, &row); row = parent, --above) {
    if (parent.user_data == freed.userData) return true;
  }
  return false;
}

}  // namespace Runs

using namespace Runs;

namespace {

std::ptrdiff_t placeIn(const std::vector<GtkTreeModel*>& chain, ::GObject* model) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (G_OBJECT(chain[i]) == model) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// How many of the rows above the row `run` stands on GTK reads next: all
// (-1), but for a walk that has told the last row below the row it opens
// all below, only those below that row.
int rowsAboveRead(const RunningCall& run) {
  const int opened = openedAboveLast(run);
  return opened == 0 ? -1 : run.standing().number - opened - 1;
}

// Whether `touch` (a row of a model of `chain`) frees `stood` of `store`,
// or one of the `above` rows above it. A row given of a filter or a sort
// model above the store would need the model's conversions, which build its
// levels: it is taken to free what any run of the chain stands on.
bool frees(const std::vector<GtkTreeModel*>& chain, const Touch& touch, ::GObject* store, const GtkTreeIter& stood,
           int above) {
  if (touch.model == store && isStore(store)) {
    return freesStoreRow(GTK_TREE_MODEL(store), touch.row, rowOf(stood), above);
  }
  return placeIn(chain, touch.model) >= 0 && placeIn(chain, store) >= 0;
}

// A tree view's walk holds the row its signal told as GTK handed it over
// (RunningCall::standOn): the library's handler only records it, so that a
// program that calls nothing of the library inside the walk meets nothing
// more than GTK's own, and pays for nothing more. The store's row is found
// once a call inside the walk is judged (or before a change the library
// makes, findToldRows), and kept while the walk stands there. By then the
// program's handler may have changed the models (as a lazy tree's
// "test-expand-row" replaces a placeholder, which leaves a filter's
// iterators stale, and the one GTK goes on to tell "row-expanded" with): a
// row GTK's own checks turn away is of no row the judgement can tell, and
// the call is taken, as C's. A row of a store needs no finding: none is
// recorded.
struct StoreRowFound {
  const RunningCall* walk;
  ::GObject* model;  // the walk's model and its row, as told
  Row told;
  ::GObject* store;  // nullptr: the told row is none GTK's checks take
  Row row;
  Row sorted;  // as the sort model under the chain's first filter holds it (userData nullptr: none)
};
std::vector<StoreRowFound>& storeRowsFound() { return perThread<std::vector<StoreRowFound>>(); }

bool sameRow(const Row& a, const Row& b) {
  return a.stamp == b.stamp && a.userData == b.userData && a.userData2 == b.userData2 && a.userData3 == b.userData3;
}

// Whether `found` is of the row `walk` stands on now (a record of another
// row is of an earlier run at the same place).
bool isOfStanding(const StoreRowFound& found, const RunningCall& walk) {
  const Standing& standing = walk.standing();
  return found.walk == &walk && standing.hasRow && found.model == standing.model && sameRow(found.told, standing.row);
}

// Whether `walk` stands on a row told of a model above a store, whose
// store's row is to be found.
bool needsFinding(const RunningCall& walk) {
  const Standing& standing = walk.standing();
  return walk.standsOnToldRow() && standing.hasRow && !isStore(standing.model);
}

StoreRowFound& findStoreRow(const RunningCall& walk) {
  const Standing& standing = walk.standing();
  StoreRowFound& found = storeRowsFound().emplace_back(StoreRowFound{&walk, standing.model, standing.row, nullptr, {}, {}});
  // The walk's model is the one its view showed as the signal told the
  // row (compared before anything is asked of it: the view may have let it
  // go since); once the view shows another, that row is none of its.
  GtkTreeModel* shown = shownModel(walk.receiver());
  if (shown == nullptr || G_OBJECT(shown) != standing.model) return found;
  GtkTreeIter row = iterOf(standing.row);
  found.store = toldStoreRowOf(shown, row, &found.sorted);
  found.row = rowOf(row);
  return found;
}

// The store's row a walk stands on, found from the row its signal told; or
// nullptr, where the walk stands on a row of the store itself.
const StoreRowFound* storeRowFoundOf(const RunningCall& walk) {
  if (!needsFinding(walk)) return nullptr;
  const auto found = std::find_if(storeRowsFound().begin(), storeRowsFound().end(),
                                  [&walk](const StoreRowFound& f) { return isOfStanding(f, walk); });
  return found != storeRowsFound().end() ? &*found : &findStoreRow(walk);
}

// Whether a filter's visible function's run stands on a row of the store
// under the filter that the program removed through the iterator GTK
// handed the function: a filter building a level steps on from that
// iterator, which the store has moved on to the next row (`row`), or left
// on none (false). Any other run, or a row not removed so, is passed
// (`moved` false).
bool visibleRowMovedOn(const RunningCall& run, GtkTreeIter& row, bool& moved) {
  const Standing& standing = run.standing();
  moved = false;
  if (standing.place == nullptr || !standing.hasRow ||
      !listed(run.kind(), {"gtk_tree_model_filter_set_visible_func:func"}) ||
      G_OBJECT(gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(run.receiver()))) != standing.model) {
    return true;
  }
  const auto* handed = static_cast<const GtkTreeIter*>(standing.place);
  if (handed->user_data == standing.row.userData) return true;
  moved = true;
  row = *handed;
  return handed->stamp != 0 && handed->user_data != nullptr;
}

// The row a run stands on now, if any, and the store it is of.
bool stoodRow(const RunningCall& run, ::GObject*& model, GtkTreeIter& row) {
  const Standing& standing = run.standing();
  switch (standing.kind) {
    case Stands::Row: {
      bool moved = false;
      const bool on = visibleRowMovedOn(run, row, moved);
      if (moved) {
        model = standing.model;
        return on;
      }
      [[fallthrough]];
    }
    case Stands::Walk:
      if (const StoreRowFound* found = standing.hasRow ? storeRowFoundOf(run) : nullptr) {
        model = found->store;
        row = iterOf(found->row);
        return found->store != nullptr;
      }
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

// Whether the emission under way on `store` is its "row-has-child-toggled".
bool tellsChildToggled(::GObject* store) {
  static const guint toggled = g_signal_lookup("row-has-child-toggled", GTK_TYPE_TREE_MODEL);
  const GSignalInvocationHint* hint = g_signal_get_invocation_hint(store);
  return hint != nullptr && hint->signal_id == toggled;
}

// Whether GTK reads the row a run stands on once the program's code
// returns: a tree view's walk told the row is expanded or collapsed reads it
// no more, unless it goes on from it (to the rows below, or the next).
bool needsRow(const RunningCall& run) {
  const Standing& standing = run.standing();
  // A walk is asked first, by its standing alone: a judged call steps past
  // every walk under way, and no walk is a store's insertion or removal.
  if (standing.kind == Stands::Walk) {
    const bool told = standing.moment == Moment::Expanded || standing.moment == Moment::Collapsed;
    return !told || standing.goesOn;
  }
  // A tree store's insertion or removal tells a parent's gaining its first
  // child or losing its last one after all else: inside that emission it
  // reads nothing more, of the parent nor of the new row.
  return !((standing.kind == Stands::NewRow || run.kind() == RunKind("gtk_tree_store_remove")) &&
           tellsChildToggled(run.receiver()));
}

// A tree view asking leave to expand the one row its expansion was called
// for (an expansion down to a row calls it for each row on the way, one at
// a time): once its model is replaced there, it asks the new model of the
// row and abandons the expansion, reading nothing of the rows it has freed.
// Opening all below a row already expanded asks leave for each row below it
// and goes on from there to the next of the rows it has freed.
bool asksLeaveForCalledRow(const Standing& standing) {
  return standing.kind == Stands::Walk && standing.moment == Moment::BeforeExpand && standing.calledDepth != 0 &&
         (standing.number == standing.calledDepth || standing.calledDepth == everyRowCalled);
}

// Whether a new model (`touch`, Model) given to a view asking leave to
// expand the row it was called for makes it go on. It asks the model it
// shows then of the row it told, by the iterator it told: the model it
// showed as it told it, given back once replaced, has the row and its
// children, and GTK goes on with its own tree of rows, which the
// replacement freed. Any other model (or none) it asks of a row that model
// does not have, and abandons the expansion.
bool givesBackTold(const Standing& standing, const Touch& touch) {
  return touch.model != nullptr && touch.model == standing.shown;
}

// A tree view about to collapse the row: it goes on to free the level of
// the row's children, which must still be there.
bool collapsing(const Standing& standing) {
  return standing.kind == Stands::Walk && standing.moment == Moment::BeforeCollapse;
}

// Whether a store cleared (`touch`, Everything) under a view asking leave
// to expand the one row its expansion was called for has GTK abandon the
// expansion with its critical: the clear moves the store's stamp on, and
// GTK, asking the model of the row again by the iterator it told, finds it
// stale and reads nothing the clear freed, as it does inside an expansion
// down to a row and a collapse of one row (where a clear is no change the
// judgement is asked of). An expansion or a collapse of all, and the
// opening of the rows below the row, go on from their node of the row to
// the next, which the clear freed.
bool clearAbandoned(const RunningCall& run, const Touch& touch) {
  return touch.model == nullptr && touch.number != Touch::rowsMoved && asksLeaveForCalledRow(run.standing());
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
// child. Only a view of the store itself goes on to collapse: over a filter
// or a sort model, whose iterators do not last, the removal makes the
// iterator the view told stale, and GTK abandons the collapse with its
// criticals ("a disparity between the internal view of the GtkTreeView,
// and the GtkTreeModel"), freeing nothing, in C alike. A row given of
// another model of the chain is judged by `frees`.
bool freesChildLevel(const std::vector<GtkTreeModel*>& chain, const Touch& touch, ::GObject* store,
                     const GtkTreeIter& stood) {
  if (chain.size() != 1 || touch.model != store || !GTK_IS_TREE_STORE(store)) return false;
  GtkTreeIter freed = iterOf(touch.row), parent;
  if (!liesBelow(GTK_TREE_MODEL(store), freed, rowOf(stood))) return false;
  if (!gtk_tree_model_iter_parent(GTK_TREE_MODEL(store), &parent, &freed) || parent.user_data != stood.user_data) {
    return false;
  }
  GtkTreeIter row = stood;
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), &row) == 1;
}

// Whether the store's row `run` stands on lies below a row its view shows
// at the top level: below another row of a tree store, where no filter of
// the chain shows the rows below one of its child's (a virtual root; the
// judgement cannot tell their depth without finding the root's row, and
// takes the call).
bool liesBelowTopLevel(const RunningCall& run) {
  ::GObject* model = nullptr;
  GtkTreeIter row, parent;
  if (!stoodRow(run, model, row) || !GTK_IS_TREE_STORE(model)) return false;
  if (!gtk_tree_model_iter_parent(GTK_TREE_MODEL(model), &parent, &row)) return false;
  for (GtkTreeModel* shown : modelsOf(run.receiver())) {
    if (!GTK_IS_TREE_MODEL_FILTER(shown)) continue;
    GtkTreePath* root = nullptr;
    g_object_get(shown, "virtual-root", &root, nullptr);
    if (root == nullptr) continue;
    gtk_tree_path_free(root);
    return false;
  }
  return true;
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

// A row a filter of the chain stops showing is, to a view over the filter,
// removed from its rows: written cells that hide it are judged as its
// removal from the store, a refilter or a row change by what the filter
// answers now of the rows the run still needs.
bool cellsHideRow(const std::vector<GtkTreeModel*>& chain, const Touch& touch) {
  return std::any_of(chain.begin(), chain.end(), [&touch](GtkTreeModel* model) {
    return GTK_IS_TREE_MODEL_FILTER(model) && cellsHide(model, *touch.cells);
  });
}

// Whether `filter` (over `child`) asked again of `at` hides it; a row
// change (`touch.row` set) asks only of that row.
bool asksAndHides(GtkTreeModel* filter, GtkTreeModel* child, const Touch& touch, const GtkTreeIter& at) {
  if (touch.row.userData != nullptr && (touch.row.userData != at.user_data || touch.row.stamp != at.stamp)) return false;
  return hiddenNow(filter, child, at);
}

// Whether `filter` asked again hides `row` of its child model or one of
// the `above` rows above it (-1: any).
bool hidesOrAbove(GtkTreeModel* filter, GtkTreeModel* child, const Touch& touch, GtkTreeIter row, int above) {
  for (GtkTreeIter parent;; row = parent, --above) {
    if (asksAndHides(filter, child, touch, row)) return true;
    if (above == 0 || !gtk_tree_model_iter_parent(child, &parent, &row)) return false;
  }
}

// The row `run` stands on as `sort` (the sort model under the chain's
// first filter) holds it, while the sort model still has it (it checks the
// row against the levels it has built, building none): found with the
// store's row, it goes stale at the sort model's next change.
bool sortedRow(const RunningCall& run, GtkTreeModel* sort, GtkTreeIter& row) {
  const Standing& standing = run.standing();
  const StoreRowFound* found = standing.kind == Stands::Walk && standing.hasRow ? storeRowFoundOf(run) : nullptr;
  if (found == nullptr || found->store == nullptr || found->sorted.userData == nullptr) return false;
  row = iterOf(found->sorted);
  return GTK_IS_TREE_MODEL_SORT(sort) && convertsQuietly(sort, row);
}

// Whether a filter of the chain asked again (`touch`) stops showing a row
// `stood` of `store` needs: the row and the `above` rows above it (-1:
// all). A child of a row about to be collapsed that the filter stops
// showing makes the iterator the view told stale, and GTK abandons the
// collapse with its criticals, freeing nothing. A filter is asked of its
// child's rows: over the store, of the store's; over a sort model, a
// refilter of the first filter is asked of the sort model's row GTK handed
// over, kept as long as it is the sort model's. Another row of a model
// other than the store would have to be found, which would build: it is
// not judged.
bool showsNoLonger(const std::vector<GtkTreeModel*>& chain, const Touch& touch, const RunningCall& run,
                   ::GObject* store, const GtkTreeIter& stood, int above) {
  GtkTreeIter first;
  auto* rows = GTK_TREE_MODEL(store);
  if (!isStore(store) || !gtk_tree_model_get_iter_first(rows, &first) || stood.stamp != first.stamp) return false;
  bool firstFilter = true;
  for (GtkTreeModel* model : chain) {
    if (!GTK_IS_TREE_MODEL_FILTER(model)) continue;
    GtkTreeModel* child = gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model));
    const bool askedFirst = std::exchange(firstFilter, false);
    if (touch.row.userData == nullptr && G_OBJECT(model) != touch.model) continue;
    if (child != rows) {
      GtkTreeIter sorted;
      if (askedFirst && touch.row.userData == nullptr && sortedRow(run, child, sorted) &&
          hidesOrAbove(model, child, touch, sorted, above)) {
        return true;
      }
      continue;
    }
    if (hidesOrAbove(model, rows, touch, stood, above)) return true;
  }
  return false;
}

bool breaks(const RunningCall& run, const Touch& touch);

// Whether a touch that may take rows out of a filter frees what `run`
// stands on.
bool hides(const RunningCall& run, const Touch& touch) {
  if (touch.kind == Touch::Kind::Cells) {
    // Only a filter hides a row written: a chain without one is not made.
    if (touch.cells == nullptr || !showsFilter(run.receiver()) || !cellsHideRow(modelsOf(run.receiver()), touch)) {
      return false;
    }
    return breaks(run, Touch{Touch::Kind::Row, 0, touch.model, touch.row});
  }
  const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
  const Standing& standing = run.standing();
  if (standing.kind == Stands::Everything) return true;
  ::GObject* model = nullptr;
  GtkTreeIter row;
  if (!needsRow(run) || !stoodRow(run, model, row)) return false;
  return showsNoLonger(chain, touch, run, model, row, rowsAboveRead(run));
}

GtkWidget* pageOf(const Standing& standing) { return static_cast<GtkWidget*>(const_cast<void*>(standing.place)); }

bool isWithin(GtkWidget* widget, GtkWidget* container) {
  return widget == container || (GTK_IS_WIDGET(widget) && gtk_widget_is_ancestor(widget, container));
}

// Whether `model` keeps its rows in the order of a column or its default
// sort function, which a write may move a row by.
bool isSorted(::GObject* model) {
  if (!GTK_IS_TREE_SORTABLE(model)) return false;
  int column = GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
  GtkSortType order = GTK_SORT_ASCENDING;
  gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model), &column, &order);
  return column != GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID;
}

// Whether `touch` frees, moves or replaces what `run` stands on.
bool breaks(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  // A first child's insertion whose parent a removal taken inside it freed
  // tells the freed parent by its path, which named no row a listener reads
  // then: a clear leaves it naming none, as does a change of no row; a row
  // put in, removed or moved (by a move, a swap, a sort, a write of a sorted
  // store) may put one there. The new row, freed with its parent, is never
  // read again.
  if (standing.kind == Stands::NewRow && standing.hasRow && standing.number != 0) {
    if (touch.kind == Touch::Kind::Row && touch.model == standing.model &&
        touch.row.userData == run.parentFreedBy()) {
      return false;
    }
    switch (touch.kind) {
      case Touch::Kind::Row:
      case Touch::Kind::Insertion:
      case Touch::Kind::Reordering: return true;
      case Touch::Kind::Cells: return isSorted(standing.model);
      default: return false;
    }
  }
  // A tree view's walk that has told the program its row is expanded or
  // collapsed and goes on from nothing reads nothing more: not its rows, its
  // model or the view.
  if (!needsRow(run)) return false;
  // A tree selection's walk GTK stops before it reads again stands on
  // nothing but the view it selects in and its selection.
  if (touch.kind != Touch::Kind::Widget && stopsBeforeReadingAgain(run)) return false;
  // Whether the walk is at the last row below the row it opens all below is
  // seen before anything this call does (a write that hides that row moves
  // the paths below it).
  if (standing.kind == Stands::Walk && standing.moment == Moment::Expanded) openedAboveLast(run);
  switch (touch.kind) {
    case Touch::Kind::Nothing:
      return false;
    case Touch::Kind::Widget: {
      GtkWidget* receiver = GTK_IS_WIDGET(run.receiver()) ? GTK_WIDGET(run.receiver()) : nullptr;
      return (receiver != nullptr && isWithin(receiver, touch.widget)) ||
             (standing.kind == Stands::Page && isWithin(pageOf(standing), touch.widget));
    }
    case Touch::Kind::Model:
      if (asksLeaveForCalledRow(standing)) return givesBackTold(standing, touch);
      if (isGivenFunctionRun(run) && (takesModelInsideCursorSetting(run) || takesModelInsideClick(run))) return false;
      [[fallthrough]];
    case Touch::Kind::Everything: {
      if (standing.kind == Stands::Clearing) return clearReads(run, touch);
      if (touch.kind == Touch::Kind::Everything && clearAbandoned(run, touch)) return false;
      // A parent's first child told inserted: GTK reads nothing of either
      // row, and hands on the parent's path and iterator, which name no row
      // of the store emptied.
      if (standing.kind == Stands::NewRow && standing.hasRow) return false;
      // A list store's clear reads its first row next, the one after the
      // row it has just removed: once it removed the last, it reads nothing
      // a second clear frees.
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (standing.kind == Stands::FirstRow) return stoodRow(run, model, row);
      return standing.kind != Stands::Nothing;
    }
    case Touch::Kind::Page:
      return standing.kind == Stands::Everything || (standing.kind == Stands::Page && pageOf(standing) == touch.widget);
    case Touch::Kind::Context:
      return standing.kind == Stands::Everything || (standing.kind == Stands::Context && freesPushedMessage(run, touch));
    case Touch::Kind::Row: {
      // A sort model's run keeps a row only as it sorts anew a row written.
      if (standing.kind == Stands::Everything) return !standing.hasRow || sortModelReadsRemoved(run, touch);
      if (standing.kind == Stands::Compared) return sortReadsRemoved(run, touch);
      if (standing.kind == Stands::Clearing) return clearReads(run, touch);
      // A parent's first child told inserted: the parent, whose path the
      // views and models over the store would find another row at, and
      // the rows above it; the new row is read no more.
      if (standing.kind == Stands::NewRow && standing.hasRow) {
        const GtkTreeIter parent = iterOf(standing.row);
        if (!frees(modelsOf(run.receiver()), touch, standing.model, parent, -1)) return false;
        return touch.model != standing.model || !isStore(standing.model) ||
               parentToldAfterRemovalIsRead(GTK_TREE_MODEL(standing.model), parent, touch.row);
      }
      // A combo box building its menu steps on from the iterator it
      // handed the separators' function, which a removal through it moves
      // on to the next row (a removal through a copy leaves it on the row
      // freed).
      if (standing.kind == Stands::Row && standing.place != nullptr && touch.iter == standing.place &&
          listed(run.kind(), {"gtk_combo_box_set_row_separator_func:func"})) {
        return false;
      }
      // So does a filter building a level, which asks its visible
      // function of each row by one iterator it steps on with.
      if (standing.kind == Stands::Row && standing.place != nullptr && touch.iter == standing.place &&
          listed(run.kind(), {"gtk_tree_model_filter_set_visible_func:func"}) && touch.model == standing.model &&
          Filters::levelBuildAt(run.receiver(), GTK_TREE_MODEL(touch.model), iterOf(touch.row)).building) {
        return false;
      }
      ::GObject* model = nullptr;
      GtkTreeIter row;
      if (!stoodRow(run, model, row)) return false;
      const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
      return frees(chain, touch, model, row, rowsAboveRead(run)) ||
             (collapsing(standing) && freesChildLevel(chain, touch, model, row));
    }
    case Touch::Kind::Reordering:
      // An icon view's walk steps along its list of items, which a
      // reordering it hears rebuilds; other runs are judged as by a change
      // of every row.
      if (GTK_IS_ICON_VIEW(run.receiver())) {
        return standing.kind != Stands::Nothing && reordersShownItems(modelsOf(run.receiver()), touch);
      }
      // A tree store's insertion under a parent reads the new row's links
      // to its siblings once its "row-inserted" returns: a move, a swap or a
      // sort keeps the row, and its siblings, in the store (clean in C under
      // valgrind, the new row moved first, last or swapped, or the store
      // sorted). Its parent freed, a reordering is judged above.
      if (standing.kind == Stands::NewRow) return false;
      return breaks(run, Touch{Touch::Kind::Everything, Touch::rowsMoved});
    case Touch::Kind::Cells:
      if (standing.kind == Stands::Compared) return sortMovesWritten(run, touch);
      if (GTK_IS_ICON_VIEW(run.receiver()) && standing.kind != Stands::Nothing &&
          writeReordersShownItems(modelsOf(run.receiver()), touch)) {
        return true;
      }
      return hides(run, touch);
    case Touch::Kind::Shown:
      return hides(run, touch);
    case Touch::Kind::Insertion:
      if (standing.kind == Stands::Compared) return sortReadsInsertion(run);
      return insertsPastBuiltRows(run, touch);
    case Touch::Kind::RowsBelow: {
      if (standing.kind == Stands::Everything) return true;
      // A collapse of all frees by depth: the view told the row's; a
      // function's row, a row of the store below another.
      if (touch.number == 1) {
        if (standing.kind == Stands::Walk) return collapsing(standing) || standing.number > 1;
        return standing.kind == Stands::Row && isGivenFunctionRun(run) && liesBelowTopLevel(run);
      }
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
  return walksModel(run.receiver(), touch.kind == Touch::Kind::Row ? touch.model : object);
}

}  // namespace

// Rare: a walk's view tells it stands at another of its signals, or that
// it goes on from the row it told, while runs inside it are under way (its
// own signals run the program's code only when it is the innermost). Each
// run inside it is linked to the nearest run further out that may read,
// and the lists of the runs by model, which passed it, take it in again.
void RunningCall::relinkReaders() noexcept {
  noteReadingAgain(*this);
  RunningCall* const top = topRun();
  if (top == this || top == nullptr) return;
  RunningCall* unlinked = top;
  RunningCall* running = top->outer_;
  for (; running != nullptr; running = running->outer_) {
    if (running != this && !running->mayRead()) continue;
    for (; unlinked != running; unlinked = unlinked->outer_) unlinked->reader_ = running;
    // Those further out were linked past none that reads now.
    if (running == this) return;
  }
  for (; unlinked != nullptr; unlinked = unlinked->outer_) unlinked->reader_ = nullptr;
}

void RunningCall::standOn(::GObject* model, const Row& row) noexcept {
  standing_.shown = model;
  // Recorded as told: the store's row is found only when a call inside the
  // walk is judged (storeRowFoundOf).
  standing_.model = model;
  standing_.row = row;
  standing_.hasRow = true;
  toldRow_ = true;
  // What was found of an earlier row is none of this one's.
  forgetStoreRowsFoundOf(*this);
}

namespace Runs {

bool storeRowFoundAt(const RunningCall& walk, const Row& told, Row& stored) {
  if (!underWay(&walk)) return false;
  for (const StoreRowFound& found : storeRowsFound()) {
    if (found.walk == &walk && found.store != nullptr && sameRow(found.told, told) && isOfStanding(found, walk)) {
      stored = found.row;
      return true;
    }
  }
  return false;
}

void forgetStoreRowsFoundOf(const RunningCall& walk) noexcept {
  // Mostly none was found: the walk's handlers called nothing judged.
  if (storeRowsFound().empty()) return;
  std::erase_if(storeRowsFound(), [&walk](const StoreRowFound& found) { return found.walk == &walk; });
}

namespace {

// What the runs under way tell, brought up to now before a call inside is
// judged: the walks their views' signals moved on, the openings of all
// their views' own runs make, and the records of the store's rows found
// that are of rows no longer stood on.
void catchUpWithRuns() {
  catchUpWithExpansions();
  askOwnOpenings();
  askOrderedOpening();
  std::erase_if(storeRowsFound(),
                [](const StoreRowFound& found) { return !underWay(found.walk) || !isOfStanding(found, *found.walk); });
}

// The row at the path `run` kept (RunningCall::standOnPath), found now in
// the store it kept it of: every change of the store's rows the library
// makes inside the run finds it first, so that the store holds it there
// still. A view that shows another model now (given through C) holds no
// row of the store's: the run stands on none. A store's row at a path is
// read, never built: level by level, by the store's own steps.
void findRowAtPath(const RunningCall& run) {
  auto* store = reinterpret_cast<GtkTreeModel*>(run.standing().model);
  if (shownModel(run.receiver()) != store) return run.foundAtPath(nullptr);
  GtkTreeIter row, parent;
  const int* indices = run.keptIndices();
  for (int level = 0; level < run.keptDepthOf(); ++level, parent = row) {
    if (!gtk_tree_model_iter_nth_child(store, &row, level == 0 ? nullptr : &parent, indices[level])) {
      return run.foundAtPath(nullptr);
    }
  }
  const Row found = rowOf(row);
  run.foundAtPath(&found);
}

// The store's row `running` stands on, found now if it stands on a row
// told of a model above a store, or kept a path of it, and GTK reads it
// again. An own run whose emission has ended is judged no more (its view
// may be gone).
void findToldRowOf(const RunningCall& running) {
  if (running.standsOnPath()) return findRowAtPath(running);
  if (!needsRow(running) || !needsFinding(running) || (isOwnRun(running) && !stillEmitting(running))) return;
  storeRowFoundOf(running);
}

}  // namespace

void findToldRows(const ::GObject* store) {
  if (noneUnderWay(rowsFoundBeforeChanges)) return;
  // The records of the runs on other models, which the change concerns in
  // nothing, are left as they are until a change of their models is made.
  const RunKinds on = kindsOn(store, nullptr);
  if (!on.meets(rowsFoundBeforeChanges)) return;
  if (on.meets(caughtUpRuns)) catchUpWithRuns();
  RunsOn runs(store, nullptr);
  for (const RunningCall* running = runs.next(); running != nullptr; running = runs.next()) {
    if (!running->kindsUnderWay().meets(rowsFoundBeforeChanges)) break;
    findToldRowOf(*running);
  }
}

void noteRemovalInsideInsertions(GtkTreeModel* store, const GtkTreeIter* removed) {
  if (removed == nullptr) return;
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    if (!running->kindsUnderWay().meets(storeInsertions)) break;
    if (running->receiver() != G_OBJECT(store) || !isStoreInsertion(*running)) continue;
    // Unfilled (no row yet) until GTK has made the row; the iterator
    // removed itself GTK's removal marks.
    auto* added = static_cast<GtkTreeIter*>(const_cast<void*>(running->standing().place));
    if (added == removed || added->user_data == nullptr) continue;
    if (freesStoreRow(store, rowOf(*removed), rowOf(*added))) added->stamp = 0;
  }
}

namespace {

// Whether a call refused inside `runs` has nothing to judge: none of them is
// under way, nor any run whose records the judgement brings up to now
// (caughtUpRuns), which the call may change. A call refused only inside
// the runs of functions given to GTK, none of them under way, has nothing
// to judge either: such a run goes on the stack as GTK calls the function,
// never later as a view's own run may, and the call's other guards, which
// judge it among the other runs, keep their records. Both are told by the
// kinds under way from the stack's top, whatever runs of other kinds and
// on other models lie beneath.
// Each first child's insertion under way whose parent `touch`, a removal
// taken, frees (asked before the removal is made).
void noteParentsFreed(const Touch& touch) {
  static constexpr RunKinds firstChildInsertions{"gtk_tree_store_append", "gtk_tree_store_prepend"};
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    if (!running->kindsUnderWay().meets(firstChildInsertions)) break;
    const Standing& standing = running->standing();
    if (standing.kind != Stands::NewRow || !standing.hasRow || standing.number != 0 || touch.model != standing.model ||
        !isStore(standing.model)) {
      continue;
    }
    if (freesStoreRow(GTK_TREE_MODEL(standing.model), touch.row, standing.row)) running->noteParentFreedBy(touch.row);
  }
}

bool nothingToJudge(const RunKinds& runs) {
  return noneUnderWay(runs.givenFunctionsAlone() ? runs : runs | caughtUpRuns);
}

}  // namespace

}  // namespace Runs

namespace {

[[noreturn]] void refuseBroken(std::string_view operation, const RunningCall& running, ::GObject* object) {
  const char* where = running.receiver() == object ? " runs on the same receiver" : " runs on what it touches";
  throw Lumo::Base::Error(std::string(operation), "called while " + std::string(running.operation()) + where +
                                                      Runs::momentOf(running.standing()) +
                                                      ": GTK would read what this frees, moves or replaces; " +
                                                      Runs::wayRoundOf(running));
}

// Whether what `touch` breaks of `run` is read only if the handlers asked
// leave answer so: a collapse from "test-collapse-row" of the row asked
// about or of one above it, after which GTK's collapse of the row (of one
// row or of all, whose next row is a top-level one) goes on from an answer
// of false alone. The view's own collapses are judged at the call.
bool answerDecides(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  return touch.kind == Touch::Kind::RowsBelow && standing.kind == Stands::Walk &&
         standing.moment == Moment::BeforeCollapse && !isOwnRun(run) &&
         listed(run.kind(), {"gtk_tree_view_collapse_all", "gtk_tree_view_collapse_row"});
}

// Whether such a collapse frees GTK's node of the row asked about, which no
// expansion made after it gives back: a collapse of a row above it (of all,
// the row below the top level), where a collapse of the row itself frees
// only its level of children. A row not told is taken as one above.
bool collapsesAboveAsked(const RunningCall& run, const Touch& touch) {
  if (touch.number == 1) return run.standing().number != 1;
  ::GObject* model = nullptr;
  GtkTreeIter row;
  if (!stoodRow(run, model, row)) return true;
  return touch.model != model || touch.row.userData != row.user_data;
}

}  // namespace

void refuseInsideRunsUnderWay(std::string_view operation, ::GObject* object, RunKinds runs, const TouchOf& touchOf,
                              CallNoted noted) {
  if (object == nullptr || nothingToJudge(runs)) return;
  // Past the innermost run with none of these beneath it, nothing is
  // judged nor found.
  const RunKinds visited = runs | caughtUpRuns;
  // The records brought up to now are all of the runs of caughtUpRuns:
  // without one under way among those the call may concern, there are none
  // to keep.
  const bool anyRun = touchOf.make == touchingChild || touchOf.make == touchingWidget;
  // Nor is there anything to judge where no run of `runs`, nor one whose
  // records are brought up to now or whose row is found before a change,
  // is on what the call touches: the records of the runs on other models,
  // which the call concerns in nothing, are left as they are until a call
  // on their models is judged.
  const RunKinds on = anyRun ? topRun()->kindsUnderWay() : kindsOn(object, touchOf.first);
  if (!on.meets(visited | pathRuns)) return;
  const bool catchingUp = on.meets(caughtUpRuns);
  if (catchingUp) {
    dropEndedOwnRuns();
    catchUpWithRuns();
  }
  bool made = false, lent = false, again = false;
  Touch touch;
  const RunningCall* answering = nullptr;
  bool above = false;
  const auto workOut = [&touch, &touchOf, object] {
    touch = touchOf.make(touchOf.first, touchOf.second, touchOf.number);
    if (touch.kind == Touch::Kind::Reordering && touch.model == nullptr) touch.model = object;
  };
  // One step along the stack finds the rows of the runs (as findToldRows
  // does) and judges the call: a refused call changes nothing, and the rows
  // of the runs past the one refusing it need not be found.
  // The walks that read nothing more by their standing alone are not
  // visited: the expansions nested inside one another's handlers cost a
  // judged call nothing each.
  // Whether to go on past `running`.
  const auto judge = [&](const RunningCall& running) {
    if (!running.kindsUnderWay().meets(visited)) return false;
    if (!needsRow(running)) return true;
    findToldRowOf(running);
    if (!listed(running.kind(), runs)) return true;
    if (isOwnRun(running) && !stillEmitting(running)) return true;
    // What the call touches is worked out only inside a run it may break.
    if (!made && touchOf.make != nullptr) workOut();
    made = true;
    if (!concerns(running, object, touch)) return true;
    // A walk that lent the program its own iterator refuses nothing here:
    // it learns of the call below, once no other run has refused it.
    if (running.standing().kind == Stands::Lent) {
      lent = true;
      return true;
    }
    if (!breaks(running, touch)) return true;
    // Inside runs the program has left by an exit under way, the call is
    // judged by the runs made since alone.
    if (dropRunsLeftByExit()) {
      again = true;
      return false;
    }
    // A collapse asking leave reads on only from the handlers' answer of
    // false: judged at the answer, once no run further out refuses it.
    if (answerDecides(running, touch)) {
      if (answering == nullptr) {
        answering = &running;
        above = collapsesAboveAsked(running, touch);
      }
      return true;
    }
    refuseBroken(operation, running, object);
  };
  // A widget destroyed or taken out concerns every run, wherever it lies;
  // any other call, the runs on its receiver and on the model its row is
  // of (the first argument of what it touches), as concerns asks.
  if (anyRun) {
    for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
      if (!judge(*running)) break;
    }
  } else {
    RunsOn concerned(object, touchOf.first);
    for (const RunningCall* running = concerned.next(); running != nullptr; running = concerned.next()) {
      if (!judge(*running)) break;
    }
    // The walks further out that lend GTK's own iterator refuse nothing,
    // and learn only of a removal (tellLentWalk): visited where the call
    // is one, or not worked out yet. A run beneath one of them whose kinds
    // stopped the visits above stops them here too, as the kinds of the
    // runs further out are among those of the runs inside.
    if (!again && (!made || touch.kind == Touch::Kind::Row)) {
      for (const RunningCall* running = concerned.nextLent(); running != nullptr; running = concerned.nextLent()) {
        if (!judge(*running) || (made && touch.kind != Touch::Kind::Row)) break;
      }
    }
  }
  if (again) return refuseInsideRunsUnderWay(operation, object, runs, touchOf, noted);
  if (answering != nullptr && !deferCollapseToAnswer(answering->receiver(), above)) {
    refuseBroken(operation, *answering, object);
  }
  if (catchingUp && noted == CallNoted::Here) {
    // Judged among none of this refusal's runs, the call is worked out all
    // the same where an opening holds a count of its rows: a count
    // forgotten for a call not worked out made the write of each row an
    // opening tells walk all the rows it opened.
    bool worked = made;
    if (!made && touchOf.make != nullptr && openingsHoldCounts()) {
      workOut();
      worked = true;
    }
    noteJudgedCall(worked ? &touch : nullptr);
  }
  // A removal taken that frees a first child's parent leaves its insertion's
  // run standing on the freed parent's path.
  if (made && touch.kind == Touch::Kind::Row) noteParentsFreed(touch);
  // Only a removal is told to a walk lending its iterator.
  if (!lent || touch.kind != Touch::Kind::Row) return;
  for (const RunningCall* running = innermostReader(); running != nullptr; running = running->outerReader()) {
    if (!running->kindsUnderWay().meets(runs)) break;
    if (running->standing().kind == Stands::Lent && listed(running->kind(), runs) &&
        concerns(*running, object, touch)) {
      tellLentWalk(*running, touch, operation);
    }
  }
}

}  // namespace Lumo::Gtk::Guards

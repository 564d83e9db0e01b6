// A tree view's signals that tell where its walk is: the program's walks
// follow their rows by them, and GTK's own runs are put on the stack.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/FirstUse.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "FilterHides.hpp"
#include "AskedRows.hpp"
#include "CursorMoves.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

using namespace Runs;

namespace {

// A tree view's signals that tell the row it expands or collapses, and the
// moment of its walk each stands for.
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

std::vector<TopLevelRecord>& topLevelRecords() { return perThread<std::vector<TopLevelRecord>>(); }

bool stepsTopLevel(const RunningCall& walk) {
  return listed(walk.kind(), {"gtk_tree_view_collapse_all", "gtk_tree_view_expand_all"});
}

Row topLevelRowHeld(const RunningCall& walk, GtkTreeModel* model, GtkTreePath* path, const GtkTreeIter& told) {
  if (path == nullptr || gtk_tree_path_get_depth(path) != 1 || !stepsTopLevel(walk) || !isStore(G_OBJECT(model))) {
    return rowOf(told);
  }
  const int index = gtk_tree_path_get_indices(path)[0];
  std::erase_if(topLevelRecords(), [](const TopLevelRecord& record) { return !underWay(record.run); });
  const auto record = std::find_if(topLevelRecords().begin(), topLevelRecords().end(),
                                   [&walk](const TopLevelRecord& r) { return r.run == &walk; });
  // A walk told nothing yet is at the row told first: a record of the same
  // address is of an earlier walk.
  if (record == topLevelRecords().end() || !walk.standing().hasRow) {
    if (record != topLevelRecords().end()) topLevelRecords().erase(record);
    topLevelRecords().push_back({&walk, index, rowOf(told)});
    return rowOf(told);
  }
  GtkTreeIter first, held = iterOf(record->row);
  bool found = gtk_tree_model_get_iter_first(model, &first) && held.stamp == first.stamp;
  for (int step = record->index; found && step < index; ++step) found = gtk_tree_model_iter_next(model, &held);
  *record = {&walk, index, found ? rowOf(held) : rowOf(told)};
  return record->row;
}

// An expansion opening all below a row (the program's treeViewExpandRow,
// or the view's own for the user's order): once it has told that row
// expanded, GTK tells each row below it that it opened, in the order of its
// own tree of rows rather than the model's, and returns. Having told the
// last, it reads that row and those between it and the row it opened, but
// nothing of that row or above it: a removed row loses the view's rows of
// its children without freeing them. Each opening under way on this thread
// is recorded, as GTK nests them (a handler of one may open all below
// another row): the row it opens all below and the rows below told since,
// each by the opening that told it; the program's is let go as its call
// returns, the view's own once another order of the user's begins.
// Whether the row told is the last is asked of the view's rows below
// `top`'s path, which hold only until the program hides or removes that
// row or one before it: once seen at the last, the walk stays there until
// the view tells another row expanded (the only way for rows below `top`
// to be told after it).
// The view's rows below `top` are counted once, and again only after
// something may have changed them since: a call of the library judged
// inside a run (but for a write of cells of the store the view shows,
// directly or through filters, unsorted, which moves no row, or sorted, of
// the row told last, which moves no row above it), or a row a view asks
// leave to expand or
// collapse (an expansion or a collapse the program made through C, which
// asks as one through the library does; any view's, counted on the thread
// as each handler's note costs a step). Counting them costs as
// many steps as the view shows rows: counted at each call judged, an
// opening's calls would cost the square of its rows. A change of the rows
// made through C between two calls judged, but for an expansion or a
// collapse, is none the count sees.
struct OpeningBelow {
  ::GObject* view = nullptr;
  const RunningCall* opener = nullptr;  // the program's walk opening all, or nullptr: the view's own
  std::string top;
  int depth = 0;  // of `top`
  int told = 0;
  const RunningCall* walk = nullptr;  // the walk at the row told last, standing on `row`
  Row row{};
  bool seenLast = false;
  int expanded = -1;  // the rows below `top` the view shows expanded, as counted last (-1: to count)
  // The leave asked of views as it was counted: a view asking leave since
  // (for any row of any view) may have changed them.
  unsigned long countedAt = 0;
  // No call of the library was judged since the walk told `row`: the row
  // is as GTK handed it over, and so are the rows above it.
  bool untouched = false;
  // The models the view shows, from its own, as they were counted: a model
  // given the view, a sort order set, or a filter's rule are judged calls
  // that leave the count to do again. `unsortedChain`: a write of the
  // store's cells moves none of their rows (no sortable of the chain sorts,
  // and each filter decides as GTK's own class does, which never moves a
  // row: filtersLeaveCount).
  std::vector<GtkTreeModel*> chain{};
  bool unsortedChain = false;
};
// From the outermost.
std::vector<OpeningBelow>& openings() { return perThread<std::vector<OpeningBelow>>(); }

// The innermost opening `opener` makes on `view`, or nullptr.
OpeningBelow* openingBy(::GObject* view, const RunningCall* opener) {
  for (auto opening = openings().rbegin(); opening != openings().rend(); ++opening) {
    if (opening->view == view && opening->opener == opener) return &*opening;
  }
  return nullptr;
}

// The opening whose walk is `run`, at the row it told last, or nullptr.
OpeningBelow* openingAt(const RunningCall& run) {
  for (auto opening = openings().rbegin(); opening != openings().rend(); ++opening) {
    if (opening->walk == &run && opening->view == run.receiver()) return &*opening;
  }
  return nullptr;
}

// The store's row `opening` opens all below, found from the row its walk
// `run` stands on, GTK's own of the store the view shows, untouched since:
// the rows above it, each its parent. A row of another model is not asked.
bool topRowOf(const RunningCall& run, const OpeningBelow& opening, GtkTreeIter& topRow) {
  const Standing& standing = run.standing();
  GtkTreeModel* model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(run.receiver()));
  if (model == nullptr || !standing.hasRow || standing.model != reinterpret_cast<::GObject*>(model) ||
      !GTK_IS_TREE_STORE(model)) {
    return false;
  }
  GtkTreeIter at = iterOf(standing.row), up;
  for (int steps = standing.number - opening.depth; steps > 0; --steps, at = up) {
    if (!gtk_tree_model_iter_parent(model, &up, &at)) return false;
  }
  topRow = at;
  return standing.number > opening.depth;
}

// The rows below the row at `path`, `row` of the store `store`, that the
// view shows expanded, the row itself shown expanded: only the rows below
// those are walked, each asked of the view. `path` comes back as it was.
int expandedBelowRow(GtkTreeView* view, GtkTreeModel* store, const GtkTreeIter& row, GtkTreePath* path) {
  GtkTreeIter child;
  GtkTreeIter parent = row;
  if (!gtk_tree_model_iter_children(store, &child, &parent)) return 0;
  int rows = 0;
  gtk_tree_path_down(path);
  do {
    if (gtk_tree_model_iter_has_child(store, &child) && gtk_tree_view_row_expanded(view, path)) {
      rows += 1 + expandedBelowRow(view, store, child, path);
    }
    gtk_tree_path_next(path);
  } while (gtk_tree_model_iter_next(store, &child));
  gtk_tree_path_up(path);
  return rows;
}

// The number of rows below `top` the view shows expanded. Over a store, as
// many steps as the view shows rows below `top`, whatever else it shows
// expanded: a store's walk builds nothing, and a row below one the view
// shows collapsed is shown collapsed. Over a filter or a sort model, whose
// walk would build their levels, the view's own tree of rows is walked,
// without the model, all of it.
// `topRow`, if given, is the store's row at `top`, found without its path
// (a store finds a row by its path stepping along each level from its
// first row).
int expandedBelow(GtkTreeView* view, GtkTreePath* top, const GtkTreeIter* topRow = nullptr) {
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  GtkTreeIter row;
  if (topRow != nullptr) row = *topRow;
  if (model != nullptr && isStore(G_OBJECT(model)) && (topRow != nullptr || gtk_tree_model_get_iter(model, &row, top))) {
    if (!gtk_tree_view_row_expanded(view, top)) return 0;
    GtkTreePath* path = gtk_tree_path_copy(top);
    const int rows = expandedBelowRow(view, model, row, path);
    gtk_tree_path_free(path);
    return rows;
  }
  struct Count {
    GtkTreePath* top;
    int rows;
  } count{top, 0};
  gtk_tree_view_map_expanded_rows(
      view,
      [](GtkTreeView*, GtkTreePath* path, gpointer data) {
        auto* counted = static_cast<Count*>(data);
        if (gtk_tree_path_is_descendant(path, counted->top)) ++counted->rows;
      },
      &count);
  return count.rows;
}

// A tree view opening all below a row builds each level of rows below it
// as it goes: it puts in the level's rows one after the other, and asks
// leave to expand each that has children ("test-expand-row") before it goes
// on to the next, building the rows below that one first. A row the store
// inserts into that level (a "row-inserted" the view hears) goes into the
// view's rows at its place among them; past those it has built, GTK's tree
// of rows aborts on its assertion. But the view puts it in only where the
// level's parent shows itself a parent: the row the view expanded for
// itself (the row opened, a top-level row expanding all, or a row below one
// expanded already), or a row it builds once a row was inserted under it
// (it tells the parent it has children then, and builds the new row when
// its walk along the level reaches it). Each level whose rows are being
// built belongs to a row asked leave to expand in this opening: those are
// recorded from the signal, the rows handed over as they are, up the rows
// the walk is at now. Each walk keeps its own record (a handler's
// expansion nested in it builds levels of its own, and returns before the
// walk goes on): the program's is let go as its call returns, the view's
// own once another begins.
// The view's own levels are kept with the rows it asked leave for
// (AskedExpansions.cpp): the program's walks' here.
struct BuildingLevels {
  ::GObject* view = nullptr;
  const RunningCall* walk = nullptr;  // the program's
  std::vector<AskedLeave> asked;      // by depth, the last row asked at each
};
std::vector<BuildingLevels>& buildings() { return perThread<std::vector<BuildingLevels>>(); }

BuildingLevels* buildingBy(::GObject* view, const RunningCall* walk) {
  for (BuildingLevels& building : buildings()) {
    if (building.view == view && building.walk == walk) return &building;
  }
  return nullptr;
}

AskedLeave* askedAt(std::vector<AskedLeave>& levels, int depth, const void* row) {
  for (AskedLeave& asked : levels) {
    if (asked.depth == depth && asked.row == row) return &asked;
  }
  return nullptr;
}

// The signals' ids, looked up once: asked only once a view exists (its
// class, and its signals, are set up then).
const std::array<guint, std::size(treeViewSignals)>& signalIds() {
  static const std::array<guint, std::size(treeViewSignals)> ids = [] {
    std::array<guint, std::size(treeViewSignals)> looked{};
    for (std::size_t i = 0; i < looked.size(); ++i) {
      looked[i] = g_signal_lookup(treeViewSignals[i].name, GTK_TYPE_TREE_VIEW);
    }
    return looked;
  }();
  return ids;
}

// The signal of the four `emission` is of, or nullptr.
const TreeViewSignal* expansionSignalOf(const GSignalInvocationHint* emission) {
  const auto& ids = signalIds();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == emission->signal_id) return &treeViewSignals[i];
  }
  return nullptr;
}

// What a walk the program started on a view (the library's expansion or
// collapse) knows of where it is, besides what its signals' handlers of the
// binding hear: the row it was called for, and the emission of the view it
// was noted at last. A walk that tells one row (the expansion of a row that
// opens nothing below it, the collapse of a row) tells it in each of its
// signals; one of many rows tells a row only a handler of the binding
// hears, in that handler's run.
struct WalkRecord {
  const RunningCall* walk;
  GtkTreePath* called;                        // the row it was called for, or nullptr
  bool oneRow;                                // it tells that row alone
  const GSignalInvocationHint* outer;         // the view's emission under way as it began: none of its own
  const GSignalInvocationHint* at = nullptr;  // the emission noted last
  guint signal = 0;
  bool heard = false;                         // noted by a handler of the binding, with the row GTK told
  const void* heardCell = nullptr;            // that handler's cell, where it ran among the handlers run first
  gulong heardHandler = 0;                    // and its id, where known (a builder's handler's)
  // The place in the records of the nearest walk it is nested in that is
  // on another view (-1: none): the walks between, on the same view, are
  // passed at once where only the innermost on a view is asked.
  std::ptrdiff_t outerElsewhere = -1;
  int mainDepth = 0;  // of the main loops' dispatches, as it began
};
std::vector<WalkRecord>& walkRecords() { return perThread<std::vector<WalkRecord>>(); }

WalkRecord* recordOfWalk(const RunningCall* walk) {
  for (auto record = walkRecords().rbegin(); record != walkRecords().rend(); ++record) {
    if (record->walk == walk) return &*record;
  }
  return nullptr;
}

// The innermost walk on `receiver` the program started, under way on this
// thread, whose signals the view emits now: a main loop turned inside it
// (the program's handler handling the events pending, a dialog's run, an
// idle's) runs the user's expansions and those of the program's sources,
// each a run of its own inside the walk's, at a deeper level of the loops'
// dispatches than the walk's own signals; GTK's walk turns no loop itself.
// GTK emits the signals for the walks that expand or collapse rows alone,
// each recorded as it calls GTK (RecordedWalk): a walk of the view with no
// record (of its expanded rows) emits none, and what it hears comes from a
// run nested in it, which moves it onto no row.
RunningCall* walkOn(::GObject* receiver) {
  for (RunningCall* running = topRun(); running != nullptr; running = const_cast<RunningCall*>(running->outer())) {
    if (running->receiver() == receiver && running->standing().kind == Stands::Walk && !isOwnRun(*running)) {
      const WalkRecord* record = recordOfWalk(running);
      return record != nullptr && record->mainDepth == g_main_depth() ? running : nullptr;
    }
  }
  return nullptr;
}

// A walk of the library's on `view`, recorded while GTK runs it: made as
// the walk (the innermost run) calls GTK, gone as GTK returns.
class RecordedWalk {
 public:
  RecordedWalk(GtkTreeView* view, GtkTreePath* called, bool oneRow) {
    const RunningCall* walk = topRun();
    if (walk == nullptr || walk->receiver() != G_OBJECT(view)) return;
    std::vector<WalkRecord>& records = walkRecords();
    std::ptrdiff_t elsewhere = -1;
    if (!records.empty()) {
      const WalkRecord& nested = records.back();
      elsewhere = nested.walk->receiver() == G_OBJECT(view) ? nested.outerElsewhere
                                                           : static_cast<std::ptrdiff_t>(records.size()) - 1;
    }
    WalkRecord& record = records.emplace_back(WalkRecord{walk, called, oneRow, g_signal_get_invocation_hint(view)});
    record.outerElsewhere = elsewhere;
    record.mainDepth = g_main_depth();
    recorded_ = true;
  }
  // The walk's openings and levels end with it: the walk it is nested in
  // goes on with its own.
  ~RecordedWalk() {
    if (!recorded_) return;
    const RunningCall* walk = walkRecords().back().walk;
    walkRecords().pop_back();
    std::erase_if(openings(), [walk](const OpeningBelow& o) { return o.opener == walk; });
    std::erase_if(buildings(), [walk](const BuildingLevels& b) { return b.walk == walk; });
  }
  RecordedWalk(const RecordedWalk&) = delete;
  RecordedWalk& operator=(const RecordedWalk&) = delete;

 private:
  bool recorded_ = false;
};

// Their first argument is the row: the walk that emits them is at that row,
// at the moment the signal tells. What it records is what GTK hands over
// (or, for a walk of one row, the row GTK found by the path it was called
// for), and what a later judgement reads. What was done with an own run
// of the view.
// `again`: the emission was noted so before (another handler of the
// binding in it heard the same): what it tells is counted once.
// Made in place in each handler's note of what it heard, which every run
// of a handler of the binding makes.
[[gnu::always_inline]] inline OwnRunStart noteExpansionSignal(RunningCall* walk, ::GObject* view,
                                                              const GtkTreeIter& row, GtkTreePath* path, Moment at,
                                                              const GSignalInvocationHint* emission,
                                                              bool again = false) {
  // A collapse told reads nothing more of its row, and no call from its
  // handlers is refused, but inside the library's own collapses, which go
  // on to the next row or stand on the one told.
  if (at == Moment::Collapsed && walk == nullptr) return OwnRunStart::None;
  const int depth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  if (!again) noteLeaveAsked(walk, view, row, path, depth, at);
  if (walk == nullptr) {
    if (emission == nullptr) return OwnRunStart::None;
    return startOwnRun(view, emission, at, row, path, depth, again);
  }
  if (again) return OwnRunStart::None;
  if (emission != nullptr) forgetOwnRunsAt(emission);
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
  noteExpansion(view, model, at, row, depth, false);
  walk->standOn(G_OBJECT(model), topLevelRowHeld(*walk, model, path, row));
  walk->standAt(at, depth);
  if (at == Moment::Expanded) noteOpened(*walk, view, path, openedByProgram(*walk));
  return OwnRunStart::None;
}

// Whether the handler of the binding that heard `record`'s emission of
// `view` last is the first of the signal's handlers GLib runs (connected
// first, not after, and not blocked): it runs first in each emission, so
// that the emission a call is judged in outside its run is the one it
// heard. Asked of GLib as the first not blocked is found: a builder's
// handler by its id, whose data is the program's; the binding's by its data
// (its cell).
bool heardRunsFirst(::GObject* view, const WalkRecord& record) {
  if (record.heardCell == nullptr) return false;
  const auto unblocked = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
  const gulong first = g_signal_handler_find(view, unblocked, record.signal, 0, nullptr, nullptr, nullptr);
  if (record.heardHandler != 0) return first == record.heardHandler;
  return first != 0 && first == g_signal_handler_find(view, static_cast<GSignalMatchType>(unblocked | G_SIGNAL_MATCH_DATA),
                                                      record.signal, 0, nullptr, nullptr,
                                                      const_cast<void*>(record.heardCell));
}

// The user's order to open all below the cursor row is recorded around
// the view's class function that opens all, once: the record ends as that
// function returns (OwnRuns.cpp). Asked of a class being set up, GLib
// hands it over to the thread setting it up.
void wrapOrders(GType viewType) {
  static std::once_flag wrapped;
  std::call_once(wrapped, [viewType] {
    gpointer viewClass = g_type_class_ref(viewType);
    wrapCursorRowOrders(static_cast<GtkTreeViewClass*>(viewClass));
    g_type_class_unref(viewClass);
  });
}

// GObject calls this after each interface of each class is set up;
// GtkTreeView's own are set up right after its class (a subclass's class
// is set up after it, from a copy of its parent's).
extern "C" void wrapAtTreeViewClass(gpointer, gpointer vtable) {
  const GType instanceType = static_cast<GTypeInterface*>(vtable)->g_instance_type;
  if (std::strcmp(g_type_name(instanceType), "GtkTreeView") == 0) wrapOrders(instanceType);
}

// The class function is wrapped when the program first uses the binding,
// never at load: a C program that only links the library is answered as
// without it. It is wrapped then if GtkTreeView's class is set up, or else
// as GTK sets it up, whoever makes the first view (the binding,
// GtkBuilder, GTK itself). An order under way at the first use is not on
// the stack: the calls inside it are taken, as C takes them.
void installTreeViewHooks() {
  // GLib's interface checks, and then GtkTreeView's class, hold the
  // library's functions for the process's life: the library stays loaded
  // past a plugin's closing that brought it. Kept here, at the first use,
  // the library's one look-up of its own file is paid before any run of
  // GTK's, not inside the first that the judgement records.
  Lumo::Base::detail::keepModuleLoaded(reinterpret_cast<const void*>(&wrapAtTreeViewClass));
  g_type_add_interface_check(nullptr, wrapAtTreeViewClass);
  const GType viewType = g_type_from_name("GtkTreeView");
  if (viewType != 0 && g_type_class_peek(viewType) != nullptr) wrapOrders(viewType);
}

const bool treeViewHooksDeferred = (Lumo::Base::atFirstUse(installTreeViewHooks), true);

}  // namespace

void treeViewExpandAll(GtkTreeView* view) {
  const RecordedWalk recorded(view, nullptr, false);
  gtk_tree_view_expand_all(view);
}

gboolean treeViewExpandRow(GtkTreeView* view, GtkTreePath* path, gboolean openAll) {
  const RecordedWalk recorded(view, path, !openAll);
  return gtk_tree_view_expand_row(view, path, openAll);
}

void treeViewExpandToPath(GtkTreeView* view, GtkTreePath* path) {
  const RecordedWalk recorded(view, nullptr, false);
  gtk_tree_view_expand_to_path(view, path);
}

void treeViewCollapseAll(GtkTreeView* view) {
  const RecordedWalk recorded(view, nullptr, false);
  const CursorMove moving(view, nullptr);
  gtk_tree_view_collapse_all(view);
}

gboolean treeViewCollapseRow(GtkTreeView* view, GtkTreePath* path) {
  const RecordedWalk recorded(view, path, true);
  const CursorMove moving(view, path);
  return gtk_tree_view_collapse_row(view, path);
}

Standing standingOnWalk() { return expansionStanding(true); }

Standing standingOnExpansion(bool goesOn) { return expansionStanding(goesOn); }

Standing standingOnPathExpansion() {
  Standing standing = standingOnExpansion(false);
  standing.calledDepth = everyRowCalled;
  return standing;
}

Standing standingOnRowExpansion(bool openAll, GtkTreePath* path) {
  Standing standing = standingOnExpansion(openAll);
  standing.place = path;
  standing.calledDepth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  return standing;
}

namespace Runs {

constinit thread_local unsigned long leaveAsked __attribute__((tls_model("initial-exec"))) = 0;

void noteWalkAskedLeave(const RunningCall* walk, ::GObject* view, const GtkTreeIter& row, GtkTreePath* path,
                        int depth) {
  if (path == nullptr) return;
  BuildingLevels* building = buildingBy(view, walk);
  if (building == nullptr) {
    // Those of walks that have ended go.
    std::erase_if(buildings(), [](const BuildingLevels& b) { return !underWay(b.walk); });
    building = &buildings().emplace_back(BuildingLevels{view, walk, {}});
  } else if (!walk->standing().hasRow) {
    // A walk told nothing yet starts anew: a record of the same address is
    // of an earlier walk.
    building->asked.clear();
  }
  noteLevelAsked(building->asked, row, depth);
}

OwnRunStart noteHeard(::GObject* view, const GSignalInvocationHint* emission, const GtkTreeIter& row,
                      GtkTreePath* path, Moment moment, const void* cell, bool again) {
  RunningCall* walk = walkOn(view);
  const OwnRunStart ownRun = noteExpansionSignal(walk, view, row, path, moment, emission, again);
  if (WalkRecord* record = walk != nullptr ? recordOfWalk(walk) : nullptr; record != nullptr && emission != nullptr) {
    record->at = emission;
    record->signal = emission->signal_id;
    record->heard = true;
    // A handler connected after (or through another form than a cell)
    // runs after others: none is asked of later.
    const bool firstStage = (emission->run_type & G_SIGNAL_RUN_FIRST) != 0;
    record->heardCell = firstStage ? cell : nullptr;
    record->heardHandler = 0;
  }
  return ownRun;
}

void noteHeardHandler(::GObject* view, const void* cell, gulong handler) {
  // The handler's own run waits for a reader: it was heard in no walk.
  if (runningTop == reinterpret_cast<RunningCall*>(&deferredRunMark)) return;
  RunningCall* walk = walkOn(view);
  WalkRecord* record = walk != nullptr ? recordOfWalk(walk) : nullptr;
  if (record != nullptr && record->heard && cell != nullptr && record->heardCell == cell) record->heardHandler = handler;
}

void catchUpWithExpansions() {
  // From the innermost walk: those it is nested in on the same view (a
  // handler's expansion inside another's) stand where their signals left
  // them, and are passed at once.
  std::vector<WalkRecord>& records = walkRecords();
  for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(records.size()) - 1, next; at >= 0; at = next) {
    WalkRecord& record = records[static_cast<std::size_t>(at)];
    next = record.outerElsewhere;
    auto* walk = const_cast<RunningCall*>(record.walk);
    ::GObject* view = walk->receiver();
    // The view's innermost emission is of its innermost walk, if of any:
    // none of the walks this one is nested in is then.
    if (walkOn(view) != walk) continue;
    const GSignalInvocationHint* emission = g_signal_get_invocation_hint(view);
    if (emission == nullptr || emission == record.outer) continue;
    const TreeViewSignal* signal = expansionSignalOf(emission);
    if (signal == nullptr || heardNow(view, emission)) continue;
    if (record.at == emission && record.signal == emission->signal_id) {
      // Noted in this emission, or in one before it at the same place
      // (GLib's record of an emission is on the stack): the same row, for
      // a walk of one; for one of many, a row heard is no longer known.
      if (record.oneRow || !record.heard || heardRunsFirst(view, record)) continue;
      record.heard = false;
      walk->standOnNoRow();
      continue;
    }
    record.at = emission;
    record.signal = emission->signal_id;
    record.heard = false;
    // The row GTK tells is the one it found by the path it was called for,
    // as this finds it (a tree store's nodes, nothing built); a change of
    // the rows made through C inside the emission before this call is none
    // this sees.
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    GtkTreeIter row;
    if (record.oneRow && record.called != nullptr && model != nullptr && GTK_IS_TREE_STORE(model) &&
        gtk_tree_model_get_iter(model, &row, record.called)) {
      noteExpansionSignal(walk, view, row, record.called, signal->moment, emission);
    } else {
      walk->standOnNoRow();
      walk->standAt(signal->moment, 0);
    }
  }
}

void retargetOpening(const RunningCall* from, const RunningCall* to) {
  for (OpeningBelow& opening : openings()) {
    if (opening.walk == from) opening.walk = to;
  }
}

void forgetOpeningBelow(::GObject* view) {
  std::erase_if(openings(), [view](const OpeningBelow& o) { return o.opener == nullptr && o.view == view; });
  forgetOwnLevels(view);
}

void noteOpened(const RunningCall& walk, ::GObject* view, GtkTreePath* path, GtkTreePath* top) {
  if (path == nullptr) return;
  for (OpeningBelow& opening : openings()) {
    if (opening.view == view) opening.seenLast = false;
  }
  if (top == nullptr) return;
  const RunningCall* opener = isOwnRun(walk) ? nullptr : &walk;
  gchar* text = gtk_tree_path_to_string(top);
  if (gtk_tree_path_compare(path, top) == 0) {
    // An opening by the same opener before it has ended.
    std::erase_if(openings(), [view, opener](const OpeningBelow& o) {
      return (o.opener == opener && o.view == view) || (o.opener != nullptr && !underWay(o.opener));
    });
    openings().push_back({view, opener, text, gtk_tree_path_get_depth(top), 0, nullptr, {}});
  } else if (OpeningBelow* opening = openingBy(view, opener);
             opening != nullptr && gtk_tree_path_is_descendant(path, top) && opening->top == text) {
    ++opening->told;
    opening->walk = &walk;
    opening->row = walk.standing().row;
    opening->untouched = true;
  }
  g_free(text);
}

namespace {

// Whether a sortable model keeps its rows in the order they were put in: by
// no column, and by no default function.
bool unsorted(GtkTreeModel* model) {
  int column = 0;
  GtkSortType order = GTK_SORT_ASCENDING;
  if (gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model), &column, &order)) return false;
  return column == GTK_TREE_SORTABLE_UNSORTED_SORT_COLUMN_ID ||
         !gtk_tree_sortable_has_default_sort_func(GTK_TREE_SORTABLE(model));
}

// Keeps what a write of the store's cells asks of the models `opening`'s
// view shows as its rows are counted, not at each write.
void keepChainOf(OpeningBelow& opening) {
  opening.chain = GTK_IS_TREE_VIEW(opening.view) ? modelsOf(opening.view) : std::vector<GtkTreeModel*>{};
  opening.unsortedChain =
      !opening.chain.empty() && isStore(G_OBJECT(opening.chain.back())) &&
      std::all_of(opening.chain.begin(), opening.chain.end(), [](GtkTreeModel* model) {
        if (GTK_IS_TREE_MODEL_FILTER(model)) return decidesAsGtk(model);
        return GTK_IS_TREE_SORTABLE(model) && unsorted(model);
      });
}

// Whether `touch` writes the row `opening` told last, as the store holds
// it: the row itself over the store, or the store's row found as the write
// was judged.
bool writesRowToldLast(const OpeningBelow& opening, const Touch& touch) {
  if (opening.row.userData == nullptr || opening.chain.empty()) return false;
  Row stored = opening.row;
  if (opening.chain.size() > 1 && (opening.walk == nullptr || !storeRowFoundAt(*opening.walk, opening.row, stored))) {
    return false;
  }
  return touch.row.userData == stored.userData && touch.row.stamp == stored.stamp;
}

// Whether the filters of `opening`'s chain leave the view's rows below the
// row it opens all below as counted, or fewer, at `touch`, a write of a
// row's cells. A filter of GTK's own class asks its rule of the written row
// alone, and tells the view the row changed, takes it out (with the rows
// below it), or shows it anew, collapsed: it moves no row and expands none.
// A filter by a visible column the library set is asked whether the write
// sets it false (the rows are counted again). Of another (a visible
// function, a column set through C, no rule) nothing is asked: where the
// write is of the row told last, a row taken out is one GTK has told, and
// every row GTK goes on to tell was counted, so that the count kept sees
// the last row when it comes; a write of another row may take out one GTK
// has yet to tell, and the rows are counted again.
bool filtersLeaveCount(const OpeningBelow& opening, const Touch& touch) {
  bool unasked = false;
  for (GtkTreeModel* model : opening.chain) {
    if (!GTK_IS_TREE_MODEL_FILTER(model)) continue;
    if (!decidesAsGtk(model)) return false;
    if (!hidesByColumnOnly(model)) unasked = true;
    else if (cellsHide(model, *touch.cells)) return false;
  }
  return !unasked || writesRowToldLast(opening, touch);
}

}  // namespace

int openedAboveLast(const RunningCall& run) {
  const Standing& standing = run.standing();
  ::GObject* view = run.receiver();
  OpeningBelow* opening = openingAt(run);
  if (opening == nullptr || standing.kind != Stands::Walk || standing.moment != Moment::Expanded ||
      standing.row.userData != opening->row.userData || standing.row.stamp != opening->row.stamp ||
      !GTK_IS_TREE_VIEW(view)) {
    return 0;
  }
  if (opening->seenLast) return opening->depth;
  if (opening->expanded < 0 || opening->countedAt != leaveAsked) {
    opening->countedAt = leaveAsked;
    keepChainOf(*opening);
    GtkTreePath* top = gtk_tree_path_new_from_string(opening->top.c_str());
    GtkTreeIter topRow;
    const bool found = opening->untouched && topRowOf(run, *opening, topRow);
    opening->expanded = top != nullptr ? expandedBelow(GTK_TREE_VIEW(view), top, found ? &topRow : nullptr) : 0;
    if (top != nullptr) gtk_tree_path_free(top);
    else opening->expanded = -1;
  }
  opening->seenLast = opening->expanded >= 0 && opening->expanded == opening->told;
  return opening->seenLast ? opening->depth : 0;
}

namespace {

// Whether a write of `touch`'s cells leaves the rows the view of `opening`
// holds, and their expansions, as counted: the chain's store is the one
// written, and neither it nor a sort model above it sorts (which would move
// rows, and the paths below them), and its filters leave the count
// (filtersLeaveCount).
bool cellsLeaveRows(const OpeningBelow& opening, const Touch& touch) {
  const std::vector<GtkTreeModel*>& chain = opening.chain;
  if (touch.cells == nullptr || !opening.unsortedChain || G_OBJECT(chain.back()) != touch.model) return false;
  return filtersLeaveCount(opening, touch);
}

// Whether a write of `touch`'s cells leaves the number of rows `opening`
// counts below the row it opens all below as it is, where the store or a
// sort model above it sorts: the row written is the one the opening told
// last, below that row. The store or the sort model may move it among its
// siblings, which the view follows, each row keeping its expansion and the
// rows below it; the rows at the level of the row opened and above, whose
// paths tell it, stay where they are. The filters on the way leave the
// count (filtersLeaveCount). A row written elsewhere may move
// the row opened, and the path it is known by would name another. The
// store's row of the row told is the one found as the write was judged.
bool sortedCellsLeaveCount(const std::vector<GtkTreeModel*>& chain, const Touch& touch, const OpeningBelow& opening) {
  if (touch.cells == nullptr || chain.empty() || G_OBJECT(chain.back()) != touch.model ||
      !GTK_IS_TREE_STORE(touch.model) || opening.row.userData == nullptr) {
    return false;
  }
  if (chain.size() == 1) return touch.row.userData == opening.row.userData && touch.row.stamp == opening.row.stamp;
  if (!filtersLeaveCount(opening, touch)) return false;
  Row stored{};
  return opening.walk != nullptr && storeRowFoundAt(*opening.walk, opening.row, stored) &&
         touch.row.userData == stored.userData && touch.row.stamp == stored.stamp;
}

}  // namespace

bool openingsHoldCounts() {
  return std::any_of(openings().begin(), openings().end(), [](const OpeningBelow& opening) {
    return opening.expanded >= 0 && opening.countedAt == leaveAsked;
  });
}

void noteJudgedCall(const Touch* touch) {
  if (touch != nullptr && touch->kind == Touch::Kind::Nothing) return;
  for (OpeningBelow& opening : openings()) {
    opening.untouched = false;
    if (opening.expanded < 0 || opening.countedAt != leaveAsked) continue;
    if (touch != nullptr && touch->kind == Touch::Kind::Cells &&
        (cellsLeaveRows(opening, *touch) || sortedCellsLeaveCount(opening.chain, *touch, opening))) {
      continue;
    }
    opening.expanded = -1;
  }
}

bool insertsPastBuiltRows(const RunningCall& run, const Touch& touch) {
  const Standing& standing = run.standing();
  if (standing.kind != Stands::Walk || standing.moment != Moment::BeforeExpand || !standing.hasRow ||
      standing.number <= standing.calledDepth ||
      !listed(run.kind(), {"gtk_tree_view_expand_all", "gtk_tree_view_expand_row"})) {
    return false;
  }
  // Over a filter or a sort model the view's levels are not the store's:
  // it cannot be told where the row goes among them.
  const std::vector<GtkTreeModel*> chain = modelsOf(run.receiver());
  if (chain.size() != 1 || G_OBJECT(chain[0]) != touch.model || !GTK_IS_TREE_STORE(touch.model)) return false;
  BuildingLevels* building = isOwnRun(run) ? nullptr : buildingBy(run.receiver(), &run);
  std::vector<AskedLeave>* levels = isOwnRun(run)         ? ownLevelsOf(run.receiver())
                                    : building != nullptr ? &building->asked
                                                          : nullptr;
  if (levels == nullptr || levels->empty() || levels->back().row != standing.row.userData ||
      levels->back().depth != standing.number || touch.row.userData == nullptr) {
    return false;
  }
  auto* store = GTK_TREE_MODEL(touch.model);
  // Under the row asked about: its children are not built yet.
  if (touch.row.userData == standing.row.userData) {
    levels->back().parent = true;
    return false;
  }
  GtkTreeIter below = iterOf(standing.row), parent;
  for (int depth = standing.number - 1; depth > 0; --depth, below = parent) {
    if (!gtk_tree_model_iter_parent(store, &parent, &below)) return false;
    if (parent.user_data != touch.row.userData) continue;
    AskedLeave* level = askedAt(*levels, depth, parent.user_data);
    // Expanded before this opening: all its rows are built.
    if (level == nullptr) return false;
    GtkTreeIter above;
    GtkTreeIter up = parent;
    const bool shownParent = level->parent || !gtk_tree_model_iter_parent(store, &above, &up) ||
                             askedAt(*levels, depth - 1, above.user_data) == nullptr;
    if (!shownParent) {
      level->parent = true;
      return false;
    }
    GtkTreeIter sibling;
    int built = 1 + level->besides;
    for (gtk_tree_model_iter_children(store, &sibling, &parent); sibling.user_data != below.user_data; ++built) {
      if (!gtk_tree_model_iter_next(store, &sibling)) return false;
    }
    const int place = placeOfInsertion(touch);
    if (place > built) return true;
    if (place == built) ++level->besides;
    return false;
  }
  return false;
}

GtkTreePath* openedByProgram(const RunningCall& walk) {
  // Only the expansion of a row holds its row.
  if (walk.kind() != RunKind("gtk_tree_view_expand_row") || !walk.standing().goesOn) return nullptr;
  return static_cast<GtkTreePath*>(const_cast<void*>(walk.standing().place));
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

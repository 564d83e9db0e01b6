// What the units of the re-entry judgement share: the rows and models a
// run walks, the thread's stack of runs, and what each kind of run tells
// the judgement of `refuseInsideRunsUnderWay` (RunningCalls.cpp). The runs
// GTK starts itself (OwnRuns.cpp), the tree views' signals that tell where
// a walk is (TreeViewSignals.cpp), the message a status bar's push reads
// (StatusbarPushes.cpp), a tree store's clear (TreeStoreClear.cpp), the
// rows a removal leaves its run on (RowStandings.cpp), what operations
// touch (Touches.cpp) and GTK's walks that call the program's function
// (ModelWalks.cpp) each stand in a unit of their own.
#pragma once

#include <gtk/gtk.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/ThreadTables.hpp"
#include "Lumo/Gtk/Guards.hpp"

// None of it is the library's interface: its calls are bound within the
// library, and the small ones made inline, as the judgement's steps run on
// every handler of a signal it hears.
#pragma GCC visibility push(hidden)

namespace Lumo::Gtk::Guards::Runs {

static_assert(sizeof(Row) == sizeof(GtkTreeIter));

inline Row rowOf(const GtkTreeIter& iter) { return std::bit_cast<Row>(iter); }

inline GtkTreeIter iterOf(const Row& row) { return std::bit_cast<GtkTreeIter>(row); }

// This thread's T, alive as long as anything runs on the thread
// (ThreadTables.hpp).
using Lumo::Base::detail::perThread;

// Models and their rows.

// The tree view a tree selection selects rows of, or nullptr.
::GObject* selectionsView(::GObject* receiver);

// The model a view walks with its own rows: a tree view's (or its
// selection's) or an icon view's.
GtkTreeModel* shownModel(::GObject* receiver);

// The model a filter or a sort model shows the rows of, or nullptr.
GtkTreeModel* childModel(GtkTreeModel* model);

// The models a run on `receiver` walks, from the top: the receiver itself
// when it is one, or the model a view shows, and each model under it.
std::vector<GtkTreeModel*> modelsOf(::GObject* receiver);

// Whether `model` is one of those, asked without making the list: a call
// judged inside runs on other models pays no block for each.
bool walksModel(::GObject* receiver, const ::GObject* model);

// Whether one of those is a filter, asked without making the list.
bool showsFilter(::GObject* receiver);

// The store at the foot of a models' chain: a list store or a tree store of
// GTK, whose rows keep their iterators as long as they are in it.
bool isStore(::GObject* model);

// A row of `model` as the store under the chain holds it: each filter or
// sort model on the way gives the row of its child it shows. Asked only of a
// row GTK has just handed over (to a walk's function) or found by its path,
// whose levels the model has built: the conversion reads them and builds
// nothing. A store's row keeps its iterator while it is in the store, so
// what is held survives any change of the models above it.
// `sorted`, if given, is set to the row as the model under the chain's
// first filter holds it where that is a sort model (userData nullptr: none).
::GObject* storeRowOf(GtkTreeModel* model, GtkTreeIter& row, Row* sorted = nullptr);

// The same for a row GTK handed over a while ago (a tree view's signal
// told it, and the program's handler has run since): a change since may
// have left it stale, as GTK's checks of the model would find it. Each
// model's checks are asked quietly before its conversion (a filter's
// stamp, a sort model's own walk of its levels), and the first that turns
// the row away ends the conversion there: nullptr, no row.
::GObject* toldStoreRowOf(GtkTreeModel* model, GtkTreeIter& row, Row* sorted = nullptr);

// The store's first row, if it has one, with the list store's own steps
// (RowStandings.cpp).
bool firstRow(GtkTreeModel* store, GtkTreeIter* first);

// Whether `row` is one of `store`'s rows as GTK's own checks of a store's
// row find it, before anything is asked of it: a node, stamped with the
// store's stamp (read from its first row; an empty store has no row). A row
// that is not GTK turns away with its own critical, changing nothing.
bool isStoresRow(GtkTreeModel* store, const Row& row);

// Whether removing `freed` from `store` frees `stood` of it: the same row,
// or for a tree one of the `above` rows above it (-1: any).
bool freesStoreRow(GtkTreeModel* store, const Row& freed, const Row& stood, int above = -1);

// A call of the library inside a tree view's walk is about to change what
// its models hold: each walk whose told row (RunningCall::standOn) is of
// a filter or a sort model finds the store's row now, as GTK's checks
// take it still, should a later call be judged. Nothing is asked of the
// models before such a call (the program may call nothing of the
// library); a change the program made through C before it may have left
// the row stale, and it is then none the judgement can tell. So does each
// run that kept the path of its row (pathRuns), before the change moves
// the row from it; after a change made through C it finds the row at the
// path then, which the judgement cannot tell from the row GTK asked of.
// Only the runs on `store`, the model changed, are asked (RunsOn).
void findToldRows(const ::GObject* store);

// Each walk of the library on a tree view (its expansions and collapses)
// whose view is in an emission of its expansion signals that no handler of
// the binding hears now stands at that signal's moment: on the row it was
// called for, where it tells that row alone, or else on no row the
// judgement can tell (TreeViewSignals.cpp). Asked before a call inside is
// judged.
void catchUpWithExpansions();

// The thread's stack of runs.

// The innermost run of this thread that may read rows (RunningCall::
// mayRead), or nullptr: each further out follows by its outerReader().
// The runs passed are tree views' walks that read nothing more, none on a
// store.
inline const RunningCall* innermostReader() {
  const RunningCall* top = topRun();
  return top == nullptr || top->mayRead() ? top : top->outerReader();
}

// Whether `run` is still on this thread's stack.
bool underWay(const RunningCall* run);

// The innermost run on `model` under way on this thread: no tree view's
// walk is on a model, and those further in are passed at no cost.
RunningCall* innermostOnModel(const ::GObject* model);

// The runs under way a call on `object` (and on `other`, where it names
// another: a row's model, say) may concern, from the innermost: the
// innermost run, whatever it stands on, and each further out whose
// receiver, selection's view or models include either, as they were when
// it was listed, as a run inside it began (RunsByModel.cpp).
// The runs on other models are never visited: a call judged inside a
// thousand walks of other stores costs what it costs inside none. Nor are
// the tree views' walks nested in one another's handlers that read nothing
// more (RunningCall::mayRead), and the walks further out that lend GTK's
// own iterator (ModelWalks.cpp), which refuse nothing, come apart
// (nextLent): a write inside a thousand walks of its own store visits none
// of them.
// A place in the lists of RunsOn: a listed run's and the one of the
// objects it is listed under (RunsByModel.cpp), or none.
using Link = std::int32_t;
inline constexpr Link noLink = -1;

class RunsOn {
 public:
  RunsOn(const void* object, const void* other);
  // The next run, the innermost first, but for the walks lending their
  // iterator further out; or nullptr.
  const RunningCall* next();
  // Those walks lending their iterator, from the innermost; or nullptr.
  const RunningCall* nextLent();

  // The places of three lists of runs, each a chain from its innermost
  // run outwards, from the innermost, each once.
  class Places {
   public:
    Places() = default;
    Places(Link a, Link b, Link c, bool lent) : at_{a, b, c}, lent_(lent) {}
    std::ptrdiff_t next();  // -1: none left

   private:
    Link at_[3] = {noLink, noLink, noLink};
    bool lent_ = false;
  };

 private:
  const RunningCall* top_;
  // Where a run beneath the innermost is to be visited (`beneath_`), the
  // lists on either model and on every model.
  bool beneath_ = false;
  Places inTurn_;
  Places lent_;
};

// The kinds of the runs on `object` or `other` (RunsOn), the innermost
// run's among them: asked again by the next guard of the same call, it
// answers at once.
RunKinds kindsOn(const void* object, const void* other);

// The times this thread's runs were linked anew past runs left for good
// (RunsLeft.cpp): the lists of RunsOn are started anew at the next look.
extern constinit thread_local unsigned long runsRelinked __attribute__((tls_model("initial-exec")));

// A view or a combo box was given another model through the library: the
// runs are listed anew by what they stand on, as a judged call finds them.
void forgetRunsOn() noexcept;

// `run` may read rows again where its standing told it read none
// (RunningCall::relinkReaders): listed as a run no judged call visits, it
// is listed anew at the next look, with the runs inside it.
void noteReadingAgain(const RunningCall& run) noexcept;

// Whether `kind` is one of `runs`.
inline bool listed(RunKind kind, const RunKinds& runs) { return runs.has(kind); }

// A store's insertions, each standing on its new row as GTK fills the
// call's own iterator (`place`) with it.
inline constexpr RunKinds storeInsertions{"gtk_list_store_append",
                                          "gtk_list_store_prepend",
                                          "gtk_list_store_insert",
                                          "gtk_list_store_insert_with_valuesv",
                                          "gtk_list_store_insert_after",
                                          "gtk_list_store_insert_before",
                                          "gtk_tree_store_append",
                                          "gtk_tree_store_prepend",
                                          "gtk_tree_store_insert",
                                          "gtk_tree_store_insert_with_valuesv",
                                          "gtk_tree_store_insert_after",
                                          "gtk_tree_store_insert_before"};

// Whether `run` is one of a store's insertions.
inline bool isStoreInsertion(const RunningCall& run) { return storeInsertions.has(run.kind()); }

// The runs whose records the judgement brings up to now before it judges a
// call inside any run (catchUpWithRuns, findToldRows, noteJudgedCall): a
// tree view's expansions and collapses, the program's and the view's own,
// whose signals tell where they stand (the rows they were told of a
// filter or a sort model, the openings of all they count), and the user's
// order to open all. While none of them is under way, nor any run a call
// is refused inside, the call has nothing to judge.
inline constexpr RunKinds caughtUpRuns{"gtk_tree_view_collapse_all",
                                       "gtk_tree_view_collapse_row",
                                       "gtk_tree_view_expand_all",
                                       "gtk_tree_view_expand_row",
                                       "gtk_tree_view_expand_to_path",
                                       "gtk_tree_view_map_expanded_rows",
                                       "gtk_tree_view_expand_collapse_cursor_row"};

// The runs that keep the path of the row they stand on, found the first
// time a call inside needs it (RunningCall::standOnPath): a selection's
// leave asked of its select function, over a store.
inline constexpr RunKinds pathRuns{"gtk_tree_selection_set_select_function:func"};

// The runs whose rows findToldRows finds before a change of a store's rows
// the library makes: the rows told of a filter or a sort model, and the
// rows at the paths kept.
inline constexpr RunKinds rowsFoundBeforeChanges = caughtUpRuns | pathRuns;

// Whether no run of `kinds` is under way, nor a view's own run yet to be
// put in place (which the full judgement reads): at the cost of a test of
// the stack's top, however many runs it holds.
inline bool noneUnderWay(const RunKinds& kinds) {
  const RunningCall* top = runningTop;
  if (top == reinterpret_cast<const RunningCall*>(&deferredRunMark)) return false;
  return top == nullptr || !top->kindsUnderWay().meets(kinds);
}

// A store's insertion hands back the iterator GTK filled with its new row.
// A handler of its "row-inserted" may remove that row, which C takes (GTK
// reads nothing of it once told), and the iterator would then name freed
// memory that any later use reads (a crash, or a hang in GTK's walk up the
// freed node). The program's removal of `removed` from `store`, about to
// reach GTK (it has passed every judgement), marks the iterator of each
// insertion under way on the store whose new row it frees as GTK marks the
// iterator its own removal steps past the end (stamp 0): GTK's checks of a
// row turn it away before reading anything. GTK's insertion reads that
// iterator no more once it has told the row; its handlers are told GLib's
// copy of it, made as the emission starts, which the program's removal by
// the told iterator moves on instead.
void noteRemovalInsideInsertions(GtkTreeModel* store, const GtkTreeIter* removed);

// The runs the program leaves without returning into them (RunsLeft.cpp).

// The program has left every run of this thread for good (exit() or
// quick_exit() called inside them): the thread's records of its runs are
// emptied, as if none were under way. Their frames stay whole, never
// returned into, and nothing reads them again.
void forgetRunsLeft() noexcept;

// The same, found as a refusal is about to be made inside runs: where the
// program's exit() or quick_exit() is under way on this thread, called
// inside them, the runs outside it are dropped from the stack (the runs
// made since, inside the exit's handlers, stay), before the exit's own
// watch of them has run (a handler registered after it). Whether any was
// dropped: the call is then judged again by the runs that stay.
bool dropRunsLeftByExit() noexcept;

// Runs `judge`, the judgement of a call inside runs: where it refuses the
// call, and runs the program has left by an exit under way are dropped
// (dropRunsLeftByExit), the call is judged again by the runs that stay.
template <class Judge>
void judgeOutsideRunsLeft(const Judge& judge) {
  try {
    judge();
  } catch (const Lumo::Base::Error&) {
    if (!dropRunsLeftByExit()) throw;
    judge();
  }
}

// What each unit keeps of the runs left (forgetRunsLeft): the own runs'
// handlers and deferred run (OwnRuns.cpp), the selection walks' records
// (ModelWalks.cpp), the cursor settings (EditStarts.cpp), the destructions
// (FocusWhileGoing.cpp), the walks of containers' children
// (ContainerWalks.cpp).
void forgetOwnRunsLeft() noexcept;
void forgetSelectionWalksLeft() noexcept;
void forgetCursorSettingsLeft() noexcept;
void forgetDestructionsLeft() noexcept;
void forgetContainerWalksLeft() noexcept;

// Whether the library's widgetDestroy of `widget` is under way on this
// thread (FocusWhileGoing.cpp).
bool destroyedThroughLibrary(const GtkWidget* widget);

// The runs of a notebook's handlers (PageTellings.cpp).

// What the program can do instead of a change refused inside `run`, the
// run of a handler of a notebook's "switch-page" or "page-added": from a
// main loop the handler turns, the handler has not returned.
std::string pageSignalWayRound(const RunningCall& run);

// The runs GTK starts itself (OwnRuns.cpp).

// Whether `run` is one GTK started itself, which no call of the program
// marks.
bool isOwnRun(const RunningCall& run);

// Whether the view is still in the emission an own run was put there for.
bool stillEmitting(const RunningCall& run);

// Drops from the top of the stack the own runs whose emission has ended.
void dropEndedOwnRuns();

// Asks of each own run still emitting that has told a row expanded, and is
// not known to go on from it, whether the view shows a row below it
// expanded: then it opens all, and goes on. Asked before a call inside is
// judged.
void askOwnOpenings();

// Inside the user's order to open all below the cursor row, the view
// asking leave to expand a row below it, heard by no handler of the
// binding (a handler connected in C asks it for a call of the library):
// the view's own run is put on the stack standing on no row it can tell,
// so that a call that frees every row GTK goes on to build is judged by
// the signal alone. Asked before a call inside is judged.
void askOrderedOpening();

// An emission of the program's run at the place a run of GTK's was: that
// one has ended.
void forgetOwnRunsAt(const GSignalInvocationHint* emission);

// What a tree view's signal tells of the expansions under way in the view
// (AskedExpansions.cpp).
struct ExpansionTold {
  // "test-expand-row": the row lies below one the view has asked leave to
  // expand and not told expanded, as opening all asks while it builds that
  // row's levels.
  bool belowAsked = false;
  // "row-expanded": the row is the one the view asked leave for last.
  bool askedLast = false;
  // "row-expanded": the view's asking leave for the row was heard (by a
  // handler of the binding), so that `askedLast` tells.
  bool askedHeard = false;
};

// A row a tree view asked leave to expand as it opens all below a row,
// whose level it builds (TreeViewSignals.cpp).
struct AskedLeave {
  int depth;
  const void* row;  // GTK's iterator's own: compared, never read
  bool parent;      // shown a parent by an insertion under it
  int besides;      // rows the view holds past the row it builds the level from, inserted there
};

// Notes in `levels`, by depth, each deeper than the one before, `row` at
// `depth` asked leave for: the last row asked at each depth.
// Its way past one row asked before at this depth or deeper (AskedExpansions.cpp).
void noteLevelAskedBelow(std::vector<AskedLeave>& levels, const GtkTreeIter& row, int depth);
[[gnu::always_inline]] inline void noteLevelAsked(std::vector<AskedLeave>& levels, const GtkTreeIter& row,
                                                  int depth) {
  // Mostly one row was asked before, at this depth or deeper: written over
  // in place.
  if (levels.size() != 1 || levels[0].depth < depth) [[unlikely]] {
    noteLevelAskedBelow(levels, row, depth);
    return;
  }
  AskedLeave& asked = levels[0];
  asked.depth = depth;
  asked.row = row.user_data;
  asked.parent = false;
  asked.besides = 0;
}

// The levels the view builds in its own run, as the rows it asked leave
// for tell (noteExpansion), or nullptr: none recorded.
std::vector<AskedLeave>* ownLevelsOf(::GObject* view);

// Forgets the levels of the view's own run.
void forgetOwnLevels(::GObject* view);

// A tree view's expansion or collapse of rows as it stands before its
// signals tell a row (standingOnExpansion), made in place where it is
// taken at each of a view's own signals.
inline Standing expansionStanding(bool goesOn) {
  Standing standing = standingOn(Stands::Walk);
  standing.moment = Moment::Walking;
  standing.goesOn = goesOn;
  standing.number = 0;
  standing.calledDepth = 0;
  standing.shown = nullptr;
  standing.place = nullptr;
  return standing;
}

// What a handler's signal did with an own run of its view: nothing, put
// one on the stack, or left one for the first reader of the stack to put
// there (topRun).
enum class OwnRunStart : std::uint8_t { None, Started, Deferred };

// Puts an own run of `view` on the stack for the signal of `emission`,
// standing where the program's treeViewExpandRow or treeViewCollapseRow
// would at `moment`, at `path` of `depth`: outside the user's order to
// open all, once a call reads the stack.
// `again`: another handler of the binding noted the same emission before,
// and the run it started has ended with it.
OwnRunStart startOwnRun(::GObject* view, const GSignalInvocationHint* emission, Moment moment,
                        const GtkTreeIter& row, GtkTreePath* path, int depth, bool again);

// The store's row found of `told`, the row `walk` stands on, as a call
// inside was judged (none is found here): whether one was.
bool storeRowFoundAt(const RunningCall& walk, const Row& told, Row& stored);

// Forgets what was found of the store's rows `walk` stood on: it stands on
// another row, or on its own again for another handler (RunningCalls.cpp).
void forgetStoreRowsFoundOf(const RunningCall& walk) noexcept;

// The times any tree view asked leave to expand or collapse a row, on this
// thread (noteLeaveAsked): what was counted of a view's rows before it
// moved may have changed since.
extern constinit thread_local unsigned long leaveAsked __attribute__((tls_model("initial-exec")));

// Notes the row at `path` (of `depth`) a tree view asks leave to expand in
// the program's `walk`: the level it builds below it (TreeViewSignals.cpp;
// the view's own run keeps its levels with the rows it asked for).
void noteWalkAskedLeave(const RunningCall* walk, ::GObject* view, const GtkTreeIter& row, GtkTreePath* path,
                        int depth);

// Notes a tree view's signal of `moment` for `row` at `path` (of `depth`)
// inside `walk` (nullptr: the view's own run), where it asks leave to
// expand or collapse the row: the levels it builds below it, and that what
// openings under way counted of their rows may have changed.
[[gnu::always_inline]] inline void noteLeaveAsked(const RunningCall* walk, ::GObject* view, const GtkTreeIter& row,
                                                  GtkTreePath* path, int depth, Moment moment) {
  if (moment == Moment::BeforeExpand && walk != nullptr) noteWalkAskedLeave(walk, view, row, path, depth);
  if (moment == Moment::BeforeExpand || moment == Moment::BeforeCollapse) ++leaveAsked;
}

// What a handler of the binding hearing `emission` of `view` telling `row`
// tells, where it puts back no own run of the view's: the walk on the view
// is told where it is, or the view's own run is started: what was done
// with it (TreeViewSignals.cpp).
OwnRunStart noteHeard(::GObject* view, const GSignalInvocationHint* emission, const GtkTreeIter& row, GtkTreePath* path,
               Moment moment, const void* cell, bool again);
// The handler heard from `cell` last on `view` (noteHeard) is the one of id
// `handler`, by which GLib finds it (a builder's, whose data is the
// program's).
void noteHeardHandler(::GObject* view, const void* cell, gulong handler);

// Runs the class function of a tree view's "expand-collapse-cursor-row",
// the user's order to open all below the cursor row, inside the library's
// record of the order: in `viewClass` (GtkTreeView's) and the classes set
// up below it that run GTK's own, once.
void wrapCursorRowOrders(GtkTreeViewClass* viewClass);

// A tree view's opening of all rows below one (TreeViewSignals.cpp).

// `walk` has told the row at `path` of `view` expanded, opening all below
// the row at `top` (none: it opens no such row): counted where the row lies
// below `top`, after the walk stands on it.
void noteOpened(const RunningCall& walk, ::GObject* view, GtkTreePath* path, GtkTreePath* top);

// The run an opening of all was counted for, `from`, is now `to`: a run
// of the view's own started again in the same emission.
void retargetOpening(const RunningCall* from, const RunningCall* to);

// The user's new order to open all below a row of `view` begins: what the
// view's own earlier opening told is no count of it.
void forgetOpeningBelow(::GObject* view);

// The depth of the row `run` opens all below, where the row it stands on
// is the last the view has told expanded below that one (all those the
// view shows expanded there); 0 otherwise.
int openedAboveLast(const RunningCall& run);

// A call of the library judged inside a run, about to reach GTK, touching
// `touch` (nullptr: not worked out): a change of the rows an opening of all
// counts, unless it leaves them as they are.
void noteJudgedCall(const Touch* touch);

// Whether an opening of all under way on this thread holds a count of its
// rows that a judged call may leave as it is (noteJudgedCall).
bool openingsHoldCounts();

// The place among its siblings where `touch`, a tree store's insertion,
// puts the new row (Touches.cpp).
int placeOfInsertion(const Touch& touch);

// Whether `touch`, a tree store's insertion, puts a row where the tree view
// of `run`, opening all and asking leave to expand a row, is building a
// level of rows and has not built it that far: GTK aborts on its assertion.
// A row put among those built is noted as the view holds it.
bool insertsPastBuiltRows(const RunningCall& run, const Touch& touch);

// The row the program's walk opens all below (its treeViewExpandRow's), or
// nullptr.
GtkTreePath* openedByProgram(const RunningCall& walk);

// What a change does to the order of an icon view's items (ShownOrder.cpp).

// Whether `touch`, a Reordering of a model of `chain` (the models an icon
// view shows, from the top: its model, then each one under it), has the
// view told of a reordering of its top level.
bool reordersShownItems(const std::vector<GtkTreeModel*>& chain, const Touch& touch);

// Whether `touch`, a write of the cells of a row of the store at the foot of
// `chain`, moves the row where a sorted model of the chain sorts it, and
// the view is told of a reordering of its top level.
bool writeReordersShownItems(const std::vector<GtkTreeModel*>& chain, const Touch& touch);

// What each kind of run tells the judgement.

// Whether `run` is a call of a function the program gave GTK to call from
// inside its own work (GivenFunctions.cpp).
bool isGivenFunctionRun(const RunningCall& run);

// Whether another model given to the view of `run`, a function's run GTK
// entered from the library's setting of that view's cursor, leaves GTK
// reading nothing the change frees: the separators' and the selection's
// (EditStarts.cpp).
bool takesModelInsideCursorSetting(const RunningCall& run);
// Counts a question GTK asks a view's functions of rows as it runs: inside
// the library's setting of the view's cursor, which of them a change
// is made at tells what GTK does once it returns.
enum class CursorAsk { Separators, Select };
void noteAskInsideCursorSetting(::GObject* view, CursorAsk ask) noexcept;
// Marks, for the length of a call of a column's cell data function inside
// the library's setting of its view's cursor, the column whose cells' data
// GTK sets: the edit's own setting is of the focus column's alone. With no
// setting under way, one look.
class ColumnCellsInsideCursorSetting {
 public:
  ColumnCellsInsideCursorSetting(::GObject* view, GtkTreeViewColumn* column) noexcept;
  ~ColumnCellsInsideCursorSetting() {
    if (slot_ != nullptr) *slot_ = outer_;
  }
  ColumnCellsInsideCursorSetting(const ColumnCellsInsideCursorSetting&) = delete;
  ColumnCellsInsideCursorSetting& operator=(const ColumnCellsInsideCursorSetting&) = delete;

 private:
  GtkTreeViewColumn** slot_ = nullptr;
  GtkTreeViewColumn* outer_ = nullptr;
};

// Whether `touch`, a removal from the store a sort function of `run`
// compares rows of (Stands::Compared), frees what the sort reads on once
// the function returns: for the sort of one row the library's insertion
// puts in, that row and those it compares it with next; for the sort of
// one row the library's write moves, that row, and the rows whose places
// GTK has noted or counts; for any other sort, every row (SortRuns.cpp).
bool sortReadsRemoved(const RunningCall& run, const Touch& touch);

// Whether an edit of the row at `path` in `column` (either may be nullptr),
// started while `canceling`, a cell of `view`, emits "editing-canceled" for
// the view's cancel of its edit as it is told a row it shows is deleted,
// leaves GTK reading nothing freed: an edit of the same column on a row the
// library's removal under way does not take out, or no edit GTK starts
// (EditsInsideRemovals.cpp).
bool takesEditInsideRemoval(GtkTreeView* view, GtkCellRenderer* canceling, GtkTreePath* path,
                            GtkTreeViewColumn* column);

// Whether GTK starts an edit of the row at `path` in `column` of `view`
// (either may be nullptr) as it sets the cursor there: a column given, and
// a row the model has that the view shows, every row above it expanded
// (EditsInsideRemovals.cpp).
bool startsEdit(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column);

// Whether `column`'s cells include `cell` (EditsInsideRemovals.cpp).
bool packsCell(GtkTreeViewColumn* column, GtkCellRenderer* cell);

// Whether an edit of the row at `path` in `column` (either may be nullptr),
// started while `canceling`, a text cell of `view`, emits
// "editing-canceled" for the view's stop of its edit as its model tells a
// row changed or its rows reordered, leaves GTK putting nothing away from a
// column it no longer edits: an edit of the same column, or none GTK starts
// (EditsInsideViewStops.cpp). False where the model tells neither.
bool takesEditInsideModelChange(GtkTreeView* view, GtkCellRenderer* canceling, GtkTreePath* path,
                                GtkTreeViewColumn* column);

// What breaks GTK in an edit of the row at `path` in `column` started while
// `editedCell`, a text cell of `view`, emits "edited" as the view stops its
// edit at a press on the rows, or nullptr where GTK takes it: the view's
// stop under way goes on once the handlers return (EditsInsideViewStops.cpp).
const char* breakInsidePressStop(GtkTreeView* view, GtkCellRenderer* editedCell, GtkTreePath* path,
                                 GtkTreeViewColumn* column);

// Whether a sort model's sort function, handed `compared` second of the
// rows of `below` it compares, is sorting anew the row the library's write
// under way changed: `below` is a store telling that row changed
// (SortModelWrites.cpp).
bool placesWrittenRow(GtkTreeModel* below, const GtkTreeIter* compared);

// The run of such a function: on everything the sort model holds, with the
// store's rows it compares, `compared` (`row`) and `written` (`place`),
// kept for the judgement of a removal.
Standing standingOnWrittenPlacing(GtkTreeModel* store, const GtkTreeIter& compared, const GtkTreeIter& written);

// Whether `touch`, a removal of a store's row inside such a run, frees what
// the sort model reads on once the function returns: the row written and
// the rows above it, the row after it as GLib compares it with the one
// before, any row of its level once GLib has taken it out to search its
// place or where it was the last, and any row of another level
// (SortModelWrites.cpp).
bool sortModelReadsRemoved(const RunningCall& run, const Touch& touch);

// Whether a row put into a list store from the sort function of `run`
// breaks the sort: any but the sort of one row the library's insertion
// puts in once it has compared the new row with its neighbours, and the
// sort of one row the library's write moves as it checks the row against
// the one after it, which take it (SortRuns.cpp).
bool sortReadsInsertion(const RunningCall& run);

// Whether `touch`, a write of cells of the store a sort function of `run`
// compares rows of, sorts again a row GTK's sort holds where it cannot be
// sorted: a list store's row being placed by a sort of all rows (GTK's
// check of the rows it compares aborts); a tree store's row the sort of
// one row has taken out of its level (GTK asserts it is in it), the row
// put in or one beside it while they are compared (a move of either leaves
// GTK relinking the old neighbours: it hangs), or the row the library's
// write moves, in its level too (it hangs) (SortRuns.cpp).
bool sortMovesWritten(const RunningCall& run, const Touch& touch);

// Whether `touch` frees the message a status bar's push `run` makes
// (StatusbarPushes.cpp).
bool freesPushedMessage(const RunningCall& run, const Touch& touch);

// Whether `touch` frees a row the tree store's clear of `run` goes on to
// (TreeStoreClear.cpp).
bool clearReads(const RunningCall& run, const Touch& touch);

// Tells a walk that lent the program GTK's own iterator (ModelWalks.cpp)
// of `touch`, a call of `operation` inside it that no run refused: one
// that frees a row GTK reads once the walk's function goes on stops the
// walk there, should the function go on.
void tellLentWalk(const RunningCall& walk, const Touch& touch, std::string_view operation);

// Whether `run`, a tree selection's walk of a multiple selection, has
// been told of a change GTK's walk listens to since it began, or is inside
// the emission of one begun since: GTK stops the walk as the function
// returns, reading none of its rows again (ModelWalks.cpp).
bool stopsBeforeReadingAgain(const RunningCall& run);

// Tells the selection walks of `view`, whose model the program has just set
// through the library (by its setter, its property typed or by name), that
// it is another, if it is: a model set and set back inside the walk leaves
// the view the model it began with, and GTK's walk stopped all the same.
void noteViewModelSet(GtkTreeView* view);

// Whether a listener of `store` reads the freed parent GTK tells
// "row-has-child-toggled" with, once the program's handler of its first
// child's "row-inserted" has removed `removed`, the parent or a row above
// it (FirstChildTellings.cpp).
bool parentToldAfterRemovalIsRead(GtkTreeModel* store, const GtkTreeIter& parent, const Row& removed);

// Whether a turn of the main loop the program made through the binding is
// under way inside `run`, which is under way (nullptr: inside any run):
// an idle added now runs inside that turn, before the run returns
// (MainTurns.cpp).
bool turnedInside(const RunningCall* run) noexcept;
// The way round a refusal inside `run` names for a change made later:
// once `returned` (the run, as the message names it) has returned, from an
// idle; inside a turn nested in the run, after the run returns.
std::string laterWay(const RunningCall* run, std::string_view returned);
// The same for a refusal that names the run no further: from an idle, or
// after the run returns.
std::string idleWay(const RunningCall* run);

// The words of a refusal inside a run (RefusalWords.cpp): the signal a tree
// view's walk runs the program's code from (" (from its "test-expand-row")"),
// and what the program can do instead of the change.
std::string momentOf(const Standing& standing);
std::string wayRoundOf(const RunningCall& run);

}  // namespace Lumo::Gtk::Guards::Runs

#pragma GCC visibility pop

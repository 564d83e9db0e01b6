// The runs a tree view starts itself, for the user, marked by its signals,
// and the runs of the binding's handlers that hear those signals.

#include <glib-object.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Lumo/Base/Exceptions.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/Guards.hpp"
#include "AskedRows.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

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

using namespace Runs;

void RunningCall::standAgain() noexcept {
  outer_ = topRun();
  reader_ = readerFrom(outer_);
  kinds_ = kindsFrom(outer_).with(kind_);
  callerRun_ = Lumo::Base::runningHandlerRun();
  toldIndex_ = -1;
  newRow_ = NewRowTold::AsPutIn;
  heardBy_ = 0;
  joinedFrom_ = 0;
  standing_.shown = standing_.model;
  standing_.hasRow = true;
  toldRow_ = true;
  forgetStoreRowsFoundOf(*this);
  serial_ = ++runsStarted;
  runningTop = this;
}

namespace {

constexpr const char ownExpansion[] = "the tree view's own expansion of a row";
constexpr const char ownCollapse[] = "the tree view's own collapse of a row";
constexpr const char ownOrder[] = "the tree view's own opening of all for the user's order";

// A run GTK started, as the stack holds it: made in place, and never
// destroyed there (its destructor would pop the stack).
struct OwnRun {
  union {
    RunningCall call;
  };
  ::GObject* view = nullptr;  // a weak pointer: nullptr once the view is finalized
  const GSignalInvocationHint* emission = nullptr;
  guint signal = 0;
  // The path of the row told expanded, GTK's own for the emission, while
  // whether the run opens all below it is still to be asked; or nullptr.
  GtkTreePath* toAsk = nullptr;
  // The user's order to open all this run stands for (0: none): it judges
  // nothing itself, but holds the stack while the order's run is under
  // way, so that a handler connected in C that calls the library inside it
  // is judged.
  unsigned long order = 0;
  // Put there by a handler of the binding in its emission: the run lasts
  // as long as that handler's run (heardNow), whatever the view emits
  // inside it meanwhile.
  bool heard = false;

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

// The per-thread words a handler's prologue reads are reached in the
// initial-exec model, as the stack's top is: no call to find them.
std::vector<std::unique_ptr<OwnRun>>& ownRuns() { return perThread<std::vector<std::unique_ptr<OwnRun>>>(); }

// The run a handler of the binding put on the stack last (startOwnRun),
// or nullptr once another use took its record.
constinit thread_local OwnRun* ownRunStartedLast __attribute__((tls_model("initial-exec"))) = nullptr;

OwnRun* ownRunOf(const RunningCall* run) {
  for (const std::unique_ptr<OwnRun>& own : std::as_const(ownRuns())) {
    if (&own->call == run) return own.get();
  }
  return nullptr;
}

// Called by a handler's return as no exported function is (the dynamic
// loader may put another in its place), and kept out of it: its other way,
// for each handler of an emission but the first, stays lean.
[[gnu::noinline]] void forgetRunsAt(const GSignalInvocationHint* emission) {
  for (const std::unique_ptr<OwnRun>& own : std::as_const(ownRuns())) {
    if (own->emission == emission) own->emission = nullptr;
  }
}

OwnRun& freeOwnRun() {
  std::vector<std::unique_ptr<OwnRun>>& runs = ownRuns();
  for (const std::unique_ptr<OwnRun>& own : runs) {
    if (!underWay(&own->call)) return *own;
  }
  return *runs.emplace_back(std::make_unique<OwnRun>());
}

// The user's orders under way on this thread to expand the row at a
// view's cursor and all below it (the "*" key, shift and the right arrow:
// the view's "expand-collapse-cursor-row"), with the event that gave each.
// Rows with no children below them show nothing of it once expanded: the
// order tells, while the same event is being handled, for its row and
// those below it. GTK runs the whole opening inside the view's class
// function of the order, and the record is made as that function begins
// and let go as it returns, on the stack: whatever main loop a handler
// inside turns (a dialog's run, the program's own iterations) leaves it,
// and an expansion made after, outside any event, is none of its, though
// it has the same event time (none) and type. The rows an iteration of a
// main loop inside the order expands, at a deeper level of the loops'
// dispatches, are none of its either. The innermost order is the one
// asked; an order given to the same view that opens nothing hides it.
struct OpeningAll {
  ::GObject* view = nullptr;  // held by the emission under way; nullptr: no order
  std::string cursor;         // the path of the row at the cursor
  guint32 time = 0;
  GdkEventType type = GDK_NOTHING;
  int depth = 0;              // of the main loops' dispatches
  unsigned long order = 0;    // the order's number: its run's, on the stack
  const OpeningAll* outer = nullptr;
};
constinit thread_local const OpeningAll* givenOrder __attribute__((tls_model("initial-exec"))) = nullptr;
constinit thread_local unsigned long ordersGiven __attribute__((tls_model("initial-exec"))) = 0;

GdkEventType currentEventType() {
  GdkEvent* event = gtk_get_current_event();
  const GdkEventType type = event != nullptr ? event->type : GDK_NOTHING;
  if (event != nullptr) gdk_event_free(event);
  return type;
}

// Where `path` lies from the row the user's current order opens all below.
enum class FromOrderedRow { Unordered, Elsewhere, At, Below };

FromOrderedRow fromOrderedRow(::GObject* view, GtkTreePath* path) {
  const OpeningAll& order = *givenOrder;
  if (order.view != view || path == nullptr || order.depth != g_main_depth() ||
      order.time != gtk_get_current_event_time() || order.type != currentEventType()) {
    return FromOrderedRow::Unordered;
  }
  GtkTreePath* cursor = gtk_tree_path_new_from_string(order.cursor.c_str());
  FromOrderedRow where = FromOrderedRow::Elsewhere;
  if (cursor != nullptr && gtk_tree_path_compare(cursor, path) == 0) where = FromOrderedRow::At;
  if (cursor != nullptr && gtk_tree_path_is_descendant(path, cursor)) where = FromOrderedRow::Below;
  if (cursor != nullptr) gtk_tree_path_free(cursor);
  return where;
}

// Whether GTK's own expansion goes on from the row once it has told it
// expanded, as the program's treeViewExpandRow opening all does, as its
// signals tell: it was ordered to open all, or it told a row other than the
// one it asked leave for last (one below that it expanded with it, or the
// row it asked for before the rows below). A row it told that it asked
// leave for last has no row below it the view shows expanded: GTK builds
// the rows below a row it expands anew, and asks leave for each it expands
// with it after that row. A row the program expands below it later, the
// view asks leave for in an emission of its own: one expanded through C
// ends this run, and one through the library is judged before it expands.
// The view's rows are not walked to tell it. Where no handler of the
// binding heard the view ask leave for the row, which it asked for last is
// not known: the expansion is taken to go on only as the user ordered.
bool ownExpansionGoesOn(const ExpansionTold& told, FromOrderedRow where) {
  return (told.askedHeard && !told.askedLast) || where == FromOrderedRow::At || where == FromOrderedRow::Below;
}

// Whether the view shows expanded a row below `row` of the tree store
// `model`, at `path`, which it has just told expanded. GTK builds the rows
// below a row it expands on its own collapsed; an opening of all (a C
// part's gtk_tree_view_expand_all, or its gtk_tree_view_expand_row opening
// all, which no order tells) builds and expands each row below with
// children before it tells the row expanded, and goes on to tell those
// after it: it goes on from the row. Only the first of the row's children
// that has children is asked of the view (a handler that said no to its
// expansion leaves the opening taken for that of one row). The row is the
// one GTK has just handed over, its parents and children read as the
// store holds them, building nothing. Asked only once a call inside the
// run is judged: a handler that calls nothing of the library pays nothing.
bool showsOpenBelow(::GObject* view, GtkTreeModel* model, const GtkTreeIter& row, GtkTreePath* path) {
  if (path == nullptr || !GTK_IS_TREE_STORE(model)) return false;
  GtkTreeIter parent = row, child;
  if (!gtk_tree_model_iter_children(model, &child, &parent)) return false;
  int index = 0;
  while (!gtk_tree_model_iter_has_child(model, &child)) {
    if (!gtk_tree_model_iter_next(model, &child)) return false;
    ++index;
  }
  GtkTreePath* below = gtk_tree_path_copy(path);
  gtk_tree_path_append_index(below, index);
  const bool expanded = gtk_tree_view_row_expanded(GTK_TREE_VIEW(view), below) != FALSE;
  gtk_tree_path_free(below);
  return expanded;
}

// Puts on the stack the run of the user's order to open all below the
// cursor row of `view`, given in `emission` ("expand-collapse-cursor-row",
// whose class function opens all): it stands on nothing, and is judged by
// no call.
const RunningCall* startOrderRun(::GObject* view, const GSignalInvocationHint* emission) {
  OwnRun& own = freeOwnRun();
  if (&own == ownRunStartedLast) ownRunStartedLast = nullptr;
  own.watch(view);
  own.emission = emission;
  own.signal = emission != nullptr ? emission->signal_id : 0;
  own.toAsk = nullptr;
  own.order = givenOrder->order;
  own.heard = false;
  new (&own.call) RunningCall(ownOrder, "gtk_tree_view_expand_collapse_cursor_row", view, standingOn(Stands::Nothing));
  return &own.call;
}

// Whether an own run of the stack was put there for `emission`.
bool ownRunFor(const GSignalInvocationHint* emission) {
  for (const RunningCall* running = topRun(); running != nullptr; running = running->outer()) {
    const OwnRun* own = isOwnRun(*running) ? ownRunOf(running) : nullptr;
    if (own != nullptr && own->emission == emission && own->order == 0) return true;
  }
  return false;
}

}  // namespace

namespace Runs {

void askOrderedOpening() {
  auto* view = givenOrder != nullptr ? reinterpret_cast<GtkTreeView*>(givenOrder->view) : nullptr;
  if (view == nullptr || givenOrder->depth != g_main_depth()) return;
  static const guint askingLeave = g_signal_lookup("test-expand-row", GTK_TYPE_TREE_VIEW);
  const GSignalInvocationHint* emission = g_signal_get_invocation_hint(view);
  if (emission == nullptr || emission->signal_id != askingLeave || heardNow(G_OBJECT(view), emission) ||
      ownRunFor(emission)) {
    return;
  }
  // The view shows the cursor row expanded once it has begun to build its
  // rows: the row asked about lies below it. (The cursor follows its row,
  // wherever rows are put before it.)
  GtkTreePath* cursor = nullptr;
  gtk_tree_view_get_cursor(view, &cursor, nullptr);
  const bool below = cursor != nullptr && gtk_tree_view_row_expanded(view, cursor);
  if (cursor != nullptr) gtk_tree_path_free(cursor);
  GtkTreeModel* model = gtk_tree_view_get_model(view);
  if (!below || model == nullptr) return;
  OwnRun& own = freeOwnRun();
  if (&own == ownRunStartedLast) ownRunStartedLast = nullptr;
  own.watch(G_OBJECT(view));
  own.emission = emission;
  own.signal = emission->signal_id;
  own.toAsk = nullptr;
  own.order = 0;
  own.heard = false;
  new (&own.call) RunningCall(ownExpansion, "gtk_tree_view_expand_row", G_OBJECT(view), standingOnExpansion(false));
  own.call.standOnNoRow();
  own.call.standAt(Moment::BeforeExpand, 0);
}

bool isOwnRun(const RunningCall& run) {
  return run.operation() == ownExpansion || run.operation() == ownCollapse || run.operation() == ownOrder;
}

bool stillEmitting(const RunningCall& run) {
  const OwnRun* own = ownRunOf(&run);
  if (own == nullptr || own->view == nullptr) return false;
  // An order's run lasts as long as the order's record, and is taken off
  // the stack with it.
  if (own->order != 0) {
    for (const OpeningAll* order = givenOrder; order != nullptr; order = order->outer) {
      if (order->order == own->order) return order->view == own->view;
    }
    return false;
  }
  // Forgotten as the handler it was put there for returned: GLib need not
  // be asked.
  if (own->emission == nullptr) return false;
  // Its handler's run is under way: the emission is, whatever the view
  // emits inside it (another of its signals, an expansion for the user or
  // for another call in a main loop the handler turns).
  if (own->heard) return heardNow(own->view, own->emission);
  // Put there for an emission no handler of the binding hears: judged
  // while it is the view's innermost.
  const GSignalInvocationHint* innermost = g_signal_get_invocation_hint(own->view);
  return innermost != nullptr && innermost == own->emission && innermost->signal_id == own->signal;
}

void dropEndedOwnRuns() {
  topRun();
  while (runningTop != nullptr && isOwnRun(*runningTop) && !stillEmitting(*runningTop)) {
    runningTop = const_cast<RunningCall*>(runningTop->outer());
  }
}

namespace {

// Drops the own runs on top of the stack whose emission has ended before
// one of a view begins: one still under way (a handler of the view's own
// expansion turning the main loop, in which the user expands another row)
// goes on under the new one.
void dropEndedBefore() {
  topRun();
  while (runningTop != nullptr && isOwnRun(*runningTop) && !stillEmitting(*runningTop)) {
    runningTop = const_cast<RunningCall*>(runningTop->outer());
  }
}

}  // namespace

void askOwnOpenings() {
  // Asked of the few runs of the views' own, not of the whole stack: a run
  // with no row to ask of is passed at once.
  for (const std::unique_ptr<OwnRun>& own : std::as_const(ownRuns())) {
    // A run off the stack may be put back there by another handler of its
    // emission: its row is asked once it is.
    if (own->toAsk == nullptr || !underWay(&own->call)) continue;
    RunningCall* running = &own->call;
    if (!stillEmitting(*running)) continue;
    GtkTreePath* path = std::exchange(own->toAsk, nullptr);
    auto* model = reinterpret_cast<GtkTreeModel*>(running->standing().model);
    const GtkTreeIter row = iterOf(running->standing().row);
    if (running->standing().hasRow && showsOpenBelow(own->view, model, row, path)) running->goOn();
  }
}

void forgetOwnRunsAt(const GSignalInvocationHint* emission) { forgetRunsAt(emission); }

namespace {

using CursorRowFunction = gboolean (*)(GtkTreeView*, gboolean, gboolean, gboolean);

// GTK's class function of a view's "expand-collapse-cursor-row", which the
// library's below runs inside the order's record.
CursorRowFunction gtksCursorRow = nullptr;

// The record of an order, made as the view's class function begins and let
// go as it returns; and the order's run on the stack, which judges nothing
// itself but holds the stack while the order's run is under way, so that a
// handler connected in C that calls the library inside it is judged.
class GivenOrder {
 public:
  GivenOrder(GtkTreeView* tree, gboolean logical, gboolean expandGiven, gboolean openAll) {
    auto* view = reinterpret_cast<::GObject*>(tree);
    const bool mirrored = !logical && gtk_widget_get_direction(GTK_WIDGET(tree)) == GTK_TEXT_DIR_RTL;
    const bool expand = (expandGiven != FALSE) != mirrored;
    GtkTreePath* cursor = nullptr;
    if (expand && openAll) gtk_tree_view_get_cursor(tree, &cursor, nullptr);
    if (cursor == nullptr) {
      // An order that opens nothing all below: the view's order further
      // out is none while it runs.
      if (givenOrder != nullptr && givenOrder->view == view) push();
      return;
    }
    forgetOpeningBelow(view);
    gchar* text = gtk_tree_path_to_string(cursor);
    record_.view = view;
    record_.cursor = text;
    record_.time = gtk_get_current_event_time();
    record_.type = currentEventType();
    record_.depth = g_main_depth();
    record_.order = ++ordersGiven;
    g_free(text);
    gtk_tree_path_free(cursor);
    push();
    run_ = startOrderRun(view, g_signal_get_invocation_hint(view));
  }

  // The own runs of the order's emissions have ended with them: the
  // order's run goes off the stack with those left on top of it.
  ~GivenOrder() {
    if (run_ != nullptr && underWay(run_)) {
      while (runningTop != run_ && isOwnRun(*runningTop)) runningTop = const_cast<RunningCall*>(runningTop->outer());
      if (runningTop == run_) runningTop = const_cast<RunningCall*>(run_->outer());
    }
    if (pushed_) givenOrder = record_.outer;
  }
  GivenOrder(const GivenOrder&) = delete;
  GivenOrder& operator=(const GivenOrder&) = delete;

 private:
  void push() {
    record_.outer = givenOrder;
    givenOrder = &record_;
    pushed_ = true;
  }

  OpeningAll record_;
  bool pushed_ = false;
  const RunningCall* run_ = nullptr;
};

gboolean orderedCursorRow(GtkTreeView* view, gboolean logical, gboolean expand, gboolean openAll) {
  const GivenOrder given(view, logical, expand, openAll);
  return gtksCursorRow(view, logical, expand, openAll);
}

// The class of `type` and those below it that run GTK's function, where
// they are set up: one set up later takes its parent's.
void wrapCursorRowsFrom(GType type) {
  if (auto* viewClass = static_cast<GtkTreeViewClass*>(g_type_class_peek(type));
      viewClass != nullptr && viewClass->expand_collapse_cursor_row == gtksCursorRow) {
    viewClass->expand_collapse_cursor_row = orderedCursorRow;
  }
  guint count = 0;
  GType* below = g_type_children(type, &count);
  for (guint i = 0; i < count; ++i) wrapCursorRowsFrom(below[i]);
  g_free(below);
}

}  // namespace

void wrapCursorRowOrders(GtkTreeViewClass* viewClass) {
  if (gtksCursorRow != nullptr || viewClass->expand_collapse_cursor_row == nullptr) return;
  gtksCursorRow = viewClass->expand_collapse_cursor_row;
  viewClass->expand_collapse_cursor_row = orderedCursorRow;
  wrapCursorRowsFrom(G_TYPE_FROM_CLASS(viewClass));
}

namespace {

// Puts `own` back on the stack for another handler of `emission`: the run
// the one before it put there, left as its calls left it (asked whether it
// opens all, told it goes on), stands there again, for the same rows and
// the same openings.
void putBack(OwnRun& own, const GSignalInvocationHint* emission) {
  own.emission = emission;
  own.call.standAgain();
}

}  // namespace

namespace {

// The own run the last handler of the binding to return took off the stack,
// in the emission it was put there for, and the stack it left: another
// handler of the same emission finds the stack as that one did, and puts
// the run back as it was left (putBackOwnRun).
struct OwnRunLeft {
  const OwnRun* own = nullptr;
  const GSignalInvocationHint* emission = nullptr;
  const RunningCall* below = nullptr;
};

// The runs of the binding's handlers hearing a tree view's expansion
// signals on this thread, in one per-thread block that every such run
// reads and writes: the innermost, and the own run the last of them to
// return left.
struct HandlersHeard {
  const ExpansionHeard* top = nullptr;
  OwnRunLeft left;
};
constinit thread_local HandlersHeard handlersHeard __attribute__((tls_model("initial-exec")));

// An own run of a view as its handler's signal finds it, to be put on the
// stack: at once, or once a call reads the stack (DeferredRun).
struct OwnRunAt {
  ::GObject* view;
  const GSignalInvocationHint* emission;
  GtkTreeIter row;      // copied: the program may move GTK's on
  GtkTreeModel* model;  // the view's as the signal was emitted
  GtkTreePath* path;    // GTK's, held for the emission
  int depth;
  Moment moment;
  bool again;
  FromOrderedRow where;
  ExpansionTold told;  // what the emission told (noteExpansion)
  const Lumo::Base::HandlerRun* handlerRun;  // the handler's, as it began
};

// The run a handler of the binding has yet to put on the stack, the
// stack's top under the mark, and the handler's run (nullptr: none). One
// at most, the innermost handler's: every reader of the stack, a handler
// nested in it among them, puts it there first.
struct DeferredRun {
  const ExpansionHeard* heard = nullptr;
  RunningCall* below = nullptr;
  OwnRunAt at{};
};
constinit thread_local DeferredRun deferredRun __attribute__((tls_model("initial-exec")));

// What the emission heard last told, noted by its first handler of the
// binding: another one in the same emission runs in the same place.
constinit thread_local ExpansionTold toldBefore __attribute__((tls_model("initial-exec")));

// Puts `at`'s run on the stack, or puts back the one another handler of
// the same emission started: the run put there, or nullptr.
OwnRun* putOnStack(const OwnRunAt& at) {
  OwnRun*& startedLast = ownRunStartedLast;
  if (runningTop != nullptr) dropEndedBefore();
  // Another handler of the same emission: the run the one before it put on
  // the stack stands there again, while the view shows the same model.
  if (at.again && startedLast != nullptr && startedLast->view == at.view && startedLast->order == 0 &&
      startedLast->signal == at.emission->signal_id &&
      startedLast->call.standing().model == reinterpret_cast<::GObject*>(at.model) && !underWay(&startedLast->call)) {
    putBack(*startedLast, at.emission);
    startedLast->call.madeFrom(at.handlerRun);
    return nullptr;
  }
  const bool expanding = at.moment == Moment::BeforeExpand || at.moment == Moment::Expanded;
  const bool goesOn = at.moment == Moment::Expanded && ownExpansionGoesOn(at.told, at.where);
  Standing standing = expansionStanding(goesOn);
  // GTK asks leave to expand a row for that row itself, but for the rows
  // below a row already expanded that the user's order opens all below, and
  // those below a row whose expansion opening all is under way. (A
  // program's C call opening all below a row already expanded, which no
  // order tells, asks first for each row below it in turn, once the one
  // before is told: it cannot be told from the user's expansion of one row
  // there, and is judged as that.)
  if (at.moment == Moment::BeforeExpand && !at.told.belowAsked && at.where != FromOrderedRow::Below) {
    standing.calledDepth = at.depth;
  }
  // The run started last is free again once its handler has returned.
  OwnRun& own = startedLast != nullptr && (runningTop == nullptr || !underWay(&startedLast->call)) ? *startedLast
                                                                                                 : freeOwnRun();
  own.watch(at.view);
  own.emission = at.emission;
  own.signal = at.emission->signal_id;
  // Whether the model is a tree store, which alone builds rows below a row
  // it opens, is asked with the rest (showsOpenBelow): only a judged call
  // reads it.
  own.toAsk = at.moment == Moment::Expanded && !goesOn ? at.path : nullptr;
  own.order = 0;
  own.heard = true;
  new (&own.call) RunningCall(expanding ? ownExpansion : ownCollapse,
                              expanding ? RunKind("gtk_tree_view_expand_row") : RunKind("gtk_tree_view_collapse_row"),
                              at.view, standing);
  own.call.madeFrom(at.handlerRun);
  own.call.standOn(reinterpret_cast<::GObject*>(at.model), rowOf(at.row));
  own.call.standAt(at.moment, at.depth);
  startedLast = &own;
  return &own;
}

}  // namespace

namespace {

// Outside an order the run waits for a reader: it notes nothing more. A
// handler of the emission after this one finds no run of it to put back
// (putBackOwnRun), and starts its own, told the same.
// Written in place, field by field.
[[gnu::always_inline]] inline void deferOwnRun(::GObject* view, const GSignalInvocationHint* emission,
                                               const GtkTreeIter& row, GtkTreeModel* model, GtkTreePath* path,
                                               int depth, Moment moment, bool again, const ExpansionTold& told) {
  DeferredRun& deferred = deferredRun;
  deferred.heard = handlersHeard.top;
  deferred.below = runningTop;
  OwnRunAt& at = deferred.at;
  at.view = view;
  at.emission = emission;
  at.row = row;
  at.model = model;
  at.path = path;
  at.depth = depth;
  at.moment = moment;
  at.again = again;
  at.where = FromOrderedRow::Unordered;
  at.told = told;
  at.handlerRun = Lumo::Base::runningHandlerRun();
  // The run started before is none of this emission's.
  if (!again) ownRunStartedLast = nullptr;
  runningTop = reinterpret_cast<RunningCall*>(&deferredRunMark);
}

// startOwnRun once what the emission told is known, with `model`, the one
// the view shows.
OwnRunStart startOwnRunTold(::GObject* view, const GSignalInvocationHint* emission, GtkTreeModel* model, Moment moment,
                            const GtkTreeIter& row, GtkTreePath* path, int depth, bool again,
                            const ExpansionTold& told) {
  // Asked once: most views are given no order.
  const FromOrderedRow where =
      givenOrder != nullptr && givenOrder->view == view ? fromOrderedRow(view, path) : FromOrderedRow::Unordered;
  if (where == FromOrderedRow::Unordered) {
    deferOwnRun(view, emission, row, model, path, depth, moment, again, told);
    return OwnRunStart::Deferred;
  }
  const OwnRunAt at{view,  emission, row,   model, path,
                    depth, moment,   again, where, told, Lumo::Base::runningHandlerRun()};
  const RunningCall* before = ownRunStartedLast != nullptr ? &ownRunStartedLast->call : nullptr;
  OwnRun* own = putOnStack(at);
  // Ordered to open all, the view opens all below the cursor row, counted
  // once for the emission.
  if (own == nullptr || moment != Moment::Expanded || (where != FromOrderedRow::At && where != FromOrderedRow::Below)) {
    return OwnRunStart::Started;
  }
  if (again) {
    retargetOpening(before, &own->call);
    return OwnRunStart::Started;
  }
  GtkTreePath* cursor = gtk_tree_path_new_from_string(givenOrder->cursor.c_str());
  noteOpened(own->call, view, path, cursor);
  if (cursor != nullptr) gtk_tree_path_free(cursor);
  return OwnRunStart::Started;
}

// What the emission tells the view's own run in `model`, the one it
// shows, noted once for the emission: a later handler of the binding in it
// (`again`) is told the same. Only an expansion's signals tell of one under
// way. (A collapse told puts no run on the stack: noteExpansionSignal.)
[[gnu::always_inline]] inline ExpansionTold noteToldOwnRun(::GObject* view, GtkTreeModel* model, Moment moment,
                                                           const GtkTreeIter& row, int depth, bool again) {
  const bool expanding = moment == Moment::BeforeExpand || moment == Moment::Expanded;
  const ExpansionTold told = again       ? toldBefore
                             : expanding ? noteExpansion(view, model, moment, row, depth, true)
                                         : ExpansionTold{};
  toldBefore = told;
  return told;
}

// startOwnRunTold, where most views, given no order, defer their run at
// once.
[[gnu::always_inline]] inline OwnRunStart deferOrStartOwnRun(::GObject* view, const GSignalInvocationHint* emission,
                                                             GtkTreeModel* model, Moment moment,
                                                             const GtkTreeIter& row, GtkTreePath* path, int depth,
                                                             bool again, const ExpansionTold& told) {
  if (givenOrder == nullptr || givenOrder->view != view) [[likely]] {
    deferOwnRun(view, emission, row, model, path, depth, moment, again, told);
    return OwnRunStart::Deferred;
  }
  return startOwnRunTold(view, emission, model, moment, row, path, depth, again, told);
}

}  // namespace

OwnRunStart startOwnRun(::GObject* view, const GSignalInvocationHint* emission, Moment moment, const GtkTreeIter& row,
                        GtkTreePath* path, int depth, bool again) {
  // The signal's instance is the view.
  GtkTreeModel* model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(view));
  if (model == nullptr) {
    if (runningTop != nullptr) dropEndedBefore();
    return OwnRunStart::Started;
  }
  const ExpansionTold told = noteToldOwnRun(view, model, moment, row, depth, again);
  return deferOrStartOwnRun(view, emission, model, moment, row, path, depth, again, told);
}

}  // namespace Runs

char deferredRunMark;

RunningCall* startDeferredRun() noexcept {
  DeferredRun& deferred = deferredRun;
  runningTop = deferred.below;
  const ExpansionHeard* heard = std::exchange(deferred.heard, nullptr);
  heard->ownRun_ = ExpansionHeard::OwnRunPut::Started;
  // Standing where it would have stood from the handler's start, whatever
  // the handler changed through C since: the model the view showed then
  // among it (GTK goes on with the rows it built of it).
  putOnStack(deferred.at);
  return runningTop;
}

namespace {

// A handler that returns with its run still deferred leaves the stack as
// it found it.
void dropDeferredRun() {
  runningTop = deferredRun.below;
  deferredRun.heard = nullptr;
}

}  // namespace

namespace {

// The handlers' cells that heard one emission, each asked and added in a
// few steps whatever their number (an emission of a signal with a thousand
// handlers asks a thousand times): a table of open addresses, each slot
// stamped with the emission it was filled in, so that a new one empties
// the table by its stamp alone.
class HeardCells {
 public:
  // Empties the set.
  void clear() {
    ++stamp_;
    count_ = 0;
  }

  // Adds `cell`: whether it was in the set already.
  bool insert(const void* cell) {
    // Kept a quarter full at most: a cell is mostly found at its first slot.
    if ((count_ + 1) * 4 > slots_.size()) grow();
    Slot& slot = slotOf(cell);
    if (slot.stamp == stamp_) return true;
    slot = {cell, stamp_};
    ++count_;
    return false;
  }

 private:
  struct Slot {
    const void* cell = nullptr;
    unsigned long stamp = 0;  // the set's stamp as it was filled; 0: never
  };

  // The slot that holds `cell`, or the free one it would go in.
  Slot& slotOf(const void* cell) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = (reinterpret_cast<std::uintptr_t>(cell) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (slots_[at].stamp == stamp_ && slots_[at].cell != cell) at = (at + 1) & mask;
    return slots_[at];
  }

  void grow() {
    std::vector<Slot> filled = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, slots_.size() * 2)));
    for (const Slot& slot : filled) {
      if (slot.stamp == stamp_) slotOf(slot.cell) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned long stamp_ = 1;
};

// The emission handlers of the binding heard last on this thread, the row
// it told, and the handlers (by their cells) that heard it: another handler
// hearing the same runs in the same emission (the program's two handlers of
// one signal), while one that heard it already hears a later emission at
// the same place telling the same row (a walk of all telling a row again
// once a row was put before it). A handler with no cell of its own is none
// known: it counts the emission anew.
// The first handler's cell is held beside the set: an emission mostly has
// one handler of the binding, and the set is filled only for a second.
// Read by every handler's prologue, in the initial-exec model as the
// stack's top is; the set, only for a second cell.
struct HeardLast {
  ::GObject* view = nullptr;
  const GSignalInvocationHint* emission = nullptr;
  Row row{};
  guint signal = 0;
  const void* firstCell = nullptr;
  bool manyCells = false;  // heardCells() holds the cells that heard it, the first among them
};
constinit thread_local HeardLast heardLast __attribute__((tls_model("initial-exec")));
HeardCells& heardCells() { return perThread<HeardCells>(); }

// Read in place: GTK's iterator is the handler's argument.
bool sameRowWords(const Row& a, const GtkTreeIter& b) {
  return a.stamp == b.stamp && a.userData == b.user_data && a.userData2 == b.user_data2 && a.userData3 == b.user_data3;
}

// Whether `view`'s `emission` telling `row` was heard already by another
// handler of the binding, and records the one hearing it now.
bool heardAgain(::GObject* view, const GSignalInvocationHint* emission, const GtkTreeIter& row, const void* cell) {
  if (emission == nullptr) return false;
  HeardLast& last = heardLast;
  // A cell that heard it already hears a later emission at the same place:
  // the one handler of the binding most emissions have.
  if ((cell != last.firstCell || last.manyCells) && cell != nullptr && last.view == view &&
      last.emission == emission && last.signal == emission->signal_id && sameRowWords(last.row, row)) {
    if (last.manyCells) {
      if (!heardCells().insert(cell)) return true;
    } else {
      HeardCells& cells = heardCells();
      cells.clear();
      cells.insert(last.firstCell);
      cells.insert(cell);
      last.manyCells = true;
      return true;
    }
  }
  last.view = view;
  last.emission = emission;
  last.signal = emission->signal_id;
  last.row = rowOf(row);
  last.firstCell = cell;
  last.manyCells = false;
  return false;
}

// Another handler of the binding in `emission` of `view`, which another one
// heard before it: puts back on the stack the own run that one put there
// and took off as it returned, where the stack is as it left it. Whether
// it did.
bool putBackOwnRun(::GObject* view, const GSignalInvocationHint* emission) {
  OwnRun* last = ownRunStartedLast;
  const OwnRunLeft& left = handlersHeard.left;
  // (The run started last is one of no order's.)
  if (last == nullptr || left.own != last || left.emission != emission || last->view != view ||
      last->signal != emission->signal_id) {
    return false;
  }
  // The stack as the handler before left it, or so once the own runs on
  // top of it that have ended since are dropped.
  if (topRun() != left.below || (runningTop != nullptr && isOwnRun(*runningTop))) {
    dropEndedBefore();
    if (runningTop != left.below) return false;
  }
  GtkTreeModel* model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(view));
  if (model == nullptr || last->call.standing().model != reinterpret_cast<::GObject*>(model)) return false;
  putBack(*last, emission);
  return true;
}

// A handler of the binding that put an own run on the stack for `emission`
// returns: the runs of that emission end (forgetOwnRunsAt), and those that
// have ended are dropped from the top of the stack. `putBack`: the run was
// the one put back, and the only one of the emission on the stack while it
// is on top: the first handler's return forgot the others, those put there
// between handlers were dropped as it was put back, and none is put there
// for the emission while one of its handlers runs. (One off the stack is
// asked nothing of its emission.) Kept out of the handler's return, whose
// run mostly put none there.
[[gnu::noinline]] void endOwnRunsAt(const GSignalInvocationHint* emission, bool putBack) {
  OwnRun* last = ownRunStartedLast;
  const bool onTop = last != nullptr && runningTop == &last->call && last->emission == emission;
  if (putBack && onTop) {
    last->emission = nullptr;
  } else {
    forgetRunsAt(emission);
  }
  if (onTop) {
    // Its emission forgotten, it is no longer emitting.
    runningTop = const_cast<RunningCall*>(last->call.outer());
  }
  // Mostly a run of the program's, or none, is left on top.
  if (runningTop != nullptr && isOwnRun(*runningTop)) dropEndedOwnRuns();
  handlersHeard.left = onTop ? OwnRunLeft{last, emission, runningTop} : OwnRunLeft{};
}

}  // namespace

// Where no run is under way, and no run of the emission to put back, what
// noteHeard does there, with no walk to find, and startOwnRun there (a
// view with no model stands on none), whose run mostly waits for a reader.
// `again`: as noteHeard's.
// Made twice, for each `again`: the first handler's way, every emission's,
// stays lean.
template <bool again>
[[gnu::always_inline]] inline void ExpansionHeard::heardOutsideRuns(const GtkTreeIter& row, GtkTreePath* path,
                                                                    Moment moment) noexcept {
  // A collapse told reads nothing more of its row.
  if (moment == Moment::Collapsed) return;
  const int depth = path != nullptr ? gtk_tree_path_get_depth(path) : 0;
  if (!again) noteLeaveAsked(nullptr, view_, row, path, depth, moment);
  GtkTreeModel* model = gtk_tree_view_get_model(reinterpret_cast<GtkTreeView*>(view_));
  if (model == nullptr) {
    ownRun_ = OwnRunPut::Started;
    return;
  }
  const ExpansionTold told = noteToldOwnRun(view_, model, moment, row, depth, again);
  switch (deferOrStartOwnRun(view_, emission_, model, moment, row, path, depth, again, told)) {
    case OwnRunStart::Deferred: ownRun_ = OwnRunPut::Deferred; break;
    case OwnRunStart::None:
    case OwnRunStart::Started: ownRun_ = OwnRunPut::Started; break;
  }
}

ExpansionHeard::ExpansionHeard(::GtkTreeView* view, const ::GtkTreeIter* row, ::GtkTreePath* path, Moment moment,
                               const void* cell) noexcept
    : view_(reinterpret_cast<::GObject*>(view)), emission_(nullptr), outer_(handlersHeard.top), path_(path) {
  handlersHeard.top = this;
  if (view_ == nullptr || row == nullptr) return;
  // The emission under way on the view is this one: the handler runs in it.
  emission_ = g_signal_get_invocation_hint(view_);
  const bool again = heardAgain(view_, emission_, *row, cell);
  // Another handler of an emission whose handler before it put the view's
  // own run on the stack finds the stack as that one left it: no walk of
  // the program's on the view, and the run to put back.
  if (again && putBackOwnRun(view_, emission_)) {
    ownRun_ = OwnRunPut::PutBack;
    return;
  }
  // Outside any run: no walk of the program's to tell where it is.
  if (runningTop == nullptr && emission_ != nullptr) {
    if (again) {
      heardOutsideRuns<true>(*row, path, moment);
    } else {
      heardOutsideRuns<false>(*row, path, moment);
    }
    return;
  }
  switch (Runs::noteHeard(view_, emission_, *row, path, moment, cell, again)) {
    case OwnRunStart::None: break;
    case OwnRunStart::Started: ownRun_ = OwnRunPut::Started; break;
    case OwnRunStart::Deferred: ownRun_ = OwnRunPut::Deferred; break;
  }
}

// The view's own run the handler's run put on the stack ends with it: a
// later emission of the view GLib may make at the same place could not be
// told from this one.
ExpansionHeard::~ExpansionHeard() {
  handlersHeard.top = outer_;
  if (ownRun_ == OwnRunPut::Deferred) {
    dropDeferredRun();
    return;
  }
  if (ownRun_ != OwnRunPut::Nothing) endOwnRunsAt(emission_, ownRun_ == OwnRunPut::PutBack);
}

void Runs::forgetOwnRunsLeft() noexcept {
  // The records of the handlers left lie in frames that never return; the
  // own runs' records stay in the thread's table for later runs to take.
  handlersHeard = HandlersHeard{};
  deferredRun = DeferredRun{};
  ownRunStartedLast = nullptr;
  givenOrder = nullptr;
  // With no second cell noted, the set of cells is not read.
  heardLast = HeardLast{};
  toldBefore = ExpansionTold{};
}

bool deferCollapseToAnswer(::GObject* view, bool above) noexcept {
  static const guint askingCollapse = g_signal_lookup("test-collapse-row", GTK_TYPE_TREE_VIEW);
  const GSignalInvocationHint* emission = g_signal_get_invocation_hint(view);
  if (emission == nullptr || emission->signal_id != askingCollapse) return false;
  for (const ExpansionHeard* heard = handlersHeard.top; heard != nullptr; heard = heard->outer_) {
    if (heard->view_ != view || heard->emission_ != emission) continue;
    if (!heard->answerTold_) return false;
    heard->collapsedInside_ = true;
    heard->collapsedAbove_ = heard->collapsedAbove_ || above;
    return true;
  }
  return false;
}

// GTK's collapse goes on from its node of the row, and reads the node's
// level of children: a node a collapse above freed, or a row the view shows
// collapsed still, would have it read what the handler's collapse freed (C:
// a critical of GTK's, then reads of freed memory or a crash). A row the
// handler expanded again has a new level, which GTK collapses as in C.
bool ExpansionHeard::collapseLeftNothing() const noexcept {
  collapsedInside_ = false;
  if (std::exchange(collapsedAbove_, false) || path_ == nullptr) return true;
  return !gtk_tree_view_row_expanded(reinterpret_cast<GtkTreeView*>(view_), path_);
}

bool heardNow(::GObject* view, const ::GSignalInvocationHint* emission) noexcept {
  for (const ExpansionHeard* heard = handlersHeard.top; heard != nullptr; heard = heard->outer_) {
    if (heard->view_ == view && heard->emission_ == emission) return true;
  }
  return false;
}

}  // namespace Lumo::Gtk::Guards

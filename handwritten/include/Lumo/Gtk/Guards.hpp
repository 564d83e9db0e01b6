// The refusals of the GTK library: each kind of argument or state GTK cannot
// work with (it would crash, hang, abort, read freed memory or report a
// failure as success) is refused here, once, by a function named for what
// it refuses. The generated operations call them before GTK sees anything;
// each throws the runtime's Error naming the operation.
//
//   Guards::refuseUnadoptableWidget("containerAdd", Guards::pointerOf<::GtkWidget>(self),
//                                   Guards::pointerOf<::GtkWidget>(widget));
//
// A pointer argument given as nullptr stands for an absent optional: what is
// not given is not refused.
// The macro guard as well as the pragma: the tests' precompiled headers hold
// this header, which GCC does not always know again by the pragma when a
// header outside them includes it.
#pragma once
#ifndef LUMO_GTK_GUARDS_HPP
#define LUMO_GTK_GUARDS_HPP

#include <glib-object.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Lumo/Base/BasicTypes.hpp"
#include "Lumo/Base/GValue.hpp"
#include "Lumo/Base/Trampolines.hpp"
#include "Lumo/Gtk/ArgumentRefusals.hpp"
#include "Lumo/Gtk/BuiltWidgets.hpp"
#include "Lumo/Gtk/ContainerWalks.hpp"
#include "Lumo/Gtk/DestroyedWidgets.hpp"
#include "Lumo/Gtk/EditStarts.hpp"
#include "Lumo/Gtk/FocusRefusals.hpp"
#include "Lumo/Gtk/GivenFunctions.hpp"
#include "Lumo/Gtk/GoneRowRefusals.hpp"
#include "Lumo/Gtk/KeptArguments.hpp"
#include "Lumo/Gtk/RunKinds.hpp"
#include "Lumo/Gtk/RunStandings.hpp"
#include "Lumo/Gtk/ShownAccelGroups.hpp"
#include "Lumo/Gtk/StateRefusals.hpp"

// The C types the guards look at, declared as GTK declares them, so that the
// generated headers need not include GTK's.
typedef struct _AtkObject AtkObject;
typedef struct _GFile GFile;
typedef struct _GtkApplication GtkApplication;
typedef struct _GtkAssistant GtkAssistant;
typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkCellRendererText GtkCellRendererText;
typedef struct _GtkComboBox GtkComboBox;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkEditable GtkEditable;
typedef struct _GtkFileFilter GtkFileFilter;
typedef struct _GtkGesture GtkGesture;
typedef struct _GtkIconView GtkIconView;
typedef struct _GtkLabel GtkLabel;
typedef struct _GtkListBox GtkListBox;
typedef struct _GtkListBoxRow GtkListBoxRow;
typedef struct _GtkNotebook GtkNotebook;
typedef struct _GtkPrintOperation GtkPrintOperation;
typedef struct _GtkPrintOperationPreview GtkPrintOperationPreview;
typedef struct _GtkRecentData GtkRecentData;
typedef struct _GtkRecentManager GtkRecentManager;
typedef struct _GtkStatusbar GtkStatusbar;
typedef struct _GtkStyleContext GtkStyleContext;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextChildAnchor GtkTextChildAnchor;
typedef struct _GtkTextIter GtkTextIter;
typedef struct _GtkTextMark GtkTextMark;
typedef struct _GtkTreeModel GtkTreeModel;
typedef struct _GtkTreeIter GtkTreeIter;
typedef struct _GtkTreeModelFilter GtkTreeModelFilter;
typedef struct _GtkTreePath GtkTreePath;
typedef struct _GtkTreeSelection GtkTreeSelection;
typedef struct _GtkTreeStore GtkTreeStore;
typedef struct _GtkTreeView GtkTreeView;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace Lumo::Gtk::Guards {

// The C pointer of a wrapper seen as `C`, and nullptr for an absent one.
template <class C, class W>
[[gnu::always_inline]] inline C* pointerOf(const W& wrapper) {
  return reinterpret_cast<C*>(Lumo::Base::unsafeManagedPtrCastPtr(wrapper));
}
template <class C, class W>
[[gnu::always_inline]] inline C* pointerOf(const std::optional<W>& wrapper) {
  return wrapper ? pointerOf<C>(*wrapper) : nullptr;
}

// The same for a guard that asks only where the object stands among others
// (its parent, the walks under way): a fresh wrapper's object, in no
// container and known to its wrapper alone, stands nowhere, and is read as
// it is, unmet (ManagedPtr::fresh), so that a call that then hands it to
// GTK meets it only where it needs to. Any other reads as pointerOf, an
// unusable one failing there.
template <class C, class W>
[[gnu::always_inline]] inline C* peekedPointerOf(const W& wrapper) {
  const Lumo::Base::ManagedPtr& pointer = wrapper.managedPtr();
  if (pointer.state() == Lumo::Base::PtrState::Fresh) [[unlikely]] return static_cast<C*>(pointer.peek());
  return pointerOf<C>(wrapper);
}
template <class C, class W>
[[gnu::always_inline]] inline C* peekedPointerOf(const std::optional<W>& wrapper) {
  return wrapper ? peekedPointerOf<C>(*wrapper) : nullptr;
}

// The same for a guard of where a widget given to `receiver` stands and
// what it holds: a fresh wrapper's widget known to its wrapper alone is in
// no container and no window and holds no widget, so the guard is given
// none, which it refuses nothing for, unless it is the receiver itself; one
// lent to a container before is given as it is, unmet. Any other reads as
// pointerOf.
template <class C, class W, class R>
[[gnu::always_inline]] inline C* lentPointerOf(const W& wrapper, const R& receiver) {
  const Lumo::Base::ManagedPtr& pointer = wrapper.managedPtr();
  if (pointer.state() == Lumo::Base::PtrState::Fresh) [[unlikely]] {
    if (pointer.peek() == receiver.managedPtr().peek()) return static_cast<C*>(pointer.peek());
    return static_cast<C*>(detail::lentBefore(pointer));
  }
  return pointerOf<C>(wrapper);
}
template <class C, class W, class R>
[[gnu::always_inline]] inline C* lentPointerOf(const std::optional<W>& wrapper, const R& receiver) {
  return wrapper ? lentPointerOf<C>(*wrapper, receiver) : nullptr;
}

// The number of elements of a list; none for an absent one.
template <class L>
std::optional<std::size_t> countOf(const L& list) {
  return list.size();
}
template <class L>
std::optional<std::size_t> countOf(const std::optional<L>& list) {
  return list ? std::optional<std::size_t>(list->size()) : std::nullopt;
}

// The widget a wrapper holds, or nullptr when the object is no widget (a
// file chooser of the platform's own); nullptr for an absent one.
GtkWidget* asWidget(void* object);
template <class W>
GtkWidget* widgetIfOne(const W& wrapper) {
  return asWidget(Lumo::Base::unsafeManagedPtrCastPtr(wrapper));
}
template <class W>
GtkWidget* widgetIfOne(const std::optional<W>& wrapper) {
  return wrapper ? widgetIfOne(*wrapper) : nullptr;
}

// The same for the refusals the runtime runs on a property write by name,
// which see the instance and the (object) value as GLib holds them.
template <class C>
C* pointerOf(::GObject* object) {
  return reinterpret_cast<C*>(object);
}
template <class C>
C* pointerOf(const ::GValue* value) {
  return static_cast<C*>(g_value_get_object(value));
}
// No value at all (a property's clear).
template <class C>
C* pointerOf(std::nullptr_t) {
  return nullptr;
}
// GLib's instance and values hold no wrapper, fresh or not.
template <class C>
C* peekedPointerOf(::GObject* object) {
  return pointerOf<C>(object);
}
template <class C>
C* peekedPointerOf(const ::GValue* value) {
  return pointerOf<C>(value);
}
template <class C>
C* peekedPointerOf(std::nullptr_t) {
  return nullptr;
}
template <class C, class R>
C* lentPointerOf(::GObject* object, const R&) {
  return pointerOf<C>(object);
}
template <class C, class R>
C* lentPointerOf(const ::GValue* value, const R&) {
  return pointerOf<C>(value);
}
template <class C, class R>
C* lentPointerOf(std::nullptr_t, const R&) {
  return nullptr;
}
inline GtkWidget* widgetIfOne(::GObject* object) { return asWidget(object); }
inline GtkWidget* widgetIfOne(const ::GValue* value) { return asWidget(g_value_get_object(value)); }
// A string array value's length; none for NULL.
inline std::optional<std::size_t> countOf(const ::GValue* value) {
  const auto* texts = static_cast<const char* const*>(g_value_get_boxed(value));
  return texts ? std::optional<std::size_t>(g_strv_length(const_cast<char**>(texts))) : std::nullopt;
}

// Whether an optional argument is given.
template <class T>
bool isGiven(const std::optional<T>& value) {
  return value.has_value();
}
// A text a typed setter takes is always given; a value written by name is
// not when it holds NULL.
inline bool isGiven(std::string_view) { return true; }
bool isGiven(const ::GValue* value);

// Widgets GTK is to adopt.

// A widget `receiver` is to give a parent or list as its child, page, item,
// row, label or action widget: refused when it has a parent already (GTK
// would leave it listed in both), is a toplevel window (GTK lists it though
// it cannot parent it), or is the receiver or holds it (a cycle GTK loops
// on). `current` is the widget the receiver holds in that place now, which
// GTK takes again unchanged. A receiver that is no widget is given as
// nullptr.
void refuseUnadoptableWidget(std::string_view operation, GtkWidget* receiver, GtkWidget* widget,
                             GtkWidget* current = nullptr);

// A widget to be moved under `newParent`: refused when the new parent is
// the widget itself or lies inside it (a cycle GTK loops on).
void refuseMoveIntoItself(std::string_view operation, GtkWidget* widget, GtkWidget* newParent);

// A menu to be attached to `item` (as its submenu, popup or own menu):
// refused when it is attached to another widget or holds the item.
// `current` is the menu the receiver shows now, for a receiver that
// attaches it to an inner widget of its own (the menu tool button's arrow).
void refuseUnattachableMenu(std::string_view operation, GtkWidget* item, GtkWidget* menu,
                            GtkWidget* current = nullptr);

// A widget `receiver` is to be placed under, attached to or popped up
// from: refused when it is the receiver or lies under it (through parents,
// and the widgets menus and windows are attached to), a cycle GTK loops on.
void refuseCycle(std::string_view operation, GtkWidget* receiver, GtkWidget* widget);

// A tree view column to be given to `receiver`, whose widget GTK then
// places in the receiver's header: refused when that widget is the receiver
// or holds it (through parents and attachments), a cycle GTK loops on. Any
// other object passes.
void refuseColumnHoldingReceiver(std::string_view operation, GtkWidget* receiver, ::GObject* column);

// A parent for `context` that is the context itself or has it among its
// parents: GTK would climb the cycle for ever at the next style read.
void refuseStyleContextCycle(std::string_view operation, GtkStyleContext* context, GtkStyleContext* parent);

class RunningCall;
// The innermost run of this thread, or nullptr.
extern constinit thread_local RunningCall* runningTop __attribute__((tls_model("initial-exec")));

// Whether the thread's runs are watched for the program's leaving them
// without a return (RunsLeft.cpp): set by the thread's first run.
extern constinit thread_local bool leavingWatched __attribute__((tls_model("initial-exec")));
// Watches the calling thread's runs from now on: exit() and quick_exit()
// called inside them leave them, and what runs afterwards is judged outside
// them.
void watchLeaving() noexcept;

namespace Runs {
// Lists the runs beneath `top`, just put on the stack over another, by
// what they stand on (RunsByModel.cpp): a call judged inside finds them
// listed, and pays nothing for them whatever their number.
void listBeneath(const RunningCall* top) noexcept;
}  // namespace Runs

// The runs this thread has put on its stack: each takes the next number as
// it goes on top, so that those on the stack have greater numbers the
// further in they are, and a number names one run (RunningCall::serial).
extern constinit thread_local std::uint64_t runsStarted __attribute__((tls_model("initial-exec")));

// Whether a run is under way on this thread: only then are refusals inside
// runs judged, and their arguments worked out (the generated code tests it
// before it makes them).
[[gnu::always_inline]] inline bool runsUnderWay() noexcept { return runningTop != nullptr; }

// A tree view's own run that a handler of the binding has yet to put on
// the stack stands on top of it as this mark, never read: a handler that
// calls nothing the library judges pays nothing for the run. The first
// reader of the stack puts the run in its place (OwnRuns.cpp), and gets the
// stack's top.
extern char deferredRunMark;
RunningCall* startDeferredRun() noexcept;

// The innermost run of this thread, or nullptr, as every reader of the
// stack takes it.
[[gnu::always_inline]] inline RunningCall* topRun() noexcept {
  RunningCall* top = runningTop;
  if (top == reinterpret_cast<RunningCall*>(&deferredRunMark)) [[unlikely]] top = startDeferredRun();
  return top;
}

// A change the program makes to the rows of a GTK store, and where it
// falls: `row`, `other` and `position` as each says.
enum class StoreChange : std::uint8_t {
  Removal,          // of `row`
  Insertion,        // under `other` (none: the top level) at `position` (-1 or past the last: after it)
  InsertionBefore,  // before `row`; without one, after the last row under `other`
  InsertionAfter,   // after `row`; without one, before the first row under `other`
  Clear,            // of every row
  Reordering,       // of the rows beside `row`; without one, of those under `other`
  Swap,             // of `row` and `other`
  Sorting,          // by column `position` in the order `other` (a GtkSortType) points to
  CellWrite,        // of the one cell `other` (a StoreCells) of `row`
  CellsWrite,       // of the cells `other` (a StoreCells) of `row`
  FilledInsertion,  // of a row with the cells `other` (a StoreCells) at `position`, as Insertion
  MoveAfter,        // of `row` after `other` (none: to the first place of its level), a Reordering
  MoveBefore,       // of `row` before `other` (none: to the last place of its level), a Reordering
  ToldRemoval,      // of `row`, an iterator GTK lent the running handler for its call, as Removal
  ReorderingTo,     // of the rows under `row` (none: the top level) into the order `other` (a
                    // std::vector<std::int32_t>) gives, as Reordering
  SortFunction,     // a sort function given for column `position`: a Sorting where the store
                    // sorts by that column now
  DefaultSortFunction,  // a default sort function given: a Sorting where the store sorts by
                        // its default now
  DragRemoval,          // of the row at the path `row` (a GtkTreePath), as a drag's source deletes
                        // it: a Removal
  DragInsertion,        // of a copy of the row the drag's data `other` (a GtkSelectionData) names
                        // before the path `row`, as a drag's destination takes it in: an Insertion
};

// A removal of the row `iter` names, as the listeners' judgement tells it
// apart: by an iterator GTK lent the handler that runs now (a signal's own
// argument, which GLib hands every handler of the emission), or by one of
// the program's (a copy, or a row found).
template <class W>
[[gnu::always_inline]] inline StoreChange removalBy(const W& iter) {
  return iter.managedPtr().state() == Lumo::Base::PtrState::Borrowed ? StoreChange::ToldRemoval : StoreChange::Removal;
}

// Refuses, naming `operation`, a change of `store` from a handler of the
// store's "row-inserted" inside one of its insertions, while one of GTK's
// listeners of the store (a view, a filter, a sort model, a combo box)
// connected after the handler has yet to hear of the new row, and the change
// breaks that listener: judged by the rows it holds then (the store's but
// the new one) and the place GTK tells it of the change, and of the new row
// after. Where every listener has heard, the same change is taken, as in C.
// The generated code calls it only while a run is under way.
void refuseChangeBeforeListeners(std::string_view operation, ::GObject* store, StoreChange change, const void* row,
                                 const void* other, int position);

// Notes `view`, a tree or an icon view made or given a model through the
// binding: it is searched as a listener of the model it shows (given
// through the binding or by name) wherever it is, in a window or in none.
void noteListeningView(GtkWidget* view);
// The same for a view or a combo box made with a model: inside an emission
// of that model it has joined the model's listeners as the emission runs.
void noteListeningViewMade(GtkWidget* view);

// GTK's setters of a view's or a combo box's model: a model given in place
// of another inside an emission of the model joins its listeners as the
// emission runs.
void treeViewSetModel(GtkTreeView* view, GtkTreeModel* model);
void iconViewSetModel(GtkIconView* view, GtkTreeModel* model);
void comboBoxSetModel(GtkComboBox* box, GtkTreeModel* model);

// Notes that `object`, a view or a combo box, was given a model (by name,
// or a combo box by its setter): the stores' kept searches of their
// listeners are made again.
void noteModelGiven(::GObject* object);
void noteModelGiven(::GObject* object, const char* property, const ::GValue* value);

// Notes `model`, a filter or a sort model the binding made (by its
// constructor, or by construction given its child model by name): it
// listens to its child model whether a view shows it or not.
void noteListeningModel(gpointer model);
void noteListeningModelMade(::GObject* model, const char* property, const ::GValue* value);

// Notes `completion`, an entry completion given a model or an entry
// through the binding: the listeners' judgement finds it as its filter's
// owner whether it has an entry or not.
void noteCompletion(::GObject* completion);
// The same for a completion given a model, or made with one: inside one of
// the model's emissions its new filter joins the model's listeners.
void noteCompletionGivenModel(::GObject* completion);
void noteCompletionMade(::GObject* completion, const char* property, const ::GValue* value);

// Refuses, naming `operation`, a call on `object` inside a run of one of
// `runs` on it, or on a view that shows it (and the models under that one),
// when what the call does (`touch`) frees, moves or replaces what the run
// stands on.
// A call's refusals inside runs tell the records the judgement keeps of
// the runs under way (an opening's count of its rows) what the call
// touches: one of them (Here, its first inside GTK's own runs) once for
// the call, the others leaving it to that one (Elsewhere).
enum class CallNoted : std::uint8_t { Here, Elsewhere };
void refuseInsideRunsUnderWay(std::string_view operation, ::GObject* object, RunKinds runs, const TouchOf& touch,
                              CallNoted noted = CallNoted::Here);

// The run of `kind` (GTK's name of `operation`) on `receiver`. The
// binding's call holds the receiver for the whole run, so the run takes no
// reference of its own.
class RunningCall {
 public:
  [[gnu::always_inline]] RunningCall(const char* operation, RunKind kind, ::GObject* receiver,
                                     const Standing& standing) noexcept
      : outer_(topRun()), reader_(readerFrom(outer_)), receiver_(receiver), operation_(operation),
        kinds_(kindsFrom(outer_).with(kind)), standing_(standing), callerRun_(Lumo::Base::runningHandlerRun()),
        kind_(kind) {
    if (!leavingWatched) [[unlikely]] watchLeaving();
    serial_ = ++runsStarted;
    runningTop = this;
    if (outer_ != nullptr) Runs::listBeneath(this);
  }
  [[gnu::always_inline]] ~RunningCall() { runningTop = outer_; }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;

  // A walk's arrival at `row` of `model`, a row a tree view's signal has
  // just told: recorded as told (the library's handler of the signal calls
  // it), its row of the store under the models' chain found only when a
  // call inside the walk is judged.
  void standOn(::GObject* model, const Row& row) noexcept;
  // The same for a row of the store itself, which needs no conversion.
  void standOnStoreRow(::GObject* store, const Row& row) noexcept {
    standing_.model = store;
    standing_.row = row;
    standing_.hasRow = true;
    toldRow_ = false;
  }
  // A walk at a row the judgement cannot tell (a view's signal heard by no
  // handler of the binding, in a walk of many rows): it stands on none.
  void standOnNoRow() noexcept {
    standing_.hasRow = false;
    toldRow_ = false;
  }
  // Whether the row the run stands on is one a signal told (standOn), of
  // the model shown then, rather than the store's own.
  bool standsOnToldRow() const noexcept { return toldRow_; }
  // A run on the row at a path of `store` that GTK hands the program (a
  // selection asks leave to select it): the path's indices are kept as
  // they are now, as the program may move GTK's path on, and the row at
  // them is found the first time a call inside needs it (a change of the
  // store the library makes finds it before GTK moves the rows: the
  // judgement of a call inside, findToldRows). Made on a run standing on
  // a row (standingOn(Stands::Row)), which stands on none until then, for
  // a path it keeps (keepsPath).
  static constexpr int keptDepth = 7;
  static bool keepsPath(const int* indices, int depth) noexcept {
    return indices != nullptr && depth > 0 && depth <= keptDepth;
  }
  void standOnPath(::GObject* store, const int* indices, int depth) noexcept {
    standing_.model = store;
    kept_.depth = depth;
    for (int i = 0; i < depth; ++i) kept_.indices[i] = indices[i];
    atPath_ = true;
  }
  // Whether the run's row is still to be found at the path it kept.
  bool standsOnPath() const noexcept { return atPath_; }
  // The kept path's indices and their count.
  const int* keptIndices() const noexcept { return kept_.indices; }
  int keptDepthOf() const noexcept { return kept_.depth; }
  // The row found at the kept path: the run stands on it, or on nothing
  // where the store has no row there. Found by the judgement, on the run
  // the binding's call holds as a constant.
  void foundAtPath(const Row* row) const noexcept {
    atPath_ = false;
    if (row == nullptr) {
      standing_.kind = Stands::Nothing;
      return;
    }
    standing_.row = *row;
    standing_.hasRow = true;
  }
  // A walk of the rows of `store` that lends the program's code its own
  // iterator: each removal inside it is told to `record` (ModelWalks.cpp).
  void lendRows(::GObject* store, const void* record) noexcept {
    const bool read = mayRead();
    standing_.kind = Stands::Lent;
    standing_.hasRow = false;
    toldRow_ = false;
    standing_.model = store;
    standing_.place = record;
    if (!read) relinkReaders();
  }
  // The signal of a tree view's walk that runs the program's code now, at
  // a row of `depth` in the view.
  void standAt(Moment moment, int depth) noexcept {
    const bool read = mayRead();
    standing_.moment = moment;
    standing_.number = depth;
    if (!read && mayRead()) relinkReaders();
  }
  // A walk found to go on from the row it told, once it stood there.
  void goOn() noexcept {
    const bool read = mayRead();
    standing_.goesOn = true;
    if (!read) relinkReaders();
  }
  // The run's place on the stack now `outer` is the run outside it, as
  // one that was there has been left for good (RunsLeft.cpp): what it
  // takes from the runs outside it is taken again.
  void rejoin(RunningCall* outer) const noexcept {
    outer_ = outer;
    reader_ = readerFrom(outer_);
    kinds_ = kindsFrom(outer_).with(kind_);
  }
  // A run taken off the stack put on top of it again, standing where it
  // stood on the row it was told (standOn), as if made anew there: nothing
  // the calls inside it noted before is kept, and it is the call of the
  // handler run now. Cheaper than making it again, for a run GTK started
  // that each handler of one emission finds on the stack (OwnRuns.cpp).
  [[gnu::visibility("hidden")]] void standAgain() noexcept;
  // The run of a handler cell the call was made from, where it was put on
  // the stack later than it was made (a view's own run, OwnRuns.cpp).
  void madeFrom(const Lumo::Base::HandlerRun* run) noexcept { callerRun_ = run; }

  // Whether GTK may read rows of the run's once the program's code inside
  // it returns, as far as its standing alone tells: all but a tree view's
  // walk that has told its row expanded or collapsed and goes on from
  // nothing. The judgement asks the rest (RunningCalls.cpp).
  bool mayRead() const noexcept {
    return standing_.kind != Stands::Walk ||
           (standing_.moment != Moment::Expanded && standing_.moment != Moment::Collapsed) || standing_.goesOn;
  }

  const RunningCall* outer() const { return outer_; }
  // The run's number among those put on the thread's stack (runsStarted).
  std::uint64_t serial() const { return serial_; }
  // The nearest run outside this one that may read rows (mayRead), or
  // nullptr: a judged call steps past the walks nested inside one
  // another's handlers, which read nothing more, at no cost for each.
  const RunningCall* outerReader() const { return reader_; }
  ::GObject* receiver() const { return receiver_; }
  const char* operation() const { return operation_; }
  RunKind kind() const { return kind_; }
  // The kinds of this run and of every run further out: a judgement passes
  // at once the runs outside one whose kinds it is not asked of.
  const RunKinds& kindsUnderWay() const { return kinds_; }
  const Standing& standing() const { return standing_; }
  // A tree store's clear that has just removed a row: `record` names what
  // it holds now.
  void standOnRecord(int record) noexcept { standing_.number = record; }
  // An insertion's new row as its "row-inserted" tells it to every handler:
  // the index it went in at (-1: not read yet), and whether a change from a
  // handler has freed it since. A removal's "row-deleted" tells the index
  // the removed row had, kept here the same way. Noted by the judgement of those changes,
  // on the run the binding's call holds as a constant.
  void tellNewRowAt(int index) const noexcept { toldIndex_ = index; }
  int newRowToldAt() const noexcept { return toldIndex_; }
  void noteNewRowGone() const noexcept { newRow_ = NewRowTold::Gone; }
  // A first child's insertion whose parent the removal of `removed`, taken
  // inside it, frees: the run stands on the freed parent's path from then
  // on (the same removal, judged again by its call's other guards, is
  // taken again).
  void noteParentFreedBy(const Row& removed) const noexcept {
    parentFreedBy_ = removed.userData;
    standing_.number = 1;
  }
  // The removed row's node, set with the standing's mark alone.
  const void* parentFreedBy() const noexcept { return parentFreedBy_; }
  bool newRowGone() const noexcept { return newRow_ == NewRowTold::Gone; }
  // The row GTK tells the handlers after and the listeners at the new row's
  // index once a handler has removed the new row through the iterator it
  // was told (GLib's one iterator of the emission, which the removal moves
  // on to the next row): none until then.
  void tellNewRowMovedTo(const Row& row) const noexcept {
    movedTo_ = row;
    newRow_ = NewRowTold::Moved;
  }
  const Row* newRowMovedTo() const noexcept { return newRow_ == NewRowTold::Moved ? &movedTo_ : nullptr; }
  // The run of a handler cell the call was made from (nullptr: none): the
  // runs of cells nested in it are the call's own (its signals').
  const Lumo::Base::HandlerRun* callerRun() const noexcept { return callerRun_; }
  // The program's handler of an insertion's "row-inserted" seen running
  // before GTK's listeners (among the handlers connected without "after"),
  // by GLib's note of the emission: the judgement of a change made inside a
  // later emission on the same store, which hides that note, reads it here.
  void noteHeardBy(unsigned long handler) const noexcept { heardBy_ = handler; }
  unsigned long heardBy() const noexcept { return heardBy_; }
  // The first listener of the store connected inside the run's emissions
  // (an insertion's, a removal's, a handler's of a row told), by its
  // handler's id (0: none seen): GLib calls no handler connected after an
  // emission began, and such a listener took in the store's rows as they
  // stood then.
  void noteListenerJoinedAt(unsigned long handler) const noexcept {
    if (joinedFrom_ == 0 || handler < joinedFrom_) joinedFrom_ = handler;
  }
  unsigned long listenersJoinedFrom() const noexcept { return joinedFrom_; }

 private:
  static RunningCall* readerFrom(RunningCall* run) noexcept {
    return run == nullptr || run->mayRead() ? run : run->reader_;
  }
  static RunKinds kindsFrom(const RunningCall* run) noexcept { return run == nullptr ? RunKinds{} : run->kinds_; }
  // A run that may read rows again, where it read none: the runs inside
  // it, whose links were made past it, are linked again (RunningCalls.cpp).
  void relinkReaders() noexcept;

  // Written through a constant run only where runs outside it have been
  // left for good (rejoin).
  mutable RunningCall* outer_;
  mutable RunningCall* reader_;
  std::uint64_t serial_;
  ::GObject* receiver_;
  const char* operation_;
  mutable RunKinds kinds_;
  // Written through a constant run only where its row is found at the path
  // it kept (foundAtPath).
  mutable Standing standing_;
  mutable int toldIndex_ = -1;
  enum class NewRowTold : std::uint8_t { AsPutIn, Gone, Moved };
  mutable NewRowTold newRow_ = NewRowTold::AsPutIn;
  // A path kept (standOnPath): its indices from the top.
  struct KeptPath {
    int depth;
    int indices[keptDepth];
  };
  // Set with Moved and read only then, or with a path kept (a store's
  // insertion's run keeps none): left unmade by the constructor, so that a
  // run costs no more for them.
  union {
    mutable Row movedTo_;
    KeptPath kept_;
  };
  const Lumo::Base::HandlerRun* callerRun_;
  // Read only once the standing is marked (noteParentFreedBy): left unmade
  // by the constructor, as the union above.
  mutable const void* parentFreedBy_;
  mutable unsigned long heardBy_ = 0;
  mutable unsigned long joinedFrom_ = 0;
  RunKind kind_;
  bool toldRow_ = false;
  mutable bool atPath_ = false;
};

// What runs stand on, from their arguments.
inline Standing standingOn(Stands kind) {
  Standing standing;
  standing.kind = kind;
  standing.hasRow = false;
  // Asked of every run on a row, as GTK's own iterator handed to the
  // function it runs, where one is.
  standing.place = nullptr;
  return standing;
}
inline Standing standingOnEverything() { return standingOn(Stands::Everything); }
// The row GTK reads after the one `row` it removes from a list store.
Standing standingOnRowAfter(GtkTreeModel* model, const void* row);
// The row above the one `row` removes from a tree store. A top-level row
// has none: the run stands on nothing, and `row` is the row after it, with
// `number` 1, where it has one (0: it is the last), which the judgement of
// the store's listeners reads for the place its "row-deleted" tells.
Standing standingOnParentOf(GtkTreeModel* model, const void* row);
// The same for a row given by its path (a drag source's deletion).
Standing standingAfterRemovalOf(GtkTreeModel* model, GtkTreePath* path);
// A row of a view's model given by its path (a view's unselection).
Standing standingOnPath(::GObject* view, GtkTreePath* path);
inline Standing standingOnFirstRow() { return standingOn(Stands::FirstRow); }
// A tree store's clear: each of its removals tells where it is.
Standing standingOnTreeClear();
// GTK's gtk_tree_store_clear, its removals told to the clear's run (a
// "row-deleted" hook held for the clear's extent alone).
void treeStoreClear(GtkTreeStore* store);
// The row a tree store inserts under `parent` (none for a top-level row,
// which GTK no longer reads), as GTK fills the call's own iterator `row`
// with it before anything runs: a store's iterator names its row wherever
// it stands, whatever is put in or taken out around it, as long as the
// row is in the store.
inline Standing standingOnNewRow(const void* parent, const void* row) {
  Standing standing = standingOn(parent != nullptr ? Stands::NewRow : Stands::Nothing);
  standing.place = row;
  return standing;
}
// The same for a tree store's append or prepend: where `parent` has no
// children yet, GTK puts in its first child and then reads nothing of the
// new row, and of the parent only its path and iterator, which it hands to
// "row-has-child-toggled"; the run stands on the parent alone (`row` of
// `model`, with `hasRow`).
Standing standingOnNewRowAtEnd(GtkTreeModel* store, const void* parent, const void* row);
// The same for a tree store's insertion before or after `sibling`: with no
// parent given, the new row is on the sibling's level, under its parent if
// it has one.
Standing standingOnNewRowBeside(GtkTreeModel* store, const void* parent, const void* sibling, const void* row);
// A walk of the rows of a model, or of a view and the models it shows: the
// trampolines and signals of the walk tell where it is.
Standing standingOnWalk();
// A tree view's expansion or collapse of rows, which its signals tell;
// `goesOn`: it reads the row again once it has told the program the row is
// expanded or collapsed (it expands all below it, or goes on to the next).
Standing standingOnExpansion(bool goesOn);
// The same for the expansion of the one row at `path` (held for the call),
// opening all below it or not.
Standing standingOnRowExpansion(bool openAll, GtkTreePath* path);
// The same for the expansion of each row down to one, one row at a time:
// each row it asks leave to expand is the one its step was called for.
inline constexpr int everyRowCalled = -1;
Standing standingOnPathExpansion();
inline Standing standingOnPage(GtkWidget* page) {
  Standing standing = standingOn(Stands::Page);
  standing.place = page;
  return standing;
}
// The message `statusbar` pushes in `context`, by the number GTK's record
// of the bar holds for its next message as the push begins
// (StatusbarPushes.cpp).
Standing standingOnContext(GtkStatusbar* statusbar, unsigned context);

// What operations touch, from their arguments (TouchOf's makers).
template <class T>
const void* addressOf(const T& argument) {
  return &argument;
}
Touch touchingRow(const void* model, const void* row, long);
Touch touchingPath(const void* model, const void* path, long);
// A tree view's collapse of the row at `path`, or of all rows without one.
Touch touchingCollapse(const void* view, const void* path, long);
Touch touchingPage(const void* notebook, const void*, long pageNumber);
Touch touchingChild(const void* container, const void* widget, long);
Touch touchingWidget(const void* widget, const void*, long);
// All the messages of a context (an emptying).
Touch touchingContext(const void* statusbar, const void*, long context);
// The newest message of a context (a pop).
Touch touchingNewest(const void* statusbar, const void*, long context);
// One message (its number given by address) of a context.
Touch touchingMessage(const void* statusbar, const void* message, long context);
// A view given `model` (a GObject, none for no model): another model than
// the one it shows replaces the rows it walks.
Touch touchingModel(const void* view, const void* model, long);
// A property written by name through a buildable (a NamedValue, given by
// address): a view's model, as above.
struct NamedValue {
  std::string_view name;
  const ::GValue* value;
};
Touch touchingProperty(const void* object, const void* named, long);
// Two rows of a store swapped (GtkTreeIters): GTK returns at once for a
// row and itself, and moves two rows.
Touch touchingSwap(const void* a, const void* b, long);
// A store's row (a GtkTreeIter) moved among its siblings.
Touch touchingMove(const void* row, const void*, long);
// A list store's rows put in a new order.
Touch touchingReorder(const void*, const void*, long);
// A sortable sorted by `column` in an order (an int, given by address):
// GTK returns at once for the column and order it sorts by now.
Touch touchingSortColumn(const void* sortable, const void* order, long column);
// A sort function for `column` of a sortable: the rows move when the
// sortable sorts by that column now.
Touch touchingSortFunction(const void* sortable, const void*, long column);
Touch touchingDefaultSortFunction(const void* sortable, const void*, long);
// A store's cells written (a StoreCells, given by address) in one of its
// rows: a filter above it whose visible column is written false no longer
// shows the row.
Touch touchingCells(const void* store, const void* cells, long);
// A filter asked again which rows it shows.
Touch touchingRefilter(const void* filter, const void*, long);
// A row of a store told changed (a GtkTreeIter): each filter above the
// store asks again whether it shows it.
Touch touchingRowChange(const void* store, const void* row, long);
// A tree store's insertion under `parent` at `position` (-1 or past the
// last: after it), or beside a sibling (`beside`, a RowBeside), after it or
// before it: where the new row goes.
Touch touchingInsertion(const void* store, const void* parent, long position);
Touch touchingInsertionBeside(const void* store, const void* beside, long after);

// GTK's walks that call a function of the program, telling their run where
// the walk is at each call.
void treeModelForeach(GtkTreeModel* model, gboolean (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer),
                      gpointer data);
void iconViewSelectedForeach(GtkIconView* view, void (*func)(GtkIconView*, GtkTreePath*, gpointer), gpointer data);
void treeViewMapExpandedRows(GtkTreeView* view, void (*func)(GtkTreeView*, GtkTreePath*, gpointer), gpointer data);
// GTK's expansions and collapses of a tree view's rows, each a walk that
// knows its view and the row it was called for: where it is, the view's
// signals tell, as heard by the program's handlers connected through the
// binding (ExpansionHeard) or asked of GLib as a call inside is judged.
void treeViewExpandAll(GtkTreeView* view);
gboolean treeViewExpandRow(GtkTreeView* view, GtkTreePath* path, gboolean openAll);
void treeViewExpandToPath(GtkTreeView* view, GtkTreePath* path);
void treeViewCollapseAll(GtkTreeView* view);
gboolean treeViewCollapseRow(GtkTreeView* view, GtkTreePath* path);
// GTK's gtk_builder_connect_signals, connecting each of the builder's
// handlers as GTK does, a closure of the program's function and data that
// GLib finds, blocks, orders and disconnects by them, whose runs are heard
// as those of a handler connected through the binding (BuilderSignals.cpp).
void builderConnectSignals(GtkBuilder* builder, gpointer data);

// The run of a handler the program connected through the binding to one of
// a tree view's "test-expand-row", "row-expanded", "test-collapse-row" and
// "row-collapsed", which its signal's `moment` names: made first in the
// handler's marshaller, with the view, the row and the path GTK hands over.
// It tells the walk on the view where it is (or puts the view's own run on
// the stack, for the handler's code), before any of the program's code
// runs; once the handler returns, the view's own run ends, and what GLib
// tells of the emission is all that is known of it. The library connects
// nothing to the view: GLib answers the program as in C.
class [[gnu::visibility("hidden")]] ExpansionHeard {
 public:
  // The binding's marshaller tells it the handler's answer (answered).
  ExpansionHeard(::GtkTreeView* view, const ::GtkTreeIter* row, ::GtkTreePath* path, Moment moment) noexcept
      : ExpansionHeard(view, row, path, moment, Lumo::Base::runningHandlerCell()) {
    answerTold_ = true;
  }
  // The same for a handler that runs from `cell` (a builder's: what the
  // binding knows its connection by; nullptr: from no cell of its own),
  // whose answer it is not told.
  ExpansionHeard(::GtkTreeView* view, const ::GtkTreeIter* row, ::GtkTreePath* path, Moment moment,
                 const void* cell) noexcept;
  ~ExpansionHeard();
  // A builder's handler of "test-collapse-row" whose answer is read as it
  // returns, and given to answered.
  void seesAnswer() noexcept { answerTold_ = true; }
  ExpansionHeard(const ExpansionHeard&) = delete;
  ExpansionHeard& operator=(const ExpansionHeard&) = delete;

  // The answer GTK is given to "test-collapse-row" for the handler's
  // (true: GTK collapses nothing). From false GTK goes on in its node of
  // the row and the row's level of children: a collapse of a row above it
  // taken inside the handler has freed the node, one of the row itself the
  // level, unless the handler expanded the row again. There GTK is
  // answered true, which it reads nothing more from: the row stays as the
  // handler left it, collapsed as the handler asked. The handler's own
  // answer goes on everywhere else, as in C.
  bool answered(bool stopped) const {
    if (!collapsedInside_ || stopped) [[likely]] return stopped;
    return collapseLeftNothing();
  }

 private:
  // The view's own run the handler's run put on the stack: none, one it
  // started, the one a handler before it in the same emission started, or
  // one it has yet to put there (the stack's mark: startDeferredRun puts
  // it there as started).
  enum class OwnRunPut : std::uint8_t { Nothing, Started, PutBack, Deferred };

  // What the run does outside any run, where there is no run of its
  // emission to put back (`again`: another handler heard the emission).
  template <bool again>
  void heardOutsideRuns(const ::GtkTreeIter& row, ::GtkTreePath* path, Moment moment) noexcept;

  // Whether GTK's collapse would go on in what the handler's collapses freed.
  bool collapseLeftNothing() const noexcept;

  ::GObject* view_;
  const ::GSignalInvocationHint* emission_;
  const ExpansionHeard* outer_;
  mutable OwnRunPut ownRun_ = OwnRunPut::Nothing;
  ::GtkTreePath* path_ = nullptr;  // the row's path GTK hands the handler, GTK's for the emission
  // Whether the handler collapsed the row GTK asks leave to collapse (or a
  // row above it), taken until it answers; and a row above it, which frees
  // GTK's node of the row whatever the handler does next.
  mutable bool collapsedInside_ = false;
  mutable bool collapsedAbove_ = false;
  bool answerTold_ = false;

  friend bool heardNow(::GObject* view, const ::GSignalInvocationHint* emission) noexcept;
  friend bool deferCollapseToAnswer(::GObject* view, bool above) noexcept;
  friend RunningCall* startDeferredRun() noexcept;
};

// Notes on the handler of the binding hearing `view`'s "test-collapse-row"
// that a call of the handler's collapsed the row GTK asks leave to
// collapse (`above`: a row above it), for the answer GTK is given; false
// where no such handler hears it (a handler connected in C, whose answer
// the library does not see).
bool deferCollapseToAnswer(::GObject* view, bool above) noexcept;

// Whether a handler of the binding runs now, on this thread, in `emission`
// of `view`.
bool heardNow(::GObject* view, const ::GSignalInvocationHint* emission) noexcept;
void treeSelectionSelectedForeach(GtkTreeSelection* selection,
                                  void (*func)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gpointer), gpointer data);

// The tab label `notebook` shows now for `child`, or nullptr when the child
// is no page of it.
GtkWidget* currentTabLabel(GtkNotebook* notebook, GtkWidget* child);

// `placeholder` when `list` shows it as its placeholder now, nullptr
// otherwise.
GtkWidget* currentPlaceholder(GtkListBox* list, GtkWidget* placeholder);

// `widget` when a tooltip shows it now as its custom widget, nullptr
// otherwise.
GtkWidget* currentTooltipWidget(GtkWidget* widget);

// `widget` when it is a member of `container` already, which GTK moves
// (a menu's item attached to other cells), nullptr otherwise.
GtkWidget* currentMember(GtkWidget* container, GtkWidget* widget);

// `item` when `toolbar` highlights it now as the item dropped at a place,
// nullptr otherwise (its own items among them).
GtkWidget* currentDropHighlightItem(GtkWidget* toolbar, GtkWidget* item);

// The menu label `notebook` holds now for `child`, or nullptr when the
// child is no page of it.
GtkWidget* currentMenuLabel(GtkNotebook* notebook, GtkWidget* child);

// `header` when the list box of `row` holds it already (a header function
// may hand out a header again), nullptr otherwise.
GtkWidget* headerOfSameList(GtkListBoxRow* row, GtkWidget* header);

// Members of a container.

// A member GTK acts on as one of `container`'s own: refused when it belongs
// to another (GTK would keep it unreferenced, or act on the other's).
void refuseForeignMember(std::string_view operation, GtkWidget* container, GtkWidget* member);
// A row or child to be unselected in `box` (a list box or a flow box) that
// is not in it but says it is selected, in another box or removed while
// selected: GTK unselects it as the receiver's own, dropping the receiver's
// selection or changing the other box's without its knowing. One that says
// it is not selected, wherever it lies, GTK passes by, as does a box that
// selects nothing.
void refuseForeignSelected(std::string_view operation, GtkWidget* box, GtkWidget* member);
// A widget GTK removes from wherever it lies, though it is to come out of
// `container`: refused when it is not inside that container.
void refuseOutsider(std::string_view operation, GtkWidget* container, GtkWidget* widget);

// A cell whose accessible parents do not lead to the tree view's accessible
// `parent`: GTK climbs from the cell to the view without an end test.
void refuseForeignCell(std::string_view operation, AtkObject* parent, AtkObject* cell);

// Tree paths.

// A path with no index where GTK reads the first one unchecked.
void refuseEmptyPath(std::string_view operation, GtkTreePath* path);

// Numbers GTK indexes by.

// A number that is no value of the enumeration `type`: GTK indexes by it
// or stops the process.
void refuseUndefinedValue(std::string_view operation, GType type, int value);
// The same for a property's value, typed or, written by name, as a GValue.
template <class E>
void refuseUndefinedMember(std::string_view operation, const E& value) {
  refuseUndefinedValue(operation, E::gtypeLookup(), value.fromEnum());
}
inline void refuseUndefinedMember(std::string_view operation, const ::GValue* value) {
  refuseUndefinedValue(operation, G_VALUE_TYPE(value), g_value_get_enum(value));
}
// Rows or columns past 65535, which a table cannot hold.
void refuseOversizedTable(std::string_view operation, unsigned rightAttach, unsigned bottomAttach);
// A negative position within a text line, on which GTK stops the process.
void refuseNegativeLineOffset(std::string_view operation, int offset);
void refuseNegativeLineIndex(std::string_view operation, int index);
// Offsets beyond the text of a selectable label, which GTK walks past; a
// label that is not selectable GTK leaves alone.
void refuseOffsetBeyondLabel(std::string_view operation, GtkLabel* label, int offset);
// A range of an editable's text that, clamped to the text as GTK clamps it,
// still starts after its end.
void refuseReversedRange(std::string_view operation, GtkEditable* editable, int startPos, int endPos);
// Column numbers that are none of the model's columns: a store reads each
// column's type from its table unchecked, and reports success. And, in the
// same pass, a value the column cannot hold (refuseUnstorableValue). Spans,
// so that the braced forms of the store setters make no vector for them.
void refuseForeignColumns(std::string_view operation, GtkTreeModel* model, std::span<const std::int32_t> columns,
                          std::span<const Lumo::Base::GValue> values);
// The same for one column, given to a store's single value setter or to a
// model's getter: GTK only logs a critical for it, and stores nothing or
// answers an empty value.
void refuseForeignColumn(std::string_view operation, GtkTreeModel* model, std::int32_t column);
// A value a store's column cannot hold: one whose type is neither the
// column's nor one GLib transforms into it (an empty GValue included), which
// GTK drops with a warning, reporting success; and a text that is not UTF-8,
// which the store's own sort collates as UTF-8, as a tree view's search
// reads it, and both read past. What GTK converts (a number into a text
// column) is taken.
void refuseUnstorableValue(std::string_view operation, GtkTreeModel* model, std::int32_t column,
                           const Lumo::Base::GValue& value);
// The text check alone.
void refuseTextNotUtf8(std::string_view operation, const Lumo::Base::GValue& value);

// GTK's gtk_editable_get_chars, which clamps a start past the text but walks
// back before it from a negative one: a negative start is the text's start.
char* editableChars(GtkEditable* editable, int startPos, int endPos);

// A window's startup id cleared (`given` false) once the window is
// realized: GTK reads the NULL it is given as a text.
void refuseClearOnRealizedWindow(std::string_view operation, GtkWindow* window, bool given);

// A row signal emitted by the program on a list or tree store of GTK (one
// whose tree model is the store's own, subclasses included): the store
// tells its views of its changes itself, and a second telling puts them out
// of step with its rows. A model of the program's own tells them this way.
void refuseStoreRowSignal(std::string_view operation, GtkTreeModel* model);
// The same for a deletion, of a row the store still has: the listeners drop
// a row of theirs the store keeps. A path naming no row of the store names
// none of theirs either, and they pass it by, but for an icon view, which
// crashes on it: refused where one listens.
void refuseStoreRowDeletion(std::string_view operation, GtkTreeModel* model, GtkTreePath* path);

// Whether an icon view listens to `model`'s "row-deleted": it looks up the
// item of every path it is told of, and has none for a path the store lacks.
bool iconViewHearsDeletions(GtkTreeModel* model);

// Property accessors.

// A clear accessor of a property GTK turns NULL away from (it warns, keeps
// the value and returns as if it had worked): always refused.
[[noreturn]] void refuseClearing(std::string_view accessor);
// The same for a write by name of NULL (a clear) to such a property, or to
// one GTK breaks on a NULL for where the typed API gives no clear.
void refuseClearingValue(std::string_view operation, const ::GValue* value);

}  // namespace Lumo::Gtk::Guards

#endif  // LUMO_GTK_GUARDS_HPP

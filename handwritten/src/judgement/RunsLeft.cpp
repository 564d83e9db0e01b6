// The runs a program leaves without returning into them. Its code, called
// by GTK inside one of the library's runs, may call exit() or quick_exit():
// neither returns, and the records of the runs (each in the frame of the
// call that made it, on the stack of runs) would stand through everything
// that runs afterwards, which would be judged as inside them: a global's
// destructor clearing the store a sort function compared rows of would be
// refused, its exception would leave the destructor, and the process would
// abort where C exits clean. No run can resume once exit() has begun, and
// none is under way for what runs then; so the thread's records are emptied
// as the exit begins, and the code it runs is judged outside every run, as
// C takes it.
//
// What tells the library an exit has begun, at no cost to a run:
//
// - exit() runs the calling thread's C++ thread-locals' destructors first,
//   the latest made first, and only then the atexit handlers and the
//   statics' destructors, whenever they were registered. So each thread's
//   first run makes a thread-local of the library's whose destructor empties
//   the records: it runs before every atexit handler and static destructor
//   (an atexit handler registered early does not: the program's registered
//   later run first), and before each thread-local made before the first
//   run. A thread's own end runs it too, with no run under way.
// - quick_exit() runs the at_quick_exit handlers alone, the latest first: a
//   handler of the library, registered once by the process's first run,
//   empties the calling thread's records.
// - A thread-local made after the thread's first run, and an at_quick_exit
//   handler registered after the process's, run before those. For them, a
//   refusal about to be made inside runs first looks along the stack for the
//   frame of exit() or quick_exit() (the unwinder's tables name every
//   function's frame): where one is under way, the runs whose records lie
//   outside it are left, and dropped (dropRunsLeftByExit). A refusal is rare,
//   and the look costs nothing to a call taken.
//
// The stack grows down: the frames of exit() and of whatever it runs lie
// below the frames it was called from, which it never returns into and
// which stay whole until the process ends. The records there are not read
// again, nor written; those of runs the exit's handlers make lie below the
// exit's frame, and are the only ones under way.
//
// A thread's end by pthread_exit() unwinds its stack as an exception does:
// each record goes with its frame.

#include <dlfcn.h>
#include <unwind.h>

#include <cstdint>
#include <cstdlib>

#include "Lumo/Gtk/Guards.hpp"
#include "Lumo/Gtk/RowWrites.hpp"
#include "CursorMoves.hpp"
#include "RunJudgement.hpp"

namespace Lumo::Gtk::Guards {

constinit thread_local bool leavingWatched __attribute__((tls_model("initial-exec"))) = false;

using Runs::isOwnRun;

namespace {

// The thread-local whose destructor exit() runs before any atexit handler.
struct LeavingWatch {
  LeavingWatch() = default;
  LeavingWatch(const LeavingWatch&) = delete;
  LeavingWatch& operator=(const LeavingWatch&) = delete;
  ~LeavingWatch() { Runs::forgetRunsLeft(); }
};

void leaveAtQuickExit() noexcept { Runs::forgetRunsLeft(); }

// Where a frame of exit() or quick_exit() is on the calling thread's stack:
// the canonical frame address of the outermost (the stack pointer of the
// frame it was called from, at the call), or 0.
struct ExitSearch {
  const void* exitStart;
  const void* quickExitStart;
  std::uintptr_t frame = 0;
};

_Unwind_Reason_Code visitFrame(_Unwind_Context* context, void* data) {
  auto& search = *static_cast<ExitSearch*>(data);
  int beforeInstruction = 0;
  std::uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (ip == 0) return _URC_END_OF_STACK;
  // The tables are asked of the instruction before a return address, the
  // call: it may be the function's last (exit() calls what never returns).
  if (beforeInstruction != 0) ++ip;
  const void* start = _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(ip));
  if (start != nullptr && (start == search.exitStart || start == search.quickExitStart)) {
    search.frame = _Unwind_GetCFA(context);
  }
  return _URC_NO_REASON;
}

// The first instruction of the C library's `name`, as its frames' tables
// name it: the library's own function, found after this one (a program's
// pointer to it may be a stub of its own).
const void* startOf(const char* name) {
  auto* function = static_cast<char*>(dlsym(RTLD_NEXT, name));
  // The tables are asked of the instruction before a return address: of
  // one past the function's first byte, for the function itself.
  return function != nullptr ? _Unwind_FindEnclosingFunction(function + 1) : nullptr;
}

std::uintptr_t exitFrame() {
  static const void* const exitStart = startOf("exit");
  static const void* const quickExitStart = startOf("quick_exit");
  ExitSearch search{exitStart, quickExitStart};
  if (search.exitStart == nullptr && search.quickExitStart == nullptr) return 0;
  _Unwind_Backtrace(visitFrame, &search);
  return search.frame;
}

// Whether `run`'s record lies between `here` and the exit's frame: made in
// a frame the exit's handlers called, under way.
bool madeInsideExit(const RunningCall* run, const void* here, std::uintptr_t frame) {
  const auto at = reinterpret_cast<std::uintptr_t>(run);
  return at > reinterpret_cast<std::uintptr_t>(here) && at < frame;
}

// The first run from `run` outwards made inside the exit, or nullptr where
// the runs left begin first. A view's own run is kept in the thread's
// table, on no frame: where it was put on the stack the judgement cannot
// tell, and it is taken for one left, judging nothing more.
const RunningCall* keptFrom(const RunningCall* run, const void* here, std::uintptr_t frame) {
  for (; run != nullptr; run = run->outer()) {
    if (isOwnRun(*run)) continue;
    return madeInsideExit(run, here, frame) ? run : nullptr;
  }
  return nullptr;
}

// Links `run`, made inside the exit, and the runs kept outside it anew,
// the outermost with no run outside it.
void rejoinKept(const RunningCall* run, const void* here, std::uintptr_t frame) {
  const RunningCall* outer = keptFrom(run->outer(), here, frame);
  if (outer != nullptr) rejoinKept(outer, here, frame);
  run->rejoin(const_cast<RunningCall*>(outer));
}

}  // namespace

void watchLeaving() noexcept {
  leavingWatched = true;
  // Registered once, by the process's first run, on whichever thread.
  static const bool quickExitWatched = std::at_quick_exit(leaveAtQuickExit) == 0;
  (void)quickExitWatched;
  thread_local const LeavingWatch watch;
  (void)watch;
}

namespace Runs {

void forgetRunsLeft() noexcept {
  ++runsRelinked;
  runningTop = nullptr;
  rowWritten = nullptr;
  forgetOwnRunsLeft();
  forgetSelectionWalksLeft();
  forgetCursorSettingsLeft();
  forgetCursorMovesLeft();
  forgetDestructionsLeft();
  forgetContainerWalksLeft();
}

bool dropRunsLeftByExit() noexcept {
  if (runningTop == nullptr) return false;
  const std::uintptr_t frame = exitFrame();
  if (frame == 0) return false;
  const char here = 0;
  // Whether any run under way lies outside the exit: the runs made inside
  // its handlers alone are judged as any others.
  const RunningCall* run = topRun();
  while (run != nullptr && (isOwnRun(*run) || madeInsideExit(run, &here, frame))) run = run->outer();
  if (run == nullptr) return false;
  const RunningCall* top = keptFrom(topRun(), &here, frame);
  if (top == nullptr) {
    forgetRunsLeft();
    return true;
  }
  rejoinKept(top, &here, frame);
  runningTop = const_cast<RunningCall*>(top);
  ++runsRelinked;
  return true;
}

}  // namespace Runs

}  // namespace Lumo::Gtk::Guards

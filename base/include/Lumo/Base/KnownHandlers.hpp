// Connections whose handler is known as it runs: which of a signal's
// handlers GLib runs now, for a guard that judges by who has heard the
// signal before it.
//
// GLib calls a handler with its user data alone, and names a handler by its
// data only while it is connected: one that disconnects itself at its top
// runs on, unnamed. The connectors of the signals a guard asks this of give
// each handler a cell of its own (never one shared by the handlers that hold
// nothing), and the runtime keeps what it knows of the connection it made
// for the cell, GLib's id among it, until the connection lets go of the cell
// (once the last run of its handler has returned):
//
//   connectKnownSignalHandlerCell(object, signal, entry, cell, mode, detail, ownership)
//                                 connectSignalHandlerCell (Signals.hpp), the
//                                 connection of an owned cell kept
//   knownConnectionOf(cell)       the instance and the handler id of the
//                                 connection `cell` was made for, or none
//                                 (nullptr, 0): a cell connected otherwise
//   cellOfItsOwn<Handler>(shared) a new cell holding a copy of the handler of
//                                 `shared`, a cell of Handler shared by every
//                                 connection of a handler that holds nothing
//   noteKnownConnection(key, connection), forgetKnownConnection(key)
//                                 the same for a connection the library made
//                                 of the program's own function (a builder's),
//                                 whose runs it enters by `key`
//
// A run of a cell is the cell's (runningHandlerRun, Trampolines.hpp), so a
// guard tells the running handler from the innermost run of a cell, at no
// cost to the run itself.
#pragma once

#include "Lumo/Base/Requirements.hpp"  // first: the standard the rest needs

#include <glib-object.h>

#include <optional>
#include <string_view>

#include "Lumo/Base/Signals.hpp"
#include "Lumo/Base/Trampolines.hpp"

namespace Lumo::Base {

// What GLib gave for a connection: the instance connected to, the handler's id.
struct HandlerConnection {
  const void* instance = nullptr;
  SignalHandlerId id = 0;
};

namespace detail {
SignalHandlerId connectKnownSignalCell(const ManagedPtr& object, const char* signal, ::GCallback entry, void* cell,
                                       SignalConnectMode mode, std::optional<std::string_view> detail,
                                       CellOwnership ownership);
}

template <GObject O>
SignalHandlerId connectKnownSignalHandlerCell(const O& object, const char* signal, ::GCallback entry, void* cell,
                                              SignalConnectMode mode, std::optional<std::string_view> detail,
                                              CellOwnership ownership = CellOwnership::Own) {
  return detail::connectKnownSignalCell(object.managedPtr(), signal, entry, cell, mode, detail, ownership);
}

HandlerConnection knownConnectionOf(const void* cell) noexcept;

void noteKnownConnection(const void* key, HandlerConnection connection);
void forgetKnownConnection(const void* key) noexcept;

// A run of the program's handler that GLib calls without a cell of the
// library's (a closure of the program's function, which the library hears
// by the closure's guards): entered and left as a cell's run is, `key`
// naming the connection for knownConnectionOf. Runs are left in the order
// they were entered, on the thread that entered them.
inline void enterHandlerRun(HandlerRun& run, void* key) noexcept {
  run = {key, detail::runningRun};
  detail::runningRun = &run;
}
inline void leaveHandlerRun(const HandlerRun& run) noexcept { detail::runningRun = run.outer; }

template <class Handler>
void* cellOfItsOwn(void* shared) {
  const auto* from = static_cast<const detail::HandlerCell<Handler>*>(shared);
  detail::HandlerCell<Handler>* own = newHandlerCell(from->handler);
  own->origin = from->origin;
  return own;
}

}  // namespace Lumo::Base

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

template <class Handler>
void* cellOfItsOwn(void* shared) {
  return newHandlerCell(static_cast<const detail::HandlerCell<Handler>*>(shared)->handler);
}

}  // namespace Lumo::Base

#include "Lumo/Base/Signals.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Lumo/Base/KnownHandlers.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Base/Trampolines.hpp"

namespace Lumo::Base::detail {

namespace {

constinit std::atomic<HandlerIdsTold> handlerIdsTold{nullptr};

void releaseHandler(gpointer fp, ::GClosure*) { safeFreeFunPtr(fp); }
void releaseCell(gpointer cell, ::GClosure*) { releaseHandlerCell(cell); }
void keepSharedCell(gpointer, ::GClosure*) {}

// The connections of the known cells (KnownHandlers.hpp), by cell: one a
// connection, let go of with the cell, so that a cell's memory made anew
// never finds another's. Connections are made on any thread.
struct KnownConnections {
  std::mutex mutex;
  std::unordered_map<const void*, HandlerConnection> byCell;
};

KnownConnections& knownConnections() {
  static auto& known = *new KnownConnections;
  return known;
}

// GLib lets go of a closure's data once its last run has returned: a
// handler that disconnects itself stays known to the end of its run.
void releaseKnownCell(gpointer cell, ::GClosure*) {
  KnownConnections& known = knownConnections();
  {
    const std::lock_guard lock(known.mutex);
    known.byCell.erase(cell);
  }
  releaseHandlerCell(cell);
}

[[noreturn]] void refuse(void* instance, const char* name, void* data, ::GClosureNotify release, const char* why) {
  release(data, nullptr);
  throw Error("connectSignalFunPtr", std::string(why) + quotedName(name) + " on " + G_OBJECT_TYPE_NAME(instance));
}

// Connects `callback` with `data` as its user data to the signal `name`
// ("signal" or "signal::detail"); the closure hands `data` to `release` when
// the connection ends. An unusable wrapper, a NULL name, or a signal or
// detail the instance's class lacks, releases `data` at once and raises
// Error. Unless
// `precheck` asks, only a detailed name is checked before GLib parses it:
// GLib reports any other unknown name itself.
SignalHandlerId connectClosure(const ManagedPtr& object, const char* name, ::GCallback callback, void* data,
                               ::GClosureNotify release, bool precheck, SignalConnectMode mode, bool detailed) {
  void* instance = nullptr;
  try {
    if (name == nullptr) detail::noNameGiven("connectSignalFunPtr", "signal");
    instance = object.get("connectSignalFunPtr");
  } catch (...) {
    release(data, nullptr);
    throw;
  }
  if (callback == nullptr) refuse(instance, name, data, release, "no handler was given for signal ");
  ::guint id = 0;
  ::GQuark quark = 0;
  if ((precheck || detailed) && !g_signal_parse_name(name, G_TYPE_FROM_INSTANCE(instance), &id, &quark, TRUE)) {
    refuse(instance, name, data, release, "no signal or detail ");
  }
  // GLib's own connection: a closure private to the handler needs no
  // invalidation notifier, which g_signal_connect_closure_by_id would add; a
  // shared cell needs no destroy notification either.
  const SignalHandlerId handler =
      g_signal_connect_data(instance, name, callback, data, release == keepSharedCell ? nullptr : release,
                            mode == SignalConnectMode::After ? G_CONNECT_AFTER : GConnectFlags{});
  if (handler == 0) refuse(instance, name, data, release, "no signal ");
  if (const HandlerIdsTold told = handlerIdsTold.load(std::memory_order_acquire)) told(handler);
  return handler;
}

std::string fullName(std::string_view signal, std::optional<std::string_view> signalDetail) {
  std::string name(signal);
  if (signalDetail) name.append("::").append(*signalDetail);
  return name;
}

::GClosureNotify cellRelease(CellOwnership ownership) {
  return ownership == CellOwnership::Own ? releaseCell : keepSharedCell;
}

}  // namespace

SignalHandlerId connectSignal(const ManagedPtr& object, const GivenName& signal, void* fp, SignalConnectMode mode,
                              std::optional<std::string_view> signalDetail) {
  if (!signal.given()) {
    return connectClosure(object, nullptr, reinterpret_cast<::GCallback>(fp), fp, releaseHandler, true, mode, false);
  }
  const std::string name = fullName(signal.get("connectSignalFunPtr", "signal"), signalDetail);
  // Named before GLib may run it; a refused connection releases it.
  nameFunPtrConnection(fp, name);
  return connectClosure(object, name.c_str(), reinterpret_cast<::GCallback>(fp), fp, releaseHandler, true, mode,
                        signalDetail.has_value());
}

SignalHandlerId connectSignalCell(const ManagedPtr& object, std::string_view signal, ::GCallback entry, void* cell,
                                  SignalConnectMode mode, std::optional<std::string_view> signalDetail,
                                  CellOwnership ownership) {
  return connectClosure(object, fullName(signal, signalDetail).c_str(), entry, cell, cellRelease(ownership), false,
                        mode, signalDetail.has_value());
}

SignalHandlerId connectSignalCell(const ManagedPtr& object, const char* signal, ::GCallback entry, void* cell,
                                  SignalConnectMode mode, std::optional<std::string_view> signalDetail,
                                  CellOwnership ownership) {
  if (signalDetail && signal != nullptr) {
    return connectSignalCell(object, std::string_view(signal), entry, cell, mode, signalDetail, ownership);
  }
  return connectClosure(object, signal, entry, cell, cellRelease(ownership), false, mode, false);
}

SignalHandlerId connectKnownSignalCell(const ManagedPtr& object, const char* signal, ::GCallback entry, void* cell,
                                       SignalConnectMode mode, std::optional<std::string_view> signalDetail,
                                       CellOwnership ownership) {
  if (ownership == CellOwnership::Shared || signal == nullptr) {
    return connectSignalCell(object, signal, entry, cell, mode, signalDetail, ownership);
  }
  const SignalHandlerId handler =
      signalDetail ? connectClosure(object, fullName(signal, signalDetail).c_str(), entry, cell, releaseKnownCell,
                                    false, mode, true)
                   : connectClosure(object, signal, entry, cell, releaseKnownCell, false, mode, false);
  // Known from here on: nothing runs the handler on this thread before (an
  // emission on another thread meanwhile finds it unknown, as C does).
  KnownConnections& known = knownConnections();
  const std::lock_guard lock(known.mutex);
  known.byCell[cell] = HandlerConnection{object.peek(), handler};
  return handler;
}

}  // namespace Lumo::Base::detail

namespace Lumo::Base {

HandlerConnection knownConnectionOf(const void* cell) noexcept {
  detail::KnownConnections& known = detail::knownConnections();
  const std::lock_guard lock(known.mutex);
  const auto found = known.byCell.find(cell);
  return found != known.byCell.end() ? found->second : HandlerConnection{};
}

void noteKnownConnection(const void* key, HandlerConnection connection) {
  detail::KnownConnections& known = detail::knownConnections();
  const std::lock_guard lock(known.mutex);
  known.byCell[key] = connection;
}

void forgetKnownConnection(const void* key) noexcept {
  detail::KnownConnections& known = detail::knownConnections();
  const std::lock_guard lock(known.mutex);
  known.byCell.erase(key);
}

void tellHandlerIds(HandlerIdsTold told) noexcept { detail::handlerIdsTold.store(told, std::memory_order_release); }

}  // namespace Lumo::Base
